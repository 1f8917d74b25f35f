#include "gui/mathml/MmlDocument.h"
#include "gui/mathml/QtMmlWidget.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace MmlDocumentTestNs {

const QString MmlNs
    = QStringLiteral("xmlns:mml=\"http://www.w3.org/1998/Math/MathML\" "
                     "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"");

QString Wrapped(const QString& inner)
{
    return QStringLiteral("<mml:math ") + MmlNs + QStringLiteral(">") + inner + QStringLiteral("</mml:math>");
}

struct Load
{
    bool ok = false;
    QString message;
    int line = 0;
    int column = 0;
};

Load LoadInto(QtMmlDocument& document, const QString& text)
{
    Load load;
    load.ok = document.setContent(text, &load.message, &load.line, &load.column);
    return load;
}

// The first node of the given type, depth first.
MmlNode* Find(MmlNode* node, Mml::NodeType type)
{
    for (; node; node = node->nextSibling()) {
        if (node->nodeType() == type)
            return node;
        if (MmlNode* found = Find(node->firstChild(), type))
            return found;
    }
    return nullptr;
}

TEST(MmlDocument, EmptyTextLoadsAnEmptyDocument)
{
    QtMmlDocument document;
    EXPECT_TRUE(document.setContent(QString()));
    EXPECT_TRUE(document.toString().isEmpty());
    EXPECT_EQ(document.size(), QSize(0, 0));
}

TEST(MmlDocument, WritesBackWithThePrefixAndDropsImpliedRows)
{
    struct Case
    {
        const char* input;
        QString output;
    };
    const Case cases[] = {
        { "<math><mi>x</mi></math>", Wrapped(QStringLiteral("<mml:mi>x</mml:mi>")) },
        { "<math><msqrt><mi>a</mi><mi>b</mi></msqrt></math>",
            Wrapped(QStringLiteral("<mml:msqrt><mml:mi>a</mml:mi><mml:mi>b</mml:mi></mml:msqrt>")) },
        { "<math><msqrt><mrow><mi>a</mi><mi>b</mi></mrow></msqrt></math>",
            Wrapped(QStringLiteral(
                "<mml:msqrt><mml:mrow><mml:mi>a</mml:mi><mml:mi>b</mml:mi></mml:mrow></mml:msqrt>")) },
        { "<math><mfenced separators=\";,\"><mi>a</mi><mi>b</mi><mi>c</mi></mfenced></math>",
            Wrapped(QStringLiteral("<mml:mo>(</mml:mo><mml:mi>a</mml:mi><mml:mo>;</mml:mo><mml:mi>b</mml:mi>"
                                   "<mml:mo>,</mml:mo><mml:mi>c</mml:mi><mml:mo>)</mml:mo>")) },
        { "<math><mo>&int;</mo><mi mathcolor=\"red\" class=\"v\">a&lt;b</mi></math>",
            Wrapped(QString::fromUtf8(
                "<mml:mo>\u222B</mml:mo><mml:mi class=\"v\" mathcolor=\"red\">a&lt;b</mml:mi>")) },
        { "<math><mi x:foo=\"1\">y</mi></math>", Wrapped(QStringLiteral("<mml:mi x:foo=\"1\">y</mml:mi>")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QtMmlDocument document;
        const Load load = LoadInto(document, QString::fromUtf8(c.input));
        ASSERT_TRUE(load.ok) << load.message.toStdString();
        EXPECT_EQ(document.toString().toStdString(), c.output.toStdString());
    }
}

TEST(MmlDocument, ConversionErrorsNameTheElementAndLeaveTheDocumentEmpty)
{
    struct Case
    {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        { "<math><mfrac><mi>a</mi></mfrac></math>", "element mfrac requires exactly 2 arguments, got 1" },
        { "<math><mfrac><mi>a</mi><!-- c --><mi>b</mi></mfrac></math>",
            "element mfrac requires exactly 2 arguments, got 3" },
        { "<math><mi foo=\"1\">x</mi></math>", "illegal attribute foo in MiNode" },
        { "<math><mi><mrow/></mi></math>", "illegal child MrowNode for parent MiNode" },
        { "<math><mtable><mi>x</mi></mtable></math>", "illegal child MiNode for parent MtrNode" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QtMmlDocument document;
        ASSERT_TRUE(document.setContent(QStringLiteral("<math><mi>z</mi></math>")));
        const Load load = LoadInto(document, QString::fromUtf8(c.input));
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.message.toStdString(), c.message);
        EXPECT_TRUE(document.toString().isEmpty());
    }
}

TEST(MmlDocument, TableWrapsCellsAndUnknownEntitiesFailTheParser)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<math><mtable><mtd><mi>x</mi></mtd></mtable></math>")));
    EXPECT_NE(document.toString().indexOf(QStringLiteral("<mml:mtable><mml:mtr><mml:mtd>")), -1);

    const Load load = LoadInto(document, QStringLiteral("<math><mi>&alpha;</mi></math>"));
    EXPECT_FALSE(load.ok);
    EXPECT_FALSE(load.message.isEmpty());

    const Load syntax = LoadInto(document, QStringLiteral("<math><mi>x</mo></math>"));
    EXPECT_FALSE(syntax.ok);
    EXPECT_EQ(syntax.line, 1);
}

TEST(MmlDocument, InvisibleOperatorsAroundWhiteSpaceLoadAsEmptyText)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(QString::fromUtf8("<math><mo>  \u2062 </mo><mi>\u00A0x</mi></math>")));
    auto* mo = static_cast<MmlTokenNode*>(Find(document.mmlDocument()->rootNode(), Mml::MoNode));
    auto* mi = static_cast<MmlTokenNode*>(Find(document.mmlDocument()->rootNode(), Mml::MiNode));
    ASSERT_TRUE(mo && mi);
    EXPECT_TRUE(mo->text().isEmpty());
    EXPECT_EQ(mi->text(), QString::fromUtf8("\u00A0x"));
}

