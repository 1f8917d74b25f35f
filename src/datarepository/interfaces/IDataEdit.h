#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataErrorEnums.h"

#include <QVector>

class ZDataValue;
class ZStringValue;

namespace ZData {

class IDataInfo;

// How the user interface and the measurements change a data set's values.
// Deletions that keep their data, exclusions and inclusions hand out the ID
// of an undo record through which the change can be taken back. Never
// deleted through this interface.
class IDataEdit
{
public:
    virtual IDataInfo* GetDataInfo() = 0;
    virtual DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
        = 0;
    virtual DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
        = 0;
    virtual DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent)
        = 0;
    virtual DataError::Enum AppendDataValue(const ZDataValue& independent, const ZDataValue& dependent) = 0;
    virtual DataError::Enum AppendDataValue(const ZDataValue& independent, const ZStringValue& dependent) = 0;
    virtual DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
        = 0;
    virtual DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
        = 0;
    virtual DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
        = 0;
    virtual DataError::Enum InsertDataRangeAtIndex(
        unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
        = 0;
    virtual DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
        = 0;
    virtual DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
        = 0;
    virtual DataError::Enum ModifyDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
        = 0;
    virtual DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependents)
        = 0;
    virtual DataError::Enum ClearDataAtIndex(unsigned int index) = 0;
    virtual DataError::Enum ClearDataRangeAtIndex(unsigned int first, unsigned int last) = 0;
    virtual DataError::Enum ClearAllData() = 0;
    virtual DataError::Enum DeleteDataAtIndex(unsigned int index) = 0;
    virtual DataError::Enum DeleteDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
        = 0;
    virtual DataError::Enum RecoverDeletedDataBlock(const ExperimentUID& id) = 0;
    virtual DataError::Enum ExcludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last) = 0;
    virtual DataError::Enum IncludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last) = 0;
    virtual DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) = 0;

protected:
    IDataEdit() = default;
    IDataEdit(const IDataEdit&) = default;
    IDataEdit& operator=(const IDataEdit&) = default;
    ~IDataEdit() = default;
};

} // namespace ZData
