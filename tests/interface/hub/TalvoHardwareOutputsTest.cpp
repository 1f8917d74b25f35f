#include "interfaces/InterfaceTestLibrary.h"

#include "interface/api/HardwareEventArgs.h"
#include "interface/outputs/TalvoOutput.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

namespace TalvoHardwareOutputsTestNs {

// A cart: its outputs are those on its channels, and it takes new output
// channels; what it sends is recorded by the simulated interface.
class SimulatedCart : public SimulatedInterface
{
public:
    using SimulatedInterface::SimulatedInterface;
    static TalvoInterface* Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
    {
        return new SimulatedCart(type, subType);
    }
    Drovek::OutputCollection Outputs() const override
    {
        Drovek::OutputCollection outputs;
        for (Drovek::IInterfaceChannel* channel : Channels())
            if (channel->GetOutput() != nullptr)
                outputs.append(channel->GetOutput());
        return outputs;
    }
};

class HubOutputsTest : public InterfaceHubTest
{
protected:
    void SetUp() override
    {
        InterfaceHubTest::SetUp();
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::BLE, &SimulatedCart::Make);
        mCart = dynamic_cast<SimulatedCart*>(
            Hub().AddInterface(ZData::InterfaceType::Enum(1029), ZData::InterfaceSubType::Enum(1)));
        ASSERT_NE(mCart, nullptr);
    }
    void TearDown() override
    {
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::BLE, nullptr);
        InterfaceHubTest::TearDown();
    }

    SimulatedCart* mCart = nullptr;
};

} // namespace TalvoHardwareOutputsTestNs

using TalvoHardwareOutputsTestNs::HubOutputsTest;

TEST_F(HubOutputsTest, TheCartGetsOneFanOrMotorOutput)
{
    TalvoHardware& hub = Hub();
    LvTest::ZEventSpy added(hub.OutputAdded);
    EXPECT_EQ(hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(5), mCart), nullptr);
    SimulatedInterface* wired = Add(4);
    EXPECT_EQ(hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(7), wired), nullptr);
    Drovek::IOutput* fan = hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(7), mCart);
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(added.Count(), 1);
    EXPECT_EQ(hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(12), mCart), nullptr);
    EXPECT_EQ(added.Count(), 1);

    Drovek::IInterfaceChannel* channel = hub.GetChannelForOutput(fan);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetInterface(), mCart);
    // The collection is appended to, once per output found.
    Drovek::InterfaceCollection interfaces { wired };
    EXPECT_EQ(hub.GetOutputsForDeviceType(Drovek::OutputDeviceType::Enum(7), interfaces),
        Drovek::OutputCollection({ fan }));
    EXPECT_EQ(interfaces, Drovek::InterfaceCollection({ wired, mCart }));
}

TEST_F(HubOutputsTest, OnlyOutputsThatAreOnAndNotAtZeroFollowTheHubsVoltage)
{
    TalvoHardware& hub = Hub();
    Drovek::IOutput* fan = hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(7), mCart);
    ASSERT_NE(fan, nullptr);
    fan->SetOutputEnabled(true);
    mCart->mVoltsSent.clear();
    hub.SetOutputVoltage(mCart, 3.0);
    EXPECT_EQ(fan->GetOutputVoltage(), 0.0);
    EXPECT_TRUE(mCart->mVoltsSent.isEmpty());
    fan->SetOutputVoltage(1.0);
    mCart->mVoltsSent.clear();
    hub.SetOutputVoltage(mCart, 3.0);
    EXPECT_EQ(fan->GetOutputVoltage(), 3.0);
    EXPECT_EQ(mCart->mVoltsSent, QVector<double>({ 3.0 }));
    fan->SetOutputEnabled(false);
    hub.SetOutputVoltage(mCart, 2.0);
    EXPECT_EQ(fan->GetOutputVoltage(), 3.0);
}

TEST_F(HubOutputsTest, CartOutputsAreRemovedForUndoRestoredAndDeleted)
{
    TalvoHardware& hub = Hub();
    Drovek::IOutput* fan = hub.AddOutputToInterface(Drovek::OutputDeviceType::Enum(7), mCart);
    ASSERT_NE(fan, nullptr);
    Drovek::IInterfaceChannel* channel = hub.GetChannelForOutput(fan);
    LvTest::ZEventSpy removed(hub.OutputRemoved);
    LvTest::ZEventSpy added(hub.OutputAdded);

    ASSERT_TRUE(hub.RemoveOutput(fan, true));
    EXPECT_EQ(removed.Count(), 1);
    EXPECT_EQ(hub.GetChannelForOutput(fan), nullptr);
    EXPECT_EQ(channel->GetOutput(), nullptr);
    EXPECT_FALSE(hub.RestoreOutput(nullptr));
    ASSERT_TRUE(hub.RestoreOutput(fan));
    // The port announces it back, then the interface once more.
    EXPECT_EQ(added.Count(), 2);
    EXPECT_EQ(channel->GetOutput(), fan);
    // Restored once only.
    EXPECT_FALSE(hub.RestoreOutput(fan));

    const ExperimentUID id = fan->GetEUID();
    ASSERT_TRUE(hub.RemoveOutput(fan, true));
    EXPECT_TRUE(hub.DeleteRemovedOutput(id));
    EXPECT_FALSE(hub.DeleteRemovedOutput(id));

    // A signal generator is not the hub's to remove.
    SimulatedInterface* wired = Add(4);
    Drovek::IOutput* generator = wired->GetChannel(2)->GetOutput();
    ASSERT_NE(generator, nullptr);
    EXPECT_FALSE(hub.RemoveOutput(generator, true));
    EXPECT_EQ(wired->GetChannel(2)->GetOutput(), generator);
}
