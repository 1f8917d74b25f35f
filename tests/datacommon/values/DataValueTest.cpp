#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include "base/format/ZNumberFormatter.h"
#include "support/EnglishTexts.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace DataValueTestNs {

constexpr quint32 kSelected = ZDataValue::Selected;
constexpr quint32 kExcluded = ZDataValue::Excluded;
constexpr quint32 kPreview = ZDataValue::Preview;
constexpr quint32 kNegativeRoot = ZDataValue::NegativeRoot;
constexpr quint32 kMarked = 0x10000000u;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ZDataValue Real(double number, quint32 attributes = 0)
{
    return ZDataValue(attributes, number);
}

ZDataValue WithKind(ZDataValue::Kind kind, double number, quint32 attributes = 0)
{
    ZDataValue value(number);
    value.SetFlags(attributes | kind);
    return value;
}

ZDataValue Imag(double number, quint32 attributes = 0)
{
    return WithKind(ZDataValue::ImaginaryKind, number, attributes);
}

ZDataValue TextKind(double number, quint32 attributes = 0)
{
    return WithKind(ZDataValue::TextKind, number, attributes);
}

ZDataValue Empty()
{
    return ZDataValue();
}

ZDataValue EmptyNan()
{
    return WithKind(ZDataValue::EmptyKind, kNan);
}

// Exact match of the flags word and the number (NaN matches NaN).
void ExpectSame(const ZDataValue& actual, const ZDataValue& expected)
{
    EXPECT_EQ(actual.GetFlags(), expected.GetFlags()) << std::hex << actual.GetFlags();
    if (std::isnan(expected.GetNumber()))
        EXPECT_TRUE(std::isnan(actual.GetNumber())) << actual.GetNumber();
    else
        EXPECT_EQ(actual.GetNumber(), expected.GetNumber());
}

using Binary = std::function<ZDataValue(const ZDataValue&, const ZDataValue&)>;
using Unary = std::function<ZDataValue(const ZDataValue&)>;

TEST(DataValueTest, ConstructionAndAssignmentKeepTheRightBits)
{
    ExpectSame(ZDataValue(), WithKind(ZDataValue::EmptyKind, 0.0));
    ExpectSame(ZDataValue(2.5), WithKind(ZDataValue::RealKind, 2.5));
    // The low byte of the attributes argument never becomes the kind.
    ExpectSame(ZDataValue(kSelected | 0xFFu, 3.0), WithKind(ZDataValue::RealKind, 3.0, kSelected));

    ZDataValue selected = Imag(4.0, kSelected);
    selected = 7.0;
    ExpectSame(selected, Real(7.0, kSelected));

    ZDataValue copy(selected);
    ExpectSame(copy, selected);
    copy.SetEmpty();
    ExpectSame(copy, Empty());

    EXPECT_EQ(
        ZDataValue::CompositeAttributes(Imag(1, kSelected), TextKind(1, kExcluded)), kSelected | kExcluded);
    EXPECT_EQ(ZDataValue::CompositeAttributes(Real(1, kPreview), kMarked | 0x3u), kPreview | kMarked);
}

