#include "datarepository/bundles/ZDataBundleHistogram.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/xml/DomUtils.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZHistogramBinning.h"
#include "datarepository/bundles/ZNearestDataPointHistogram.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/sources/ZDataSource.h"

#include <QDomDocument>
#include <QReadLocker>
#include <QWriteLocker>

#include <cmath>
#include <limits>

namespace ZDataBundleHistogramNs {

using Error = ZData::DataError;
using Self = ZDataBundleHistogram;
template<class Args> using Relay = ZTwoArgDelegate<Self, Self, ZData::IDataBundle&, Args&>;

const QString kProperties = QStringLiteral("BundleHistogramProperties");
const QString kBinWidth = QStringLiteral("BundleHistogramBinWidth");
const QString kMinimum = QStringLiteral("BundleHistogramMinimumBinValue");
const QString kMaximum = QStringLiteral("BundleHistogramMaximumBinValue");
const QString kMode = QStringLiteral("BundleHistogramBinMode");
const QString kNormalization = QStringLiteral("BundleHistogramNormalization");
const QString kDoNotBin = QStringLiteral("BundleHistogramDoNOTBinData");

// The statistics entries the histogram fills.
enum Entry : int { Mean = 2, StdDev = 3, TotalCount = 4, ModeCount = 5, Rms = 7 };

void SetStat(ZStatisticsInfo& info, int entry, double value, bool valid)
{
    if (entry >= info.mStatistics.size())
        return;
    ZPhysicalQuantity quantity(value, ZData::UnitType::Enum(0));
    quantity.SetValid(valid);
    info.mStatistics[entry] = quantity;
}

double NumberOf(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

} // namespace ZDataBundleHistogramNs

ZDataBundleHistogram::ZDataBundleHistogram(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
{
    // Destroyed silently: its consumer released it.
    mRaiseDeletedEvent = false;
    ZDataBundle::PauseAlignment();
    ZDataBundle::DisableBundleStatistics();
    if (ZData::IRepository* repository = ZData::Repository())
        mSource = repository->CreateDataBundle1D(this);
    if (mSource) {
        SubscribeToSourceAtConstruction();
        mSource->DisableBundleStatistics();
        mSource->SetUsePreviewData(false);
    }
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    if (ZDataBundle::GetNumberOfInputs() == 2) {
        mEdgeInput = GetInput(0);
        mCountInput = GetInput(1);
        for (ZDataInput* input : { mEdgeInput, mCountInput }) {
            input->CreateOrClearBufferedStorage(false);
            input->ClearBufferedData();
        }
    }
}

ZDataBundleHistogram::~ZDataBundleHistogram()
{
    if (!IsCleanUpDone())
        _InitialDestructorCleanup();
    // The search reads the bins from its worker: it goes first.
    if (mNearest) {
        mNearest->NearestDataPointFoundEvent.RemoveDelegate(
            ZDataBundleHistogramNs::Relay<ZData::ZFindNearestPointEventArgs>(
                this, &ZDataBundleHistogram::OnFindNearestPointComplete));
        mNearest->StopFindNearestDatapoint();
        mNearest.reset();
    }
    _RemoveAllDataInputs();
    mEdgeInput = mCountInput = nullptr;
    if (mSource) {
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ReleaseBundleInterface(mSource);
        mSource = nullptr;
    }
}

ZDataBundle* ZDataBundleHistogram::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundleHistogram(owner);
}

QString ZDataBundleHistogram::GetBundleOwnerDescription() const
{
    return QStringLiteral("ZDataBundleHistorgram");
}

// ---- Event relays --------------------------------------------------------------------------------

void ZDataBundleHistogram::SubscribeToSourceAtConstruction()
{
    using namespace ZDataBundleHistogramNs;
    mSource->BundleDataChangedEvent.AddDelegate(
        Relay<ZData::ZBundleDataChangedEventArgs>(this, &Self::OnBundleDataChanged));
    mSource->InputDataSourceDeletedEvent.AddDelegate(
        Relay<ZData::ZInputDataSourceDeletedEventArgs>(this, &Self::OnSourceInputDataSourceDeletedEvent));
    mSource->InputDataSourceRecoveredEvent.AddDelegate(
        Relay<ZData::ZInputDataSourceChangedEventArgs>(this, &Self::OnSourceInputDataSourceRecoveredEvent));
    mSource->InputTrackedNewDataSetEvent.AddDelegate(
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnSourceInputTrackedNewDataSetEvent));
    mSource->InputDataSourceChangedEvent.AddDelegate(
        Relay<ZData::ZInputDataSourceChangedEventArgs>(this, &Self::OnSourceInputDataSourceChanged));
    mSource->InputDataSetChangedEvent.AddDelegate(
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnSourceInputDataSetChanged));
    mSource->InputNumberFormatterChangedEvent.AddDelegate(
        Relay<ZData::ZInputNumberFormatterChangedEventArgs>(this, &Self::OnInputNumberFormatterChanged));
    mSource->InputDataSourceReplacedEvent.AddDelegate(
        Relay<ZData::ZInputDataSourceReplacedEventArgs>(this, &Self::OnSourceInputDataSourceReplaced));
}

