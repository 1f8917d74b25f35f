#include "propertybrowser/browsers/ZToolBarPropertyBrowser.h"

#include "base/text/ZResourceManager.h"
#include "gui/services/ZViewSceneTransformer.h"
#include "gui/widgets/ZGuiEvents.h"
#include "gui/widgets/ZMenu.h"
#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/browsers/EditorWidgetAction.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

EditorWidgetAction::EditorWidgetAction(
    QObject* parent, QtBrowserItem* item, QtAbstractPropertyBrowser* browser)
    : QWidgetAction(parent)
    , mItem(item)
    , mBrowser(browser)
{ }

void EditorWidgetAction::SetWidgetInfo(const QString& toolTip, const QString& whatsThis, bool enabled)
{
    // Kept on the action too, so that the copy made on every change of the
    // action carries them instead of blanking the widgets.
    setToolTip(toolTip);
    setWhatsThis(whatsThis);
    setEnabled(enabled);
    const QList<QWidget*> widgets = createdWidgets();
    for (QWidget* widget : widgets) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
        widget->setEnabled(enabled);
    }
}

bool EditorWidgetAction::event(QEvent* event)
{
    if (event->type() == QEvent::ActionChanged) {
        QList<QWidget*> widgets = createdWidgets();
        if (QWidget* widget = defaultWidget())
            widgets.prepend(widget);
        for (QWidget* widget : qAsConst(widgets)) {
            widget->setToolTip(toolTip());
            widget->setWhatsThis(whatsThis());
            widget->setEnabled(isEnabled());
        }
    }
    return QWidgetAction::event(event);
}

QWidget* EditorWidgetAction::createWidget(QWidget* parent)
{
    auto* browser = qobject_cast<ZToolBarPropertyBrowser*>(mBrowser.data());
    if (!browser)
        return nullptr;
    QWidget* widget = mItem ? browser->CreateWidget(mItem, parent) : browser->CreateWidget(parent);
    if (widget) {
        widget->setVisible(isVisible());
        widget->setEnabled(isEnabled());
    }
    return widget;
}

void EditorWidgetAction::deleteWidget(QWidget* widget)
{
    QWidgetAction::deleteWidget(widget);
}

