#include "datarepository/storage/IDataStorage.h"

#include "datacommon/values/ZDataValue.h"
#include "datarepository/storage/PlainNumbers.h"

IDataStorage::~IDataStorage() = default;

ZData::DataError::Enum IDataStorage::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    QVector<ZDataValue> values;
    const ZData::DataError::Enum result = GetDataRangeAtIndex(first, count, values);
    plain = result == ZData::DataError::NoError && PlainNumbers::Copy(values, count, numbers);
    return result;
}
