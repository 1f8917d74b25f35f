#include "devicecomm/talvo/CRC16.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"
#include "doubles/DeviceCommLogCapture.h"
#include "talvo/TalvoBLEDriverFixture.h"

TEST(TalvoGenericCommandTest, NamesArePaddedAndGapsHaveNone)
{
    EXPECT_EQ(TalvoGenericCommand::GetName(0), QStringLiteral("NOP                   "));
    EXPECT_EQ(TalvoGenericCommand::GetName(66), QStringLiteral("UNLOCK_UPGRADE        "));
    EXPECT_EQ(TalvoGenericCommand::GetName(72), QStringLiteral("PROBE_MAX_PACKET_SIZE"));
    EXPECT_EQ(TalvoGenericCommand::GetName(88), QStringLiteral("SEND_JTAG_BITS"));
    for (int code : { 30, 70, 80, 89, -1 })
        EXPECT_EQ(TalvoGenericCommand::GetName(code), QStringLiteral("???")) << code;
}

TEST(CRC16Test, ModbusCheckValues)
{
    const unsigned char request[] = { 0x01, 0x03, 0x07, 0x00, 0x00, 0x02 };
    EXPECT_EQ(CRC16(request, 6), 0x7FC5);
    const unsigned char check[] = { '1', '2', '3', '4', '5', '6', '7', '8', '9' };
    EXPECT_EQ(CRC16(check, 9), 0x4B37);
}

TEST_F(TalvoBLEDriverFixture, DeviceCommandsFrameTheirDataAndReadTheirAnswers)
{
    ASSERT_TRUE(Connect());
    const int commands = SimTalvoDevice::Id(0, 2);

    ASSERT_TRUE(driver->EthanolOnePercentCal(false));
    EXPECT_EQ(Sent(commands).last(), Bytes({ 55, 0x01, 0xE8, 0x03 }));

    sim.mScriptedAnswers[55] = Bytes({ 0x0C, 0xFE });
    EXPECT_DOUBLE_EQ(driver->GetMotionSensorTemperature(), -5.0);
    sim.mScriptedAnswers[55] = Bytes({ 1, 7 });
    EXPECT_EQ(driver->FuncGenGetFpgaVersion(), 65543);
    sim.mScriptedAnswers[55] = Bytes({ 0, 7 });
    EXPECT_EQ(driver->FuncGenGetFpgaVersion(), 0);
    sim.mScriptedAnswers.remove(55);

    sim.mScriptedAnswers[4] = Bytes({ 'A', 'B', 0, 'C', 'D' });
    EXPECT_EQ(driver->GetDeviceName(0), QStringLiteral("AB"));
    sim.mScriptedAnswers[51] = QByteArray(12, '\1');
    QVector<unsigned int> stamps;
    EXPECT_FALSE(driver->SyncReadScanTStamps(false, stamps));
    EXPECT_TRUE(stamps.isEmpty());

    LvTest::DeviceCommLogCapture log;
    ASSERT_TRUE(driver->SetDeviceName(QStringLiteral("ABCDEFGHIJKLMN")));
    EXPECT_EQ(Sent(commands).last(),
        QByteArray("\x03"
                   "ABCDEFGHIJKL"));
    EXPECT_EQ(log.Count(QStringLiteral("Device name truncated to 12 characters")), 1);

    // At most 25 characters on a 140-byte link, with the terminating zero.
    ASSERT_TRUE(driver->DisplayDrawText(1, 2, 3, "abcdefghijklmnopqrstuvwxyz0123"));
    EXPECT_EQ(Sent(commands).last(),
        QByteArray("\x56\x04\x01\x02\x03"
                   "abcdefghijklmnopqrstuvwxy",
            30)
            + '\0');
}

TEST_F(TalvoBLEDriverFixture, AccessoryAndSpiCommandsCheckTheirSizes)
{
    ASSERT_TRUE(Connect());
    const int commands = SimTalvoDevice::Id(0, 2);
    const QByteArray write(18, 'w');
    char read[512] = {};
    const int before = Sent(commands).size();
    EXPECT_FALSE(driver->XferAccessoryCmd(0, 5, write.constData(), 18, read, 4, 0));
    EXPECT_FALSE(driver->XferAccessoryCmd(0, 5, write.constData(), 2, read, 257, 0));
    EXPECT_EQ(Sent(commands).size(), before);

    // A read burst of 300 bytes: byte 1 its low 8 bits, byte 2 the read flag
    // and its high bits. The simulated device serves the burst from RAM.
    sim.mFlashAreas[0] = QByteArray(300, 'r');
    ASSERT_TRUE(driver->XferBurstRam(true, 0, 0, 300, nullptr));
    ASSERT_TRUE(driver->XferAccessoryCmd(0, 5, write.constData(), 2, read, 0, 300));
    QByteArray accessory;
    for (const QByteArray& w : Sent(commands)) {
        if (w.at(0) == 63)
            accessory = w;
    }
    EXPECT_EQ(accessory, Bytes({ 63, 5, 0x2C, 0x81, 'w', 'w' }));
    EXPECT_EQ(QByteArray(read, 300), QByteArray(300, 'r'));

    // Long SPI writes go in pieces of 16; a long write with a read fails.
    LvTest::DeviceCommLogCapture log;
    const QByteArray spi(20, 's');
    ASSERT_TRUE(driver->XferKestromSpiData(0, spi.constData(), 20, nullptr, 0));
    const auto exchanges = Sent(SimTalvoDevice::Id(1, 2));
    ASSERT_EQ(exchanges.size(), 2);
    EXPECT_EQ(exchanges[0].size(), 2 + 16);
    EXPECT_EQ(exchanges[1].size(), 2 + 4);
    EXPECT_FALSE(driver->XferKestromSpiData(0, spi.constData(), 20, read, 4));
    EXPECT_EQ(log.Count(QStringLiteral("XferKestromSpiData: Write count 20 is too long")), 1);
}