namespace ZToolBarPropertyBrowserNs {

QAction* NewSeparator(QObject* parent)
{
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

QPoint BottomLeft(QWidget* widget)
{
    const QPoint corner(0, widget->height() - 1);
    if (ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance())
        return transformer->GetGlobalPosition(widget, corner);
    return widget->mapToGlobal(corner);
}

// The item's actions on the tool bar, in order.
QList<QAction*> ToolBarActions(const ZToolBarPropertyBrowser::WidgetItem* item)
{
    QList<QAction*> actions;
    for (QAction* action :
        { item->mSeparatorBefore, static_cast<QAction*>(item->mEditorAction), item->mSeparatorAfter }) {
        if (action)
            actions << action;
    }
    return actions;
}

} // namespace ZToolBarPropertyBrowserNs

ZToolBarPropertyBrowser::ZToolBarPropertyBrowser(QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
{
    setObjectName(QStringLiteral("ZToolBarPropertyBrowser"));
    mToolBar = new QToolBar(this);
    mToolBar->setObjectName(QStringLiteral("ZToolBarPropertyToolBar"));
    mToolBar->setMovable(false);
    mToolBar->setFloatable(false);
    mToolBar->setAllowedAreas(Qt::TopToolBarArea);
    mToolBar->setIconSize(QSize(18, 18));

    mViewActionGroup = new QActionGroup(this);
    mViewActionGroup->setObjectName(QStringLiteral("ViewActionGroup"));
    mViewActionGroup->setExclusive(false);
    connect(mViewActionGroup, &QActionGroup::triggered, this, &ZToolBarPropertyBrowser::SlotTriggered);

    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(1);
    mLayout->addWidget(mToolBar);

    mViewMenu = new ZMenu(nullptr);
    mViewMenu->SetPersistent(true);
    mViewMenu->setContentsMargins(0, 0, 0, 0);
    mPopupMenu = new ZMenu(nullptr);
    mPopupMenu->setContentsMargins(0, 0, 0, 0);
    // The action owns its default widget: the view menu goes with it.
    mViewMenuAction = new QWidgetAction(mPopupMenu);
    mViewMenuAction->setDefaultWidget(mViewMenu);
    mPopupMenu->addAction(mViewMenuAction);

    mExtensionButton = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (mExtensionButton) {
        if (QMenu* menu = mExtensionButton->menu()) {
            menu->setObjectName(QStringLiteral("qt_toolbar_ext_button_menu"));
            menu->setParent(nullptr, menu->windowFlags() | Qt::Popup);
            menu->installEventFilter(this);
            mExtensionMenu = menu;
        }
        mExtensionButton->installEventFilter(this);
    }
}

ZToolBarPropertyBrowser::~ZToolBarPropertyBrowser()
{
    for (WidgetItem* item : qAsConst(mItems))
        delete item;
    mItems.clear();
    delete mViewActionGroup;
    mViewActionGroup = nullptr;
    delete mLayout;
    mLayout = nullptr;
    // Deleting the popup menu deletes its action and with it the view menu.
    delete mPopupMenu;
    mPopupMenu = nullptr;
    mViewMenu = nullptr;
    delete mExtensionMenu.data();
}

void ZToolBarPropertyBrowser::AddProperty(QObject* object, ZProperty* property)
{
    CreateObjectPropertyAssociation(object, property);
    addProperty(property);
}

void ZToolBarPropertyBrowser::CreateObjectPropertyAssociation(QObject* object, ZProperty* property)
{
    mPropertyObjects.insert(property, object);
}

void ZToolBarPropertyBrowser::ConnectPropertySignals(QWidget* editor, ZProperty* property)
{
    if (!editor || !property)
        return;
    // values() lists the most recently associated object first.
    const QList<QObject*> objects = mPropertyObjects.values(property);
    for (QObject* object : objects) {
        if (object)
            property->ConnectSignalSlots(object, editor);
    }
}

QWidget* ZToolBarPropertyBrowser::CreateWidget(QtBrowserItem* item, QWidget* parent)
{
    if (!mItemOfBrowserItem.contains(item))
        return nullptr;
    QtProperty* property = item->property();
    QWidget* editor = createEditor(property, parent);
    if (!editor)
        return nullptr;
    editor->setToolTip(property->toolTip());
    editor->setWhatsThis(property->whatsThis());
    if (auto* button = qobject_cast<QAbstractButton*>(editor))
        button->setIconSize(mToolBar->iconSize());
    editor->installEventFilter(this);
    ConnectPropertySignals(editor, dynamic_cast<ZProperty*>(property));
    return editor;
}

QWidget* ZToolBarPropertyBrowser::CreateWidget(QWidget* parent)
{
    auto* button = new ZToolButton(parent);
    if (mVisibilityAction)
        button->setVisible(mVisibilityAction->isVisible());
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setCheckable(false);
    button->setIcon(QIcon(
        ZResourceManager::sInstance.GetPathToIconResource(QStringLiteral("general_VisibilityMenu.ico"))));
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, &ZToolBarPropertyBrowser::SlotVisibilityButtonClicked);
    return button;
}

QAction* ZToolBarPropertyBrowser::CreateViewAction(
    const QString& text, QString propertyName, bool checked, QIcon icon)
{
    auto* action = new QAction(text, mViewActionGroup);
    action->setIcon(icon);
    action->setObjectName(QStringLiteral("ViewAction"));
    action->setCheckable(true);
    action->setChecked(checked);
    action->setData(propertyName);
    return action;
}

void ZToolBarPropertyBrowser::UpdateItem(WidgetItem* item)
{
    if (!item || !item->mEditorAction)
        return;
    QtBrowserItem* browserItem = mBrowserItemOfItem.value(item);
    if (!browserItem || !browserItem->property())
        return;
    QtProperty* property = browserItem->property();
    item->mEditorAction->SetWidgetInfo(property->toolTip(), property->whatsThis(), property->isEnabled());
}

bool ZToolBarPropertyBrowser::IsShown(const WidgetItem* item) const
{
    if (mUngroupedNames.contains(item->mPropertyName))
        return true;
    const auto group = mGroups.constFind(mActiveGroup);
    return group != mGroups.cend() && group->mNames.contains(item->mPropertyName);
}

QAction* ZToolBarPropertyBrowser::FirstAction(const WidgetItem* item)
{
    return item->mSeparatorBefore ? item->mSeparatorBefore : item->mEditorAction;
}

void ZToolBarPropertyBrowser::ActivateGroup(int groupId)
{
    if (!mViewMenu || !mPopupMenu)
        return;
    if (groupId != -1 && !mGroups.contains(groupId))
        return;
    mActiveGroup = groupId;
    mPopupMenu->removeAction(mViewMenuAction);
    if (mVisibilityAction)
        mToolBar->removeAction(mVisibilityAction);
    // Backwards: each later shown item is in place before an earlier one
    // is inserted in front of it.
    for (int i = mItems.size() - 1; i >= 0; --i) {
        WidgetItem* item = mItems.at(i);
        if (item->mGroupId == -1)
            continue;
        if (item->mGroupId != mActiveGroup) {
            mViewMenu->removeAction(item->mViewAction);
            const QList<QAction*> actions = ZToolBarPropertyBrowserNs::ToolBarActions(item);
            for (QAction* action : actions)
                mToolBar->removeAction(action);
            continue;
        }
        QtBrowserItem* browserItem = mBrowserItemOfItem.value(item);
        if (!browserItem || !dynamic_cast<ZProperty*>(browserItem->property()))
            continue;
        WidgetItem* next = nullptr;
        for (int j = i + 1; j < mItems.size() && !next; ++j) {
            if (IsShown(mItems.at(j)))
                next = mItems.at(j);
        }
        if (next) {
            mViewMenu->insertAction(next->mViewAction, item->mViewAction);
            QAction* before = FirstAction(next);
            if (item->mSeparatorAfter) {
                mToolBar->insertAction(before, item->mSeparatorAfter);
                before = item->mSeparatorAfter;
            }
            mToolBar->insertAction(before, item->mEditorAction);
            if (item->mSeparatorBefore)
                mToolBar->insertAction(item->mEditorAction, item->mSeparatorBefore);
        } else {
            mViewMenu->addAction(item->mViewAction);
            mToolBar->addActions(ZToolBarPropertyBrowserNs::ToolBarActions(item));
        }
        UpdateItem(item);
    }
    mPopupMenu->addAction(mViewMenuAction);
    if (mVisibilityAction)
        mToolBar->addAction(mVisibilityAction);
}

ZCheckListType ZToolBarPropertyBrowser::GetViewState() const
{
    ZCheckListType state;
    for (const WidgetItem* item : mItems) {
        if (!item->mViewAction)
            continue;
        state.mChecked.insert(state.mNames.size(), item->mViewAction->isChecked());
        state.mNames << item->mPropertyName;
    }
    return state;
}

void ZToolBarPropertyBrowser::SetViewState(const ZCheckListType& state)
{
    for (const QString& name : state.mNames) {
        WidgetItem* item = mItemOfName.value(name);
        if (!item)
            continue;
        const bool checked = state.mChecked.value(state.mNames.indexOf(name), true);
        if (item->mViewAction)
            item->mViewAction->setChecked(checked);
        if ((item->mGroupId == -1 || item->mGroupId == mActiveGroup) && item->mEditorAction)
            item->mEditorAction->setVisible(checked);
    }
}

void ZToolBarPropertyBrowser::SetViewEnabled(bool enabled)
{
    if (mVisibilityAction)
        mVisibilityAction->setEnabled(enabled);
}

void ZToolBarPropertyBrowser::SetViewLocked(bool locked)
{
    if (locked == mViewLocked)
        return;
    mViewLocked = locked;
    if (mVisibilityAction)
        mVisibilityAction->setVisible(!locked);
}

void ZToolBarPropertyBrowser::SetViewButtonToolTip(const QString& text)
{
    if (mVisibilityAction)
        mVisibilityAction->SetWidgetInfo(text, QString(), true);
}

void ZToolBarPropertyBrowser::SlotTriggered(QAction* action)
{
    if (!action)
        return;
    if (mExtensionButton && mExtensionButton->menu())
        mExtensionButton->menu()->close();
    const QVariant data = action->data();
    if (!data.canConvert<QString>())
        return;
    WidgetItem* item = mItemOfName.value(data.toString());
    if (!item || !item->mEditorAction || !IsShown(item))
        return;
    item->mEditorAction->setVisible(action->isChecked());
    if (QtBrowserItem* browserItem = mBrowserItemOfItem.value(item)) {
        if (browserItem->property())
            item->mEditorAction->setEnabled(browserItem->property()->isEnabled());
    }
    const bool visible = item->mEditorAction->isVisible();
    if (item->mSeparatorBefore)
        item->mSeparatorBefore->setVisible(visible);
    if (item->mSeparatorAfter)
        item->mSeparatorAfter->setVisible(visible);
}

void ZToolBarPropertyBrowser::SlotUpdate()
{
    if (!mVisibilityAction) {
        mVisibilityAction = new EditorWidgetAction(mToolBar, nullptr, this);
        mToolBar->addAction(mVisibilityAction);
    }
    mVisibilityAction->setVisible(!mViewLocked);
}

void ZToolBarPropertyBrowser::SlotVisibilityButtonClicked()
{
    auto* button = qobject_cast<ZToolButton*>(sender());
    if (!button)
        return;
    // Opened once the click has been handled, outside its handler.
    QCoreApplication::postEvent(
        this, new ZDelayedMenuEvent(mPopupMenu, ZToolBarPropertyBrowserNs::BottomLeft(button)));
}

void ZToolBarPropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* preceding)
{
    Q_UNUSED(preceding)
    if (!item || item->parent())
        return;
    auto* property = dynamic_cast<ZProperty*>(item->property());
    if (!property)
        return;
    auto* widgetItem = new WidgetItem;
    mItems.append(widgetItem);
    widgetItem->mPropertyName = property->propertyName();
    mItemOfName.insert(widgetItem->mPropertyName, widgetItem);
    mItemOfBrowserItem.insert(item, widgetItem);
    mBrowserItemOfItem.insert(widgetItem, item);

    widgetItem->mEditorAction = new EditorWidgetAction(mToolBar, item, this);
    if (property->IsToolBarSepeartorBefore())
        widgetItem->mSeparatorBefore = ZToolBarPropertyBrowserNs::NewSeparator(this);
    if (property->IsToolBarSepeartorAfter())
        widgetItem->mSeparatorAfter = ZToolBarPropertyBrowserNs::NewSeparator(this);
    widgetItem->mEditorAction->setEnabled(property->isEnabled());
    // Every change of the action copies these onto its widgets.
    widgetItem->mEditorAction->setToolTip(property->toolTip());
    widgetItem->mEditorAction->setWhatsThis(property->whatsThis());
    widgetItem->mGroupId = property->GetPropertyGroupID();
    widgetItem->mViewAction = CreateViewAction(
        property->displayName(), widgetItem->mPropertyName, property->isVisible(), property->valueIcon());

    if (widgetItem->mGroupId == -1) {
        mUngroupedNames << widgetItem->mPropertyName;
    } else {
        GroupInfo& group = mGroups[widgetItem->mGroupId];
        group.mItems.insert(widgetItem);
        group.mNames << widgetItem->mPropertyName;
        if (widgetItem->mGroupId != mActiveGroup)
            return;
    }
    mViewMenu->addAction(widgetItem->mViewAction);
    mToolBar->addActions(ZToolBarPropertyBrowserNs::ToolBarActions(widgetItem));
}

void ZToolBarPropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    WidgetItem* widgetItem = mItemOfBrowserItem.value(item);
    if (!widgetItem)
        return;
    mItems.removeAll(widgetItem);
    // By address: the property may be on its way out.
    for (auto it = mPropertyObjects.begin(); it != mPropertyObjects.end();) {
        if (static_cast<QtProperty*>(it.key()) == item->property())
            it = mPropertyObjects.erase(it);
        else
            ++it;
    }
    const QString& name = widgetItem->mPropertyName;
    if (widgetItem->mGroupId == -1) {
        mUngroupedNames.removeOne(name);
    } else {
        auto group = mGroups.find(widgetItem->mGroupId);
        if (group != mGroups.end()) {
            group->mItems.remove(widgetItem);
            group->mNames.removeOne(name);
            if (group->mItems.isEmpty()) {
                if (mActiveGroup == widgetItem->mGroupId)
                    mActiveGroup = -1;
                mGroups.erase(group);
            }
        }
    }
    mItemOfBrowserItem.remove(item);
    mBrowserItemOfItem.remove(widgetItem);
    if (widgetItem->mViewAction) {
        mViewActionGroup->removeAction(widgetItem->mViewAction);
        mViewMenu->removeAction(widgetItem->mViewAction);
        delete widgetItem->mViewAction;
        widgetItem->mViewAction = nullptr;
    }
    for (QAction** action : { &widgetItem->mSeparatorBefore, &widgetItem->mSeparatorAfter }) {
        if (*action) {
            mToolBar->removeAction(*action);
            delete *action;
            *action = nullptr;
        }
    }
    if (widgetItem->mEditorAction) {
        mToolBar->removeAction(widgetItem->mEditorAction);
        delete widgetItem->mEditorAction;
        widgetItem->mEditorAction = nullptr;
    }
    // A later item of the same name keeps its entry.
    if (mItemOfName.value(name) == widgetItem)
        mItemOfName.remove(name);
    delete widgetItem;
    if (mViewMenu->actions().isEmpty() && mVisibilityAction) {
        delete mVisibilityAction;
        mVisibilityAction = nullptr;
    }
    mToolBar->update();
}

