#pragma once

#include <QString>

class QFont;

// The value texts of the slider editors: an elapsed time of that many
// milliseconds when the property says its values are times, else the number.
namespace SliderTexts {

QString IntegerText(int value, bool time);
QString DoubleText(double value, bool time, int precision);
// The width of the text in the font (its bounding rectangle).
int TextWidth(const QFont& font, const QString& text);

} // namespace SliderTexts
