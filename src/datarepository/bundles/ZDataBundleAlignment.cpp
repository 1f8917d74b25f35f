// ZDataBundle: alignment modes, the aligning task queue and the timed passes.

#include "app/api/IWorkspace.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/bundles/ZInterpolationHelper.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "gui/api/ProgressCancelException.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZDataBundleAlignmentNs {

using Error = ZData::DataError;
using BundleAction = ZData::BundleDataChangeAction;
using ValueAction = ZData::DataValueChangeAction;
constexpr unsigned int kNoRow = ZDataBundle::NoRow;

// The number of rows upstream of the input (its own data, not its aligned rows).
unsigned int UpstreamSize(const ZDataInput* input)
{
    ZDataAdapter* upstream = input ? input->GetUpstreamAdapter() : nullptr;
    return upstream ? upstream->GetDataSize() : 0;
}

bool IsDeletion(BundleAction::Enum action, ValueAction::Enum valueAction)
{
    return action == BundleAction::MeasurementDataChanged && valueAction == ValueAction::Deleted;
}

// The smaller first row and the larger last row of two ranges; a first row
// of -1 (from the start) stays -1.
void MergeRows(ZDataBundle::AligningTask& task, unsigned int first, unsigned int last)
{
    if (task.mFirstRow != kNoRow)
        task.mFirstRow = std::min(task.mFirstRow, first);
    task.mLastRow = std::max(task.mLastRow, last);
}

