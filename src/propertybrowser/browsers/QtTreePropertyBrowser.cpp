#include "propertybrowser/browsers/QtTreePropertyBrowser.h"

#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>

class QtPropertyEditorDelegate;

// The tree widget of the browser: paints row backgrounds and grid lines and
// turns clicks and keys into editing of the value column.
class QtPropertyEditorView : public QTreeWidget
{
public:
    explicit QtPropertyEditorView(QWidget* parent);

    void setEditorPrivate(QtTreePropertyBrowserPrivate* editorPrivate) { mPrivate = editorPrivate; }
    QTreeWidgetItem* indexToItem(const QModelIndex& index) const { return itemFromIndex(index); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void drawRow(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QtTreePropertyBrowserPrivate* mPrivate = nullptr;
};

// Paints the cells and creates the in-place editors through the browser's
// factories; values never pass through the tree's model.
class QtPropertyEditorDelegate : public QItemDelegate
{
public:
    explicit QtPropertyEditorDelegate(QObject* parent)
        : QItemDelegate(parent)
    { }

    void setEditorPrivate(QtTreePropertyBrowserPrivate* editorPrivate) { mPrivate = editorPrivate; }
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }
    void setEditorData(QWidget*, const QModelIndex&) const override { }
    bool eventFilter(QObject* object, QEvent* event) override;
    // Deletes the open editor of the property later.
    void closeEditor(QtProperty* property);
    QTreeWidgetItem* editedItem() const { return mEditedItem; }
    void slotEditorDestroyed(QObject* object);

protected:
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
        const QPixmap& pixmap) const override;
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
        const QString& text) const override;

private:
    mutable QMap<QWidget*, QtProperty*> mEditorToProperty;
    mutable QMap<QtProperty*, QWidget*> mPropertyToEditor;
    QtTreePropertyBrowserPrivate* mPrivate = nullptr;
    mutable QTreeWidgetItem* mEditedItem = nullptr;
    mutable QWidget* mEditedWidget = nullptr;
    mutable bool mDisablePainting = false;
};

class QtTreePropertyBrowserPrivate
{
public:
    QtBrowserItem* indexToBrowserItem(const QModelIndex& index) const
    {
        return mItemToIndex.value(mTreeWidget->indexToItem(index));
    }
    QTreeWidgetItem* indexToItem(const QModelIndex& index) const { return mTreeWidget->indexToItem(index); }
    QtProperty* indexToProperty(const QModelIndex& index) const
    {
        QtBrowserItem* item = indexToBrowserItem(index);
        return item ? item->property() : nullptr;
    }
    QtBrowserItem* currentItem() const { return mItemToIndex.value(mTreeWidget->currentItem()); }
    bool lastColumn(int column) const
    {
        return mTreeWidget->header()->visualIndex(column) == mTreeWidget->columnCount() - 1;
    }
    bool hasValue(QTreeWidgetItem* item) const
    {
        QtBrowserItem* browserItem = mItemToIndex.value(item);
        return browserItem ? browserItem->property()->hasValue() : true;
    }
    QWidget* createEditor(QtProperty* property, QWidget* parent) const
    {
        return q->createEditor(property, parent);
    }
    QColor calculatedBackgroundColor(QtBrowserItem* item) const
    {
        for (QtBrowserItem* i = item; i; i = i->parent()) {
            const auto found = mIndexToBackgroundColor.constFind(i);
            if (found != mIndexToBackgroundColor.cend())
                return found.value();
        }
        return QColor();
    }
    void disableItem(QTreeWidgetItem* item) const;
    void enableItem(QTreeWidgetItem* item) const;
    void updateItem(QTreeWidgetItem* item);
    // Refreshes the rows of properties without value.
    void updateRowsWithoutValue();

