#include "propertybrowser/metadata/ZPropertyMetaData.h"
#include "propertybrowser/metadata/MetaObjectUtils.h"

#include "doubles/LogCapture.h"

#include <QString>

#include <gtest/gtest.h>

namespace ZPropertyMetaDataTestNs {

QString Element(const QString& xml, const QString& element)
{
    return MetaObjectUtils::GetElementText(QStringLiteral("Rate"), xml, element);
}

} // namespace ZPropertyMetaDataTestNs

using ZPropertyMetaDataTestNs::Element;

TEST(ZPropertyMetaData, FacingAloneMakesOneElementDocument)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetFacing(PropertyFlags::BrowserFacing);
    const QString xml = metaData.GetXml();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(xml));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Rate"));
    EXPECT_EQ(root.childNodes().count(), 1);
    EXPECT_EQ(Element(xml, QStringLiteral("facing")), QStringLiteral("1"));
    EXPECT_TRUE(MetaObjectUtils::CheckFacing(QStringLiteral("Rate"), xml, PropertyFlags::BrowserFacing));
    EXPECT_FALSE(MetaObjectUtils::CheckFacing(QStringLiteral("Rate"), xml, PropertyFlags::ToolBarFacing));
}

TEST(ZPropertyMetaData, EmptyBuilderGivesNoTextAndLogsNoContent)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    LvTest::LogCapture log;
    EXPECT_TRUE(metaData.GetXml().isEmpty());
    EXPECT_EQ(log.Lines(), QStringList({ QStringLiteral("Bad XML: No content") }));
}

TEST(ZPropertyMetaData, CategoryPathUsesSeparatorCodeUnit)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetCategoryName(QStringLiteral("A"));
    metaData.AddSubCategory(QStringLiteral("B"));
    metaData.AddSubCategory(QStringLiteral("C"));
    const QString category = metaData.GetAttribute(QStringLiteral("Category"));
    ASSERT_EQ(category.size(), 5);
    EXPECT_EQ(category.at(1).unicode(), 0xD83D);
    EXPECT_EQ(category.at(3).unicode(), 0xD83D);
    // The lone surrogate survives the text and its reading.
    EXPECT_EQ(Element(metaData.GetXml(), QStringLiteral("Category")), category);
}

TEST(ZPropertyMetaData, ValueFormsOfListsAndRanges)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetEnumIconsAttribute({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("enumIcons")), QStringLiteral("a.png\tb.png\t"));

    metaData.SetDoubleAttributes(0.1, 2.5, 0.05, 2, 0);
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("minimum")), QStringLiteral("0.1"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("maximum")), QStringLiteral("2.5"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("singleStep")), QStringLiteral("0.05"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("precision")), QStringLiteral("2"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("exponent")), QStringLiteral("0"));

    LvTest::LogCapture log;
    metaData.SetIntAttributes(10, 5, 1);
    EXPECT_EQ(log.Lines(), QStringList({ QStringLiteral("Bad int range. min=10, max=5") }));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("minimum")), QStringLiteral("10"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("maximum")), QStringLiteral("5"));
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("singleStep")), QStringLiteral("1"));
}

TEST(ZPropertyMetaData, EmptyTextsAreNotStored)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetDisplayName(QStringLiteral("Rate"));
    metaData.SetDisplayName(QString());
    EXPECT_EQ(metaData.GetAttribute(QStringLiteral("displayName")), QStringLiteral("Rate"));
    EXPECT_FALSE(metaData.SetAttribute(QStringLiteral("suffix"), QString()));
}

TEST(ZPropertyMetaData, ElementsAreOrderedByCodeUnitsAndPairsFollow)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetFacing(PropertyFlags::AllFacing);
    metaData.SetDisplayName(QStringLiteral("Rate"));
    metaData.SetUserControlledUndoCommand(true);
    metaData.SetCategoryName(QStringLiteral("Display"));
    metaData.AddSignalSlotPair(
        QStringLiteral("2sliderPressed()"), QStringLiteral("1PositionSliderPressed()"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(metaData.GetXml()));
    QStringList tags;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        tags << e.tagName();
    EXPECT_EQ(tags,
        QStringList({ QStringLiteral("Category"), QStringLiteral("UserControlledUndoCommand"),
            QStringLiteral("displayName"), QStringLiteral("facing"), QStringLiteral("signalSlotPair") }));
    const QDomElement pair = document.documentElement().lastChildElement();
    EXPECT_EQ(pair.attribute(QStringLiteral("signal")), QStringLiteral("2sliderPressed()"));
    EXPECT_EQ(pair.attribute(QStringLiteral("slot")), QStringLiteral("1PositionSliderPressed()"));
}

