#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IUserEnteredDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class ZDataSet;
namespace ZData {
class ZDataChangedEventArgs;
}

// A measurement of values the user types, pastes or imports (type 1001).
// It keeps one data set per run while its sets follow the runs (data group
// Run), or a free list of numbered sets otherwise (data group
// UserEnteredData). Values are usually held as text; while the declared data
// type is "decided from the values" every set's changes are watched, the
// first value that is not a number is remembered, and the display precision
// follows the decimals typed. Run-following sets of runs without sensor data
// get a tracking identifier that callers keep while the set behind it is
// replaced; every data-set operation accepts either identifier.
class ZUserEnteredDataMeasurement
    : public ZDataMeasurementFace<ZDataMeasurement, ZData::IUserEnteredDataMeasurement>
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using IndependentType = ZData::IndependentVariableType::Enum;
    // The row index as independent variable: an index storage is made.
    static constexpr IndependentType RowIndexIndependent = IndependentType(2);

    // A run-following set's stable handle and the set that now carries its data.
    struct PreCreatedDataSetTracking
    {
        ExperimentUID mTrackingID;
        ExperimentUID mSystemID;
        QString mName;
        bool mDeleted = false;
    };

    // Names the run parameter sets that CheckRunParameters makes ("%1" the run number).
    static QString sDefaultRunFormatString;
    static void SetDefaultRunFormatString(const QString& format);

    // For opening: everything else comes from Open.
    ZUserEnteredDataMeasurement();
    ZUserEnteredDataMeasurement(const ExperimentUID& id, ZData::BufferStorageType::Enum storage,
        IndependentType independent, bool followsRuns, bool persistent);
    ZUserEnteredDataMeasurement(
        const ExperimentUID& id, ZData::DataType::Enum type, IndependentType independent, bool followsRuns);
    ZUserEnteredDataMeasurement(const ExperimentUID& id, ZData::DataType::Enum type,
        IndependentType independent, IndependentType natural, bool followsRuns);
    // Deletes every set, then raises the final deleted event.
    ~ZUserEnteredDataMeasurement() override;

    // ---- The user-entered face ----
    void CreateUEDDataSet(ExperimentUID& id, const QString& name) override;
    void CreateUEDDataSet(ExperimentUID& id, const QString& name, unsigned int number) override;
    void DeleteUEDDataSet(const ExperimentUID& id, bool keepRecoverable) override;
    void RecoverUEDDataSet(const ExperimentUID& id) override;
    void SetDataType(ZData::DataType::Enum type) override;
    void SetDataSetsTrackRuns(bool on) override;
    void SetDataSetCreationFollowsRuns(bool on) override;
    void SetDataSetDeletionFollowsRuns(bool on) override;
    void SetNewDataSetCopiesPriorDataSet(bool on) override;
    bool DataSetCreationFollowsRuns() override;
    bool DataSetDeletionFollowsRuns() override;
    bool NewDataSetCopiesPriorDataSet() override;
    bool DataSetsTrackRuns() override;

    // The declared type, or for "decided from the values": text while a
    // text value is known, else numbers once there are values.
    ZData::DataType::Enum GetDataType() override;
    ZData::DataType::Enum GetDeclaredDataType() const { return mDeclaredDataType; }
    void SetAutoDetectNumberFormat(bool on);
    bool GetAutoDetectNumberFormat() const { return mAutoDetectNumberFormat; }
    // Turns auto-detection of the precision off, stores and announces the formatter.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;

    // Gives tracking records to the sets of runs that hold no sensor data.
    void ResolvePrecreatedDataSets(QVector<unsigned int>& runNumbers);
    // Asks the repository for run parameters for sets whose run has none.
    void CheckRunParameters();
    bool HasMoreThanOneDataValue();
    // The number after the highest run set; lastID that set (NullSetID for none).
    unsigned int GetNextRunNumber(ExperimentUID& lastID);
    ExperimentUID FindSystemIDFromTrackingID(const ExperimentUID& trackingID) const;
    ExperimentUID FindSystemIDFromTrackingIDDeleted(const ExperimentUID& trackingID) const;
    // The set behind a tracking identifier, else the identifier itself.
    ExperimentUID GetValidSystemID(const ExperimentUID& id) const;
    const std::vector<std::unique_ptr<PreCreatedDataSetTracking>>& GetTrackingRecords() const
    {
        return mTracking;
    }
    unsigned int GetNextDataSetNumber() const { return mNextDataSetNumber; }
    ExperimentUID GetTextDataSetID() const { return mTextDataSetID; }
    unsigned int GetTextValueIndex() const { return mTextValueIndex; }

    // ---- Reads that accept a tracking identifier ----
    ZData::IDataRead* GetData(const ExperimentUID& id) override;
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& id) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& id) override;
    ZData::IDataInfo* GetDataInfo(DataGroup group, unsigned int number) override;
    ZData::IDataInfo* GetDeletedDataInfo(const ExperimentUID& id) override;
    ZData::IDataInfo* GetDeletedDataInfo(DataGroup group, unsigned int number) override;
    ZDataSet* GetDataSet(const ExperimentUID& id) override;
    ZDataSet* GetDataSet(DataGroup group, unsigned int number) override;
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& id) override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override;
    int GetDataSourceCategory() override;
    bool IsUserCreated() override;
    DataGroup GetDefaultDataGroup() override;
    QString GetMeasurementName() override;
    void ResetDefaults() override;
    bool CanSetCustomUnit() override;
    bool CanChangeGenericType() override;
    bool CanChangeBaseUnit() override;
    bool IsCalculated() override;
    bool IsDiscreteData() override;
    bool SupportsDataSets() override;
    bool SupportsRuns() override;
    bool IsTimerBased(bool& timerBased) override;
    bool ExpectsOneValuePerDataSet() override;
    double GetResolution() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override;
    IndependentType GetIndependentVariableType() override;
    IndependentType GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    IndependentType GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    bool HasRegularInterval() override;
    bool IsStartValueOnInterval(const ExperimentUID& setID) override;
    double GetRegularInterval() override;
    double GetIndependentVariableDefaultAccuracy() override;
    SamplingRate GetSampleRate(const ExperimentUID& setID) override;
    void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control) override;
    void StopDataReplay() override;

    // ---- Data sets and collection ----
    void DeleteDataSet(const ExperimentUID& id, bool keep, ZData::DeleteRunReason::Enum reason) override;
    // Brings back the deleted set and drops any copy that replaced it.
    void RecoverDataSet(const ExperimentUID& id) override;
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void StopCollectingData(double stopTime) override;
    void StartCollectingRemoteData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode) override;
    void StopCollectinRemoteData() override;
    bool GetCurrentDataSetState() override;
    void UpdateCurrentDataSet() override;
    bool SavesDataSets() override;

    // ---- Saving ----
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    // The look at the opened values that ends Open: converts texts saved
    // under another decimal point, finds a text value, sets the precision.
    void ExamineOpenedValues(const QDomElement& element);

    // ---- Type detection ----
    // The first index in first..last whose text is not a number, or
    // 0xFFFFFFFF; decimals rises to the most decimals read before it.
    unsigned int SearchForStringData(ZDataSet* set, unsigned int first, unsigned int last, int& decimals);
    // The same; an empty separator is detected from the first text that shows one.
    unsigned int SearchForStringData(
        ZDataSet* set, unsigned int first, unsigned int last, int& decimals, QString& separator);
    // Over every non-empty set but excluded; found names the set holding the text value.
    unsigned int SearchForStringData(
        const ExperimentUID& excluded, ExperimentUID& found, bool& sawValues, int& decimals);
    static void TestDecimalSeparator(
        const QString& text, QString& separator, bool& notANumber, int& decimals);
    // Rewrites every text holding `from` with `to`; the last index changed, or 0xFFFFFFFF.
    unsigned int ReplaceDecimalSeparator(
        ZDataSet* set, const QString& from, const QString& to, int& decimals);
    void OnDataValuesHaveChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args);