// An imaginary value takes part in comparisons as NaN.
double ComparableNumber(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

// Rows aligned between two looks at the pass's time budget, one by one.
constexpr unsigned int kRowsPerBudgetCheck = 32;
// Rows at most in one block-wise run; the budget is looked at before each
// run, so a run ends on a look's row.
constexpr unsigned int kRowsPerWalk = 8 * kRowsPerBudgetCheck;

// ZDoubleHelper::Compare, where the row walk can inline it.
inline int CompareWithin(double a, double b, double tolerance)
{
    if (std::fabs(b - a) < tolerance)
        return 0;
    return a < b ? -1 : 1;
}

// The input checks its read blocks' order with the measurement tolerance
// (ZDataInput::ShareReadBlock); the walks search with this one.
static_assert(ZInterpolationHelper::sEpsilon == ZData::MaxMeasurementEpsilon, "one tolerance");

// ZDoubleHelper::Compare with the searches' tolerance, where the row loop
// can inline it.
inline int CompareTimes(double a, double b)
{
    if (std::fabs(b - a) < ZInterpolationHelper::sEpsilon)
        return 0;
    return a < b ? -1 : 1;
}

// ZInterpolationHelper::DoLinearInterpolation(v, x0, x1, y0, y1) where v, x0
// and x1 are usable numbers. With y0 and y1 real (or text) and x0, x1 apart,
// the chain of operators there makes the same number in the same steps, and
// v's flags word with the other four's attribute bits; anything else goes
// the general way.
inline ZDataValue LinearBetween(const ZDataValue& v, const ZDataValue& x0, const ZDataValue& x1,
    const ZDataValue& y0, const ZDataValue& y1)
{
    const quint32 kind0 = y0.GetFlags() & ZDataValue::KindMask;
    const quint32 kind1 = y1.GetFlags() & ZDataValue::KindMask;
    const double run = x1.GetNumber() - x0.GetNumber();
    if (kind0 == ZDataValue::EmptyKind || kind0 == ZDataValue::ImaginaryKind || kind1 == ZDataValue::EmptyKind
        || kind1 == ZDataValue::ImaginaryKind || run == 0.0)
        return ZInterpolationHelper::DoLinearInterpolation(v, x0, x1, y0, y1);
    const double slope = (y1.GetNumber() - y0.GetNumber()) / run;
    const double product = (v.GetNumber() - x0.GetNumber()) * slope;
    ZDataValue result(0u, product + y0.GetNumber());
    result.SetFlags(v.GetFlags()
        | ((x0.GetFlags() | x1.GetFlags() | y0.GetFlags() | y1.GetFlags()) & ZDataValue::AttributeMask));
    ZInterpolationHelper::MarkAsInterpolated(result);
    return result;
}

// An input's read block, shared once and then walked without the input's
// lock: the pass reads, searches and interpolates its times as plain
// doubles. Each answer is the one the input's own stream reads would give
// for the block; where the block cannot answer (a row outside it, a time
// outside its range, times that are not usable numbers in strictly rising
// order) the caller asks the input itself and then calls Forget, since the
// input may have read another block.
class AlignCursor
{
public:
    enum class Answer { Found, NotFound, AskInput };

    AlignCursor(ZDataInput* input, bool takesPart)
        : mInput(input)
        , mTakesPart(takesPart)
    { }

    ZDataInput* Input() const { return mInput; }
    // Connected to data and aligned by time: the input gets rows.
    bool TakesPart() const { return mTakesPart; }

    void Forget()
    {
        mShared = false;
        mFirstKnown = false;
        mLastKnown = false;
    }

    // The independent value at row, when the block holds the row.
    const ZDataValue* TimeAt(unsigned int row)
    {
        if (!Share() || row < unsigned(mStart))
            return nullptr;
        const unsigned int offset = row - unsigned(mStart);
        return offset < unsigned(mCount) ? mTimesData + offset : nullptr;
    }

    // The stream search for time: its row and value when the block holds
    // the time, NotFound when the time lies within the block's range but is
    // not one of its times.
    Answer Find(const ZDataValue& time, unsigned int& index, const ZDataValue*& value)
    {
        if (!Share() || !mSearchable || !time.IsUsableNumber())
            return Answer::AskInput;
        const double t = time.GetNumber();
        const ZDataValue* times = mTimesData;
        const int n = mCount;
        // The first time not below t. Rows go forward and an interpolation
        // looks one row back, so the row after the last answer, that answer
        // or the row before it usually is the one; the time then lies inside
        // the block's range, so the range needs no check of its own.
        const int hint = std::min(mHint, n - 1);
        // Row p answers when the time before it is below t and its own is not.
        const auto answers
            = [&](int p) { return p > 0 && p < n && Below(times[p - 1], t) && !Below(times[p], t); };
        int p = -1;
        if (answers(hint + 1))
            p = hint + 1;
        else if (answers(hint))
            p = hint;
        else if (answers(hint - 1))
            p = hint - 1;
        if (p < 0) {
            if (Below(t, times[0]) || Below(times[n - 1], t))
                return Answer::AskInput;
            const auto below = [t](const ZDataValue& e) { return Below(e, t); };
            p = int(std::partition_point(times, times + n, below) - times);
        }
        mHint = p;
        if (CompareTimes(times[p].GetNumber(), t) != 0)
            return Answer::NotFound;
        index = unsigned(mStart + p);
        value = mValuesData + p;
        return Answer::Found;
    }

    ZData::DataError::Enum Last(ZDataValue& last)
    {
        if (!mLastKnown) {
            const ZData::DataError::Enum result = mInput->GetLastIndependentValueFromDataStream(mLast);
            // Only a read the input keeps is kept; a failed one is asked again.
            mLastKnown = result == ZData::DataError::NoError && mInput->IsReadCacheEnabled();
            if (!mLastKnown) {
                last = mLast;
                return result;
            }
        }
        last = mLast;
        return ZData::DataError::NoError;
    }

    // Interpolated time alignment's value at v, as
    // ZInterpolationHelper::CalculateInterpolatedValueForAlignment gives it
    // (and with the input's alignment index left where it leaves it), when
    // the block holds every row the search passes.
    Answer Interpolate(const ZDataValue& v, ZDataValue& result)
    {
        if (!Share() || !mSearchable || !v.IsUsableNumber() || !First())
            return Answer::AskInput;
        const double t = v.GetNumber();
        // Before the first sample the value is extrapolated: the input answers.
        if (CompareTimes(t, mFirst.GetNumber()) < 0)
            return Answer::AskInput;
        const int alignmentIndex = mInput->GetAlignmentIndex();
        unsigned int row = alignmentIndex < 0 ? 0u : unsigned(alignmentIndex);
        const ZDataValue* x1 = TimeAt(row);
        if (!x1)
            return Answer::AskInput;
        while (CompareTimes(x1->GetNumber(), t) < 0) {
            x1 = TimeAt(++row);
            if (!x1)
                return Answer::AskInput;
        }
        const ZDataValue* x0 = x1;
        while (CompareTimes(x0->GetNumber(), t) > 0) {
            if (row == 0)
                return Answer::AskInput;
            x1 = x0;
            x0 = TimeAt(--row);
            if (!x0)
                return Answer::AskInput;
        }
        // In a searchable block each time is its own row's answer to the
        // stream search, so the values sit beside the times.
        const ZDataValue* y0 = mValuesData + (x0 - mTimesData);
        const ZDataValue* y1 = mValuesData + (x1 - mTimesData);
        mHint = int(x1 - mTimesData);
        result = ZInterpolationHelper::DoLinearInterpolation(v, *x0, *x1, *y0, *y1);
        mInput->SetAlignmentIndex(int(row));
        return Answer::Found;
    }

    // The block's times from row on, and how many the block holds.
    const ZDataValue* TimesFrom(unsigned int row, unsigned int& held)
    {
        const ZDataValue* time = TimeAt(row);
        held = time ? unsigned(mStart + mCount) - row : 0u;
        return time;
    }

    // Every search can be answered from the block.
    bool Walkable() { return Share() && mSearchable; }

    // The row loop's work for this input over the usable times at[0..count)
    // of consecutive rows, all at or beyond AlignedSize, walked with one
    // moving position instead of a search per row. It stops before the
    // first row the block cannot answer as Find and Interpolate would, or
    // that this input does not cover; the row loop then takes that row.
    // The rows walked are written after the collected ones (count must fit
    // in RoomBeforeHandOver); alignmentAfter[k] is the alignment index
    // after row k. Returns the rows walked: KeepRows settles them.
    unsigned int Walk(
        const ZDataValue* at, unsigned int count, bool interleaved, double resolution, int* alignmentAfter)
    {
        const ZDataValue* times = mTimesData;
        const ZDataValue* values = mValuesData;
        const int n = mCount;
        const bool lastKnown = mLastKnown;
        const double last = lastKnown ? ComparableNumber(mLast) : 0.0;
        const bool firstKnown = mFirstKnown;
        const double first = firstKnown ? mFirst.GetNumber() : 0.0;
        int alignment = mInput->GetAlignmentIndex();
        int p = std::max(0, std::min(mHint, n - 1));
        ZDataValue* out = Room(count);
        unsigned int k = 0;
        for (; k < count; ++k) {
            const double t = at[k].GetNumber();
            // A time equal to the block's next one is found there: the
            // block's times rise by the tolerance or more, so every time
            // before that one lies below t and that one does not.
            if (p + 1 < n && times[p + 1].GetNumber() == t) {
                ++p;
                Collect(out[k], values[p], unsigned(mStart + p));
                alignmentAfter[k] = alignment;
                continue;
            }
            // The first time not below t, as Find's search gives it: "below"
            // holds for a leading run of the rising times.
            while (p > 0 && !Below(times[p - 1], t))
                --p;
            while (p < n && Below(times[p], t))
                ++p;
            if (p == n)
                break;
            const int found = CompareTimes(times[p].GetNumber(), t);
            if (found == 0) {
                Collect(out[k], values[p], unsigned(mStart + p));
                alignmentAfter[k] = alignment;
                continue;
            }
            // Before the block's first time: Find asks the input.
            if (p == 0)
                break;
            if (!lastKnown || CompareWithin(t, last, resolution) > 0)
                break;
            if (interleaved) {
                out[k] = ZDataValue();
                alignmentAfter[k] = alignment;
                continue;
            }
            // Interpolate's walk from the alignment index ends on rows p - 1
            // and p when it starts inside the block.
            const unsigned int from = alignment < 0 ? 0u : unsigned(alignment);
            if (!firstKnown || CompareTimes(t, first) < 0 || from < unsigned(mStart)
                || from - unsigned(mStart) >= unsigned(n))
                break;
            // An interpolated value is marked to be kept as a value: Collect
            // would copy it as it is.
            out[k] = LinearBetween(at[k], times[p - 1], times[p], values[p - 1], values[p]);
            alignment = mStart + p - 1;
            alignmentAfter[k] = alignment;
        }
        if (p < n)
            mHint = p;
        return k;
    }

    // ZDataInput::BufferedForm(value, sourceIndex) for a row index, built in
    // place: a value built aside and copied would be read back as one word
    // across its two fields, which stalls the store.
    static void Collect(ZDataValue& out, const ZDataValue& value, unsigned int sourceIndex)
    {
        const quint32 flags = value.GetFlags();
        if ((flags & ZDataValue::KeepAsValue) != 0)
            out = value;
        else
            out = ZDataValue(ZDataValue::Reference | (flags & ZDataValue::Preview), double(sourceIndex));
    }

    // Keeps the first kept of the walked rows (their alignment index too;
    // the rest are written over) and hands a full block of rows over.
    void KeepRows(unsigned int kept, const int* alignmentAfter)
    {
        mCollected += kept;
        if (kept > 0 && alignmentAfter[kept - 1] != mInput->GetAlignmentIndex())
            mInput->SetAlignmentIndex(alignmentAfter[kept - 1]);
        if (mCollected >= kHandOverRows)
            HandOver();
    }

    // Rows a walk may collect before the next hand-over.
    unsigned int RoomBeforeHandOver() const { return kHandOverRows - mCollected; }

    // The input's stored aligned rows when the pass began. The pass adds
    // rows only from that row on, one per row at most, so its own stores
    // never bring the count above the row being aligned: the test
    // "row >= stored rows" gives the same answer with this count throughout.
    unsigned int AlignedSize()
    {
        if (!mSizeKnown) {
            mAlignedSize = mInput->GetAlignedDataSize();
            mSizeKnown = true;
        }
        return mAlignedSize;
    }

    // AddBufferedData(value, sourceIndex), collected here and handed to the
    // input in blocks (HandOver) with the same stores and refusals.
    void Add(const ZDataValue& value, unsigned int sourceIndex)
    {
        *Room(1) = ZDataInput::BufferedForm(value, sourceIndex);
        if (++mCollected >= kHandOverRows)
            HandOver();
    }

    // A full block goes over without a copy while the input holds no
    // waiting rows (the pass stores what it holds when it ends).
    void HandOver()
    {
        if (mCollected == 0)
            return;
        mPending.resize(int(mCollected));
        mCollected = 0;
        mInput->TakeBufferedRows(mPending);
    }

private:
    // a below b by more than the tolerance.
    static bool Below(const ZDataValue& a, double b) { return CompareTimes(a.GetNumber(), b) < 0; }
    static bool Below(double a, const ZDataValue& b) { return CompareTimes(a, b.GetNumber()) < 0; }

    // Where the next count rows go. The vector only grows between
    // hand-overs, a run at a time, so its new rows are built in the cache
    // just before they are written.
    ZDataValue* Room(unsigned int count)
    {
        const int needed = int(mCollected + count);
        if (mPending.size() < needed)
            mPending.resize(needed);
        return mPending.data() + mCollected;
    }

    bool Share()
    {
        if (mShared)
            return mUsable;
        mShared = true;
        const ZDataValue* before = mTimes.constData();
        const int beforeStart = mStart;
        bool rising = false;
        mStart = mInput->IsReadCacheEnabled() ? mInput->ShareReadBlock(mValues, mTimes, rising) : -1;
        mUsable = mStart >= 0 && !mTimes.isEmpty() && mTimes.size() == mValues.size();
        mTimesData = mTimes.constData();
        mValuesData = mValues.constData();
        mCount = mTimes.size();
        // Usable times, each above the one before by the tolerance or more
        // (a rise of the tolerance or more is CompareTimes(a, b) < 0): then
        // the binary search of the stream read and the walk here agree.
        if (!mUsable) {
            mSearchable = false;
        } else if (mTimes.constData() != before || mStart != beforeStart) {
            mSearchable = rising;
            if (rising)
                mHint = 0;
        }
        return mUsable;
    }

    bool First()
    {
        if (!mFirstKnown) {
            if (mInput->GetFirstIndependentValueFromDataStream(mFirst) != ZData::DataError::NoError
                || !mFirst.IsUsableNumber())
                return false;
            mFirstKnown = true;
        }
        return true;
    }

    ZDataInput* mInput;
    bool mTakesPart;
    bool mShared = false;
    bool mUsable = false;
    bool mSearchable = false;
    int mStart = -1;
    mutable int mHint = 0;
    QVector<ZDataValue> mValues;
    QVector<ZDataValue> mTimes;
    // The shared vectors' data and size, read once per share.
    const ZDataValue* mTimesData = nullptr;
    const ZDataValue* mValuesData = nullptr;
    int mCount = 0;
    bool mFirstKnown = false;
    ZDataValue mFirst;
    bool mLastKnown = false;
    ZDataValue mLast;
    bool mSizeKnown = false;
    unsigned int mAlignedSize = 0;
    // Rows collected for the input; a hand-over takes one store's worth.
    // The rows collected are mPending[0, mCollected); rows past them were
    // walked but not kept, and are written over.
    QVector<ZDataValue> mPending;
    unsigned int mCollected = 0;
    static constexpr unsigned int kHandOverRows = ZDataInput::sBlockReadSize;
};

// Aligns rows [row, end), at most kRowsPerWalk of them, block-wise while
// the aligning input's block holds their times and every taking part
// input's block answers them as the row loop would: each input walks the
// rows in turn, and all keep the rows that every one of them walked. Each
// row kept is covered by every input. Returns the rows aligned; 0 leaves
// the next row to the row loop.
unsigned int WalkRows(std::vector<AlignCursor>& cursors, AlignCursor& aligning, unsigned int row,
    unsigned int end, bool interleaved, double resolution, std::vector<int>& alignmentAfter)
{
    unsigned int held = 0;
    const ZDataValue* at = aligning.TimesFrom(row, held);
    if (!at)
        return 0;
    unsigned int count = std::min(end - row, held);
    // A searchable block holds usable times only.
    if (!aligning.Walkable()) {
        for (unsigned int k = 0; k < count; ++k) {
            if (!at[k].IsUsableNumber()) {
                count = k;
                break;
            }
        }
    }
    if (count == 0)
        return 0;
    for (AlignCursor& cursor : cursors) {
        if (!cursor.TakesPart())
            continue;
        if (!cursor.Walkable() || row < cursor.AlignedSize())
            return 0;
        count = std::min(count, cursor.RoomBeforeHandOver());
    }
    if (count == 0)
        return 0;
    alignmentAfter.resize(cursors.size() * kRowsPerWalk);
    unsigned int kept = count;
    std::size_t walkers = 0;
    for (std::size_t i = 0; i < cursors.size() && kept > 0; ++i) {
        if (!cursors[i].TakesPart())
            continue;
        kept = cursors[i].Walk(at, kept, interleaved, resolution, alignmentAfter.data() + i * kRowsPerWalk);
        walkers = i + 1;
    }
    for (std::size_t i = 0; i < walkers; ++i) {
        if (cursors[i].TakesPart())
            cursors[i].KeepRows(kept, alignmentAfter.data() + i * kRowsPerWalk);
    }
    return kept;
}

} // namespace ZDataBundleAlignmentNs

