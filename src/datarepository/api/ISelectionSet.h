#pragma once

#include <QVector>

class ZDataValue;

// The selections made on one data token, as the readers of data see them:
// is one value selected, and mark the selected values of a block. The
// selection subsystem's set implements it; it guards its selections with its
// own lock, so both questions may come from any thread.
class ISelectionSet
{
public:
    virtual ~ISelectionSet() = default;

    // Whether the value at the index lies in an active selection of the set;
    // index 0xFFFFFFFF: the value alone decides.
    virtual bool IsDataSelected(unsigned int index, const ZDataValue& value) = 0;
    // Sets or clears the selected attribute (0x10000) of each value of a
    // block that starts at index first; with orOnly it only ever sets it.
    virtual void CheckDataRangeSelected(unsigned int first, QVector<ZDataValue>& values, bool orOnly) = 0;

    // ---- What data bundles ask of a set -----------------------------------
    // The number of the user's (not internal) selections.
    virtual unsigned int GetNumberOfSelectionsInSet() const = 0;
    // Whether any selection, internal or not, is active.
    virtual bool AnySelectionsActive() const = 0;
    // Whether the index lies in an index-range selection, active or not.
    virtual bool IsDataIndexSelected(unsigned int index) = 0;
};
