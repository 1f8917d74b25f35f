#include "datarepository/adapters/ZSmoothAdapter.h"

#include "doubles/RecordingRootAdapter.h"
#include "support/ZEventSpy.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace SmoothAdapterTestNs {

using Error = ZData::DataError;
constexpr unsigned int kRank = 49;

// The recording root, also logging which ranges were read from it (first,
// count) and appending values the way a data set does: the value goes in,
// then the data-changed event is raised.
class SmoothTestRoot : public RecordingRootAdapter
{
public:
    std::vector<std::pair<unsigned int, unsigned int>> rangeReads;

    using RecordingRootAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        rangeReads.emplace_back(first, count);
        return RecordingRootAdapter::GetDataRangeAtIndex(first, count, values);
    }
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override
    {
        const int found = independents.indexOf(value);
        return found < 0 ? 0xFFFFFFFFu : static_cast<unsigned int>(found);
    }

    // Replaces every value and says so, as a data set does after an edit.
    void Load(const std::vector<double>& numbers)
    {
        independents.clear();
        dependents.clear();
        for (size_t i = 0; i < numbers.size(); ++i) {
            independents.append(ZDataValue(0.5 * static_cast<double>(i)));
            dependents.append(ZDataValue(numbers[i]));
        }
        const unsigned int last = numbers.empty() ? 0 : static_cast<unsigned int>(numbers.size() - 1);
        ZData::ZDataChangedEventArgs args(0, last,
            numbers.empty() ? ZData::DataValueChangeAction::Deleted : ZData::DataValueChangeAction::Modified);
        RaiseChanged(args);
    }
    void Add(double number)
    {
        independents.append(ZDataValue(0.5 * independents.size()));
        dependents.append(ZDataValue(number));
        const unsigned int last = static_cast<unsigned int>(dependents.size() - 1);
        ZData::ZDataChangedEventArgs args(last, last, ZData::DataValueChangeAction::Appended);
        RaiseChanged(args);
    }
};

// The sender and the range of a values-changed event.
struct ChangedRange
{
    ZData::IDataRead* sender;
    std::pair<unsigned int, unsigned int> range;
};
ChangedRange RangeOf(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    return { &sender, { args.mFirstIndex, args.mLastIndex } };
}

// A quartic, which an order-4 fit gives back exactly.
std::vector<double> Quartic(int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double x = i - 6.0;
        values.push_back(0.02 * x * x * x * x - 0.5 * x * x * x + 2 * x * x - x + 3);
    }
    return values;
}

double SmoothedAt(ZSmoothAdapter& adapter, unsigned int index)
{
    ZDataValue value;
    EXPECT_EQ(adapter.GetDataAtIndex(index, value), Error::NoError) << "index " << index;
    return value.GetNumber();
}

std::vector<double> SmoothedRange(ZSmoothAdapter& adapter, unsigned int first, unsigned int count)
{
    QVector<ZDataValue> values;
    EXPECT_EQ(adapter.GetDataRangeAtIndex(first, count, values), Error::NoError);
    std::vector<double> numbers;
    for (const ZDataValue& value : values)
        numbers.push_back(value.GetNumber());
    return numbers;
}

// A smoothing adapter of span 7 (rank 49) over the root.
class SmoothAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adapter.AddUpstreamAdapter(&root);
        ASSERT_EQ(adapter.GetUpstreamAdapter(), &root);
    }
    void TearDown() override { adapter.RemoveAdapter(); }

    SmoothTestRoot root;
    ZSmoothAdapter adapter { kRank, 7 };
};

