#include "datacommon/values/ZStatisticsInfo.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/StatisticType.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZUnitEnums.h"

ZStatisticsInfo::ZStatisticsInfo()
    : mDataSetID(ZData::NullSetID)
{
    mStatistics.reserve(ZData::StatisticType::NumberOfStatistics);
    for (int i = 0; i < ZData::StatisticType::NumberOfStatistics; ++i) {
        double start = 0.0;
        if (i == ZData::StatisticType::Minimum)
            start = ZDoubleHelper::Max;
        else if (i == ZData::StatisticType::Maximum)
            start = -ZDoubleHelper::Max;
        ZPhysicalQuantity entry(start, ZData::UnitType::Unitless);
        entry.SetValid(false);
        mStatistics.append(entry);
    }
}
