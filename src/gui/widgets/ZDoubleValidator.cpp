#include "gui/widgets/ZDoubleValidator.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <QChar>
#include <QGuiApplication>

#include <cmath>

namespace ZDoubleValidatorNs {

// A scientific marker ("%1x10%2") without its placeholders, followed by the
// exponentiation sign: what the user types between mantissa and exponent.
QString Marker(const QString& format)
{
    if (format.isEmpty())
        return {};
    QString marker = format;
    marker.remove(QStringLiteral("%1"));
    marker.remove(QStringLiteral("%2"));
    if (marker.isEmpty())
        return {};
    return marker + ZNumberFormatter::GetExponentiationSign();
}

} // namespace ZDoubleValidatorNs

ZDoubleValidator::ZDoubleValidator(QObject* parent)
    : QDoubleValidator(parent)
{ }

ZDoubleValidator::ZDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{ }

QString ZDoubleValidator::ApplicationDecimalPoint()
{
    const QString point = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint();
    return point.isEmpty() ? QStringLiteral(".") : point;
}

bool ZDoubleValidator::IsPartialOrComplete(QString& rest, const QString& token)
{
    if (token.isEmpty())
        return false;
    if (rest.size() >= token.size()) {
        if (!rest.startsWith(token))
            return false;
        rest.remove(0, token.size());
        return true;
    }
    if (!token.startsWith(rest))
        return false;
    rest.clear();
    return true;
}

QString ZDoubleValidator::DigittoLatin1(QString& rest) const
{
    if (rest.isEmpty())
        return {};
    const QString exponentSign = ZNumberFormatter::GetScientificExponentSign();
    const QString applicationPoint = ApplicationDecimalPoint();
    const QString formatterPoint = ZNumberFormatter::GetDecimalPoint();
    // The tokens in the order they are tried, each with the form returned.
    const QString candidates[][2] = {
        { ZNumberFormatter::GetPositiveSign(), ZNumberFormatter::GetPositiveSign() },
        { ZNumberFormatter::GetNegativeSign(), ZNumberFormatter::GetNegativeSign() },
        { formatterPoint, formatterPoint },
        // Before the language's texts are loaded the formatter's point may
        // differ from the application's; both are read as a point.
        { applicationPoint, applicationPoint },
        { exponentSign, exponentSign },
        { ZDoubleValidatorNs::Marker(ZNumberFormatter::GetScientificX10ToTheFormat()), exponentSign },
        { ZDoubleValidatorNs::Marker(ZNumberFormatter::GetScientificStar10ToTheFormat()), exponentSign },
    };
    for (const auto& candidate : candidates) {
        if (!candidate[0].isEmpty() && IsPartialOrComplete(rest, candidate[0]))
            return candidate[1];
    }
    const QChar first = rest.at(0);
    if ((first >= QLatin1Char('0') && first <= QLatin1Char('9'))
        || (first.unicode() > 127 && first.category() == QChar::Number_DecimalDigit)) {
        rest.remove(0, 1);
        return QString(QChar(QLatin1Char('0').unicode() + first.digitValue()));
    }
    return {};
}

bool ZDoubleValidator::ValidateChars(const QString& input, QString& cleaned) const
{
    cleaned.clear();
    const QString applicationPoint = ApplicationDecimalPoint();
    const QString formatterPoint = ZNumberFormatter::GetDecimalPoint();
    const QString positiveSign = ZNumberFormatter::GetPositiveSign();
    const QString negativeSign = ZNumberFormatter::GetNegativeSign();
    const QString exponentSign = ZNumberFormatter::GetScientificExponentSign();

    const int fractionLimit = decimals();
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft
        && !QStringHelper::StringContainsEnglishDigits(input);

    int points = 0;
    int digits = 0;
    int fractionDigits = 0;
    int exponents = 0;
    bool inFraction = false;
    bool atStart = true;
    bool afterExponent = false;

    QString rest = input;
    while (!rest.isEmpty()) {
        const QString token = DigittoLatin1(rest);
        const bool isDigit
            = token.size() == 1 && token.at(0) >= QLatin1Char('0') && token.at(0) <= QLatin1Char('9');
        bool accepted = false;
        QString normal = token;
        if (!token.isEmpty() && token == applicationPoint) {
            accepted = points == 0 && !(mSingleLeadingDigit && digits > 1);
            inFraction = inFraction || accepted;
        } else if (isDigit) {
            ++digits;
            if (inFraction && fractionLimit >= 0) {
                accepted = fractionDigits < fractionLimit;
                if (accepted)
                    ++fractionDigits;
            } else {
                accepted = true;
            }
        } else if (!token.isEmpty() && token == formatterPoint) {
            accepted = points == 0;
            inFraction = inFraction || accepted;
            // Read with the application's point, whatever was typed.
            normal = applicationPoint;
        } else if (!token.isEmpty() && (token == positiveSign || token == negativeSign)) {
            accepted = rightToLeft ? rest.isEmpty() : (atStart || afterExponent);
        } else if (!token.isEmpty() && token == exponentSign && mAllowExponent) {
            accepted = exponents == 0;
            if (accepted) {
                ++exponents;
                inFraction = false;
            }
        }
        if (!accepted)
            return false;
        if (token == applicationPoint || normal == applicationPoint)
            ++points;
        afterExponent = token == exponentSign;
        atStart = false;
        cleaned.append(normal);
    }
    return true;
}

QValidator::State ZDoubleValidator::validate(QString& input, int& /*pos*/) const
{
    QString cleaned;
    if (!ValidateChars(input, cleaned))
        return Invalid;
    if (cleaned.isEmpty())
        return Intermediate;
    if ((bottom() >= 0 && cleaned.startsWith(QChar(0x2D))) || (top() < 0 && cleaned.startsWith(QChar(0x2B))))
        return Invalid;
    bool error = false;
    const double value = ZNumberFormatter::StringToNumber(
        cleaned, ApplicationDecimalPoint(), &error, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (error)
        return Intermediate;
    if (bottom() <= value && value <= top())
        return Acceptable;
    if (input == ApplicationDecimalPoint() || (value == 0.0 && bottom() > 0.0 && bottom() < 1.0))
        return Intermediate;
    return Invalid;
}

void ZDoubleValidator::fixup(QString& input) const
{
    // Read with the interface language's conventions: C-locale parsing would
    // turn "1,5" into nothing in a decimal-comma language.
    const QString point = ApplicationDecimalPoint();
    QString cleaned;
    bool error = true;
    double value = 0.0;
    if (ValidateChars(input, cleaned) && !cleaned.isEmpty())
        value = ZNumberFormatter::StringToNumber(
            cleaned, point, &error, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (error || std::isnan(value)) {
        if (input != point)
            return;
        value = bottom();
    } else {
        value = (top() - value < value - bottom()) ? top() : bottom();
    }
    QString text;
    text.setNum(value, 'g', 6);
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    input = text;
}
