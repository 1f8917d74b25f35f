#include "datarepository/adapters/ZDataSetReadAccess.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"

ZDataSetReadAccess::ZDataSetReadAccess(ZDataSet* dataSet)
    : mDataSet(dataSet)
{ }

ZDataSetReadAccess::~ZDataSetReadAccess() = default;

ZData::IDataInfo* ZDataSetReadAccess::GetDataInfo()
{
    return mDataSet ? mDataSet->GetDataInfo() : nullptr;
}

unsigned int ZDataSetReadAccess::GetDataSize()
{
    return mDataSet ? mDataSet->GetDataSize() : 0;
}

unsigned int ZDataSetReadAccess::GetNonPreviewDataSize()
{
    return mDataSet ? mDataSet->GetNonPreviewDataSize() : 0;
}

void ZDataSetReadAccess::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    size = 0;
    nonPreview = 0;
    if (mDataSet)
        mDataSet->GetPreviewDataInfo(size, nonPreview);
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return mDataSet ? mDataSet->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetDataRangeAtIndex(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return mDataSet ? mDataSet->GetDataRangeAtIndex(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataByIndependentVar(independent, index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    return mDataSet ? mDataSet->GetDataByIndependentVar(independent, index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetCurrentDataValue(ZDataValue& value)
{
    return mDataSet ? mDataSet->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetCurrentDataValue(ZStringValue& value)
{
    return mDataSet ? mDataSet->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return mDataSet ? mDataSet->GetCurrentPreviewDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return mDataSet ? mDataSet->GetCurrentPreviewDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    return mDataSet ? mDataSet->EvaluateAt(at, result) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetIndependentValueAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetReadAccess::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetIndependentDataRangeAtIndex(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

unsigned int ZDataSetReadAccess::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    return mDataSet ? mDataSet->GetIndexOfNearestIndependentValue(value, next, mustExist) : NoIndex;
}

unsigned int ZDataSetReadAccess::GetIndexOfIndependentData(const ZDataValue& value)
{
    return mDataSet ? mDataSet->GetIndexOfIndependentData(value) : NoIndex;
}

ZData::DataError::Enum ZDataSetReadAccess::GetAbsoluteDataTime(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetAbsoluteDataTime(index, value) : ZData::DataError::NoDataConnection;
}

ZDataSetAdapterAccessMode::Enum ZDataSetReadAccess::GetAccessMode() const
{
    return ZDataSetAdapterAccessMode::DataSetAccess;
}
