#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZFrameAdapter.h"

#include "doubles/RecordingInputOwner.h"
#include "doubles/TestChainAdapters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZDataInputFrameBoundsTestNs {

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// Samples one time unit apart from 0: the nearest index at or after (or at
// or before) a time is the time rounded up (or down); none before 0.
class UnitIntervalRoot : public TestRootAdapter
{
public:
    unsigned int GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool) override
    {
        const double rounded = next ? std::ceil(value.GetNumber()) : std::floor(value.GetNumber());
        if (rounded < 0.0)
            return next ? 0u : NoIndex;
        return unsigned(rounded);
    }
};

struct Bounds
{
    unsigned int first;
    unsigned int count;
    double trigger;
};

Bounds Read(ZDataInput& input)
{
    Bounds bounds { 7, 7, 7.0 };
    input.GetSoftFrameBounds(bounds.first, bounds.count, bounds.trigger);
    return bounds;
}

TEST(DataInputSoftFrame, WithoutAFrameAdapterTheBoundsAreEmpty)
{
    RecordingInputOwner owner;
    UnitIntervalRoot root;
    ZDataInput input(&owner);
    input.AddUpstreamAdapter(&root);

    EXPECT_FALSE(input.HasSoftFrameAdapter());
    const Bounds bounds = Read(input);
    EXPECT_EQ(bounds.first, NoIndex);
    EXPECT_EQ(bounds.count, 0u);
    EXPECT_EQ(bounds.trigger, 0.0);
    root.RemoveAdapter();
}

TEST(DataInputSoftFrame, BoundsComeFromTheFrameAdapterOnceBothIndexesAreKnown)
{
    struct Case
    {
        const char* label;
        bool activate;
        double trigger, pre, post;
        Bounds expected;
    };
    const Case cases[] = {
        { "never set up", false, 0.0, 0.0, 0.0, { NoIndex, 0, 0.0 } },
        { "frame 3 to 13", true, 5.0, 2.0, 8.0, { 3, 11, 5.0 } },
        { "one sample", true, 4.0, 0.0, 0.0, { 4, 1, 4.0 } },
        // Between two samples: a known start and no points, never a wrapped count.
        { "between samples", true, 2.5, 0.2, 0.2, { 3, 0, 2.5 } },
        // Ends before the first sample: the end is unknown.
        { "before the data", true, -5.0, 0.0, 1.0, { NoIndex, 0, 0.0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingInputOwner owner;
        UnitIntervalRoot root;
        ZFrameAdapter frame(false);
        frame.AddUpstreamAdapter(&root);
        ZDataInput input(&owner);
        input.AddUpstreamAdapter(&frame);
        if (c.activate) {
            frame.SetFrameSize(c.pre, c.post);
            frame.Activate(c.trigger);
        }

        EXPECT_TRUE(input.HasSoftFrameAdapter());
        const Bounds bounds = Read(input);
        EXPECT_EQ(bounds.first, c.expected.first);
        EXPECT_EQ(bounds.count, c.expected.count);
        EXPECT_DOUBLE_EQ(bounds.trigger, c.expected.trigger);

        // Unlinked before the input goes: it deletes the removable links it holds.
        frame.RemoveAdapter();
        root.RemoveAdapter();
    }
}

} // namespace ZDataInputFrameBoundsTestNs
