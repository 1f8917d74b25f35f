#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZDataSource.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class ZDataSet;
class ZDataAdapter;
class ZDataSetAdapter;
class ZDataValue;
class IDataStorage;

namespace ZData {
class IAggregateDataSetOwner;
class IDataEdit;
class IDataInfo;
class IDataMeasurement;
class IDataRead;
class IDataReplayControl;
class IRepository;
class ZRunMovedToTrialEventArgs;
} // namespace ZData

// A data-set event held back while the measurement's event firing is
// suspended. Kinds 0 to 2 are the measurement's own; subclasses queue larger
// kinds and deliver them in NotifyPendingAction. The item owns its arguments.
class ZPendingActionItem
{
public:
    enum Kind : int { DataSetAdded = 0, DataSetDeleted = 1, DataSetUndeleted = 2 };

    ZPendingActionItem(int kind, ZEventArgs* args)
        : mKind(kind)
        , mArgs(args)
    { }

    int mKind;
    std::unique_ptr<ZEventArgs> mArgs;
};

// A (data group, group number) key, ordered by group, then by number.
struct ZGroupDataTypeAndNumber
{
    unsigned int mDataGroup = 0;
    unsigned int mNumber = 0;

    friend bool operator<(const ZGroupDataTypeAndNumber& a, const ZGroupDataTypeAndNumber& b)
    {
        return a.mDataGroup != b.mDataGroup ? a.mDataGroup < b.mDataGroup : a.mNumber < b.mNumber;
    }
};

