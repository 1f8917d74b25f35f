#include "datarepository/statistics/ZDataStats.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/statistics/ZDataStatsCalculation.h"

#include <QMutexLocker>
#include <QVector>

#include <algorithm>

namespace ZDataStatsNs {

using Stat = ZData::StatisticType;
using Action = ZData::DataValueChangeAction;
using ChangedDelegate
    = ZTwoArgDelegate<ZDataStats, ZDataStats, ZData::IDataRead&, ZData::ZDataChangedEventArgs&>;
using FrameDelegate = ZOneArgDelegate<ZDataStats, ZDataStats, ZData::IDataRead&>;
template<class Args>
using BundleDelegate = ZTwoArgDelegate<ZDataStats, ZDataStats, ZData::IDataBundle&, Args&>;
using DoneHandler = ZCallbackWithOutput1<ZDataStats, ZDataStats, ZDataStatsCompleteArgs>;

constexpr ZData::MatchCriteria::Enum kSelectionMatch
    = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);

bool Computed(const QList<ZPhysicalQuantity>& list, int slot)
{
    return slot < list.size() && list.at(slot).GetValidFlag();
}

void MarkComputed(QList<ZPhysicalQuantity>& list, int slot, double value)
{
    if (slot >= list.size())
        return;
    ZPhysicalQuantity quantity(value, list.at(slot).GetUnit());
    quantity.SetValid(true);
    list[slot] = quantity;
}

} // namespace ZDataStatsNs

ZDataStats::ZDataStats()
    : mMutex(std::make_unique<QMutex>())
{
    ZDataStatsCalculation::CreateIntermediateStats(mCurrent);
    mPrevious = mCurrent;
}

ZDataStats::~ZDataStats()
{
    Unsubscribe();
    DeleteStatisticsThread();
}

void ZDataStats::Unsubscribe()
{
    using namespace ZDataStatsNs;
    if (mDataRead) {
        mDataRead->DataValuesChanged.RemoveDelegate(
            ChangedDelegate(this, &ZDataStats::OnDataValuesHaveChanged));
        mDataRead->FrameBegin.RemoveDelegate(FrameDelegate(this, &ZDataStats::OnBeginFrame));
        mDataRead->FrameEnd.RemoveDelegate(FrameDelegate(this, &ZDataStats::OnEndFrame));
    }
    if (mBundle) {
        ZData::IDataBundle* b = mBundle;
        b->DataBundleDeletedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZDataBundleDeletedEventArgs>(this, &ZDataStats::OnBundleDeleted));
        b->SelectionActivatedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionActivated));
        b->SelectionDeactivatedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionDeactivated));
        b->SelectionUpdatedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZSelectionUpdatedEventArgs>(this, &ZDataStats::OnSelectionUpdated));
        b->SelectionAddedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionAdded));
        b->SelectionDeletedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionDeleted));
        b->BundleDataChangedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZBundleDataChangedEventArgs>(this, &ZDataStats::OnBundleDataChanged));
        b->DefaultUnitChangedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZInputUnitChangedEventArgs>(this, &ZDataStats::OnInputDefaultUnitChanged));
        b->BaseUnitChangedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZInputUnitChangedEventArgs>(this, &ZDataStats::OnInputBaseUnitChanged));
        b->InputAdapterChangedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZInputAdapterChangedEventArgs>(this, &ZDataStats::OnInputAdapterChanged));
        b->InputDataSetDeletedEvent.RemoveDelegate(
            BundleDelegate<ZData::ZInputDataSetDeletedEventArgs>(this, &ZDataStats::OnInputDataSetDeleted));
    }
}

// ---- Setup ---------------------------------------------------------------------------------------------

void ZDataStats::SetInputs(ZData::IDataRead* read, unsigned int inputIndex, ZData::IDataRead* independentRead)
{
    using namespace ZDataStatsNs;
    mDataRead = read;
    mInputIndex = inputIndex;
    mIndependentRead = independentRead;
    if (!read)
        return;
    read->DataValuesChanged.AddDelegate(ChangedDelegate(this, &ZDataStats::OnDataValuesHaveChanged));
    read->FrameBegin.AddDelegate(FrameDelegate(this, &ZDataStats::OnBeginFrame));
    read->FrameEnd.AddDelegate(FrameDelegate(this, &ZDataStats::OnEndFrame));
}

