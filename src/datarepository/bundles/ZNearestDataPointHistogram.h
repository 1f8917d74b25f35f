#pragma once

#include "datarepository/bundles/ZNearestDataPoint.h"
#include "datarepository/bundles/ZNearestDataPointThread.h"

// The histogram bundle's nearest-point search: it compares bin centres (and
// in stacked mode the middles and, when asked, the tops of the bars). Its
// answers never claim a found point; the middle of a stacked bar reports the
// bin's count as its value.
class ZNearestDataPointHistogram : public ZNearestDataPoint
{
protected:
    std::unique_ptr<ZNearestDataPointThread> CreateWorker() const override;
    ZData::ZFindNearestPointEventArgs MakeEventArgs(const NearestDataPointFoundArgs& args) const override;
};

// The worker of the histogram search.
class ZNearestDataPointHistogramThread : public ZNearestDataPointThread
{
protected:
    void CalculateNearestDataPoint() override;
};