// ---- Modes -------------------------------------------------------------------------------

void ZDataBundle::SetAlignmentMode(ZData::ZAlignmentMode::Enum mode)
{
    if (mode == d->mRequestedAlignmentMode)
        return;
    d->mRequestedAlignmentMode = mode;
    if (AtLeastOneInputConnectedToData())
        ResetAlignment(ZData::BundleDataChangeAction::AlignmentModeChanged,
            ZData::DataValueChangeAction::Undefined, true);
}

void ZDataBundle::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mode == d->mFrameMode)
        return;
    d->mFrameMode = mode;
    CheckCurrentAlignmentMode();
    SetAllInputsToCurrentDataAccessMode();
    if (std::any_of(
            d->mInputs.cbegin(), d->mInputs.cend(), [](ZDataInput* input) { return input->GetDataSource(); }))
        ResetAlignment(
            ZData::BundleDataChangeAction::FrameModeChanged, ZData::DataValueChangeAction::Undefined, true);
}

void ZDataBundle::ResumeAlignment(bool flag)
{
    Q_UNUSED(flag);
    d->mAlignmentPaused = false;
    if (AtLeastOneInputConnectedToData())
        ResetAlignment(
            ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined, true);
}

void ZDataBundle::CheckCurrentAlignmentMode()
{
    d->mEffectiveAlignmentMode = d->mRequestedAlignmentMode;
    if (d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined)
        return;
    if (d->mFrameMode != ZData::FrameMode::CompleteFrame) {
        d->mNumberOfTimeAlignedInputs = GetNumberOfTimeAlignedInputs();
        if (d->mRequestedAlignmentMode == ZData::ZAlignmentMode::Index || d->mNumberOfTimeAlignedInputs < 2) {
            d->mEffectiveAlignmentMode = ZData::ZAlignmentMode::Index;
            return;
        }
    }
    if (!ZData::ZAlignmentMode::IsTimeBased(d->mEffectiveAlignmentMode))
        return;
    // Manually sampled rows have no common time base.
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        ZData::IDataInfo* info = input->GetDataInfo();
        if (info && info->GetRecordingMode() == ZData::RecordingMode::Manual) {
            d->mEffectiveAlignmentMode = ZData::ZAlignmentMode::Index;
            return;
        }
    }
}

