#include "base/timers/ZSystemUtility.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/talvo/CRC16.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace TalvoBLEDriverTunnelsNs {

using P = TalvoBLEDriverPrivate;

constexpr int kMaxProbeBytes = 59;
constexpr int kPiece = 16;

enum ProbeSub {
    Write = 0,
    Read = 1,
    Flush = 2,
    Baud9600 = 3,
    Baud115200 = 4,
    PowerOff = 5,
    PowerOn = 6,
    StoreRam = 7,
    RamToUart = 8,
    Pressure = 9,
    WriteDeferred = 10,
    Resume = 11,
};

// One coefficient set of the dissolved-oxygen probe.
struct CoefficientSet
{
    int mRegister; // high byte of the first register
    int mCount; // registers
    int mFirst; // first coefficient index
};

const CoefficientSet kSets[3] = { { 0x0F, 10, 0 }, { 0x10, 6, 5 }, { 0x0D, 2, 8 } };

QByteArray Co2Frame(int command, int d1, int d2)
{
    QByteArray frame;
    P::Put8(frame, 0xFF);
    P::Put8(frame, 0x01);
    P::Put8(frame, command);
    P::Put8(frame, d1);
    P::Put8(frame, d2);
    frame.append(QByteArray(3, '\0'));
    int sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += static_cast<unsigned char>(frame.at(i));
    P::Put8(frame, (0x100 - (sum & 0xFF)) & 0xFF);
    P::Put8(frame, 0); // the frame is followed by one zero byte
    return frame;
}

QByteArray WithCrc(QByteArray frame)
{
    const unsigned short crc = CRC16(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size());
    P::Put8(frame, crc & 0xFF);
    P::Put8(frame, crc >> 8);
    return frame;
}

QByteArray ReadRequest(int reg, int count)
{
    QByteArray frame;
    for (int b : { 1, 3, reg, 0, 0, count })
        P::Put8(frame, b);
    return WithCrc(frame);
}

float FloatAt(const QByteArray& bytes, int at)
{
    const quint32 bits = P::Get32(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void PutFloat(QByteArray& out, double value)
{
    const float f = float(value);
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    P::Put32(out, bits);
}

// Compares a Modbus answer's CRC with its bytes; a mismatch is only a warning.
void CheckCrc(const QByteArray& answer, const char* what, int set)
{
    if (answer.size() < 3)
        return;
    const int n = answer.size() - 2;
    const unsigned short computed = CRC16(reinterpret_cast<const unsigned char*>(answer.constData()), n);
    const unsigned short received = static_cast<unsigned short>(P::Get16(answer, n));
    if (computed != received)
        qCWarning(lcDeviceComm, "Warning: '%s %d': incorrect CRC from ODO probe: %04x/%04x", what, set,
            received, computed);
}

} // namespace TalvoBLEDriverTunnelsNs

// ---- Accessory and SPI ----

int TalvoBLEDriver::SetAccessoryPort(int port)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, port);
    const auto r = d->SendAndWait(0, TalvoGenericCommand::SetAccessoryPort, data, 1000);
    if (!r.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while setting accessory port", r.mStatus);
        return -1;
    }
    return r.mData.isEmpty() ? -1 : static_cast<unsigned char>(r.mData.at(0));
}

bool TalvoBLEDriver::XferAccessoryCmd(unsigned char* buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    QMutexLocker lock(&d->mMutex);
    const auto r = d->SendAndWait(0, TalvoGenericCommand::XferAccessoryCmd,
        QByteArray(reinterpret_cast<const char*>(buffer), length), 1000);
    if (!r.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while sending accessory cmd", r.mStatus);
        return false;
    }
    // Only what the device sent replaces the buffer.
    std::memcpy(buffer, r.mData.constData(), static_cast<size_t>(std::min(length, int(r.mData.size()))));
    return true;
}

