#include "base/log/ZAssert.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

#include <QDebug>

#include <cmath>
#include <limits>

// Per-input reads and edits, the closest-value search, and batch deletion
// of ranges of several inputs as one undoable step.

namespace ZDataBundleReadEditNs {

constexpr unsigned int kScanBlock = 100000;
constexpr quint32 kAttributeLimit = 0x0FFFFFFFu;
constexpr ZData::MatchCriteria::Enum kSameData
    = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);

bool IsExcluded(const ZDataValue& value)
{
    return (value.GetFlags() & ZDataValue::Excluded) != 0;
}

// A value the closest-value search may answer with.
bool IsSearchable(const ZDataValue& value)
{
    return !std::isnan(value.GetNumber()) && !value.IsEmpty() && !value.IsImaginary()
        && value.GetFlags() <= kAttributeLimit && !IsExcluded(value);
}

bool IsTimeOrIndexInput(const ZDataInput* input)
{
    if (!input || !input->GetDataSource())
        return false;
    const ZData::DataSourceType::Enum type = input->GetDataSource()->GetDataSourceType();
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}

bool SameData(const ZDataToken& a, const ZDataToken& b)
{
    ZData::IRepository* repository = ZData::Repository();
    return repository ? repository->CompareTokens(a, b, kSameData) : a == b;
}

// One range of DeleteData's work list.
struct DeleteWork
{
    ZDataInput* mInput = nullptr;
    unsigned int mFirst = 0;
    unsigned int mLast = 0;
    ZData::DataError::Enum mResult = ZData::DataError::NoError;
};

// The ranges collected for one data, highest first and disjoint.
struct DeleteGroup
{
    ZDataToken mToken;
    ZDataInput* mInput = nullptr;
    QVector<QPair<unsigned int, unsigned int>> mRanges;
    // Ranges whose rows could not be turned into data-set indexes: kept
    // apart so they never widen a valid range; each fails on its own.
    QVector<QPair<unsigned int, unsigned int>> mInvalid;

    void Merge(unsigned int first, unsigned int last)
    {
        for (int i = mRanges.size() - 1; i >= 0; --i) {
            const auto& range = mRanges.at(i);
            if (range.first <= last && first <= range.second) {
                first = qMin(first, range.first);
                last = qMax(last, range.second);
                mRanges.remove(i);
            }
        }
        int at = 0;
        while (at < mRanges.size() && mRanges.at(at).first > first)
            ++at;
        mRanges.insert(at, qMakePair(first, last));
    }
};

} // namespace ZDataBundleReadEditNs

namespace ZBundleRENs = ZDataBundleReadEditNs;

// ---- Reads --------------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::GetDataFromInput(
    unsigned int index, unsigned int row, ZDataValue& value) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataAtIndex(row, value) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetDataFromInput(
    unsigned int index, unsigned int row, ZStringValue& text) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataAtIndex(row, text) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetDataRangeAtIndexFromInput(
    unsigned int index, unsigned int row, unsigned int& count, QVector<ZDataValue>& values) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataRangeAtIndex(row, count, values) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetDataRangeAtIndexFromInput(
    unsigned int index, unsigned int row, unsigned int& count, QVector<ZStringValue>& texts) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataRangeAtIndex(row, count, texts) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetCurrentDataFromInput(unsigned int index, ZDataValue& value) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetCurrentDataValue(value) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetCurrentDataFromInput(unsigned int index, ZStringValue& text) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetCurrentDataValue(text) : ZData::DataError::InputIndexInvalid;
}

unsigned int ZDataBundle::GetDataSizeForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataSize() : 0;
}

ZData::DataError::Enum ZDataBundle::GetDataRangeEmptyAtIndex(
    unsigned int index, unsigned int first, unsigned int& count, bool& empty) const
{
    // The caller's duty (the interface answers an index out of range itself).
    if (!Z_EXPECTS(index < GetNumberOfInputs()))
        return ZData::DataError::InputIndexInvalid;
    return InputAt(index)->GetDataRangeEmptyAtIndex(first, count, empty);
}

