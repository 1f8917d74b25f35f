#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/parameters/ZDataParameterMeasurementMaps.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"

#include <QList>

class QDomElement;
class QVariant;
class QString;
class ZDataMeasurement;
class ZDataSet;
class ZDataToken;
class ZDataValue;
class ZStringValue;

namespace ZData {
class IDataInfo;
class IDataParameterControl;
class IDataParameterReferenceMeasurementAccess;
class IDataRead;
class IRepository;
class ITrialInfo;
class ITrialMeasurement;
class TrialEventArgs;
class ZDataParameterRowChangedEventArgs;
class ZDataParameterValueChangedEventArgs;
class ZRunMovedToTrialEventArgs;
} // namespace ZData

// What a measurement that shows a run or trial parameter has in common with
// the others of its sort, whatever its measurement base: the per-run or
// per-trial entries that read the parameter tables, the run and trial
// reference data sets, the per-trial data sets of a run parameter, the trial
// events, the aggregate data sets and the saved entries. The measurement
// owns it and forwards to it; the data sets it makes go into the
// measurement's list, which owns them. It follows the parameter tables' and
// the repository's events while connected. Main thread only.
class ZParameterSourceSupport : public ZEventHandlerHost
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using CacheType = ZData::DataParameterCacheType::Enum;

    // Data-set filter bit of the per-trial data sets (and, in the trial form, entries).
    static constexpr int TrialDataSetFilter = 0x10000;

    // What the owning measurement decides itself.
    class Owner
    {
    public:
        // The storage kind of the reference and per-trial data sets made from now on.
        virtual CacheType GetReferenceCacheType() const = 0;
        // The table value an entry shows: of a run (or, isTrial, of a trial).
        virtual ZData::DataError::Enum ReadParameterValue(
            unsigned int runOrTrial, bool isTrial, QVariant& value) const = 0;
        // A value of the tables changed (any parameter's).
        virtual void OnDataParameterValueChanged(
            ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
            = 0;
        // A row of the run table went (or came back, restored) in the run
        // form: called once the sets are refilled, before the trial event.
        virtual void OnRunRowChanged(unsigned int run, bool restored) = 0;

    protected:
        ~Owner() = default;
    };

    // Where the owners differ.
    struct Options
    {
        // The source types of the run and the trial form.
        ZData::DataSourceType::Enum runKind;
        ZData::DataSourceType::Enum trialKind;
        // Names the owner in the warnings of Open.
        const char* kindName;
        // The run reference set gets its display name (the trial one always does).
        bool nameRunReferenceSet;
        // Row deletions and restorations of the run table refresh the
        // reference sets in the run form as well, ahead of its own row handling.
        bool rowEventsRefreshInBothForms;
        // Trial additions, deletions and undeletions refresh the reference sets first.
        bool trialEventsRefreshReferenceSets;
        // In the run form a deleted trial's set stays and is refilled (the
        // reference sets after it); otherwise it goes with the trial (kept
        // for undo when the deletion is recoverable) and comes back with it.
        bool deletedTrialKeepsItsSet;
        // A trial whose table value is empty answers "no value" (8) to a
        // number read; otherwise the empty value is read as a number.
        bool emptyTrialValueIsMissing;
    };

    // The source is the measurement, its trial and parameter faces and its Owner side.
    template<class Source>
    ZParameterSourceSupport(Source& source, const Options& options)
        : ZParameterSourceSupport(source, source, source, source, options)
    { }
    ~ZParameterSourceSupport() override;
    ZParameterSourceSupport(const ZParameterSourceSupport&) = delete;
    ZParameterSourceSupport& operator=(const ZParameterSourceSupport&) = delete;

    // Whether the owner's type is a trial form.
    bool IsTrialForm() const;
    static bool IsReferenceSet(const ExperimentUID& setID);

    // ---- The entries and the reference sets ------------------------------------------
    ZDataParameterMeasurementRunToDataInfoMap& RunEntries() { return mRunMap; }
    const ZDataParameterMeasurementRunToDataInfoMap& RunEntries() const { return mRunMap; }
    ZDataParameterMeasurementTrialNumberToInfoMap& TrialEntries() { return mTrialMap; }
    ZDataSet* GetRunReferenceDataSet() const { return mRunReference; }
    ZDataSet* GetTrialReferenceDataSet() const { return mTrialReference; }
    // The run reference set, and in the trial form the trial one, made and listed.
    void MakeReferenceDataSets();
    // The pointers only: the measurement's list has destroyed the sets.
    void ForgetReferenceDataSets();
    // An entry for every run (or trial) with a value, when the tables know the parameter.
    void PopulateEntries();

    // ---- Lookups: the entries first, then the measurement's own sets ----------------
    // 7 for the run reference set, 8 for the trial reference set, else 2.
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) const;
    ZData::IDataRead* GetData(const ExperimentUID& setID);
    ZData::IDataRead* GetLatestData(DataGroup group);
    // The reference sets are the measurement's; other EUIDs find an entry first.
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID);
    // The entries of the form, in ascending number (appended).
    void GetEntryList(QList<ZData::IDataInfo*>& sets) const;
    void GetEntryIDList(QList<ExperimentUID>& ids) const;
    // Renames the parameter in the parameter tables.
    void RenameParameter(const QString& name);

    // ---- Runs --------------------------------------------------------------------------
    // Raises the removed event of a run entry (none without an entry).
    void AnnounceEntryDeleted(const ExperimentUID& setID, ZRunParameterDataInfo* info, bool keep);
    // A run's entry comes back (or is made); anything else kept for recovery comes back through the list.
    void RecoverDataSet(const ExperimentUID& setID);
    void NotifyPendingActionExecuted(int kind);

    // ---- Trials ---------------------------------------------------------------------------
    ZData::ITrialInfo* GetTrialInfo(const ExperimentUID& trial) const;
    void GetTrialList(QList<ZData::ITrialInfo*>& trials) const;

    // ---- Values and entries for the parameter access ------------------------------------
    ZDataToken GetMeasurementToken() const;
    ZData::IDataInfo* GetRunDataInfo(unsigned int runNumber) const;
    ZData::IDataInfo* GetTrialDataInfo(unsigned int trialNumber) const;
    // 8 without a value or in the wrong form, 12 for a text that is no number.
    ZData::DataError::Enum GetValueForRun(unsigned int runNumber, ZDataValue& value) const;
    ZData::DataError::Enum GetValueForRun(unsigned int runNumber, ZStringValue& value) const;
    ZData::DataError::Enum GetValueForTrial(unsigned int trialNumber, ZDataValue& value) const;
    ZData::DataError::Enum GetValueForTrial(unsigned int trialNumber, ZStringValue& value) const;

    // ---- Aggregate data sets (the DataError codes of ZDataParameterMeasurementSupport) -----
    ZDataToken CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden);
    unsigned int DeleteAggregateDataSet(const ExperimentUID& aggregate);
    unsigned int SetAggregateDataSetUsesRunMappingForTrialData(const ExperimentUID& aggregate, bool use);
    unsigned int AddDataSetToAggregateDataSet(const ExperimentUID& aggregate, const ExperimentUID& set);
    unsigned int AddDataSetsToAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets);
    unsigned int AddGroupDataSetsToAggregateDataSet(const ExperimentUID& aggregate, DataGroup group);
    unsigned int RemoveDataSetFromAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery);
    unsigned int RemoveDataSetsFromAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery);
    unsigned int RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate);
    unsigned int RecoverDataSetFromAggregateDataSet(const ExperimentUID& aggregate, const ExperimentUID& set);
    unsigned int UpdateDataSetOfAggregateDataSet(const ExperimentUID& aggregate, const ExperimentUID& set);
    unsigned int SetAggregateDataSetRemoved(const ExperimentUID& aggregate, bool removed);
    unsigned int AggregateDataSetContainsDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) const;
    unsigned int GetAggregateDataSetList(const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const;

    // ---- Keeping the data sets in step ------------------------------------------------
    void RefreshParameterReferenceDataSets();
    // Refills the trial's data set, or makes it (run form only).
    void RefreshRunParameterTrialDataSet(const ExperimentUID& trial, unsigned int trialNumber);
    void RefreshAllRunParameterTrialDataSets();
    void ConnectToEvents();
    void DisconnectFromEvents();

    // ---- Handlers ------------------------------------------------------------------------
    // Raises the singleton-value event of the entries the change names.
    void NotifySingletonValueChanged(const ZData::ZDataParameterValueChangedEventArgs& args);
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

    // ---- Saving and opening ---------------------------------------------------------------
    // "DataGroup" and "DataMeasSourceType".
    void SaveKind(QDomElement& element, DataGroup group, int sourceType) const;
    // The saved group, and the saved source type when it is one of the two
    // forms; anything else opens as the run form, with a warning.
    int OpenKind(const QDomElement& element, DataGroup& group) const;
    // The entries' symbols and the aggregate data sets.
    void SaveEntries(QDomElement& element);
    // The entries of the tables, given their saved symbols (the owner's type set).
    void OpenEntries(const QDomElement& element);
    // The saved aggregate data sets; one without a usable identifier is left out.
    void OpenAggregates(const QDomElement& element);

private:
    ZParameterSourceSupport(Owner& owner, ZDataMeasurement& measurement, ZData::ITrialMeasurement& trials,
        ZData::IDataParameterReferenceMeasurementAccess& access, const Options& options);

    // The measurement's own set under the EUID (no subclass lookup), or null.
    ZDataSet* OwnSet(const ExperimentUID& setID) const;
    void RaiseTrialEvent(ZEvent<ZData::ITrialMeasurement&, ZData::TrialEventArgs&>& event,
        const ExperimentUID& trial, unsigned int number, ZData::ITrialInfo* info, bool keep);
    // The row's trial from its "TrialID" value; null and 0 without one.
    static void ReadRowTrial(
        ZData::ZDataParameterRowChangedEventArgs& args, ExperimentUID& trial, unsigned int& number);
    // The table value as text; the value is left as it was when the read fails.
    ZData::DataError::Enum ReadText(unsigned int runOrTrial, bool isTrial, ZStringValue& value) const;
    void OnRunRowDeletedOrRestored(ZData::ZDataParameterRowChangedEventArgs& args, bool restored);
    void OnValueChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args);

    Owner& mOwner;
    ZDataMeasurement& mMeasurement;
    ZData::ITrialMeasurement& mTrials;
    ZData::IDataParameterReferenceMeasurementAccess& mAccess;
    const Options mOptions;
    ZDataParameterMeasurementRunToDataInfoMap mRunMap;
    ZDataParameterMeasurementTrialNumberToInfoMap mTrialMap;
    // Owned by the measurement's list.
    ZDataSet* mRunReference = nullptr;
    ZDataSet* mTrialReference = nullptr;
    unsigned int mLastAggregateNumber = 0;
    bool mConnected = false;
};
