#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "doubles/FakeSelectionManager.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace BundleReadEditTestNs {

using Error = ZData::DataError;
using Batch = ZData::ZInputBatchInfo;
constexpr unsigned int kNoRow = ZDataBundle::NoRow;
using LvTest::CachedBundleMeasurement;

class BundleReadEditTest : public LvTest::BundleEditFixture
{
};

// ---- Per-input reads and edits --------------------------------------------------------------

TEST_F(BundleReadEditTest, InputIndexOutOfRangeTouchesNothing)
{
    AddSensorInput({ 1.0, 2.0 });
    TestDataBundle& bundle = Bundle();
    const ZDataValue x(0.0);
    ZDataValue value;
    ZStringValue text;
    QVector<ZDataValue> values;
    QVector<ZStringValue> texts;
    unsigned int count = 1;
    struct Case
    {
        const char* name;
        std::function<Error::Enum()> call;
    };
    const Case cases[] = {
        { "value", [&] { return bundle.GetDataFromInput(1, 0, value); } },
        { "text", [&] { return bundle.GetDataFromInput(1, 0, text); } },
        { "values", [&] { return bundle.GetDataRangeAtIndexFromInput(1, 0, count, values); } },
        { "texts", [&] { return bundle.GetDataRangeAtIndexFromInput(1, 0, count, texts); } },
        { "current value", [&] { return bundle.GetCurrentDataFromInput(1, value); } },
        { "current text", [&] { return bundle.GetCurrentDataFromInput(1, text); } },
        { "set value", [&] { return bundle.SetDataAtIndexForInput(1, 0, x, ZDataValue(9.0)); } },
        { "set text",
            [&] { return bundle.SetDataAtIndexForInput(1, 0, x, ZStringValue(QStringLiteral("9"))); } },
        { "insert value", [&] { return bundle.InsertDataAtIndexForInput(1, 0, x, ZDataValue(9.0)); } },
        { "insert text",
            [&] { return bundle.InsertDataAtIndexForInput(1, 0, x, ZStringValue(QStringLiteral("9"))); } },
        { "clear", [&] { return bundle.ClearDataRangeAtIndexForInput(1, 0, 1); } },
        { "delete", [&] { return bundle.DeleteDataRangeAtIndexForInput(1, 0, 1); } },
        { "typical range", [&] { return bundle.GetTypicalDataRangeForInput(1, value, value); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), Error::InputIndexInvalid);
    }
    bool empty = false;
    EXPECT_EQ(bundle.GetDataRangeForInput(7, value, value, empty), Error::InputIndexInvalid);
    EXPECT_EQ(bundle.GetDataSizeForInput(1), 0u);
    EXPECT_FALSE(bundle.IsInputDataEditable(1));
    EXPECT_FALSE(bundle.IsInputDataSortedAsceding(1));
    EXPECT_EQ(Numbers(0), QVector<double>({ 1.0, 2.0 }));
}

