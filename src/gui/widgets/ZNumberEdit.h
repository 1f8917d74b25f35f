#pragma once

#include "gui/widgets/ZLineEdit.h"

class ZNumberFormatter;

// A line edit for one integer or floating-point number of a given kind. The
// range is the installed validator's; values set from code outside it are
// refused, or clamped to the nearer bound with the range rail on. Main
// thread only.
class ZNumberEdit : public ZLineEdit
{
    Q_OBJECT

public:
    enum NumberType {
        PositiveInteger = 0,
        NonNegativeInteger = 1,
        AnyInteger = 2,
        StandardDouble = 3,
        ScientificDouble = 4
    };

    explicit ZNumberEdit(QWidget* parent = nullptr);
    ZNumberEdit(NumberType type, double value, QWidget* parent);

    void SetNumberType(NumberType type);
    NumberType GetNumberType() const { return mNumberType; }

    virtual bool SetNumberRange(int bottom, int top);
    virtual bool SetNumberRange(double bottom, double top);
    virtual bool SetIntegerValue(int value);
    virtual bool SetDoubleValue(double value);
    virtual bool SetDoubleValue(double value, const ZNumberFormatter& formatter);

    int GetIntegerValue() const;
    double GetDoubleValue() const;
    bool GetIntegerRange(int& bottom, int& top) const;
    bool GetDoubleRange(double& bottom, double& top) const;

    void SetPrecision(int precision) { mPrecision = precision; }
    int GetPrecision() const { return mPrecision; }
    void SetValidatorDecimals(int decimals);
    // The edit's way of writing a double (the interface language's form).
    static QString DoubleToString(double value, int decimals);

    NumberType mNumberType = PositiveInteger;
    bool mRangeRail = false;
    int mPrecision = 6;

private:
    static bool IsDoubleType(NumberType type) { return type == StandardDouble || type == ScientificDouble; }
    bool SetDoubleText(double value, const ZNumberFormatter* formatter);
};
