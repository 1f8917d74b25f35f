#pragma once

#include "base/application/ExperimentUID.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"
#include "datarepository/adapters/ZDataSetAdapterAccessMode.h"

#include <QString>
#include <QVector>

#include <memory>

class IInputOwner;
class QReadWriteLock;
class ZDataStats;
class ZDataSymbol;
class ZReferenceCache;
class ZUnitConverterAdapter;

namespace ZData {
class IDataBundle;
class IDataMeasurement;
class IDataSource;
class IUserEnteredDataMeasurement;
class ZDataSetAddedEventArgs;
class ZDataSetSingletonValueChangedEventArgs;
class ZDataTypeChangedEventArgs;
class ZIndependentVariableTypeChangedEventArgs;
class ZDataSetDeletedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceTypeChangingArgs;
class ZErrorChangedEventArgs;
class ZNumberFormatterChangedEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// One input of a data bundle: the downstream end of an adapter chain
// (highest rank), owned by the bundle, through which every reader of the
// bundle reads and edits one measurement's data. It connects itself to a
// data source and one of its data sets, follows the source's and the
// measurement's events and reports them to its owner, guards edits, turns
// values into text with its own number format, and keeps two local stores:
// a block read cache for sequential readers (alignment, interpolation) and
// a buffered storage (front and back reference caches) holding the rows the
// owner aligned or computed, which readers then see in place of the chain.
// It also carries the input's error bars, number format and statistics
// requests.
//
// Threads: connection, chain changes, events, uncertainty and statistics
// requests run on the main thread. Reads may come from workers; the caches
// are guarded by a recursive read-write lock that readers hold only while
// they consult the front cache, never during a chain traversal.
class ZDataInput : public ZDataAdapter
{
public:
    static constexpr unsigned int Rank = 2147483647u;
    // Points per read block, and the number of buffered values written at once.
    static constexpr unsigned int sBlockReadSize = 10000;
    // Points a read block starts before the requested index.
    static constexpr unsigned int sPreDataFetchSize = 100;
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    explicit ZDataInput(IInputOwner* owner);
    ~ZDataInput() override;

    // ---- Reads: the front cache when there is one, else upstream ----------
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The front cache's rows with their references read upstream as plain
    // numbers, else the chain's plain read.
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    // Texts: numeric values formatted with the input's formatter (an empty
    // value gives an empty text); text sources are read as text upstream.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // InvalidOperation while a front cache replaces the chain.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    // The front cache answers when there is one; user-entered data count as
    // not empty below the data size; otherwise upstream answers.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;

    // ---- Guarded edits -----------------------------------------------------
    // Index checks (InvalidIndex), then a data connection (NoDataConnection),
    // then no time or index source (InvalidOperation); a failure upstream
    // writes one debug line and returns its code.
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ClearDataRangeAtIndex(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum DeleteDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery) override;
    ZData::DataError::Enum RecoverDeletedDataBlock(const ExperimentUID& id) override;
    // Only the connection is checked.
    ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;
    ZData::DataError::Enum ExcludeData(ExperimentUID& id, unsigned int first, unsigned int last);
    ZData::DataError::Enum IncludeData(ExperimentUID& id, unsigned int first, unsigned int last);

    // ---- What the input says about itself ------------------------------------
    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::DataInput; }
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return false; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

    // ---- Chain ---------------------------------------------------------------
    // Inserts by rank, then gives each error input a copy of the adapter
    // (roots cannot be copied, so only transforming links reach them).
    void AddUpstreamAdapter(ZDataAdapter* adapter) override;
    // The input is always the downstream end and never leaves its chain.
    void AddDownstreamAdapter(ZDataAdapter* adapter) override;
    void RemoveAdapter() override;

    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;
    void OnFrameBegin(ZData::IDataRead& sender) override;
    void OnFrameEnd(ZData::IDataRead& sender) override;
    void OnStatsCalculationComplete(ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args) override;

    // ---- Connection ----------------------------------------------------------
    // Connects to a source and one of its data sets, or disconnects
    // everything when source is null. Audio and video sources are refused
    // silently (video snapshots are accepted). The root adapter comes from
    // the measurement (GetDataSetAdapter) or is a constant's value adapter;
    // a set the measurement does not know stays pending
    // (GetPendingDataSetID) until it is added.
    void ConnectToData(ZData::IDataSource* source, const ExperimentUID& dataSetID, bool keepAdapters);
    // Drops the data-set connection (root and buffered storage), keeps the source.
    void DisconnectFromData();
    // Drops the source and its events; unless keepAdapters, also the whole
    // chain, the error inputs' connections and the formatter.
    void DisconnectFromDataSource(bool keepAdapters);
    bool IsConnectedToData();
    // An information-only input knows its data set but reads nothing through
    // it, refuses edits and keeps no statistics.
    void SetInfoOnly(bool infoOnly);
    bool IsInfoOnly() const { return mInfoOnly; }
    // Switches the data-set root's read view; the read cache is cleared.
    void SetDataAccessMode(ZDataSetAdapterAccessMode::Enum mode);

