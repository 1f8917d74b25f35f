#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "base/types/ZPointEx.h"

#include <memory>

namespace Drovek {

class IDrovek;
class IMeasurement;

// A new block of samples: (independent value, dependent value) pairs of
// doubles, laid out one after the other. The points are valid only during
// the call; subscribers copy what they keep.
class ZNewDataEventArgs : public ZEventArgs
{
public:
    ZNewDataEventArgs(ZPointEx<double>* points, int count, IMeasurement* measurement)
        : mPoints(points)
        , mCount(count)
        , mMeasurement(measurement)
    { }
    ZPointEx<double>* mPoints;
    int mCount;
    IMeasurement* mMeasurement;
};

class MeasurementEventArgs : public ZEventArgs
{
public:
    explicit MeasurementEventArgs(IMeasurement* measurement)
        : mMeasurement(measurement)
    { }
    IMeasurement* mMeasurement;
};

// The events through which a hardware measurement delivers its samples. They
// are raised on the main thread by the hub's data poll.
class IDataStreamProvider
{
public:
    ZEvent<IDataStreamProvider&, ZNewDataEventArgs&> NewData;
    // A burst of framed data begins and ends (raised with the hub as sender).
    ZEvent<IDrovek&, MeasurementEventArgs&> TriggerFired;
    ZEvent<IDrovek&, MeasurementEventArgs&> TriggerFrameDone;
    // The measurement's current value outside a recording; its first sample
    // is the value.
    ZEvent<IDataStreamProvider&, ZNewDataEventArgs&> DefaultData;

    // Expires when the provider is destroyed: a subscriber that may outlive
    // the provider checks it before unsubscribing through its pointer.
    std::weak_ptr<const void> GetLifetime() const { return mLifetime; }

protected:
    IDataStreamProvider() = default;
    ~IDataStreamProvider() = default;

private:
    std::shared_ptr<const void> mLifetime = std::make_shared<const char>(0);
};

} // namespace Drovek
