#pragma once

#include <QSlider>

// A slider that jumps straight to the clicked position when its groove is
// clicked; a press on the handle drags as usual.
class ZSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ZSlider(QWidget* parent = nullptr);
    ZSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
