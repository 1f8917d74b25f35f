#include "propertybrowser/editors/ZListWithStateButton.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QActionGroup>
#include <QMenu>

ZListWithStateButton::ZListWithStateButton(QWidget* parent)
    : ZToolButton(parent)
{
    setObjectName(QStringLiteral("ZListButton"));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &ZListWithStateButton::SlotClicked);
}

ZListWithStateButton::~ZListWithStateButton()
{
    if (QMenu* current = menu()) {
        current->clear();
        delete current;
    }
}

void ZListWithStateButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    if (!ZPropertyValueTypes::Holds<ZListWithStateType>(value))
        return;
    setPopupMode(QToolButton::MenuButtonPopup);
    setCheckable(true);
    setIcon(zProperty->GetIcon());
    const ZListWithStateType list = value.value<ZListWithStateType>();
    AddMenu(list);
    SetValue(value);
}

void ZListWithStateButton::AddMenu(const ZListWithStateType& value)
{
    if (value.mNames.isEmpty())
        return;
    delete menu();
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("ListButtonMenu"));
    auto* group = new QActionGroup(menu);
    group->setObjectName(QStringLiteral("ListActionGroup"));
    group->setExclusive(true);
    for (int i = 0; i < value.mNames.size(); ++i) {
        auto* action = new QAction(value.mNames.at(i), group);
        action->setObjectName(QStringLiteral("ListAction"));
        action->setCheckable(true);
        action->setData(i);
        group->addAction(action);
        action->setChecked(i == value.mCurrentIndex);
    }
    menu->addActions(group->actions());
    setMenu(menu);
    connect(group, &QActionGroup::triggered, this, &ZListWithStateButton::SlotTriggered);
}

void ZListWithStateButton::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZListWithStateType>(value))
        return;
    const ZListWithStateType list = value.value<ZListWithStateType>();
    if (list == mValue)
        return;
    if (QMenu* current = menu()) {
        // Checking reports nothing (only a trigger does), and the action
        // group must see each change to keep its exclusive choice right.
        for (QAction* action : current->actions())
            action->setChecked(action->data().toInt() == list.mCurrentIndex);
    }
    if (isCheckable())
        setChecked(list.mState);
    mValue = list;
}

void ZListWithStateButton::SlotClicked(bool checked)
{
    mValue.mState = checked;
    emit ValueChanged();
}

void ZListWithStateButton::SlotTriggered(QAction* action)
{
    bool isInt = false;
    int index = action->data().toInt(&isInt);
    if (!isInt)
        index = 0;
    if (index == mValue.mCurrentIndex)
        return;
    ZListWithStateType changed = mValue;
    changed.mCurrentIndex = index;
    SetValue(QVariant::fromValue(changed));
    emit ValueChanged();
}