TEST(SmoothAdapterSpanTest, SpanIsAlwaysOddAndSpansBelowTwoAreIgnored)
{
    struct Case
    {
        unsigned int requested;
        unsigned int span;
    };
    const Case cases[] = { { 4, 5 }, { 5, 5 }, { 6, 7 }, { 2, 3 }, { 1, 5 }, { 0, 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        ZSmoothAdapter adapter(kRank, c.requested);
        EXPECT_EQ(adapter.GetSpan(), c.span);
        EXPECT_EQ(adapter.GetHalfSpan(), c.span / 2);
    }

    ZSmoothAdapter adapter(kRank, 9);
    adapter.SetSpan(1);
    adapter.SetSpan(0);
    EXPECT_EQ(adapter.GetSpan(), 9u);

    struct Parameter
    {
        QVariant value;
        unsigned int span;
    };
    const Parameter parameters[] = {
        { QVariant(6), 7 },
        { QVariant(QStringLiteral("11")), 11 },
        { QVariant(QStringLiteral("wide")), 11 },
        { QVariant(-3), 11 },
        { QVariant(), 11 },
        { QVariant(12.0), 13 },
    };
    for (const Parameter& p : parameters) {
        SCOPED_TRACE(p.value.toString().toStdString());
        adapter.SetAdapterParameter1(p.value);
        EXPECT_EQ(adapter.GetSpan(), p.span);
    }
}

TEST(SmoothAdapterSpanTest, DescribesItselfAsASmoothingLink)
{
    ZSmoothAdapter adapter(kRank, 8);
    EXPECT_EQ(adapter.GetAdapterType(), ZData::DataAdapterType::Smooth);
    EXPECT_EQ(adapter.GetRank(), kRank);
    EXPECT_TRUE(adapter.IsRemovable());
    EXPECT_EQ(adapter.GetAdapterParameterCount(), 1u);
    EXPECT_FALSE(adapter.PreservesDataInterval());
    EXPECT_EQ(adapter.CopyAdapter(), nullptr);

    const ZAdapterToken token = adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::Smooth);
    EXPECT_EQ(token.GetCode(), static_cast<int>(kRank));
    EXPECT_EQ(token.GetParameter1().toInt(), 9);
}

TEST(SmoothAdapterSpanTest, SavedFormCarriesTheSpanAsCount)
{
    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("Adapter"));
    ZSmoothAdapter(kRank, 10).Save(saved);
    EXPECT_EQ(saved.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("49"));
    EXPECT_EQ(saved.attribute(QStringLiteral("Count")), QStringLiteral("11"));

    ZSmoothAdapter opened(0);
    opened.Open(saved);
    EXPECT_EQ(opened.GetRank(), kRank);
    EXPECT_EQ(opened.GetSpan(), 11u);

    // A missing or unreadable count leaves the span as it is.
    for (const QString& count : { QString(), QStringLiteral("-3"), QStringLiteral("many") }) {
        SCOPED_TRACE(count.toStdString());
        QDomElement element = document.createElement(QStringLiteral("Adapter"));
        element.setAttribute(QStringLiteral("DataAdapterRank"), 49);
        if (!count.isNull())
            element.setAttribute(QStringLiteral("Count"), count);
        ZSmoothAdapter adapter(0, 7);
        adapter.Open(element);
        EXPECT_EQ(adapter.GetSpan(), 7u);
    }
}

TEST_F(SmoothAdapterTest, HandComputedValuesInTheMiddleAndAtTheEnds)
{
    // Unit impulses over eleven zeros: each smoothed value is the weight the
    // impulse gets in that index's window (order-4 fits, exact fractions).
    struct Case
    {
        unsigned int impulse;
        unsigned int index;
        double expected;
    };
    const Case cases[] = {
        { 5, 2, -65.0 / 462.0 }, // window 0..6, pushed in at the start
        { 5, 3, -30.0 / 231.0 },
        { 5, 4, 75.0 / 231.0 },
        { 5, 5, 131.0 / 231.0 },
        { 5, 6, 75.0 / 231.0 },
        { 5, 7, -30.0 / 231.0 },
        { 5, 8, -65.0 / 462.0 },
        { 0, 0, 76.0 / 77.0 }, // windows at the start: 0..6 for the first four indexes
        { 0, 1, 25.0 / 462.0 },
        { 0, 2, -5.0 / 66.0 },
        { 0, 3, 5.0 / 231.0 },
        { 0, 4, 0.0 }, // window 1..7
        { 10, 10, 76.0 / 77.0 },
        { 10, 9, 25.0 / 462.0 },
        { 10, 6, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "impulse " << c.impulse << " index " << c.index);
        std::vector<double> data(11, 0.0);
        data[c.impulse] = 1.0;
        root.Load(data);
        EXPECT_NEAR(SmoothedAt(adapter, c.index), c.expected, 1e-10);
        const std::vector<double> range = SmoothedRange(adapter, 0, 11);
        ASSERT_EQ(range.size(), 11u);
        EXPECT_NEAR(range[c.index], c.expected, 1e-10);
    }
}

