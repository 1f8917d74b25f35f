#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZModuleInstance.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/units/ZUnitManager.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZCalibrationRunName.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/selections/ZSelectionManager.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZFrequencyMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZStorageCacheBase.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IDrovek.h"

#include <QDebug>
#include <algorithm>

// The storage factories and the calibration-run name are class-wide services
// of the storages and data sets; the repository passes them on.

IDataStorage* ZDataRepository::CreateBufferDataStorage(ZData::BufferStorageType::Enum type,
    unsigned int initialSize, double epsilon, bool keepTrailingEmpty, bool deleteFileOnDelete)
{
    return ZDataStorageFactory::CreateBufferDataStorage(
        type, initialSize, epsilon, keepTrailingEmpty, deleteFileOnDelete);
}

IDataStorage* ZDataRepository::CreateIntervalDataStorage(double interval)
{
    return ZDataStorageFactory::CreateIntervalDataStorage(interval);
}

IDataStorage* ZDataRepository::CreateRangeDataStorage(double begin, double end, unsigned int steps)
{
    return ZDataStorageFactory::CreateRangeDataStorage(begin, end, steps);
}

IDataStorage* ZDataRepository::CreateRangeDataStorage(double begin, double end, double increment)
{
    return ZDataStorageFactory::CreateRangeDataStorage(begin, end, increment);
}

IDataStorage* ZDataRepository::CreateIndexDataStorage()
{
    return ZDataStorageFactory::CreateIndexDataStorage();
}

IDataStorage* ZDataRepository::CreateDataStorageFromStorage(IDataStorage* model)
{
    return ZDataStorageFactory::CreateDataStorageFromStorage(model);
}

QString ZDataRepository::GetCalibrationRunNameTemplate()
{
    return ZCalibrationRunName::GetTemplate();
}

void ZDataRepository::SetCalibrationRunNameTemplate(const QString& text)
{
    ZCalibrationRunName::SetTemplate(text);
}