TEST_F(BundleReadEditTest, ValuesAreReadAndEditedPerInput)
{
    AddSensorInput({ 1.0, 2.0, 3.0 });
    AddSensorInput({ 10.0, 20.0, 30.0 });
    TestDataBundle& bundle = Bundle();
    ASSERT_EQ(bundle.GetDataSizeForInput(1), 3u);

    ASSERT_EQ(bundle.SetDataAtIndexForInput(1, 1, ZDataValue(1.0), ZDataValue(25.0)), Error::NoError);
    ASSERT_EQ(bundle.InsertDataAtIndexForInput(0, 0, ZDataValue(0.0), ZDataValue(0.5)), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 0.5, 1.0, 2.0, 3.0 }));
    EXPECT_EQ(Numbers(1), QVector<double>({ 10.0, 25.0, 30.0 }));

    ZDataValue current;
    ASSERT_EQ(bundle.GetCurrentDataFromInput(1, current), Error::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 30.0);
    unsigned int count = 2;
    QVector<ZDataValue> values;
    ASSERT_EQ(bundle.GetDataRangeAtIndexFromInput(0, 2, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 2);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 2.0);
    ZStringValue text;
    ASSERT_EQ(bundle.GetDataFromInput(1, 1, text), Error::NoError);
    EXPECT_FALSE(text.GetText().isEmpty());

    ASSERT_EQ(bundle.ClearDataRangeAtIndexForInput(1, 0, 0), Error::NoError);
    ZDataValue cleared;
    ASSERT_EQ(bundle.GetDataFromInput(1, 0, cleared), Error::NoError);
    EXPECT_TRUE(cleared.IsEmpty());
    bool empty = false;
    count = 1;
    ASSERT_EQ(bundle.GetDataRangeEmptyAtIndex(1, 0, count, empty), Error::NoError);
    EXPECT_TRUE(empty);

    // An edit the chain refuses comes back unchanged.
    EXPECT_EQ(
        bundle.SetDataAtIndexForInput(1, kNoRow, ZDataValue(1.0), ZDataValue(1.0)), Error::InvalidIndex);
    // Sensors are not edited by hand; the data-set order decides the search.
    EXPECT_FALSE(bundle.IsInputDataEditable(0));
    EXPECT_TRUE(bundle.IsInputDataSortedAsceding(0));
}

TEST_F(BundleReadEditTest, DeletingThroughAnInputCannotBeTakenBackThroughTheBundle)
{
    AddSensorInput(Count(6));
    TestDataBundle& bundle = Bundle();
    ASSERT_EQ(bundle.DeleteDataRangeAtIndexForInput(0, 1, 2), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 0, 3, 4, 5 }));
    EXPECT_FALSE(bundle.HasDeleteDataToReverse());
    EXPECT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 0, 3, 4, 5 }));
}

// ---- Closest value ------------------------------------------------------------------------------

TEST_F(BundleReadEditTest, ClosestValueForwardAndBackward)
{
    struct Case
    {
        const char* name;
        QVector<double> data;
        QVector<unsigned int> excludedRows;
        double target;
        bool forward;
        Error::Enum result;
        unsigned int row;
        double value;
        bool more;
    };
    const Case cases[] = {
        { "sorted forward", { 1, 2, 3 }, {}, 2.0, true, Error::NoError, 2, 3.0, false },
        { "sorted backward", { 1, 2, 3 }, {}, 2.0, false, Error::NoError, 0, 1.0, false },
        { "sorted forward with more", { 1, 2, 3, 4 }, {}, 1.5, true, Error::NoError, 1, 2.0, true },
        { "sorted backward with more", { 1, 2, 3, 4 }, {}, 3.5, false, Error::NoError, 2, 3.0, true },
        { "sorted forward skips excluded", { 1, 2, 3, 4 }, { 2 }, 2.0, true, Error::NoError, 3, 4.0, false },
        { "sorted beyond the last", { 1, 2, 3 }, {}, 5.0, true, Error::NoError, kNoRow, 0.0, false },
        { "sorted below the first", { 1, 2, 3 }, {}, 0.5, false, Error::NoError, kNoRow, 0.0, false },
        { "sorted backward to an excluded first", { 1, 2, 3 }, { 0 }, 1.5, false, Error::NoError, kNoRow, 0.0,
            false },
        { "single value forward", { 5 }, {}, 4.0, true, Error::NoError, 0, 5.0, false },
        { "single value equal", { 5 }, {}, 5.0, true, Error::NoError, kNoRow, 0.0, false },
        { "unsorted forward", { 9, 4, 7, 6 }, {}, 5.0, true, Error::NoError, 3, 6.0, false },
        { "unsorted backward", { 1, 4, 3, 9 }, {}, 5.0, false, Error::NoError, 1, 4.0, true },
        { "unsorted forward skips excluded", { 9, 4, 7, 6 }, { 3 }, 5.0, true, Error::NoError, 2, 7.0,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.reset();
        AddSensorInput(c.data);
        TestDataBundle& bundle = Bundle();
        QVector<ZDataSetTransactionReversalRec> records;
        for (unsigned int row : c.excludedRows)
            ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(0), row, row, records), Error::NoError);
        ZDataValue value(99.0);
        ZStringValue text(QStringLiteral("stale"));
        unsigned int row = 42;
        bool more = true;
        EXPECT_EQ(
            bundle.FindClosestDataValueInInput(0, ZDataValue(c.target), c.forward, value, text, row, more),
            c.result);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(more, c.more);
        if (c.row == kNoRow) {
            EXPECT_TRUE(value.IsEmpty());
            EXPECT_TRUE(text.GetText().isEmpty());
        } else {
            EXPECT_DOUBLE_EQ(value.GetNumber(), c.value);
            EXPECT_FALSE(text.GetText().isEmpty());
        }
    }
}

