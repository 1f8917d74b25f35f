#pragma once

#include "datacommon/enums/ZRecordingEnums.h"
#include "interface/api/HardwareCollections.h"

namespace Drovek {

// The hardware layer's one trigger and frame setting, held by the hub for its
// whole life (IDrovek::GetTriggerState). The experiment engine writes the
// user's trigger into it; most setters restart sampling when the hub samples
// so that a change takes effect at once. Sizes are seconds of data before and
// after the trigger; the level is in the source measurement's unit. Never
// deleted through this interface.
class IFrameMode
{
public:
    virtual bool SetMode(ZData::TriggerMode::Enum mode, IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize)
        = 0;
    // As above and, with sampling stopped meanwhile, gives every sensor of
    // the list the sample period.
    virtual bool SetMode(ZData::TriggerMode::Enum mode, IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize, SensorCollection& sensors, double samplePeriod)
        = 0;
    virtual bool SetMode(ZData::TriggerMode::Enum mode) = 0;
    virtual bool SetSource(IMeasurement* source) = 0;
    virtual bool SetOneShot(bool oneShot) = 0;
    virtual bool SetLevel(double level) = 0;
    virtual bool SetPreTriggerSize(double seconds) = 0;
    virtual bool SetPostTriggerSize(double seconds) = 0;
    virtual bool SetTriggerSize(double preTriggerSize, double postTriggerSize) = 0;
    virtual bool SetSamplePeriod(SensorCollection& sensors, double samplePeriod) = 0;
    // The recording mode is fast monitor: storages keep a fixed-size buffer.
    virtual bool IsFastMonitor() const = 0;
    virtual void SetFastMonitor(bool fastMonitor) = 0;
    // The trigger was set up for remote logging on a wireless device.
    virtual void SetRemoteLoggingTrigger(bool remoteLogging) = 0;
    virtual bool IsRemoteLoggingTrigger() const = 0;
    // An interface tests the trigger in hardware for this run.
    virtual bool IsUsingHardwareTrigger() const = 0;
    // A recording start armed the trigger to start the recording; cleared
    // when it is no longer wanted.
    virtual void SetArmed(bool armed) = 0;
    virtual bool IsArmed() const = 0;

protected:
    IFrameMode() = default;
    ~IFrameMode() = default;
};

} // namespace Drovek
