#include "datarepository/calculations/ZCalculationWorkOrder.h"
#include "datarepository/calculations/ZCalculationWorkPlan.h"

#include <gtest/gtest.h>

namespace CalculationWorkOrderTestNs {

using Action = ZData::DataValueChangeAction;

ZCalculationWorkOrder Order(
    Action::Enum action, unsigned int start, unsigned int end, bool realigning = false)
{
    return ZCalculationWorkOrder(action, start, end, realigning, false);
}

TEST(CalculationWorkOrderTest, MergesOnlyMeetingRangesOfTheSameKindWithinTheSpanLimit)
{
    struct Case
    {
        const char* what;
        ZCalculationWorkOrder queued;
        ZCalculationWorkOrder incoming;
        bool merged;
        unsigned int start;
        unsigned int end;
    };
    const Case cases[] = {
        { "adjacent after", Order(Action::Appended, 0, 99), Order(Action::Appended, 100, 199), true, 0, 199 },
        { "overlapping past the end", Order(Action::Appended, 0, 199), Order(Action::Appended, 150, 250),
            true, 0, 250 },
        { "inside", Order(Action::Appended, 0, 199), Order(Action::Appended, 50, 60), false, 0, 199 },
        { "earlier and overlapping", Order(Action::Appended, 500, 600), Order(Action::Appended, 0, 499), true,
            0, 600 },
        { "earlier, ends just before", Order(Action::Modified, 500, 600), Order(Action::Modified, 0, 499),
            true, 0, 600 },
        { "earlier with a gap", Order(Action::Appended, 500, 600), Order(Action::Appended, 0, 398), false,
            500, 600 },
        { "earlier, reaching past the end", Order(Action::Appended, 500, 600),
            Order(Action::Appended, 10, 900), true, 10, 900 },
        { "span one too long", Order(Action::Appended, 0, 0), Order(Action::Appended, 1, 500000), false, 0,
            0 },
        { "span just allowed", Order(Action::Appended, 0, 0), Order(Action::Appended, 1, 499999), true, 0,
            499999 },
        { "overlap beyond the span", Order(Action::Appended, 0, 10), Order(Action::Appended, 5, 500000),
            false, 0, 10 },
        { "gap after", Order(Action::Appended, 0, 10), Order(Action::Appended, 12, 20), false, 0, 10 },
        { "deleted never merges", Order(Action::Deleted, 0, 10), Order(Action::Deleted, 11, 20), false, 0,
            10 },
        { "other kind", Order(Action::Appended, 0, 10), Order(Action::Modified, 11, 20), false, 0, 10 },
        { "preview orders merge", Order(Action::Attribute_Preview, 0, 10),
            Order(Action::Attribute_Preview, 11, 20), true, 0, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZCalculationWorkOrder queued = c.queued;
        EXPECT_EQ(queued.MergeWorkOrderIfPossible(c.incoming), c.merged);
        EXPECT_EQ(queued.mStartIndex, c.start);
        EXPECT_EQ(queued.mEndIndex, c.end);
    }
}

TEST(CalculationWorkOrderTest, MergeKeepsEitherRealignmentFlagAndTheNewerSequence)
{
    ZCalculationWorkOrder queued = Order(Action::Appended, 0, 9);
    queued.mSequence = 3;
    ZCalculationWorkOrder incoming = Order(Action::Appended, 10, 19, true);
    incoming.mSequence = 4;
    ASSERT_TRUE(queued.MergeWorkOrderIfPossible(incoming));
    EXPECT_TRUE(queued.mRealigning);
    EXPECT_EQ(queued.mSequence, 4u);

    // A flag set on the queued order stays when the new one has none.
    ASSERT_TRUE(queued.MergeWorkOrderIfPossible(Order(Action::Appended, 20, 29, false)));
    EXPECT_TRUE(queued.mRealigning);
    EXPECT_FALSE(queued.mTimerMode);
    EXPECT_FALSE(queued.mSingleValue);
}

using Planned = QVector<ZCalculationWorkPlan::Order>;

TEST(CalculationWorkPlanTest, ChangesWidenBySpanWithinTheDataSet)
{
    struct Case
    {
        const char* what;
        Action::Enum action;
        unsigned int first;
        unsigned int last;
        unsigned long span;
        unsigned int lastIndex;
        Planned expected;
    };
    const Case cases[] = {
        { "append, span 3", Action::Appended, 10, 19, 3, 19,
            { { Action::Modified, 7, 9 }, { Action::Appended, 10, 19 } } },
        { "append, span past the start", Action::Appended, 10, 19, 12, 19,
            { { Action::Modified, 0, 9 }, { Action::Appended, 10, 19 } } },
        { "append, no span", Action::Appended, 10, 19, 0, 19, { { Action::Appended, 10, 19 } } },
        { "insert at 0", Action::Inserted, 0, 1, 3, 99,
            { { Action::Inserted, 0, 1 }, { Action::Modified, 1, 4 } } },
        { "insert inside", Action::Inserted, 5, 6, 3, 99,
            { { Action::Modified, 2, 4 }, { Action::Inserted, 5, 6 }, { Action::Modified, 6, 9 } } },
        { "modify inside", Action::Modified, 50, 60, 3, 99, { { Action::Modified, 47, 63 } } },
        { "modify near the end", Action::Modified, 95, 98, 3, 99, { { Action::Modified, 92, 98 } } },
        { "delete as is", Action::Deleted, 5, 8, 3, 99, { { Action::Deleted, 5, 8 } } },
        { "preview as is", Action::Attribute_Preview, 5, 8, 3, 99, { { Action::Attribute_Preview, 5, 8 } } },
        { "selection makes nothing", Action::Attribute_Selection, 5, 8, 3, 99, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            ZCalculationWorkPlan::PlanChange(c.action, c.first, c.last, c.span, c.lastIndex), c.expected);
    }
}

TEST(CalculationWorkPlanTest, LongRangesAreCutAtHalfAMillionPoints)
{
    EXPECT_EQ(ZCalculationWorkPlan::CutRange(Action::Appended, 0, 1199999),
        Planned({ { Action::Appended, 0, 499999 }, { Action::Appended, 500000, 999999 },
            { Action::Appended, 1000000, 1199999 } }));
    // 500,001 points still go as one order.
    EXPECT_EQ(ZCalculationWorkPlan::CutRange(Action::Modified, 0, 500000),
        Planned({ { Action::Modified, 0, 500000 } }));
    EXPECT_EQ(
        ZCalculationWorkPlan::CutRange(Action::Modified, 7, 7), Planned({ { Action::Modified, 7, 7 } }));
    // The last index a data set can have is cut without wrapping round.
    const unsigned int top = 0xFFFFFFFFu;
    const Planned tail = ZCalculationWorkPlan::CutRange(Action::Appended, top - 600000, top);
    EXPECT_EQ(tail,
        Planned(
            { { Action::Appended, top - 600000, top - 100001 }, { Action::Appended, top - 100000, top } }));
}

} // namespace CalculationWorkOrderTestNs