void ZDataBundle::PrepareTimeAlignedInputs()
{
    const bool timeRows = ZData::ZAlignmentMode::IsTimeBased(d->mEffectiveAlignmentMode)
        || d->mFrameMode == ZData::FrameMode::CompleteFrame;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        ZData::IDataSource* source = input->GetDataSource();
        const bool measured
            = !source || ZData::DataSourceType::IsDataMeasurement(source->GetDataSourceType());
        input->SetAlignedByTime(timeRows && measured && input->PrefersToBeAlignedByTime());
    }
}

void ZDataBundle::CheckCurrentAligningInput()
{
    switch (d->mEffectiveAlignmentMode) {
    case ZData::ZAlignmentMode::Index:
        d->mAligningInput = nullptr;
        break;
    case ZData::ZAlignmentMode::Time_Interleaved:
        d->mAligningInput = d->mTimeInput.get();
        break;
    case ZData::ZAlignmentMode::Time_Interpolated:
        d->mAligningInput = GetAligningInputForInterpolation();
        break;
    case ZData::ZAlignmentMode::Undefined:
        break;
    }
}

ZDataInput* ZDataBundle::GetAligningInputForInterpolation() const
{
    ZDataInput* sampledCandidate = nullptr;
    double sampledRate = 0.0;
    ZDataInput* regularCandidate = nullptr;
    double regularInterval = 0.0;
    unsigned int smallestCount = std::numeric_limits<unsigned int>::max();
    for (ZDataInput* input : d->mInputs) {
        ZData::IDataSource* source = input->GetDataSource();
        bool special = false;
        if (source && source->IsTimerBased(special))
            return input;
        if (!input->PrefersTimeIndependentVariable())
            continue;
        ZData::IDataInfo* info = input->GetDataInfo();
        const unsigned int count = ZDataBundleAlignmentNs::UpstreamSize(input);
        if (info && info->IndependentDataHasRegularInterval()) {
            const double interval = input->GetIndependentDataInterval();
            if (interval > regularInterval || count < smallestCount) {
                regularCandidate = input;
                regularInterval = interval;
                smallestCount = count;
            }
            continue;
        }
        if (!info || !info->IsSampled())
            return input;
        const double rate = info->GetSampleRate().GetNumber();
        if (rate > sampledRate || count < smallestCount) {
            sampledCandidate = input;
            sampledRate = rate;
            smallestCount = count;
        }
    }
    if (sampledCandidate && regularCandidate)
        return sampledRate < regularInterval ? regularCandidate : sampledCandidate;
    return sampledCandidate ? sampledCandidate : regularCandidate;
}

void ZDataBundle::CreateOrClearAllAlignedStorage()
{
    const bool doubleBuffer = d->mFrameMode == ZData::FrameMode::CompleteFrame
        && d->mDataCollectionState.mRecordingMode != ZData::RecordingMode::None;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        // A worker pass may be reading the rows about to be cleared.
        CancelInterpolationForInput(input);
        if (input->IsAlignedByTime())
            input->CreateOrClearBufferedStorage(doubleBuffer);
        else
            input->DeleteBufferedStorage();
    }
}

void ZDataBundle::RemoveAllAlignedStorage()
{
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        CancelInterpolationForInput(input);
        if (input->HasBufferedStorage())
            input->DeleteBufferedStorage();
    }
}

ZDataSetAdapterAccessMode::Enum ZDataBundle::GetAlignmentDataAccessMode() const
{
    if (d->mDataAccessDuringReplay)
        return ZDataSetAdapterAccessMode::FullReplayAccess;
    // Without frames there is no completed-frame buffer to read: the data set
    // itself is read (the buffer view finds no rows by time).
    if (d->mFrameMode == ZData::FrameMode::Off)
        return ZDataSetAdapterAccessMode::DataSetAccess;
    return d->mFrameInProgress ? ZDataSetAdapterAccessMode::DataSetAccess
                               : ZDataSetAdapterAccessMode::CompletedBufferAccess;
}

// ---- Reset -------------------------------------------------------------------------------

void ZDataBundle::ResetAlignment(ZData::BundleDataChangeAction::Enum action,
    ZData::DataValueChangeAction::Enum valueAction, bool reportOldRows)
{
    if (d->mBatchAddInProgress || d->mRemovingAllInputs || d->mAlignmentPaused
        || d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined)
        return;

    const unsigned int oldCount = d->mAlignedRowCount;
    unsigned int lastOldRow = NoRow;
    if (reportOldRows && oldCount != 0) {
        lastOldRow = oldCount - 1;
        if (d->mRowExtentMode != 1) {
            // Empty inputs add no rows (their size - 1 would read as "all rows").
            for (ZDataInput* input : qAsConst(d->mInputs)) {
                const unsigned int size = input->GetDataSize();
                if (size != 0)
                    lastOldRow = std::max(lastOldRow, size - 1);
            }
        }
    }

    d->mAlignedRowCount = 0;
    d->mLastReportedRow = NoRow;
    d->mLastCommonRow = NoRow;
    d->mAlignmentComplete = false;

    CheckCurrentAlignmentMode();
    PrepareTimeAlignedInputs();
    if (ZData::ZAlignmentMode::IsTimeBased(d->mEffectiveAlignmentMode))
        CreateOrClearAllAlignedStorage();
    else
        RemoveAllAlignedStorage();

    for (ZDataInput* input : qAsConst(d->mInputs))
        input->SetAlignmentIndex(-1);
    CheckCurrentAligningInput();

    if (AlignmentResetEvent.HasDelegates()) {
        ZAlignmentResetEventArgs args(_GetCurrentAligningInterval());
        AlignmentResetEvent.Fire(*this, args);
    }
    if (reportOldRows && lastOldRow != NoRow) {
        ZData::ZBundleDataChangedEventArgs args(0, lastOldRow, oldCount,
            ZData::DataValueChangeAction::Deleted, ZData::BundleDataChangeAction::MeasurementDataChanged,
            ZData::DataValueChangeAction::Deleted, false);
        RaiseBundleDataChangedEvent(args);
    }
    d->mPassTimeBudget = 10.0;
    if (action != ZData::BundleDataChangeAction::Undefined)
        AddAligningTask(0, NoRow, action, valueAction, NoRow, 0);
}