bool TalvoBLEDriver::XferAccessoryCmd(
    int channel, int address, const void* write, int writeLength, void* read, int readLength, int burstLength)
{
    if (!write || writeLength <= 0 || writeLength > 17 || readLength > 256)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(write);
    if (burstLength > 0 && !read && !DoBurstWriteTransfer(bytes + writeLength, burstLength))
        return false;
    {
        QMutexLocker lock(&d->mMutex);
        QByteArray data;
        TalvoBLEDriverPrivate::Put8(data, address);
        int command = TalvoGenericCommand::XferAccessoryCmd;
        if (burstLength > 0) {
            command = TalvoGenericCommand::XferExtAccessoryCmd;
            TalvoBLEDriverPrivate::Put8(data, burstLength & 0xFF);
            TalvoBLEDriverPrivate::Put8(data, (read ? 0x80 : 0) | ((burstLength >> 8) & 0x7F));
        } else {
            TalvoBLEDriverPrivate::Put8(data, std::max(readLength, 0));
        }
        data.append(reinterpret_cast<const char*>(bytes), writeLength);
        const auto r = d->SendAndWait(channel, command, data, 1000);
        if (!r.Ok()) {
            qCDebug(lcDeviceComm, "Error %d while sending accessory cmd", r.mStatus);
            return false;
        }
        if (read && readLength > 0 && readLength <= 16) {
            if (r.mData.size() < readLength) {
                qCWarning(
                    lcDeviceComm, "Short accessory answer: %d of %d bytes", int(r.mData.size()), readLength);
                return false;
            }
            std::memcpy(read, r.mData.constData(), static_cast<size_t>(readLength));
        }
    }
    if (burstLength > 0 && read)
        return DoBurstReadTransfer(read, burstLength);
    return true;
}

bool TalvoBLEDriver::IsSpiSensorDetected()
{
    QMutexLocker lock(&d->mMutex);
    const auto r = d->SendAndWait(0, TalvoGenericCommand::IsSpiSensorDetected, QByteArray(), 1000);
    if (!r.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while detecting SPI sensor", r.mStatus);
        return false;
    }
    return !r.mData.isEmpty() && r.mData.at(0) != 0;
}

bool TalvoBLEDriver::XferSingleKestromSpiData(
    int channel, const void* write, int writeLength, void* read, int readLength)
{
    if (writeLength < 0 || writeLength > 16 || readLength < 0 || readLength > 16) {
        qCDebug(lcDeviceComm, "XferSingleKestromSpiData: Rd/Wr count %d/%d is incorrect", writeLength,
            readLength);
        return false;
    }
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, readLength);
    if (write && writeLength > 0)
        data.append(static_cast<const char*>(write), writeLength);
    const auto r = d->SendAndWait(channel + 1, TalvoGenericCommand::XferKesSpiData, data, 1000);
    if (!r.Ok()) {
        qCDebug(lcDeviceComm, "Error %d reading Kestrom SPI data", r.mStatus);
        return false;
    }
    if (read)
        std::memcpy(
            read, r.mData.constData(), static_cast<size_t>(std::min(readLength, int(r.mData.size()))));
    return true;
}

bool TalvoBLEDriver::XferKestromSpiData(
    int channel, const void* write, int writeLength, void* read, int readLength)
{
    if (writeLength > 16 && readLength > 0) {
        qCDebug(lcDeviceComm, "XferKestromSpiData: Write count %d is too long", writeLength);
        return false;
    }
    const auto* out = static_cast<const char*>(write);
    auto* in = static_cast<char*>(read);
    const int firstWrite = std::min(writeLength, 16);
    const int firstRead = std::min(readLength, 16);
    if (!XferSingleKestromSpiData(channel, out, firstWrite, in, firstRead))
        return false;
    for (int done = firstWrite; done < writeLength; done += 16) {
        if (!XferSingleKestromSpiData(channel, out + done, std::min(16, writeLength - done), nullptr, 0))
            return false;
    }
    for (int done = firstRead; done < readLength; done += 16) {
        if (!XferSingleKestromSpiData(
                channel, nullptr, 0, in ? in + done : nullptr, std::min(16, readLength - done)))
            return false;
    }
    return true;
}

// ---- Probe serial tunnel ----

TalvoBLEDriverPrivate::Response TalvoBLEDriverPrivate::Probe(int sub, const QByteArray& data)
{
    if (data.size() > TalvoBLEDriverTunnelsNs::kMaxProbeBytes)
        return Response();
    QByteArray packet;
    Put8(packet, sub);
    packet += data;
    QMutexLocker lock(&mMutex);
    return Exchange(0, TalvoGenericCommand::RwCo2RawCmd, packet, 1000);
}

bool TalvoBLEDriver::XferCO2ProbeRawCmd(int sub, const unsigned char* data, int length)
{
    if (length < 0 || length > TalvoBLEDriverTunnelsNs::kMaxProbeBytes)
        return false;
    return d->Probe(sub, QByteArray(reinterpret_cast<const char*>(data), data ? length : 0)).Ok();
}

