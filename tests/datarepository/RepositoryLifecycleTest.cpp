#include "doubles/TestDataSource.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeMeasurement.h"
#include "support/SpinUntil.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datarepository/ZDataRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <QStringList>
#include <QUuid>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace RepositoryLifecycleTestNs {

using ZData::IRepository;

// Opens the repository's protected state to the tests. Constructed before
// StartRepository, it becomes the single instance that start-up uses.
class LifecycleRepository : public ZDataRepository
{
public:
    using ZDataRepository::AppendSource;
    using ZDataRepository::mGarbageCollectionTimer;
    using ZDataRepository::mReleasedIndependentMeasurements;
    using ZDataRepository::mRepositoryTaskTimer;
};

// A source that tells when it is destroyed.
class ProbeSource : public TestDataSource
{
public:
    explicit ProbeSource(bool& destroyed) : mDestroyed(destroyed) { }
    ~ProbeSource() override { mDestroyed = true; }
    bool& mDestroyed;
};

// Counts what the repository raises, per event.
class RepositoryListener : public ZEventHandlerHost
{
public:
    void SubscribeAll(IRepository& repository)
    {
        repository.DataSourceAdded.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&, ZData::ZDataSourceEventArgs&>(
                this, &RepositoryListener::OnAdded));
        repository.DataSourceRemoved.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&,
                            ZData::ZDataSourceDeletedEventArgs&>(this, &RepositoryListener::OnRemoved));
        repository.DataSourceRecovered.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&,
                            ZData::ZDataSourceUndeletedEventArgs&>(this, &RepositoryListener::OnRecovered));
        repository.RepositoryError.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&, ZData::RepositoryErrorEventArgs&>(
                this, &RepositoryListener::OnError));
        repository.DataSourceReplaced.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&,
                            ZData::ZDataSourceReplacedEventArgs&>(this, &RepositoryListener::OnReplaced));
        repository.DataSourceGenericTypeUnitChanged.AddDelegate(
            ZTwoArgDelegate<RepositoryListener, RepositoryListener, IRepository&,
                            ZData::ZDataSourceGenericTypeUnitChangedArgs&>(this, &RepositoryListener::OnUnitChanged));
    }

    void OnAdded(IRepository&, ZData::ZDataSourceEventArgs&) { ++mAdded; }
    void OnRemoved(IRepository&, ZData::ZDataSourceDeletedEventArgs& args) { mRemovedRecoverable << args.mRecoverable; }
    void OnRecovered(IRepository&, ZData::ZDataSourceUndeletedEventArgs&) { }
    void OnError(IRepository& sender, ZData::RepositoryErrorEventArgs& args)
    {
        mErrorCodes << args.mErrorCode;
        mErrorSender = &sender;
    }
    void OnReplaced(IRepository&, ZData::ZDataSourceReplacedEventArgs&) { }
    void OnUnitChanged(IRepository&, ZData::ZDataSourceGenericTypeUnitChangedArgs&) { }

    int mAdded = 0;
    QList<bool> mRemovedRecoverable;
    QList<int> mErrorCodes;
    IRepository* mErrorSender = nullptr;
};

// How many delegates each hub event the repository follows holds.
QList<int> HubSubscriptionCounts(FakeHub& hub)
{
    return { hub.CanRemoveMeasurement.GetDelegateCount(), hub.BeginAddingMeasurements.GetDelegateCount(),
        hub.EndAddingMeasurements.GetDelegateCount(), hub.BeginRemovingMeasurements.GetDelegateCount(),
        hub.EndRemovingMeasurements.GetDelegateCount(), hub.SensorAdded.GetDelegateCount(),
        hub.CanRemoveSensor.GetDelegateCount(), hub.SensorChannelIDNameChanged.GetDelegateCount(),
        hub.VideoSensorAdded.GetDelegateCount(), hub.VideoSensorRemoved.GetDelegateCount(),
        hub.VideoSensorRestored.GetDelegateCount(), hub.VideoSensorConnected.GetDelegateCount(),
        hub.VideoSensorDisconnected.GetDelegateCount(), hub.InterfaceSubtypeChanged.GetDelegateCount() };
}

// Asks the hub whether a measurement that no source uses may go; the
// repository, when it listens, overwrites the preset "no" with "yes".
bool AskCanRemoveUnusedMeasurement(FakeHub& hub)
{
    FakeMeasurement measurement;
    measurement.mEUID = ExperimentUID(QUuid::createUuid());
    Drovek::MeasurementQueryEventArgs query(&measurement, false);
    hub.CanRemoveMeasurement.Fire(hub, query);
    return query.mAnswer;
}

QList<int> Repeated(int value)
{
    QList<int> list;
    for (int i = 0; i < 14; ++i)
        list << value;
    return list;
}

QStringList sCapturedDebugMessages;

void CaptureDebugMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        sCapturedDebugMessages << message;
}

} // namespace RepositoryLifecycleTestNs

