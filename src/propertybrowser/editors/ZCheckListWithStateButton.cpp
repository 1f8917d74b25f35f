#include "propertybrowser/editors/ZCheckListWithStateButton.h"

#include "gui/services/ZViewSceneTransformer.h"
#include "propertybrowser/editors/CheckListMenus.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidgetAction>

ZCheckListWithStateButton::ZCheckListWithStateButton(QWidget* parent)
    : ZToolButton(parent)
    , mInnerMenu(new QMenu)
    , mOuterMenu(new QMenu)
    , mWidgetAction(new QWidgetAction(nullptr))
    , mMenuStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("ZCheckListWithStateButton"));
    setAutoRaise(true);
    if (mMenuStyle) {
        mMenuStyle->setParent(this);
        mInnerMenu->setStyle(mMenuStyle);
        mOuterMenu->setStyle(mMenuStyle);
    }
    mInnerMenu->setContentsMargins(0, 0, 0, 0);
    mInnerMenu->setObjectName(QStringLiteral("CheckListWithStateButtonMenu"));
    mOuterMenu->setContentsMargins(0, 0, 0, 0);
    mWidgetAction->setDefaultWidget(mInnerMenu);
    mOuterMenu->addAction(mWidgetAction);
    setMenu(mOuterMenu);
    connect(mInnerMenu, &QMenu::triggered, this, &ZCheckListWithStateButton::SlotTriggered);
    connect(this, &QToolButton::clicked, this, &ZCheckListWithStateButton::SlotClicked);
}

ZCheckListWithStateButton::~ZCheckListWithStateButton()
{
    setMenu(nullptr);
    delete mWidgetAction; // and with it the inner menu
    delete mOuterMenu;
}

void ZCheckListWithStateButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    if (zProperty->GetStateButtonTriggersMenu())
        mStateButtonTriggersMenu = true;
    if (!ZPropertyValueTypes::Holds<ZCheckListWithStateType>(value))
        return;
    setPopupMode(QToolButton::MenuButtonPopup);
    setCheckable(true);
    setIcon(zProperty->GetIcon());
    SetValue(value);
}

void ZCheckListWithStateButton::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZCheckListWithStateType>(value))
        return;
    const ZCheckListWithStateType list = value.value<ZCheckListWithStateType>();
    if (list != mValue) {
        if (isCheckable()) {
            const bool wasBlocked = blockSignals(true);
            setChecked(list.mState);
            blockSignals(wasBlocked);
        }
        mValue = list;
    }
    SlotMenuAboutToShow();
}

void ZCheckListWithStateButton::SlotMenuAboutToShow()
{
    CheckListMenus::Rebuild(
        mInnerMenu, mOuterMenu, mValue.mNames, mValue.mChecked, QStringLiteral("CheckListWithStateAction"));
}

void ZCheckListWithStateButton::SlotClicked(bool checked)
{
    mValue.mState = checked;
    if (!mStateButtonTriggersMenu) {
        emit ValueChanged();
        return;
    }
    // The face opens the menu instead of switching the state.
    mValue.mState = false;
    setChecked(false);
    mOuterMenu->exec(mapToGlobal(QPoint(0, height() - 1)));
}

void ZCheckListWithStateButton::SlotTriggered(QAction* action)
{
    const int index = CheckListMenus::TakeToggle(action, mValue.mChecked);
    if (index < 0)
        return;
    mValue.mLastToggled = index;
    emit ValueChanged();
}

void ZCheckListWithStateButton::mousePressEvent(QMouseEvent* event)
{
    const bool popup
        = popupMode() == QToolButton::MenuButtonPopup || popupMode() == QToolButton::InstantPopup;
    if (event->button() == Qt::LeftButton && popup && menu()) {
        const QStyleOptionToolButton option = GetStytleOption();
        const QRect arrow
            = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (arrow.isValid() && arrow.contains(event->pos())) {
            if (mInnerMenu->actions().isEmpty())
                return;
            ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
            if (transformer && transformer->DisplayMenu(this, menu(), QPoint(0, height() - 1))) {
                update();
                event->accept();
                return;
            }
        }
    }
    ZToolButton::mousePressEvent(event);
}
