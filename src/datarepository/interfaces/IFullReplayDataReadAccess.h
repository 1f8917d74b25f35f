#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"

#include <QVector>

class ZDataValue;
class ZStringValue;

namespace ZData {

// Reads that always see every point of a set, also while a replay window
// limits the ordinary reads. Never deleted through this interface.
class IFullReplayDataReadAccess
{
public:
    virtual unsigned int GetDataSizeFullAccess() = 0;
    virtual DataError::Enum GetDataAtIndexFullAccess(unsigned int index, ZDataValue& value) = 0;
    // Text reads are not offered at full access: answers 17 and reads nothing.
    virtual DataError::Enum GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value) = 0;
    virtual DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
        = 0;
    virtual DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
        = 0;
    virtual DataError::Enum GetDataByIndependentVarFullAccess(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value)
        = 0;
    virtual DataError::Enum GetIndependentValueAtIndexFullAccess(unsigned int index, ZDataValue& value) = 0;
    virtual DataError::Enum GetIndependentDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
        = 0;

protected:
    IFullReplayDataReadAccess() = default;
    IFullReplayDataReadAccess(const IFullReplayDataReadAccess&) = default;
    IFullReplayDataReadAccess& operator=(const IFullReplayDataReadAccess&) = default;
    ~IFullReplayDataReadAccess() = default;
};

} // namespace ZData
