#include "gui/undo/ZUndoStack.h"

#include "base/log/ZAssert.h"

#include <QAction>
#include <QSignalSpy>
#include <QStringList>
#include <QUndoCommand>

#include <gtest/gtest.h>

namespace UndoStackTestNs {

// A command that sets a shared value and writes what it does into a journal.
class ValueCommand : public QUndoCommand
{
public:
    ValueCommand(const QString& text, int& value, int newValue, QStringList& journal, bool* deleted = nullptr)
        : mValue(value)
        , mOld(value)
        , mNew(newValue)
        , mJournal(journal)
        , mDeleted(deleted)
    {
        setText(text);
    }
    ~ValueCommand() override
    {
        if (mDeleted)
            *mDeleted = true;
    }
    void redo() override
    {
        mJournal << QStringLiteral("redo ") + text()
                + (ZUndoStack::IsUndoRedoInProgress() ? QStringLiteral(" (replay)") : QString());
        mValue = mNew;
    }
    void undo() override
    {
        mJournal << QStringLiteral("undo ") + text()
                + (ZUndoStack::IsUndoRedoInProgress() ? QStringLiteral(" (replay)") : QString());
        mValue = mOld;
    }

private:
    int& mValue;
    int mOld;
    int mNew;
    QStringList& mJournal;
    bool* mDeleted;
};

// A command whose first redo refuses the push.
class RefusingCommand : public QUndoCommand
{
public:
    explicit RefusingCommand(bool& deleted)
        : mDeleted(deleted)
    { }
    ~RefusingCommand() override { mDeleted = true; }
    void redo() override { throw ZUndoStack::Exception(); }

private:
    bool& mDeleted;
};

class UndoStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZUndoStack::InitInstance(true);
        mStack = ZUndoStack::Instance();
        QObject::connect(mStack, &ZUndoStack::undoRedoActionTaken,
            [this](const QString& message) { mJournal << QStringLiteral("log: ") + message; });
    }
    void TearDown() override { ZUndoStack::ExitInstance(); }

    void Set(const QString& text, int newValue)
    {
        mStack->Push(new ValueCommand(text, mValue, newValue, mJournal));
    }

    ZUndoStack* mStack = nullptr;
    int mValue = 0;
    QStringList mJournal;
};

TEST(UndoStackOffTest, WithRecordingOffAPushRunsOnceAndIsDeleted)
{
    ZUndoStack* stack = ZUndoStack::Instance();
    int value = 0;
    QStringList journal;
    bool deleted = false;
    stack->Push(new ValueCommand(QStringLiteral("a"), value, 5, journal, &deleted));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(journal, QStringList { QStringLiteral("redo a") });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(stack->Index(), -1);
    EXPECT_FALSE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());
    stack->Undo();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(stack->CreateUndoAction(nullptr, QStringLiteral("Undo")), nullptr);
    ZUndoStack::ExitInstance();
}