bool TalvoBLEDriver::CO2ProbeSetBaudRate(int baud)
{
    if (baud == 9600)
        return d->Probe(TalvoBLEDriverTunnelsNs::Baud9600, QByteArray()).Ok();
    if (baud == 115200)
        return d->Probe(TalvoBLEDriverTunnelsNs::Baud115200, QByteArray()).Ok();
    return false;
}

bool TalvoBLEDriver::CO2FlushData()
{
    return d->Probe(TalvoBLEDriverTunnelsNs::Flush, QByteArray()).Ok();
}

bool TalvoBLEDriver::CO2ProbePowerOn()
{
    return d->Probe(TalvoBLEDriverTunnelsNs::PowerOn, QByteArray()).Ok();
}

bool TalvoBLEDriver::CO2ProbePowerOff()
{
    return d->Probe(TalvoBLEDriverTunnelsNs::PowerOff, QByteArray()).Ok();
}

bool TalvoBLEDriver::CO2ResumeSampling()
{
    return d->Probe(TalvoBLEDriverTunnelsNs::Resume, QByteArray()).Ok();
}

bool TalvoBLEDriver::CO2WriteData(const void* data, int length, bool deferred)
{
    const auto* bytes = static_cast<const char*>(data);
    const int sub = deferred ? TalvoBLEDriverTunnelsNs::WriteDeferred : TalvoBLEDriverTunnelsNs::Write;
    bool ok = bytes && length > 0;
    for (int done = 0; ok && done < length; done += TalvoBLEDriverTunnelsNs::kPiece)
        ok = d->Probe(sub, QByteArray(bytes + done, std::min(TalvoBLEDriverTunnelsNs::kPiece, length - done)))
                 .Ok();
    return ok;
}

bool TalvoBLEDriver::CO2ReadData(void* data, int capacity, int* received)
{
    if (received)
        *received = 0;
    QByteArray ask;
    TalvoBLEDriverPrivate::Put8(ask, capacity);
    const auto r = d->Probe(TalvoBLEDriverTunnelsNs::Read, ask);
    if (!r.Ok())
        return false;
    const int n = std::min(std::max(capacity, 0), int(r.mData.size()));
    if (data)
        std::memcpy(data, r.mData.constData(), static_cast<size_t>(n));
    if (received)
        *received = n;
    return true;
}

bool TalvoBLEDriver::CO2WriteRam(const void* data, int length)
{
    const auto* bytes = static_cast<const char*>(data);
    for (int done = 0; bytes && done < length; done += TalvoBLEDriverTunnelsNs::kPiece) {
        const QByteArray piece(bytes + done, std::min(TalvoBLEDriverTunnelsNs::kPiece, length - done));
        if (!d->Probe(TalvoBLEDriverTunnelsNs::StoreRam, piece).Ok()) {
            qCDebug(lcDeviceComm) << "CO2WriteRam transfer failed";
            return false;
        }
    }
    return bytes != nullptr;
}

bool TalvoBLEDriver::CO2XferRamToUart(int count)
{
    QByteArray data;
    TalvoBLEDriverPrivate::Put16(data, count);
    return d->Probe(TalvoBLEDriverTunnelsNs::RamToUart, data).Ok();
}

bool TalvoBLEDriver::CO2ProbeCalZero()
{
    return d->Probe(TalvoBLEDriverTunnelsNs::Write, TalvoBLEDriverTunnelsNs::Co2Frame(0x87, 0, 0)).Ok();
}

bool TalvoBLEDriver::CO2ProbeCalSpan(int span)
{
    return d->Probe(TalvoBLEDriverTunnelsNs::Write, TalvoBLEDriverTunnelsNs::Co2Frame(0x88, span >> 8, span))
        .Ok();
}

bool TalvoBLEDriver::CO2ProbeGetFWVersion(int* version)
{
    if (!CO2ProbeSetBaudRate(9600) || !CO2FlushData())
        return false;
    const QByteArray frame = TalvoBLEDriverTunnelsNs::Co2Frame(0xA0, 0, 0);
    if (!CO2WriteData(frame.constData(), frame.size(), false))
        return false;
    ZSystemUtility::SleepMilliseconds(500);
    unsigned char answer[64];
    int received = 0;
    if (!CO2ReadData(answer, sizeof(answer), &received) || received != 9)
        return false;
    bool ok = true;
    for (int i = 2; i <= 5; ++i) {
        if (answer[i] < '0' || answer[i] > '9') {
            ok = false;
            continue;
        }
        if (version)
            *version = *version * 10 + (answer[i] - '0');
    }
    return ok;
}