void ZDataBundle::RollBackAlignmentTo(unsigned int row)
{
    if (row == NoRow) {
        d->mLastReportedRow = NoRow;
        d->mLastCommonRow = NoRow;
        d->mAlignedRowCount = 0;
        return;
    }
    if (d->mLastReportedRow == NoRow || row >= d->mLastReportedRow)
        return;
    d->mLastReportedRow = row;
    if (d->mLastCommonRow != NoRow && row < d->mLastCommonRow)
        d->mLastCommonRow = row;
    d->mAlignedRowCount = d->mLastCommonRow + 1;
}

void ZDataBundle::RealignAfterBufferedRollBack(int lastGoodRow)
{
    const unsigned int row = lastGoodRow < 0 ? NoRow : unsigned(lastGoodRow);
    AddAligningTask(row == NoRow ? 0 : row + 1, NoRow, ZData::BundleDataChangeAction::MeasurementDataChanged,
        ZData::DataValueChangeAction::Modified, row, TaskRollBackFirst);
}

// ---- The task queue ----------------------------------------------------------------------

void ZDataBundle::AddAligningTask(unsigned int first, unsigned int last,
    ZData::BundleDataChangeAction::Enum action, ZData::DataValueChangeAction::Enum valueAction,
    unsigned int resetRow, unsigned int flags)
{
    if (d->mBatchAddInProgress || d->mRemovingAllInputs || d->mAlignmentPaused || d->mInformationOnly
        || d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined)
        return;

    const unsigned int eventFlag = flags & TaskEventFlag;
    if (ZDataBundleAlignmentNs::IsDeletion(action, valueAction)) {
        // Deletions go first: later rows are aligned against what is left.
        if (!d->mAligningTasks.isEmpty()) {
            AligningTask& front = d->mAligningTasks.first();
            if (ZDataBundleAlignmentNs::IsDeletion(front.mBundleAction, front.mValueAction)
                && (front.mFlags & TaskEventFlag) == eventFlag) {
                ZDataBundleAlignmentNs::MergeRows(front, first, last);
                front.mFlags |= flags;
                d->mAlignmentComplete = false;
                d->mAlignmentTimer.Start();
                return;
            }
        }
        AligningTask task;
        task.mFirstRow = first;
        task.mLastRow = last;
        task.mBundleAction = action;
        task.mValueAction = valueAction;
        task.mResetRow = resetRow;
        task.mFlags = flags;
        d->mAligningTasks.prepend(task);
    } else {
        bool merged = false;
        if (!d->mAligningTasks.isEmpty()) {
            AligningTask& back = d->mAligningTasks.last();
            // A deletion never absorbs other work: its rows would be lost.
            const bool mergeable = back.mBundleAction == action && (back.mFlags & TaskEventFlag) == eventFlag
                && !ZDataBundleAlignmentNs::IsDeletion(back.mBundleAction, back.mValueAction)
                && (back.mValueAction == ZData::DataValueChangeAction::Undefined
                    || ZData::DataValueChangeAction::IsAttributeChange(back.mValueAction)
                    || back.mValueAction <= valueAction);
            if (mergeable) {
                ZDataBundleAlignmentNs::MergeRows(back, first, last);
                if (flags & TaskRollBackFirst) {
                    back.mStarted = false;
                    if (resetRow == NoRow || !(back.mFlags & TaskRollBackFirst))
                        back.mResetRow = resetRow;
                    else if (back.mResetRow != NoRow)
                        back.mResetRow = std::min(back.mResetRow, resetRow);
                }
                back.mValueAction = valueAction;
                back.mFlags |= flags;
                merged = true;
            }
        }
        if (!merged) {
            AligningTask task;
            task.mFirstRow = first;
            task.mLastRow = last;
            task.mBundleAction = action;
            task.mValueAction = valueAction;
            task.mResetRow = resetRow;
            task.mFlags = flags;
            d->mAligningTasks.append(task);
        }
    }
    d->mAlignmentComplete = false;
    d->mAlignmentTimer.Start();
}

void ZDataBundle::EndAligningData()
{
    if (!d->mAligningTasks.isEmpty())
        d->mAligningTasks.removeFirst();
    d->mAlignmentComplete = d->mAligningTasks.isEmpty();
    if (d->mAlignmentComplete)
        d->mAlignmentTimer.Stop();
    d->mPreviewAdaptersReset = false;
}

ZDataBundle::AligningTask* ZDataBundle::InitializeForAligningPass()
{
    while (!d->mAligningTasks.isEmpty()) {
        AligningTask& task = d->mAligningTasks.first();
        if (ZDataBundleAlignmentNs::IsDeletion(task.mBundleAction, task.mValueAction)) {
            task.mStarted = true;
            const AligningTask deletion = task;
            const unsigned int row = deletion.mFirstRow == NoRow ? NoRow : deletion.mFirstRow - 1;
            RollBackAlignmentTo(row);
            for (ZDataInput* input : qAsConst(d->mInputs))
                input->ResetBufferedDataTo(row);
            // Finished before the event: a handler may queue new work.
            task.mStarted = false;
            EndAligningData();
            d->mChangeFromReplayTransition = (deletion.mFlags & TaskFromReplayTransition) != 0;
            ZData::ZBundleDataChangedEventArgs args(deletion.mFirstRow, deletion.mLastRow, d->mLastCommonRow,
                ZData::DataValueChangeAction::Deleted, deletion.mBundleAction, deletion.mValueAction,
                (deletion.mFlags & TaskEventFlag) != 0);
            RaiseBundleDataChangedEvent(args);
            d->mChangeFromReplayTransition = false;
            continue;
        }
        if (task.mStarted)
            return &task;
        if (task.mFlags & TaskPreviewAdaptersReset) {
            const bool anyPreview = std::any_of(d->mInputs.cbegin(), d->mInputs.cend(),
                [](ZDataInput* input) { return input->GetPreviewAdapterType() != 0; });
            if (!anyPreview)
                PrepareTimeAlignedInputs();
            d->mPreviewAdaptersReset = true;
            task.mFlags &= ~unsigned(TaskPreviewAdaptersReset);
        }
        if (task.mFlags & TaskRollBackFirst) {
            RollBackAlignmentTo(task.mResetRow);
            for (ZDataInput* input : qAsConst(d->mInputs))
                input->ResetBufferedDataTo(task.mResetRow);
            task.mFlags &= ~unsigned(TaskRollBackFirst);
            task.mResetRow = NoRow;
        }
        return &task;
    }
    return nullptr;
}

