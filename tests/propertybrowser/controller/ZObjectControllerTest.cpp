#include "doubles/LogCapture.h"
#include "doubles/TestObjectController.h"
#include "doubles/TestPropertyObjects.h"
#include "support/EnglishTexts.h"
#include "support/SpinUntil.h"

#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace ZObjectControllerTestNs {

class ZObjectControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZUndoStack::InitInstance(true);
        mController = std::make_unique<LvTest::TestObjectController>();
    }
    void TearDown() override
    {
        mController.reset();
        ZUndoStack::ExitInstance();
    }

    QStringList ShownNames() const
    {
        QStringList names;
        const QList<QtProperty*> properties = mController->Browser()->properties();
        for (QtProperty* property : properties)
            names << property->propertyName();
        return names;
    }

    ZProperty* Shown(QObject* object, const char* name) const
    {
        return dynamic_cast<ZProperty*>(mController->GetProperty(object, name));
    }

    // An edit as an editor makes it: through the property's manager.
    void Edit(QtProperty* property, const QVariant& value) const
    {
        auto* manager = static_cast<ZPropertyManagerBase*>(property->propertyManager());
        manager->SetValue(property, value);
    }

    QVariant Held(QtProperty* property) const
    {
        return static_cast<ZPropertyManagerBase*>(property->propertyManager())->value(property);
    }

    std::unique_ptr<LvTest::TestObjectController> mController;
};

} // namespace ZObjectControllerTestNs

using ZObjectControllerTest = ZObjectControllerTestNs::ZObjectControllerTest;

TEST_F(ZObjectControllerTest, ShowsFacingPropertiesWithManagersInClassOrder)
{
    LvTest::DerivedTestObject object;
    object.setObjectName(QStringLiteral("never shown"));
    mController->SetObject(&object, true);
    // Form and Edges have no manager here, Hidden no metadata, objectName is Qt's.
    EXPECT_EQ(ShownNames(), QStringList({ "Extra", "Count", "Rate", "Label", "Shown", "Colour", "Reset" }));
    ZProperty* count = Shown(&object, "Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->displayName(), QStringLiteral("Count label"));
    EXPECT_EQ(count->GetUserFacing(), 1);
    EXPECT_EQ(Shown(&object, "Rate")->GetAttribute(QStringLiteral("precision")), QVariant(2));
    EXPECT_EQ(Shown(&object, "Rate")->GetAttribute(QStringLiteral("maximum")), QVariant(100.0));

    object.mFacing.insert(QStringLiteral("Label"), 6);
    mController->SetObject(&object, true);
    EXPECT_FALSE(ShownNames().contains(QStringLiteral("Label")));
}

TEST_F(ZObjectControllerTest, CategoriesGroupProperties)
{
    LvTest::PropertyTestObject object;
    object.mCategory = QStringLiteral("Display");
    mController->SetObject(&object, true);
    ASSERT_EQ(ShownNames(), QStringList({ "Display" }));
    QtProperty* group = mController->Browser()->properties().first();
    EXPECT_FALSE(group->hasValue());
    EXPECT_EQ(group->subProperties().size(), 6);
}

// Every kind of edit: set writes the object and records one step; undo and
// redo write it back and bring the manager's value along.
TEST_F(ZObjectControllerTest, EditUndoRedoForEachKind)
{
    struct Case
    {
        const char* name;
        QVariant edited;
    };
    const Case cases[] = {
        { "Count", QVariant(12) },
        { "Rate", QVariant(2.5) },
        { "Label", QVariant(QStringLiteral("new label")) },
        { "Shown", QVariant(true) },
        { "Colour", QVariant(QColor(Qt::green)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LvTest::PropertyTestObject object;
        mController->SetObject(&object, true);
        QtProperty* property = Shown(&object, c.name);
        ASSERT_NE(property, nullptr);
        const QVariant original = object.property(c.name);
        ASSERT_NE(original, c.edited);

        Edit(property, c.edited);
        EXPECT_EQ(object.property(c.name), c.edited);
        ASSERT_TRUE(ZUndoStack::Instance()->CanUndo());

        ZUndoStack::Instance()->Undo();
        EXPECT_EQ(object.property(c.name), original);
        EXPECT_EQ(Held(property), original);
        ZUndoStack::Instance()->Redo();
        EXPECT_EQ(object.property(c.name), c.edited);
        EXPECT_EQ(Held(property), c.edited);
        ZUndoStack::Instance()->Clear();
    }
}

TEST_F(ZObjectControllerTest, UndoTextNamesTheProperty)
{
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    Edit(Shown(&object, "Count"), QVariant(3));
    QAction* undo = ZUndoStack::Instance()->CreateUndoAction(nullptr, QString());
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().contains(PropertyUtils::sPropertyUndoFormat.arg(QStringLiteral("Count label"))));
    delete undo;
}

TEST_F(ZObjectControllerTest, EditsThatRecordNoStep)
{
    LvTest::PropertyTestObject refusing;
    mController->SetObject(&refusing, true);
    Edit(Shown(&refusing, "Count"), QVariant(-5)); // the setter refuses it
    EXPECT_EQ(refusing.mCount, 0);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());

    LvTest::PropertyTestObject notUndoable;
    mController->SetObject(&notUndoable, false);
    Edit(Shown(&notUndoable, "Count"), QVariant(5));
    EXPECT_EQ(notUndoable.mCount, 5);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());

    LvTest::PropertyTestObject selfRecording;
    selfRecording.mUserControlled.insert(QStringLiteral("Count"), true);
    mController->SetObject(&selfRecording, true);
    Edit(Shown(&selfRecording, "Count"), QVariant(6));
    EXPECT_EQ(selfRecording.mCount, 6);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());

    LvTest::PropertyTestObject button;
    mController->SetObject(&button, true);
    QSignalSpy pressed(&button, &LvTest::PropertyTestObject::ResetPressed);
    Edit(Shown(&button, "Reset"), QVariant::fromValue(ZCommand()));
    Edit(Shown(&button, "Reset"), QVariant::fromValue(ZCommand()));
    EXPECT_EQ(button.mResets, 2);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());
}

