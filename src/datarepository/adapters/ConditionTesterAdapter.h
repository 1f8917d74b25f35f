#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

namespace Conditions {
class ICondition;
}

// The eye of a start or stop condition: the link that the condition adds
// to input 0 of its private one-input bundle. It transforms nothing; every
// change that brings a value passing the condition's test fires the
// condition once, at the first such value, with that value's independent
// value as time. It keeps no state between changes and never passes change
// notifications downstream (frame and statistics events are relayed).
//
// Owned by the chain of the condition's bundle, which deletes it when the
// bundle goes; the condition is not owned and must outlive the adapter.
// Main thread only.
class ConditionTesterAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int Rank = 45;

    explicit ConditionTesterAdapter(Conditions::ICondition& condition);

    Conditions::ICondition& GetCondition() const { return mCondition; }

    // Deletions, and every change while the condition is inactive, are
    // ignored; so is a change that names no index range.
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;

    // Never copied into an input's error inputs: null.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override;
    unsigned int GetAdapterParameterCount() override;
    bool PreservesDataInterval() override;

private:
    Conditions::ICondition& mCondition;
};
