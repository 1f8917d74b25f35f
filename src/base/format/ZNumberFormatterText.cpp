// Text assembly of the number formatter: digits, signs, powers of ten, range
// markers, accuracy and native digits; the split conversion; the shared texts
// and the static integer and double conversions.

#include "base/format/ZNumberFormatter.h"

#include "base/format/DecimalPowers.h"
#include "base/text/QCharHelper.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZNumberFormatterTextNs {

// Text is assembled in stack buffers and turned into one QString at the end,
// so a conversion allocates only its result.
using TextBuffer = QVarLengthArray<QChar, 96>;

inline void Append(TextBuffer& buffer, const QString& text)
{
    if (!text.isEmpty())
        buffer.append(text.constData(), text.size());
}

inline void Append(TextBuffer& buffer, const TextBuffer& text)
{
    if (!text.isEmpty())
        buffer.append(text.constData(), text.size());
}

inline void AppendRepeated(TextBuffer& buffer, QChar character, int count)
{
    for (int i = 0; i < count; ++i)
        buffer.append(character);
}

inline int ClampDigit(double value)
{
    const int digit = static_cast<int>(value);
    return digit < 0 ? 0 : (digit > 9 ? 9 : digit);
}

// The decimal digits of a non-negative magnitude.
void AppendUnsigned(TextBuffer& buffer, unsigned long long magnitude)
{
    QChar digits[24];
    int count = 0;
    do {
        digits[count++] = QChar(u'0' + static_cast<char16_t>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        buffer.append(digits[--count]);
}

// The superscript digits of exponent, after the given minus sign when negative.
void AppendSuperscript(TextBuffer& buffer, int exponent, const QString& minus)
{
    const QString& letters = QCharHelper::UNICODE_SUPERSCRIPT_LETTERS;
    if (exponent < 0)
        Append(buffer, minus);
    TextBuffer digits;
    AppendUnsigned(digits, static_cast<unsigned long long>(std::abs(static_cast<long long>(exponent))));
    for (QChar digit : digits) {
        const int position = digit.unicode() - u'0';
        if (position < letters.size())
            buffer.append(letters.at(position));
    }
}

// Fills a format text: every "%1" becomes first, every "%2" second.
void FillFormat(TextBuffer& out, const QString& format, const TextBuffer& first, const TextBuffer& second)
{
    const QChar* text = format.constData();
    const int size = format.size();
    for (int i = 0; i < size; ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < size) {
            if (text[i + 1] == QLatin1Char('1')) {
                Append(out, first);
                ++i;
                continue;
            }
            if (text[i + 1] == QLatin1Char('2')) {
                Append(out, second);
                ++i;
                continue;
            }
        }
        out.append(text[i]);
    }
}

// Native digits in place; "." becomes the decimal point when that is one
// character (longer points are handled on the finished text).
bool SubstituteInPlace(TextBuffer& buffer, const QString& nativeDigits, const QString& decimalPoint)
{
    bool pointLeft = false;
    const QChar point = decimalPoint.size() == 1 ? decimalPoint.at(0) : QChar();
    for (QChar& character : buffer) {
        const ushort code = character.unicode();
        if (code >= u'0' && code <= u'9') {
            const int position = code - u'0';
            character = position < nativeDigits.size() ? nativeDigits.at(position) : QChar(0);
        } else if (code == u'.') {
            if (decimalPoint.size() == 1)
                character = point;
            else
                pointLeft = true;
        }
    }
    return pointLeft;
}

} // namespace ZNumberFormatterTextNs

// ---------------------------------------------------------------------------
// Text assembly

