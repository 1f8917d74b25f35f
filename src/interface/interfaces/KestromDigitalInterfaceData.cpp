#include "interface/interfaces/KestromDigitalInterface.h"

#include "hwresource/DatasheetManager.h"
#include "hwresource/NameValuePairVector.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QThread>
#include <QtEndian>

namespace KestromDigitalInterfaceDataNs {

constexpr int kDataOverflowError = 3;

bool IsMotion(int sensorID)
{
    return sensorID == 1130 || sensorID == 2048 || sensorID == 21130 || sensorID == 23012;
}

bool IsRotary(int sensorID)
{
    return sensorID == 1131 || sensorID == 2047 || sensorID == 21131 || sensorID == 23013;
}

// Sensors whose own macros decode the adapter's time and counts.
bool DecodesItself(int sensorID)
{
    return sensorID == 21130 || sensorID == 23012 || sensorID == 21131 || sensorID == 23013;
}

} // namespace KestromDigitalInterfaceDataNs

bool KestromDigitalInterface::PreStartSampling()
{
    for (int index = 0; index < GetChannelCount(); ++index)
        if (TalvoSensor* sensor = GetChannel(index)->GetTalvoSensor())
            sensor->StartSampling();
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoDigitalInterface* timers
        = hub != nullptr && hub->HasTalvoDigitalInterface() ? hub->GetTalvoDigitalInterface() : nullptr;
    const auto inUse = [&](TalvoInterfaceChannel* channel) {
        return channel->GetSensor() != nullptr
            || (timers != nullptr && timers->IsChannelUsedByCustomTimer(channel));
    };
    for (DigitalAdapterSlot& slot : mAdapterSlots) {
        slot.mLastLevels = -1;
        slot.mTimeBase = 0.0;
        slot.mLastCountTime = 0.0;
        if (!SlotFits(slot))
            return true;
        TalvoSensor* adapter = slot.mAdapter;
        for (int input = 0; input < slot.mInputs.size(); ++input) {
            DigitalAdapterInput& state = slot.mInputs[input];
            TalvoSensor* sensor = GetChannel(slot.mFirstChannel + input)->GetTalvoSensor();
            state.mIsCounter = sensor != nullptr && sensor->IsDigitalCounter();
            const double adapterPeriod = adapter != nullptr ? adapter->GetSamplePeriod(true) : 0.0;
            state.mCountsPerValue = state.mIsCounter && adapterPeriod > 0.0
                ? int(sensor->GetSamplePeriod(true) / adapterPeriod)
                : 0;
            state.mCountSum = 0;
            state.mCountsGathered = 0;
        }
        if (adapter == nullptr)
            continue;
        auto* owner = dynamic_cast<TalvoInterface*>(adapter->GetInterface());
        const auto hasSensorOrProbe = [&](int input) {
            if (input >= slot.mInputs.size())
                return false;
            TalvoInterfaceChannel* channel = GetChannel(slot.mFirstChannel + input);
            return channel->GetSensor() != nullptr || channel->GetDigitalProbeID() != 0;
        };
        const auto secondInputFree
            = [&]() { return slot.mInputs.size() > 1 && !inUse(GetChannel(slot.mFirstChannel + 1)); };
        switch (adapter->GetSensorID()) {
        case 1129: {
            slot.mEntriesPerRecord = 1;
            slot.mRecordSize = 7;
            int mode = 1;
            if (TalvoSensor* first = GetChannel(slot.mFirstChannel)->GetTalvoSensor()) {
                if (KestromDigitalInterfaceDataNs::IsMotion(first->GetSensorID()))
                    mode = 2;
                else if (KestromDigitalInterfaceDataNs::IsRotary(first->GetSensorID()))
                    mode = first->GetResolution() <= 360 ? 3 : 4;
            }
            if (owner != nullptr)
                owner->SetDigitalAdapterMode(adapter, mode, 1);
            break;
        }
        case 266: {
            slot.mEntriesPerRecord = 5;
            slot.mRecordSize = 16;
            int mode = 5;
            for (int input = 0; input < slot.mInputs.size(); ++input) {
                if (slot.mInputs.at(input).mIsCounter) {
                    ++slot.mRecordSize;
                    mode |= 16 << input;
                }
            }
            if (hasSensorOrProbe(3))
                mode |= 0x200;
            if (secondInputFree())
                mode |= 0x100;
            if (owner != nullptr)
                owner->SetDigitalAdapterMode(adapter, mode, 2);
            adapter->SetRawSampleSize(slot.mRecordSize);
            break;
        }
        case 2055: {
            int mode = secondInputFree() ? 1 : 3;
            if (hasSensorOrProbe(3))
                mode |= 4;
            if (owner != nullptr)
                owner->SetDigitalAdapterMode(adapter, mode, 2);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void KestromDigitalInterface::SendEvent(double time, int count, int channel, unsigned char state)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr || !hub->HasTalvoDigitalInterface())
        return;
    DigitalEventRecord record;
    record.time = time;
    record.count = count;
    record.channel = GetChannel(channel);
    record.state = state;
    hub->GetTalvoDigitalInterface()->ProcessData(record);
}

void KestromDigitalInterface::GatherCount(DigitalAdapterSlot& slot, int input, int count)
{
    TalvoSensor* sensor = GetChannel(slot.mFirstChannel + input)->GetTalvoSensor();
    if (sensor == nullptr)
        return;
    DigitalAdapterInput& state = slot.mInputs[input];
    state.mCountSum += count;
    state.mCountsGathered += 1;
    if (state.mCountsGathered < state.mCountsPerValue)
        return;
    unsigned char bytes[2];
    qToLittleEndian<quint16>(quint16(state.mCountSum & 0xFFFF), bytes);
    sensor->ProcessData(bytes, 2, false);
    state.mCountSum = 0;
    state.mCountsGathered = 0;
}

bool KestromDigitalInterface::ProcessData(
    TalvoSensor* adapter, unsigned char* data, int length, bool oneValue)
{
    if (adapter == nullptr || data == nullptr)
        return false;
    for (DigitalAdapterSlot& slot : mAdapterSlots) {
        if (slot.mAdapter != adapter)
            continue;
        if (!SlotFits(slot))
            return false;
        switch (adapter->GetSensorID()) {
        case 1128:
        case 1129:
            DecodeTwoInputRecords(slot, data, length, oneValue);
            break;
        case 266:
            DecodePortivaRecords(slot, data, length);
            break;
        case 2055:
            DecodeFourInputEntries(slot, data, length);
            break;
        default:
            break;
        }
        return true;
    }
    return false;
}

void KestromDigitalInterface::DecodeTwoInputRecords(
    DigitalAdapterSlot& slot, const unsigned char* data, int length, bool oneValue)
{
    constexpr int kRecord = 7;
    if (length < kRecord || slot.mInputs.size() < 2)
        return;
    if (slot.mLastLevels < 0)
        slot.mLastLevels = data[4] & 3;
    TalvoSensor* first = GetChannel(slot.mFirstChannel)->GetTalvoSensor();
    const bool selfDecoding
        = first != nullptr && KestromDigitalInterfaceDataNs::DecodesItself(first->GetSensorID());
    for (int at = 0; at + kRecord <= length; at += kRecord) {
        const unsigned char* record = data + at;
        if (selfDecoding) {
            unsigned char head[4] = { record[0], record[1], record[2], record[3] };
            first->ProcessData(head, 4, oneValue);
            continue;
        }
        const double time = double(qFromLittleEndian<qint32>(record)) / 500000.0;
        const int levels = record[4];
        for (int input = 0; input < 2; ++input) {
            const int mask = 1 << input;
            const int count = input == 0 ? record[6] : record[5];
            if (!slot.mInputs.at(input).mIsCounter) {
                if ((levels & mask) != (slot.mLastLevels & mask))
                    SendEvent(time, count, slot.mFirstChannel + input,
                        (levels & mask) != 0 ? DigitalEventRecord::Unblocked : DigitalEventRecord::Blocked);
            } else {
                GatherCount(slot, input, count);
            }
        }
        slot.mLastLevels = levels;
    }
}

void KestromDigitalInterface::DecodePortivaRecords(
    DigitalAdapterSlot& slot, const unsigned char* data, int length)
{
    if (length != 0 && slot.mLastLevels < 0)
        slot.mLastLevels = data[0] & 0xF;
    if (slot.mInputs.size() != 4 || slot.mRecordSize <= 0 || length < slot.mRecordSize)
        return;
    for (int at = 0; at + slot.mRecordSize <= length; at += slot.mRecordSize) {
        const unsigned char* record = data + at;
        int next = 1;
        for (int input = 0; input < 4; ++input)
            if (slot.mInputs.at(input).mIsCounter)
                GatherCount(slot, input, record[next++]);
        for (int entry = 0; entry < slot.mEntriesPerRecord && next + 3 <= slot.mRecordSize;
             ++entry, next += 3) {
            const int flags = record[next];
            const int value = qFromLittleEndian<quint16>(record + next + 1);
            if ((flags & 0x20) != 0) {
                qCDebug(lcInterface) << "Portiva hardware overflow error";
                TalvoInterface::StopSampling();
                if (TalvoHardware* hub = TalvoHardware::Instance()) {
                    Drovek::ErrorEventArgs args(
                        KestromDigitalInterfaceDataNs::kDataOverflowError, GetInterfaceType());
                    args.mStopCollection = true;
                    hub->HardwareError.Fire(*hub, args);
                }
            }
            if ((flags & 0x10) != 0) {
                slot.mTimeBase = value * 0.065536;
            } else if ((flags & 0x02) != 0) {
                const int input = (flags >> 2) & 3;
                if (!slot.mInputs.at(input).mIsCounter)
                    SendEvent(value / 1000000.0 + slot.mTimeBase, 0, slot.mFirstChannel + input,
                        (flags & 1) != 0 ? DigitalEventRecord::Blocked : DigitalEventRecord::Unblocked);
            }
        }
    }
}

void KestromDigitalInterface::DecodeFourInputEntries(
    DigitalAdapterSlot& slot, const unsigned char* data, int length)
{
    constexpr int kEntry = 3;
    if (length <= 0)
        return;
    if (slot.mLastLevels < 0)
        slot.mLastLevels = length >= 2 ? qFromLittleEndian<quint16>(data) : data[0];
    const int inputs = std::min<int>(slot.mInputs.size(), 4);
    for (int at = 0; at + kEntry <= length; at += kEntry) {
        const int flags = data[at];
        if ((flags & 0x10) != 0)
            slot.mTimeBase += 0.196608;
        const int levels = flags & 0xF;
        const int changed = (levels ^ slot.mLastLevels) & 0xF;
        slot.mLastLevels = levels;
        const double time = qFromLittleEndian<quint16>(data + at + 1) * 0.000003 + slot.mTimeBase;
        for (int input = 0; input < inputs; ++input) {
            const int mask = 1 << input;
            if ((changed & mask) == 0)
                continue;
            if (!slot.mInputs.at(input).mIsCounter)
                SendEvent(time, 0, slot.mFirstChannel + input,
                    (levels & mask) != 0 ? DigitalEventRecord::Blocked : DigitalEventRecord::Unblocked);
            else if ((levels & mask) != 0)
                slot.mInputs[input].mCountSum += 1;
        }
        for (int input = 0; input < inputs; ++input) {
            DigitalAdapterInput& state = slot.mInputs[input];
            TalvoSensor* sensor = GetChannel(slot.mFirstChannel + input)->GetTalvoSensor();
            if (!state.mIsCounter || sensor == nullptr || time - slot.mLastCountTime < 1.0)
                continue;
            slot.mLastCountTime += 1.0;
            unsigned char bytes[2];
            qToLittleEndian<quint16>(quint16(state.mCountSum & 0xFFFF), bytes);
            sensor->ProcessData(bytes, 2, false);
            state.mCountSum = 0;
        }
    }
}

double KestromDigitalInterface::ReadOneValue(TalvoMeasurement* measurement)
{
    if (measurement == nullptr || measurement->GetTalvoSensor() == nullptr)
        return 0.0;
    TalvoSensor* sensor = measurement->GetTalvoSensor();
    TalvoInterfaceChannel* channel = ChannelList().FindChannel(sensor);
    const int index = GetChannelIndex(channel);
    if (index < 0)
        return 0.0;
    int input = 0;
    TalvoSensor* adapter = GetAdapterAtChannel(index, input);
    auto* owner = adapter != nullptr ? dynamic_cast<TalvoInterface*>(adapter->GetInterface()) : nullptr;
    if (owner == nullptr)
        return 0.0;
    const DigitalAdapterSlot* found = nullptr;
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        if (slot.mAdapter == adapter && slot.mRecordSize != 0) {
            found = &slot;
            break;
        }
    }
    if (found == nullptr || found->mRecordSize < 1 || found->mRecordSize > 32)
        return 0.0;
    unsigned char buffer[32] = {};
    const int size = found->mRecordSize;
    owner->ReadOneSpiSampleFromSensor(found->mPort, size, buffer);
    if (sensor->GetSensorID() == 23012 || sensor->GetSensorID() == 21130)
        QThread::msleep(20);
    ProcessData(adapter, buffer, size, true);
    TalvoMeasurementMacro* macro = measurement->GetMacro();
    return macro != nullptr ? macro->GetPoint().y() : 0.0;
}

void KestromDigitalInterface::PollForConnections()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    int index = 0;
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        unsigned int bits = 0;
        if (slot.mAdapter != nullptr && slot.mAdapter->IsSensorConnected()) {
            if (auto* owner = dynamic_cast<TalvoInterface*>(slot.mAdapter->GetInterface()))
                bits = owner->GetValidityBits(slot.mAdapter);
        }
        for (int input = 0; input < slot.mInputs.size() && index < GetChannelCount(); ++input, ++index) {
            TalvoInterfaceChannel* channel = GetChannel(index);
            if (!channel->HasPlugDetect())
                continue;
            const bool present = input < 32 && (bits & (1u << input)) != 0;
            if (present == channel->IsPlugDetected())
                continue;
            channel->SetPlugDetected(present);
            if (hub == nullptr)
                continue;
            if (hub->HasTalvoDigitalInterface())
                hub->GetTalvoDigitalInterface()->UpdateCustomTimerMeasurementValidity();
            if (TalvoSensor* sensor = channel->GetTalvoSensor()) {
                Drovek::SensorEventArgs args(sensor);
                (present ? hub->SensorConnected : hub->SensorDisconnected).Fire(*hub, args);
            }
            Drovek::ChannelEventArgs args(channel);
            (present ? hub->ChannelPlugged : hub->ChannelUnplugged).Fire(*hub, args);
        }
    }
}