TEST_F(SmoothAdapterTest, RangeReadsMatchSingleReadsAcrossTheData)
{
    std::vector<double> data;
    for (int i = 0; i < 40; ++i)
        data.push_back(std::sin(0.7 * i) * 10 + (i % 3));
    root.Load(data);
    std::vector<double> single;
    for (unsigned int i = 0; i < 40; ++i)
        single.push_back(SmoothedAt(adapter, i));

    // Ranges that start and end at the data's ends and in its middle.
    const std::pair<unsigned int, unsigned int> ranges[]
        = { { 0, 40 }, { 0, 3 }, { 17, 5 }, { 36, 10 }, { 12, 1 } };
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.first << " +" << range.second);
        const std::vector<double> values = SmoothedRange(adapter, range.first, range.second);
        ASSERT_EQ(values.size(), std::min<size_t>(range.second, 40 - range.first));
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], single[range.first + k], 1e-12) << "index " << range.first + k;
    }

    // A polynomial of the fit's order comes through unchanged, up to both ends.
    const std::vector<double> quartic = Quartic(30);
    root.Load(quartic);
    const std::vector<double> smoothed = SmoothedRange(adapter, 0, 30);
    ASSERT_EQ(smoothed.size(), quartic.size());
    for (size_t i = 0; i < quartic.size(); ++i)
        EXPECT_NEAR(smoothed[i], quartic[i], 1e-9) << "index " << i;
}

// Range reads smooth runs of full windows together; every value must still
// be the one a single read gives, bit for bit and with its flags: across
// range edges, at both ends of the data, with attribute bits carried, and
// around an empty value that the windows holding it cannot smooth as numbers.
TEST_F(SmoothAdapterTest, RangeReadsOfWideSpansEqualSingleReadsBitForBit)
{
    constexpr unsigned int kCount = 3000;
    for (const unsigned int span : { 5u, 7u, 21u }) {
        SCOPED_TRACE(span);
        adapter.SetSpan(span);
        root.independents.clear();
        root.dependents.clear();
        for (unsigned int i = 0; i < kCount; ++i) {
            root.independents.append(ZDataValue(0.5 * i));
            ZDataValue value(
                i % 11 == 0 ? ZDataValue::Selected : 0u, std::sin(0.01 * i) * 100.0 + (i % 7) * 0.3);
            if (i == 1500)
                value = ZDataValue();
            root.dependents.append(value);
        }
        ZData::ZDataChangedEventArgs args(0, kCount - 1, ZData::DataValueChangeAction::Modified);
        root.RaiseChanged(args);

        std::vector<ZDataValue> single(kCount);
        for (unsigned int i = 0; i < kCount; ++i)
            adapter.GetDataAtIndex(i, single[i]);
        for (const unsigned int block : { 1000u, 37u }) {
            SCOPED_TRACE(block);
            unsigned int mismatches = 0;
            for (unsigned int first = 0; first < kCount && mismatches < 5; first += block) {
                unsigned int count = block;
                QVector<ZDataValue> values;
                adapter.GetDataRangeAtIndex(first, count, values);
                for (int k = 0; k < values.size() && mismatches < 5; ++k) {
                    const ZDataValue& expected = single[first + unsigned(k)];
                    if (values[k].GetFlags() != expected.GetFlags()
                        || (!expected.IsEmpty() && values[k].GetNumber() != expected.GetNumber())) {
                        ADD_FAILURE() << "index " << first + unsigned(k) << ": " << values[k].GetNumber()
                                      << " flags " << values[k].GetFlags() << ", single read "
                                      << expected.GetNumber() << " flags " << expected.GetFlags();
                        ++mismatches;
                    }
                }
            }
        }
    }
}

