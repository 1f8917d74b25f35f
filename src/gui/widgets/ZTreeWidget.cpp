#include "gui/widgets/ZTreeWidget.h"

#include <QHeaderView>
#include <QStyle>

ZTreeWidget::ZTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    connect(this, &QTreeWidget::itemCollapsed, this, &ZTreeWidget::SlotItemCollapsed);
    connect(this, &QTreeWidget::itemExpanded, this, &ZTreeWidget::SlotItemExpanded);
}

int ZTreeWidget::CalculateHeightRec(QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    int height = rowHeight(indexFromItem(item, 0));
    if (item->isExpanded()) {
        for (int i = 0; i < item->childCount(); ++i)
            height += CalculateHeightRec(item->child(i));
    }
    return height;
}

int ZTreeWidget::CalculateHeight()
{
    int height = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        height += CalculateHeightRec(topLevelItem(i));
    if (height > 0) {
        if (!header()->isHidden())
            height += header()->sizeHint().height();
        const QMargins margins = contentsMargins();
        height += margins.top() + margins.bottom();
        setMinimumHeight(height);
    }
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, this);
    return height;
}

QSize ZTreeWidget::sizeHint() const
{
    const QSize standard = QTreeWidget::sizeHint();
    if (!mFitHeightToContents)
        return standard;
    return QSize(standard.width(), const_cast<ZTreeWidget*>(this)->CalculateHeight());
}

QSize ZTreeWidget::minimumSizeHint() const
{
    const QSize standard = QTreeWidget::minimumSizeHint();
    if (!mFitHeightToContents)
        return standard;
    return QSize(standard.width(), const_cast<ZTreeWidget*>(this)->CalculateHeight());
}

QSize ZTreeWidget::minimumSize() const
{
    const QSize standard = QTreeWidget::minimumSize();
    if (!mFitHeightToContents)
        return standard;
    return QSize(standard.width(), const_cast<ZTreeWidget*>(this)->CalculateHeight());
}

void ZTreeWidget::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
}

void ZTreeWidget::SlotItemCollapsed(QTreeWidgetItem*)
{
    CalculateHeight();
}

void ZTreeWidget::SlotItemExpanded(QTreeWidgetItem*)
{
    CalculateHeight();
}
