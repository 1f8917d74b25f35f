#include "interface/wireless/BLEInterface.h"

#include "base/timers/ZSystemUtility.h"
#include "interface/ZInterfaceLog.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <algorithm>

namespace BLEInterfaceTriggerNs {

// The trigger block of the wired-sensor adapter: five little-endian words
// after the request byte 0x0A.
void PutTriggerBlock(unsigned char* block, int level, int pre, int post, int control)
{
    const int words[] = { level, pre, post, 0xFFFF, control };
    for (int index = 0; index < 5; ++index) {
        block[1 + 2 * index] = static_cast<unsigned char>(words[index] & 0xFF);
        block[2 + 2 * index] = static_cast<unsigned char>((words[index] >> 8) & 0xFF);
    }
}

// The device's trigger kind for a trigger mode.
int TriggerKind(int mode)
{
    switch (mode) {
    case 2:
    case 4:
        return 2;
    case 3:
    case 5:
        return 3;
    default:
        return 1;
    }
}

qint32 ReadInt32(const unsigned char* bytes)
{
    return qint32(
        quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24));
}

} // namespace BLEInterfaceTriggerNs

bool BLEInterface::SetupHardwareTrigger()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr || !IsDeviceReady())
        return true;
    TalvoTriggerState& state = hub->TriggerState();
    auto* triggerMeasurement = dynamic_cast<TalvoMeasurement*>(state.GetSource());
    const int type = GetInterfaceType();
    double gain = 1.0;
    double offset = 0.0;
    int triggerChannel = -1;
    TalvoSensor* triggerSensor = nullptr;
    TalvoMeasurement* root = nullptr;
    bool forcePlatform = false;

    if (triggerMeasurement != nullptr && triggerMeasurement->GetMeasurementID() == 10
        && (type == 1059 || type == 1060)) {
        forcePlatform = true;
        triggerSensor = triggerMeasurement->GetTalvoSensor();
        gain = 10.0;
        offset = 12000.0;
        int offsets[4] = { 0, 0, 0, 0 };
        if (TalvoSensor* first = SensorAt(0)) {
            for (TalvoMeasurement* measurement : first->TalvoMeasurements()) {
                const int id = measurement->GetMeasurementID();
                if (id >= 5 && id <= 8)
                    offsets[id - 5] = int(10.0 * measurement->GetOffsetZeroValue());
            }
        }
        d->mDriver->ForcePlatformSetTriggerOffsets(offsets[0], offsets[1], offsets[2], offsets[3]);
        state.SetUsingHardwareTrigger(false);
        triggerChannel = 0;
        root = triggerMeasurement;
    } else {
        if (ChannelCount() == 0) {
            state.SetUsingHardwareTrigger(false);
            return true;
        }
        bool anySupports = false;
        for (int index = 0; index < ChannelCount(); ++index) {
            TalvoSensor* sensor = SensorAt(index);
            if (sensor == nullptr || !sensor->SupportsTrigger())
                continue;
            anySupports = true;
            if (triggerMeasurement != nullptr && triggerMeasurement->GetTalvoSensor() == sensor) {
                triggerChannel = index;
                triggerSensor = sensor;
                if (TalvoMeasurementMacro* macro = triggerMeasurement->GetMacro())
                    root = macro->GetRootMeasurement(&gain, &offset);
                break;
            }
        }
        state.SetUsingHardwareTrigger(false);
        if (!anySupports)
            return true;
    }

    if (root != nullptr && triggerSensor != nullptr) {
        int mode = state.GetMode();
        if (gain < 0.0 && (mode == 2 || mode == 3))
            mode = mode == 2 ? 3 : 2;
        const double rawLevel = state.GetLevel() * gain + offset;
        const double period = triggerSensor->GetSamplePeriod(true);
        int pre = period > 0.0 ? int(state.GetPreTriggerSize() / period) : 0;
        int post = period > 0.0 ? int(state.GetPostTriggerSize() / period) : 0;
        const int most = triggerSensor->GetMaxBurstSamples();
        if (pre > most) {
            pre = most;
            post = 0;
        } else if (pre + post > most) {
            post = most - pre;
        }
        if (type == 1024) {
            const int rawIndex = triggerSensor->GetRawMeasurementIndex(triggerMeasurement);
            unsigned char block[11] = { 0x0A };
            if (rawIndex >= 0) {
                const int control = (rawIndex & 0x0F) + (mode == 1 ? 0x90 : mode == 2 ? 0x30 : 0x10);
                BLEInterfaceTriggerNs::PutTriggerBlock(block, int(rawLevel), pre, post, control);
                if (!d->mDriver->SetSampleConfig(triggerChannel, 1000, 1, true))
                    return false;
            } else {
                BLEInterfaceTriggerNs::PutTriggerBlock(block, 0, 0, 0, 0);
            }
            d->mDriver->XferSingleKestromSpiData(triggerChannel, block, 1, nullptr, 0);
            if (!d->mDriver->XferSingleKestromSpiData(triggerChannel, block + 1, 10, nullptr, 0))
                return false;
            state.SetUsingHardwareTrigger(true);
            return true;
        }
        const int rawIndex = forcePlatform ? 5 : triggerSensor->GetRawMeasurementIndex(root);
        if (!d->mDriver->SetTriggerMode(
                triggerChannel, BLEInterfaceTriggerNs::TriggerKind(mode), int(rawLevel), pre, post, rawIndex))
            return false;
        state.SetUsingHardwareTrigger(true);
        return true;
    }

    // No trigger wanted.
    if (type == 1024) {
        unsigned char block[11] = { 0x0A };
        BLEInterfaceTriggerNs::PutTriggerBlock(block, 0, 0, 0, 0);
        d->mDriver->XferSingleKestromSpiData(0, block, 1, nullptr, 0);
        d->mDriver->XferSingleKestromSpiData(0, block + 1, 10, nullptr, 0);
        return true;
    }
    TalvoSensor* first = SensorAt(0);
    if (first != nullptr && first->GetFastestSamplePeriod(true, false) > first->GetSamplePeriod(true)) {
        const double period = first->GetSamplePeriod(true);
        const int samples = period > 0.0 ? int(state.GetPostTriggerSize() / period) : 0;
        d->mDriver->SetTriggerMode(0, 1, 0, 0, std::min(first->GetMaxBurstSamples(), samples), 0);
    } else {
        d->mDriver->SetTriggerMode(0, 0, 0, 0, 100, 0);
    }
    return true;
}

