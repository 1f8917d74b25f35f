#include "datacommon/symbols/ZDataSymbol.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <limits>

namespace DataSymbolTestNs {

using Shape = ZDataSymbol::SymbolShape;

constexpr Shape ShapeOf(int value)
{
    return static_cast<Shape>(value);
}

// A few entries of the standard list, by position.
struct StandardEntry
{
    int index;
    unsigned int argb;
};
const StandardEntry kStandardSamples[] = { { 0, 0xFF7F00FFu }, { 1, 0xFFFF0000u }, { 8, 0xFF4242C8u },
    { 9, 0xFF42C842u }, { 17, 0xFF85C842u }, { 34, 0xFFB4783Cu }, { 50, 0xFF5AB400u } };

class DataSymbolTest : public ::testing::Test
{
protected:
    void SetUp() override { ZDataSymbol::InitializeStandardColors(); }
};

QDomElement NewElement(QDomDocument& document, const char* xml)
{
    EXPECT_TRUE(document.setContent(QString::fromUtf8(xml)));
    return document.documentElement();
}

TEST_F(DataSymbolTest, StandardColorsAreTheFiftyOneInOrder)
{
    ASSERT_EQ(ZDataSymbol::sStandardColors.size(), 51);
    for (const auto& entry : kStandardSamples) {
        SCOPED_TRACE(entry.index);
        EXPECT_EQ(ZDataSymbol::sStandardColors.at(entry.index).GetARGB(), entry.argb);
    }
}

TEST_F(DataSymbolTest, SequenceGivesShapesAndColorsInTurn)
{
    const auto& colors = ZDataSymbol::sStandardColors;
    for (int call = 1; call <= 9; ++call) {
        SCOPED_TRACE(call);
        const ZDataSymbol symbol = ZDataSymbol::NextSymbol();
        EXPECT_EQ(symbol.GetShape(), call - 1);
        EXPECT_EQ(symbol.GetColor(), colors.at(call - 1));
        EXPECT_EQ(symbol.GetColorIndex(), call - 1);
        EXPECT_EQ(symbol.GetSize(), 64);
    }

    const ZDataSymbol tenth = ZDataSymbol::NextSymbol();
    EXPECT_EQ(tenth.GetShape(), 0);
    EXPECT_EQ(tenth.GetColor(), colors.at(9));

    ZDataSymbol last;
    for (int call = 11; call <= 52; ++call)
        last = ZDataSymbol::NextSymbol();
    // 52 = one colour cycle of 51 plus one; shapes cycle by 9: (52 - 1) mod 9.
    EXPECT_EQ(last.GetColorIndex(), 0);
    EXPECT_EQ(last.GetColor().GetARGB(), 0xFF7F00FFu);
    EXPECT_EQ(last.GetShape(), 51 % 9);
}

TEST_F(DataSymbolTest, ResetStartsTheSequenceAgain)
{
    for (int i = 0; i < 20; ++i)
        ZDataSymbol::NextSymbol();
    ZDataSymbol::NextColorOnly();

    ZDataSymbol::Reset();
    const ZDataSymbol first = ZDataSymbol::NextSymbol();
    EXPECT_EQ(first.GetShape(), 0);
    EXPECT_EQ(first.GetColorIndex(), 0);
    EXPECT_EQ(first.GetColor().GetARGB(), 0xFF7F00FFu);
}

TEST_F(DataSymbolTest, ColorAndShapeSequencesAdvanceSeparately)
{
    EXPECT_EQ(ZDataSymbol::NextColorOnly().GetARGB(), 0xFF7F00FFu);
    EXPECT_EQ(ZDataSymbol::NextColorOnly().GetARGB(), 0xFFFF0000u);
    EXPECT_EQ(ZDataSymbol::NextShapeOnly(), 0);

    const ZDataSymbol next = ZDataSymbol::NextSymbol();
    EXPECT_EQ(next.GetShape(), 1);
    EXPECT_EQ(next.GetColorIndex(), 2);
}

TEST_F(DataSymbolTest, RestoredStateHandsOutTheSameSymbolsAgain)
{
    for (int i = 0; i < 13; ++i)
        ZDataSymbol::NextSymbol();
    const ZDataSymbol::State saved = ZDataSymbol::SaveState();
    const ZDataSymbol expected = ZDataSymbol::NextSymbol();
    ZDataSymbol::NextSymbol();
    ZDataSymbol::NextColorOnly();

    ZDataSymbol::RestoreState(saved);
    const ZDataSymbol again = ZDataSymbol::NextSymbol();
    EXPECT_EQ(again.GetShape(), expected.GetShape());
    EXPECT_EQ(again.GetColorIndex(), expected.GetColorIndex());
    EXPECT_EQ(again.GetColor(), expected.GetColor());
}

TEST_F(DataSymbolTest, RestoredPositionOutsideTheListRestartsAtTheFirstColor)
{
    for (int index : { -7, 50, 51, 1000, std::numeric_limits<int>::max() }) {
        SCOPED_TRACE(index);
        ZDataSymbol::RestoreState({ index, ZDataSymbol::FirstShape });
        EXPECT_EQ(ZDataSymbol::NextColorOnly().GetARGB(), 0xFF7F00FFu);
    }
}

TEST_F(DataSymbolTest, EmptyStandardListNeverIndexesIt)
{
    ZDataSymbol::ClearAllStandardColors();
    ZDataSymbol::Reset();
    const ZColor before = ZDataSymbol::sCurrentDataSymbol.GetColor();

    const ZDataSymbol next = ZDataSymbol::NextSymbol();
    EXPECT_EQ(next.GetShape(), 0);
    EXPECT_EQ(next.GetColor(), before);
    EXPECT_EQ(next.GetColorIndex(), -1);
    EXPECT_EQ(ZDataSymbol::NextColorOnly(), before);

    ZDataSymbol::AddStandardColor(ZColor(0xFF123456u));
    EXPECT_EQ(ZDataSymbol::NextColorOnly().GetARGB(), 0xFF123456u);
    EXPECT_EQ(ZDataSymbol::NextColorOnly().GetARGB(), 0xFF123456u);
}

TEST(DataSymbolConstructionTest, EmptyListGetsTheSixFallbackColors)
{
    ZDataSymbol::ClearAllStandardColors();

    const ZDataSymbol symbol;
    ASSERT_EQ(ZDataSymbol::sStandardColors.size(), 6);
    EXPECT_EQ(ZDataSymbol::sStandardColors.at(0).GetARGB(), 0x00FF0000u);
    EXPECT_EQ(symbol.GetShape(), 6);
    EXPECT_EQ(symbol.GetSize(), 64);
    EXPECT_EQ(symbol.GetColorIndex(), 5);
    EXPECT_EQ(symbol.GetColor().GetARGB(), 0x00FFFF00u);
    EXPECT_EQ(symbol.GetImageBackroundColor().GetARGB(), 0u);

    ZDataSymbol::InitializeStandardColors();
    const ZDataSymbol later(ZDataSymbol::FirstShape);
    EXPECT_EQ(later.GetShape(), 0);
    EXPECT_EQ(later.GetColorIndex(), 50);
    EXPECT_EQ(later.GetColor().GetARGB(), 0xFF5AB400u);
    EXPECT_EQ(ZDataSymbol::EmptySymbol.GetShape(), ZDataSymbol::NoShape);
}

TEST_F(DataSymbolTest, NextColorAfterAHandSetColorIsTheFirstStandardColor)
{
    ZDataSymbol symbol;
    symbol.SetColor(ZColor(0xFF010203u));
    EXPECT_EQ(symbol.GetColorIndex(), -1);
    EXPECT_EQ(symbol.NextColor().GetARGB(), 0xFF7F00FFu);
    EXPECT_EQ(symbol.GetColorIndex(), 0);
    EXPECT_EQ(symbol.NextColor().GetARGB(), 0xFFFF0000u);

    // A symbol's own steps leave the process-wide sequence alone.
    EXPECT_EQ(ZDataSymbol::NextSymbol().GetColorIndex(), 0);
}

TEST_F(DataSymbolTest, NextShapeWrapsAfterTheLastShape)
{
    struct Case
    {
        int from;
        int to;
    };
    const Case cases[] = { { -1, 0 }, { 0, 1 }, { 7, 8 }, { 8, 0 }, { 9, 0 }, { 40, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ZDataSymbol symbol(ShapeOf(c.from));
        symbol.NextShape();
        EXPECT_EQ(symbol.GetShape(), c.to);
    }
}

TEST_F(DataSymbolTest, SettersKeepTheColorIndexOnlyWhenNothingChanges)
{
    const ZDataSymbol original = ZDataSymbol::NextSymbol(); // shape 0, index 0
    const ZColor color = original.GetColor();

    struct Case
    {
        const char* what;
        Shape shape;
        int size;
        ZColor color;
        int index;
    };
    const Case cases[] = {
        { "same", ShapeOf(0), 64, color, 0 },
        { "shape", ShapeOf(3), 64, color, -1 },
        { "size", ShapeOf(0), 12, color, -1 },
        { "colour", ShapeOf(0), 64, ZColor(0xFF000001u), -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZDataSymbol symbol(original);
        symbol.SetSymbol(c.shape, c.size, c.color);
        EXPECT_EQ(symbol.GetColorIndex(), c.index);
        EXPECT_EQ(symbol.GetShape(), c.shape);
        EXPECT_EQ(symbol.GetSize(), c.size);
        EXPECT_EQ(symbol.GetColor(), c.color);
    }

    ZDataSymbol symbol(original);
    symbol.SetShape(original.GetShape());
    symbol.SetColor(color);
    symbol.SetImageBackroundColor(ZColor(0xFF00FF00u));
    EXPECT_EQ(symbol.GetColorIndex(), 0);
    EXPECT_EQ(symbol.GetImageBackroundColor().GetARGB(), 0xFF00FF00u);
    symbol.SetShape(ShapeOf(4));
    EXPECT_EQ(symbol.GetColorIndex(), -1);
}

TEST_F(DataSymbolTest, EqualityComparesShapeAndColorOnly)
{
    ZDataSymbol a(ShapeOf(2));
    ZDataSymbol b(ShapeOf(2));
    a.SetSymbol(ShapeOf(2), 10, ZColor(0xFF112233u));
    b.SetSymbol(ShapeOf(2), 99, ZColor(0xFF112233u));
    b.SetImageBackroundColor(ZColor(0xFFFFFFFFu));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    ZDataSymbol otherShape(b);
    otherShape.SetShape(ShapeOf(3));
    ZDataSymbol otherColor(b);
    otherColor.SetColor(ZColor(0xFF112234u));
    EXPECT_NE(a, otherShape);
    EXPECT_NE(a, otherColor);
}

TEST(DataSymbolColorTest, HsvToRgb)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        unsigned int hue;
        double saturation;
        double value;
        unsigned int argb;
    };
    const Case cases[] = {
        { 0, 1, 1, 0xFFFF0000u },
        { 120, 1, 1, 0xFF00FF00u },
        { 360, 1, 1, 0xFFFF0000u },
        { 30, 1, 1, 0xFFFF8000u }, // half-way channel rounds 127.5 up
        { 60, 1, 1, 0xFFFFFF00u },
        { 300, 1, 1, 0xFFFF00FFu },
        { 359, 1, 1, 0xFFFF0004u },
        { 240, 0.5, 0.8, 0xFF6666CCu },
        { 77, 0, 0.5, 0xFF808080u }, // no saturation: grey whatever the hue
        { 200, 1, 0, 0xFF000000u },
        { 361, 1, 1, 0u },
        { 0, 1.0001, 1, 0u },
        { 0, -0.1, 1, 0u },
        { 0, 1, 1.5, 0u },
        { 0, 1, -0.01, 0u },
        { 0, nan, 1, 0u },
        { 0, 1, nan, 0u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " " << c.saturation << " " << c.value);
        EXPECT_EQ(ZDataSymbol::HSVtoRGB(c.hue, c.saturation, c.value).GetARGB(), c.argb);
    }
}

TEST_F(DataSymbolTest, SaveWritesShapeAndColorOnly)
{
    struct Case
    {
        int shape;
        unsigned int argb;
        const char* shapeText;
        const char* colorText;
    };
    const Case cases[] = {
        { -1, 0xFF7F00FFu, "-1", "4286513407" },
        { 8, 0x00000000u, "8", "0" },
        { 3, 0xFFFFFFFFu, "3", "4294967295" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shapeText);
        ZDataSymbol symbol;
        symbol.SetSymbol(ShapeOf(c.shape), 17, ZColor(c.argb));
        symbol.SetImageBackroundColor(ZColor(0xFF00FF00u));

        QDomDocument document;
        QDomElement element = document.createElement("DataSymbol");
        symbol.Save(element);
        EXPECT_EQ(element.attributes().count(), 2);
        EXPECT_EQ(element.attribute("Shape"), c.shapeText);
        EXPECT_EQ(element.attribute("RGBColor"), c.colorText);
        EXPECT_FALSE(element.hasChildNodes());

        ZDataSymbol reread;
        reread.Open(element);
        EXPECT_EQ(reread.GetShape(), c.shape);
        EXPECT_EQ(reread.GetColor().GetARGB(), c.argb);
    }
}

TEST_F(DataSymbolTest, OpenReadsEitherColorForm)
{
    struct Case
    {
        const char* xml;
        int shape;
        unsigned int argb;
    };
    // The symbol opened starts with shape 2 and colour 0xFF010203.
    const Case cases[] = {
        { R"(<S Shape="5" RGBColor="4278190335"/>)", 5, 0xFF0000FFu },
        { R"(<S Shape="-1"/>)", -1, 0xFF010203u },
        { R"(<S/>)", 2, 0xFF010203u },
        { R"(<S Shape="abc" RGBColor="12x"/>)", 0, 0u },
        { R"(<S RGBColor="4294967296"/>)", 2, 0u },
        { R"(<S RGBColor="4286513407"><Color A="255" R="0" G="128" B="0"/></S>)", 2, 0xFF008000u },
        { R"(<S><Color R="255"/></S>)", 2, 0x00FF0000u },
        { R"(<S><Color A="255" R="1" G="green" B="2"/></S>)", 2, 0xFF010002u },
        // The components are added in 32-bit arithmetic, as the older files did.
        { R"(<S><Color A="256" R="0" G="0" B="7"/></S>)", 2, 0x00000007u },
        { R"(<S><Color A="255" R="-1" G="0" B="0"/></S>)", 2, 0xFEFF0000u },
        { R"(<S><Other/><Color A="1" R="2" G="3" B="4"/></S>)", 2, 0x01020304u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        ZDataSymbol symbol(ShapeOf(2));
        symbol.SetColor(ZColor(0xFF010203u));
        symbol.SetImageBackroundColor(ZColor(0xFF00FF00u));

        QDomDocument document;
        QDomElement element = NewElement(document, c.xml);
        symbol.Open(element);
        EXPECT_EQ(symbol.GetShape(), c.shape);
        EXPECT_EQ(symbol.GetColor().GetARGB(), c.argb);
        EXPECT_EQ(symbol.GetSize(), 64);
        EXPECT_EQ(symbol.GetImageBackroundColor().GetARGB(), 0xFF00FF00u);
    }
}

} // namespace DataSymbolTestNs
