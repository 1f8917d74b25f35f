#include "datacommon/values/ZStringValue.h"

#include "base/format/ZNumberFormatter.h"
#include "support/EnglishTexts.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace StringValueTestNs {

constexpr quint32 kSelected = ZDataValue::Selected;
constexpr quint32 kExcluded = ZDataValue::Excluded;

ZStringValue Text(const QString& text, quint32 attributes)
{
    ZStringValue value(text);
    value.SetFlags(value.GetFlags() | attributes);
    return value;
}

std::vector<unsigned char> Stored(const ZStringValue& value)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(value.GetText().size()) * 2 + 8);
    EXPECT_EQ(value.StoreValueInBuffer(bytes.data()), bytes.size());
    return bytes;
}

TEST(StringValueTest, KindAndAttributesFollowAssignments)
{
    ZStringValue value;
    EXPECT_EQ(value.GetFlags(), 0u);
    EXPECT_TRUE(value.IsEmpty());

    value = Text(QStringLiteral("a"), kSelected);
    value = QStringLiteral("b");
    EXPECT_EQ(value.GetText(), QStringLiteral("b"));
    EXPECT_EQ(value.GetFlags(), kSelected | ZDataValue::TextKind);

    // A copy takes the whole flags word, whatever it holds.
    ZStringValue other(QStringLiteral("x"));
    other.SetFlags(kExcluded | 0x5u);
    value = other;
    EXPECT_EQ(value.GetText(), QStringLiteral("x"));
    EXPECT_EQ(value.GetFlags(), kExcluded | 0x5u);

    value.SetEmpty();
    EXPECT_TRUE(value.GetText().isEmpty());
    EXPECT_EQ(value.GetFlags(), 0u);
}

TEST(StringValueTest, StoredRecordLayout)
{
    const std::vector<unsigned char> bytes = Stored(Text(QStringLiteral("abc"), kSelected));
    const unsigned char expected[14] = { 0x02, 0x00, 0x01, 0x00, 6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0 };
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
}

TEST(StringValueTest, StoredRecordRoundTrip)
{
    ZStringValue kindZeroWithText(QStringLiteral("kept"));
    kindZeroWithText.SetFlags(kExcluded);
    const ZStringValue values[] = {
        ZStringValue(),
        Text(QStringLiteral("abc"), kSelected | kExcluded),
        Text(QString::fromUtf8("Druck \u00e4 \xF0\x9F\x98\x80 \u4e2d"), 0),
        kindZeroWithText,
    };
    for (const ZStringValue& value : values) {
        SCOPED_TRACE(value.GetText().toStdString());
        const std::vector<unsigned char> bytes = Stored(value);
        ZStringValue read(QStringLiteral("previous"));
        EXPECT_EQ(read.RetrieveValueFromBuffer(bytes.data(), bytes.size()), bytes.size());
        EXPECT_EQ(read.GetText(), value.GetText());
        EXPECT_EQ(read.GetFlags(), value.GetFlags());
    }

    // Records follow each other in a buffer; each read takes only its own.
    std::vector<unsigned char> run = Stored(Text(QStringLiteral("one"), 0));
    const std::vector<unsigned char> second = Stored(Text(QStringLiteral("second"), kSelected));
    const std::size_t firstLength = run.size();
    run.insert(run.end(), second.begin(), second.end());
    ZStringValue read;
    EXPECT_EQ(read.RetrieveValueFromBuffer(run.data(), run.size()), firstLength);
    EXPECT_EQ(read.GetText(), QStringLiteral("one"));
    EXPECT_EQ(
        read.RetrieveValueFromBuffer(run.data() + firstLength, run.size() - firstLength), second.size());
    EXPECT_EQ(read.GetText(), QStringLiteral("second"));
}

TEST(StringValueTest, DamagedRecordsAreNotRead)
{
    const std::vector<unsigned char> good = Stored(Text(QStringLiteral("abc"), kSelected));
    auto withLength = [&good](qint32 length) {
        std::vector<unsigned char> bytes = good;
        std::memcpy(bytes.data() + 4, &length, sizeof length);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        std::size_t available;
    };
    const Case cases[] = {
        { "shorter than the header", good, 7 },
        { "text cut short", good, 13 },
        { "negative length", withLength(-2), good.size() },
        { "odd length", withLength(5), good.size() },
        { "length beyond the buffer", withLength(0x7FFFFFFE), good.size() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZStringValue read = Text(QStringLiteral("previous"), kExcluded);
        EXPECT_EQ(read.RetrieveValueFromBuffer(c.bytes.data(), c.available), 0u);
        EXPECT_TRUE(read.GetText().isEmpty());
        EXPECT_EQ(read.GetFlags(), 0u);
    }
    ZStringValue read;
    EXPECT_EQ(read.RetrieveValueFromBuffer(nullptr, 100), 0u);
}

TEST(StringValueTest, FormatDataValueUsesTheCallersFormatter)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    const ZNumberFormatter formatter(0.0, SignificantFiguresOutput, 3);

    struct Case
    {
        ZDataValue value;
        const char* text;
        quint32 flags;
    };
    ZDataValue imaginary(kSelected, 2.0);
    imaginary.SetFlags(kSelected | ZDataValue::ImaginaryKind);
    ZDataValue emptyWithNumber(4.0);
    emptyWithNumber.SetFlags(ZDataValue::EmptyKind);
    const Case cases[] = {
        { ZDataValue(kExcluded, 0.0123456), "0.0123", kExcluded | ZDataValue::TextKind },
        { imaginary, "NaN", kSelected | ZDataValue::TextKind },
        { emptyWithNumber, "4.00", ZDataValue::TextKind },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZStringValue text(QStringLiteral("old"));
        text.FormatDataValue(c.value, formatter);
        EXPECT_EQ(text.GetText(), QString::fromUtf8(c.text));
        EXPECT_EQ(text.GetFlags(), c.flags);
    }
}

} // namespace StringValueTestNs