void ZDataBundleHistogram::SubscribeToSourceOnConnection()
{
    using namespace ZDataBundleHistogramNs;
    // Subscribing again adds nothing.
    mSource->InputDataSourceDeletedEvent.AddDelegate(
        Relay<ZData::ZInputDataSourceDeletedEventArgs>(this, &Self::OnInputDataSourceDeleted));
    mSource->InputDataSetDeletedEvent.AddDelegate(
        Relay<ZData::ZInputDataSetDeletedEventArgs>(this, &Self::OnInputDataSetDeleted));
    mSource->InputDataSetRecoveredEvent.AddDelegate(
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnInputDataSetRecovered));
    for (auto* event : { &mSource->SelectionAddedEvent, &mSource->SelectionActivatedEvent,
             &mSource->SelectionDeactivatedEvent, &mSource->SelectionDeletedEvent })
        event->AddDelegate(Relay<ZData::ZSelectionEventArgs>(this, &Self::OnInputSelectionEvent));
    mSource->BaseUnitChangedEvent.AddDelegate(
        Relay<ZData::ZInputUnitChangedEventArgs>(this, &Self::OnInputBaseUnitChanged));
    mSource->DefaultUnitChangedEvent.AddDelegate(
        Relay<ZData::ZInputUnitChangedEventArgs>(this, &Self::OnInputDefaultUnitChanged));
}

void ZDataBundleHistogram::OnBundleDataChanged(ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs& args)
{
    BinData();
    RaiseBundleDataChangedEvent(args);
}

void ZDataBundleHistogram::OnSourceInputDataSourceDeletedEvent(
    ZData::IDataBundle&, ZData::ZInputDataSourceDeletedEventArgs& args)
{
    RaiseInputDataSourceDeletedEvent(args);
}

void ZDataBundleHistogram::OnSourceInputDataSourceRecoveredEvent(
    ZData::IDataBundle&, ZData::ZInputDataSourceChangedEventArgs& args)
{
    RaiseInputDataSourceRecoveredEvent(args);
}

void ZDataBundleHistogram::OnSourceInputTrackedNewDataSetEvent(
    ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    RaiseInputTrackedNewDataSetEvent(args);
}

void ZDataBundleHistogram::OnSourceInputDataSourceChanged(
    ZData::IDataBundle&, ZData::ZInputDataSourceChangedEventArgs& args)
{
    RaiseInputDataSourceChangedEvent(args);
}

void ZDataBundleHistogram::OnSourceInputDataSetChanged(
    ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    ZData::ZInputDataSetChangedEventArgs copy = args;
    copy.mInputIndex = 1;
    RaiseInputDataSetChangedEvent(copy);
}

void ZDataBundleHistogram::OnInputNumberFormatterChanged(
    ZData::IDataBundle&, ZData::ZInputNumberFormatterChangedEventArgs& args)
{
    RaiseInputNumberFormatterChangedEvent(args);
}

void ZDataBundleHistogram::OnSourceInputDataSourceReplaced(
    ZData::IDataBundle&, ZData::ZInputDataSourceReplacedEventArgs& args)
{
    RaiseInputDataSourceReplacedEvent(args);
}

void ZDataBundleHistogram::OnInputDataSourceDeleted(
    ZData::IDataBundle&, ZData::ZInputDataSourceDeletedEventArgs& args)
{
    ZData::ZInputDataSourceDeletedEventArgs copy = args;
    copy.mInputIndex = 1;
    RaiseInputDataSourceDeletedEvent(copy);
}

void ZDataBundleHistogram::OnInputDataSetDeleted(
    ZData::IDataBundle&, ZData::ZInputDataSetDeletedEventArgs& args)
{
    ZData::ZInputDataSetDeletedEventArgs copy = args;
    copy.mInputIndex = 1;
    RaiseInputDataSetDeletedEvent(copy);
}

void ZDataBundleHistogram::OnInputDataSetRecovered(
    ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    ZData::ZInputDataSetChangedEventArgs copy = args;
    copy.mInputIndex = 1;
    RaiseInputDataSetRecoveredEvent(copy);
}

void ZDataBundleHistogram::OnInputSelectionEvent(ZData::IDataBundle&, ZData::ZSelectionEventArgs&) { }

