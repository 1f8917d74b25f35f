#include "base/xml/DomUtils.h"
#include "base/format/ZNumberFormatter.h"
#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"

#include <QDomDocument>
#include <QDomElement>
#include <QLine>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace DomUtilsTestNs {

// A document whose root element is the parent the helpers write into.
struct Doc
{
    QDomDocument document;
    QDomElement root;

    Doc()
    {
        root = document.createElement(QStringLiteral("Root"));
        document.appendChild(root);
    }

    // A parent parsed from XML text, for reading what older or damaged files hold.
    explicit Doc(const char* xml)
    {
        QString error;
        if (!document.setContent(QString::fromUtf8(xml), &error))
            ADD_FAILURE() << "bad test XML: " << error.toStdString();
        root = document.documentElement();
    }

    QString Attribute(const char* child, const char* name) const
    {
        return root.firstChildElement(QString::fromLatin1(child)).attribute(QString::fromLatin1(name));
    }
};

// Same double, including the sign of zero; NaN matches NaN.
bool SameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

const double kAwkwardReals[] = {
    0.1,
    1.0 / 3.0,
    98765.4321,
    1e-300,
    -0.0,
    0.1 + 0.2,
    2500000.0,
    3.14159265358979,
    -123456789.123456789,
    5e-324,
    std::numeric_limits<double>::max(),
    -1.7976931348623158e307,
};

// Writes with one helper and reads back with its partner into a fresh value.
template<typename T>
T ElementRoundTrip(bool (*write)(QDomElement&, const QString&, const T&),
    bool (*read)(const QDomElement&, const QString&, T&), const T& value)
{
    Doc doc;
    EXPECT_TRUE(write(doc.root, QStringLiteral("G"), value));
    T back {};
    EXPECT_TRUE(read(doc.root, QStringLiteral("G"), back));
    return back;
}

} // namespace DomUtilsTestNs

using DomUtilsTestNs::Doc;
using DomUtilsTestNs::SameDouble;

TEST(DomUtilsTest, IntegerGeometryRoundTrips)
{
    using namespace DomUtilsTestNs;
    const QRect rects[] = { QRect(10, 20, 30, 40), QRect(-5, -7, 0, 0), QRect(INT_MAX - 9, INT_MIN, 9, 1) };
    for (const QRect& r : rects)
        EXPECT_EQ(ElementRoundTrip<QRect>(&DomUtils::WriteRect, &DomUtils::ReadRect, r), r);
    const QSize sizes[] = { QSize(640, 480), QSize(-1, -1), QSize(INT_MAX, INT_MIN) };
    for (const QSize& s : sizes)
        EXPECT_EQ(ElementRoundTrip<QSize>(&DomUtils::WriteSize, &DomUtils::ReadSize, s), s);
    const QPoint points[] = { QPoint(3, -4), QPoint(INT_MIN, INT_MAX) };
    for (const QPoint& p : points)
        EXPECT_EQ(ElementRoundTrip<QPoint>(&DomUtils::WritePoint, &DomUtils::ReadPoint, p), p);
    const QLine lines[] = { QLine(1, 2, 3, 4), QLine(INT_MIN, 0, INT_MAX, -1) };
    for (const QLine& l : lines)
        EXPECT_EQ(ElementRoundTrip<QLine>(&DomUtils::WriteLine, &DomUtils::ReadLine, l), l);
}

