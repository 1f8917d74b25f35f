#pragma once

#include "base/application/ExperimentUID.h"
#include "base/datetime/ZDateTime.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSegmentOwner.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IDataReadFilter.h"
#include "datarepository/interfaces/IFullReplayDataReadAccess.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/storage/IncludeExcludeRecoveryRec.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <vector>

class IDataSetContainer;
class IDataStorage;
class QDomElement;
class QReadWriteLock;
class ZDataSegment;
class ZDataSetPrivate;
class ZDataStats;
class ZDataSetTransactionRecord;
class ZDataSymbol;
class ZStringValue;
class ZTimer;
class ZTimerElapsedEventArgs;

namespace Drovek {
class IDataStreamProvider;
class IDrovek;
class MeasurementEventArgs;
class ZNewDataEventArgs;
} // namespace Drovek

namespace ZData {
class IDataParameterControl;
class IDataReplayControl;
class ZDataParameterValueChangedEventArgs;
class ZDataReplayTimeUpdatedEventArgs;
} // namespace ZData

// The recorded values of one measurement for one member of a data group (a
// run, a snapshot, a user-entered table ...): points 0 to n-1, each with a
// dependent and an independent value, kept in segments of value storages.
// One recursive read-write lock guards the segments; every read holds the
// read lock, every change the write lock, and events are raised after the
// lock is released. Live samples arrive as blocks from a data-stream
// provider on the main thread while worker threads read.
//
// The implementation is split by concern: ZDataSet.cpp (construction,
// names, live appending, segments), ZDataSetRead.cpp (reads and the filter),
// ZDataSetEdit.cpp (edits and undo records), ZDataSetAcquisition.cpp
// (frames, preview keeping, stop time, replay) and ZDataSetXml.cpp.
class ZDataSet : public ZData::IDataInfo,
                 public ZData::IDataRead,
                 public ZData::IDataReadFilter,
                 public ZData::IFullReplayDataReadAccess,
                 public ZData::IDataEdit,
                 public ZDataSegmentOwner,
                 public ISavable,
                 public ZEventHandlerHost
{
public:
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    // ---- Undo records -----------------------------------------------------
    struct TransactionStorage
    {
        TransactionStorage();
        ~TransactionStorage();
        TransactionStorage(const TransactionStorage&) = delete;
        TransactionStorage& operator=(const TransactionStorage&) = delete;

        // The storage kind codes of IDataStorage::GetStorageType; -1 empty.
        int mStorageType = -1;
        // The kept values (numeric, interval and text kinds).
        std::unique_ptr<IDataStorage> mStorage;
        // The number of values (index kind).
        unsigned int mCount = 0;
    };

    struct DeletedDataTransactionRecord
    {
        unsigned int mFirstIndex = 0;
        unsigned int mCount = 0;
        // Null when nothing was kept.
        std::unique_ptr<TransactionStorage> mIndependent;
        std::unique_ptr<TransactionStorage> mDependent;
    };

    struct IncludeExcludeTransactionRecord
    {
        QVector<IncludeExcludeRecoveryRec> mRecords;
    };

    struct OffsetDataTransactionRecord
    {
        bool mDependent = false;
        // The new absolute offset, not an increment.
        double mOffset = 0.0;
    };

    struct ModifiedDataTransactionRecord
    {
        enum Kind : int { Deletion = 0, IncludeExclude = 1, Offset = 2 };

        int mKind = Deletion;
        ExperimentUID mID;
        // Exactly one is set, by kind.
        std::unique_ptr<DeletedDataTransactionRecord> mDeletion;
        std::unique_ptr<IncludeExcludeTransactionRecord> mIncludeExclude;
        std::unique_ptr<OffsetDataTransactionRecord> mOffset;
    };

    // Oldest first; the last record is the top, the first one undone.
    using TransactionStack = std::vector<std::unique_ptr<ModifiedDataTransactionRecord>>;

    // ---- Construction -----------------------------------------------------
    // One segment over the two storages (owned from here on).
    ZDataSet(const ExperimentUID& id, const unsigned int& groupNumber,
        ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IndependentVariableType::Enum type,
        IDataStorage* independent, IDataStorage* dependent, IDataSetContainer* container);
    // An empty set for Open.
    explicit ZDataSet(IDataSetContainer* container);
    ~ZDataSet() override;
    ZDataSet(const ZDataSet&) = delete;
    ZDataSet& operator=(const ZDataSet&) = delete;

    // ---- ZData::IDataInfo ---------------------------------------------------
    ExperimentUID GetDataSetID() override;
    QString GetName() override;
    void SetName(const QString& name) override;
    void SetStartTimeToUse(const ZDateTime& start) override;
    ZDateTime GetStartTime() override;
    ZDateTime GetStopTime() override;
    bool IsReadOnly() override;
    bool IsDataSetARun() override;
    bool IsDataSetVisible() override;
    ZData::IDataMeasurement* GetDataMeasurement() override;
    ZData::IDataRead* GetDataRead() override;
    ZData::IDataReadFilter* GetDataFilter() override;
    ZDataToken GetDataToken() override;
    bool IsSameSet(const ZDataToken& token) override;
    ZColor GetDataSetColor() override;
    void SetDataSetSymbol(const ZDataSymbol& symbol) override;
    ZDataSymbol GetDataSetSymbol() override;
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override;
    bool IndependentDataHasRegularInterval() override;
    bool IndependentDataIsEverIncreasing() override;
    double GetIndependentDataInterval() override;
    bool IsDependentDataSortedAscending() override;
    bool DependentDataHasRegularInterval() override;
    double GetDependentDataInterval() override;
    bool IsSampled() override;
    SamplingRate GetSampleRate() override;
    bool IsCollectingData() override;
    bool IsUpdatingData() override;
    bool IsReplaying() override;
    bool IsCollectingPreviewData() override;
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override;
    unsigned int GetDataGroupNumber() override;
    quint64 GetFrameCount() override;
    bool HasData() override;
    bool HasDeletedData() override;
    bool HasExcludedData() override;
    bool HasExcludedDataInRange(unsigned int first, unsigned int last) override;
    bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) override;
    bool HasTransaction() override;
    bool HasOffsetTransaction() override;
    ZData::RecordingMode::Enum GetRecordingMode() override;
    bool CanOffsetIndependentValues() override;
    bool CanOffsetDependentValues() override;
    double GetCurrentIndependentValueOffset() override;
    double GetCurrentDependentValueOffset() override;

    // ---- Own virtual operations -------------------------------------------
    // False for the automatic set and for calibration runs.
    virtual bool IsSaved();
    virtual ZData::DataError::Enum ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    virtual ZData::DataError::Enum IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    virtual ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;
    virtual ZDataSet* GetDataSet();

    // ZData::IDataRead (ordinary access: a replay window limits what is seen)
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;
    // The range read as plain numbers (IDataStorage::GetPlainDataRangeAtIndex),
    // over the segments that hold it; not a part of ZData::IDataRead.
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain);
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;
    void TransformAttributeValueOut(ZDataValue& value) override;
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value) override;

    // ZData::IDataReadFilter
    bool HasDataFilter() override;
    unsigned int GetDataFilterMode() override;
    void SetDataFilter(unsigned int mode, const QList<unsigned int>& numbers) override;
    unsigned int GetDataFilter(QList<unsigned int>& numbers) override;
    void SetTrialDataFilter(unsigned int mode, const QVector<unsigned int>& numbers) override;
    unsigned int GetTrialDataFilter(QVector<unsigned int>& numbers) override;
    void ClearDataFilter() override;

    // ZData::IFullReplayDataReadAccess (every point, also while replaying)
    unsigned int GetDataSizeFullAccess() override;
    ZData::DataError::Enum GetDataAtIndexFullAccess(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetDataByIndependentVarFullAccess(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndexFullAccess(
        unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // True when the independent values of the range, full access, are the
    // numbers double(index - base) * interval + start of one computing
    // storage: the same values GetIndependentDataRangeAtIndexFullAccess
    // reads, which a caller may then make itself.
    bool GetComputedIndependentRangeFullAccess(
        unsigned int first, unsigned int count, unsigned int& base, double& start, double& interval);

    // Editing (ZData::IDataEdit); a read-only set refuses these.
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ClearDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum ClearDataRangeAtIndex(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ClearAllData() override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery) override;
    virtual ZData::DataError::Enum RecoverDeletedDataBlock(const ExperimentUID& id) override;

    // ISavable (XML form)
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    // The aggregate data set answers itself; a plain set answers null.
    virtual ZDataSet* GetAggregateDataSet();
    // ZDataSegmentOwner
    void NotifyLinkedSegmentDeleted(ZDataSegment& segment) override;

    // ---- Events -------------------------------------------------------------
    ZEvent<ZDataSet&, ZData::ZDataChangedEventArgs&> DataSetValuesChanged;
    ZEvent<ZDataSet&, ZData::ZDataSetDeletedEventArgs&> DataSetDeleted;
    ZEvent<ZDataSet&, ZNullTypelist> DataSetFrameBegin;
    ZEvent<ZDataSet&, ZNullTypelist> DataSetFrameEnd;
    ZEvent<ZDataSet&, ZData::ZDataChangedEventArgs&> DataSetCleared;

    // ---- Live data, copying and small operations ---------------------------
    void ConnectToProvider(Drovek::IDataStreamProvider* provider);
    void DisconnectFromProvider();
    // Becomes a copy of the source under a new ID; the source is read
    // without its lock, so it must not be changing.
    void CopyDataSet(
        const ZDataSet& source, ExperimentUID id, bool copySymbol, bool copyGroupNumber, bool copyName);
    ZData::DataError::Enum _CopyDataStorageRangeAtIndex(unsigned int first, unsigned int count,
        IDataStorage** independent, IDataStorage** dependent, bool fromCompletedFrame);
    unsigned int GetMaxIndexOfAnyTime(const ZDataValue& time);
    bool IsStartValueOnInterval();
    unsigned int GetIndexOfAnyIndependentData(const ZDataValue& value);
    // For time sets the offset becomes -x; other sets keep 0.
    void SetTimeZeroOffset(double x);
    // 0 without segments, 0xFFFFFFFF for text, 1 for numbers.
    unsigned int GetDependentStorageType();
    // No lock: for callers that are still building the set.
    void AddNewSegment(IDataStorage* dependent, IDataStorage* independent);

    void SetCollectingData(bool collecting);
    void SetUpdatingData(bool updating);
    void SetPreviewMode(bool preview);
    bool GetPreviewMode() const;
    void SetResetIntervalOnNextData(bool reset);
    bool GetResetIntervalOnNextData() const;
    // A new collection counts its frames from 0 again.
    void ResetFrameCounter();
    double GetZeroOffsetValue() const;
    void SetZeroOffsetValue(double value);

    // ---- Internal edit forms: internal true skips the read-only refusal ----
    ZData::DataError::Enum _AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent, bool internal);
    ZData::DataError::Enum _AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent, bool internal);
    ZData::DataError::Enum _AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal);
    ZData::DataError::Enum _AppendIndexedDataRange(
        int indexBase, const QVector<ZStringValue>& texts, bool internal);
    ZData::DataError::Enum _InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal);
    ZData::DataError::Enum _InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal);
    ZData::DataError::Enum _InsertDataRangeAtIndex(unsigned int index,
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal);
    ZData::DataError::Enum _ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal);
    ZData::DataError::Enum _ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal);
    // An empty independent vector changes dependent values only; truncate
    // deletes every point after the range. previewCount, when not NoIndex,
    // is how many of the dependent values carry the preview attribute, as
    // the caller counted them while making them.
    ZData::DataError::Enum _ModifyDataRangeAtIndex(unsigned int first,
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool truncate,
        bool internal, unsigned int previewCount = NoIndex);
    ZData::DataError::Enum _SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal);
    ZData::DataError::Enum _SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal);
    ZData::DataError::Enum _SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent, bool internal);
    ZData::DataError::Enum _ClearDataAtIndex(unsigned int index, bool internal);
    ZData::DataError::Enum _ClearDataRangeAtIndex(unsigned int first, unsigned int last, bool internal);
    ZData::DataError::Enum _DeleteDataAtIndex(unsigned int index, bool internal);
    // flag has no effect; noTransaction makes no undo record.
    ZData::DataError::Enum _DeleteDataRange(ExperimentUID& id, unsigned int first, unsigned int last,
        bool keepForRecovery, bool flag, bool noTransaction);
    ZData::DataError::Enum _ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction);
    ZData::DataError::Enum _IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction);
    ZData::DataError::Enum _OffsetIndependentValues(double offset, bool noTransaction);
    ZData::DataError::Enum _OffsetDependentValues(double offset, bool noTransaction);

    // ---- Rebuilding and undo-record hand-over ------------------------------
    ZData::DataError::Enum ResetDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents);
    void ReplaceStorage(IDataStorage* dependent, IDataStorage* independent);
    void ConvertAllIntervalStorageToBufferedStorage();
    void DeleteTrailingEmptySegments();
    bool AcquireDataSetTransactionRecord(ZDataSetTransactionRecord& holder);
    bool ApplyDataSetTransactionRecord(ZDataSetTransactionRecord& holder);

    // ---- Acquisition modes ---------------------------------------------------
    void StartDataFrame();
    void EndDataFrame();
    void StopDoubleBuffering();
    unsigned int GetDataSizeCompletedBuffer();
    ZData::DataError::Enum GetDataAtIndexCompletedBuffer(unsigned int index, ZDataValue& value);
    ZData::DataError::Enum GetIndependentValueAtIndexCompletedBuffer(unsigned int index, ZDataValue& value);
    ZData::DataError::Enum GetDataRangeAtIndexCompletedBuffer(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values);
    ZData::DataError::Enum GetIndependentDataRangeAtIndexCompletedBuffer(
        unsigned int first, unsigned int count, QVector<ZDataValue>& values);
    ZData::DataError::Enum GetDataByIndependentVarCompletedBuffer(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value);
    ZData::DataError::Enum GetCurrentDataValueCompletedBuffer(ZDataValue& value);
    void StartKeepingAllData(double start, double lead);
    ZData::DataError::Enum KeepCurrentPreviewValue(unsigned int index, ZDataValue& independent);
    void DeleteAllPreviewData();
    void ClearAllPreviewAttributes();
    void SetStopTime(double time);
    ZData::DataError::Enum _SetReceiverIntervalStorageEndValue(
        const ZDataValue& end, bool preview, bool internal);
    ZData::DataError::Enum _SetReceiverIntervalStorageEndValue(
        const ZDataValue& start, const ZDataValue& end, bool preview, bool internal);
    void StartDataReplay(ZData::IDataReplayControl* control);
    void StopDataReplay();
    void UpdateReplayTime();
    void ReevaluateReplayDataSize();

    // ---- Raw record transfer as Base64 text ----------------------------------
    // The stored records of [first, first + count) and then of the last
    // preview records (at most previewCount), 16 characters per record; with
    // the independent records first when asked. *text is new[]-allocated and
    // NUL-terminated (the caller deletes it with delete[]); null on error.
    ZData::DataError::Enum GetBase64EncodedDataRange(
        unsigned int first, unsigned int count, unsigned int previewCount, bool withIndependent, char** text);
    // The preview records that can be sent (at most requested); start is the
    // index of the first of them.
    unsigned int ValidateNumPreviewPoints(unsigned int requested, unsigned int& start);
    // Writes count records from the text at first: existing points are
    // overwritten, the rest appended, a gap before first filled with empty
    // points. The text is outside input: one of any other length, or with a
    // character outside the Base64 alphabet, is refused (InvalidValue) before
    // anything is written.
    ZData::DataError::Enum SetBase64DecodedDataRange(
        unsigned int first, unsigned int count, bool withIndependent, const char* text);

    // ---- XML pieces for special callers -------------------------------------
    void SaveAttributes(QDomElement& element);
    void OpenAttributes(QDomElement& element);
    void SaveSymbolAttributes(QDomElement& element);
    void OpenSymbolAttributes(QDomElement& element);
    void SaveTransactions(QDomElement& element);
    // The held edits first (edits taken out of the set and not yet applied
    // again), then the set's own.
    void SaveTransactions(QDomElement& element, const ZDataSetTransactionRecord& held);
    void OpenTransactions(QDomElement& element);
    // The statistics read from an older file's "Statistics" child, or null.
    const ZDataStats* GetOpenedStatistics() const;

