#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/interfaces/IBundleHost.h"
#include "datarepository/interfaces/IDataSourceHost.h"
#include "datarepository/parameters/ZDataSummary.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class IDataStorage;
class ZDataBundle;
class ZDataMeasurement;
class ZDataRepositoryPrivate;
class ZDataSource;
class ZDataTimer;
class ZExperimentalConstant;
class ZSingleValueDataSource;
class ZTimer;
class ZTimerElapsedEventArgs;
class ZVideoDataSource;
class ZVideoSnapshotDataSource;

namespace Drovek {
class IDrovek;
class IMeasurement;
class InterfaceSubtypeChangedEventArgs;
class MeasurementAddedEventArgs;
class MeasurementEventArgs;
class MeasurementQueryEventArgs;
class MeasurementRemovedEventArgs;
class SensorEventArgs;
class SensorQueryEventArgs;
class VideoMeasurementEventArgs;
class VideoMeasurementRemovedEventArgs;
class VideoSensorConnectionEventArgs;
class VideoSensorEventArgs;
class VideoSensorQueryEventArgs;
class VideoSensorRemovedEventArgs;
} // namespace Drovek

namespace ZData {
class IDataTimeSyncAndControl;
class IDataTimer;
class IIndependentMeasurement;
class IMultiMeasurementDataTransport;
class IImmediateCalculation;
class IModelRangeMeasurement;
class ZDataReplayTimeUpdatedEventArgs;
} // namespace ZData

// The data repository: the process-wide owner of the experiment's data
// sources, the maker and resolver of data tokens, the keeper of the default
// names and of the registered system constants, and the mirror of the
// hardware hub's measurements. It lives on the main thread from
// StartRepository to StopRepository; Reset empties it for each new
// experiment. The storage factories and the calibration-run name are static
// forwards to ZDataStorageFactory and ZCalibrationRunName, which data sets
// and storages use without a repository.
//
// Every source, live or deleted, is in the source list in registration
// order; an identifier appears at most once in it, so the identifier index
// answers what a walk of the list would.
class ZCrossRunMeasurement;

