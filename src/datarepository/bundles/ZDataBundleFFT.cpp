#include "datarepository/bundles/ZDataBundleFFT.h"

#include "datarepository/bundles/ZNearestDataPoint.h"
#include "datarepository/dataset/ZDataSet.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/FastFourierTransform.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IBundleDetail.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataSource.h"

#include <QDomDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace ZDataBundleFFTNs {

using Error = ZData::DataError;
using Self = ZDataBundleFFT;
template<class Args> using Relay = ZTwoArgDelegate<Self, Self, ZData::IDataBundle&, Args&>;

const QString kProperties = QStringLiteral("BundleFFTProperties");
const QString kNormalization = QStringLiteral("BundleFFTNormalization");
const QString kIdeal = QStringLiteral("BundleFFTIdealSampleRequired");
const QString kCurrent = QStringLiteral("BundleFFTCurrentSampleRequired");
const QString kBuffPosSize = QStringLiteral("BundleFFTBuffPosSize");
const QString kLastBuffPos = QStringLiteral("BundleFFTLastBuffPos");
const QString kMinimumXAxis = QStringLiteral("BundleFFTMinimumXAxis");
const QString kMaximumXAxis = QStringLiteral("BundleFFTMaximumXAxis");
const QString kSampling = QStringLiteral("BundleFFTSamplingFrequency");
const QString kMaximumSamples = QStringLiteral("BundleFFTMaximumSampleSize");
const QString kUnitType = QStringLiteral("BundleFFTIndependentAxisUnitType");

inline double NumberOf(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

void SetStat(ZStatisticsInfo& info, int entry, double value)
{
    ZPhysicalQuantity quantity(value, ZData::UnitType::Enum(0));
    quantity.SetValid(true);
    info.mStatistics[entry] = quantity;
}

// Unreadable or missing attributes read as 0.
unsigned int ReadUInt(const QDomElement& e, const QString& name)
{
    return e.attribute(name).toUInt();
}

double ReadDouble(const QDomElement& e, const QString& name)
{
    return e.attribute(name).toDouble();
}

// An integer length target; anything not finite counts as 0.
unsigned int Target(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    return value >= 4294967295.0 ? 4294967295u : unsigned(value);
}

// Subscribes or unsubscribes one delegate; subscribing twice adds nothing.
template<class Event, class Delegate> void Link(Event& event, const Delegate& delegate, bool subscribe)
{
    if (subscribe)
        event.AddDelegate(delegate);
    else
        event.RemoveDelegate(delegate);
}

unsigned int Distance(unsigned int a, unsigned int b)
{
    return a > b ? a - b : b - a;
}

} // namespace ZDataBundleFFTNs

ZDataBundleFFT::ZDataBundleFFT(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
{
    using namespace ZDataBundleFFTNs;
    mRaiseDeletedEvent = false;
    ZDataBundle::PauseAlignment();
    mBuffer.reset(new (std::nothrow) double[BufferSize]);
    if (!mBuffer) {
        mBufferAllocationFailed = true;
        qCWarning(lcDataRepository) << "FFT bundle: no memory for the sample buffer";
        return;
    }
    ZDataBundle::DisableBundleStatistics();
    std::fill_n(mBuffer.get(), BufferSize, 0.0);
    mCurrentSamples = mMinimumSamples;
    if (ZData::IRepository* repository = ZData::Repository())
        mSource = repository->CreateDataBundle2D(this);
    if (mSource) {
        if (ZData::IRepository* repository = ZData::Repository())
            mSourceDetail = repository->GetIBundleDetailInterface(mSource);
        mSource->BundleDataChangedEvent.AddDelegate(
            Relay<ZData::ZBundleDataChangedEventArgs>(this, &Self::OnSourceDataChanged));
        LinkSourceEvents(true);
        mSource->DisableBundleStatistics();
        mSource->SetUsePreviewData(false);
    }
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    if (ZDataBundle::GetNumberOfInputs() == 2) {
        mFrequencyInput = GetInput(0);
        mAmplitudeInput = GetInput(1);
        for (ZDataInput* input : { mFrequencyInput, mAmplitudeInput }) {
            input->CreateOrClearBufferedStorage(false);
            input->ClearBufferedData();
        }
    }
    for (ZStatisticsInfo* stats : { &mFrequencyStats, &mAmplitudeStats, &mNormalizedAmplitudeStats }) {
        SetStat(*stats, 0, 0.0);
        SetStat(*stats, 1, 0.0);
    }
    SetStat(mNormalizedAmplitudeStats, 1, 1.0);
    mTimes.reserve(int(mMaximumSamples));
    mValues.reserve(int(mMaximumSamples));
}

ZDataBundleFFT::~ZDataBundleFFT()
{
    using namespace ZDataBundleFFTNs;
    if (!IsCleanUpDone())
        _InitialDestructorCleanup();
    // The search reads the spectrum from its worker: it goes first.
    if (mNearest) {
        mNearest->NearestDataPointFoundEvent.RemoveDelegate(
            Relay<ZData::ZFindNearestPointEventArgs>(this, &Self::OnFindNearestPointComplete));
        mNearest->StopFindNearestDatapoint();
        mNearest.reset();
    }
    _RemoveAllDataInputs();
    mFrequencyInput = mAmplitudeInput = nullptr;
    if (mSource) {
        mSource->BundleDataChangedEvent.RemoveDelegate(
            Relay<ZData::ZBundleDataChangedEventArgs>(this, &Self::OnSourceDataChanged));
        for (auto* event : { &mSource->SelectionAddedEvent, &mSource->SelectionActivatedEvent })
            event->RemoveDelegate(Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionEvent));
        mSource->SelectionUpdatedEvent.RemoveDelegate(
            Relay<ZData::ZSelectionUpdatedEventArgs>(this, &Self::OnSourceSelectionUpdated));
        mSource->SelectionDeactivatedEvent.RemoveDelegate(
            Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionDeactivated));
        mSource->SelectionDeletedEvent.RemoveDelegate(
            Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionDeleted));
        LinkSourceEvents(false);
        LinkSourceDataSetEvents(false);
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ReleaseBundleInterface(mSource);
        mSource = nullptr;
        mSourceDetail = nullptr;
    }
}