namespace ZDataRepositoryServiceNs {

using TimerDelegate = ZTwoArgDelegate<ZDataRepository, ZDataRepository, ZTimer&, ZTimerElapsedEventArgs&>;

// Subscribes (or unsubscribes) one repository handler to one hub event.
template<class Args>
void LinkHubEvent(ZEvent<Drovek::IDrovek&, Args&>& event, ZDataRepository* repository,
    void (ZDataRepository::*handler)(Drovek::IDrovek&, Args&), bool subscribe)
{
    const ZTwoArgDelegate<ZDataRepository, ZDataRepository, Drovek::IDrovek&, Args&> delegate(
        repository, handler);
    if (subscribe)
        event.AddDelegate(delegate);
    else
        event.RemoveDelegate(delegate);
}

// The hub events the repository follows, in subscription order; one list
// serves both directions so that they cannot drift apart.
void LinkHub(Drovek::IDrovek& hub, ZDataRepository* repository, bool subscribe)
{
    LinkHubEvent(hub.MeasurementAdded, repository, &ZDataRepository::OnMeasurementAdded, subscribe);
    LinkHubEvent(hub.MeasurementRemoved, repository, &ZDataRepository::OnMeasurementRemoved, subscribe);
    LinkHubEvent(hub.MeasurementRestored, repository, &ZDataRepository::OnMeasurementRestored, subscribe);
    LinkHubEvent(hub.CanRemoveMeasurement, repository, &ZDataRepository::OnCanRemoveMeasurement, subscribe);
    LinkHubEvent(hub.MeasurementValid, repository, &ZDataRepository::OnMeasurementValid, subscribe);
    LinkHubEvent(hub.MeasurementInvalid, repository, &ZDataRepository::OnMeasurementInvalid, subscribe);
    LinkHubEvent(hub.BeginAddingMeasurements, repository, &ZDataRepository::OnBeginAddingMeasurementsHandler,
        subscribe);
    LinkHubEvent(
        hub.EndAddingMeasurements, repository, &ZDataRepository::OnEndAddingMeasurementsHandler, subscribe);
    LinkHubEvent(hub.BeginRemovingMeasurements, repository,
        &ZDataRepository::OnBeginRemovingMeasurementsHandler, subscribe);
    LinkHubEvent(hub.EndRemovingMeasurements, repository, &ZDataRepository::OnEndRemovingMeasurementsHandler,
        subscribe);
    LinkHubEvent(hub.SensorAdded, repository, &ZDataRepository::OnSensorAdded, subscribe);
    LinkHubEvent(hub.CanRemoveSensor, repository, &ZDataRepository::OnCanRemoveSensor, subscribe);
    LinkHubEvent(hub.SensorChannelIDNameChanged, repository, &ZDataRepository::OnSensorChannelIDNameChanged,
        subscribe);
    LinkHubEvent(hub.VideoSensorAdded, repository, &ZDataRepository::OnVideoSensorAdded, subscribe);
    LinkHubEvent(hub.VideoSensorRemoved, repository, &ZDataRepository::OnVideoSensorRemoved, subscribe);
    LinkHubEvent(hub.VideoSensorRestored, repository, &ZDataRepository::OnVideoSensorRestored, subscribe);
    LinkHubEvent(hub.VideoSensorConnected, repository, &ZDataRepository::OnVideoSensorConnected, subscribe);
    LinkHubEvent(
        hub.VideoSensorDisconnected, repository, &ZDataRepository::OnVideoSensorDisconnected, subscribe);
    LinkHubEvent(hub.VideoMeasurementAdded, repository, &ZDataRepository::OnVideoMeasurementAdded, subscribe);
    LinkHubEvent(
        hub.VideoMeasurementRemoved, repository, &ZDataRepository::OnVideoMeasurementRemoved, subscribe);
    LinkHubEvent(
        hub.VideoMeasurementRestored, repository, &ZDataRepository::OnVideoMeasurementRestored, subscribe);
    LinkHubEvent(hub.CanRemoveVideoSensor, repository, &ZDataRepository::OnCanRemoveVideoSensor, subscribe);
    LinkHubEvent(
        hub.SensorConnected, repository, &ZDataRepository::OnSensorConnectedOrDisconnected, subscribe);
    LinkHubEvent(
        hub.SensorDisconnected, repository, &ZDataRepository::OnSensorConnectedOrDisconnected, subscribe);
    LinkHubEvent(
        hub.InterfaceSubtypeChanged, repository, &ZDataRepository::OnInterfaceSubtypeChanged, subscribe);
}

} // namespace ZDataRepositoryServiceNs

// ---------------------------------------------------------------- life cycle

ZDataRepository::ZDataRepository()
    : d(std::make_unique<ZDataRepositoryPrivate>())
{
    ZData::IRepository::sInstance = this;
    ZData::IDataSourceHost::sInstance = this;
    ZData::IBundleHost::sInstance = this;
    sInstance = this;
    RegisterBuiltInDataBundleKinds();
}

ZDataRepository::~ZDataRepository()
{
    Shutdown();
    // A repository that never started (or was stopped) may still hold
    // released proxies or sources; it owns them, so they go with it.
    DoGarbageCollection();
    if (!d->registry.mDataSources.isEmpty()) {
        d->mResetting = true;
        if (d->runs.mCollectionKind == CollectionKind::Replay)
            StopDataReplay();
        RemoveAllDataSources();
        d->mResetting = false;
    }
    if (ZData::IRepository::sInstance == this)
        ZData::IRepository::sInstance = nullptr;
    if (ZData::IDataSourceHost::sInstance == this)
        ZData::IDataSourceHost::sInstance = nullptr;
    if (ZData::IBundleHost::sInstance == this)
        ZData::IBundleHost::sInstance = nullptr;
    if (sInstance == this)
        sInstance = nullptr;
}

ZDataRepository* ZDataRepository::Instance()
{
    return sInstance;
}

void ZDataRepository::Start()
{
    Initialize();
}

void ZDataRepository::Stop()
{
    // The destructor shuts the repository down.
    delete sInstance;
    sInstance = nullptr;
    ZDataParameterManager::Stop();
    ZSelectionManager::Shutdown();
}

