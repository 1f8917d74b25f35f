#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZInterpolationMethod.h"

#include <QtGlobal>

class ZDataInput;

// One interpolation request as the controller hands it to its worker: a
// plain record, copied by value. The inputs are not owned.
struct InterpolationParameters
{
    ZData::InterpolationMethod::Enum mMethod = ZData::InterpolationMethod::None;
    // The input whose values are wanted.
    ZDataInput* mYInput = nullptr;
    // The input whose values are compared with the requested value.
    ZDataInput* mXInput = nullptr;
    // The requested x value.
    ZDataValue mValue;
    // The worker pass that serves this request, numbered by the controller
    // from 1; a cancellation names the last pass it covers.
    quint64 mPassNumber = 0;
};
