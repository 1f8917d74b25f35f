#include "datarepository/dataset/ZDataSet.h"

#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStringCache.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeDataSetContainer.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace DataSetReadTestNs {

using ZData::DataError;

constexpr unsigned int kNone = 0xFFFFFFFFu;
const ExperimentUID kSetID { QUuid(
    0x5e1d0a11, 0x2b3c, 0x4d5e, 0x8f, 0x60, 0x71, 0x82, 0x93, 0xa4, 0xb5, 0xc6) };

ZDataCache* Numbers(std::initializer_list<double> numbers, quint32 attributes = 0)
{
    auto* cache = new ZDataCache(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(attributes, n));
    if (!values.isEmpty())
        cache->AddDataRange(values);
    return cache;
}

ZDataCache* Ramp(double first, double step, unsigned int count)
{
    auto* cache = new ZDataCache(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    QVector<ZDataValue> values;
    for (unsigned int k = 0; k < count; ++k)
        values.append(ZDataValue(first + step * k));
    if (!values.isEmpty())
        cache->AddDataRange(values);
    return cache;
}

ZIntervalCache* Interval(double start, double interval, unsigned int count)
{
    auto* cache = new ZIntervalCache(interval);
    cache->SetEpsilon(1e-9);
    if (count != 0) {
        cache->AddData(ZDataValue(start));
        cache->SetDataSize(count);
    }
    return cache;
}

ZStringCache* Texts(std::initializer_list<const char*> texts)
{
    auto* cache = new ZStringCache(false);
    cache->SetDeleteFileOnDelete(true);
    QVector<ZStringValue> values;
    for (const char* text : texts)
        values.append(ZStringValue(QString::fromUtf8(text)));
    cache->AddDataRange(values);
    return cache;
}

QVector<double> NumbersOf(const QVector<ZDataValue>& values)
{
    QVector<double> numbers;
    for (const ZDataValue& value : values)
        numbers.append(value.GetNumber());
    return numbers;
}

QVector<double> Sequence(double first, double step, int count)
{
    QVector<double> numbers;
    for (int k = 0; k < count; ++k)
        numbers.append(first + step * k);
    return numbers;
}

// Data sets over real storages in a private staging folder.
class DataSetReadTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
    }

    ZDataSet& NewSet(IDataStorage* independent, IDataStorage* dependent, bool withContainer = true,
        ZData::IndependentVariableType::Enum type = ZData::IndependentVariableType::Time)
    {
        mSet = std::make_unique<ZDataSet>(kSetID, 1u, ZData::DataParameter::DataGroup::NoGroup, false, type,
            independent, dependent, withContainer ? &mContainer : nullptr);
        return *mSet;
    }

    // Three segments: independent 0 .. 11, dependent ten times that, split
    // after 5 and after 8 points.
    ZDataSet& ThreeSegments()
    {
        ZDataSet& set = NewSet(Ramp(0, 1, 5), Ramp(0, 10, 5));
        set.AddNewSegment(Ramp(50, 10, 3), Ramp(5, 1, 3));
        set.AddNewSegment(Ramp(80, 10, 4), Ramp(8, 1, 4));
        return set;
    }

    FakeDataSetContainer mContainer;
    std::unique_ptr<ZDataSet> mSet;
};

// ---------------------------------------------------------------------------
// Range reads

