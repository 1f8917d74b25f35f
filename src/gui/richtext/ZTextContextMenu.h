#pragma once

#include <Qt>

class QMenu;
class QObject;
class QTextCursor;
class QTextDocument;

// The text controls' own context menu, used when no workspace fills it:
// Undo and Redo (on the application undo stack), Cut, Copy, Paste and Select
// All, each with its shortcut. The slots are connected on target.
namespace ZTextContextMenu {

struct State
{
    bool editable = false;
    bool selectable = false;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
    bool notEmpty = false;
};

// The state of a text control showing `document` with `cursor`.
State StateOf(const QTextDocument* document, const QTextCursor& cursor, bool editable,
    Qt::TextInteractionFlags flags, bool canPaste);

void Build(QMenu* menu, const State& state, QObject* target);

} // namespace ZTextContextMenu
