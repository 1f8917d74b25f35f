// The digital-timer interface: digital events reach the sensor on their
// port and the custom timers, custom timers are created, checked, saved and
// opened, and photogates are counted across the hub.

#include "interfaces/InterfaceTestLibrary.h"

#include "doubles/SampleBlocks.h"
#include "interface/api/ICustomTimer.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

namespace TalvoDigitalInterfaceTestNs {

DigitalEventRecord Blocked(double time, TalvoInterfaceChannel* channel)
{
    DigitalEventRecord record;
    record.time = time;
    record.channel = channel;
    record.state = DigitalEventRecord::Blocked;
    return record;
}

void SizeQueue(TalvoMeasurement* measurement)
{
    measurement->GetMacro()->SetDataQueueSize(64, true);
}

TalvoMeasurement* MeasurementOf(Drovek::ICustomTimer* timer)
{
    return dynamic_cast<TalvoMeasurement*>(timer->GetMeasurement());
}

} // namespace TalvoDigitalInterfaceTestNs

using TalvoDigitalInterfaceTestNs::Blocked;
using TalvoDigitalInterfaceTestNs::MeasurementOf;
using TalvoDigitalInterfaceTestNs::SizeQueue;

TEST_F(InterfaceHubTest, TheHubCreatesTheDigitalTimerInterfaceOnFirstUse)
{
    EXPECT_FALSE(Hub().HasTalvoDigitalInterface());
    Drovek::IDigitalInterface* digital = Hub().GetDigitalInterface();
    ASSERT_NE(digital, nullptr);
    EXPECT_TRUE(Hub().HasTalvoDigitalInterface());
    EXPECT_EQ(Hub().GetDigitalInterface(), digital);
    EXPECT_EQ(Hub().GetTalvoDigitalInterface(), digital);
    EXPECT_TRUE(digital->GetCustomTimers().isEmpty());
}

TEST_F(InterfaceHubTest, DigitalEventsReachThePortsSensorAndTheCustomTimers)
{
    SimulatedInterface* older = Add(9);
    auto* gate = dynamic_cast<TalvoSensor*>(older->AddSensor(older->GetChannel(0), 5100, false));
    ASSERT_NE(gate, nullptr);
    TalvoDigitalInterface* digital = Hub().GetTalvoDigitalInterface();
    LvTest::ZEventSpy added(Hub().SensorAdded);
    Drovek::ICustomTimer* timer = digital->CreateCustomTimer(QString());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(added.Count(), 1);
    EXPECT_EQ(MeasurementOf(timer)->GetName(), QStringLiteral("Custom Timer #1"));
    EXPECT_EQ(digital->GetCustomTimers(), Drovek::CustomTimerCollection({ timer }));
    EXPECT_TRUE(timer->AppendEvent(older->GetChannel(0), Drovek::DigitalTimer::Blocked));
    EXPECT_TRUE(timer->AppendEvent(older->GetChannel(1), Drovek::DigitalTimer::Blocked));
    EXPECT_EQ(timer->GetEventCount(), 2);
    EXPECT_TRUE(digital->IsChannelUsedByCustomTimer(older->GetChannel(1)));
    EXPECT_FALSE(digital->IsChannelUsedByCustomTimer(older->GetChannel(2)));

    TalvoMeasurement* gateTime = gate->FindMeasurement(0);
    SizeQueue(gateTime);
    SizeQueue(MeasurementOf(timer));
    auto gateBlocks = SampleBlocks::WatchBlocks(*gateTime);
    auto timerBlocks = SampleBlocks::WatchBlocks(*MeasurementOf(timer));

    DigitalEventRecord first = Blocked(1.0, older->GetChannel(0));
    DigitalEventRecord second = Blocked(1.25, older->GetChannel(1));
    EXPECT_TRUE(digital->ProcessData(first));
    EXPECT_TRUE(digital->ProcessData(second));
    ASSERT_EQ(gateBlocks->Count(), 1);
    EXPECT_EQ(gateBlocks->First(), SampleBlocks::Points({ ZPointEx<double>(1.25, 0.25) }));
    ASSERT_EQ(timerBlocks->Count(), 1);
    EXPECT_EQ(timerBlocks->First(), SampleBlocks::Points({ ZPointEx<double>(1.25, 0.25) }));

    // A port without sensor still feeds the timers; nothing else happens.
    DigitalEventRecord loose = Blocked(2.0, older->GetChannel(2));
    EXPECT_TRUE(digital->ProcessData(loose));
}

