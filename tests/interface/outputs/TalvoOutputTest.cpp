// An output's settings: limiting to the voltage limit, what reaches its
// interface, switching on and off, the datasheet's ranges and the saved
// element.

#include "interfaces/InterfaceTestLibrary.h"

#include "interface/outputs/TalvoOutput.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

TEST(TalvoOutput, VoltagesStayWithinTheLimit)
{
    struct Case
    {
        int waveform;
        double voltage;
        double offset;
        double expectedVoltage;
        double expectedOffset;
    };
    const Case cases[] = {
        { 1, 8.0, 5.0, 8.0, 2.0 },
        { 1, 8.0, -5.0, 8.0, -2.0 },
        { 1, 12.0, 3.0, 10.0, 0.0 },
        { 9, -12.0, 4.0, -10.0, 4.0 },
        { 9, 12.0, 0.0, 10.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voltage);
        TalvoOutput output(Drovek::OutputDeviceType::Enum(0));
        output.SetOutputVoltageLimit(10.0);
        output.SetOutputWaveform(Drovek::OutputWaveType::Enum(c.waveform));
        output.SetOutputVoltageOffset(c.offset);
        output.SetOutputVoltage(c.voltage);
        EXPECT_EQ(output.GetOutputVoltage(), c.expectedVoltage);
        EXPECT_EQ(output.GetOutputVoltageOffset(), c.expectedOffset);
    }
}

