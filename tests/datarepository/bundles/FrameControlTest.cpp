#include "datarepository/bundles/ZFrameControl.h"

#include "StorageTestSupport.h"
#include "doubles/TestCondition.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/SoftTriggerAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZFrameAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZIntervalCache.h"

#include <QList>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace FrameControlTestNs {

constexpr double kInterval = 0.1;

// A triangle wave with a period of 40 points: 0 at point 0, 20 at point 20,
// back to 0 at point 40.
double Triangle(unsigned int point)
{
    const unsigned int phase = point % 40;
    return phase <= 20 ? double(phase) : double(40 - phase);
}

ZFrameAdapter* FrameOf(IBundleDetail& bundle, unsigned int input)
{
    ZDataInput* in = bundle.GetInput(input);
    return in ? dynamic_cast<ZFrameAdapter*>(in->FindDataAdapter(ZData::DataAdapterType::Frame, true))
              : nullptr;
}

SoftTriggerAdapter* SoftTriggerOf(IBundleDetail& bundle, unsigned int input)
{
    ZDataInput* in = bundle.GetInput(input);
    return in
        ? dynamic_cast<SoftTriggerAdapter*>(in->FindDataAdapter(ZData::DataAdapterType::SoftTrigger, true))
        : nullptr;
}

// Records each frame completion: whether the soft trigger was armed again
// when the event came.
LvTest::ZEventSpy<ZFrameControl&, ZNullTypelist, bool> Completions(ZFrameControl& control)
{
    return { control.FrameCompleteEvent,
        [](ZFrameControl& sender) { return sender.GetSoftTrigger() && sender.GetSoftTrigger()->IsArmed(); } };
}

// Live runs recorded on a regular time base (interval 0.1) into storage files
// under a private staging folder; bundles over them; one frame control.
class FrameControlTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }

    // A measurement with one live run (empty so far) that Acquire fills.
    template<class Measurement> Measurement* AddLive(Measurement* measurement)
    {
        mScope.Repository().Install(measurement);
        IDataStorage* values = ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 100, ZData::MaxMeasurementResolution / 10.0, false, false);
        auto* set = new ZDataSet(mRun, 1, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, new ZIntervalCache(kInterval), values, measurement);
        measurement->AddDataSetToList(set);
        mLive.append(set);
        return measurement;
    }
    BundleMeasurement* AddSensor() { return AddLive(new BundleMeasurement()); }

    // Appends points up to the given one to every live run, in step: the
    // time measurement records the time, every other run the triangle.
    void Acquire(unsigned int upToPoint)
    {
        for (; mAcquired <= upToPoint; ++mAcquired) {
            const double time = kInterval * mAcquired;
            for (ZDataSet* set : qAsConst(mLive)) {
                const bool isTime = set == mTimeSet;
                ASSERT_EQ(
                    set->AppendDataValue(ZDataValue(time), ZDataValue(isTime ? time : Triangle(mAcquired))),
                    ZData::DataError::NoError);
            }
        }
    }

    // Bundle A: the trigger sensor, a second sensor and the time
    // measurement; bundle B: one sensor.
    void BuildBundles()
    {
        mA = std::make_unique<TestDataBundle>();
        mB = std::make_unique<TestDataBundle>();
        auto* time = AddLive(new BundleTimeMeasurement());
        mTimeSet = mLive.last();
        mA->AdoptIndependentMeasurement(time);
        ASSERT_EQ(mA->AddDataInput(AddSensor()->Token()), 0);
        ASSERT_EQ(mA->AddDataInput(AddSensor()->Token()), 1);
        ASSERT_EQ(mA->AddDataInput(time->Token()), 2);
        ASSERT_EQ(mB->AddDataInput(AddSensor()->Token()), 0);
        for (TestDataBundle* bundle : { mA.get(), mB.get() }) {
            for (unsigned int i = 0; i < bundle->GetNumberOfInputs(); ++i)
                ASSERT_TRUE(bundle->GetInput(i)->IsConnectedToData()) << i;
        }
    }

    void LinkBoth()
    {
        mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mA.get()));
        mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mB.get()));
    }

    QList<ZFrameAdapter*> AllFrames() const
    {
        return { FrameOf(*mA, 0), FrameOf(*mA, 1), FrameOf(*mA, 2), FrameOf(*mB, 0) };
    }

    static void ExpectFrame(ZFrameAdapter* frame, unsigned int first, unsigned int last)
    {
        ASSERT_NE(frame, nullptr);
        unsigned int f = 0;
        unsigned int l = 0;
        frame->GetFrameIndexes(f, l);
        EXPECT_EQ(f, first);
        EXPECT_EQ(l, last);
    }

    // Conditions outlive the control that triggers on them.
    TestCondition& NewCondition(TestCondition::Kind kind, double level)
    {
        mConditions.push_back(std::make_unique<TestCondition>(kind, level));
        return *mConditions.back();
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    std::vector<std::unique_ptr<TestCondition>> mConditions;
    const ExperimentUID mRun { QUuid::createUuid() };
    QList<ZDataSet*> mLive;
    ZDataSet* mTimeSet = nullptr;
    unsigned int mAcquired = 0;
    // Destroyed first, so it lets go of the bundles while they are alive.
    std::unique_ptr<TestDataBundle> mA;
    std::unique_ptr<TestDataBundle> mB;
    ZFrameControl mControl;
};