QString ZNumberFormatter::ConstructString(const NumberTokens& tokens, const FormatControls& controls) const
{
    using namespace ZNumberFormatterTextNs;

    if (mPerformRangeValidation && mRangeValidationAction == RangeShowAsterisks
        && (mRangeStatus == 2 || mRangeStatus == 3))
        return QStringLiteral("***");

    TextBuffer mantissaText;
    double mantissa = tokens.mantissa;
    bool anyNonZeroDigit = false;
    for (int i = 0; i < controls.integerDigits; ++i) {
        const int digit = ClampDigit(std::trunc(mantissa));
        anyNonZeroDigit = anyNonZeroDigit || digit != 0;
        mantissaText.append(QChar(u'0' + digit));
        mantissa = (mantissa - digit) * 10.0;
    }
    AppendRepeated(mantissaText, QLatin1Char('0'), controls.integerTrailingZeros);
    if (controls.showDecimalPoint && (controls.fractionLeadingZeros > 0 || controls.fractionDigits > 0))
        Append(mantissaText, mDecimalPoint);
    AppendRepeated(mantissaText, QLatin1Char('0'), controls.fractionLeadingZeros);
    for (int i = 0; i < controls.fractionDigits; ++i) {
        const int digit = ClampDigit(std::floor(mantissa));
        anyNonZeroDigit = anyNonZeroDigit || digit != 0;
        mantissaText.append(QChar(u'0' + digit));
        mantissa = (mantissa - digit) * 10.0;
    }

    // A value that rounds to zero is shown without a sign.
    if (tokens.negative && anyNonZeroDigit) {
        TextBuffer digits = mantissaText;
        mantissaText.clear();
        switch (mNegativeNumberLayout) {
        case 0:
            mantissaText.append(QLatin1Char('('));
            Append(mantissaText, digits);
            mantissaText.append(QLatin1Char(')'));
            break;
        case 2:
            Append(mantissaText, mNegativeSign);
            mantissaText.append(QLatin1Char(' '));
            Append(mantissaText, digits);
            break;
        case 3:
            Append(mantissaText, digits);
            Append(mantissaText, mNegativeSign);
            break;
        case 4:
            Append(mantissaText, digits);
            mantissaText.append(QLatin1Char(' '));
            Append(mantissaText, mNegativeSign);
            break;
        default:
            Append(mantissaText, mNegativeSign);
            Append(mantissaText, digits);
            break;
        }
    }

    // The mantissa alone is the text unless a power of ten is added.
    TextBuffer composed;
    TextBuffer* out = &mantissaText;
    const bool european = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals();
    if (controls.showExponent) {
        const int exponent = tokens.exponent;
        TextBuffer exponentText;
        if (controls.superscript) {
            AppendSuperscript(exponentText, exponent, mSuperscriptMinus);
        } else {
            // As a default formatter writes the integer: minus sign in front,
            // native digits where the language uses them.
            if (exponent < 0)
                Append(exponentText, mNegativeSign);
            AppendUnsigned(
                exponentText, static_cast<unsigned long long>(std::abs(static_cast<long long>(exponent))));
            if (!european) {
                const QString nativeDigits
                    = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationNonEuropeanNumerals();
                SubstituteInPlace(exponentText, nativeDigits, QString());
            }
        }

        switch (controls.exponentFormat) {
        case ExponentX10Notation:
        case ExponentStar10Notation: {
            const QString& format = controls.exponentFormat == ExponentX10Notation
                ? mScientificX10ToTheFormat
                : mScientificStar10ToTheFormat;
            if (controls.superscript) {
                FillFormat(composed, format, mantissaText, exponentText);
            } else {
                TextBuffer power;
                if (european) {
                    Append(power, mExponentionSign);
                    Append(power, exponentText);
                } else {
                    Append(power, exponentText);
                    Append(power, mExponentionSign);
                }
                FillFormat(composed, format, mantissaText, power);
            }
            break;
        }
        case ExponentENotation: {
            if (exponent > 0) {
                TextBuffer signedExponent;
                Append(signedExponent, mPositiveSign);
                Append(signedExponent, exponentText);
                FillFormat(composed, mScientificENotationFormat, mantissaText, signedExponent);
            } else {
                FillFormat(composed, mScientificENotationFormat, mantissaText, exponentText);
            }
            break;
        }
        default:
            break;
        }
        if (controls.exponentFormat == ExponentX10Notation
            || controls.exponentFormat == ExponentStar10Notation
            || controls.exponentFormat == ExponentENotation)
            out = &composed;
    }
    TextBuffer& text = *out;

    if (mPerformRangeValidation && mRangeValidationAction == RangeShowMarker) {
        if (mRangeStatus == 2)
            Append(text, QStringLiteral(" >"));
        else if (mRangeStatus == 3)
            Append(text, QStringLiteral(" <"));
    }

    if (controls.showAccuracy) {
        ZNumberFormatter accuracyFormatter;
        accuracyFormatter.SetNumericOutputFormatMode(SignificantFiguresOutput);
        accuracyFormatter.SetSignificantFigures(2);
        accuracyFormatter.SetShowAccuracy(false);
        text.append(QLatin1Char(' '));
        text.append(QCharHelper::UNICODE_PLUS_MINUS_SIGN);
        text.append(QLatin1Char(' '));
        Append(text, accuracyFormatter.GetTextualRepresentation(mAccuracy));
    }

    if (mSubstituteNativeDigits) {
        const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
        const QString decimalPoint = locale.GetApplicationDecimalPoint();
        if (SubstituteInPlace(text, locale.GetApplicationNonEuropeanNumerals(), decimalPoint)) {
            QString result(text.constData(), text.size());
            result.replace(QLatin1Char('.'), decimalPoint);
            return result;
        }
    }
    return QString(text.constData(), text.size());
}

