#include "doubles/ScriptedInterface.h"

#include "interface/interfaces/TalvoInterface.h"

#include <gtest/gtest.h>

TEST(TalvoInterface, ProductIDsMapToInterfaceTypesAndBack)
{
    struct Case
    {
        int productID;
        int type;
    };
    const Case cases[] = { { 2, 3 }, { 3, 5 }, { 5, 4 }, { 6, 6 }, { 8, 8 }, { 9, 7 }, { 10, 11 }, { 11, 17 },
        { 12, 13 }, { 13, 16 }, { 14, 22 }, { 15, 25 }, { 16, 26 }, { 17, 28 }, { 32, 20 }, { 33, 21 },
        { 128, 19 }, { 257, 9 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productID);
        EXPECT_EQ(TalvoInterface::ProductIDToIfaceID(c.productID), c.type);
        EXPECT_EQ(TalvoInterface::IfaceIDToProductID(ZData::InterfaceType::Enum(c.type)), c.productID);
    }
    EXPECT_EQ(TalvoInterface::ProductIDToIfaceID(1024), 1024);
    EXPECT_EQ(TalvoInterface::ProductIDToIfaceID(1279), 1279);
    for (int unknown : { 0, 1, 4, 7, 258, 1280, -1 })
        EXPECT_EQ(TalvoInterface::ProductIDToIfaceID(unknown), 0) << unknown;
    for (int type : { 0, 2, 10, 12, 29, 1100 })
        EXPECT_EQ(TalvoInterface::IfaceIDToProductID(ZData::InterfaceType::Enum(type)), 0) << type;
}

TEST(TalvoInterface, KestromFamilyAndExtendedTypes)
{
    const QList<int> kestrom = { 3, 4, 5, 6, 7, 8, 13, 16, 17, 22, 25, 26, 28, 1024, 1279 };
    const QList<int> extended = { 16, 17, 18, 20, 21, 22, 1024, 1279 };
    for (int type = 0; type <= 1300; ++type) {
        if (type > 31 && type < 1023)
            continue;
        ScriptedInterface hardwareInterface(
            ZData::InterfaceType::Enum(type), ZData::InterfaceSubType::NoSubType);
        EXPECT_EQ(
            hardwareInterface.IsKestromInterface(), kestrom.contains(type) || (type >= 1024 && type <= 1279))
            << type;
        EXPECT_EQ(hardwareInterface.IsExtendedInterfaceType(),
            extended.contains(type) || (type >= 1024 && type <= 1279))
            << type;
    }
}

TEST(TalvoInterface, QualifiedNamesAndReferenceCounting)
{
    struct Case
    {
        const char* name;
        int subType;
        bool qualified;
    };
    const Case cases[] = { { "", 1, false }, { "123-456", 0, true }, { "1234567", 0, false },
        { "123-45", 0, false }, { "Red", 1, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInterface hardwareInterface(
            ZData::InterfaceType::Enum(1029), ZData::InterfaceSubType::Enum(c.subType));
        hardwareInterface.SetQualifiedName(c.name);
        EXPECT_EQ(hardwareInterface.HasQualifiedName(), c.qualified);
    }

    ScriptedInterface hardwareInterface(ZData::InterfaceType::Enum(3), ZData::InterfaceSubType::NoSubType);
    Drovek::IHardwareAsset* asset = hardwareInterface.GetHardwareAsset();
    EXPECT_EQ(asset->RemoveReference(), 0u); // never below 0
    EXPECT_EQ(asset->AddReference(), 1u);
    EXPECT_EQ(hardwareInterface.AddReference(), 2u);
    EXPECT_EQ(asset->RemoveReference(), 1u);
    EXPECT_EQ(hardwareInterface.GetReferenceCount(), 1u);
    EXPECT_FALSE(hardwareInterface.GetEUID().isNull());
}

TEST(TalvoInterface, BaseAnswersNotSupported)
{
    TalvoInterface base;
    EXPECT_FALSE(base.IsConnectedToHardware());
    EXPECT_EQ(base.GetConnectionType(), 0);
    EXPECT_FALSE(base.IsConnectedViaBLE());
    EXPECT_EQ(base.GetBatteryPercent(nullptr, nullptr), -1);
    EXPECT_EQ(base.MeltTempGetLampIntensity(), -1);
    EXPECT_TRUE(base.IsMatchable());
    EXPECT_TRUE(base.IsIdentified());
    EXPECT_TRUE(base.PreStartSampling());
    EXPECT_TRUE(base.StartSampling(0xFFFE));
    EXPECT_TRUE(base.ConnectToHardware(QString())); // nothing to free
    EXPECT_FALSE(base.ConnectToHardware("101-202")); // no USB layer took the device
    EXPECT_TRUE(base.GetFirmwareVersion().isEmpty());
    EXPECT_FALSE(base.HasFirmwareUpdate());
    EXPECT_FALSE(base.StartFirmwareUpgrade());
    ZColor color;
    EXPECT_FALSE(base.GetPreferredMeasurementColor(color));
}