    QtTreePropertyBrowser* q = nullptr;
    QMap<QtBrowserItem*, QTreeWidgetItem*> mIndexToItem;
    QMap<QTreeWidgetItem*, QtBrowserItem*> mItemToIndex;
    QMap<QtBrowserItem*, QColor> mIndexToBackgroundColor;
    QtPropertyEditorView* mTreeWidget = nullptr;
    bool mHeaderVisible = true;
    QtTreePropertyBrowser::ResizeMode mResizeMode = QtTreePropertyBrowser::Stretch;
    QtPropertyEditorDelegate* mDelegate = nullptr;
    bool mMarkPropertiesWithoutValue = false;
    bool mBrowserChangedBlocked = false;
    QIcon mExpandIcon;
};

namespace QtTreePropertyBrowserNs {

constexpr Qt::ItemFlags sEditableAndEnabled = Qt::ItemIsEditable | Qt::ItemIsEnabled;

bool IsEditableAndEnabled(const QTreeWidgetItem* item)
{
    return (item->flags() & sEditableAndEnabled) == sEditableAndEnabled;
}

QColor GridLineColor(const QStyleOptionViewItem& option)
{
    return QColor(
        static_cast<QRgb>(QApplication::style()->styleHint(QStyle::SH_Table_GridLineColor, &option)));
}

// The closed and the open branch indicator of the style.
QIcon DrawIndicatorIcon(const QPalette& palette, QStyle* style)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QStyleOption branch;
    branch.rect = QRect(2, 2, 9, 9);
    branch.palette = palette;
    branch.state = QStyle::State_Children;
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter);
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    branch.state |= QStyle::State_Open;
    pixmap.fill(Qt::transparent);
    painter.begin(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter);
    painter.end();
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::On);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::On);
    return icon;
}

} // namespace QtTreePropertyBrowserNs

QtPropertyEditorView::QtPropertyEditorView(QWidget* parent)
    : QTreeWidget(parent)
{
    connect(header(), &QHeaderView::sectionDoubleClicked, this, &QTreeView::resizeColumnToContents);
}

void QtPropertyEditorView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (mPrivate && !mPrivate->mDelegate->editedItem()) {
            const QTreeWidgetItem* item = currentItem();
            if (item && item->columnCount() >= 2 && QtTreePropertyBrowserNs::IsEditableAndEnabled(item)) {
                event->accept();
                QModelIndex index = currentIndex();
                if (index.column() == 0) {
                    index = index.sibling(index.row(), 1);
                    setCurrentIndex(index);
                }
                edit(index);
                return;
            }
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

void QtPropertyEditorView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item || !mPrivate)
        return;
    if (item != mPrivate->mDelegate->editedItem() && event->button() == Qt::LeftButton
        && header()->logicalIndexAt(event->pos().x()) == 1
        && QtTreePropertyBrowserNs::IsEditableAndEnabled(item)) {
        editItem(item, 1);
    } else if (!mPrivate->hasValue(item) && mPrivate->mMarkPropertiesWithoutValue && !rootIsDecorated()) {
        if (event->pos().x() + header()->offset() < 20)
            item->setExpanded(!item->isExpanded());
    }
}

void QtPropertyEditorView::drawRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    bool hasValue = true;
    if (mPrivate) {
        if (QtProperty* property = mPrivate->indexToProperty(index))
            hasValue = property->hasValue();
    }
    if (!hasValue && mPrivate && mPrivate->mMarkPropertiesWithoutValue) {
        const QColor color = option.palette.color(QPalette::Dark);
        painter->fillRect(option.rect, color);
        opt.palette.setColor(QPalette::AlternateBase, color);
    } else if (mPrivate) {
        const QColor color = mPrivate->calculatedBackgroundColor(mPrivate->indexToBrowserItem(index));
        if (color.isValid()) {
            painter->fillRect(option.rect, color);
            opt.palette.setColor(QPalette::AlternateBase, color.lighter(112));
        }
    }
    QTreeWidget::drawRow(painter, opt, index);
    painter->save();
    painter->setPen(QPen(QtTreePropertyBrowserNs::GridLineColor(opt)));
    painter->drawLine(opt.rect.x(), opt.rect.bottom(), opt.rect.right(), opt.rect.bottom());
    painter->restore();
}