void ZDataRepository::Initialize()
{
    // The constructor registers the single instance, which the class owns
    // from here on; Stop destroys it.
    if (sInstance == nullptr)
        new ZDataRepository();
    if (sInstance->IsStarted())
        return;
    ZStorageCacheBase::InitTempFiles(ZModuleInstance::GetModuleName());
    ZTimeMeasurement::InitializeTimeEnvironment();
    // Without the unit library the table keeps only the user-defined units;
    // the repository works regardless.
    ZUnitManager::Initialize();
    ZDataParameterManager::Start();
    ZSelectionManager::Initialize();
    sInstance->Startup();
}

void ZDataRepository::Startup()
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    if (d->mStarted)
        return;
    using ZDataRepositoryServiceNs::TimerDelegate;
    // Both timers only ever run once, soon, on the main loop, when the code
    // that needs them starts them.
    d->mGarbageCollectionTimer.Elapsed.AddDelegate(
        TimerDelegate(this, &ZDataRepository::OnGarbageCollectionTimerElapsed));
    d->mGarbageCollectionTimer.Stop();
    d->mGarbageCollectionTimer.SetInterval(1);
    d->mRepositoryTaskTimer.Stop();
    d->mRepositoryTaskTimer.SetInterval(1);
    d->mRepositoryTaskTimer.Elapsed.AddDelegate(
        TimerDelegate(this, &ZDataRepository::OnRepositoryTaskTimerElapsed));
    CommonInit();
    if (Drovek::Hardware() != nullptr)
        SubscribeHub();
    d->mStarted = true;
}

void ZDataRepository::CommonInit()
{
    ZDataValue::InitializeEnvironment();
    CreateMasterWavelengthMeasurement();
    CreateMasterIndexMeasurement();
    CreateMasterTimeMeasurements();
    CreateDataTimer();
    d->runs.mRecordingMode = ZData::RecordingMode::None;
    d->runs.mRunGroupID = ZData::NullUniqueGroupID;
    d->runs.mCollectionKind = CollectionKind::None;
}

void ZDataRepository::Reset()
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    d->names.mUnitFormatForDefaultUnits = ZData::UnitFormat::Enum(-1);
    d->mResetting = true;
    // A recording or replay ends before its sources go; replaying sets let
    // go of the data timer's control before either is destroyed.
    StopDataCollection();
    DoGarbageCollection();
    RemoveAllDataSources();
    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance())
        parameters->Reset();
    if (ZSelectionManager* selections = ZSelectionManager::Existing())
        selections->Reset();
    // A new experiment starts with nobody following its sources; the error,
    // replacement and unit-change subscribers stay.
    DataSourceAdded.RemoveAllDelegates();
    DataSourceRemoved.RemoveAllDelegates();
    DataSourceRecovered.RemoveAllDelegates();
    CommonInit();
    AddRegisteredSystemConstants();
    ZDataSymbol::Reset();
    d->mResetting = false;
}

void ZDataRepository::Shutdown()
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    if (!d->mStarted)
        return;
    using ZDataRepositoryServiceNs::TimerDelegate;
    d->mStarted = false;
    d->mResetting = true;
    d->mRepositoryTaskTimer.Stop();
    d->mRepositoryTaskTimer.Elapsed.RemoveDelegate(
        TimerDelegate(this, &ZDataRepository::OnRepositoryTaskTimerElapsed));
    StopDataCollection();
    // A hub that is shutting down may already be half gone: leave it alone.
    if (Drovek::IsDrovekSubsystemRunning())
        UnsubscribeHub();
    d->mGarbageCollectionTimer.Stop();
    d->mGarbageCollectionTimer.Elapsed.RemoveDelegate(
        TimerDelegate(this, &ZDataRepository::OnGarbageCollectionTimerElapsed));
    DoGarbageCollection();
    RemoveAllDataSources();
    d->mResetting = false;
}

void ZDataRepository::SubscribeHub()
{
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        ZDataRepositoryServiceNs::LinkHub(*hub, this, true);
}

void ZDataRepository::UnsubscribeHub()
{
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        ZDataRepositoryServiceNs::LinkHub(*hub, this, false);
}

// ---------------------------------------------------- deferred work on the loop