void ZDataStats::SetBundle(ZData::IDataBundle* bundle)
{
    using namespace ZDataStatsNs;
    mBundle = bundle;
    if (!bundle)
        return;
    bundle->DataBundleDeletedEvent.AddDelegate(
        BundleDelegate<ZData::ZDataBundleDeletedEventArgs>(this, &ZDataStats::OnBundleDeleted));
    bundle->SelectionActivatedEvent.AddDelegate(
        BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionActivated));
    bundle->SelectionDeactivatedEvent.AddDelegate(
        BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionDeactivated));
    bundle->SelectionUpdatedEvent.AddDelegate(
        BundleDelegate<ZData::ZSelectionUpdatedEventArgs>(this, &ZDataStats::OnSelectionUpdated));
    bundle->SelectionAddedEvent.AddDelegate(
        BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionAdded));
    bundle->SelectionDeletedEvent.AddDelegate(
        BundleDelegate<ZData::ZSelectionEventArgs>(this, &ZDataStats::OnSelectionDeleted));
    bundle->BundleDataChangedEvent.AddDelegate(
        BundleDelegate<ZData::ZBundleDataChangedEventArgs>(this, &ZDataStats::OnBundleDataChanged));
    bundle->DefaultUnitChangedEvent.AddDelegate(
        BundleDelegate<ZData::ZInputUnitChangedEventArgs>(this, &ZDataStats::OnInputDefaultUnitChanged));
    bundle->BaseUnitChangedEvent.AddDelegate(
        BundleDelegate<ZData::ZInputUnitChangedEventArgs>(this, &ZDataStats::OnInputBaseUnitChanged));
    bundle->InputAdapterChangedEvent.AddDelegate(
        BundleDelegate<ZData::ZInputAdapterChangedEventArgs>(this, &ZDataStats::OnInputAdapterChanged));
    bundle->InputDataSetDeletedEvent.AddDelegate(
        BundleDelegate<ZData::ZInputDataSetDeletedEventArgs>(this, &ZDataStats::OnInputDataSetDeleted));
}

void ZDataStats::SetUsePreviewDataForStats(bool use)
{
    mUsePreviewData = use;
    if (mThread)
        mThread->SetUsePreviewData(use);
}

// ---- Requests
// ----------------------------------------------------------------------------------------------

void ZDataStats::CalculateStatistics(int kind, const QString& name)
{
    if (kind == 0 || kind == Full) {
        if (mDataRead && !mDataRead->GetDataInfo() && mDataRead->GetDataSize() == 0)
            return;
        StartStatisticsThread(name);
        if (mThread) {
            mThread->SetInputs(mDataRead, mInputIndex, mIndependentRead);
            mThread->SetCalculationBundle(mBundle);
            mThread->SetSelectionID(mSelectionID);
            ZData::IDataInfo* info = mDataRead ? mDataRead->GetDataInfo() : nullptr;
            mUserEnteredData
                = info && info->GetDataGroup() == ZData::DataParameter::DataGroup::UserEnteredData;
            mThread->SetSuspended(false);
            mThread->SetStop(false);
            mThread->StatsThreadAction(kind);
        }
        BuildStats();
        mFollowAppends = true;
        mPending = true;
        return;
    }
    if (kind == Continue && mThread) {
        mThread->SetSuspended(false);
        mThread->StatsThreadAction(Continue);
    }
}