void ZDataBundleHistogram::OnInputBaseUnitChanged(
    ZData::IDataBundle&, ZData::ZInputUnitChangedEventArgs& args)
{
    BinData();
    if (mEdgeInput)
        RaiseBaseUnitChangedEvent(*mEdgeInput, args);
}

void ZDataBundleHistogram::OnInputDefaultUnitChanged(
    ZData::IDataBundle&, ZData::ZInputUnitChangedEventArgs& args)
{
    if (mEdgeInput)
        RaiseDefaultUnitChangedEvent(*mEdgeInput, args);
}

// ---- Settings ---------------------------------------------------------------------------------------

bool ZDataBundleHistogram::SetBinSize(double width)
{
    if (!ZHistogramBinning::IsUsableBinWidth(width)) {
        qCWarning(lcDataRepository) << "Histogram bin width refused:" << width;
        return false;
    }
    if (width != mBinWidth) {
        mNaturalLowestKnown = false;
        mHighestSet = false;
        mLowestSet = false;
    }
    mBinWidth = width;
    return true;
}

void ZDataBundleHistogram::SetHistogramMode(HistogramBiningMode mode)
{
    mMode = mode;
    ClearOffset();
}

void ZDataBundleHistogram::SetOffset(QVector<ZDataValue> offsets)
{
    QWriteLocker lock(&mBinLock);
    mOffsets = offsets;
}

void ZDataBundleHistogram::ClearOffset()
{
    QWriteLocker lock(&mBinLock);
    mOffsets.clear();
}

void ZDataBundleHistogram::SetCompareModeCountAndIndex(unsigned int count, unsigned int index)
{
    mCompareCount = count;
    mCompareIndex = index;
}

void ZDataBundleHistogram::SetMinimumBinValue(double value)
{
    mLowest = value;
    mLowestSet = true;
}

void ZDataBundleHistogram::RequestBinData()
{
    if (!mBinning)
        BinData();
}

void ZDataBundleHistogram::SetNormalization(bool normalize)
{
    mNormalize = normalize;
    const unsigned int bins = GetBinCount();
    ZData::ZBundleDataChangedEventArgs args(0, bins - 1, GetLastCommonRow(),
        ZData::DataValueChangeAction::Appended, ZData::BundleDataChangeAction::UserRequested,
        ZData::DataValueChangeAction::Modified, false);
    RaiseBundleDataChangedEvent(args);
}

// ---- Binning -----------------------------------------------------------------------------------------

unsigned int ZDataBundleHistogram::GetBinCount() const
{
    QReadLocker lock(&mBinLock);
    return mBinCount;
}

void ZDataBundleHistogram::BinData()
{
    if (mDoNotBin || !mSource)
        return;
    QVector<ZDataValue> values;
    unsigned int n = mSource->GetDataSize();
    if (n > 0)
        mSource->GetDataPointRangeAtIndex(0, n, values);
    mBinning = true;

    double smallest = mSmallestData;
    double largest = mLargestData;
    const bool found = ZHistogramBinning::FindExtremes(values.constData(), values.size(), smallest, largest);
    unsigned int bins = 0;
    if (found) {
        mSmallestData = smallest;
        mLargestData = largest;
        const double natural = ZHistogramBinning::NaturalLowestBinValue(mSmallestData, mBinWidth);
        mNaturalLowest = natural;
        mNaturalLowestKnown = true;
        if (!mLowestSet || natural < mLowest) {
            mLowest = natural;
            mLowestSet = true;
            if (HistogramMinimumBinValueChangedEvent.HasDelegates())
                HistogramMinimumBinValueChangedEvent.Fire(*this, mLowest);
        }
        bool highestChanged = false;
        if (!mHighestSet || mLargestData > mHighest) {
            mHighest = mLargestData;
            mHighestSet = true;
            highestChanged = true;
        }
        if (mSmallestData > 0.0)
            mSmallestData = 0.0;
        bins = ZHistogramBinning::BinCount(mLowest, mHighest, mBinWidth);
        if (bins == 0)
            qCWarning(lcDataRepository) << "Histogram not binned: the range" << mLowest << "to" << mHighest
                                        << "needs more bins than can be held at width" << mBinWidth;
        if (highestChanged && bins != 0) {
            mBinRangeEnd = double(bins) * mBinWidth + mLowest;
            if (HistogramMaximumBinValueChangedEvent.HasDelegates())
                HistogramMaximumBinValueChangedEvent.Fire(*this, mHighest);
        }
    }

    QVector<int> counts(int(bins), 0);
    quint64 largestCount = 0;
    {
        QReadLocker lock(&mBinLock);
        const QVector<ZDataValue>* offsets = mMode == Stacked ? &mOffsets : nullptr;
        largestCount = ZHistogramBinning::CountValues(
            values.constData(), values.size(), mLowest, mBinWidth, counts, offsets);
    }
    {
        QWriteLocker lock(&mBinLock);
        mCounts.swap(counts);
        mBinCount = bins;
        mBinnedLowest = mLowest;
        mBinnedWidth = mBinWidth;
    }
    if (mEdgeInput && mCountInput) {
        mEdgeInput->ClearBufferedData();
        mCountInput->ClearBufferedData();
        for (unsigned int i = 0; i < bins; ++i) {
            mCountInput->AddBufferedData(ZDataValue(double(mCounts.at(int(i)))));
            mEdgeInput->AddBufferedData(ZDataValue(double(i) * mBinWidth + mLowest));
        }
        mCountInput->FlushCache();
        mEdgeInput->FlushCache();
    }
    mLargestCount = double(largestCount);
    mBinning = false;
    CalculateHistogramStatistics(values);
}

