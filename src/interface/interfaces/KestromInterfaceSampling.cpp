#include "interface/interfaces/KestromInterface.h"

#include "devicecomm/kestrom/KestromDriver.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace KestromInterfaceSamplingNs {

constexpr int kDataReadError = 2;
constexpr int kDataOverflowError = 3;
constexpr int kMaxTriggerSamples = 512;

// Shared by every wired interface: all of them run on the main thread.
std::array<unsigned char, 4096> gReceiveBuffer;
std::array<unsigned char, 256> gOneValueBuffer;
qint64 gLastSensorMaskRequest = 0;

bool IsEnabled(const TalvoSensor* sensor)
{
    return sensor != nullptr && sensor->IsSensorEnabledAndOn();
}

void PutU16(unsigned char* at, int value)
{
    qToLittleEndian<quint16>(quint16(value & 0xFFFF), at);
}

// The trigger set-up record: level, pre and post counts, 0xFFFF, flags.
void FillTriggerRecord(unsigned char* record, int level, int pre, int post, int flags)
{
    PutU16(record, level);
    PutU16(record + 2, pre);
    PutU16(record + 4, post);
    PutU16(record + 6, 0xFFFF);
    PutU16(record + 8, flags);
}

const double kHardwareTriggerPeriods[] = { 10, 20, 25, 40, 50, 100, 200, 250, 400, 500, 1000, 2000, 2500,
    4000, 5000, 10000, 20000, 25000, 40000, 50000, 100000, 200000, 250000, 400000, 500000, 1000000 };

} // namespace KestromInterfaceSamplingNs

