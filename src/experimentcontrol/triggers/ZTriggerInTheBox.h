#pragma once

#include "datarepository/adapters/ZUnitConverter.h"
#include "experimentcontrol/triggers/ZTrigger.h"

class ZTriggerManager;

// A display trigger carried out by the interface hardware: it writes its
// manager's settings into the hub's trigger state, and the interface tests
// the measurement and frames the data it sends. At most one exists (held by
// ZTriggerManager); while it exists the hub frames in hardware. Its
// destruction switches the hub's trigger off. Main thread only.
class ZTriggerInTheBox : public ZTrigger
{
public:
    explicit ZTriggerInTheBox(ZTriggerManager* manager);
    ~ZTriggerInTheBox() override;

    // ---- ICondition ----
    // Pause the hub's sampling while the trigger is rewritten; the end
    // starts sampling again.
    Error::Enum BeginTriggerUpdate() override;
    Error::Enum EndTriggerUpdate() override;
    Error::Enum SetActive(bool active) override;
    Error::Enum SetBehavior(ZData::TriggerMode::Enum behavior) override;
    Error::Enum SetOneShot(bool oneShot) override;
    Error::Enum SetValueThreshold(const ZPhysicalQuantity& threshold) override;
    // Not stored: 0 when the hub takes the lengths in seconds, 3 when it
    // takes their own numbers, 7 when it takes neither.
    Error::Enum SetDataLength(const Conditions::ConditionBuffers& lengths) override;
    Error::Enum SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input) override;
    Error::Enum AddGatedDataSource(ZData::IDataBundle* bundle) override;
    // Given to the bundles only; the stored mode stays.
    Error::Enum SetFrameMode(ZData::FrameMode::Enum mode) override;
    Error::Enum SetSamplingRate(const SamplingRate& rate) override;

    void Clone(const ZCondition& other) override;
    ZTriggerManager* GetManager() const { return mManager; }

private:
    ZTriggerManager* mManager;
    ZUnitConverter mConverter;
    bool mWasSampling = false;
};
