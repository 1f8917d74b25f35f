#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataSetReadAccess.h"

// The view of frame-mode data that shows the last completed frame: sizes,
// numeric value reads, the current value and the independent reads come
// from the set's completed buffer; text and preview reads, evaluation and
// the index searches stay those of the ordinary view.
class ZCompletedBufferAccess : public ZDataSetReadAccess
{
public:
    explicit ZCompletedBufferAccess(ZDataSet* dataSet);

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
    ZDataSetAdapterAccessMode::Enum GetAccessMode() const override;
};