bool KestromInterface::PreStartSampling()
{
    if (!mDriver)
        return false;
    mSampling = false;
    TalvoHardware* hub = TalvoHardware::Instance();
    for (int index = 0; index < GetChannelCount(); ++index) {
        TalvoInterfaceChannel* port = GetChannel(index);
        TalvoSensor* sensor = port->GetTalvoSensor();
        if (sensor == nullptr || !port->IsPlugDetected())
            continue;
        mSampling = true;
        sensor->StartSampling();
        const int size = sensor->GetRawSampleSize();
        const double period = sensor->GetSamplePeriod(true);
        const int sensorID = sensor->GetSensorID();

        if (sensorID == 1129 && hub != nullptr) {
            auto* digital = dynamic_cast<KestromDigitalInterface*>(hub->GetKestromDigitalInterface(true));
            TalvoInterfaceChannel* input = digital != nullptr ? digital->GetInputChannel(sensor, 0) : nullptr;
            TalvoSensor* motion = input != nullptr ? input->GetTalvoSensor() : nullptr;
            if (motion != nullptr && TalvoSensor::IsDigitalMotionSensorID(motion->GetSensorID())
                && motion->GetZeroOnStart())
                motion->ZeroSensor();
        }
        if (sensor->GetZeroOnStart()) {
            if (port->GetChannelType() == Drovek::ChannelType::Enum(3) && sensor->SupportsCommand65()) {
                unsigned char rate[4];
                qToLittleEndian<qint32>(5, rate);
                mDriver->SendWrCommand(index, 65, rate, 4);
            }
            sensor->ZeroSensor();
        }

        sensor->SetDecimation(0);
        const bool reset = sensor->GetSendResetCmd();
        bool configured = false;
        if (period >= 60.0) {
            configured = mDriver->SetSampleConfig(index, 10000, size, false, reset, true, false);
            if (configured)
                sensor->SetDecimation(int(period / 10.0 + 0.5));
        } else if (period >= 0.001) {
            configured
                = mDriver->SetSampleConfig(index, int(period * 1000.0), size, false, reset, true, false);
        } else {
            configured
                = mDriver->SetSampleConfig(index, int(period * 1000000.0), size, false, reset, false, false);
        }
        if (!configured)
            return false;

        int received = 0;
        if (sensor->GetZeroOnRead() && sensor->GetZeroOnStart())
            mDriver->GetOneSample(index, KestromInterfaceSamplingNs::gOneValueBuffer.data(),
                std::clamp(size, 0, 64), &received);
        if (sensorID == 2008 || sensorID == 2009 || sensorID == 2010 || sensorID == 2011)
            mDriver->GetOneSample(index, KestromInterfaceSamplingNs::gOneValueBuffer.data(), 2, &received);

        if (sensor->SupportsCommand65()) {
            unsigned char rate[4];
            qToLittleEndian<qint32>(period > 0.0 ? qint32(1.0 / period) : 0, rate);
            if (!mDriver->SendWrCommand(index, 65, rate, 4))
                return false;
        }

        if (sensor->SupportsTrigger() && hub != nullptr) {
            TalvoTriggerState& state = hub->TriggerState();
            state.SetUsingHardwareTrigger(false);
            unsigned char record[10];
            KestromInterfaceSamplingNs::FillTriggerRecord(record, 0, 0, 0, 0);
            mDriver->SendWrCommand(index, 10, record, 10);
            auto* trigger = dynamic_cast<TalvoMeasurement*>(state.GetSource());
            int mode = int(state.GetMode());
            if (mode != 0 && trigger != nullptr) {
                double scale = 1.0;
                double offset = 0.0;
                TalvoMeasurementMacro* macro = trigger->GetMacro();
                TalvoMeasurement* root
                    = macro != nullptr ? macro->GetRootMeasurement(&scale, &offset) : nullptr;
                if (root == nullptr)
                    return false;
                if (scale < 0.0 && (mode == 2 || mode == 3))
                    mode = mode == 2 ? 3 : 2;
                const double rawLevel = scale * state.GetLevel() + offset;
                // The device compares raw values: the index is that of the
                // raw measurement the level was converted to (the trigger
                // measurement itself when it is raw).
                const int rawIndex = sensor->GetRawMeasurementIndex(root);
                if (rawIndex >= 0 && period > 0.0) {
                    int pre = int(state.GetPreTriggerSize() / period);
                    int post = int(state.GetPostTriggerSize() / period);
                    if (pre > KestromInterfaceSamplingNs::kMaxTriggerSamples) {
                        pre = KestromInterfaceSamplingNs::kMaxTriggerSamples;
                        post = 0;
                    } else if (pre + post > KestromInterfaceSamplingNs::kMaxTriggerSamples) {
                        post = KestromInterfaceSamplingNs::kMaxTriggerSamples - pre;
                    }
                    const int flags
                        = (rawIndex & 0x0F) | 0x10 | (mode == 2 ? 0x20 : 0) | (mode == 1 ? 0x80 : 0);
                    KestromInterfaceSamplingNs::FillTriggerRecord(
                        record, int(qint16(int(rawLevel))), pre, post, flags);
                    if (!mDriver->SetSampleConfig(index, 1, 1, false, true, true, false))
                        return false;
                    state.SetUsingHardwareTrigger(true);
                }
            }
            if (!mDriver->SendWrCommand(index, 10, record, 10))
                return false;
        }

        if (sensor->HasGain()) {
            const QList<int> gains = sensor->GetGainList();
            const int first = sensor->GetGainIndex();
            if (first >= 0 && first < gains.size())
                SetGain(sensor, gains.at(first), 0);
            const int second = sensor->GetGainIndex2();
            if (sensor->GetGainChannelCount() > 1 && second >= 0 && second < gains.size())
                SetGain(sensor, gains.at(second), 1);
        }
    }
    return true;
}

bool KestromInterface::StartSampling(int startValue)
{
    if (!mDriver)
        return false;
    quint16 words[16];
    std::fill(std::begin(words), std::end(words), quint16(0xFFFF));
    bool armed = false;
    for (int index = 0; index < GetChannelCount() && index < 16; ++index) {
        TalvoInterfaceChannel* port = GetChannel(index);
        TalvoSensor* sensor = port->GetTalvoSensor();
        if (sensor == nullptr || !port->IsPlugDetected() || !KestromInterfaceSamplingNs::IsEnabled(sensor))
            continue;
        words[index] = startValue == 0xFFFE
            ? quint16(0xFFFE)
            : quint16((startValue + int(sensor->GetStartTimeOffset() * 1000.0)) & 0x7FF);
        armed = true;
    }
    mSampleErrorReported = false;
    if (!mSampling || !armed)
        return true;
    // The driver reads one word per queue; queues beyond 16 ports stay idle.
    QVector<quint16> frames(std::max(mDriver->GetSampleQueueCount(), 1), quint16(0xFFFF));
    for (int index = 0; index < frames.size() && index < 16; ++index)
        frames[index] = words[index];
    return mDriver->StartSampling(frames.constData());
}

