#include "datarepository/doubles/RepositoryEventLog.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeMeasurement.h"
#include "support/ScopeExit.h"
#include "support/SpinUntil.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"

#include <QStringList>
#include <QUuid>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>

namespace RepositoryLifecycleTestNs {

using ZData::IRepository;

// Also lets a test hand the repository a released proxy directly.
class LifecycleRepository : public TestRepository
{
public:
    void HoldReleased(ZDataSource* proxy)
    {
        Internals().registry.mReleasedIndependentMeasurements.append(proxy);
    }
};

// Whether every listed source is one of the masters the repository makes itself.
bool HoldsOnlyMasters(const QList<ZDataSource*>& sources)
{
    for (ZDataSource* source : sources) {
        if (source->GetDataSourceType() == ZData::DataSourceType::DataTimer)
            continue;
        auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(source->GetIDataSource());
        if (!independent || !independent->IsMasterMeasurement())
            return false;
    }
    return true;
}

// A source that tells when it is destroyed.
class ProbeSource : public TestDataSource
{
public:
    explicit ProbeSource(bool& destroyed)
        : mDestroyed(destroyed)
    { }
    ~ProbeSource() override { mDestroyed = true; }
    bool& mDestroyed;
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

QList<int> Repeated(int value)
{
    QList<int> list;
    for (int i = 0; i < 14; ++i)
        list << value;
    return list;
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

QStringList sCapturedDebugMessages;

void CaptureDebugMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        sCapturedDebugMessages << message;
}

TEST(RepositoryLifecycle, SampleCountEstimateFollowsThePeriodAndTheMode)
{
    RepositoryTestScope scope;
    TestRepository& repository = scope.Repository();
    struct Case
    {
        double period;
        bool fixedBuffer;
        unsigned int expected;
    };
    const Case cases[] = {
        { 0.01, false, 6000u },
        { 0.001, false, 30000u },
        { 0.0001, false, 150000u },
        { 1e-7, false, 1000000u },
        { 0.0, false, 1000u },
        { -1.0, false, 1000u },
        { std::nan(""), false, 1000u },
        { 1.0, false, 120u },
        { 0.01, true, 1500u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(repository.EstimateCountOfSamples(c.period, c.fixedBuffer), c.expected);
    }
    // Manual sampling takes few samples whatever the period.
    repository.SetRecordingMode(ZData::RecordingMode::Manual);
    EXPECT_EQ(repository.EstimateCountOfSamples(0.001, true), 10u);
}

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
    EXPECT_TRUE(HoldsOnlyMasters(first->GetDataSourceList()));
    EXPECT_NE(first->GetIndexDataToken(), ZDataToken::EMPTY_TOKEN);
    // Only the five masters are left: wavelength, index, time, date-time and the data timer.
    QList<ZData::DataSourceType::Enum> kinds;
    for (ZDataSource* source : first->GetDataSourceList())
        kinds.append(source->GetDataSourceType());
    EXPECT_EQ(kinds,
        QList<ZData::DataSourceType::Enum>({ ZData::DataSourceType::Wavelength, ZData::DataSourceType::Index,
            ZData::DataSourceType::Time, ZData::DataSourceType::Time, ZData::DataSourceType::DataTimer }));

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
    RepositoryEventLog recorder(*repository);

    repository->NotifyDataStorageOverflow();
    ZDataRepository::Initialize();
    EXPECT_EQ(ZDataRepository::Instance(), repository);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !recorder.ErrorCodes().isEmpty(); }));
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, DestructionClearsTheAccessorsOnlyWhenTheyNameIt)
{
    ZData::StartRepository();
    ZDataRepository* started = ZDataRepository::Instance();
    ASSERT_NE(started, nullptr);

    // A second object takes the accessors while it lives; destroying the
    // first must not leave them empty (or dangling).
    auto* second = new TestRepository();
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
    RepositoryEventLog recorder(*repository);

    repository->Reset();

    EXPECT_EQ(repository->DataSourceAdded.GetDelegateCount(), 0);
    EXPECT_EQ(repository->DataSourceRemoved.GetDelegateCount(), 0);
    EXPECT_EQ(repository->DataSourceRecovered.GetDelegateCount(), 0);
    EXPECT_EQ(repository->RepositoryError.GetDelegateCount(), 1);
    EXPECT_EQ(repository->DataSourceReplaced.GetDelegateCount(), 1);
    EXPECT_EQ(repository->DataSourceGenericTypeUnitChanged.GetDelegateCount(), 1);

    // The kept subscription still works.
    ZDataRepository::Instance()->NotifyDataStorageOverflow();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return recorder.ErrorCodes().size() == 1; }));
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, ResetAndShutdownDestroyTheRegisteredSources)
{
    RepositoryTestScope scope(false);
    TestRepository& repository = scope.Repository();
    ZData::StartRepository();
    ASSERT_TRUE(repository.IsStarted());
    RepositoryEventLog recorder(repository);
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    ASSERT_TRUE(repository._AddDataSource(new ProbeSource(firstDestroyed)));
    ASSERT_TRUE(repository.InstallMaster(TestRepository::Master::Time, new TestIndependentSource()));
    ASSERT_EQ(recorder.Lines().size(), 1);

    // The sources go (announced as gone for good) before the subscribers
    // are dropped; the repository is left without masters.
    repository.SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum(0));
    repository.Reset();
    EXPECT_TRUE(firstDestroyed);
    // The list holds the fresh masters only.
    EXPECT_TRUE(HoldsOnlyMasters(repository.GetDataSourceList()));
    EXPECT_EQ(repository.GetDataSourceList().size(), 5);
    ASSERT_NE(repository.GetMaster(TestRepository::Master::Time), nullptr);
    EXPECT_EQ(
        repository.GetMaster(TestRepository::Master::Time)->GetDataSourceType(), ZData::DataSourceType::Time);
    // The probe, the installed time master and the four masters made at start-up, all for good.
    EXPECT_EQ(recorder.RecoverableFlags(), QList<bool>({ false, false, false, false, false, false }));
    EXPECT_FALSE(repository.IsResetting());
    EXPECT_TRUE(repository.IsStarted());

    recorder.Clear();
    ASSERT_TRUE(repository._AddDataSource(new ProbeSource(secondDestroyed)));
    EXPECT_TRUE(recorder.Lines().isEmpty());
    repository.Shutdown();
    EXPECT_TRUE(secondDestroyed);
    EXPECT_TRUE(repository.GetDataSourceList().isEmpty());
    EXPECT_FALSE(repository.IsResetting());
}

