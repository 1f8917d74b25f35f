#include "propertybrowser/browsers/ZMenuPropertyBrowser.h"

#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QAction>
#include <QMenu>

ZMenuPropertyBrowser::ZMenuPropertyBrowser(QWidget* menu)
    : QtAbstractPropertyBrowser(nullptr)
    , mMenu(qobject_cast<QMenu*>(menu))
{ }

ZMenuPropertyBrowser::~ZMenuPropertyBrowser()
{
    // The editors die with the widget after this body: they must not call
    // back into the records.
    for (auto it = mItemOfEditor.cbegin(); it != mItemOfEditor.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    const QList<WidgetItem*> items = mBrowserItemOfItem.keys();
    qDeleteAll(items);
    mBrowserItemOfItem.clear();
    mItemOfBrowserItem.clear();
    mItemOfEditor.clear();
    mItems.clear();
}

void ZMenuPropertyBrowser::AddSeparator()
{
    if (mMenu && !mMenu->actions().isEmpty())
        mMenu->addSeparator();
}

QAction* ZMenuPropertyBrowser::GetAction(QWidget* editor)
{
    auto* button = qobject_cast<ZToolButton*>(editor);
    if (!button)
        return new QAction(QString(), mMenu);
    auto* action = new QAction(button->icon(), button->text(), mMenu);
    action->setCheckable(button->isCheckable());
    action->setChecked(button->isChecked());
    action->setMenu(button->menu());
    connect(action, &QAction::triggered, button, &QAbstractButton::clicked);
    button->setDefaultAction(action);
    return action;
}

void ZMenuPropertyBrowser::updateItem(WidgetItem* item)
{
    QtBrowserItem* browserItem = mBrowserItemOfItem.value(item);
    auto* button = item ? qobject_cast<ZToolButton*>(item->mEditor) : nullptr;
    if (!browserItem || !button || !button->defaultAction())
        return;
    QtProperty* property = browserItem->property();
    QAction* action = button->defaultAction();
    action->setText(property->displayName());
    action->setToolTip(property->toolTip());
    action->setWhatsThis(property->whatsThis());
    action->setEnabled(property->isEnabled());
    action->setVisible(property->isVisible());
    if (!action->isCheckable()) {
        if (auto* zProperty = dynamic_cast<ZProperty*>(property))
            action->setIcon(zProperty->GetIcon());
    }
}

void ZMenuPropertyBrowser::slotEditorDestroyed()
{
    // By address: the sender is being destroyed.
    QObject* sender = this->sender();
    for (auto it = mItemOfEditor.begin(); it != mItemOfEditor.end(); ++it) {
        if (static_cast<QObject*>(it.key()) != sender)
            continue;
        it.value()->mEditor = nullptr;
        mItemOfEditor.erase(it);
        return;
    }
}

void ZMenuPropertyBrowser::SlotUpdate()
{
    for (WidgetItem* item : qAsConst(mItems))
        updateItem(item);
}

void ZMenuPropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* preceding)
{
    auto* record = new WidgetItem;
    WidgetItem* after = mItemOfBrowserItem.value(preceding);
    if (after)
        mItems.insert(mItems.indexOf(after) + 1, record);
    else
        mItems.append(record);
    record->mEditor = createEditor(item->property(), this);
    if (record->mEditor) {
        connect(record->mEditor, &QObject::destroyed, this, &ZMenuPropertyBrowser::slotEditorDestroyed);
        mItemOfEditor.insert(record->mEditor, record);
        record->mAction = GetAction(record->mEditor);
        if (mMenu)
            mMenu->addAction(record->mAction);
    }
    mItemOfBrowserItem.insert(item, record);
    mBrowserItemOfItem.insert(record, item);
    updateItem(record);
}

void ZMenuPropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    WidgetItem* record = mItemOfBrowserItem.value(item);
    if (!record)
        return;
    if (record->mAction && mMenu)
        mMenu->removeAction(record->mAction);
    mItems.removeAll(record);
    mItemOfBrowserItem.remove(item);
    mBrowserItemOfItem.remove(record);
    delete record->mAction;
    record->mAction = nullptr;
    delete record->mEditor;
    delete record;
}

void ZMenuPropertyBrowser::itemChanged(QtBrowserItem* item)
{
    if (WidgetItem* record = mItemOfBrowserItem.value(item))
        updateItem(record);
}