using namespace RepositoryLifecycleTestNs;

TEST(RepositoryLifecycle, StartResetStopAndStartAgain)
{
    EXPECT_EQ(ZData::Repository(), nullptr);
    ZData::StartRepository();
    ZDataRepository* first = ZDataRepository::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZData::Repository(), static_cast<IRepository*>(first));
    EXPECT_TRUE(first->IsStarted());
    EXPECT_NE(ZDataParameterManager::Instance(), nullptr);
    EXPECT_FALSE(first->IsCollectingData());
    EXPECT_EQ(first->GetCollectionRecordingMode(), ZData::RecordingMode::None);
    EXPECT_FALSE(first->IsReplayChanging());

    first->SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum(1));
    EXPECT_EQ(first->GetUnitFormatForDefaultUnits(), 1);
    first->Reset();
    EXPECT_EQ(first->GetUnitFormatForDefaultUnits(), -1);
    EXPECT_TRUE(first->IsStarted());
    EXPECT_TRUE(first->GetDataSourceList().isEmpty());

    first->Shutdown();
    EXPECT_FALSE(first->IsStarted());
    first->Shutdown(); // a stopped repository ignores it

    ZData::StopRepository();
    EXPECT_EQ(ZData::Repository(), nullptr);
    EXPECT_EQ(ZDataRepository::Instance(), nullptr);
    EXPECT_EQ(ZDataParameterManager::Instance(), nullptr);

    ZDataRepository::Start();
    ASSERT_NE(ZDataRepository::Instance(), nullptr);
    EXPECT_TRUE(ZDataRepository::Instance()->IsStarted());
    EXPECT_NE(ZDataParameterManager::Instance(), nullptr);
    ZDataRepository::Stop();
    EXPECT_EQ(ZData::Repository(), nullptr);
}

// A second start-up would stop the task timer and so swallow a pending
// overflow report: seeing the report proves the second call did nothing.
TEST(RepositoryLifecycle, InitializeTwiceKeepsOneStartedInstance)
{
    ZData::StartRepository();
    ZDataRepository* repository = ZDataRepository::Instance();
    ASSERT_NE(repository, nullptr);
    RepositoryListener listener;
    listener.SubscribeAll(*repository);

    repository->NotifyDataStorageOverflow();
    ZDataRepository::Initialize();
    EXPECT_EQ(ZDataRepository::Instance(), repository);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !listener.mErrorCodes.isEmpty(); }));
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, DestructionClearsTheAccessorsOnlyWhenTheyNameIt)
{
    ZData::StartRepository();
    ZDataRepository* started = ZDataRepository::Instance();
    ASSERT_NE(started, nullptr);

    // A second object takes the accessors while it lives; destroying the
    // first must not leave them empty (or dangling).
    auto* second = new LifecycleRepository();
    EXPECT_EQ(ZData::Repository(), static_cast<IRepository*>(second));
    delete started;
    EXPECT_EQ(ZDataRepository::Instance(), second);
    EXPECT_EQ(ZData::Repository(), static_cast<IRepository*>(second));

    delete second;
    EXPECT_EQ(ZDataRepository::Instance(), nullptr);
    EXPECT_EQ(ZData::Repository(), nullptr);
    ZDataParameterManager::Stop();
}

TEST(RepositoryLifecycle, ResetDropsOnlyTheSourceListSubscribers)
{
    ZData::StartRepository();
    IRepository* repository = ZData::Repository();
    ASSERT_NE(repository, nullptr);
    RepositoryListener listener;
    listener.SubscribeAll(*repository);

    repository->Reset();

    EXPECT_EQ(repository->DataSourceAdded.GetDelegateCount(), 0);
    EXPECT_EQ(repository->DataSourceRemoved.GetDelegateCount(), 0);
    EXPECT_EQ(repository->DataSourceRecovered.GetDelegateCount(), 0);
    EXPECT_EQ(repository->RepositoryError.GetDelegateCount(), 1);
    EXPECT_EQ(repository->DataSourceReplaced.GetDelegateCount(), 1);
    EXPECT_EQ(repository->DataSourceGenericTypeUnitChanged.GetDelegateCount(), 1);

    // The kept subscription still works.
    ZDataRepository::Instance()->NotifyDataStorageOverflow();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return listener.mErrorCodes.size() == 1; }));
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, ResetAndShutdownDestroyTheRegisteredSources)
{
    ZData::StartRepository();
    ZDataRepository* repository = ZDataRepository::Instance();
    ASSERT_NE(repository, nullptr);
    RepositoryListener listener;
    listener.SubscribeAll(*repository);
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    ASSERT_TRUE(repository->_AddDataSource(new ProbeSource(firstDestroyed)));
    ASSERT_EQ(listener.mAdded, 1);

    // The sources go (and are announced as gone for good) before the
    // subscribers are dropped.
    repository->Reset();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_TRUE(repository->GetDataSourceList().isEmpty());
    EXPECT_EQ(listener.mRemovedRecoverable, QList<bool>({ false }));

    ASSERT_TRUE(repository->_AddDataSource(new ProbeSource(secondDestroyed)));
    EXPECT_EQ(listener.mAdded, 1);
    repository->Shutdown();
    EXPECT_TRUE(secondDestroyed);
    EXPECT_TRUE(repository->GetDataSourceList().isEmpty());
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, ARepositoryThatNeverStartedStillDestroysWhatItHolds)
{
    bool destroyed = false;
    bool released = false;
    auto* repository = new LifecycleRepository();
    ASSERT_TRUE(repository->AppendSource(new ProbeSource(destroyed)));
    repository->mReleasedIndependentMeasurements << new ProbeSource(released);
    delete repository;
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(released);
    EXPECT_EQ(ZData::Repository(), nullptr);
}