TEST_F(BundleReadEditTest, ClosestValueRefusals)
{
    AddSensorInput({ 1, 2, 3 });
    AddSensorInput({});
    TestDataBundle& bundle = Bundle();
    ASSERT_GE(bundle.AddDataInput(ZDataToken()), 0);
    ZDataValue value;
    ZStringValue text;
    unsigned int row = 0;
    bool more = true;
    ZDataValue flagged(2.0);
    flagged.SetFlags(flagged.GetFlags() | 0x10000000u);
    struct Case
    {
        const char* name;
        unsigned int input;
        ZDataValue target;
        Error::Enum result;
    };
    const Case cases[] = {
        { "input out of range", 9, ZDataValue(2.0), Error::InputIndexInvalid },
        { "empty target", 0, ZDataValue(), Error::NoError },
        { "NaN target", 0, ZDataValue(std::numeric_limits<double>::quiet_NaN()), Error::NoError },
        { "empty target, input out of range", 9, ZDataValue(), Error::NoError },
        { "target with top attribute bits", 0, flagged, Error::NoError },
        { "input without values", 1, ZDataValue(2.0), Error::InvalidIndex },
        { "input not connected", 2, ZDataValue(2.0), Error::NoDataConnection },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            bundle.FindClosestDataValueInInput(c.input, c.target, true, value, text, row, more), c.result);
        EXPECT_EQ(row, kNoRow);
        EXPECT_FALSE(more);
        EXPECT_TRUE(value.IsEmpty());
    }
}