ZDataBundle* ZDataBundleFFT::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundleFFT(owner);
}

unsigned int ZDataBundleFFT::SpectrumRows() const
{
    return const_cast<ZDataBundleFFT*>(this)->GetMaxDataSizeOfAllInputs(false);
}

// ---- Connection and events --------------------------------------------------------------------------

void ZDataBundleFFT::ConnectInputToData(unsigned int input, const ZDataToken& token)
{
    using namespace ZDataBundleFFTNs;
    if (!mSource)
        return;
    mSource->ConnectInputToData(input, token);
    if (ZData::IRepository* repository = ZData::Repository())
        mSource->ConnectInputToData(0, repository->GetTimeDataToken());
    // Subscribing again adds nothing.
    for (auto* event : { &mSource->SelectionAddedEvent, &mSource->SelectionActivatedEvent })
        event->AddDelegate(Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionEvent));
    mSource->SelectionUpdatedEvent.AddDelegate(
        Relay<ZData::ZSelectionUpdatedEventArgs>(this, &Self::OnSourceSelectionUpdated));
    mSource->SelectionDeactivatedEvent.AddDelegate(
        Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionDeactivated));
    mSource->SelectionDeletedEvent.AddDelegate(
        Relay<ZData::ZSelectionEventArgs>(this, &Self::OnSourceSelectionDeleted));
    LinkSourceDataSetEvents(true);
}

void ZDataBundleFFT::LinkSourceEvents(bool subscribe)
{
    using namespace ZDataBundleFFTNs;
    if (!mSource)
        return;
    Link(mSource->InputDataSourceDeletedEvent,
        Relay<ZData::ZInputDataSourceDeletedEventArgs>(this, &Self::OnSourceDataSourceDeleted), subscribe);
    Link(mSource->InputDataSourceRecoveredEvent,
        Relay<ZData::ZInputDataSourceChangedEventArgs>(this, &Self::OnSourceDataSourceRecovered), subscribe);
    Link(mSource->InputTrackedNewDataSetEvent,
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnSourceTrackedNewDataSet), subscribe);
    Link(mSource->InputDataSourceChangedEvent,
        Relay<ZData::ZInputDataSourceChangedEventArgs>(this, &Self::OnSourceDataSourceChanged), subscribe);
    Link(mSource->InputDataSetChangedEvent,
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnSourceDataSetChanged), subscribe);
    Link(mSource->InputNumberFormatterChangedEvent,
        Relay<ZData::ZInputNumberFormatterChangedEventArgs>(this, &Self::OnSourceNumberFormatterChanged),
        subscribe);
}

void ZDataBundleFFT::LinkSourceDataSetEvents(bool subscribe)
{
    using namespace ZDataBundleFFTNs;
    if (!mSource)
        return;
    Link(mSource->InputDataSetDeletedEvent,
        Relay<ZData::ZInputDataSetDeletedEventArgs>(this, &Self::OnSourceDataSetDeleted), subscribe);
    Link(mSource->InputDataSetRecoveredEvent,
        Relay<ZData::ZInputDataSetChangedEventArgs>(this, &Self::OnSourceDataSetRecovered), subscribe);
}

void ZDataBundleFFT::OnSourceDataSourceDeleted(
    ZData::IDataBundle&, ZData::ZInputDataSourceDeletedEventArgs& args)
{
    RaiseInputDataSourceDeletedEvent(args);
}

void ZDataBundleFFT::OnSourceDataSourceRecovered(
    ZData::IDataBundle&, ZData::ZInputDataSourceChangedEventArgs& args)
{
    RaiseInputDataSourceRecoveredEvent(args);
}

void ZDataBundleFFT::OnSourceDataSourceChanged(
    ZData::IDataBundle&, ZData::ZInputDataSourceChangedEventArgs& args)
{
    RaiseInputDataSourceChangedEvent(args);
}

void ZDataBundleFFT::OnSourceTrackedNewDataSet(
    ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    RaiseInputTrackedNewDataSetEvent(args);
}

void ZDataBundleFFT::OnSourceDataSetChanged(ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    RaiseInputDataSetChangedEvent(args);
}

void ZDataBundleFFT::OnSourceDataSetDeleted(ZData::IDataBundle&, ZData::ZInputDataSetDeletedEventArgs& args)
{
    RaiseInputDataSetDeletedEvent(args);
}

