#include "datarepository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"

ZData::IModelRangeMeasurement* ZDataRepository::CreateModelRange(
    const QString& name, double begin, double end, int steps)
{
    auto* range = new ZModelRangeMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
    range->SetLongName(name);
    if (steps > 0)
        range->SetModelRange(begin, end, steps);
    return range;
}

void ZDataRepository::SetCalculationRangeDataSetDefaultName(const QString& text)
{
    ZModelRangeMeasurement::SetRangeDataSetDefaultName(text);
}
