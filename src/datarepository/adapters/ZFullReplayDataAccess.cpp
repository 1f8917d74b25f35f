#include "datarepository/adapters/ZFullReplayDataAccess.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"

ZFullReplayDataAccess::ZFullReplayDataAccess(ZDataSet* dataSet)
    : ZDataSetReadAccess(dataSet)
{ }

unsigned int ZFullReplayDataAccess::GetDataSize()
{
    return mDataSet ? mDataSet->GetDataSizeFullAccess() : 0;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataAtIndexFullAccess(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetDataRangeAtIndexFullAccess(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataByIndependentVarFullAccess(independent, index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetCurrentDataValue(ZDataValue& value)
{
    return mDataSet ? mDataSet->_GetCurrentDataValue(value, true) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetIndependentValueAtIndex(
    unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetIndependentValueAtIndexFullAccess(index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetIndependentDataRangeAtIndexFullAccess(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

unsigned int ZFullReplayDataAccess::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    return mDataSet ? mDataSet->_GetIndexOfNearestIndependentValue(value, next, mustExist, true) : NoIndex;
}

unsigned int ZFullReplayDataAccess::GetIndexOfIndependentData(const ZDataValue& value)
{
    return mDataSet ? mDataSet->_GetIndexOfIndependentData(value, true) : NoIndex;
}

ZDataSetAdapterAccessMode::Enum ZFullReplayDataAccess::GetAccessMode() const
{
    return ZDataSetAdapterAccessMode::FullReplayAccess;
}
