#pragma once

#include "propertybrowser/controller/ZBrowserObjectController.h"

class QVBoxLayout;
class QtBrowserItem;
class QtTreePropertyBrowser;

// The tree surface: edits the browser properties of objects in a
// two-column tree with nested categories, root decoration and no header.
// Its saved state is the width of the label column.
class ZTreePropertyBrowser : public ZBrowserObjectController
{
    Q_OBJECT

public:
    explicit ZTreePropertyBrowser(QWidget* parent = nullptr);
    ~ZTreePropertyBrowser() override;

    // Nothing for an empty state or a browser that is no tree.
    void RestoreState(QByteArray& state) override;
    // Empty unless the browser is a tree.
    QByteArray SaveState() override;
    // Shows or hides every row of the property as its visible flag says.
    void UpdateBrowserItem(QtProperty* property);

    QtTreePropertyBrowser* GetTreeBrowser() const { return mTree; }

public slots:
    void SlotCollapsed(QtBrowserItem* item);
    void SlotExpanded(QtBrowserItem* item);

private:
    QVBoxLayout* mLayout = nullptr;
    QtTreePropertyBrowser* mTree = nullptr;
};
