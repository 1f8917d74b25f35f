#include "datarepository/adapters/ConditionTesterAdapter.h"

#include "base/log/ZAssert.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ConditionValueChecks.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "experimentcontrol/api/ICondition.h"

#include <QVector>

namespace ConditionTesterAdapterNs {
// A change that names no index range.
constexpr unsigned int NoIndex = 0xFFFFFFFFu;
} // namespace ConditionTesterAdapterNs

ConditionTesterAdapter::ConditionTesterAdapter(Conditions::ICondition& condition)
    : ZDataAdapter(Rank)
    , mCondition(condition)
{
    Z_ASSERT(ZAssert::IsMainThread());
}

void ConditionTesterAdapter::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    if (args.mAction == ZData::DataValueChangeAction::Deleted || !mCondition.GetActive())
        return;
    // Without a range (or with an inverted one) the count below would wrap
    // round and the whole data set would be tested as if it were new.
    if (args.mLastIndex == ConditionTesterAdapterNs::NoIndex || args.mFirstIndex > args.mLastIndex)
        return;

    const unsigned int first = args.mFirstIndex;
    unsigned int count = args.mLastIndex - first + 1;
    QVector<ZDataValue> values;
    if (sender.GetDataRangeAtIndex(first, count, values) != ZData::DataError::NoError)
        return; // values of a failed read are not data
    // Only what the read says it delivered is tested.
    int available = values.size();
    if (count < static_cast<unsigned int>(available))
        available = static_cast<int>(count);
    for (int position = 0; position < available; ++position) {
        const ZDataValue& value = values.at(position);
        if (!ConditionValueChecks::IsTestable(value) || !mCondition.Test(value))
            continue;
        ZDataValue independent;
        if (sender.GetIndependentValueAtIndex(first + static_cast<unsigned int>(position), independent)
            != ZData::DataError::NoError)
            independent.SetEmpty();
        // Firing may end the condition's testing and give its bundle back,
        // so nothing of this adapter is touched afterwards.
        mCondition.Trigger(ConditionValueChecks::TriggerTime(independent));
        return;
    }
}

ZDataAdapter* ConditionTesterAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ConditionTesterAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::ConditionTester;
}

ZAdapterToken ConditionTesterAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::ConditionTester);
    token.SetCode(static_cast<int>(mRank));
    return token;
}

bool ConditionTesterAdapter::IsRemovable()
{
    return true;
}

unsigned int ConditionTesterAdapter::GetAdapterParameterCount()
{
    return 0;
}

bool ConditionTesterAdapter::PreservesDataInterval()
{
    return true;
}