void ZToolBarPropertyBrowser::itemChanged(QtBrowserItem* item)
{
    UpdateItem(mItemOfBrowserItem.value(item));
}

bool ZToolBarPropertyBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit SignalMouseButtonPressed();
    if (mExtensionButton && watched == mExtensionButton) {
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
        if (event->type() == QEvent::MouseButtonPress && transformer) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (mExtensionButton->rect().contains(press->localPos().toPoint())) {
                mExtensionButton->setDown(true);
                mExtensionButton->setAttribute(Qt::WA_UnderMouse, true);
                if (QMenu* menu = mExtensionButton->menu())
                    menu->exec(transformer->GetGlobalPosition(
                        mExtensionButton, QPoint(0, mExtensionButton->height() - 1)));
                if (mExtensionButton) {
                    mExtensionButton->setDown(false);
                    mExtensionButton->update();
                }
                return true;
            }
        }
        return QtAbstractPropertyBrowser::eventFilter(watched, event);
    }
    if (mExtensionMenu && watched == mExtensionMenu && event->type() == QEvent::ActionRemoved
        && mExtensionMenu->actions().isEmpty())
        mExtensionMenu->close();
    return QtAbstractPropertyBrowser::eventFilter(watched, event);
}

void ZToolBarPropertyBrowser::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(ZDelayedMenuEvent::DelayedMenuEvent)) {
        auto* delayed = static_cast<ZDelayedMenuEvent*>(event);
        if (QMenu* menu = delayed->mMenu) {
            menu->raise();
            menu->exec(delayed->mPosition);
        }
        return;
    }
    QtAbstractPropertyBrowser::customEvent(event);
}