void ZDataBundleHistogram::CalculateHistogramStatistics(const QVector<ZDataValue>& values)
{
    using namespace ZDataBundleHistogramNs;
    ZStatisticsInfo info;
    double total = 0.0;
    int best = 0;
    unsigned int modes = 0;
    {
        QReadLocker lock(&mBinLock);
        for (int i = 0; i < mCounts.size(); ++i) {
            const int count = mCounts.at(i);
            total += count;
            const double centre = mBinnedLowest + double(i) * mBinnedWidth + mBinnedWidth / 2.0;
            if (count > best) {
                best = count;
                info.mModes = { centre };
                modes = 1;
            } else if (count == best && count > 0) {
                info.mModes.append(centre);
                ++modes;
            }
        }
    }
    double n = 0.0;
    double sum = 0.0;
    double squares = 0.0;
    for (const ZDataValue& value : values) {
        if ((value.GetFlags() & ZDataValue::Excluded) != 0)
            continue;
        const double v = NumberOf(value);
        // A value without a number has no place in the moments either.
        if (std::isnan(v))
            continue;
        n += 1.0;
        sum += v;
        squares += v * v;
    }
    const bool any = n > 0.0;
    SetStat(info, TotalCount, total, true);
    SetStat(info, ModeCount, double(modes), modes != 0);
    SetStat(info, Mean, any ? sum / n : 0.0, any);
    SetStat(info, Rms, any ? std::sqrt(squares / n) : 0.0, any);
    const double variance = n >= 2.0 ? squares - sum * sum / n : 0.0;
    const bool spread = n >= 2.0 && variance > 0.0;
    SetStat(info, StdDev, spread ? std::sqrt(variance / (n - 1.0)) : 0.0, spread);
    info.mComplete = true;
    info.mReplaying = false;
    info.mCollecting = false;
    mStatistics = info;
    ZData::ZDataStatsEventArgs args(info, false);
    RaiseStatisticsChanged(args);
}

ZStatisticsInfo ZDataBundleHistogram::GetStatistics(unsigned int input) const
{
    using namespace ZDataBundleHistogramNs;
    ZStatisticsInfo info;
    if (input == 0) {
        info.mModes = mStatistics.mModes;
        for (int entry : { TotalCount, ModeCount, Mean, Rms, StdDev })
            info.mStatistics[entry] = mStatistics.mStatistics.at(entry);
    } else if (input == 1) {
        SetStat(info, 0, 0.0, true);
        double largest = mLargestCount;
        if (mNormalize)
            largest = Normalized(largest,
                mMode == Stacked ? mStackedTotal : mStatistics.mStatistics.at(TotalCount).GetNumber());
        SetStat(info, 1, largest, true);
    }
    info.mComplete = true;
    info.mReplaying = false;
    return info;
}

double ZDataBundleHistogram::Normalized(double count, double divisor) const
{
    // No data: nothing to divide, and never a division by zero.
    if (!(divisor != 0.0) || !std::isfinite(divisor))
        return 0.0;
    return count / divisor;
}

// ---- Bin reads ----------------------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundleHistogram::GetDataPoint(
    unsigned int bin, ZDataValue& x, ZDataValue& y) const
{
    using namespace ZDataBundleHistogramNs;
    x = ZDataValue();
    y = ZDataValue();
    QReadLocker lock(&mBinLock);
    if (bin >= mBinCount)
        return Error::InvalidIndex;
    x = ZDataValue(mBinnedLowest + double(bin) * mBinnedWidth + mBinnedWidth / 2.0);
    if (bin >= unsigned(mCounts.size()))
        return Error::InvalidIndex;
    const double total = mStatistics.mStatistics.at(TotalCount).GetNumber();
    const double c = mCounts.at(int(bin));
    const double o = bin < unsigned(mOffsets.size()) ? NumberOf(mOffsets.at(int(bin))) : 0.0;
    if (!mNormalize)
        y = ZDataValue(c + o);
    else if (mMode == Stacked)
        y = ZDataValue(Normalized(c + o, mStackedTotal));
    else
        y = ZDataValue(Normalized(c, total));
    return Error::NoError;
}

