#include "datarepository/adapters/ZSelectionAdapter.h"

#include "doubles/BlockingRootAdapter.h"
#include "doubles/FakeSelectionManager.h"
#include "doubles/RecordingRootAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

namespace SelectionAdapterTestNs {

using Error = ZData::DataError;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

bool IsMarked(const ZDataValue& value)
{
    return (value.GetFlags() & ZDataValue::Selected) != 0;
}

// Ten values 0 … 9 at independent values 0 … 9. Value 2 arrives with the
// selected bit already set upstream, value 4 with the excluded bit.
class SelectionAdapterTest : public ::testing::Test
{
protected:
    SelectionAdapterTest()
        : selectionID(QUuid::createUuid())
        , scopeID(QUuid::createUuid())
        , token(QUuid::createUuid(), QUuid::createUuid(), ZData::DataSourceType::SensorMeasurement,
              ZData::UnitType::Enum(-1))
        , adapter(selectionID, token, scopeID)
    { }
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i) {
            root.independents.append(ZDataValue(double(i)));
            root.dependents.append(ZDataValue(double(i)));
        }
        root.dependents[2] = ZDataValue(ZDataValue::Selected, 2.0);
        root.dependents[4] = ZDataValue(ZDataValue::Excluded, 4.0);
        adapter.AddUpstreamAdapter(&root);
    }
    void TearDown() override { adapter.RemoveAdapter(); }

    FakeSelectionManager manager;
    ExperimentUID selectionID;
    ExperimentUID scopeID;
    ZDataToken token;
    RecordingRootAdapter root;
    ZSelectionAdapter adapter;
};

TEST_F(SelectionAdapterTest, MarksValuesInsideTheSelectionSetAndOnlyThoseBits)
{
    FakeSelectionSet& set = manager.AddSet(selectionID);
    set.indexRanges.append({ 3, 5 });

    struct Case
    {
        unsigned int index;
        bool selected;
        quint32 otherBits;
    };
    const Case cases[] = {
        { 2, false, 0 }, // carried the bit upstream: cleared
        { 3, true, 0 },
        { 4, true, ZDataValue::Excluded },
        { 5, true, 0 },
        { 6, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value;
        ASSERT_EQ(adapter.GetDataAtIndex(c.index, value), Error::NoError);
        EXPECT_EQ(IsMarked(value), c.selected);
        EXPECT_DOUBLE_EQ(value.GetNumber(), double(c.index));
        EXPECT_EQ(value.GetFlags() & ~quint32(ZDataValue::Selected), c.otherBits | ZDataValue::RealKind);
    }

    unsigned int count = 5;
    QVector<ZDataValue> values;
    ASSERT_EQ(adapter.GetDataRangeAtIndex(2, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 5);
    const bool expected[] = { false, true, true, true, false };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsMarked(values[i]), expected[i]);
        EXPECT_DOUBLE_EQ(values[i].GetNumber(), 2.0 + i);
    }
    EXPECT_EQ(set.rangeFirstAsked, 2u);
    EXPECT_FALSE(set.rangeOrOnly);
    EXPECT_EQ(manager.tokenQuestions, 0);
}

TEST_F(SelectionAdapterTest, WithoutItsSelectionSetEveryValueReadsUnselected)
{
    manager.AddSet(selectionID).indexRanges.append({ 0, 9 });
    manager.RemoveSet(selectionID);

    ZDataValue value;
    ASSERT_EQ(adapter.GetDataAtIndex(2, value), Error::NoError);
    EXPECT_FALSE(IsMarked(value));

    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 10);
    for (const ZDataValue& v : values)
        EXPECT_FALSE(IsMarked(v));
}

TEST_F(SelectionAdapterTest, WithoutASelectionManagerNothingIsSelected)
{
    ISelectionManager::sInstance = nullptr;
    for (bool tokenLookup : { false, true }) {
        SCOPED_TRACE(tokenLookup);
        adapter.SetTokenLookup(tokenLookup);
        ZDataValue value;
        ASSERT_EQ(adapter.GetDataAtIndex(2, value), Error::NoError);
        EXPECT_FALSE(IsMarked(value));
        unsigned int count = 3;
        QVector<ZDataValue> values;
        ASSERT_EQ(adapter.GetDataRangeAtIndex(1, count, values), Error::NoError);
        EXPECT_FALSE(IsMarked(values[1]));
    }
}

TEST_F(SelectionAdapterTest, TokenLookupAsksEverySetOfTheTokenInTheScope)
{
    adapter.SetTokenLookup(true);
    // The adapter's own selection set must not be used in this mode.
    manager.AddSet(selectionID).indexRanges.append({ 0, 9 });
    FakeSelectionSet& byIndex = manager.AddTokenSet(token, scopeID);
    byIndex.indexRanges.append({ 1, 1 });
    FakeSelectionSet& byValue = manager.AddTokenSet(token, scopeID);
    byValue.valueRanges.append({ 6.5, 8.5 });

    const bool expected[] = { false, true, false, false, false, false, false, true, true, false };
    for (unsigned int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ZDataValue value;
        ASSERT_EQ(adapter.GetDataAtIndex(i, value), Error::NoError);
        EXPECT_EQ(IsMarked(value), expected[i]);
    }
    EXPECT_EQ(manager.lastScopeAsked, scopeID);

    // Ranges: the sets only add marks, so the bit carried at 2 is gone too.
    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsMarked(values[i]), expected[i]);
    }
    EXPECT_TRUE(byIndex.rangeOrOnly);
    EXPECT_EQ(byValue.rangeFirstAsked, 0u);
}

