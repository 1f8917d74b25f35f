// Accessories of a wireless device and the map its interface keeps them in.

#include "hub/HubTestScope.h"

#include "interface/accessories/HWAccessoryMap.h"
#include "interface/accessories/HardwareAccessory.h"
#include "interface/outputs/TalvoOutput.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

TEST(HardwareAccessory, CountsItsReferencesDownToZero)
{
    HardwareAccessory accessory(nullptr, Drovek::AccessoryDeviceType::Enum(2));
    EXPECT_EQ(accessory.AddReference(), 1u);
    EXPECT_EQ(accessory.GetHardwareAssetInterface()->GetReferenceCount(), 1u);
    EXPECT_EQ(accessory.RemoveReference(), 0u);
    EXPECT_EQ(accessory.RemoveReference(), 0u);
    EXPECT_EQ(accessory.GetOutputInterface(), nullptr);
    EXPECT_FALSE(accessory.IsAccessoryConnected());
    EXPECT_FALSE(IsAssociativeDravinSensor(2503));
    EXPECT_TRUE(IsAssociativeDravinSensor(2504));
    EXPECT_TRUE(IsAssociativeDravinSensor(2082));
}

TEST(HWAccessoryMap, OutputsAreFoundAndTakenOutByTheirAccessoryType)
{
    HWAccessoryMap map;
    auto* fan = new TalvoOutput(Drovek::OutputDeviceType::CartFan);
    auto* motor = new TalvoOutput(Drovek::OutputDeviceType::CartMotor);
    map.insert(Drovek::AccessoryDeviceType::Enum(1), fan);
    map.insert(Drovek::AccessoryDeviceType::Enum(4), motor);
    map.insert(Drovek::AccessoryDeviceType::Enum(2),
        new HardwareAccessory(nullptr, Drovek::AccessoryDeviceType::Enum(2)));
    EXPECT_EQ(map.GetOutputFromMap(Drovek::AccessoryDeviceType::Enum(1)), fan);
    EXPECT_EQ(map.GetOutputFromMap(Drovek::AccessoryDeviceType::Enum(2)), nullptr);
    EXPECT_EQ(map.GetOutputFromMap(Drovek::AccessoryDeviceType::Enum(3)), nullptr);

    Drovek::IHardwareAccessory* taken = map.RemoveOutputFromMap(motor);
    EXPECT_EQ(taken, motor);
    EXPECT_TRUE(map.contains(Drovek::AccessoryDeviceType::Enum(1)));
    EXPECT_FALSE(map.contains(Drovek::AccessoryDeviceType::Enum(4)));
    EXPECT_EQ(map.RemoveOutputFromMap(motor), nullptr);
    EXPECT_EQ(map.RemoveOutputFromMap(nullptr), nullptr);
    delete motor;
}

TEST(HWAccessoryMap, ReferencesAndTheHubsListenersMayKeepAccessories)
{
    HubTestScope scope;
    HWAccessoryMap map;
    auto* fan = new TalvoOutput(Drovek::OutputDeviceType::CartFan);
    map.insert(Drovek::AccessoryDeviceType::Enum(1), fan);
    LvTest::ZEventSpy outputQueries(scope.Hub().CanRemoveOutput);
    LvTest::ZEventSpy accessoryQueries(scope.Hub().CanRemoveAccessory);

    // The output the caller removes itself is not asked about.
    EXPECT_TRUE(map.AccessoriesMayBeRemoved(nullptr, fan));
    EXPECT_EQ(outputQueries.Count(), 0);
    EXPECT_TRUE(map.AccessoriesMayBeRemoved(nullptr, nullptr));
    EXPECT_EQ(outputQueries.Count(), 1);

    auto* dropper = new HardwareAccessory(nullptr, Drovek::AccessoryDeviceType::Enum(2));
    map.insert(Drovek::AccessoryDeviceType::Enum(2), dropper);
    dropper->AddReference();
    EXPECT_TRUE(map.AccessoryHasReferences(Drovek::AccessoryDeviceType::Enum(2)));
    EXPECT_FALSE(map.AccessoryHasReferences(Drovek::AccessoryDeviceType::Enum(3)));
    outputQueries.Clear();
    EXPECT_FALSE(map.AccessoriesMayBeRemoved(nullptr, fan));
    EXPECT_EQ(accessoryQueries.Count(), 0);

    dropper->RemoveReference();
    LvTest::ZEventSpy veto(
        scope.Hub().CanRemoveAccessory, [](Drovek::IDrovek&, Drovek::AccessoryQueryEventArgs& args) {
            args.mAnswer = false;
            return int(args.mAccessoryType);
        });
    EXPECT_FALSE(map.AccessoriesMayBeRemoved(nullptr, fan));
    EXPECT_EQ(veto.Count(), 1);
    EXPECT_TRUE(HWAccessoryMap().AccessoriesMayBeRemoved(nullptr, nullptr));
}