QString ZNumberFormatter::ConvertToSuperscript(int exponent) const
{
    ZNumberFormatterTextNs::TextBuffer text;
    ZNumberFormatterTextNs::AppendSuperscript(text, exponent, mSuperscriptMinus);
    return QString(text.constData(), text.size());
}

QChar ZNumberFormatter::ConvertSuperScript(QChar digit) const
{
    static const char16_t table[]
        = { 0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079 };
    const ushort code = digit.unicode();
    if (code >= u'0' && code <= u'9')
        return QChar(table[code - u'0']);
    return QChar(0);
}

void ZNumberFormatter::ConstructExponentString(QString& text, int exponent) const
{
    if (exponent < 0)
        text += QChar(0x207B);
    const QString digits = QString::number(std::abs(static_cast<long long>(exponent)));
    for (QChar digit : digits)
        text += ConvertSuperScript(digit);
}

// ---------------------------------------------------------------------------
// Split conversion

QString ZNumberFormatter::GetTextualRepresentation(double value) const
{
    QString mantissa;
    QString exponent;
    NumericOutputFormatMode modeUsed = mOutputMode;
    return Convert(mantissa, exponent, modeUsed, value, true, false);
}

QString ZNumberFormatter::GetTextualRepresentation(
    double value, QString& mantissa, QString& exponent, NumericOutputFormatMode& modeUsed) const
{
    return Convert(mantissa, exponent, modeUsed, value, true, true);
}

