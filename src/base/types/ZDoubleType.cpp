#include "base/types/ZDoubleType.h"

#include "base/format/ZNumberFormatter.h"

void ZDoubleType::SetValue(double value, const ZNumberFormatter& formatter)
{
    mValue = value;
    if (mText.isEmpty())
        return;

    int decimals = 0;
    int exponent = 0;
    ScientificNotationExponentFormatMode form = ExponentNoNotation;
    bool error = false;
    ZNumberFormatter::StringToNumber(mText, ZNumberFormatter::GetDecimalPoint(), &error, &decimals, &exponent,
        nullptr, nullptr, nullptr, &form);

    ZNumberFormatter styled(formatter);
    styled.SetCommonExponent(exponent);
    styled.SetFixedPrecision(decimals);
    // A text without a power of ten has no form to keep; the formatter's own
    // form stays, so that a value large or small enough to need one still
    // gets it written.
    if (form != ExponentNoNotation)
        styled.SetExponentFormat(form);
    styled.SetSuperscriptExponent(false);
    mText = styled.GetTextualRepresentation(value);
}
