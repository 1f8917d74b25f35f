// The digital adapters' interface: slots and their input ports as adapters
// are detected on wired ports, taken off and come again, the lookups, the
// ports' tags and probe names, and its saved element.

#include "interfaces/InterfaceTestLibrary.h"

#include "base/text/QStringHelper.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

namespace KestromDigitalInterfaceTestNs {

KestromDigitalInterface* Adapters(TalvoHardware& hub)
{
    return dynamic_cast<KestromDigitalInterface*>(hub.GetKestromDigitalInterface(false));
}

} // namespace KestromDigitalInterfaceTestNs

using KestromDigitalInterfaceTestNs::Adapters;

TEST_F(InterfaceHubTest, ADetectedAdapterGetsInputPortsOnTheHubsDigitalInterface)
{
    SimulatedInterface* wired = Add(4);
    EXPECT_FALSE(Hub().HasKestromDigitalInterface());
    LvTest::ZEventSpy interfacesAdded(Hub().InterfaceAdded);
    ASSERT_TRUE(wired->Plug(0, 1128));
    ASSERT_TRUE(Hub().HasKestromDigitalInterface());
    KestromDigitalInterface* adapters = Adapters(Hub());
    ASSERT_NE(adapters, nullptr);
    EXPECT_TRUE(Hub().GetInterfaces().contains(adapters));
    EXPECT_EQ(adapters->GetInterfaceType(), 1);
    EXPECT_EQ(interfacesAdded.Count(), 1);
    TalvoSensor* first = wired->GetChannel(0)->GetTalvoSensor();
    ASSERT_EQ(adapters->GetChannelCount(), 2);
    EXPECT_EQ(adapters->GetAdapterIndex(first), 0);
    EXPECT_TRUE(adapters->IsConnectedToHardware());
    for (int input = 0; input < 2; ++input) {
        SCOPED_TRACE(input);
        TalvoInterfaceChannel* port = adapters->GetChannel(input);
        EXPECT_EQ(port->GetChannelID(), input);
        EXPECT_EQ(port->GetChannelType(), Drovek::ChannelType::OlderDigitalInput);
        EXPECT_TRUE(port->HasPlugDetect());
        EXPECT_FALSE(port->IsPlugDetected());
        EXPECT_EQ(port->GetIDTag(), QStringLiteral("1-%1").arg(input + 1));
        int offset = -1;
        EXPECT_EQ(port->GetDigitalAdapter(offset), first);
        EXPECT_EQ(offset, input);
    }
    EXPECT_EQ(adapters->GetPortIndex(first), -1);

    // Taken off, its slot and ports wait for the next two-input adapter.
    adapters->RemoveAdapter(first);
    EXPECT_EQ(adapters->CountAdapters(), 0);
    EXPECT_EQ(adapters->CountAllAdapters(), 1);
    ASSERT_TRUE(wired->Plug(1, 1129));
    TalvoSensor* second = wired->GetChannel(1)->GetTalvoSensor();
    EXPECT_EQ(adapters->GetAdapterIndex(second), 0);
    EXPECT_EQ(adapters->GetChannelCount(), 2);
    EXPECT_EQ(interfacesAdded.Count(), 1);
    EXPECT_FALSE(adapters->AddAdapter(second, 0));
    EXPECT_FALSE(adapters->AddAdapter(nullptr, 0));

    // A four-input adapter makes four new ports after them.
    SimulatedInterface* another = Add(4);
    ASSERT_TRUE(another->Plug(0, 266));
    TalvoSensor* portiva = another->GetChannel(0)->GetTalvoSensor();
    ASSERT_EQ(adapters->GetChannelCount(), 6);
    EXPECT_EQ(adapters->GetChannelsForDigitalAdapter(portiva),
        Drovek::InterfaceChannelCollection({ adapters->GetChannel(2), adapters->GetChannel(3),
            adapters->GetChannel(4), adapters->GetChannel(5) }));
    int input = -1;
    EXPECT_EQ(adapters->GetAdapterAtChannel(3, input), portiva);
    EXPECT_EQ(input, 1);
    EXPECT_EQ(adapters->GetAdapterAtChannel(9, input), nullptr);
    EXPECT_EQ(adapters->GetInputChannel(portiva, 3), adapters->GetChannel(5));
    EXPECT_EQ(adapters->GetInputChannel(portiva, 4), nullptr);
    EXPECT_EQ(adapters->GetFreeChannel(), adapters->GetChannel(0));

    // Unplugged without data, the adapter leaves its slot.
    ASSERT_TRUE(wired->Unplug(1));
    EXPECT_EQ(adapters->GetAdapterIndex(second), -1);
}

