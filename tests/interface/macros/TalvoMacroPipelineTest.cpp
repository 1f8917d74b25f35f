#include "interface/hub/TalvoTriggerState.h"
#include "interface/macros/TalvoCalibrationData.h"
#include "interface/macros/TalvoDataQueue.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoMacroManager.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "support/ZEventSpy.h"

#include "doubles/SampleBlocks.h"

#include "doubles/FakeHub.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <cmath>
#include <memory>

namespace TalvoMacroPipelineTestNs {

using SampleBlocks::Points;

Points Ramp(double start, int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.append(ZPointEx<double>(start + i, 10.0 * (start + i)));
    return points;
}

// A measurement element of a datasheet, attributes given as name, value pairs.
QDomElement Element(
    QDomDocument& document, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    QDomElement element = document.createElement(QStringLiteral("Measurement"));
    for (const auto& attribute : attributes)
        element.setAttribute(QLatin1String(attribute.first), QLatin1String(attribute.second));
    return element;
}

// A measurement owning the macro built from its element (no sensor).
std::unique_ptr<TalvoMeasurement> Built(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    QDomDocument document;
    QDomElement sensor = document.createElement(QStringLiteral("Sensor"));
    QDomElement element = Element(document, attributes);
    sensor.appendChild(element);
    auto measurement = std::make_unique<TalvoMeasurement>();
    measurement->BuildFromDatasheet(element);
    return measurement;
}

// Runs one macro on one raw sample and answers its value (NaN when invalid).
double Decode(TalvoMeasurementMacro& macro, std::vector<unsigned char> bytes)
{
    TalvoMacroPass::curRawData = bytes.data();
    TalvoMacroPass::curSampleTime = 0.0;
    macro.CalcProc();
    return macro.IsValid() ? macro.GetPoint().y() : std::nan("");
}

} // namespace TalvoMacroPipelineTestNs

using SampleBlocks::Points;
using SampleBlocks::WatchBlocks;
using TalvoMacroPipelineTestNs::Built;
using TalvoMacroPipelineTestNs::Decode;
using TalvoMacroPipelineTestNs::Ramp;

TEST(TalvoDataQueue, DeliversInBlocksInFastMode)
{
    TalvoMeasurement measurement;
    auto blocks = WatchBlocks(measurement);
    TalvoDataQueue queue;
    queue.SetMeasurement(&measurement);
    // Without a buffer every point goes at once.
    for (const auto& point : Ramp(0, 2))
        queue.AddData(point);
    EXPECT_EQ(blocks->Records(), QList<Points>({ Ramp(0, 1), Ramp(1, 1) }));

    blocks->Clear();
    queue.SetSize(4);
    queue.SetFastQueueMode(true);
    for (const auto& point : Ramp(0, 5))
        queue.AddData(point);
    EXPECT_EQ(blocks->Records(), QList<Points>({ Ramp(0, 4) }));
    queue.CheckQueue(false);
    EXPECT_EQ(blocks->Records(), QList<Points>({ Ramp(0, 4), Ramp(4, 1) }));
}

TEST(TalvoDataQueue, RingKeepsTheNewestPointsAndDeliversThemOldestFirst)
{
    TalvoMeasurement measurement;
    auto blocks = WatchBlocks(measurement);
    TalvoDataQueue queue;
    queue.SetMeasurement(&measurement);
    queue.SetSize(4);
    for (const auto& point : Ramp(0, 3))
        queue.AddData(point);
    EXPECT_EQ(blocks->Count(), 0);
    queue.CheckQueue(true);
    EXPECT_EQ(blocks->Records(), QList<Points>({ Ramp(0, 3) }));

    // Armed trigger: even a forced check holds the pre-trigger data.
    blocks->Clear();
    FakeHub hub;
    TalvoTriggerState trigger(hub);
    trigger.SetSource(&measurement);
    queue.SetTriggerState(&trigger);
    for (const auto& point : Ramp(0, 6))
        queue.AddData(point);
    queue.CheckQueue(true);
    EXPECT_EQ(blocks->Count(), 0);
    // Without a source the ring of 4 that took 6 points gives the newest 4 in two runs.
    trigger.SetSource(nullptr);
    queue.CheckQueue(true);
    EXPECT_EQ(blocks->Records(), QList<Points>({ Ramp(2, 2), Ramp(4, 2) }));
}