TEST_F(ZObjectControllerTest, SameNamedPropertiesMergeByCategory)
{
    LvTest::PropertyTestObject first;
    LvTest::PropertyTestObject second;
    first.mCount = 4;
    second.mCount = 4;
    second.mLabel = QStringLiteral("other");
    mController->SetObjects({ { &first, true }, { &second, true } });
    ZProperty* count = Shown(&first, "Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(Shown(&second, "Count"), count);
    EXPECT_FALSE(count->IsDuplicateValue());
    ZProperty* label = Shown(&first, "Label");
    EXPECT_TRUE(label->IsDuplicateValue());
    EXPECT_EQ(Held(label), QVariant(QStringLiteral("other")));
    EXPECT_EQ(label->valueText(), PropertyUtils::sMixedValueLabel);

    // One edit writes both objects as one step.
    Edit(count, QVariant(8));
    EXPECT_EQ(first.mCount, 8);
    EXPECT_EQ(second.mCount, 8);
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(first.mCount, 4);
    EXPECT_EQ(second.mCount, 4);
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());

    second.mCategory = QStringLiteral("Elsewhere");
    mController->SetObjects({ { &first, true }, { &second, true } });
    EXPECT_NE(Shown(&first, "Count"), Shown(&second, "Count"));
}

TEST_F(ZObjectControllerTest, RefreshRequestsAreCoalesced)
{
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    QSignalSpy updated(mController.get(), &ZObjectController::SignalUpdateEditor);
    const int metaDataCalls = object.mMetaDataCalls;
    object.mCount = 21;
    emit object.UpdateProperties(true);
    emit object.UpdateProperties(false);
    emit object.UpdateProperties(true);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return updated.count() > 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(mController->mMetaDataPasses, 1);
    EXPECT_EQ(mController->mRefreshPasses, 1);
    EXPECT_GT(object.mMetaDataCalls, metaDataCalls);
    EXPECT_EQ(Held(Shown(&object, "Count")), QVariant(21));
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());

    // A direct call, without a sender, does nothing.
    mController->SlotUpdateProperties(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(mController->mRefreshPasses, 1);
}

TEST_F(ZObjectControllerTest, OneNamedPropertyRefreshes)
{
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    object.mLabel = QStringLiteral("changed outside");
    emit object.UpdateProperty(&object, "Label", true);
    EXPECT_EQ(Held(Shown(&object, "Label")), QVariant(QStringLiteral("changed outside")));
    emit object.UpdateProperty(&object, "NoSuchProperty", false); // nothing
    EXPECT_FALSE(ZUndoStack::Instance()->CanUndo());
}

