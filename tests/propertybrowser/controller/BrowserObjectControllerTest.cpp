#include "doubles/BrowserTestController.h"
#include "doubles/CompositeTestObject.h"
#include "doubles/TestPropertyObjects.h"
#include "support/EnglishTexts.h"

#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/editors/ZBoolEdit.h"
#include "propertybrowser/editors/ZListTypeComboBox.h"
#include "propertybrowser/editors/ZSpinBox.h"
#include "propertybrowser/editors/ZStringEdit.h"
#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/model/QtProperty.h"

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace BrowserObjectControllerTestNs {

const QString sSep(QChar(0xD83D));

class BrowserObjectControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZUndoStack::InitInstance(true);
        mController = std::make_unique<LvTest::BrowserTestController>();
    }
    void TearDown() override
    {
        mController.reset();
        ZUndoStack::ExitInstance();
    }

    // The names of the browser's top-level items, each followed by its
    // sub-properties in brackets.
    static QString Tree(const QList<QtProperty*>& properties)
    {
        QStringList parts;
        for (QtProperty* property : properties) {
            QString part = property->propertyName();
            if (!property->subProperties().isEmpty())
                part += QLatin1Char('[') + Tree(property->subProperties()) + QLatin1Char(']');
            parts << part;
        }
        return parts.join(QLatin1Char(','));
    }
    QString Shown() const { return Tree(mController->Browser()->properties()); }

    QWidget* EditorOf(QtProperty* property) { return mController->Browser()->createEditor(property, &mHost); }

    std::unique_ptr<LvTest::BrowserTestController> mController;
    QWidget mHost;
};

TEST_F(BrowserObjectControllerTest, EachValueTypeGetsTheBrowserEditor)
{
    LvTest::CompositeTestObject object;
    mController->SetObject(&object, true);

    QtProperty* title = mController->GetProperty(&object, "Title");
    QtProperty* size = mController->GetProperty(&object, "Size");
    QtProperty* active = mController->GetProperty(&object, "Active");
    ASSERT_TRUE(title && size && active);
    EXPECT_TRUE(qobject_cast<ZStringEdit*>(EditorOf(title)));
    EXPECT_TRUE(qobject_cast<ZSpinBox*>(EditorOf(size)));
    EXPECT_TRUE(qobject_cast<ZBoolEdit*>(EditorOf(active)));

    // Composites: no editor on the own row, the item rows get theirs.
    QtProperty* ticks = mController->GetProperty(&object, "Ticks");
    ASSERT_TRUE(ticks);
    EXPECT_EQ(EditorOf(ticks), nullptr);
    ASSERT_EQ(ticks->subProperties().size(), 3);
    for (QtProperty* item : ticks->subProperties())
        EXPECT_TRUE(qobject_cast<ZBoolEdit*>(EditorOf(item)));

    QtProperty* choice = mController->GetProperty(&object, "Choice");
    ASSERT_TRUE(choice);
    EXPECT_EQ(EditorOf(choice), nullptr);
    ASSERT_EQ(choice->subProperties().size(), 2);
    EXPECT_TRUE(qobject_cast<ZBoolEdit*>(EditorOf(choice->subProperties().at(0))));
    EXPECT_TRUE(qobject_cast<ZListTypeComboBox*>(EditorOf(choice->subProperties().at(1))));

    QtProperty* limits = mController->GetProperty(&object, "Limits");
    ASSERT_TRUE(limits);
    EXPECT_EQ(EditorOf(limits), nullptr);
    ASSERT_EQ(limits->subProperties().size(), 2);
    for (QtProperty* limit : limits->subProperties())
        EXPECT_TRUE(qobject_cast<ZSpinBox*>(EditorOf(limit)));
}

TEST_F(BrowserObjectControllerTest, AnItemTickEditsTheObject)
{
    LvTest::CompositeTestObject object;
    mController->SetObject(&object, true);
    QtProperty* ticks = mController->GetProperty(&object, "Ticks");
    ASSERT_TRUE(ticks);
    auto* first = qobject_cast<ZBoolEdit*>(EditorOf(ticks->subProperties().at(0)));
    ASSERT_TRUE(first);
    QCheckBox* box = first->findChild<QCheckBox*>();
    ASSERT_TRUE(box);
    box->click();
    EXPECT_TRUE(object.mTicks.mChecked.value(0));
    EXPECT_TRUE(object.mTicks.mChecked.value(1));
}

TEST_F(BrowserObjectControllerTest, ValueTypesWithoutManagerAreLeftOut)
{
    // A command has no manager on the browser surfaces.
    LvTest::PropertyTestObject object;
    mController->SetObject(&object, true);
    EXPECT_EQ(mController->GetProperty(&object, "Reset"), nullptr);
    EXPECT_NE(mController->GetProperty(&object, "Count"), nullptr);
}

