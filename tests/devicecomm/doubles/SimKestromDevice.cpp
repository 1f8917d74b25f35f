#include "doubles/SimKestromDevice.h"

#include <QtEndian>

namespace LvTest {

namespace SimKestromDeviceNs {

QByteArray U16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value & 0xFFFF), bytes.data());
    return bytes;
}

QByteArray U32(qint64 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(value & 0xFFFFFFFF), bytes.data());
    return bytes;
}

int ReadU16(const QByteArray& bytes, int at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

} // namespace SimKestromDeviceNs

SimKestromDevice::SimKestromDevice(ScriptedUsbBus& bus, int productID, int ports, bool commandEndpoints)
    : mUsb(bus.Plug(0x0945, productID))
    , mCommandEndpoints(commandEndpoints)
    , mPorts(ports)
    , mSignal([](int, qint64 index) { return int(index); })
{
    mBattery = SimKestromDeviceNs::U16(80) + QByteArray(8, '\0');
    mUsb->controlIn = [this](const ScriptedControl& control, QByteArray& reply) {
        return AnswerIn(
            Request { true, control.request, control.value, control.index, {}, control.length }, reply);
    };
    mUsb->controlOut = [this](const ScriptedControl& control) {
        return AnswerOut(Request {
                   false, control.request, control.value, control.index, control.data, control.length })
            ? control.length
            : -1;
    };
    mUsb->bulkOutSeen = [this](int endpoint, const QByteArray& bytes) { OnBulkOut(endpoint, bytes); };
}

void SimKestromDevice::PlugSensor(int port, int sensorID)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPorts[port].sensorID = sensorID;
    mPorts[port].plugged = true;
}

void SimKestromDevice::UnplugSensor(int port)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPorts[port].sensorID = 0;
    mPorts[port].plugged = false;
}

void SimKestromDevice::SetValidity(int port, const QByteArray& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPorts[port].validity = bytes;
}

void SimKestromDevice::SetArea(int port, int area, const QByteArray& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPorts[port].areas[area] = bytes;
}

QByteArray SimKestromDevice::Area(int port, int area) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mPorts.at(port).areas.value(area);
}

void SimKestromDevice::SetFirmwareVersion(int major, int minor)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mMajor = major;
    mMinor = minor;
}

void SimKestromDevice::SetBattery(int percent, bool charging, bool full)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mBattery = SimKestromDeviceNs::U16(percent) + QByteArray(6, '\0');
    mBattery.append(char((charging ? 1 : 0) | (full ? 2 : 0)));
    mBattery.append('\0');
}

void SimKestromDevice::SetLogFiles(const QVector<QByteArray>& datasheets, const QVector<QByteArray>& runs)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mDatasheetFiles = datasheets;
    mRunFiles = runs;
}

void SimKestromDevice::SetSignal(std::function<int(int, qint64)> signal)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mSignal = std::move(signal);
}

void SimKestromDevice::SetCapture(qint32 endIndex, const QByteArray& block)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mCaptureEnd = endIndex;
    mCaptureBlock = block;
}

QByteArray SimKestromDevice::Sample(int port, qint64 index, int size) const
{
    QByteArray sample(qMax(size, 0), '\0');
    const int value = mSignal(port, index);
    for (int at = 0; at < sample.size() && at < 4; ++at)
        sample[at] = char((value >> (8 * at)) & 0xFF);
    return sample;
}

void SimKestromDevice::EmitSamples(int count)
{
    QByteArray stream;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (int port = 0; port < mPorts.size(); ++port) {
            Port& state = mPorts[port];
            if (state.startWord == 0xFFFF)
                continue;
            QByteArray payload;
            for (int i = 0; i < count; ++i)
                payload += Sample(port, state.nextSample++, state.sampleSize);
            stream.append(char(0xC3));
            stream.append(char(port));
            stream += SimKestromDeviceNs::U16(payload.size());
            stream += payload;
        }
    }
    if (!stream.isEmpty())
        mUsb->QueueBulkIn(0x82, stream);
}