    bool MatchesToken(const ZDataToken& token) const;
    ZDataToken GetDataToken();
    // The output unit of the first unit converter upstream, else the unit the
    // source keeps its values in, else -1.
    ZData::UnitType::Enum GetCurrentUnit();
    ZData::IDataSource* GetDataSource() const { return mDataSource; }
    ZData::IDataMeasurement* GetDataMeasurement() const;
    bool IsDiscreteData() const;
    // Whether the connected data set's independent variable is time (false
    // without one).
    bool PrefersTimeIndependentVariable() const;
    bool PrefersToBeAlignedByTime() const { return PrefersTimeIndependentVariable(); }
    bool HasTimeIndependentVariable() const { return PrefersTimeIndependentVariable(); }
    bool GetDataSymbol(ZDataSymbol& symbol) const;
    // The source's typical minimum and maximum, transformed by the chain.
    ZData::DataError::Enum GetTypicalDataRange(ZDataValue& low, ZDataValue& high);
    // The measurement's default display range in the input's unit (both ends
    // the current value for a constant); NoDataConnection otherwise.
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& low, ZDataValue& high);
    // The measurement's latest run data set; the null set without a measurement.
    ExperimentUID GetIDOfLatestRunSet() const;
    ZDataValue UnitConvertDataOut(const ZDataValue& value);
    ZDataValue UnitConvertDataIn(const ZDataValue& value);
    bool HasSoftFrameAdapter();
    // The window of the frame adapter upstream: its first upstream index, the
    // number of points and its trigger value; -1, 0 and 0.0 without a frame
    // adapter or while its frame is not known.
    void GetSoftFrameBounds(unsigned int& first, unsigned int& count, double& trigger);
    double GetIndependentDataInterval() const;
    bool DependentDataHasRegularInterval();
    // The set's dependent spacing in the display unit (a difference, so no
    // unit offset applies); NaN when not regular.
    double GetDependentDataInterval();
    bool HasExcludedData();
    bool HasExcludedDataInRange(unsigned int first, unsigned int last);
    bool HasNonExcludedDataInRange(unsigned int first, unsigned int last);
    void ClearSelectionAttributes() { }

    // ---- Block read cache (sequential readers) --------------------------------
    ZData::DataError::Enum GetDataAtIndexFromDataStream(unsigned int index, ZDataValue& value);
    ZData::DataError::Enum GetIndependentVarAtIndexFromDataStream(unsigned int index, ZDataValue& value);
    ZData::DataError::Enum GetDataByIndependentVarFromDataStream(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value);
    ZData::DataError::Enum GetFirstIndependentValueFromDataStream(ZDataValue& value);
    ZData::DataError::Enum GetLastIndependentValueFromDataStream(ZDataValue& value);
    ZData::DataError::Enum FetchDataBlock(unsigned int index);
    void ClearReadCacheBuffers();
    bool IsReadCacheEnabled() const { return mReadCacheEnabled; }
    // The read block as it stands, shared rather than copied, for a reader
    // that walks it without taking the lock for every value: the block's
    // first row, or -1 without a block (both vectors then empty). rising
    // tells whether the independents are usable numbers, each at least
    // ZData::MaxMeasurementEpsilon above the one before (checked once, as
    // the block is read).
    int ShareReadBlock(QVector<ZDataValue>& values, QVector<ZDataValue>& independents, bool& rising);

    // ---- Buffered storage (aligned or computed rows) ---------------------------
    void CreateOrClearBufferedStorage(bool doubleBuffer);
    // Collects a row; every sBlockReadSize rows go to the back cache at once.
    // A failed write rolls the storage back to its last stored row, tells
    // the owner, and refuses further rows (returning the failure) until the
    // owner resets or clears the storage: rows never shift against the
    // input's other rows.
    ZData::DataError::Enum AddBufferedData(const ZDataValue& value);
    // A reference to sourceIndex upstream, unless the index is -1 or the
    // value is to be kept as it is.
    ZData::DataError::Enum AddBufferedData(const ZDataValue& value, unsigned int sourceIndex);
    // What AddBufferedData(value, sourceIndex) collects.
    static ZDataValue BufferedForm(const ZDataValue& value, unsigned int sourceIndex)
    {
        if (sourceIndex == NoIndex || (value.GetFlags() & ZDataValue::KeepAsValue) != 0)
            return value;
        const quint32 attributes = ZDataValue::Reference | (value.GetFlags() & ZDataValue::Preview);
        return ZDataValue(attributes, static_cast<double>(sourceIndex));
    }
    // AddBufferedData(rows[k]) for each row in turn, with the stores (and a
    // failed store's refusals) of one call per row; the first failure is
    // returned.
    ZData::DataError::Enum AddBufferedRows(const ZDataValue* rows, unsigned int count);
    // AddBufferedRows of all rows, which are left empty; where no rows are
    // waiting, up to sBlockReadSize rows are taken over rather than copied.
    ZData::DataError::Enum TakeBufferedRows(QVector<ZDataValue>& rows);
    // Rows collected and not yet stored; once sBlockReadSize are waiting,
    // the next AddBufferedData stores them first.
    unsigned int GetPendingBufferedRowCount() const { return static_cast<unsigned int>(mWriteCache.size()); }
    ZData::DataError::Enum FlushCache();
    // ClearBufferedData, AddBufferedRows of all rows and FlushCache in one
    // store of the rows as they are, with the same failure handling; rows
    // is left unchanged.
    ZData::DataError::Enum ReplaceBufferedRows(QVector<ZDataValue>& rows);
    // ReplaceBufferedRows of the count plain numbers numbers[k] / divisor,
    // stored without building the values first.
    ZData::DataError::Enum ReplaceBufferedNumbers(const double* numbers, unsigned int count, double divisor);
    ZData::DataError::Enum ResetBufferedDataTo(unsigned int index);
    unsigned int GetReferenceIndex(unsigned int index, bool forward);
    unsigned int GetAlignedIndex(unsigned int sourceIndex);
    unsigned int GetAlignedDataSize();
    void SwapDataBuffers();
    void EndDoubleBuffering();
    void ClearBufferedData();
    void DeleteBufferedStorage();
    bool HasBufferedStorage() const { return mFrontCache != nullptr; }
    bool IsDoubleBuffering() const { return mDoubleBuffering; }
    // A failed write is waiting for the owner to align again.
    bool IsRealignmentPending() const { return mRealignmentPending; }

    // ---- Owner's bookkeeping -----------------------------------------------------
    IInputOwner* GetOwner() const { return mOwner; }
    int GetInputIndex() const { return mInputIndex; }
    void SetInputIndex(int index) { mInputIndex = index; }
    int GetTrackingMode() const { return mTrackingMode; }
    void SetTrackingMode(int mode) { mTrackingMode = mode; }
    int GetAlignmentIndex() const { return mAlignmentIndex; }
    void SetAlignmentIndex(int index) { mAlignmentIndex = index; }
    int GetLastAlignedIndex() const { return mLastAlignedIndex; }
    void SetLastAlignedIndex(int index) { mLastAlignedIndex = index; }
    bool IsFrameDone() const { return mFrameDone; }
    bool IsAlignedByTime() const { return mAlignedByTime; }
    void SetAlignedByTime(bool byTime) { mAlignedByTime = byTime; }
    int GetPreviewAdapterType() const { return mPreviewAdapterType; }
    void SetPreviewAdapterType(int type) { mPreviewAdapterType = type; }
    bool HasSelectionAdapter() const { return mHasSelectionAdapter; }
    void SetHasSelectionAdapter(bool has) { mHasSelectionAdapter = has; }
    bool IsPreviewDataSeen() const { return mPreviewDataSeen; }
    void SetPreviewDataSeen(bool seen) { mPreviewDataSeen = seen; }
    const ExperimentUID& GetSelectionSet() const { return mSelectionSet; }
    void SetSelectionSet(const ExperimentUID& id) { mSelectionSet = id; }
    const ExperimentUID& GetPendingDataSetID() const { return mPendingDataSetID; }

    // ---- Uncertainty --------------------------------------------------------------
    void InitializeUncertainty();
    void InitializeUncertaintyInput(ZData::ErrorUncertaintyValue::Enum side);
    void UpdateUncertaintyFromDataSource();
    void ReconnectToErrorInputs();
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() const { return mErrorUncertaintyType; }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type);
    // Type 0 with a source: the source's accuracy now, in its default unit.
    double GetErrorUncertainty(ZData::ErrorUncertaintyValue::Enum side) const;
    void SetErrorUncertainty(ZData::ErrorUncertaintyValue::Enum side, double amount);
    double GetDefaultErrorUncertainty(
        ZData::ErrorUncertaintyType::Enum type, ZData::ErrorUncertaintyValue::Enum side) const;
    ZDataToken GetDefaultErrorUncertaintyDataToken(ZData::ErrorUncertaintyValue::Enum side) const;
    ZData::ErrorUncertaintyType::Enum GetDefaultErrorUncertaintyType() const;
    ZDataToken GetErrorUncertaintyDataToken(ZData::ErrorUncertaintyValue::Enum side) const;
    void SetErrorUncertaintyDataToken(const ZDataToken& token, ZData::ErrorUncertaintyValue::Enum side);
    // The non-negative error amount at a row; NaN when it cannot be read.
    double GetErrorValueAtIndex(unsigned int index, ZData::ErrorUncertaintyValue::Enum side);
    ZDataInput* GetErrorInput(ZData::ErrorUncertaintyValue::Enum side);
    void RemoveAdapterForErrorInputs(ZData::DataAdapterType::Enum type);
    void SetErrorInputUnit(ZData::UnitType::Enum unit);
    bool GetErrorVisibility() const { return mErrorVisibility; }
    void SetErrorVisibility(bool visible);
    void ErrorChanged(ZData::ZErrorOptionsChangedEventArgs& args);
    bool IsUsingGlobalDefaultAccuracy() const { return mUsingGlobalDefaultAccuracy; }
    // The owner marks the amounts as the source's defaults again after it re-read them.
    void SetUsingGlobalDefaultAccuracy(bool usingDefault) { mUsingGlobalDefaultAccuracy = usingDefault; }

    // ---- Number format --------------------------------------------------------------
    void SetNumberFormatter(const ZNumberFormatter& formatter, bool isDefault);
    const ZNumberFormatter& GetNumberFormatter() const { return mNumberFormatter; }
    bool UsesDefaultNumberFormatter() const { return mUsesDefaultNumberFormatter; }
    void SetDefaultNumberFormatter();
    ZNumberFormatter GetNumberFormatterForError(ZData::ErrorUncertaintyValue::Enum side);
    void SetNumberFormatterForError(const ZNumberFormatter& formatter);

    // ---- Statistics requests ------------------------------------------------------------
    void SetInputForStats(ZDataInput* independentInput);
    void SetBundleForStats(ZData::IDataBundle* bundle);
    void RestartStats();
    void RecalculateStats();
    void StopCalculatingStats();
    void KillStats();
    void SetUsePreviewDataForStats(bool use);
    void DoNotCalculateStats(bool doNot);
    void DeleteStats();
    void RequestStatisticsEvent();
    ZStatisticsInfo GetStatistics();
    ZData::DataError::Enum GetDataRange(ZDataValue& low, ZDataValue& high, bool& empty);
    // The input's statistics, from the first statistics request until
    // DeleteStats; null otherwise.
    ZDataStats* GetStats() const { return mStats.get(); }