void ZDataBundleFFT::OnSourceDataSetRecovered(ZData::IDataBundle&, ZData::ZInputDataSetChangedEventArgs& args)
{
    RaiseInputDataSetRecoveredEvent(args);
}

void ZDataBundleFFT::OnSourceNumberFormatterChanged(
    ZData::IDataBundle&, ZData::ZInputNumberFormatterChangedEventArgs& args)
{
    RaiseInputNumberFormatterChangedEvent(args);
}

void ZDataBundleFFT::DisconnectInputFromData(unsigned int input)
{
    if (mSource)
        mSource->DisconnectInputFromData(input);
}

ZDataToken ZDataBundleFFT::GetDataTokenForInput(unsigned int input) const
{
    return mSource ? mSource->GetDataTokenForInput(input) : ZDataToken::EMPTY_TOKEN;
}

ZDataToken ZDataBundleFFT::GetDataTokenForInput(unsigned int input, bool resolvePending) const
{
    return mSource ? mSource->GetDataTokenForInput(input, resolvePending) : ZDataToken::EMPTY_TOKEN;
}

ZSelection ZDataBundleFFT::AddSelection(unsigned int input, unsigned int first, unsigned int last)
{
    return mSource ? mSource->AddSelection(input, first, last) : ZSelection::EMPTY_SELECTION;
}

ZSelection ZDataBundleFFT::AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end)
{
    return mSource ? mSource->AddSelection(input, begin, end) : ZSelection::EMPTY_SELECTION;
}

ZSelection ZDataBundleFFT::AddSelection(unsigned int input)
{
    return mSource ? mSource->AddSelection(input) : ZSelection::EMPTY_SELECTION;
}

void ZDataBundleFFT::DeleteSelection(unsigned int input, const ExperimentUID& id)
{
    if (mSource)
        mSource->DeleteSelection(input, id);
}

void ZDataBundleFFT::OnSourceSelectionEvent(ZData::IDataBundle&, ZData::ZSelectionEventArgs&)
{
    if (mSource && mSource->AnyInputHasSelections()) {
        UpdateFFTForSelection();
        mSelectionActive = true;
    }
}

void ZDataBundleFFT::OnSourceSelectionUpdated(ZData::IDataBundle&, ZData::ZSelectionUpdatedEventArgs&)
{
    if (mSource && mSource->AnyInputHasSelections()) {
        UpdateFFTForSelection();
        mSelectionActive = true;
    }
}

void ZDataBundleFFT::OnSourceSelectionDeactivated(ZData::IDataBundle&, ZData::ZSelectionEventArgs&)
{
    if (mSource && mSource->AnyInputHasSelections()) {
        mSelectionActive = false;
        CalculateFFTWithExistingData();
    }
}

void ZDataBundleFFT::OnSourceSelectionDeleted(ZData::IDataBundle&, ZData::ZSelectionEventArgs&)
{
    mSelectionActive = false;
    CalculateFFTWithExistingData();
}

void ZDataBundleFFT::OnSourceDataChanged(ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs& args)
{
    if (mBufferAllocationFailed)
        return;
    const unsigned int a = args.mRowChange;
    const unsigned int e = args.mLastRow;
    unsigned int p = mLastBuffPos;
    ZData::IRepository* repository = ZData::Repository();
    if (a == ZData::DataValueChangeAction::FrameComplete && repository
        && repository->GetCollectionRecordingMode() == ZData::RecordingMode::FastMonitor) {
        mLastBuffPos = 0;
        p = 0;
    } else if (a == ZData::DataValueChangeAction::Deleted) {
        mLastBuffPos = 0;
        mFrequencyInput->ClearBufferedData();
        mAmplitudeInput->ClearBufferedData();
        RaiseBundleDataChangedEvent(args);
        mBuffPosSize = 0;
        return;
    } else if (e < p && a != ZData::DataValueChangeAction::Modified) {
        mBuffPosSize = 0;
        mLastBuffPos = e;
        return;
    }
    mBuffPosSize += e - p;
    const unsigned int n = mBuffPosSize;
    const unsigned int N = mIdealSamples;
    const bool due
        = n > N || n > mCurrentSamples || (mSampleSizeChanged && e > mMinimumSamples) || mUpdateMode == 3;
    if (due) {
        if ((!mSampleSizeChanged && mUpdateMode == 3) || (mSampleSizeChanged && mUpdateMode != 0))
            mBuffPosSize = std::min(e, N);
        if (N < mCurrentSamples)
            mCurrentSamples = N;
        mLastBuffPos = e;
        if (LoadSourceDataToBuffer())
            TransformAndWrite();
        if (mBuffPosSize >= mCurrentSamples) {
            if (mCurrentSamples < N) {
                mCurrentSamples *= 2;
            } else {
                mBuffPosSize = 0;
                mThresholdRamping = false;
            }
        }
        mSampleSizeChanged = false;
    }
    mLastBuffPos = e;
}

// ---- Window, transform and spectrum -------------------------------------------------------------------

void ZDataBundleFFT::SetSamplingFrom(double t0, double t1)
{
    using namespace ZDataBundleFFTNs;
    const double h = 0.5 / (t1 - t0);
    mSamplingFrequency = 2.0 * h;
    mBinWidth = h / (double(mIdealSamples) / 2.0);
    SetStat(mFrequencyStats, 1, mSamplingFrequency * 0.5);
}

