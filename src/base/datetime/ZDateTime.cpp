#include "base/datetime/ZDateTime.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/ZResourceManager.h"

#include <QStringList>

#include <limits>

namespace ZDateTimeNs {

// The largest second count whose milliseconds still fit in 64 bits.
constexpr qint64 kMaxSeconds = std::numeric_limits<qint64>::max() / 1000;

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString NameAt(const QStringList& names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

} // namespace ZDateTimeNs

ZDateTime::ZDateTime()
{
    InitializeDefaultStrings();
}

ZDateTime::ZDateTime(const QDateTime& dateTime)
    : mDateTime(dateTime)
{
    InitializeDefaultStrings();
}

ZDateTime::ZDateTime(const ZDateTime& other)
    : mDateTime(other.mDateTime)
{
    InitializeDefaultStrings();
}

ZDateTime& ZDateTime::operator=(const ZDateTime& other)
{
    mDateTime = other.mDateTime;
    return *this;
}

ZDateTime& ZDateTime::operator=(const QDateTime& dateTime)
{
    mDateTime = dateTime;
    return *this;
}

void ZDateTime::InitializeDefaultStrings()
{
    if (!sExpressionCharMaxOccurance.isEmpty())
        return;
    sExpressionCharMaxOccurance = { 4, 4, 4, 2, 2, 2, 2, 1, 1 };
    sExpressionCharBase = { 1, 5, 9, 11, 13, 15, 17, 19, 20 };
    // The exclamation marks show that no interface text has replaced them.
    sDOWShortNames << QStringLiteral("!Sun!") << QStringLiteral("!Mon!") << QStringLiteral("!Tue!")
                   << QStringLiteral("!Wed!") << QStringLiteral("!Thur") << QStringLiteral("!Fri!")
                   << QStringLiteral("!Sat!");
    sDOWLongNames << QStringLiteral("!Sunday!") << QStringLiteral("!Monday!") << QStringLiteral("!Tuesday!")
                  << QStringLiteral("!Wednesday!") << QStringLiteral("!Thursday")
                  << QStringLiteral("!Friday!") << QStringLiteral("!Saturday!");
    sMonthShortNames << QStringLiteral("!Jan!") << QStringLiteral("!Feb!") << QStringLiteral("!Mar!")
                     << QStringLiteral("!Apr!") << QStringLiteral("!May!") << QStringLiteral("!Jun!")
                     << QStringLiteral("!Jul!") << QStringLiteral("!Aug!") << QStringLiteral("!Sep!")
                     << QStringLiteral("!Oct!") << QStringLiteral("!Nov!") << QStringLiteral("!Dec!");
    sMonthLongNames << QStringLiteral("!January!") << QStringLiteral("!February!")
                    << QStringLiteral("!March!") << QStringLiteral("!April!") << QStringLiteral("!May!")
                    << QStringLiteral("!June!") << QStringLiteral("!July!") << QStringLiteral("!August!")
                    << QStringLiteral("!September!") << QStringLiteral("!October!")
                    << QStringLiteral("!November!") << QStringLiteral("!December!");
}

// ---------------------------------------------------------------------------
// Current time and construction from counts

ZDateTime ZDateTime::CurrentDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return ZDateTime(sTimeZone.isValid() ? now.toTimeZone(sTimeZone) : now);
}

qint64 ZDateTime::CurrentMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 ZDateTime::CurrentSecsSinceEpoch()
{
    return CurrentMSecsSinceEpoch() / 1000;
}

ZDateTime ZDateTime::FromSecsSinceEpoch(qint64 seconds)
{
    // Qt multiplies by 1000 without a check; beyond this the product overflows.
    if (seconds > ZDateTimeNs::kMaxSeconds || seconds < -ZDateTimeNs::kMaxSeconds)
        return ZDateTime();
    return FromMSecsSinceEpoch(seconds * 1000);
}

ZDateTime ZDateTime::FromMSecsSinceEpoch(qint64 milliseconds)
{
    if (sTimeZone.isValid())
        return ZDateTime(QDateTime::fromMSecsSinceEpoch(milliseconds, sTimeZone));
    return ZDateTime(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime));
}

void ZDateTime::SetTimeZoneOffset(int seconds)
{
    sTimeZone = QTimeZone(seconds);
}

// ---------------------------------------------------------------------------
// Views

QDateTime ZDateTime::View() const
{
    if (sTimeZone.isValid() && mDateTime.isValid())
        return mDateTime.toTimeZone(sTimeZone);
    return mDateTime;
}

qint64 ZDateTime::ToMSecsSinceEpoch() const
{
    return View().toMSecsSinceEpoch();
}

QDate ZDateTime::Date() const
{
    return View().date();
}

QTime ZDateTime::Time() const
{
    return View().time();
}

int ZDateTime::OffsetFromUtc() const
{
    return View().offsetFromUtc();
}

Qt::TimeSpec ZDateTime::TimeSpec() const
{
    return View().timeSpec();
}

QString ZDateTime::TimeZoneAbbreviation() const
{
    return View().timeZoneAbbreviation();
}

// ---------------------------------------------------------------------------
// Format codes