TEST(RepositoryLifecycle, ARepositoryThatNeverStartedStillDestroysWhatItHolds)
{
    bool destroyed = false;
    bool released = false;
    auto* repository = new LifecycleRepository();
    ASSERT_TRUE(repository->Install(new ProbeSource(destroyed)));
    repository->HoldReleased(new ProbeSource(released));
    delete repository;
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(released);
    EXPECT_EQ(ZData::Repository(), nullptr);
}

TEST(RepositoryLifecycle, TwoOverflowsRaiseOneErrorOnTheNextLoopTurn)
{
    RepositoryTestScope scope(false);
    TestRepository& repository = scope.Repository();
    ZData::StartRepository();
    RepositoryEventLog recorder(repository);

    repository.NotifyDataStorageOverflow();
    repository.NotifyDataStorageOverflow();
    EXPECT_TRUE(recorder.Lines().isEmpty()); // deferred, never raised from the storage's stack
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !recorder.Lines().isEmpty(); }));
    EXPECT_EQ(recorder.Lines(), QStringList({ QStringLiteral("error:1") }));
    EXPECT_EQ(recorder.Senders(), QList<IRepository*>({ &repository }));
    EXPECT_TRUE(repository.IsOverflowReported());
    EXPECT_FALSE(repository.GetRepositoryTaskTimer().IsRunning());

    // Already reported: a later overflow does not even arm the timer.
    repository.NotifyDataStorageOverflow();
    EXPECT_FALSE(repository.GetRepositoryTaskTimer().IsRunning());
    LvTest::SpinFor(20);
    EXPECT_EQ(recorder.ErrorCodes().size(), 1);
}

// Without a subscriber the report is still used up: the flag is per
// collection, not per listener.
TEST(RepositoryLifecycle, AnOverflowNobodyHearsIsStillReported)
{
    RepositoryTestScope scope(false);
    TestRepository& repository = scope.Repository();
    ZData::StartRepository();
    repository.NotifyDataStorageOverflow();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return repository.IsOverflowReported(); }));
    EXPECT_FALSE(repository.GetRepositoryTaskTimer().IsRunning());
}

TEST(RepositoryLifecycle, ReleasedProxiesAreDestroyedOnTheNextLoopTurnOrAtShutdown)
{
    auto* repository = new LifecycleRepository();
    ZData::StartRepository();
    bool first = false;
    bool second = false;
    repository->HoldReleased(new ProbeSource(first));
    repository->GetGarbageCollectionTimer().Start();
    EXPECT_FALSE(first);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return first; }));
    EXPECT_TRUE(repository->GetReleasedIndependentMeasurements().isEmpty());
    EXPECT_FALSE(repository->GetGarbageCollectionTimer().IsRunning());

    repository->HoldReleased(new ProbeSource(second));
    repository->Shutdown();
    EXPECT_TRUE(second);
    ZData::StopRepository();
}

TEST(RepositoryLifecycle, FollowsTheHubWhileStarted)
{
    RepositoryTestScope scope;
    FakeHub& hub = scope.Hub();
    TestRepository& repository = scope.Repository();
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));
    ZData::StartRepository();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
    EXPECT_TRUE(AskCanRemoveUnusedMeasurement(hub));

    repository.Shutdown();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(0));
    EXPECT_FALSE(AskCanRemoveUnusedMeasurement(hub));

    ZData::StartRepository(); // a stopped repository starts again
    EXPECT_EQ(ZDataRepository::Instance(), &repository);
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
    EXPECT_TRUE(AskCanRemoveUnusedMeasurement(hub));
    scope.DestroyRepository();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(0));
}

TEST(RepositoryLifecycle, ShutdownLeavesAHubThatStoppedRunningAlone)
{
    RepositoryTestScope scope;
    FakeHub& hub = scope.Hub();
    ZData::StartRepository();
    ASSERT_EQ(HubSubscriptionCounts(hub), Repeated(1));

    Drovek::IDrovek::sRunning = false;
    scope.Repository().Shutdown();
    EXPECT_EQ(HubSubscriptionCounts(hub), Repeated(1));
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
    // The text outlives the repository: put back for the next test in the process.
    const QString before = ZDataRepository::GetCalibrationRunNameTemplate();
    const LvTest::ScopeExit restore([&] { ZDataRepository::SetCalibrationRunNameTemplate(before); });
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

} // namespace RepositoryLifecycleTestNs
