// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/dataset/ZDataSet.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataSegment.h"
#include "interface/api/IDataStreamProvider.h"
#include "datarepository/parameters/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include <QDomElement>

bool ZDataSet::IndependentDataHasRegularInterval()
{
    return {};
}

bool ZDataSet::IndependentDataIsEverIncreasing()
{
    return {};
}

double ZDataSet::GetIndependentDataInterval()
{
    return {};
}

bool ZDataSet::IsDependentDataSortedAscending()
{
    return {};
}

bool ZDataSet::DependentDataHasRegularInterval()
{
    return {};
}

double ZDataSet::GetDependentDataInterval()
{
    return {};
}

ZData::IDataInfo* ZDataSet::GetDataInfo()
{
    return nullptr;
}

unsigned int ZDataSet::GetDataSize()
{
    return {};
}

unsigned int ZDataSet::GetNonPreviewDataSize()
{
    return {};
}

void ZDataSet::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    Q_UNUSED(size);
    Q_UNUSED(nonPreview);
}

ZData::DataError::Enum ZDataSet::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count, bool& empty)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(empty);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVar(const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVar(const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValue(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValue(ZStringValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDefaultDataValue(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    Q_UNUSED(at);
    Q_UNUSED(result);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

unsigned int ZDataSet::GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist)
{
    Q_UNUSED(value);
    Q_UNUSED(next);
    Q_UNUSED(mustExist);
    return {};
}

unsigned int ZDataSet::GetIndexOfIndependentData(const ZDataValue& value)
{
    Q_UNUSED(value);
    return {};
}

void ZDataSet::TransformAttributeValueOut(ZDataValue& value)
{
    Q_UNUSED(value);
}

ZData::DataError::Enum ZDataSet::GetAbsoluteDataTime(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

bool ZDataSet::HasDataFilter()
{
    return {};
}

unsigned int ZDataSet::GetDataFilterMode()
{
    return {};
}

void ZDataSet::SetDataFilter(unsigned int mode, const QList<unsigned int>& numbers)
{
    Q_UNUSED(mode);
    Q_UNUSED(numbers);
}

void ZDataSet::SetTrialDataFilter(unsigned int mode, const QVector<unsigned int>& numbers)
{
    Q_UNUSED(mode);
    Q_UNUSED(numbers);
}

unsigned int ZDataSet::GetTrialDataFilter(QVector<unsigned int>& numbers)
{
    Q_UNUSED(numbers);
    return {};
}

void ZDataSet::ClearDataFilter()
{
}

unsigned int ZDataSet::GetDataSizeFullAccess()
{
    return {};
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexFullAccess(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexFullAccess(unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexFullAccess(unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVarFullAccess(const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndexFullAccess(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndexFullAccess(unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_CopyDataStorageRangeAtIndex(unsigned int first, unsigned int count, IDataStorage** independent, IDataStorage** dependent, bool fromCompletedFrame)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(fromCompletedFrame);
    return ZData::DataError::InvalidOperation;
}

unsigned int ZDataSet::GetMaxIndexOfAnyTime(const ZDataValue& time)
{
    Q_UNUSED(time);
    return {};
}

unsigned int ZDataSet::_GetDataSize(bool full)
{
    Q_UNUSED(full);
    return {};
}

unsigned int ZDataSet::_GetNonPreviewDataSize()
{
    return {};
}

ZData::DataError::Enum ZDataSet::_GetDataAtIndex(unsigned int index, ZDataValue& value, bool full)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZStringValue>& values, bool full)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count, bool& empty, bool full)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(empty);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetDataByIndependentVar(const ZDataValue& independent, unsigned int& index, ZDataValue& value, bool full)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetIndependentValueAtIndex(unsigned int index, ZDataValue& value, bool full)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetIndependentDataRangeAtIndex(unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_GetCurrentDataValue(ZDataValue& value, bool full)
{
    Q_UNUSED(value);
    Q_UNUSED(full);
    return ZData::DataError::InvalidOperation;
}

unsigned int ZDataSet::_GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist, bool full)
{
    Q_UNUSED(value);
    Q_UNUSED(next);
    Q_UNUSED(mustExist);
    Q_UNUSED(full);
    return {};
}

unsigned int ZDataSet::_GetIndexOfIndependentData(const ZDataValue& value, bool full)
{
    Q_UNUSED(value);
    Q_UNUSED(full);
    return {};
}