void ZDataRepository::DoGarbageCollection()
{
    d->mGarbageCollectionTimer.Stop();
    DeleteReleasedBundles();
    while (!d->registry.mReleasedIndependentMeasurements.isEmpty())
        delete d->registry.mReleasedIndependentMeasurements.takeFirst();
}

void ZDataRepository::OnGarbageCollectionTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    DoGarbageCollection();
}

void ZDataRepository::NotifyDataStorageOverflow()
{
    if (!d->mOverflowReported)
        d->mRepositoryTaskTimer.Start();
}

void ZDataRepository::OnRepositoryTaskTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    d->mRepositoryTaskTimer.Stop();
    if (d->mOverflowReported)
        return;
    d->mOverflowReported = true;
    if (RepositoryError.HasDelegates()) {
        ZData::RepositoryErrorEventArgs args(ZData::RepositoryErrorEventArgs::StorageOverflow);
        RepositoryError.Fire(*this, args);
    }
}

// ------------------------------------------------------------- default names

void ZDataRepository::SetIndexGroupName(const QString& text)
{
    d->names.mIndexGroupName = text;
}

void ZDataRepository::SetFrequencyGroupName(const QString& text)
{
    d->names.mFrequencyGroupName = text;
}

void ZDataRepository::SetClockGroupName(const QString& text)
{
    d->names.mClockGroupName = text;
}

void ZDataRepository::SetUserEnteredDataGroupName(const QString& text)
{
    d->names.mUserEnteredDataGroupName = text;
}

void ZDataRepository::SetSenseAndControlGroupName(const QString& text)
{
    d->names.mSenseAndControlGroupName = text;
}

void ZDataRepository::SetCalculationsGroupName(const QString& text)
{
    d->names.mCalculationsGroupName = text;
}

void ZDataRepository::SetExperimentConstantsGroupName(const QString& text)
{
    d->names.mExperimentConstantsGroupName = text;
}

void ZDataRepository::SetVideoGroupName(const QString& text)
{
    d->names.mVideoGroupName = text;
}

void ZDataRepository::SetUnnamedDefaultName(const QString& text)
{
    d->names.mUnnamedDefaultName = text;
}

void ZDataRepository::SetPreviewDataSetName(const QString& text)
{
    d->names.mPreviewDataSetName = text;
}

void ZDataRepository::SetCrossRunName(const QString& text)
{
    d->names.mCrossRunName = text;
}

void ZDataRepository::SetCrossRunStandardDeviationName(const QString& text)
{
    d->names.mCrossRunStandardDeviationName = text;
}

void ZDataRepository::SetCalibrationRunName(const QString& text)
{
    // Data sets name their calibration runs from the class-wide text.
    SetCalibrationRunNameTemplate(text);
}

void ZDataRepository::SetVideoAnalysisGroupName(const QString& text)
{
    d->names.mVideoAnalysisGroupName = text;
}

void ZDataRepository::SetBinsNameFormat(const QString& text)
{
    d->names.mBinsNameFormat = text;
}

void ZDataRepository::SetCountsNameFormat(const QString& text)
{
    d->names.mCountsNameFormat = text;
}

void ZDataRepository::SetFFTNameFormat(const QString& text)
{
    d->names.mFFTNameFormat = text;
}

void ZDataRepository::SetFrequencyNameFormat(const QString& text)
{
    d->names.mFrequencyNameFormat = text;
}

void ZDataRepository::SetUserClockTimeNameFormat(const QString& text)
{
    d->names.mUserClockTimeNameFormat = text;
}

void ZDataRepository::SetPredictionSetNameFormat(const QString& text)
{
    d->names.mPredictionSetNameFormat = text;
}

QString ZDataRepository::GetPredictionSetNameFormat() const
{
    return d->names.mPredictionSetNameFormat;
}

unsigned int ZDataRepository::TakeNextPredictionNumber()
{
    return ++d->names.mPredictionCounter;
}

void ZDataRepository::SetPreparingDataText(const QString& text)
{
    d->names.mPreparingDataText = text;
}

void ZDataRepository::SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum format)
{
    d->names.mUnitFormatForDefaultUnits = format;
}

