#include "datarepository/adapters/ZCompletedBufferAccess.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"

ZCompletedBufferAccess::ZCompletedBufferAccess(ZDataSet* dataSet)
    : ZDataSetReadAccess(dataSet)
{ }

unsigned int ZCompletedBufferAccess::GetDataSize()
{
    return mDataSet ? mDataSet->GetDataSizeCompletedBuffer() : 0;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataAtIndexCompletedBuffer(index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetDataRangeAtIndexCompletedBuffer(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataByIndependentVarCompletedBuffer(independent, index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetCurrentDataValue(ZDataValue& value)
{
    return mDataSet ? mDataSet->GetCurrentDataValueCompletedBuffer(value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetIndependentValueAtIndex(
    unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetIndependentValueAtIndexCompletedBuffer(index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZCompletedBufferAccess::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (!mDataSet)
        return ZData::DataError::NoDataConnection;
    // The completed-buffer form takes the count by value; the caller learns
    // how many values were read from the vector.
    const ZData::DataError::Enum result
        = mDataSet->GetIndependentDataRangeAtIndexCompletedBuffer(first, count, values);
    if (result == ZData::DataError::NoError)
        count = static_cast<unsigned int>(values.size());
    return result;
}

ZDataSetAdapterAccessMode::Enum ZCompletedBufferAccess::GetAccessMode() const
{
    return ZDataSetAdapterAccessMode::CompletedBufferAccess;
}
