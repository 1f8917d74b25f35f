#include "gui/mathml/ZMathMLTextObject.h"

#include "gui/mathml/QtMmlWidget.h"

#include <QPainter>
#include <QTextFormat>
#include <QVariant>

ZMathMLTextObject::ZMathMLTextObject(QObject* parent)
    : QObject(parent)
{
    QtMmlDocument::RegisterMetaType();
}

QSizeF ZMathMLTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const QVariant value = format.property(InlineFormulaObjectType);
    if (!value.canConvert<QSharedPointer<QtMmlDocument>>())
        return QSizeF(-1, -1);
    const auto document = value.value<QSharedPointer<QtMmlDocument>>();
    if (!document)
        return QSizeF(-1, -1);
    return QSizeF(document->size());
}

void ZMathMLTextObject::drawObject(
    QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const QVariant value = format.property(InlineFormulaObjectType);
    if (!painter || !value.canConvert<QSharedPointer<QtMmlDocument>>())
        return;
    const auto document = value.value<QSharedPointer<QtMmlDocument>>();
    if (!document)
        return;
    painter->save();
    document->paint(painter, QPoint(qRound(rect.x()), qRound(rect.y())));
    painter->restore();
}
