#pragma once

#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

#include <QList>
#include <QMap>

class QAction;
class QMenu;

// The browser of the menu surface. It never shows itself: it has the menu
// factories make each property's button editor as its own hidden child and
// puts one menu action per editor into the menu, mirroring the button (text,
// check mark, drop-down menu as sub-menu; choosing the entry clicks the
// button).
class ZMenuPropertyBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT

public:
    // One record per browser item.
    class WidgetItem
    {
    public:
        QWidget* mEditor = nullptr;
        QAction* mAction = nullptr;
    };

    // Fills menu when it is a QMenu; the browser itself has no parent.
    explicit ZMenuPropertyBrowser(QWidget* menu);
    ~ZMenuPropertyBrowser() override;

    // A separator, unless the menu is missing or still empty.
    void AddSeparator();
    // The menu entry that stands for the editor.
    QAction* GetAction(QWidget* editor);
    void updateItem(WidgetItem* item);

    QMenu* GetMenu() const { return mMenu; }

public slots:
    void slotEditorDestroyed();
    void SlotUpdate();

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* preceding) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

private:
    QMenu* mMenu = nullptr;
    QMap<QtBrowserItem*, WidgetItem*> mItemOfBrowserItem;
    QMap<WidgetItem*, QtBrowserItem*> mBrowserItemOfItem;
    QMap<QWidget*, WidgetItem*> mItemOfEditor;
    QList<WidgetItem*> mItems;
};