void ZDataStats::StartStatisticsThread(const QString& name)
{
    if (!mThread && !mDisabled) {
        // Results come back by posting to this thread's message queue;
        // without one they would run on the worker, so nothing is computed.
        if (!_ThreadWithMessageQueueQT::GetCurrentThread()) {
            qCWarning(lcDataRepository)
                << "ZDataStats: no message queue on this thread; statistics are not computed";
            mStopped = false;
            return;
        }
        mThreadName = name;
        mThread = std::make_unique<ZDataStatsCalculation>(name);
        mThread->SetCompletionCallback(new ZDataStatsCalculation::CompletionCallback(
            new ZDataStatsNs::DoneHandler(this, &ZDataStats::OnStatsComplete), new ZThreadMessenger(),
            false));
        mThread->BuildStats(mCurrent);
        mThread->SetUsePreviewData(mUsePreviewData);
    }
    mStopped = false;
}

void ZDataStats::StopCalculatingStatistics()
{
    mStopped = true;
    if (mDataRead && mThread) {
        QMutexLocker locker(mMutex.get());
        mThread->SetStopRecordingStats(true);
    }
    mPending = false;
}

void ZDataStats::StopStatisticsThread()
{
    if (mThread)
        mThread->StopThread();
}

void ZDataStats::DeleteStatisticsThread()
{
    if (!mThread)
        return;
    // Stopped and waited for before it is freed.
    mThread->StopThread();
    mThread->ReleaseCompletionCallback();
    mThread.reset();
}

void ZDataStats::DoNotCalculateStats(bool doNot)
{
    mDisabled = doNot;
    if (doNot)
        DeleteStatisticsThread();
}

void ZDataStats::BuildStats()
{
    if (mCurrent.size() == ZData::StatisticType::NumberOfStatistics
        && ZDataStatsNs::Computed(mCurrent, ZData::StatisticType::ExaminedCount))
        mPrevious = mCurrent;
    ZDataStatsCalculation::CreateIntermediateStats(mCurrent);
    mComplete = false;
    mPercent = 0;
}

void ZDataStats::ReportStatistics(ZStatisticsInfo& info) const
{
    ZData::IDataInfo* dataInfo = mDataRead ? mDataRead->GetDataInfo() : nullptr;
    const bool growing = dataInfo && (dataInfo->IsCollectingData() || dataInfo->IsReplaying());
    if (mPending && growing && !mCurrent.isEmpty()
        && !ZDataStatsNs::Computed(mCurrent, ZData::StatisticType::ExaminedCount)) {
        info.mStatistics = mPrevious;
        info.mComplete = true;
        info.mPercentComplete = 100;
        return;
    }
    info.mStatistics = mCurrent;
    info.mComplete = mComplete;
    info.mPercentComplete = mPercent;
}

bool ZDataStats::HasResults() const
{
    if (mComplete)
        return true;
    for (const ZPhysicalQuantity& quantity : mCurrent) {
        if (quantity.GetValidFlag())
            return true;
    }
    return false;
}

void ZDataStats::SetStatistic(ZData::StatisticType::Enum slot, const ZPhysicalQuantity& quantity)
{
    if (slot < 0 || slot >= mCurrent.size())
        return;
    mCurrent[slot] = quantity;
    mCurrent[slot].SetValid(true);
}

void ZDataStats::CalculateStatsInline(QList<ZPhysicalQuantity>& statistics)
{
    CalculateMinAndMaxInline();
    statistics = mCurrent;
}

void ZDataStats::CalculateMinAndMaxInline()
{
    if (!mDataRead)
        return;
    unsigned int size = mDataRead->GetDataSize();
    QVector<ZDataValue> values;
    double maximum = -ZDoubleHelper::Max;
    double minimum = ZDoubleHelper::Max;
    bool any = false;
    if (size > 0 && mDataRead->GetDataRangeAtIndex(0, size, values) == ZData::DataError::NoError) {
        for (const ZDataValue& value : qAsConst(values)) {
            // An imaginary value reads as NaN, which never wins.
            const double number = value.ToDouble();
            minimum = std::min(minimum, number, [](double a, double b) { return a < b; });
            maximum = std::max(maximum, number, [](double a, double b) { return a < b; });
            any = true;
        }
    }
    if (mCurrent.size() != ZData::StatisticType::NumberOfStatistics)
        ZDataStatsCalculation::CreateIntermediateStats(mCurrent);
    if (any) {
        ZDataStatsNs::MarkComputed(mCurrent, ZData::StatisticType::Maximum, maximum);
        ZDataStatsNs::MarkComputed(mCurrent, ZData::StatisticType::Minimum, minimum);
    } else {
        mCurrent[ZData::StatisticType::Maximum].SetValid(false);
        mCurrent[ZData::StatisticType::Minimum].SetValid(false);
    }
}