// Data of the armed trigger's sensor.
void BLEInterface::HandleTriggeredData(int channel, TalvoSensor* sensor, int bytes)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return;
    TalvoTriggerState& state = hub->TriggerState();
    unsigned char* buffer = d->mSampleBuffer.data();
    if (GetInterfaceType() != 1024) {
        hub->BurstDataRead.Fire(0);
        state.SetTriggered(true);
        state.SetTriggerTime(state.GetPreTriggerSize());
        sensor->ProcessData(buffer, bytes, false);
        return;
    }
    int found = -1;
    for (int index = 0; index < bytes; ++index) {
        if ((buffer[index] & 1) != 0) {
            found = index;
            break;
        }
    }
    if (found < 0)
        return;
    state.SetTriggered(true);
    d->mDriver->StopSampling();
    const unsigned char status = 0x0B;
    unsigned char reply[12] = {};
    if (!d->mDriver->XferSingleKestromSpiData(channel, &status, 1, reply, 12))
        return;
    const double period = sensor->GetSamplePeriod(true);
    if (period <= 0.0)
        return;
    const int last = BLEInterfaceTriggerNs::ReadInt32(reply + 6);
    const int post = int(state.GetPostTriggerSize() / period);
    const int pre = int(state.GetPreTriggerSize() / period);
    state.SetTriggerTime(period * (last - post));
    const int count = std::min(post + pre, sensor->GetMaxBurstSamples()) * sensor->GetRawSampleSize();
    unsigned char area[4]
        = { static_cast<unsigned char>((-count) & 0xFF), static_cast<unsigned char>(((-count) >> 8) & 0xFF),
              static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF) };
    const unsigned char read = 0x0C;
    if (!d->mDriver->XferSingleKestromSpiData(channel, &read, 1, area, 4))
        return;
    const int available = std::min(int(area[2] | (area[3] << 8)), sSampleBufferSize);
    hub->BurstDataRead.Fire(0);
    sensor->ProcessData(buffer, available, false);
    sensor->SetTriggerFrameDone(true);
}

bool BLEInterface::SupportsHardwareTrigger(const TalvoMeasurement* measurement, bool* fast)
{
    if (measurement == nullptr || measurement->GetTalvoSensor() == nullptr)
        return false;
    const double period = measurement->GetTalvoSensor()->GetSamplePeriod(false);
    if (fast != nullptr)
        *fast = period <= 0.01;
    return period < 0.1;
}

bool BLEInterface::DetermineTimeOffset(int*)
{
    if (!IsDeviceReady())
        return false;
    if (GetUsbDriver() != nullptr)
        return true;
    d->mSyncInProgress = true;
    d->mSyncStartTime = QDateTime::fromMSecsSinceEpoch(qint64(ZSystemUtility::GetWallClockMilliseconds()));
    return d->mDriver->SyncStartSyncEvents(200, 31000, 0);
}

void BLEInterface::DetermineTimeOffset()
{
    DetermineTimeOffset(nullptr);
}

bool BLEInterface::IsSynchronizingTime() const
{
    return d->mSyncInProgress.load();
}

QDateTime BLEInterface::GetLastTimeSync() const
{
    return d->mSyncStartTime;
}

bool BLEInterface::StartAdvertSync(const QString& name)
{
    if (!IsDeviceReady())
        return false;
    d->mSavedPortName = d->mDriver->GetPortName();
    d->mDriver->SyncStartScan(name);
    d->mDriver->SetEventHandler(nullptr);
    d->mDriver->Disconnect();
    return true;
}

bool BLEInterface::StopAdvertSync(QVector<unsigned int>& stamps)
{
    if (!IsDeviceReady())
        return false;
    d->mDriver->Connect(d->mSavedPortName);
    d->mDriver->SetEventHandler(this);
    d->mDriver->SyncStopScan();
    QVector<unsigned int> list;
    if (d->mDriver->SyncReadScanTStamps(false, list))
        stamps += list;
    list.clear();
    if (d->mDriver->SyncReadScanTStamps(true, list))
        stamps += list;
    return true;
}
