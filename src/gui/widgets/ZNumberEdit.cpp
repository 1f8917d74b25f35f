#include "gui/widgets/ZNumberEdit.h"

#include "base/format/ZNumberFormatter.h"
#include "gui/widgets/ZDoubleValidator.h"

#include <QIntValidator>

#include <climits>
#include <cmath>

ZNumberEdit::ZNumberEdit(QWidget* parent)
    : ZLineEdit(parent)
{
    SetNumberType(PositiveInteger);
    setText(ZNumberFormatter::IntegerToString(0, false, false));
}

ZNumberEdit::ZNumberEdit(NumberType type, double value, QWidget* parent)
    : ZLineEdit(parent)
{
    SetNumberType(type);
    setText(DoubleToString(value, 6));
}

void ZNumberEdit::SetNumberType(NumberType type)
{
    mNumberType = type;
    switch (type) {
    case PositiveInteger:
        setValidator(new QIntValidator(1, INT_MAX, this));
        break;
    case NonNegativeInteger:
        setValidator(new QIntValidator(0, INT_MAX, this));
        break;
    case AnyInteger:
        setValidator(new QIntValidator(INT_MIN, INT_MAX, this));
        break;
    case StandardDouble:
    case ScientificDouble: {
        auto* validator = new ZDoubleValidator(this);
        validator->setNotation(type == ScientificDouble ? QDoubleValidator::ScientificNotation
                                                        : QDoubleValidator::StandardNotation);
        setValidator(validator);
        break;
    }
    }
}

QString ZNumberEdit::DoubleToString(double value, int decimals)
{
    return ZNumberFormatter::DoubleToString(value, true, decimals, false, true);
}

bool ZNumberEdit::GetIntegerRange(int& bottom, int& top) const
{
    if (IsDoubleType(mNumberType))
        return false;
    const auto* intValidator = qobject_cast<const QIntValidator*>(validator());
    if (!intValidator)
        return false;
    bottom = intValidator->bottom();
    top = intValidator->top();
    return true;
}

bool ZNumberEdit::GetDoubleRange(double& bottom, double& top) const
{
    if (!IsDoubleType(mNumberType))
        return false;
    const auto* doubleValidator = qobject_cast<const ZDoubleValidator*>(validator());
    if (!doubleValidator)
        return false;
    bottom = doubleValidator->bottom();
    top = doubleValidator->top();
    return true;
}

double ZNumberEdit::GetDoubleValue() const
{
    bool error = false;
    return ZNumberFormatter::StringToNumber(text(), &error);
}

int ZNumberEdit::GetIntegerValue() const
{
    const double value = GetDoubleValue();
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(std::trunc(value));
}

bool ZNumberEdit::SetIntegerValue(int value)
{
    int bottom = 0;
    int top = 0;
    if (!GetIntegerRange(bottom, top))
        return false;
    if (value < bottom || value > top) {
        if (!mRangeRail)
            return false;
        value = value < bottom ? bottom : top;
    }
    setText(QString::number(value, 10));
    return true;
}

bool ZNumberEdit::SetDoubleText(double value, const ZNumberFormatter* formatter)
{
    double bottom = 0.0;
    double top = 0.0;
    if (!GetDoubleRange(bottom, top))
        return false;
    bool result = true;
    if (!(value >= bottom && value <= top)) {
        if (!mRangeRail || std::isnan(value))
            return false;
        value = value < bottom ? bottom : top;
        result = false;
    }
    setText(formatter ? formatter->GetTextualRepresentation(value) : DoubleToString(value, mPrecision));
    return result;
}

bool ZNumberEdit::SetDoubleValue(double value)
{
    return SetDoubleText(value, nullptr);
}

bool ZNumberEdit::SetDoubleValue(double value, const ZNumberFormatter& formatter)
{
    return SetDoubleText(value, &formatter);
}

bool ZNumberEdit::SetNumberRange(int bottom, int top)
{
    if (bottom >= top || IsDoubleType(mNumberType))
        return false;
    const int current = GetIntegerValue();
    setValidator(new QIntValidator(bottom, top, this));
    if (bottom < 0)
        mNumberType = AnyInteger;
    else if (bottom == 0 && mNumberType == PositiveInteger)
        mNumberType = NonNegativeInteger;
    if (current < bottom)
        SetIntegerValue(bottom);
    else if (current > top)
        SetIntegerValue(top);
    return true;
}

bool ZNumberEdit::SetNumberRange(double bottom, double top)
{
    if (!(bottom < top) || !IsDoubleType(mNumberType))
        return false;
    const double current = GetDoubleValue();
    auto* validator = new ZDoubleValidator(bottom, top, 32, this);
    validator->setNotation(mNumberType == ScientificDouble ? QDoubleValidator::ScientificNotation
                                                           : QDoubleValidator::StandardNotation);
    setValidator(validator);
    if (current < bottom)
        SetDoubleValue(bottom);
    else if (current > top)
        SetDoubleValue(top);
    return true;
}

void ZNumberEdit::SetValidatorDecimals(int decimals)
{
    const auto* current = qobject_cast<const ZDoubleValidator*>(validator());
    if (!current)
        return;
    auto* replacement = new ZDoubleValidator(current->bottom(), current->top(), decimals, this);
    replacement->setNotation(current->notation());
    setValidator(replacement);
}
