#include "doubles/FakeEditor.h"
#include "doubles/RecordingBrowser.h"

#include "base/types/ZCommand.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace EditorFactoryTemplateTestNs {

using IntFactory = ZEditorFactoryTemplate<ZIntPropertyManager, FakeEditor, int>;

// A command editor: each commit hands the manager an empty command.
class FakeCommandEditor : public FakeEditor
{
public:
    using FakeEditor::FakeEditor;
    ZCommand GetValue() const { return ZCommand(); }
};
using CommandFactory = ZEditorFactoryTemplate<ZCommandPropertyManager, FakeCommandEditor, ZCommand>;

// A factory serving one int manager with one property holding 1.
class EditorFactoryTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEditor::sEmitWhileInitializing = false;
        mProperty = mManager.addProperty(QStringLiteral("Count"));
        mManager.SetValue(mProperty, QVariant(1));
        mFactory = std::make_unique<IntFactory>();
        mFactory->addManager(&mManager);
    }
    FakeEditor* NewEditor() { return static_cast<FakeEditor*>(mFactory->createEditor(mProperty, &mParent)); }

    QWidget mParent;
    ZIntPropertyManager mManager;
    QtProperty* mProperty = nullptr;
    std::unique_ptr<IntFactory> mFactory;
};

} // namespace EditorFactoryTemplateTestNs

using EditorFactoryTemplateTest = EditorFactoryTemplateTestNs::EditorFactoryTemplateTest;

TEST_F(EditorFactoryTemplateTest, EditorsAreMadeOnlyForServedManagers)
{
    FakeEditor* editor = NewEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &mParent);
    EXPECT_EQ(editor->mCalls, QStringList { "init:1" });
    EXPECT_EQ(editor->mProperty, mProperty);

    // A manager of the right class that was never added gets nothing.
    ZIntPropertyManager other;
    QtProperty* foreign = other.addProperty(QStringLiteral("Count"));
    EXPECT_EQ(mFactory->createEditor(foreign, &mParent), nullptr);
    EXPECT_EQ(mParent.findChildren<FakeEditor*>().size(), 1);
    EXPECT_EQ(mFactory->createEditor(nullptr, &mParent), nullptr);
}

TEST_F(EditorFactoryTemplateTest, EmissionsDuringSetUpReachNoOne)
{
    FakeEditor::sEmitWhileInitializing = true;
    QSignalSpy edits(&mManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    FakeEditor* editor = NewEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(edits.count(), 0);
}

TEST_F(EditorFactoryTemplateTest, OneEditRunsOnceAroundToEveryEditor)
{
    FakeEditor* first = NewEditor();
    FakeEditor* second = NewEditor();
    QSignalSpy edits(&mManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));

    first->Commit(7);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(mManager.value(mProperty), QVariant(7));
    // Both editors, the reporting one included, are given the value with
    // their signals blocked, so neither reports it again.
    EXPECT_EQ(first->mCalls, QStringList({ "init:1", "set:7" }));
    EXPECT_EQ(second->mCalls, QStringList({ "init:1", "set:7" }));
    EXPECT_EQ(second->mBlockedDuringCalls.last(), true);
    EXPECT_FALSE(second->signalsBlocked());

    // An equal value refreshes nobody.
    second->Commit(7);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(first->mCalls.size(), 2);
}

TEST_F(EditorFactoryTemplateTest, RefreshAndRebuildReachEveryEditor)
{
    FakeEditor* first = NewEditor();
    FakeEditor* second = NewEditor();
    mManager.UpdateValue(mProperty, QVariant(3));
    EXPECT_EQ(first->mCalls.last(), QStringLiteral("set:3"));
    EXPECT_EQ(second->mCalls.last(), QStringLiteral("set:3"));

    mManager.ReinitializeUI(mProperty, QVariant(4), false);
    EXPECT_EQ(first->mCalls.last(), QStringLiteral("init:4"));
    EXPECT_EQ(second->mCalls.last(), QStringLiteral("init:4"));
    EXPECT_TRUE(second->mBlockedDuringCalls.last());
}

