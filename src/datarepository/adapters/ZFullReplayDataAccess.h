#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataSetReadAccess.h"

// The view that shows every point of the set, also while a replay limits
// the ordinary reads to the points up to the replay time: sizes, numeric
// value reads, the current value, the independent reads and the two index
// searches use the set's full-access forms; the other reads stay those of
// the ordinary view.
class ZFullReplayDataAccess : public ZDataSetReadAccess
{
public:
    explicit ZFullReplayDataAccess(ZDataSet* dataSet);

    using ZDataSetReadAccess::GetCurrentDataValue;
    using ZDataSetReadAccess::GetDataAtIndex;
    using ZDataSetReadAccess::GetDataByIndependentVar;
    using ZDataSetReadAccess::GetDataRangeAtIndex;

    unsigned int GetDataSize() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;
    ZDataSetAdapterAccessMode::Enum GetAccessMode() const override;
};