QString ZNumberFormatter::Convert(QString& mantissa, QString& exponent, NumericOutputFormatMode& modeUsed,
    double value, bool useGivenValue, bool split) const
{
    const double shown = useGivenValue ? value : mDisplayedValue;
    NumberTokens tokens = useGivenValue ? Tokenize(value, mZeroLowerThreshold, mZeroUpperThreshold) : mTokens;

    QString special;
    if (ConvertSpecialValue(tokens, shown, special)) {
        modeUsed = mOutputMode;
        if (split)
            mantissa = special;
        return special;
    }

    FormatControls controls;
    if (ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesX10ExponentialNotationOnly()) {
        controls.superscript = true;
        controls.exponentFormat = ExponentX10Notation;
    } else {
        controls.superscript = false;
        controls.exponentFormat = ExponentENotation;
    }
    controls.showAccuracy = mShowAccuracy;

    const NumberTokens unrounded = tokens;
    const bool inZeroBand = mAllowZeroThreshold && tokens.zero;
    const bool scientific = ChooseLayout(tokens, controls, shown, mCommonExponent != 0);
    modeUsed = scientific ? ScientificNotationOutput : mOutputMode;

    if (split) {
        if (mCommonExponent != 0 && !inZeroBand)
            ApplyCommonExponent(tokens, controls, unrounded);

        NumberTokens mantissaTokens = tokens;
        FormatControls mantissaControls = controls;
        mantissaTokens.exponent = 0;
        mantissaControls.showExponent = false;
        if (mOutputMode == FixedDecimalsOutput && inZeroBand) {
            mantissaControls.integerDigits = 0;
            mantissaControls.integerTrailingZeros = 1;
            mantissaControls.fractionDigits = 0;
            mantissaControls.fractionLeadingZeros = std::min(mFixedDecimals, 15);
        }
        mantissa = ConstructString(mantissaTokens, mantissaControls);

        if (controls.showExponent && tokens.exponent != 0) {
            // The base 10, with the markers and accuracy of the whole text,
            // then the power in superscript.
            NumberTokens baseTokens;
            baseTokens.mantissa = 1.0;
            baseTokens.exponent = 1;
            FormatControls baseControls = controls;
            baseControls.integerDigits = 1;
            baseControls.fractionDigits = 1;
            baseControls.integerTrailingZeros = 0;
            baseControls.fractionLeadingZeros = 0;
            baseControls.showDecimalPoint = false;
            baseControls.showExponent = false;
            exponent = ConstructString(baseTokens, baseControls);
            ConstructExponentString(exponent, tokens.exponent);
        }
    }
    return ConstructString(tokens, controls);
}

// ---------------------------------------------------------------------------
// Shared texts

void ZNumberFormatter::UpdateCurrentLocaleSettings()
{
    mSuperscriptMinus = QString(QCharHelper::UNICODE_SUPERSCRIPT_MINUS);
    mSuperscriptPlus = QString(QCharHelper::UNICODE_SUPERSCRIPT_PLUS);
    UpdateCurrentDecimalPoint();
    UpdateDateTimeFormatsAndSeparators();
    UpdateCurrentGroupingFormatAndSeparator();
}

void ZNumberFormatter::UpdateCurrentDecimalPoint()
{
    mDecimalPoint = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint();
    // Before a language is chosen there is no decimal point; a number text
    // without one would read back as a different number.
    if (mDecimalPoint.isEmpty())
        mDecimalPoint = QStringLiteral(".");
}

void ZNumberFormatter::UpdateCurrentGroupingFormatAndSeparator()
{
    mGroupingSeparator = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationNumericSeperator();
}

void ZNumberFormatter::SetNonNumericResultStrings(
    const QString& positiveInfinity, const QString& negativeInfinity, const QString& notANumber)
{
    // Makes sure the locale texts exist before the first conversion.
    {
        ZNumberFormatter formatter;
    }
    mPositiveInfinity = positiveInfinity;
    mNegativeInfinity = negativeInfinity;
    mNotANumber = notANumber;
}

// ---------------------------------------------------------------------------
// Static conversions

QString ZNumberFormatter::IntegerToString(int value, bool minusInFront, bool showPlus)
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    const bool european = locale.GetApplicationUsesEuropeanNumerals();
    // A default formatter substitutes native digits exactly when the
    // language does not use European numerals.
    const bool substitute = !european;

    QString text;
    if (value > 0) {
        text = QString::number(value);
        if (showPlus) {
            if (european)
                text.prepend(mPositiveSign);
            else
                text.append(mPositiveSign);
        }
    } else if (value == 0) {
        text = QStringLiteral("0");
    } else {
        const QString digits = QString::number(-static_cast<long long>(value));
        if (minusInFront && !european && value != std::numeric_limits<int>::min()) {
            text = mNegativeSign + digits;
        } else if (substitute) {
            text = digits + mNegativeSign;
        } else {
            text = mNegativeSign + digits;
            if (locale.GetApplicationUsesRightToLeftLayout()
                && QStringHelper::StringContainsEnglishDigits(text))
                text.prepend(QStringHelper::mLeftToRightMarker);
        }
    }
    if (!european)
        SubstituteNativeDigits(text);
    return text;
}