TEST(TalvoDataQueue, SoftwareTriggerFiresOnTheCrossingAndCutsTheWindows)
{
    TalvoMeasurement measurement;
    auto blocks = WatchBlocks(measurement);
    FakeHub hub;
    TalvoTriggerState trigger(hub);
    trigger.SetMode(ZData::TriggerMode::Enum(2), &measurement, true, 1.0, 1.0, 1.5);
    TalvoDataQueue queue;
    queue.SetMeasurement(&measurement);
    queue.SetTriggerState(&trigger);
    queue.SetSize(16);
    const double values[] = { 0.5, 0.2, 0.5, 1.0, 1.5, 2.0, 0.0, 0.0 };
    for (int i = 0; i < 8; ++i) {
        queue.AddData(ZPointEx<double>(i * 0.5, values[i]));
        if (trigger.IsTriggered())
            break;
    }
    ASSERT_TRUE(trigger.IsTriggered());
    EXPECT_EQ(trigger.GetTriggerTime(), 2.0); // 1.0 then 1.5: previous at the level counts as below
    EXPECT_EQ(blocks->Count(), 0);

    trigger.SetHandled(true);
    queue.OnTrigger();
    // From minus the pre-trigger size (kept exactly) to the trigger.
    ASSERT_EQ(blocks->Count(), 1);
    EXPECT_EQ(blocks->Records()[0], Points({ { -1.0, 0.5 }, { -0.5, 1.0 }, { 0.0, 1.5 } }));
    // After the trigger points are re-timed; the first past the window ends the frame.
    queue.AddData(ZPointEx<double>(3.0, 7.0));
    queue.AddData(ZPointEx<double>(3.5, 8.0));
    queue.AddData(ZPointEx<double>(4.0, 9.0));
    EXPECT_EQ(blocks->Records().last(), Points({ { 1.0, 7.0 }, { 1.5, 8.0 } }));
}

TEST(TalvoMeasurementMacro, RawKindsDecodeLittleEndianBytes)
{
    struct Case
    {
        const char* type;
        const char* size;
        const char* twosComp;
        std::vector<unsigned char> bytes;
        double expected;
        int consumed;
    };
    const Case cases[] = {
        { "RawDigital", "2", "1", { 0xFF, 0xFF }, -1.0, 2 },
        { "RawDigital", "2", "0", { 0xFF, 0xFF }, 65535.0, 2 },
        { "RawDigital", "1", "0", { 0xC8 }, 200.0, 1 },
        { "RawDigital", "4", "0", { 0xFE, 0xFF, 0xFF, 0xFF }, -2.0, 4 },
        { "RawDigital", "5", "0", { 0x00, 0x00, 0xC0, 0x3F }, 1.5, 4 },
        { "RawDigital", "8", "0", { 0, 0, 0, 0, 0, 0, 0x04, 0x40 }, 2.5, 8 },
        { "RawDigital", "0", "0", {}, 0.0, 0 },
        { "RawAnalog", "2", "0", { 0x00, 0x80 }, 10.0, 2 },
        { "RawAnalog", "2", "0", { 0xFF, 0xFF }, 65535.0 * 10.0 / 32768.0, 2 },
        { "RawAnalog", "1", "0", { 0xFF }, 255.0 * 10.0 / 512.0, 1 },
        { "RawAnalog", "4", "0", { 0x00, 0x00, 0x00, 0x40 }, 10.0, 4 },
        { "Direct", "", "0", { 0x00, 0x00, 0x01, 0x00 }, 1.0, 4 },
        { "Direct", "", "0", { 0x00, 0x00, 0xFF, 0xFF }, -1.0, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.size);
        auto measurement = Built({ { "Type", c.type }, { "DataSize", c.size }, { "TwosComp", c.twosComp } });
        TalvoMeasurementMacro& macro = *measurement->GetMacro();
        EXPECT_EQ(macro.GetRawDataSize(), c.consumed);
        EXPECT_DOUBLE_EQ(Decode(macro, c.bytes), c.expected);
    }
}

