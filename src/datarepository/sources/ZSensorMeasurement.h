#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

namespace Drovek {
class IMeasurement;
class ISensor;
class MeasurementPreferredColorChangedEventArgs;
class MeasurementNumFmtDigitsCountChangedEventArgs;
} // namespace Drovek

// The data source of one measurement of a connected hardware sensor (type
// 1000). Bound to its hardware measurement, it takes over the hardware's
// names, units, generic type, colour, accuracy and channel qualifier, and
// follows later colour and digit-count changes unless the user overrode
// them. A virtual sensor measurement is a second source bound to the same
// hardware measurement, with its own identifier and name; it remembers the
// identifier of the real one. The repository creates and owns them.
class ZSensorMeasurement : public ZDataMeasurementFace<ZDataMeasurement, ZData::ISensorMeasurement>
{
public:
    // The null identifier, no data group until a file gives one.
    ZSensorMeasurement();
    // A real sensor measurement under its hardware measurement's identifier.
    explicit ZSensorMeasurement(const ExperimentUID& id);
    // A virtual sensor measurement mirroring the real one with realID.
    ZSensorMeasurement(const ExperimentUID& id, const ExperimentUID& realID);
    // Clears the data sets, unbinds, then raises the final deleted event.
    ~ZSensorMeasurement() override;

    // ---- What a sensor measurement is ----
    ZData::DataSourceType::Enum GetDataSourceType() override;
    int GetDataSourceCategory() override;
    ZData::DataType::Enum GetDataType() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override;
    bool DataSetsTrackRuns() override;
    bool IsCalculated() override;
    bool IsDiscreteData() override;
    bool SupportsDataSets() override;
    bool SupportsRuns() override;
    bool ExpectsOneValuePerDataSet() override;
    double GetResolution() override;
    // Only a user-defined custom measurement lets the user change these.
    bool CanSetCustomUnit() override;
    bool CanChangeGenericType() override;
    bool CanChangeBaseUnit() override;
    // special: set when the sensor is the custom timer; the answer is the
    // sensor's timer flag (false when unbound).
    bool IsTimerBased(bool& special) override;
    bool IsVirtual() const { return !(mRealSensorMeasurementID == ExperimentUID::Null); }
    ExperimentUID GetRealSensorMeasurementID() const { return mRealSensorMeasurementID; }

    // ---- The hardware ----
    Drovek::ISensor* GetSensor() override;
    Drovek::IMeasurement* GetHardwareMeasurement() override;
    // Connected, switched on and enabled, and the measurement valid and enabled.
    bool CanCollectData() override;
    bool IsISEMeasurement() override;
    double GetMeasurementResolution();

    // Binds and takes over the hardware's settings; false (changing
    // nothing) for null or while a measurement is bound already.
    bool ConnectToMeasurement(Drovek::IMeasurement* measurement);
    // Unbinds; data sets and settings stay.
    void DisconnectFromMeasurement();
    // Raises MeasurementConnected or MeasurementDisconnected after the sensor's state.
    void CheckConnection();
    bool IsSensorConnected();
    bool ShouldQualifyWithInterfaceIDSansChannel();
    bool ShouldUsePortNotation();
    bool IsUserDefinedCustomMeasurement();

    // ---- Names and their channel qualifier ----
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetQualifiedLongName() override;
    QString GetQualifiedShortName() override;
    QString GetQualifiedSymbolName() override;
    void SetDataSourceNameQualifier(const QString& qualifier) override;
    QString GetDataSourceNameQualifier() override;
    // Always raises the qualifier event, also when unchanged.
    void SetShowDataSourceNameQualifier(bool show) override;
    bool GetShowDataSourceNameQualifier() override;
    void SetShowSymbolQualifierName(bool show) override;
    bool GetShowSymbolQualifierName() override;
    bool MatchesLongName(const QString& name) override;
    bool MatchesShortName(const QString& name) override;
    bool MatchesSymbolName(const QString& name) override;

