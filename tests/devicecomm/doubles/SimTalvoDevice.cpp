#include "SimTalvoDevice.h"

#include "devicecomm/ble/IBLEDevice.h"

#include <QMutexLocker>

#include <algorithm>

namespace SimTalvoDeviceNs {

void Put8(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
}

void Put16(QByteArray& out, int v)
{
    Put8(out, v);
    Put8(out, v >> 8);
}

void Put32(QByteArray& out, quint32 v)
{
    Put16(out, int(v & 0xFFFF));
    Put16(out, int(v >> 16));
}

int U8(const QByteArray& b, int at)
{
    return at < b.size() ? static_cast<unsigned char>(b.at(at)) : 0;
}

int U16(const QByteArray& b, int at)
{
    return U8(b, at) | (U8(b, at + 1) << 8);
}

quint32 U32(const QByteArray& b, int at)
{
    return quint32(U16(b, at)) | (quint32(U16(b, at + 2)) << 16);
}

} // namespace SimTalvoDeviceNs

SimTalvoDevice::SimTalvoDevice(const QString& advertisedName)
    : mAdvertisedName(advertisedName)
{ }

SimTalvoDevice::~SimTalvoDevice()
{
    if (mThread.joinable()) {
        {
            QMutexLocker lock(&mQueueMutex);
            mStop = true;
            mQueueCondition.wakeAll();
        }
        mThread.join();
    }
}

QByteArray SimTalvoDevice::Response(int status, int command, const QByteArray& data)
{
    QByteArray packet;
    SimTalvoDeviceNs::Put8(packet, 0xC0);
    SimTalvoDeviceNs::Put8(packet, status);
    SimTalvoDeviceNs::Put8(packet, command);
    return packet + data;
}

void SimTalvoDevice::Attach(IBLEDevice* link)
{
    QMutexLocker lock(&mMutex);
    mLink = link;
}

void SimTalvoDevice::Detach(IBLEDevice* link)
{
    WaitUntilDelivered();
    QMutexLocker lock(&mMutex);
    if (mLink == link)
        mLink = nullptr;
}

void SimTalvoDevice::StartDeliveryThread()
{
    mThreaded = true;
    mThread = std::thread([this] { DeliveryLoop(); });
}

void SimTalvoDevice::DeliveryLoop()
{
    for (;;) {
        Item item;
        {
            QMutexLocker lock(&mQueueMutex);
            while (mQueue.empty() && !mStop) {
                mBusy = false;
                mIdleCondition.wakeAll();
                mQueueCondition.wait(&mQueueMutex);
            }
            if (mStop && mQueue.empty()) {
                mBusy = false;
                mIdleCondition.wakeAll();
                return;
            }
            item = std::move(mQueue.front());
            mQueue.pop_front();
            mBusy = true;
        }
        IBLEDevice* link = nullptr;
        {
            QMutexLocker lock(&mMutex);
            link = mLink;
        }
        if (!link)
            continue;
        if (item.mIsDisconnect) {
            link->mConnected.store(false);
            link->DeliverDisconnected(item.mDisconnectReason);
        } else {
            link->DeliverRecvData(item.mId, item.mBytes.constData(), item.mBytes.size());
        }
    }
}

void SimTalvoDevice::WaitUntilDelivered()
{
    if (!mThreaded)
        return;
    QMutexLocker lock(&mQueueMutex);
    while (!mQueue.empty() || mBusy)
        mIdleCondition.wait(&mQueueMutex);
}

void SimTalvoDevice::Deliver(int characteristicId, const QByteArray& bytes)
{
    if (mThreaded) {
        QMutexLocker lock(&mQueueMutex);
        Item item;
        item.mId = characteristicId;
        item.mBytes = bytes;
        mQueue.push_back(std::move(item));
        mBusy = true;
        mQueueCondition.wakeAll();
        return;
    }
    IBLEDevice* link = mLink;
    if (link)
        link->DeliverRecvData(characteristicId, bytes.constData(), bytes.size());
}

