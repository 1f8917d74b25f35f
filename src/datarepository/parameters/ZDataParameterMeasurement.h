#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IAggregateDataSetOwner.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/ITrialMeasurement.h"
#include "datarepository/parameters/ZParameterSourceSupport.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

class QVariant;

namespace ZData {
class IDataParameterControl;
class IRepository;
class TrialEventArgs;
class ZDataParameterRowChangedEventArgs;
class ZDataParameterValueChangedEventArgs;
class ZRunMovedToTrialEventArgs;
} // namespace ZData

// One run parameter (type 1014, an entry per run) or trial parameter (1015,
// an entry per trial) shown as a measurement. The values stay in the
// parameter tables: each entry reads them through this object's access side
// when asked. It follows the parameter manager's value and row events and the
// repository's trial events, keeps two reference data sets holding every
// value (by run, and in the trial form by trial), in the run form one data
// set per trial with the values of that trial's runs, decides whether the
// values are numbers or text, widens or narrows the fixed precision of its
// number format to fit the values, and owns aggregate data sets. Its EUID is
// the parameter's. What it shares with the parameter calculations lives in
// its ZParameterSourceSupport. Main thread only.
class ZDataParameterMeasurement : public ZDataMeasurementFace<ZDataMeasurement, ZData::IDataMeasurement>,
                                  public ZData::ITrialMeasurement,
                                  public ZData::IDataParameterReferenceMeasurementAccess,
                                  public ZData::IAggregateDataSetOwner,
                                  public ZParameterSourceSupport::Owner
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using IndependentType = ZData::IndependentVariableType::Enum;

    // Data-set filter bit of the per-trial data sets (and, in the trial form, entries).
    static constexpr int TrialDataSetFilter = ZParameterSourceSupport::TrialDataSetFilter;

    // Empty, for Open.
    ZDataParameterMeasurement();
    // group 0x800 makes the trial form; anything else the run form.
    ZDataParameterMeasurement(DataGroup group, const ExperimentUID& parameter);
    ~ZDataParameterMeasurement() override;

    // ---- What this kind is ---------------------------------------------------------
    ZData::DataSourceType::Enum GetDataSourceType() override
    {
        return ZData::DataSourceType::Enum(mDataMeasSourceType);
    }
    int GetDataSourceCategory() override { return 1; }
    // Text for the sample-rate and recording-mode parameters and whenever a
    // value is not a number.
    ZData::DataType::Enum GetDataType() override;
    bool IsUserCreated() override { return mUserParameter; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool CanSetCustomUnit() override { return true; }
    bool CanChangeGenericType() override { return true; }
    bool CanChangeBaseUnit() override { return true; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return true; }
    double GetResolution() override { return ZData::MaxMeasurementResolution; }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Enum(0);
    }
    IndependentType GetIndependentVariableType() override { return IndependentType(7); }
    IndependentType GetNaturalIndependentVariableType(ExperimentUID&) override { return IndependentType(7); }
    // 7 for the run reference set, 8 for the trial reference set, else 2.
    IndependentType GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return this; }
    bool IsTrialForm() const
    {
        return mDataMeasSourceType == ZData::DataSourceType::TrialParameterMeasurement;
    }
    int GetDataTypeState() const { return mDataTypeState; }
    bool GetAutoDetectNumberFormat() const { return mAutoDetectNumberFormat; }

    // Also renames the parameter in the parameter tables.
    void SetLongName(const QString& name) override;
    // The precision no longer follows the values from here on.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;

    // ---- Data sets: the entries, the per-trial sets and the reference sets ----------
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID) override;
    ZData::IDataRead* GetData(const ExperimentUID& setID) override;
    ZData::IDataRead* GetLatestData(DataGroup group) override;
    ExperimentUID GetLatestDataSetID() override;
    ExperimentUID GetLatestDataSetID(DataGroup group) override;
    ZData::IDataInfo* GetDataInfo(DataGroup group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) override;
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter) override;
    // A new parameter adapter for a run's or trial's EUID, or a data-set
    // adapter for a data set of the list; null otherwise. Owned by the caller.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override;

    // A new run gets its entry (announced, or queued while events are held).
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    // A run's entry goes (kept for recovery when keep) or comes back.
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;
    void RecoverDataSet(const ExperimentUID& setID) override;
    // A data set's run or trial filter changed: it is refilled.
    void _NotifyDataReadFilterChanged(const ExperimentUID& setID) override;
    void NotifyPendingActionExecuted(int kind) override;

    // ---- ZData::ITrialMeasurement ----------------------------------------------------
    ZData::IDataMeasurement* GetCorrespondingDataMeasurement() const override;
    ZData::ITrialInfo* GetTrialInfo(const ExperimentUID& trial) const override;
    void GetTrialList(QList<ZData::ITrialInfo*>& trials) const override;

    // ---- ZData::IDataParameterReferenceMeasurementAccess --------------------------
    ExperimentUID GetDataSourceID() const override { return mIdentifier; }
    ZDataToken GetMeasurementToken() const override;
    ZData::IDataMeasurement* GetDataMeasurement() const override;
    ZData::IDataInfo* GetRunDataInfo(unsigned int runNumber) const override;
    ZData::IDataInfo* GetTrialDataInfo(unsigned int trialNumber) const override;
    // 8 without a value or in the wrong form, 12 for a text that is no number.
    ZData::DataError::Enum GetValueForRun(unsigned int runNumber, ZDataValue& value) const override;
    ZData::DataError::Enum GetValueForRun(unsigned int runNumber, ZStringValue& value) const override;
    ZData::DataError::Enum GetValueForTrial(unsigned int trialNumber, ZDataValue& value) const override;
    ZData::DataError::Enum GetValueForTrial(unsigned int trialNumber, ZStringValue& value) const override;

    // ---- ZData::IAggregateDataSetOwner -----------------------------------------------
    ZData::IDataMeasurement* GetAggregateDataSetMeasurement() const override;
    ZDataToken CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden) override;
    unsigned int DeleteAggregateDataSet(const ExperimentUID& aggregate) override;
    unsigned int SetAggregateDataSetUsesRunMappingForTrialData(
        const ExperimentUID& aggregate, bool use) override;
    unsigned int AddDataSetToAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) override;
    unsigned int AddDataSetsToAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets) override;
    unsigned int AddGroupDataSetsToAggregateDataSet(const ExperimentUID& aggregate, DataGroup group) override;
    unsigned int RemoveDataSetFromAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery) override;
    unsigned int RemoveDataSetsFromAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery) override;
    unsigned int RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate) override;
    unsigned int RecoverDataSetFromAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) override;
    unsigned int UpdateDataSetOfAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) override;
    unsigned int SetAggregateDataSetRemoved(const ExperimentUID& aggregate, bool removed) override;
    unsigned int AggregateDataSetContainsDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) const override;
    unsigned int GetAggregateDataSetList(
        const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const override;

    // ---- Keeping the data sets in step ------------------------------------------------
    void RefreshParameterReferenceDataSets();
    // Refills the trial's data set, or makes it (run form only).
    void RefreshRunParameterTrialDataSet(const ExperimentUID& trial, unsigned int trialNumber);
    void RefreshAllRunParameterTrialDataSets();
    void ConnectToEvents();
    void DisconnectFromEvents();

    // ---- Handlers ------------------------------------------------------------------------
    void OnDataParameterValueChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args) override;
    void OnDataParameterRowChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args);
    void OnRunParameterRowDeleted(
        ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args);
    void OnRunParameterRowRestored(
        ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args);
    void OnTrialAdded(ZData::IRepository& repository, ZData::TrialEventArgs& args);
    void OnPreTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args);
    void OnTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args);
    void OnTrialUndeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args);
    void OnRunMovedToTrial(ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args);

    // ---- Numbers or text, and the precision ----------------------------------------
    void DetermineDataTypeBasedOnNewValue(const QVariant& value, unsigned int number);
    void DetermineDataTypeBasedOnNewValue(unsigned int number, ZData::DataType::Enum type);
    void UpdateFixedPrecision(int precision, bool wasNumeric);

    // The source's attributes, "DataGroup", "DataMeasSourceType",
    // "AutoDetectNumberFormat", the entries' symbols and the aggregate data sets.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    void CommonInit(DataGroup group, bool makeReferenceDataSets);
    void RaiseTypeChanged(int oldType, int newType);

    // ---- ZParameterSourceSupport::Owner ------------------------------------------------
    ZData::DataParameterCacheType::Enum GetReferenceCacheType() const override;
    ZData::DataError::Enum ReadParameterValue(
        unsigned int runOrTrial, bool isTrial, QVariant& value) const override;
    // The run's row decides again whether the values are numbers.
    void OnRunRowChanged(unsigned int run, bool restored) override;

    bool mUserParameter = false;
    bool mAutoDetectNumberFormat = true;
    int mDataMeasSourceType = ZData::DataSourceType::RunParameterMeasurement;
    int mDataTypeState = -2;
    ZParameterSourceSupport mSupport;
};
