#include "datarepository/bundles/ZNearestDataPoint.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/bundles/ZNearestDataPointThread.h"

namespace ZNearestDataPointNs {

using DataChangedDelegate = ZTwoArgDelegate<ZNearestDataPoint, ZNearestDataPoint, ZData::IDataBundle&,
    ZData::ZBundleDataChangedEventArgs&>;
using FoundHandler = ZCallbackWithOutput1<ZNearestDataPoint, ZNearestDataPoint, NearestDataPointFoundArgs>;

} // namespace ZNearestDataPointNs

ZNearestDataPoint::ZNearestDataPoint() = default;

ZNearestDataPoint::~ZNearestDataPoint()
{
    if (mBundle)
        mBundle->BundleDataChangedEvent.RemoveDelegate(
            ZNearestDataPointNs::DataChangedDelegate(this, &ZNearestDataPoint::OnBundleDataChanged));
    DeleteWorker();
}

void ZNearestDataPoint::SetBundle(ZData::IDataBundle* bundle)
{
    mBundle = bundle;
}

void ZNearestDataPoint::StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag)
{
    if (mWorker && mWorker->IsStopped())
        DeleteWorker();
    if (!mWorker)
        StartThread();
    SendBundleDataToThread();
    mWorker->DoFindNearestDataPoint(x, y, scaleX, scaleY, flag);
}

void ZNearestDataPoint::StopFindNearestDatapoint()
{
    if (mWorker)
        mWorker->Stop();
}

void ZNearestDataPoint::OnBundleDataChanged(ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs& args)
{
    if (!mWorker)
        return;
    if (args.mRowChange == ZData::DataValueChangeAction::FrameComplete
        || args.mRowChange == ZData::DataValueChangeAction::Deleted)
        mWorker->SetInterrupt();
}

std::unique_ptr<ZNearestDataPointThread> ZNearestDataPoint::CreateWorker() const
{
    return std::make_unique<ZNearestDataPointThread>();
}

ZData::ZFindNearestPointEventArgs ZNearestDataPoint::MakeEventArgs(
    const NearestDataPointFoundArgs& args) const
{
    return ZData::ZFindNearestPointEventArgs(args.mIndex, args.mX, args.mY, args.mFound, args.mFlag, args.mX,
        args.mY, args.mExtra1, args.mExtra2, args.mHasSmallerX, args.mHasLargerX);
}

void ZNearestDataPoint::StartThread()
{
    mWorker = CreateWorker();
    mWorker->start(QThread::InheritPriority);
    // Answers come back through a messenger of this thread without making
    // the worker wait.
    mWorker->SetCompletionCallback(new ZNearestDataPointThread::CompletionCallback(
        new ZNearestDataPointNs::FoundHandler(this, &ZNearestDataPoint::OnNearestDataPointFound),
        ZThreadMessenger::CreateForCurrentThread(), false));
}

void ZNearestDataPoint::SendBundleDataToThread()
{
    mWorker->SetBundle(dynamic_cast<ZData::IDataBundle2D*>(mBundle));
    if (mBundle)
        mBundle->BundleDataChangedEvent.AddDelegate(
            ZNearestDataPointNs::DataChangedDelegate(this, &ZNearestDataPoint::OnBundleDataChanged));
}

void ZNearestDataPoint::OnNearestDataPointFound(NearestDataPointFoundArgs args)
{
    if (!mBundle)
        return;
    ZData::ZFindNearestPointEventArgs eventArgs = MakeEventArgs(args);
    NearestDataPointFoundEvent.Fire(*mBundle, eventArgs);
}

void ZNearestDataPoint::DeleteWorker()
{
    if (!mWorker)
        return;
    // The callback goes first, so no answer reaches this object any more;
    // then the worker is stopped and waited for without a time limit.
    mWorker->SetCompletionCallback(nullptr);
    mWorker.reset();
}