TEST(TalvoOutput, AnOutputWithoutLibraryEntryKeepsItsSettingsAndSendsNothing)
{
    TalvoOutput output(Drovek::OutputDeviceType::Enum(5));
    EXPECT_FALSE(output.SetOutputFrequency(50.0));
    EXPECT_EQ(output.GetOutputFrequency(), 50.0);
    EXPECT_FALSE(output.SetOutputEnabled(true));
    EXPECT_FALSE(output.GetOutputParameterSupported(Drovek::OutputParameter::Frequency));
    double value = 0.0;
    EXPECT_FALSE(output.GetOutputParameterValue(Drovek::OutputParameter::Frequency, value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(output.ChangeOutputVoltageLimit(4.0, true));
    EXPECT_FALSE(output.IsOutputConnected());
    EXPECT_EQ(output.AddReference(), 1u);
    EXPECT_EQ(output.RemoveReference(), 0u);
    EXPECT_EQ(output.RemoveReference(), 0u);
    EXPECT_EQ(output.GetAccessoryDeviceType(), Drovek::AccessoryDeviceType::None);
    EXPECT_EQ(TalvoOutput(Drovek::OutputDeviceType::CartMotor).GetAccessoryDeviceType(), 4);
    EXPECT_TRUE(IsDedicatedOutput(Drovek::OutputDeviceType::Enum(19)));
    EXPECT_FALSE(IsDedicatedOutput(Drovek::OutputDeviceType::Enum(5)));
}

TEST_F(InterfaceHubTest, AnOutputSendsItsSettingsOnlyWhileOnAndFollowsItsInterface)
{
    SimulatedInterface* wired = Add(4);
    TalvoOutput* output = wired->GetChannel(2)->GetTalvoOutput();
    // Switched off: stored and accepted without sending.
    EXPECT_TRUE(output->SetOutputVoltage(2.0));
    EXPECT_TRUE(wired->mVoltsSent.isEmpty());

    LvTest::ZEventSpy enabled(Hub().OutputEnabledChanged);
    EXPECT_TRUE(output->SetOutputEnabled(true));
    EXPECT_TRUE(output->SetOutputVoltage(3.0));
    EXPECT_EQ(wired->mVoltsSent, QVector<double>({ 3.0 }));

    // A refused switch-on leaves it off and still announces the state.
    output->SetOutputEnabled(false);
    wired->mOutputAccepts = false;
    EXPECT_FALSE(output->SetOutputEnabled(true));
    EXPECT_FALSE(output->IsOutputEnabled());
    ASSERT_EQ(enabled.Count(), 3);
    EXPECT_FALSE(enabled.Last().args.mState);

    // Automatic from on: kept on while the hub samples.
    wired->mOutputAccepts = true;
    output->SetOutputEnabledType(Drovek::OutputEnabledType::On);
    ASSERT_EQ(Hub().StartSampling(false), 0);
    EXPECT_FALSE(output->SetOutputEnabledType(Drovek::OutputEnabledType::Automatic));
    EXPECT_TRUE(output->IsOutputEnabled());
    Hub().StopSampling(false, false);
    output->SetOutputEnabledType(Drovek::OutputEnabledType::On);
    output->SetOutputEnabledType(Drovek::OutputEnabledType::Automatic);
    EXPECT_FALSE(output->IsOutputEnabled());
}

TEST_F(InterfaceHubTest, AnOutputsRangesComeFromItsLibraryEntry)
{
    TalvoOutput output(Drovek::OutputDeviceType::Enum(1));
    double minimum = 0.0;
    double maximum = 0.0;
    int place = 0;
    int digits = 0;
    ASSERT_TRUE(
        output.GetOutputParameterInfo(Drovek::OutputParameter::Amplitude, minimum, maximum, place, digits));
    EXPECT_EQ(minimum, 0.5);
    EXPECT_EQ(maximum, 10.0);
    EXPECT_EQ(place, -2);
    EXPECT_EQ(digits, 5);
    ASSERT_TRUE(output.GetOutputParameterInfo(
        Drovek::OutputParameter::VoltageLimit, minimum, maximum, place, digits));
    EXPECT_EQ(place, -3);
    EXPECT_EQ(output.GetOutputName(), QStringLiteral("Signal Generator"));

    LvTest::ZEventSpy limits(output.VoltageLimitChanged);
    EXPECT_TRUE(output.ChangeOutputVoltageLimit(5.0, false));
    EXPECT_TRUE(output.ChangeOutputVoltageLimit(4.0, true));
    ASSERT_EQ(limits.Count(), 1);
    EXPECT_EQ(limits.First().args.mVoltageLimit, 4.0);
    output.GetOutputParameterInfo(Drovek::OutputParameter::VoltageLimit, minimum, maximum, place, digits);
    EXPECT_EQ(maximum, 4.0);
}

TEST_F(InterfaceHubTest, AnOutputIsSavedAndOpenedFromItsElement)
{
    TalvoOutput output(Drovek::OutputDeviceType::Enum(1));
    output.SetOutputName(QStringLiteral("Gen"));
    output.SetOutputWaveform(Drovek::OutputWaveType::Triangle);
    output.SetOutputFrequency(123.5);
    output.SetOutputVoltage(4.5);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Output"));
    ASSERT_TRUE(output.Save(element));
    EXPECT_EQ(element.attribute(QStringLiteral("ID")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("OutputName")), QStringLiteral("Gen"));

    TalvoOutput reopened(Drovek::OutputDeviceType::Enum(1));
    ASSERT_TRUE(reopened.Open(element));
    EXPECT_EQ(reopened.GetEUID(), output.GetEUID());
    EXPECT_EQ(reopened.GetOutputName(), QStringLiteral("Gen"));
    EXPECT_EQ(reopened.GetOutputWaveform(), Drovek::OutputWaveType::Triangle);
    EXPECT_EQ(reopened.GetOutputFrequency(), 123.5);
    EXPECT_EQ(reopened.GetOutputVoltage(), 4.5);

    // Only the expansion-port output comes back switched on; a missing
    // frequency reads as 1.
    QDomElement bare = document.createElement(QStringLiteral("Output"));
    bare.setAttribute(QStringLiteral("Enabled"), 1);
    TalvoOutput generator(Drovek::OutputDeviceType::Enum(1));
    generator.Open(bare);
    EXPECT_FALSE(generator.IsOutputEnabled());
    EXPECT_EQ(generator.GetOutputFrequency(), 1.0);
    TalvoOutput expansion(Drovek::OutputDeviceType::Enum(5));
    expansion.Open(bare);
    EXPECT_TRUE(expansion.IsOutputEnabled());
}