TEST_F(FrameControlTest, StartsActiveWithoutTriggerAndWithATenUnitFrame)
{
    EXPECT_TRUE(mControl.IsActive());
    EXPECT_EQ(mControl.GetSoftTrigger(), nullptr);
    EXPECT_TRUE(mControl.GetTriggerBundleID().isNull());
    EXPECT_EQ(mControl.GetTriggerInput(), ZFrameControl::NoInput);
    EXPECT_EQ(mControl.GetTriggerCondition(), nullptr);
    EXPECT_DOUBLE_EQ(mControl.GetPreTriggerAmount(), 0.0);
    EXPECT_DOUBLE_EQ(mControl.GetPostTriggerAmount(), 10.0);
    EXPECT_EQ(mControl.GetFrameSizeInPoints(), 0u);
    EXPECT_EQ(mControl.GetFrameMode(), ZData::FrameMode::Off);
    EXPECT_FALSE(mControl.IsFrameCompletionPending());
}

TEST_F(FrameControlTest, ATriggerFramesEveryLinkedBundleThenRearmsAndSignalsOncePerCycle)
{
    struct Case
    {
        const char* name;
        TestCondition::Kind kind;
        unsigned int triggerPoint; // first crossing of level 10
        unsigned int nextTriggerPoint; // the crossing after the frame completed
    };
    const Case cases[] = {
        { "rising", TestCondition::Kind::RisesAbove, 10, 50 },
        { "falling", TestCondition::Kind::FallsBelow, 30, 70 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLive.clear();
        mAcquired = 0;
        BuildBundles();
        TestCondition& condition = NewCondition(c.kind, 10.0);
        auto listener = Completions(mControl);
        LinkBoth();
        mControl.SetFrameSize(0.5, 2.0);
        mControl.SetTrigger(mA.get(), 0, condition);

        ASSERT_NE(mControl.GetSoftTrigger(), nullptr);
        EXPECT_EQ(SoftTriggerOf(*mA, 0), mControl.GetSoftTrigger());
        EXPECT_TRUE(mControl.GetSoftTrigger()->IsArmed());
        EXPECT_EQ(mControl.GetTriggerBundleID(), mA->GetBundleID());
        EXPECT_EQ(mControl.GetTriggerInput(), 0u);
        EXPECT_EQ(mControl.GetFrameAdapters().size(), 4);
        for (ZFrameAdapter* frame : AllFrames()) {
            ASSERT_NE(frame, nullptr);
            EXPECT_DOUBLE_EQ(frame->GetPreTrigger(), 0.5);
            EXPECT_DOUBLE_EQ(frame->GetPostTrigger(), 2.0);
        }
        EXPECT_TRUE(FrameOf(*mA, 2)->IsRelativeToTrigger()); // time
        EXPECT_FALSE(FrameOf(*mA, 0)->IsRelativeToTrigger());

        // Before the trigger no frame shows anything.
        Acquire(c.triggerPoint - 1);
        EXPECT_TRUE(condition.triggerTimes.isEmpty());
        for (ZFrameAdapter* frame : AllFrames())
            EXPECT_EQ(frame->GetDataSize(), 0u);

        const unsigned int first = c.triggerPoint - 5;
        const unsigned int last = c.triggerPoint + 20;
        Acquire(last - 1);
        ASSERT_EQ(condition.triggerTimes.size(), 1);
        EXPECT_NEAR(condition.triggerTimes.first(), kInterval * c.triggerPoint, 1e-9);
        for (ZFrameAdapter* frame : AllFrames()) {
            ExpectFrame(frame, first, last);
            EXPECT_TRUE(frame->IsFrameInProgress());
            EXPECT_EQ(frame->GetDataSize(), last - first);
        }
        // Relative times: the trigger point reads 0, the frame starts at -pre.
        ZDataValue value;
        ASSERT_EQ(FrameOf(*mA, 2)->GetDataAtIndex(5, value), ZData::DataError::NoError);
        EXPECT_NEAR(value.GetNumber(), 0.0, 1e-9);
        ASSERT_EQ(FrameOf(*mA, 2)->GetDataAtIndex(0, value), ZData::DataError::NoError);
        EXPECT_NEAR(value.GetNumber(), -0.5, 1e-9);
        ASSERT_EQ(FrameOf(*mA, 0)->GetDataAtIndex(5, value), ZData::DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0);
        EXPECT_FALSE(mControl.IsFrameCompletionPending());

        // The last point completes every frame; the event follows on the
        // next turn of the event loop.
        Acquire(last);
        for (ZFrameAdapter* frame : AllFrames()) {
            EXPECT_FALSE(frame->IsFrameInProgress());
            EXPECT_EQ(frame->GetDataSize(), last - first + 1);
        }
        EXPECT_TRUE(mControl.IsFrameCompletionPending());
        EXPECT_EQ(listener.Count(), 0);
        EXPECT_FALSE(mControl.GetSoftTrigger()->IsArmed());
        ASSERT_TRUE(LvTest::SpinUntil([&] { return listener.Count() == 1; }, 5000));
        EXPECT_TRUE(listener.Last());

        // Armed again: the next crossing starts the next cycle.
        Acquire(c.nextTriggerPoint + 20);
        ASSERT_EQ(condition.triggerTimes.size(), 2);
        EXPECT_NEAR(condition.triggerTimes.last(), kInterval * c.nextTriggerPoint, 1e-9);
        for (ZFrameAdapter* frame : AllFrames())
            ExpectFrame(frame, c.nextTriggerPoint - 5, c.nextTriggerPoint + 20);
        ASSERT_TRUE(LvTest::SpinUntil([&] { return listener.Count() == 2; }, 5000));
        // Only once per cycle.
        EXPECT_FALSE(LvTest::SpinUntil([&] { return listener.Count() > 2; }, 100));

        mControl.RemoveAllLinkedBundles();
        EXPECT_TRUE(mControl.GetFrameAdapters().isEmpty());
        mA.reset();
        mB.reset();
    }
}

TEST_F(FrameControlTest, AFrameSizeInPointsFollowsTheTriggerBundlesAligningInterval)
{
    BuildBundles();
    TestCondition& condition = NewCondition(TestCondition::Kind::AtOrAbove, 10.0);
    LinkBoth();
    // Without a soft trigger the amounts stay.
    mControl.SetFrameSize(500u);
    EXPECT_EQ(mControl.GetFrameSizeInPoints(), 500u);
    EXPECT_DOUBLE_EQ(mControl.GetPostTriggerAmount(), 10.0);

    mControl.SetTrigger(mA.get(), 0, condition);
    const double interval = mA->GetCurrentAligningInterval();
    EXPECT_DOUBLE_EQ(mControl.GetPreTriggerAmount(), 0.0);
    EXPECT_DOUBLE_EQ(mControl.GetPostTriggerAmount(), 500.0 * (interval > 0.0 ? interval : 1.0));

    struct Case
    {
        double interval;
        double post;
    };
    const Case cases[] = { { 0.002, 1.0 }, { 0.0, 500.0 }, { -1.0, 500.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        ZAlignmentResetEventArgs args(c.interval);
        mA->AlignmentResetEvent.Fire(*mA, args);
        EXPECT_DOUBLE_EQ(mControl.GetPreTriggerAmount(), 0.0);
        EXPECT_DOUBLE_EQ(mControl.GetPostTriggerAmount(), c.post);
        for (ZFrameAdapter* frame : AllFrames())
            EXPECT_DOUBLE_EQ(frame->GetPostTrigger(), c.post);
    }

    // Amounts given directly end the size in points: resets change nothing.
    mControl.SetFrameSize(1.0, 3.0);
    EXPECT_EQ(mControl.GetFrameSizeInPoints(), 0u);
    ZAlignmentResetEventArgs args(0.002);
    mA->AlignmentResetEvent.Fire(*mA, args);
    EXPECT_DOUBLE_EQ(mControl.GetPreTriggerAmount(), 1.0);
    EXPECT_DOUBLE_EQ(mControl.GetPostTriggerAmount(), 3.0);
    EXPECT_DOUBLE_EQ(FrameOf(*mB, 0)->GetPreTrigger(), 1.0);
}

TEST_F(FrameControlTest, LinkingGivesFrameModeAndFrameAdaptersOnceToInputsWithRunData)
{
    BuildBundles();
    // An input connected to nothing takes no frame adapter.
    ASSERT_EQ(mB->AddDataInput(ZDataToken()), 1);
    mControl.SetFrameMode(ZData::FrameMode::AsDataIsAvailable);

    mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mB.get()));
    mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mB.get()));
    mControl.AddLinkedBundle(static_cast<IBundleDetail*>(nullptr));
    EXPECT_TRUE(mControl.IsLinked(mB.get()));
    EXPECT_EQ(mB->GetFrameMode(), ZData::FrameMode::AsDataIsAvailable);
    EXPECT_EQ(mControl.GetFrameAdapters().size(), 1);
    EXPECT_NE(FrameOf(*mB, 0), nullptr);
    EXPECT_EQ(FrameOf(*mB, 1), nullptr);

    mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mA.get()));
    QList<ZData::IDataBundle*> list { nullptr };
    mControl.GetLinkedBundleList(list);
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(list.contains(static_cast<ZData::IDataBundle*>(mA.get())));
    EXPECT_TRUE(list.contains(static_cast<ZData::IDataBundle*>(mB.get())));

    mControl.SetFrameMode(ZData::FrameMode::CompleteFrame);
    EXPECT_EQ(mA->GetFrameMode(), ZData::FrameMode::CompleteFrame);
    EXPECT_EQ(mB->GetFrameMode(), ZData::FrameMode::CompleteFrame);

    // Removing one bundle takes only its adapters and returns its frame mode to off.
    mControl.RemoveLinkedBundle(static_cast<ZData::IDataBundle*>(mB.get()));
    EXPECT_FALSE(mControl.IsLinked(mB.get()));
    EXPECT_EQ(mB->GetFrameMode(), ZData::FrameMode::Off);
    EXPECT_EQ(FrameOf(*mB, 0), nullptr);
    EXPECT_EQ(mControl.GetFrameAdapters().size(), 3);
    EXPECT_NE(FrameOf(*mA, 0), nullptr);
}

