#pragma once

#include <QStyleOptionToolButton>
#include <QToolButton>

// A tool button that can stand vertically (laid out and drawn turned by -90
// degrees), fades through its Alpha property, adjusts the style's menu
// features, opens its menu through the view-scene transformer when it sits
// on a page, and looks pressed while its menu is open.
class ZToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(double Alpha READ GetAlpha WRITE SetAlpha)

public:
    explicit ZToolButton(QWidget* parent = nullptr);
    ZToolButton(Qt::Orientation orientation, QWidget* parent = nullptr);
    // clearFeatures and setFeatures are QStyleOptionToolButton features
    // removed from and added to the style option before drawing.
    ZToolButton(QWidget* parent, int clearFeatures, int setFeatures);

    QStyleOptionToolButton GetStytleOption() const;
    double GetAlpha() const { return mAlpha; }
    void SetAlpha(double alpha);
    Qt::Orientation GetOrientation() const { return mOrientation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int mClearFeatures = QStyleOptionToolButton::HasMenu;
    int mSetFeatures = 0;
    double mAlpha = 1.0;
    Qt::Orientation mOrientation = Qt::Horizontal;
};
