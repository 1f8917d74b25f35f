// Sequences of digital events given as test texts or built test by test,
// and the timings they yield.

#include "interface/interfaces/DigitalEventDetector.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"

#include <gtest/gtest.h>

#include <vector>

namespace DigitalEventDetectorTestNs {

// Two gates on ports with IDs 3 and 7.
struct Gates
{
    Gates()
    {
        low.SetChannelID(3);
        high.SetChannelID(7);
    }
    TalvoInterfaceChannel low;
    TalvoInterfaceChannel high;
};

DigitalEventRecord Event(double time, TalvoInterfaceChannel* channel, unsigned char state, int count = 0)
{
    DigitalEventRecord record;
    record.time = time;
    record.channel = channel;
    record.state = state;
    record.count = count;
    return record;
}

// Feeds the events and returns the result values of the reported ones.
std::vector<double> Feed(DigitalEventDetector& detector, const std::vector<DigitalEventRecord>& events)
{
    std::vector<double> reported;
    for (const DigitalEventRecord& record : events)
        if (detector.TestEvent(record))
            reported.push_back(detector.GetResultValue());
    return reported;
}

} // namespace DigitalEventDetectorTestNs

using DigitalEventDetectorTestNs::Event;
using DigitalEventDetectorTestNs::Feed;
using DigitalEventDetectorTestNs::Gates;

TEST(DigitalEventDetector, TestTextsGiveTheirSequencesAndResults)
{
    Gates gates;
    TalvoInterfaceChannel* low = &gates.low;
    TalvoInterfaceChannel* high = &gates.high;
    // Three passes: blocked and unblocked on the low port, then on the high
    // one, at 1, 1.5, 2, 2.5, then 3, 3.5, 4, 4.5, ...
    std::vector<DigitalEventRecord> passes;
    for (int pass = 0; pass < 3; ++pass) {
        passes.push_back(Event(1.0 + 2 * pass, low, 1));
        passes.push_back(Event(1.5 + 2 * pass, low, 2));
        passes.push_back(Event(2.0 + 2 * pass, high, 1));
        passes.push_back(Event(2.5 + 2 * pass, high, 2));
    }
    struct Case
    {
        const char* tests;
        std::vector<double> reported;
    };
    const Case cases[] = {
        // One block to the next, elapsed.
        { "B*B*", { 1.0, 1.0, 1.0 } },
        // Any block to the next unblock.
        { "B*U*Y0", { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 } },
        // A chained detector with one test never completes.
        { "B0K1", {} },
        // Every second completion only.
        { "B*B*I1", { 1.0 } },
        // The count of completions, stopping after the second.
        { "B*B*Y3S2", { 1, 2 } },
        // Restarted after every second completion.
        { "B*B*Y3A2", { 1, 2, 1 } },
        // Start and end times.
        { "B*B*Y2", { 1.0, 3.0, 5.0 } },
        { "b*u*y1", { 1.5, 2.5, 3.5, 4.5, 5.5, 6.5 } },
        // An unknown letter is skipped; a trailing letter is ignored.
        { "X1B*U*Y1B", { 1.5, 2.5, 3.5, 4.5, 5.5, 6.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tests);
        DigitalEventDetector detector;
        EXPECT_TRUE(detector.SetTests(QString::fromLatin1(c.tests)));
        EXPECT_EQ(Feed(detector, passes), c.reported);
    }
}

TEST(DigitalEventDetector, PortsFixTheOrderAndTheDirectionSetsTheSign)
{
    Gates gates;
    DigitalEventDetector fixed;
    fixed.AddTest(1, &gates.high);
    fixed.AddTest(1, &gates.low);
    fixed.SetTests(QString());
    EXPECT_EQ(fixed.GetTestCount(), 0);

    // Explicit ports: the sign depends on their IDs, not on the passage.
    DigitalEventDetector explicitPorts;
    explicitPorts.AddTest(1, &gates.high);
    explicitPorts.AddTest(1, &gates.low);
    explicitPorts.SetTests(QStringLiteral("G1"));
    explicitPorts.AddTest(1, &gates.high);
    explicitPorts.AddTest(1, &gates.low);
    EXPECT_EQ(Feed(explicitPorts,
                  { Event(1.0, &gates.low, 1), Event(2.0, &gates.high, 1), Event(3.0, &gates.low, 1) }),
        std::vector<double>({ -1.0 }));

    // Any-channel mode: the first port to report blocked becomes the first
    // test's, the next new one the second's.
    DigitalEventDetector anyPort;
    anyPort.SetTests(QStringLiteral("Q1B0B1G1"));
    anyPort.Restart();
    const std::vector<double> reported
        = Feed(anyPort, { Event(1.0, &gates.high, 1), Event(1.4, &gates.low, 1) });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported.front(), -0.4, 1e-12);
    int state = 0;
    Drovek::IInterfaceChannel* channel = nullptr;
    ASSERT_TRUE(anyPort.GetTest(0, state, channel));
    EXPECT_EQ(channel, &gates.high);
    EXPECT_FALSE(anyPort.GetTest(2, state, channel));

    // In any-channel mode a "*" test is never enabled.
    DigitalEventDetector star;
    star.SetTests(QStringLiteral("Q1B*B*"));
    star.Restart();
    EXPECT_TRUE(Feed(star, { Event(1.0, &gates.low, 1), Event(2.0, &gates.high, 1) }).empty());
}

TEST(DigitalEventDetector, ACountReportIsAcceptedOnlyByACountTestOnItsPort)
{
    Gates gates;
    DigitalEventDetector detector;
    detector.AddTest(3, &gates.low);
    detector.AddTest(1, &gates.low);
    EXPECT_TRUE(detector.TestEvent(Event(1.0, &gates.low, 3, 17)));
    EXPECT_EQ(detector.GetResultValue(), 17.0);
    EXPECT_EQ(detector.GetEventTime(), 1.0);
    EXPECT_FALSE(detector.TestEvent(Event(2.0, &gates.high, 3, 4)));
    EXPECT_EQ(detector.GetResultValue(), 4.0);
    // The sequence did not advance: the count test still waits.
    EXPECT_TRUE(detector.TestEvent(Event(3.0, &gates.low, 3, 5)));
    EXPECT_FALSE(detector.TestEvent(Event(4.0, &gates.low, 9)));
    EXPECT_TRUE(detector.RemoveTest(0));
    EXPECT_FALSE(detector.RemoveTest(5));
    EXPECT_EQ(detector.GetTestCount(), 1);
}

TEST(DigitalEventDetector, TestsMoveToTheirNewPort)
{
    Gates gates;
    DigitalEventDetector detector;
    detector.AddTest(1, &gates.low);
    detector.AddTest(2, 3);
    detector.UpdateInterfaceChannel(3, &gates.high);
    detector.UpdateInterfaceChannel(3, nullptr);
    int state = 0;
    Drovek::IInterfaceChannel* channel = nullptr;
    ASSERT_TRUE(detector.GetTest(0, state, channel));
    EXPECT_EQ(channel, &gates.high);
    ASSERT_TRUE(detector.GetTest(1, state, channel));
    EXPECT_EQ(channel, &gates.high);
    EXPECT_EQ(state, 2);
}
