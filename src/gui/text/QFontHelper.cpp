#include "gui/text/QFontHelper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

QRectF QFontHelper::MeasureText(const QFont& font, const QString& text, int flags, QRectF rect)
{
    return QFontMetricsF(font).boundingRect(rect, flags, text);
}

QRectF QFontHelper::MeasureTextContentBounds(
    const QFont& font, const QString& text, int start, int end, int flags, QRectF rect)
{
    if (end < start)
        return QRectF(0, 0, 0, 0);
    return MeasureText(font, text.mid(start, end - start), flags, rect);
}
