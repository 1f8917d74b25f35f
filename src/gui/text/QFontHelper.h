#pragma once

#include <QRectF>

class QFont;
class QString;

// Measures the bounding rectangle of a text, or of a part of it, in a font
// within a rectangle and with Qt text flags.
class QFontHelper
{
public:
    static QRectF MeasureText(const QFont& font, const QString& text, int flags, QRectF rect);
    // All zero when end < start; else the part from start with end - start
    // characters.
    static QRectF MeasureTextContentBounds(
        const QFont& font, const QString& text, int start, int end, int flags, QRectF rect);
};
