#pragma once

#include "base/events/ZEventArgs.h"
#include "base/format/ZNumberFormatter.h"

namespace ZData {

// Which side of a value an uncertainty amount, token or error input belongs
// to. Other values select nothing.
struct ErrorUncertaintyValue
{
    enum Enum : int { Maximum = 0, Minimum = 1 };
};

// What changed in an input's error bars; sent to the input's owner.
class ZErrorOptionsChangedEventArgs : public ZEventArgs
{
public:
    ZErrorOptionsChangedEventArgs(int inputIndex, bool visible, bool uncertaintyChanged,
        ErrorUncertaintyValue::Enum side, double amount, int type)
        : mInputIndex(inputIndex)
        , mErrorVisibility(visible)
        , mUncertaintyChanged(uncertaintyChanged)
        , mUncertaintySide(side)
        , mUncertaintyAmount(amount)
        , mUncertaintyType(type)
    { }

    int mInputIndex;
    bool mErrorVisibility;
    bool mUncertaintyChanged;
    ErrorUncertaintyValue::Enum mUncertaintySide;
    double mUncertaintyAmount;
    int mUncertaintyType;
};

// An input took another number formatter; sent to the input's owner.
class ZInputNumberFormatterChangedEventArgs : public ZEventArgs
{
public:
    ZInputNumberFormatterChangedEventArgs(
        int inputIndex, const ZNumberFormatter& previous, const ZNumberFormatter& current, bool isDefault)
        : mInputIndex(inputIndex)
        , mPrevious(previous)
        , mNew(current)
        , mDefault(isDefault)
    { }

    int mInputIndex;
    ZNumberFormatter mPrevious;
    ZNumberFormatter mNew;
    // The new formatter is the source's default one.
    bool mDefault;
};

} // namespace ZData