    // ---- Units and types (only a user-defined custom measurement changes) ----
    void SetCustomGenericMeasurementTypeString(const QString& text) override;
    void SetCustomUnit(const QString& text, bool notify) override;
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit,
        bool alsoDefault, bool flag) override;
    void SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Enum type, const QString& text, bool flag) override;
    // Remembers whether the user changed the output mode or the digit count.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;
    void ResetDefaults() override;
    bool UserChangedOutputFormatMode() const { return mUserChangedOutputFormatMode; }
    bool UserChangedDigitsCount() const { return mUserChangedDigitsCount; }

    // ---- Time base and ranges, from the hardware ----
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    bool IsStartValueOnInterval(const ExperimentUID& setID) override;
    bool HasRegularInterval() override;
    double GetRegularInterval() override;
    double GetIndependentVariableDefaultAccuracy() override;
    // Sampled data unless the sensor is a timer.
    bool GetSensorTimingFlag() override;
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override;

    // ---- Collecting ----
    // Nothing happens while the sensor cannot collect. Otherwise a new
    // read-only set in the measurement's own group (or the transient group
    // 0x600 when asked for) becomes the current set and is fed by the
    // hardware's data stream; in manual and pre-start modes new values are
    // preview values until kept. A stop time of 0 sets none.
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    // Feeds the run's set again; data after the gap go into a new segment
    // unless the measurement expects framed data.
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    // Keeps the preview data from start (snapped to the sample grid) less the lead time.
    void StartKeepingData(
        double start, double lead, ZData::RecordingMode::Enum mode, double stopTime) override;
    // Keeps the current set's preview value at the index: only in Manual
    // mode (InvalidOperation otherwise) and with a current set
    // (UnitializedStorage otherwise).
    ZData::DataError::Enum KeepCurrentDataValue(unsigned int index, ZDataValue& value) override;
    // Unhooks the current set from the data stream, drops its preview data
    // and gives it the stop time; ignored while replaying.
    void StopCollectingData(double stopTime) override;
    // Data brought in from elsewhere: a set without the data stream.
    void StartCollectingRemoteData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode) override;
    void StopCollectinRemoteData() override;
    // A reference set whose run or trial filter changed is refilled; a run's
    // recorded set is never rewritten here.
    void _NotifyDataReadFilterChanged(const ExperimentUID& setID) override;
    // Whether the current set restarts its interval with the next data.
    bool GetCurrentDataSetState() override;
    // The repository's notice that the sample rate changed: the current set
    // restarts its interval with the next data.
    void UpdateCurrentDataSet() override;
    void UpdateCurrentDataSet(bool resetInterval);
    // The sensor's sample period recorded with the run; 0 for a timer or an unknown run.
    SamplingRate GetSampleRate(const ExperimentUID& setID) override;

    // ---- Persistence ----
    // The measurement's attributes, then the qualifier and its switch, the
    // user-changed formatter flags, which plain names differ from the
    // hardware's, and the real measurement's identifier of a virtual one.
    void Save(QDomElement& element) override;
    // Reads what Save writes; a qualifier from the file replaces the
    // hardware's unless the interface names its device itself, and a real
    // measurement keeps the hardware's generic type unless it is the
    // user-defined custom one.
    void Open(QDomElement& element) override;

    void OnMeasurementPreferredColorChanged(
        Drovek::IMeasurement& sender, Drovek::MeasurementPreferredColorChangedEventArgs& args);
    void OnMeasurementNumFmtDigitsCountChanged(
        Drovek::IMeasurement& sender, Drovek::MeasurementNumFmtDigitsCountChangedEventArgs& args);

private:
    // The run's set over fresh storages, added with its event; null when no storage could be made.
    ZDataSet* _CreateDataSet(const ExperimentUID& runID, DataGroup group, unsigned int number);
    bool CreateSensorDataStorage(
        ZData::IndependentVariableType::Enum type, IDataStorage** independent, IDataStorage** dependent);
    DataGroup CollectionGroup(DataGroup requested) const;
    void BeginCollectionInto(ZDataSet* set, bool live);
    void ApplyPreviewMode(ZDataSet* set, ZData::RecordingMode::Enum mode);

    // The hardware measurement's sensor, or null.
    Drovek::ISensor* BoundSensor() const;
    void LinkHardwareEvents(bool subscribe);
    // Qualifies a name with the interface or the channel, as the long name is qualified.
    QString QualifyWithHardware(const QString& name, bool symbolWhenOnlyChannel);

    Drovek::IMeasurement* mMeasurement = nullptr;
    ExperimentUID mRealSensorMeasurementID;
    QString mChannelIDName;
    bool mShowChannelIDName = false;
    bool mShowSymbolQualifierName = false;
    bool mQualifyWithInterfaceIDSansChannel = false;
    bool mUserChangedOutputFormatMode = false;
    bool mUserChangedDigitsCount = false;
};
