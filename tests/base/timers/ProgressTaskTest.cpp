#include "base/timers/ZProgressTask.h"
#include "doubles/ProgressReceiverDoubles.h"

#include <gtest/gtest.h>

namespace ProgressTaskTestNs {

// Installs the receivers a test asks for and removes them afterwards.
class ProgressTaskTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        IProgressTaskHost::sInstance = nullptr;
        IProgressTaskListener::sInstance = nullptr;
    }
    static void RunTask(ZProgressTask& task, int steps)
    {
        task.StartTask();
        for (int step = 0; step < steps; ++step)
            task.UpdateTask();
        task.CompleteTask();
    }

    LvTest::ProgressHostDouble mHost;
    LvTest::ProgressListenerDouble mListener;
};

TEST_F(ProgressTaskTest, HostReceivesReportsBeforeTheListener)
{
    IProgressTaskHost::sInstance = &mHost;
    IProgressTaskListener::sInstance = &mListener;
    ZProgressTask task(2);
    RunTask(task, 2);
    EXPECT_EQ(mHost.mLog.mReports,
        QStringList({ "host started 0/2", "host updated 1/2", "host updated 2/2", "host completed 2/2" }));
    EXPECT_TRUE(mListener.mLog.mReports.isEmpty());
}

TEST_F(ProgressTaskTest, ListenerReceivesReportsWhenThereIsNoHost)
{
    IProgressTaskListener::sInstance = &mListener;
    ZProgressTask task(3);
    RunTask(task, 1);
    EXPECT_EQ(mListener.mLog.mReports,
        QStringList({ "listener started 0/3", "listener updated 1/3", "listener completed 1/3" }));
}

TEST_F(ProgressTaskTest, RegisteredWorkspaceIsTheHost)
{
    LvTest::ProgressWorkspaceDouble workspace;
    IWorkspace::SetInstance(&workspace);
    IProgressTaskListener::sInstance = &mListener;
    ZProgressTask task(1);
    RunTask(task, 1);
    EXPECT_EQ(IWorkspace::sInstance, &workspace);
    IWorkspace::SetInstance(nullptr);
    EXPECT_EQ(IProgressTaskHost::sInstance, nullptr);
    EXPECT_EQ(workspace.mLog.mReports,
        QStringList({ "workspace started 0/1", "workspace updated 1/1", "workspace completed 1/1" }));
    EXPECT_TRUE(mListener.mLog.mReports.isEmpty());
}

TEST_F(ProgressTaskTest, WithoutReceiverNoStepIsCounted)
{
    ZProgressTask task(3);
    RunTask(task, 2);
    EXPECT_EQ(task.GetStepsDone(), 0);
    EXPECT_EQ(task.GetTotalSteps(), 3);
}

TEST_F(ProgressTaskTest, CancelThrownFromTheStepReportReachesTheOperation)
{
    IProgressTaskHost::sInstance = &mHost;
    mHost.mLog.mCancelAtStep = 2;
    ZProgressTask task(5);
    task.StartTask();
    task.UpdateTask();
    EXPECT_THROW(task.UpdateTask(), ProgressCancelException);
    EXPECT_EQ(task.GetStepsDone(), 2);
}

} // namespace ProgressTaskTestNs