TEST_F(TalvoBLEDriverFixture, ProbeTunnelFramesAndAnswers)
{
    ASSERT_TRUE(Connect());
    const int commands = SimTalvoDevice::Id(0, 2);
    ASSERT_TRUE(driver->CO2ProbeCalSpan(2000));
    EXPECT_EQ(Sent(commands).last(), Bytes({ 53, 0, 0xFF, 0x01, 0x88, 0x07, 0xD0, 0, 0, 0, 0xA0, 0 }));
    ASSERT_TRUE(driver->CO2ProbeCalZero());
    EXPECT_EQ(Sent(commands).last().at(10), char(0x78));
    const int before = Sent(commands).size();
    EXPECT_FALSE(driver->CO2ProbeSetBaudRate(19200));
    EXPECT_EQ(Sent(commands).size(), before);

    // Answers may start with a zero byte; a short one is refused.
    sim.mProbeReads = { Bytes({ 0, 1, 3, 4, 0, 5, 0, 7 }), Bytes({ 1, 3, 14, 0, 'S', 'N', '4', '2', 0, 9 }) };
    int hardware = 0;
    int firmware = 0;
    QString serial;
    ASSERT_TRUE(driver->ODOGetVersions(hardware, firmware, serial));
    EXPECT_EQ(hardware, 5);
    EXPECT_EQ(firmware, 7);
    EXPECT_EQ(serial, QStringLiteral("SN42"));
    sim.mProbeReads = { Bytes({ 1, 3, 4, 0 }) };
    EXPECT_FALSE(driver->ODOGetVersions(hardware, firmware, serial));
}

TEST_F(TalvoBLEDriverFixture, JtagBitsGoInChunksOfSixtyFour)
{
    ASSERT_TRUE(Connect());
    sim.mScriptedAnswers[88] = QByteArray(8, char(0xFF));
    unsigned char tms[9];
    unsigned char tdi[9];
    for (int i = 0; i < 9; ++i) {
        tms[i] = static_cast<unsigned char>(i + 1);
        tdi[i] = static_cast<unsigned char>(0xF0 | i);
    }
    unsigned char tdo[9] = {};
    ASSERT_TRUE(driver->SendJTAGBits(70, tms, tdi, tdo));
    QVector<QByteArray> chunks;
    for (const QByteArray& w : Sent(SimTalvoDevice::Id(0, 2))) {
        if (w.at(0) == 88)
            chunks << w;
    }
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].size(), 18);
    EXPECT_EQ(chunks[0].at(1), char(64));
    EXPECT_EQ(chunks[0].mid(2, 8), QByteArray(reinterpret_cast<const char*>(tms), 8));
    EXPECT_EQ(chunks[0].mid(10, 8), QByteArray(reinterpret_cast<const char*>(tdi), 8));
    // The last 6 bits take one byte of each array; the rest of the 8 are zero.
    EXPECT_EQ(chunks[1].at(1), char(6));
    EXPECT_EQ(chunks[1].at(2), char(tms[8]));
    EXPECT_EQ(chunks[1].at(3), char(0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tdo[i], 0xFF) << i;
    EXPECT_EQ(tdo[8], 0x3F);
    EXPECT_FALSE(driver->SendJTAGBits(0, tms, tdi, tdo));
}

TEST_F(TalvoBLEDriverFixture, AnAdoptedLinkIsNegotiatedAndDriven)
{
    ASSERT_TRUE(link->Connect(5000));
    driver->SetBLEDriver(link);
    EXPECT_EQ(driver->GetSendPacketSize(), 140);
    EXPECT_EQ(link->GetEventHandler(), driver.get());
    ASSERT_TRUE(driver->RequestSensorID(0));
    EXPECT_TRUE(events.Events().contains(QStringLiteral("SensorID 0 2001")));
}
