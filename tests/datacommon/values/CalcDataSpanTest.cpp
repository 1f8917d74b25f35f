#include "datacommon/values/ZCalcDataSpan.h"

#include "datacommon/values/ZDataValue.h"

#include <QVector>

#include <gtest/gtest.h>

#include <vector>

namespace CalcDataSpanTestNs {

// The values held, with the first held index in front.
std::vector<double> Held(const ZCalcDataSpan& span)
{
    std::vector<double> held;
    unsigned int first = 0;
    unsigned int end = 0;
    if (!span.GetIndexRange(first, end))
        return held;
    held.push_back(first);
    for (const ZDataValue& value : span.GetValues())
        held.push_back(value.GetNumber());
    return held;
}

// Holds the given indexes, each value being ten times its index.
void Fill(ZCalcDataSpan& span, unsigned int first, unsigned int last)
{
    for (unsigned int index = first; index <= last; ++index)
        ASSERT_TRUE(span.AppendDataValue(index, ZDataValue(10.0 * index)));
}

TEST(CalcDataSpanTest, NewSpanHoldsNothing)
{
    ZCalcDataSpan span;
    EXPECT_EQ(span.GetDataSpan(), 0u);
    unsigned int first = 3;
    unsigned int end = 4;
    EXPECT_FALSE(span.GetIndexRange(first, end));
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(end, 4u);
    EXPECT_FALSE(span.AppendDataValue(0, ZDataValue(1.0)));

    ZCalcDataSpan sized(5);
    EXPECT_EQ(sized.GetDataSpan(), 5u);
    EXPECT_TRUE(sized.GetValues().isEmpty());
}

TEST(CalcDataSpanTest, FullSpanKeepsItsWindowAndMovesForwardByOne)
{
    ZCalcDataSpan span(5);
    Fill(span, 0, 4);

    unsigned int first = 0;
    unsigned int last = 4;
    bool needAppend = true;
    ASSERT_TRUE(span.AdjustIndicesForAppend(first, last, needAppend));
    EXPECT_FALSE(needAppend);

    first = 1;
    last = 5;
    ASSERT_TRUE(span.AdjustIndicesForAppend(first, last, needAppend));
    EXPECT_TRUE(needAppend);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(last, 5u);
    ASSERT_TRUE(span.AppendDataValue(5, ZDataValue(50.0)));
    EXPECT_EQ(Held(span), (std::vector<double> { 1, 10, 20, 30, 40, 50 }));

    // A jump starts afresh.
    first = 20;
    last = 24;
    ASSERT_TRUE(span.AdjustIndicesForAppend(first, last, needAppend));
    EXPECT_TRUE(needAppend);
    EXPECT_EQ(first, 20u);
    EXPECT_TRUE(span.GetValues().isEmpty());
}

TEST(CalcDataSpanTest, SpanNotFullKeepsWhatItCanOfTheWindow)
{
    struct Case
    {
        unsigned int first;
        unsigned int last;
        bool needAppend;
        unsigned int narrowedFirst;
        std::vector<double> held;
    };
    const Case cases[] = {
        // Holding 0..2 of a span of 5.
        { 1, 3, true, 3, { 1, 10, 20 } }, // the oldest goes, only 3 is missing
        { 0, 4, true, 3, { 0, 0, 10, 20 } }, // the missing tail
        { 0, 1, true, 0, {} }, // a shorter window starts afresh
        { 2, 2, false, 3, { 2, 20 } }, // inside what is held: nothing to read
        { 3, 5, true, 3, {} }, // beyond what is held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        ZCalcDataSpan span(5);
        Fill(span, 0, 2);
        unsigned int first = c.first;
        unsigned int last = c.last;
        bool needAppend = !c.needAppend;
        ASSERT_TRUE(span.AdjustIndicesForAppend(first, last, needAppend));
        EXPECT_EQ(needAppend, c.needAppend);
        EXPECT_EQ(first, c.narrowedFirst);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(Held(span), c.held);
    }
}

TEST(CalcDataSpanTest, WindowsItCannotTakeAreRefusedUnchanged)
{
    ZCalcDataSpan span(5);
    Fill(span, 0, 2);
    struct Case
    {
        unsigned int first;
        unsigned int last;
    };
    const Case cases[] = { { 2, 1 }, { 0, 5 }, { 0, 0xFFFFFFFFu } };
    for (const Case& c : cases) {
        unsigned int first = c.first;
        unsigned int last = c.last;
        bool needAppend = false;
        EXPECT_FALSE(span.AdjustIndicesForAppend(first, last, needAppend));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_FALSE(needAppend);
        EXPECT_EQ(Held(span), (std::vector<double> { 0, 0, 10, 20 }));
    }
}

TEST(CalcDataSpanTest, AppendsMustFollowTheValuesHeld)
{
    ZCalcDataSpan span(5);
    Fill(span, 10, 14);
    EXPECT_EQ(span.GetNextExpectedIndex(), 15u);
    unsigned int first = 0;
    unsigned int end = 0;
    ASSERT_TRUE(span.GetIndexRange(first, end));
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(end, 15u);

    EXPECT_FALSE(span.AppendDataValue(16, ZDataValue(1.0)));
    EXPECT_FALSE(span.AppendDataValue(14, ZDataValue(1.0)));
    EXPECT_FALSE(span.AppendDataValues(13, QVector<ZDataValue> { ZDataValue(1.0) }));
    EXPECT_EQ(Held(span), (std::vector<double> { 10, 100, 110, 120, 130, 140 }));
}

TEST(CalcDataSpanTest, AppendingARunDropsTheOldestItNeedsRoomFor)
{
    ZCalcDataSpan span(5);
    Fill(span, 0, 3);
    ASSERT_TRUE(span.AppendDataValues(
        4, QVector<ZDataValue> { ZDataValue(40.0), ZDataValue(50.0), ZDataValue(60.0) }));
    EXPECT_EQ(Held(span), (std::vector<double> { 2, 20, 30, 40, 50, 60 }));

    // A run longer than the span is refused.
    const QVector<ZDataValue> six(6, ZDataValue(1.0));
    EXPECT_FALSE(span.AppendDataValues(7, six));
    EXPECT_EQ(Held(span), (std::vector<double> { 2, 20, 30, 40, 50, 60 }));

    // Into an empty span a run starts wherever it says.
    ZCalcDataSpan empty(3);
    ASSERT_TRUE(empty.AppendDataValues(42, QVector<ZDataValue> { ZDataValue(1.0), ZDataValue(2.0) }));
    EXPECT_EQ(Held(empty), (std::vector<double> { 42, 1, 2 }));

    // Setting the span drops everything held.
    span.SetDataSpan(3);
    EXPECT_TRUE(span.GetValues().isEmpty());
    EXPECT_EQ(span.GetDataSpan(), 3u);
}

} // namespace CalcDataSpanTestNs