QWidget* QtPropertyEditorDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option)
    if (index.column() != 1 || !mPrivate)
        return nullptr;
    QtProperty* property = mPrivate->indexToProperty(index);
    QTreeWidgetItem* item = mPrivate->indexToItem(index);
    if (!property || !item || !(item->flags() & Qt::ItemIsEnabled))
        return nullptr;
    QWidget* editor = mPrivate->createEditor(property, parent);
    if (!editor)
        return nullptr;
    editor->setAutoFillBackground(true);
    auto* self = const_cast<QtPropertyEditorDelegate*>(this);
    editor->installEventFilter(self);
    connect(editor, &QObject::destroyed, self, &QtPropertyEditorDelegate::slotEditorDestroyed);
    mPropertyToEditor[property] = editor;
    mEditorToProperty[editor] = property;
    mEditedItem = item;
    mEditedWidget = editor;
    return editor;
}

void QtPropertyEditorDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index)
    // One pixel up: the row's grid line stays visible.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
}

void QtPropertyEditorDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    bool hasValue = true;
    QtProperty* property = mPrivate ? mPrivate->indexToProperty(index) : nullptr;
    if (property)
        hasValue = property->hasValue();
    QStyleOptionViewItem opt = option;
    if ((index.column() == 0 || !hasValue) && property && property->isModified()) {
        opt.font.setWeight(75);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    QColor color;
    if (!hasValue && mPrivate && mPrivate->mMarkPropertiesWithoutValue) {
        color = opt.palette.color(QPalette::Dark);
        opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::BrightText));
    } else if (mPrivate) {
        color = mPrivate->calculatedBackgroundColor(mPrivate->indexToBrowserItem(index));
        if (color.isValid() && (opt.features & QStyleOptionViewItem::Alternate))
            color = color.lighter(112);
    }
    if (color.isValid())
        painter->fillRect(option.rect, color);
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() == 1 && mPrivate && mEditedItem && mEditedItem == mPrivate->indexToItem(index))
        mDisablePainting = true;
    QItemDelegate::paint(painter, opt, index);
    mDisablePainting = false;
    if (mPrivate && (mPrivate->lastColumn(index.column()) || !hasValue))
        return;
    painter->save();
    painter->setPen(QPen(QtTreePropertyBrowserNs::GridLineColor(opt)));
    const int edge = option.direction == Qt::LeftToRight ? option.rect.right() : option.rect.left();
    painter->drawLine(edge, option.rect.y(), edge, option.rect.bottom());
    painter->restore();
}

QSize QtPropertyEditorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index) + QSize(3, 4);
}

bool QtPropertyEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The editor stays open while the window is inactive.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return QItemDelegate::eventFilter(object, event);
}

void QtPropertyEditorDelegate::closeEditor(QtProperty* property)
{
    if (QWidget* editor = mPropertyToEditor.value(property))
        editor->deleteLater();
}

void QtPropertyEditorDelegate::slotEditorDestroyed(QObject* object)
{
    for (auto it = mEditorToProperty.begin(); it != mEditorToProperty.end(); ++it) {
        if (static_cast<QObject*>(it.key()) != object)
            continue;
        mPropertyToEditor.remove(it.value());
        mEditorToProperty.erase(it);
        break;
    }
    if (static_cast<QObject*>(mEditedWidget) == object) {
        mEditedWidget = nullptr;
        mEditedItem = nullptr;
    }
}

void QtPropertyEditorDelegate::drawDecoration(
    QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, const QPixmap& pixmap) const
{
    if (!mDisablePainting)
        QItemDelegate::drawDecoration(painter, option, rect, pixmap);
}

void QtPropertyEditorDelegate::drawDisplay(
    QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, const QString& text) const
{
    if (!mDisablePainting)
        QItemDelegate::drawDisplay(painter, option, rect, text);
}

