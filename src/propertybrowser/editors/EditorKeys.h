#pragma once

class QEvent;

// The keys a cell editor's "..." button leaves to the browser.
namespace EditorKeys {

// True for a key press or release of Escape, Return or Enter, which is then
// marked ignored so that it travels on to the parent widgets.
bool PassToBrowser(QEvent* event);

} // namespace EditorKeys
