#include "gui/undo/ZUndoStack.h"

#include "base/log/ZAssert.h"
#include "gui/ZGuiLog.h"

#include <QAction>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUndoView>

const char* const ZUndoStack::UndoActionIDs::names[]
    = { "Create", "Undo", "Redo", "Clear", "Begin Macro", "End Macro", "?" };
const char* const ZUndoStack::StackTypeID::names[] = { "Main", "Edit", "?" };

ZUndoStack* ZUndoStack::sInstance = nullptr;

class ZUndoStackPrivate
{
public:
    bool mUndoEnabled = false;
    // Guarded: a group or stack destroyed behind our back counts as absent.
    QPointer<QUndoGroup> mGroup;
    QPointer<QUndoStack> mMainStack;
    QPointer<QUndoStack> mEditStack;
    int mMacroCount = 0;
    bool mUndoRedoInProgress = false;
    // The main stack's index when the constraint was set; -1 for none.
    int mUndoConstraint = -1;

    QUndoStack* ActiveStack() const { return mGroup ? mGroup->activeStack() : nullptr; }
};

namespace ZUndoStackNs {

// Sets the in-progress flag for the lifetime of the object, also when the
// command throws.
class InProgressScope
{
public:
    explicit InProgressScope(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }
    ~InProgressScope() { mFlag = false; }
    InProgressScope(const InProgressScope&) = delete;
    InProgressScope& operator=(const InProgressScope&) = delete;

private:
    bool& mFlag;
};

// Runs a command that is not recorded: once, then it is deleted.
void RunAndDelete(QUndoCommand* command)
{
    try {
        command->redo();
    } catch (const ZUndoStack::Exception&) { }
    delete command;
}

// Qt's push runs redo() before it stores the command; a command refusing
// itself through the exception was never stored, so it is ours to delete.
void PushOnto(QUndoStack* stack, QUndoCommand* command)
{
    try {
        stack->push(command);
    } catch (const ZUndoStack::Exception&) {
        qCDebug(lcGui) << "Undo/Redo: command refused:" << command->text();
        delete command;
    }
}

} // namespace ZUndoStackNs

ZUndoStack::ZUndoStack()
    : d(std::make_unique<ZUndoStackPrivate>())
{ }

ZUndoStack::~ZUndoStack() = default;

void ZUndoStack::InitInstance(bool undoEnabled)
{
    ZUndoStack* self = Instance();
    self->d->mUndoEnabled = undoEnabled;
    if (!undoEnabled || self->d->mGroup)
        return;
    auto* group = new QUndoGroup(self);
    auto* mainStack = new QUndoStack(group);
    auto* editStack = new QUndoStack(group);
    mainStack->setObjectName(QStringLiteral("Main Undo Stack"));
    editStack->setObjectName(QStringLiteral("Edit Undo Stack"));
    self->d->mGroup = group;
    self->d->mMainStack = mainStack;
    self->d->mEditStack = editStack;
    group->setActiveStack(mainStack);
    connect(mainStack, &QUndoStack::cleanChanged, self, &ZUndoStack::IsCleanChanged);
}

ZUndoStack* ZUndoStack::Instance()
{
    if (!sInstance)
        sInstance = new ZUndoStack();
    return sInstance;
}

void ZUndoStack::ExitInstance()
{
    if (!sInstance)
        return;
    sInstance->Clear();
    delete sInstance;
    sInstance = nullptr;
}

bool ZUndoStack::IsRecording() const
{
    return d->mUndoEnabled && d->mGroup && d->ActiveStack();
}

void ZUndoStack::Push(QUndoCommand* command)
{
    if (!command)
        return;
    if (d->mUndoEnabled && d->mGroup && d->mMainStack) {
        NotifyAction(UndoActionIDs::Create, ActiveStackType(), command->text());
        ZUndoStackNs::PushOnto(d->mMainStack, command);
    } else {
        ZUndoStackNs::RunAndDelete(command);
    }
}

void ZUndoStack::PushEditStack(QUndoCommand* command)
{
    if (!command)
        return;
    if (d->mUndoEnabled && d->mGroup && d->mEditStack)
        ZUndoStackNs::PushOnto(d->mEditStack, command);
    else
        ZUndoStackNs::RunAndDelete(command);
}

void ZUndoStack::Undo()
{
    if (!CanUndo())
        return;
    NotifyAction(UndoActionIDs::Undo, ActiveStackType(), d->mGroup->undoText());
    ZUndoStackNs::InProgressScope scope(d->mUndoRedoInProgress);
    d->mGroup->undo();
}

void ZUndoStack::Redo()
{
    if (!CanRedo())
        return;
    NotifyAction(UndoActionIDs::Redo, ActiveStackType(), d->mGroup->redoText());
    ZUndoStackNs::InProgressScope scope(d->mUndoRedoInProgress);
    d->mGroup->redo();
}

bool ZUndoStack::CanUndo() const
{
    if (!d->mUndoEnabled || !d->mGroup || !d->mGroup->canUndo())
        return false;
    if (d->mUndoConstraint == -1)
        return true;
    QUndoStack* active = d->ActiveStack();
    return active && d->mUndoConstraint < active->index();
}

bool ZUndoStack::CanRedo() const
{
    return d->mUndoEnabled && d->mGroup && d->mGroup->canRedo();
}

void ZUndoStack::Clear()
{
    if (!IsRecording())
        return;
    NotifyAction(UndoActionIDs::Clear, ActiveStackType(), QStringLiteral("cleared"));
    d->ActiveStack()->clear();
}

