#include "calculator/parser/ZCalcNumberText.h"

#include <QByteArray>
#include <QChar>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace ZCalcNumberTextNs {

char* CopyNumberText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// digits x 10^power when both are exact doubles (digits below 2^53, power at
// most 22 either way): one multiplication or division then rounds correctly.
bool ScaledExactly(uint64_t digits, int power, bool negative, double& value)
{
    static constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (power < -22 || power > 22)
        return false;
    const auto mantissa = static_cast<double>(digits);
    value = power >= 0 ? mantissa * kPowersOfTen[power] : mantissa / kPowersOfTen[-power];
    if (negative)
        value = -value;
    return true;
}

// The value of a number text of the form [sign] digits [. digits]
// [e [sign] digits] whose digits make an integer below 2^53 and whose power of
// ten is at most 22 either way: both are exact doubles, so one multiplication
// or division rounds the value correctly, the same value any correct reading
// gives. False for others and for zero (whose sign the full reading keeps).
bool ExactlyRepresentedValue(const char* text, size_t size, bool commaIsPoint, double& value)
{
    constexpr uint64_t kExactLimit = uint64_t(1) << 53;
    size_t at = 0;
    const bool negative = at < size && text[at] == '-';
    if (at < size && (text[at] == '+' || text[at] == '-'))
        ++at;
    uint64_t digits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; at < size; ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            if (digits >= kExactLimit)
                return false;
            fractionDigits += inFraction ? 1 : 0;
        } else if (!inFraction && (c == '.' || (commaIsPoint && c == ','))) {
            inFraction = true;
        } else {
            break;
        }
    }
    int exponent = 0;
    if (at < size) {
        // Only an exponent can follow here: the caller measured the number.
        ++at;
        const bool negativeExponent = at < size && text[at] == '-';
        if (at < size && (text[at] == '+' || text[at] == '-'))
            ++at;
        for (; at < size; ++at) {
            exponent = exponent * 10 + (text[at] - '0');
            if (exponent > 100)
                return false;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (digits == 0)
        return false;
    return ScaledExactly(digits, exponent - fractionDigits, negative, value);
}

// The value of a text that is one whole number, [sign] digits [. digits]
// [e [sign] digits] with nothing after it but an optional degree sign, read in
// one pass under the same conditions and with the same arithmetic as
// ExactlyRepresentedValue. The scanner's number texts nearly always take this
// way; false leaves the text to the full reading, which gives these texts the
// same value.
bool WholeNumberExactValue(const char* text, bool commaIsPoint, double& value)
{
    constexpr uint64_t kExactLimit = uint64_t(1) << 53;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* at = text;
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-')
        ++at;
    uint64_t digits = 0;
    for (; isDigit(*at); ++at) {
        digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        if (digits >= kExactLimit)
            return false;
    }
    int fractionDigits = 0;
    if (*at == '.' || (commaIsPoint && *at == ',')) {
        const char* const fraction = ++at;
        for (; isDigit(*at); ++at) {
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
            if (digits >= kExactLimit)
                return false;
        }
        fractionDigits = static_cast<int>(at - fraction);
    }
    // No digit at all, or only zeros (whose sign the full reading keeps).
    if (digits == 0)
        return false;
    int exponent = 0;
    if (*at == 'e' || *at == 'E') {
        const char* exponentAt = at + 1;
        const bool negativeExponent = *exponentAt == '-';
        if (*exponentAt == '+' || *exponentAt == '-')
            ++exponentAt;
        // An "e" without digits is text after the number.
        if (!isDigit(*exponentAt))
            return false;
        for (; isDigit(*exponentAt); ++exponentAt) {
            exponent = exponent * 10 + (*exponentAt - '0');
            if (exponent > 100)
                return false;
        }
        if (negativeExponent)
            exponent = -exponent;
        at = exponentAt;
    }
    const bool degreeSign
        = static_cast<unsigned char>(at[0]) == 0xC2 && static_cast<unsigned char>(at[1]) == 0xB0;
    if (at[degreeSign ? 2 : 0] != '\0')
        return false;
    return ScaledExactly(digits, exponent - fractionDigits, negative, value);
}

// The value of the leading number of an ASCII text, read with "." (and ","
// with commaIsPoint) as the decimal mark whatever the process locale says.
double LeadingNumberValue(const char* text, size_t size, bool commaIsPoint)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isPoint = [commaIsPoint](char c) { return c == '.' || (commaIsPoint && c == ','); };
    // Longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    size_t at = 0;
    if (at < size && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t mantissaStart = at;
    while (at < size && isDigit(text[at]))
        ++at;
    bool digits = at > mantissaStart;
    bool commaMark = false;
    if (at < size && isPoint(text[at])) {
        size_t fraction = at + 1;
        while (fraction < size && isDigit(text[fraction]))
            ++fraction;
        if (digits || fraction > at + 1) {
            digits = true;
            commaMark = text[at] == ',';
            at = fraction;
        }
    }
    if (!digits)
        return 0.0;
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < size && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        size_t exponentEnd = exponent;
        while (exponentEnd < size && isDigit(text[exponentEnd]))
            ++exponentEnd;
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    double exact = 0.0;
    if (ExactlyRepresentedValue(text, at, commaIsPoint, exact))
        return exact;
    // Only a decimal comma needs a copy of the number, with "." for it.
    std::string pointed;
    const char* number = text;
    if (commaMark) {
        pointed.assign(text, at);
        for (char& c : pointed) {
            if (c == ',')
                c = '.';
        }
        number = pointed.data();
    }
    // Both conversions round correctly; the quick one answers for normal
    // non-zero values only, so zeros, overflow and underflow keep Qt's answers.
    const char* first = number + (number[0] == '+' ? 1 : 0);
    double quick = 0.0;
    const auto read = std::from_chars(first, number + at, quick);
    if (read.ec == std::errc() && read.ptr == number + at && std::isnormal(quick))
        return quick;
    const QByteArray bytes = QByteArray::fromRawData(number, static_cast<int>(at));
    bool ok = false;
    const double value = bytes.toDouble(&ok);
    return ok ? value : 0.0;
}

// Bytes a number text read without conversion may hold (the degree sign
// aside): 1 for each.
struct PlainNumberBytes
{
    bool plain[256] = {};
    constexpr PlainNumberBytes()
    {
        for (const char c : "-+0123456789.,eE;")
            plain[static_cast<unsigned char>(c)] = c != '\0';
    }
};
constexpr PlainNumberBytes kPlainNumberBytes;

} // namespace ZCalcNumberTextNs

