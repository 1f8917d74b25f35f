#include "devicecomm/kestrom/KestromDriver.h"

#include "base/threads/CQueue.h"
#include "devicecomm/usb/StableSensorId.h"
#include "devicecomm/usb/UsbDriver.h"
#include "hwresource/api/IDatasheetManager.h"

#include <QByteArray>
#include <QDomElement>
#include <QThread>

#include <cstring>

namespace KestromDriverNs {

// Sequence numbers of IN and OUT command frames, shared by all drivers.
std::atomic<quint16> gInSequence { 0 };
std::atomic<quint16> gOutSequence { 0 };

constexpr quint16 kCommandSignature = 0x1357;
constexpr quint16 kReplySignature = 0x2468;
constexpr int kCommandFrameSize = 12;
constexpr int kReplyFrameSize = 8;
constexpr int kStatusSize = 16;
constexpr int kNameOffset = 58;

void PutU16(unsigned char* at, int value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

int GetU16(const unsigned char* at)
{
    return at[0] | (at[1] << 8);
}

qint64 GetS16(const unsigned char* at)
{
    return static_cast<qint16>(GetU16(at));
}

void BuildCommandFrame(unsigned char* frame, bool in, int request, int value, int index, int length)
{
    const quint16 sequence = in ? gInSequence.fetch_add(1) : gOutSequence.fetch_add(1);
    PutU16(frame, kCommandSignature);
    PutU16(frame + 2, sequence);
    frame[4] = in ? 0x80 : 0x00;
    frame[5] = static_cast<unsigned char>(request);
    PutU16(frame + 6, value);
    PutU16(frame + 8, index);
    PutU16(frame + 10, length);
}

} // namespace KestromDriverNs

KestromDriver::KestromDriver(bool startThread)
    : mSleep([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
    if (startThread)
        StartSampleThread();
}

KestromDriver::~KestromDriver()
{
    StopSampleThread();
    CreateSampleQueues(0);
}

void KestromDriver::SetUsbDriver(UsbDriver* transport)
{
    mTransport = transport;
    mCmdIn = 0;
    mCmdOut = 0;
}

void KestromDriver::SetSleepFunction(std::function<void(int)> sleep)
{
    if (sleep)
        mSleep = std::move(sleep);
}

// ---- Request transport ----

bool KestromDriver::GetCmdEndpoints()
{
    UsbDriver* transport = mTransport.load();
    if (transport == nullptr)
        return false;
    unsigned char endpoints[2] = { 0, 0 };
    int received = 0;
    if (!transport->VendorRequestIn(0xF0, 0, 0, endpoints, 2, &received) || received != 2)
        return false;
    if ((endpoints[0] & 0x80) == (endpoints[1] & 0x80))
        return false;
    const bool firstIsIn = (endpoints[0] & 0x80) != 0;
    mCmdIn = firstIsIn ? endpoints[0] : endpoints[1];
    mCmdOut = firstIsIn ? endpoints[1] : endpoints[0];
    return true;
}

bool KestromDriver::VendorRequestIn(
    int request, int value, int index, void* buffer, int length, int* received)
{
    UsbDriver* transport = mTransport.load();
    if (transport == nullptr)
        return false;
    if (mCmdIn == 0 || mCmdOut == 0)
        return transport->VendorRequestIn(request, value, index, buffer, length, received);
    return FramedRequestIn(transport, request, value, index, buffer, length, received);
}

bool KestromDriver::VendorRequestOut(int request, int value, int index, const void* data, int length)
{
    UsbDriver* transport = mTransport.load();
    if (transport == nullptr)
        return false;
    if (mCmdIn == 0 || mCmdOut == 0)
        return transport->VendorRequestOut(request, value, index, data, length);
    return FramedRequestOut(transport, request, value, index, data, length);
}

bool KestromDriver::FramedRequestIn(
    UsbDriver* transport, int request, int value, int index, void* buffer, int length, int* received)
{
    unsigned char frame[KestromDriverNs::kCommandFrameSize];
    KestromDriverNs::BuildCommandFrame(frame, true, request, value, index, length);
    int written = 0;
    if (!transport->BulkWriteRequest(mCmdOut, frame, sizeof frame, &written))
        return false;
    unsigned char reply[KestromDriverNs::kReplyFrameSize] = {};
    int replyLength = 0;
    if (!transport->BulkReadRequest(mCmdIn, reply, sizeof reply, &replyLength)
        || replyLength != KestromDriverNs::kReplyFrameSize)
        return false;
    const int count = KestromDriverNs::GetU16(reply + 4);
    if (KestromDriverNs::GetU16(reply) != KestromDriverNs::kReplySignature
        || KestromDriverNs::GetU16(reply + 6) != 0 || count > length)
        return false;
    if (count == 0)
        return true;
    if (buffer == nullptr)
        return false;
    return transport->BulkReadRequest(mCmdIn, buffer, count, received);
}

bool KestromDriver::FramedRequestOut(
    UsbDriver* transport, int request, int value, int index, const void* data, int length)
{
    unsigned char frame[KestromDriverNs::kCommandFrameSize];
    KestromDriverNs::BuildCommandFrame(frame, false, request, value, index, length);
    int written = 0;
    bool sent = transport->BulkWriteRequest(mCmdOut, frame, sizeof frame, &written);
    if (data != nullptr && length > 0)
        sent = transport->BulkWriteRequest(mCmdOut, data, length, &written);
    if (!sent)
        return false;
    unsigned char reply[KestromDriverNs::kReplyFrameSize] = {};
    int replyLength = 0;
    if (!transport->BulkReadRequest(mCmdIn, reply, sizeof reply, &replyLength)
        || replyLength != KestromDriverNs::kReplyFrameSize)
        return false;
    return KestromDriverNs::GetU16(reply) == KestromDriverNs::kReplySignature
        && KestromDriverNs::GetU16(reply + 4) == 0 && KestromDriverNs::GetU16(reply + 6) == 0;
}

// ---- Sensors and channels ----

bool KestromDriver::ReadDataSheet(int channel, void* buffer, int length, int* received)
{
    return VendorRequestIn(0x01, 0, channel, buffer, length, received);
}

bool KestromDriver::WriteDataSheet(int channel, void* buffer, int sensorID, int maxSize, int length)
{
    if (buffer != nullptr && sensorID != 0 && maxSize != 0 && length >= 6) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        KestromDriverNs::PutU16(bytes, sensorID);
        KestromDriverNs::PutU16(bytes + 2, maxSize);
        KestromDriverNs::PutU16(bytes + 4, length);
    }
    return VendorRequestOut(0x02, 0, channel, buffer, length);
}

bool KestromDriver::GetOneSample(int channel, void* buffer, int length, int* received)
{
    return VendorRequestIn(0x21, 0, channel, buffer, length, received);
}

bool KestromDriver::SetSampleConfig(
    int channel, int period, int sampleSize, bool flag1, bool flag2, bool unitIsMilliseconds, bool flag4)
{
    unsigned char config[8];
    KestromDriverNs::PutU16(config, period);
    KestromDriverNs::PutU16(config + 2, sampleSize);
    config[4] = flag1 ? 1 : 0;
    config[5] = flag2 ? 1 : 0;
    config[6] = unitIsMilliseconds ? 1 : 0;
    config[7] = flag4 ? 1 : 0;
    return VendorRequestOut(0x81, 0, channel, config, sizeof config);
}

bool KestromDriver::SetHostControlsSampling(bool on)
{
    return VendorRequestIn(0x8A, on ? 1 : 0, 0, nullptr, 0, nullptr);
}

bool KestromDriver::SetSetupState(int channel, const TALVO_USB_SENSOR_SETUP_DATA* state)
{
    if (state == nullptr)
        return false;
    return VendorRequestOut(0x8D, 0, channel, state->bytes, sizeof state->bytes);
}

bool KestromDriver::GetSetupState(int channel, TALVO_USB_SENSOR_SETUP_DATA* state)
{
    if (state == nullptr)
        return false;
    int received = 0;
    return VendorRequestIn(0x8D, 0, channel, state->bytes, sizeof state->bytes, &received);
}

bool KestromDriver::SetMacroParams(int channel, int table, const qint32* values, int count)
{
    if (count < 0 || (values == nullptr && count > 0))
        return false;
    QByteArray bytes(count * 4, '\0');
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<quint32>(values[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    }
    return VendorRequestOut(0x8E, table, channel, bytes.constData(), bytes.size());
}

bool KestromDriver::GetMacroParams(int channel, int table, qint32* values, int count)
{
    if (count < 0 || (values == nullptr && count > 0))
        return false;
    QByteArray bytes(count * 4, '\0');
    int received = 0;
    if (!VendorRequestIn(0x8E, table, channel, bytes.data(), bytes.size(), &received))
        return false;
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (int i = 0; i < count; ++i) {
        values[i] = static_cast<qint32>(
            raw[i * 4] | (raw[i * 4 + 1] << 8) | (raw[i * 4 + 2] << 16) | (quint32(raw[i * 4 + 3]) << 24));
    }
    return true;
}

bool KestromDriver::WriteBuffer(int channel, int bufferID, const void* data, int length)
{
    return VendorRequestOut(0xC3, bufferID, channel, data, length);
}

bool KestromDriver::ReadBuffer(int channel, int bufferID, void* buffer, int length, int* received)
{
    if (buffer == nullptr)
        return false;
    return VendorRequestIn(0xC3, bufferID, channel, buffer, length, received);
}

bool KestromDriver::SendCommand(int channel, int command)
{
    return VendorRequestOut(0xC6, command, channel, nullptr, 0);
}

bool KestromDriver::SendWrCommand(int channel, const void* data, int length)
{
    return VendorRequestOut(0xC6, 0, channel, data, length);
}

bool KestromDriver::SendWrCommand(int channel, int command, const void* data, int length)
{
    return VendorRequestOut(0xC6, command, channel, data, length);
}

bool KestromDriver::SendWrCommand(int channel, int c1, int c2, const void* data, int length)
{
    return VendorRequestOut(0xC6, c1 * 256 + c2, channel, data, length);
}

bool KestromDriver::SendWrCommand(int channel, int c1, int c2, int c3, const void* data, int length)
{
    return VendorRequestOut(0xC6, c2 * 256 + c3, channel + c1 * 256, data, length);
}

bool KestromDriver::SendRdCommand(int channel, void* buffer, int length)
{
    return VendorRequestIn(0xC6, 0, channel, buffer, length, nullptr);
}

bool KestromDriver::SendRdCommand(int channel, int command, void* buffer, int length)
{
    return VendorRequestIn(0xC6, command, channel, buffer, length, nullptr);
}

bool KestromDriver::SendRdCommand(int channel, int c1, int c2, void* buffer, int length)
{
    return VendorRequestIn(0xC6, c1 * 256 + c2, channel, buffer, length, nullptr);
}

bool KestromDriver::SendRdCommand(int channel, int c1, int c2, int c3, void* buffer, int length)
{
    return VendorRequestIn(0xC6, c2 * 256 + c3, channel + c1 * 256, buffer, length, nullptr);
}

bool KestromDriver::GetValidMeasurements(int channel, int length, quint64* mask)
{
    if (mask == nullptr)
        return false;
    *mask = 0;
    // The mask never takes more than its own 8 bytes.
    unsigned char bytes[8] = {};
    const int wanted = qBound(0, length, 8);
    if (!VendorRequestIn(0xC6, 64, channel, bytes, wanted, nullptr))
        return false;
    for (int i = 0; i < wanted; ++i)
        *mask |= quint64(bytes[i]) << (8 * i);
    return true;
}

bool KestromDriver::WriteByte(int channel, int reg, unsigned char* byte)
{
    if (byte == nullptr)
        return false;
    return VendorRequestIn(0xC6, reg & 0xFF, channel, byte, 1, nullptr);
}

bool KestromDriver::GetConnectedSensors(int& mask)
{
    unsigned char bytes[4] = {};
    int received = 0;
    if (!VendorRequestIn(0xEC, 0, 0, bytes, 4, &received) || received <= 0)
        return false;
    mask = int(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (quint32(bytes[3]) << 24));
    return true;
}

bool KestromDriver::Locate(int channel, int value)
{
    return VendorRequestIn(0xEF, value, channel, nullptr, 0, nullptr);
}

bool KestromDriver::GetFirmwareVersion(int& major, int& minor, char* text, int textSize, int processor)
{
    unsigned char reply[63] = {};
    int received = 0;
    const bool ok = VendorRequestIn(0xF2, processor, 0, reply, sizeof reply, &received);
    received = qBound(0, received, int(sizeof reply));
    major = ok && received >= 1 ? reply[0] : 0;
    minor = ok && received >= 2 ? reply[1] : 0;
    if (text != nullptr && textSize > 0) {
        const int textLength = ok && received >= 3 ? qMin(received - 2, textSize - 1) : 0;
        std::memcpy(text, reply + 2, size_t(textLength));
        text[textLength] = '\0';
    }
    return ok;
}

bool KestromDriver::AbortCurrentXfer()
{
    return VendorRequestIn(0xF3, 0, 0, nullptr, 0, nullptr);
}

bool KestromDriver::SetConvLED(int channel, bool on)
{
    return VendorRequestIn(0xF9, on ? 1 : 0, channel, nullptr, 0, nullptr);
}

bool KestromDriver::SetConvPower(bool on)
{
    return VendorRequestIn(0xFA, on ? 1 : 0, 0, nullptr, 0, nullptr);
}

bool KestromDriver::InvalidVendorRequest()
{
    return VendorRequestIn(0xFF, 0, 0, nullptr, 0, nullptr);
}

bool KestromDriver::ReadStatus(int channel, unsigned char* status)
{
    std::memset(status, 0, KestromDriverNs::kStatusSize);
    int received = 0;
    if (!VendorRequestIn(0xF1, 0, channel, status, KestromDriverNs::kStatusSize, &received)) {
        std::memset(status, 0, KestromDriverNs::kStatusSize);
        return false;
    }
    return true;
}

bool KestromDriver::SensorDetected(int channel, bool* flag)
{
    unsigned char status[KestromDriverNs::kStatusSize];
    const bool ok = ReadStatus(channel, status);
    if (flag != nullptr)
        *flag = ok && status[1] != 0;
    return ok && status[10] != 0;
}

bool KestromDriver::GetConvStatus(int channel, qint64* byte0, bool* flag1, qint64* word2, qint64* word4,
    qint64* word8, qint64* word6, bool* flag11, bool* flag12, bool* flag13, bool* flag10, qint64* byte14)
{
    unsigned char status[KestromDriverNs::kStatusSize];
    const bool ok = ReadStatus(channel, status);
    if (byte0 != nullptr)
        *byte0 = static_cast<qint8>(status[0]);
    if (flag1 != nullptr)
        *flag1 = status[1] != 0;
    if (word2 != nullptr)
        *word2 = KestromDriverNs::GetS16(status + 2);
    if (word4 != nullptr)
        *word4 = KestromDriverNs::GetS16(status + 4);
    if (word8 != nullptr)
        *word8 = KestromDriverNs::GetS16(status + 8);
    if (word6 != nullptr)
        *word6 = KestromDriverNs::GetS16(status + 6);
    if (flag11 != nullptr)
        *flag11 = status[11] != 0;
    if (flag12 != nullptr)
        *flag12 = status[12] != 0;
    if (flag13 != nullptr)
        *flag13 = status[13] != 0;
    if (flag10 != nullptr)
        *flag10 = status[10] != 0;
    if (byte14 != nullptr)
        *byte14 = static_cast<qint8>(status[14]);
    return ok;
}

int KestromDriver::GetSensorID(int channel)
{
    auto readId = [this, channel](int& id) {
        unsigned char bytes[2] = {};
        int received = 0;
        if (!ReadDataSheet(channel, bytes, 2, &received) || received != 2)
            return false;
        id = KestromDriverNs::GetU16(bytes);
        return true;
    };
    return ReadStableSensorId(readId, mSleep);
}

void KestromDriver::GetSensorName(int channel, QString& name)
{
    name.clear();
    for (int attempt = 0; attempt < 10; ++attempt) {
        unsigned char bytes[256] = {};
        int received = 0;
        if (!ReadDataSheet(channel, bytes, sizeof bytes, &received) || received < 63)
            continue;
        received = qMin(received, int(sizeof bytes));
        const unsigned char* text = bytes + KestromDriverNs::kNameOffset;
        if (text[0] == 0 || text[1] == 0 || text[2] == 0 || text[3] == 0)
            continue;
        // The name ends at its terminator or at the end of what came back.
        const int limit = received - KestromDriverNs::kNameOffset;
        const auto* end = static_cast<const unsigned char*>(std::memchr(text, 0, size_t(limit)));
        const int length = end != nullptr ? int(end - text) : limit;
        name = QString::fromUtf8(reinterpret_cast<const char*>(text), length);
        return;
    }
}

int KestromDriver::ReadDataSheetSize(int channel)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        unsigned char header[8] = {};
        int received = 0;
        if (!ReadDataSheet(channel, header, sizeof header, &received) || received != 8)
            continue;
        const int sensorID = KestromDriverNs::GetU16(header);
        const int maxSize = KestromDriverNs::GetU16(header + 2);
        const int size = KestromDriverNs::GetU16(header + 4);
        const int extended = KestromDriverNs::GetU16(header + 6);
        if (sensorID < 1 || sensorID > 0x7000 || maxSize < 4 || maxSize > 0x2000 || size > 0x2000
            || extended > 0x2000)
            continue;
        return size + (extended > 3 ? extended : 0);
    }
    return 0;
}

