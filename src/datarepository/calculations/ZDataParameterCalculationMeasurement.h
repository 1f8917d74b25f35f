#pragma once

#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/interfaces/IAggregateDataSetOwner.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/ITrialMeasurement.h"
#include "datarepository/parameters/ZParameterSourceSupport.h"

class QVariant;

namespace ZData {
class IDataParameterControl;
class IRepository;
class TrialEventArgs;
class ZDataParameterRowChangedEventArgs;
class ZDataParameterValueChangedEventArgs;
class ZRunMovedToTrialEventArgs;
} // namespace ZData

// A calculation whose results are one value per run (type 1016) or per trial
// (1017) and which is at the same time a run or trial parameter: its EUID is
// the parameter's, and each computed value is written into the parameter
// table as that parameter's value for the run or trial. Readers see it as a
// parameter measurement: per-run or per-trial entries that read the table,
// reference data sets holding every value, per-trial data sets of the runs'
// values, trial events and aggregate data sets. A value the table refuses
// goes into the reference data sets when the calculation is internal, and is
// dropped otherwise. What it shares with the parameter measurements lives
// in its ZParameterSourceSupport. Main thread only.
class ZDataParameterCalculationMeasurement : public ZCalculationMeasurement,
                                             public ZData::ITrialMeasurement,
                                             public ZData::IDataParameterReferenceMeasurementAccess,
                                             public ZData::IAggregateDataSetOwner,
                                             public ZParameterSourceSupport::Owner
{
public:
    // Data-set filter bit of the per-trial data sets (and, in the trial form, entries).
    static constexpr int TrialDataSetFilter = ZParameterSourceSupport::TrialDataSetFilter;

    // Empty, for Open (the run form until the file says otherwise).
    ZDataParameterCalculationMeasurement();
    // type 1017 makes the trial form; anything else the run form.
    ZDataParameterCalculationMeasurement(const ExperimentUID& parameter, ZData::DataSourceType::Enum type);
    ~ZDataParameterCalculationMeasurement() override;

    bool IsTrialForm() const
    {
        return mDataMeasSourceType == ZData::DataSourceType::TrialParameterCalculation;
    }

    // ---- What this kind is ----------------------------------------------------------
    ZData::DataSourceType::Enum GetDataSourceType() override
    {
        return ZData::DataSourceType::Enum(mDataMeasSourceType);
    }
    bool ExpectsOneValuePerDataSet() override { return true; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    IndependentType GetIndependentVariableType() override { return IndependentType(IsTrialForm() ? 8 : 7); }
    IndependentType GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return GetIndependentVariableType();
    }
    // 7 for the run reference set, 8 for the trial reference set, else 2.
    IndependentType GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return this; }

    // Also renames the parameter in the parameter tables.
    void SetLongName(const QString& name) override;
    // Internal calculations keep refused values in their reference data sets
    // and are not saved with the experiment.
    void SetInternal(bool internal) override;

    // ---- Data sets: the entries, the per-trial sets and the reference sets ----------
    ZData::IDataRead* GetData(const ExperimentUID& setID) override;
    ZData::IDataRead* GetLatestData(DataGroup group) override;
    ExperimentUID GetLatestDataSetID() override;
    ExperimentUID GetLatestDataSetID(DataGroup group) override;
    ZData::IDataInfo* GetDataInfo(DataGroup group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) override;
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter) override;
    // A data-set adapter for a data set of the list, else a new parameter
    // adapter for a run's or trial's EUID; null otherwise. Owned by the caller.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override;

    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    // A run's entry goes (kept for recovery when keep) with its computed set.
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;
    void RecoverDataSet(const ExperimentUID& setID) override;
    void _NotifyDataReadFilterChanged(const ExperimentUID& setID) override;
    void NotifyPendingActionExecuted(int kind) override;
    // The computed data sets go; the reference and per-trial sets stay.
    void RemoveAllDataSets(bool keep = false) override;

    // Trials of the dependencies: the reference data sets follow.
    void NotifyTrialAdded(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialDeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialUndeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;

    // Each written result goes into the parameter table; never stops the calls.
    bool OnWorkOrderCompleted(
        ZData::IDataBundlenD* bundle, ZDataSet* set, ZData::ZDataIndex start, ZData::ZDataIndex end) override;
    // The result of the computed data set (its value at index 0) is written
    // into the parameter table, or into the reference data sets.
    void OnCalculationDataBundleCompleted(const ExperimentUID& setID);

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

    // The source's attributes, "DataGroup", "DataMeasSourceType",
    // "MeasurementIndVarType", the entries' symbols and the aggregate data
    // sets; never the computed values (the expression computes them again).
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

protected:
    // The computed data sets: those of the per-run or per-trial entries.
    void GetDataSetInfoList(QList<DataSetInfo>& sets) override;
    // The trial form reads a run parameter trial by trial: each trial's data
    // set of its runs' values (filter 0x10001).
    ZData::DataSetFilter::Enum GetPreferredDependencyDataSetFilter(
        ZData::IDataMeasurement* dependency) const override;

private:
    // ---- ZParameterSourceSupport::Owner ------------------------------------------------
    // Internal calculations keep refused values in their reference storages.
    ZData::DataParameterCacheType::Enum GetReferenceCacheType() const override;
    // The trial form reads the trial table for runs as well.
    ZData::DataError::Enum ReadParameterValue(
        unsigned int runOrTrial, bool isTrial, QVariant& value) const override;
    void OnRunRowChanged(unsigned int, bool) override { }

    // Puts a value the parameter table did not take at index number - 1 of the reference set.
    void WriteIntoReferenceDataSet(ZDataSet* set, unsigned int number, const ZDataValue& value);
    void RefreshTrialOfRun(const ExperimentUID& runID);

    int mDataMeasSourceType = ZData::DataSourceType::RunParameterCalculation;
    ZParameterSourceSupport mSupport;
};
