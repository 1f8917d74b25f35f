#pragma once

#include <QGraphicsLayout>
#include <QList>

class QGraphicsWidget;

// A layout of graphics widgets that stacks its items on one rectangle and
// shows the current one (or all of them).
class ZStackedLayout : public QGraphicsLayout
{
public:
    enum StackingMode { ShowCurrentOnly = 0, ShowAll = 1 };

    explicit ZStackedLayout(QGraphicsLayoutItem* parent = nullptr);
    ~ZStackedLayout() override;

    void setGeometry(const QRectF& rect) override;
    void updateGeometry() override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    int count() const override;
    QGraphicsLayoutItem* itemAt(int index) const override;
    void removeAt(int index) override;

    int currentIndex() const { return mCurrentIndex; }
    QGraphicsWidget* currentWidget() const;
    void setCurrentIndex(int index);
    void setCurrentWidget(QGraphicsWidget* widget);
    // Both return the new current index; the widget keeps its parent.
    int addWidget(QGraphicsWidget* widget);
    int insertWidget(int index, QGraphicsWidget* widget);
    // The layout becomes the item's parent layout item.
    void addItem(QGraphicsLayoutItem* item);
    void insertItem(int index, QGraphicsLayoutItem* item);
    void removeItem(QGraphicsLayoutItem* item);
    QGraphicsWidget* widgetAt(int index) const;
    bool isValid(int index) const;
    static QGraphicsWidget* toWidget(QGraphicsLayoutItem* item);
    void validateIndex(int& index) const;
    StackingMode stackingMode() const { return mStackingMode; }
    void setStackingMode(StackingMode mode);
    void refreshStackOrder(int index);
    QSizeF minimumSize() const;
    QSizeF maximumSize() const;
    QSizeF preferredSize() const;

private:
    QList<QGraphicsLayoutItem*> mItems;
    int mCurrentIndex = -1;
    StackingMode mStackingMode = ShowCurrentOnly;
};