bool ZDataBundleFFT::ReadPlainWindow(unsigned int first, unsigned int count)
{
    ZDataInput* input = mSourceDetail ? mSourceDetail->GetInput(1) : nullptr;
    const unsigned int N = mIdealSamples;
    if (!input || count > N || N >= BufferSize)
        return false;
    if (!mSpareBuffer) {
        mSpareBuffer.reset(new (std::nothrow) double[BufferSize]);
        if (!mSpareBuffer)
            return false;
    }
    double* fresh = mSpareBuffer.get();
    unsigned int read = count;
    bool plain = false;
    if (input->GetPlainDataRangeAtIndex(first, read, fresh + 1, plain) != ZData::DataError::NoError || !plain
        || read != count)
        return false;
    // The rest of the transform's area stays as it was.
    const double* old = mBuffer.get();
    fresh[0] = old[0];
    std::copy(old + 1 + count, old + 1 + N, fresh + 1 + count);
    std::swap(mBuffer, mSpareBuffer);
    return true;
}

bool ZDataBundleFFT::LoadSourceDataToBuffer()
{
    using namespace ZDataBundleFFTNs;
    if (!mSource || !mBuffer)
        return false;
    const unsigned int n = mBuffPosSize;
    const unsigned int N = mIdealSamples;
    const unsigned int L = mLastBuffPos;
    double* samples = mBuffer.get() + 1;
    if (n >= N) {
        if (L < N)
            return false;
        // One range read of the values into the work area; of the times
        // only the last two are needed.
        const unsigned int first = L - N;
        const unsigned int rows = std::min(mSource->GetDataSizeForInput(0), mSource->GetDataSizeForInput(1));
        if (first >= rows)
            return false;
        const unsigned int count = std::min(N, rows - first);
        ZDataValue t0, t1;
        const bool timed = count >= 2 && mSource->GetDataFromInput(0, first + count - 2, t0) == Error::NoError
            && mSource->GetDataFromInput(0, first + count - 1, t1) == Error::NoError;
        // Plain numbers need no conversion; a window with an empty value
        // (whose sample stays as it is) is read as values below.
        if (timed && ReadPlainWindow(first, count)) {
            SetSamplingFrom(NumberOf(t0), NumberOf(t1));
            return true;
        }
        if (timed && mSource->GetDataRangeAtIndexFromInput(1, first, count, mValues) == Error::NoError
            && unsigned(mValues.size()) == count) {
            const ZDataValue* values = mValues.constData();
            for (unsigned int i = 0; i < count; ++i)
                if (!values[i].IsEmpty())
                    samples[i] = NumberOf(values[i]);
            SetSamplingFrom(NumberOf(t0), NumberOf(t1));
            return true;
        }
        // A window the single reads cannot settle (rows still being
        // resolved): the paired read decides, as it always has.
        unsigned int paired = N;
        if (mSource->GetDataPointRangeAtIndex(first, paired, mTimes, mValues) != Error::NoError)
            return false;
        const unsigned int read = std::min(paired, unsigned(mValues.size()));
        for (unsigned int i = 0; i < read && i < N; ++i)
            if (!mValues.at(int(i)).IsEmpty())
                samples[i] = NumberOf(mValues.at(int(i)));
        if (paired < 2 || unsigned(mTimes.size()) < paired)
            return false;
        SetSamplingFrom(NumberOf(mTimes.at(int(paired - 2))), NumberOf(mTimes.at(int(paired - 1))));
        return true;
    }
    if (L < n)
        return false;
    unsigned int count = L;
    if (mSource->GetDataPointRangeAtIndex(L - n, count, mTimes, mValues) != Error::NoError)
        return false;
    for (unsigned int i = 0; i < N; ++i) {
        const bool has = i < n && i < unsigned(mValues.size()) && !mValues.at(int(i)).IsEmpty();
        samples[i] = has ? NumberOf(mValues.at(int(i))) : 0.0;
    }
    if (unsigned(mTimes.size()) < L || L < 2)
        return false;
    SetSamplingFrom(NumberOf(mTimes.at(int(L - 2))), NumberOf(mTimes.at(int(L - 1))));
    return true;
}

