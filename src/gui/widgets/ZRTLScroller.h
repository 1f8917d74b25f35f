#pragma once

#include <QScrollBar>

// The horizontal scroll bar of scroll areas in right-to-left layout: its
// arrows step the other way and handle drags run mirrored from the press.
class ZRTLScroller : public QScrollBar
{
    Q_OBJECT

public:
    explicit ZRTLScroller(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint mPressPoint;
};