QString ZNumberFormatter::DoubleToString(
    double value, bool trimTrailingZeros, int decimals, bool signInFront, bool allowScientific)
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    const bool european = locale.GetApplicationUsesEuropeanNumerals();

    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(decimals);
    formatter.SetAllowAutoTransitionToScientificNotation(allowScientific);

    if (value == 0.0) {
        QString zero = QStringLiteral("0");
        CheckSubstituteNativeDigits(zero);
        return zero;
    }

    const bool signPutInFrontLater = value < 0.0 && signInFront && !european;
    const bool substituting = formatter.GetSubstituteNationalizedDigits();
    if (substituting)
        formatter.SetNegativeNumberLayout(3);

    QString text = formatter.GetTextualRepresentation(signPutInFrontLater ? -value : value);

    const int point = mDecimalPoint.isEmpty() ? -1 : text.indexOf(mDecimalPoint);
    if (trimTrailingZeros && point > 0) {
        QString setAside;
        if (substituting && !mNegativeSign.isEmpty() && !text.isEmpty()
            && text.back() == mNegativeSign.at(0)) {
            setAside = text.right(1);
            text.chop(1);
        }
        const QString nativeDigits = locale.GetApplicationNonEuropeanNumerals();
        const QChar zero
            = substituting ? (nativeDigits.isEmpty() ? QChar(0) : nativeDigits.at(0)) : QChar(u'0');
        const int fractionStart = point + mDecimalPoint.size();
        while (text.size() > fractionStart && text.back() == zero)
            text.chop(1);
        if (text.size() == fractionStart)
            text.chop(mDecimalPoint.size());
        text += setAside;
    } else {
        CheckSubstituteNativeDigits(text);
    }

    if (value < 0.0 && signInFront) {
        if (signPutInFrontLater)
            text.prepend(mNegativeSign);
        else if (locale.GetApplicationUsesRightToLeftLayout()
            && QStringHelper::StringContainsEnglishDigits(text))
            text.prepend(QStringHelper::mLeftToRightMarker);
    }
    return text;
}

void ZNumberFormatter::SubstituteNativeDigits(QString& text)
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    const QString nativeDigits = locale.GetApplicationNonEuropeanNumerals();
    const QString decimalPoint = locale.GetApplicationDecimalPoint();
    text.replace(QLatin1Char('.'), decimalPoint);
    for (QChar& character : text) {
        const ushort code = character.unicode();
        if (code >= u'0' && code <= u'9') {
            const int position = code - u'0';
            character = position < nativeDigits.size() ? nativeDigits.at(position) : QChar(0);
        }
    }
}

void ZNumberFormatter::CheckSubstituteNativeDigits(QString& text)
{
    if (!ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals())
        SubstituteNativeDigits(text);
}

void ZNumberFormatter::SubstituteArabicForIndicDigits(QString& text)
{
    for (QChar& character : text) {
        const ushort code = character.unicode();
        if (code >= u'0' && code <= u'9')
            character = QChar(static_cast<ushort>(0x0660 + (code - u'0')));
        else if (code == u'.')
            character = QChar(0x066B);
    }
}

void ZNumberFormatter::LoadNumberedTexts()
{
    const ZResourceManager& texts = ZResourceManager::sInstance;
    mPositiveSign = texts.LoadStringResource(9054);
    mNegativeSign = texts.LoadStringResource(9055);
    mScientificExponentSign = texts.LoadStringResource(9064);
    mMultiplicationXSign = texts.LoadStringResource(9057);
    mMultiplicationStarSign = texts.LoadStringResource(9056);
    // Languages with native digits have their own power-of-ten forms.
    const bool european = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals();
    mScientificStar10ToTheFormat = texts.LoadStringResource(european ? 9098 : 9105);
    mScientificX10ToTheFormat = texts.LoadStringResource(european ? 9097 : 9104);
    mScientificENotationFormat = texts.LoadStringResource(9100);
    mExponentionSign = texts.LoadStringResource(9060);

    UpdateCurrentLocaleSettings();
    SetNonNumericResultStrings(
        texts.LoadStringResource(9070), texts.LoadStringResource(9071), texts.LoadStringResource(9072));
}