ZData::DataError::Enum ZDataBundleHistogram::GetDataPoint(
    unsigned int bin, ZStringValue& x, ZStringValue& y) const
{
    x = ZStringValue();
    y = ZStringValue();
    if (bin >= GetBinCount())
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum xResult = ZDataBundle::GetDataFromInput(0, bin, x);
    const ZData::DataError::Enum yResult = ZDataBundle::GetDataFromInput(1, bin, y);
    return xResult != ZData::DataError::NoError ? xResult : yResult;
}

ZData::DataError::Enum ZDataBundleHistogram::GetNonAdjustedDataPoint(
    unsigned int bin, ZDataValue& x, ZDataValue& y) const
{
    x = ZDataValue();
    y = ZDataValue();
    QReadLocker lock(&mBinLock);
    if (bin >= mBinCount)
        return ZData::DataError::InvalidIndex;
    x = ZDataValue(double(bin) * mBinnedWidth + mBinnedLowest + 1.0);
    if (bin >= unsigned(mCounts.size()))
        return ZData::DataError::InvalidIndex;
    y = ZDataValue(double(mCounts.at(int(bin))));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundleHistogram::GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const
{
    return GetDataPoint(GetBinCount() - 1, x, y);
}

ZData::DataError::Enum ZDataBundleHistogram::EvaluateAt(const ZDataValue&, ZDataValue&) const
{
    return ZData::DataError::InvalidOperation;
}

namespace ZDataBundleHistogramNs {

// The run of bins a range read covers: first .. first + count - 1, count
// lowered to the bins that exist.
bool ClampRun(unsigned int first, unsigned int& count, unsigned int bins)
{
    if (first >= bins)
        return false;
    count = std::min(count, bins - first);
    return true;
}

} // namespace ZDataBundleHistogramNs

ZData::DataError::Enum ZDataBundleHistogram::GetDataPointRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const
{
    using namespace ZDataBundleHistogramNs;
    xs.clear();
    ys.clear();
    QReadLocker lock(&mBinLock);
    if (!ClampRun(first, count, mBinCount) || first + count > unsigned(mCounts.size()))
        return Error::InvalidIndex;
    const double w = mBinnedWidth;
    const double shift
        = mMode == SideBySide && mCompareCount != 0 ? mCompareIndex * (w / mCompareCount) : 0.0;
    const double total = mStatistics.mStatistics.at(TotalCount).GetNumber();
    xs.reserve(int(count));
    ys.reserve(int(count));
    for (unsigned int j = 0; j < count; ++j) {
        const double e = mBinnedLowest + double(first + j) * w;
        double c = mCounts.at(int(first + j));
        const bool offset = j < unsigned(mOffsets.size());
        xs.append(ZDataValue(e + shift));
        if (mMode == Stacked) {
            if (offset)
                c += NumberOf(mOffsets.at(int(j)));
            if (mNormalize)
                c = Normalized(c, mStackedTotal);
        } else if (mNormalize) {
            c = Normalized(c, total);
        }
        ys.append(ZDataValue(c));
    }
    return Error::NoError;
}

ZData::DataError::Enum ZDataBundleHistogram::GetDataPointRangeAtIndexForHistogramStackedMode(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const
{
    using namespace ZDataBundleHistogramNs;
    xs.clear();
    ys.clear();
    QReadLocker lock(&mBinLock);
    if (!ClampRun(first, count, mBinCount) || first + count > unsigned(mCounts.size()))
        return Error::InvalidIndex;
    for (unsigned int j = 0; j < count; ++j) {
        double c = mCounts.at(int(first + j));
        if (j < unsigned(mOffsets.size()))
            c += NumberOf(mOffsets.at(int(j)));
        xs.append(ZDataValue(mBinnedLowest + double(first + j) * mBinnedWidth));
        ys.append(ZDataValue(c));
    }
    return Error::NoError;
}

ZData::DataError::Enum ZDataBundleHistogram::GetDataPointRangeAtIndexForHistogramNearestPoint(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys,
    bool& tops) const
{
    using namespace ZDataBundleHistogramNs;
    xs.clear();
    ys.clear();
    QReadLocker lock(&mBinLock);
    if (!ClampRun(first, count, mBinCount) || first + count > unsigned(mCounts.size()))
        return Error::InvalidIndex;
    const double w = mBinnedWidth;
    double d = w / 2.0;
    if (mMode == SideBySide) {
        const double s = mCompareCount != 0 ? w / mCompareCount : 0.0;
        d = mCompareIndex * s + s / 2.0;
    }
    const double total = mStatistics.mStatistics.at(TotalCount).GetNumber();
    for (unsigned int j = 0; j < count; ++j) {
        const double c = mCounts.at(int(first + j));
        const bool withOffset = j < unsigned(mOffsets.size());
        const double o = withOffset ? NumberOf(mOffsets.at(int(j))) : 0.0;
        double y = c;
        if (mMode == Stacked) {
            y = (tops ? c : c / 2.0) + o;
            if (mNormalize)
                y = Normalized(y, mStackedTotal);
        } else if (mNormalize) {
            y = Normalized(c + o, total);
        }
        xs.append(ZDataValue(mBinnedLowest + double(first + j) * w + d));
        ys.append(ZDataValue(y));
    }
    return Error::NoError;
}

// ---- Snapshot, nearest point, saved form ----------------------------------------------------------------

ZData::DataError::Enum ZDataBundleHistogram::SnapshotData(
    ExperimentUID& setID, unsigned int number, const QString& nameFormat)
{
    ZData::IDataSource* face = mSource ? mSource->GetDataSourceAccess(0) : nullptr;
    ZDataSource* source = face ? ZDataRepository::GetActualDataSource(face) : nullptr;
    if (!source || !mEdgeInput || !mCountInput)
        return ZData::DataError::NoDataConnection;
    ZUnitConverter converter;
    converter.SetInUnit(face->GetBaseUnit());
    converter.SetOutUnit(mSource->GetCurrentUnitForInput(0));
    return SaveSnapshotData(setID, ZData::MeasurementSnapshotType::Enum(1), number, nameFormat, *source,
        mBinWidth / 2.0, *mCountInput, *mEdgeInput, nullptr, &converter);
}

ZNearestDataPointHistogram& ZDataBundleHistogram::GetNearestDataPointObject()
{
    if (!mNearest) {
        mNearest = std::make_unique<ZNearestDataPointHistogram>();
        mNearest->NearestDataPointFoundEvent.AddDelegate(
            ZDataBundleHistogramNs::Relay<ZData::ZFindNearestPointEventArgs>(
                this, &ZDataBundleHistogram::OnFindNearestPointComplete));
    }
    return *mNearest;
}

void ZDataBundleHistogram::StartFindNearestDataPoint(
    double x, double y, double scaleX, double scaleY, bool flag)
{
    ZNearestDataPointHistogram& search = GetNearestDataPointObject();
    search.SetBundle(this);
    search.StartFindNearestDataPoint(x, y, scaleX, scaleY, flag);
}

void ZDataBundleHistogram::StopFindNearestDataPoint()
{
    GetNearestDataPointObject().StopFindNearestDatapoint();
}

void ZDataBundleHistogram::OnFindNearestPointComplete(
    ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs& args)
{
    if (IsReleased())
        return;
    Raise(FindNearestPointCompleteEvent, args, false);
}

void ZDataBundleHistogram::Save(QDomElement& element)
{
    using namespace ZDataBundleHistogramNs;
    ZDataBundle::Save(element);
    QDomElement properties = element.ownerDocument().createElement(kProperties);
    // Every digit, so that a width read back bins exactly as before.
    properties.setAttribute(kBinWidth, QString::number(mBinWidth, 'g', 17));
    properties.setAttribute(kMinimum, QString::number(mLowest, 'g', 17));
    properties.setAttribute(kMaximum, QString::number(mHighest, 'g', 17));
    properties.setAttribute(kMode, int(mMode));
    DomUtils::WriteBool(properties, kNormalization, mNormalize);
    DomUtils::WriteBool(properties, kDoNotBin, mDoNotBin);
    if (mSource)
        mSource->Save(properties);
    element.appendChild(properties);
}

void ZDataBundleHistogram::Open(QDomElement& element)
{
    using namespace ZDataBundleHistogramNs;
    ZDataBundle::Open(element);
    QDomElement properties = element.firstChildElement(kProperties);
    if (!properties.isNull()) {
        bool ok = false;
        if (properties.hasAttribute(kBinWidth)) {
            const double width = properties.attribute(kBinWidth).toDouble(&ok);
            // A width that cannot bin leaves the current one.
            if (!ok || !SetBinSize(width))
                qCWarning(lcDataRepository)
                    << "Histogram bin width in the file refused:" << properties.attribute(kBinWidth);
        }
        if (properties.hasAttribute(kMode)) {
            const int mode = properties.attribute(kMode).toInt(&ok, 10);
            if (ok && mode >= SideBySide && mode <= Stacked)
                mMode = HistogramBiningMode(mode);
        }
        bool normalize = false;
        DomUtils::ReadBool(properties, kNormalization, normalize);
        mNormalize = normalize;
        DomUtils::ReadBool(properties, kDoNotBin, mDoNotBin);
        if (mSource)
            mSource->Open(properties);
    }
    BinData();
}

// ---- Operations answered by the source bundle ------------------------------------------------------------

void ZDataBundleHistogram::ConnectInputToData(unsigned int, const ZDataToken& token)
{
    if (!mSource)
        return;
    mSource->ConnectInputToData(0, token);
    SubscribeToSourceOnConnection();
    BinData();
}

void ZDataBundleHistogram::DisconnectInputFromData(unsigned int input)
{
    if (mSource)
        mSource->DisconnectInputFromData(input);
}

bool ZDataBundleHistogram::ProcessAdapterToken(unsigned int input, const ZAdapterToken& token)
{
    return mSource && mSource->ProcessAdapterToken(input, token);
}

void ZDataBundleHistogram::ChangeInputDataConnection(unsigned int input, const ExperimentUID& dataSetID)
{
    if (mSource)
        mSource->ChangeInputDataConnection(input, dataSetID);
}

bool ZDataBundleHistogram::IsInputTrackingDataSets(unsigned int input) const
{
    return mSource && mSource->IsInputTrackingDataSets(input);
}

void ZDataBundleHistogram::SetLatestDataSetTrackingModeForInput(unsigned int input, int mode)
{
    if (mSource)
        mSource->SetLatestDataSetTrackingModeForInput(input, mode);
}

int ZDataBundleHistogram::GetLatestDataSetTrackingModeForInput(unsigned int input) const
{
    return mSource ? mSource->GetLatestDataSetTrackingModeForInput(input) : 0;
}

void ZDataBundleHistogram::SetAllInputsTrackingModeForLatestDataSet(int mode)
{
    if (mSource)
        mSource->SetAllInputsTrackingModeForLatestDataSet(mode);
}

int ZDataBundleHistogram::GetAllInputsTrackingModeForLatestDataSet() const
{
    return mSource ? mSource->GetAllInputsTrackingModeForLatestDataSet() : 0;
}

ZData::UnitType::Enum ZDataBundleHistogram::GetCurrentUnitForInput(unsigned int input, QString& text) const
{
    return mSource ? mSource->GetCurrentUnitForInput(input, text) : ZData::UnitType::Enum(0);
}

ZData::UnitType::Enum ZDataBundleHistogram::GetCurrentUnitForInput(unsigned int input) const
{
    return input == 0 && mSource ? mSource->GetCurrentUnitForInput(0) : ZData::UnitType::Enum(256);
}

ZData::DataError::Enum ZDataBundleHistogram::SetUnitForInput(unsigned int input, ZData::UnitType::Enum unit)
{
    if (input == 0 && mSource)
        mSource->SetUnitForInput(0, unit);
    return ZData::DataError::NoError;
}

void ZDataBundleHistogram::SetSelectionScopeID(const ExperimentUID& scopeID)
{
    if (mSource)
        mSource->SetSelectionScopeID(scopeID);
}

ExperimentUID ZDataBundleHistogram::GetSelectionScopeID() const
{
    return mSource ? mSource->GetSelectionScopeID() : ZData::NullDataSourceID;
}

bool ZDataBundleHistogram::AnyInputHasSelections() const
{
    return mSource && mSource->AnyInputHasSelections();
}

void ZDataBundleHistogram::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mSource)
        mSource->SetFrameMode(mode);
}