void SimKestromDevice::EmitRaw(const QByteArray& bytes)
{
    mUsb->QueueBulkIn(0x82, bytes);
}

bool SimKestromDevice::IsStreaming() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (const Port& port : mPorts)
        if (port.startWord != 0xFFFF)
            return true;
    return false;
}

SimKestromDevice::Port SimKestromDevice::PortState(int port) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mPorts.at(port);
}

QVector<SimKestromDevice::Request> SimKestromDevice::Requests() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mRequests;
}

QVector<SimKestromDevice::Request> SimKestromDevice::TakeRequests(int request)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    QVector<Request> found;
    int& seen = mTaken[request];
    int index = 0;
    for (const Request& made : qAsConst(mRequests)) {
        if (made.request != request)
            continue;
        if (index++ >= seen)
            found.append(made);
    }
    seen = index;
    return found;
}

int SimKestromDevice::AnswerIn(const Request& request, QByteArray& reply)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequests.append(request);
    const int channel = request.index & 0xFF;
    const bool known = channel < mPorts.size();
    switch (request.request) {
    case 0xF0:
        if (!mCommandEndpoints)
            return -1;
        reply.append(char(kCommandIn));
        reply.append(char(kCommandOut));
        break;
    case 0xF1:
        reply = QByteArray(16, '\0');
        reply[10] = char(known && mPorts.at(channel).plugged ? 1 : 0);
        break;
    case 0xEC: {
        quint32 mask = 0;
        for (int port = 0; port < mPorts.size() && port < 32; ++port)
            if (mPorts.at(port).plugged)
                mask |= 1u << port;
        reply = SimKestromDeviceNs::U32(mask);
        break;
    }
    case 0x01:
        if (!known)
            return -1;
        reply = SimKestromDeviceNs::U16(mPorts.at(channel).sensorID);
        break;
    case 0x21:
        if (!known)
            return -1;
        reply = Sample(channel, mPorts.at(channel).nextSample, request.length);
        break;
    case 0xC6:
        if (!known)
            return -1;
        if (request.value == 64)
            reply = mPorts.at(channel).validity;
        else if (request.value == 11)
            reply = QByteArray(6, '\0') + SimKestromDeviceNs::U32(mCaptureEnd) + QByteArray(2, '\0');
        else if (mCaptureRequested)
            reply = mCaptureBlock;
        else
            reply = QByteArray(request.length, '\0');
        break;
    case 0xC3:
        if (!known || !mPorts.at(channel).areas.contains(request.value))
            return -1;
        reply = mPorts.at(channel).areas.value(request.value);
        break;
    case 0xF2:
        reply.append(char(mMajor));
        reply.append(char(mMinor));
        reply.append("SIM");
        break;
    case 0xFB:
        if (request.index != 0x2500)
            return -1;
        reply = mBattery;
        break;
    case 0x85:
        reply = SimKestromDeviceNs::U16(mDatasheetFiles.size()) + SimKestromDeviceNs::U16(mRunFiles.size());
        break;
    case 0x86:
    case 0x88: {
        const int kind = request.value & 0xF000;
        const int number = (request.value & 0xFFF) - 1;
        const QVector<QByteArray>& files = kind == 0x1000 ? mDatasheetFiles : mRunFiles;
        if ((kind != 0x1000 && kind != 0x2000) || number < 0 || number >= files.size())
            return -1;
        if (request.request == 0x86) {
            reply = SimKestromDeviceNs::U32(files.at(number).size());
        } else {
            int& position = mFilePositions[request.value];
            reply = files.at(number).mid(position, request.length);
            position += reply.size();
        }
        break;
    }
    default:
        return -1;
    }
    reply.truncate(request.length);
    return int(reply.size());
}

