#pragma once

#include "base/events/ZEventArgs.h"
#include "base/threads/ZThreadCompletionArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZInterpolationMethod.h"

#include <QVector>

namespace ZData {

// The answer to one interpolation request, raised on the main thread by the
// interpolation controller (and passed on by the bundle to its consumers).
// Error is NoError, ValueNotFound, NoDataConnection, InvalidValue or the
// error of a failed read; the values are the y values found, in row order.
class ZInterpolatedValuesResultArgs : public ZEventArgs
{
public:
    ZInterpolatedValuesResultArgs() = default;
    ZInterpolatedValuesResultArgs(DataError::Enum error, const QVector<ZDataValue>& values,
        InterpolationMethod::Enum method, const ZDataValue& requestedValue, bool asynchronous,
        bool hasPrevious, bool hasNext)
        : mError(error)
        , mValues(values)
        , mMethod(method)
        , mRequestedValue(requestedValue)
        , mAsynchronous(asynchronous)
        , mHasPrevious(hasPrevious)
        , mHasNext(hasNext)
    { }

    DataError::Enum mError = DataError::NoError;
    QVector<ZDataValue> mValues;
    InterpolationMethod::Enum mMethod = InterpolationMethod::None;
    ZDataValue mRequestedValue;
    // True when the worker thread produced the answer.
    bool mAsynchronous = false;
    // Answered at once: a row before the one used exists. From the worker:
    // some usable x below the requested value was met.
    bool mHasPrevious = false;
    // Answered at once: a row after the one used exists. From the worker:
    // some usable x above the requested value was met.
    bool mHasNext = false;
};

} // namespace ZData

// The interpolation worker's answer on its way to the controller's thread.
class InterpolationThreadCompletionArgs : public ZThreadCompletionArgs
{
public:
    ZData::DataError::Enum mError = ZData::DataError::NoError;
    QVector<ZDataValue> mValues;
    ZDataValue mRequestedValue;
    ZData::InterpolationMethod::Enum mMethod = ZData::InterpolationMethod::None;
    bool mHasPrevious = false;
    bool mHasNext = false;
};
