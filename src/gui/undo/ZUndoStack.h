#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class QAction;
class QUndoCommand;
class QUndoView;
class ZUndoStackPrivate;

// The one application-wide undo service. Every user edit is a QUndoCommand
// handed to Push, which records it on the main stack; keystroke-level edits of
// a focused text editor go to the separate edit stack (PushEditStack) while
// that stack is active. With recording off, Push runs the command once and
// deletes it. The undo constraint fences off commands older than a modal
// dialog. The application creates the object at start-up (InitInstance) and
// destroys it at shut-down (ExitInstance). Main thread only.
class ZUndoStack : public QObject
{
    Q_OBJECT

public:
    // A command's redo() may throw this to abandon its push: the command is
    // then neither recorded nor run again, and is deleted.
    class Exception : public std::exception
    {
    };

    struct UndoActionIDs
    {
        enum Enum { Create = 0, Undo = 1, Redo = 2, Clear = 3, BeginMacro = 4, EndMacro = 5, Invalid = 6 };
        static const char* const names[];
    };
    struct StackTypeID
    {
        enum Enum { Main = 0, Edit = 1, NoStack = 2 };
        static const char* const names[];
    };

    // Creates the single object when needed and sets the recording switch;
    // with true it also builds the undo group with the main stack (active)
    // and the edit stack.
    static void InitInstance(bool undoEnabled);
    // The single object, created (recording off, no stacks) on first use.
    static ZUndoStack* Instance();
    // Clears and destroys the single object with every command it holds.
    static void ExitInstance();

    // Takes ownership. Runs redo() once and records the command on the main
    // stack, whatever stack is active; with recording off, runs and deletes.
    void Push(QUndoCommand* command);
    // The same on the edit stack, without log line or signal.
    void PushEditStack(QUndoCommand* command);

    bool CanUndo() const;
    bool CanRedo() const;
    // Empties the active stack only.
    void Clear();
    void BeginMacro(const QString& text);
    void EndMacro();
    bool InsideUndoMacro() const;
    // The active stack's index; -1 with recording off or no stacks.
    int Index() const;
    // Undoes or redoes on the active stack up to index, quietly and without
    // consulting the constraint (a cancelled dialog rolls back with it).
    void SetIndex(int index);
    // While set, commands at or below the main stack's present index cannot
    // be undone.
    void TriggerUndoConstraint();
    void ClearUndoConstraint();
    void SetClean();
    bool IsClean() const;
    void ActivateEditStack();
    // Makes the main stack active again; with clear the edit stack's commands
    // are deleted (their edits stay in the documents).
    void DeactivateEditStack(bool clear);
    bool IsEditStackActive() const;
    StackTypeID::Enum ActiveStackType() const;
    // Menu actions that follow the active stack's next command and run Undo()
    // and Redo() of this object; null with recording off or no stacks.
    QAction* CreateUndoAction(QObject* parent, const QString& prefix) const;
    QAction* CreateRedoAction(QObject* parent, const QString& prefix) const;
    void PopulateViewWithStack(QUndoView* view, bool mainStack) const;
    // Writes the action's log line and emits the signals that announce it.
    void NotifyAction(UndoActionIDs::Enum action, StackTypeID::Enum stack, const QString& text);

    // Switches recording; opening a file turns it off while it reads.
    static void SetUndoEnabled(bool enabled);
    // True while Undo() or Redo() runs: change handlers push nothing then.
    static bool IsUndoRedoInProgress();

signals:
    void IsCleanChanged(bool clean);
    void undoRedoActionTaken(const QString& message);
    void undoActionComplete();
    void redoActionComplete();

public slots:
    void Undo();
    void Redo();

private:
    ZUndoStack();
    ~ZUndoStack() override;
    bool IsRecording() const;

    std::unique_ptr<ZUndoStackPrivate> d;
    static ZUndoStack* sInstance;
};