ZNumberFormatter ZDataStats::GetDefaultNumberFormatterForCount()
{
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(0);
    return formatter;
}

bool ZDataStats::CheckForProxyTimeMatch(const ZDataToken& token)
{
    const ZData::IRepository* repository = ZData::Repository();
    return repository
        && repository->CompareTokens(
            token, repository->GetTimeDataToken(), ZData::MatchCriteria::MatchSource);
}

void ZDataStats::Open(QDomElement&)
{
    mComplete = true;
    mPercent = 100;
}

// ---- Handlers
// -------------------------------------------------------------------------------------------------

void ZDataStats::OnDataValuesHaveChanged(ZData::IDataRead&, ZData::ZDataChangedEventArgs& args)
{
    switch (args.mAction) {
    case ZData::DataValueChangeAction::Attribute_Preview:
        return;
    case ZData::DataValueChangeAction::Deleted:
        if (!mDataRead)
            return;
        if (mDataRead->GetDataSize() > 0) {
            Recalculate(Full);
            return;
        }
        // Everything went: listeners hear at once of a count of 0.
        mForcedReport = true;
        BuildStats();
        ZDataStatsNs::MarkComputed(mCurrent, ZData::StatisticType::ExaminedCount, 0.0);
        ZDataStatsNs::MarkComputed(mCurrent, ZData::StatisticType::Count, 0.0);
        DoStatsComplete(mCurrent, true, 100);
        return;
    case ZData::DataValueChangeAction::Appended:
        if (mFollowAppends || mUserEnteredData) {
            Recalculate(Continue);
            mFollowAppends = false;
        }
        return;
    default:
        Recalculate(Full);
        return;
    }
}

void ZDataStats::OnBeginFrame(ZData::IDataRead&) { }

void ZDataStats::OnEndFrame(ZData::IDataRead&)
{
    CalculateMinAndMaxInline();
    DoStatsComplete(mCurrent, true, 100);
}

void ZDataStats::OnBundleDeleted(ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs&)
{
    DeleteStatisticsThread();
    Unsubscribe();
    mBundle = nullptr;
    mDataRead = nullptr;
    mIndependentRead = nullptr;
}

bool ZDataStats::SelectionConcernsInput(const ZDataToken& token) const
{
    const ZData::IRepository* repository = ZData::Repository();
    if (!mBundle || !repository)
        return false;
    return repository->CompareTokens(
               token, mBundle->GetDataTokenForInput(mInputIndex), ZDataStatsNs::kSelectionMatch)
        && !CheckForProxyTimeMatch(token);
}

void ZDataStats::OnSelectionActivated(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args)
{
    if (!bundle.AnyInputHasSelections())
        return;
    mSelectionID = args.mSelection.GetID();
    if (SelectionConcernsInput(args.mSelection.GetDataToken()))
        Recalculate(Full);
}

void ZDataStats::OnSelectionUpdated(ZData::IDataBundle& bundle, ZData::ZSelectionUpdatedEventArgs& args)
{
    if (!bundle.AnyInputHasSelections())
        return;
    if (!SelectionConcernsInput(args.mSelection.GetDataToken()))
        return;
    mSelectionID = args.mSelection.GetID();
    Recalculate(Full);
}

void ZDataStats::OnSelectionDeactivated(ZData::IDataBundle&, ZData::ZSelectionEventArgs& args)
{
    mSelectionID = ZData::NullSelectionID;
    if (SelectionConcernsInput(args.mSelection.GetDataToken()))
        Recalculate(Full);
}

void ZDataStats::OnSelectionAdded(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args)
{
    if (!bundle.AnyInputHasSelections())
        return;
    mSelectionID = args.mSelection.GetID();
    if (!CheckForProxyTimeMatch(args.mSelection.GetDataToken()))
        Recalculate(Full);
}

