#pragma once

#include <QString>

class QColor;
class QDomElement;

// Colours in the program's XML: an element named by its owner (such as
// "BackgroundColor") with the decimal attributes "R", "G", "B" and "A", each
// 0 to 255.
class DomGuiUtils
{
public:
    static const QString sRed;
    static const QString sGreen;
    static const QString sBlue;
    static const QString sAlpha;

    // A new child element of that name appended to parent; parent itself for
    // an empty name.
    static QDomElement WriteSetup(QDomElement& parent, const QString& name);
    // False when there was no element to write into.
    static bool WriteColor(QDomElement& parent, const QString& name, const QColor& colour);
    // Reads the first child element of that name. Components are read red,
    // green, blue, alpha; reading stops at the first one that is missing or
    // not a number (which reads as 0), leaving the later ones unchanged. True
    // when all four were read.
    static bool ReadColor(QDomElement& parent, const QString& name, QColor& colour);
    static bool ReadColor(QDomElement& element, QColor& colour);
};