bool TalvoBLEDriverPrivate::OdoQuery(
    const QByteArray& request, int pauseMs, const char* what, QByteArray& answer)
{
    answer.clear();
    Probe(TalvoBLEDriverTunnelsNs::Flush, QByteArray());
    if (!Probe(TalvoBLEDriverTunnelsNs::Write, request).Ok()) {
        qCDebug(lcDeviceComm, "Failed to send '%s' cmd to ODO probe", what);
        return false;
    }
    ZSystemUtility::SleepMilliseconds(static_cast<unsigned int>(pauseMs));
    QByteArray ask;
    Put8(ask, 32);
    const auto r = Probe(TalvoBLEDriverTunnelsNs::Read, ask);
    if (!r.Ok() || r.mData.isEmpty()) {
        qCDebug(lcDeviceComm, "Failed to read '%s' response from ODO probe", what);
        return false;
    }
    answer = r.mData;
    if (answer.at(0) == 0)
        answer.remove(0, 1);
    return true;
}

double TalvoBLEDriver::ODOGetPressure()
{
    const auto r = d->Probe(TalvoBLEDriverTunnelsNs::Pressure, QByteArray());
    if (!r.Ok()) {
        qCDebug(lcDeviceComm) << "Failed to read ODO pressure";
        return 0.0;
    }
    if (r.mData.size() < 4) {
        qCDebug(lcDeviceComm) << "Not enough ODO pressure data returned";
        return 0.0;
    }
    return TalvoBLEDriverTunnelsNs::FloatAt(r.mData, 0);
}

bool TalvoBLEDriver::ODOGetVersions(int& hardware, int& firmware, QString& serial)
{
    QByteArray answer;
    if (!d->OdoQuery(TalvoBLEDriverTunnelsNs::ReadRequest(0x07, 2), 100, "Get Versions", answer))
        return false;
    // Address, function and byte count, then two 16-bit big-endian values.
    if (answer.size() < 7) {
        qCWarning(lcDeviceComm, "Short 'Get Versions' answer from ODO probe: %d bytes", int(answer.size()));
        return false;
    }
    const auto byte = [&](int at) { return static_cast<unsigned char>(answer.at(at)); };
    hardware = (byte(3) << 8) | byte(4);
    firmware = (byte(5) << 8) | byte(6);
    if (!d->OdoQuery(TalvoBLEDriverTunnelsNs::ReadRequest(0x09, 7), 100, "Get Serial Number", answer))
        return false;
    const QByteArray text = answer.mid(4);
    const int zero = text.indexOf('\0');
    serial = QString::fromLatin1(zero < 0 ? text : text.left(zero)).left(12);
    return true;
}

bool TalvoBLEDriver::ODOReadSample(double& a, double& b)
{
    QByteArray answer;
    if (!d->OdoQuery(TalvoBLEDriverTunnelsNs::ReadRequest(0x26, 4), 100, "Get One Sample", answer))
        return false;
    if (answer.size() < 11)
        return false;
    b = TalvoBLEDriverTunnelsNs::FloatAt(answer, 3);
    a = TalvoBLEDriverTunnelsNs::FloatAt(answer, 7);
    return true;
}

bool TalvoBLEDriver::ODOGetUserCal(double& a, double& b)
{
    QByteArray answer;
    if (!d->OdoQuery(TalvoBLEDriverTunnelsNs::ReadRequest(0x11, 4), 100, "Get User Cal", answer))
        return false;
    if (answer.size() < 11)
        return false;
    a = TalvoBLEDriverTunnelsNs::FloatAt(answer, 3);
    b = TalvoBLEDriverTunnelsNs::FloatAt(answer, 7);
    return true;
}