ZData::FrameMode::Enum ZDataBundleHistogram::GetFrameMode() const
{
    return mSource ? mSource->GetFrameMode() : ZData::FrameMode::Enum(0);
}

void ZDataBundleHistogram::SetLockAllInputs(bool lock)
{
    if (mSource)
        mSource->SetLockAllInputs(lock);
    else
        ZDataBundle::SetLockAllInputs(lock);
}

bool ZDataBundleHistogram::IsTrackingLatestDataSetForAllInputs() const
{
    return mSource ? mSource->IsTrackingLatestDataSetForAllInputs()
                   : ZDataBundle::IsTrackingLatestDataSetForAllInputs();
}

ZSelection ZDataBundleHistogram::AddSelection(unsigned int input, unsigned int first, unsigned int last)
{
    return mSource ? mSource->AddSelection(input, first, last) : ZSelection::EMPTY_SELECTION;
}

ZSelection ZDataBundleHistogram::AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end)
{
    return mSource ? mSource->AddSelection(input, begin, end) : ZSelection::EMPTY_SELECTION;
}

ZSelection ZDataBundleHistogram::AddSelection(unsigned int input)
{
    return mSource ? mSource->AddSelection(input) : ZSelection::EMPTY_SELECTION;
}

void ZDataBundleHistogram::LockInputDataSetTracking(unsigned int)
{
    if (mSource)
        mSource->LockInputDataSetTracking(0);
}