void ZDateTime::ParseFormatString(
    const QString& format, QList<int>& codes, QMap<int, QString>& literals, bool& hasAmPm)
{
    InitializeDefaultStrings();
    codes.clear();
    literals.clear();
    hasAmPm = false;

    const auto addLiteral = [&codes, &literals](const QString& text) {
        literals.insert(codes.size(), text);
        codes.append(Literal);
    };

    const int size = format.size();
    int position = 0;
    while (position < size) {
        const QChar character = format.at(position);
        const int index = sValidExpressionChars.indexOf(character);
        if (index < 0) {
            int end = position + 1;
            while (end < size && !sValidExpressionChars.contains(format.at(end)))
                ++end;
            addLiteral(format.mid(position, end - position));
            position = end;
            continue;
        }

        const int maxRun = sExpressionCharMaxOccurance.value(index, 1);
        int run = 1;
        while (run < maxRun && position + run < size && format.at(position + run) == character)
            ++run;
        position += run;

        if (character == QLatin1Char('y')) {
            if (run == 1) {
                addLiteral(QStringLiteral("y"));
            } else if (run == 2) {
                codes.append(YearTwoDigits);
            } else if (run == 3) {
                codes.append(YearTwoDigits);
                addLiteral(QStringLiteral("y"));
            } else {
                codes.append(Year);
            }
            continue;
        }
        codes.append(sExpressionCharBase.value(index, 0) + run - 1);
        if (character == QLatin1Char('a') || character == QLatin1Char('A'))
            hasAmPm = true;
    }
}

QString ZDateTime::ToString(const QString& format) const
{
    using ZDateTimeNs::TwoDigits;

    if (!mDateTime.isValid())
        return QString();

    QList<int> codes;
    QMap<int, QString> literals;
    bool hasAmPm = false;
    ParseFormatString(format, codes, literals, hasAmPm);

    const QDateTime view = View();
    const QDate date = view.date();
    const QTime time = view.time();
    const bool beforeNoon = time.hour() < 12;

    // Day, month and year numbers follow the interface language's digits;
    // hours, minutes and seconds stay in ASCII digits.
    const auto native = [](QString text) {
        ZNumberFormatter::CheckSubstituteNativeDigits(text);
        return text;
    };
    // The 12-hour clock writes midnight and noon as 12.
    const auto twelveHour = [&time]() {
        const int hour = time.hour() % 12;
        return hour == 0 ? 12 : hour;
    };

    QString text;
    for (int i = 0; i < codes.size(); ++i) {
        switch (codes.at(i)) {
        case Literal:
            text += literals.value(i);
            break;
        case Day:
            text += native(QString::number(date.day()));
            break;
        case DayTwoDigits:
            text += native(TwoDigits(date.day()));
            break;
        case WeekdayShort:
            text += ZDateTimeNs::NameAt(sDOWShortNames, date.dayOfWeek() % 7);
            break;
        case WeekdayLong:
            text += ZDateTimeNs::NameAt(sDOWLongNames, date.dayOfWeek() % 7);
            break;
        case Month:
            text += native(QString::number(date.month()));
            break;
        case MonthTwoDigits:
            text += native(TwoDigits(date.month()));
            break;
        case MonthShort:
            text += ZDateTimeNs::NameAt(sMonthShortNames, date.month() - 1);
            break;
        case MonthLong:
            text += ZDateTimeNs::NameAt(sMonthLongNames, date.month() - 1);
            break;
        case YearTwoDigits:
            text += native(TwoDigits(((date.year() % 100) + 100) % 100));
            break;
        case Year:
            text += native(QString::number(date.year()));
            break;
        case Hour12:
            text += QString::number(hasAmPm ? twelveHour() : time.hour());
            break;
        case Hour12TwoDigits:
            text += TwoDigits(hasAmPm ? twelveHour() : time.hour());
            break;
        case Hour24:
            text += QString::number(time.hour());
            break;
        case Hour24TwoDigits:
            text += TwoDigits(time.hour());
            break;
        case Minute:
            text += QString::number(time.minute());
            break;
        case MinuteTwoDigits:
            text += TwoDigits(time.minute());
            break;
        case Second:
            text += QString::number(time.second());
            break;
        case SecondTwoDigits:
            text += TwoDigits(time.second());
            break;
        case AmPmUpper:
            text += beforeNoon ? sAMStringUC : sPMStringUC;
            break;
        case AmPmLower:
            text += beforeNoon ? sAMStringLC : sPMStringLC;
            break;
        default:
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------
// Names

void ZDateTime::SetDOWShortNames(const QStringList& names)
{
    if (names.size() == 7)
        sDOWShortNames = names;
}

void ZDateTime::SetDOWLongNames(const QStringList& names)
{
    if (names.size() == 7)
        sDOWLongNames = names;
}

void ZDateTime::SetMonthShortNames(const QStringList& names)
{
    if (names.size() == 12)
        sMonthShortNames = names;
}

void ZDateTime::SetMonthLongNames(const QStringList& names)
{
    if (names.size() == 12)
        sMonthLongNames = names;
}

namespace ZDateTimeNs {

QStringList LoadTextRange(unsigned int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << ZResourceManager::sInstance.LoadStringResource(first + static_cast<unsigned int>(i));
    return texts;
}

} // namespace ZDateTimeNs

void ZDateTime::LoadInterfaceNames()
{
    // Each list starts with Sunday or January.
    const ZResourceManager& texts = ZResourceManager::sInstance;
    SetDOWShortNames(ZDateTimeNs::LoadTextRange(36007, 7));
    SetDOWLongNames(ZDateTimeNs::LoadTextRange(36000, 7));
    SetMonthShortNames(ZDateTimeNs::LoadTextRange(36033, 12));
    SetMonthLongNames(ZDateTimeNs::LoadTextRange(36021, 12));
    SetAMStringLC(texts.LoadStringResource(36057));
    SetAMStringUC(texts.LoadStringResource(20084));
    SetPMStringLC(texts.LoadStringResource(36058));
    SetPMStringUC(texts.LoadStringResource(20085));
}
