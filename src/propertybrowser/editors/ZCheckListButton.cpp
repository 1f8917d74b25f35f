#include "propertybrowser/editors/ZCheckListButton.h"

#include "gui/widgets/ZMenu.h"
#include "propertybrowser/editors/CheckListMenus.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QWidgetAction>

ZCheckListButton::ZCheckListButton(QWidget* parent)
    : ZToolButton(parent)
    , mInnerMenu(new ZPersistentContextMenu)
    , mOuterMenu(new QMenu)
    , mWidgetAction(new QWidgetAction(nullptr))
{
    setObjectName(QStringLiteral("ZCheckListButton"));
    setAutoRaise(true);
    setCheckable(false);
    setPopupMode(QToolButton::InstantPopup);
    // Checkable entries toggle without closing the menu.
    mInnerMenu->setObjectName(QStringLiteral("CheckListButtonMenu"));
    mInnerMenu->setContentsMargins(0, 0, 0, 0);
    mInnerMenu->SetPersistent(true);
    mOuterMenu->setContentsMargins(0, 0, 0, 0);
    mWidgetAction->setDefaultWidget(mInnerMenu);
    mOuterMenu->addAction(mWidgetAction);
    setMenu(mOuterMenu);
    connect(mInnerMenu, &QMenu::triggered, this, &ZCheckListButton::SlotTriggered);
}

ZCheckListButton::~ZCheckListButton()
{
    setMenu(nullptr);
    delete mWidgetAction; // and with it the inner menu
    delete mOuterMenu;
}

void ZCheckListButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    if (!ZPropertyValueTypes::Holds<ZCheckListType>(value))
        return;
    setIcon(zProperty->GetIcon());
    SetValue(value);
}

void ZCheckListButton::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZCheckListType>(value))
        return;
    const ZCheckListType list = value.value<ZCheckListType>();
    if (list != mValue)
        mValue = list;
    SlotMenuAboutToShow();
}

void ZCheckListButton::SlotMenuAboutToShow()
{
    CheckListMenus::Rebuild(
        mInnerMenu, mOuterMenu, mValue.mNames, mValue.mChecked, QStringLiteral("CheckListAction"));
}

void ZCheckListButton::SlotTriggered(QAction* action)
{
    if (CheckListMenus::TakeToggle(action, mValue.mChecked) >= 0)
        emit ValueChanged();
}
