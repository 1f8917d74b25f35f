#pragma once

#include "datarepository/bundles/IDataBundle.h"

#include <QVector>

class ZDataValue;
class ZStringValue;

namespace ZData {

// The consumer interface of the one-input bundle: meters, digits, conditions
// and the histogram's source read one measurement through it.
class IDataBundle1D : public IDataBundle
{
public:
    ~IDataBundle1D() override = default;

    // 0 without an input.
    virtual unsigned int GetDataSize() const = 0;
    // A run of the input's values from index; count is lowered to what
    // exists and receives the number read. InvalidIndex at or past the end.
    virtual DataError::Enum GetDataPointRangeAtIndex(
        unsigned int index, unsigned int& count, QVector<ZDataValue>& values) const = 0;
    // NoDataConnection without an input.
    virtual DataError::Enum GetCurrentDataValue(ZDataValue& value) const = 0;
    virtual DataError::Enum GetCurrentDataValue(ZStringValue& text) const = 0;
    // Gives the connected input an offset adapter holding that offset
    // (shown from the next read on); nothing for another index or while
    // the input is unconnected.
    virtual void ConfigureAdapterOffset(unsigned int input, double offset) = 0;
    // Does nothing: a one-input bundle has no point to search for.
    virtual void StartFindNearestDataPoint(double position) = 0;
    virtual void StopFindNearestDataPoint() = 0;

    ZEvent<IDataBundle&, ZFindNearestPointEventArgs&> FindNearestPointComplete1DEvent;
};

} // namespace ZData