void ZDataStats::OnSelectionDeleted(ZData::IDataBundle&, ZData::ZSelectionEventArgs& args)
{
    mSelectionID = ZData::NullSelectionID;
    if (!CheckForProxyTimeMatch(args.mSelection.GetDataToken()))
        Recalculate(Full);
}

void ZDataStats::OnBundleDataChanged(ZData::IDataBundle& bundle, ZData::ZBundleDataChangedEventArgs& args)
{
    using DV = ZData::DataValueChangeAction;
    if (bundle.AnyInputHasSelections() || args.mRowChange == DV::Deleted
        || args.mRowChange == DV::Attribute_Exclusion || args.mRowChange == DV::Inserted
        || args.mRowChange == DV::Modified || args.mValueAction == DV::Deleted
        || args.mValueAction == DV::Inserted || args.mValueAction == DV::Modified) {
        Recalculate(Full);
        return;
    }
    if (args.mRowChange != DV::Appended)
        return;
    if (args.mBundleAction == ZData::BundleDataChangeAction::InputChangedDataConnection
        || args.mFirstRow == 0) {
        Recalculate(Full);
        return;
    }
    if (mCurrent.size() > ZData::StatisticType::Count
        && double(args.mLastRow) >= mCurrent.at(ZData::StatisticType::Count).GetNumber()) {
        Recalculate(Continue);
        return;
    }
    if (args.mBundleAction >= ZData::BundleDataChangeAction::UnitChanged)
        Recalculate(Full);
}

void ZDataStats::OnInputDefaultUnitChanged(ZData::IDataBundle&, ZData::ZInputUnitChangedEventArgs&)
{
    Recalculate(Full);
}

void ZDataStats::OnInputBaseUnitChanged(ZData::IDataBundle&, ZData::ZInputUnitChangedEventArgs&)
{
    Recalculate(Full);
}

void ZDataStats::OnInputAdapterChanged(ZData::IDataBundle&, ZData::ZInputAdapterChangedEventArgs&)
{
    Recalculate(Full);
}

void ZDataStats::OnInputDataSetDeleted(ZData::IDataBundle&, ZData::ZInputDataSetDeletedEventArgs&)
{
    if (mThread && mThread->isRunning())
        mThread->StopThread();
}

void ZDataStats::OnStatsComplete(ZDataStatsCompleteArgs args)
{
    DoStatsComplete(args.mStatistics, args.mComplete, args.mPercent);
}

void ZDataStats::DoStatsComplete(const QList<ZPhysicalQuantity>& statistics, bool complete, int percent)
{
    using Stat = ZData::StatisticType;
    mCurrent = statistics;
    mComplete = complete;
    mPercent = percent;
    if (!mDataRead)
        return;
    ZStatisticsInfo info;
    info.mComplete = complete;
    info.mPercentComplete = percent;
    info.mStatistics = mCurrent;
    const bool usesSelections = mBundle && mBundle->GetNumberOfSelections(mInputIndex) != 0;
    ZData::ZDataStatsEventArgs args(info, usesSelections);
    const int count = mCurrent.size() > Stat::Count ? int(mCurrent.at(Stat::Count).GetNumber()) : 0;
    bool raise = false;
    if (!mBundle || mBundle->GetAlignedDataSize() == 0 || count == 0)
        raise = true;
    else
        raise = usesSelections
            || (ZDataStatsNs::Computed(mCurrent, Stat::Minimum)
                && ZDataStatsNs::Computed(mCurrent, Stat::Maximum));
    if (raise)
        mDataRead->StatsCalculationComplete.Fire(*mDataRead, args);
    if (mForcedReport) {
        mForcedReport = false;
        mDataRead->StatsCalculationComplete.Fire(*mDataRead, args);
    }
    if (mStopped && ZDataStatsNs::Computed(mCurrent, Stat::Count) && mDataRead
        && double(mDataRead->GetDataSize()) == mCurrent.at(Stat::Count).GetNumber())
        mPending = false;
}
