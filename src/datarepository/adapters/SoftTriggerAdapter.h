#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

namespace Conditions {
class ICondition;
}

// The trigger of framed display: a link of the trigger input's chain that
// transforms nothing and watches the values that arrive. Once armed, the
// first value passing the condition's test fires the condition (with the
// value's independent value as time); from that change on, change
// notifications travel downstream until the adapter is armed again. While
// disarmed or armed but not yet fired, changes are held back, so the
// displays below wait for the next trigger. Reads and edits are always the
// base's forwarding; frame and statistics events are always relayed.
//
// The frame control creates, arms, removes and deletes it; the condition is
// not owned and must outlive the adapter. Main thread only.
class SoftTriggerAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int Rank = 45;

    // Unlinked, disarmed and holding changes back.
    explicit SoftTriggerAdapter(Conditions::ICondition& condition);
    // Raises Deleted (when somebody listens) before the link goes away.
    ~SoftTriggerAdapter() override;

    // The next passing value fires the condition; changes are held back
    // until it does.
    void Arm();
    bool IsArmed() const { return mArmed; }
    bool IsRelaying() const { return mRelaying; }
    Conditions::ICondition& GetCondition() const { return mCondition; }

    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;

    // Never copied into an input's error inputs: null.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override;
    unsigned int GetAdapterParameterCount() override;
    bool PreservesDataInterval() override;

    // Raised by the destructor so that whoever keeps a pointer forgets it.
    ZEvent<SoftTriggerAdapter&, ZNullTypelist> Deleted;

private:
    // Tests the changed points in order and fires at the first passing one.
    void ScanForTrigger(ZData::IDataRead& sender, const ZData::ZDataChangedEventArgs& args);

    Conditions::ICondition& mCondition;
    bool mArmed = false;
    bool mRelaying = false;
};