TEST_F(InterfaceHubTest, ACustomTimerIsValidWhileItsPortsAreConnected)
{
    SimulatedInterface* older = Add(9);
    TalvoDigitalInterface* digital = Hub().GetTalvoDigitalInterface();
    Drovek::ICustomTimer* timer = digital->CreateCustomTimer(QStringLiteral("Pass"));
    timer->AppendEvent(older->GetChannel(0), Drovek::DigitalTimer::Blocked);
    LvTest::ZEventSpy valid(Hub().MeasurementAdded);
    LvTest::ZEventSpy invalid(Hub().MeasurementRemoved);

    digital->UpdateCustomTimerMeasurementValidity();
    EXPECT_TRUE(MeasurementOf(timer)->IsValid());
    EXPECT_TRUE(timer->IsConnected());
    older->mConnected = false;
    digital->UpdateCustomTimerMeasurementValidity();
    EXPECT_FALSE(MeasurementOf(timer)->IsValid());
    EXPECT_FALSE(timer->IsConnected());
    EXPECT_EQ(valid.Count(), 1);
    EXPECT_EQ(invalid.Count(), 1);
}

TEST_F(InterfaceHubTest, CustomTimersAreRemovedRestoredAndLetGoByTheirPorts)
{
    SimulatedInterface* older = Add(9);
    TalvoDigitalInterface* digital = Hub().GetTalvoDigitalInterface();
    Drovek::ICustomTimer* kept = digital->CreateCustomTimer(QStringLiteral("Kept"));
    Drovek::ICustomTimer* dropped = digital->CreateCustomTimer(QStringLiteral("Dropped"));
    older->GetChannel(0)->AddCustomTimerMeasurement(dropped);

    EXPECT_TRUE(digital->RemoveCustomTimer(kept, true));
    EXPECT_TRUE(MeasurementOf(kept)->IsInternal());
    EXPECT_TRUE(digital->RestoreCustomTimer(kept));
    EXPECT_FALSE(MeasurementOf(kept)->IsInternal());

    EXPECT_TRUE(digital->RemoveCustomTimer(dropped, false));
    EXPECT_FALSE(older->GetChannel(0)->HasCustomTimers());
    EXPECT_EQ(digital->GetCustomTimers(), Drovek::CustomTimerCollection({ kept }));
    EXPECT_FALSE(digital->RemoveCustomTimer(nullptr, false));
    EXPECT_TRUE(digital->DeleteRemovedCustomTimer(kept));
}