TEST(DataValueTest, ArithmeticOfTwoValues)
{
    struct Case
    {
        const char* name;
        Binary op;
        ZDataValue a, b, expected;
    };
    const Binary add = [](const ZDataValue& a, const ZDataValue& b) { return a + b; };
    const Binary sub = [](const ZDataValue& a, const ZDataValue& b) { return a - b; };
    const Binary mul = [](const ZDataValue& a, const ZDataValue& b) { return a * b; };
    const Binary div = [](const ZDataValue& a, const ZDataValue& b) { return a / b; };
    const Case cases[] = {
        { "real + empty", add, Real(2), Empty(), Empty() },
        { "empty + real", add, Empty(), Real(2), Empty() },
        { "empty + empty", add, Empty(), Empty(), Empty() },
        { "real + real", add, Real(2), Real(3), Real(5) },
        { "real - real", sub, Real(2), Real(3), Real(-1) },
        { "real / 0", div, Real(1), Real(0), Real(kInf) },
        { "imaginary + real", add, Imag(2), Real(3), Empty() },
        { "real * imaginary", mul, Real(2), Imag(3), Empty() },
        { "imaginary + imaginary", add, Imag(2), Imag(3), Imag(5) },
        { "imaginary * imaginary", mul, Imag(2), Imag(2), Real(-4) },
        { "imaginary / imaginary", div, Imag(2), Imag(2), Real(1) },
        { "attributes of both", add, Real(1, kSelected), Real(1, kExcluded), Real(2, kSelected | kExcluded) },
        { "i*i keeps attributes", mul, Imag(3, kSelected), Imag(2, kPreview),
            Real(-6, kSelected | kPreview) },
        // The left operand's kind stays; the right one gives only attributes.
        { "text + real", add, TextKind(1), Real(2), TextKind(3) },
        { "real + text", add, Real(1), TextKind(2), Real(3) },
        { "invalid marks travel", sub, Real(5, kMarked), Real(2), Real(3, kMarked) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(c.op(c.a, c.b), c.expected);
    }
}

TEST(DataValueTest, ArithmeticWithADouble)
{
    struct Case
    {
        const char* name;
        ZDataValue actual, expected;
    };
    const Case cases[] = {
        { "empty + 2", Empty() + 2.0, Empty() },
        { "2 + empty", 2.0 + Empty(), Empty() },
        { "real + 3", Real(2, kSelected) + 3.0, Real(5, kSelected) },
        { "10 - real", 10.0 - Real(4), Real(6) },
        { "real * 2", Real(4, kPreview) * 2.0, Real(8, kPreview) },
        { "1 / real", 1.0 / Real(4), Real(0.25) },
        { "real / 2", Real(5) / 2.0, Real(2.5) },
        { "imaginary * 2", Imag(2) * 2.0, Empty() },
        { "2 - imaginary", 2.0 - Imag(2), Empty() },
        { "text kind becomes real", TextKind(1, kExcluded) + 1.0, Real(2, kExcluded) },
        { "-real", -Real(3, kSelected), Real(-3, kSelected) },
        { "-imaginary", -Imag(3), Empty() },
        { "-empty", -Empty(), Empty() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(c.actual, c.expected);
    }
}

TEST(DataValueTest, CompoundAssignment)
{
    struct Case
    {
        const char* name;
        ZDataValue left;
        std::function<void(ZDataValue&)> op;
        ZDataValue expected;
    };
    const Case cases[] = {
        { "real += real", Real(2, kSelected), [](ZDataValue& v) { v += Real(3, kExcluded); },
            Real(5, kSelected | kExcluded) },
        { "imaginary *= imaginary", Imag(2), [](ZDataValue& v) { v *= Imag(3); }, Real(-6) },
        { "imaginary /= imaginary", Imag(6), [](ZDataValue& v) { v /= Imag(3); }, Real(2) },
        { "real -= empty", Real(2, kSelected), [](ZDataValue& v) { v -= Empty(); }, Empty() },
        { "empty += real", Empty(), [](ZDataValue& v) { v += Real(3); }, Empty() },
        { "real += imaginary", Real(2, kSelected), [](ZDataValue& v) { v += Imag(3); }, Real(2, kSelected) },
        { "imaginary *= real", Imag(2), [](ZDataValue& v) { v *= Real(3); }, Imag(2) },
        { "real += 1.5", Real(2, kSelected), [](ZDataValue& v) { v += 1.5; }, Real(3.5, kSelected) },
        { "text kind *= 2 stays text", TextKind(2), [](ZDataValue& v) { v *= 2.0; }, TextKind(4) },
        { "imaginary += 1", Imag(2), [](ZDataValue& v) { v += 1.0; }, Imag(2) },
        { "empty /= 2", Empty(), [](ZDataValue& v) { v /= 2.0; }, Empty() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataValue value = c.left;
        c.op(value);
        ExpectSame(value, c.expected);
    }
}

TEST(DataValueTest, FunctionsOfOneValue)
{
    struct Case
    {
        const char* name;
        Unary f;
        ZDataValue in, expected;
    };
    const Unary sq = &ZDataValue::Sq;
    const Unary sqrt = &ZDataValue::Sqrt;
    const Unary cube = &ZDataValue::Cube;
    const Unary cubert = &ZDataValue::Cubert;
    const Unary log = &ZDataValue::Log;
    const Unary exp = &ZDataValue::Exp;
    const Case cases[] = {
        { "sqrt of -4", sqrt, Real(-4, kSelected), Imag(2, kSelected) },
        { "sq of imaginary 2", sq, Imag(2), Real(-4) },
        { "sqrt of 4, negative root", sqrt, Real(4, kNegativeRoot), Real(-2, kNegativeRoot) },
        { "sqrt of 9", sqrt, Real(9), Real(3) },
        { "sqrt of imaginary", sqrt, Imag(4), EmptyNan() },
        { "sqrt of empty", sqrt, Empty(), Empty() },
        { "sq of -3", sq, Real(-3, kPreview), Real(9, kPreview) },
        { "cube of -2", cube, Real(-2), Real(-8) },
        { "cube of imaginary", cube, Imag(2), EmptyNan() },
        { "cube root of -8", cubert, Real(-8), Real(-2) },
        { "cube root of 27", cubert, Real(27), Real(3) },
        { "cube root of imaginary", cubert, Imag(8), EmptyNan() },
        { "log of 0", log, Real(0), Real(-kInf) },
        { "log of -1", log, Real(-1), EmptyNan() },
        { "log of NaN", log, Real(kNan), Real(kNan) },
        { "log of imaginary", log, Imag(1), EmptyNan() },
        { "log of empty", log, Empty(), Empty() },
        { "exp of 0", exp, Real(0, kSelected), Real(1, kSelected) },
        { "exp of imaginary", exp, Imag(0), EmptyNan() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(c.f(c.in), c.expected);
    }
}

TEST(DataValueTest, PowerAndRemainder)
{
    struct Case
    {
        const char* name;
        ZDataValue actual, expected;
    };
    const Case cases[] = {
        { "2^10", ZDataValue::Pow(Real(2, kSelected), Real(10, kExcluded)),
            Real(1024, kSelected | kExcluded) },
        { "imaginary base", ZDataValue::Pow(Imag(2), Real(2)), EmptyNan() },
        { "imaginary base, double exponent", ZDataValue::Pow(Imag(2), 2.0), EmptyNan() },
        // Emptiness is decided before imaginariness.
        { "empty with imaginary", ZDataValue::Pow(Empty(), Imag(2)), Empty() },
        { "double base", ZDataValue::Pow(2.0, Real(3, kPreview)), Real(8, kPreview) },
        { "double exponent", ZDataValue::Pow(Real(9), 0.5), Real(3) },
        { "7 mod 3", ZDataValue::FMod(Real(7), Real(3)), Real(1) },
        { "-7 mod 3", ZDataValue::FMod(Real(-7), 3.0), Real(-1) },
        { "7 mod empty", ZDataValue::FMod(7.0, Empty()), Empty() },
        { "mod imaginary", ZDataValue::FMod(Real(7), Imag(3)), EmptyNan() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(c.actual, c.expected);
    }
}

TEST(DataValueTest, ComparisonTable)
{
    struct Case
    {
        const char* name;
        ZDataValue a, b;
        bool eq, ne, ge, le, gt, lt;
    };
    const Case cases[] = {
        { "empty, empty", Empty(), Empty(), true, false, true, true, false, false },
        { "real, empty", Real(1), Empty(), false, true, false, false, false, false },
        { "empty, real", Empty(), Real(1), false, true, false, false, false, false },
        { "imaginary, empty", Imag(1), Empty(), false, false, false, false, false, false },
        { "empty, imaginary", Empty(), Imag(1), false, false, false, false, false, false },
        { "real, imaginary", Real(1), Imag(1), false, false, false, false, false, false },
        { "imaginary, imaginary", Imag(1), Imag(1), false, true, false, false, false, false },
        { "within 1e-9", Real(1.0), Real(1.0000000005), true, false, true, true, false, false },
        { "beyond 1e-9", Real(1.0), Real(1.000000002), false, true, false, true, false, true },
        { "greater", Real(2), Real(1), false, true, true, false, true, false },
        { "attributes do not matter", Real(1, kExcluded | kSelected), Real(1), true, false, true, true, false,
            false },
        { "text kind is a number", TextKind(1), Real(1), true, false, true, true, false, false },
        { "marked, real", Real(1, kMarked), Real(1), false, true, false, false, false, false },
        { "real, marked", Real(5), Real(1, kMarked), false, true, false, false, false, false },
        { "marked, empty", Real(1, kMarked), Empty(), false, true, false, false, false, false },
        { "marked, imaginary", Real(1, kMarked), Imag(1), false, false, false, false, false, false },
        { "NaN, NaN", Real(kNan), Real(kNan), false, true, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.eq);
        EXPECT_EQ(c.a != c.b, c.ne);
        EXPECT_EQ(c.a >= c.b, c.ge);
        EXPECT_EQ(c.a <= c.b, c.le);
        EXPECT_EQ(c.a > c.b, c.gt);
        EXPECT_EQ(c.a < c.b, c.lt);
        // The calculator's forms agree and are never empty.
        ExpectSame(ZDataValue::EQ(c.a, c.b), Real(c.eq ? 1 : 0, ZDataValue::CompositeAttributes(c.a, c.b)));
        ExpectSame(ZDataValue::NEQ(c.a, c.b), Real(c.ne ? 1 : 0, ZDataValue::CompositeAttributes(c.a, c.b)));
        EXPECT_EQ(ZDataValue::GTE(c.a, c.b).GetNumber(), c.ge ? 1.0 : 0.0);
        EXPECT_EQ(ZDataValue::LTE(c.a, c.b).GetNumber(), c.le ? 1.0 : 0.0);
        EXPECT_EQ(ZDataValue::GT(c.a, c.b).GetNumber(), c.gt ? 1.0 : 0.0);
        EXPECT_EQ(ZDataValue::LT(c.a, c.b).GetKind(), ZDataValue::RealKind);
        EXPECT_EQ(ZDataValue::LT(c.a, c.b).GetNumber(), c.lt ? 1.0 : 0.0);
    }
}

TEST(DataValueTest, ComparisonWithPlainNumbers)
{
    // A double converts to a real value, so callers compare against literals.
    EXPECT_TRUE(Real(2.0) == 2.0);
    EXPECT_TRUE(Real(2.0) < 3.0);
    EXPECT_FALSE(Empty() == 0.0);
}

TEST(DataValueTest, CalculatorLogic)
{
    struct Case
    {
        const char* name;
        ZDataValue actual, expected;
    };
    const Case cases[] = {
        { "not empty", ZDataValue::NOT(Empty()), Empty() },
        { "not imaginary", ZDataValue::NOT(Imag(0)), EmptyNan() },
        { "not 0", ZDataValue::NOT(Real(0, kSelected)), Real(1, kSelected) },
        { "not 5", ZDataValue::NOT(Real(5)), Real(0) },
        { "not NaN", ZDataValue::NOT(Real(kNan)), Real(0) },
        { "1 and 0", ZDataValue::AND(Real(1, kSelected), Real(0, kExcluded)),
            Real(0, kSelected | kExcluded) },
        { "2 and -3", ZDataValue::AND(Real(2), Real(-3)), Real(1) },
        { "NaN and 1", ZDataValue::AND(Real(kNan), Real(1)), Real(1) },
        { "0 or 0", ZDataValue::OR(Real(0), Real(0)), Real(0) },
        { "0 or 7", ZDataValue::OR(Real(0), Real(7)), Real(1) },
        { "1 xor 1", ZDataValue::XOR(Real(1), Real(1)), Real(0) },
        { "1 xor 0", ZDataValue::XOR(Real(1), Real(0)), Real(1) },
        { "and empty", ZDataValue::AND(Real(1), Empty()), Empty() },
        { "or imaginary", ZDataValue::OR(Imag(1), Real(1)), EmptyNan() },
        { "empty before imaginary", ZDataValue::XOR(Empty(), Imag(1)), Empty() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(c.actual, c.expected);
    }
}

TEST(DataValueTest, UsableNumber)
{
    EXPECT_TRUE(Real(1).IsUsableNumber());
    EXPECT_TRUE(TextKind(1).IsUsableNumber());
    EXPECT_TRUE(Real(1, 0x0FFFFF00u).IsUsableNumber());
    EXPECT_FALSE(Empty().IsUsableNumber());
    EXPECT_FALSE(Imag(1).IsUsableNumber());
    EXPECT_FALSE(Real(kNan).IsUsableNumber());
    for (quint32 mark : { 0x10000000u, 0x20000000u, 0x40000000u, 0x80000000u })
        EXPECT_FALSE(Real(1, mark).IsUsableNumber()) << std::hex << mark;
    EXPECT_TRUE(std::isnan(Imag(2).ToDouble()));
    EXPECT_EQ(Real(2).ToDouble(), 2.0);
}

TEST(DataValueTest, BinaryRecordLayout)
{
    ZDataValue::InitializeEnvironment();
    EXPECT_EQ(ZDataValue::sByteLenOfMembers, 12u);

    unsigned char bytes[12] = {};
    EXPECT_EQ(ZDataValue(1.0).StoreValueInBuffer(bytes), 12u);
    const unsigned char expected[12] = { 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F };
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

    // The static writer makes a real value; the low byte of the attributes is ignored.
    EXPECT_EQ(ZDataValue::StoreValueInBuffer(bytes, -2.0, kSelected | 0x3u), 12u);
    ZDataValue read;
    EXPECT_EQ(read.RetrieveValueFromBuffer(bytes, sizeof bytes, 0.0), 12u);
    ExpectSame(read, Real(-2.0, kSelected));
}

TEST(DataValueTest, BinaryRoundTripAndOffset)
{
    const ZDataValue values[] = {
        Empty(),
        Real(98765.4321, kSelected | kPreview),
        Imag(2.5),
        TextKind(-1),
        Real(kNan, kMarked),
        Real(-0.0),
        Real(std::numeric_limits<double>::max()),
        WithKind(ZDataValue::ImaginaryKind, 1e-300, 0xFFFFFF00u),
    };
    for (const ZDataValue& value : values) {
        SCOPED_TRACE(value.GetNumber());
        unsigned char bytes[12];
        value.StoreValueInBuffer(bytes);
        ZDataValue read = Real(7);
        EXPECT_EQ(read.RetrieveValueFromBuffer(bytes, sizeof bytes, 0.0), 12u);
        ExpectSame(read, value);
    }

    // The offset is added whatever the kind.
    unsigned char bytes[12];
    Imag(2).StoreValueInBuffer(bytes);
    ZDataValue read;
    read.RetrieveValueFromBuffer(bytes, sizeof bytes, 1.0);
    ExpectSame(read, Imag(3));
    Empty().StoreValueInBuffer(bytes);
    read.RetrieveValueFromBuffer(bytes, sizeof bytes, 1.5);
    ExpectSame(read, WithKind(ZDataValue::EmptyKind, 1.5));
}

TEST(DataValueTest, BinaryReaderNeverReadsPastTheBuffer)
{
    unsigned char bytes[12];
    Real(3, kSelected).StoreValueInBuffer(bytes);
    for (std::size_t length : { std::size_t(0), std::size_t(4), std::size_t(11) }) {
        SCOPED_TRACE(length);
        ZDataValue read = Real(9, kExcluded);
        EXPECT_EQ(read.RetrieveValueFromBuffer(bytes, length, 0.0), 0u);
        ExpectSame(read, Empty());
    }
    ZDataValue read = Real(9);
    EXPECT_EQ(read.RetrieveValueFromBuffer(nullptr, 12, 0.0), 0u);
    ExpectSame(read, Empty());
}

TEST(DataValueTest, RunOfRecordsIsOneMemoryCopy)
{
    // Storages copy runs of records straight into value vectors.
    const ZDataValue values[] = { Real(1, kSelected), Empty(), Imag(-3) };
    unsigned char run[36];
    for (int i = 0; i < 3; ++i)
        values[i].StoreValueInBuffer(run + 12 * i);
    QVector<ZDataValue> copied(3);
    std::memcpy(copied.data(), run, sizeof run);
    for (int i = 0; i < 3; ++i)
        ExpectSame(copied[i], values[i]);
}

// Qt's containers treat a data value as a primitive type: they make default
// values with memset and copy with memcpy. That holds only while a default
// value is all zero bits and every byte of it is the record.
TEST(DataValueTest, DefaultValueIsAllZeroBitsAsQtContainersAssume)
{
    static_assert(
        !QTypeInfo<ZDataValue>::isComplex && !QTypeInfo<ZDataValue>::isStatic, "declared a primitive type");
    const unsigned char zeros[sizeof(ZDataValue)] = {};
    // Built over bytes that are not zero, so every byte must be written.
    alignas(ZDataValue) unsigned char room[sizeof(ZDataValue)];
    std::memset(room, 0xA5, sizeof room);
    const ZDataValue* made = new (room) ZDataValue();
    EXPECT_EQ(std::memcmp(made, zeros, sizeof zeros), 0);
    ExpectSame(*made, Empty());

    // A grown vector's new values come from memset and are default values.
    QVector<ZDataValue> values(2, Real(5, kSelected));
    values.resize(5);
    for (int i = 2; i < values.size(); ++i) {
        EXPECT_EQ(std::memcmp(&values[i], zeros, sizeof zeros), 0) << i;
        ExpectSame(values[i], ZDataValue());
    }
    ExpectSame(values[1], Real(5, kSelected));
}

TEST(DataValueTest, XmlRoundTripKeepsEveryDigit)
{
    QDomDocument document;
    const double numbers[] = { 98765.4321, 0.1, 1.0 / 3.0, 1e-300, -0.0, 123456789012345.6,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::denorm_min() };
    for (double number : numbers) {
        SCOPED_TRACE(number);
        QDomElement element = document.createElement(QStringLiteral("Quantity"));
        const ZDataValue value = Real(number, kSelected);
        ZDataValue::Save(value, element);
        ZDataValue read;
        ZDataValue::Open(read, element);
        ExpectSame(read, value);
        EXPECT_EQ(std::signbit(read.GetNumber()), std::signbit(number));
    }

    QDomElement element = document.createElement(QStringLiteral("Quantity"));
    ZDataValue::Save(Real(98765.4321), element);
    EXPECT_EQ(element.attribute(QStringLiteral("Value")), QStringLiteral("98765.4321"));
    EXPECT_EQ(element.attribute(QStringLiteral("Attribute")), QStringLiteral("1"));
    EXPECT_FALSE(element.hasChildNodes());

    ZDataValue::Save(WithKind(ZDataValue::ImaginaryKind, 2.0, 0xF0000000u), element);
    EXPECT_EQ(element.attribute(QStringLiteral("Attribute")), QStringLiteral("4026531843"));

    // Non-finite numbers come back as well.
    for (double number : { kInf, -kInf, kNan }) {
        ZDataValue::Save(Real(number), element);
        ZDataValue read;
        ZDataValue::Open(read, element);
        ExpectSame(read, Real(number));
    }
}

TEST(DataValueTest, XmlOpenReadsOlderAndDamagedFiles)
{
    struct Case
    {
        const char* xml;
        ZDataValue expected;
    };
    const Case cases[] = {
        { R"(<Q Value="98765.4" Attribute="65537"/>)", Real(98765.4, kSelected) },
        { R"(<Q Value="2.5"/>)", WithKind(ZDataValue::EmptyKind, 2.5) },
        { R"(<Q Attribute="1"/>)", Real(0) },
        { R"(<Q Value="many" Attribute="x1"/>)", Empty() },
        { R"(<Q Value="" Attribute="-1"/>)", Empty() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromUtf8(c.xml)));
        QDomElement element = document.documentElement();
        ZDataValue read = Real(5, kExcluded);
        ZDataValue::Open(read, element);
        ExpectSame(read, c.expected);
    }
}

TEST(DataValueTest, TextToNumber)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());

    ZStringValue text(QStringLiteral("12.5"));
    text.SetFlags(text.GetFlags() | kSelected);
    ExpectSame(ZDataValue(text), Real(12.5, kSelected));

    ZDataValue assigned = Imag(3, kExcluded);
    assigned = ZStringValue(QStringLiteral("-1.25E3"));
    ExpectSame(assigned, Real(-1250));

    // Unreadable, empty and kind-0 texts give an empty value, attributes dropped.
    ZStringValue unreadable(QStringLiteral("abc"));
    unreadable.SetFlags(unreadable.GetFlags() | kSelected);
    ExpectSame(ZDataValue(unreadable), Empty());
    ZStringValue blank(QString {});
    blank.SetFlags(blank.GetFlags() | kSelected);
    ExpectSame(ZDataValue(blank), Empty());
    ExpectSame(ZDataValue(ZStringValue()), Empty());
}

TEST(DataValueTest, NumberToText)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());

    struct Case
    {
        ZDataValue value;
        const char* text;
    };
    const Case cases[] = {
        { Real(2.5), "2.50000000" },
        { Real(1.0 / 3.0), "0.333333333333333" },
        { Real(-0.123456789012, kSelected), "-0.123456789012" },
        { Imag(2), "NaN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ZStringValue text(c.value);
        EXPECT_EQ(text.GetText(), QString::fromUtf8(c.text));
        EXPECT_EQ(text.GetFlags(), c.value.GetAttributes() | ZDataValue::TextKind);
    }

    ZStringValue text(QStringLiteral("old"));
    text.SetFlags(text.GetFlags() | kSelected);
    text = Empty();
    EXPECT_TRUE(text.GetText().isEmpty());
    EXPECT_EQ(text.GetFlags(), 0u);
}

} // namespace DataValueTestNs