bool TalvoBLEDriver::ODOGetCapCoefficients(double* coefficients)
{
    if (!coefficients)
        return false;
    for (int k = 0; k < 3; ++k) {
        const auto& set = TalvoBLEDriverTunnelsNs::kSets[k];
        CO2FlushData();
        if (!d->Probe(TalvoBLEDriverTunnelsNs::Write,
                  TalvoBLEDriverTunnelsNs::ReadRequest(set.mRegister, set.mCount))
                 .Ok()) {
            qCDebug(lcDeviceComm, "Failed to send 'Read Cap Coefficient %d' cmd to ODO probe", k);
            return false;
        }
        ZSystemUtility::SleepMilliseconds(500);
        QByteArray answer(64, '\0');
        int received = 0;
        bool ok = CO2ReadData(answer.data(), 32, &received);
        if (ok && received == 16) {
            int more = 0;
            ok = CO2ReadData(answer.data() + 16, 16, &more);
            received += more;
        }
        answer.resize(received);
        if (!ok || answer.isEmpty()) {
            qCDebug(lcDeviceComm, "Failed to read 'Read Cap Coefficient %d' response from ODO probe", k);
            return false;
        }
        if (answer.at(0) == 0)
            answer.remove(0, 1);
        // Header, the floats and the CRC must all be there.
        if (answer.size() < 3 + 2 * set.mCount + 2) {
            qCWarning(lcDeviceComm, "Short 'Read Cap Coefficient %d' answer from ODO probe: %d bytes", k,
                int(answer.size()));
            return false;
        }
        TalvoBLEDriverTunnelsNs::CheckCrc(answer, "Read Cap Coefficient", k);
        ZSystemUtility::SleepMilliseconds(200);
        for (int i = 0; i < set.mCount / 2; ++i)
            coefficients[set.mFirst + i] = TalvoBLEDriverTunnelsNs::FloatAt(answer, 3 + 4 * i);
    }
    return true;
}

bool TalvoBLEDriver::ODOSetCapCoefficients(const double* coefficients)
{
    if (!coefficients)
        return false;
    for (int k = 0; k < 3; ++k) {
        const auto& set = TalvoBLEDriverTunnelsNs::kSets[k];
        CO2FlushData();
        QByteArray frame;
        for (int b : { 1, 0x10, set.mRegister, 0, 0, set.mCount, 2 * set.mCount })
            TalvoBLEDriverPrivate::Put8(frame, b);
        for (int i = 0; i < set.mCount / 2; ++i)
            TalvoBLEDriverTunnelsNs::PutFloat(frame, coefficients[set.mFirst + i]);
        frame = TalvoBLEDriverTunnelsNs::WithCrc(frame);
        if (k < 2) {
            const QByteArray first = frame.left(16);
            if (!d->Probe(TalvoBLEDriverTunnelsNs::WriteDeferred, first).Ok()) {
                qCDebug(lcDeviceComm,
                    "Failed to send 'Deferred Write Cap Coefficient %d' cmd1 to ODO probe, resending", k);
                if (!d->Probe(TalvoBLEDriverTunnelsNs::Write, first).Ok()) {
                    qCDebug(lcDeviceComm, "Failed to send 'Write Cap Coefficient %d' cmd1 to ODO probe", k);
                    return false;
                }
            }
            if (!d->Probe(TalvoBLEDriverTunnelsNs::Write, frame.mid(16)).Ok()) {
                qCDebug(lcDeviceComm, "Failed to send 'Write Cap Coefficient %d' cmd2 to ODO probe", k);
                return false;
            }
        } else if (!d->Probe(TalvoBLEDriverTunnelsNs::Write, frame).Ok()) {
            qCDebug(lcDeviceComm, "Failed to send 'Write Cap Coefficient %d' cmd1 to ODO probe", k);
            return false;
        }
        ZSystemUtility::SleepMilliseconds(500);
        QByteArray answer(16, '\0');
        int received = 0;
        CO2ReadData(answer.data(), 16, &received);
        answer.resize(received);
        if (received < 4 || received > 14) {
            qCDebug(lcDeviceComm, "Failed to read 'Write Cap Coefficient %d' response from ODO probe", k);
            return false;
        }
        if (answer.at(0) == 0)
            answer.remove(0, 1);
        const int reg = answer.size() > 2 ? static_cast<unsigned char>(answer.at(2)) : -1;
        if (reg != set.mRegister) {
            qCDebug(lcDeviceComm,
                "Invalid register value (0x%02x/0x%02x) in response to 'Write Cap Coefficient %d' to "
                "ODO probe",
                reg, set.mRegister, k);
            return false;
        }
        TalvoBLEDriverTunnelsNs::CheckCrc(answer, "Write Cap Coefficient", k);
        ZSystemUtility::SleepMilliseconds(200);
    }
    return true;
}
