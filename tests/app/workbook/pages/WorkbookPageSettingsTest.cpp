#include "WorkbookTestFixture.h"

#include "datacommon/naming/ZNumberedObjectID.h"
#include "doubles/FakeExperimentEngine.h"
#include "doubles/RecordingWorkspace.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPointer>

namespace LvTest {

// Pages keep their settings sets with an engine that journals the calls.
class WorkbookPageSettingsTest : public WorkbookTest
{
protected:
    void SetUp() override
    {
        mEngine = std::make_unique<FakeExperimentEngine>();
        Workbook::SetExperimentEngine(&FakeExperimentEngine::Installed);
        WorkbookTest::SetUp();
    }

    void TearDown() override
    {
        WorkbookTest::TearDown();
        Workbook::SetExperimentEngine(nullptr);
        mEngine.reset();
    }

    static unsigned int Number(WorkbookPage* page) { return page->GetPageNumber().GetValue(); }

    QStringList CallsOf(const QString& kind) const { return mEngine->mCalls.filter(kind + ' '); }

    std::unique_ptr<FakeExperimentEngine> mEngine;
};

TEST_F(WorkbookPageSettingsTest, EachNewPageRecordsWithItsOwnSetWhichShowingMakesCurrent)
{
    const unsigned int first = Number(mWorkbook->GetPage(0));
    ASSERT_NE(first, 0u);
    // The master page only makes the base set current; it never gets one.
    EXPECT_EQ(CallsOf("create"), QStringList { QStringLiteral("create %1 copy").arg(first) });
    EXPECT_EQ(mEngine->mCurrent, first);

    mWorkbook->SlotAddNewPage();
    const unsigned int second = Number(mWorkbook->GetPage(1));
    EXPECT_NE(second, first);
    EXPECT_EQ(mEngine->mSets, (QSet<unsigned int> { first, second }));
    EXPECT_EQ(mEngine->mCurrent, second);

    mWorkbook->setCurrentIndex(0);
    EXPECT_EQ(mEngine->mCurrent, first);
    Undo(); // the switch
    EXPECT_EQ(mEngine->mCurrent, second);
    EXPECT_TRUE(CallsOf("delete").isEmpty());
}

TEST_F(WorkbookPageSettingsTest, APageGivesBackItsSetOnlyWhenItIsDestroyed)
{
    mWorkbook->SlotAddNewPage();
    QPointer<WorkbookPage> added = mWorkbook->GetPage(1);
    const unsigned int number = Number(added);
    Undo(); // the page lives on in the command, and so does its set
    ASSERT_FALSE(added.isNull());
    EXPECT_TRUE(mEngine->mSets.contains(number));
    EXPECT_EQ(mEngine->mCurrent, Number(mWorkbook->GetPage(0)));

    mWorkbook->SlotLockAllPages(); // discards the undone addition
    ASSERT_TRUE(added.isNull());
    EXPECT_EQ(CallsOf("delete"), QStringList { QStringLiteral("delete %1").arg(number) });

    const unsigned int first = Number(mWorkbook->GetPage(0));
    ZUndoStack::Instance()->Clear();
    mWorkbook.reset();
    EXPECT_EQ(CallsOf("delete"),
        (QStringList { QStringLiteral("delete %1").arg(number), QStringLiteral("delete %1").arg(first) }));
    EXPECT_TRUE(mEngine->mSets.isEmpty());
}

// A file whose list of page numbers lacks one its settings sets use lets a
// new page take that number. The set is the opened page's: the new page
// neither makes it anew nor deletes it when it goes.
TEST_F(WorkbookPageSettingsTest, ANewPageNeverTakesOverASetTheEngineAlreadyHolds)
{
    const unsigned int next
        = Namespaces::ZNumberedObjectID::GetNextObjectNumber(QStringLiteral("WorkbookPage"));
    mEngine->mSets.insert(next);
    mEngine->mCalls.clear();

    mWorkbook->SlotAddNewPage();
    QPointer<WorkbookPage> added = mWorkbook->GetPage(1);
    ASSERT_EQ(Number(added), next);
    EXPECT_TRUE(CallsOf("create").isEmpty());
    Undo();
    mWorkbook->SlotLockAllPages(); // discards the undone addition
    ASSERT_TRUE(added.isNull());
    EXPECT_TRUE(CallsOf("delete").isEmpty());
    EXPECT_TRUE(mEngine->mSets.contains(next));
}

// Sets of an opened file belong to the engine, which opened them before the
// pages; the pages only make them current and never delete them, nor the
// base set.
TEST_F(WorkbookPageSettingsTest, OpenedPagesMakeTheirSavedSetCurrentAndLeaveItToTheEngine)
{
    mWorkbook->SlotAddNewPage();
    const unsigned int first = Number(mWorkbook->GetPage(0));
    const unsigned int second = Number(mWorkbook->GetPage(1));
    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("Workbook"));
    document.appendChild(saved);
    mWorkbook->Save(saved);
    // A third page without a number: it follows the base set.
    QDomElement unnumbered = saved.firstChildElement(QStringLiteral("WorkbookPage")).cloneNode().toElement();
    unnumbered.removeAttribute(QStringLiteral("PageID"));
    saved.appendChild(unnumbered);
    mEngine->mCalls.clear();

    RecordingWorkspace workspace;
    workspace.mOpening = true;
    std::unique_ptr<Workbook> reopened = MakeWorkbook(false);
    reopened->Open(saved);
    workspace.mOpening = false;
    ASSERT_EQ(reopened->count(), 3);
    EXPECT_TRUE(CallsOf("create").isEmpty());
    EXPECT_EQ(Number(reopened->GetPage(0)), first);
    EXPECT_EQ(Number(reopened->GetPage(1)), second);
    EXPECT_EQ(Number(reopened->GetPage(2)), 0u);

    reopened->setCurrentIndex(1);
    EXPECT_EQ(mEngine->mCurrent, second);
    reopened->setCurrentIndex(2);
    EXPECT_EQ(mEngine->mCurrent, 0u);
    reopened->setCurrentIndex(0);
    EXPECT_EQ(mEngine->mCurrent, first);

    ZUndoStack::Instance()->Clear();
    reopened.reset();
    EXPECT_TRUE(CallsOf("delete").isEmpty());
    EXPECT_EQ(mEngine->mSets, (QSet<unsigned int> { first, second }));
}

} // namespace LvTest