void ZDataBundleHistogram::UnlockInputDataSetTracking(unsigned int)
{
    if (mSource)
        mSource->UnlockInputDataSetTracking(0);
}

bool ZDataBundleHistogram::IsInputConnectedToDataSource(unsigned int input) const
{
    return input <= 1 && mSource && mSource->IsInputConnectedToDataSource(0);
}

bool ZDataBundleHistogram::IsInputConnectedToData(unsigned int input) const
{
    return input <= 1 && mSource && mSource->IsInputConnectedToData(0);
}

ZDataToken ZDataBundleHistogram::GetDataTokenForInput(unsigned int input) const
{
    return input <= 1 && mSource ? mSource->GetDataTokenForInput(0) : ZDataToken::EMPTY_TOKEN;
}

ZDataToken ZDataBundleHistogram::GetDataTokenForInput(unsigned int input, bool resolvePending) const
{
    return input <= 1 && mSource ? mSource->GetDataTokenForInput(0, resolvePending) : ZDataToken::EMPTY_TOKEN;
}

ZDataToken ZDataBundleHistogram::GetPersistableDataTokenForInput(unsigned int input) const
{
    return input <= 1 && mSource ? mSource->GetPersistableDataTokenForInput(0) : ZDataToken::EMPTY_TOKEN;
}

