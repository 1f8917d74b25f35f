#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"

#include <QVector>

class IDataStorage;
class ZStringValue;

// Text reads of storages that hold numbers: each value is read through the
// storage's number read and handed out as text.
namespace StorageTextReads {

ZData::DataError::Enum ReadAsText(IDataStorage& storage, unsigned int index, ZStringValue& value);
ZData::DataError::Enum ReadRangeAsText(
    IDataStorage& storage, unsigned int first, unsigned int& count, QVector<ZStringValue>& values);

} // namespace StorageTextReads
