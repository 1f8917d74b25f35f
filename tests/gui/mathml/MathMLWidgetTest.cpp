#include "gui/mathml/MmlDocument.h"
#include "gui/mathml/ZMathMLTextObject.h"
#include "gui/mathml/ZMathMLWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace MathMLWidgetTestNs {

const QString Wide
    = QStringLiteral("<math><mi>x</mi><mo>+</mo><mi>y</mi><mo>+</mo><mi>z</mi><mo>=</mo><mn>1</mn></math>");
const QString Table = QStringLiteral(
    "<math><mtable><mtr><mtd><mi>a</mi></mtd></mtr><mtr><mtd><mi>b</mi></mtd></mtr></mtable></math>");

// A shown calculator-style widget of the given size, loaded at the size.
struct Calculator
{
    explicit Calculator(int pointSize)
    {
        widget.SetScaleToFit(true);
        widget.SetAlignToTopLeft(false);
        widget.SetBaseFontPointSize(pointSize);
    }
    void ResizeAndShow(int width, int height)
    {
        widget.resize(width, height);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    ZMathMLWidget widget;
};

TEST(MathMLWidget, ShrinksTheFontToTheAvailableWidth)
{
    Calculator calculator(12);
    calculator.ResizeAndShow(1000, 50);
    ASSERT_TRUE(calculator.widget.SetMMLContent(Wide));
    const QSize natural = calculator.widget.NaturalSize();
    ASSERT_LT(natural.height(), 50);
    EXPECT_EQ(calculator.widget.baseFontPointSize(), 12);

    // The available width is 20 less than the widget's: factor 0.6 gives 7.
    calculator.widget.resize(static_cast<int>(natural.width() * 0.6) + 20 + 1, 50);
    EXPECT_EQ(calculator.widget.baseFontPointSize(), 7);
    EXPECT_DOUBLE_EQ(calculator.widget.ScaleFactor(), 1.0);
    EXPECT_LT(calculator.widget.FormulaSize().width(), natural.width());

    // Room again: the requested size comes back.
    calculator.widget.resize(natural.width() + 40, 50);
    EXPECT_EQ(calculator.widget.baseFontPointSize(), 12);
}

TEST(MathMLWidget, BelowFourPointsThePainterScalesInstead)
{
    Calculator calculator(6);
    calculator.ResizeAndShow(2000, 50);
    ASSERT_TRUE(calculator.widget.SetMMLContent(Wide));
    const int naturalWidth = calculator.widget.NaturalSize().width();
    // Far too narrow: the factor stops at 0.5, 6 x 0.5 = 3 is below 4.
    calculator.widget.resize(naturalWidth / 10 + 21, 50);
    EXPECT_EQ(calculator.widget.baseFontPointSize(), 6);
    EXPECT_DOUBLE_EQ(calculator.widget.ScaleFactor(), 0.5);
}

TEST(MathMLWidget, NarrowWidgetsKeepTheirWholeWidthAndEmptyContentHasTheDefaultSize)
{
    Calculator calculator(12);
    calculator.ResizeAndShow(20, 50);
    EXPECT_TRUE(calculator.widget.SetMMLContent(QString()));
    EXPECT_EQ(calculator.widget.NaturalSize(), QSize(100, 50));
    QString message;
    EXPECT_FALSE(calculator.widget.SetMMLContent(QStringLiteral("<math><mfrac/></math>"), &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(calculator.widget.NaturalSize(), QSize(100, 50));
}

QRect InkOf(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST(MathMLWidget, TopLeftAlignmentPaintsUnscaledInTheCorner)
{
    ZMathMLWidget widget;
    widget.SetBaseFontPointSize(12);
    widget.resize(400, 100);
    ASSERT_TRUE(widget.SetMMLContent(QStringLiteral("<math><mfrac><mn>1</mn><mn>2</mn></mfrac></math>")));
    const QRect ink = InkOf(widget);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.left(), 12);
    EXPECT_LT(ink.top(), 12);
    EXPECT_LE(ink.height(), widget.FormulaSize().height());

    widget.SetAlignToTopLeft(false);
    const QRect centred = InkOf(widget);
    EXPECT_GT(centred.left(), 100);
    EXPECT_EQ(centred.size(), ink.size());
}

TEST(MathMLWidget, RowsOfATableFormulaAnswerPressesAndDrags)
{
    ZMathMLWidget widget;
    widget.resize(300, 200);
    ASSERT_TRUE(widget.SetMMLContent(Table));
    ASSERT_NE(widget.FindDocumentTableNode(), nullptr);
    const QRect first = widget.rowRect(0);
    const QRect second = widget.rowRect(1);
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    EXPECT_GT(second.top(), first.bottom());
    EXPECT_TRUE(widget.rowRect(2).isNull());
    EXPECT_TRUE(widget.rowRect(-1).isNull());

    QSignalSpy pressed(&widget, &ZMathMLWidget::MMLTableRowPressed);
    qRegisterMetaType<QMimeData*>();
    QSignalSpy dragged(&widget, &ZMathMLWidget::MMLDragStarted);
    MmlNode* secondRow = widget.FindDocumentTableNode()->firstChild()->nextSibling();
    const QPoint inSecond(5, secondRow->deviceRect().center().y());
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, inSecond);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
    QTest::mousePress(
        &widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, secondRow->deviceRect().bottom() + 50));
    EXPECT_EQ(pressed.count(), 1);

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 190), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_EQ(dragged.at(0).at(0).toInt(), -1);
}

TEST(MathMLTextObject, InlineFormulaTakesTheDocumentSize)
{
    QTextDocument text;
    ZMathMLTextObject handler(&text);
    text.documentLayout()->registerHandler(ZMathMLTextObject::InlineFormulaObjectType, &handler);

    auto formula = QSharedPointer<QtMmlDocument>::create();
    ASSERT_TRUE(formula->setContent(QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>")));
    QTextCharFormat format;
    format.setObjectType(ZMathMLTextObject::InlineFormulaObjectType);
    format.setProperty(ZMathMLTextObject::InlineFormulaObjectType, QVariant::fromValue(formula));
    EXPECT_EQ(handler.intrinsicSize(&text, 0, format), QSizeF(formula->size()));

    QTextCharFormat bare;
    bare.setObjectType(ZMathMLTextObject::InlineFormulaObjectType);
    EXPECT_EQ(handler.intrinsicSize(&text, 0, bare), QSizeF(-1, -1));

    QTextCursor cursor(&text);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    EXPECT_GE(text.size().height(), formula->size().height());
}

} // namespace MathMLWidgetTestNs