void ZDataBundleFFT::TransformAndWrite()
{
    using namespace ZDataBundleFFTNs;
    if (!mBuffer || !mFrequencyInput || !mAmplitudeInput)
        return;
    const unsigned int N = mIdealSamples;
    double* buffer = mBuffer.get();
    FastFourierTransform transform(buffer, N);
    const double peakIndex = buffer[0];
    mPeakAmplitude = peakIndex >= 1.0 && peakIndex <= double(N / 2 + 1) ? buffer[unsigned(peakIndex)] : 0.0;
    const unsigned int before = mFrequencyInput->GetDataSize();
    SetStat(mAmplitudeStats, 1, mPeakAmplitude);
    // The rows are stored as one block per input.
    const unsigned int rows = N >= 6 ? N / 2 - 2 : 0;
    // The frequencies change only with the length or the bin width.
    if (unsigned(mSpectrumFrequencies.size()) != rows || mSpectrumBinWidth != mBinWidth) {
        mSpectrumFrequencies.resize(int(rows));
        ZDataValue* frequencies = mSpectrumFrequencies.data();
        const double halfBin = mBinWidth / 2.0;
        for (unsigned int k = 2; k < rows + 2; ++k)
            frequencies[k - 2] = ZDataValue(double(k - 1) * mBinWidth - halfBin);
        mSpectrumBinWidth = mBinWidth;
        mSpectrumFrequenciesStored = false;
    }
    // Only this bundle writes its inputs: a frequency column still holding
    // all the rows the last update stored, with nothing waiting and no
    // failed store, holds these frequencies already.
    const bool frequenciesHeld = mSpectrumFrequenciesStored && mFrequencyInput->GetAlignedDataSize() == rows
        && mFrequencyInput->GetPendingBufferedRowCount() == 0 && !mFrequencyInput->IsRealignmentPending();
    if (!frequenciesHeld)
        mSpectrumFrequenciesStored
            = mFrequencyInput->ReplaceBufferedRows(mSpectrumFrequencies) == Error::NoError;
    // Lines 2 .. rows + 1 of the transform; x / 1 is x, bit for bit. Without
    // a positive peak (a flat signal) there is nothing to scale to: dividing
    // would write NaN lines, so they stay as they are.
    const bool scaled = mNormalization && mPeakAmplitude > 0.0 && std::isfinite(mPeakAmplitude);
    mAmplitudeInput->ReplaceBufferedNumbers(buffer + 2, rows, scaled ? mPeakAmplitude : 1.0);
    const bool grew = mFrequencyInput->GetDataSize() > before;
    ZData::ZBundleDataChangedEventArgs args(0, N / 2 - 1, N / 2 - 1,
        grew ? ZData::DataValueChangeAction::Appended : ZData::DataValueChangeAction::Modified,
        ZData::BundleDataChangeAction::MeasurementDataChanged, ZData::DataValueChangeAction::Modified, false);
    RaiseBundleDataChangedEvent(args);
    ZStatisticsInfo info;
    info.mComplete = true;
    info.mInput = int(N / 2 - 1);
    ZData::ZDataStatsEventArgs stats(info, false);
    RaiseStatisticsChanged(stats);
}

void ZDataBundleFFT::CalculateFFTWithExistingData()
{
    if (!mBuffer || !mSource)
        return;
    ZData::IDataInfo* info = mSource->GetInputDataInfo(0);
    if (!info)
        return;
    ZDataValue t, v;
    if (mSource->GetDataPoint(0, t, v) != ZData::DataError::NoError || t.IsEmpty() || v.IsEmpty())
        return;
    if (mBuffPosSize == 0)
        mBuffPosSize = mCurrentSamples;
    if (mBuffPosSize < mIdealSamples)
        mBuffPosSize = mLastBuffPos;
    if (LoadSourceDataToBuffer())
        TransformAndWrite();
}

void ZDataBundleFFT::LoadSelectionSourceDataToBuffer()
{
    using namespace ZDataBundleFFTNs;
    const unsigned int N = mIdealSamples;
    double* samples = mBuffer.get() + 1;
    unsigned int taken = 0;
    const unsigned int rows = mSource->GetAlignedDataSize();
    for (unsigned int row = 0; row < rows && taken < N; ++row) {
        ZDataValue t, v;
        mSource->GetDataPoint(row, t, v);
        if (t.IsEmpty() && v.IsEmpty())
            break;
        if (t.IsEmpty() || v.IsEmpty())
            continue;
        if (((t.GetFlags() | v.GetFlags()) & ZDataValue::Selected) != 0)
            samples[taken++] = NumberOf(v);
    }
    std::fill(samples + taken, samples + N, 0.0);
    ZDataValue t1, v1, t0, v0;
    if (mLastBuffPos >= 2 && mSource->GetDataPoint(mLastBuffPos - 1, t1, v1) == ZData::DataError::NoError
        && mSource->GetDataPoint(mLastBuffPos - 2, t0, v0) == ZData::DataError::NoError)
        SetSamplingFrom(NumberOf(t0), NumberOf(t1));
}

void ZDataBundleFFT::UpdateFFTForSelection()
{
    if (!mBuffer || !mSource)
        return;
    LoadSelectionSourceDataToBuffer();
    TransformAndWrite();
}

