#pragma once

#include "datacommon/values/ZDataValue.h"

#include <cstdint>

struct symbol;

namespace ZCalcParserLib {

// The rows of measurement data one calculation reads: the aligned inputs of
// the calculated measurement's n-input bundle. The expression object hands
// the evaluator its bundle through this; the bundle layer implements it.
class ICalcRowReader
{
public:
    virtual ~ICalcRowReader() = default;

    // Number of aligned rows; a row is evaluated only below it.
    virtual unsigned int GetAlignedDataSize() const = 0;
    // The value of input at row; 0 on success, another status otherwise
    // (handed on by the evaluator as the row's status).
    virtual int32_t GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const = 0;
    // The values of input at rows first to first + count - 1, with each
    // row's status as GetDataFromInput gives it. Returns 0 when every row was
    // read, else the status of a row that was not.
    // Readers that hold their rows side by side override this to hand a
    // block over at once; this one reads row by row.
    virtual int32_t GetDataBlockFromInput(unsigned int input, unsigned int first, unsigned int count,
        ZDataValue* values, int32_t* statuses) const
    {
        int32_t all = 0;
        for (unsigned int i = 0; i < count; ++i) {
            statuses[i] = GetDataFromInput(input, first + i, values[i]);
            if (statuses[i] != 0)
                all = statuses[i];
        }
        return all;
    }
};

// Converts the value of a constant data source to the unit a reference names
// (the data-source symbols of the calculation manager do it). Registered
// process-wide; without one, constants keep their own unit.
class ICalcValueConverter
{
public:
    virtual ~ICalcValueConverter() = default;
    virtual double UnitConvertDataSourceValue(const symbol* source, int32_t unit, double value) = 0;
};

} // namespace ZCalcParserLib