void QtTreePropertyBrowserPrivate::disableItem(QTreeWidgetItem* item) const
{
    if (!(item->flags() & Qt::ItemIsEnabled))
        return;
    // Children first: each is then disabled on its own account, and Qt's
    // own propagation cannot leave an editor below open.
    for (int i = 0; i < item->childCount(); ++i)
        disableItem(item->child(i));
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    if (QtBrowserItem* browserItem = mItemToIndex.value(item))
        mDelegate->closeEditor(browserItem->property());
}

void QtTreePropertyBrowserPrivate::enableItem(QTreeWidgetItem* item) const
{
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        QtBrowserItem* browserItem = mItemToIndex.value(child);
        if (browserItem && browserItem->property()->isEnabled())
            enableItem(child);
    }
}

void QtTreePropertyBrowserPrivate::updateItem(QTreeWidgetItem* item)
{
    QtBrowserItem* browserItem = mItemToIndex.value(item);
    if (!browserItem)
        return;
    QtProperty* property = browserItem->property();
    QIcon expandIcon;
    if (property->hasValue()) {
        QString toolTip = property->toolTip();
        if (toolTip.isEmpty())
            toolTip = property->valueText();
        item->setToolTip(1, toolTip);
        item->setIcon(1, property->valueIcon());
        item->setText(1, property->valueText());
    } else if (mMarkPropertiesWithoutValue && !mTreeWidget->rootIsDecorated()) {
        expandIcon = mExpandIcon;
    }
    item->setIcon(0, expandIcon);
    item->setFirstColumnSpanned(!property->hasValue());
    item->setToolTip(0, property->displayName());
    item->setStatusTip(0, property->statusTip());
    item->setWhatsThis(0, property->whatsThis());
    item->setText(0, property->displayName());
    item->setHidden(!property->isVisible());
    const bool wasEnabled = item->flags() & Qt::ItemIsEnabled;
    bool isEnabled = false;
    if (property->isEnabled()) {
        QTreeWidgetItem* parent = item->parent();
        isEnabled = !parent || (parent->flags() & Qt::ItemIsEnabled);
    }
    if (wasEnabled != isEnabled) {
        if (isEnabled)
            enableItem(item);
        else
            disableItem(item);
    }
    mTreeWidget->viewport()->update();
}

void QtTreePropertyBrowserPrivate::updateRowsWithoutValue()
{
    for (auto it = mIndexToItem.cbegin(); it != mIndexToItem.cend(); ++it) {
        if (!it.key()->property()->hasValue())
            updateItem(it.value());
    }
}

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
    , d(std::make_unique<QtTreePropertyBrowserPrivate>())
{
    d->q = this;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mTreeWidget = new QtPropertyEditorView(this);
    d->mTreeWidget->setEditorPrivate(d.get());
    d->mTreeWidget->setIconSize(QSize(18, 18));
    layout->addWidget(d->mTreeWidget);
    d->mTreeWidget->setColumnCount(2);
    d->mTreeWidget->setHeaderLabels({ QCoreApplication::translate("QtTreePropertyBrowser", "Property"),
        QCoreApplication::translate("QtTreePropertyBrowser", "Value") });
    d->mTreeWidget->setAlternatingRowColors(true);
    d->mTreeWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
    d->mDelegate = new QtPropertyEditorDelegate(this);
    d->mDelegate->setEditorPrivate(d.get());
    d->mTreeWidget->setItemDelegate(d->mDelegate);
    d->mTreeWidget->header()->setSectionsMovable(false);
    d->mTreeWidget->header()->setSectionResizeMode(QHeaderView::Stretch);
    d->mExpandIcon = QtTreePropertyBrowserNs::DrawIndicatorIcon(palette(), style());

    connect(d->mTreeWidget, &QTreeView::collapsed, this, &QtTreePropertyBrowser::slotCollapsed);
    connect(d->mTreeWidget, &QTreeView::expanded, this, &QtTreePropertyBrowser::slotExpanded);
    connect(d->mTreeWidget, &QTreeWidget::currentItemChanged, this,
        &QtTreePropertyBrowser::slotCurrentTreeItemChanged);
    connect(this, &QtAbstractPropertyBrowser::currentItemChanged, this,
        &QtTreePropertyBrowser::slotCurrentBrowserItemChanged);
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    // The tree's rows and editors go before the bookkeeping they use.
    d->mTreeWidget->setEditorPrivate(nullptr);
    d->mDelegate->setEditorPrivate(nullptr);
    disconnect(d->mTreeWidget, nullptr, this, nullptr);
    delete d->mTreeWidget;
    d->mTreeWidget = nullptr;
}