TEST(TalvoMeasurementMacro, BuilderReadsTheDatasheetEntry)
{
    // An unsupported size keeps its declared size but yields nothing.
    auto odd = Built({ { "Type", "RawAnalog" }, { "DataSize", "3" } });
    EXPECT_NE(dynamic_cast<TalvoMacroNone*>(odd->GetMacro()), nullptr);
    EXPECT_EQ(odd->GetMacro()->GetRawDataSize(), 3);
    EXPECT_EQ(odd->GetKestromMeasType(), 1);
    // An equation entry is an equation macro whatever its type; no limits.
    auto equation = Built({ { "Type", "Direct" }, { "Equation", "[1]*2" }, { "Limits", "0,1" } });
    EXPECT_EQ(typeid(*equation->GetMacro()), typeid(TalvoMeasurementMacro));
    EXPECT_EQ(equation->GetMacro()->GetRawDataSize(), 0);
    EXPECT_FALSE(equation->GetMacro()->HasLimits());
    EXPECT_EQ(equation->GetKestromMeasType(), -1);
    // Params fill 16 slots; a single limit switches nothing on.
    auto conv = Built({ { "Type", "LinearConv" }, { "Inputs", "3,,4" },
        { "Params", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20" }, { "Limits", "5" } });
    EXPECT_EQ(conv->GetMacro()->GetInputIDs(), QVector<int>({ 3, 4 }));
    EXPECT_EQ(conv->GetMacro()->GetParam(15), 16.0);
    EXPECT_FALSE(conv->GetMacro()->HasLimits());
    auto unknown = Built({ { "Type", "Sideways" } });
    EXPECT_NE(dynamic_cast<TalvoMacroNone*>(unknown->GetMacro()), nullptr);
    EXPECT_EQ(unknown->GetKestromMeasType(), 4);
    auto constant
        = Built({ { "Type", "Constant" }, { "Value", "343" }, { "Minimum", "0" }, { "Maximum", "400" } });
    EXPECT_EQ(constant->GetConstantValue(), 343.0);
    constant->SetConstantValue(1000.0);
    EXPECT_EQ(constant->GetConstantValue(), 400.0);
}

// A sensor-less chain: raw 2-byte analog (ID 0), a factory calibration over
// it (ID 1) and a linear conversion over that (ID 2), in a manager.
class MacroChainTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Built out of dependency order on purpose.
        mConv = Built({ { "ID", "2" }, { "Type", "LinearConv" }, { "Inputs", "1" }, { "Params", "2,1" } });
        mCal = Built(
            { { "ID", "1" }, { "Type", "FactoryCal" }, { "Inputs", "0" }, { "Params", "0,0,10,20" } });
        mRaw = Built({ { "ID", "0" }, { "Type", "RawAnalog" }, { "DataSize", "2" } });
        ASSERT_TRUE(mManager.BuildMacroList({ mConv.get(), mCal.get(), mRaw.get() }));
        for (TalvoMeasurementMacro* macro : mManager.Macros())
            macro->SetDataQueueSize(16, true);
    }

    // Samples of raw 2-byte analog values u (value u × 10 / 32768).
    static std::vector<unsigned char> Samples(std::initializer_list<int> raw)
    {
        std::vector<unsigned char> bytes;
        for (int value : raw) {
            bytes.push_back(static_cast<unsigned char>(value & 0xFF));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
        return bytes;
    }

    std::unique_ptr<TalvoMeasurement> mConv;
    std::unique_ptr<TalvoMeasurement> mCal;
    std::unique_ptr<TalvoMeasurement> mRaw;
    TalvoMacroManager mManager;
};

TEST_F(MacroChainTest, OrdersByDependencyAndStampsEachSample)
{
    EXPECT_EQ(mManager.Macros(),
        QVector<TalvoMeasurementMacro*>({ mRaw->GetMacro(), mCal->GetMacro(), mConv->GetMacro() }));
    EXPECT_EQ(mManager.GetRawSampleSize(), 2);
    auto blocks = WatchBlocks(*mConv);
    // 3276.8 counts is 1 V: calibrated 2, converted 5. One flush per buffer;
    // a trailing odd byte is ignored.
    std::vector<unsigned char> bytes = Samples({ 0, 16384, 32768 });
    bytes.push_back(0x7F);
    mManager.ComputeMacros(bytes.data(), int(bytes.size()), 0.5, 10.0, false);
    EXPECT_EQ(
        blocks->Records(), QList<Points>({ Points({ { 10.0, 1.0 }, { 10.5, 21.0 }, { 11.0, 41.0 } }) }));

    double scale = 0.0;
    double offset = 0.0;
    EXPECT_EQ(mConv->GetMacro()->GetRootMeasurement(&scale, &offset), mRaw.get());
    EXPECT_DOUBLE_EQ(scale, 0.25);
    EXPECT_DOUBLE_EQ(offset, -0.25); // raw = (converted - 1) / 4
    // One step: slope 2 and offset 1 over the raw measurement.
    auto raw = Built({ { "ID", "0" }, { "Type", "RawDigital" }, { "DataSize", "1" } });
    auto conv = Built({ { "ID", "1" }, { "Type", "LinearConv" }, { "Inputs", "0" }, { "Params", "2,1" } });
    TalvoMacroManager single;
    ASSERT_TRUE(single.BuildMacroList({ raw.get(), conv.get() }));
    EXPECT_EQ(conv->GetMacro()->GetRootMeasurement(&scale, &offset), raw.get());
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_DOUBLE_EQ(offset, -0.5);
}

TEST_F(MacroChainTest, DeferredFlushAndSingleReadsQueueAsTheyShould)
{
    auto blocks = WatchBlocks(*mCal);
    mManager.SetDeferQueueFlush(true);
    std::vector<unsigned char> bytes = Samples({ 16384 });
    mManager.ComputeMacros(bytes.data(), 2, 0.1, 0.0, false);
    EXPECT_EQ(blocks->Count(), 0);
    mManager.SetDeferQueueFlush(false);
    EXPECT_EQ(blocks->Count(), 1);

    // A single read computes but neither averages nor queues.
    mCal->SetSmoothing(2);
    mManager.Reset();
    mManager.ComputeMacros(bytes.data(), 2, 0.1, 0.0, true);
    EXPECT_EQ(blocks->Count(), 1);
    EXPECT_DOUBLE_EQ(mCal->GetMacro()->GetPoint().y(), 10.0);
    mManager.ComputeMacros(bytes.data(), 2, 0.1, 0.0, false);
    EXPECT_EQ(blocks->Count(), 1); // the window's first point
}

TEST_F(MacroChainTest, PipelineAppliesAverageSignAndZeroOffset)
{
    auto blocks = WatchBlocks(*mCal);
    TalvoMeasurementMacro& cal = *mCal->GetMacro();
    // Moving average of 4: nothing for three samples, then the mean point.
    mCal->SetSmoothing(4);
    mManager.Reset();
    std::vector<unsigned char> bytes = Samples({ 0, 3277 * 2, 0, 3277 * 2 });
    mManager.ComputeMacros(bytes.data(), int(bytes.size()), 1.0, 0.0, false);
    ASSERT_EQ(blocks->Count(), 1);
    ASSERT_EQ(blocks->Records()[0].size(), 1);
    EXPECT_DOUBLE_EQ(blocks->Records()[0][0].x(), 1.5);
    EXPECT_NEAR(blocks->Records()[0][0].y(), 2.0, 1e-3);

    // Negated with zero offset 5: 12 → -12 + 5 = -7; zeroing there gives 0.
    mCal->SetSmoothing(0);
    cal.SetCalibration(new TalvoCalibrationData);
    cal.SetChangeSign(true);
    cal.SetZeroOffset(5.0);
    blocks->Clear();
    std::vector<unsigned char> twelve = Samples({ 19661 }); // 6 V → 12
    mManager.ComputeMacros(twelve.data(), 2, 1.0, 0.0, false);
    EXPECT_NEAR(blocks->Records().last()[0].y(), -7.0, 1e-3);
    mManager.ZeroMacros();
    mManager.ComputeMacros(twelve.data(), 2, 1.0, 0.0, false);
    EXPECT_NEAR(blocks->Records().last()[0].y(), 0.0, 1e-9);
}

TEST(TalvoMacroManager, LimitsClampWhatIsQueuedAndWhatDependentsRead)
{
    auto raw = Built({ { "ID", "0" }, { "Type", "RawDigital" }, { "DataSize", "2" }, { "TwosComp", "1" },
        { "Limits", "0,100" } });
    auto conv = Built({ { "ID", "1" }, { "Type", "LinearConv" }, { "Inputs", "0" }, { "Params", "1,0.5" } });
    TalvoMacroManager manager;
    ASSERT_TRUE(manager.BuildMacroList({ raw.get(), conv.get() }));
    auto rawBlocks = WatchBlocks(*raw);
    auto convBlocks = WatchBlocks(*conv);
    std::vector<unsigned char> bytes = SampleBlocks::Samples({ 120, 0xFFFD }); // 120 and -3
    manager.ComputeMacros(bytes.data(), int(bytes.size()), 1.0, 0.0, false);
    EXPECT_EQ(rawBlocks->Records(), QList<Points>({ Points({ { 0.0, 100.0 } }), Points({ { 1.0, 0.0 } }) }));
    EXPECT_EQ(convBlocks->Records(), QList<Points>({ Points({ { 0.0, 100.5 } }), Points({ { 1.0, 0.5 } }) }));
}

TEST(TalvoMacroManager, CyclesAndMissingInputsAreLeftOut)
{
    auto a = Built({ { "ID", "1" }, { "Type", "LinearConv" }, { "Inputs", "2" }, { "Params", "1,0" } });
    auto b = Built({ { "ID", "2" }, { "Type", "LinearConv" }, { "Inputs", "1" }, { "Params", "1,0" } });
    auto raw = Built({ { "ID", "0" }, { "Type", "RawDigital" }, { "DataSize", "1" } });
    TalvoMacroManager manager;
    EXPECT_FALSE(manager.BuildMacroList({ a.get(), b.get(), raw.get() }));
    EXPECT_EQ(manager.Macros(), QVector<TalvoMeasurementMacro*>({ raw->GetMacro() }));
    auto orphan = Built({ { "ID", "3" }, { "Type", "LinearConv" }, { "Inputs", "9" } });
    EXPECT_FALSE(manager.BuildMacroList({ raw.get(), orphan.get() }));

    // Validity bit 1 of raw macros R0, R1 affects R1 and what is computed from it.
    auto r0 = Built({ { "ID", "0" }, { "Type", "RawDigital" }, { "DataSize", "1" } });
    auto r1 = Built({ { "ID", "1" }, { "Type", "RawDigital" }, { "DataSize", "1" } });
    auto over = Built({ { "ID", "2" }, { "Type", "LinearConv" }, { "Inputs", "1" } });
    ASSERT_TRUE(manager.BuildMacroList({ r0.get(), r1.get(), over.get() }));
    TalvoMeasurementVector affected;
    manager.GetAffectedMacrosFromValidityBits(0b10, affected);
    EXPECT_EQ(affected, TalvoMeasurementVector({ r1.get(), over.get() }));
}

TEST(TalvoCalibrationData, TwoPointsAndPolynomialOffset)
{
    TalvoCalibrationData twoPoint;
    twoPoint.SetCal(1.0, 3.0, 10.0, 30.0);
    EXPECT_DOUBLE_EQ(twoPoint.mSlope, 10.0);
    EXPECT_DOUBLE_EQ(twoPoint.mOffset, 0.0);

    TalvoPolynomialOffsetCalibrationData poly;
    TalvoPolynomialOffsetCalibrationData::CalData data;
    EXPECT_EQ(poly.AddCalData(data, 12), 12);
    EXPECT_EQ(poly.AddCalData(data, -1), 10);
    poly.AddCalData(data, 11);
    EXPECT_EQ(poly.AddCalData(data, 10), 13);
    // Without an active calibration values pass unchanged.
    EXPECT_EQ(poly.DoCal(10.0, 3.0), 10.0);
}