bool KestromDriver::ReadDataSheetBytes(int channel, int total, QByteArray& datasheet)
{
    datasheet = QByteArray(total, '\0');
    int received = 0;
    if (!ReadDataSheet(channel, datasheet.data(), total, &received)) {
        datasheet.clear();
        return false;
    }
    // Only the bytes that came back are the datasheet.
    datasheet.truncate(qBound(0, received, total));
    return true;
}

bool KestromDriver::ReadSensorDataSheet(int channel, QByteArray& datasheet)
{
    datasheet.clear();
    const int total = ReadDataSheetSize(channel);
    if (total == 0)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (ReadDataSheetBytes(channel, total, datasheet))
            return true;
    }
    return false;
}

bool KestromDriver::GetSensorDataSheet(int channel, QDomElement& element)
{
    IDatasheetManager* library = IDatasheetManager::sInstance;
    const int total = ReadDataSheetSize(channel);
    if (library == nullptr || total == 0)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray datasheet;
        if (ReadDataSheetBytes(channel, total, datasheet)
            && library->ImportRawDS(QString(), datasheet, element))
            return true;
    }
    return false;
}

bool KestromDriver::DoVeskPrep()
{
    mStopDataByte = false;
    mDrainAfterStop = false;
    UsbDriver* transport = mTransport.load();
    if (transport != nullptr && transport->GetProductID() == 8) {
        mStopDataByte = true;
        int major = 0;
        int minor = 0;
        GetFirmwareVersion(major, minor, nullptr, 0, 0);
        const int version = static_cast<qint8>(major) * 256 + static_cast<qint8>(minor);
        mDrainAfterStop = version >= 2;
    }
    return true;
}

