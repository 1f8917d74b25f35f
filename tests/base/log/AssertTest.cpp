#include "base/log/ZAssert.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

namespace AssertTestNs {

int CheckedRead(int row, int rowCount)
{
    if (!Z_EXPECTS(row >= 0 && row < rowCount))
        return -1;
    return row * 10;
}

// Switches stopping off for one test and restores what was there.
class RecoveringScope
{
public:
    RecoveringScope()
        : mWasStopping(ZAssert::StopsOnFailure())
    {
        ZAssert::SetStopOnFailure(false);
    }
    ~RecoveringScope() { ZAssert::SetStopOnFailure(mWasStopping); }

private:
    bool mWasStopping;
};

} // namespace AssertTestNs

TEST(AssertTest, HeldPreconditionPassesThrough)
{
    EXPECT_EQ(AssertTestNs::CheckedRead(2, 5), 20);
}

TEST(AssertTest, ReleaseModeLogsAndTakesTheRecoveryPath)
{
    AssertTestNs::RecoveringScope recovering;
    EXPECT_EQ(AssertTestNs::CheckedRead(5, 5), -1);
    EXPECT_EQ(AssertTestNs::CheckedRead(-1, 5), -1);
}

TEST(AssertTest, TestBuildStopsOnAFailedPrecondition)
{
    if (!ZAssert::StopsOnFailure())
        GTEST_SKIP() << "a release build recovers instead";
    EXPECT_DEATH(AssertTestNs::CheckedRead(7, 5), "Precondition failed: row >= 0 && row < rowCount");
}

TEST(AssertTest, MainThreadIsTheApplicationThread)
{
    EXPECT_TRUE(ZAssert::IsMainThread());
    bool onWorker = true;
    std::unique_ptr<QThread> worker(QThread::create([&onWorker] { onWorker = ZAssert::IsMainThread(); }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(onWorker);
}
