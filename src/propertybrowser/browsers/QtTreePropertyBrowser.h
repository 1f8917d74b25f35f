#pragma once

#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

#include <QColor>

#include <memory>

class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class QtTreePropertyBrowserPrivate;

// The browser that shows its items as rows of a two-column tree: label on
// the left, value on the right, with the property's editor opened in place
// in the value column. Rows follow the properties' names, values, help
// texts, visibility and enabled state; a property without value spans both
// columns.
class QtTreePropertyBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT
    Q_PROPERTY(int indentation READ indentation WRITE setIndentation)
    Q_PROPERTY(bool rootIsDecorated READ rootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool alternatingRowColors READ alternatingRowColors WRITE setAlternatingRowColors)
    Q_PROPERTY(bool headerVisible READ isHeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(ResizeMode resizeMode READ resizeMode WRITE setResizeMode)
    Q_PROPERTY(int splitterPosition READ splitterPosition WRITE setSplitterPosition)
    Q_PROPERTY(bool propertiesWithoutValueMarked READ propertiesWithoutValueMarked WRITE
            setPropertiesWithoutValueMarked)

public:
    // The header view's section resize modes.
    enum ResizeMode { Interactive = 0, Stretch = 1, Fixed = 2, ResizeToContents = 3 };
    Q_ENUM(ResizeMode)

    explicit QtTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtTreePropertyBrowser() override;

    int indentation() const;
    void setIndentation(int indentation);
    bool rootIsDecorated() const;
    void setRootIsDecorated(bool show);
    bool alternatingRowColors() const;
    void setAlternatingRowColors(bool enable);
    bool isHeaderVisible() const;
    void setHeaderVisible(bool visible);
    ResizeMode resizeMode() const;
    void setResizeMode(ResizeMode mode);
    // The width of the label column.
    int splitterPosition() const;
    void setSplitterPosition(int position);

    void setExpanded(QtBrowserItem* item, bool expanded);
    bool isExpanded(QtBrowserItem* item) const;
    bool isItemVisible(QtBrowserItem* item) const;
    void setItemVisible(QtBrowserItem* item, bool visible);
    // An invalid colour removes the item's own colour.
    void setBackgroundColor(QtBrowserItem* item, const QColor& color);
    QColor backgroundColor(QtBrowserItem* item) const;
    // The item's colour or that of its nearest coloured ancestor.
    QColor calculatedBackgroundColor(QtBrowserItem* item) const;
    void setPropertiesWithoutValueMarked(bool mark);
    bool propertiesWithoutValueMarked() const;
    // Makes the item's row current and opens its editor.
    void editItem(QtBrowserItem* item);

    QTreeWidget* treeWidget() const;
    QTreeWidgetItem* treeItem(QtBrowserItem* item) const;

signals:
    void collapsed(QtBrowserItem* item);
    void expanded(QtBrowserItem* item);

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* preceding) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

private:
    void slotCollapsed(const QModelIndex& index);
    void slotExpanded(const QModelIndex& index);
    void slotCurrentBrowserItemChanged(QtBrowserItem* item);
    void slotCurrentTreeItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    friend class QtTreePropertyBrowserPrivate;
    std::unique_ptr<QtTreePropertyBrowserPrivate> d;
};
