#include "datacommon/tokens/ZDataToken.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMimeData>

#include <gtest/gtest.h>

namespace DataTokenTestNs {

using Type = ZData::DataSourceType::Enum;
using Unit = ZData::UnitType::Enum;

constexpr Type TypeOf(int code)
{
    return static_cast<Type>(code);
}
constexpr Unit UnitOf(int code)
{
    return static_cast<Unit>(code);
}

// {0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff}
const ExperimentUID kSource { QUuid(
    0x0f1e2d3c, 0x4b5a, 0x4978, 0x86, 0x95, 0xa4, 0xb3, 0xc2, 0xd1, 0xe0, 0xff) };
// {220b6554-b900-48d4-af7c-c26c715b1d8a}
const ExperimentUID kSet { QUuid(
    0x220b6554, 0xb900, 0x48d4, 0xaf, 0x7c, 0xc2, 0x6c, 0x71, 0x5b, 0x1d, 0x8a) };

const ZDataToken kSensorToken { kSource, kSet, ZData::DataSourceType::SensorMeasurement,
    ZData::UnitType::Milliseconds };

// Tokens that cover the corners of every field.
const ZDataToken kVariedTokens[] = {
    ZDataToken::EMPTY_TOKEN,
    kSensorToken,
    { kSource, ZData::NullSetID, ZData::DataSourceType::ExperimentalConstant, ZData::UnitType::Unitless },
    { kSource, ZData::LatestDataSet, TypeOf(-2), UnitOf(0x7FFFFFFF) },
    { ZDataToken::WildCardDataSourceID, ZData::AutoSetID, TypeOf(0x7FFFFFFF), UnitOf(-2147483647 - 1) },
};

void ExpectSameFields(const ZDataToken& actual, const ZDataToken& expected)
{
    EXPECT_EQ(actual.GetDataSourceID(), expected.GetDataSourceID());
    EXPECT_EQ(actual.GetDataSetID(), expected.GetDataSetID());
    EXPECT_EQ(actual.GetDataSourceType(), expected.GetDataSourceType());
    EXPECT_EQ(actual.GetUnitType(), expected.GetUnitType());
}

QByteArray Hex(const QByteArray& hex)
{
    return QByteArray::fromHex(hex);
}

// ASCII text as UTF-16 big-endian bytes.
QByteArray Utf16BigEndian(const char* ascii)
{
    QByteArray bytes;
    for (const char* c = ascii; *c; ++c)
        bytes.append('\0').append(*c);
    return bytes;
}

TEST(DataTokenTest, EmptyTokenNamesNothing)
{
    const ZDataToken fresh;
    for (const ZDataToken* token : { &ZDataToken::EMPTY_TOKEN, &fresh }) {
        EXPECT_TRUE(token->GetDataSourceID().isNull());
        EXPECT_TRUE(token->GetDataSetID().isNull());
        EXPECT_EQ(token->GetDataSourceType(), 0);
        EXPECT_EQ(token->GetUnitType(), ZData::UnitType::NoUnit);
    }
    EXPECT_EQ(ZDataToken::sMimeTypeName, "ZDataToken");
    EXPECT_EQ(ZDataToken::sIndependentMimeTypeName, "ZDataTokenInd");
}

TEST(DataTokenTest, WildCardSourceIsARandomIdentifierFixedForTheProcess)
{
    const ExperimentUID wildCard = ZDataToken::WildCardDataSourceID;
    EXPECT_FALSE(wildCard.isNull());
    EXPECT_EQ(wildCard.version(), QUuid::Random);
    EXPECT_EQ(ZDataToken::WildCardDataSourceID, wildCard);
}

TEST(DataTokenTest, EqualityIgnoresOnlyTheSourceType)
{
    struct Case
    {
        const char* what;
        ZDataToken other;
        bool equal;
    };
    const Case cases[] = {
        { "same", kSensorToken, true },
        { "source type", { kSource, kSet, ZData::DataSourceType::Calculation, ZData::UnitType::Milliseconds },
            true },
        { "source",
            { ZData::MasterIndexSourceID, kSet, ZData::DataSourceType::SensorMeasurement,
                ZData::UnitType::Milliseconds },
            false },
        { "set",
            { kSource, ZData::NullSetID, ZData::DataSourceType::SensorMeasurement,
                ZData::UnitType::Milliseconds },
            false },
        { "unit", { kSource, kSet, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::Seconds },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kSensorToken == c.other, c.equal);
        EXPECT_EQ(kSensorToken != c.other, !c.equal);
    }
}

TEST(DataTokenTest, GeneralTokenNamesTheSourceAsAWhole)
{
    const ZDataToken general = kSensorToken.ToGeneralToken();
    ExpectSameFields(general,
        { kSource, ZData::NullSetID, ZData::DataSourceType::SensorMeasurement,
            ZData::UnitType::Milliseconds });
    EXPECT_TRUE(general.IsGeneralToken());
    EXPECT_FALSE(kSensorToken.IsGeneralToken());
    EXPECT_FALSE(ZDataToken::EMPTY_TOKEN.IsGeneralToken());
    EXPECT_EQ(kSensorToken.GetDataSetID(), kSet); // the original keeps its set
}

TEST(DataTokenTest, CompatibleUnitIsTakenOnlyWhenConvertible)
{
    // Without a unit table, units of one group convert and units of two
    // groups do not; a unit always stays compatible with itself.
    struct Case
    {
        Unit from;
        Unit to;
        bool accepted;
    };
    const Case cases[] = {
        { ZData::UnitType::Seconds, ZData::UnitType::Milliseconds, true },
        { ZData::UnitType::Meters, ZData::UnitType::Feet, true },
        { ZData::UnitType::Seconds, ZData::UnitType::Meters, false },
        { ZData::UnitType::NoUnit, ZData::UnitType::Seconds, false },
        { ZData::UnitType::Seconds, ZData::UnitType::NoUnit, false },
        { ZData::UnitType::NoUnit, ZData::UnitType::NoUnit, true },
        { ZData::UnitType::CustomUnit, ZData::UnitType::CustomUnit, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ZDataToken token(kSource, kSet, ZData::DataSourceType::SensorMeasurement, c.from);
        EXPECT_EQ(token.SetCompatibleUnitOfMeasure(c.to), c.accepted);
        EXPECT_EQ(token.GetUnitType(), c.accepted ? c.to : c.from);
        EXPECT_EQ(token.GetDataSetID(), kSet);
    }
}

TEST(DataTokenArrayTest, LayoutIsBigEndianWithRfc4122Identifiers)
{
    const QByteArray array = kSensorToken.ToArray();
    EXPECT_EQ(array,
        Hex("000003e8"
            "0f1e2d3c4b5a49788695a4b3c2d1e0ff"
            "220b6554b90048d4af7cc26c715b1d8a"
            "00000101"));
    EXPECT_EQ(ZDataToken::EMPTY_TOKEN.ToArray(), Hex("00000000" + QByteArray(64, '0') + "ffffffff"));
}

TEST(DataTokenArrayTest, EveryTokenRoundTrips)
{
    for (const auto& token : kVariedTokens) {
        SCOPED_TRACE(token.GetDataSetID().toString().toStdString());
        const QByteArray array = token.ToArray();
        EXPECT_EQ(array.size(), 40);
        ExpectSameFields(ZDataToken::FromArray(array), token);
    }
}

TEST(DataTokenArrayTest, ArrayOfAnyOtherLengthGivesTheEmptyToken)
{
    const QByteArray whole = kSensorToken.ToArray();
    for (int size : { 0, 1, 4, 20, 39, 41, 80 }) {
        SCOPED_TRACE(size);
        const QByteArray array
            = size <= whole.size() ? whole.left(size) : whole + QByteArray(size - whole.size(), '\x7f');
        ExpectSameFields(ZDataToken::FromArray(array), ZDataToken::EMPTY_TOKEN);
    }
}

TEST(DataTokenMimeTest, PayloadIsTheStreamedTokenOf168Bytes)
{
    QMimeData mime;
    kSensorToken.SaveAsMimeData(mime);
    const QByteArray payload = mime.data("ZDataToken");
    ASSERT_EQ(payload.size(), 168);
    EXPECT_EQ(payload.left(4), Hex("000003e8"));
    EXPECT_EQ(payload.mid(4, 4), Hex("0000004c")); // 76 bytes of text follow
    EXPECT_EQ(payload.mid(8, 76), Utf16BigEndian("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff}"));
    EXPECT_EQ(payload.mid(84, 4), Hex("0000004c"));
    EXPECT_EQ(payload.mid(88, 76), Utf16BigEndian("{220b6554-b900-48d4-af7c-c26c715b1d8a}"));
    EXPECT_EQ(payload.right(4), Hex("00000101"));

    for (const auto& token : kVariedTokens) {
        QMimeData other;
        token.SaveAsMimeData(other);
        EXPECT_EQ(other.data("ZDataToken").size(), 168);
    }
}

TEST(DataTokenMimeTest, TokensRoundTripUnderEachFormat)
{
    for (const auto& token : kVariedTokens) {
        SCOPED_TRACE(token.GetDataSetID().toString().toStdString());
        QMimeData mime;
        token.SaveAsMimeData(mime);
        token.SaveAsIndependentMimeData(mime);
        token.SaveAsMimeData(mime, "application/x-own-format");

        ZDataToken dragged(kSensorToken);
        ZDataToken independent(kSensorToken);
        ZDataToken own(kSensorToken);
        EXPECT_TRUE(dragged.LoadFromMimeData(mime));
        EXPECT_TRUE(independent.LoadFromIndependentMimeData(mime));
        EXPECT_TRUE(own.LoadFromMimeData(mime, "application/x-own-format"));
        ExpectSameFields(dragged, token);
        ExpectSameFields(independent, token);
        ExpectSameFields(own, token);
        ExpectSameFields(ZDataToken(mime), token);
    }
}

TEST(DataTokenMimeTest, OneDragCarriesMeasurementAndIndependentVariable)
{
    const ZDataToken time { ZData::MasterIndexSourceID, ZData::NullSetID, ZData::DataSourceType::Time,
        ZData::UnitType::Seconds };
    QMimeData mime;
    kSensorToken.SaveAsMimeData(mime);
    time.SaveAsIndependentMimeData(mime);

    ZDataToken measurement;
    ZDataToken independent;
    ASSERT_TRUE(measurement.LoadFromMimeData(mime));
    ASSERT_TRUE(independent.LoadFromIndependentMimeData(mime));
    ExpectSameFields(measurement, kSensorToken);
    ExpectSameFields(independent, time);
}

TEST(DataTokenMimeTest, MissingFormatLeavesTheTokenUnchanged)
{
    QMimeData mime;
    kSensorToken.SaveAsIndependentMimeData(mime);
    mime.setText("not a token");

    ZDataToken token(ZDataToken::EMPTY_TOKEN);
    token.SetUnitType(ZData::UnitType::Hertz);
    EXPECT_FALSE(token.LoadFromMimeData(mime));
    EXPECT_FALSE(token.LoadFromMimeData(mime, "text/html"));
    EXPECT_EQ(token.GetUnitType(), ZData::UnitType::Hertz);
    ExpectSameFields(ZDataToken(mime), ZDataToken::EMPTY_TOKEN);
}

TEST(DataTokenMimeTest, MalformedPayloadIsRefusedWithoutReadingPastIt)
{
    QMimeData source;
    kSensorToken.SaveAsMimeData(source);
    const QByteArray good = source.data("ZDataToken");

    QByteArray badHexDigit = good;
    badHexDigit[8 + 2 * 5 + 1] = 'g';
    QByteArray unbraced = good;
    unbraced[8 + 1] = '0';
    QByteArray nullString = good;
    nullString.replace(4, 4, Hex("ffffffff"));
    QByteArray shiftedLengths = good;
    shiftedLengths.replace(4, 4, Hex("0000004a"));
    shiftedLengths.replace(82, 4, Hex("0000004e"));

    struct Case
    {
        const char* what;
        QByteArray payload;
    };
    const Case cases[] = {
        { "one byte", good.left(1) },
        { "source type only", good.left(4) },
        { "ends inside the first text", good.left(40) },
        { "ends inside the unit", good.left(166) },
        { "one byte short", good.left(167) },
        { "one byte over", good + '\0' },
        { "twice the payload", good + good },
        { "text that is not hexadecimal", badHexDigit },
        { "text without braces", unbraced },
        { "null text", nullString },
        { "text lengths that do not fit", shiftedLengths },
        { "random bytes", QByteArray(168, '\x5a') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData mime;
        mime.setData("ZDataToken", c.payload);
        mime.setData("ZDataTokenInd", c.payload);

        ZDataToken token(kVariedTokens[3]);
        EXPECT_FALSE(token.LoadFromMimeData(mime));
        EXPECT_FALSE(token.LoadFromIndependentMimeData(mime));
        ExpectSameFields(token, kVariedTokens[3]);
        ExpectSameFields(ZDataToken(mime), ZDataToken::EMPTY_TOKEN);
        EXPECT_EQ(ZDataToken::GetMimeDataSourceType(mime), 0);
        EXPECT_FALSE(ZDataToken::IsConstantOrDataMeasurementType(mime));
    }
}

TEST(DataTokenMimeTest, UpperCaseIdentifierTextIsRead)
{
    QMimeData source;
    kSensorToken.SaveAsMimeData(source);
    QByteArray payload = source.data("ZDataToken");
    payload.replace(8, 76, Utf16BigEndian("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF}"));

    QMimeData mime;
    mime.setData("ZDataToken", payload);
    ZDataToken token;
    ASSERT_TRUE(token.LoadFromMimeData(mime));
    ExpectSameFields(token, kSensorToken);
}

TEST(DataTokenMimeTest, DropTargetsSeeTheSourceTypeOfTheMainToken)
{
    struct Case
    {
        int type;
        bool accepted;
    };
    const Case cases[] = {
        { 100, true },
        { 101, true },
        { 1000, true },
        { 1002, true },
        { 1017, true },
        { 0, false },
        { 200, false },
        { 202, false },
        { 999, false },
        { 1018, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QMimeData mime;
        ZDataToken(kSource, kSet, TypeOf(c.type), ZData::UnitType::NoUnit).SaveAsMimeData(mime);
        EXPECT_EQ(ZDataToken::GetMimeDataSourceType(mime), c.type);
        EXPECT_EQ(ZDataToken::IsConstantOrDataMeasurementType(mime), c.accepted);
    }

    // Only the independent-variable format: nothing to accept.
    QMimeData independentOnly;
    kSensorToken.SaveAsIndependentMimeData(independentOnly);
    EXPECT_EQ(ZDataToken::GetMimeDataSourceType(independentOnly), 0);
    EXPECT_FALSE(ZDataToken::IsConstantOrDataMeasurementType(independentOnly));
}

TEST(DataTokenXmlTest, SaveWritesFourAttributes)
{
    struct Case
    {
        ZDataToken token;
        const char* euid;
        const char* set;
        const char* type;
        const char* unit;
    };
    const Case cases[] = {
        { ZDataToken::EMPTY_TOKEN, "{00000000-0000-0000-0000-000000000000}",
            "{00000000-0000-0000-0000-000000000000}", "0", "-1" },
        { kSensorToken, "{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff}", "{220b6554-b900-48d4-af7c-c26c715b1d8a}",
            "1000", "257" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        QDomDocument document;
        QDomElement element = document.createElement("Owner");
        ZDataToken(c.token).Save(element);
        EXPECT_EQ(element.attributes().count(), 4);
        EXPECT_EQ(element.attribute("EUID"), c.euid);
        EXPECT_EQ(element.attribute("TokenDataSetID"), c.set);
        EXPECT_EQ(element.attribute("TokenDataSourceType"), c.type);
        EXPECT_EQ(element.attribute("TokenUnitType"), c.unit);
    }
}

TEST(DataTokenXmlTest, TokensRoundTripThroughAttributes)
{
    const ZDataToken tokens[] = {
        ZDataToken::EMPTY_TOKEN,
        kSensorToken,
        { kSource, ZData::LatestDataSet, TypeOf(0x7FFFFFFF), UnitOf(-2147483647 - 1) },
        { ZDataToken::WildCardDataSourceID, ZData::AutoSetID, ZData::DataSourceType::CrossRun,
            ZData::UnitType::LastCustomUnit },
    };
    for (const auto& token : tokens) {
        SCOPED_TRACE(token.GetDataSetID().toString().toStdString());
        QDomDocument document;
        QDomElement element = document.createElement("Owner");
        ZDataToken(token).Save(element);

        ZDataToken reread(kVariedTokens[3]);
        reread.Open(element);
        ExpectSameFields(reread, token);
    }
}

TEST(DataTokenXmlTest, OpenTurnsMissingOrMalformedFieldsIntoNullAndZero)
{
    struct Case
    {
        const char* xml;
        ZDataToken expected;
    };
    const Case cases[] = {
        { R"(<T/>)", { ZData::NullDataSourceID, ZData::NullSetID, TypeOf(0), UnitOf(0) } },
        { R"(<T EUID="{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff}" TokenDataSetID="{220b6554-b900-48d4-af7c-c26c715b1d8a}"
               TokenDataSourceType="1000"/>)",
            { kSource, kSet, ZData::DataSourceType::SensorMeasurement, UnitOf(0) } },
        { R"(<T EUID="{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF}" TokenDataSetID="not an identifier"
               TokenDataSourceType="12abc" TokenUnitType="x"/>)",
            { kSource, ZData::NullSetID, TypeOf(0), UnitOf(0) } },
        { R"(<T EUID="" TokenDataSetID="{220b6554-b900-48d4-af7c-c26c715b1dza}" TokenDataSourceType="-5"
               TokenUnitType="-1"/>)",
            { ZData::NullDataSourceID, ZData::NullSetID, TypeOf(0), ZData::UnitType::NoUnit } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromUtf8(c.xml)));
        QDomElement element = document.documentElement();
        ZDataToken token(kVariedTokens[3]);
        token.Open(element);
        ExpectSameFields(token, c.expected);
    }
}

} // namespace DataTokenTestNs