void ZUndoStack::BeginMacro(const QString& text)
{
    if (!IsRecording())
        return;
    ++d->mMacroCount;
    d->ActiveStack()->beginMacro(text);
    NotifyAction(UndoActionIDs::BeginMacro, ActiveStackType(), text);
}

void ZUndoStack::EndMacro()
{
    if (!IsRecording())
        return;
    // Callers pair their macros; an end without a begin is their mistake.
    if (!Z_EXPECTS(d->mMacroCount > 0))
        return;
    NotifyAction(UndoActionIDs::EndMacro, ActiveStackType(), QString());
    d->ActiveStack()->endMacro();
    --d->mMacroCount;
}

bool ZUndoStack::InsideUndoMacro() const
{
    return d->mMacroCount > 0;
}

int ZUndoStack::Index() const
{
    return IsRecording() ? d->ActiveStack()->index() : -1;
}

void ZUndoStack::SetIndex(int index)
{
    if (IsRecording())
        d->ActiveStack()->setIndex(index);
}

void ZUndoStack::TriggerUndoConstraint()
{
    // Without a main stack there is nothing to fence off.
    d->mUndoConstraint = d->mMainStack ? d->mMainStack->index() : -1;
}

void ZUndoStack::ClearUndoConstraint()
{
    d->mUndoConstraint = -1;
}

void ZUndoStack::SetClean()
{
    if (d->mMainStack)
        d->mMainStack->setClean();
}

bool ZUndoStack::IsClean() const
{
    // Nothing recorded means nothing to save.
    return !d->mMainStack || d->mMainStack->isClean();
}

void ZUndoStack::ActivateEditStack()
{
    if (d->mUndoEnabled && d->mGroup && d->mEditStack)
        d->mGroup->setActiveStack(d->mEditStack);
}

void ZUndoStack::DeactivateEditStack(bool clear)
{
    if (!d->mUndoEnabled)
        return;
    if (d->mGroup && d->mMainStack)
        d->mGroup->setActiveStack(d->mMainStack);
    if (clear && d->mEditStack) {
        NotifyAction(UndoActionIDs::Clear, StackTypeID::Edit, QStringLiteral("cleared"));
        d->mEditStack->clear();
    }
}

bool ZUndoStack::IsEditStackActive() const
{
    return d->mGroup && d->mEditStack && d->mGroup->activeStack() == d->mEditStack;
}

ZUndoStack::StackTypeID::Enum ZUndoStack::ActiveStackType() const
{
    if (!d->mGroup)
        return StackTypeID::NoStack;
    QUndoStack* active = d->mGroup->activeStack();
    if (d->mEditStack && active == d->mEditStack)
        return StackTypeID::Edit;
    if (d->mMainStack && active == d->mMainStack)
        return StackTypeID::Main;
    return StackTypeID::NoStack;
}

QAction* ZUndoStack::CreateUndoAction(QObject* parent, const QString& prefix) const
{
    if (!d->mUndoEnabled || !d->mGroup)
        return nullptr;
    QAction* action = d->mGroup->createUndoAction(parent, prefix);
    // The action goes through Undo() so that the constraint, the log and the
    // signals apply to menu and shortcut use too.
    disconnect(action, &QAction::triggered, d->mGroup, nullptr);
    connect(action, &QAction::triggered, const_cast<ZUndoStack*>(this), &ZUndoStack::Undo);
    return action;
}

QAction* ZUndoStack::CreateRedoAction(QObject* parent, const QString& prefix) const
{
    if (!d->mUndoEnabled || !d->mGroup)
        return nullptr;
    QAction* action = d->mGroup->createRedoAction(parent, prefix);
    disconnect(action, &QAction::triggered, d->mGroup, nullptr);
    connect(action, &QAction::triggered, const_cast<ZUndoStack*>(this), &ZUndoStack::Redo);
    return action;
}

void ZUndoStack::PopulateViewWithStack(QUndoView* view, bool mainStack) const
{
    if (!view)
        return;
    QUndoStack* stack = mainStack ? d->mMainStack : d->mEditStack;
    if (stack)
        view->setStack(stack);
}

void ZUndoStack::NotifyAction(UndoActionIDs::Enum action, StackTypeID::Enum stack, const QString& text)
{
    const int actionIndex = action >= UndoActionIDs::Create && action <= UndoActionIDs::Invalid
        ? int(action)
        : int(UndoActionIDs::Invalid);
    const int stackIndex = stack >= StackTypeID::Main && stack <= StackTypeID::NoStack
        ? int(stack)
        : int(StackTypeID::NoStack);
    const QString actionWord = QString::fromLatin1(UndoActionIDs::names[actionIndex]);
    const QString stackWord = QString::fromLatin1(StackTypeID::names[stackIndex]);
    QString message;
    if (action == UndoActionIDs::BeginMacro || action == UndoActionIDs::EndMacro)
        message = QStringLiteral("%1 on %2: %3 (%4)")
                      .arg(actionWord)
                      .arg(stackWord)
                      .arg(text)
                      .arg(QString::number(d->mMacroCount));
    else
        message = QStringLiteral("Undo/Redo: %1 %2 action: %3").arg(actionWord).arg(stackWord).arg(text);
    qCDebug(lcGui) << message;
    if (action == UndoActionIDs::Undo)
        emit undoActionComplete();
    else if (action == UndoActionIDs::Redo)
        emit redoActionComplete();
    emit undoRedoActionTaken(message);
}

void ZUndoStack::SetUndoEnabled(bool enabled)
{
    Instance()->d->mUndoEnabled = enabled;
}

bool ZUndoStack::IsUndoRedoInProgress()
{
    return sInstance && sInstance->d->mUndoRedoInProgress;
}