void ZDataBundle::RaiseRowsChanged(unsigned int first, unsigned int last,
    ZData::DataValueChangeAction::Enum rowChange, const AligningTask& task)
{
    d->mChangeFromReplayTransition = (task.mFlags & TaskFromReplayTransition) != 0;
    ZData::ZBundleDataChangedEventArgs args(first, last, d->mLastCommonRow, rowChange, task.mBundleAction,
        task.mValueAction, (task.mFlags & TaskEventFlag) != 0);
    RaiseBundleDataChangedEvent(args);
    d->mChangeFromReplayTransition = false;
}

// ---- Passes ------------------------------------------------------------------------------

void ZDataBundle::OnAlignmentTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
    AlignData();
}

void ZDataBundle::AlignData()
{
    if (d->mInformationOnly || d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined
        || d->mBatchAddInProgress || d->mRemovingAllInputs || d->mAlignmentPaused || d->mAligningInProgress)
        return;
    d->mAligningInProgress = true;
    const bool commonRows = d->mRowExtentMode == 1;
    switch (d->mEffectiveAlignmentMode) {
    case ZData::ZAlignmentMode::Time_Interpolated:
        AlignDataByTime(false, commonRows);
        break;
    case ZData::ZAlignmentMode::Time_Interleaved:
        AlignDataByTime(true, commonRows);
        break;
    case ZData::ZAlignmentMode::Index:
        AlignDataByIndex(commonRows);
        break;
    case ZData::ZAlignmentMode::Undefined:
        break;
    }
    d->mAligningInProgress = false;
}

void ZDataBundle::CompleteScheduledAlignement()
{
    d->mAlignmentTimer.Stop();
    if (d->mAlignmentPaused || d->mBatchAddInProgress || d->mRemovingAllInputs || d->mInformationOnly
        || d->mAligningInProgress || d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined)
        return;
    const double budget = d->mPassTimeBudget;
    d->mPassTimeBudget = 1e9;
    d->mAlignmentComplete = false;
    // Every pass finishes or drops a task, so the queue runs empty.
    while (!d->mAlignmentComplete && !d->mAligningTasks.isEmpty())
        AlignData();
    d->mAlignmentComplete = d->mAligningTasks.isEmpty() || d->mAlignmentComplete;
    d->mPassTimeBudget = budget;
}

void ZDataBundle::AlignDataByIndex(bool commonRows)
{
    AligningTask* current = InitializeForAligningPass();
    if (!current)
        return;
    current->mStarted = true;
    const AligningTask task = *current;
    SetAllInputsDataAccessMode(GetAlignmentDataAccessMode());

    bool someInputEmpty = false;
    unsigned int largestLast = NoRow;
    unsigned int smallestLast = NoRow;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        if (!input->IsConnectedToData()) {
            someInputEmpty = true;
            continue;
        }
        const unsigned int size = input->GetAlignedDataSize();
        if (size == 0) {
            someInputEmpty = true;
            continue;
        }
        const unsigned int last = size - 1;
        largestLast = largestLast == NoRow ? last : std::max(largestLast, last);
        smallestLast = smallestLast == NoRow ? last : std::min(smallestLast, last);
    }
    SetAllInputsToCurrentDataAccessMode();

    d->mLastCommonRow = someInputEmpty ? NoRow : smallestLast;
    d->mAlignedRowCount = d->mLastCommonRow + 1;
    for (ZDataInput* input : qAsConst(d->mInputs))
        input->SetLastAlignedIndex(commonRows ? int(d->mLastCommonRow) : int(input->GetDataSize()) - 1);
    d->mAlignmentComplete = true;

    const unsigned int lastRow = commonRows ? d->mLastCommonRow : largestLast;
    if (lastRow != NoRow) {
        unsigned int first = 0;
        if (d->mLastReportedRow != NoRow)
            first = smallestLast == NoRow ? d->mLastReportedRow + 1
                                          : std::min(d->mLastReportedRow + 1, smallestLast);
        if (first <= lastRow) {
            bool raise = true;
            if (d->mFrameMode == ZData::FrameMode::CompleteFrame
                && ((task.mBundleAction == ZData::BundleDataChangeAction::MeasurementDataChanged
                        && task.mValueAction != ZData::DataValueChangeAction::FrameComplete)
                    || !AllInputFramesHaveCompleted()))
                raise = false;
            if (raise) {
                RaiseRowsChanged(first, lastRow, ZData::DataValueChangeAction::Appended, task);
                d->mLastReportedRow = lastRow;
            }
        }
    }
    EndAligningData();
    if (task.mFlags & TaskUpdateSelections)
        UpdateSelections();
}

