#pragma once

#include "datacommon/enums/QuickCalcType.h"
#include "datacommon/enums/ZBundleEnums.h"

#include <QVariant>

class ZDataValue;
class ZStringValue;

// One edit of a bundle input's adapter chain as a value: add or remove an
// adapter, or set its parameters. Displays build one to ask for an edit,
// undo commands keep it, and CreateUndoAdapterToken gives the edit that
// takes it back. The code is a number the adapter kind defines (for a new
// smoothing or quick-calculation adapter its rank in the chain).
class ZAdapterToken
{
public:
    struct Operation
    {
        enum Enum : int {
            None = 0, // the empty token
            Add = 1, // only when the input has no adapter of the type
            Remove = 2, // only when the adapter exists and may be removed
            SetParameters = 3, // only when the adapter exists
            AddOrSet = 4
        };
    };

    // Operation 0, adapter type 0, code 0, parameters 1 and 2 the double 0.0,
    // parameter 3 null.
    ZAdapterToken();

    static const ZAdapterToken EMPTY_TOKEN;

    static ZAdapterToken CreateAdapterRemovalToken(ZData::DataAdapterType::Enum type);
    static ZAdapterToken CreateEditSmoothSpanAdapterToken(int span);
    static ZAdapterToken CreateEditOffsetAdapterToken(double offset);
    static ZAdapterToken CreateQuickCalcAdapterToken(ZData::QuickCalcType::Enum type);
    static ZAdapterToken CreatePreviewSlidingWindowAdapterToken(unsigned int first, unsigned int second);
    // Parameter 3 is the value's number (NaN for an imaginary value).
    static ZAdapterToken CreatePreviewFixedValueAdapterToken(
        unsigned int first, unsigned int second, const ZDataValue& value);
    static ZAdapterToken CreatePreviewFixedStringValueAdapterToken(
        unsigned int first, unsigned int second, const ZStringValue& value);
    static ZAdapterToken CreatePreviewFixedLengthAdapterToken(unsigned int count, double length);
    // The edit that undoes action, given the input's adapter of the action's
    // type as it was before (adapter type 0 when there was none).
    static ZAdapterToken CreateUndoAdapterToken(const ZAdapterToken& action, const ZAdapterToken& before);

    int GetOperation() const { return mOperation; }
    void SetOperation(int operation) { mOperation = operation; }
    ZData::DataAdapterType::Enum GetAdapterType() const { return mAdapterType; }
    void SetAdapterType(ZData::DataAdapterType::Enum type) { mAdapterType = type; }
    int GetCode() const { return mCode; }
    void SetCode(int code) { mCode = code; }
    const QVariant& GetParameter1() const { return mParameter1; }
    const QVariant& GetParameter2() const { return mParameter2; }
    const QVariant& GetParameter3() const { return mParameter3; }
    void SetParameter1(const QVariant& value) { mParameter1 = value; }
    void SetParameter2(const QVariant& value) { mParameter2 = value; }
    void SetParameter3(const QVariant& value) { mParameter3 = value; }

private:
    ZAdapterToken(int operation, ZData::DataAdapterType::Enum type, int code);

    int mOperation = Operation::None;
    ZData::DataAdapterType::Enum mAdapterType = static_cast<ZData::DataAdapterType::Enum>(0);
    int mCode = 0;
    QVariant mParameter1 { 0.0 };
    QVariant mParameter2 { 0.0 };
    QVariant mParameter3;
};