void SimTalvoDevice::Notify(int characteristicId, const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    Deliver(characteristicId, bytes);
}

void SimTalvoDevice::DropConnection(int reason)
{
    mSampling.store(false);
    if (mThreaded) {
        QMutexLocker lock(&mQueueMutex);
        Item item;
        item.mIsDisconnect = true;
        item.mDisconnectReason = reason;
        mQueue.push_back(std::move(item));
        mBusy = true;
        mQueueCondition.wakeAll();
        return;
    }
    IBLEDevice* link = nullptr;
    {
        QMutexLocker lock(&mMutex);
        link = mLink;
    }
    if (link) {
        link->mConnected.store(false);
        link->DeliverDisconnected(reason);
    }
}

bool SimTalvoDevice::OnEnableNotifications(int characteristicId, bool enable)
{
    QMutexLocker lock(&mMutex);
    if (!mAcceptNotifications)
        return false;
    if (enable)
        mSubscriptions.insert(characteristicId);
    else
        mSubscriptions.remove(characteristicId);
    return true;
}

bool SimTalvoDevice::OnHostRead(int characteristicId)
{
    QMutexLocker lock(&mMutex);
    if ((characteristicId & 0xFF) != 1)
        return false;
    QByteArray value;
    SimTalvoDeviceNs::Put16(value, 1024 + 1);
    Deliver(characteristicId, value);
    return true;
}

bool SimTalvoDevice::OnHostWrite(int characteristicId, const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    mWrites.append(HostWrite { characteristicId, bytes });
    const int channel = (characteristicId >> 8) & 0xFF;
    const int characteristic = characteristicId & 0xFF;
    const int first = bytes.isEmpty() ? -1 : static_cast<unsigned char>(bytes.at(0));
    if (characteristic == 2 && channel == 0 && first >= 0x51 && first <= 0x55)
        HandleVendor(bytes);
    else if (characteristic == 2 && !bytes.isEmpty())
        HandleCommand(channel, bytes);
    else if (characteristic == 5 && channel >= 1 && channel <= 4)
        HandleAck(channel - 1, bytes);
    return true;
}

void SimTalvoDevice::Respond(int channel, int status, int command, const QByteArray& data)
{
    if (mSilent.load())
        return;
    Deliver(Id(channel, 3), Response(status, command, data));
}