TEST_F(FrameControlTest, RemovingTheTriggerBundleClearsTheTrigger)
{
    BuildBundles();
    TestCondition& condition = NewCondition(TestCondition::Kind::AtOrAbove, 10.0);
    LinkBoth();
    mControl.SetTrigger(mA.get(), 0, condition);
    ASSERT_NE(SoftTriggerOf(*mA, 0), nullptr);

    mControl.RemoveLinkedBundle(static_cast<IBundleDetail*>(mA.get()));
    EXPECT_EQ(SoftTriggerOf(*mA, 0), nullptr);
    EXPECT_EQ(mControl.GetSoftTrigger(), nullptr);
    EXPECT_TRUE(mControl.GetTriggerBundleID().isNull());
    EXPECT_EQ(mControl.GetTriggerInput(), ZFrameControl::NoInput);
    EXPECT_EQ(mControl.GetTriggerCondition(), nullptr);
    EXPECT_EQ(condition.Triggered.GetDelegateCount(), 0);

    // Bundle B's frames stay, waiting for a trigger that no longer comes.
    EXPECT_EQ(mControl.GetFrameAdapters().size(), 1);
    condition.Trigger(1.0);
    EXPECT_FALSE(FrameOf(*mB, 0)->IsActivated());
}

TEST_F(FrameControlTest, ANewTriggerReplacesTheOldOneAndTriggersOnlyInLinkedBundles)
{
    BuildBundles();
    TestCondition& first = NewCondition(TestCondition::Kind::AtOrAbove, 10.0);
    TestCondition& second = NewCondition(TestCondition::Kind::AtOrAbove, 5.0);
    mControl.AddLinkedBundle(static_cast<IBundleDetail*>(mA.get()));

    // Bundle B is not linked: nothing happens.
    mControl.SetTrigger(mB.get(), 0, first);
    EXPECT_EQ(mControl.GetSoftTrigger(), nullptr);
    EXPECT_EQ(SoftTriggerOf(*mB, 0), nullptr);

    mControl.SetTrigger(mA.get(), 0, first);
    mControl.SetTrigger(mA.get(), 1, second);
    EXPECT_EQ(SoftTriggerOf(*mA, 0), nullptr);
    ASSERT_NE(SoftTriggerOf(*mA, 1), nullptr);
    EXPECT_EQ(mControl.GetSoftTrigger(), SoftTriggerOf(*mA, 1));
    EXPECT_EQ(&mControl.GetSoftTrigger()->GetCondition(), &second);
    EXPECT_EQ(first.Triggered.GetDelegateCount(), 0);
    EXPECT_EQ(mControl.GetTriggerInput(), 1u);
}