// The spectrum as a snapshot of the measurement.
ZData::DataError::Enum ZDataBundleFFT::SnapshotData(
    ExperimentUID& setID, unsigned int number, const QString& nameFormat)
{
    ZData::IDataSource* face = mSource ? mSource->GetDataSourceAccess(1) : nullptr;
    ZDataSource* source = face ? ZDataRepository::GetActualDataSource(face) : nullptr;
    if (!source || !mFrequencyInput || !mAmplitudeInput)
        return ZData::DataError::NoDataConnection;
    ZUnitConverter converter;
    converter.SetInUnit(face->GetBaseUnit());
    converter.SetOutUnit(mSource->GetCurrentUnitForInput(1));
    const ZData::DataError::Enum result = SaveSnapshotData(setID, ZData::MeasurementSnapshotType::Enum(2),
        number, nameFormat, *source, 0.0, *mAmplitudeInput, *mFrequencyInput, &converter, nullptr);
    if (result != ZData::DataError::NoError)
        return result;
    // A fast monitor shows frames that the next one replaces: the raw
    // samples behind the spectrum are kept as well.
    const ZData::DataCollectionEventArgs& state = GetDataCollectionState();
    const bool monitoring = state.mRecordingMode == ZData::RecordingMode::FastMonitor
        || (state.mRecordingMode == ZData::RecordingMode::None
            && state.mPreviousRecordingMode == ZData::RecordingMode::FastMonitor);
    return monitoring ? CreateFFTSnapshotDataSet(setID, number, nameFormat) : ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundleFFT::CreateFFTSnapshotDataSet(
    ExperimentUID& setID, unsigned int number, const QString& nameFormat)
{
    const QString name = nameFormat.arg(number);
    ZData::IDataMeasurement* face = mSource ? mSource->GetDataMeasurementAccess(1) : nullptr;
    ZDataMeasurement* measurement = face ? ZDataRepository::GetActualDataMeasurement(face) : nullptr;
    ZData::IDataInfo* info = mSource ? mSource->GetInputDataInfo(1) : nullptr;
    const unsigned int rows = mSource ? mSource->GetAlignedDataSize() : 0;
    if (!measurement || !info || rows == 0)
        return ZData::DataError::NoDataConnection;
    ZDataSet* set = measurement->GetDataSet(info->GetDataSetID());
    if (!set)
        return ZData::DataError::StorageBufferError;
    const unsigned int count = std::min(rows, mMaximumSamples);
    IDataStorage* times = nullptr;
    IDataStorage* values = nullptr;
    const ZData::DataError::Enum copied
        = set->_CopyDataStorageRangeAtIndex(rows - count, count, &times, &values, true);
    if (copied != ZData::DataError::NoError)
        return copied;
    setID = measurement->AddSpecialDataSet(ZData::DataParameter::DataGroup::FFTSnapshot, number, setID, name,
        ZData::IndependentVariableType::Time, true, times, values, 0.0);
    return ZData::DataError::NoError;
}

void ZDataBundleFFT::StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag)
{
    using namespace ZDataBundleFFTNs;
    if (mBufferAllocationFailed)
        return;
    if (!mNearest) {
        mNearest = std::make_unique<ZNearestDataPoint>();
        mNearest->NearestDataPointFoundEvent.AddDelegate(
            Relay<ZData::ZFindNearestPointEventArgs>(this, &Self::OnFindNearestPointComplete));
    }
    mNearest->SetBundle(this);
    mNearest->StartFindNearestDataPoint(x, y, scaleX, scaleY, flag);
}

void ZDataBundleFFT::StopFindNearestDataPoint()
{
    if (mNearest)
        mNearest->StopFindNearestDatapoint();
}

void ZDataBundleFFT::OnFindNearestPointComplete(ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs& args)
{
    if (IsReleased())
        return;
    Raise(FindNearestPointCompleteEvent, args, false);
}

// ---- Reading the spectrum -----------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundleFFT::GetDataPoint(unsigned int index, ZDataValue& x, ZDataValue& y) const
{
    x = ZDataValue();
    y = ZDataValue();
    if (index >= SpectrumRows())
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum error = GetDataFromInput(0, index, x);
    if (error != ZData::DataError::NoError)
        return error;
    x = ZDataValue(x.GetNumber() / mFrequencyDivisor);
    return GetDataFromInput(1, index, y);
}

ZData::DataError::Enum ZDataBundleFFT::GetDataPoint(
    unsigned int index, ZStringValue& x, ZStringValue& y) const
{
    if (index >= SpectrumRows())
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum error = GetDataFromInput(0, index, x);
    return error != ZData::DataError::NoError ? error : GetDataFromInput(1, index, y);
}

