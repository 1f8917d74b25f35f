#pragma once

#include "datarepository/bundles/IDataBundle.h"
#include "experimentcontrol/triggers/ZTrigger.h"

#include <memory>

class ConditionTester;
class ZFrameControl;
class ZTriggerManager;

// A display trigger carried out in software: the run's frame control tests
// every new value of the switching input with Test and, at the first that
// passes, calls Trigger, which fires Triggered and starts the frame of the
// linked bundles. A one-shot trigger drops its tester once it fired, so it
// takes no further value. Owned by its manager; the frame control belongs
// to the manager too and outlives the trigger.
class ZSoftTrigger : public ZTrigger, public ZData::IDataBundleOwner
{
public:
    // Copies the manager's settings; a null frame control leaves out the
    // framing part of the bundle and length operations.
    ZSoftTrigger(ZTriggerManager* manager, ZFrameControl* frameControl);
    ~ZSoftTrigger() override;

    // ---- ICondition ----
    bool CheckIntegrity() const override;
    Error::Enum SetFrameMode(ZData::FrameMode::Enum mode) override;
    Error::Enum SetValueThreshold(const ZPhysicalQuantity& threshold) override;
    Error::Enum SetBehavior(ZData::TriggerMode::Enum behavior) override;
    Error::Enum SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input) override;
    Error::Enum AddGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum RemoveGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum SetDataLength(const Conditions::ConditionBuffers& lengths) override;
    Error::Enum SetSamplingRate(const SamplingRate& rate) override;
    bool Test(const ZDataValue& value) override;
    void Trigger(double time) override;

    void Clone(const ZCondition& other) override;
    void StartTesting();
    // Drops the tester: an active trigger then passes no value.
    void StopTesting();
    bool HasTester() const { return mTester != nullptr; }
    ZFrameControl* GetFrameControl() const { return mFrameControl; }

    // ---- IDataBundleOwner ----
    QString GetBundleOwnerDescription() const override;
    bool RequiresZeroOffsetHandling() const override;
    bool CanDoDataSourceReplacement() const override;

private:
    ZFrameControl* mFrameControl;
    std::unique_ptr<ConditionTester> mTester;
    ZTriggerManager* mManager;
};
