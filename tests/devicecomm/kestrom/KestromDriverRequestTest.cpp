#include "kestrom/KestromDriverFixture.h"

#include "hwresource/api/IDatasheetManager.h"

#include <QDomDocument>

namespace KestromDriverRequestTestNs {

using LvTest::Bytes;

class KestromDriverRequestTest : public LvTest::KestromDriverFixture
{
protected:
    // Makes the device name command endpoints 0x81 (IN) and 0x01 (OUT) and
    // answer each command frame with the given reply and data.
    void UseCommandFrames(QByteArray reply, QByteArray data = QByteArray())
    {
        AnswerRequest(0xF0, { Bytes({ 0x81, 0x01 }) });
        ASSERT_TRUE(mDriver->GetCmdEndpoints());
        mDevice->bulkOutSeen = [this, reply, data](int endpoint, const QByteArray& bytes) {
            if (endpoint != 0x01 || bytes.size() != 12)
                return; // data of an OUT request
            mFrames.append(bytes);
            const bool out = bytes.at(4) == 0;
            const bool withData = out && quint8(bytes.at(10)) + quint8(bytes.at(11)) * 256 > 0;
            if (withData)
                return; // replied to after its data, below
            mDevice->QueueBulkIn(0x81, reply);
            if (!data.isEmpty())
                mDevice->QueueBulkIn(0x81, data);
        };
    }

    QVector<QByteArray> mFrames;
};

TEST_F(KestromDriverRequestTest, CommandEndpointsNeedOneInAndOneOut)
{
    struct Case
    {
        QByteArray answer;
        bool ok;
        int in;
        int out;
    };
    const Case cases[] = {
        { Bytes({ 0x81, 0x01 }), true, 0x81, 0x01 },
        { Bytes({ 0x01, 0x81 }), true, 0x81, 0x01 },
        { Bytes({ 0x02, 0x03 }), false, 0, 0 },
        { Bytes({ 0x82, 0x83 }), false, 0, 0 },
        { Bytes({ 0x81 }), false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toHex().constData());
        mDriver->SetUsbDriver(mHandler.lastAdded);
        AnswerRequest(0xF0, { c.answer });
        EXPECT_EQ(mDriver->GetCmdEndpoints(), c.ok);
        EXPECT_EQ(mDriver->GetCmdInEndpoint(), c.in);
        EXPECT_EQ(mDriver->GetCmdOutEndpoint(), c.out);
    }
}

TEST_F(KestromDriverRequestTest, InRequestTravelsInACommandFrame)
{
    UseCommandFrames(Bytes({ 0x68, 0x24, 0, 0, 3, 0, 0, 0 }), Bytes({ 7, 8, 9 }));
    char buffer[16] = {};
    int received = 0;
    ASSERT_TRUE(mDriver->VendorRequestIn(0xC6, 0x0506, 0x0102, buffer, 16, &received));
    EXPECT_EQ(received, 3);
    EXPECT_EQ(QByteArray(buffer, 3), Bytes({ 7, 8, 9 }));

    ASSERT_EQ(mFrames.size(), 1);
    const QByteArray& frame = mFrames.first();
    EXPECT_EQ(frame.mid(0, 2), Bytes({ 0x57, 0x13 }));
    EXPECT_EQ(frame.at(4), char(0x80));
    EXPECT_EQ(frame.mid(5), Bytes({ 0xC6, 0x06, 0x05, 0x02, 0x01, 16, 0 }));
    // The IN counter advances with each frame.
    ASSERT_TRUE(mDriver->VendorRequestIn(0xC6, 0, 0, buffer, 16, &received));
    EXPECT_EQ(quint8(mFrames.at(1).at(2)) - quint8(frame.at(2)), 1);
}

TEST_F(KestromDriverRequestTest, InReplyWithoutDataLeavesTheBufferAlone)
{
    UseCommandFrames(Bytes({ 0x68, 0x24, 0, 0, 0, 0, 0, 0 }));
    char buffer[4] = { 'a', 'b', 'c', 'd' };
    int received = 42;
    EXPECT_TRUE(mDriver->VendorRequestIn(0x21, 0, 1, buffer, 4, &received));
    EXPECT_EQ(received, 42);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("abcd"));
}

