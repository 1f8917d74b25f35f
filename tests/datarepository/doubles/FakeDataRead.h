#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/IDataRead.h"

#include <QVector>

// A data reader over a plain vector of values, for storages that read
// through one. Counts the reads it answers and can be told to fail them.
class FakeDataRead : public ZData::IDataRead
{
public:
    QVector<ZDataValue> values;
    ZData::IDataInfo* dataInfo = nullptr;
    ZData::DataError::Enum failReadsWith = ZData::DataError::NoError;
    int singleReads = 0;
    int rangeReads = 0;

    ZData::IDataInfo* GetDataInfo() override { return dataInfo; }
    unsigned int GetDataSize() override { return static_cast<unsigned int>(values.size()); }
    unsigned int GetNonPreviewDataSize() override { return GetDataSize(); }
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override
    {
        size = GetDataSize();
        nonPreview = GetNonPreviewDataSize();
    }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        ++singleReads;
        value.SetEmpty();
        if (failReadsWith != ZData::DataError::NoError)
            return failReadsWith;
        if (index >= GetDataSize())
            return ZData::DataError::InvalidIndex;
        value = values.at(static_cast<int>(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override
    {
        ZDataValue number;
        const ZData::DataError::Enum result = GetDataAtIndex(index, number);
        value = number;
        return result;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& out) override
    {
        ++rangeReads;
        out.clear();
        if (failReadsWith != ZData::DataError::NoError)
            return failReadsWith;
        if (count == 0)
            return ZData::DataError::NoError;
        if (first >= GetDataSize())
            return ZData::DataError::InvalidIndex;
        count = qMin(count, GetDataSize() - first);
        out = values.mid(static_cast<int>(first), static_cast<int>(count));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int, unsigned int&, QVector<ZStringValue>& out) override
    {
        out.clear();
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(unsigned int, unsigned int&, bool& empty) override
    {
        empty = true;
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue&, unsigned int& index, ZDataValue& value) override
    {
        index = 0xFFFFFFFFu;
        value.SetEmpty();
        return ZData::DataError::ValueNotFound;
    }
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue&, unsigned int& index, ZStringValue& value) override
    {
        index = 0xFFFFFFFFu;
        value.SetEmpty();
        return ZData::DataError::ValueNotFound;
    }
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override
    {
        return GetDataAtIndex(GetDataSize() - 1, value);
    }
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override
    {
        return GetDataAtIndex(GetDataSize() - 1, value);
    }
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override
    {
        return GetCurrentDataValue(value);
    }
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override
    {
        return GetCurrentDataValue(value);
    }
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue& value) override
    {
        value.SetEmpty();
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue& result) override
    {
        result.SetEmpty();
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int, ZDataValue& value) override
    {
        value.SetEmpty();
        return ZData::DataError::InvalidIndex;
    }
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int, unsigned int&, QVector<ZDataValue>& out) override
    {
        out.clear();
        return ZData::DataError::InvalidIndex;
    }
    unsigned int GetIndexOfNearestIndependentValue(const ZDataValue&, bool, bool) override
    {
        return 0xFFFFFFFFu;
    }
    unsigned int GetIndexOfIndependentData(const ZDataValue&) override { return 0xFFFFFFFFu; }
    void TransformAttributeValueOut(ZDataValue&) override { }
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int, ZDataValue& value) override
    {
        value.SetEmpty();
        return ZData::DataError::InvalidOperation;
    }
};