TEST_F(DataSetReadTest, RangeReadsJoinTheSegmentsTheyCross)
{
    ZDataSet& set = ThreeSegments();
    ASSERT_EQ(set.GetDataSize(), 12u);

    struct Case
    {
        unsigned int first;
        unsigned int count;
        unsigned int expected;
        const char* what;
    };
    const Case cases[] = {
        { 0, 3, 3, "inside the first segment" },
        { 5, 3, 3, "exactly the second segment" },
        { 3, 4, 4, "across the first boundary" },
        { 2, 9, 9, "across both boundaries" },
        { 0, 12, 12, "everything" },
        { 6, 100, 6, "clipped at the end" },
        { 11, 1, 1, "the last point" },
        { 4, 0xFFFFFFFFu, 8, "the largest count does not wrap" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVector<ZDataValue> values;
        unsigned int count = c.count;
        ASSERT_EQ(set.GetDataRangeAtIndex(c.first, count, values), DataError::NoError);
        EXPECT_EQ(count, c.expected);
        EXPECT_EQ(NumbersOf(values), Sequence(10.0 * c.first, 10, int(c.expected)));

        QVector<ZDataValue> independents;
        count = c.count;
        ASSERT_EQ(set.GetIndependentDataRangeAtIndex(c.first, count, independents), DataError::NoError);
        EXPECT_EQ(count, c.expected);
        EXPECT_EQ(NumbersOf(independents), Sequence(c.first, 1, int(c.expected)));

        QVector<ZStringValue> texts;
        count = c.count;
        ASSERT_EQ(set.GetDataRangeAtIndex(c.first, count, texts), DataError::NoError);
        ASSERT_EQ(count, c.expected);
        ASSERT_EQ(texts.size(), int(c.expected));
        EXPECT_EQ(
            texts.last().GetText(), ZStringValue(ZDataValue(10.0 * (c.first + c.expected - 1))).GetText());

        bool empty = false;
        count = c.count;
        ASSERT_EQ(set.GetDataRangeEmptyAtIndex(c.first, count, empty), DataError::NoError);
        EXPECT_FALSE(empty);
    }
}

TEST_F(DataSetReadTest, RangeReadOfNothingAndPastTheEnd)
{
    ZDataSet& set = ThreeSegments();
    QVector<ZDataValue> values { ZDataValue(1.0) };
    unsigned int count = 0;
    EXPECT_EQ(set.GetDataRangeAtIndex(3, count, values), DataError::NoError);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(count, 0u);

    bool empty = false;
    EXPECT_EQ(set.GetDataRangeEmptyAtIndex(3, count, empty), DataError::NoError);
    EXPECT_TRUE(empty);

    // A first index equal to the size is past the end, for every range read.
    values = { ZDataValue(1.0) };
    count = 2;
    EXPECT_EQ(set.GetDataRangeAtIndex(12, count, values), DataError::InvalidIndex);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(count, 0u);
    count = 2;
    EXPECT_EQ(set.GetIndependentDataRangeAtIndex(12, count, values), DataError::InvalidIndex);
    QVector<ZStringValue> texts;
    count = 2;
    EXPECT_EQ(set.GetDataRangeAtIndex(12, count, texts), DataError::InvalidIndex);
    count = 2;
    EXPECT_EQ(set.GetDataRangeEmptyAtIndex(12, count, empty), DataError::InvalidIndex);
    count = 2;
    EXPECT_EQ(set.GetDataRangeAtIndexFullAccess(12, count, values), DataError::InvalidIndex);
}

// A frame or a fresh append segment leaves an empty segment at the end; a
// read that runs to the end of the data must not trip over it.
TEST_F(DataSetReadTest, RangeReadToTheEndPassesOverATrailingEmptySegment)
{
    ZDataSet& set = ThreeSegments();
    set.AddNewSegment(Numbers({}), Numbers({}));
    ASSERT_EQ(set.GetDataSize(), 12u);

    QVector<ZDataValue> values;
    unsigned int count = 50;
    ASSERT_EQ(set.GetDataRangeAtIndex(7, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), Sequence(70, 10, 5));
    count = 50;
    ASSERT_EQ(set.GetIndependentDataRangeAtIndex(7, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), Sequence(7, 1, 5));
    EXPECT_TRUE(set.IsDependentDataSortedAscending());
}

TEST_F(DataSetReadTest, EmptyRangeReportsOnlyWhenEveryValueIsEmpty)
{
    // Three empty values (kind 0), then a segment with one number.
    auto* blanks = new ZDataCache(true);
    blanks->SetDeleteFileOnDelete(true);
    QVector<ZDataValue> emptyValues(3);
    blanks->AddDataRange(emptyValues);
    ZDataSet& blankSet = NewSet(Ramp(0, 1, 3), blanks);
    blankSet.AddNewSegment(Numbers({ 7 }), Ramp(3, 1, 1));
    ASSERT_EQ(blankSet.GetDataSize(), 4u);

    struct Case
    {
        unsigned int first;
        unsigned int count;
        bool empty;
        const char* what;
    };
    const Case cases[] = {
        { 0, 3, true, "only blanks" },
        { 1, 3, false, "a blank run followed by a value" },
        { 3, 1, false, "only the value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int count = c.count;
        bool empty = !c.empty;
        ASSERT_EQ(blankSet.GetDataRangeEmptyAtIndex(c.first, count, empty), DataError::NoError);
        EXPECT_EQ(empty, c.empty);
    }
}

// ---------------------------------------------------------------------------
// Single reads

TEST_F(DataSetReadTest, SingleReadsFindTheirSegment)
{
    ZDataSet& set = ThreeSegments();
    for (unsigned int index : { 0u, 4u, 5u, 7u, 8u, 11u }) {
        SCOPED_TRACE(index);
        ZDataValue value;
        ASSERT_EQ(set.GetDataAtIndex(index, value), DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0 * index);
        ASSERT_EQ(set.GetIndependentValueAtIndex(index, value), DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), double(index));
        ASSERT_EQ(set.GetDataAtIndexFullAccess(index, value), DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0 * index);
    }

    ZDataValue value(5.0);
    EXPECT_EQ(set.GetDataAtIndex(12, value), DataError::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());
    value = 5.0;
    EXPECT_EQ(set.GetIndependentValueAtIndex(kNone, value), DataError::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());

    ASSERT_EQ(set.GetCurrentDataValue(value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 110.0);
}

TEST_F(DataSetReadTest, EmptySetAndSetWithoutSegmentsAnswerEmpty)
{
    ZDataSet& set = NewSet(Numbers({}), Numbers({}));
    ZDataValue value(1.0);
    EXPECT_EQ(set.GetCurrentDataValue(value), DataError::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());
    ZStringValue text(QStringLiteral("x"));
    EXPECT_EQ(set.GetCurrentDataValue(text), DataError::InvalidIndex);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(set.GetMaxIndexOfAnyTime(ZDataValue(1.0)), kNone);

    ZDataSet unopened(&mContainer);
    EXPECT_EQ(unopened.GetDataSize(), 0u);
    EXPECT_EQ(unopened.GetDataSizeFullAccess(), 0u);
    EXPECT_EQ(unopened.GetDataAtIndex(0, value), DataError::InvalidIndex);
    unsigned int count = 3;
    QVector<ZDataValue> values;
    EXPECT_EQ(unopened.GetDataRangeAtIndex(0, count, values), DataError::InvalidIndex);
    unsigned int index = 0;
    EXPECT_NE(unopened.GetDataByIndependentVar(ZDataValue(1.0), index, value), DataError::NoError);
    EXPECT_EQ(index, kNone);
    EXPECT_EQ(unopened.GetIndexOfNearestIndependentValue(ZDataValue(1.0), false, false), kNone);
    EXPECT_EQ(unopened.GetIndexOfIndependentData(ZDataValue(1.0)), kNone);
    EXPECT_FALSE(unopened.IndependentDataHasRegularInterval());
    EXPECT_EQ(unopened.GetIndependentDataInterval(), 0.0);
    EXPECT_TRUE(unopened.IsDependentDataSortedAscending());
    EXPECT_EQ(unopened.GetMaxIndexOfAnyTime(ZDataValue(1.0)), kNone);
}

TEST_F(DataSetReadTest, TextReadsUseTheOwnersNumberFormatter)
{
    mContainer.mFormatter = ZNumberFormatter(0.0, FixedDecimalsOutput, 3);
    ZDataSet& set = NewSet(Ramp(0, 1, 3), Numbers({ 1.5, 2.25, 7 }));

    ZStringValue text;
    ASSERT_EQ(set.GetDataAtIndex(1, text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("2.250"));
    ASSERT_EQ(set.GetCurrentDataValue(text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("7.000"));
    unsigned int index = kNone;
    ASSERT_EQ(set.GetDataByIndependentVar(ZDataValue(0.0), index, text), DataError::NoError);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(text.GetText(), QStringLiteral("1.500"));

    text = QStringLiteral("old");
    EXPECT_EQ(set.GetDataAtIndex(3, text), DataError::InvalidIndex);
    EXPECT_TRUE(text.IsEmpty());

    // The full-access text read is not available and reads nothing.
    text = QStringLiteral("old");
    EXPECT_EQ(int(set.GetDataAtIndexFullAccess(0, text)), 17);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(DataSetReadTest, TextReadsWithoutOwnerAndFromTextStorage)
{
    ZDataSet& numbers = NewSet(Ramp(0, 1, 2), Numbers({ 1.5, 2.5 }), false);
    ZStringValue text(QStringLiteral("old"));
    EXPECT_EQ(numbers.GetDataAtIndex(0, text), DataError::NoError);
    EXPECT_TRUE(text.GetText().isEmpty());

    mSet.reset();
    auto* index = new ZIndexCache();
    ZDataSet& texts = NewSet(index, Texts({ "red", "green", "blue" }), false);
    index->SetDataSize(3);
    ASSERT_EQ(texts.GetDataAtIndex(1, text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("green"));
    ASSERT_EQ(texts.GetCurrentDataValue(text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("blue"));
    unsigned int found = kNone;
    ASSERT_EQ(texts.GetDataByIndependentVar(ZDataValue(2.0), found, text), DataError::NoError);
    EXPECT_EQ(found, 2u);
    EXPECT_EQ(text.GetText(), QStringLiteral("blue"));
}

// ---------------------------------------------------------------------------
// Look-ups by independent value

TEST_F(DataSetReadTest, LookUpOnAnIntervalAxisComputesTheIndex)
{
    ZDataSet& set = NewSet(Interval(2.0, 0.1, 10), Ramp(100, 1, 10));

    struct Case
    {
        double x;
        DataError::Enum result;
        unsigned int index;
        double value;
        const char* what;
    };
    const Case cases[] = {
        { 2.0, DataError::NoError, 0, 100, "the first point" },
        { 2.3, DataError::NoError, 3, 103, "on the grid" },
        { 2.9, DataError::NoError, 9, 109, "the last point" },
        { 2.35, DataError::ValueNotFound, kNone, 0, "between grid points" },
        { 3.0, DataError::ValueNotFound, kNone, 0, "one past the end" },
        { 1.9, DataError::ValueNotFound, kNone, 0, "before the start" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int index = 7;
        ZDataValue value(-1.0);
        EXPECT_EQ(set.GetDataByIndependentVar(ZDataValue(c.x), index, value), c.result);
        EXPECT_EQ(index, c.index);
        if (c.result == DataError::NoError)
            EXPECT_DOUBLE_EQ(value.GetNumber(), c.value);
        else
            EXPECT_TRUE(value.IsEmpty());
    }
}

TEST_F(DataSetReadTest, LookUpOnStoredValuesSearchesEverySegmentInSetIndexes)
{
    ZDataSet& set = ThreeSegments();
    struct Case
    {
        double x;
        unsigned int index;
        const char* what;
    };
    const Case cases[] = {
        { 3, 3, "first segment" },
        { 6, 6, "second segment" },
        { 10, 10, "third segment" },
        { 6.5, kNone, "not stored" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int index = 7;
        ZDataValue value;
        const DataError::Enum result = set.GetDataByIndependentVar(ZDataValue(c.x), index, value);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(set.GetIndexOfIndependentData(ZDataValue(c.x)), c.index);
        if (c.index == kNone) {
            EXPECT_EQ(result, DataError::ValueNotFound);
        } else {
            ASSERT_EQ(result, DataError::NoError);
            EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0 * c.x);
        }
        index = 7;
        EXPECT_EQ(set.GetDataByIndependentVarFullAccess(ZDataValue(c.x), index, value),
            c.index == kNone ? DataError::ValueNotFound : DataError::NoError);
        EXPECT_EQ(index, c.index);
    }
}

// ---------------------------------------------------------------------------
// Replay window against full access

TEST_F(DataSetReadTest, ReplayWindowLimitsOrdinaryReadsOnly)
{
    ZDataSet& set = ThreeSegments();
    FakeDataReplayControl control;
    set.StartDataReplay(&control);
    ASSERT_TRUE(set.IsReplaying());
    control.FireTimeUpdated(6.2); // points 0 .. 6 are in the window
    ASSERT_EQ(set.GetDataSize(), 7u);
    EXPECT_EQ(set.GetDataSizeFullAccess(), 12u);

    ZDataValue value;
    EXPECT_EQ(set.GetDataAtIndex(7, value), DataError::InvalidIndex);
    EXPECT_EQ(set.GetDataAtIndexFullAccess(7, value), DataError::NoError);
    EXPECT_EQ(set.GetIndependentValueAtIndex(7, value), DataError::InvalidIndex);
    EXPECT_EQ(set.GetIndependentValueAtIndexFullAccess(7, value), DataError::NoError);
    ASSERT_EQ(set.GetCurrentDataValue(value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 60.0);

    QVector<ZDataValue> values;
    unsigned int count = 10;
    ASSERT_EQ(set.GetDataRangeAtIndex(3, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), Sequence(30, 10, 4));
    count = 10;
    ASSERT_EQ(set.GetIndependentDataRangeAtIndex(3, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), Sequence(3, 1, 4));
    count = 10;
    ASSERT_EQ(set.GetDataRangeAtIndexFullAccess(3, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), Sequence(30, 10, 9));
    count = 10;
    ASSERT_EQ(set.GetIndependentDataRangeAtIndexFullAccess(3, count, values), DataError::NoError);
    EXPECT_EQ(count, 9u);
    QVector<ZStringValue> texts;
    count = 10;
    ASSERT_EQ(set.GetDataRangeAtIndexFullAccess(3, count, texts), DataError::NoError);
    EXPECT_EQ(count, 9u);
    count = 1;
    EXPECT_EQ(set.GetDataRangeAtIndex(7, count, values), DataError::InvalidIndex);

    unsigned int index = 0;
    EXPECT_EQ(set.GetDataByIndependentVar(ZDataValue(9.0), index, value), DataError::ValueNotFound);
    EXPECT_EQ(index, kNone);
    EXPECT_EQ(set.GetDataByIndependentVarFullAccess(ZDataValue(9.0), index, value), DataError::NoError);
    EXPECT_EQ(index, 9u);
    EXPECT_EQ(set.GetIndexOfIndependentData(ZDataValue(9.0)), kNone);

    set.StopDataReplay();
    EXPECT_EQ(set.GetDataSize(), 12u);
}

// Later segments count too: a set edited or framed into pieces still finds
// its points after the first segment.
TEST_F(DataSetReadTest, NearestIndexLooksThroughEverySegment)
{
    ZDataSet& set = NewSet(Numbers({ 0, 1, 2 }), Ramp(0, 1, 3));
    set.AddNewSegment(Ramp(3, 1, 2), Numbers({ 5, 6 }));
    set.AddNewSegment(Ramp(5, 1, 2), Numbers({ 8, 9 }));

    struct Case
    {
        double x;
        bool next;
        unsigned int index;
        const char* what;
    };
    const Case cases[] = {
        { 1.0, false, 1, "in the first segment" },
        { 6.0, false, 4, "on a point of the second segment" },
        { 5.5, false, 3, "inside the second segment" },
        { 5.5, true, 4, "next inside the second segment" },
        { 3.5, false, 2, "in the gap: the end of the earlier segment" },
        { 3.5, true, 3, "next in the gap: the start of the later segment" },
        { 8.5, false, 5, "in the last segment" },
        { 20.0, false, 6, "after everything: the last point" },
        { 20.0, true, kNone, "next after everything does not exist" },
        { -1.0, false, kNone, "before everything" },
        { -1.0, true, 0, "next before everything: the first point" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set.GetIndexOfNearestIndependentValue(ZDataValue(c.x), c.next, true), c.index);
    }
}

TEST_F(DataSetReadTest, NearestIndexNeverLiesPastTheReplayWindow)
{
    ZDataSet& set = NewSet(Interval(0.0, 1.0, 10), Ramp(0, 1, 10));
    FakeDataReplayControl control;
    set.StartDataReplay(&control);
    control.FireTimeUpdated(4.0); // points 0 .. 4
    ASSERT_EQ(set.GetDataSize(), 5u);

    struct Case
    {
        double x;
        bool next;
        unsigned int index;
        const char* what;
    };
    const Case cases[] = {
        { 2.0, false, 2, "inside the window" },
        { 2.5, true, 3, "next inside the window" },
        { 7.0, false, 4, "past the window: its last point" },
        { 4.5, true, kNone, "the next point is not shown yet" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set.GetIndexOfNearestIndependentValue(ZDataValue(c.x), c.next, true), c.index);
    }
}

// ---------------------------------------------------------------------------
// Time look-up

TEST_F(DataSetReadTest, MaxIndexOfAnyTimeOnARegularAxisRoundsToTheNearestIndex)
{
    ZDataSet& set = NewSet(Interval(2.0, 0.1, 20), Ramp(0, 1, 20));
    struct Case
    {
        double t;
        unsigned int index;
        const char* what;
    };
    const Case cases[] = {
        { 2.26, 3, "2.6 steps rounds to 3" },
        { 2.0, 0, "the start" },
        { 2.04, 0, "just after the start" },
        { 1.9, kNone, "before the start" },
        { 2.0 - 1e-12, 0, "before the start within the tolerance" },
        { 4.0, 20, "past the data: the index the time would have" },
        { 1e300, kNone - 1, "far past the data stays a valid index" },
        { std::nan(""), kNone, "not a number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set.GetMaxIndexOfAnyTime(ZDataValue(c.t)), c.index);
    }
}

TEST_F(DataSetReadTest, MaxIndexOfAnyTimeSearchesStoredTimes)
{
    ZDataSet& set = NewSet(Numbers({ 1, 2, 4, 8, 16 }), Ramp(0, 1, 5));
    set.AddNewSegment(Ramp(5, 1, 2), Numbers({ 20, 30 }));
    struct Case
    {
        double t;
        unsigned int index;
        const char* what;
    };
    const Case cases[] = {
        { 4, 2, "an equal time" },
        { 5, 2, "between two times: the earlier" },
        { 0.5, kNone, "before the first time" },
        { 25, 5, "in the second segment" },
        { 30, 6, "the last time" },
        { 100, 6, "after the last time" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set.GetMaxIndexOfAnyTime(ZDataValue(c.t)), c.index);
    }
}

// An axis whose interval is zero or not a number is searched, never divided by.
TEST_F(DataSetReadTest, MaxIndexOfAnyTimeWithAnUnusableIntervalSearches)
{
    ZDataSet& zero = NewSet(Interval(2.0, 0.0, 5), Ramp(0, 1, 5));
    EXPECT_EQ(zero.GetMaxIndexOfAnyTime(ZDataValue(3.0)), 4u);
    EXPECT_EQ(zero.GetMaxIndexOfAnyTime(ZDataValue(1.0)), kNone);

    mSet.reset();
    ZDataSet& notANumber = NewSet(Interval(2.0, std::nan(""), 5), Ramp(0, 1, 5));
    EXPECT_EQ(notANumber.GetMaxIndexOfAnyTime(ZDataValue(3.0)), kNone);

    mSet.reset();
    ZDataSet& untimed
        = NewSet(Interval(2.0, 0.1, 5), Ramp(0, 1, 5), true, ZData::IndependentVariableType::None);
    EXPECT_EQ(untimed.GetMaxIndexOfAnyTime(ZDataValue(2.2)), kNone);
}

// ---------------------------------------------------------------------------
// Interval and ordering queries

TEST_F(DataSetReadTest, RegularIntervalHoldsOnlyWhenEverySegmentShareIt)
{
    struct Case
    {
        double second;
        bool regular;
        double interval;
        const char* what;
    };
    const Case cases[] = {
        { 0.1, true, 0.1, "the same interval" },
        { 0.2, false, 0.0, "another interval" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZDataSet& set = NewSet(Interval(0.0, 0.1, 3), Ramp(0, 1, 3));
        set.AddNewSegment(Ramp(3, 1, 2), Interval(0.3, c.second, 2));
        EXPECT_EQ(set.IndependentDataHasRegularInterval(), c.regular);
        EXPECT_DOUBLE_EQ(set.GetIndependentDataInterval(), c.interval);
        EXPECT_FALSE(set.DependentDataHasRegularInterval());
        EXPECT_EQ(set.GetDependentDataInterval(), 0.0);
        mSet.reset();
    }

    ZDataSet& stored = NewSet(Ramp(0, 1, 3), Ramp(0, 1, 3));
    EXPECT_FALSE(stored.IndependentDataHasRegularInterval());
    EXPECT_EQ(stored.GetIndependentDataInterval(), 0.0);
}

TEST_F(DataSetReadTest, SortedAscendingLooksAcrossSegmentBoundaries)
{
    struct Case
    {
        std::initializer_list<double> first;
        std::initializer_list<double> second;
        bool sorted;
        const char* what;
    };
    const Case cases[] = {
        { { 1, 2, 3 }, { 4, 5 }, true, "rising across the boundary" },
        { { 1, 2, 3 }, { 3, 4 }, false, "equal across the boundary" },
        { { 1, 2, 3 }, { 2.5, 6 }, false, "falling across the boundary" },
        { { 1, 3, 2 }, { 4, 5 }, false, "falling inside a segment" },
        { { 1, 2, 3 }, {}, true, "an empty last segment" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZDataSet& set = NewSet(Ramp(0, 1, unsigned(c.first.size())), Numbers(c.first));
        set.AddNewSegment(Numbers(c.second), Ramp(3, 1, unsigned(c.second.size())));
        EXPECT_EQ(set.IsDependentDataSortedAscending(), c.sorted);
        mSet.reset();
    }
}

TEST_F(DataSetReadTest, EverIncreasingOnlyForTimeAndRowIndex)
{
    EXPECT_TRUE(NewSet(Ramp(0, 1, 2), Ramp(0, 1, 2)).IndependentDataIsEverIncreasing());
    mSet.reset();
    EXPECT_TRUE(NewSet(Ramp(0, 1, 2), Ramp(0, 1, 2), true, ZData::IndependentVariableType::Enum(2))
                    .IndependentDataIsEverIncreasing());
    mSet.reset();
    EXPECT_FALSE(NewSet(Ramp(0, 1, 2), Ramp(0, 1, 2), true, ZData::IndependentVariableType::Enum(6))
                     .IndependentDataIsEverIncreasing());
}

// ---------------------------------------------------------------------------
// Filter, preview counts and small reads

TEST_F(DataSetReadTest, FilterChangesAreStoredAndReportedToTheOwner)
{
    ZDataSet& set = NewSet(Ramp(0, 1, 2), Ramp(0, 1, 2));
    EXPECT_FALSE(set.HasDataFilter());

    set.SetDataFilter(3, { 1, 4 });
    EXPECT_TRUE(set.HasDataFilter());
    EXPECT_EQ(set.GetDataFilterMode(), 3u);
    QVector<unsigned int> trials;
    EXPECT_EQ(set.GetTrialDataFilter(trials), 3u);
    EXPECT_EQ(trials, (QVector<unsigned int> { 1, 4 }));
    ASSERT_EQ(mContainer.mFilterChangedIDs.size(), 1);
    EXPECT_EQ(mContainer.mFilterChangedIDs.last(), kSetID);

    set.SetTrialDataFilter(2, { 7 });
    EXPECT_EQ(set.GetTrialDataFilter(trials), 2u);
    EXPECT_EQ(trials, (QVector<unsigned int> { 7 }));
    EXPECT_EQ(mContainer.mFilterChangedIDs.size(), 2);

    set.ClearDataFilter();
    EXPECT_FALSE(set.HasDataFilter());
    EXPECT_EQ(set.GetTrialDataFilter(trials), 0u);
    EXPECT_TRUE(trials.isEmpty());
    EXPECT_EQ(mContainer.mFilterChangedIDs.size(), 3);

    mSet.reset();
    ZDataSet& orphan = NewSet(Ramp(0, 1, 2), Ramp(0, 1, 2), false);
    orphan.SetDataFilter(1, { 2 });
    orphan.ClearDataFilter();
    EXPECT_FALSE(orphan.HasDataFilter());
}

TEST_F(DataSetReadTest, NonPreviewSizeCountsKeptPointsUpToThePreview)
{
    ZDataSet& set = NewSet(Ramp(0, 1, 3), Numbers({ 1, 2, 3 }));
    auto* mixed = Numbers({ 4, 5 });
    QVector<ZDataValue> preview { ZDataValue(ZDataValue::Preview, 6), ZDataValue(ZDataValue::Preview, 7) };
    mixed->AddDataRange(preview);
    set.AddNewSegment(mixed, Ramp(3, 1, 4));

    unsigned int size = 0;
    unsigned int kept = 0;
    set.GetPreviewDataInfo(size, kept);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(kept, 5u);
    EXPECT_EQ(set.GetNonPreviewDataSize(), 5u);
}

TEST_F(DataSetReadTest, AbsoluteTimeTakesTheZeroOffsetBackOut)
{
    ZDataSet& set = NewSet(Ramp(0.5, 1, 3), Ramp(0, 1, 3));
    set.SetTimeZeroOffset(5.0);
    ZDataValue value;
    ASSERT_EQ(set.GetAbsoluteDataTime(1, value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 6.5);
    EXPECT_EQ(set.GetAbsoluteDataTime(3, value), DataError::InvalidIndex);

    mSet.reset();
    ZDataSet& untimed = NewSet(Ramp(0.5, 1, 3), Ramp(0, 1, 3), true, ZData::IndependentVariableType::None);
    value = 1.0;
    EXPECT_EQ(untimed.GetAbsoluteDataTime(1, value), DataError::InvalidOperation);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(untimed.EvaluateAt(ZDataValue(1.0), value), DataError::InvalidOperation);
}

// ---------------------------------------------------------------------------
// Copying a range of a segment into new storages

// Texts of positions first .. first + count - 1 of a storage.
QStringList TextsOf(IDataStorage& storage, unsigned int first, unsigned int count)
{
    QStringList texts;
    for (unsigned int k = first; k < first + count; ++k) {
        ZStringValue text;
        storage.GetDataAtIndex(k, text);
        texts.append(text.GetText());
    }
    return texts;
}

struct CopyCase
{
    const char* what;
    IDataStorage* (*independent)();
    IDataStorage* (*dependent)();
    QVector<double> copiedIndependents; // of positions 2, 3, 4
};

IDataStorage* IntervalAxis()
{
    return Interval(2.0, 0.5, 6);
}
IDataStorage* StoredAxis()
{
    return Ramp(2.0, 0.5, 6);
}
IDataStorage* RowIndexAxis()
{
    auto* index = new ZIndexCache();
    index->SetDataSize(6);
    return index;
}
IDataStorage* NumberColumn()
{
    return Ramp(10, 1, 6);
}
IDataStorage* TextColumn()
{
    return Texts({ "a", "b", "c", "d", "e", "f" });
}

TEST_F(DataSetReadTest, CopyRangeMakesStoragesOfTheSameKinds)
{
    const CopyCase cases[] = {
        { "interval axis, numbers", IntervalAxis, NumberColumn, { 3.0, 3.5, 4.0 } },
        { "stored axis, numbers", StoredAxis, NumberColumn, { 3.0, 3.5, 4.0 } },
        // A row index counts from 0 again in its copy.
        { "row index, texts", RowIndexAxis, TextColumn, { 0, 1, 2 } },
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZDataSet& set = NewSet(c.independent(), c.dependent());
        IDataStorage* independent = nullptr;
        IDataStorage* dependent = nullptr;
        ASSERT_EQ(
            set._CopyDataStorageRangeAtIndex(2, 3, &independent, &dependent, false), DataError::NoError);
        std::unique_ptr<IDataStorage> ownIndependent(independent);
        std::unique_ptr<IDataStorage> ownDependent(dependent);
        ASSERT_TRUE(independent && dependent);

        std::unique_ptr<IDataStorage> sourceIndependent(c.independent());
        std::unique_ptr<IDataStorage> sourceDependent(c.dependent());
        EXPECT_EQ(independent->GetStorageType(), sourceIndependent->GetStorageType());
        EXPECT_EQ(dependent->GetStorageType(), sourceDependent->GetStorageType());
        unsigned int count = 10;
        QVector<ZDataValue> values;
        ASSERT_EQ(independent->GetDataRangeAtIndex(0, count, values), DataError::NoError);
        EXPECT_EQ(NumbersOf(values), c.copiedIndependents);
        EXPECT_EQ(dependent->GetDataSize(), 3u);
        EXPECT_EQ(TextsOf(*dependent, 0, 3), TextsOf(*sourceDependent, 2, 3));
        mSet.reset();
    }
}

TEST_F(DataSetReadTest, CopyRangeRefusesWhatItCannotCopy)
{
    ZDataSet& set = NewSet(Interval(0.0, 1.0, 6), Ramp(10, 1, 6));
    IDataStorage* independent = reinterpret_cast<IDataStorage*>(0x1);
    IDataStorage* dependent = reinterpret_cast<IDataStorage*>(0x1);
    EXPECT_EQ(
        set._CopyDataStorageRangeAtIndex(0, 1, nullptr, &dependent, false), DataError::InvalidOperation);
    EXPECT_EQ(
        set._CopyDataStorageRangeAtIndex(0, 1, &independent, nullptr, false), DataError::InvalidOperation);

    EXPECT_EQ(
        set._CopyDataStorageRangeAtIndex(6, 1, &independent, &dependent, false), DataError::InvalidIndex);
    EXPECT_EQ(independent, nullptr);
    EXPECT_EQ(dependent, nullptr);

    // A count past the end copies what there is, the same on both sides.
    ASSERT_EQ(set._CopyDataStorageRangeAtIndex(4, 10, &independent, &dependent, true), DataError::NoError);
    std::unique_ptr<IDataStorage> ownIndependent(independent);
    std::unique_ptr<IDataStorage> ownDependent(dependent);
    EXPECT_EQ(independent->GetDataSize(), 2u);
    EXPECT_EQ(dependent->GetDataSize(), 2u);
    mSet.reset();

    ZDataSet& modelled = NewSet(new ZModelRangeCache(0.0, 1.0, 6u), Ramp(10, 1, 6));
    independent = dependent = nullptr;
    EXPECT_EQ(modelled._CopyDataStorageRangeAtIndex(0, 2, &independent, &dependent, false),
        DataError::InvalidOperation);
    EXPECT_EQ(independent, nullptr);
    EXPECT_EQ(dependent, nullptr);
}

// A copy that cannot be finished leaves no storage file behind.
TEST_F(DataSetReadTest, FailedCopyRemovesTheFileOfItsFirstHalf)
{
    ZStorageCacheBase::SetMappedFileFactory(nullptr); // real files for this one
    // A storage that keeps its file when deleted, as the repository's do;
    // its copy takes the same setting.
    ZDataCache* axis = Ramp(0, 1, 6);
    axis->SetDeleteFileOnDelete(false);
    ZDataSet& set = NewSet(axis, new ZModelRangeCache(0.0, 1.0, 6u));
    const QDir data(DataFolder());
    const int filesBefore = data.entryList(QDir::Files).size();
    ASSERT_GT(filesBefore, 0);
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    EXPECT_EQ(
        set._CopyDataStorageRangeAtIndex(0, 3, &independent, &dependent, false), DataError::InvalidOperation);
    EXPECT_EQ(independent, nullptr);
    EXPECT_EQ(dependent, nullptr);
    EXPECT_EQ(data.entryList(QDir::Files).size(), filesBefore);
}

// Positions count in the segment data are appended to, not in the set.
TEST_F(DataSetReadTest, CopyRangeReadsTheAppendSegment)
{
    ZDataSet& set = NewSet(Ramp(0, 1, 4), Ramp(0, 1, 4));
    set.AddNewSegment(Ramp(100, 1, 3), Ramp(4, 1, 3));
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    ASSERT_EQ(set._CopyDataStorageRangeAtIndex(1, 2, &independent, &dependent, false), DataError::NoError);
    std::unique_ptr<IDataStorage> ownIndependent(independent);
    std::unique_ptr<IDataStorage> ownDependent(dependent);
    unsigned int count = 5;
    QVector<ZDataValue> values;
    ASSERT_EQ(dependent->GetDataRangeAtIndex(0, count, values), DataError::NoError);
    EXPECT_EQ(NumbersOf(values), (QVector<double> { 101, 102 }));
    EXPECT_EQ(
        set._CopyDataStorageRangeAtIndex(3, 1, &independent, &dependent, false), DataError::InvalidIndex);
}

} // namespace DataSetReadTestNs