// Every real component comes back as the very same double.
TEST(DomUtilsTest, RealGeometryRoundTripsExactly)
{
    using namespace DomUtilsTestNs;
    for (double v : kAwkwardReals) {
        SCOPED_TRACE(DomUtils::RealToText(v).toStdString());
        const QRectF rect = ElementRoundTrip<QRectF>(
            &DomUtils::WriteRect, &DomUtils::ReadRect, QRectF(v, -v, 2 * v, v / 7));
        EXPECT_TRUE(SameDouble(rect.x(), v));
        EXPECT_TRUE(SameDouble(rect.y(), -v));
        EXPECT_TRUE(SameDouble(rect.width(), 2 * v));
        EXPECT_TRUE(SameDouble(rect.height(), v / 7));
        const QSizeF size
            = ElementRoundTrip<QSizeF>(&DomUtils::WriteSize, &DomUtils::ReadSize, QSizeF(v, 1 / v));
        EXPECT_TRUE(SameDouble(size.width(), v));
        EXPECT_TRUE(SameDouble(size.height(), 1 / v));
        const QPointF point
            = ElementRoundTrip<QPointF>(&DomUtils::WritePoint, &DomUtils::ReadPoint, QPointF(v, -v));
        EXPECT_TRUE(SameDouble(point.x(), v));
        EXPECT_TRUE(SameDouble(point.y(), -v));
        const QLineF line
            = ElementRoundTrip<QLineF>(&DomUtils::WriteLine, &DomUtils::ReadLine, QLineF(v, 0.5, -v, 3.5));
        EXPECT_TRUE(SameDouble(line.x1(), v));
        EXPECT_TRUE(SameDouble(line.x2(), -v));
        EXPECT_EQ(line.y1(), 0.5);
        EXPECT_EQ(line.y2(), 3.5);
    }
}

TEST(DomUtilsTest, RectangleElementForm)
{
    Doc doc;
    ASSERT_TRUE(DomUtils::WriteRect(doc.root, QStringLiteral("Bounds"), QRect(10, 20, 30, 40)));
    EXPECT_EQ(doc.root.childNodes().count(), 1);
    EXPECT_EQ(doc.Attribute("Bounds", "Left"), "10");
    EXPECT_EQ(doc.Attribute("Bounds", "Top"), "20");
    EXPECT_EQ(doc.Attribute("Bounds", "Width"), "30");
    EXPECT_EQ(doc.Attribute("Bounds", "Height"), "40");

    ASSERT_TRUE(DomUtils::WriteLine(doc.root, QStringLiteral("L"), QLineF(0.5, 1.5, 2.5, 3.5)));
    EXPECT_EQ(doc.Attribute("L", "x1"), "0.5");
    EXPECT_EQ(doc.Attribute("L", "y2"), "3.5");
    ASSERT_TRUE(DomUtils::WritePoint(doc.root, QStringLiteral("P"), QPointF(0.1, -2)));
    EXPECT_EQ(doc.Attribute("P", "X"), "0.1");
    EXPECT_EQ(doc.Attribute("P", "Y"), "-2");
}

// Two writes under one name give two children; readers take the first.
TEST(DomUtilsTest, RepeatedNameAppendsAndReaderTakesFirst)
{
    Doc doc;
    DomUtils::WriteSize(doc.root, QStringLiteral("Size"), QSize(1, 2));
    DomUtils::WriteSize(doc.root, QStringLiteral("Size"), QSize(3, 4));
    EXPECT_EQ(doc.root.elementsByTagName(QStringLiteral("Size")).count(), 2);
    QSize size;
    EXPECT_TRUE(DomUtils::ReadSize(doc.root, QStringLiteral("Size"), size));
    EXPECT_EQ(size, QSize(1, 2));
}

// An empty name writes onto the element itself; readers never read with one.
TEST(DomUtilsTest, EmptyNameAndNullElement)
{
    Doc doc;
    EXPECT_TRUE(DomUtils::WritePoint(doc.root, QString(), QPoint(7, 8)));
    EXPECT_EQ(doc.root.attribute("X"), "7");
    EXPECT_FALSE(doc.root.hasChildNodes());
    QPoint point(1, 1);
    EXPECT_FALSE(DomUtils::ReadPoint(doc.root, QString(), point));
    EXPECT_EQ(point, QPoint(1, 1));

    QDomElement null;
    EXPECT_TRUE(DomUtils::WriteSetup(null, QStringLiteral("X")).isNull());
    EXPECT_FALSE(DomUtils::WriteRect(null, QStringLiteral("R"), QRect(1, 2, 3, 4)));
    EXPECT_FALSE(DomUtils::WriteNumberFormatter(null, QStringLiteral("F"), ZNumberFormatter()));
    EXPECT_FALSE(DomUtils::WriteCheckListType(null, QStringLiteral("C"), ZCheckListType()));
    EXPECT_FALSE(DomUtils::WriteInt(null, QStringLiteral("A"), 1));
    EXPECT_FALSE(DomUtils::WriteBool(doc.root, QString(), true));
    EXPECT_FALSE(DomUtils::WriteDouble(doc.root, QString(), 1.0));
    int value = 5;
    EXPECT_FALSE(DomUtils::ReadInt(null, QStringLiteral("A"), value));
    EXPECT_FALSE(DomUtils::ReadInt(doc.root, QString(), value));
    EXPECT_EQ(value, 5);
    QRect rect(1, 2, 3, 4);
    EXPECT_FALSE(DomUtils::ReadRect(null, QStringLiteral("R"), rect));
    EXPECT_FALSE(DomUtils::ReadRect(doc.root, QStringLiteral("Missing"), rect));
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
}

