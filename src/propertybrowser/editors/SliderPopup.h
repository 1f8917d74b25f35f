#pragma once

class QEvent;
class QMenu;
class QObject;
class QPropertyAnimation;
class QSlider;
class QWidget;

// The popup of the range slider buttons: it drops down below its button on a
// page, growing from the button's edge, and its slider follows the model.
namespace SliderPopup {

// Shows the popup below the button through the view transformer (nothing
// without one), animated from zero height; filter watches its first resize.
void DropDown(QWidget* button, QMenu* popup, QPropertyAnimation* animation, QObject* filter);
// True when the event is the popup's first resize, which it then turns into
// a zero-height one and stops watching.
bool CollapseFirstResize(QObject* filter, QMenu* popup, QObject* watched, QEvent* event);
// Puts the range and value on the slider without sending its signals: a
// value it clamps on the way must not come back as an edit.
void Follow(QSlider* slider, int minimum, int maximum, int value);

} // namespace SliderPopup