TEST_F(BundleReadEditTest, ClosestValueScanStopsAtAFailedBlockRead)
{
    // Unsorted, so the input is scanned; the first block holds no value above
    // the target and the second cannot be read.
    QVector<double> data(100005, 1.0);
    data[0] = 0.5;
    data[1] = 0.25;
    AddSensorInput(data);
    TestDataBundle& bundle = Bundle();
    ASSERT_TRUE(bundle.AddAdapter(0, new LvTest::FailingReadAdapter(100000)));
    ZDataValue value;
    ZStringValue text;
    unsigned int row = 0;
    bool more = false;
    EXPECT_EQ(bundle.FindClosestDataValueInInput(0, ZDataValue(2.0), true, value, text, row, more),
        Error::StorageBufferError);
    EXPECT_EQ(row, kNoRow);
    // A value found before the failed block is still the answer.
    EXPECT_EQ(bundle.FindClosestDataValueInInput(0, ZDataValue(0.75), true, value, text, row, more),
        Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
    EXPECT_EQ(row, 2u);
}

// ---- Batch deletion -------------------------------------------------------------------------------

TEST_F(BundleReadEditTest, RangesOfOneMeasurementAreMergedAndDeletedHighestFirst)
{
    struct Case
    {
        const char* name;
        QList<Batch> batch;
        QVector<double> remaining;
        // The deleted ranges as the selection manager saw them, in order.
        QVector<QPair<unsigned int, unsigned int>> deleted;
    };
    const Case cases[] = {
        { "three ascending ranges", { Batch(0, 1, 2, false), Batch(0, 4, 4, false), Batch(0, 7, 8, false) },
            { 0, 3, 5, 6, 9 }, { { 7, 8 }, { 4, 4 }, { 1, 2 } } },
        { "overlapping ranges become one", { Batch(0, 1, 3, false), Batch(0, 2, 5, false) },
            { 0, 6, 7, 8, 9 }, { { 1, 5 } } },
        { "touching ranges stay two", { Batch(0, 1, 2, false), Batch(0, 3, 4, false) }, { 0, 5, 6, 7, 8, 9 },
            { { 3, 4 }, { 1, 2 } } },
        { "a range that covers others swallows them",
            { Batch(0, 2, 2, false), Batch(0, 6, 7, false), Batch(0, 1, 8, false) }, { 0, 9 }, { { 1, 8 } } },
        { "entries of missing inputs are skipped",
            { Batch(-1, 0, 9, false), Batch(5, 0, 9, false), Batch(0, 9, 9, false) },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { { 9, 9 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.reset();
        FakeSelectionManager selections;
        AddSensorInput(Count(10));
        ASSERT_EQ(Bundle().DeleteData(c.batch), Error::NoError);
        EXPECT_EQ(Numbers(0), c.remaining);
        QVector<QPair<unsigned int, unsigned int>> seen;
        for (const auto& adjustment : selections.adjustments)
            seen.append(qMakePair(adjustment.first, adjustment.last));
        EXPECT_EQ(seen, c.deleted);
    }
}

TEST_F(BundleReadEditTest, OneStepAcrossInputsIsUndoneOnce)
{
    CachedBundleMeasurement* a = AddSensorInput(Count(6));
    AddSensorInput(Count(6, 10.0));
    TestDataBundle& bundle = Bundle();
    // A second input on the first sensor: its ranges are the same data's.
    ASSERT_EQ(bundle.AddDataInput(a->Token()), 2);
    const QList<Batch> batch
        = { Batch(0, 0, 1, false), Batch(1, 4, 5, false), Batch(2, 1, 2, false), Batch(1, 0, 0, false) };
    ASSERT_EQ(bundle.DeleteData(batch), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 3, 4, 5 }));
    EXPECT_EQ(Numbers(1), QVector<double>({ 11, 12, 13 }));

    ASSERT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(Numbers(0), Count(6));
    EXPECT_EQ(Numbers(1), Count(6, 10.0));
    EXPECT_EQ(Numbers(2), Count(6));
    // The step is gone: a second reversal changes nothing.
    EXPECT_FALSE(bundle.HasDeleteDataToReverse());
    EXPECT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(Numbers(0), Count(6));
}

TEST_F(BundleReadEditTest, ReversalFindsTheDataThroughWhicheverInputShowsItNow)
{
    AddSensorInput(Count(5));
    CachedBundleMeasurement* b = AddSensorInput(Count(5, 10.0));
    TestDataBundle& bundle = Bundle();
    ASSERT_EQ(bundle.DeleteData({ Batch(0, 0, 0, false), Batch(1, 2, 3, false) }), Error::NoError);
    // The first input goes; the second moves to index 0.
    bundle.RemoveDataInput(0);
    ASSERT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(Numbers(0), Count(5, 10.0));

    // A step whose inputs are all gone reverses to 0 and changes nothing.
    ASSERT_EQ(bundle.DeleteData({ Batch(0, 4, 4, false) }), Error::NoError);
    bundle.RemoveDataInput(0);
    EXPECT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    ASSERT_EQ(bundle.AddDataInput(b->Token()), 0);
    EXPECT_EQ(Numbers(0), Count(4, 10.0));
}

TEST_F(BundleReadEditTest, BatchReportsTheFirstFailureAndCarriesOn)
{
    FakeSelectionManager selections;
    AddSensorInput(Count(6));
    TestDataBundle& bundle = Bundle();
    // Rows 8..9 and 20..21 do not exist: each fails on its own, the valid
    // ranges are still deleted, and only those are kept for reversal.
    const QList<Batch> batch = { Batch(0, 20, 21, false), Batch(0, 0, 0, false), Batch(0, 8, 9, false) };
    EXPECT_EQ(bundle.DeleteData(batch), Error::InvalidIndex);
    EXPECT_EQ(Numbers(0), QVector<double>({ 1, 2, 3, 4, 5 }));
    ASSERT_EQ(selections.adjustments.size(), 1);
    ASSERT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(Numbers(0), Count(6));

    // A batch whose every range fails with InvalidOperation reports success.
    AddSensorInput(Count(4));
    ASSERT_TRUE(bundle.AddAdapter(1, new LvTest::RefusingEditAdapter(Error::InvalidOperation)));
    EXPECT_EQ(bundle.DeleteData({ Batch(1, 0, 1, false), Batch(1, 3, 3, false) }), Error::NoError);
    EXPECT_EQ(Numbers(1), Count(4));
    // Other failures are reported, the first in work-list order.
    ASSERT_TRUE(bundle.AddAdapter(0, new LvTest::RefusingEditAdapter(Error::FileSystemError)));
    EXPECT_EQ(bundle.DeleteData({ Batch(1, 0, 0, false), Batch(0, 0, 0, false), Batch(0, 3, 3, false) }),
        Error::FileSystemError);
}

TEST_F(BundleReadEditTest, DeletionAdjustsSelectionsAndReversalRecoversThem)
{
    FakeSelectionManager selections;
    AddSensorInput(Count(8));
    TestDataBundle& bundle = Bundle();
    const ExperimentUID scope(QUuid::createUuid());
    bundle.SetSelectionScopeID(scope);
    const ExperimentUID selection(QUuid::createUuid());
    selections.AddSet(selection).indexRanges.append(qMakePair(2u, 5u));
    bundle.GetInput(0)->SetSelectionSet(selection);

    ASSERT_EQ(bundle.DeleteData({ Batch(0, 3, 4, false) }), Error::NoError);
    ASSERT_EQ(selections.adjustments.size(), 1);
    const auto& adjustment = selections.adjustments.first();
    EXPECT_TRUE(adjustment.token.GetDataSourceID() == bundle.GetInput(0)->GetDataToken().GetDataSourceID());
    EXPECT_TRUE(adjustment.dataSetID == scope);
    EXPECT_TRUE(adjustment.selectionID == selection);
    EXPECT_FALSE(adjustment.transactionID.isNull());

    ASSERT_EQ(bundle.ReverseLastDeleteData(), Error::NoError);
    ASSERT_EQ(selections.recoveredAdjustments.size(), 1);
    EXPECT_TRUE(selections.recoveredAdjustments.first() == adjustment.transactionID);
}

// ---- Batch preparation: excluded data ---------------------------------------------------------------

TEST_F(BundleReadEditTest, ExcludedRunsBecomeEntriesAndAreDeleted)
{
    AddSensorInput(Count(10));
    TestDataBundle& bundle = Bundle();
    QVector<ZDataSetTransactionReversalRec> records;
    ZDataInput& input = *bundle.GetInput(0);
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 1, 2, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 5, 5, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 8, 9, records), Error::NoError);

    QList<Batch> list = { Batch(3, 0, 0, false) };
    ASSERT_EQ(bundle.PrepareBatchInfoListToDeleteExcludedDataForInput(&input, list, false), Error::NoError);
    EXPECT_EQ(list,
        QList<Batch>(
            { Batch(3, 0, 0, false), Batch(0, 1, 2, true), Batch(0, 5, 5, true), Batch(0, 8, 9, true) }));
    ASSERT_EQ(bundle.DeleteData(list), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 0, 3, 4, 6, 7 }));
    EXPECT_TRUE(ExcludedRows(0).isEmpty());
}