// The base of every data source that holds data sets: one set per run or
// special purpose (prediction, reference, snapshot, cross-run), kept by set
// identifier. The measurement owns its live sets and the deleted ones it
// keeps for recovery; each set reaches it through IDataSetContainer. Its
// data-set events can be held back (SuspendEventFiring) while a compound
// change runs and are then delivered in order, without duplicates.
// Concrete measurements add their kind's ZData::IDataMeasurement face and
// fire the data-set events on it from the raise operations.
class ZDataMeasurement : public ZDataSource, public IDataSetContainer
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    // Group number to set identifier, numbers ascending.
    using NumberToSetID = QMap<unsigned int, ExperimentUID>;
    using GroupedSetIDs = QMap<DataGroup, NumberToSetID>;

    // The group number of the run-parameter reference set in the run group.
    static constexpr unsigned int RunParameterReferenceNumber = 0xFFFFFFFCu;

    explicit ZDataMeasurement(const ExperimentUID& id);
    // Drops queued events undelivered and destroys every set still held.
    ~ZDataMeasurement() override;

    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override;
    // A plain assignment without an event.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;
    void SetUsePreferredColor(bool use) override;
    void SetPreferredColor(const ZColor& color) override;
    void SetCustomColor(const ExperimentUID& dataSetID, const ZColor& color) override;

    // ---- Reading ----
    virtual bool HasData();
    virtual ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID);
    virtual ZData::IDataRead* GetData(const ExperimentUID& setID);
    virtual ZData::IDataRead* GetLatestData(DataGroup group);
    virtual ExperimentUID GetLatestDataSetID();
    // The set with the highest group number in the group; NullSetID for none.
    virtual ExperimentUID GetLatestDataSetID(DataGroup group);
    virtual ZData::IDataInfo* GetDataInfo(DataGroup group, unsigned int number);
    virtual ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID);
    virtual unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter);
    // A new adapter over the set, owned by the caller; null for an unknown set.
    virtual ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID);
    // 0 names no storage kind; measurements that create storages answer Text or Numeric.
    virtual ZData::BufferStorageType::Enum GetBufferStorageType();
    virtual ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum);
    virtual ZData::IndependentVariableType::Enum GetIndependentVariableType();
    virtual bool HasRegularInterval();
    virtual double GetRegularInterval();
    virtual ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID);
    virtual ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID);
    virtual void SetNaturalIndependentDataType(ZData::IndependentVariableType::Enum type);
    virtual void SetNaturalIndependentDataSourceID(const ExperimentUID& sourceID);
    virtual double GetIndependentVariableDefaultAccuracy();
    virtual bool IsStartValueOnInterval(const ExperimentUID& setID);
    virtual bool GetSensorTimingFlag();
    virtual SamplingRate GetSampleRate(const ExperimentUID& setID);
    virtual void SetNeverPreviews(bool never);
    virtual void SetExpectsFramedData(bool expects);
    virtual bool GetMeasurementStateFlag();
    virtual ZData::IDataMeasurement* GetIDataMeasurement() = 0;
    virtual ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner();

    // ---- Collecting (the base only tracks the recording mode) ----
    virtual void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime, bool live);
    virtual void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode);
    virtual void StartKeepingData(
        double start, double lead, ZData::RecordingMode::Enum mode, double stopTime);
    virtual ZData::DataError::Enum KeepCurrentDataValue(unsigned int index, ZDataValue& value);
    virtual void StopCollectingData(double stopTime);
    virtual void StartCollectingRemoteData(
        const ExperimentUID& runID, DataGroup group, unsigned int number, ZData::RecordingMode::Enum mode);
    virtual void StopCollectinRemoteData();
    ZData::RecordingMode::Enum GetRecordingMode() const { return mRecordingMode; }

    // ---- Data sets ----
    // The kept deleted set, searched from the newest; null when absent.
    virtual ZData::IDataInfo* GetDeletedDataInfo(const ExperimentUID& setID);
    virtual ZData::IDataInfo* GetDeletedDataInfo(DataGroup group, unsigned int number);
    virtual void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason);
    virtual void RecoverDataSet(const ExperimentUID& setID);
    // The live set, or null (also for NullSetID).
    virtual ZDataSet* GetDataSet(const ExperimentUID& setID);
    virtual ZDataSet* GetDataSet(DataGroup group, unsigned int number);
    virtual ZDataSet* GetDataSetByName(const QString* name);
    ZDataSet* GetCurrentDataSet() const { return mCurrentDataSet; }

    // ---- Replay ----
    // Replays a time set that is not a prediction; anything else only records the request.
    virtual void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control);
    virtual void StopDataReplay();
    virtual void GotoReplayTime(ZDataValue& time);
    bool IsReplaying() const { return mReplaying; }
    ExperimentUID GetReplayDataSetID() const { return mReplayDataSetID; }

    // ---- Subclass-defined current-set state ----
    virtual bool GetCurrentDataSetState();
    virtual void UpdateCurrentDataSet();

    // ---- Colours ----
    // Puts the preferred colour in use with this colour.
    virtual void RestorePreferredColorUse(const ZColor& color);
    // Puts the preferred colour out of use and gives each listed set its symbol.
    virtual void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>& symbols);

    // A new set over the two storages (owned by the set from here on), added
    // with its event; a null identifier gets a new unique one. Answers the identifier.
    virtual ExperimentUID AddSpecialDataSet(DataGroup group, unsigned int number, const ExperimentUID& setID,
        const QString& name, ZData::IndependentVariableType::Enum type, bool readOnly,
        IDataStorage* independent, IDataStorage* dependent, double zeroOffset);

    // ---- Event suspension ----
    virtual void SuspendEventFiring();
    // Delivers the held-back events, oldest first.
    virtual void ResumeEventFiring();
    bool EventsSuspended() const { return mEventsSuspended; }

    // Inserts like AddDataSetToList, but the standard-deviation set of a
    // cross-run pair announces nothing.
    virtual void AddCrossRunDataSetToList(ZDataSet* set);
    // The mean and standard-deviation sets of a cross-run pair, once.
    virtual void CreateCrossRunDataSet();
    // The cross-run statistics over these runs: the cross-run sets are made
    // when missing and the repository's cross-run measurements computed.
    void UpdateCrossRunInfo(const QVector<int>& runs);
    // One run more or less in the cross-run statistics.
    void UpdateSingleCrossRun(int run, bool include);
    // A user-drawn prediction set, named by the pattern ("%1": the number);
    // a null identifier is replaced by a new one. Null when no storage could be made.
    virtual ZDataSet* CreatePredictionDataSet(ExperimentUID& setID, const QString& pattern,
        unsigned int number, ZData::IndependentVariableType::Enum type);
    // A set holding one reference per run (or, for a parameter source, the
    // parameter's reference set) under the id, the fixed run reference EUID
    // for a null id; nothing when the id is taken. From then on the set
    // follows runs moved between trials.
    virtual void CreateReferenceDataSet(DataGroup group, unsigned int number, const ExperimentUID& setID);
    // Refreshes the run reference set after a run changed trials.
    void OnRunMovedToTrial(ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args);
    // The reference sets made by CreateReferenceDataSet, by EUID or number.
    static bool IsReferenceDataSet(ZDataSet* set);

    // A dependent and an independent storage for a new data set, reserved
    // for data at that period. A time set with regular spacing keeps only
    // start and interval. False, with both null, when a storage cannot be
    // made; otherwise the caller hands both to the new set.
    bool CreateDataStorage(ZData::IndependentVariableType::Enum type, IDataStorage** independent,
        IDataStorage** dependent, double period, bool regular);
    bool CreateDataStorage(ZData::IndependentVariableType::Enum type,
        ZData::BufferStorageType::Enum bufferType, IDataStorage** independent, IDataStorage** dependent,
        double period, bool regular);

    // ---- IDataSetContainer ----
    ZDataToken _GetDataToken() override;
    ExperimentUID _GetDataSourceEUID() override;
    double _GetRegularInterval() override;
    bool _IsStartValueOnInterval(const ExperimentUID& dataSetID) override;
    bool _GetSensorTimingFlag() override;
    SamplingRate _GetSampleRate(const ExperimentUID& dataSetID) override;
    ZNumberFormatter _GetNumberFormatter() override;
    ZData::DataParameter::DataGroup::Enum _GetDefaultDataGroup() override;
    void _NotifyStorageOverflow() override;
    void _NotifyDataReadFilterChanged(const ExperimentUID& dataSetID) override;
    bool _IsCollectingManually() override;
    bool _IsSwitchingFromPreStartMode() override;
    void _NotifyReceivedStopTime() override;
    bool _GetUsePreferredColor() override;
    ZColor _GetNewDataSetColor() override;
    // The measurement's own face, which its data sets use as event sender.
    ZData::IDataMeasurement* _GetDataMeasurement() override = 0;

    // When false, saving writes no data sets.
    virtual bool SavesDataSets();
    // The source's XML, then the group, the flags, the saved sets and the
    // snapshot numbers. Opening replaces every set the measurement held.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // ---- Raising the data-set events on the concrete face ----
    virtual void RaiseDataSetAddedEvent(ZData::ZDataSetAddedEventArgs& args) = 0;
    virtual void RaiseDataSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args) = 0;
    virtual void RaiseDataSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args) = 0;
    virtual void RaiseDataSetsTrackRunsChangedEvent(ZData::ZDataSetsTrackRunsChangedEventArgs& args) = 0;

    // Kinds 0 to 2 are equal when they name the same data set; larger kinds never are.
    virtual bool PendingActionItemsAreEqual(ZPendingActionItem* a, ZPendingActionItem* b);
    // Delivers a queued item of a subclass kind.
    virtual void NotifyPendingAction(ZPendingActionItem* item);
    // Called after each delivered added, deleted or undeleted event with its kind.
    virtual void NotifyPendingActionExecuted(int kind);

    // ---- The set list ----
    // Adds the set under its own identifier and announces it; ignores null.
    // A different set under that identifier is deleted for good first.
    void AddDataSetToList(ZDataSet* set);
    // Takes a live set out (kept for recovery when keep), or destroys a kept
    // deleted set for good when keep is false; announces the deletion.
    void DeleteDataSetFromList(const ExperimentUID& setID, bool keep);
    void RecoverDeletedDataSet(const ExperimentUID& setID);
    // Takes the kept deleted set out of the deleted list (newest first) and hands it to the caller.
    ZDataSet* RemoveDataSetFromDeletedList(const ExperimentUID& setID);
    // The position in the deleted list, searched from the newest; -1 when absent.
    int FindIndexOfDeletedDataSet(const ExperimentUID& setID) const;
    // Deletes every set, kept deleted ones first, each with its event.
    void ClearDataSetList();
    void ClearPendingActionItemList();
    void AddPendingItemToList(int kind, ZEventArgs* args);
    int GetNumberOfPendingActionItems() const { return int(mPendingActions.size()); }
    // The sets of GetDataSetIDList, in the same order (the list is cleared first).
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter);
    // Groups ascending, numbers ascending within each group.
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter);
    // Every set passing the filter's AllButAuto and Auto flags; of two sets with
    // the same group and number the later in identifier order wins.
    void GetGroupedOrderedDataSetIDList(GroupedSetIDs& grouped, ZData::DataSetFilter::Enum filter);
    void GetOrderedDataSetIDListOfGroup(
        NumberToSetID& ordered, DataGroup group, ZData::DataSetFilter::Enum filter);
    void GetDataSetGroupNumberList(
        QList<unsigned int>& numbers, DataGroup group, ZData::DataSetFilter::Enum filter);
    // Appends the run numbers in identifier order; when the vector held
    // numbers on entry, numbers already present are not added again.
    void GetDataSetRunNumberList(QVector<unsigned int>& numbers, ZData::DataSetFilter::Enum filter);
    // 1, 2, 3 ... per (group, number) for FFT (8) and scope (9) snapshots; 1 for anything else.
    unsigned int GetNextSnapshotNumber(DataGroup group, unsigned int number, DataGroup snapshotGroup);