class ZDataRepository : public ZData::IRepository,
                        public ZData::IRepositoryRunControl,
                        public ZData::IRepositoryTrialControl,
                        public ZData::IDataSourceHost,
                        public ZData::IBundleHost,
                        public ZEventHandlerHost
{
public:
    // ---- Storage factories (ZDataStorageFactory) ----
    // A text storage (Text) or a numeric storage (Numeric), with the given
    // keep-trailing-empty and delete-file-on-delete flags, initialised for
    // the initial size and given the epsilon. Null for any other type. The
    // storage belongs to the caller until it hands it to a data set.
    static IDataStorage* CreateBufferDataStorage(ZData::BufferStorageType::Enum type,
        unsigned int initialSize, double epsilon, bool keepTrailingEmpty, bool deleteFileOnDelete);
    static IDataStorage* CreateIntervalDataStorage(double interval);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, unsigned int steps);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, double increment);
    static IDataStorage* CreateIndexDataStorage();
    // A new, empty storage of the same kind and settings as the given one;
    // null for kinds that cannot be made so.
    static IDataStorage* CreateDataStorageFromStorage(IDataStorage* model);

    // The name of calibration runs, with "%1" for the group number.
    static QString GetCalibrationRunNameTemplate();
    static void SetCalibrationRunNameTemplate(const QString& text);

    // A physical constant the application registered; each new or opened
    // experiment gets one experimental constant per record.
    struct RegisteredSystemConstant
    {
        ZData::ConfiguredSystemConstantType::Enum type = ZData::ConfiguredSystemConstantType::None;
        QString name;
        QString symbol;
        ZDataValue value;
        // CustomUnit (exactly) means the unit is the custom unit text.
        ZData::UnitType::Enum unitType = ZData::UnitType::NoUnit;
        ZData::GenericMeasurementType::Enum genericType = ZData::GenericMeasurementType::Unknown;
        QString customUnit;
    };

    ZDataRepository();
    // Shuts the repository down first.
    ~ZDataRepository() override;

    ZDataRepository(const ZDataRepository&) = delete;
    ZDataRepository& operator=(const ZDataRepository&) = delete;

    // ---- Life cycle ----
    // The single instance, or null.
    static ZDataRepository* Instance();
    // Both create and start the single instance (Initialize).
    static void Start();
    // Destroys the single instance, then stops the parameter manager.
    static void Stop();
    // Creates the single instance when there is none, prepares the
    // class-wide services and starts it; a started instance ignores it.
    static void Initialize();
    void Startup();
    // Builds the master sources; runs at start-up and on every reset.
    void CommonInit();
    void Shutdown();
    bool IsStarted() const;
    // Destroys the released bundles, then the released proxies.
    void DoGarbageCollection();
    // A storage could not grow; reported once per collection, on the next
    // turn of the main loop, through RepositoryError.
    void NotifyDataStorageOverflow() override;
    void OnGarbageCollectionTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnRepositoryTaskTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);

    // ---- Default names ----
    void SetIndexGroupName(const QString& text) override;
    void SetFrequencyGroupName(const QString& text) override;
    void SetClockGroupName(const QString& text) override;
    void SetUserEnteredDataGroupName(const QString& text) override;
    void SetSenseAndControlGroupName(const QString& text) override;
    void SetCalculationsGroupName(const QString& text) override;
    void SetExperimentConstantsGroupName(const QString& text) override;
    void SetVideoGroupName(const QString& text) override;
    void SetUnnamedDefaultName(const QString& text) override;
    void SetPreviewDataSetName(const QString& text) override;
    void SetCrossRunName(const QString& text) override;
    void SetCrossRunStandardDeviationName(const QString& text) override;
    QString GetCrossRunName() const override;
    QString GetCrossRunStandardDeviationName() const override;
    void SetCalibrationRunName(const QString& text) override;
    void SetVideoAnalysisGroupName(const QString& text) override;
    void SetBinsNameFormat(const QString& text) override;
    void SetCountsNameFormat(const QString& text) override;
    void SetFFTNameFormat(const QString& text) override;
    void SetFrequencyNameFormat(const QString& text) override;
    void SetUserClockTimeNameFormat(const QString& text) override;
    void SetPredictionSetNameFormat(const QString& text) override;
    // The name format of a new prediction data set ("%1": its number).
    QString GetPredictionSetNameFormat() const;
    // The number of the next prediction data set; the first is 1.
    unsigned int TakeNextPredictionNumber();
    void SetPreparingDataText(const QString& text) override;
    void SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum format) override;
    ZData::UnitFormat::Enum GetUnitFormatForDefaultUnits() override;
    void Reset() override;

    // ---- Forwarded default names (time, user-entered runs, frequency) ----
    // Each passes its text to a source class's class-wide default; the
    // range data-set name is with the model ranges below.
    void SetAutoDataSetName(const QString& text) override;
    void SetDefaultRunFormatString(const QString& text) override;
    void SetTimeDefaultLongName(const QString& text) override;
    void SetTimeDefaultShortName(const QString& text) override;
    void SetTimeDefaultMeasurementName(const QString& text) override;
    void SetTimeDefaultGenericName(const QString& text) override;
    void SetTimeDefaultSymbolName(const QString& text) override;
    void SetFrequencyDefaultName(const QString& text) override;

    // ---- Registry ----
    int GetNumDataSources(ZData::DataSourceType::Enum type) override;
    ZData::IDataSource* GetDataSource(const ExperimentUID& id) override;
    ZData::IDataSource* GetDeletedDataSource(const ExperimentUID& id) override;
    ZData::IDataMeasurement* GetDataMeasurement(const ExperimentUID& id) override;
    ZData::ISensorMeasurement* GetSensorMeasurement(const ExperimentUID& id) override;
    ZData::ISingleValueDataSource* GetSingleValueDataSource(const ExperimentUID& id) override;
    ZData::IVideoDataSource* GetVideoDataSource(const ExperimentUID& id) override;
    ZData::IVideoAnalysisMeasurement* GetVideoAnalysisMeasurement(const ExperimentUID& id) override;
    ZData::IDataInfo* GetDataMeasurementDataSetInfo(
        const ExperimentUID& sourceID, const ExperimentUID& setID) override;
    bool AddDataSource(ZData::IDataSource* source) override;
    bool RemoveDataSource(const ExperimentUID& id, bool recoverable) override;
    bool RecoverDataSource(const ExperimentUID& id) override;
    void ReplaceDataSource(
        const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag) override;

    // Registers the source, raises DataSourceAdded and associates it with
    // the independent masters. False, changing nothing, for null and for an
    // identifier the list already holds (live or deleted); the caller then
    // still owns the object.
    bool _AddDataSource(ZDataSource* source);
    // Hands the token to the time, date-time, index and wavelength masters.
    void AddIndpendentMeasurementAssociation(const ZDataToken& token);
    // The live source with that identifier, or null (also for the null identifier).
    ZDataSource* FindDataSource(const ExperimentUID& id) const;
    // The deleted source with that identifier, or null.
    ZDataSource* FindDeletedDataSource(const ExperimentUID& id) const;
    // The object behind a source's face, for the kinds the repository holds; null otherwise.
    static ZDataSource* GetActualDataSource(ZData::IDataSource* face);
    // Deletes the live source recoverably, or destroys it.
    void RemoveDataSourceFromList(const ExperimentUID& id, bool recoverable);
    // Destroys the deleted source with that identifier; false when there is none.
    bool RemoveDeletedDataSource(const ExperimentUID& id);
    // Destroys a live cross-run source with that identifier.
    void CleanUpCrossRunFromList(const ExperimentUID& id, bool flag);
    // Destroys every source; afterwards the list is empty and the masters null.
    void RemoveAllDataSources();
    // Every source in registration order, deleted ones included.
    const QList<ZDataSource*>& GetDataSourceList() const;

    // The kinds the repository treats as data measurements: 1000 to 1005,
    // 1007 and 1009 to 1017 (not index 1006, frequency 1008 or cross-run).
    static constexpr bool IsRepositoryDataMeasurement(ZData::DataSourceType::Enum type)
    {
        return (type >= 1000 && type <= 1005) || type == 1007 || (type >= 1009 && type <= 1017);
    }

    // A live video (200) or snapshot (202) source; both record runs.
    static bool IsLiveVideoSource(ZDataSource* source);

    // ---- Channel identifiers in sensor measurement names ----
    void DetermineWhichMeasurementsNeedToShowChannelID();
    void DetermineWhichMeasurementsNeedToShowSymbolChannelID() override;
    void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(ZDataSource* source);
    void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(ZDataSource* source);
    void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        ZDataSource* source, const QString& previousName, const QString& newName) override;

    // ---- Registered system constants ----
    void RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum type, const QString& name,
        const QString& symbol, const ZDataValue& value, ZData::GenericMeasurementType::Enum generic,
        ZData::UnitType::Enum unit) override;
    void RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum type, const QString& name,
        const QString& symbol, const ZDataValue& value, const QString& customUnit) override;
    const QList<RegisteredSystemConstant>& GetRegisteredSystemConstants() const;
    // Adds a constant for each record whose type no system constant of the
    // experiment (live or deleted) has yet.
    void AddRegisteredSystemConstants();
    void AddRegisteredSystemConstant(RegisteredSystemConstant& record);
    // Destroys every constant that is not user defined, deleted ones too.
    void RemoveRegisteredSystemConstants();
    // Gives the constant the names of the first record of its type, if any.
    void ResetRegisteredSystemConstantNames(ZExperimentalConstant* constant);

    // ---- Experimental constants ----
    ZDataToken AddExperimentalConstant(
        const QString& name, const ZDataValue& value, bool userConstant) override;
    ZDataToken AddExperimentalConstant(
        const QString& name, const ZDataValue& value, bool userConstant, const QString& unit) override;
    // Names the source, gives it the value, registers it and raises
    // DataSourceAdded; returns its token. Takes the source in every case: one
    // whose identifier the list already holds is destroyed, and the answer
    // is the empty token (also for null).
    ZDataToken AddNewSingleValueDataSource(
        const QString& name, ZSingleValueDataSource* source, const ZDataValue& value);

    // ---- User-entered data ----
    ZDataToken AddUserEnteredData(const QString& name, ZData::DataType::Enum type, bool followsRuns) override;
    ZDataToken AddUserEnteredData(
        const QString& name, ZData::DataType::Enum type, bool followsRuns, const ExperimentUID& id) override;
    ZDataToken AddBufferedUserEnteredData(const QString& name, ZData::BufferStorageType::Enum storage,
        ZData::IndependentVariableType::Enum independent, bool followsRuns) override;
    ZDataToken AddSenseAndControlMeasurement(const QString& name, ZData::DataType::Enum type,
        ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
        const ExperimentUID& id) override;
    // Names the measurement and registers it; its token. Takes the object in
    // every case: one whose identifier the list already holds is destroyed,
    // and the answer is the empty token (also for null).
    ZDataToken AddNewDataMeasurement(const QString& name, ZDataMeasurement* measurement);

    // ---- Video sources and video analysis ----
    ZDataToken AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum generic, const QString& name,
        const QString& qualifier, ZData::IndependentVariableType::Enum independent,
        Drovek::IVideoSensor* sensor, ZData::IAnalysisObjectInfo* info) override;
    ZData::IVideoDataSource* CreateVideoDataSource(const QString& name) override;
    ZData::IVideoDataSource* CreateVideoSnapshotDataSource(const QString& name, bool withoutCamera) override;
    // Names the video source through its face and registers it without the
    // independent masters; its token. Takes the object: one whose identifier
    // the list already holds is destroyed, and the answer is the empty token.
    ZDataToken AddVideoDataSource(const QString& name, ZData::IVideoDataSource* face, ZDataSource* source);
    // The video file source (type 200) with that identifier (a live one), or
    // behind the object; null otherwise.
    ZVideoDataSource* GetActualVideoSource(const ExperimentUID& id) const;
    static ZVideoDataSource* GetActualVideoSource(ZDataSource* source);

    // ---- Model ranges ----
    // A new model range named name with a new identifier, not registered:
    // the caller owns it. Steps above 0 give it the range begin to end in
    // that many steps; otherwise it has no range until its expression comes.
    ZData::IModelRangeMeasurement* CreateModelRange(const QString& name, double begin, double end, int steps);
    // A calculated constant under the name with that identifier (a new one
    // for a null identifier); as with a model range, the caller registers it.
    ZData::IImmediateCalculation* CreateImmediateCalculation(
        const QString& name, const ExperimentUID& id) override;
    // A calculation (1007) or a run- or trial-parameter calculation (1016,
    // 1017) under the name, not registered; it joins a running replay.
    ZData::IDataMeasurement* CreateCalculationMeasurement(
        const QString& name, ZData::DataSourceType::Enum type, const ExperimentUID& id) override;
    // The name of every new range data set.
    void SetCalculationRangeDataSetDefaultName(const QString& text) override;
    void SetCalculationModelDataSetDefaultName(const QString& text) override;
    void SetCalculationSetDataSetDefaultName(const QString& text) override;

    // ---- Collection state ----
    bool IsCollectingData() override;
    ZData::RecordingMode::Enum GetCollectionRecordingMode() override;
    unsigned int EstimateCountOfSamples(double period, bool fixedBuffer) const override;
    bool IsReplayChanging() override;
    ZData::DataCollectionEventArgs GetDataCollectionState() override;
    QVector<ZDataAddress> GetManualSamplingTargets() override;

    // ---- Data tokens ----
    ZDataToken GetDataToken(const ExperimentUID& sourceID, const ExperimentUID& setID) const override;
    ZDataToken GetDataToken(
        const ExperimentUID& sourceID, const ExperimentUID& setID, ZData::UnitType::Enum unit) const override;
    ZDataToken GetDataToken(
        const ExperimentUID& sourceID, const QString& setName, ZData::UnitType::Enum unit) const override;
    ZDataToken GetTimeDataToken() const override;
    ZDataToken GetDateTimeDataToken() const override;
    ZDataToken GetIndexDataToken() const override;
    ZDataToken GetWavelengthDataToken() const override;
    ZDataToken GetWildCardDataToken() const override;
    bool CompareTokens(
        const ZDataToken& a, const ZDataToken& b, ZData::MatchCriteria::Enum criteria) const override;
    ExperimentUID GetDataSetIDFromDataGroupID(const ExperimentUID& sourceID,
        ZData::DataParameter::DataGroup::Enum group, unsigned int number) const override;
    void GetDataGroupAndNumber(const ZDataToken& token, ZData::DataParameter::DataGroup::Enum& group,
        unsigned int& number) const override;
    void GetDataGroupAndNumber(const ExperimentUID& sourceID, const ExperimentUID& setID,
        ZData::DataParameter::DataGroup::Enum& group, unsigned int& number) const override;
    void GetListOfDataGroupsForDataSource(
        const ExperimentUID& sourceID, QList<ZData::DataParameter::DataGroup::Enum>& groups) override;
    ZData::IDataRead* GetDataFromToken(const ZDataToken& token) const override;
    ExperimentUID GetCurrentMonitorSetID() const override;
    bool GetDataSetName(QString& name, const ZDataToken& token) const override;
    // Sets the unit without asking whether it converts.
    static void SetTokenUnit(ZDataToken& token, ZData::UnitType::Enum unit);
    // The empty token: the repository keeps no master frequency measurement.
    ZDataToken GetFrequencyDataToken() const;
    ZDataToken GetIndependentMeasurementTypeDataToken(
        ZData::IndependentMeasurementType::Enum type) const override;
    // Appends the run numbers of every sensor measurement (deleted ones too)
    // that the list does not hold yet.
    void GetListOfRunsForSensorMeasurements(QVector<unsigned int>& runs) override;
    // Takes a proxy out of the list; it is destroyed on the next turn of the main loop.
    void ReleaseIndependentMeasurementType(ZData::IIndependentMeasurement* measurement) override;

    // ---- Independent masters and proxies (time, date-time, wavelength) ----
    // A bundle's own measurement of the type, following the master of that
    // type; listed without an added event and without master associations.
    // Null for an unknown type.
    ZData::IIndependentMeasurement* AddProxyIndependentMeasurement(
        ZData::IndependentMeasurementType::Enum type, ZDataBundle* bundle) override;
    // The wavelength master (CommonInit's first master).
    void CreateMasterWavelengthMeasurement();
    // The time and date-time masters, in that order.
    void CreateMasterTimeMeasurements();
    // The data timer, bound to the master time measurement.
    void CreateDataTimer();

    // ---- Index measurement: the master and the bundles' proxies ----
    // Creates the master index measurement (one reference, marked master) and
    // appends it without an added event; does nothing while a master exists.
    void CreateMasterIndexMeasurement();
    // A new hidden index proxy (a bundle's index axis), appended without an
    // added event; returns its face (null only if the list refused it).
    ZData::IIndependentMeasurement* CreateIndexProxy();

    // ---- References and names ----
    QString GetNamingConventionName(ZData::IDataSource* source) override;
    void AddMeasurementReference(const ZDataToken& token) override;
    void RemoveMeasurementReference(const ZDataToken& token) override;
    void SetAutoReferenceSensorMeasurements(bool on) override;
    ZData::IDataSource* FindDataSource(
        const QString& name, ZData::NamingConventionID::Enum convention) const override;
    bool CheckDuplicateMeasurementName(
        const QString& name, ZData::NamingConventionID::Enum convention) const override;
    bool CheckDuplicateMeasurementNameWithID(const QString& name, ZData::NamingConventionID::Enum convention,
        const ExperimentUID& id) const override;
    // The long-name check for a source that is (or is not) a sensor
    // measurement; other sources may take a sensor measurement's long name.
    bool CheckDuplicateMeasurementName(const QString& name, ZData::NamingConventionID::Enum convention,
        bool forSensorMeasurement, bool ignoreSensorMeasurements) const;

    // ---- Hardware hub handlers ----
    void OnCanRemoveMeasurement(Drovek::IDrovek& hub, Drovek::MeasurementQueryEventArgs& query);
    void OnCanRemoveSensor(Drovek::IDrovek& hub, Drovek::SensorQueryEventArgs& query);
    void OnBeginAddingMeasurementsHandler(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnEndAddingMeasurementsHandler(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnBeginRemovingMeasurementsHandler(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnEndRemovingMeasurementsHandler(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorAdded(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorChannelIDNameChanged(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnVideoSensorAdded(Drovek::IDrovek& hub, Drovek::VideoSensorEventArgs& args);
    void OnVideoSensorRemoved(Drovek::IDrovek& hub, Drovek::VideoSensorRemovedEventArgs& args);
    void OnVideoSensorRestored(Drovek::IDrovek& hub, Drovek::VideoSensorEventArgs& args);
    void OnVideoSensorConnected(Drovek::IDrovek& hub, Drovek::VideoSensorConnectionEventArgs& args);
    void OnVideoSensorDisconnected(Drovek::IDrovek& hub, Drovek::VideoSensorConnectionEventArgs& args);
    // A camera may go unless a video source of it holds a recorded file or
    // is shown somewhere.
    void OnCanRemoveVideoSensor(Drovek::IDrovek& hub, Drovek::VideoSensorQueryEventArgs& query);
    // A video (or snapshot) source follows each video measurement of the hub.
    void OnVideoMeasurementAdded(Drovek::IDrovek& hub, Drovek::VideoMeasurementEventArgs& args);
    void OnVideoMeasurementRemoved(Drovek::IDrovek& hub, Drovek::VideoMeasurementRemovedEventArgs& args);
    void OnVideoMeasurementRestored(Drovek::IDrovek& hub, Drovek::VideoMeasurementEventArgs& args);
    void OnInterfaceSubtypeChanged(Drovek::IDrovek& hub, Drovek::InterfaceSubtypeChangedEventArgs& args);
    // ---- Sensor measurements following the hub's measurements ----
    // A second sensor measurement bound to the real one's hardware
    // measurement, named name; its token, or the empty token for null.
    ZDataToken AddVirtualSensorMeasurement(ZData::ISensorMeasurement* real, const QString& name) override;
    // Creates and binds a sensor measurement, or recovers the deleted one
    // when asked to restore; without restore, a deleted source with the
    // identifier (and its virtual copies) is destroyed first.
    void OnMeasurementAdded(Drovek::IDrovek& hub, Drovek::MeasurementAddedEventArgs& args);
    void OnMeasurementRestored(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args);
    void OnMeasurementRemoved(Drovek::IDrovek& hub, Drovek::MeasurementRemovedEventArgs& args);
    void OnMeasurementValid(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args);
    void OnMeasurementInvalid(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args);
    void OnSensorConnectedOrDisconnected(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    // Every sensor measurement bound to the hardware measurement, deleted ones included, re-checks its
    // connection.
    void CheckSensorMeasurementConnections(Drovek::IMeasurement* hardware);

    // ---- Runs, trials and replay ----
    // What the collection state is busy with; Replay while a run is replayed.
    struct CollectionKind
    {
        enum Enum : int { None = 0, RunData = 1, RemoteRunData = 2, LoggedData = 3, Replay = 4 };
    };
    void DeleteDataRun(ZData::DataParameter::DataGroup::Enum group, unsigned int number, bool recoverable,
        ZData::DeleteRunReason::Enum reason) override;
    void RecoverDataRun(const ExperimentUID& run) override;
    void DeleteDataRun(const ExperimentUID& run, ZData::DeleteRunReason::Enum reason) override;
    bool DoesRunDataSetExist(ZData::DataParameter::DataGroup::Enum group, unsigned int number) const override;
    bool DoesRunDataExistInAnySet(
        ZData::DataParameter::DataGroup::Enum group, unsigned int number) const override;
    void DeleteCalibrationDataRun(
        const ExperimentUID& run, bool recoverable, ZData::DeleteRunReason::Enum reason) override;
    void RecoverCalibrationDataRun(const ExperimentUID& run) override;
    void DeleteDataSets(
        ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set, bool recoverable) override;
    void RecoverDataSets(ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set) override;
    void DeleteDataSets(ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set) override;
    ZData::IDataReplayControl* GetDataReplayControl() const override;
    void StartDataReplay(ZData::DataParameter::DataGroup::Enum group, unsigned int run) override;
    void StopDataReplay() override;
    ExperimentUID AddTrial(unsigned int number, const QString& name) override;
    void DeleteTrial(unsigned int number, bool recoverable) override;
    void RecoverTrial(const ExperimentUID& trial) override;
    void PermanentlyDeleteTrial(const ExperimentUID& trial) override;
    bool DoesTrialExist(unsigned int number) const override;
    void SetCurrentTrial(unsigned int number) override;
    unsigned int GetCurrentTrial() const override;
    int MoveRunToTrial(unsigned int run, unsigned int trial) override;
    // Deletes the run's parameter set and its data set in every live source
    // that follows runs; a user-entered table that keeps its sets names the
    // run's set after the run instead.
    void _DeleteDataRun(const ExperimentUID& run, bool recoverable, ZData::DeleteRunReason::Enum reason);
    // Give one data set of a live data measurement that offset for its
    // independent (dependent) values: 0, InvalidOperation when the set cannot
    // be offset, InvalidValue when there is no such source or set.
    int OffsetIndependentData(const ExperimentUID& sourceID, const ExperimentUID& setID, double offset);
    int OffsetDependentData(
        const ExperimentUID& sourceID, const ExperimentUID& setID, double offset) override;
    // Releases the held-back data-set events of the time masters, then of
    // every other live data measurement.
    void ResumeAllMeasurementEventFiring();
    // Every live data measurement moves its replayed data to the new time.
    void OnReplayTimeUpdated(
        ZData::IDataReplayControl& control, ZData::ZDataReplayTimeUpdatedEventArgs& args);

    // ---- Snapshot measurements (histogram and spectrum snapshots) ----
    // A new snapshot measurement of the base source for that kind, filed as
    // a new data measurement under the name; its token (empty when refused).
    ZDataToken AddSnapshotMeasurement(ZData::GenericMeasurementType::Enum generic, const QString& name,
        const ExperimentUID& baseSourceID, ZData::MeasurementSnapshotType::Enum kind) override;
    // The name format (one "%1" for a source name) of the measurement of
    // relationship kind 0 (horizontal values) or 1 (vertical values) of a
    // histogram or spectrum snapshot; empty for any other kind.
    QString GetSnapshotNameFormat(
        ZData::MeasurementSnapshotType::Enum kind, int relationshipKind) const override;
    // ---- Calculation services ----
    void RegisterCalculationServices(ZCalculationSupport::ICalculationServices* services) override;
    void UnregisterCalculationServices() override;
    ZCalculationSupport::ICalculationServices* GetCalculationServices() const override;

    // ---- The experiment clock, replay players and clock timers ----
    // The data timer (the fifth master) and its face; null while absent.
    ZDataTimer* GetDataTimerObject() const;
    ZData::IDataTimer* GetDataTimer() const;
    // The token of the data timer's data set; empty without a data timer.
    ZDataToken GetDataTimerToken() const;
    // Players join (or leave) the replay through the data timer.
    void RegisterDataReplayTimeSync(ZData::IDataTimeSyncAndControl* player);
    void UnregisterDataReplayTimeSync(ZData::IDataTimeSyncAndControl* player);
    // While a device records remotely, moves the substitute replay clock.
    void SynchronizeExperimentClockTime(const ZDataValue& time);
    bool HasSurrogateTimeSync() const;
    // Stops whatever collection runs: run data, remote run data, logged
    // data or a replay.
    void StopDataCollection();
    // A measurement received the run's stop time: once every source that
    // expects one has it, the data timer may announce the stop.
    void NotifyReceivedStopTime(ZDataSource* source) override;
    // Gives the data timer the run's count-down, or clears it.
    void SetDataTimerCountdown(double countdown, bool countdownOn);
    // A real stop time is not announced by the data timer until every
    // source has received it.
    void HoldDataTimerStopNotice(double stopTime);
    // While nothing is collected, the data timer starts afresh.
    void ResetIdleDataTimer();
    // The end of remote run data also ends the data timer's collection.
    void StopRemoteDataTimer();
    // A new user clock timer named "!UserClockTime %1!" with a running number.
    ZDataToken AddUserClockTimer(bool tracksRuns, bool useFixedLengthDataSets);
    // A new configurable measurement with a new identifier, under the name.
    ZDataToken AddConfigurableMeasurement(const QString& name, ZData::GenericMeasurementType::Enum generic,
        ZData::DataParameter::DataGroup::Enum group, ZData::BufferStorageType::Enum storage,
        ZData::DataType::Enum dataType, ZData::IndependentVariableType::Enum independent,
        ZData::IndependentVariableType::Enum natural, bool singleDataSet, bool tracksRuns,
        int runTrackingMode, bool persist);
    // A measurement of a run or trial parameter the tables know and do not
    // hide, named after the parameter; the empty token otherwise.
    ZDataToken AddParameterReferenceMeasurement(const ExperimentUID& parameter) override;

    // ---- Cross-run statistics ----
    // The pair of internal cross-run measurements of a source: the mean
    // (group 14) named name and the standard deviation (group 15) named name
    // followed by "SD", both registered. The mean one.
    ZCrossRunMeasurement* CreateCrossRunMeasurement(const ExperimentUID& source, const QString& name);
    // The runs of the source both of its cross-run measurements include
    // (made first when there are none); computed again.
    void UpdateCrossRunDataSource(const ExperimentUID& source, const QVector<int>& runs);
    // One run more or less in the lists; nothing is computed again.
    void UpdateSingleCrossRunDataSource(const ExperimentUID& source, int run, bool include);
    // The cross-run measurements of the source, mean first.
    QList<ZCrossRunMeasurement*> GetCrossRunMeasurements(const ExperimentUID& source) const;

    // ---- Measurement data transport ----
    // Packets of every sensor measurement's run data set, from index 0; the
    // caller owns the batch.
    ZData::IMultiMeasurementDataTransport* GetDataTransportForSensorMeasurements(
        unsigned int runNumber, bool noLimit, int previewCount);
    // Packets from the start index stored for each measurement (0 when
    // absent), only for data sets that hold data.
    ZData::IMultiMeasurementDataTransport* GetDataTransportForSensorMeasurementsAtIndex(
        unsigned int runNumber, bool noLimit, const QMap<ExperimentUID, unsigned int>& startIndexes);
    // An empty batch for receiving, owned by the caller.
    ZData::IMultiMeasurementDataTransport* ConstructDataTransportObject();
    // Writes every packet of the batch, in order.
    void SynchronizeSensorMeasurementsViaDataTransport(ZData::IMultiMeasurementDataTransport* batch);

protected:
    // The face of a source, or null for null.
    static ZData::IDataSource* FaceOf(ZDataSource* source);
    // The source's face as the given kind's face, or null.
    template<class Face> static Face* FaceAs(ZDataSource* source)
    {
        return dynamic_cast<Face*>(FaceOf(source));
    }
    // The only two places that change the list; they keep the index in step.
    // AppendSource refuses null and an identifier already held.
    bool AppendSource(ZDataSource* source);
    void TakeSource(ZDataSource* source);
    // Each raises only when the event has subscribers.
    void RaiseDataSourceAdded(ZDataSource* source);
    void RaiseDataSourceRemoved(ZDataSource* source, bool recoverable);
    void RaiseDataSourceRecovered(ZDataSource* source);
    // The live sensor measurements in list order.
    QList<ZDataSource*> LiveSensorMeasurements() const;
    // The masters that exist, in the order time, date-time, index, wavelength.
    QList<ZData::IIndependentMeasurement*> IndependentMasters() const;
    // The time and date-time masters that exist, in that order.
    QList<ZData::IIndependentMeasurement*> TimeMasters() const;
    // The token of a master source, or the empty token when it is absent.
    static ZDataToken MasterToken(ZDataSource* master);
    void SubscribeHub();
    void UnsubscribeHub();

    // ---- Run data collection and bundle factories ----
public:
    // Starting, keeping and stopping a collection. A start while collecting
    // is ignored; a stop while idle still stamps the run's stop time.
    void StartCollectingRunData(ZData::DataParameter::DataGroup::Enum group, unsigned int number,
        const QString& name, ZData::RecordingMode::Enum mode, double countdown, bool countdownOn,
        double stopTime) override;
    void ResumeCollectingRunData(unsigned int number) override;
    void StartKeepingCollectedData(double start, double before) override;
    ZData::DataError::Enum KeepSample(const ZDataAddress& address, ZDataValue& value) override;
    void StopCollectingRunData() override;
    void StartCollectingLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString& name) override;
    void StartCollectingRemoteLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString& name) override;
    void StopCollectingLoggedData() override;
    void StopCollectingRemoteLoggedData() override;
    void StartCollectingRemoteRunData(ZData::DataParameter::DataGroup::Enum group, unsigned int number,
        const QString& name, ZData::RecordingMode::Enum mode) override;
    void StopCollectingRemoteRunData() override;
    void CreateRun(
        ZData::DataParameter::DataGroup::Enum group, unsigned int number, const QString& name) override;
    void SetManualSamplingTarget(const ZDataAddress& address) override;
    void SetManualSamplingTargets(const QVector<ZDataAddress>& targets) override;
    ZDataAddress GetManualSamplingTarget() override;
    void NotifyMonitorRunSampleRateChanged(Drovek::ISensor* sensor, double period) override;
    void SetRunStopTime(double stopTime) override;
    // Rounds the rate down to the series 50, 25, 20, 10, 5, 2.5, 2, 1 ...
    // 1e-8; false, leaving it, below 1e-8.
    static bool GetValidSampleRate(double& rate);
    // The run's parameter set for the hub's sensors, recording Continuous;
    // an empty name becomes "!Run <number>!".
    void PrepareNewRunParameters(const ExperimentUID& run, unsigned int number, QString name) override;
    // Creates (or keeps, when it already names this run) the number's
    // parameter set and writes trial, number, name, mode and sample rates.
    void AddNewRunParameters(const Drovek::SensorCollection& sensors, const ExperimentUID& run,
        unsigned int number, QString name, ZData::RecordingMode::Enum mode);
    double GetCollectionStopTime() const;

    // Bundle kinds register a maker once they exist; a kind without one
    // cannot be created. A null maker takes the kind's maker away.
    using DataBundleMaker = ZDataBundle* (*)(ZData::IDataBundleOwner* owner);
    static void RegisterDataBundleKind(ZData::BundleType::Enum kind, DataBundleMaker maker);
    static bool IsDataBundleKindRegistered(ZData::BundleType::Enum kind);
    // Registers the makers of the kinds this library builds (every
    // repository does so when it is made).
    static void RegisterBuiltInDataBundleKinds();
    ZData::IDataBundle* CreateDataBundle(
        ZData::BundleType::Enum kind, ZData::IDataBundleOwner* owner) override;
    void ReleaseBundleInterface(ZData::IDataBundle* bundle) override;
    IBundleDetail* GetIBundleDetailInterface(ZData::IDataBundle* bundle) override;
    // The measurement behind the face for kinds 1000 to 1017 except index
    // and frequency; null otherwise.
    static ZDataMeasurement* GetActualDataMeasurement(ZData::IDataSource* source);
    // The experimental constant or immediate calculation behind the
    // argument; the identifier form looks among the live sources.
    static ZSingleValueDataSource* GetActualSingleValueSource(ZData::IDataSource* source);
    static ZSingleValueDataSource* GetActualSingleValueSource(ZDataSource* source);
    ZSingleValueDataSource* GetActualSingleValueSource(const ExperimentUID& id) const;
    // Some sensor measurement, deleted ones included, holds a run set with that identifier.
    bool DoesAnySensorMeasurementHaveRun(const ExperimentUID& dataSetId) const;
    // Some live, bound measurement of a GPS position sensor (sensor group 24
    // of the datasheet library) holds data; of consecutive measurements of
    // one sensor only the first is asked. False while no library is there.
    bool HasGPSData() const;

protected:
    // Chooses the run identifier: the number's parameter set's for runs,
    // else a new one.
    ExperimentUID ChooseRunGroupID(ZData::DataParameter::DataGroup::Enum group, unsigned int number) const;
    void StartCollectingLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString& name, bool remote);
    // Stamps RunStopTime on a run and forgets the run identifier.
    void FinishStoppedRun();
    void RaiseCollectionEvent(bool started, bool resumed);
    // The time masters, every live measurement that follows runs, then the
    // data timer: the measurements a run start or keep reaches, in that order.
    // The live video and snapshot sources, which record runs too, go to
    // videoAction in their place in the list.
    void ForEachRunCollectingMeasurement(const std::function<void(ZDataMeasurement*)>& action,
        const std::function<void(ZDataSource*)>& videoAction = {});
    // Each live video (200) and snapshot (202) source, in list order.
    void ForEachLiveVideoSource(const std::function<void(ZVideoDataSource*)>& fileAction,
        const std::function<void(ZVideoSnapshotDataSource*)>& snapshotAction);
    // Deletes the released bundles, oldest first.
    void DeleteReleasedBundles();
    // The held bundle whose consumer face that is, or null.
    ZDataBundle* FindHeldBundle(ZData::IDataBundle* face) const;

    // ---- Data summary tree ----
public:
    // Empties the root, then fills it with what the definition asks for and
    // exists now: sensors, sources by kind, their data sets, parameters.
    // The filters pass down the whole walk; generic and unit -1 mean none.
    void GetDataSummaryList(ZDataSummary& root, const ZDataSummaryDefinition& definition,
        DataSummaryFilter::Enum filter, ZData::DataSetFilter::Enum setFilter,
        ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit,
        const QList<ZData::GenericMeasurementType::Enum>& excluded);
    // The shape most pickers show: sensors, expansion port, video analysis,
    // user-entered data, sense and control, calculations, histogram, time.
    void GetStockMeasurementGroupDefinition(ZDataSummaryDefinition& definition) const;

    bool SensorHasMeasurementWithDataSets(Drovek::ISensor* sensor) const;
    bool SensorHasMeasurementWithGenericTypeAndUnitFamily(Drovek::ISensor* sensor,
        ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit) const;
    static bool SourceMatchesGenericMeasurementTypeAndUnitFamily(ZDataSummary* node, ZDataSource* source,
        ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit);
    bool ConstantsHasMeasurementWithGenericTypeAndUnitFamily(ZDataSummary* node,
        DataSummaryFilter::Enum filter, ZData::GenericMeasurementType::Enum generic,
        ZData::UnitType::Enum unit, ZData::DataSourceType::Enum kind) const;

protected:
    // What every group builder of the walk shares.
    struct SummaryFilters
    {
        DataSummaryFilter::Enum mFilter;
        ZData::DataSetFilter::Enum mSetFilter;
        ZData::GenericMeasurementType::Enum mGeneric;
        ZData::UnitType::Enum mUnit;
        const QList<ZData::GenericMeasurementType::Enum>& mExcluded;
    };
    void ConstructDataSummaryGroup(
        ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters);
    void ConstructSensorSummaryNodes(ZDataSummary* node, const ZDataSummaryDefinition* child,
        const SummaryFilters& filters, bool leaveOutExpansionPort);
    void ConstructMeasurementSummaryNodes(
        ZDataSummary* node, const ZDataSummaryDefinition* child, const SummaryFilters& filters);
    void ConstructDataSetSummaryNodes(ZDataSummary* node, const SummaryFilters& filters);
    void ConstructCalcEquationDataSummaryGroup(ZDataSummary* node, const ZDataSummaryDefinition* definition,
        ZDataSummaryType::Enum type, const SummaryFilters& filters);
    // The immediate calculations whose expressions are no equations.
    void ConstructCalcConstantDataSummaryGroup(ZDataSummary* node, const ZDataSummaryDefinition* definition,
        ZDataSummaryType::Enum type, const SummaryFilters& filters);
    void ConstructExpConstDataSummaryGroup(ZDataSummary* node, const ZDataSummaryDefinition* definition,
        ZDataSummaryType::Enum type, bool immediate, const SummaryFilters& filters);
    void ConstructVideoAnalysisSummaryGroup(ZDataSummary* node, const ZDataSummaryDefinition* definition,
        ZDataSummaryType::Enum type, const SummaryFilters& filters);
    // A "!Hidden Sources!" group under node, walked for hidden sources only.
    void ConstructHiddenSourcesSummaryGroup(
        ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters);
    // The hidden video-analysis measurements of the group's analysis object.
    void ConstructHiddenDataSourcesGroup(
        ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters);
    void ConstructSystemDataParamSummaryGroup(ZDataSummary* node, const ZDataSummaryDefinition* definition);
    // A type-11 node for the source under node, walked with the definition.
    void AddSourceSummaryNode(ZDataSummary* node, ZDataSource* source,
        const ZDataSummaryDefinition* definition, const SummaryFilters& filters);

    static inline ZDataRepository* sInstance = nullptr;

    // ---- Saving and opening the repository section ----
public:
    // Writes the "DataRepository" section: the selection manager, the three
    // time masters, every live persistent source once, the run parameters
    // and the current trial.
    void Save(QDomElement& element);
    // Appends one "DataSource" element per live persistent source not yet
    // written in this pass (called by Save).
    void SaveDataSources(QDomElement& element);
    // Reads the section into a repository reset for a new experiment. Never
    // fails outright: whatever cannot be taken from the file is left out,
    // logged and listed in GetOpenProblems, and the repository stays usable.
    void Open(QDomElement& element);
    // Recreates the sources of the "DataSource" children (called by Open).
    void OpenDataSources(QDomElement& element);
    // What the last Open left out or replaced, one log line each in file
    // order; empty when it took everything the section held.
    const QList<QString>& GetOpenProblems() const;

protected:
    // Registers a source Open created; a source without an identifier or
    // whose identifier is held already is destroyed. False when destroyed.
    bool RegisterOpenedSource(ZDataSource* source);
    // Appends the run numbers of the sensor measurement's run sets once each.
    static void AddRunNumbersOfSensorMeasurement(ZDataSource* source, QVector<unsigned int>& runs);
    // Checks every storage file the section names before anything is opened.
    void CheckOpenedStorageFiles(const QDomElement& section);
    void AddOpenProblem(const QString& text);

    // The repository's state, for its own files and for test doubles that
    // set up a state directly (ZDataRepositoryPrivate.h).
    ZDataRepositoryPrivate& Internals() { return *d; }
    const ZDataRepositoryPrivate& Internals() const { return *d; }

private:
    std::unique_ptr<ZDataRepositoryPrivate> d;
};

namespace ZData {
// Creates and starts the repository (and the parameter manager).
void StartRepository();
// Destroys the repository, then stops the parameter manager.
void StopRepository();
} // namespace ZData

// True when both are sensor measurements of two different programmable
// control devices (sensor 2501 or 2502) on different interfaces.
bool DataSourcesBelongToDravinSensors(ZData::IDataSource* a, ZData::IDataSource* b);