int QtTreePropertyBrowser::indentation() const
{
    return d->mTreeWidget->indentation();
}

void QtTreePropertyBrowser::setIndentation(int indentation)
{
    d->mTreeWidget->setIndentation(indentation);
}

bool QtTreePropertyBrowser::rootIsDecorated() const
{
    return d->mTreeWidget->rootIsDecorated();
}

void QtTreePropertyBrowser::setRootIsDecorated(bool show)
{
    d->mTreeWidget->setRootIsDecorated(show);
    d->updateRowsWithoutValue();
}

bool QtTreePropertyBrowser::alternatingRowColors() const
{
    return d->mTreeWidget->alternatingRowColors();
}

void QtTreePropertyBrowser::setAlternatingRowColors(bool enable)
{
    d->mTreeWidget->setAlternatingRowColors(enable);
}

bool QtTreePropertyBrowser::isHeaderVisible() const
{
    return d->mHeaderVisible;
}

void QtTreePropertyBrowser::setHeaderVisible(bool visible)
{
    if (d->mHeaderVisible == visible)
        return;
    d->mHeaderVisible = visible;
    d->mTreeWidget->header()->setVisible(visible);
}

QtTreePropertyBrowser::ResizeMode QtTreePropertyBrowser::resizeMode() const
{
    return d->mResizeMode;
}

void QtTreePropertyBrowser::setResizeMode(ResizeMode mode)
{
    if (d->mResizeMode == mode)
        return;
    d->mResizeMode = mode;
    QHeaderView::ResizeMode headerMode = QHeaderView::Stretch;
    switch (mode) {
    case Interactive:
        headerMode = QHeaderView::Interactive;
        break;
    case Fixed:
        headerMode = QHeaderView::Fixed;
        break;
    case ResizeToContents:
        headerMode = QHeaderView::ResizeToContents;
        break;
    default:
        break;
    }
    d->mTreeWidget->header()->setSectionResizeMode(headerMode);
}

int QtTreePropertyBrowser::splitterPosition() const
{
    return d->mTreeWidget->header()->sectionSize(0);
}

void QtTreePropertyBrowser::setSplitterPosition(int position)
{
    d->mTreeWidget->header()->resizeSection(0, position);
}

void QtTreePropertyBrowser::setExpanded(QtBrowserItem* item, bool expanded)
{
    if (QTreeWidgetItem* row = d->mIndexToItem.value(item))
        row->setExpanded(expanded);
}

bool QtTreePropertyBrowser::isExpanded(QtBrowserItem* item) const
{
    QTreeWidgetItem* row = d->mIndexToItem.value(item);
    return row && row->isExpanded();
}

bool QtTreePropertyBrowser::isItemVisible(QtBrowserItem* item) const
{
    QTreeWidgetItem* row = d->mIndexToItem.value(item);
    return row && !row->isHidden();
}

void QtTreePropertyBrowser::setItemVisible(QtBrowserItem* item, bool visible)
{
    if (QTreeWidgetItem* row = d->mIndexToItem.value(item))
        row->setHidden(!visible);
}

