#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/api/MeasurementSnapshotType.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/api/ZRepositoryEventArgs.h"

#include <QList>
#include <QString>
#include <QVector>

class IBundleDetail;
class ZDataSource;
class ZDataValue;
namespace ZCalculationSupport {
class ICalculationServices;
}
namespace Drovek {
class IVideoSensor;
}

// A manual-sampling target: a data token and the row index of the sample
// (-1 for none). The empty address has the empty token and index -1.
class ZDataAddress : public ZDataToken
{
public:
    ZDataAddress() = default;
    ZDataAddress(const ZDataToken& token, int index)
        : ZDataToken(token)
        , mIndex(index)
    { }
    ZDataAddress(const ZDataAddress& other) = default;
    ZDataAddress& operator=(const ZDataAddress& other) = default;

    friend bool operator==(const ZDataAddress& a, const ZDataAddress& b)
    {
        return a.mIndex == b.mIndex && static_cast<const ZDataToken&>(a) == static_cast<const ZDataToken&>(b);
    }
    friend bool operator!=(const ZDataAddress& a, const ZDataAddress& b) { return !(a == b); }

    int mIndex = -1;
};

namespace ZData {

class IDataBundle;
class IDataBundle1D;
class IDataBundle2D;
class IDataBundleCurveFit;
class IDataBundleFFT;
class IDataBundleHistogram;
class IDataBundlenD;
class IDataBundleOwner;
class IDataInfo;
class IDataMeasurement;
class IDataRead;
class IAnalysisObjectInfo;
class IDataSource;
class IIndependentMeasurement;
class ISensorMeasurement;
class ISingleValueDataSource;
class IVideoAnalysisMeasurement;
class IImmediateCalculation;
class IVideoDataSource;

// A collection started or stopped; also the record in which the repository
// answers its current collection state.
class DataCollectionEventArgs : public ZEventArgs
{
public:
    DataCollectionEventArgs() = default;
    DataCollectionEventArgs(RecordingMode::Enum mode, RecordingMode::Enum previousMode, double countdownTime,
        bool countdownOn, const ExperimentUID& runGroupID, bool resumed)
        : mRecordingMode(mode)
        , mPreviousRecordingMode(previousMode)
        , mCountdownTime(countdownTime)
        , mCountdownOn(countdownOn)
        , mRunGroupID(runGroupID)
        , mResumed(resumed)
    { }

    RecordingMode::Enum mRecordingMode = RecordingMode::None;
    RecordingMode::Enum mPreviousRecordingMode = RecordingMode::None;
    // Seconds.
    double mCountdownTime = 0.0;
    bool mCountdownOn = false;
    // The run being recorded; null when none.
    ExperimentUID mRunGroupID;
    // True only when an interrupted run is resumed.
    bool mResumed = false;
};

// The manual-sampling targets changed.
class ManualSamplingTargetsChangedEventArgs : public ZEventArgs
{
public:
    ManualSamplingTargetsChangedEventArgs(
        const QVector<ZDataAddress>& oldTargets, const QVector<ZDataAddress>& newTargets)
        : mOldTargets(oldTargets)
        , mNewTargets(newTargets)
    { }
    QVector<ZDataAddress> mOldTargets;
    QVector<ZDataAddress> mNewTargets;
};

// A data source's generic type or base unit changed; fired on the
// repository's event with the repository as sender.
class ZDataSourceGenericTypeUnitChangedArgs : public ZEventArgs
{
public:
    ZDataSourceGenericTypeUnitChangedArgs(IDataSource* source, int previousGenericType, int previousBaseUnit)
        : mSource(source)
        , mPreviousGenericType(previousGenericType)
        , mPreviousBaseUnit(previousBaseUnit)
    { }
    IDataSource* mSource;
    int mPreviousGenericType;
    int mPreviousBaseUnit;
};

// The data repository: the owner of every data source of the experiment,
// the maker and resolver of data tokens and the keeper of the default
// names new objects receive. It runs on the main thread only. The
// repository implements it and registers itself in sInstance while it
// exists. Lookups by identifier never match the null identifier; "live"
// means registered and not deleted.
class IRepository
{
public:
    virtual ~IRepository() = default;