ZData::UnitFormat::Enum ZDataRepository::GetUnitFormatForDefaultUnits()
{
    return d->names.mUnitFormatForDefaultUnits;
}

// ---------------------------------------------------------- collection state

bool ZDataRepository::IsCollectingData()
{
    return d->runs.mRecordingMode != ZData::RecordingMode::None;
}

ZData::RecordingMode::Enum ZDataRepository::GetCollectionRecordingMode()
{
    return d->runs.mRecordingMode;
}

unsigned int ZDataRepository::EstimateCountOfSamples(double period, bool fixedBuffer) const
{
    if (d->runs.mRecordingMode == ZData::RecordingMode::Manual)
        return 10;
    if (fixedBuffer)
        return 1500;
    // Roughly two minutes of slow data, less time as the rate climbs.
    if (!(period > 0.0))
        return 1000; // also NaN
    if (period >= 0.02)
        return static_cast<unsigned int>(120.0 / period);
    if (period >= 0.004)
        return static_cast<unsigned int>(60.0 / period);
    if (period >= 0.0005)
        return static_cast<unsigned int>(30.0 / period);
    return static_cast<unsigned int>(std::min(15.0 / period, 1000000.0));
}

bool ZDataRepository::IsReplayChanging()
{
    return d->runs.mReplayChanging;
}

// ------------------------------------------------------------ free functions

void ZData::StartRepository()
{
    ZDataRepository::Initialize();
}

void ZData::StopRepository()
{
    ZDataRepository::Stop();
}

// The forwarding setters: each text becomes a class-wide default of a
// source class, taken by the objects created afterwards. The repository
// keeps none of them itself.

void ZDataRepository::SetAutoDataSetName(const QString& text)
{
    ZTimeMeasurement::SetAutoTimeName(text);
}

void ZDataRepository::SetDefaultRunFormatString(const QString& text)
{
    ZUserEnteredDataMeasurement::SetDefaultRunFormatString(text);
}

void ZDataRepository::SetTimeDefaultLongName(const QString& text)
{
    ZTimeMeasurement::SetDefaultLongName(text);
}

void ZDataRepository::SetTimeDefaultShortName(const QString& text)
{
    ZTimeMeasurement::SetDefaultShortName(text);
}

void ZDataRepository::SetTimeDefaultMeasurementName(const QString& text)
{
    ZTimeMeasurement::SetDefaultMeasurementName(text);
}

void ZDataRepository::SetTimeDefaultGenericName(const QString& text)
{
    ZTimeMeasurement::SetDefaultGenericName(text);
}

void ZDataRepository::SetTimeDefaultSymbolName(const QString& text)
{
    ZTimeMeasurement::SetDefaultSymbolName(text);
}

void ZDataRepository::SetFrequencyDefaultName(const QString& text)
{
    ZFrequencyMeasurement::SetDefaultName(text);
}

// ---- The calculator's services, registered by the calculation manager ----

void ZDataRepository::RegisterCalculationServices(ZCalculationSupport::ICalculationServices* services)
{
    d->mCalculationServices = services;
}

void ZDataRepository::UnregisterCalculationServices()
{
    d->mCalculationServices = nullptr;
}

ZCalculationSupport::ICalculationServices* ZDataRepository::GetCalculationServices() const
{
    return d->mCalculationServices;
}

// ---- State read by callers ----

bool ZDataRepository::IsStarted() const
{
    return d->mStarted;
}

QString ZDataRepository::GetCrossRunName() const
{
    return d->names.mCrossRunName;
}

QString ZDataRepository::GetCrossRunStandardDeviationName() const
{
    return d->names.mCrossRunStandardDeviationName;
}

const QList<ZDataSource*>& ZDataRepository::GetDataSourceList() const
{
    return d->registry.mDataSources;
}

const QList<ZDataRepository::RegisteredSystemConstant>& ZDataRepository::GetRegisteredSystemConstants() const
{
    return d->mRegisteredSystemConstants;
}

double ZDataRepository::GetCollectionStopTime() const
{
    return d->runs.mStopTime;
}

const QList<QString>& ZDataRepository::GetOpenProblems() const
{
    return d->saveOpen.mOpenProblems;
}