namespace ZCalcNumberText {

char* utf8ToNumString(const char* text)
{
    return text ? ZCalcNumberTextNs::CopyNumberText(text) : nullptr;
}

char* superscriptToNumString(const char* text)
{
    if (!text)
        return nullptr;
    static const char16_t kSuperscriptDigits[]
        = { 0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079 };
    const QString source = QString::fromUtf8(text);
    std::string result;
    for (int i = 0; i < source.size(); ++i) {
        const char16_t c = source.at(i).unicode();
        if (i == 0 && c == 0x207B) {
            result += '-';
            continue;
        }
        if (i == 0 && c == 0x207A) {
            result += '+';
            continue;
        }
        for (int digit = 0; digit < 10; ++digit) {
            if (kSuperscriptDigits[digit] == c) {
                result += static_cast<char>('0' + digit);
                break;
            }
        }
    }
    return ZCalcNumberTextNs::CopyNumberText(result);
}

double utf8ToFloat(const QString& text, bool decimalComma)
{
    QString ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x660 && u <= 0x669)
            ascii += QChar(u'0' + (u - 0x660));
        else if (u >= 0x6F0 && u <= 0x6F9)
            ascii += QChar(u'0' + (u - 0x6F0));
        else if (u >= 0xFF10 && u <= 0xFF19)
            ascii += QChar(u'0' + (u - 0xFF10));
        else if (u == 0x66B)
            ascii += QLatin1Char('.');
        else
            ascii += c;
    }
    const QByteArray bytes = ascii.toUtf8();
    return ZCalcNumberTextNs::LeadingNumberValue(
        bytes.constData(), static_cast<size_t>(bytes.size()), decimalComma);
}

double utf8ToFloat(const char* text, bool decimalComma)
{
    if (!text)
        return 0.0;
    double whole = 0.0;
    if (ZCalcNumberTextNs::WholeNumberExactValue(text, decimalComma, whole))
        return whole;
    const char* c = text;
    for (; *c; ++c) {
        const bool degreeSign
            = static_cast<unsigned char>(c[0]) == 0xC2 && static_cast<unsigned char>(c[1]) == 0xB0;
        if (degreeSign) {
            ++c;
            continue;
        }
        if (!ZCalcNumberTextNs::kPlainNumberBytes.plain[static_cast<unsigned char>(*c)])
            return utf8ToFloat(QString::fromUtf8(text), decimalComma);
    }
    return ZCalcNumberTextNs::LeadingNumberValue(text, static_cast<size_t>(c - text), decimalComma);
}

} // namespace ZCalcNumberText
