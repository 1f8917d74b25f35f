#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataSetAdapterAccessMode.h"

#include <QVector>

class ZDataSet;
class ZDataValue;
class ZStringValue;

namespace ZData {
class IDataInfo;
}

// A read view of a data set for the data-set adapter: this class reads the
// set's ordinary contents; its subclasses replace some reads by the
// completed-frame or full-access forms. The adapter owns its views; a view
// does not own the set. Without a set every read answers 0 for sizes, null
// for the information interface, -1 (0xFFFFFFFF) for index searches and
// NoDataConnection otherwise.
class ZDataSetReadAccess
{
public:
    explicit ZDataSetReadAccess(ZDataSet* dataSet);
    virtual ~ZDataSetReadAccess();
    ZDataSetReadAccess(const ZDataSetReadAccess&) = delete;
    ZDataSetReadAccess& operator=(const ZDataSetReadAccess&) = delete;

    virtual ZData::IDataInfo* GetDataInfo();
    virtual unsigned int GetDataSize();
    virtual unsigned int GetNonPreviewDataSize();
    // Both outputs are 0 when the set does not answer.
    virtual void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview);
    virtual ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value);
    virtual ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value);
    virtual ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values);
    virtual ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values);
    virtual ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value);
    virtual ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value);
    virtual ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value);
    virtual ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value);
    virtual ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value);
    virtual ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value);
    virtual ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result);
    virtual ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value);
    virtual ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values);
    virtual unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist);
    virtual unsigned int GetIndexOfIndependentData(const ZDataValue& value);
    virtual ZData::DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value);
    virtual ZDataSetAdapterAccessMode::Enum GetAccessMode() const;

    // The adapter forgets the set in every view when it disconnects, so no
    // view reads a set that may be destroyed next.
    void ClearDataSet() { mDataSet = nullptr; }

protected:
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    ZDataSet* mDataSet;
};