TEST_F(ZObjectControllerTest, DestroyedObjectLeavesTheSurface)
{
    LvTest::PropertyTestObject kept;
    auto gone = std::make_unique<LvTest::PropertyTestObject>();
    gone->mCategory = QStringLiteral("Gone");
    mController->SetObjects({ { gone.get(), true }, { &kept, true } });
    EXPECT_EQ(ShownNames().first(), QStringLiteral("Gone"));
    Edit(Shown(gone.get(), "Count"), QVariant(3));
    gone.reset();
    EXPECT_EQ(mController->GetObjects().size(), 1);
    EXPECT_FALSE(ShownNames().contains(QStringLiteral("Gone")));
    EXPECT_NE(Shown(&kept, "Count"), nullptr);
    ZUndoStack::Instance()->Undo(); // the edited object is gone: nothing to write
    EXPECT_EQ(kept.mCount, 0);
}

// Metadata from another object is checked whole before any of it applies.
TEST_F(ZObjectControllerTest, MalformedMetaDataIsRefusedWhole)
{
    LvTest::PropertyTestObject object;
    object.mRawMetaData.insert(QStringLiteral("Count"),
        QStringLiteral(
            "<Count><facing>1</facing><displayName>Count</displayName><enabled>maybe</enabled></Count>"));
    object.mRawMetaData.insert(
        QStringLiteral("Rate"), QStringLiteral("<Rate><facing>1</facing><shape>round</shape></Rate>"));
    LvTest::LogCapture log;
    mController->SetObject(&object, true);
    EXPECT_EQ(Shown(&object, "Count"), nullptr);
    EXPECT_EQ(Shown(&object, "Rate"), nullptr);
    EXPECT_NE(Shown(&object, "Label"), nullptr);
    EXPECT_EQ(log.Lines(),
        QStringList(
            { QStringLiteral("Property metadata of \"Count\" (LvTest::PropertyTestObject) refused: element "
                             "\"enabled\" is not true or false"),
                QStringLiteral(
                    "Property metadata of \"Rate\" (LvTest::PropertyTestObject) refused: unknown element "
                    "\"shape\"") }));
}

TEST_F(ZObjectControllerTest, RebuildKeepsTheObjects)
{
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    object.mFacing.insert(QStringLiteral("Shown"), 2);
    emit object.RebuildBrowser();
    EXPECT_FALSE(ShownNames().contains(QStringLiteral("Shown")));
    EXPECT_EQ(mController->GetObjects().size(), 1);
}

// An object may ask for a refresh from a worker thread; the refresh runs on
// the controller's thread.
TEST_F(ZObjectControllerTest, RefreshRequestedFromAWorkerThread)
{
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    object.mCount = 17;
    QThread* refreshThread = nullptr;
    QObject::connect(mController.get(), &ZObjectController::SignalUpdateEditor,
        [&refreshThread] { refreshThread = QThread::currentThread(); });
    std::thread worker([&object] {
        for (int i = 0; i < 50; ++i)
            emit object.UpdateProperties(false);
    });
    worker.join();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return refreshThread != nullptr; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(refreshThread, QThread::currentThread());
    EXPECT_EQ(mController->mRefreshPasses, 1);
    EXPECT_EQ(Held(Shown(&object, "Count")), QVariant(17));
}

// Undo and redo of a merged property recompute its mixed mark.
TEST_F(ZObjectControllerTest, UndoOfMergedEditRestoresTheMixedMark)
{
    LvTest::PropertyTestObject first;
    LvTest::PropertyTestObject second;
    first.mCount = 4;
    second.mCount = 6;
    mController->SetObjects({ { &first, true }, { &second, true } });
    ZProperty* count = Shown(&first, "Count");
    ASSERT_TRUE(count->IsDuplicateValue());
    Edit(count, QVariant(8));
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(first.mCount, 4);
    EXPECT_EQ(second.mCount, 6);
    EXPECT_TRUE(count->IsDuplicateValue());
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(first.mCount, 8);
    EXPECT_EQ(second.mCount, 8);
    EXPECT_FALSE(count->IsDuplicateValue());
    EXPECT_EQ(Held(count), QVariant(8));
}
