#include "datarepository/storage/StorageTextReads.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/IDataStorage.h"

namespace StorageTextReads {

ZData::DataError::Enum ReadAsText(IDataStorage& storage, unsigned int index, ZStringValue& value)
{
    value.SetEmpty();
    ZDataValue number;
    const ZData::DataError::Enum result = storage.GetDataAtIndex(index, number);
    if (result == ZData::DataError::NoError)
        value = number;
    return result;
}

ZData::DataError::Enum ReadRangeAsText(
    IDataStorage& storage, unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    values.clear();
    QVector<ZDataValue> numbers;
    const ZData::DataError::Enum result = storage.GetDataRangeAtIndex(first, count, numbers);
    values.reserve(numbers.size());
    for (const ZDataValue& number : qAsConst(numbers))
        values.append(ZStringValue(number));
    return result;
}

} // namespace StorageTextReads