void QtTreePropertyBrowser::setBackgroundColor(QtBrowserItem* item, const QColor& color)
{
    if (!d->mIndexToItem.contains(item))
        return;
    if (color.isValid())
        d->mIndexToBackgroundColor[item] = color;
    else
        d->mIndexToBackgroundColor.remove(item);
    d->mTreeWidget->viewport()->update();
}

QColor QtTreePropertyBrowser::backgroundColor(QtBrowserItem* item) const
{
    return d->mIndexToBackgroundColor.value(item);
}

QColor QtTreePropertyBrowser::calculatedBackgroundColor(QtBrowserItem* item) const
{
    return d->calculatedBackgroundColor(item);
}

void QtTreePropertyBrowser::setPropertiesWithoutValueMarked(bool mark)
{
    if (d->mMarkPropertiesWithoutValue == mark)
        return;
    d->mMarkPropertiesWithoutValue = mark;
    d->updateRowsWithoutValue();
    d->mTreeWidget->viewport()->update();
}

bool QtTreePropertyBrowser::propertiesWithoutValueMarked() const
{
    return d->mMarkPropertiesWithoutValue;
}

void QtTreePropertyBrowser::editItem(QtBrowserItem* item)
{
    QTreeWidgetItem* row = d->mIndexToItem.value(item);
    if (!row)
        return;
    d->mTreeWidget->setCurrentItem(row, 1);
    d->mTreeWidget->editItem(row, 1);
}

QTreeWidget* QtTreePropertyBrowser::treeWidget() const
{
    return d->mTreeWidget;
}

QTreeWidgetItem* QtTreePropertyBrowser::treeItem(QtBrowserItem* item) const
{
    return d->mIndexToItem.value(item);
}

void QtTreePropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* preceding)
{
    QTreeWidgetItem* afterRow = d->mIndexToItem.value(preceding);
    QTreeWidgetItem* parentRow = d->mIndexToItem.value(item->parent());
    QTreeWidgetItem* row = parentRow ? new QTreeWidgetItem(parentRow, afterRow)
                                     : new QTreeWidgetItem(d->mTreeWidget, afterRow);
    d->mItemToIndex[row] = item;
    d->mIndexToItem[item] = row;
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setExpanded(true);
    d->updateItem(row);
}

void QtTreePropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    QTreeWidgetItem* row = d->mIndexToItem.value(item);
    if (!row)
        return;
    if (d->mTreeWidget->currentItem() == row)
        d->mTreeWidget->setCurrentItem(nullptr);
    d->mIndexToItem.remove(item);
    d->mItemToIndex.remove(row);
    d->mIndexToBackgroundColor.remove(item);
    delete row;
}

void QtTreePropertyBrowser::itemChanged(QtBrowserItem* item)
{
    if (QTreeWidgetItem* row = d->mIndexToItem.value(item))
        d->updateItem(row);
}

void QtTreePropertyBrowser::slotCollapsed(const QModelIndex& index)
{
    QTreeWidgetItem* row = d->indexToItem(index);
    if (QtBrowserItem* item = d->mItemToIndex.value(row))
        emit collapsed(item);
}

void QtTreePropertyBrowser::slotExpanded(const QModelIndex& index)
{
    QTreeWidgetItem* row = d->indexToItem(index);
    if (QtBrowserItem* item = d->mItemToIndex.value(row))
        emit expanded(item);
}

void QtTreePropertyBrowser::slotCurrentBrowserItemChanged(QtBrowserItem* item)
{
    if (d->mBrowserChangedBlocked || item == d->currentItem())
        return;
    d->mTreeWidget->blockSignals(true);
    d->mTreeWidget->setCurrentItem(d->mIndexToItem.value(item));
    d->mTreeWidget->blockSignals(false);
}

void QtTreePropertyBrowser::slotCurrentTreeItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(previous)
    QtBrowserItem* item = current ? d->mItemToIndex.value(current) : nullptr;
    d->mBrowserChangedBlocked = true;
    setCurrentItem(item);
    d->mBrowserChangedBlocked = false;
}
