#include "datarepository/storage/IDataStorage.h"

#include "datacommon/values/ZDataValue.h"

IDataStorage::~IDataStorage() = default;

ZData::DataError::Enum IDataStorage::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    plain = false;
    QVector<ZDataValue> values;
    const ZData::DataError::Enum result = GetDataRangeAtIndex(first, count, values);
    if (result != ZData::DataError::NoError || static_cast<unsigned int>(values.size()) != count)
        return result;
    const ZDataValue* value = values.constData();
    for (unsigned int k = 0; k < count; ++k) {
        const ZDataValue::Kind kind = value[k].GetKind();
        if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
            return result;
        numbers[k] = value[k].GetNumber();
    }
    plain = true;
    return result;
}
