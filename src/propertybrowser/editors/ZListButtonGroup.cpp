#include "propertybrowser/editors/ZListButtonGroup.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QToolButton>

ZListButtonGroup::ZListButtonGroup(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("ZEnumButtonGroup"));
    setFrameShape(QFrame::NoFrame);
}

void ZListButtonGroup::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZButtonGroupType>(value))
        return;
    mValue = value.value<ZButtonGroupType>();
    AddGroup(zProperty);
    CheckCurrent();
}

void ZListButtonGroup::CheckCurrent()
{
    // A current index outside the entries checks no button.
    const QList<QAction*> all = actions();
    if (mValue.mCurrentIndex >= 0 && mValue.mCurrentIndex < all.size())
        all.at(mValue.mCurrentIndex)->setChecked(true);
}

void ZListButtonGroup::AddGroup(ZProperty* property)
{
    const QList<QAction*> old = actions();
    for (QAction* action : old) {
        removeAction(action);
        const QList<QWidget*> widgets = action->associatedWidgets();
        for (QWidget* widget : widgets) {
            if (qobject_cast<QToolButton*>(widget))
                delete widget;
        }
        delete action;
    }
    qDeleteAll(findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly));

    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(1);
    auto* group = new QActionGroup(this);
    group->setObjectName(QStringLiteral("EnumActionGroup"));
    group->setExclusive(true);
    const QMap<int, QIcon> icons = property->GetEnumIcons();
    for (int i = 0; i < mValue.mNames.size(); ++i) {
        auto* action = new QAction(mValue.mNames.at(i), this);
        action->setObjectName(QStringLiteral("EnumAction"));
        action->setCheckable(true);
        action->setIcon(icons.value(i));
        action->setData(i);
        group->addAction(action);
    }
    for (QAction* action : group->actions()) {
        auto* button = new QToolButton(this);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setDefaultAction(action);
        layout->addWidget(button);
    }
    addActions(group->actions());
    delete this->layout();
    setLayout(layout);
    connect(group, &QActionGroup::triggered, this, &ZListButtonGroup::slotTriggered);
}

void ZListButtonGroup::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZButtonGroupType>(value))
        return;
    mValue = value.value<ZButtonGroupType>();
    CheckCurrent();
}

void ZListButtonGroup::slotTriggered(QAction* action)
{
    bool isInt = false;
    int index = action->data().toInt(&isInt);
    if (!isInt)
        index = 0;
    if (index == mValue.mCurrentIndex)
        return;
    mValue.mCurrentIndex = index;
    emit ValueChanged();
}
