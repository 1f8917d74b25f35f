#include "gui/services/ZProgressDialogHelper.h"

#include "app/api/IWorkspace.h"
#include "base/timers/ZProgressTask.h"
#include "gui/api/ProgressCancelException.h"

#include <QProgressDialog>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace ProgressDialogHelperTestNs {

// Records the helper's notices.
class NoticeWorkspace : public IWorkspace
{
public:
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    void TaskStarted(ZProgressTask*) override { }
    void TaskCompleted(ZProgressTask*) override { }
    void TaskUpdated(ZProgressTask*) override { }
    void RemoveProgressDialog() override { }
    void OnProgressDialogShown() override { mNotices << QStringLiteral("shown"); }
    void OnProgressDialogRemoved() override { mNotices << QStringLiteral("removed"); }

    QStringList mNotices;
};

class ProgressDialogHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { IWorkspace::sInstance = &mWorkspace; }
    void TearDown() override { IWorkspace::sInstance = nullptr; }

    QProgressDialog* Dialog(bool cancellable = false)
    {
        return mHelper.GetProgressDialog(cancellable, QStringLiteral("title"), QStringLiteral("Opening"),
            QStringLiteral("Stop"), &mWindow);
    }

    NoticeWorkspace mWorkspace;
    QWidget mWindow;
    ZProgressDialogHelper mHelper;
};

TEST_F(ProgressDialogHelperTest, TheDialogIsMadeOnceWithItsSettings)
{
    EXPECT_EQ(mHelper.GetProgressSectionSize(), -1.0);
    QProgressDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_EQ(mHelper.GetCurrentProgressDialog(), dialog);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening"));
    EXPECT_EQ(dialog->maximum(), 100);
    EXPECT_EQ(dialog->value(), 0);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(mHelper.GetProgressSectionSize(), 100.0);
    EXPECT_EQ(mWorkspace.mNotices, QStringList { "shown" });
}

TEST_F(ProgressDialogHelperTest, NestedTasksShareTheBarWithoutCountingTwice)
{
    QProgressDialog* dialog = Dialog();
    ZProgressTask outer(4);
    ZProgressTask inner(5);
    mHelper.TaskStarted(&outer);
    mHelper.TaskUpdated(&outer);
    EXPECT_EQ(dialog->value(), 25);
    mHelper.TaskStarted(&inner);
    EXPECT_DOUBLE_EQ(mHelper.GetProgressSectionSize(), 5.0);
    for (int step = 1; step <= 5; ++step) {
        mHelper.TaskUpdated(&inner);
        EXPECT_EQ(dialog->value(), 25 + 5 * step);
    }
    mHelper.TaskCompleted(&inner);
    // The step the nested task filled is already on the bar.
    mHelper.TaskUpdated(&outer);
    EXPECT_EQ(dialog->value(), 50);
    mHelper.TaskUpdated(&outer);
    EXPECT_EQ(dialog->value(), 75);
    mHelper.TaskUpdated(&outer);
    mHelper.TaskCompleted(&outer);
    // The outermost task's end fills the bar and removes the dialog.
    EXPECT_EQ(mHelper.GetCurrentProgressDialog(), nullptr);
    EXPECT_EQ(mWorkspace.mNotices, QStringList({ "shown", "removed" }));
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_EQ(mWorkspace.mNotices.size(), 3);
}

TEST_F(ProgressDialogHelperTest, ACancelledDialogAbandonsTheOperationAtTheNextUpdate)
{
    QProgressDialog* dialog = Dialog(true);
    ZProgressTask task(2);
    mHelper.TaskStarted(&task);
    dialog->cancel();
    EXPECT_THROW(mHelper.TaskUpdated(&task), ProgressCancelException);
    mHelper.RemoveProgressDialog();
    EXPECT_EQ(mHelper.GetCurrentProgressDialog(), nullptr);
}

TEST_F(ProgressDialogHelperTest, TasksWithoutStepsOrDialogAreIgnored)
{
    ZProgressTask task(3);
    mHelper.TaskStarted(&task);
    mHelper.TaskUpdated(&task);
    mHelper.TaskCompleted(&task);
    QProgressDialog* dialog = Dialog();
    ZProgressTask none(0);
    mHelper.TaskStarted(&none);
    mHelper.TaskUpdated(&none);
    EXPECT_EQ(dialog->value(), 0);
    mHelper.TaskStarted(nullptr);
    mHelper.TaskUpdated(nullptr);
    mHelper.TaskCompleted(nullptr);
    EXPECT_EQ(mHelper.GetCurrentProgressDialog(), dialog);
}

} // namespace ProgressDialogHelperTestNs
