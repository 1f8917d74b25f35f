#pragma once

#include <QFrame>
#include <QMenu>

// The small triangle window that points from a menu to its owner widget.
class Triangle : public QFrame
{
    Q_OBJECT

public:
    explicit Triangle(QWidget* parent = nullptr);

    void SetPointDown(bool down) { mPointDown = down; }
    bool IsPointDown() const { return mPointDown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mPointDown = false;
};

// A frameless, translucent menu. Persistent, it swallows clicks that hit no
// action (separators, margins, outside) and double clicks, so only an action
// closes it. With the triangle indicator it points at its owner widget.
class ZMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ZMenu(QWidget* parent = nullptr);

    void SetDrawTriangleIndicator(bool draw) { mDrawTriangleIndicator = draw; }
    void SetPersistent(bool persistent);
    bool IsPersistent() const { return mPersistent; }
    Triangle* GetTriangle() const { return mTriangle; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool mDrawTriangleIndicator = false;
    bool mPersistent = false;
    Triangle* mTriangle = nullptr;
};

// A menu whose checkable actions toggle without closing it.
class ZPersistentContextMenu : public ZMenu
{
    Q_OBJECT

public:
    using ZMenu::ZMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
