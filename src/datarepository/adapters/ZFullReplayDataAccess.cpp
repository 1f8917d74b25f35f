#include "datarepository/adapters/ZFullReplayDataAccess.h"

#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"

namespace ZFullReplayDataAccessNs {

// The set offers the current value and the two index searches with the
// full-access flag only through its protected internal forms. Named through
// a class derived from the set, they give member pointers of the set itself
// that can be called on any set. Never instantiated.
class FullAccessReads : public ZDataSet
{
public:
    FullAccessReads() = delete;

    static ZData::DataError::Enum CurrentDataValue(ZDataSet& set, ZDataValue& value)
    {
        const auto read = &FullAccessReads::_GetCurrentDataValue;
        return (set.*read)(value, true);
    }
    static unsigned int IndexOfNearestIndependentValue(ZDataSet& set, const ZDataValue& value, bool next,
                                                       bool mustExist)
    {
        const auto read = &FullAccessReads::_GetIndexOfNearestIndependentValue;
        return (set.*read)(value, next, mustExist, true);
    }
    static unsigned int IndexOfIndependentData(ZDataSet& set, const ZDataValue& value)
    {
        const auto read = &FullAccessReads::_GetIndexOfIndependentData;
        return (set.*read)(value, true);
    }
};

} // namespace ZFullReplayDataAccessNs

ZFullReplayDataAccess::ZFullReplayDataAccess(ZDataSet* dataSet)
    : ZDataSetReadAccess(dataSet)
{
}

unsigned int ZFullReplayDataAccess::GetDataSize()
{
    return mDataSet ? mDataSet->GetDataSizeFullAccess() : 0;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataAtIndexFullAccess(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataRangeAtIndex(unsigned int first, unsigned int& count,
                                                                  QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetDataRangeAtIndexFullAccess(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetDataByIndependentVar(const ZDataValue& independent,
                                                                      unsigned int& index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetDataByIndependentVarFullAccess(independent, index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetCurrentDataValue(ZDataValue& value)
{
    return mDataSet ? ZFullReplayDataAccessNs::FullAccessReads::CurrentDataValue(*mDataSet, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    return mDataSet ? mDataSet->GetIndependentValueAtIndexFullAccess(index, value)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFullReplayDataAccess::GetIndependentDataRangeAtIndex(unsigned int first,
                                                                             unsigned int& count,
                                                                             QVector<ZDataValue>& values)
{
    return mDataSet ? mDataSet->GetIndependentDataRangeAtIndexFullAccess(first, count, values)
                    : ZData::DataError::NoDataConnection;
}

unsigned int ZFullReplayDataAccess::GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next,
                                                                      bool mustExist)
{
    return mDataSet ? ZFullReplayDataAccessNs::FullAccessReads::IndexOfNearestIndependentValue(*mDataSet, value,
                                                                                                next, mustExist)
                    : NoIndex;
}

unsigned int ZFullReplayDataAccess::GetIndexOfIndependentData(const ZDataValue& value)
{
    return mDataSet ? ZFullReplayDataAccessNs::FullAccessReads::IndexOfIndependentData(*mDataSet, value) : NoIndex;
}

ZDataSetAdapterAccessMode::Enum ZFullReplayDataAccess::GetAccessMode() const
{
    return ZDataSetAdapterAccessMode::FullReplayAccess;
}