TEST_F(InterfaceHubTest, PhotogateInputsOfThePortivaAdapterCarryThePhotogateName)
{
    SimulatedInterface* wired = Add(4);
    Hub().SetPortivaFormatString(QStringLiteral("Portiva %1"));
    ASSERT_TRUE(wired->Plug(0, 266));
    KestromDigitalInterface* adapters = Adapters(Hub());
    for (int input = 0; input < 4; ++input) {
        SCOPED_TRACE(input);
        adapters->GetChannel(input)->SetDigitalProbeID(22016);
        const QString plain = QStringHelper::BuildDataName(
            QStringLiteral("Photogate"), adapters->GetChannel(input)->GetUniqueIDString(), false, false);
        const QString expected = input == 2 ? plain : QStringLiteral("Portiva %1").arg(plain);
        EXPECT_EQ(adapters->GetChannel(input)->GetProbeName(), expected);
    }
    adapters->UpdateUniqueChannelIDStrings();
    EXPECT_TRUE(adapters->GetChannel(0)->GetProbeName().startsWith(QStringLiteral("Portiva")));
    EXPECT_FALSE(adapters->GetChannel(2)->GetProbeName().startsWith(QStringLiteral("Portiva")));
}

TEST_F(InterfaceHubTest, AnAdapterWithProbesOnItsInputsIsKept)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 1128));
    ASSERT_TRUE(wired->Plug(1, 1129));
    KestromDigitalInterface* adapters = Adapters(Hub());
    TalvoSensor* first = wired->GetChannel(0)->GetTalvoSensor();
    TalvoSensor* second = wired->GetChannel(1)->GetTalvoSensor();
    EXPECT_TRUE(adapters->CanRemoveAdapter(first));
    EXPECT_FALSE(adapters->KeepDisconnectedInterface());
    adapters->GetChannel(1)->SetDigitalProbeID(22016);
    EXPECT_FALSE(adapters->CanRemoveAdapter(first));
    EXPECT_TRUE(adapters->HasProbeUnassociatedWithAdapter(second));
    EXPECT_FALSE(adapters->HasProbeUnassociatedWithAdapter(first));
    Drovek::ISensor* onInput = adapters->AddSensor(adapters->GetChannel(2), 5001, false);
    ASSERT_NE(onInput, nullptr);
    EXPECT_TRUE(adapters->KeepDisconnectedInterface());
    EXPECT_EQ(adapters->GetFreeChannel(), adapters->GetChannel(0));
}

TEST_F(InterfaceHubTest, TheAdaptersInterfaceSavesItsSlotsAndOpensThem)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 1128));
    ASSERT_TRUE(wired->Plug(1, 266));
    KestromDigitalInterface* adapters = Adapters(Hub());
    TalvoSensor* portiva = wired->GetChannel(1)->GetTalvoSensor();
    adapters->RemoveAdapter(wired->GetChannel(0)->GetTalvoSensor());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Interface"));
    document.appendChild(element);
    ASSERT_TRUE(adapters->Save(element));
    QDomElement slot = element.firstChildElement(QStringLiteral("Adapter"));
    EXPECT_FALSE(slot.hasAttribute(QStringLiteral("EUID")));
    EXPECT_EQ(slot.attribute(QStringLiteral("Size")), QStringLiteral("2"));
    slot = slot.nextSiblingElement(QStringLiteral("Adapter"));
    EXPECT_EQ(slot.attribute(QStringLiteral("EUID")), portiva->GetEUID().toString());
    EXPECT_EQ(slot.attribute(QStringLiteral("Index")), QStringLiteral("2"));
    EXPECT_EQ(slot.attribute(QStringLiteral("Size")), QStringLiteral("4"));

    KestromDigitalInterface reopened;
    ASSERT_TRUE(reopened.Open(element));
    ASSERT_EQ(reopened.CountAllAdapters(), 2);
    EXPECT_EQ(reopened.GetAdapterAtIndex(0), nullptr);
    EXPECT_EQ(reopened.GetAdapterAtIndex(1), portiva);
    EXPECT_EQ(reopened.GetChannelCount(), 6);
    EXPECT_EQ(reopened.GetSlots().at(1).mFirstChannel, 2);

    // Four ports and no slots open as two empty two-input slots.
    QDomDocument plain;
    ASSERT_TRUE(plain.setContent(QStringLiteral(
        R"(<Interface Type="1"><Channel Index="0"/><Channel Index="1"/><Channel Index="2"/><Channel Index="3"/></Interface>)")));
    QDomElement ports = plain.documentElement();
    KestromDigitalInterface paired;
    ASSERT_TRUE(paired.Open(ports));
    ASSERT_EQ(paired.CountAllAdapters(), 2);
    EXPECT_EQ(paired.GetSlots().at(1).mFirstChannel, 2);
    EXPECT_EQ(paired.CountAdapters(), 0);
}
