#include "calculator/parser/ZCalcExpressionInfoFlags.h"

namespace ZCalcExpressionInfoFlagsNs {

constexpr uint64_t kOwnedMeasurements = 0xFF; // bits 0 to 7
constexpr uint64_t kSeveralOwned = 0x10; // bit 4
constexpr uint64_t kUsedMeasurements = 0xFF0000; // bits 16 to 23
constexpr uint64_t kHistoryBehaviors = 0xE00; // bits 9 to 11
constexpr uint64_t kDataSetBehaviors = 0x1E00; // bits 9 to 12
constexpr uint64_t kAssignmentBehavior = 0x1; // bit 0

} // namespace ZCalcExpressionInfoFlagsNs

bool ZCalcExpressionInfoFlags::OwnsAnyMeasurement(uint64_t measurementFlags)
{
    return (measurementFlags & ZCalcExpressionInfoFlagsNs::kOwnedMeasurements) != 0;
}

bool ZCalcExpressionInfoFlags::UsesAnyMeasurement(uint64_t measurementFlags)
{
    return (measurementFlags & ZCalcExpressionInfoFlagsNs::kUsedMeasurements) != 0;
}

bool ZCalcExpressionInfoFlags::OwnsASingleMeasurement(uint64_t measurementFlags)
{
    return (measurementFlags & ZCalcExpressionInfoFlagsNs::kOwnedMeasurements) != 0
        && (measurementFlags & ZCalcExpressionInfoFlagsNs::kSeveralOwned) == 0;
}

bool ZCalcExpressionInfoFlags::RequiresHistory(uint64_t behaviorFlags)
{
    return (behaviorFlags & ZCalcExpressionInfoFlagsNs::kHistoryBehaviors) != 0;
}

bool ZCalcExpressionInfoFlags::WritesToDataSet(uint64_t behaviorFlags, uint64_t measurementFlags)
{
    return (behaviorFlags & ZCalcExpressionInfoFlagsNs::kDataSetBehaviors) != 0
        || (measurementFlags & ZCalcExpressionInfoFlagsNs::kSeveralOwned) != 0;
}

bool ZCalcExpressionInfoFlags::CreatesDataSource(uint64_t behaviorFlags, uint64_t measurementFlags)
{
    return (behaviorFlags
               & (ZCalcExpressionInfoFlagsNs::kAssignmentBehavior
                   | ZCalcExpressionInfoFlagsNs::kDataSetBehaviors))
        != 0
        || (measurementFlags & ZCalcExpressionInfoFlagsNs::kOwnedMeasurements) != 0;
}
