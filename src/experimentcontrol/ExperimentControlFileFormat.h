#pragma once

#include <QDomElement>
#include <QString>
#include <QUuid>

// The value forms of the engine's section of the experiment file. Reals are
// written with 17 significant digits so that they read back unchanged
// ("nan" and "inf" as such); flags as "1"/"0", read as a non-zero integer.
// Text that is not a number reads as 0, text that is no UUID as the null one.
namespace ExperimentControlFileFormat {

inline QString Real(double value)
{
    return QString::number(value, 'g', 17);
}

inline double ReadReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

inline QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

inline bool ReadFlag(const QString& text)
{
    return text.toInt() != 0;
}

inline unsigned int ReadUnsigned(const QString& text)
{
    return text.toUInt();
}

inline QUuid ReadUuid(const QString& text)
{
    return QUuid(text);
}

// The attribute's text, or an empty text when it is missing.
inline QString Attribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name);
}

} // namespace ExperimentControlFileFormat
