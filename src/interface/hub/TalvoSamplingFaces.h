#pragma once

#include <QDateTime>

// What the hub's polls ask of the objects it owns beyond their Drovek
// interfaces. The sensor, measurement and wireless interface classes
// implement these next to their Drovek faces; the hub finds them with a
// cast and leaves out an object that lacks one.

// A sensor's state in a triggered burst.
class ITalvoSensorSampling
{
public:
    // The sensor is connected, enabled and turned on: it takes part in a
    // burst.
    virtual bool IsTakingPartInBurst() const = 0;
    // The post-trigger window or the burst of this sensor has ended; cleared
    // when the sensor starts sampling.
    virtual bool IsFrameComplete() const = 0;

protected:
    ~ITalvoSensorSampling() = default;
};

// A measurement's data queue as the hub's data poll drives it.
class ITalvoMeasurementSampling
{
public:
    // The measurement received data since sampling started.
    virtual bool HasReceivedData() const = 0;
    // The trigger fired: the queue re-bases and cuts its frame.
    virtual void OnTrigger() = 0;

protected:
    ~ITalvoMeasurementSampling() = default;
};

// A wireless interface whose device clock the hub keeps in step.
class ITalvoTimeSync
{
public:
    virtual bool IsSynchronizingTime() const = 0;
    // Wall-clock time of the last synchronisation (or connection).
    virtual QDateTime GetLastTimeSync() const = 0;
    // Notes the time and asks the device for synchronisation events.
    virtual void DetermineTimeOffset() = 0;

protected:
    ~ITalvoTimeSync() = default;
};
