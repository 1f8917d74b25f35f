#include "gui/widgets/ZGuiEvents.h"

// Registered while the program starts, before any of these events is sent.
const int ZCursorNotifyEvent::EventType = QEvent::registerEventType();
const int ZDelayedResizeEvent::DelayedResizeEventType = QEvent::registerEventType();
const int ZDelayedMenuEvent::DelayedMenuEvent = QEvent::registerEventType();
