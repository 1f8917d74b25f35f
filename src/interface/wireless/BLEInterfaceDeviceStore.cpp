#include "interface/wireless/BLEInterface.h"

#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <QByteArray>

#include <cstring>

namespace BLEInterfaceDeviceStoreNs {

// Records of the device: user calibration blocks and ranges per channel,
// the chosen ion-selective-electrode measurement.
constexpr int kUserCalRecord = 12;
constexpr int kRangeRecord = 20;
constexpr int kISERecord = 29;
constexpr int kStoredChannels = 8;
// A measurement is added to a block while at most this much is used.
constexpr int kBlockFill = 233;
// The longest block the device gives back.
constexpr int kReadableBlock = 234;
constexpr int kBlockCapacity = 256;

void AppendFloat(QByteArray& block, double value)
{
    const float number = float(value);
    char bytes[4];
    std::memcpy(bytes, &number, 4);
    block.append(bytes, 4);
}

float ReadFloat(const unsigned char* bytes)
{
    float number = 0.0f;
    std::memcpy(&number, bytes, 4);
    return number;
}

} // namespace BLEInterfaceDeviceStoreNs

bool BLEInterface::SaveUserCalForChannel(int channel)
{
    using namespace BLEInterfaceDeviceStoreNs;
    if (channel < 0 || channel >= ChannelCount())
        return false;
    TalvoSensor* sensor = SensorAt(channel);
    if (sensor == nullptr || sensor->TalvoMeasurements().isEmpty())
        return true;
    // Zero offsets are kept; two-point user calibrations come with the
    // sensor's calibration store.
    QByteArray block;
    for (TalvoMeasurement* measurement : sensor->TalvoMeasurements()) {
        if (block.size() > kBlockFill)
            break;
        if (measurement->IsOffsetZero() && block.size() + 6 <= kBlockCapacity) {
            block.append(char(2));
            block.append(char(measurement->GetMeasurementID() & 0xFF));
            AppendFloat(block, measurement->GetOffsetZeroValue());
        }
    }
    if (block.isEmpty())
        return true;
    if (!IsDeviceReady() || !d->mDriver->DoBurstWriteTransfer(block.constData(), block.size())) {
        qCDebug(lcInterface) << "Failed to write user cal data to the burst RAM";
        return false;
    }
    if (!d->mDriver->XferBurstRam(false, 3, kUserCalRecord + channel, block.size(), nullptr)) {
        qCDebug(lcInterface) << "Failed to transfer user calibration data to the non-volatile storage";
        return false;
    }
    return true;
}

bool BLEInterface::SaveUserCalsToDevice()
{
    using namespace BLEInterfaceDeviceStoreNs;
    if (!IsDeviceReady())
        return false;
    for (int channel = 0; channel < ChannelCount() && channel < kStoredChannels; ++channel) {
        SaveUserCalForChannel(channel);
        const int range = GetCurrentRangeIndex(channel);
        if (range < 0)
            continue;
        const unsigned char value = static_cast<unsigned char>(range);
        if (!d->mDriver->WriteNVR(kRangeRecord + channel, &value, 1)) {
            qCDebug(lcInterface) << "Failed to write the current range to the non-volatile storage";
            return false;
        }
    }
    const int type = GetInterfaceType();
    TalvoSensor* first = SensorAt(0);
    if ((type == 1026 || type == 1069) && first != nullptr) {
        for (Drovek::IMeasurement* measurement : first->ISEMeasurements()) {
            if (measurement->IsInternal())
                continue;
            const unsigned char id = static_cast<unsigned char>(measurement->GetMeasurementID());
            if (!d->mDriver->WriteNVR(kISERecord, &id, 1)) {
                qCDebug(lcInterface) << "Failed to write the ISE meas ID to the non-volatile storage";
                return false;
            }
            break;
        }
    }
    return true;
}

bool BLEInterface::RestoreUserCalForChannel(int channel)
{
    using namespace BLEInterfaceDeviceStoreNs;
    if (channel < 0 || channel >= ChannelCount() || !IsDeviceReady())
        return false;
    TalvoSensor* sensor = SensorAt(channel);
    if (sensor == nullptr)
        return false;
    int length = 0;
    if (!d->mDriver->XferBurstRam(true, 3, kUserCalRecord + channel, 254, &length) || length < 1
        || length > kReadableBlock) {
        qCDebug(lcInterface) << "Failed to Read burst RAM";
        return false;
    }
    unsigned char block[kBlockCapacity] = {};
    if (!d->mDriver->DoBurstReadTransfer(block, length)) {
        qCDebug(lcInterface) << "Failed to read user cal data from the burst RAM";
        return false;
    }
    int offset = 0;
    while (offset + 2 <= length) {
        const int kind = block[offset];
        const int id = block[offset + 1];
        TalvoMeasurement* measurement = sensor->FindMeasurement(id);
        if (measurement == nullptr) {
            qCDebug(lcInterface, "Warning: Unexpected user cal measurement restore ID: chan=%d, id=%d",
                channel, id);
            return false;
        }
        // Entry lengths include the type and ID bytes; an entry cut off by
        // the block's end is not read.
        const int size = kind == 1 ? 18 : kind == 2 ? 6 : kind == 3 ? 3 : 0;
        if (size == 0) {
            qCDebug(lcInterface, "Warning: Unexpected user cal data restore: chan=%d, type=0x%02x", channel,
                kind);
            return false;
        }
        if (offset + size > length)
            break;
        if (kind == 2)
            measurement->SetOffsetZeroValue(double(ReadFloat(block + offset + 2)));
        // Two-point calibrations (type 1) and the input they were made for
        // (type 3) are applied once the sensor keeps user calibrations.
        offset += size;
    }
    return true;
}