TEST_F(BundleReadEditTest, AFailedBlockReadFailsTheDeletionAndKeepsTheList)
{
    // An excluded run in the first block of 100,000 values, and a second
    // block that cannot be read: the half-found runs are not handed on, the
    // caller learns of the failure and the list it had stays as it was.
    AddSensorInput(QVector<double>(100010, 1.0));
    TestDataBundle& bundle = Bundle();
    ZDataInput& input = *bundle.GetInput(0);
    QVector<ZDataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 10, 20, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 99990, 100005, records), Error::NoError);
    ASSERT_TRUE(bundle.AddAdapter(0, new LvTest::FailingReadAdapter(100000)));

    const QList<Batch> before = { Batch(0, 0, 0, false) };
    QList<Batch> list = before;
    EXPECT_EQ(bundle.PrepareBatchInfoListToDeleteExcludedDataForInput(&input, list, false),
        Error::StorageBufferError);
    EXPECT_EQ(list, before);
    EXPECT_EQ(bundle.GetDataSizeForInput(0), 100010u);
}

TEST_F(BundleReadEditTest, ExcludedRunsAcrossBlocksAreSplitAndMergedAgain)
{
    AddSensorInput(QVector<double>(100010, 1.0));
    TestDataBundle& bundle = Bundle();
    ZDataInput& input = *bundle.GetInput(0);
    QVector<ZDataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(input, 99990, 100005, records), Error::NoError);
    QList<Batch> list;
    ASSERT_EQ(bundle.PrepareBatchInfoListToDeleteExcludedDataForInput(&input, list, false), Error::NoError);
    EXPECT_EQ(list, QList<Batch>({ Batch(0, 99990, 99999, true), Batch(0, 99990, 100005, true) }));
    ASSERT_EQ(bundle.DeleteData(list), Error::NoError);
    EXPECT_EQ(bundle.GetDataSizeForInput(0), 100010u - 16u);
    EXPECT_FALSE(bundle.InputHasExcludedData(0));
}