void SimTalvoDevice::HandleCommand(int channel, const QByteArray& packet)
{
    using namespace SimTalvoDeviceNs;
    const int command = U8(packet, 0);
    const QByteArray data = packet.mid(1);
    mCommands.append(command);
    if (mScriptedAnswers.contains(command)) {
        Respond(channel, 0, command, mScriptedAnswers.value(command));
        return;
    }
    switch (command) {
    case 53: { // RW_CO2_RAW_CMD
        QByteArray answer;
        if (U8(data, 0) == 1 && !mProbeReads.isEmpty())
            answer = mProbeReads.takeFirst();
        Respond(channel, 0, command, answer);
        return;
    }
    case 0: // NOP
    case 1: // SET_SAMPLE_PERIOD
    case 2: // SET_SAMPLE_SIZE
    case 16:
    case 17:
    case 18:
    case 20:
    case 22:
    case 41: // SET_TRIGGER_MODE
    case 59:
    case 64:
    case 66:
    case 73: // SET_MAX_PACKET_SIZE
        return;
    case 6: // START_SAMPLING
        for (Channel& c : mChannels)
            c = Channel();
        mSampling.store(true);
        return;
    case 7:
        mSampling.store(false);
        return;
    case 72: { // PROBE_MAX_PACKET_SIZE
        if (mProbeAnswerSize == 0)
            return;
        const int size = mProbeAnswerSize < 0 ? U8(data, 0) : mProbeAnswerSize;
        Respond(channel, 0, command, QByteArray(std::max(size - 3, 0), '\x5A'));
        return;
    }
    case 39: { // GET_USB_BLE_INFO
        if (mInfoTxSize == 0) {
            Respond(channel, 1, command);
            return;
        }
        QByteArray info;
        Put8(info, 0);
        Put8(info, mDeviceId);
        Put8(info, mDeviceId >> 8);
        Put8(info, mDeviceId >> 16);
        Put8(info, mInfoTxSize);
        Put8(info, mInfoRxSize);
        Put16(info, 24);
        Put16(info, 5000);
        Respond(channel, 0, command, info);
        return;
    }
    case 8: { // REQUEST_SENSOR_ID
        if (mSilent.load())
            return;
        QByteArray ids;
        Put8(ids, 0x82);
        for (int id : mSensorIds)
            Put16(ids, id);
        Deliver(Id(std::max(channel, 1), 3), ids);
        return;
    }
    case 24: { // REQUEST_BATTERY_INFO
        if (mSilent.load())
            return;
        QByteArray battery;
        Put8(battery, 0x85);
        Put16(battery, mBatteryValue);
        Put16(battery, mBatteryPercent);
        Put8(battery, mBatteryFlags);
        Deliver(Id(0, 3), battery);
        return;
    }
    case 21: { // GET_FIRMWARE_VERSION
        QByteArray version;
        Put8(version, mFirmwareMajor);
        Put8(version, mFirmwareMinor);
        version += mFirmwareText.toUtf8();
        Put8(version, 0);
        Respond(channel, 0, command, version);
        return;
    }
    case 65:
        Respond(channel, 0, command, QByteArray(1, '\2'));
        return;
    case 4: { // READ_DEVICE_NAME
        const int part = U8(data, 0);
        if (part > 1) {
            Respond(channel, 2, command);
            return;
        }
        Respond(channel, 0, command, mNames[part].toLatin1() + QByteArray(1, '\0'));
        return;
    }
    case 3:
        mNames[0] = QString::fromUtf8(data);
        Respond(channel, 0, command);
        return;
    case 5: { // READ_ONE_SAMPLE
        const int length = U8(data, 0);
        QByteArray sample;
        for (int i = 0; i < length; i += 2)
            Put16(sample, mChannels[std::clamp(channel - 1, 0, 3)].mValue);
        Respond(channel, 0, command, sample.left(length));
        return;
    }
    case 42: // XFER_ACCESSORY_CMD
    case 63:
    case 15: // XFER_KES_SPI_DATA
    case 55: // CUSTOM_CMD
    case 86: // DISPLAY_CMD
    case 56:
    case 57:
    case 40: // SET_RANGE
    case 44: // LOAD_FLASH_CAL_DATA
    case 45: // ENABLE_RAW_DATA
    case 58: // SET_COMPRESSION
    case 13: // ERASE_FLASH
    case 46:
    case 47:
    case 48:
        Respond(channel, 0, command);
        return;
    case 25: // LOG_START
        mLogging = true;
        Respond(channel, 0, command);
        return;
    case 32:
        mLogging = false;
        Respond(channel, 0, command);
        return;
    case 33:
    case 60:
        mLogCount = 0;
        Respond(channel, 0, command);
        return;
    case 34: { // LOG_STATUS
        QByteArray status;
        Put8(status, mLogging ? 1 : 0);
        Put8(status, mLogCount);
        Put8(status, mLogCount >> 8);
        Put8(status, mLogCount >> 16);
        Put8(status, mLogCapacityKb % 256);
        Put8(status, mLogCapacityKb / 256);
        Respond(channel, 0, command, status);
        return;
    }
    case 36: { // WRITE_NVR
        mNvr[U8(data, 0)] = data.mid(1);
        Respond(channel, 0, command);
        return;
    }
    case 37: { // READ_NVR
        const auto it = mNvr.constFind(U8(data, 0));
        if (it == mNvr.constEnd()) {
            Respond(channel, 3, command);
            return;
        }
        Respond(channel, 0, command, it->left(U8(data, 1)));
        return;
    }
    case 38:
        mNvr.remove(U8(data, 0));
        Respond(channel, 0, command);
        return;
    case 50: {
        QByteArray stamps;
        Put32(stamps, 1000);
        Put32(stamps, 2000);
        Respond(channel, 0, command, stamps);
        return;
    }
    case 51:
    case 52: {
        QByteArray stamps;
        for (quint32 i = 1; i <= 4; ++i)
            Put32(stamps, i * 100);
        Respond(channel, 0, command, stamps);
        return;
    }
    case 14: { // XFER_BURST_RAM
        const int areaByte = U8(data, 0);
        const int area = areaByte & 0x7F;
        const int address = int(U32(data, 1));
        const int size = U16(data, 5);
        QByteArray& flash = mFlashAreas[area];
        if (areaByte & 0x80) {
            mRam = flash.mid(address, size);
            mRam.resize(size);
        } else {
            if (flash.size() < address + size)
                flash.resize(address + size);
            flash.replace(address, size, mRam.left(size));
        }
        QByteArray result;
        Put16(result, size);
        Respond(channel, 0, command, result);
        return;
    }
    case 9: { // START_BURST_XFER
        mBurstRead = U8(data, 0) == 1;
        mBurstSize = U16(data, 1);
        mBurstChunk = U8(data, 3);
        mWrittenChunks.clear();
        if (mBurstRead)
            SendReadBurst(true);
        return;
    }
    case 10: // WRITE_BURST_DATA
        mWrittenChunks[U8(data, 0)] = data.mid(1);
        return;
    case 11: { // BURST_DATA_DONE
        if (mBurstRead) {
            SendReadBurst(true);
            return;
        }
        const int packets = mBurstChunk > 0 ? (mBurstSize + mBurstChunk - 1) / mBurstChunk : 0;
        quint32 missing = 0;
        QByteArray block;
        for (int k = 0; k < packets; ++k) {
            if (!mWrittenChunks.contains(k))
                missing |= 1u << k;
            else
                block += mWrittenChunks.value(k);
        }
        if (missing == 0)
            mRam = block;
        quint16 sum = 0;
        for (char c : block)
            sum = quint16(sum + static_cast<unsigned char>(c));
        QByteArray done;
        Put8(done, 0x0B);
        Put32(done, missing);
        Put16(done, quint16(~sum));
        if (!mSilent.load())
            Deliver(Id(0, 3), done);
        return;
    }
    default:
        Respond(channel, 1, command);
        return;
    }
}

