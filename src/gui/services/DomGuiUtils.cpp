#include "gui/services/DomGuiUtils.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>

const QString DomGuiUtils::sRed = QStringLiteral("R");
const QString DomGuiUtils::sGreen = QStringLiteral("G");
const QString DomGuiUtils::sBlue = QStringLiteral("B");
const QString DomGuiUtils::sAlpha = QStringLiteral("A");

QDomElement DomGuiUtils::WriteSetup(QDomElement& parent, const QString& name)
{
    if (name.isEmpty())
        return parent;
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

bool DomGuiUtils::WriteColor(QDomElement& parent, const QString& name, const QColor& colour)
{
    QDomElement element = WriteSetup(parent, name);
    element.setAttribute(sRed, colour.red());
    element.setAttribute(sGreen, colour.green());
    element.setAttribute(sBlue, colour.blue());
    element.setAttribute(sAlpha, colour.alpha());
    return !element.isNull();
}

bool DomGuiUtils::ReadColor(QDomElement& parent, const QString& name, QColor& colour)
{
    if (name.isEmpty())
        return false;
    QDomElement element = parent.firstChildElement(name);
    return ReadColor(element, colour);
}

bool DomGuiUtils::ReadColor(QDomElement& element, QColor& colour)
{
    if (element.isNull())
        return false;
    bool ok = false;
    // Out-of-range values are clamped to a component's 0 to 255.
    const auto read = [&element, &ok](const QString& attribute) {
        return qBound(0, element.attribute(attribute).toInt(&ok), 255);
    };
    colour.setRed(read(sRed));
    if (!ok)
        return false;
    colour.setGreen(read(sGreen));
    if (!ok)
        return false;
    colour.setBlue(read(sBlue));
    if (!ok)
        return false;
    colour.setAlpha(read(sAlpha));
    return ok;
}
