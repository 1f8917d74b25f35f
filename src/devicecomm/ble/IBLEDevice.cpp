#include "devicecomm/ble/IBLEDevice.h"

#include "base/timers/ZSystemUtility.h"
#include "devicecomm/ble/IBLEDeviceEvents.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <QMutexLocker>

#include <cmath>

namespace IBLEDeviceNs {

// The name code alphabet: one character to a value 0 to 63, -1 otherwise.
int CodeValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'K' && u <= 'Z')
        return 10 + (u - 'K');
    if (u >= 'A' && u <= 'J')
        return 26 + (u - 'A');
    if (u >= 'a' && u <= 'z')
        return 36 + (u - 'a');
    if (u == '*')
        return 62;
    if (u == '#')
        return 63;
    return -1;
}

quint32 ReadLe32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

constexpr int kWirelessBase = 1024;
constexpr int kWirelessCart = 1029;

} // namespace IBLEDeviceNs

IBLEDevice::IBLEDevice()
    : mLastSeen(NowMs())
{ }

IBLEDevice::~IBLEDevice() = default;

quint64 IBLEDevice::NowMs()
{
    return ZSystemUtility::GetMonotonicMicroseconds() / 1000;
}

bool IBLEDevice::Connect(int)
{
    return false;
}

bool IBLEDevice::Disconnect()
{
    mLastSeen.store(NowMs());
    mReady.store(false);
    mConnected.store(false);
    mClaimed.store(false);
    return false;
}

bool IBLEDevice::IsConnected()
{
    return false;
}

bool IBLEDevice::IsExpired(quint64 nowMs)
{
    // A monotonic clock cannot run backwards; a stamp from "the future" (set
    // by another thread after now was read) counts as just seen.
    const quint64 lastSeen = mLastSeen.load();
    return !mConnected.load() && nowMs > lastSeen && nowMs - lastSeen > mExpiryMs;
}

bool IBLEDevice::EnableNotifications(int, bool)
{
    return false;
}

int IBLEDevice::GetRSSI()
{
    return mRSSIBuffer.GetAverageRSSI();
}

double IBLEDevice::GetDistance()
{
    const double tx = mRSSIBuffer.GetAverageTXPower();
    const double rssi = mRSSIBuffer.GetAverageRSSI();
    return std::pow(10.0, (tx - rssi) / 20.0);
}

void IBLEDevice::SetRSSI(int rssi, int txPower)
{
    mRSSIBuffer.PushValue(rssi, txPower);
}

BLERSSIStats IBLEDevice::GetRSSIStats()
{
    return mRSSIBuffer.GetBufferStats();
}

void IBLEDevice::ResetRSSIHistory()
{
    mRSSIBuffer.Clear();
}

bool IBLEDevice::SendData(int, const void*, int, bool)
{
    return false;
}

bool IBLEDevice::RecvData(int, void*, int, int& received)
{
    received = 0;
    return false;
}

bool IBLEDevice::RecvData(int, int)
{
    return false;
}

void IBLEDevice::OnError(int) { }

void IBLEDevice::SetEventHandler(IBLEDeviceEvents* handler)
{
    QMutexLocker lock(&mDeliveryMutex);
    mEventHandler.store(handler);
}

void IBLEDevice::DeliverRecvData(int characteristicId, const void* data, int length)
{
    QMutexLocker lock(&mDeliveryMutex);
    if (IBLEDeviceEvents* handler = mEventHandler.load())
        handler->OnRecvData(characteristicId, data, length);
}

void IBLEDevice::DeliverError(int characteristicId, int code)
{
    QMutexLocker lock(&mDeliveryMutex);
    if (IBLEDeviceEvents* handler = mEventHandler.load())
        handler->OnError(characteristicId, code);
}

void IBLEDevice::DeliverLinkError(int code)
{
    QMutexLocker lock(&mDeliveryMutex);
    if (IBLEDeviceEvents* handler = mEventHandler.load())
        handler->OnError(code);
}

void IBLEDevice::DeliverConnected()
{
    QMutexLocker lock(&mDeliveryMutex);
    if (IBLEDeviceEvents* handler = mEventHandler.load())
        handler->OnConnected();
}

void IBLEDevice::DeliverDisconnected(int reason)
{
    QMutexLocker lock(&mDeliveryMutex);
    if (IBLEDeviceEvents* handler = mEventHandler.load())
        handler->OnDisconnected(reason);
}

int IBLEDevice::ConvertUuid(const unsigned char* bytes, int length)
{
    if (!bytes || length < 2)
        return 0;
    if (bytes[0] == 0x4A) {
        if (length < 6)
            return 0;
        return int(0x4A000000u + 256u * bytes[3] + bytes[5]);
    }
    if (length <= 15)
        return bytes[0] + 256 * bytes[1];
    if (IBLEDeviceNs::ReadLe32(bytes + 12) == 0xFB349B5Fu)
        return bytes[2] + 256 * bytes[3];
    quint32 sum = 0;
    for (int i = 0; i < 16; i += 4)
        sum += IBLEDeviceNs::ReadLe32(bytes + i);
    return int(~sum);
}

bool IBLEDevice::ProcessName(const QString& advertisedName, QString& displayName, int& interfaceType,
    int& interfaceSubType, bool& nameFlag0, bool& nameFlag1)
{
    const auto fixedType = [&](int type) {
        displayName = advertisedName;
        interfaceType = type;
        interfaceSubType = 0;
        nameFlag0 = false;
        nameFlag1 = false;
        return true;
    };
    if (advertisedName.contains(QLatin1String("Polar")) && !advertisedName.contains(QLatin1String("meter")))
        return fixedType(24);
    if (advertisedName.contains(QLatin1String("Spectrometer")))
        return fixedType(20);
    if (advertisedName.contains(QLatin1String("Quenby Interface")))
        return fixedType(22);
    if (advertisedName.contains(QLatin1String("OHBT_")))
        return fixedType(18);

    const int dash = advertisedName.indexOf(QLatin1Char('-'));
    const int code = advertisedName.indexOf(QLatin1Char('>'));
    if (dash < 0 || code < 0)
        return false;
    if (advertisedName.size() < dash + 4 || advertisedName.size() < code + 2 || dash < 3)
        return false;
    if (!advertisedName.at(dash - 3).isDigit() || !advertisedName.at(dash + 3).isDigit())
        return false;
    const int first = IBLEDeviceNs::CodeValue(advertisedName.at(code + 1));
    if (first < 0)
        return false;

    int type = IBLEDeviceNs::kWirelessBase + first;
    bool red = false;
    if (advertisedName.size() >= code + 3) {
        const int v = IBLEDeviceNs::CodeValue(advertisedName.at(code + 2));
        if (v >= 0) {
            nameFlag0 = (v & 9) == 1;
            nameFlag1 = (v & 2) != 0;
            type += (v * 4) & 64;
            red = (v & 4) == 0;
        }
    }
    QString display = advertisedName.left(code);
    int subType = 0;
    if (type == IBLEDeviceNs::kWirelessCart) {
        subType = red ? 1 : 2;
        const int cart = display.indexOf(QLatin1String("Cart"));
        if (cart > 0) {
            const QString resource
                = red ? QStringLiteral("KinecartRedQualifier") : QStringLiteral("KinecartBlueQualifier");
            display.insert(
                cart + 4, QStringLiteral(", ") + IHWResourceInfo::LocalizedInterfaceNameOr(resource));
        }
    }
    displayName = display;
    interfaceType = type;
    interfaceSubType = subType;
    return true;
}