bool KestromDriver::SetLocalPrefs(TALVO_USB_SENSOR_LOCAL_PREFS*)
{
    return true;
}

// ---- Battery and logged files ----

bool KestromDriver::ReadBatteryLevel(int& percent, bool& charging, bool& full)
{
    unsigned char record[10] = {};
    int received = 0;
    if (!VendorRequestIn(0xFB, 0, 0x2500, record, sizeof record, &received) || received != int(sizeof record))
        return false;
    percent = KestromDriverNs::GetU16(record);
    charging = (record[8] & 1) != 0;
    full = (record[8] & 2) != 0;
    return true;
}

bool KestromDriver::GetLogFileCounts(quint16* counts, int count)
{
    if (counts == nullptr || count <= 0 || count > 32)
        return false;
    unsigned char bytes[64] = {};
    int received = 0;
    if (!VendorRequestIn(0x85, 0, 0, bytes, count * 2, &received) || received != count * 2)
        return false;
    for (int i = 0; i < count; ++i)
        counts[i] = quint16(KestromDriverNs::GetU16(bytes + 2 * i));
    return true;
}

bool KestromDriver::GetLogFileSize(int file, int* size)
{
    if (size == nullptr)
        return false;
    unsigned char bytes[4] = {};
    int received = 0;
    if (!VendorRequestIn(0x86, file & 0xFFFF, 0, bytes, sizeof bytes, &received)
        || received != int(sizeof bytes))
        return false;
    *size = qint32(
        quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24));
    return true;
}

bool KestromDriver::SetLogFilePosition(int file, int position, int which)
{
    const quint32 value = quint32(position);
    const unsigned char bytes[4] = { static_cast<unsigned char>(value & 0xFF),
        static_cast<unsigned char>((value >> 8) & 0xFF), static_cast<unsigned char>((value >> 16) & 0xFF),
        static_cast<unsigned char>((value >> 24) & 0xFF) };
    return VendorRequestOut(0x87, file & 0xFFFF, which, bytes, sizeof bytes);
}

bool KestromDriver::ReadLogFile(int file, char* buffer, int length, int* received)
{
    int count = 0;
    const bool ok
        = buffer != nullptr && length >= 0 && VendorRequestIn(0x88, file & 0xFFFF, 0, buffer, length, &count);
    if (received != nullptr)
        *received = ok ? qBound(0, count, length) : 0;
    return ok;
}