TEST(MmlDocument, CopyWritesImpliedRowsExplicitlyAndPaintsTheSameSize)
{
    QtMmlDocument source;
    ASSERT_TRUE(source.setContent(QStringLiteral("<math><msqrt><mi>a</mi><mi>b</mi></msqrt></math>")));
    const QtMmlDocument copy(source);
    EXPECT_EQ(copy.size(), source.size());
    EXPECT_NE(copy.toString().indexOf(QStringLiteral("<mml:msqrt><mml:mrow>")), -1);

    QtMmlDocument assigned;
    assigned = source;
    EXPECT_EQ(assigned.size(), source.size());
    const QtMmlDocument empty;
    assigned = empty;
    EXPECT_TRUE(assigned.toString().isEmpty());
}

TEST(MmlDocument, FontNamesAndSizesAreSettings)
{
    QtMmlDocument document;
    EXPECT_EQ(document.fontName(QtMmlWidget::NormalFont).toStdString(), "Century Schoolbook L");
    EXPECT_EQ(document.fontName(QtMmlWidget::DoublestruckFont).toStdString(), "Doublestruck");
    EXPECT_TRUE(document.fontName(static_cast<QtMmlWidget::MmlFont>(6)).isEmpty());
    document.setFontName(static_cast<QtMmlWidget::MmlFont>(-1), QStringLiteral("X"));
    EXPECT_EQ(document.baseFontPointSize(), 16);
    EXPECT_EQ(document.baseFontPixelSize(), 22);
}

// -- Layout ------------------------------------------------------------------

TEST(MmlLayout, PixelFontsForDocumentsPointFontsForTheWidget)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<math><mi>x</mi></math>")));
    MmlNode* mi = Find(document.mmlDocument()->rootNode(), Mml::MiNode);
    ASSERT_TRUE(mi);
    EXPECT_EQ(mi->font().pixelSize(), 22);
    EXPECT_TRUE(mi->font().italic());

    QtMmlDocument points;
    points.setUsePixelFont(false);
    ASSERT_TRUE(points.setContent(QStringLiteral("<math><mi>sin</mi><mo>+</mo></math>")));
    MmlNode* sin = Find(points.mmlDocument()->rootNode(), Mml::MiNode);
    MmlNode* plus = Find(points.mmlDocument()->rootNode(), Mml::MoNode);
    EXPECT_EQ(sin->font().pointSize(), 16);
    EXPECT_FALSE(sin->font().italic());
    EXPECT_FALSE(plus->font().italic());
    EXPECT_EQ(plus->font().weight(), 50);
}