TEST_F(SelectionAdapterTest, EachReadTestsTheIndexItStandsFor)
{
    FakeSelectionSet& set = manager.AddSet(selectionID);
    set.indexRanges.append({ 9, 9 });
    set.valueRanges.append({ 42.0, 42.0 });
    root.evaluated = ZDataValue(42.0);

    ZDataValue value;
    unsigned int index = 0;
    ASSERT_EQ(adapter.GetDataByIndependentVar(ZDataValue(6.0), index, value), Error::NoError);
    EXPECT_EQ(index, 6u);
    EXPECT_FALSE(IsMarked(value));
    ASSERT_EQ(adapter.GetCurrentDataValue(value), Error::NoError);
    EXPECT_TRUE(IsMarked(value)); // the last index, 9
    ASSERT_EQ(adapter.EvaluateAt(ZDataValue(3.5), value), Error::NoError);
    EXPECT_TRUE(IsMarked(value)); // no index: the value decides

    const QVector<unsigned int> asked { 6, 9, NoIndex };
    EXPECT_EQ(set.indexesAsked, asked);
}

TEST_F(SelectionAdapterTest, AFailedUpstreamReadComesBackUnmarked)
{
    FakeSelectionSet& set = manager.AddSet(selectionID);
    set.valueRanges.append({ -1000.0, 1000.0 });
    root.failReadsWith = Error::StorageBufferError;

    ZDataValue value;
    unsigned int index = 0;
    EXPECT_EQ(adapter.GetDataAtIndex(1, value), Error::StorageBufferError);
    EXPECT_FALSE(IsMarked(value));
    EXPECT_EQ(adapter.GetCurrentDataValue(value), Error::StorageBufferError);
    EXPECT_EQ(adapter.EvaluateAt(ZDataValue(1.0), value), Error::StorageBufferError);
    EXPECT_EQ(adapter.GetDataByIndependentVar(ZDataValue(1.0), index, value), Error::StorageBufferError);
    unsigned int count = 2;
    QVector<ZDataValue> values;
    EXPECT_EQ(adapter.GetDataRangeAtIndex(0, count, values), Error::StorageBufferError);
    EXPECT_TRUE(set.indexesAsked.isEmpty());
    EXPECT_EQ(set.rangeCalls, 0);

    adapter.RemoveAdapter();
    EXPECT_EQ(adapter.GetDataAtIndex(1, value), Error::NoDataConnection);
}

TEST(SelectionAdapterLockTest, AReadThatCannotTakeTheLockInTimeAnswersUndefinedResult)
{
    FakeSelectionManager manager;
    BlockingRootAdapter root;
    root.dependents = { ZDataValue(1.0), ZDataValue(2.0) };
    ZSelectionAdapter adapter(QUuid::createUuid(), ZDataToken(), QUuid::createUuid());
    adapter.AddUpstreamAdapter(&root);

    root.blockReads = true;
    ZDataValue busyValue;
    std::thread reader([&] { adapter.GetDataAtIndex(0, busyValue); });
    root.entered.acquire();

    ZDataValue untouched(ZDataValue::Excluded, 77.0);
    EXPECT_EQ(adapter.GetDataAtIndex(1, untouched), Error::UndefinedResult);
    EXPECT_DOUBLE_EQ(untouched.GetNumber(), 77.0);
    EXPECT_EQ(untouched.GetFlags(), quint32(ZDataValue::Excluded | ZDataValue::RealKind));

    root.blockReads = false;
    root.release.release();
    reader.join();
    EXPECT_DOUBLE_EQ(busyValue.GetNumber(), 1.0);
    EXPECT_EQ(adapter.GetDataAtIndex(1, untouched), Error::NoError);
    EXPECT_DOUBLE_EQ(untouched.GetNumber(), 2.0);
    adapter.RemoveAdapter();
}

TEST(SelectionAdapterDescriptionTest, DescribesItselfAsASelectionLink)
{
    ZSelectionAdapter adapter(QUuid::createUuid(), ZDataToken(), QUuid::createUuid());
    const ZAdapterToken token = adapter.GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), 0);
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::Selection);
    EXPECT_EQ(token.GetCode(), 10);
    EXPECT_EQ(token.GetParameter1(), QVariant(0.0));
    EXPECT_EQ(token.GetParameter2(), QVariant(0.0));
    EXPECT_EQ(adapter.GetAdapterType(), 1002);
    EXPECT_EQ(adapter.CopyAdapter(), nullptr);
    EXPECT_TRUE(adapter.IsRemovable());
    EXPECT_EQ(adapter.GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(adapter.PreservesDataInterval());
    EXPECT_FALSE(adapter.GetTokenLookup());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    adapter.Save(element);
    EXPECT_EQ(element.attributes().count(), 1);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("10"));
}

} // namespace SelectionAdapterTestNs