protected:
    // Source and measurement events.
    void OnDataSourceChangingType(ZData::IDataSource& source, ZData::ZDataSourceTypeChangingArgs& args);
    void OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);
    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDefaultNumberFormatterChanged(
        ZData::IDataSource& source, ZData::ZNumberFormatterChangedEventArgs& args);
    void OnDefaultErrorChanged(ZData::IDataSource& source, ZData::ZErrorChangedEventArgs& args);
    void OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args);
    void OnDataSetDeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args);
    void OnDataSetSingletonValueChanged(
        ZData::IDataMeasurement& measurement, ZData::ZDataSetSingletonValueChangedEventArgs& args);
    void OnMeasurementIndependentVariableTypeChanged(
        ZData::IDataMeasurement& measurement, ZData::ZIndependentVariableTypeChangedEventArgs& args);
    void OnUsageDataTypeChanged(
        ZData::IUserEnteredDataMeasurement& measurement, ZData::ZDataTypeChangedEventArgs& args);
    // The source's user-entered face when it is plain user-entered data (type 1001), else null.
    ZData::IUserEnteredDataMeasurement* UserEnteredFace() const;

private:
    class UpstreamReader;
    // What the reference caches read through.
    ZData::IDataRead* CacheReader();

    void ConnectToDataMeasurement(ZData::IDataSource* source, const ExperimentUID& dataSetID,
        bool keepAdapters, bool& sourceChanged, bool& dataChanged);
    void ConnectToSingleValueDataSource(ZData::IDataSource* source, bool& sourceChanged, bool& dataChanged);
    void SubscribeToSource();
    void UnsubscribeFromSource();
    void DeleteAllAdapters();
    void DisconnectErrorInputs();
    ZDataAdapter* GetRootAdapter();
    ZUnitConverterAdapter* FindUnitConverter();
    bool IsTimeOrIndexSource() const;
    ZData::DataError::Enum CheckEdit(unsigned int first, unsigned int last);
    void LogEditFailure(const char* format, ZData::DataError::Enum code, const QString& third,
        const QString& fourth = QString());
    ZData::DataError::Enum TextFromValue(
        ZData::DataError::Enum result, const ZDataValue& value, ZStringValue& text) const;

    // Without the lock; the callers hold it.
    void _ClearReadCacheBuffers();
    // keepStoredRows leaves the back cache's rows for a replacement to
    // overwrite (_StoreRows with replace), which must follow at once.
    void _ClearBufferedData(bool keepStoredRows = false);
    ZData::DataError::Enum _FlushWriteCache();
    // Appends rows to the back cache, or with replace puts them in place of
    // all its rows; a failure rolls back as described at AddBufferedData.
    ZData::DataError::Enum _StoreRows(QVector<ZDataValue>& rows, bool replace = false);
    // After a store that began with before rows: a failure rolls back as
    // described at AddBufferedData.
    ZData::DataError::Enum _CheckStore(ZData::DataError::Enum result, unsigned int before);
    ZData::DataError::Enum ReadCachedBlockValue(unsigned int index, ZDataValue& value, bool independent);

    void SendErrorOptionsChanged(
        bool uncertaintyChanged, ZData::ErrorUncertaintyValue::Enum side, double amount, int type);
    void LoadUncertaintyFromSource();
    double ConvertAmountToDefaultUnit(double amount) const;
    void FillStatisticsFromDataSet(ZStatisticsInfo& info);

    IInputOwner* mOwner = nullptr;
    int mInputIndex = -1;
    ZNumberFormatter mNumberFormatter;
    bool mUsesDefaultNumberFormatter = true;
    ZData::IDataSource* mDataSource = nullptr;
    ZData::IDataMeasurement* mDataMeasurement = nullptr;
    ZData::IDataInfo* mDataInfo = nullptr;
    int mAlignmentIndex = -1;
    bool mFrameDone = true;
    bool mInfoOnly = false;
    // The error inputs, made on first use; they read the same owner.
    std::unique_ptr<ZDataInput> mMinErrorInput;
    std::unique_ptr<ZDataInput> mMaxErrorInput;
    bool mUsingGlobalDefaultAccuracy = true;
    int mPreviewAdapterType = 0;
    // The read view last asked of the data-set root (a new root starts with
    // the ordinary one).
    ZDataSetAdapterAccessMode::Enum mAccessMode = ZDataSetAdapterAccessMode::DataSetAccess;
    // The reference caches read through mCacheReader, which always reads the
    // input's current upstream neighbour.
    std::unique_ptr<UpstreamReader> mCacheReader;
    std::unique_ptr<ZReferenceCache> mFrontCache;
    // The cache written to: the front cache, or while double buffering the
    // second cache, which mDoubleBufferCache owns.
    ZReferenceCache* mBackCache = nullptr;
    std::unique_ptr<ZReferenceCache> mDoubleBufferCache;
    bool mDoubleBuffering = false;
    int mLastAlignedIndex = -1;
    bool mAlignedByTime = false;
    bool mReadCacheEnabled = false;
    QVector<ZDataValue> mReadBlockValues;
    QVector<ZDataValue> mReadBlockIndependents;
    ZDataValue mFirstIndependent;
    ZDataValue mLastIndependent;
    int mReadBlockStart = -1;
    bool mReadBlockRising = false;
    QVector<ZDataValue> mWriteCache;
    bool mWriteErrorLogged = false;
    bool mRealignmentPending = false;
    int mTrackingMode = 3;
    std::unique_ptr<QReadWriteLock> mLock;
    // Amounts per uncertainty type 0 to 2.
    double mMinErrorUncertainty[3] = { 0.0, 0.0, 0.0 };
    double mMaxErrorUncertainty[3] = { 0.0, 0.0, 0.0 };
    ZDataToken mMinErrorToken;
    ZDataToken mMaxErrorToken;
    ZData::ErrorUncertaintyType::Enum mErrorUncertaintyType = ZData::ErrorUncertaintyType::Default;
    bool mErrorVisibility = false;
    bool mHasSelectionAdapter = false;
    ExperimentUID mPendingDataSetID;
    bool mPreviewDataSeen = false;
    // The identifier of the input's selection set, kept by the owner.
    ExperimentUID mSelectionSet;
    std::unique_ptr<ZDataStats> mStats;
};