TEST(MmlLayout, ScriptLevelsShrinkTheFontDownToFourPoints)
{
    QtMmlDocument document;
    document.setUsePixelFont(false);
    ASSERT_TRUE(document.setContent(QStringLiteral("<math><msub><mi>a</mi><msub><mi>b</mi><msub><mi>c</"
                                                   "mi><msub><mi>d</mi><mi>e</mi></msub></msub></msub>"
                                                   "</msub></math>")));
    QVector<int> sizes;
    for (MmlNode* node = Find(document.mmlDocument()->rootNode(), Mml::MsubNode); node;
         node = node->firstChild()->nextSibling()) {
        sizes.append(node->firstChild()->font().pointSize());
        if (node->firstChild()->nextSibling()->nodeType() != Mml::MsubNode) {
            sizes.append(node->firstChild()->nextSibling()->font().pointSize());
            break;
        }
    }
    EXPECT_EQ(sizes, (QVector<int> { 16, 11, 7, 4, 4 }));
}

TEST(MmlLayout, MathsizeBigWorksOnPointSizesOnly)
{
    const QString text = QStringLiteral("<math><mstyle mathsize=\"big\"><mi>x</mi></mstyle></math>");
    QtMmlDocument pixels;
    ASSERT_TRUE(pixels.setContent(text));
    EXPECT_EQ(Find(pixels.mmlDocument()->rootNode(), Mml::MiNode)->font().pixelSize(), 22);
    QtMmlDocument points;
    points.setUsePixelFont(false);
    ASSERT_TRUE(points.setContent(text));
    EXPECT_EQ(Find(points.mmlDocument()->rootNode(), Mml::MiNode)->font().pointSize(), 24);
}

TEST(MmlLayout, ErrorsAreRedAndOtherwiseThePenIsKept)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<math><merror><mi mathcolor=\"blue\">x</mi></merror><mi>y</mi><mstyle "
                       "color=\"green\"><mi>z</mi></mstyle>"
                       "</math>")));
    MmlNode* root = document.mmlDocument()->rootNode();
    MmlNode* x = Find(root, Mml::MerrorNode)->firstChild();
    EXPECT_EQ(x->color(), QColor(Qt::red));
    MmlNode* y = Find(root, Mml::MerrorNode)->nextSibling();
    EXPECT_FALSE(y->color().isValid());
    EXPECT_EQ(Find(root, Mml::MstyleNode)->firstChild()->color(), QColor(QStringLiteral("green")));
}

TEST(MmlLayout, FractionsRootsAndScriptsHaveTheirShape)
{
    QtMmlDocument x;
    QtMmlDocument fraction;
    QtMmlDocument root;
    QtMmlDocument scripts;
    ASSERT_TRUE(x.setContent(QStringLiteral("<math><mi>x</mi></math>")));
    ASSERT_TRUE(fraction.setContent(QStringLiteral("<math><mfrac><mi>x</mi><mi>x</mi></mfrac></math>")));
    ASSERT_TRUE(root.setContent(QStringLiteral("<math><msqrt><mi>x</mi></msqrt></math>")));
    ASSERT_TRUE(
        scripts.setContent(QStringLiteral("<math><msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup></math>")));
    const QSize one = x.size();
    ASSERT_GT(one.width(), 0);
    ASSERT_GT(one.height(), 0);
    // Numerator over denominator: about twice as high, a little wider.
    EXPECT_GT(fraction.size().height(), 2 * one.height());
    EXPECT_GE(fraction.size().width(), one.width());
    // The radical sign adds width before and a rule above.
    EXPECT_GT(root.size().width(), one.width());
    EXPECT_GT(root.size().height(), one.height());
    // Scripts sit to the right, above and below.
    EXPECT_GT(scripts.size().width(), one.width());
    EXPECT_GT(scripts.size().height(), one.height());

    MmlNode* frac = Find(fraction.mmlDocument()->rootNode(), Mml::MfracNode);
    const QRect top = frac->firstChild()->deviceRect();
    const QRect bottom = frac->firstChild()->nextSibling()->deviceRect();
    EXPECT_LE(top.bottom(), bottom.top());
}

