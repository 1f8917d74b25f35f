#include "doubles/TestPropertyObjects.h"

#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/controller/MetaObjectCommand.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <gtest/gtest.h>

namespace MetaObjectCommandTestNs {

class MetaObjectCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZPropertyValueTypes::Register();
        ZUndoStack::InitInstance(true);
    }
    void TearDown() override { ZUndoStack::ExitInstance(); }

    // Records the first object of every UndoRedoOccurred.
    static void Watch(MetaObjectCommand* command, QList<QObject*>& occurred)
    {
        QObject::connect(command, &MetaObjectCommand::UndoRedoOccurred,
            [&occurred](QObject* object, int, QMetaProperty&, QVariant&) { occurred << object; });
    }

    static int Index(const char* name)
    {
        return LvTest::PropertyTestObject::staticMetaObject.indexOfProperty(name);
    }
};

} // namespace MetaObjectCommandTestNs

using MetaObjectCommandTest = MetaObjectCommandTestNs::MetaObjectCommandTest;

TEST_F(MetaObjectCommandTest, PushChangesNothingThenUndoAndRedoWrite)
{
    LvTest::PropertyTestObject first;
    LvTest::PropertyTestObject second;
    first.mCount = 9; // the controller has written the new values already
    second.mCount = 9;
    auto* command = new MetaObjectCommand();
    command->AddObject(&first, Index("Count"), QVariant(9), QVariant(1));
    command->AddObject(&second, Index("Count"), QVariant(9), QVariant(2));
    QList<QObject*> occurred;
    Watch(command, occurred);
    ZUndoStack::Instance()->Push(command);
    EXPECT_EQ(first.mCount, 9);
    EXPECT_EQ(occurred.count(), 0);

    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(first.mCount, 1);
    EXPECT_EQ(second.mCount, 2);
    EXPECT_EQ(occurred.count(), 1);
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(first.mCount, 9);
    EXPECT_EQ(second.mCount, 9);
    EXPECT_EQ(occurred.count(), 2);
}

TEST_F(MetaObjectCommandTest, StoredValuesFollowOutsideChanges)
{
    LvTest::PropertyTestObject object;
    object.mCount = 9;
    auto* command = new MetaObjectCommand();
    command->AddObject(&object, Index("Count"), QVariant(9), QVariant(1));
    ZUndoStack::Instance()->Push(command);
    ZUndoStack::Instance()->Undo();
    object.mCount = 4; // other code changes the object after the undo
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(object.mCount, 9);
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(object.mCount, 4);
}

TEST_F(MetaObjectCommandTest, EnumerationValuesAreBrowserIndices)
{
    LvTest::PropertyTestObject object;
    object.mForm = LvTest::PropertyTestObject::Line;
    auto* command = new MetaObjectCommand();
    command->AddObject(&object, Index("Form"), QVariant(2), QVariant(1)); // Line, Square
    ZUndoStack::Instance()->Push(command);
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(object.mForm, LvTest::PropertyTestObject::Square);
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(object.mForm, LvTest::PropertyTestObject::Line);
}

// The stack may outlive the objects: a destroyed one is skipped, and a
// command without objects left changes nothing.
TEST_F(MetaObjectCommandTest, DestroyedObjectsAreSkipped)
{
    LvTest::PropertyTestObject kept;
    auto gone = std::make_unique<LvTest::PropertyTestObject>();
    kept.mCount = 9;
    gone->mCount = 9;
    auto* command = new MetaObjectCommand();
    command->AddObject(gone.get(), Index("Count"), QVariant(9), QVariant(2));
    command->AddObject(&kept, Index("Count"), QVariant(9), QVariant(1));
    QList<QObject*> occurred;
    Watch(command, occurred);
    ZUndoStack::Instance()->Push(command);
    gone.reset();
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(kept.mCount, 1);
    ASSERT_EQ(occurred.count(), 1);
    EXPECT_EQ(occurred.at(0), &kept);
    EXPECT_FALSE(command->isObsolete());

    auto* orphan = new MetaObjectCommand();
    {
        LvTest::PropertyTestObject brief;
        brief.mCount = 9;
        orphan->AddObject(&brief, Index("Count"), QVariant(9), QVariant(2));
        ZUndoStack::Instance()->Push(orphan);
    }
    ZUndoStack::Instance()->Undo(); // no object left: nothing written, no crash
    EXPECT_EQ(kept.mCount, 1);
}

TEST_F(MetaObjectCommandTest, UndoSwitchedOffLeavesValuesAndNoCommand)
{
    ZUndoStack::SetUndoEnabled(false);
    LvTest::PropertyTestObject object;
    object.mCount = 9;
    auto* command = new MetaObjectCommand();
    command->AddObject(&object, Index("Count"), QVariant(9), QVariant(1));
    ZUndoStack::Instance()->Push(command);
    EXPECT_EQ(object.mCount, 9);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());
    ZUndoStack::SetUndoEnabled(true);
}

TEST_F(MetaObjectCommandTest, InvalidValueIsNotWritten)
{
    LvTest::PropertyTestObject object;
    MetaObjectCommand command;
    command.AddObject(&object, Index("Count"), QVariant(3), QVariant());
    EXPECT_FALSE(command.ValueChanged(&object, QVariant()).isValid());
    EXPECT_FALSE(command.ValueChanged(nullptr, QVariant(3)).isValid());
    EXPECT_EQ(command.ValueChanged(&object, QVariant(3)), QVariant(0));
    EXPECT_EQ(object.mCount, 3);
    EXPECT_EQ(command.text(), QStringLiteral("Property Changed"));
}