TEST_F(SmoothAdapterTest, WindowsStayInsideTheDataAndMoveOnByOneValue)
{
    adapter.SetSpan(5);
    root.Load(std::vector<double>(100, 1.0));

    struct Case
    {
        unsigned int index;
        std::pair<unsigned int, unsigned int> read;
    };
    const Case cases[] = {
        { 0, { 0, 5 } }, // the first window, pushed in at the start
        { 99, { 95, 5 } }, // the last, pushed in at the end
        { 50, { 48, 5 } }, // a jump reads the whole window
        { 51, { 53, 1 } }, // moving on by one reads the new value only
        { 52, { 54, 1 } }, { 52, { 0, 0 } }, // the same window again reads nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        root.rangeReads.clear();
        SmoothedAt(adapter, c.index);
        if (c.read.second == 0) {
            EXPECT_TRUE(root.rangeReads.empty());
        } else {
            ASSERT_EQ(root.rangeReads.size(), 1u);
            EXPECT_EQ(root.rangeReads[0], c.read);
        }
    }
}

TEST_F(SmoothAdapterTest, AppendedValuesMoveTheLastWindows)
{
    std::vector<double> data = Quartic(10);
    root.Load(data);
    LvTest::ZEventSpy recorder(adapter.DataValuesChanged, RangeOf);
    EXPECT_NEAR(SmoothedAt(adapter, 4), data[4], 1e-9);
    EXPECT_NEAR(SmoothedAt(adapter, 9), data[9], 1e-9); // window 3..9

    // A value 50 off the quartic: index 9 is now smoothed over 4..10, where
    // the new value weighs 25/462; index 3 (window 0..6) does not see it.
    const double next = Quartic(11)[10];
    root.rangeReads.clear();
    SmoothedAt(adapter, 8); // window 3..9, still held
    EXPECT_TRUE(root.rangeReads.empty());
    root.Add(next + 50.0);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).range, std::make_pair(7u, 10u)); // half a span of 7 back
    EXPECT_EQ(recorder.At(0).sender, static_cast<ZData::IDataRead*>(&adapter));

    root.rangeReads.clear();
    EXPECT_NEAR(SmoothedAt(adapter, 9), data[9] + 50.0 * 25.0 / 462.0, 1e-9);
    // The values held were kept: only the appended one was read.
    ASSERT_EQ(root.rangeReads.size(), 1u);
    EXPECT_EQ(root.rangeReads[0], std::make_pair(10u, 1u));
    EXPECT_NEAR(SmoothedAt(adapter, 10), next + 50.0 * 76.0 / 77.0, 1e-9);
    EXPECT_NEAR(SmoothedAt(adapter, 3), data[3], 1e-9);
}

TEST_F(SmoothAdapterTest, ChangedValuesAreReadAgainNotTakenFromTheWindowHeld)
{
    const std::vector<double> data = Quartic(20);
    root.Load(data);
    EXPECT_NEAR(SmoothedAt(adapter, 10), data[10], 1e-9); // holds 7..13

    root.dependents[11] = ZDataValue(data[11] + 231.0);
    ZData::ZDataChangedEventArgs changed(11, 11, ZData::DataValueChangeAction::Modified);
    root.RaiseChanged(changed);
    EXPECT_NEAR(SmoothedAt(adapter, 10), data[10] + 75.0, 1e-9);

    // Also after a new neighbour upstream, which reads other values.
    RecordingRootAdapter other;
    other.dependents = root.dependents;
    other.dependents[9] = ZDataValue(data[9] + 231.0);
    adapter.RemoveAdapter();
    adapter.AddUpstreamAdapter(&other);
    EXPECT_NEAR(SmoothedAt(adapter, 10), data[10] + 75.0 + 75.0, 1e-9);
    adapter.RemoveAdapter();
    adapter.AddUpstreamAdapter(&root);
}