TEST_F(KestromDriverRequestTest, BadRepliesFailTheRequest)
{
    struct Case
    {
        const char* what;
        QByteArray reply;
    };
    const Case cases[] = {
        { "more bytes than asked for", Bytes({ 0x68, 0x24, 0, 0, 5, 0, 0, 0 }) },
        { "bad signature", Bytes({ 0x69, 0x24, 0, 0, 0, 0, 0, 0 }) },
        { "error status", Bytes({ 0x68, 0x24, 0, 0, 0, 0, 1, 0 }) },
        { "short reply", Bytes({ 0x68, 0x24, 0, 0 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mDriver->SetUsbDriver(mHandler.lastAdded);
        UseCommandFrames(c.reply, Bytes({ 1, 2, 3, 4, 5 }));
        char buffer[4] = {};
        int received = 0;
        EXPECT_FALSE(mDriver->VendorRequestIn(0x21, 0, 1, buffer, 4, &received));
        // Nothing further is read: only the reply (and data) queued remain.
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        mDevice->bulkIn.clear();
    }
}

TEST_F(KestromDriverRequestTest, OutRequestSendsFrameThenData)
{
    UseCommandFrames(Bytes({ 0x68, 0x24, 0, 0, 0, 0, 0, 0 }));
    mDevice->bulkOutSeen = [this, previous = mDevice->bulkOutSeen](int endpoint, const QByteArray& bytes) {
        if (bytes.size() != 12)
            mDevice->QueueBulkIn(0x81, Bytes({ 0x68, 0x24, 0, 0, 0, 0, 0, 0 }));
        previous(endpoint, bytes);
    };
    const char data[3] = { 1, 2, 3 };
    EXPECT_TRUE(mDriver->SendWrCommand(2, 1, 5, 6, data, 3));
    std::lock_guard<std::mutex> lock(mDevice->mutex);
    ASSERT_EQ(mDevice->bulkOut.size(), 2);
    const QByteArray frame = mDevice->bulkOut.at(0).second;
    EXPECT_EQ(frame.at(4), char(0));
    EXPECT_EQ(frame.mid(5), Bytes({ 0xC6, 0x06, 0x05, 0x02, 0x01, 3, 0 }));
    EXPECT_EQ(mDevice->bulkOut.at(1).second, Bytes({ 1, 2, 3 }));
}

TEST_F(KestromDriverRequestTest, PlainRequestsCarryTheirValueAndIndex)
{
    const char data[2] = { 9, 9 };
    EXPECT_TRUE(mDriver->SendWrCommand(2, 1, 5, 6, data, 2));
    EXPECT_TRUE(mDriver->SendWrCommand(3, 4, 7, data, 2));
    EXPECT_TRUE(mDriver->SendCommand(1, 14));
    EXPECT_TRUE(mDriver->SetSampleConfig(1, 500, 2, false, true, true, false));
    const auto controls = Controls();
    ASSERT_EQ(controls.size(), 4);
    EXPECT_EQ(controls[0].value, 0x0506);
    EXPECT_EQ(controls[0].index, 0x0102);
    EXPECT_EQ(controls[1].value, 0x0407);
    EXPECT_EQ(controls[1].index, 3);
    EXPECT_EQ(controls[2].request, 0xC6);
    EXPECT_EQ(controls[2].value, 14);
    EXPECT_EQ(controls[3].request, 0x81);
    EXPECT_EQ(controls[3].data, Bytes({ 0xF4, 0x01, 2, 0, 0, 1, 1, 0 }));

    TALVO_USB_SENSOR_SETUP_DATA* none = nullptr;
    EXPECT_FALSE(mDriver->SetSetupState(1, none));
    EXPECT_FALSE(mDriver->GetSetupState(1, none));
    EXPECT_EQ(Controls().size(), 4);
}

TEST_F(KestromDriverRequestTest, SensorIdSettlesAfterFourEqualReads)
{
    struct Case
    {
        const char* what;
        QVector<QByteArray> replies;
        int id;
        int reads;
        QVector<int> sleeps;
    };
    const QByteArray id123 = Bytes({ 0x23, 0x01 });
    const QByteArray id456 = Bytes({ 0x56, 0x04 });
    const Case cases[] = {
        { "settles", { id123, id456, id456, id456, id456 }, 0x0456, 5, { 50, 50, 50, 50 } },
        { "failures do not reset", { id456, QByteArray(), id456, id456, id456 }, 0x0456, 5,
            { 50, 100, 50, 50 } },
        { "fourth failure gives up", { QByteArray() }, 0, 4, { 100, 100, 1000 } },
        { "never settles", { id123, id456 }, 0, 10, QVector<int>(10, 50) },
        { "short reads fail", { Bytes({ 0x23 }) }, 0, 4, { 100, 100, 1000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::lock_guard<std::mutex>(mDevice->mutex), mDevice->controls.clear();
        mSleeps.clear();
        QVector<QByteArray> replies = c.replies;
        if (c.replies.size() == 2 && c.reads == 10) { // alternate forever
            replies.clear();
            for (int i = 0; i < 10; ++i)
                replies.append(i % 2 == 0 ? id123 : id456);
        }
        AnswerRequest(0x01, replies);
        EXPECT_EQ(mDriver->GetSensorID(3), c.id);
        EXPECT_EQ(Controls().size(), c.reads);
        EXPECT_EQ(mSleeps, c.sleeps);
    }
}

TEST_F(KestromDriverRequestTest, DatasheetHeaderIsCheckedBeforeTheRead)
{
    struct Case
    {
        const char* what;
        QByteArray header;
        int total; // 0 = rejected
    };
    const Case cases[] = {
        { "valid", Bytes({ 0x00, 0x70, 0x00, 0x01, 0x10, 0x00, 0x20, 0x00 }), 0x30 },
        { "extended size 3 does not count", Bytes({ 0x05, 0, 0x00, 0x01, 0x10, 0, 3, 0 }), 0x10 },
        { "sensor ID above 0x7000", Bytes({ 0x01, 0x70, 0x00, 0x01, 0x10, 0, 0, 0 }), 0 },
        { "maximum size 3", Bytes({ 0x05, 0, 3, 0, 0x10, 0, 0, 0 }), 0 },
        { "datasheet size 0x2001", Bytes({ 0x05, 0, 0, 1, 0x01, 0x20, 0, 0 }), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray sheet(0x40, 'd');
        sheet.replace(0, 8, c.header);
        mDevice->controlIn = [sheet](const LvTest::ScriptedControl& control, QByteArray& reply) {
            reply = sheet.left(control.length);
            return int(reply.size());
        };
        std::lock_guard<std::mutex>(mDevice->mutex), mDevice->controls.clear();
        QByteArray datasheet;
        EXPECT_EQ(mDriver->ReadSensorDataSheet(2, datasheet), c.total > 0);
        EXPECT_EQ(datasheet.size(), c.total);
        // A rejected header is read five times; a valid one once, then the sheet.
        EXPECT_EQ(Controls().size(), c.total > 0 ? 2 : 5);
        EXPECT_EQ(Controls().last().index, 2);
    }
}

class RawDatasheetLibrary : public IDatasheetManager
{
public:
    bool GetUnitFormatTypesFromSensorMeasurement(
        int, int, ZData::UnitType::Enum&, ZData::UnitType::Enum&) override
    {
        return false;
    }
    bool IsSensorInGroup(int, int) override { return false; }
    bool ImportRawDS(const QString& name, const QByteArray& raw, QDomElement& element) override
    {
        names.append(name);
        ++calls;
        if (calls < acceptOnCall)
            return false;
        element.setAttribute(QStringLiteral("Bytes"), raw.size());
        return true;
    }
    QStringList names;
    int calls = 0;
    int acceptOnCall = 1;
};

TEST_F(KestromDriverRequestTest, DatasheetGoesToTheLibraryImporter)
{
    QByteArray sheet(0x20, 'd');
    sheet.replace(0, 8, Bytes({ 0x05, 0, 0x00, 0x01, 0x20, 0, 0, 0 }));
    mDevice->controlIn = [sheet](const LvTest::ScriptedControl& control, QByteArray& reply) {
        reply = sheet.left(control.length);
        return int(reply.size());
    };
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSheet"));
    EXPECT_FALSE(mDriver->GetSensorDataSheet(1, element)); // no library registered

    RawDatasheetLibrary library;
    library.acceptOnCall = 3;
    IDatasheetManager::SetInstance(&library);
    EXPECT_TRUE(mDriver->GetSensorDataSheet(1, element));
    EXPECT_EQ(library.calls, 3);
    EXPECT_EQ(library.names, QStringList({ QString(), QString(), QString() }));
    EXPECT_EQ(element.attribute(QStringLiteral("Bytes")), QStringLiteral("32"));

    library.calls = 0;
    library.acceptOnCall = 6;
    EXPECT_FALSE(mDriver->GetSensorDataSheet(1, element));
    EXPECT_EQ(library.calls, 5);
    IDatasheetManager::SetInstance(nullptr);
}

TEST_F(KestromDriverRequestTest, SensorNameIsReadAtOffset58)
{
    QByteArray sheet(256, '\0');
    sheet.replace(58, 12, QByteArray("Temperature\0", 12));
    AnswerRequest(0x01, { QByteArray(256, '\0'), sheet.left(62), sheet });
    QString name = QStringLiteral("old");
    mDriver->GetSensorName(0, name);
    EXPECT_EQ(name, QStringLiteral("Temperature"));
    EXPECT_EQ(Controls().size(), 3);

    // A name that runs to the end of the reply stops there.
    QByteArray unterminated(70, 'x');
    AnswerRequest(0x01, { unterminated });
    mDriver->GetSensorName(0, name);
    EXPECT_EQ(name, QString(12, QLatin1Char('x')));

    AnswerRequest(0x01, { QByteArray() });
    mDriver->GetSensorName(0, name);
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(KestromDriverRequestTest, StatusFieldsComeFromTheirBytes)
{
    AnswerRequest(0xF1, { Bytes({ 0xFE, 1, 0x34, 0x12, 0xFF, 0xFF, 6, 0, 8, 0, 1, 1, 0, 1, 0x80, 0 }) });
    bool flag = false;
    EXPECT_TRUE(mDriver->SensorDetected(4, &flag));
    EXPECT_TRUE(flag);
    qint64 byte0 = 0, word2 = 0, word4 = 0, word8 = 0, word6 = 0, byte14 = 0;
    bool flag1 = false, flag11 = false, flag12 = true, flag13 = false, flag10 = false;
    EXPECT_TRUE(mDriver->GetConvStatus(
        4, &byte0, &flag1, &word2, &word4, &word8, &word6, &flag11, &flag12, &flag13, &flag10, &byte14));
    EXPECT_EQ(byte0, -2);
    EXPECT_EQ(word2, 0x1234);
    EXPECT_EQ(word4, -1);
    EXPECT_EQ(word6, 6);
    EXPECT_EQ(word8, 8);
    EXPECT_EQ(byte14, -128);
    EXPECT_TRUE(flag1 && flag11 && flag13 && flag10);
    EXPECT_FALSE(flag12);

    AnswerRequest(0xF1, { QByteArray() });
    EXPECT_FALSE(mDriver->SensorDetected(4, &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(mDriver->GetConvStatus(
        4, &byte0, nullptr, &word2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag10, nullptr));
    EXPECT_EQ(byte0, 0);
    EXPECT_EQ(word2, 0);
    EXPECT_FALSE(flag10);
}

TEST_F(KestromDriverRequestTest, FirmwareVersionAndItsText)
{
    AnswerRequest(0xF2, { QByteArray("\x02\x05v2.05 build", 13) });
    int major = -1, minor = -1;
    char text[6];
    EXPECT_TRUE(mDriver->GetFirmwareVersion(major, minor, text, sizeof text, 1));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 5);
    EXPECT_STREQ(text, "v2.05");
    EXPECT_EQ(Controls().last().value, 1);

    AnswerRequest(0xF2, { QByteArray() });
    EXPECT_FALSE(mDriver->GetFirmwareVersion(major, minor, text, sizeof text, 0));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
    EXPECT_STREQ(text, "");
}

// The battery record counts only when all 10 bytes came; a short one leaves
// the outputs as they were.
TEST_F(KestromDriverRequestTest, BatteryNeedsTheWholeRecord)
{
    AnswerRequest(0xFB, { Bytes({ 72, 0, 0, 0, 0, 0, 0, 0, 3, 0 }), Bytes({ 50, 0, 0 }) });
    int percent = -1;
    bool charging = false;
    bool full = false;
    EXPECT_TRUE(mDriver->ReadBatteryLevel(percent, charging, full));
    EXPECT_EQ(percent, 72);
    EXPECT_TRUE(charging);
    EXPECT_TRUE(full);
    EXPECT_EQ(Controls().last().index, 0x2500);
    EXPECT_FALSE(mDriver->ReadBatteryLevel(percent, charging, full));
    EXPECT_EQ(percent, 72);
}

TEST_F(KestromDriverRequestTest, LoggedFileRequests)
{
    mDevice->controlIn = [](const LvTest::ScriptedControl& control, QByteArray& reply) {
        switch (control.request) {
        case 0x85:
            reply = Bytes({ 2, 0, 7, 0 });
            break;
        case 0x86:
            reply = Bytes({ 0x88, 0x13, 0, 0 });
            break;
        case 0x88:
            reply = QByteArray("abcdef").left(control.length);
            break;
        default:
            return -1;
        }
        return int(reply.size());
    };
    quint16 counts[2] = {};
    EXPECT_TRUE(mDriver->GetLogFileCounts(counts, 2));
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 7);
    quint16 three[3] = {};
    EXPECT_FALSE(mDriver->GetLogFileCounts(three, 3));
    int size = 0;
    EXPECT_TRUE(mDriver->GetLogFileSize(0x2001, &size));
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(Controls().last().value, 0x2001);
    EXPECT_TRUE(mDriver->SetLogFilePosition(0x2001, 260, 0));
    EXPECT_EQ(Controls().last().request, 0x87);
    EXPECT_EQ(Controls().last().data, Bytes({ 4, 1, 0, 0 }));
    char buffer[4] = {};
    int received = 0;
    EXPECT_TRUE(mDriver->ReadLogFile(0x2001, buffer, 4, &received));
    EXPECT_EQ(received, 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("abcd"));
    EXPECT_FALSE(mDriver->ReadLogFile(0x2001, nullptr, 4, &received));
    EXPECT_EQ(received, 0);
}

TEST_F(KestromDriverRequestTest, RequestsWithoutTransportFail)
{
    mDriver->SetUsbDriver(nullptr);
    int mask = 0;
    EXPECT_FALSE(mDriver->GetConnectedSensors(mask));
    EXPECT_FALSE(mDriver->SendCommand(0, 1));
    EXPECT_EQ(mDriver->GetSensorID(0), 0);
    EXPECT_EQ(mDriver->GetStartFrame(), -1);
}

} // namespace KestromDriverRequestTestNs