ZDataToken ZDataBundleHistogram::GetGeneralDataTokenForInput(unsigned int input) const
{
    return input == 0 && mSource ? mSource->GetGeneralDataTokenForInput(0) : ZDataToken::EMPTY_TOKEN;
}

void ZDataBundleHistogram::SetNumberFormatterForInput(unsigned int input, const ZNumberFormatter& formatter)
{
    if (input == 0 && mSource)
        mSource->SetNumberFormatterForInput(0, formatter);
    else
        ZDataBundle::SetNumberFormatterForInput(input, formatter);
}

ZNumberFormatter ZDataBundleHistogram::GetCurrentNumberFormatterForInput(unsigned int input) const
{
    return input == 0 && mSource ? mSource->GetCurrentNumberFormatterForInput(0)
                                 : ZDataBundle::GetCurrentNumberFormatterForInput(input);
}

ZNumberFormatter ZDataBundleHistogram::GetDefaultNumberFormatterForInput(unsigned int input) const
{
    return input == 0 && mSource ? mSource->GetDefaultNumberFormatterForInput(0)
                                 : ZDataBundle::GetDefaultNumberFormatterForInput(input);
}

void ZDataBundleHistogram::SetDefaultNumberFormatterForInput(unsigned int input)
{
    if (input == 0 && mSource)
        mSource->SetDefaultNumberFormatterForInput(0);
    else
        ZDataBundle::SetDefaultNumberFormatterForInput(input);
}

bool ZDataBundleHistogram::IsInputUsingDefaultFormatter(unsigned int input) const
{
    return input <= 1 && mSource ? mSource->IsInputUsingDefaultFormatter(0)
                                 : ZDataBundle::IsInputUsingDefaultFormatter(input);
}

ZData::DataSourceType::Enum ZDataBundleHistogram::GetSourceTypeOfInput(unsigned int input) const
{
    if (mSource && input == 0)
        return mSource->GetSourceTypeOfInput(0);
    if (mSource && input == 1)
        return ZData::DataSourceType::ClockTimer;
    return ZDataBundle::GetSourceTypeOfInput(input);
}

ZData::ISensorMeasurement* ZDataBundleHistogram::GetSensorMeasurementAccess(unsigned int input) const
{
    return input == 0 && mSource ? mSource->GetSensorMeasurementAccess(0) : nullptr;
}

ZData::IDataMeasurement* ZDataBundleHistogram::GetDataMeasurementAccess(unsigned int input) const
{
    return input <= 1 && mSource ? mSource->GetDataMeasurementAccess(0) : nullptr;
}

ZData::IDataSource* ZDataBundleHistogram::GetDataSourceAccess(unsigned int input) const
{
    return input <= 1 && mSource ? mSource->GetDataSourceAccess(0) : nullptr;
}

ZData::IDataInfo* ZDataBundleHistogram::GetInputDataInfo(unsigned int input) const
{
    return input == 1 && mSource ? mSource->GetInputDataInfo(0) : nullptr;
}