TEST_F(SmoothAdapterTest, DataShorterThanTheSpanNeverGiveNan)
{
    // Span 7 with order 4: three to six values leave windows of 3 or 5
    // points, fitted with the order they can hold, which passes every value
    // through; two values or fewer are never smoothed.
    const std::vector<std::vector<double>> cases = {
        { 1, 5, 2 },
        { 10, 20, 15, 40 },
        { 3, -2, 8, 1, 4 },
        { 2, 9, -4, 6, 0, 7 },
        { 4, 6 },
        { 5 },
    };
    for (const std::vector<double>& data : cases) {
        SCOPED_TRACE(testing::Message() << data.size() << " values");
        root.Load(data);
        const std::vector<double> range = SmoothedRange(adapter, 0, static_cast<unsigned int>(data.size()));
        ASSERT_EQ(range.size(), data.size());
        for (unsigned int i = 0; i < data.size(); ++i) {
            const double single = SmoothedAt(adapter, i);
            ASSERT_TRUE(std::isfinite(single));
            EXPECT_NEAR(single, data[i], 1e-9) << "index " << i;
            EXPECT_NEAR(range[i], data[i], 1e-9) << "index " << i;
        }
    }

    // The data grow past the span: real smoothing starts.
    root.Load({ 0, 0, 0, 1, 0, 0, 0 });
    EXPECT_NEAR(SmoothedAt(adapter, 3), 131.0 / 231.0, 1e-12);
}

TEST_F(SmoothAdapterTest, ChangesAreWidenedByHalfASpanWithinTheData)
{
    adapter.SetSpan(5);
    root.Load(std::vector<double>(100, 0.0));
    LvTest::ZEventSpy recorder(adapter.DataValuesChanged, RangeOf);
    struct Case
    {
        unsigned int first;
        unsigned int last;
        unsigned int widenedFirst;
        unsigned int widenedLast;
    };
    const Case cases[] = {
        { 10, 12, 8, 14 },
        { 1, 1, 0, 3 },
        { 99, 99, 97, 99 },
        { 0, 99, 0, 99 },
        { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        recorder.Clear();
        ZData::ZDataChangedEventArgs args(c.first, c.last, ZData::DataValueChangeAction::Modified);
        root.RaiseChanged(args);
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_EQ(recorder.At(0).range, std::make_pair(c.widenedFirst, c.widenedLast));
        // The same arguments object travels on, widened.
        EXPECT_EQ(args.mFirstIndex, c.widenedFirst);
    }

    // All data gone: the change still reaches the listeners, as it came.
    root.Load({});
    recorder.Clear();
    ZData::ZDataChangedEventArgs cleared(0, 99, ZData::DataValueChangeAction::Deleted);
    root.RaiseChanged(cleared);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).range, std::make_pair(0u, 99u));
}

