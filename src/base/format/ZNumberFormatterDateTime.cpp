// Date-time, duration, latitude/longitude and plain number outputs of the
// number formatter, and the date-time format list built from the interface
// language's date conventions.

#include "base/format/ZNumberFormatter.h"

#include "base/datetime/ZDateTime.h"
#include "base/format/DecimalPowers.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/text/QCharHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <algorithm>
#include <cmath>

namespace ZNumberFormatterDateTimeNs {

// The date part of a locale format, or an empty text when the language's
// date-component order cannot be read.
QString DateFormatFromOrder(const QString& order, const QString& separator)
{
    const QStringList parts = order.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return QString();
    QString format;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty())
            return QString();
        if (i > 0)
            format += separator;
        const QChar first = part.at(0).toLower();
        const int length = part.size();
        if (first == QLatin1Char('m') && length <= 2)
            format += QString(length, QLatin1Char('M'));
        else if (first == QLatin1Char('d') && length <= 2)
            format += QString(length, QLatin1Char('d'));
        else if (first == QLatin1Char('y') && (length == 4 || length == 2))
            format += QString(length, QLatin1Char('y'));
        else
            return QString();
    }
    return format;
}

// The digits of a scaled mantissa m in [1, 10) (or a smaller value written
// with leading zeros), from place value 10^top down to 10^bottom, with "."
// before place 10^-1.
void AppendPositionalDigits(QString& text, double mantissa, int exponent, int top, int bottom)
{
    double rest = mantissa;
    for (int place = top; place >= bottom; --place) {
        if (place == -1)
            text += QLatin1Char('.');
        int digit = 0;
        if (place <= exponent) {
            digit = static_cast<int>(rest);
            digit = digit < 0 ? 0 : (digit > 9 ? 9 : digit);
            rest = (rest - digit) * 10.0;
        }
        text += QChar(u'0' + digit);
    }
}

// Scales a positive magnitude into [1, 10); the exponent stays within ±307.
double ScaleIntoUnitRange(double magnitude, int& exponent)
{
    exponent = 0;
    if (magnitude <= 0.0)
        return magnitude;
    if (magnitude >= 1.0 && magnitude < 10.0)
        return magnitude;
    exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    exponent = std::max(-307, std::min(307, exponent));
    double scaled = DecimalPowers::Scale(magnitude, -exponent);
    if (scaled >= 10.0 && exponent < 307) {
        scaled /= 10.0;
        ++exponent;
    } else if (scaled < 1.0 && exponent > -307) {
        scaled *= 10.0;
        --exponent;
    }
    return scaled;
}

bool AllDigitsZero(const QString& text)
{
    for (QChar character : text) {
        if (character.isDigit() && character != QLatin1Char('0'))
            return false;
    }
    return true;
}

} // namespace ZNumberFormatterDateTimeNs

// ---------------------------------------------------------------------------
// Locale date formats

QString ZNumberFormatter::ConstructDateLocaleDefaultFormatString()
{
    const QString format = ZNumberFormatterDateTimeNs::DateFormatFromOrder(
        ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDateComponentOrder(), mDateSeparator);
    return format.isEmpty() ? QStringLiteral("!MM/dd/yy") : format;
}

QString ZNumberFormatter::ConstructDateTimeLocaleDefaultFormatString()
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    const QString date = ZNumberFormatterDateTimeNs::DateFormatFromOrder(
        locale.GetApplicationDateComponentOrder(), mDateSeparator);
    if (date.isEmpty())
        return QStringLiteral("!MM/dd/yy hh:mm:ss a!");
    QString time = locale.GetApplication24HourClock() ? QStringLiteral(" HH%1mm%2ss")
                                                      : QStringLiteral(" hh%1mm%2ss a");
    time.replace(QStringLiteral("%1"), mHoursMinutesSeperator);
    time.replace(QStringLiteral("%2"), mMinutesSecondsSeperator);
    return date + time;
}

void ZNumberFormatter::UpdateDateTimeFormatsAndSeparators()
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    mHoursMinutesSeperator = locale.GetApplicationHoursMinutesSeparator();
    mMinutesSecondsSeperator = locale.GetApplicationMinutesSecondsSeparator();
    mDateSeparator = locale.GetApplicationNumericDateSeparator();

    const QString dateTime = ConstructDateTimeLocaleDefaultFormatString();
    const int space = dateTime.indexOf(QLatin1Char(' '));
    const QString beforeSpace = space < 0 ? dateTime : dateTime.left(space);
    const QString afterSpace = space < 0 ? dateTime : dateTime.mid(space + 1);

    QStringList formats;
    formats << QString() // NoText
            << dateTime // LocaleDateTime
            << QStringLiteral("yyyy") // Year
            << QStringLiteral("MMM") // MonthName
            << QStringLiteral("ddd") // WeekdayName
            << afterSpace // LocaleTime
            << QStringLiteral("MMM yyyy") // MonthNameYear
            << QStringLiteral("ddd ") + beforeSpace // WeekdayDate
            << ConstructDateLocaleDefaultFormatString(); // LocaleDate
    sDateTimeFormatStrings = formats;
}

// ---------------------------------------------------------------------------
// Date-time outputs

