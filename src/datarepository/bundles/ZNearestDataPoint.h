#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"

#include <memory>

class ZNearestDataPointThread;
struct NearestDataPointFoundArgs;

namespace ZData {
class IDataBundle;
class ZBundleDataChangedEventArgs;
class ZFindNearestPointEventArgs;
} // namespace ZData

// Finds the data point of a bundle nearest to a position on a graph, on a
// worker thread of its own (created on the first start), and raises
// NearestDataPointFoundEvent on the thread that started the search, with the
// bundle as sender. Owned by the bundle it searches, which deletes it before
// anything of itself goes; deleting it stops the worker, waits for it and
// drops answers not yet delivered. Main thread only.
class ZNearestDataPoint : public ZEventHandlerHost
{
public:
    ZNearestDataPoint();
    ~ZNearestDataPoint() override;

    ZNearestDataPoint(const ZNearestDataPoint&) = delete;
    ZNearestDataPoint& operator=(const ZNearestDataPoint&) = delete;

    // The bundle to search (not owned); nothing else.
    void SetBundle(ZData::IDataBundle* bundle);
    // A new request: the worker searches once for it and reports. A start
    // after a stop starts a new worker.
    void StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag);
    // Ends the worker's loop; a running search reports nothing.
    void StopFindNearestDatapoint();
    // A completed frame or deleted rows interrupt the running search.
    void OnBundleDataChanged(ZData::IDataBundle& bundle, ZData::ZBundleDataChangedEventArgs& args);

    ZEvent<ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs&> NearestDataPointFoundEvent;

protected:
    // The worker of this kind of search.
    virtual std::unique_ptr<ZNearestDataPointThread> CreateWorker() const;
    // The event's argument for an answer.
    virtual ZData::ZFindNearestPointEventArgs MakeEventArgs(const NearestDataPointFoundArgs& args) const;
    ZData::IDataBundle* GetBundle() const { return mBundle; }

private:
    void StartThread();
    void SendBundleDataToThread();
    void OnNearestDataPointFound(NearestDataPointFoundArgs args);
    void DeleteWorker();

    ZData::IDataBundle* mBundle = nullptr;
    std::unique_ptr<ZNearestDataPointThread> mWorker;
};