void SimTalvoDevice::HandleVendor(const QByteArray& packet)
{
    using namespace SimTalvoDeviceNs;
    const int code = U8(packet, 0);
    if (code == 0x51) {
        const int type = U8(packet, 1);
        const int request = U8(packet, 2);
        const int length = U16(packet, 7);
        if (type == 0xC0) {
            mVendorIn = mVendorInData.value(request).left(length);
            const int chunks = (mVendorIn.size() + mVendorChunk - 1) / mVendorChunk;
            for (int i = 0; i < chunks; ++i) {
                if (!mLostVendorChunks.contains(i))
                    SendVendorChunk(i);
            }
            SendVendorStatus();
        } else {
            mVendorOutData.clear();
            mVendorOutExpected = length;
            if (length == 0)
                SendVendorStatus();
        }
    } else if (code == 0x52) {
        mVendorOutData += packet.mid(2);
        if (mVendorOutData.size() >= mVendorOutExpected)
            SendVendorStatus();
    } else if (code == 0x55) {
        for (int i = 1; i < packet.size(); ++i)
            SendVendorChunk(U8(packet, i));
        SendVendorStatus();
    }
}

void SimTalvoDevice::SendVendorChunk(int index)
{
    QByteArray chunk;
    SimTalvoDeviceNs::Put8(chunk, 0x53);
    SimTalvoDeviceNs::Put8(chunk, index);
    chunk += mVendorIn.mid(index * mVendorChunk, mVendorChunk);
    Deliver(Id(0, 3), chunk);
}

void SimTalvoDevice::SendVendorStatus()
{
    QByteArray status;
    SimTalvoDeviceNs::Put8(status, 0x54);
    SimTalvoDeviceNs::Put8(status, 0);
    SimTalvoDeviceNs::Put16(status, mVendorIn.size());
    Deliver(Id(0, 3), status);
}