TEST(ZPropertyMetaData, BuiltTextStaysUntilClear)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.SetFacing(PropertyFlags::BrowserFacing);
    const QString first = metaData.GetXml();
    metaData.SetVisible(false);
    EXPECT_EQ(metaData.GetXml(), first);
    metaData.Clear();
    metaData.SetVisible(false);
    EXPECT_EQ(Element(metaData.GetXml(), QStringLiteral("visible")), QStringLiteral("false"));
    EXPECT_TRUE(Element(metaData.GetXml(), QStringLiteral("facing")).isEmpty());
}

TEST(ZPropertyMetaData, InitializeWritesTheDefaults)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    metaData.Initialize(QStringLiteral("Sample rate"));
    const QString xml = metaData.GetXml();
    EXPECT_EQ(Element(xml, QStringLiteral("displayName")), QStringLiteral("Sample rate"));
    EXPECT_EQ(Element(xml, QStringLiteral("toolTip")), QStringLiteral("Sample rate"));
    EXPECT_EQ(Element(xml, QStringLiteral("enabled")), QStringLiteral("true"));
    EXPECT_EQ(Element(xml, QStringLiteral("facing")), QStringLiteral("7"));
    EXPECT_EQ(Element(xml, QStringLiteral("level")), QStringLiteral("7"));
    EXPECT_EQ(Element(xml, QStringLiteral("showSliderValue")), QStringLiteral("true"));
}

// Metadata text from a saved file or another object is checked whole: any
// unknown element or malformed value refuses all of it with a log line.
TEST(ZPropertyMetaData, OutsideTextIsCheckedWhole)
{
    struct Case
    {
        const char* body;
        bool accepted;
        const char* reason;
    };
    const Case cases[] = {
        { "<facing>3</facing><visible>TRUE</visible><Category>Display</Category>", true, "" },
        { "<minimum>0.5</minimum><maximum>2,3</maximum><constraint>0,0,10,5.5</constraint>", true, "" },
        { "<rx>[0-9]+</rx><enumIcons>a.png\tb.png\t</enumIcons><icon>run.ico</icon>", true, "" },
        { "<facing>1</facing><colour>red</colour>", false, "unknown element \"colour\"" },
        { "<facing>one</facing>", false, "element \"facing\" is not an integer" },
        { "<facing>1</facing><enabled>yes</enabled>", false, "element \"enabled\" is not true or false" },
        { "<minimum>1,2,3</minimum>", false, "element \"minimum\" is not a number or a pair of numbers" },
        { "<constraint>1,2</constraint>", false, "element \"constraint\" is not four numbers" },
        { "<rx>([a-z</rx>", false, "element \"rx\" is not a valid regular expression" },
        { "<icon>../../secret.png</icon>", false, "element \"icon\" is not a bare icon file name" },
        { "<enumIcons>a.png\t/etc/b.png\t</enumIcons>", false,
            "element \"enumIcons\" holds a name that is not a bare icon file name" },
        { "<facing>1<b>2</b></facing>", false, "element \"facing\" holds elements" },
        { "<signalSlotPair signal=\"2clicked()\" slot=\"1deleteLater()\"/>", false,
            "element \"signalSlotPair\" is not taken from outside text" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ZPropertyMetaData metaData(QStringLiteral("Rate"));
        metaData.SetFacing(PropertyFlags::MenuFacing);
        const QString before = metaData.GetXml();
        ZPropertyMetaData outside(QStringLiteral("Rate"));
        const QString text
            = QStringLiteral("<?xml version=\"1.0\"?><Rate>%1</Rate>").arg(QString::fromUtf8(c.body));
        LvTest::LogCapture log;
        EXPECT_EQ(metaData.SetXml(text), c.accepted);
        const QStringList expected = c.accepted
            ? QStringList()
            : QStringList({ QStringLiteral("Property metadata of \"Rate\" refused: %1")
                                .arg(QString::fromUtf8(c.reason)) });
        EXPECT_EQ(log.Lines(), expected);
        EXPECT_EQ(metaData.GetXml(), c.accepted ? text : before);
    }
}

TEST(ZPropertyMetaData, OutsideTextForAnotherPropertyIsRefused)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    LvTest::LogCapture log;
    EXPECT_FALSE(metaData.SetXml(QStringLiteral("<Count><facing>1</facing></Count>")));
    EXPECT_EQ(log.Lines(),
        QStringList({ QStringLiteral("Property metadata of \"Rate\" refused: no element \"Rate\"") }));
    EXPECT_TRUE(metaData.GetAttribute(QStringLiteral("facing")).isEmpty());
}

TEST(ZPropertyMetaData, TextThatIsNoXmlIsRefused)
{
    ZPropertyMetaData metaData(QStringLiteral("Rate"));
    LvTest::LogCapture log;
    EXPECT_FALSE(metaData.SetXml(QStringLiteral("<Rate><facing>1</Rate>")));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("Bad XML: ")));
}
