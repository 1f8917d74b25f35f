#include "gui/richtext/ZTextContextMenu.h"

#include "base/text/ZResourceManager.h"
#include "gui/undo/ZUndoStack.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

namespace ZTextContextMenuNs {

QAction* AddEntry(QMenu* menu, unsigned int textId, QKeySequence::StandardKey key, bool enabled)
{
    const QString label = ZResourceManager::sInstance.LoadStringResource(textId) + QLatin1Char('\t')
        + QKeySequence(key).toString(QKeySequence::PortableText);
    QAction* action = menu->addAction(label);
    action->setEnabled(enabled);
    return action;
}

} // namespace ZTextContextMenuNs

ZTextContextMenu::State ZTextContextMenu::StateOf(const QTextDocument* document, const QTextCursor& cursor,
    bool editable, Qt::TextInteractionFlags flags, bool canPaste)
{
    State state;
    state.editable = editable;
    state.selectable = flags & Qt::TextSelectableByMouse;
    state.hasSelection = cursor.hasSelection();
    state.canUndo = document->isUndoAvailable();
    state.canRedo = document->isRedoAvailable();
    state.canPaste = canPaste;
    state.notEmpty = !document->isEmpty();
    return state;
}

void ZTextContextMenu::Build(QMenu* menu, const State& state, QObject* target)
{
    using ZTextContextMenuNs::AddEntry;
    if (!menu)
        return;
    menu->clear();
    if (state.editable) {
        QAction* undo = AddEntry(menu, 17101, QKeySequence::Undo, state.canUndo);
        QObject::connect(undo, &QAction::triggered, menu, [] {
            if (ZUndoStack* stack = ZUndoStack::Instance())
                stack->Undo();
        });
        QAction* redo = AddEntry(menu, 17102, QKeySequence::Redo, state.canRedo);
        QObject::connect(redo, &QAction::triggered, menu, [] {
            if (ZUndoStack* stack = ZUndoStack::Instance())
                stack->Redo();
        });
        menu->addSeparator();
        QObject::connect(AddEntry(menu, 17103, QKeySequence::Cut, state.hasSelection), SIGNAL(triggered()),
            target, SLOT(cut()));
    }
    if (state.selectable || state.editable)
        QObject::connect(AddEntry(menu, 17104, QKeySequence::Copy, state.hasSelection), SIGNAL(triggered()),
            target, SLOT(copy()));
    if (state.editable)
        QObject::connect(AddEntry(menu, 17105, QKeySequence::Paste, state.canPaste), SIGNAL(triggered()),
            target, SLOT(paste()));
    menu->addSeparator();
    QObject::connect(AddEntry(menu, 17106, QKeySequence::SelectAll, state.notEmpty), SIGNAL(triggered()),
        target, SLOT(selectAll()));
    menu->addSeparator();
}
