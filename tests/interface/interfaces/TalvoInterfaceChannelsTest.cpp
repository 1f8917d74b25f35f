// Ports and outputs built from an interface's library entry, output ports
// appended later, outputs removed and restored, the outputs that follow
// sampling, and the deletion of every port with what it holds.

#include "interfaces/InterfaceTestLibrary.h"

#include "base/text/QStringHelper.h"
#include "interface/api/ICustomTimer.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

namespace TalvoInterfaceChannelsTestNs {

// A custom timer that only records where its events moved.
class MovedTimer : public Drovek::ICustomTimer
{
public:
    int GetEventCount() override { return 0; }
    bool GetEvent(int, Drovek::IInterfaceChannel*&, Drovek::DigitalTimer::EventType&) override
    {
        return false;
    }
    bool AppendEvent(Drovek::IInterfaceChannel*, Drovek::DigitalTimer::EventType) override { return true; }
    bool ClearEvents() override { return true; }
    Drovek::IMeasurement* GetMeasurement() override { return nullptr; }
    void UpdateInterfaceChannel(int channelNumber, Drovek::IInterfaceChannel* channel) override
    {
        mMoves.append({ channelNumber, channel });
    }
    bool IsConnected() const override { return true; }
    QVector<QPair<int, Drovek::IInterfaceChannel*>> mMoves;
};

} // namespace TalvoInterfaceChannelsTestNs

TEST_F(InterfaceHubTest, TheHubBuildsAWiredInterfaceWithItsPortsAndOutput)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_NE(wired, nullptr);
    EXPECT_TRUE(wired->mBuilt);
    EXPECT_EQ(wired->GetName(), QStringLiteral("Gravon"));
    EXPECT_TRUE(Hub().GetInterfaces().contains(wired));
    ASSERT_EQ(wired->Channels().size(), 3);

    struct Case
    {
        int index;
        int id;
        Drovek::ChannelType::Enum type;
        const char* tag;
        const char* name;
        bool plugDetect;
        bool plugged;
    };
    const Case cases[] = { { 0, 0, Drovek::ChannelType::SensorPort, "1", "Port 1", true, false },
        { 1, 1, Drovek::ChannelType::SensorPort, "2", "Port 2", true, false },
        { 2, 2, Drovek::ChannelType::Output, "Out", "Output", false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TalvoInterfaceChannel* port = wired->GetChannel(c.index);
        EXPECT_EQ(port->GetInterface(), wired);
        EXPECT_EQ(port->GetChannelID(), c.id);
        EXPECT_EQ(port->GetChannelType(), c.type);
        EXPECT_EQ(port->GetIDTag(), QString::fromLatin1(c.tag));
        EXPECT_EQ(port->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(port->HasPlugDetect(), c.plugDetect);
        EXPECT_EQ(port->IsPlugDetected(), c.plugged);
        EXPECT_EQ(port->GetSensorDisplayOrder(), -1);
    }

    // The output port's signal generator: its library entry, the port's name
    // and the ordinal read from "OrdinalPos" because "Ordinal" is 0.
    TalvoOutput* output = wired->GetChannel(2)->GetTalvoOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetTalvoInterface(), wired);
    EXPECT_EQ(output->GetOutputName(), QStringLiteral("Output"));
    EXPECT_EQ(output->GetOrdinal(), 3);
    EXPECT_EQ(wired->GetOutputChannel(output), wired->GetChannel(2));
    QVector<Drovek::OutputWaveType::Enum> waves;
    int defaultWave = -1;
    output->GetOutputWaveformsSupported(waves, defaultWave);
    EXPECT_EQ(waves,
        QVector<Drovek::OutputWaveType::Enum>({ Drovek::OutputWaveType::Sine, Drovek::OutputWaveType::Square,
            Drovek::OutputWaveType::Enum(9) }));
    EXPECT_EQ(defaultWave, 1);
    EXPECT_EQ(output->GetOutputVoltage(), 1.0);
    EXPECT_EQ(output->GetOutputVoltageLimit(), 10.0);
    EXPECT_TRUE(output->IsOutputConnected());

    // A port of the interface counts as connected only while plugged.
    EXPECT_FALSE(wired->IsConnectedToChannel(wired->GetChannel(0)));
    wired->GetChannel(0)->SetPlugDetected(true);
    EXPECT_TRUE(wired->IsConnectedToChannel(wired->GetChannel(0)));
    wired->mConnected = false;
    EXPECT_FALSE(wired->IsConnectedToChannel(wired->GetChannel(0)));
}