    // ---- Default names (placeholders until the application sets them) ----
    virtual void SetIndexGroupName(const QString& text) = 0;
    virtual void SetFrequencyGroupName(const QString& text) = 0;
    virtual void SetClockGroupName(const QString& text) = 0;
    virtual void SetUserEnteredDataGroupName(const QString& text) = 0;
    virtual void SetSenseAndControlGroupName(const QString& text) = 0;
    virtual void SetCalculationsGroupName(const QString& text) = 0;
    virtual void SetExperimentConstantsGroupName(const QString& text) = 0;
    virtual void SetVideoGroupName(const QString& text) = 0;
    virtual void SetUnnamedDefaultName(const QString& text) = 0;
    virtual void SetPreviewDataSetName(const QString& text) = 0;
    virtual void SetCrossRunName(const QString& text) = 0;
    virtual void SetCrossRunStandardDeviationName(const QString& text) = 0;
    // Also the name data sets give calibration runs ("%1": group number).
    virtual void SetCalibrationRunName(const QString& text) = 0;
    virtual void SetVideoAnalysisGroupName(const QString& text) = 0;
    virtual void SetBinsNameFormat(const QString& text) = 0;
    virtual void SetCountsNameFormat(const QString& text) = 0;
    virtual void SetFFTNameFormat(const QString& text) = 0;
    virtual void SetFrequencyNameFormat(const QString& text) = 0;
    virtual void SetUserClockTimeNameFormat(const QString& text) = 0;
    virtual void SetPredictionSetNameFormat(const QString& text) = 0;
    virtual void SetPreparingDataText(const QString& text) = 0;

    // ---- Forwarded default names (time, user-entered runs, frequency, ranges) ----
    // Each becomes a class-wide default of a source class, taken by objects
    // created afterwards; the repository keeps none of them.
    virtual void SetAutoDataSetName(const QString& text) = 0;
    virtual void SetDefaultRunFormatString(const QString& text) = 0;
    virtual void SetTimeDefaultLongName(const QString& text) = 0;
    virtual void SetTimeDefaultShortName(const QString& text) = 0;
    virtual void SetTimeDefaultMeasurementName(const QString& text) = 0;
    virtual void SetTimeDefaultGenericName(const QString& text) = 0;
    virtual void SetTimeDefaultSymbolName(const QString& text) = 0;
    virtual void SetFrequencyDefaultName(const QString& text) = 0;
    virtual void SetCalculationRangeDataSetDefaultName(const QString& text) = 0;
    // Names of a calculation's model data set and of its single data set.
    virtual void SetCalculationModelDataSetDefaultName(const QString& text) = 0;
    virtual void SetCalculationSetDataSetDefaultName(const QString& text) = 0;

    // -1 until set; sensor measurements read it when they connect.
    virtual void SetUnitFormatForDefaultUnits(UnitFormat::Enum format) = 0;
    virtual UnitFormat::Enum GetUnitFormatForDefaultUnits() = 0;

    // Empties the repository for a new experiment: only the master sources
    // and the registered system constants remain.
    virtual void Reset() = 0;

    // The number of live, visible sources of that type.
    virtual int GetNumDataSources(DataSourceType::Enum type) = 0;
    // The source's name under its own naming convention; empty for null.
    virtual QString GetNamingConventionName(IDataSource* source) = 0;

    // ---- Finding sources: each answers the live source's face, or null ----
    virtual IDataSource* GetDataSource(const ExperimentUID& id) = 0;
    // The deleted but recoverable source with that identifier, or null.
    virtual IDataSource* GetDeletedDataSource(const ExperimentUID& id) = 0;
    // A camera's video (type 200) or snapshot (202) source.
    virtual IVideoDataSource* GetVideoDataSource(const ExperimentUID& id) = 0;
    // Sources that hold data sets of their own (video, 1000 to 1017).
    virtual IDataMeasurement* GetDataMeasurement(const ExperimentUID& id) = 0;
    virtual ISensorMeasurement* GetSensorMeasurement(const ExperimentUID& id) = 0;
    // Experimental constants and immediate calculations.
    virtual ISingleValueDataSource* GetSingleValueDataSource(const ExperimentUID& id) = 0;
    // A measurement of a tracked video-analysis object (type 1009).
    virtual IVideoAnalysisMeasurement* GetVideoAnalysisMeasurement(const ExperimentUID& id) = 0;
    virtual IDataInfo* GetDataMeasurementDataSetInfo(
        const ExperimentUID& sourceID, const ExperimentUID& setID)
        = 0;

