#pragma once

#include <QCursor>
#include <QEvent>
#include <QPoint>

class QMenu;
class QWidget;

// Sent, synchronously, by a widget to its top-level window when its cursor
// changed, so the window can show the same cursor.
class ZCursorNotifyEvent : public QEvent
{
public:
    ZCursorNotifyEvent(const QCursor& cursor, QWidget* widget)
        : QEvent(QEvent::Type(EventType))
        , mCursor(cursor)
        , mWidget(widget)
    { }
    QCursor GetCursor() const { return mCursor; }
    QWidget* GetWidget() const { return mWidget; }

    static const int EventType;

private:
    QCursor mCursor;
    QWidget* mWidget;
};

// Posted by a widget to itself to resize once control returns to the event
// loop.
class ZDelayedResizeEvent : public QEvent
{
public:
    ZDelayedResizeEvent()
        : QEvent(QEvent::Type(DelayedResizeEventType))
    { }
    static const int DelayedResizeEventType;
};

// Posted by a widget to itself to open a menu once control returns to the
// event loop. It does not own the menu.
class ZDelayedMenuEvent : public QEvent
{
public:
    ZDelayedMenuEvent()
        : QEvent(QEvent::Type(DelayedMenuEvent))
    { }
    ZDelayedMenuEvent(QMenu* menu, const QPoint& position)
        : QEvent(QEvent::Type(DelayedMenuEvent))
        , mMenu(menu)
        , mPosition(position)
    { }
    static const int DelayedMenuEvent;

    QMenu* mMenu = nullptr;
    QPoint mPosition; // global
};