TEST(RepositoryLifecycle, TwoOverflowsRaiseOneErrorOnTheNextLoopTurn)
{
    auto* repository = new LifecycleRepository();
    ZData::StartRepository();
    RepositoryListener listener;
    listener.SubscribeAll(*repository);

    repository->NotifyDataStorageOverflow();
    repository->NotifyDataStorageOverflow();
    EXPECT_TRUE(listener.mErrorCodes.isEmpty()); // deferred, never raised from the storage's stack
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !listener.mErrorCodes.isEmpty(); }));
    EXPECT_EQ(listener.mErrorCodes, QList<int>({ ZData::RepositoryErrorEventArgs::StorageOverflow }));
    EXPECT_EQ(listener.mErrorSender, static_cast<IRepository*>(repository));
    EXPECT_FALSE(repository->mRepositoryTaskTimer.IsRunning());

    // Already reported: a later overflow does not even arm the timer.
    repository->NotifyDataStorageOverflow();
    EXPECT_FALSE(repository->mRepositoryTaskTimer.IsRunning());
    LvTest::SpinFor(20);
    EXPECT_EQ(listener.mErrorCodes.size(), 1);
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, ReleasedProxiesAreDestroyedOnTheNextLoopTurnOrAtShutdown)
{
    auto* repository = new LifecycleRepository();
    ZData::StartRepository();
    bool first = false;
    bool second = false;
    repository->mReleasedIndependentMeasurements << new ProbeSource(first);
    repository->mGarbageCollectionTimer.Start();
    EXPECT_FALSE(first);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return first; }));
    EXPECT_TRUE(repository->mReleasedIndependentMeasurements.isEmpty());
    EXPECT_FALSE(repository->mGarbageCollectionTimer.IsRunning());

    repository->mReleasedIndependentMeasurements << new ProbeSource(second);
    ZData::StopRepository();
    EXPECT_TRUE(second);
}

TEST(RepositoryLifecycle, FollowsTheHubWhileStarted)
{
    FakeHub hub;
    hub.Install();
    auto* repository = new LifecycleRepository();
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));
    ZData::StartRepository();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
    EXPECT_TRUE(AskCanRemoveUnusedMeasurement(hub));

    repository->Shutdown();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(0));
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));

    ZData::StartRepository(); // a stopped repository starts again
    EXPECT_EQ(ZDataRepository::Instance(), repository);
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
    EXPECT_TRUE(AskCanRemoveUnusedMeasurement(hub));
    ZData::StopRepository();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(0));
}

TEST(RepositoryLifecycle, ShutdownLeavesAHubThatStoppedRunningAlone)
{
    FakeHub hub;
    hub.Install();
    auto* repository = new LifecycleRepository();
    ZData::StartRepository();
    ASSERT_EQ(HubSubscriptionCounts(hub), Repeated(1));

    Drovek::IDrovek::sRunning = false;
    repository->Shutdown();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, StartsWithoutAHub)
{
    ASSERT_EQ(Drovek::Hardware(), nullptr);
    ZData::StartRepository();
    ASSERT_NE(ZDataRepository::Instance(), nullptr);
    EXPECT_TRUE(ZDataRepository::Instance()->IsStarted());
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, CalibrationRunNameIsTheOneDataSetsRead)
{
    ZData::StartRepository();
    ZData::Repository()->SetCalibrationRunName(QStringLiteral("Calibration %1"));
    EXPECT_EQ(ZDataRepository::GetCalibrationRunNameTemplate(), QStringLiteral("Calibration %1"));
    ZData::StopRepository();
    // The text outlives the repository: data sets use it without one.
    EXPECT_EQ(ZDataRepository::GetCalibrationRunNameTemplate(), QStringLiteral("Calibration %1"));
}

TEST(RepositoryLifecycle, LogDebugMessageWritesOneDebugLine)
{
    sCapturedDebugMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureDebugMessages);
    LogDebugMessage(QStringLiteral("repository \"state\" ok"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(sCapturedDebugMessages, QStringList({ QStringLiteral("repository \"state\" ok") }));
}