TEST_F(InterfaceHubTest, LibraryAttributesOfPortsFollowTheirReadingRules)
{
    SimulatedInterface* older = Add(9);
    ASSERT_NE(older, nullptr);
    ASSERT_EQ(older->GetChannelCount(), 4);
    EXPECT_TRUE(older->HasSensorDisplayOrder());
    EXPECT_EQ(older->GetChannel(0)->GetSensorDisplayOrder(), 1);
    EXPECT_EQ(older->GetChannel(1)->GetSensorDisplayOrder(), 0);
    EXPECT_EQ(older->GetChannel(0)->GetName(), QStringLiteral("Digital 1"));
    // A localized qualifier is the tag; an empty one leaves the port untagged.
    EXPECT_EQ(older->GetChannel(2)->GetIDTag(), QStringLiteral("Q"));
    EXPECT_TRUE(older->GetChannel(2)->HasChannelQualifier());
    EXPECT_FALSE(older->GetChannel(3)->HasIDTag());
    EXPECT_FALSE(older->GetChannel(3)->HasChannelQualifier());
    // Channel types are compared exactly.
    EXPECT_EQ(older->GetChannel(3)->GetChannelType(), Drovek::ChannelType::Other);
    // Analog ports of the older family are shown, except analog outputs.
    EXPECT_TRUE(older->GetChannel(2)->IsVisibleAnalogChannel());
    older->GetChannel(2)->SetName(QStringLiteral("Analog Output"));
    EXPECT_TRUE(older->GetChannel(2)->IsKVAnalogOutput());
    EXPECT_FALSE(older->GetChannel(2)->IsVisibleAnalogChannel());
    older->GetChannel(2)->SetName(QStringLiteral("analog output"));
    EXPECT_FALSE(older->GetChannel(2)->IsKVAnalogOutput());

    // A type without library entry changes nothing.
    EXPECT_FALSE(older->BuildFromDatasheet(ZData::InterfaceType::Enum(77)));
    EXPECT_EQ(older->GetChannelCount(), 4);
}

TEST_F(InterfaceHubTest, OutputPortsAreAppendedRemovedAndRestoredWithTheirEvents)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->AppendOutputChannel(Drovek::OutputDeviceType::Enum(7), false));
    ASSERT_EQ(wired->GetChannelCount(), 4);
    TalvoInterfaceChannel* appended = wired->GetChannel(3);
    EXPECT_EQ(appended->GetChannelID(), 3);
    EXPECT_EQ(appended->GetChannelType(), Drovek::ChannelType::Output);
    EXPECT_TRUE(appended->IsPlugDetected());
    ASSERT_NE(appended->GetTalvoOutput(), nullptr);
    EXPECT_EQ(appended->GetTalvoOutput()->GetOutputDeviceType(), Drovek::OutputDeviceType::CartFan);

    LvTest::ZEventJournal<QString> journal;
    journal.Watch(Hub().OutputRemoved, [](Drovek::IOutput&, Drovek::OutputChangedEventArgs& args) {
        return QStringLiteral("removed %1").arg(args.mState);
    });
    journal.Watch(Hub().OutputAdded, [](Drovek::IOutput&, Drovek::OutputChangedEventArgs& args) {
        return QStringLiteral("added %1").arg(args.mState);
    });

    TalvoOutput* output = wired->GetChannel(2)->GetTalvoOutput();
    output->SetOutputEnabled(true);
    ASSERT_TRUE(wired->RemoveOutput(wired->GetChannel(2), true));
    EXPECT_EQ(wired->GetChannel(2)->GetTalvoOutput(), nullptr);
    EXPECT_FALSE(output->IsOutputEnabled());
    ASSERT_TRUE(wired->RestoreOutput(output, wired->GetChannel(2)));
    EXPECT_EQ(wired->GetChannel(2)->GetTalvoOutput(), output);
    EXPECT_TRUE(output->IsOutputEnabled());
    EXPECT_EQ(journal.Entries(), QList<QString>({ "removed 0", "added 0", "added 1" }));

    // A port of another interface is refused.
    SimulatedInterface* other = Add(4);
    EXPECT_FALSE(wired->RemoveOutput(other->GetChannel(2), false));
    EXPECT_FALSE(wired->RestoreOutput(output, other->GetChannel(2)));
    EXPECT_NE(other->GetChannel(2)->GetTalvoOutput(), nullptr);
}

TEST_F(InterfaceHubTest, AutomaticOutputsFollowSamplingWithinTheirRange)
{
    SimulatedInterface* wired = Add(4);
    TalvoOutput* output = wired->GetChannel(2)->GetTalvoOutput();
    output->SetOutputEnabledType(Drovek::OutputEnabledType::Automatic);
    output->SetResetToZeroForAuto(true);
    output->SetOutputVoltage(3.0);

    wired->EnableAutoOutputs(3, 1, true);
    EXPECT_FALSE(output->IsOutputEnabled());
    wired->EnableAutoOutputs(0, 100, true);
    EXPECT_TRUE(output->IsOutputEnabled());
    EXPECT_EQ(output->GetOutputVoltage(), 0.0);
    wired->EnableAutoOutputs(-1, 2, false);
    EXPECT_FALSE(output->IsOutputEnabled());
}

