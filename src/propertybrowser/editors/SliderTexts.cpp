#include "propertybrowser/editors/SliderTexts.h"

#include "base/format/ZNumberFormatter.h"
#include "base/format/ZTimeFormatter.h"

#include <QFontMetrics>

#include <cmath>

namespace SliderTextsNs {

QString TimeText(qint64 milliseconds)
{
    ZTimeFormatter formatter(ZTimeFormatter::AlwaysIncludeHours, 3);
    return formatter.GetFormattedTimeString(milliseconds);
}

} // namespace SliderTextsNs

QString SliderTexts::IntegerText(int value, bool time)
{
    return time ? SliderTextsNs::TimeText(value) : QString::number(value);
}

QString SliderTexts::DoubleText(double value, bool time, int precision)
{
    if (time)
        return std::isfinite(value) ? SliderTextsNs::TimeText(static_cast<qint64>(std::trunc(value)))
                                    : QString();
    ZNumberFormatter formatter;
    formatter.SetFixedPrecision(precision);
    return formatter.FormatString(value);
}

int SliderTexts::TextWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).boundingRect(text).width();
}
