#include "datarepository/adapters/ZAdapterOffset.h"

#include "doubles/RecordingRootAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace AdapterOffsetTestNs {

using Error = ZData::DataError;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// The recording root, also remembering where it was evaluated and finding
// the exact independent values it holds.
class LookupRoot : public RecordingRootAdapter
{
public:
    ZDataValue evaluatedAt;

    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override
    {
        evaluatedAt = at;
        return RecordingRootAdapter::EvaluateAt(at, result);
    }
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override
    {
        const int found = independents.indexOf(value);
        return found < 0 ? NoIndex : static_cast<unsigned int>(found);
    }
};

// An offset of 2.5 over independents 1, 3, 5 and values 10, empty, -1.
class AdapterOffsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.independents = { ZDataValue(1.0), ZDataValue(3.0), ZDataValue(5.0) };
        root.dependents = { ZDataValue(10.0), ZDataValue(), ZDataValue(-1.0) };
        root.texts
            = { ZStringValue(QStringLiteral("10")), ZStringValue(), ZStringValue(QStringLiteral("-1")) };
        offset.AddUpstreamAdapter(&root);
        ASSERT_EQ(offset.GetUpstreamAdapter(), &root);
    }
    void TearDown() override { offset.RemoveAdapter(); }

    LookupRoot root;
    ZAdapterOffset offset { ZData::DataAdapterType::Offset, 2.5 };
};

TEST_F(AdapterOffsetTest, ValuesReadComeOutShiftedAndEmptyValuesStayEmpty)
{
    ZDataValue value;
    ASSERT_EQ(offset.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 12.5);
    ASSERT_EQ(offset.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0);

    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(offset.GetDataRangeAtIndex(0, count, values), Error::NoError);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(values.size(), 3);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 12.5);
    EXPECT_TRUE(values[1].IsEmpty());
    EXPECT_DOUBLE_EQ(values[2].GetNumber(), 1.5);

    // The looked-up independent value goes upstream as given; the value found is shifted.
    unsigned int index = 0;
    ASSERT_EQ(offset.GetDataByIndependentVar(ZDataValue(5.0), index, value), Error::NoError);
    EXPECT_EQ(index, 2u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.5);

    ASSERT_EQ(offset.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.5);

    // Attribute bits travel with the shifted number.
    root.dependents[0] = ZDataValue(ZDataValue::Selected, 10.0);
    ASSERT_EQ(offset.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_EQ(value.GetAttributes(), static_cast<quint32>(ZDataValue::Selected));
    EXPECT_DOUBLE_EQ(value.GetNumber(), 12.5);
}

TEST_F(AdapterOffsetTest, ThePreviewReadShiftsTheCurrentValueNotThePreview)
{
    root.previewValue = ZDataValue(100.0);
    ZDataValue value;
    ASSERT_EQ(offset.GetCurrentPreviewDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.5);
    ZStringValue text(QStringLiteral("untouched"));
    ASSERT_EQ(offset.GetCurrentPreviewDataValue(text), Error::NoError);
    EXPECT_DOUBLE_EQ(ZDataValue(text).GetNumber(), 1.5);

    // A failed read keeps the caller's text.
    root.failReadsWith = Error::StorageBufferError;
    text = ZStringValue(QStringLiteral("untouched"));
    EXPECT_EQ(offset.GetCurrentPreviewDataValue(text), Error::StorageBufferError);
    EXPECT_EQ(text.GetText(), QStringLiteral("untouched"));
}

TEST_F(AdapterOffsetTest, TextReadsPassThroughUnshifted)
{
    ZStringValue text;
    ASSERT_EQ(offset.GetDataAtIndex(0, text), Error::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("10"));
    unsigned int count = 3;
    QVector<ZStringValue> texts;
    ASSERT_EQ(offset.GetDataRangeAtIndex(0, count, texts), Error::NoError);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[2].GetText(), QStringLiteral("-1"));
}

TEST_F(AdapterOffsetTest, FailedReadsReturnTheirCodeWithoutShifting)
{
    root.failReadsWith = Error::StorageBufferError;
    const double failed = RecordingRootAdapter::FailedReadValue;
    ZDataValue value;
    EXPECT_EQ(offset.GetDataAtIndex(0, value), Error::StorageBufferError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), failed);
    unsigned int count = 2;
    QVector<ZDataValue> values;
    EXPECT_EQ(offset.GetDataRangeAtIndex(0, count, values), Error::StorageBufferError);
    for (const ZDataValue& v : values)
        EXPECT_DOUBLE_EQ(v.GetNumber(), failed);
    EXPECT_EQ(offset.GetCurrentDataValue(value), Error::StorageBufferError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), failed);
    EXPECT_EQ(offset.EvaluateAt(ZDataValue(7.5), value), Error::StorageBufferError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), failed);
}

TEST_F(AdapterOffsetTest, LookupsByIndependentValueAreShiftedBack)
{
    root.evaluated = ZDataValue(40.0);
    ZDataValue result;
    ASSERT_EQ(offset.EvaluateAt(ZDataValue(7.5), result), Error::NoError);
    EXPECT_DOUBLE_EQ(root.evaluatedAt.GetNumber(), 5.0);
    EXPECT_DOUBLE_EQ(result.GetNumber(), 42.5);

    root.nearestIndex = 2;
    EXPECT_EQ(offset.GetIndexOfNearestIndependentValue(ZDataValue(7.5), false, true), 2u);
    EXPECT_DOUBLE_EQ(root.nearestAskedFor.GetNumber(), 5.0);
    EXPECT_EQ(offset.GetIndexOfIndependentData(ZDataValue(7.5)), 2u);
    EXPECT_EQ(offset.GetIndexOfIndependentData(ZDataValue(5.0)), NoIndex);

    // An empty look-up stays empty on its way upstream.
    offset.GetIndexOfNearestIndependentValue(ZDataValue(), false, false);
    EXPECT_TRUE(root.nearestAskedFor.IsEmpty());

    // Upstream links transform attribute values first, then the offset is added.
    root.attributeShift = 1.0;
    ZDataValue attribute(10.0);
    offset.TransformAttributeValueOut(attribute);
    EXPECT_DOUBLE_EQ(attribute.GetNumber(), 13.5);
}

