#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataConstants.h"

#include <cstdint>

// One measurement input of a calculation, copied by value between the
// calculator and the calculated measurement that reads the input through its
// bundle.
struct ZExpressionDataDependencyInfo
{
    // The measurement data source read.
    ExperimentUID sourceId;
    // ZData::UnitType the reference asks for; -1 when it names none.
    int32_t unit = -1;
    // The run's data set the reference names; ZData::NullSetID when none.
    ExperimentUID dataSetId = ZData::NullSetID;
    // The input's index among the calculated measurement's inputs; -1 until
    // the measurement assigns it.
    int32_t inputIndex = -1;
    // 1 for the entry that stands for the independent-variable input.
    uint8_t isIndependent = 0;
};