void SimTalvoDevice::SendReadBurst(bool all)
{
    Q_UNUSED(all);
    if (mSilent.load() || mBurstChunk <= 0)
        return;
    const int packets = (mBurstSize + mBurstChunk - 1) / mBurstChunk;
    for (int k = 0; k < packets; ++k) {
        QByteArray packet;
        SimTalvoDeviceNs::Put8(packet, 0x0A);
        SimTalvoDeviceNs::Put8(packet, k);
        packet += mRam.mid(k * mBurstChunk, std::min(mBurstChunk, mBurstSize - k * mBurstChunk));
        Deliver(Id(0, 3), packet);
    }
    QByteArray done;
    SimTalvoDeviceNs::Put8(done, 0x0B);
    SimTalvoDeviceNs::Put32(done, 0);
    SimTalvoDeviceNs::Put16(done, 0);
    Deliver(Id(0, 3), done);
}

void SimTalvoDevice::SendSamplePacket(int channel, int sequence, bool retry)
{
    const QByteArray& stored = mChannels[channel].mSent[sequence];
    if (stored.isEmpty())
        return;
    QByteArray packet = stored;
    if (retry)
        packet[0] = char(packet.at(0) | 0x80);
    Deliver(Id(channel + 1, 4), packet);
}

void SimTalvoDevice::EmitSamples(int channel, int count)
{
    QMutexLocker lock(&mMutex);
    if (channel < 0 || channel > 3)
        return;
    Channel& c = mChannels[channel];
    for (int i = 0; i < count; ++i) {
        const int number = c.mNextPacket++;
        const int sequence = number & 31;
        QByteArray packet;
        SimTalvoDeviceNs::Put8(packet, sequence);
        for (int s = 0; s < mSamplesPerPacket; ++s)
            SimTalvoDeviceNs::Put16(packet, c.mValue++);
        c.mSent[sequence] = packet;
        if (mLostPackets.contains(number))
            continue;
        if (mReorderedPackets.contains(number)) {
            c.mHeldBack = number;
            continue;
        }
        SendSamplePacket(channel, sequence, false);
        if (mDuplicatedPackets.contains(number))
            SendSamplePacket(channel, sequence, false);
        if (c.mHeldBack >= 0) {
            SendSamplePacket(channel, c.mHeldBack & 31, false);
            c.mHeldBack = -1;
        }
    }
}

void SimTalvoDevice::HandleAck(int channel, const QByteArray& ack)
{
    if (ack.size() != 5)
        return;
    const quint32 missing = SimTalvoDeviceNs::U32(ack, 0);
    for (int n = 0; n < 32; ++n) {
        if (missing & (1u << n))
            SendSamplePacket(channel, n, true);
    }
}

QVector<SimTalvoDevice::HostWrite> SimTalvoDevice::Writes() const
{
    QMutexLocker lock(&mMutex);
    return mWrites;
}

QVector<SimTalvoDevice::HostWrite> SimTalvoDevice::WritesTo(int characteristicId) const
{
    QMutexLocker lock(&mMutex);
    QVector<HostWrite> result;
    for (const HostWrite& w : mWrites) {
        if (w.mCharacteristicId == characteristicId)
            result.append(w);
    }
    return result;
}

QVector<int> SimTalvoDevice::Commands() const
{
    QMutexLocker lock(&mMutex);
    return mCommands;
}

QSet<int> SimTalvoDevice::Subscriptions() const
{
    QMutexLocker lock(&mMutex);
    return mSubscriptions;
}

int SimTalvoDevice::SampleValue(int channel) const
{
    QMutexLocker lock(&mMutex);
    return mChannels[std::clamp(channel, 0, 3)].mValue;
}

QByteArray SimTalvoDevice::NvrRecord(int record) const
{
    QMutexLocker lock(&mMutex);
    return mNvr.value(record);
}

void SimTalvoDevice::SetNvrRecord(int record, const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    mNvr[record] = bytes;
}