// Components are stored as read; the first failing one becomes 0 and the
// ones after it keep their old values.
TEST(DomUtilsTest, DamagedRectangleIsReadUpToTheFailure)
{
    struct Case
    {
        const char* xml;
        bool result;
        QRect expected;
    };
    const QRect old(100, 200, 300, 400);
    const Case cases[] = {
        { "<R><B Left='1' Top='2' Width='3' Height='4'/></R>", true, QRect(1, 2, 3, 4) },
        { "<R><B Left='1' Top='2' Height='4'/></R>", false, QRect(QPoint(1, 2), QPoint(0, 599)) },
        { "<R><B Left='x' Top='2' Width='3' Height='4'/></R>", false,
            QRect(QPoint(0, 200), QPoint(399, 599)) },
        { "<R><B Left='1' Top='2' Width='3' Height='4.5'/></R>", false, QRect(1, 2, 3, 0) },
        // A far edge beyond the integer range counts as not converted.
        { "<R><B Left='2147483000' Top='0' Width='1000' Height='1'/></R>", false,
            QRect(QPoint(2147483000, 0), QPoint(2147482999, 599)) },
        { "<R><B Left='-2147483648' Top='0' Width='x' Height='1'/></R>", false,
            QRect(QPoint(INT_MIN, 0), QPoint(399, 599)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Doc doc(c.xml);
        QRect rect = old;
        EXPECT_EQ(DomUtils::ReadRect(doc.root, QStringLiteral("B"), rect), c.result);
        EXPECT_EQ(rect, c.expected);
    }

    Doc doc("<R><S Width='abc' Height='9'/><P X='1.5' Y=''/></R>");
    QSizeF size(5, 6);
    EXPECT_FALSE(DomUtils::ReadSize(doc.root, QStringLiteral("S"), size));
    EXPECT_EQ(size, QSizeF(0, 6));
    QPointF point(5, 6);
    EXPECT_FALSE(DomUtils::ReadPoint(doc.root, QStringLiteral("P"), point));
    EXPECT_EQ(point, QPointF(1.5, 0));
}

TEST(DomUtilsTest, DamagedLineIsNotStored)
{
    Doc doc("<R><L x1='1' y1='2' x2='3'/><M x1='1' y1='2' x2='3.5' y2='4'/></R>");
    QLineF realLine(9, 9, 9, 9);
    EXPECT_FALSE(DomUtils::ReadLine(doc.root, QStringLiteral("L"), realLine));
    EXPECT_EQ(realLine, QLineF(9, 9, 9, 9));
    QLine line(9, 9, 9, 9);
    EXPECT_FALSE(DomUtils::ReadLine(doc.root, QStringLiteral("M"), line));
    EXPECT_EQ(line, QLine(9, 9, 9, 9));
    EXPECT_TRUE(DomUtils::ReadLine(doc.root, QStringLiteral("M"), realLine));
    EXPECT_EQ(realLine, QLineF(1, 2, 3.5, 4));
}

TEST(DomUtilsTest, ReadPointsWalksChildrenOfThatName)
{
    Doc written;
    for (const QPointF& p : { QPointF(0.1, 0.2), QPointF(-1, 1e-300), QPointF(3, 4) }) {
        DomUtils::WritePoint(written.root, QStringLiteral("P"), p);
        DomUtils::WritePoint(written.root, QStringLiteral("Other"), QPointF(7, 7));
    }
    QVector<QPointF> points { QPointF(42, 42) };
    EXPECT_TRUE(DomUtils::ReadPoints(written.root, QStringLiteral("P"), points));
    EXPECT_EQ(points, (QVector<QPointF> { QPointF(0.1, 0.2), QPointF(-1, 1e-300), QPointF(3, 4) }));

    Doc damaged("<R><P X='1' Y='2'/><P X='3'/><P X='5' Y='6'/></R>");
    EXPECT_FALSE(DomUtils::ReadPoints(damaged.root, QStringLiteral("P"), points));
    EXPECT_EQ(points, QVector<QPointF> { QPointF(1, 2) });

    EXPECT_TRUE(DomUtils::ReadPoints(damaged.root, QStringLiteral("None"), points));
    EXPECT_TRUE(points.isEmpty());
}

TEST(DomUtilsTest, BooleanAttributes)
{
    Doc doc;
    DomUtils::WriteBool(doc.root, QStringLiteral("On"), true);
    DomUtils::WriteBool(doc.root, QStringLiteral("Off"), false);
    EXPECT_EQ(doc.root.attribute("On"), "TRUE");
    EXPECT_EQ(doc.root.attribute("Off"), "FALSE");

    struct Case
    {
        const char* text;
        bool value;
    };
    const Case cases[] = { { "TRUE", true }, { "1", true }, { "FALSE", false }, { "0", false },
        { "true", false }, { "yes", false }, { "2", false }, { " TRUE", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc.root.setAttribute(QStringLiteral("B"), QString::fromLatin1(c.text));
        bool value = !c.value;
        EXPECT_TRUE(DomUtils::ReadBool(doc.root, QStringLiteral("B"), value));
        EXPECT_EQ(value, c.value);
    }
    for (const bool start : { true, false }) {
        bool value = start;
        doc.root.setAttribute(QStringLiteral("Empty"), QString());
        EXPECT_FALSE(DomUtils::ReadBool(doc.root, QStringLiteral("Absent"), value));
        EXPECT_FALSE(DomUtils::ReadBool(doc.root, QStringLiteral("Empty"), value));
        EXPECT_EQ(value, start);
    }
}

TEST(DomUtilsTest, IntegerAttributes)
{
    Doc doc;
    DomUtils::WriteInt(doc.root, QStringLiteral("Min"), INT_MIN);
    DomUtils::WriteInt(doc.root, QStringLiteral("UMax"), UINT_MAX);
    EXPECT_EQ(doc.root.attribute("Min"), "-2147483648");
    EXPECT_EQ(doc.root.attribute("UMax"), "4294967295");
    int value = 0;
    unsigned int unsignedValue = 0;
    EXPECT_TRUE(DomUtils::ReadInt(doc.root, QStringLiteral("Min"), value));
    EXPECT_EQ(value, INT_MIN);
    EXPECT_TRUE(DomUtils::ReadInt(doc.root, QStringLiteral("UMax"), unsignedValue));
    EXPECT_EQ(unsignedValue, UINT_MAX);

    // Texts that do not convert leave the value as it was.
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = { { "42", true, 42 }, { "-17", true, -17 }, { "12abc", false, 99 },
        { "0x10", false, 99 }, { "1.5", false, 99 }, { "2147483648", false, 99 }, { "", false, 99 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc.root.setAttribute(QStringLiteral("I"), QString::fromLatin1(c.text));
        value = 99;
        EXPECT_EQ(DomUtils::ReadInt(doc.root, QStringLiteral("I"), value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    doc.root.setAttribute(QStringLiteral("I"), QStringLiteral("-1"));
    unsignedValue = 7;
    EXPECT_FALSE(DomUtils::ReadInt(doc.root, QStringLiteral("I"), unsignedValue));
    EXPECT_EQ(unsignedValue, 7u);
}

// Reals keep every bit through a save and open (older versions kept six
// significant digits, so 98765.4321 came back as 98765.4).
TEST(DomUtilsTest, DoubleAttributesRoundTripExactly)
{
    for (double v : DomUtilsTestNs::kAwkwardReals) {
        Doc doc;
        ASSERT_TRUE(DomUtils::WriteDouble(doc.root, QStringLiteral("D"), v));
        const QString text = doc.root.attribute("D");
        SCOPED_TRACE(text.toStdString());
        double back = 12345.0;
        EXPECT_TRUE(DomUtils::ReadDouble(doc.root, QStringLiteral("D"), back));
        EXPECT_TRUE(SameDouble(back, v));
    }
    const double special[] = { std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    for (double v : special) {
        Doc doc;
        DomUtils::WriteDouble(doc.root, QStringLiteral("D"), v);
        double back = 0.0;
        EXPECT_TRUE(DomUtils::ReadDouble(doc.root, QStringLiteral("D"), back));
        EXPECT_TRUE(SameDouble(back, v));
    }

    // The shortest text, not a padded one.
    struct Case
    {
        double value;
        const char* text;
    };
    const Case forms[] = { { 98765.4321, "98765.4321" }, { 0.1, "0.1" }, { 2500000.0, "2500000" },
        { -0.0, "-0" }, { 1e-300, "1e-300" } };
    for (const Case& c : forms)
        EXPECT_EQ(DomUtils::RealToText(c.value), QString::fromLatin1(c.text));
}

TEST(DomUtilsTest, DoubleAttributesFromOlderAndDamagedFiles)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        { "2.5e+06", true, 2500000.0 },
        { "3.14159", true, 3.14159 },
        { "98765.4", true, 98765.4 },
        { "abc", false, 0.0 },
        { "1,5", false, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Doc doc;
        doc.root.setAttribute(QStringLiteral("D"), QString::fromLatin1(c.text));
        double value = 77.0;
        EXPECT_EQ(DomUtils::ReadDouble(doc.root, QStringLiteral("D"), value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    Doc doc;
    double value = 77.0;
    EXPECT_FALSE(DomUtils::ReadDouble(doc.root, QStringLiteral("Absent"), value));
    EXPECT_EQ(value, 77.0);
}

namespace DomUtilsTestNs {

// A formatter with every saved setting away from its default.
ZNumberFormatter NonDefaultFormatter(NumericOutputFormatMode mode)
{
    ZNumberFormatter f;
    f.SetNumericOutputFormatMode(mode);
    f.SetFixedPrecision(5);
    f.SetSignificantFigures(7);
    f.SetEngineeringNotationDecimals(1);
    f.SetScientificNotationDigitsCount(9);
    f.SetAllowedRanges(-1.0 / 3.0, 98765.4321);
    f.SetAccuracy(0.1 + 0.2);
    f.SetAllowAutoTransitionToScientificNotation(false);
    f.SetScientificNotationExponentTransitionThresholds(-12, 13);
    f.SetAllowZeroThresholdDetection(true);
    f.SetZeroLevelThresholds(-1e-300, 0.1);
    return f;
}

} // namespace DomUtilsTestNs

TEST(DomUtilsTest, NumberFormatterRoundTrips)
{
    using DomUtilsTestNs::NonDefaultFormatter;
    const NumericOutputFormatMode modes[] = { ScientificNotationOutput, FixedDecimalsOutput,
        SignificantFiguresOutput, DateTimeOutput, LatitudeLongitudeOutput, DateTimeMillisecondsOutput };
    for (NumericOutputFormatMode mode : modes) {
        SCOPED_TRACE(mode);
        const ZNumberFormatter saved = NonDefaultFormatter(mode);
        Doc doc;
        ASSERT_TRUE(DomUtils::WriteNumberFormatter(doc.root, QStringLiteral("Fmt"), saved));
        ZNumberFormatter read;
        EXPECT_TRUE(DomUtils::ReadNumberFormatter(doc.root, QStringLiteral("Fmt"), read));
        EXPECT_TRUE(read == saved);
        EXPECT_EQ(read.GetAccuracy(), 0.1 + 0.2);
        EXPECT_EQ(read.GetAllowedRangeUpper(), 98765.4321);
    }

    // The default range limits and flags in their saved form.
    Doc doc;
    DomUtils::WriteNumberFormatter(doc.root, QStringLiteral("Fmt"), ZNumberFormatter());
    EXPECT_EQ(doc.Attribute("Fmt", "OutputFormatMode"), "1");
    EXPECT_EQ(doc.Attribute("Fmt", "SNThresholdAllowed"), "1");
    EXPECT_EQ(doc.Attribute("Fmt", "ZLThresholdAllowed"), "0");
    EXPECT_EQ(doc.Attribute("Fmt", "ZLLowerValue"), "-0");
    ZNumberFormatter read = NonDefaultFormatter(FixedDecimalsOutput);
    EXPECT_TRUE(DomUtils::ReadNumberFormatter(doc.root, QStringLiteral("Fmt"), read));
    EXPECT_TRUE(read == ZNumberFormatter());
    EXPECT_EQ(read.GetAllowedRangeLower(), -ZNumberFormatter::DefaultRangeLimit);
}

// A saved range is restored even when it lies wholly above or below the
// range the reading formatter had.
TEST(DomUtilsTest, NumberFormatterRangeReadsIntoAnyFormatter)
{
    struct Case
    {
        double savedLower, savedUpper, oldLower, oldUpper;
    };
    const Case cases[] = { { 5, 10, 0, 1 }, { -10, -5, 0, 1 }, { 0.25, 0.5, 0, 1 }, { -1e300, 1e300, 2, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedLower);
        ZNumberFormatter saved;
        saved.SetAllowedRanges(c.savedLower, c.savedUpper);
        Doc doc;
        DomUtils::WriteNumberFormatter(doc.root, QStringLiteral("Fmt"), saved);
        ZNumberFormatter read;
        read.SetAllowedRanges(c.oldLower, c.oldUpper);
        EXPECT_TRUE(DomUtils::ReadNumberFormatter(doc.root, QStringLiteral("Fmt"), read));
        EXPECT_EQ(read.GetAllowedRangeLower(), c.savedLower);
        EXPECT_EQ(read.GetAllowedRangeUpper(), c.savedUpper);
    }
}

// Engineering mode is read as scientific with the engineering decimals as
// its digit count.
TEST(DomUtilsTest, NumberFormatterEngineeringModeReadsAsScientific)
{
    Doc doc("<R><F OutputFormatMode='3' FixedDecimals='2' SignificantFigures='3' EngineeringNotation='2'"
            " ScientificNotation='6' RangeLower='-1' RangeUpper='1' Resolution='0' SNThresholdAllowed='1'"
            " SNLowerExponent='-4' SNUpperExponent='7' ZLThresholdAllowed='0' ZLLowerValue='0'"
            " ZLUpperValue='0'/></R>");
    ZNumberFormatter f;
    EXPECT_TRUE(DomUtils::ReadNumberFormatter(doc.root, QStringLiteral("F"), f));
    EXPECT_EQ(f.GetNumericOutputFormatMode(), ScientificNotationOutput);
    EXPECT_EQ(f.GetScientificNotationDigitsCount(), 2);
    EXPECT_EQ(f.GetEngineeringNotationDecimals(), 2);
}

TEST(DomUtilsTest, DamagedNumberFormatterStopsAtTheFailure)
{
    // No "Resolution" and nothing after it: the accuracy becomes 0 and the
    // later settings keep their values.
    Doc partial("<R><F OutputFormatMode='2' FixedDecimals='4' SignificantFigures='5' EngineeringNotation='1'"
                " ScientificNotation='6' RangeLower='-1' RangeUpper='1'/></R>");
    ZNumberFormatter f;
    f.SetAccuracy(0.5);
    f.SetAllowAutoTransitionToScientificNotation(false);
    f.SetScientificNotationExponentTransitionThresholds(-9, 9);
    EXPECT_FALSE(DomUtils::ReadNumberFormatter(partial.root, QStringLiteral("F"), f));
    EXPECT_EQ(f.GetNumericOutputFormatMode(), SignificantFiguresOutput);
    EXPECT_EQ(f.GetSignificantFigures(), 5);
    EXPECT_EQ(f.GetAllowedRangeUpper(), 1.0);
    EXPECT_EQ(f.GetAccuracy(), 0.0);
    EXPECT_FALSE(f.GetAllowAutoTransitionToScientificNotation());
    EXPECT_EQ(f.GetLowerScientificTransitionThresholdExponent(), -9);

    // A mode no formatter has is refused and the formatter keeps its own.
    for (const char* mode : { "7", "-1", "99999999" }) {
        SCOPED_TRACE(mode);
        Doc doc((std::string("<R><F OutputFormatMode='") + mode + "' FixedDecimals='4'/></R>").c_str());
        ZNumberFormatter g;
        EXPECT_FALSE(DomUtils::ReadNumberFormatter(doc.root, QStringLiteral("F"), g));
        EXPECT_TRUE(g == ZNumberFormatter());
    }

    // Digit counts out of range are clamped by the formatter.
    Doc clamped("<R><F OutputFormatMode='1' FixedDecimals='1000' SignificantFigures='-5'/></R>");
    ZNumberFormatter h;
    EXPECT_FALSE(DomUtils::ReadNumberFormatter(clamped.root, QStringLiteral("F"), h));
    EXPECT_EQ(h.GetFixedPrecision(), 15);
    EXPECT_EQ(h.GetSignificantFigures(), 1);
    EXPECT_EQ(h.GetEngineeringNotationDecimals(), 0);
}

TEST(DomUtilsTest, ListValuesRoundTripTheirIndexAndState)
{
    ZListType list;
    list.AddName(QStringLiteral("A"), true);
    list.AddName(QStringLiteral("B"), true);
    list.mCurrentIndex = 1;
    ZListWithStateType withState;
    withState.mNames = QStringList { "X", "Y", "Z" };
    withState.mCurrentIndex = 2;
    withState.mState = true;

    Doc doc;
    ASSERT_TRUE(DomUtils::WriteListType(doc.root, QStringLiteral("List"), list));
    ASSERT_TRUE(DomUtils::WriteListWithStateType(doc.root, QStringLiteral("WithState"), withState));
    EXPECT_EQ(doc.Attribute("List", "Index"), "1");
    EXPECT_FALSE(doc.root.firstChildElement("List").hasAttribute("Name"));
    EXPECT_EQ(doc.Attribute("WithState", "Enabled"), "1");
    EXPECT_EQ(doc.Attribute("WithState", "Index"), "2");

    // The owner's choices stay; only the index and state are read.
    ZListType readList;
    readList.mNames = QStringList { "A", "B" };
    EXPECT_TRUE(DomUtils::ReadListType(doc.root, QStringLiteral("List"), readList));
    EXPECT_EQ(readList.mCurrentIndex, 1);
    EXPECT_EQ(readList.mNames, QStringList({ "A", "B" }));
    ZListWithStateType readWithState;
    EXPECT_TRUE(DomUtils::ReadListWithStateType(doc.root, QStringLiteral("WithState"), readWithState));
    EXPECT_TRUE(readWithState.mState);
    EXPECT_EQ(readWithState.mCurrentIndex, 2);

    EXPECT_FALSE(DomUtils::ReadListType(doc.root, QStringLiteral("Missing"), readList));
    EXPECT_EQ(readList.mCurrentIndex, 1);

    Doc damaged("<R><L Index='abc' Enabled='7'/></R>");
    readWithState.mCurrentIndex = 5;
    readWithState.mState = false;
    EXPECT_TRUE(DomUtils::ReadListWithStateType(damaged.root, QStringLiteral("L"), readWithState));
    EXPECT_EQ(readWithState.mCurrentIndex, 0);
    EXPECT_TRUE(readWithState.mState);
}

TEST(DomUtilsTest, CheckListElementForm)
{
    ZCheckListType list;
    list.mNames = QStringList { "A", "B" };
    list.SetChecked(1, true);
    Doc doc;
    ASSERT_TRUE(DomUtils::WriteCheckListType(doc.root, QStringLiteral("Checks"), list));
    const QDomElement element = doc.root.firstChildElement("Checks");
    EXPECT_EQ(element.attribute("NumberOfNames"), "2");
    const QDomElement first = element.firstChildElement("CheckedItem");
    const QDomElement second = first.nextSiblingElement("CheckedItem");
    EXPECT_EQ(first.attribute("Name"), "A");
    EXPECT_EQ(first.attribute("Index"), "0");
    EXPECT_EQ(first.attribute("IsChecked"), "0");
    EXPECT_EQ(second.attribute("Name"), "B");
    EXPECT_EQ(second.attribute("Index"), "1");
    EXPECT_EQ(second.attribute("IsChecked"), "1");
    EXPECT_TRUE(second.nextSiblingElement().isNull());

    ZCheckListType read;
    EXPECT_TRUE(DomUtils::ReadCheckListType(doc.root, QStringLiteral("Checks"), read));
    EXPECT_EQ(read.mNames, list.mNames);
    EXPECT_FALSE(read.mChecked.value(0, true));
    EXPECT_TRUE(read.mChecked.value(1, false));
}

TEST(DomUtilsTest, CheckListsRoundTrip)
{
    ZCheckListType plain;
    plain.SetNames(QStringList { "one", "two", "", "four & <five>" });
    plain.SetChecked(0, true);
    plain.SetChecked(3, true);
    ZCheckListWithStateType withState;
    withState.mNames = plain.mNames;
    withState.mChecked = plain.mChecked;
    withState.mState = true;
    const ZCheckListType empty;

    Doc doc;
    DomUtils::WriteCheckListType(doc.root, QStringLiteral("Plain"), plain);
    DomUtils::WriteCheckListWithStateType(doc.root, QStringLiteral("WithState"), withState);
    DomUtils::WriteCheckListType(doc.root, QStringLiteral("Empty"), empty);
    EXPECT_EQ(doc.Attribute("WithState", "Enabled"), "1");

    // Through the saved text, as a file would carry it.
    Doc reopened(doc.document.toString().toUtf8().constData());
    ZCheckListType readPlain;
    EXPECT_TRUE(DomUtils::ReadCheckListType(reopened.root, QStringLiteral("Plain"), readPlain));
    EXPECT_EQ(readPlain, plain);
    ZCheckListWithStateType readWithState;
    EXPECT_TRUE(
        DomUtils::ReadCheckListWithStateType(reopened.root, QStringLiteral("WithState"), readWithState));
    EXPECT_EQ(readWithState, withState);
    ZCheckListType readEmpty;
    EXPECT_TRUE(DomUtils::ReadCheckListType(reopened.root, QStringLiteral("Empty"), readEmpty));
    EXPECT_EQ(readEmpty, empty);
}

// The entries read are the real children, whatever the saved count says, and
// an existing element reads as found; a state is stored only for a position
// of the names.
TEST(DomUtilsTest, DamagedCheckListReadsWhatItCan)
{
    struct Case
    {
        const char* xml;
        QStringList names;
        QList<int> checkedPositions;
        int storedStates;
    };
    const Case cases[] = {
        { "<R><C NumberOfNames='2000000000'><CheckedItem Name='A' Index='0' IsChecked='1'/></C></R>", { "A" },
            { 0 }, 1 },
        { "<R><C><CheckedItem Name='A' Index='0' IsChecked='1'/></C></R>", { "A" }, { 0 }, 1 },
        { "<R><C NumberOfNames='x'/></R>", {}, {}, 0 },
        { "<R><C NumberOfNames='2'><CheckedItem Name='A' Index='-3' IsChecked='1'/>"
          "<CheckedItem Name='B' Index='1000000' IsChecked='1'/></C></R>",
            { "A", "B" }, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Doc doc(c.xml);
        ZCheckListType value;
        EXPECT_TRUE(DomUtils::ReadCheckListType(doc.root, QStringLiteral("C"), value));
        EXPECT_EQ(value.mNames, c.names);
        EXPECT_EQ(value.mChecked.size(), c.storedStates);
        for (int position : c.checkedPositions)
            EXPECT_TRUE(value.mChecked.value(position));
    }

    // A missing index means position 0, as older files may have it.
    Doc noIndex("<R><C NumberOfNames='1' Enabled='1'><CheckedItem Name='A' IsChecked='1'/></C></R>");
    ZCheckListWithStateType value;
    EXPECT_TRUE(DomUtils::ReadCheckListWithStateType(noIndex.root, QStringLiteral("C"), value));
    EXPECT_TRUE(value.mState);
    EXPECT_TRUE(value.mChecked.value(0));
}