void ZDataBundle::AlignDataByTime(bool interleaved, bool commonRows)
{
    using Error = ZData::DataError;
    if (!d->mAligningInput || d->mAligningTasks.isEmpty()) {
        EndAligningData();
        return;
    }
    AligningTask* current = InitializeForAligningPass();
    if (!current)
        return;
    SetAllInputsDataAccessMode(GetAlignmentDataAccessMode());
    ZDataInput* aligning = d->mAligningInput;
    const unsigned int aligningSize = ZDataBundleAlignmentNs::UpstreamSize(aligning);
    bool complete = aligning->GetUpstreamAdapter() == nullptr || aligningSize == 0;

    const unsigned int last = current->mBundleAction == ZData::BundleDataChangeAction::UserRequested
        ? current->mLastRow
        : aligningSize - 1;
    unsigned int start = current->mFirstRow == NoRow ? 0 : current->mFirstRow;
    if (commonRows)
        start = std::min(start, d->mLastCommonRow + 1);

    if (complete || last < start) {
        const bool refreshSelections = (current->mFlags & TaskUpdateSelections) != 0;
        EndAligningData();
        SetAllInputsToCurrentDataAccessMode();
        if (refreshSelections)
            UpdateSelections();
        return;
    }

    current->mStarted = true;
    d->mPassStopwatch.StartTimer();
    // One cursor per input, and one for the aligning input when it is none
    // of them (the bundle's time input); room is made first, so the pointer
    // to the aligning one stays valid.
    using ZDataBundleAlignmentNs::AlignCursor;
    std::vector<AlignCursor> cursors;
    cursors.reserve(std::size_t(d->mInputs.size()) + 1);
    AlignCursor* aligningCursor = nullptr;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        cursors.emplace_back(input, input->IsConnectedToData() && input->IsAlignedByTime());
        if (input == aligning && !aligningCursor)
            aligningCursor = &cursors.back();
    }
    if (!aligningCursor) {
        cursors.emplace_back(aligning, false);
        aligningCursor = &cursors.back();
    }

    unsigned int row = start;
    bool rowsEnded = false;
    std::vector<int> alignmentAfter;
    while (!complete) {
        constexpr unsigned int kRowsPerCheck = ZDataBundleAlignmentNs::kRowsPerBudgetCheck;
        if ((row - start) % kRowsPerCheck == 0
            && d->mPassStopwatch.GetElapsedTimeInMs() >= d->mPassTimeBudget)
            break;
        // Runs of rows the blocks answer go block-wise, up to a look at the
        // budget; the loop below takes any other row.
        const unsigned long long walkEnd = std::min<unsigned long long>((unsigned long long)last + 1,
            (unsigned long long)row + ZDataBundleAlignmentNs::kRowsPerWalk - (row - start) % kRowsPerCheck);
        const unsigned int walkedRows = ZDataBundleAlignmentNs::WalkRows(cursors, *aligningCursor, row,
            unsigned(walkEnd), interleaved, d->mMeasurementResolution, alignmentAfter);
        if (walkedRows > 0) {
            row += walkedRows;
            d->mLastCommonRow = row - 1;
            if (row > last) {
                complete = true;
                rowsEnded = true;
                break;
            }
            continue;
        }
        ZDataValue at;
        if (const ZDataValue* held = aligningCursor->TimeAt(row)) {
            at = *held;
        } else {
            const Error::Enum readResult = aligning->GetIndependentVarAtIndexFromDataStream(row, at);
            aligningCursor->Forget();
            if (readResult != Error::NoError) {
                if (readResult != Error::InvalidIndex)
                    qCDebug(lcDataRepository).noquote()
                        << QStringLiteral("Error getting data from Time Measurement: %1").arg(readResult);
                complete = true;
                rowsEnded = true;
                break;
            }
        }
        bool rowCovered = true;
        for (AlignCursor& cursor : cursors) {
            if (!cursor.TakesPart())
                continue;
            ZDataInput* input = cursor.Input();
            unsigned int sourceIndex = ZDataInput::NoIndex;
            ZDataValue value;
            Error::Enum searchResult = Error::ValueNotFound;
            const ZDataValue* held = nullptr;
            switch (cursor.Find(at, sourceIndex, held)) {
            case AlignCursor::Answer::Found:
                searchResult = Error::NoError;
                value = *held;
                break;
            case AlignCursor::Answer::NotFound:
                break;
            case AlignCursor::Answer::AskInput:
                searchResult = input->GetDataByIndependentVarFromDataStream(at, sourceIndex, value);
                cursor.Forget();
                break;
            }
            if (searchResult != Error::ValueNotFound) {
                if (row >= cursor.AlignedSize())
                    cursor.Add(value, sourceIndex);
                continue;
            }
            ZDataValue lastTime;
            if (cursor.Last(lastTime) != Error::NoError
                || ZDoubleHelper::Compare(ZDataBundleAlignmentNs::ComparableNumber(at),
                       ZDataBundleAlignmentNs::ComparableNumber(lastTime), d->mMeasurementResolution)
                    > 0) {
                // The input has not reached this time yet.
                rowCovered = false;
                continue;
            }
            if (row < cursor.AlignedSize())
                continue;
            if (interleaved) {
                cursor.Add(ZDataValue(), ZDataInput::NoIndex);
                continue;
            }
            ZDataValue interpolated;
            Error::Enum interpolation = Error::NoError;
            if (cursor.Interpolate(at, interpolated) != AlignCursor::Answer::Found) {
                interpolation
                    = ZInterpolationHelper::CalculateInterpolatedValueForAlignment(interpolated, input, at);
                cursor.Forget();
            }
            if (interpolation != Error::NoError) {
                rowCovered = false;
                if (commonRows)
                    complete = true;
                break;
            }
            cursor.Add(interpolated, unsigned(input->GetAlignmentIndex()));
        }
        if (rowCovered)
            d->mLastCommonRow = row;
        else if (commonRows)
            complete = true;
        if (complete) {
            rowsEnded = true;
            if (rowCovered)
                ++row;
            break;
        }
        ++row;
        if (row > last || row == 0) {
            complete = true;
            rowsEnded = true;
        }
    }
    if (rowsEnded)
        complete = true;
    d->mPassStopwatch.StopTimer();

    for (AlignCursor& cursor : cursors)
        cursor.HandOver();
    unsigned int largestLast = NoRow;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        input->FlushCache();
        const unsigned int inputLast = commonRows ? d->mLastCommonRow : input->GetDataSize() - 1;
        input->SetLastAlignedIndex(int(inputLast));
        if (inputLast != NoRow)
            largestLast = largestLast == NoRow ? inputLast : std::max(largestLast, inputLast);
    }
    d->mAlignedRowCount = d->mLastCommonRow + 1;
    const unsigned int lastRow = commonRows ? d->mLastCommonRow : largestLast;

    if (complete) {
        if (d->mFrameMode == ZData::FrameMode::CompleteFrame && AllInputFramesHaveCompleted())
            for (ZDataInput* input : qAsConst(d->mInputs))
                input->SwapDataBuffers();
        d->mPassTimeBudget = d->mPassTimeBudget > 100.0 ? 50.0 : 10.0;
    } else {
        current->mFirstRow = commonRows ? d->mLastCommonRow + 1 : row;
        const long long produced = lastRow == NoRow ? 0 : (long long)lastRow - (long long)start + 1;
        if (produced <= 99)
            d->mPassTimeBudget
                = d->mPassTimeBudget < 100.0 ? d->mPassTimeBudget * 2.0 : d->mPassTimeBudget + 10.0;
    }

    const AligningTask task = *current;
    if (complete)
        EndAligningData();
    if (lastRow != NoRow && (d->mLastReportedRow == NoRow || d->mLastReportedRow < lastRow)) {
        bool raise = true;
        ZData::DataValueChangeAction::Enum rowChange = ZData::DataValueChangeAction::Appended;
        if (d->mFrameMode == ZData::FrameMode::CompleteFrame) {
            rowChange = ZData::DataValueChangeAction::FrameComplete;
            if ((task.mBundleAction == ZData::BundleDataChangeAction::MeasurementDataChanged
                    && task.mValueAction != ZData::DataValueChangeAction::FrameComplete)
                || !AllInputFramesHaveCompleted())
                raise = false;
        }
        if (raise) {
            d->mLastReportedRow = lastRow;
            RaiseRowsChanged(start, lastRow, rowChange, task);
        }
    }
    SetAllInputsToCurrentDataAccessMode();
    if (complete && (task.mFlags & TaskUpdateSelections))
        UpdateSelections();
}