TEST_F(FrameControlTest, DeactivatingRemovesFramesAndTriggerAndActivatingRebuildsThem)
{
    BuildBundles();
    TestCondition& condition = NewCondition(TestCondition::Kind::RisesAbove, 10.0);
    auto listener = Completions(mControl);
    LinkBoth();
    mControl.SetFrameSize(0.5, 2.0);
    mControl.SetTrigger(mA.get(), 0, condition);

    mControl.SetActive(false);
    EXPECT_FALSE(mControl.IsActive());
    EXPECT_TRUE(mControl.GetFrameAdapters().isEmpty());
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(FrameOf(*mA, i), nullptr);
    EXPECT_EQ(FrameOf(*mB, 0), nullptr);
    EXPECT_EQ(SoftTriggerOf(*mA, 0), nullptr);
    EXPECT_EQ(mControl.GetSoftTrigger(), nullptr);
    // The trigger is remembered for switching on again.
    EXPECT_EQ(mControl.GetTriggerBundleID(), mA->GetBundleID());
    EXPECT_EQ(mControl.GetTriggerCondition(), &condition);

    // While inactive, data pass unframed and nothing triggers frames.
    Acquire(35);
    EXPECT_TRUE(condition.triggerTimes.isEmpty());

    mControl.SetActive(true);
    EXPECT_EQ(mControl.GetFrameAdapters().size(), 4);
    ASSERT_NE(SoftTriggerOf(*mA, 0), nullptr);
    EXPECT_TRUE(mControl.GetSoftTrigger()->IsArmed());
    Acquire(70);
    ASSERT_EQ(condition.triggerTimes.size(), 1);
    EXPECT_NEAR(condition.triggerTimes.first(), 5.0, 1e-9);
    ExpectFrame(FrameOf(*mB, 0), 45, 70);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return listener.Count() == 1; }, 5000));
}