TEST_F(AdapterOffsetTest, EditsGoUpstreamAsWritten)
{
    EXPECT_EQ(offset.SetDataAtIndex(2, ZDataValue(5.0), ZDataValue(12.5)), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("Set"));
    EXPECT_DOUBLE_EQ(root.lastEdit.independent.GetNumber(), 5.0);
    EXPECT_DOUBLE_EQ(root.lastEdit.dependent.GetNumber(), 12.5);

    EXPECT_EQ(
        offset.ModifyDataAtIndex(1, ZDataValue(3.0), ZStringValue(QStringLiteral("7"))), Error::NoError);
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("7"));

    EXPECT_EQ(offset.AppendDataRange({ ZDataValue(7.0) }, { ZDataValue(2.5) }), Error::NoError);
    ASSERT_EQ(root.lastEdit.dependentRange.size(), 1);
    EXPECT_DOUBLE_EQ(root.lastEdit.dependentRange[0].GetNumber(), 2.5);
}

TEST(AdapterOffset, WithoutUpstreamReadsFailAndSearchesFindNothing)
{
    ZAdapterOffset offset(ZData::DataAdapterType::Offset, 2.5);
    ZDataValue value;
    EXPECT_EQ(offset.GetDataAtIndex(0, value), Error::NoDataConnection);
    unsigned int count = 1;
    QVector<ZDataValue> values;
    EXPECT_EQ(offset.GetDataRangeAtIndex(0, count, values), Error::NoDataConnection);
    EXPECT_EQ(offset.GetCurrentPreviewDataValue(value), Error::NoDataConnection);
    EXPECT_EQ(offset.EvaluateAt(ZDataValue(1.0), value), Error::NoDataConnection);
    EXPECT_EQ(offset.GetIndexOfNearestIndependentValue(ZDataValue(1.0), false, false), NoIndex);
    EXPECT_EQ(offset.GetIndexOfIndependentData(ZDataValue(1.0)), NoIndex);
}

TEST(AdapterOffset, TokensAndCopiesAreAlwaysPlainOffsets)
{
    ZAdapterOffset plain;
    EXPECT_EQ(plain.GetAdapterType(), ZData::DataAdapterType::Offset);
    EXPECT_EQ(plain.GetRank(), 300u);
    EXPECT_DOUBLE_EQ(plain.GetOffset(), 0.0);
    EXPECT_TRUE(plain.IsRemovable());
    EXPECT_EQ(plain.GetAdapterParameterCount(), 1u);
    EXPECT_TRUE(plain.PreservesDataInterval());

    ZAdapterOffset xOffset(ZData::DataAdapterType::XOffset, 2.5);
    xOffset.SetRank(310);
    EXPECT_EQ(xOffset.GetAdapterType(), ZData::DataAdapterType::XOffset);

    const ZAdapterToken token = xOffset.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::Offset);
    EXPECT_EQ(token.GetCode(), 310);
    EXPECT_EQ(token.GetParameter1().userType(), static_cast<int>(QMetaType::Double));
    EXPECT_DOUBLE_EQ(token.GetParameter1().toDouble(), 2.5);

    std::unique_ptr<ZDataAdapter> copy(xOffset.CopyAdapter());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAdapterType(), ZData::DataAdapterType::Offset);
    EXPECT_EQ(copy->GetRank(), 310u);
    EXPECT_DOUBLE_EQ(static_cast<ZAdapterOffset&>(*copy).GetOffset(), 2.5);

    // A token's parameter brings the offset back.
    ZAdapterOffset fromToken;
    fromToken.SetAdapterParameter1(token.GetParameter1());
    EXPECT_DOUBLE_EQ(fromToken.GetOffset(), 2.5);
    fromToken.SetAdapterParameter1(QVariant(QStringLiteral("-0.75")));
    EXPECT_DOUBLE_EQ(fromToken.GetOffset(), -0.75);
}

TEST(AdapterOffset, SavedOffsetOpensAsTheSameNumber)
{
    ZAdapterOffset saved(ZData::DataAdapterType::Offset, 0.1 + 0.2);
    saved.SetRank(305);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    saved.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("305"));
    ASSERT_TRUE(element.hasAttribute(QStringLiteral("Offset")));

    ZAdapterOffset opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetRank(), 305u);
    EXPECT_EQ(opened.GetOffset(), 0.1 + 0.2);

    struct Case
    {
        const char* name;
        const char* text; // null: no attribute
        double expected;
    };
    const Case cases[]
        = { { "missing", nullptr, 0.0 }, { "unreadable", "abc", 0.0 }, { "negative", "-12.25", -12.25 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDomElement other = document.createElement(QStringLiteral("Adapter"));
        other.setAttribute(QStringLiteral("DataAdapterRank"), 300);
        if (c.text)
            other.setAttribute(QStringLiteral("Offset"), QString::fromLatin1(c.text));
        ZAdapterOffset target(ZData::DataAdapterType::Offset, 9.0);
        target.Open(other);
        EXPECT_EQ(target.GetOffset(), c.expected);
    }
}

} // namespace AdapterOffsetTestNs