TEST_F(InterfaceHubTest, DeletingPortsDestroysEachSensorOnceAndZeroesOutputs)
{
    SimulatedInterface* older = Add(9);
    ASSERT_NE(older, nullptr);
    auto* gate = dynamic_cast<TalvoSensor*>(older->AddSensor(older->GetChannel(0), 5100, false));
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(older->GetChannel(1)->GetSensor(), gate);
    older->AppendOutputChannel(Drovek::OutputDeviceType::Enum(1), false);
    TalvoOutput* output = older->GetChannel(4)->GetTalvoOutput();
    output->SetOutputVoltage(2.5);

    LvTest::ZEventSpy removed(Hub().SensorRemoved);
    older->DeleteChannels();
    EXPECT_EQ(removed.Count(), 1);
    EXPECT_EQ(older->GetChannelCount(), 0);
    EXPECT_EQ(older->mVoltsSent, QVector<double>({ 0.0 }));
}

TEST_F(InterfaceHubTest, ProbesOnPortsAreNamedAndAnnounced)
{
    SimulatedInterface* wired = Add(4);
    TalvoInterfaceChannel* port = wired->GetChannel(0);
    LvTest::ZEventSpy probes(Hub().ProbeChanged);

    port->SetDigitalProbeID(22016);
    EXPECT_EQ(port->GetDigitalProbeID(), 22016);
    EXPECT_EQ(port->GetProbeName(),
        QStringHelper::BuildDataName(QStringLiteral("Photogate"), QStringLiteral("1"), false, false));
    port->SetDigitalProbeID(22016);
    EXPECT_EQ(probes.Count(), 1);
    port->SetDigitalProbeID(0);
    EXPECT_TRUE(port->GetProbeName().isEmpty());
    ASSERT_EQ(probes.Count(), 2);
    EXPECT_EQ(probes.Last().args.mProbeID, 0);
}

TEST_F(InterfaceHubTest, APortNamesItselfByItsInterfaceWhenThatHasAQualifiedName)
{
    SimulatedInterface* wired = Add(4);
    TalvoInterfaceChannel* port = wired->GetChannel(0);
    EXPECT_EQ(port->GetUniqueIDString(), QStringLiteral("1"));
    wired->SetQualifiedName(QStringLiteral("123-456"));
    EXPECT_EQ(port->GetUniqueIDString(), QStringLiteral("123-456:1"));
    wired->SetInterfaceSubType(ZData::InterfaceSubType::Enum(1));
    EXPECT_EQ(port->GetUniqueIDString(), QStringLiteral("123-456"));
    TalvoInterfaceChannel detached;
    detached.SetIDTag(QStringLiteral("X"), false);
    EXPECT_EQ(detached.GetUniqueIDString(), QStringLiteral("X"));
    EXPECT_FALSE(detached.IsSensorOrProbeConnected());
    EXPECT_EQ(detached.ReadSensorIDFromSensor(), -1);
}

TEST_F(InterfaceHubTest, SwappingMovesTheProbeAndTheTimersOfAnotherPort)
{
    SimulatedInterface* older = Add(9);
    TalvoInterfaceChannel* from = older->GetChannel(0);
    TalvoInterfaceChannel* to = older->GetChannel(1);
    TalvoInterfaceChannelsTestNs::MovedTimer first;
    TalvoInterfaceChannelsTestNs::MovedTimer second;
    EXPECT_TRUE(from->AddCustomTimerMeasurement(&first));
    EXPECT_TRUE(from->AddCustomTimerMeasurement(&first));
    from->AddCustomTimerMeasurement(&second);
    to->AddCustomTimerMeasurement(&first);
    from->SetDigitalProbeID(22016);
    LvTest::ZEventSpy swapped(Hub().ChannelSwapped);

    to->SwapCustomTimers(from);
    EXPECT_EQ(to->GetDigitalProbeID(), 22016);
    EXPECT_EQ(from->GetDigitalProbeID(), 0);
    EXPECT_FALSE(from->HasCustomTimers());
    // A timer already bound here is listed twice afterwards.
    EXPECT_EQ(to->GetCustomerTimers(), Drovek::CustomTimerCollection({ &first, &first, &second }));
    EXPECT_EQ(first.mMoves.size(), 1);
    EXPECT_EQ(first.mMoves.first().first, 0);
    EXPECT_EQ(first.mMoves.first().second, to);
    EXPECT_EQ(swapped.Count(), 2);
    EXPECT_TRUE(to->RemoveCustomTimerMeasurement(&second));
    EXPECT_FALSE(to->RemoveCustomTimerMeasurement(&second));
}
