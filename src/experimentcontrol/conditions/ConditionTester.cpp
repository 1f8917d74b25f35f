#include "experimentcontrol/conditions/ConditionTester.h"

#include "base/numeric/ZDoubleHelper.h"

namespace ConditionTesterNs {
// 2^-52.
constexpr double Tolerance = 2.220446049250313e-16;
} // namespace ConditionTesterNs

int ConditionTester::Compare(const ZDataValue& a, const ZDataValue& b)
{
    return ZDoubleHelper::Compare(a.ToDouble(), b.ToDouble(), ConditionTesterNs::Tolerance);
}

std::unique_ptr<ConditionTester> ConditionTester::Make(ZData::TriggerMode::Enum kind, const ZDataValue& level)
{
    using Mode = ZData::TriggerMode;
    switch (kind) {
    case Mode::None:
        return std::make_unique<NoTest>();
    case Mode::PositiveEdge:
        return std::make_unique<ValueRisesAboveTest>(level);
    case Mode::NegativeEdge:
        return std::make_unique<ValueFallsBelowTest>(level);
    case Mode::IsAbove:
        return std::make_unique<ValueAboveTest>(level);
    case Mode::IsBelow:
        return std::make_unique<ValueBelowTest>(level);
    case Mode::Equals:
        return std::make_unique<ValueEqualsTest>(level);
    case Mode::Immediate:
        break;
    }
    return nullptr;
}

bool NoTest::Test(const ZDataValue&)
{
    return true;
}

bool ValueAboveTest::Test(const ZDataValue& value)
{
    return Compare(value, mLevel) >= 0;
}

bool ValueBelowTest::Test(const ZDataValue& value)
{
    return Compare(value, mLevel) <= 0;
}

bool ValueEqualsTest::Test(const ZDataValue& value)
{
    return Compare(value, mLevel) == 0;
}

bool ValueRisesAboveTest::Test(const ZDataValue& value)
{
    const bool passes = mHasPrevious && Compare(mPrevious, mLevel) <= 0 && Compare(mLevel, value) <= 0;
    mPrevious = value;
    mHasPrevious = true;
    return passes;
}

bool ValueFallsBelowTest::Test(const ZDataValue& value)
{
    const bool passes = mHasPrevious && Compare(mPrevious, mLevel) >= 0 && Compare(mLevel, value) >= 0;
    mPrevious = value;
    mHasPrevious = true;
    return passes;
}