bool SimKestromDevice::AnswerOut(const Request& request)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequests.append(request);
    const int channel = request.index & 0xFF;
    const bool known = channel < mPorts.size();
    switch (request.request) {
    case 0x81:
        if (!known || request.data.size() < 8)
            return false;
        mPorts[channel].period = SimKestromDeviceNs::ReadU16(request.data, 0);
        mPorts[channel].sampleSize = SimKestromDeviceNs::ReadU16(request.data, 2);
        mPorts[channel].milliseconds = request.data.at(6) != 0;
        return true;
    case 0x82: {
        mCaptureRequested = false;
        if (request.data.isEmpty()) {
            if (!mPorts.isEmpty())
                mPorts[0].startWord = quint16(request.value);
        } else {
            for (int port = 0; port < mPorts.size(); ++port)
                mPorts[port].startWord = quint16(SimKestromDeviceNs::ReadU16(request.data, port * 2));
        }
        for (Port& port : mPorts)
            port.nextSample = 0;
        return true;
    }
    case 0x83: {
        if (!known)
            return false;
        const bool was = IsStreaming();
        mPorts[channel].startWord = 0xFFFF;
        // An empty record ends the host's stream read in progress.
        if (was && !IsStreaming())
            mUsb->QueueBulkIn(0x82, QByteArray("\xC3\x00\x00\x00", 4));
        return true;
    }
    case 0xC3:
        if (!known)
            return false;
        mPorts[channel].areas[request.value] = request.data;
        return true;
    case 0xC6:
        if ((request.value & 0xFF) == 12 || (!request.data.isEmpty() && quint8(request.data.at(0)) == 12))
            mCaptureRequested = true;
        return known;
    case 0x87: {
        mFilePositions[request.value]
            = request.data.size() >= 4 ? qFromLittleEndian<qint32>(request.data.constData()) : 0;
        return true;
    }
    case 0x8A:
    case 0xA0:
        return true;
    default:
        return false;
    }
}

// Command frames: a 12-byte frame (0x1357, sequence, direction, request,
// value, index, length), the data of an OUT request, then an 8-byte reply
// (0x2468, sequence, count, status) and the data of an IN request.
void SimKestromDevice::OnBulkOut(int endpoint, const QByteArray& bytes)
{
    if (endpoint != kCommandOut)
        return;
    Request request;
    quint16 sequence = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mAwaitingData) {
            mAwaitingData = false;
            request = mPending;
            request.data = bytes;
            sequence = mPendingSequence;
        } else {
            if (bytes.size() != 12 || SimKestromDeviceNs::ReadU16(bytes, 0) != 0x1357)
                return;
            sequence = quint16(SimKestromDeviceNs::ReadU16(bytes, 2));
            request.in = (quint8(bytes.at(4)) & 0x80) != 0;
            request.request = quint8(bytes.at(5));
            request.value = SimKestromDeviceNs::ReadU16(bytes, 6);
            request.index = SimKestromDeviceNs::ReadU16(bytes, 8);
            request.length = SimKestromDeviceNs::ReadU16(bytes, 10);
            if (!request.in && request.length > 0) {
                mPending = request;
                mPendingSequence = sequence;
                mAwaitingData = true;
                return;
            }
        }
    }
    QByteArray reply;
    bool ok = false;
    if (request.in) {
        const int result = AnswerIn(request, reply);
        ok = result >= 0;
        if (!ok)
            reply.clear();
    } else {
        ok = AnswerOut(request);
    }
    QByteArray frame = SimKestromDeviceNs::U16(0x2468) + SimKestromDeviceNs::U16(sequence)
        + SimKestromDeviceNs::U16(reply.size()) + SimKestromDeviceNs::U16(ok ? 0 : 1);
    mUsb->QueueBulkIn(kCommandIn, frame);
    if (!reply.isEmpty())
        mUsb->QueueBulkIn(kCommandIn, reply);
}

} // namespace LvTest