ZData::DataError::Enum ZDataBundleFFT::GetDataPointRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const
{
    xs.clear();
    ys.clear();
    const unsigned int rows = SpectrumRows();
    if (first >= rows || !mFrequencyInput || !mAmplitudeInput)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, rows - first);
    xs.reserve(int(count));
    ys.reserve(int(count));
    for (unsigned int i = 0; i < count; ++i) {
        ZDataValue x, y;
        ZData::DataError::Enum error = GetDataFromInput(0, first + i, x);
        if (error == ZData::DataError::NoError)
            error = GetDataFromInput(1, first + i, y);
        if (error != ZData::DataError::NoError) {
            count = i;
            return error;
        }
        xs.append(ZDataValue(x.GetNumber() / mFrequencyDivisor));
        ys.append(y);
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundleFFT::GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const
{
    return GetDataPoint(SpectrumRows() - 1, x, y);
}

ZData::DataError::Enum ZDataBundleFFT::GetDataAtFrequency(
    double frequency, ZDataValue& x, ZDataValue& y) const
{
    x = ZDataValue();
    y = ZDataValue();
    const double at = double(mIdealSamples) * frequency / mSamplingFrequency;
    const unsigned int i = std::isfinite(at) && at >= 0.0 && at < 4294967295.0 ? unsigned(at) : 0xFFFFFFFFu;
    qCDebug(lcDataRepository,
        "-GetDataAtFrequency indexFrequency =%f, IndexAtFreq = %d, mSamplingFrequency =%10f, "
        "mFFTIdealSampleRequired =%d",
        frequency, int(i), mSamplingFrequency, int(mIdealSamples));
    if (i >= SpectrumRows())
        return ZData::DataError::InvalidIndex;
    ZData::DataError::Enum error = GetDataFromInput(0, i, x);
    if (error == ZData::DataError::NoError)
        error = GetDataFromInput(1, i, y);
    qCDebug(lcDataRepository,
        "+GetDataAtFrequency indexFrequency =%f, IndexAtFreq = %d, mSamplingFrequency =%10f, "
        "mFFTIdealSampleRequired =%d",
        frequency, int(i), mSamplingFrequency, int(mIdealSamples));
    return error;
}

ZData::DataError::Enum ZDataBundleFFT::GetDataRangeForInput(
    unsigned int input, ZDataValue& minimum, ZDataValue& maximum, bool& flag)
{
    if (input > 1 || !mFrequencyInput)
        return ZData::DataError::NoError;
    if (mLastBuffPos == 0) {
        (input == 0 ? mFrequencyInput : mAmplitudeInput)->GetDefaultDataRange(minimum, maximum);
        flag = true;
        return ZData::DataError::NoError;
    }
    minimum = ZDataValue(0.0);
    if (input == 0)
        maximum = ZDataValue(mSamplingFrequency * 0.5);
    else
        maximum = ZDataValue(mNormalization ? 1.0 : mPeakAmplitude);
    return ZData::DataError::NoError;
}

ZStatisticsInfo ZDataBundleFFT::GetStatistics(unsigned int input) const
{
    ZStatisticsInfo info;
    if (input == 0)
        info = mFrequencyStats;
    else if (input == 1)
        info = mNormalization ? mNormalizedAmplitudeStats : mAmplitudeStats;
    info.mComplete = mFrequencyInput && mFrequencyInput->GetDataSize() > 0;
    info.mReplaying = false;
    return info;
}

ZData::UnitType::Enum ZDataBundleFFT::GetCurrentUnitForInput(unsigned int input) const
{
    return input == 0 ? mIndependentAxisUnitType : ZDataBundle::GetCurrentUnitForInput(input);
}

ZData::DataSourceType::Enum ZDataBundleFFT::GetSourceTypeOfInput(unsigned int input) const
{
    return input == 0 ? ZData::DataSourceType::Enum(1008) : ZDataBundle::GetSourceTypeOfInput(input);
}

// ---- Settings -------------------------------------------------------------------------------------------

ZData::DataError::Enum ZDataBundleFFT::SetUnitForInput(unsigned int input, ZData::UnitType::Enum unit)
{
    if (input != 0) {
        if (!mSource)
            return ZData::DataError::InvalidOperation;
        return mSource->SetUnitForInput(input, unit);
    }
    mIndependentAxisUnitType = unit;
    switch (unit) {
    case ZData::UnitType::Hertz:
        mFrequencyDivisor = 1.0;
        break;
    case ZData::UnitType::KiloHertz:
        mFrequencyDivisor = 1e3;
        break;
    case ZData::UnitType::MegaHertz:
        mFrequencyDivisor = 1e6;
        break;
    case ZData::UnitType::GigaHertz:
        mFrequencyDivisor = 1e9;
        break;
    default:
        break;
    }
    return ZData::DataError::NoError;
}

void ZDataBundleFFT::SetNormalization(bool normalize)
{
    mNormalization = normalize;
    CalculateFFTWithExistingData();
}

void ZDataBundleFFT::Recompute()
{
    if (!IsActivelyCollectingData())
        CalculateFFTWithExistingData();
}

void ZDataBundleFFT::IncreaseSampleSize()
{
    if (mIdealSamples >= mMaximumSamples)
        return;
    const unsigned int old = mIdealSamples;
    mIdealSamples *= 2;
    if (old != 0)
        Recompute();
}

void ZDataBundleFFT::DecreaseSampleSize()
{
    if (mIdealSamples <= mMinimumSamples)
        return;
    mIdealSamples /= 2;
    Recompute();
}

void ZDataBundleFFT::ResetBufferCounters()
{
    CalculateFFTWithExistingData();
    mBuffPosSize = 0;
    mCurrentSamples = mMinimumSamples;
}

void ZDataBundleFFT::SetBinSizeBasedOnXAxis(
    double minimum, double maximum, ZDataValue samplingFrequency, bool grow)
{
    using namespace ZDataBundleFFTNs;
    const double f = NumberOf(samplingFrequency);
    SetStat(mFrequencyStats, 1, f * 0.5);
    const double span = std::min(f * 0.5, maximum - minimum);
    const unsigned int target = Target(f / (span / mTargetBinCount));
    const unsigned int n0 = mIdealSamples;
    const unsigned int lo = mMinimumSamples;
    const unsigned int hi = mMaximumSamples;
    if (grow || n0 != target) {
        unsigned int n = n0;
        if (!grow && n0 > target) {
            if (n0 > lo) {
                unsigned int c = n0;
                unsigned int s = c;
                do {
                    s = c;
                    c = s / 2;
                } while (c > lo && c > target);
                n = c;
                if (c > lo && double(Distance(target, c)) > (double(c) - double(s) / 4.0) / 2.0 && s / 4 > lo)
                    n = 2 * c;
            }
        } else {
            unsigned int c = n0;
            if (n0 < hi && n0 < target) {
                do
                    c *= 2;
                while (c < hi && c < target);
                n = c;
            }
            if (c < hi) {
                const unsigned int h = c / 2;
                if (double(Distance(target, c)) > double(c - h) / 2.0 && h > lo)
                    n = h;
            }
        }
        mIdealSamples = n;
        mThresholdRamping = true;
        mSampleSizeChanged = true;
        if (mUpdateMode == 0 && n > n0)
            mBuffPosSize = 0;
        if (!IsActivelyCollectingData()) {
            if (mSelectionActive)
                UpdateFFTForSelection();
            else
                CalculateFFTWithExistingData();
        }
    }
    mMinimumXAxis = minimum;
    mMaximumXAxis = maximum;
}

void ZDataBundleFFT::SetMaxPossibleNumberOfSamples(int samples)
{
    using namespace ZDataBundleFFTNs;
    if (samples < 0 || unsigned(samples) == mMaximumSamples)
        return;
    const unsigned int newMax = unsigned(samples);
    const unsigned int n0 = mIdealSamples;
    if (newMax < mMaximumSamples) {
        if (n0 > newMax)
            mIdealSamples = newMax;
    } else {
        const unsigned int target
            = Target(mSamplingFrequency / ((mMaximumXAxis - mMinimumXAxis) / mTargetBinCount));
        unsigned int n = n0;
        if (n != 0 && n < newMax && n < target)
            while (n < newMax && n < target)
                n *= 2;
        mIdealSamples = std::min(n, BufferSize / 2);
    }
    mThresholdRamping = true;
    mSampleSizeChanged = true;
    if (mUpdateMode == 0 && mIdealSamples > n0)
        mBuffPosSize = 0;
    Recompute();
    mMaximumSamples = newMax;
}

bool ZDataBundleFFT::SetBinCount(unsigned int count)
{
    if (mMinimumSamples > mMaximumSamples)
        return false;
    if (count < mMinimumSamples) {
        mIdealSamples = mMinimumSamples;
        return true;
    }
    if (count == mMaximumSamples) {
        mIdealSamples = mMaximumSamples;
        return true;
    }
    for (unsigned int c = mMinimumSamples;; c *= 2) {
        if (2 * c > mMaximumSamples)
            return false;
        if (2 * c > count) {
            mIdealSamples = c;
            return true;
        }
    }
}

// ---- Saved form
// ----------------------------------------------------------------------------------------------

void ZDataBundleFFT::Save(QDomElement& element)
{
    using namespace ZDataBundleFFTNs;
    ZDataBundle::Save(element);
    QDomElement properties = element.ownerDocument().createElement(kProperties);
    properties.setAttribute(kNormalization, mNormalization ? 1 : 0);
    properties.setAttribute(kIdeal, mIdealSamples);
    properties.setAttribute(kCurrent, mCurrentSamples);
    properties.setAttribute(kBuffPosSize, mBuffPosSize);
    properties.setAttribute(kLastBuffPos, mLastBuffPos);
    properties.setAttribute(kMinimumXAxis, QString::number(mMinimumXAxis, 'g', 17));
    properties.setAttribute(kMaximumXAxis, QString::number(mMaximumXAxis, 'g', 17));
    properties.setAttribute(kSampling, QString::number(mSamplingFrequency, 'g', 17));
    properties.setAttribute(kMaximumSamples, mMaximumSamples);
    properties.setAttribute(kUnitType, int(mIndependentAxisUnitType));
    if (mSource)
        mSource->Save(properties);
    element.appendChild(properties);
}

void ZDataBundleFFT::Open(QDomElement& element)
{
    using namespace ZDataBundleFFTNs;
    ZDataBundle::Open(element);
    QDomElement properties = element.firstChildElement(kProperties);
    if (!properties.isNull()) {
        SetBinSizeBasedOnXAxis(ReadDouble(properties, kMinimumXAxis), ReadDouble(properties, kMaximumXAxis),
            ZDataValue(ReadDouble(properties, kSampling)), true);
        mNormalization = properties.attribute(kNormalization).toInt() != 0;
        // Lengths outside what the work area holds keep the current ones.
        const unsigned int ideal = ReadUInt(properties, kIdeal);
        if (ideal <= BufferSize / 2)
            mIdealSamples = ideal;
        else
            qCWarning(lcDataRepository) << "FFT length in the file refused:" << ideal;
        const unsigned int current = ReadUInt(properties, kCurrent);
        if (current <= BufferSize / 2)
            mCurrentSamples = current;
        mBuffPosSize = ReadUInt(properties, kBuffPosSize);
        mLastBuffPos = ReadUInt(properties, kLastBuffPos);
        const unsigned int maximum = ReadUInt(properties, kMaximumSamples);
        mMaximumSamples = maximum <= BufferSize / 2 ? maximum : BufferSize / 2;
        if (properties.hasAttribute(kUnitType))
            mIndependentAxisUnitType = ZData::UnitType::Enum(properties.attribute(kUnitType).toInt());
        if (mSource)
            mSource->Open(properties);
    }
    CalculateFFTWithExistingData();
    mBuffPosSize = 0;
}