// ---- Undo and redo of every bundle edit -------------------------------------------------------------

// What both inputs show: values and excluded rows.
struct BundleState
{
    QVector<double> first;
    QVector<double> second;
    QVector<unsigned int> firstExcluded;
    QVector<unsigned int> secondExcluded;
    bool operator==(const BundleState& o) const
    {
        return first == o.first && second == o.second && firstExcluded == o.firstExcluded
            && secondExcluded == o.secondExcluded;
    }
};

std::ostream& operator<<(std::ostream& out, const BundleState& state)
{
    const auto numbers = [&](const QVector<double>& values) {
        for (double v : values)
            out << v << ' ';
        out << "| ";
    };
    const auto rows = [&](const QVector<unsigned int>& values) {
        for (unsigned int v : values)
            out << v << ' ';
        out << "| ";
    };
    numbers(state.first);
    numbers(state.second);
    rows(state.firstExcluded);
    rows(state.secondExcluded);
    return out;
}

TEST_F(BundleReadEditTest, EveryBundleEditIsUndoneAndRedone)
{
    using Step = std::function<Error::Enum(TestDataBundle&)>;
    const auto excludeBoth = [](TestDataBundle& b, unsigned int first, unsigned int last) {
        QVector<ZDataSetTransactionReversalRec> records;
        Error::Enum result = b.ExcludeDataForInput(*b.GetInput(0), first, last, records);
        if (result == Error::NoError)
            result = b.ExcludeDataForInput(*b.GetInput(1), first, last, records);
        b.PushIncludeExcludeTransaction(records);
        return result;
    };
    const auto excludeSome = [&](TestDataBundle& b) { return excludeBoth(b, 1, 2); };
    const auto batchDelete = [](TestDataBundle& b) {
        return b.DeleteData({ Batch(0, 0, 1, false), Batch(1, 3, 4, false) });
    };
    const auto undoDelete = [](TestDataBundle& b) { return b.ReverseLastDeleteData(); };
    const auto undoInclusion = [](TestDataBundle& b) { return b.ReverseLastIncludeExcludeTransaction(); };
    struct Case
    {
        const char* name;
        Step prepare;
        Step edit;
        Step undo;
        BundleState edited;
    };
    const QVector<double> a = Count(5);
    const QVector<double> b = Count(5, 10.0);
    const Case cases[] = {
        { "set value", nullptr,
            [](TestDataBundle& t) {
                return t.SetDataAtIndexForInput(0, 2, ZDataValue(2.0), ZDataValue(50.0));
            },
            [](TestDataBundle& t) {
                return t.SetDataAtIndexForInput(0, 2, ZDataValue(2.0), ZDataValue(2.0));
            },
            { { 0, 1, 50, 3, 4 }, b, {}, {} } },
        { "insert", nullptr,
            [](TestDataBundle& t) {
                return t.InsertDataAtIndexForInput(1, 1, ZDataValue(0.5), ZDataValue(7.0));
            },
            [](TestDataBundle& t) { return t.DeleteDataRangeAtIndexForInput(1, 1, 1); },
            { a, { 10, 7, 11, 12, 13, 14 }, {}, {} } },
        { "delete range", nullptr,
            [](TestDataBundle& t) { return t.DeleteDataRangeAtIndexForInput(0, 1, 2); },
            [](TestDataBundle& t) {
                Error::Enum result = t.InsertDataAtIndexForInput(0, 1, ZDataValue(1.0), ZDataValue(1.0));
                if (result == Error::NoError)
                    result = t.InsertDataAtIndexForInput(0, 2, ZDataValue(2.0), ZDataValue(2.0));
                return result;
            },
            { { 0, 3, 4 }, b, {}, {} } },
        { "batch delete", nullptr, batchDelete, undoDelete, { { 2, 3, 4 }, { 10, 11, 12 }, {}, {} } },
        { "exclude", nullptr, excludeSome, undoInclusion, { a, b, { 1, 2 }, { 1, 2 } } },
        { "include", excludeSome,
            [](TestDataBundle& t) {
                QVector<ZDataSetTransactionReversalRec> records;
                const Error::Enum result = t.IncludeDataForInput(*t.GetInput(1), 2, 4, records);
                t.PushIncludeExcludeTransaction(records);
                return result;
            },
            undoInclusion, { a, b, { 1, 2 }, { 1 } } },
        { "include all", excludeSome, [](TestDataBundle& t) { return t.IncludeAllData(); }, undoInclusion,
            { a, b, {}, {} } },
        { "delete excluded data", excludeSome,
            [](TestDataBundle& t) {
                QList<Batch> list;
                Error::Enum result
                    = t.PrepareBatchInfoListToDeleteExcludedDataForInput(t.GetInput(0), list, false);
                if (result == Error::NoError)
                    result = t.DeleteData(list);
                return result;
            },
            undoDelete, { { 0, 3, 4 }, b, {}, { 1, 2 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.reset();
        AddSensorInput(a);
        AddSensorInput(b);
        TestDataBundle& bundle = Bundle();
        if (c.prepare) {
            ASSERT_EQ(c.prepare(bundle), Error::NoError);
        }
        const auto state = [&] {
            return BundleState { Numbers(0), Numbers(1), ExcludedRows(0), ExcludedRows(1) };
        };
        const BundleState original = state();
        ASSERT_EQ(c.edit(bundle), Error::NoError);
        EXPECT_EQ(state(), c.edited);
        ASSERT_EQ(c.undo(bundle), Error::NoError);
        EXPECT_EQ(state(), original);
        // Redo: the same edit again gives the same result, and can be undone again.
        ASSERT_EQ(c.edit(bundle), Error::NoError);
        EXPECT_EQ(state(), c.edited);
        ASSERT_EQ(c.undo(bundle), Error::NoError);
        EXPECT_EQ(state(), original);
    }
}

} // namespace BundleReadEditTestNs
