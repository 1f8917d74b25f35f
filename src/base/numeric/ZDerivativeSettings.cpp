#include "base/numeric/ZDerivativeSettings.h"

#include "base/xml/DomUtils.h"

#include <QDomElement>

void ZDerivativeSettings::Open(QDomElement& element)
{
    QDomElement child = element.firstChildElement(QStringLiteral("Derivative"));
    if (child.isNull())
        child = element.firstChildElement(QStringLiteral("Derivatives"));
    if (child.isNull())
        return;

    int algorithm = 0;
    DomUtils::ReadInt(child, QStringLiteral("Algorithm"), algorithm);
    int span = 5;
    DomUtils::ReadInt(child, QStringLiteral("Span"), span);
    mAlgorithm = algorithm;
    mSpan = span;
    DomUtils::ReadBool(child, QStringLiteral("IsAdaptive"), mIsAdaptive);
}

void ZDerivativeSettings::Save(QDomElement& element)
{
    QDomElement child = DomUtils::WriteSetup(element, QStringLiteral("Derivative"));
    if (child.isNull())
        return;
    DomUtils::WriteInt(child, QStringLiteral("Algorithm"), mAlgorithm);
    DomUtils::WriteInt(child, QStringLiteral("Span"), mSpan);
    DomUtils::WriteBool(child, QStringLiteral("IsAdaptive"), mIsAdaptive);
}