TEST_F(InterfaceHubTest, CustomTimersAreSavedAndOpenedWithTheirEvents)
{
    SimulatedInterface* older = Add(9);
    TalvoDigitalInterface* digital = Hub().GetTalvoDigitalInterface();
    QDomDocument document;
    QDomElement empty = document.createElement(QStringLiteral("Interface"));
    digital->Save(empty);
    EXPECT_EQ(empty.attribute(QStringLiteral("Type")), QStringLiteral("15"));
    EXPECT_TRUE(empty.firstChildElement(QStringLiteral("Channel")).firstChildElement().isNull());

    Drovek::ICustomTimer* timer = digital->CreateCustomTimer(QStringLiteral("Pass"));
    timer->AppendEvent(older->GetChannel(0), Drovek::DigitalTimer::Blocked);
    timer->AppendEvent(older->GetChannel(1), Drovek::DigitalTimer::Unblocked);
    digital->CreateCustomTimer(QStringLiteral("Idle"));
    QDomElement element = document.createElement(QStringLiteral("Interface"));
    document.appendChild(element);
    ASSERT_TRUE(digital->Save(element));
    const QDomElement sensor
        = element.firstChildElement(QStringLiteral("Channel")).firstChildElement(QStringLiteral("Sensor"));
    EXPECT_EQ(sensor.attribute(QStringLiteral("ID")), QStringLiteral("21000"));
    const QDomElement pass = sensor.firstChildElement(QStringLiteral("Measurement"));
    EXPECT_EQ(pass.attribute(QStringLiteral("Name")), QStringLiteral("Pass"));
    const QDomElement event = pass.firstChildElement(QStringLiteral("EventList")).lastChildElement();
    EXPECT_EQ(event.attribute(QStringLiteral("EventType")), QStringLiteral("2"));
    EXPECT_EQ(event.attribute(QStringLiteral("Index")), QStringLiteral("1"));
    // A timer without events has no event list.
    EXPECT_TRUE(pass.nextSiblingElement().firstChildElement(QStringLiteral("EventList")).isNull());

    TalvoDigitalInterface reopened;
    LvTest::ZEventSpy added(Hub().SensorAdded);
    ASSERT_TRUE(reopened.Open(element));
    EXPECT_EQ(added.Count(), 1);
    const Drovek::CustomTimerCollection timers = reopened.GetCustomTimers();
    ASSERT_EQ(timers.size(), 2);
    EXPECT_EQ(MeasurementOf(timers.first())->GetName(), QStringLiteral("Pass"));
    ASSERT_EQ(timers.first()->GetEventCount(), 2);
    Drovek::IInterfaceChannel* channel = nullptr;
    Drovek::DigitalTimer::EventType type = Drovek::DigitalTimer::Blocked;
    ASSERT_TRUE(timers.first()->GetEvent(1, channel, type));
    EXPECT_EQ(channel, older->GetChannel(1));
    EXPECT_EQ(type, Drovek::DigitalTimer::Unblocked);
    EXPECT_TRUE(older->GetChannel(1)->GetCustomerTimers().contains(timers.first()));
    EXPECT_EQ(reopened.GetCustomTimerSensor()->GetEUID(), digital->GetCustomTimerSensor()->GetEUID());

    // An event whose port is gone is dropped and the open reports it.
    QDomElement lost = pass.firstChildElement(QStringLiteral("EventList")).firstChildElement();
    lost.setAttribute(QStringLiteral("Index"), 40);
    TalvoDigitalInterface partly;
    EXPECT_FALSE(partly.Open(element));
    EXPECT_EQ(partly.GetCustomTimers().first()->GetEventCount(), 1);
    older->GetChannel(0)->ClearCustomTimers();
    older->GetChannel(1)->ClearCustomTimers();

    QDomDocument bare;
    ASSERT_TRUE(bare.setContent(QStringLiteral(R"(<Interface Type="15"/>)")));
    QDomElement bareElement = bare.documentElement();
    EXPECT_FALSE(TalvoDigitalInterface().Open(bareElement));
}

TEST_F(InterfaceHubTest, PhotogatesAndTimersAreCountedAcrossTheHub)
{
    SimulatedInterface* older = Add(9);
    TalvoDigitalInterface* digital = Hub().GetTalvoDigitalInterface();
    EXPECT_FALSE(digital->HasPhotogates());
    older->GetChannel(0)->SetProbe(21022, QString());
    EXPECT_FALSE(digital->HasPhotogates());
    EXPECT_EQ(digital->NumPhotogates(), 1);
    older->GetChannel(1)->SetProbe(22016, QString());
    EXPECT_TRUE(digital->HasPhotogates());
    EXPECT_EQ(digital->NumPhotogates(), 2);
    EXPECT_EQ(digital->NumInterfacePhotogates(older, false), 2);
    EXPECT_EQ(digital->NumInterfacePhotogates(nullptr, true), 0);
    EXPECT_EQ(digital->GetAllDigitalChannels(),
        Drovek::InterfaceChannelCollection({ older->GetChannel(0), older->GetChannel(1) }));
    EXPECT_TRUE(digital->AllProbesBelongToDevice(older, nullptr));
    SimulatedInterface* other = Add(9);
    EXPECT_FALSE(digital->AllProbesBelongToDevice(other, nullptr));

    older->GetChannel(0)->SetProbe(0, QString());
    older->GetChannel(1)->SetProbe(0, QString());
    Drovek::ISensor* gate = older->AddSensor(older->GetChannel(0), 5100, false);
    EXPECT_TRUE(digital->HasPhotogates());
    digital->CreateCustomTimer(QString());
    EXPECT_EQ(digital->GetUserTimers(), Drovek::SensorCollection({ gate }));
}