QString ZNumberFormatter::ConvertToDateTime(double value) const
{
    if (mDateTimeDelta)
        return ConvertToDateTimeDelta(value);
    const int index = static_cast<int>(mDateTimeFormat);
    if (index < 0 || index >= sDateTimeFormatStrings.size())
        return QString();
    // Whole seconds; a count no date-time can hold prints nothing, as an
    // invalid date-time does.
    const double seconds = std::trunc(value);
    if (!(std::fabs(seconds) < 9.0e15))
        return QString();
    return ZDateTime::FromSecsSinceEpoch(static_cast<qint64>(seconds))
        .ToString(sDateTimeFormatStrings.at(index));
}

QString ZNumberFormatter::ConvertToDateTimeDelta(double value) const
{
    if (mOutputMode != DateTimeOutput && mOutputMode != DateTimeMillisecondsOutput)
        return QString();
    if (std::isnan(value))
        return mNotANumber;
    // Kept in doubles: a duration of any size gives its days without an
    // integer overflow.
    double seconds = std::floor(std::fabs(value) + 0.5);
    if (mOutputMode == DateTimeMillisecondsOutput)
        seconds = std::floor(seconds / 1000.0);
    if (std::isinf(seconds))
        return value < 0.0 ? mNegativeInfinity : mPositiveInfinity;

    QString text;
    if (value < 0.0)
        text += mNegativeSign;
    constexpr double secondsPerDay = 86400.0;
    const double days = std::floor(seconds / secondsPerDay);
    if (seconds >= secondsPerDay)
        text += QStringLiteral("%1d ").arg(QString::number(days, 'f', 0));
    const double rest = seconds - days * secondsPerDay;
    const int hours = static_cast<int>(rest / 3600.0);
    const int minutes = static_cast<int>((rest - hours * 3600.0) / 60.0);
    text += QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
    return text;
}

QString ZNumberFormatter::ConvertLatitudeLongitude(double value) const
{
    QString hemisphere;
    if (mRangeUpper <= 90.0)
        hemisphere = value >= 0.0 ? QStringLiteral("N") : QStringLiteral("S");
    else if (mRangeUpper <= 180.0)
        hemisphere = value >= 0.0 ? QStringLiteral("E") : QStringLiteral("W");
    else
        hemisphere = value >= 0.0 ? mPositiveSign : mNegativeSign;

    const double magnitude = std::fabs(value);
    double degrees = std::floor(magnitude);

    ZNumberFormatter minutesFormatter;
    minutesFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    minutesFormatter.SetFixedPrecision(std::max(0, std::min(mFixedDecimals, 15)));
    minutesFormatter.SetAllowAutoTransitionToScientificNotation(false);
    minutesFormatter.SetSubstituteNationalizedDigits(false);

    // The minutes are rounded first; a total that reaches 60 minutes carries
    // into the degrees (45°59.999' with 2 decimals is 46°00.00, not 45°60.00).
    QString minutes = minutesFormatter.GetTextualRepresentation((magnitude - degrees) * 60.0);
    int wholeMinuteDigits = 0;
    while (wholeMinuteDigits < minutes.size() && minutes.at(wholeMinuteDigits).isDigit())
        ++wholeMinuteDigits;
    if (minutes.leftRef(wholeMinuteDigits).toInt() >= 60) {
        degrees += 1.0;
        minutes = minutesFormatter.GetTextualRepresentation(0.0);
        wholeMinuteDigits = 1;
    }
    if (wholeMinuteDigits < 2)
        minutes.prepend(QLatin1Char('0'));

    QString text = hemisphere + QLatin1Char(' ') + NumberToString(degrees, 0, false)
        + QCharHelper::UNICODE_DEGREE_SIGN + minutes;
    if (mSubstituteNativeDigits)
        SubstituteNativeDigits(text);
    return text;
}

// ---------------------------------------------------------------------------
// Plain number text: "." and ASCII digits, whatever the interface language

QString ZNumberFormatter::NumberToString(double value, int precision, bool compact) const
{
    using namespace ZNumberFormatterDateTimeNs;

    if (std::isnan(value))
        return mNotANumber;
    QString text;
    if (value < 0.0)
        text += QLatin1Char('-');
    const double magnitude = std::fabs(value);
    if (magnitude >= ZDoubleHelper::Max)
        return text + mPositiveInfinity;
    precision = std::max(0, std::min(precision, 50));

    int exponent = 0;
    double mantissa = ScaleIntoUnitRange(magnitude, exponent);

    const bool smallCompact = compact && magnitude > 0.0 && magnitude < 0.001;
    const bool exponentForm = exponent >= (compact ? 7 : 9) || smallCompact;
    if (smallCompact && magnitude < 1e-306) {
        text += QLatin1Char('0');
    } else if (exponentForm) {
        // For large exponents the half unit goes one digit further down, so
        // the fourth decimal is cut rather than rounded.
        mantissa += DecimalPowers::HalfUnit(exponent >= 9 ? -5 : -4);
        if (mantissa >= 10.0) {
            mantissa /= 10.0;
            ++exponent;
        }
        AppendPositionalDigits(text, mantissa, 0, 0, -4);
        text += QLatin1Char('e');
        text += NumberToString(exponent, 0, compact);
    } else {
        // Positional, rounded half up at the last decimal.
        const double rounded = magnitude + DecimalPowers::HalfUnit(-precision);
        mantissa = ScaleIntoUnitRange(rounded, exponent);
        if (rounded == 0.0)
            exponent = 0;
        const int top = std::max(exponent, 0);
        AppendPositionalDigits(text, mantissa, exponent, top, -precision);
    }

    if (text.startsWith(QLatin1Char('-')) && AllDigitsZero(text))
        text.remove(0, 1);
    return text;
}