void KestromInterface::ReportSampleError()
{
    if (mSampleErrorReported)
        return;
    mSampleErrorReported = true;
    const int last = mDriver ? mDriver->GetLastSampleError() : 0;
    const int code = last == 2 || last == 3 ? KestromInterfaceSamplingNs::kDataOverflowError
                                            : KestromInterfaceSamplingNs::kDataReadError;
    qCDebug(lcInterface) << "Wired interface sample read failed, error" << last;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return;
    Drovek::ErrorEventArgs args(code, GetInterfaceType());
    args.mStopCollection = true;
    hub->HardwareError.Fire(*hub, args);
}

void KestromInterface::PollForData()
{
    if (!mDriver)
        return;
    const int type = GetInterfaceType();
    if (type == 25 || type == 26) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - KestromInterfaceSamplingNs::gLastSensorMaskRequest > 3000) {
            KestromInterfaceSamplingNs::gLastSensorMaskRequest = now;
            int mask = 0;
            mDriver->GetConnectedSensors(mask);
        }
    }
    if (!mSampling)
        return;
    TalvoHardware* hub = TalvoHardware::Instance();
    unsigned char* buffer = KestromInterfaceSamplingNs::gReceiveBuffer.data();
    for (int index = 0; index < GetChannelCount() && mDriver; ++index) {
        TalvoSensor* sensor = GetChannel(index)->GetTalvoSensor();
        if (!KestromInterfaceSamplingNs::IsEnabled(sensor))
            continue;
        bool capture = false;
        if (hub != nullptr && hub->TriggerState().IsUsingHardwareTrigger()) {
            auto* source = dynamic_cast<TalvoMeasurement*>(hub->TriggerState().GetSource());
            capture = source != nullptr && source->GetTalvoSensor() == sensor;
        }
        const int unit = capture ? 1 : std::max(1, sensor->GetRawSampleSize());
        qint64 received = 0;
        if (!mDriver->GetSampleData(
                index, buffer, qint64(KestromInterfaceSamplingNs::gReceiveBuffer.size()), unit, &received)) {
            ReportSampleError();
            continue;
        }
        if (received <= 0)
            continue;
        if (capture) {
            CaptureTriggeredBlock(index, sensor, int(received));
            continue;
        }
        if (sensor->IsDigitalAdapter()) {
            if (hub != nullptr && hub->HasKestromDigitalInterface()) {
                if (auto* digital
                    = dynamic_cast<KestromDigitalInterface*>(hub->GetKestromDigitalInterface(false)))
                    digital->ProcessData(sensor, buffer, int(received), false);
            }
            continue;
        }
        sensor->ProcessData(buffer, int(received), false);
    }
}

void KestromInterface::CaptureTriggeredBlock(int channel, TalvoSensor* sensor, int received)
{
    unsigned char* buffer = KestromInterfaceSamplingNs::gReceiveBuffer.data();
    if (std::none_of(buffer, buffer + received, [](unsigned char status) { return (status & 1) != 0; }))
        return;
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoTriggerState& state = hub->TriggerState();
    state.SetTriggered(true);
    for (int index = 0; index < GetChannelCount(); ++index)
        mDriver->StopSampling(quint16(index), 0);

    unsigned char status[12] = {};
    if (!mDriver->SendRdCommand(channel, 11, status, 12))
        return;
    const int end = qFromLittleEndian<qint32>(status + 6);
    const double period = sensor->GetSamplePeriod(true);
    if (period <= 0.0)
        return;
    const double pre = state.GetPreTriggerSize();
    const double post = state.GetPostTriggerSize();
    state.SetTriggerTime(period * (end - int(post / period)));
    const int count
        = std::min(int(pre / period) + int(post / period), KestromInterfaceSamplingNs::kMaxTriggerSamples);
    // The block never exceeds the receive buffer.
    const int bytes = std::clamp(
        count * sensor->GetRawSampleSize(), 0, int(KestromInterfaceSamplingNs::gReceiveBuffer.size()));
    unsigned char request[4];
    KestromInterfaceSamplingNs::PutU16(request, -bytes);
    KestromInterfaceSamplingNs::PutU16(request + 2, bytes);
    if (!mDriver->SendWrCommand(channel, 12, request, 4))
        return;
    if (!mDriver->SendRdCommand(channel, buffer, bytes))
        return;
    hub->BurstDataRead.Fire(0);
    sensor->ProcessData(buffer, bytes, false);
    sensor->SetTriggerFrameDone(true);
}

