#pragma once

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

// Draws formulas that sit inline in rich text: one U+FFFC whose character
// format has object type InlineFormulaObjectType and holds the shared formula
// document under property InlineFormulaObjectType. A text document's layout
// registers it as the handler of that object type. GUI thread only.
class ZMathMLTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // QTextFormat::UserObject + 1; also the property that holds the document.
    static constexpr int InlineFormulaObjectType = 4097;

    explicit ZMathMLTextObject(QObject* parent = nullptr);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
        const QTextFormat& format) override;
};
