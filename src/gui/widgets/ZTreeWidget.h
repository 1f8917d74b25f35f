#pragma once

#include <QTreeWidget>

// A tree widget that can size its height to its visible rows.
class ZTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ZTreeWidget(QWidget* parent = nullptr);

    // Height of the visible rows, header and margins; also sets it as the
    // minimum height. Adds the scroll-bar slider minimum unless the
    // horizontal bar is always off.
    int CalculateHeight();
    int CalculateHeightRec(QTreeWidgetItem* item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QSize minimumSize() const;

    // Owners set it directly.
    bool mFitHeightToContents = false;

protected:
    void scrollContentsBy(int dx, int dy) override;

protected slots:
    void SlotItemCollapsed(QTreeWidgetItem* item);
    void SlotItemExpanded(QTreeWidgetItem* item);
};