    // ---- System constants, added to every new experiment ----
    virtual void RegisterSystemConstant(ConfiguredSystemConstantType::Enum type, const QString& name,
        const QString& symbol, const ZDataValue& value, GenericMeasurementType::Enum generic,
        UnitType::Enum unit)
        = 0;
    virtual void RegisterSystemConstant(ConfiguredSystemConstantType::Enum type, const QString& name,
        const QString& symbol, const ZDataValue& value, const QString& customUnit)
        = 0;

    // ---- Experimental constants ----
    // Makes a constant with a new identifier, named and given the value,
    // and registers it; its token, or the empty token when it could not be
    // registered. The second form gives the constant a custom unit text.
    virtual ZDataToken AddExperimentalConstant(
        const QString& name, const ZDataValue& value, bool userConstant)
        = 0;
    virtual ZDataToken AddExperimentalConstant(
        const QString& name, const ZDataValue& value, bool userConstant, const QString& unit)
        = 0;
    // A virtual sensor measurement: a second source of the real one's
    // hardware measurement, named name; its token, or the empty token.
    virtual ZDataToken AddVirtualSensorMeasurement(ISensorMeasurement* real, const QString& name) = 0;

    // ---- User-entered data ----
    // Makes a user-entered measurement named `name` (a new identifier when
    // id is null, independent variable the row index) and registers it;
    // its token, or the empty token when the identifier is already held.
    virtual ZDataToken AddUserEnteredData(const QString& name, DataType::Enum type, bool followsRuns) = 0;
    virtual ZDataToken AddUserEnteredData(
        const QString& name, DataType::Enum type, bool followsRuns, const ExperimentUID& id)
        = 0;
    // The same with a new identifier, the given storage and independent variable, persistent.
    virtual ZDataToken AddBufferedUserEnteredData(const QString& name, BufferStorageType::Enum storage,
        IndependentVariableType::Enum independent, bool followsRuns)
        = 0;
    // A block program's output: follows the runs; a new identifier when id is null.
    virtual ZDataToken AddSenseAndControlMeasurement(const QString& name, DataType::Enum type,
        IndependentVariableType::Enum independent, IndependentVariableType::Enum natural,
        const ExperimentUID& id)
        = 0;

    // ---- Registering, deleting, recovering, replacing ----
    // Registers a source made by a create operation. False, leaving the
    // object with the caller, for null, for an unknown kind and for an
    // identifier the repository already holds (live or deleted).
    virtual bool AddDataSource(IDataSource* source) = 0;
    // Deletes the source (recoverably, or for good) with its dependants.
    // False for unknown identifiers, system constants and kinds that follow
    // the hardware or the experiment (sensors, time, index, cross-run ...).
    virtual bool RemoveDataSource(const ExperimentUID& id, bool recoverable) = 0;
    // False when no deleted source has the identifier or a live one has it.
    virtual bool RecoverDataSource(const ExperimentUID& id) = 0;
    // The replacement takes over the old source's names and display
    // settings; both must be live. The old source stays registered.
    virtual void ReplaceDataSource(const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag)
        = 0;

    // ---- Collection state ----
    virtual bool IsCollectingData() = 0;
    virtual RecordingMode::Enum GetCollectionRecordingMode() = 0;
    // While true, bundles hold back their data-change notices.
    virtual bool IsReplayChanging() = 0;
    // How many samples a new storage reserves for data arriving at that
    // period: few in manual sampling, a fixed count with fixedBuffer.
    virtual unsigned int EstimateCountOfSamples(double period, bool fixedBuffer) const = 0;
    // The current collection state (mode None, null run, no countdown while
    // idle) and the manual-sampling targets; bundles copy both when made.
    virtual DataCollectionEventArgs GetDataCollectionState() = 0;
    virtual QVector<ZDataAddress> GetManualSamplingTargets() = 0;
    // Takes back a bundle's private independent measurement; null, a master
    // and a measurement the repository does not hold are ignored.
    virtual void ReleaseIndependentMeasurementType(IIndependentMeasurement* measurement) = 0;