bool KestromDigitalInterface::IsConnectedToChannel(Drovek::IInterfaceChannel* channel)
{
    TalvoSensor* adapter = GetDigitalAdapterForSensor(channel);
    if (adapter == nullptr || !adapter->IsSensorConnected())
        return false;
    return TalvoInterface::IsConnectedToChannel(channel);
}

bool KestromDigitalInterface::IsSensorConnected(Drovek::IInterfaceChannel* channel)
{
    int input = 0;
    TalvoSensor* adapter = GetDigitalAdapterForSensor(channel, input);
    if (adapter == nullptr || !adapter->IsSensorConnected())
        return false;
    Drovek::ISensor* sensor = channel->GetSensor();
    if (sensor != nullptr && sensor->GetNumInputs() > 1) {
        const Drovek::InterfaceChannelCollection inputs = GetChannelsForDigitalAdapter(adapter);
        for (int later = input + 1; later < inputs.size(); ++later) {
            Drovek::IInterfaceChannel* next = inputs.at(later);
            if (next->GetSensor() != sensor)
                continue;
            auto* owner = dynamic_cast<TalvoInterface*>(sensor->GetInterface());
            if (owner == nullptr || !owner->TalvoInterface::IsSensorConnected(next))
                return false;
        }
    }
    return TalvoInterface::IsSensorConnected(channel);
}