TEST_F(FrameControlTest, DestroyedBundlesAndChainsAreForgotten)
{
    BuildBundles();
    TestCondition& condition = NewCondition(TestCondition::Kind::AtOrAbove, 10.0);
    LinkBoth();
    mControl.SetTrigger(mA.get(), 0, condition);

    // A frame adapter deleted with its chain leaves the control's list.
    mB->RemoveDataInput(0);
    EXPECT_EQ(mControl.GetFrameAdapters().size(), 3);

    // The trigger bundle goes: trigger, soft trigger and frames are forgotten.
    mA.reset();
    EXPECT_TRUE(mControl.IsLinked(mB.get()));
    QList<ZData::IDataBundle*> list;
    mControl.GetLinkedBundleList(list);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(mControl.GetSoftTrigger(), nullptr);
    EXPECT_TRUE(mControl.GetTriggerBundleID().isNull());
    EXPECT_TRUE(mControl.GetFrameAdapters().isEmpty());
    EXPECT_EQ(condition.Triggered.GetDelegateCount(), 0);
}

TEST_F(FrameControlTest, CompletionWaitsForTheLastFrameInProgress)
{
    BuildBundles();
    TestCondition& condition = NewCondition(TestCondition::Kind::AtOrAbove, 10.0);
    auto listener = Completions(mControl);
    LinkBoth();
    mControl.SetTrigger(mA.get(), 0, condition);
    // A frame end heard before any trigger completes nothing.
    FrameOf(*mB, 0)->Reset();
    EXPECT_FALSE(mControl.IsFrameCompletionPending());

    Acquire(12);
    ASSERT_EQ(condition.triggerTimes.size(), 1);
    const QList<ZFrameAdapter*> frames = AllFrames();
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_FALSE(mControl.IsFrameCompletionPending()) << i;
        frames.at(i)->Reset();
    }
    EXPECT_TRUE(mControl.IsFrameCompletionPending());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return listener.Count() == 1; }, 5000));
    EXPECT_FALSE(mControl.IsFrameCompletionPending());
}

} // namespace FrameControlTestNs