// ---- Edits --------------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::SetDataAtIndexForInput(
    unsigned int index, unsigned int row, const ZDataValue& independent, const ZDataValue& value)
{
    ZDataInput* input = InputAt(index);
    return input ? input->SetDataAtIndex(row, independent, value) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::SetDataAtIndexForInput(
    unsigned int index, unsigned int row, const ZDataValue& independent, const ZStringValue& text)
{
    ZDataInput* input = InputAt(index);
    return input ? input->SetDataAtIndex(row, independent, text) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::InsertDataAtIndexForInput(
    unsigned int index, unsigned int row, const ZDataValue& independent, const ZDataValue& value)
{
    ZDataInput* input = InputAt(index);
    return input ? input->InsertDataAtIndex(row, independent, value) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::InsertDataAtIndexForInput(
    unsigned int index, unsigned int row, const ZDataValue& independent, const ZStringValue& text)
{
    ZDataInput* input = InputAt(index);
    return input ? input->InsertDataAtIndex(row, independent, text) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::ClearDataRangeAtIndexForInput(
    unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    return input ? input->ClearDataRangeAtIndex(first, last) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::DeleteDataRangeAtIndexForInput(
    unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return ZData::DataError::InputIndexInvalid;
    ExperimentUID dropped;
    return input->DeleteDataRange(dropped, first, last, false);
}

// ---- Questions ------------------------------------------------------------------------------

bool ZDataBundle::IsInputDataEditable(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input || !input->GetDataSource())
        return false;
    if (input->GetDataSource()->GetDataSourceType() == ZData::DataSourceType::UserEnteredData)
        return true;
    ZData::ISingleValueDataSource* single = GetSingleValueAccess(index);
    return single && single->IsDataEditable();
}

bool ZDataBundle::IsInputDataSortedAsceding(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input || !input->IsConnectedToData() || input->HasBufferedStorage())
        return false;
    ZData::IDataInfo* info = input->GetDataInfo();
    return info && info->IsDependentDataSortedAscending();
}

ZData::DataError::Enum ZDataBundle::GetTypicalDataRangeForInput(
    unsigned int index, ZDataValue& low, ZDataValue& high)
{
    low = ZDataValue();
    high = ZDataValue();
    ZDataInput* input = InputAt(index);
    return input ? input->GetTypicalDataRange(low, high) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetDefaultDataRangeForInput(
    unsigned int index, ZDataValue& low, ZDataValue& high)
{
    low = ZDataValue();
    high = ZDataValue();
    ZDataInput* input = InputAt(index);
    return input ? input->GetDefaultDataRange(low, high) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle::GetDataRangeForInput(
    unsigned int index, ZDataValue& low, ZDataValue& high, bool& empty)
{
    low = ZDataValue();
    high = ZDataValue();
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataRange(low, high, empty) : ZData::DataError::InputIndexInvalid;
}

// ---- Closest value ----------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::FindClosestDataValueInInput(unsigned int index, ZDataValue target,
    bool forward, ZDataValue& value, ZStringValue& text, unsigned int& row, bool& more) const
{
    value = ZDataValue();
    text = ZStringValue();
    row = NoRow;
    more = false;
    const auto clear = [&]() {
        value = ZDataValue();
        text = ZStringValue();
        row = NoRow;
        more = false;
    };

    const bool improperTarget = std::isnan(target.GetNumber()) || target.IsEmpty() || target.IsImaginary();
    ZDataInput* input = InputAt(index);
    if (!input || improperTarget || target.GetFlags() > ZBundleRENs::kAttributeLimit) {
        if (improperTarget || target.GetFlags() > ZBundleRENs::kAttributeLimit)
            return ZData::DataError::NoError;
        return ZData::DataError::InputIndexInvalid;
    }
    if (!input->IsConnectedToData())
        return ZData::DataError::NoDataConnection;
    const unsigned int n = input->GetDataSize();
    if (n == 0)
        return ZData::DataError::InvalidIndex;
    const double aim = target.GetNumber();
    constexpr double tolerance = ZData::MaxMeasurementEpsilon;

    ZData::IDataInfo* info = input->GetDataInfo();
    if (!input->HasBufferedStorage() && info && info->IsDependentDataSortedAscending()) {
        qint64 lo = 0;
        qint64 hi = qint64(n) - 1;
        qint64 lastProbe = -1;
        ZDataValue probeValue;
        while (lo <= hi) {
            if (lo == hi && lo == lastProbe) {
                // Finish: the nearest usable row from the last probe on.
                qint64 r = lastProbe;
                ZDataValue candidate;
                bool found = false;
                if (forward) {
                    for (; r < qint64(n); ++r) {
                        const ZData::DataError::Enum read = input->GetDataAtIndex(unsigned(r), candidate);
                        if (read != ZData::DataError::NoError)
                            return read;
                        if (ZBundleRENs::IsSearchable(candidate)) {
                            found = true;
                            break;
                        }
                    }
                } else {
                    for (; r >= 0; --r) {
                        const ZData::DataError::Enum read = input->GetDataAtIndex(unsigned(r), candidate);
                        if (read != ZData::DataError::NoError)
                            return read;
                        if (ZBundleRENs::IsSearchable(candidate)) {
                            found = true;
                            break;
                        }
                    }
                }
                // No usable row in that direction: nothing found (an unusable
                // row 0 is never answered as the closest value).
                if (!found)
                    return ZData::DataError::NoError;
                value = candidate;
                row = unsigned(r);
                more = forward ? (r < qint64(n) - 1) : (r != 0);
                const ZData::DataError::Enum textRead = input->GetDataAtIndex(row, text);
                if (textRead != ZData::DataError::NoError) {
                    clear();
                    return textRead;
                }
                return ZData::DataError::NoError;
            }
            const qint64 half = (hi - lo) / 2;
            const qint64 probe = forward ? lo + half : hi - half;
            const ZData::DataError::Enum read = input->GetDataAtIndex(unsigned(probe), probeValue);
            if (read != ZData::DataError::NoError)
                return read;
            lastProbe = probe;
            if (forward) {
                if (ZDoubleHelper::Compare(aim, probeValue.GetNumber(), tolerance) < 0)
                    hi = probe;
                else
                    lo = probe + 1;
            } else {
                if (ZDoubleHelper::Compare(probeValue.GetNumber(), aim, tolerance) < 0)
                    lo = probe;
                else
                    hi = probe - 1;
            }
        }
        return ZData::DataError::NoError;
    }

    // Unsorted data: scan every value, block after block.
    double bestDifference
        = forward ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    unsigned int bestRow = NoRow;
    ZDataValue best;
    bool moreFound = false;
    ZData::DataError::Enum blockError = ZData::DataError::NoError;
    QVector<ZDataValue> block;
    for (unsigned int first = 0; first < n;) {
        unsigned int count = qMin(ZBundleRENs::kScanBlock, n - first);
        block.clear();
        blockError = input->GetDataRangeAtIndex(first, count, block);
        if (blockError != ZData::DataError::NoError || count == 0 || block.isEmpty())
            break;
        for (int i = 0; i < block.size(); ++i) {
            const ZDataValue& v = block.at(i);
            if (!ZBundleRENs::IsSearchable(v))
                continue;
            const double d = v.GetNumber() - aim;
            if (forward) {
                if (bestRow != NoRow
                    && ZDoubleHelper::Compare(v.GetNumber(), best.GetNumber(), tolerance) > 0)
                    moreFound = true;
                if (ZDoubleHelper::Compare(v.GetNumber(), aim, tolerance) > 0 && d < bestDifference) {
                    bestDifference = d;
                    best = v;
                    bestRow = first + unsigned(i);
                }
            } else if (ZDoubleHelper::Compare(v.GetNumber(), aim, tolerance) < 0) {
                if (bestRow != NoRow
                    && ZDoubleHelper::Compare(v.GetNumber(), best.GetNumber(), tolerance) != 0)
                    moreFound = true;
                if (d > bestDifference) {
                    bestDifference = d;
                    best = v;
                    bestRow = first + unsigned(i);
                }
            }
        }
        first += unsigned(block.size());
    }
    if (bestRow == NoRow)
        return blockError;
    value = best;
    row = bestRow;
    more = moreFound;
    const ZData::DataError::Enum textRead = input->GetDataAtIndex(row, text);
    if (textRead != ZData::DataError::NoError) {
        clear();
        return textRead;
    }
    return ZData::DataError::NoError;
}

// ---- Batch deletion -----------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::DeleteData(const QList<ZData::ZInputBatchInfo>& list)
{
    // Collect the ranges per data, merged and highest first.
    QVector<ZBundleRENs::DeleteGroup> groups;
    for (const ZData::ZInputBatchInfo& entry : list) {
        if (entry.mInputIndex < 0)
            continue;
        ZDataInput* input = InputAt(unsigned(entry.mInputIndex));
        if (!input)
            continue;
        unsigned int first = entry.mFirstIndex;
        unsigned int last = entry.mLastIndex;
        if (entry.mAlignedRows) {
            first = input->GetReferenceIndex(first, true);
            last = input->GetReferenceIndex(last, false);
        }
        const ZDataToken token = input->GetDataToken();
        int at = 0;
        while (at < groups.size() && !ZBundleRENs::SameData(groups.at(at).mToken, token))
            ++at;
        if (at == groups.size()) {
            ZBundleRENs::DeleteGroup group;
            group.mToken = token;
            group.mInput = input;
            groups.append(group);
        }
        if (first == NoRow || last == NoRow || last < first)
            groups[at].mInvalid.append(qMakePair(first, last));
        else
            groups[at].Merge(first, last);
    }
    QVector<ZBundleRENs::DeleteWork> work;
    for (const ZBundleRENs::DeleteGroup& group : groups) {
        for (const auto& range : group.mRanges)
            work.append({ group.mInput, range.first, range.second, ZData::DataError::NoError });
        for (const auto& range : group.mInvalid)
            work.append({ group.mInput, range.first, range.second, ZData::DataError::NoError });
    }

    // Delete, keeping every deletion for recovery.
    ZBundleReversalStep step;
    step.mStepID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    for (ZBundleRENs::DeleteWork& item : work) {
        const ZDataToken token = item.mInput->GetDataToken();
        ExperimentUID transactionID;
        item.mResult = item.mInput->DeleteDataRange(transactionID, item.mFirst, item.mLast, true);
        if (item.mResult != ZData::DataError::NoError)
            continue;
        ExperimentUID adjustmentID;
        if (ISelectionManager::sInstance)
            ISelectionManager::sInstance->AdjustSelectionsForDataDeletion(adjustmentID, token,
                d->mSelectionScopeID, item.mFirst, item.mLast, item.mInput->GetSelectionSet());
        step.mRecords.append({ token, transactionID, adjustmentID, ZData::DataError::NoError });
    }
    d->mDeleteReversalRecords.append(step);

    for (const ZBundleRENs::DeleteWork& item : work) {
        if (item.mResult != ZData::DataError::NoError && item.mResult != ZData::DataError::InvalidOperation)
            return item.mResult;
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::ReverseLastDeleteData()
{
    if (d->mDeleteReversalRecords.isEmpty())
        return ZData::DataError::NoError;
    ZBundleReversalStep step = d->mDeleteReversalRecords.takeLast();
    for (int i = step.mRecords.size() - 1; i >= 0; --i) {
        DataSetTransactionReversalRec& record = step.mRecords[i];
        ZDataInput* input = FindMatchingInput(record.mDataToken, ZBundleRENs::kSameData);
        if (!input)
            continue;
        record.mResult = input->RecoverDeletedDataBlock(record.mTransactionID);
        if (!record.mSecondaryID.isNull() && ISelectionManager::sInstance)
            ISelectionManager::sInstance->RecoverSelectionsForDataUndeletion(record.mSecondaryID);
    }
    for (const DataSetTransactionReversalRec& record : step.mRecords) {
        if (record.mResult != ZData::DataError::NoError
            && record.mResult != ZData::DataError::TransactionIDNotFound)
            return record.mResult;
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::PrepareBatchInfoListToDeleteExcludedDataForInput(
    ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool)
{
    if (!input || ZBundleRENs::IsTimeOrIndexInput(input))
        return ZData::DataError::NoError;
    const qint32 inputIndex = qint32(d->mInputs.indexOf(input));
    if (inputIndex < 0)
        return ZData::DataError::InputIndexInvalid;
    QList<ZData::ZInputBatchInfo> collected;
    const unsigned int n = input->GetDataSize();
    QVector<ZDataValue> block;
    qint64 runStart = -1;
    for (unsigned int first = 0; first < n;) {
        unsigned int count = qMin(ZBundleRENs::kScanBlock, n - first);
        block.clear();
        const ZData::DataError::Enum read = input->GetDataRangeAtIndex(first, count, block);
        if (read != ZData::DataError::NoError) {
            // A half-read input must not delete a half-found set of runs:
            // nothing of it is added and the caller learns why.
            qCDebug(lcDataRepository).noquote()
                << QStringLiteral("ZDataBundle::PrepareBatchInfoListToDeleteExcludedDataForInput: reading "
                                  "input %1 at %2 failed, error %3")
                       .arg(inputIndex)
                       .arg(first)
                       .arg(int(read));
            return read;
        }
        if (block.isEmpty())
            break;
        for (int i = 0; i < block.size(); ++i) {
            const unsigned int r = first + unsigned(i);
            if (ZBundleRENs::IsExcluded(block.at(i))) {
                if (runStart < 0)
                    runStart = r;
            } else if (runStart >= 0) {
                // A run closed at the end of the block before is recorded already.
                if (r != first)
                    collected.append(ZData::ZInputBatchInfo(inputIndex, unsigned(runStart), r - 1, true));
                runStart = -1;
            }
        }
        // A run still open is closed at the end of the block; when the next
        // block continues it, a further entry from the same first row follows
        // and DeleteData merges the two.
        if (runStart >= 0)
            collected.append(ZData::ZInputBatchInfo(
                inputIndex, unsigned(runStart), first + unsigned(block.size()) - 1, true));
        first += unsigned(block.size());
    }
    list.append(collected);
    return ZData::DataError::NoError;
}