TEST_F(BrowserObjectControllerTest, CategoryPathsNest)
{
    LvTest::CompositeTestObject object;
    object.mFacing = { { "Ticks", 0 }, { "Choice", 0 }, { "Limits", 0 } };
    // Properties come in the order Title, Active, Size.
    object.mCategories = { { "Title", "Display" }, { "Active", "Display" + sSep + "Axis" },
        { "Size", "Other" + sSep + "Axis" } };
    mController->SetObject(&object, true);
    // Axis is found by its own name: Other stays empty.
    EXPECT_EQ(Shown(), "Display[Title,Axis[Active,Size]],Other");
}

TEST_F(BrowserObjectControllerTest, EmptyCategoryPartsNameGroups)
{
    LvTest::CompositeTestObject object;
    object.mFacing = { { "Ticks", 0 }, { "Choice", 0 }, { "Limits", 0 }, { "Active", 0 } };
    object.mCategories = { { "Title", sSep + "A" }, { "Size", "B" + sSep } };
    mController->SetObject(&object, true);
    // Size's path ends on the empty group that Title's path made first.
    EXPECT_EQ(Shown(), "[A[Title],Size],B");
}

TEST_F(BrowserObjectControllerTest, UncategorisedFollowGroupsAndTopLevelIsCaseSensitive)
{
    LvTest::CompositeTestObject object;
    object.mFacing = { { "Ticks", 0 }, { "Choice", 0 }, { "Limits", 0 } };
    object.mTopLevel = { { "Title", "True" }, { "Size", "true" } };
    object.mCategories = { { "Active", "Group" } };
    mController->SetObject(&object, true);
    EXPECT_EQ(Shown(), "Group[Active],Size,Title");
}

TEST_F(BrowserObjectControllerTest, TheSamePairIsNotShownAgain)
{
    LvTest::CompositeTestObject object;
    mController->SetObject(&object, true);
    const QStringList events = mController->Browser()->mEvents;
    mController->SetObject(&object, true);
    EXPECT_EQ(mController->Browser()->mEvents, events);
    mController->SetObject(&object, false);
    EXPECT_GT(mController->Browser()->mEvents.size(), events.size());
    ASSERT_EQ(mController->GetObjects().size(), 1);
    EXPECT_FALSE(mController->GetObjects().first().second);
}

TEST_F(BrowserObjectControllerTest, ChangeSignalsConnectWhereDeclared)
{
    // disconnect() answers whether the connection existed.
    LvTest::EmptyTestObject empty;
    mController->Connect(empty.metaObject(), &empty);
    EXPECT_TRUE(QObject::disconnect(
        &empty, SIGNAL(destroyed(QObject*)), mController.get(), SLOT(SlotObjectDeleted(QObject*))));

    LvTest::PropertyTestObject object;
    mController->Connect(nullptr, &object);
    EXPECT_FALSE(QObject::disconnect(&object, nullptr, mController.get(), nullptr));
    mController->Connect(object.metaObject(), &object);
    const char* const pairs[][2] = {
        { SIGNAL(destroyed(QObject*)), SLOT(SlotObjectDeleted(QObject*)) },
        { SIGNAL(UpdateProperties(bool)), SLOT(SlotUpdateProperties(bool)) },
        { SIGNAL(UpdateProperty(QObject*, const char*, const bool)),
            SLOT(SlotUpdateProperty(QObject*, const char*, const bool)) },
        { SIGNAL(RebuildBrowser()), SLOT(SlotRebuildBrowser()) },
        { SIGNAL(ReinitializePropertyUI(QObject*, const char*, const bool)),
            SLOT(SlotReinitializePropertyUI(QObject*, const char*, const bool)) },
    };
    for (const auto& pair : pairs)
        EXPECT_TRUE(QObject::disconnect(&object, pair[0], mController.get(), pair[1])) << pair[0];
}

TEST_F(BrowserObjectControllerTest, MiscPropertiesWaitForTheBrowser)
{
    LvTest::BrowserTestController bare(false);
    ZGroupPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Loose"));
    bare.AddPropertyToCategory(QString(), property, false);
    bare.ProcessMiscProperties();
    ASSERT_EQ(bare.UncategorisedProperties().size(), 1);
    LvTest::RecordingBrowser browser;
    bare.SetBrowser(&browser);
    bare.ProcessMiscProperties();
    EXPECT_TRUE(bare.UncategorisedProperties().isEmpty());
    EXPECT_EQ(browser.properties(), QList<QtProperty*> { property });
    bare.SetBrowser(nullptr);
}

TEST_F(BrowserObjectControllerTest, DestroyingTheControllerDeletesLiveEditors)
{
    LvTest::CompositeTestObject object;
    mController->SetObject(&object, true);
    QPointer<QWidget> editor = EditorOf(mController->GetProperty(&object, "Title"));
    QPointer<QWidget> item = EditorOf(mController->GetProperty(&object, "Ticks")->subProperties().at(0));
    ASSERT_TRUE(editor && item);
    mController.reset();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(item.isNull());
}

} // namespace BrowserObjectControllerTestNs
