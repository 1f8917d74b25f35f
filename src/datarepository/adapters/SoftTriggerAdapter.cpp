#include "datarepository/adapters/SoftTriggerAdapter.h"

#include "base/log/ZAssert.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ConditionValueChecks.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "experimentcontrol/api/ICondition.h"

namespace SoftTriggerAdapterNs {
// A change that names no index range.
constexpr unsigned int NoIndex = 0xFFFFFFFFu;
} // namespace SoftTriggerAdapterNs

SoftTriggerAdapter::SoftTriggerAdapter(Conditions::ICondition& condition)
    : ZDataAdapter(Rank)
    , mCondition(condition)
{
    Z_ASSERT(ZAssert::IsMainThread());
}

SoftTriggerAdapter::~SoftTriggerAdapter()
{
    if (Deleted.HasDelegates())
        Deleted.Fire(*this);
}

void SoftTriggerAdapter::Arm()
{
    mArmed = true;
    mRelaying = false;
}

void SoftTriggerAdapter::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    if (mArmed && args.mLastIndex != SoftTriggerAdapterNs::NoIndex)
        ScanForTrigger(sender, args);
    if (mRelaying)
        RaiseDataValuesChanged(args);
}

void SoftTriggerAdapter::ScanForTrigger(ZData::IDataRead& sender, const ZData::ZDataChangedEventArgs& args)
{
    // The last index is never NoIndex here, so the loop cannot wrap.
    for (unsigned int index = args.mFirstIndex; index <= args.mLastIndex; ++index) {
        ZDataValue value;
        if (sender.GetDataAtIndex(index, value) != ZData::DataError::NoError)
            continue; // a point that cannot be read is not testable
        if (!ConditionValueChecks::IsTestable(value) || !mCondition.Test(value))
            continue;
        // The flags change before the condition fires: its handlers may look
        // at them, and the change that fired is relayed.
        mArmed = false;
        mRelaying = true;
        ZDataValue independent;
        if (sender.GetIndependentValueAtIndex(index, independent) != ZData::DataError::NoError)
            independent.SetEmpty();
        mCondition.Trigger(ConditionValueChecks::TriggerTime(independent));
        return;
    }
}

ZDataAdapter* SoftTriggerAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum SoftTriggerAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::SoftTrigger;
}

ZAdapterToken SoftTriggerAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::SoftTrigger);
    token.SetCode(static_cast<int>(mRank));
    return token;
}

bool SoftTriggerAdapter::IsRemovable()
{
    return true;
}

unsigned int SoftTriggerAdapter::GetAdapterParameterCount()
{
    return 0;
}

bool SoftTriggerAdapter::PreservesDataInterval()
{
    return true;
}