    // ---- Data tokens: each answers the empty token when it finds nothing ----
    virtual ZDataToken GetDataToken(const ExperimentUID& sourceID, const ExperimentUID& setID) const = 0;
    virtual ZDataToken GetDataToken(
        const ExperimentUID& sourceID, const ExperimentUID& setID, UnitType::Enum unit) const = 0;
    virtual ZDataToken GetDataToken(
        const ExperimentUID& sourceID, const QString& setName, UnitType::Enum unit) const = 0;
    virtual ZDataToken GetTimeDataToken() const = 0;
    virtual ZDataToken GetDateTimeDataToken() const = 0;
    virtual ZDataToken GetIndexDataToken() const = 0;
    virtual ZDataToken GetWavelengthDataToken() const = 0;
    virtual ZDataToken GetWildCardDataToken() const = 0;
    virtual bool CompareTokens(
        const ZDataToken& a, const ZDataToken& b, MatchCriteria::Enum criteria) const = 0;
    virtual ExperimentUID GetDataSetIDFromDataGroupID(
        const ExperimentUID& sourceID, DataParameter::DataGroup::Enum group, unsigned int number) const = 0;
    // Group 0xFFF and number 0xFFFFFFFF when nothing is found.
    virtual void GetDataGroupAndNumber(
        const ZDataToken& token, DataParameter::DataGroup::Enum& group, unsigned int& number) const = 0;
    virtual void GetDataGroupAndNumber(const ExperimentUID& sourceID, const ExperimentUID& setID,
        DataParameter::DataGroup::Enum& group, unsigned int& number) const = 0;
    virtual void GetListOfDataGroupsForDataSource(
        const ExperimentUID& sourceID, QList<DataParameter::DataGroup::Enum>& groups)
        = 0;
    // The read face of the token's data set, or null.
    virtual IDataRead* GetDataFromToken(const ZDataToken& token) const = 0;
    virtual ExperimentUID GetCurrentMonitorSetID() const = 0;
    // The run's name from the run parameters, else the data set's own name.
    virtual bool GetDataSetName(QString& name, const ZDataToken& token) const = 0;

    // ---- References and names ----
    virtual void AddMeasurementReference(const ZDataToken& token) = 0;
    virtual void RemoveMeasurementReference(const ZDataToken& token) = 0;
    // While on, every live sensor measurement carries one reference of its own.
    virtual void SetAutoReferenceSensorMeasurements(bool on) = 0;
    virtual IDataSource* FindDataSource(const QString& name, NamingConventionID::Enum convention) const = 0;
    // True when the name is already taken under the convention.
    virtual bool CheckDuplicateMeasurementName(
        const QString& name, NamingConventionID::Enum convention) const = 0;
    virtual bool CheckDuplicateMeasurementNameWithID(
        const QString& name, NamingConventionID::Enum convention, const ExperimentUID& id) const = 0;

    // Called after a source's long name changed, before its name event.
    virtual void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        ZDataSource* source, const QString& previousName, const QString& newName)
        = 0;
    // Called after a source's symbol name changed and its event was raised.
    virtual void DetermineWhichMeasurementsNeedToShowSymbolChannelID() = 0;

