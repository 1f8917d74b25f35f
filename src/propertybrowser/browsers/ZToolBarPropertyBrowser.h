#pragma once

#include "base/types/ZCheckListType.h"
#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class EditorWidgetAction;
class QAction;
class QActionGroup;
class QHBoxLayout;
class QToolBar;
class QMenu;
class QToolButton;
class QWidgetAction;
class ZMenu;
class ZProperty;

// The browser of the tool-bar surface: one editor per top-level property in
// a single tool bar, ending with a visibility button whose menu ticks each
// property on or off. Properties may belong to a group ("propertyGroupID");
// only the ungrouped ones and those of the active group are shown. Honours
// the tool-bar separators asked for by the metadata.
class ZToolBarPropertyBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT

public:
    // The record of one shown property.
    class WidgetItem : public QObject
    {
    public:
        int mGroupId = -1;
        QAction* mSeparatorBefore = nullptr;
        QAction* mSeparatorAfter = nullptr;
        EditorWidgetAction* mEditorAction = nullptr;
        QAction* mViewAction = nullptr;
        QString mPropertyName;
    };

    struct GroupInfo
    {
        QSet<WidgetItem*> mItems;
        QStringList mNames;
    };

    explicit ZToolBarPropertyBrowser(QWidget* parent = nullptr);
    ~ZToolBarPropertyBrowser() override;

    // Remembers the object the property shows and adds it as a top-level item.
    void AddProperty(QObject* object, ZProperty* property);
    void CreateObjectPropertyAssociation(QObject* object, ZProperty* property);
    void ConnectPropertySignals(QWidget* editor, ZProperty* property);
    // The editor of an item, or the visibility button.
    QWidget* CreateWidget(QtBrowserItem* item, QWidget* parent);
    QWidget* CreateWidget(QWidget* parent);
    QAction* CreateViewAction(const QString& text, QString propertyName, bool checked, QIcon icon);
    void UpdateItem(WidgetItem* item);

    // Shows the ungrouped properties and those of the group; -1 shows the
    // ungrouped ones only. An id that no property carries changes nothing.
    void ActivateGroup(int groupId);
    int GetActiveGroup() const { return mActiveGroup; }
    // The names of all properties in item order, ticked as their view actions.
    ZCheckListType GetViewState() const;
    void SetViewState(const ZCheckListType& state);
    void SetViewEnabled(bool enabled);
    void SetViewLocked(bool locked);
    bool IsViewLocked() const { return mViewLocked; }
    void SetViewButtonToolTip(const QString& text);

    QToolBar* GetToolBar() const { return mToolBar; }
    ZMenu* GetViewMenu() const { return mViewMenu; }
    ZMenu* GetPopupMenu() const { return mPopupMenu; }
    EditorWidgetAction* GetVisibilityAction() const { return mVisibilityAction; }
    WidgetItem* GetItem(const QString& propertyName) const { return mItemOfName.value(propertyName); }

signals:
    void SignalMouseButtonPressed();

public slots:
    void SlotTriggered(QAction* action);
    void SlotUpdate();
    void SlotVisibilityButtonClicked();

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* preceding) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool IsShown(const WidgetItem* item) const;
    // The first action of the item on the tool bar.
    static QAction* FirstAction(const WidgetItem* item);

    ZMenu* mViewMenu = nullptr;
    ZMenu* mPopupMenu = nullptr;
    QWidgetAction* mViewMenuAction = nullptr;
    QToolBar* mToolBar = nullptr;
    QHBoxLayout* mLayout = nullptr;
    EditorWidgetAction* mVisibilityAction = nullptr;
    QActionGroup* mViewActionGroup = nullptr;
    QStringList mUngroupedNames;
    bool mViewLocked = false;
    QMultiMap<ZProperty*, QObject*> mPropertyObjects;
    QMap<QtBrowserItem*, WidgetItem*> mItemOfBrowserItem;
    QMap<WidgetItem*, QtBrowserItem*> mBrowserItemOfItem;
    QMap<QString, WidgetItem*> mItemOfName;
    QVector<WidgetItem*> mItems;
    QHash<int, GroupInfo> mGroups;
    int mActiveGroup = -1;
    QPointer<QToolButton> mExtensionButton;
    // The extension button's menu, detached from the button and ours to delete.
    QPointer<QMenu> mExtensionMenu;
};