bool KestromInterface::StopSampling()
{
    if (mDriver) {
        const int type = GetInterfaceType();
        for (int index = 0; index < GetChannelCount() && mDriver; ++index) {
            TalvoInterfaceChannel* port = GetChannel(index);
            TalvoSensor* sensor = port->GetTalvoSensor();
            if (sensor != nullptr || type != 8)
                mDriver->StopSampling(quint16(index), 0);
            if (sensor != nullptr && sensor->IsSensorConnected() && type == 6 && index <= 3)
                mDriver->SendRdCommand(index, KestromInterfaceSamplingNs::gOneValueBuffer.data(),
                    std::clamp(sensor->GetRawSampleSize(), 0, 64));
        }
    }
    mSampling = false;
    TalvoInterface::StopSampling();
    return mDriver != nullptr;
}

double KestromInterface::ReadOneValue(TalvoMeasurement* measurement)
{
    if (!mDriver || measurement == nullptr)
        return 0.0;
    TalvoSensor* sensor = measurement->GetTalvoSensor();
    const int channel = ChannelOf(sensor);
    if (channel < 0)
        return 0.0;
    const int size = sensor->GetRawSampleSize();
    if (size < 1 || size > 255)
        return 0.0;
    unsigned char* buffer = KestromInterfaceSamplingNs::gOneValueBuffer.data();
    mDriver->SetSampleConfig(channel, 100, size, false, false, true, false);
    int received = 0;
    if (!mDriver->GetOneSample(channel, buffer, size, &received) || received < size)
        return 0.0;
    sensor->ProcessData(buffer, received, true);
    TalvoMeasurementMacro* macro = measurement->GetMacro();
    return macro != nullptr ? macro->GetPoint().y() : 0.0;
}

unsigned int KestromInterface::GetValidityBits(TalvoSensor* sensor)
{
    const int channel = ChannelOf(sensor);
    if (!mDriver || channel < 0)
        return ~0u;
    if (sensor->GetSensorID() == 1128) {
        unsigned char sample[7] = {};
        int received = 0;
        if (!mDriver->GetOneSample(channel, sample, 7, &received) || received < 7)
            return ~0u;
        return (sample[4] >> 4) & 3;
    }
    const int size = sensor->GetValidityBitsSize();
    if (size == 0)
        return ~0u;
    quint64 bits = 0;
    if (!mDriver->GetValidMeasurements(channel, size, &bits))
        return ~0u;
    if (sensor->GetSensorID() == 1129)
        return unsigned((bits >> 4) & 3);
    return unsigned(bits);
}

double KestromInterface::ValidateSamplePeriod(TalvoSensor* sensor, double period, bool frameMode)
{
    if (ChannelOf(sensor) < 0)
        return 0.0;
    if (frameMode && sensor->SupportsTrigger()) {
        const double fastest = std::max(sensor->GetFastestSamplePeriod(false, true), period);
        const double units = double(int(fastest * 10000000.0 + 0.001));
        for (double entry : KestromInterfaceSamplingNs::kHardwareTriggerPeriods)
            if (entry >= units)
                return entry / 10000000.0;
        return 0.1;
    }
    if (GetInterfaceType() == 6) {
        const double grid = double(qint64(period * 20000.0 + 0.001)) / 20000.0;
        return std::max(grid, sensor->GetSensorID() == 2001 ? 0.00002 : 0.00005);
    }
    const double grid = double(qint64(period * 1000.0 + 0.001)) / 1000.0;
    return std::max(grid, 0.001);
}