TEST_F(EditorFactoryTemplateTest, SeveralManagersAreKeptApart)
{
    ZIntPropertyManager other;
    QtProperty* otherProperty = other.addProperty(QStringLiteral("Count"));
    other.SetValue(otherProperty, QVariant(10));
    mFactory->addManager(&other);

    FakeEditor* mine = NewEditor();
    auto* theirs = static_cast<FakeEditor*>(mFactory->createEditor(otherProperty, &mParent));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->mCalls, QStringList { "init:10" });

    theirs->Commit(11);
    EXPECT_EQ(other.value(otherProperty), QVariant(11));
    EXPECT_EQ(mManager.value(mProperty), QVariant(1));
    EXPECT_EQ(mine->mCalls.size(), 1);
}

TEST_F(EditorFactoryTemplateTest, DestroyedEditorsAreForgotten)
{
    FakeEditor* first = NewEditor();
    QPointer<FakeEditor> second = NewEditor();
    delete first;
    mManager.SetValue(mProperty, QVariant(5));
    EXPECT_EQ(second->mCalls.last(), QStringLiteral("set:5"));

    // Destroying the factory deletes the editor still alive, once.
    mFactory.reset();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(mParent.findChildren<FakeEditor*>().isEmpty());

    // An editor deleted by its parent is not deleted again by the factory.
    mFactory = std::make_unique<EditorFactoryTemplateTestNs::IntFactory>();
    mFactory->addManager(&mManager);
    {
        QWidget parent;
        mFactory->createEditor(mProperty, &parent);
    }
    mManager.SetValue(mProperty, QVariant(6)); // no editor left to refresh
    mFactory.reset();
}

TEST_F(EditorFactoryTemplateTest, ForgottenManagersNoLongerRelay)
{
    LvTest::RecordingBrowser browser;
    ASSERT_TRUE(browser.addFactory(&mManager, mFactory.get()));
    FakeEditor* editor = NewEditor();

    browser.unsetFactoryForManager(&mManager); // the factory forgets the manager
    EXPECT_EQ(NewEditor(), nullptr);
    mManager.SetValue(mProperty, QVariant(2));
    EXPECT_EQ(editor->mCalls.size(), 1);
    editor->Commit(9);
    EXPECT_EQ(mManager.value(mProperty), QVariant(2));

    // Added again: one connection per signal, not two.
    mFactory->addManager(&mManager);
    mFactory->addManager(&mManager);
    mManager.SetValue(mProperty, QVariant(3));
    EXPECT_EQ(editor->mCalls, QStringList({ "init:1", "set:3" }));
    mManager.UpdateValue(mProperty, QVariant(4));
    mManager.ReinitializeUI(mProperty, QVariant(4), false);
    EXPECT_EQ(editor->mCalls, QStringList({ "init:1", "set:3", "set:4", "init:4" }));
}

TEST_F(EditorFactoryTemplateTest, DestroyedManagersAreDropped)
{
    auto manager = std::make_unique<ZIntPropertyManager>();
    QtProperty* property = manager->addProperty(QStringLiteral("Count"));
    mFactory->addManager(manager.get());
    auto* editor = static_cast<FakeEditor*>(mFactory->createEditor(property, &mParent));
    ASSERT_NE(editor, nullptr);
    manager.reset();
    // The editor stays tracked; its edits reach no manager.
    editor->Commit(4);
    EXPECT_EQ(mParent.findChildren<FakeEditor*>().size(), 1);
    ZIntPropertyManager fresh;
    EXPECT_EQ(mFactory->createEditor(fresh.addProperty(QString()), &mParent), nullptr);
}

TEST(EditorFactoryTemplateCommandTest, EveryPressHandsTheManagerAnEmptyCommand)
{
    ZCommandPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Reset"));
    EditorFactoryTemplateTestNs::CommandFactory factory;
    factory.addManager(&manager);
    QWidget parent;
    auto* button = static_cast<FakeEditor*>(factory.createEditor(property, &parent));
    QSignalSpy edits(&manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    button->Commit(1);
    button->Commit(1);
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.at(0).at(1).userType(), qMetaTypeId<ZCommand>());
}
