#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "experimentcontrol/api/ConditionBuffers.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"

#include <QList>
#include <QString>

class ZDataValue;

namespace ZData {
class IDataBundle;
}

namespace ExperimentControls {
class IExperimentControl;
}

namespace Conditions {

class ZConditionChangingEventArgs;
class ZConditionEventArgs;
class ZConditionTriggeredEventArgs;
class ZSensorSamplingRateEventArgs;
class ZTriggerBehaviorEventArgs;
class ZTriggerBuffersEventArgs;
class ZTriggerFrameModeEventArgs;

// A start/stop condition or trigger of the experiment engine: it watches one
// measurement and decides, value by value, whether its test is met; when it
// is, it fires Triggered with the time of the value. The data adapters that
// watch values for it see the test, the active switch and the firing; the
// engine and its pages also set its measurement, level, kind and framing.
// The engine owns its conditions; adapters keep a reference and never
// delete one. Setters answer an ExperimentControls::Error code.
class ICondition
{
public:
    ICondition() = default;
    virtual ~ICondition() = default;
    ICondition(const ICondition&) = delete;
    ICondition& operator=(const ICondition&) = delete;

    // Whether the settings make a usable condition.
    virtual bool CheckIntegrity() const = 0;
    virtual ExperimentControls::Error::Enum BeginTriggerUpdate() = 0;
    virtual ExperimentControls::Error::Enum EndTriggerUpdate() = 0;
    // Whether the condition takes part in the recording or display.
    virtual bool GetActive() const = 0;
    virtual ExperimentControls::Error::Enum SetActive(bool active) = 0;
    virtual ExperimentControls::Error::Enum SetOneShot(bool oneShot) = 0;
    virtual bool GetOneShot() const = 0;
    virtual ExperimentControls::Error::Enum SetFrameMode(ZData::FrameMode::Enum mode) = 0;
    virtual ZData::FrameMode::Enum GetFrameMode() const = 0;
    // The test level, in the measurement's default unit.
    virtual ZPhysicalQuantity GetValueThreshold() const = 0;
    virtual ExperimentControls::Error::Enum SetValueThreshold(const ZPhysicalQuantity& threshold) = 0;
    // Taken off the level when testing starts.
    virtual ZPhysicalQuantity GetValueOffset() const = 0;
    virtual ExperimentControls::Error::Enum SetValueOffset(const ZPhysicalQuantity& offset) = 0;
    // The test kind.
    virtual ZData::TriggerMode::Enum GetBehavior() const = 0;
    virtual ExperimentControls::Error::Enum SetBehavior(ZData::TriggerMode::Enum behavior) = 0;
    // The measured data source; null for none.
    virtual ExperimentUID GetDataSource() const = 0;
    virtual ExperimentControls::Error::Enum SetDataSource(const ExperimentUID& source) = 0;
    // Further bundles framed by the condition (not owned).
    virtual ExperimentControls::Error::Enum AddGatedDataSource(ZData::IDataBundle* bundle) = 0;
    virtual ExperimentControls::Error::Enum RemoveGatedDataSource(ZData::IDataBundle* bundle) = 0;
    // The bundle and input whose values are tested (not owned).
    virtual ExperimentControls::Error::Enum SetSwitchingDataSource(
        ZData::IDataBundle* bundle, unsigned int input)
        = 0;
    // The switching bundle first (when set), then the gated ones.
    virtual QList<ZData::IDataBundle*> GetDataSources() = 0;
    virtual ExperimentControls::Error::Enum GetSwitchingDataSource(
        ZData::IDataBundle*& bundle, unsigned int& input)
        = 0;
    virtual ExperimentControls::Error::Enum SetSamplingRate(const SamplingRate& rate) = 0;
    virtual SamplingRate GetSamplingRate() const = 0;
    // Whether the value meets the condition. Not const: edge tests remember
    // the value they saw last.
    virtual bool Test(const ZDataValue& value) = 0;
    virtual bool GetKeepPreTriggeredData() const = 0;
    virtual ExperimentControls::Error::Enum SetKeepPreTriggeredData(bool keep) = 0;
    virtual ExperimentControls::Error::Enum SetDataLength(const ConditionBuffers& lengths) = 0;
    virtual ConditionBuffers GetDataLength() const = 0;
    // Whether the interface hardware tests the condition instead.
    virtual bool GetUseHardwareConditionTriggering() const = 0;
    // True when the condition takes the setting.
    virtual bool SetUseHardwareConditionTriggering(bool use) = 0;
    // Raises Triggered with the time (seconds; NaN when not known).
    virtual void Trigger(double time) = 0;
    virtual QString toJSON() const = 0;

    ZEvent<ICondition&, ZConditionChangingEventArgs&> Changing;
    ZEvent<ICondition&, ZConditionEventArgs&> Changed;
    ZEvent<ICondition&, ZConditionTriggeredEventArgs&> Triggered;
    ZEvent<ExperimentControls::IExperimentControl&, ZSensorSamplingRateEventArgs&> SamplingRateChanging;
    ZEvent<ExperimentControls::IExperimentControl&, ZSensorSamplingRateEventArgs&> SamplingRateChanged;
    // Raised by display triggers as their framing settings change.
    ZEvent<ExperimentControls::IExperimentControl&, ZTriggerFrameModeEventArgs&> FrameModeChanged;
    ZEvent<ExperimentControls::IExperimentControl&, ZTriggerBehaviorEventArgs&> BehaviorChanged;
    ZEvent<ExperimentControls::IExperimentControl&, ZTriggerBuffersEventArgs&> BuffersChanged;
};

} // namespace Conditions