TEST_F(SmoothAdapterTest, LookupsAndTheCurrentValueAreSmoothed)
{
    std::vector<double> data(11, 0.0);
    data[5] = 1.0;
    data[10] = 1.0;
    root.Load(data);

    unsigned int index = 0;
    ZDataValue value;
    ASSERT_EQ(adapter.GetDataByIndependentVar(ZDataValue(2.0), index, value), Error::NoError);
    EXPECT_EQ(index, 4u);
    EXPECT_NEAR(value.GetNumber(), 75.0 / 231.0, 1e-12);

    ASSERT_EQ(adapter.GetCurrentDataValue(value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 76.0 / 77.0 - 19.0 / 462.0, 1e-12); // both impulses in window 4..10

    root.Load({});
    EXPECT_EQ(adapter.GetCurrentDataValue(value), Error::UndefinedResult);
}

TEST_F(SmoothAdapterTest, EvaluationPreviewsTextsAndEditsPassThroughUnsmoothed)
{
    std::vector<double> data(11, 0.0);
    data[5] = 1.0;
    root.Load(data);
    root.texts = { ZStringValue(QStringLiteral("five")) };
    root.evaluated = ZDataValue(1.0);
    root.previewValue = ZDataValue(2.0);

    ZDataValue value;
    ASSERT_EQ(adapter.EvaluateAt(ZDataValue(2.5), value), Error::NoError);
    EXPECT_EQ(value.GetNumber(), 1.0);
    ASSERT_EQ(adapter.GetCurrentPreviewDataValue(value), Error::NoError);
    EXPECT_EQ(value.GetNumber(), 2.0);
    ZStringValue text;
    ASSERT_EQ(adapter.GetDataAtIndex(0, text), Error::NoError);
    EXPECT_EQ(text, ZStringValue(QStringLiteral("five")));

    struct Edit
    {
        QString operation;
        Error::Enum (*apply)(ZSmoothAdapter&);
    };
    const Edit edits[] = {
        { QStringLiteral("Set"),
            [](ZSmoothAdapter& a) { return a.SetDataAtIndex(3, ZDataValue(1.5), ZDataValue(7.0)); } },
        { QStringLiteral("Modify"),
            [](ZSmoothAdapter& a) { return a.ModifyDataAtIndex(3, ZDataValue(1.5), ZDataValue(7.0)); } },
        { QStringLiteral("Append"),
            [](ZSmoothAdapter& a) { return a.AppendDataValue(ZDataValue(1.5), ZDataValue(7.0)); } },
        { QStringLiteral("Insert"),
            [](ZSmoothAdapter& a) { return a.InsertDataAtIndex(3, ZDataValue(1.5), ZDataValue(7.0)); } },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.operation.toStdString());
        ASSERT_EQ(edit.apply(adapter), Error::NoError);
        EXPECT_EQ(root.lastEdit.operation, edit.operation);
        EXPECT_EQ(root.lastEdit.independent.GetNumber(), 1.5);
        EXPECT_EQ(root.lastEdit.dependent.GetNumber(), 7.0);
    }
    ASSERT_EQ(adapter.SetDataAtIndex(2, ZDataValue(1.0), ZStringValue(QStringLiteral("x"))), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("SetText"));
    EXPECT_EQ(root.lastEdit.text, ZStringValue(QStringLiteral("x")));
}

TEST_F(SmoothAdapterTest, FailedReadsAndMissingUpstreamReturnTheirCodes)
{
    root.Load(Quartic(20));
    root.failReadsWith = Error::StorageBufferError;
    ZDataValue value;
    EXPECT_EQ(adapter.GetDataAtIndex(4, value), Error::StorageBufferError);
    unsigned int count = 5;
    QVector<ZDataValue> values;
    EXPECT_EQ(adapter.GetDataRangeAtIndex(4, count, values), Error::StorageBufferError);

    ZSmoothAdapter alone(kRank, 7);
    EXPECT_EQ(alone.GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(alone.GetDataRangeAtIndex(0, count, values), Error::NoDataConnection);
    EXPECT_EQ(alone.GetCurrentDataValue(value), Error::UndefinedResult);
}

TEST_F(SmoothAdapterTest, ReadsFromSeveralThreadsGiveTheSameValues)
{
    std::vector<double> data;
    for (int i = 0; i < 300; ++i)
        data.push_back(std::cos(0.3 * i) * 5 + (i % 7));
    root.Load(data);
    const std::vector<double> reference = SmoothedRange(adapter, 0, 300);
    ASSERT_EQ(reference.size(), 300u);

    std::vector<double> forward(300, 0.0);
    std::vector<double> backward(300, 0.0);
    std::vector<double> ranged;
    std::thread a([&] {
        for (unsigned int i = 0; i < 300; ++i)
            forward[i] = SmoothedAt(adapter, i);
    });
    std::thread b([&] {
        for (unsigned int i = 300; i-- > 0;)
            backward[i] = SmoothedAt(adapter, i);
    });
    std::thread c([&] {
        for (unsigned int first = 0; first < 300; first += 30) {
            const std::vector<double> part = SmoothedRange(adapter, first, 30);
            ranged.insert(ranged.end(), part.begin(), part.end());
        }
    });
    a.join();
    b.join();
    c.join();
    ASSERT_EQ(ranged.size(), 300u);
    for (size_t i = 0; i < 300; ++i) {
        EXPECT_NEAR(forward[i], reference[i], 1e-12) << "index " << i;
        EXPECT_NEAR(backward[i], reference[i], 1e-12) << "index " << i;
        EXPECT_NEAR(ranged[i], reference[i], 1e-12) << "index " << i;
    }
}

} // namespace SmoothAdapterTestNs
