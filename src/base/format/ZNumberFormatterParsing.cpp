// Reading number texts typed in the interface language back into doubles.
// Everything here reads outside input: no index leaves the text, no count
// overflows, and a failure is reported through the error flag.

#include "base/format/ZNumberFormatter.h"

#include "base/format/DecimalPowers.h"
#include "base/text/ZLocaleSettings.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace ZNumberFormatterParsingNs {

// Digits beyond this many significant ones cannot change a double.
constexpr int kMaxSignificantDigits = 19;
// Exponent digits are accumulated up to here; the exponent is limited to 308.
constexpr int kExponentCeiling = 100000;

// True when text starts with a non-empty token, ignoring case.
inline bool StartsWithToken(const QString& text, int position, const QString& token)
{
    if (token.isEmpty() || text.size() - position < token.size())
        return false;
    return QStringRef(&text, position, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

// The value of a decimal digit of any script (superscript digits included),
// else -1.
inline int DigitValueOf(QChar character)
{
    const int value = character.digitValue();
    return value >= 0 && value <= 9 ? value : -1;
}

// mantissa × 10^power, rounding once where the power of ten is exact.
double ComposeValue(unsigned long long mantissa, int power)
{
    if (mantissa == 0)
        return 0.0;
    return DecimalPowers::Scale(static_cast<double>(mantissa), power);
}

} // namespace ZNumberFormatterParsingNs

double ZNumberFormatter::StringToNumber(const QString& text, const QString& decimalPoint, bool* error,
    int* decimals, int* exponent, bool* scientific, int* mantissaDigits, bool* incompleteExponent,
    ScientificNotationExponentFormatMode* form)
{
    using namespace ZNumberFormatterParsingNs;

    bool failed = false;
    bool isScientific = false;
    ScientificNotationExponentFormatMode exponentForm = ExponentNoNotation;

    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString remaining = text;
    remaining.remove(whiteSpace);

    const int exponentLetters = mScientificExponentSign.isEmpty()
        ? 0
        : remaining.count(mScientificExponentSign, Qt::CaseInsensitive);

    // The mantissa digits as an integer with a power of ten, so that the
    // value is rounded once at the end.
    unsigned long long mantissaValue = 0;
    int significantDigits = 0;
    int mantissaPower = 0;
    int fractionDigits = 0;
    int mantissaDigitCount = 0;
    bool inFraction = false;
    bool mantissaNegative = false;

    bool exponentMarkerSeen = false;
    bool exponentDigitsSeen = false;
    bool exponentNegative = false;
    int exponentValue = 0;

    int position = 0;
    const int size = remaining.size();
    while (position < size) {
        if (StartsWithToken(remaining, position, mPositiveSign)) {
            position += mPositiveSign.size();
            continue;
        }
        if (StartsWithToken(remaining, position, mSuperscriptPlus)) {
            position += mSuperscriptPlus.size();
            continue;
        }
        const bool negativeSign = StartsWithToken(remaining, position, mNegativeSign);
        if (negativeSign || StartsWithToken(remaining, position, mSuperscriptMinus)) {
            position += negativeSign ? mNegativeSign.size() : mSuperscriptMinus.size();
            if (exponentMarkerSeen)
                exponentNegative = true;
            else
                mantissaNegative = true;
            continue;
        }
        if (StartsWithToken(remaining, position, decimalPoint)) {
            position += decimalPoint.size();
            inFraction = true; // a second point is ignored
            continue;
        }
        const bool cross = StartsWithToken(remaining, position, mMultiplicationXSign);
        if (cross || StartsWithToken(remaining, position, mMultiplicationStarSign)) {
            exponentForm = cross ? ExponentX10Notation : ExponentStar10Notation;
            const int signSize = cross ? mMultiplicationXSign.size() : mMultiplicationStarSign.size();
            // The sign must be followed by the base 10 and something more.
            // The base may be written in native digits, as the formatter
            // writes it for languages that use them.
            if (size - position < signSize + 3 || DigitValueOf(remaining.at(position + signSize)) != 1
                || DigitValueOf(remaining.at(position + signSize + 1)) != 0) {
                failed = true;
                break;
            }
            isScientific = true;
            exponentMarkerSeen = true;
            position += signSize + 2;
            continue;
        }
        if (StartsWithToken(remaining, position, mScientificExponentSign)) {
            exponentForm = ExponentENotation;
            if (exponentMarkerSeen)
                break;
            isScientific = true;
            exponentMarkerSeen = true;
            position += mScientificExponentSign.size();
            continue;
        }
        if (StartsWithToken(remaining, position, mExponentionSign)) {
            position += mExponentionSign.size();
            continue;
        }
        const int digit = DigitValueOf(remaining.at(position));
        if (digit >= 0) {
            if (exponentMarkerSeen) {
                if (exponentValue < kExponentCeiling)
                    exponentValue = exponentValue * 10 + digit;
                exponentDigitsSeen = true;
            } else {
                ++mantissaDigitCount;
                if (inFraction)
                    ++fractionDigits;
                if (significantDigits < kMaxSignificantDigits) {
                    mantissaValue = mantissaValue * 10 + static_cast<unsigned>(digit);
                    if (mantissaValue != 0)
                        ++significantDigits;
                    if (inFraction)
                        --mantissaPower;
                } else if (!inFraction) {
                    ++mantissaPower; // an integer digit beyond the precision kept
                }
            }
            ++position;
            continue;
        }
        failed = true;
        break;
    }

    if ((!exponentMarkerSeen || exponentDigitsSeen) && exponentLetters > 1)
        failed = true;
    bool incomplete = false;
    if (exponentMarkerSeen && !exponentDigitsSeen && !failed) {
        failed = true;
        incomplete = exponentLetters <= 1;
    }

    int appliedExponent = 0;
    if (exponentValue != 0) {
        appliedExponent = exponentValue < 308 ? exponentValue : 308;
        if (exponentNegative)
            appliedExponent = -appliedExponent;
    }
    double value = ComposeValue(mantissaValue, mantissaPower + appliedExponent);
    if (mantissaNegative)
        value = -value;

    if (error)
        *error = failed;
    if (decimals)
        *decimals = fractionDigits;
    if (exponent)
        *exponent = appliedExponent;
    if (scientific)
        *scientific = isScientific;
    if (mantissaDigits)
        *mantissaDigits = exponentMarkerSeen ? mantissaDigitCount : 0;
    if (incompleteExponent)
        *incompleteExponent = incomplete;
    if (form)
        *form = exponentForm;
    return value;
}

double ZNumberFormatter::StringToNumber(const QString& text, bool* error, int* decimals, int* exponent,
    bool* scientific, int* mantissaDigits, bool* incompleteExponent,
    ScientificNotationExponentFormatMode* form)
{
    return StringToNumber(
        text, mDecimalPoint, error, decimals, exponent, scientific, mantissaDigits, incompleteExponent, form);
}

bool ZNumberFormatter::CanConvertStringToNumber(const QString& text)
{
    bool failed = false;
    StringToNumber(text, mDecimalPoint, &failed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return !failed;
}

int ZNumberFormatter::GetPrecisionOfString(const QString& text)
{
    if (mDecimalPoint.isEmpty())
        return 0;
    const int point = text.indexOf(mDecimalPoint, 0, Qt::CaseInsensitive);
    const int fractionStart = point + mDecimalPoint.size();
    if (point < 0 || fractionStart >= text.size())
        return 0;
    // Trailing zeros do not count; from the last other character on, every
    // character back to the point does.
    int end = text.size();
    while (end > fractionStart) {
        const QChar character = text.at(end - 1);
        const bool decimalDigit = character.isDigit();
        if (!decimalDigit || character.digitValue() != 0)
            break;
        --end;
    }
    return end - fractionStart;
}

bool ZNumberFormatter::SubstituteNativeDigits(const char* text, char** result)
{
    if (!text || !result)
        return false;
    *result = nullptr;
    const QString original = QString::fromUtf8(text);
    QString substituted = original;
    // A language with European numerals has no native digits to put in:
    // substituting would turn every digit into U+0000 and cut the copy short.
    CheckSubstituteNativeDigits(substituted);
    if (substituted == original)
        return false;
    const QByteArray bytes = substituted.toUtf8();
    char* copy = new char[static_cast<size_t>(bytes.size()) + 1];
    std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    copy[bytes.size()] = '\0';
    *result = copy;
    return true;
}

bool ZNumberFormatter::ContainsNonNativeDigits(const char* text)
{
    if (!text)
        return false;
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    QString allowed;
    if (locale.GetApplicationUsesEuropeanNumerals()) {
        allowed = QStringLiteral("0123456789.");
    } else {
        allowed = locale.GetApplicationNonEuropeanNumerals();
        const QString point = locale.GetApplicationDecimalPoint();
        if (point.size() == 1)
            allowed += point;
    }
    const QString characters = QString::fromUtf8(text);
    for (QChar character : characters) {
        if (!allowed.contains(character))
            return true;
    }
    return false;
}