bool BLEInterface::RestoreUserCalsFromDevice()
{
    using namespace BLEInterfaceDeviceStoreNs;
    if (!IsDeviceReady())
        return false;
    for (int channel = 0; channel < ChannelCount() && channel < kStoredChannels; ++channel) {
        TalvoSensor* sensor = SensorAt(channel);
        if (sensor != nullptr && sensor->SupportsRange()) {
            unsigned char range = 0;
            int received = 0;
            if (d->mDriver->ReadNVR(kRangeRecord + channel, &range, 1, received) && received >= 1)
                SetCurrentRange(channel, range);
            else
                qCDebug(lcInterface)
                    << "Warning: Failed to read the current range from the non-volatile storage";
        }
        RestoreUserCalForChannel(channel);
    }
    const int type = GetInterfaceType();
    TalvoSensor* first = SensorAt(0);
    if ((type != 1026 && type != 1069) || first == nullptr)
        return true;
    unsigned char chosenByte = 0;
    int received = 0;
    if (!d->mDriver->ReadNVR(kISERecord, &chosenByte, 1, received) || received < 1)
        return true;
    const int chosen = chosenByte;
    const Drovek::MeasurementCollection electrodes = first->ISEMeasurements();
    TalvoHardware* hub = TalvoHardware::Instance();
    bool matched = false;
    for (Drovek::IMeasurement* measurement : electrodes) {
        Drovek::MeasurementQueryEventArgs query(measurement, true);
        if (hub != nullptr)
            hub->CanRemoveMeasurement.Fire(*hub, query);
        const bool inUse = query.mAnswer;
        const bool match = measurement->GetMeasurementID() == chosen;
        matched = matched || match;
        if (measurement->IsEnabled() != match || measurement->IsInternal() == match)
            first->ConfigureSensorMeasurmentEnabled(
                measurement->GetMeasurementID(), match, match || !inUse, false, false);
    }
    if (matched && !electrodes.isEmpty() && electrodes.first()->GetMeasurementID() != chosen) {
        for (TalvoMeasurement* measurement : first->TalvoMeasurements())
            measurement->SetIsDefault(measurement->GetMeasurementID() == chosen);
    }
    if (!matched && !electrodes.isEmpty()) {
        Drovek::IMeasurement* head = electrodes.first();
        if (!head->IsEnabled() || head->IsInternal())
            first->ConfigureSensorMeasurmentEnabled(head->GetMeasurementID(), true, true, false, true);
    }
    return true;
}

bool BLEInterface::RestoreConstantsFromDevice()
{
    using namespace BLEInterfaceDeviceStoreNs;
    if (!IsDeviceReady())
        return false;
    for (int channel = 0; channel < ChannelCount() && channel < kStoredChannels; ++channel) {
        TalvoSensor* sensor = SensorAt(channel);
        if (sensor == nullptr || (sensor->GetSensorID() != 2033 && sensor->GetSensorID() != 2090))
            continue;
        TalvoMeasurement* constant = sensor->FindMeasurementByConstType(5);
        if (constant == nullptr)
            continue;
        double value = 0.0;
        if (ReadConstantValueFromSensor(value))
            constant->SetConstantValue(value);
        break;
    }
    return true;
}

bool BLEInterface::RemoveUserCalForChannel(int channel)
{
    if (channel < 0 || !IsDeviceReady() || channel >= ChannelCount())
        return false;
    return d->mDriver->DeleteNVR(BLEInterfaceDeviceStoreNs::kUserCalRecord + channel);
}

bool BLEInterface::RemoveUserCalsFromDevice()
{
    if (!IsDeviceReady())
        return false;
    for (int channel = 0; channel < ChannelCount() && channel < BLEInterfaceDeviceStoreNs::kStoredChannels;
         ++channel)
        RemoveUserCalForChannel(channel);
    d->mDriver->DeleteNVR(BLEInterfaceDeviceStoreNs::kRangeRecord);
    return true;
}
