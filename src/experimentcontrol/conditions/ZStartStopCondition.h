#pragma once

#include "datarepository/bundles/IDataBundle.h"
#include "experimentcontrol/conditions/ZCondition.h"

#include <memory>

class ConditionTester;

namespace ZData {
class ZDataSourceReplacedEventArgs;
}

// The start or stop condition of a recording. While the engine waits or
// records it tests every new value of its measurement through a one-input
// bundle of its own (taken from the repository at StartTesting and given
// back at StopTesting) and, at the first value that meets the test, stops
// testing and fires Triggered with the value's time. Always one-shot. With
// hardware triggering set, the interface performs the test instead and the
// condition only keeps the choice. The level is held in the measurement's
// default unit; the bundle delivers the base unit, so testing converts it.
// Owned by a settings set or by the engine. Main thread only.
class ZStartStopCondition : public ZCondition, public ZData::IDataBundleOwner
{
public:
    explicit ZStartStopCondition(bool isStart);
    // Gives a bundle that still exists back to the repository.
    ~ZStartStopCondition() override;

    bool CheckIntegrity() const override;
    // Always 2: a start/stop condition is always one-shot.
    Error::Enum SetOneShot(bool oneShot) override;
    Error::Enum SetDataSource(const ExperimentUID& source) override;
    bool Test(const ZDataValue& value) override;
    bool GetUseHardwareConditionTriggering() const override;
    bool SetUseHardwareConditionTriggering(bool use) override;
    void Trigger(double time) override;
    void Clone(const ZCondition& other) override;
    void OnDataUnitsChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args) override;

    // Builds the tester and the bundle while the condition is active.
    virtual void StartTesting();
    // Ends testing and deactivates the condition.
    virtual void StopTesting();
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    QString GetBundleOwnerDescription() const override;
    bool RequiresZeroOffsetHandling() const override;
    bool CanDoDataSourceReplacement() const override;

    bool IsStart() const { return mIsStart; }
    // Whether a bundle and a tester exist.
    bool IsTesting() const { return mDataBundle != nullptr; }

    void OnDataSourceReplaced(ZData::IRepository& repository, ZData::ZDataSourceReplacedEventArgs& args);

private:
    void SubscribeToRepository();

    ZData::IDataBundle* mDataBundle = nullptr;
    std::unique_ptr<ConditionTester> mTester;
    bool mUseHardwareConditionTriggering = false;
    bool mIsStart;
};