protected:
    // Gives each recorded run a data set (a copy of the nearest earlier set when some exist).
    void CreateDataSetsForExistingRuns();
    ZDataSet* _CreateDataSet(DataGroup group, unsigned int number, const QString& nameFormat,
        const ExperimentUID& copySource, ExperimentUID& id);
    ZDataSet* _CreateDataSetWithTracking(DataGroup group, unsigned int number, const QString& nameFormat,
        const ExperimentUID& copySource, ExperimentUID& id);
    void _DeleteUEDDataSet(
        const ExperimentUID& id, bool keepRecoverable, ZData::DeleteRunReason::Enum reason);
    void ConnectDataNotificationHandler(ZDataSet* set);
    void DisconnectDataNotificationHandler(ZDataSet* set);
    void ConnectDataNotificationHandlers();
    void DisconnectDataNotificationHandlers();
    void RaiseDataTypeChangedEvent(int previous, int current);
    // Gives the formatter the precision and announces the change.
    void ApplyPrecision(int decimals);
    void AppendTrackingRecord(const ExperimentUID& trackingID, ZDataSet* set);

    ZData::BufferStorageType::Enum mBufferStorageType = ZData::BufferStorageType::Text;
    ZData::DataType::Enum mDeclaredDataType = ZData::DataType::Enum(0);
    unsigned int mNextDataSetNumber = 1;
    IndependentType mIndependentType = RowIndexIndependent;
    IndependentType mNaturalIndependentType = RowIndexIndependent;
    ExperimentUID mTextDataSetID;
    unsigned int mTextValueIndex = 0xFFFFFFFFu;
    bool mAutoDetectNumberFormat = true;
    ZData::DataType::Enum mEvaluatedDataType = ZData::DataType::Enum(0);
    bool mCreationFollowsRuns = false;
    bool mDeletionFollowsRuns = false;
    bool mCopiesPriorDataSet = false;
    std::vector<std::unique_ptr<PreCreatedDataSetTracking>> mTracking;
};
