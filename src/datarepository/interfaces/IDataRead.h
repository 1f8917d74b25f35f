#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QVector>

class ZDataValue;
class ZStringValue;

namespace ZData {

class IDataInfo;

// How views, adapters, calculations and storages read a data set's recorded
// values. Every operation takes the set's read lock for its duration, so the
// interface is safe to use from worker threads. Indexes are 0-based;
// 0xFFFFFFFF means no index. Out-values are emptied and out-indexes set to
// 0xFFFFFFFF before the work begins.
class IDataRead
{
public:
    virtual ~IDataRead();

    virtual IDataInfo* GetDataInfo() = 0;
    virtual unsigned int GetDataSize() = 0;
    virtual unsigned int GetNonPreviewDataSize() = 0;
    // Both sizes above in one locked step.
    virtual void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) = 0;
    virtual DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) = 0;
    virtual DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) = 0;
    // count is clipped to the values present.
    virtual DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
        = 0;
    virtual DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
        = 0;
    // empty is true when every value of the range is empty.
    virtual DataError::Enum GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count, bool& empty)
        = 0;
    virtual DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value)
        = 0;
    virtual DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value)
        = 0;
    virtual DataError::Enum GetCurrentDataValue(ZDataValue& value) = 0;
    virtual DataError::Enum GetCurrentDataValue(ZStringValue& value) = 0;
    virtual DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) = 0;
    virtual DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) = 0;
    virtual DataError::Enum GetDefaultDataValue(ZDataValue& value) = 0;
    virtual DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) = 0;
    virtual DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) = 0;
    virtual DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
        = 0;
    virtual unsigned int GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist)
        = 0;
    virtual unsigned int GetIndexOfIndependentData(const ZDataValue& value) = 0;
    virtual void TransformAttributeValueOut(ZDataValue& value) = 0;
    // The independent value at the index minus the time-zero offset; time sets only.
    virtual DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value) = 0;

    // Raised after every change of values, outside the set's lock.
    ZEvent<IDataRead&, ZDataChangedEventArgs&> DataValuesChanged;
    ZEvent<IDataRead&, ZNullTypelist> FrameBegin;
    ZEvent<IDataRead&, ZNullTypelist> FrameEnd;
    ZEvent<IDataRead&, ZDataStatsEventArgs&> StatsCalculationComplete;
};

} // namespace ZData
