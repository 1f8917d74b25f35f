#include "propertybrowser/editors/ZListTypeButton.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QActionGroup>
#include <QMenu>

ZListTypeButton::ZListTypeButton(QWidget* parent)
    : ZToolButton(parent)
{
    setObjectName(QStringLiteral("ZEnumButton"));
    setAutoRaise(true);
    setCheckable(false);
    setPopupMode(QToolButton::InstantPopup);
}

ZListTypeButton::~ZListTypeButton()
{
    delete menu();
}

void ZListTypeButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    if (!ZPropertyValueTypes::Holds<ZListType>(value))
        return;
    setIcon(zProperty->GetIcon());
    setPopupMode(QToolButton::InstantPopup);
    mValue = value.value<ZListType>();
    AddMenu(zProperty);
}

void ZListTypeButton::AddMenu(ZProperty* property)
{
    delete menu();
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("EnumButtonMenu"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const QMap<int, QIcon> icons = property->GetEnumIcons();
    const bool flagPerName = mValue.mEnabled.size() == mValue.mNames.size();
    for (int i = 0; i < mValue.mNames.size(); ++i) {
        QAction* action = menu->addAction(mValue.mNames.at(i));
        action->setObjectName(QStringLiteral("EnumAction"));
        action->setCheckable(true);
        action->setIcon(icons.value(i));
        action->setData(i);
        if (flagPerName)
            action->setEnabled(mValue.mEnabled.at(i));
        group->addAction(action);
    }
    setMenu(menu);
    const QList<QAction*> actions = menu->actions();
    if (mValue.mCurrentIndex >= 0 && mValue.mCurrentIndex < actions.size())
        actions.at(mValue.mCurrentIndex)->setChecked(true);
    connect(group, &QActionGroup::triggered, this, &ZListTypeButton::SlotTriggered);
}

void ZListTypeButton::SetValue(const QVariant& value)
{
    if (!menu() || !ZPropertyValueTypes::Holds<ZListType>(value))
        return;
    const ZListType list = value.value<ZListType>();
    const QList<QAction*> actions = menu()->actions();
    if (list.mCurrentIndex >= 0 && list.mCurrentIndex < actions.size()) {
        actions.at(list.mCurrentIndex)->setChecked(true);
    } else {
        const bool flagPerAction = list.mEnabled.size() == actions.size();
        for (int i = 0; i < actions.size(); ++i) {
            actions.at(i)->setChecked(false);
            if (flagPerAction)
                actions.at(i)->setEnabled(list.mEnabled.at(i));
        }
    }
    mValue = list;
}

void ZListTypeButton::SlotTriggered(QAction* action)
{
    bool isInt = false;
    const int data = action->data().toInt(&isInt);
    const int index = action->isChecked() && isInt ? data : -1;
    if (index == mValue.mCurrentIndex)
        return;
    mValue.mCurrentIndex = index;
    emit ValueChanged();
}