protected:
    // The full-access read view of a data-set adapter calls the internal
    // forms with full access.
    friend class ZFullReplayDataAccess;
    // Independent measurements fill their sets with full-access reads and
    // start frames only outside one.
    friend class ZIndependentMeasurement;
    friend class DataSetCache;

    // ---- Internal read forms: full true sees every point --------------------
    // _GetDataSize's callers hold the lock; the others take it themselves.
    unsigned int _GetDataSize(bool full);
    unsigned int _GetNonPreviewDataSize();
    ZData::DataError::Enum _GetDataAtIndex(unsigned int index, ZDataValue& value, bool full);
    ZData::DataError::Enum _GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full);
    ZData::DataError::Enum _GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values, bool full);
    ZData::DataError::Enum _GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty, bool full);
    ZData::DataError::Enum _GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value, bool full);
    ZData::DataError::Enum _GetIndependentValueAtIndex(unsigned int index, ZDataValue& value, bool full);
    ZData::DataError::Enum _GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full);
    ZData::DataError::Enum _GetCurrentDataValue(ZDataValue& value, bool full);
    unsigned int _GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist, bool full);
    unsigned int _GetIndexOfIndependentData(const ZDataValue& value, bool full);

    // ---- Segments -------------------------------------------------------------
    ZDataSegment* FindSegment(unsigned int index) const;
    void GetSegmentRange(unsigned int first, unsigned int last, QList<ZDataSegment*>& list) const;
    // A segment owned by this set, starting after the last one (not listed).
    ZDataSegment* CreateSegment(IDataStorage* dependent, IDataStorage* independent);
    ZDataSegment* CreateLikeSegment(ZDataSegment& model);
    void AdjustSegmentIndexes();
    // Takes empty segments out of the list, keeping the last one.
    void CheckSegmentList();
    void _DeleteTrailingEmptySegments();
    // Caller holds the write lock; raises nothing.
    void _ClearAllData();

    // ---- Small shared helpers ------------------------------------------------
    // Raises DataSetValuesChanged, then DataValuesChanged, with the same
    // arguments. Never call with the lock held.
    void RaiseDataChanged(ZData::ZDataChangedEventArgs& args);
    // The container's switching flag, false without a container.
    bool IsSwitchingFromPreStart();
    // Reports a file-system error or overflow to the container.
    void NotifyStorageOverflowIfNeeded(ZData::DataError::Enum error);
    void _SetName(const QString& name);
    void RaiseMeasurementNameChanged();
    void SubscribeToRunNameChanges();
    void UnsubscribeFromRunNameChanges();
    void CommonConstruction();

    // ---- Event handlers -------------------------------------------------------
    void OnNewData(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args);
    void OnBurstStarted(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args);
    void OnBurstDone(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args);
    void OnSetDefaultDataValue(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args);
    void OnRunNameChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args);
    void OnDeletePreviewDataTimer(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnReplayTimeUpdated(
        ZData::IDataReplayControl& control, ZData::ZDataReplayTimeUpdatedEventArgs& args);
    void OnStatsCalculationComplete(ZData::IDataRead& read, ZData::ZDataStatsEventArgs& args);

    // The keep task of preview keeping; also the timer's work.
    void DoDeletePreviewDataTask();
    // Recomputes the replay data size after an edit while replaying.
    void RecomputeReplaySizeAfterEdit();

    // Undo-record helpers of the edits and the XML form.
    ZData::DataError::Enum MakeKeptPart(IDataStorage* storage, unsigned int first, unsigned int count,
        std::unique_ptr<TransactionStorage>& part);
    ZData::DataError::Enum RecoverKeptPart(
        TransactionStorage* part, bool dependentSide, unsigned int first, unsigned int count);
    // Takes the kept values of an intact deletion record again from the rows
    // it is about to delete (the replay of records onto new values).
    void RefreshKeptValues(DeletedDataTransactionRecord& deletion);
    void SaveTransactionRecords(QDomElement& element, const TransactionStack& records);
    void SaveTransactionStorage(QDomElement& element, TransactionStorage* part);
    void OpenTransactionStorage(QDomElement& element, TransactionStorage* part);

    // ---- Further private helpers, one block per implementation file ----------
    // ZDataSetRead.cpp
    // A range read of one side at an access level, across the segments that
    // hold it; read asks one segment for its part.
    template<typename Value, typename SegmentRead>
    ZData::DataError::Enum ReadRange(
        unsigned int first, unsigned int& count, QVector<Value>& values, bool full, SegmentRead read);

    // ZDataSetEdit.cpp
    // One-point edits shared by the value and the text forms.
    template<typename DependentValue>
    ZData::DataError::Enum AppendOnePoint(
        const ZDataValue& independent, const DependentValue& dependent, bool internal);
    template<typename DependentValue>
    ZData::DataError::Enum InsertOnePoint(
        unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal);
    template<typename DependentValue>
    ZData::DataError::Enum ModifyOnePoint(
        unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal);
    template<typename DependentValue>
    ZData::DataError::Enum SetOnePoint(
        unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal);
    // After an append has released the lock: overflow notice or event.
    ZData::DataError::Enum FinishAppend(ZData::DataError::Enum error, unsigned int before, unsigned int end);
    // The data-changed pair of an edit (not live, switching from the container).
    void RaiseEditChange(unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action,
        bool dependentOnly = false);
    // The first segment's storage of that side; callers hold the lock.
    IDataStorage* FirstStorageOfSide(bool dependentSide) const;
    bool CanOffsetSide(bool dependentSide) const;
    double CurrentOffsetOfSide(bool dependentSide) const;
    ZData::DataError::Enum ExcludeOrIncludeRange(
        bool exclude, ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction);
    ZData::DataError::Enum OffsetSide(bool dependentSide, double offset, bool noTransaction);

    // Whether a frame is open; independent measurements start one only outside.
    bool IsInFrame() const;

    // The set's state, for its own files, its kinds and test probes
    // (ZDataSetPrivate.h).
    ZDataSetPrivate& Internals() { return *d; }
    const ZDataSetPrivate& Internals() const { return *d; }

private:
    void OpenStatistics(QDomElement& element);
    std::unique_ptr<ZDataSetPrivate> d;
};

// Undo records carried across recomputations of calculated data.
class ZDataSetTransactionRecord
{
public:
    ZDataSetTransactionRecord() = default;
    // Deletes every record, top first.
    ~ZDataSetTransactionRecord();
    ZDataSetTransactionRecord(const ZDataSetTransactionRecord&) = delete;
    ZDataSetTransactionRecord& operator=(const ZDataSetTransactionRecord&) = delete;

    // Takes the records, dropping those held before.
    void SetTransactionRecord(ZDataSet::TransactionStack records);
    // Hands the records over; the holder is empty afterwards.
    ZDataSet::TransactionStack TakeTransactionRecord();
    const ZDataSet::TransactionStack& GetTransactionRecord() const { return mRecords; }
    bool IsEmpty() const { return mRecords.empty(); }
    // The number of points freshly computed data must have before the
    // records can be replayed onto them.
    unsigned int GetRequiredDataSizeToProcess();

private:
    void DetermineRequiredDataCountToProcess();

    unsigned int mRequiredDataCount = 0;
    ZDataSet::TransactionStack mRecords;
};