TEST(MmlLayout, BevelledFractionsSitSideBySideAroundASlash)
{
    QtMmlDocument stacked;
    QtMmlDocument bevelled;
    QtMmlDocument styled;
    ASSERT_TRUE(stacked.setContent(QStringLiteral("<math><mfrac><mi>x</mi><mi>y</mi></mfrac></math>")));
    ASSERT_TRUE(bevelled.setContent(
        QStringLiteral("<math><mfrac bevelled=\"true\"><mi>x</mi><mi>y</mi></mfrac></math>")));
    ASSERT_TRUE(styled.setContent(QStringLiteral(
        "<math><mstyle bevelled=\"true\"><mfrac><mi>x</mi><mi>y</mi></mfrac></mstyle></math>")));
    // Side by side: wider and lower than numerator over denominator.
    EXPECT_GT(bevelled.size().width(), stacked.size().width());
    EXPECT_LT(bevelled.size().height(), stacked.size().height());
    EXPECT_EQ(styled.size(), bevelled.size());

    MmlNode* frac = Find(bevelled.mmlDocument()->rootNode(), Mml::MfracNode);
    const QRect num = frac->firstChild()->deviceRect();
    const QRect den = frac->firstChild()->nextSibling()->deviceRect();
    EXPECT_LT(num.right(), den.left());
    EXPECT_LT(num.top(), den.top()); // numerator raised, denominator lowered

    // The slash is painted between the two, inside the formula's box.
    QImage image(bevelled.size() + QSize(20, 20), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        bevelled.paint(&painter, QPoint(10, 10));
    }
    const QRect numOnImage = num.translated(10 - frac->deviceRect().left(), 10 - frac->deviceRect().top());
    const QRect denOnImage = den.translated(10 - frac->deviceRect().left(), 10 - frac->deviceRect().top());
    int slashInk = 0;
    for (int x = numOnImage.right() + 1; x < denOnImage.left(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            slashInk += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(slashInk, 0);
}

TEST(MmlLayout, ColumnWidthFixesColumnsAndShrinksWiderCells)
{
    const QString cells
        = QStringLiteral("<mtr><mtd><mi>a</mi></mtd><mtd><mi>wwwwwwww</mi></mtd></mtr></mtable></math>");
    auto table = [&](QtMmlDocument& document, const QString& columnwidth, bool pixels) {
        document.setUsePixelFont(pixels);
        const QString attribute
            = columnwidth.isEmpty() ? QString() : QStringLiteral(" columnwidth=\"%1\"").arg(columnwidth);
        EXPECT_TRUE(
            document.setContent(QStringLiteral("<math><mtable") + attribute + QStringLiteral(">") + cells));
    };
    auto cellRect = [](QtMmlDocument& document, int column) {
        MmlNode* cell = Find(document.mmlDocument()->rootNode(), Mml::MtdNode);
        for (int i = 0; i < column; ++i)
            cell = cell->nextSibling();
        return cell->deviceRect();
    };
    auto contentPoints = [](QtMmlDocument& document) {
        MmlNode* cell = Find(document.mmlDocument()->rootNode(), Mml::MtdNode)->nextSibling();
        return cell->firstChild()->font().pointSize();
    };

    QtMmlDocument natural;
    table(natural, QString(), false);
    const int wide = cellRect(natural, 1).width();
    EXPECT_EQ(contentPoints(natural), 16);

    // A fixed first column ("50px", the last value repeats for the second):
    // both columns are 50 pixels wide.
    QtMmlDocument fixed;
    table(fixed, QStringLiteral("50px"), false);
    EXPECT_EQ(cellRect(fixed, 0).width(), 50);
    EXPECT_EQ(cellRect(fixed, 1).width(), 50);
    ASSERT_GT(wide, 50);
    // The wide cell went down script levels until it fits.
    EXPECT_LT(contentPoints(fixed), 16);
    MmlNode* content = Find(fixed.mmlDocument()->rootNode(), Mml::MtdNode)->nextSibling()->firstChild();
    EXPECT_LE(content->myRect().width(), 50);

    // "auto" keeps the widest cell; a bad value is ignored.
    QtMmlDocument mixed;
    table(mixed, QStringLiteral("50px auto"), false);
    EXPECT_EQ(cellRect(mixed, 0).width(), 50);
    EXPECT_EQ(cellRect(mixed, 1).width(), wide);
    QtMmlDocument bad;
    table(bad, QStringLiteral("nonsense"), false);
    EXPECT_EQ(cellRect(bad, 1).width(), wide);

    // Too narrow for any size: shrinks to 4 points and stops.
    QtMmlDocument tiny;
    table(tiny, QStringLiteral("2px"), false);
    EXPECT_EQ(contentPoints(tiny), 4);
    EXPECT_EQ(cellRect(tiny, 1).width(), 2);

    // Pixel fonts do not shrink; the column keeps its fixed width.
    QtMmlDocument pixels;
    table(pixels, QStringLiteral("50px"), true);
    EXPECT_EQ(cellRect(pixels, 1).width(), 50);
    MmlNode* pixelCell = Find(pixels.mmlDocument()->rootNode(), Mml::MtdNode)->nextSibling();
    EXPECT_EQ(pixelCell->firstChild()->font().pixelSize(), 22);
}

TEST(MmlLayout, FencesStretchToTheirContent)
{
    QtMmlDocument plain;
    QtMmlDocument tall;
    ASSERT_TRUE(plain.setContent(QStringLiteral("<math><mo>(</mo><mi>x</mi><mo>)</mo></math>")));
    ASSERT_TRUE(tall.setContent(QStringLiteral(
        "<math><mo>(</mo><mfrac><mfrac><mi>a</mi><mi>b</mi></mfrac><mi>c</mi></mfrac><mo>)</mo></math>")));
    MmlNode* open = Find(tall.mmlDocument()->rootNode(), Mml::MoNode);
    MmlNode* frac = Find(tall.mmlDocument()->rootNode(), Mml::MfracNode);
    EXPECT_TRUE(open->isStretched());
    EXPECT_GE(open->deviceRect().height(), frac->deviceRect().height());
    EXPECT_FALSE(Find(plain.mmlDocument()->rootNode(), Mml::MoNode)->isStretched());
}

TEST(MmlLayout, PaintingDrawsTheFormulaWhereAsked)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<math><mfrac><mn>1</mn><mn>2</mn></mfrac></math>")));
    const QSize size = document.size();
    QImage image(size + QSize(40, 40), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        document.paint(&painter, QPoint(20, 20));
    }
    int inked = 0;
    bool outside = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            ++inked;
            if (!QRect(QPoint(20, 20), size).adjusted(-1, -1, 1, 1).contains(x, y))
                outside = true;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_FALSE(outside);
}

TEST(MmlLayout, PaddedGroupsReportTheirOwnBox)
{
    QtMmlDocument plain;
    QtMmlDocument padded;
    ASSERT_TRUE(plain.setContent(QStringLiteral("<math><mi>x</mi></math>")));
    ASSERT_TRUE(padded.setContent(QStringLiteral(
        "<math><mpadded width=\"+10px\" depth=\"0px\" height=\"200%\"><mi>x</mi></mpadded></math>")));
    MmlNode* node = Find(padded.mmlDocument()->rootNode(), Mml::MpaddedNode);
    MmlNode* x = Find(plain.mmlDocument()->rootNode(), Mml::MiNode);
    EXPECT_EQ(node->myRect().width(), x->myRect().width() + 10);
    EXPECT_EQ(node->myRect().bottom() + 1, 0);
    EXPECT_EQ(-node->myRect().top(), -2 * x->myRect().top());
}

// Rows of pixels that hold ink, as one text per row ("#" for ink).
QStringList Ink(const QtMmlDocument& document, Qt::LayoutDirection direction)
{
    QImage image(document.size() + QSize(4, 4), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setLayoutDirection(direction);
        painter.setPen(Qt::black);
        document.paint(&painter, QPoint(2, 2));
    }
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) == qRgb(255, 255, 255) ? QLatin1Char(' ') : QLatin1Char('#');
        rows << row;
    }
    return rows;
}

TEST(MmlLayout, LoadedTextKeepsLeftToRightOrderInARightToLeftPainter)
{
    QtMmlDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<math><mn>-5</mn></math>")));
    EXPECT_EQ(Ink(document, Qt::RightToLeft), Ink(document, Qt::LeftToRight));
    // A copy carries no marks: its text follows the painter.
    const QtMmlDocument copy(document);
    EXPECT_NE(Ink(copy, Qt::RightToLeft), Ink(copy, Qt::LeftToRight));
}

TEST(MmlWidget, SizeHintAndFontSizeLimits)
{
    QtMmlWidget widget;
    EXPECT_EQ(widget.sizeHint(), QSize(100, 50));
    widget.setBaseFontPointSize(3);
    EXPECT_EQ(widget.baseFontPointSize(), 16);
    ASSERT_TRUE(widget.setContent(QStringLiteral("<math><mi>x</mi></math>")));
    const QSize at16 = widget.sizeHint();
    widget.setBaseFontPointSize(32);
    EXPECT_GT(widget.sizeHint().height(), at16.height());
}

} // namespace MmlDocumentTestNs