    // ---- Bundle factories ----
    // A new bundle of the kind for the owner, held until released; null
    // while no maker for the kind is registered.
    virtual IDataBundle* CreateDataBundle(BundleType::Enum kind, IDataBundleOwner* owner) = 0;
    // The same for one kind, through that kind's interface: null while the
    // kind has no maker, and null (the bundle given back at once) when its
    // maker makes another interface. The interface's header is included
    // where these are called.
    template<class Face = IDataBundle1D> Face* CreateDataBundle1D(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::OneInput, owner);
    }
    template<class Face = IDataBundle2D> Face* CreateDataBundle2D(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::TwoInput, owner);
    }
    template<class Face = IDataBundlenD> Face* CreateDataBundlenD(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::NInput, owner);
    }
    template<class Face = IDataBundleHistogram> Face* CreateDataBundleHistogram(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::Histogram, owner);
    }
    template<class Face = IDataBundleCurveFit> Face* CreateDataBundleCurveFit(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::CurveFit, owner);
    }
    template<class Face = IDataBundleFFT> Face* CreateDataBundleFFT(IDataBundleOwner* owner)
    {
        return CreateDataBundleAs<Face>(BundleType::FFT, owner);
    }
    template<class Face> Face* CreateDataBundleAs(BundleType::Enum kind, IDataBundleOwner* owner)
    {
        IDataBundle* made = CreateDataBundle(kind, owner);
        Face* face = dynamic_cast<Face*>(made);
        if (made && !face)
            ReleaseBundleInterface(made);
        return face;
    }
    // Gives a bundle back; it is deleted on the next turn of the main loop.
    // Null, a bundle released before and one not made here are ignored.
    virtual void ReleaseBundleInterface(IDataBundle* bundle) = 0;
    // Null for null and for a bundle the repository does not hold.
    virtual IBundleDetail* GetIBundleDetailInterface(IDataBundle* bundle) = 0;
    // ---- Snapshot measurements (histogram and spectrum snapshots) ----
    // Makes a snapshot measurement of the base source with a new identifier
    // and files it as a data measurement under the name; its token.
    virtual ZDataToken AddSnapshotMeasurement(GenericMeasurementType::Enum generic, const QString& name,
        const ExperimentUID& baseSourceID, MeasurementSnapshotType::Enum kind)
        = 0;
    // The name format of kind 0 (horizontal) or 1 (vertical) measurements.
    virtual QString GetSnapshotNameFormat(MeasurementSnapshotType::Enum kind, int relationshipKind) const = 0;
    // ---- Video sources and video analysis ----
    // Makes a video-analysis measurement with a new identifier, the camera
    // and the tracked object (neither owned; both may be null) and the
    // object's name as qualifier; it joins a running replay and is filed as
    // a data measurement under the name. Its token.
    virtual ZDataToken AddVideoAnalysisMeasurement(GenericMeasurementType::Enum generic, const QString& name,
        const QString& qualifier, IndependentVariableType::Enum independent, Drovek::IVideoSensor* sensor,
        IAnalysisObjectInfo* info)
        = 0;
    // A video file source named name with a new identifier, not registered:
    // the caller registers it through AddDataSource (or deletes it).
    virtual IVideoDataSource* CreateVideoDataSource(const QString& name) = 0;
    // A snapshot source named name with a new identifier, registered at
    // once; withoutCamera for a source whose sets a page tool fills.
    virtual IVideoDataSource* CreateVideoSnapshotDataSource(const QString& name, bool withoutCamera) = 0;
    // A calculated constant under the name with that identifier (a new one
    // for a null identifier), not registered: the caller registers it.
    virtual IImmediateCalculation* CreateImmediateCalculation(const QString& name, const ExperimentUID& id)
        = 0;
    // A measurement of a run or trial parameter the tables know and do not
    // hide, named after the parameter; the empty token otherwise.
    virtual ZDataToken AddParameterReferenceMeasurement(const ExperimentUID& parameter) = 0;
    // A calculation under the name, not registered (the caller registers
    // it): type 1007 an ordinary calculation with that identifier, 1016 or
    // 1017 a run- or trial-parameter calculation whose identifier is the
    // parameter's; null for any other type. A null identifier draws a new
    // one (a parameter calculation without a parameter in the tables keeps
    // its results in its own reference data sets when internal).
    virtual IDataMeasurement* CreateCalculationMeasurement(
        const QString& name, DataSourceType::Enum type, const ExperimentUID& id)
        = 0;
    // ---- Calculation services ----
    // The calculator's services: the repository keeps the one registered
    // object (not owned; Reset keeps it) and hands it out, null before
    // registration and after unregistration. A new registration replaces
    // the previous one.
    virtual void RegisterCalculationServices(ZCalculationSupport::ICalculationServices* services) = 0;
    virtual void UnregisterCalculationServices() = 0;
    virtual ZCalculationSupport::ICalculationServices* GetCalculationServices() const = 0;

    // Each is raised only when it has subscribers. Reset drops the
    // subscribers of the first three; the others keep theirs.
    ZEvent<IRepository&, ZDataSourceEventArgs&> DataSourceAdded;
    ZEvent<IRepository&, ZDataSourceDeletedEventArgs&> DataSourceRemoved;
    ZEvent<IRepository&, ZDataSourceUndeletedEventArgs&> DataSourceRecovered;
    ZEvent<IRepository&, DataCollectionEventArgs&> StartedRecordingData;
    ZEvent<IRepository&, DataCollectionEventArgs&> StoppedRecordingData;
    ZEvent<IRepository&, const ManualSamplingTargetsChangedEventArgs&> ManualSamplingTargetsChanged;
    ZEvent<IRepository&, RepositoryErrorEventArgs&> RepositoryError;
    ZEvent<IRepository&, ZDataSourceReplacedEventArgs&> DataSourceReplaced;
    ZEvent<IRepository&, ZDataSourceGenericTypeUnitChangedArgs&> DataSourceGenericTypeUnitChanged;

    static inline IRepository* sInstance = nullptr;
};

// The process-wide repository, or null before start-up and after stop.
inline IRepository* Repository()
{
    return IRepository::sInstance;
}

} // namespace ZData