TEST_F(UndoStackTest, SwitchingRecordingOffWhileAFileOpensRecordsNothing)
{
    Set(QStringLiteral("a"), 1);
    ZUndoStack::SetUndoEnabled(false);
    bool deleted = false;
    mStack->Push(new ValueCommand(QStringLiteral("load"), mValue, 2, mJournal, &deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(mValue, 2);
    ZUndoStack::SetUndoEnabled(true);
    EXPECT_EQ(mStack->Index(), 1);
}

TEST_F(UndoStackTest, UndoAndRedoReplayTheCommandsAndLogEveryAction)
{
    Set(QStringLiteral("Rename Page"), 1);
    Set(QStringLiteral("b"), 2);
    mStack->Undo();
    EXPECT_EQ(mValue, 1);
    mStack->Redo();
    EXPECT_EQ(mValue, 2);
    EXPECT_EQ(mJournal,
        QStringList({ "log: Undo/Redo: Create Main action: Rename Page", "redo Rename Page",
            "log: Undo/Redo: Create Main action: b", "redo b", "log: Undo/Redo: Undo Main action: b",
            "undo b (replay)", "log: Undo/Redo: Redo Main action: b", "redo b (replay)" }));
    EXPECT_FALSE(ZUndoStack::IsUndoRedoInProgress());
}

TEST_F(UndoStackTest, UndoSignalsComeBeforeTheCommandUndoes)
{
    QObject::connect(
        mStack, &ZUndoStack::undoActionComplete, [this] { mJournal << QStringLiteral("complete"); });
    Set(QStringLiteral("a"), 1);
    mJournal.clear();
    mStack->Undo();
    EXPECT_EQ(
        mJournal, QStringList({ "complete", "log: Undo/Redo: Undo Main action: a", "undo a (replay)" }));
}

TEST_F(UndoStackTest, TheConstraintFencesOffOlderCommandsButNotRedo)
{
    for (int i = 1; i <= 3; ++i)
        Set(QString::number(i), i);
    mStack->TriggerUndoConstraint();
    EXPECT_FALSE(mStack->CanUndo());
    Set(QStringLiteral("4"), 4);
    EXPECT_TRUE(mStack->CanUndo());
    mStack->Undo();
    EXPECT_EQ(mValue, 3);
    EXPECT_FALSE(mStack->CanUndo());
    mStack->Undo();
    EXPECT_EQ(mValue, 3);
    EXPECT_TRUE(mStack->CanRedo());
    mStack->ClearUndoConstraint();
    EXPECT_TRUE(mStack->CanUndo());
}

// What the main window does around its property dialog: fence, remember the
// index, let the dialog push, and on cancel roll back to the index.
TEST_F(UndoStackTest, ACancelledDialogRollsBackToTheIndexItRecorded)
{
    Set(QStringLiteral("before"), 1);
    mStack->TriggerUndoConstraint();
    const int opened = mStack->Index();
    Set(QStringLiteral("in dialog 1"), 2);
    Set(QStringLiteral("in dialog 2"), 3);
    mJournal.clear();
    mStack->SetIndex(opened);
    mStack->ClearUndoConstraint();
    EXPECT_EQ(mValue, 1);
    // Quiet: no log line, and not an undo the handlers must ignore.
    EXPECT_EQ(mJournal, QStringList({ "undo in dialog 2", "undo in dialog 1" }));
    EXPECT_EQ(mStack->Index(), 1);
}

TEST_F(UndoStackTest, MenuActionsGoThroughTheConstraint)
{
    QObject owner;
    QAction* undo = mStack->CreateUndoAction(&owner, QStringLiteral("Undo"));
    QAction* redo = mStack->CreateRedoAction(&owner, QStringLiteral("Redo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    Set(QStringLiteral("a"), 1);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo a"));
    EXPECT_TRUE(undo->isEnabled());
    mStack->TriggerUndoConstraint();
    undo->trigger();
    EXPECT_EQ(mValue, 1);
    mStack->ClearUndoConstraint();
    undo->trigger();
    EXPECT_EQ(mValue, 0);
    EXPECT_TRUE(mJournal.contains(QStringLiteral("log: Undo/Redo: Undo Main action: a")));
    redo->trigger();
    EXPECT_EQ(mValue, 1);
}

TEST_F(UndoStackTest, TheEditStackTakesKeystrokesWhileMainPushesStayOnMain)
{
    mStack->ActivateEditStack();
    EXPECT_TRUE(mStack->IsEditStackActive());
    EXPECT_EQ(mStack->ActiveStackType(), ZUndoStack::StackTypeID::Edit);
    int typed = 0;
    mStack->PushEditStack(new ValueCommand(QStringLiteral("key"), typed, 7, mJournal));
    Set(QStringLiteral("doc"), 1);
    EXPECT_TRUE(mJournal.contains(QStringLiteral("log: Undo/Redo: Create Edit action: doc")));
    EXPECT_EQ(mStack->Index(), 1); // the edit stack's
    mStack->Undo();
    EXPECT_EQ(typed, 0);
    EXPECT_EQ(mValue, 1);

    mStack->Redo();
    mStack->DeactivateEditStack(false);
    EXPECT_EQ(mStack->ActiveStackType(), ZUndoStack::StackTypeID::Main);
    mStack->ActivateEditStack();
    EXPECT_TRUE(mStack->CanUndo()); // kept
    mJournal.clear();
    mStack->DeactivateEditStack(true);
    EXPECT_EQ(mJournal, QStringList { "log: Undo/Redo: Clear Edit action: cleared" });
    EXPECT_EQ(typed, 7); // deleted without being undone
    mStack->ActivateEditStack();
    EXPECT_FALSE(mStack->CanUndo());
    mStack->DeactivateEditStack(false);
    mStack->Undo();
    EXPECT_EQ(mValue, 0);
}

TEST_F(UndoStackTest, NestedMacrosLogTheirDepthAndUndoAsOneStep)
{
    mStack->BeginMacro(QStringLiteral("outer"));
    mStack->BeginMacro(QStringLiteral("inner"));
    Set(QStringLiteral("a"), 1);
    mStack->EndMacro();
    EXPECT_TRUE(mStack->InsideUndoMacro());
    Set(QStringLiteral("b"), 2);
    mStack->EndMacro();
    EXPECT_FALSE(mStack->InsideUndoMacro());
    QStringList logged = mJournal.filter(QStringLiteral("Macro"));
    EXPECT_EQ(logged,
        QStringList({ "log: Begin Macro on Main: outer (1)", "log: Begin Macro on Main: inner (2)",
            "log: End Macro on Main:  (2)", "log: End Macro on Main:  (1)" }));
    EXPECT_EQ(mStack->Index(), 1);
    mStack->Undo();
    EXPECT_EQ(mValue, 0);
}

TEST_F(UndoStackTest, CleanStateFollowsTheMainStack)
{
    QSignalSpy clean(mStack, &ZUndoStack::IsCleanChanged);
    EXPECT_TRUE(mStack->IsClean());
    Set(QStringLiteral("a"), 1);
    EXPECT_FALSE(mStack->IsClean());
    mStack->SetClean();
    EXPECT_TRUE(mStack->IsClean());
    Set(QStringLiteral("b"), 2);
    // Keystrokes on the edit stack do not touch the modified mark.
    mStack->ActivateEditStack();
    int typed = 0;
    mStack->PushEditStack(new ValueCommand(QStringLiteral("key"), typed, 1, mJournal));
    mStack->DeactivateEditStack(true);
    mStack->Clear();
    EXPECT_TRUE(mStack->IsClean());
    ASSERT_EQ(clean.count(), 4);
    EXPECT_EQ(clean.at(0).at(0).toBool(), false);
    EXPECT_EQ(clean.at(1).at(0).toBool(), true);
    EXPECT_EQ(clean.at(2).at(0).toBool(), false);
    EXPECT_EQ(clean.at(3).at(0).toBool(), true);
    EXPECT_EQ(mStack->Index(), 0);
}

TEST_F(UndoStackTest, ClearEmptiesOnlyTheActiveStack)
{
    Set(QStringLiteral("doc"), 1);
    mStack->ActivateEditStack();
    int typed = 0;
    mStack->PushEditStack(new ValueCommand(QStringLiteral("key"), typed, 1, mJournal));
    mStack->Clear();
    EXPECT_FALSE(mStack->CanUndo());
    mStack->DeactivateEditStack(false);
    EXPECT_TRUE(mStack->CanUndo());
}

TEST_F(UndoStackTest, ARefusedCommandIsNeitherRecordedNorLeaked)
{
    Set(QStringLiteral("a"), 1);
    bool deleted = false;
    mStack->Push(new RefusingCommand(deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(mStack->Index(), 1);
    bool editDeleted = false;
    mStack->PushEditStack(new RefusingCommand(editDeleted));
    EXPECT_TRUE(editDeleted);
}

TEST_F(UndoStackTest, ExitDeletesEveryCommand)
{
    bool deleted = false;
    mStack->Push(new ValueCommand(QStringLiteral("a"), mValue, 1, mJournal, &deleted));
    ZUndoStack::ExitInstance();
    EXPECT_TRUE(deleted);
    ZUndoStack::InitInstance(true);
    EXPECT_EQ(ZUndoStack::Instance()->Index(), 0);
}

} // namespace UndoStackTestNs