protected:
    // Whether the set passes the AllButAuto and Auto flags, and, when asked,
    // the run-parameter-reference exclusion.
    static bool PassesFilter(ZDataSet* set, ZData::DataSetFilter::Enum filter, bool heedReferenceExclusion);
    // Raises or queues the removed event; a final deletion destroys the set once announced.
    void AnnounceDeletion(const ExperimentUID& setID, ZDataSet* set, bool recoverable);
    void AnnounceAddition(ZDataSet* set);
    // Puts the set under its identifier; a different set held there is deleted for good first.
    void ReplaceDataSetInList(ZDataSet* set);
    // Destroys the set of a final deletion that will never be delivered.
    static void DiscardPendingItem(ZPendingActionItem* item);

    DataGroup mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    QMap<ExperimentUID, ZDataSet*> mDataSets;
    // Oldest first.
    QVector<ZDataSet*> mDeletedDataSets;
    ZDataSet* mCurrentDataSet = nullptr;
    ZData::RecordingMode::Enum mRecordingMode = ZData::RecordingMode::None;
    bool mSwitchingFromPreStart = false;
    bool mNeverPreviews = false;
    bool mExpectsFramedData = false;
    bool mFollowsRunMoves = false;
    bool mReplaying = false;
    ExperimentUID mReplayDataSetID;
    ZData::IDataReplayControl* mReplayControl = nullptr;
    bool mEventsSuspended = false;
    std::vector<std::unique_ptr<ZPendingActionItem>> mPendingActions;
    bool mMeasurementStateFlag = false;
    QMap<ZGroupDataTypeAndNumber, unsigned int> mNextScopeSnapshotNumbers;
    QMap<ZGroupDataTypeAndNumber, unsigned int> mNextFFTSnapshotNumbers;
};