bool KestromDigitalInterface::GetPossibleSensors(int channelID, NameValuePairVector& sensors)
{
    int input = 0;
    TalvoSensor* adapter = GetAdapterAtChannel(channelID, input);
    if (adapter == nullptr)
        return false;
    int group = 0;
    switch (adapter->GetSensorID()) {
    case 266:
    case 2055:
        group = input == 3 ? 11 : input == 2 ? 12 : 13;
        break;
    case 1128:
        group = 10;
        break;
    case 1129:
        group = 8;
        break;
    default:
        return true;
    }
    DatasheetManager::instance()->GetSensorSummary(group, sensors);
    return true;
}

bool KestromDigitalInterface::ReadPortivaCal(TalvoSensor* adapter, double& spacing)
{
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        if (slot.mAdapter != adapter || adapter == nullptr)
            continue;
        const int id = adapter->GetSensorID();
        auto* owner = dynamic_cast<TalvoInterface*>(adapter->GetInterface());
        if ((id != 266 && id != 2055) || owner == nullptr)
            return false;
        QVector<double> values;
        owner->ReadSensorFactoryCalData(slot.mPort, 1, values);
        double x = 0.0;
        if (id == 266 && !values.isEmpty()) {
            x = values.first();
        } else if (id == 2055 && values.size() >= 2) {
            x = (values.at(0) + values.at(1)) / 2.0;
        } else {
            qCDebug(lcInterface) << "Failed to read factory calibration data from the Portiva\n";
            return false;
        }
        if (x > 0.013 && x < 0.017) {
            spacing = x;
            return true;
        }
        qCDebug(lcInterface) << "Invalid factory calibration value from the Portiva\n";
        return false;
    }
    return false;
}

void KestromDigitalInterface::UpdateFactoryCalibrations()
{
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        TalvoSensor* adapter = slot.mAdapter;
        if (adapter == nullptr || (adapter->GetSensorID() != 266 && adapter->GetSensorID() != 2055)
            || adapter->GetInterface() == nullptr || slot.mFirstChannel < 0
            || slot.mFirstChannel >= GetChannelCount())
            continue;
        TalvoSensor* sensor = GetChannel(slot.mFirstChannel)->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        double spacing = 0.015;
        ReadPortivaCal(adapter, spacing);
        for (TalvoMeasurement* measurement : sensor->TalvoMeasurements())
            if (measurement->IsPhotogateSpacing())
                measurement->SetConstantValue(spacing);
    }
}