// ---- Forced alignment ----------------------------------------------------------------------

void ZDataBundle::CompleteAlignment(unsigned int count, bool showProgress)
{
    if (!d->mAligningInput)
        CheckCurrentAligningInput();
    unsigned int available = 0;
    if (d->mAligningInput && d->mRowExtentMode != 1) {
        available = ZDataBundleAlignmentNs::UpstreamSize(d->mAligningInput);
    } else if (!d->mInputs.isEmpty()) {
        available = std::numeric_limits<unsigned int>::max();
        for (ZDataInput* input : qAsConst(d->mInputs))
            available = std::min(available, ZDataBundleAlignmentNs::UpstreamSize(input));
    }
    const unsigned int n = std::min(count, available);
    if (n == 0)
        return;

    const bool progress = showProgress && n >= sCompleteAlignmentChunk;
    const unsigned int bigFrom = 101 * sCompleteAlignmentChunk;
    const unsigned int chunk = n < bigFrom ? sCompleteAlignmentChunk : n / 100;
    const unsigned int chunks = n < bigFrom ? n / sCompleteAlignmentChunk : 100;
    const int steps = int(chunks) + 2 - (chunks * chunk == n ? 1 : 0);

    auto report = [this](ZData::ZProgressEventArgs::Kind kind, int value) {
        ZData::ZProgressEventArgs args(kind, value);
        RaiseAlignmentProgressChangedEvent(args);
    };

    try {
        if (IWorkspace::sInstance && progress)
            report(ZData::ZProgressEventArgs::Start, steps);
        if (progress) {
            report(ZData::ZProgressEventArgs::StepCount, steps);
            report(ZData::ZProgressEventArgs::StepDone, 1);
        }

        // Rows past the time every time input has reached are not aligned yet.
        bool checkEnd = false;
        double endValue = std::numeric_limits<double>::max();
        if (d->mAligningInput) {
            bool special = false;
            ZData::IDataSource* source = d->mAligningInput->GetDataSource();
            if ((source && source->IsTimerBased(special))
                || d->mAligningInput->PrefersTimeIndependentVariable()) {
                checkEnd = true;
                for (ZDataInput* input : qAsConst(d->mInputs)) {
                    if (!input->PrefersTimeIndependentVariable())
                        continue;
                    ZDataValue lastTime;
                    if (input->GetLastIndependentValueFromDataStream(lastTime) == ZData::DataError::NoError
                        && !lastTime.IsEmpty())
                        endValue = std::min(endValue, lastTime.GetNumber());
                }
            }
        }

        const unsigned int end = n - 1;
        const unsigned int mark = d->mRowExtentMode == 1 ? d->mLastCommonRow : d->mLastReportedRow;
        unsigned int row = mark + 1;
        while (row < end) {
            AddAligningTask(row, std::min(end, row + chunk - 1), ZData::BundleDataChangeAction::UserRequested,
                ZData::DataValueChangeAction::Undefined, NoRow, 0);
            CompleteScheduledAlignement();
            unsigned int next = 0;
            bool stop = false;
            if (d->mRowExtentMode == 1) {
                next = d->mLastCommonRow == NoRow ? n : d->mLastCommonRow + 1;
                if (next == n) {
                    stop = true;
                } else if (checkEnd) {
                    ZDataValue at;
                    if (d->mAligningInput->GetIndependentVarAtIndexFromDataStream(next, at)
                            != ZData::DataError::NoError
                        || at.IsEmpty() || at.GetNumber() > endValue)
                        stop = true;
                }
            } else {
                next = d->mLastReportedRow == NoRow ? n : d->mLastReportedRow + 1;
            }
            if (progress)
                report(ZData::ZProgressEventArgs::StepDone, 1);
            // A chunk that aligned nothing (paused, nothing left to read) ends the loop.
            if (stop || next <= row)
                break;
            row = next;
        }
        if (progress)
            report(ZData::ZProgressEventArgs::Finished, 0);
    } catch (const ProgressCancelException&) {
        qCDebug(lcDataRepository).noquote() << QStringLiteral("CompleteAlignment canceled");
        if (IWorkspace::sInstance)
            IWorkspace::sInstance->RemoveProgressDialog();
        throw ProgressCancelException();
    }
}

bool ZDataBundle::GetCompleteAlignmentInfo(unsigned int count, unsigned int& maxRows, unsigned int& totalRows)
{
    maxRows = 0;
    totalRows = 0;
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        const unsigned int rows = std::min(ZDataBundleAlignmentNs::UpstreamSize(input), count);
        maxRows = std::max(maxRows, rows);
        totalRows += rows;
    }
    return d->mEffectiveAlignmentMode != ZData::ZAlignmentMode::Index;
}

// ---- Sizes and intervals -------------------------------------------------------------------

unsigned int ZDataBundle::GetAlignedDataSize()
{
    if (d->mFrameMode == ZData::FrameMode::CompleteFrame && !d->mInputs.isEmpty())
        return d->mInputs.first()->GetDataSize();
    return d->mAlignedRowCount;
}

unsigned int ZDataBundle::GetMaxDataSizeOfAllInputs(bool nonPreviewOnly)
{
    unsigned int largest = 0;
    for (ZDataInput* input : qAsConst(d->mInputs))
        largest = std::max(largest, nonPreviewOnly ? input->GetNonPreviewDataSize() : input->GetDataSize());
    return largest;
}

unsigned int ZDataBundle::GetLastBundleAlignedIndex() const
{
    int largest = -1;
    for (ZDataInput* input : d->mInputs)
        largest = std::max(largest, input->GetLastAlignedIndex());
    return largest < 0 ? NoRow : unsigned(largest);
}

double ZDataBundle::GetCurrentAligningInterval()
{
    CheckCurrentAlignmentMode();
    CheckCurrentAligningInput();
    return _GetCurrentAligningInterval();
}

double ZDataBundle::_GetCurrentAligningInterval() const
{
    // An input whose times are not regular has no interval (NaN): the next one answers.
    for (ZDataInput* input : { d->mAligningInput, d->mTimeInput.get() }) {
        if (!input)
            continue;
        const double interval = input->GetIndependentDataInterval();
        if (!ZDoubleHelper::IsNan(interval))
            return interval;
    }
    return 1.0;
}

double ZDataBundle::GetAligningSampleRate()
{
    ZDataInput* input = d->mAligningInput ? d->mAligningInput : GetAligningInputForInterpolation();
    ZData::IDataInfo* info = input ? input->GetDataInfo() : nullptr;
    if (!info || !info->IsSampled())
        return 0.0;
    return info->GetSampleRate().GetNumber();
}
