#include "interface/wireless/BLEInterface.h"

#include "interface/ZInterfaceLog.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace BLEInterfaceSensorServicesNs {

constexpr int kConstantRecord = 28;
constexpr int kISERecord = 29;
constexpr int kPhotogateCalRecord = 2;

// Reads a record of the non-volatile storage through the burst buffer.
bool ReadRecord(TalvoBLEDriver& driver, int record, void* data, int length)
{
    if (!driver.XferBurstRam(true, 3, record, length, nullptr)) {
        qCDebug(lcInterface) << "Failed to transfer calibration data from non-volatile storage to burst RAM";
        return false;
    }
    if (!driver.DoBurstReadTransfer(data, length)) {
        qCDebug(lcInterface) << "Failed to read cal data from the burst RAM";
        return false;
    }
    return true;
}

qint32 ReadInt32(const unsigned char* bytes)
{
    return qint32(
        quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24));
}

} // namespace BLEInterfaceSensorServicesNs

bool BLEInterface::ReadSensorFactoryCalData(int channel, int count, QVector<double>& values)
{
    using namespace BLEInterfaceSensorServicesNs;
    if (!IsDeviceReady() || count <= 0)
        return false;
    const int type = GetInterfaceType();
    if (type == 1048) {
        double stored[2] = {};
        if (!ReadRecord(*d->mDriver, kPhotogateCalRecord, stored, 16))
            return false;
        values.append(stored[0]);
        values.append(stored[1]);
        return true;
    }
    const int length = 16 * count;
    std::vector<unsigned char> bytes(size_t(length), 0);
    if (type == 1024) {
        const unsigned char command[] = { 0xCB, 0x01, static_cast<unsigned char>(length & 0xFF), 0x00 };
        if (!d->mDriver->XferKestromSpiData(channel, command, 4, bytes.data(), length)) {
            qCDebug(lcInterface) << "Failed to read factory calibration data from the sensor";
            return false;
        }
        TalvoSensor* sensor = SensorAt(channel);
        if (sensor != nullptr && sensor->GetSensorID() == 266) {
            double value = 0.0;
            std::memcpy(&value, bytes.data(), 8);
            values.append(value);
            return true;
        }
        for (int offset = 0; offset + 4 <= length; offset += 4)
            values.append(ReadInt32(bytes.data() + offset) / 65536.0);
        return true;
    }
    if (!ReadRecord(*d->mDriver, channel + 2, bytes.data(), length))
        return false;
    QVector<double> read;
    for (int offset = 0; offset + 4 <= length; offset += 4) {
        float number = 0.0f;
        std::memcpy(&number, bytes.data() + offset, 4);
        read.append(double(number));
    }
    for (int point = 0; point + 4 <= read.size(); point += 4) {
        const double raw1 = read[point];
        const double value1 = read[point + 1];
        const double raw2 = read[point + 2];
        const double value2 = read[point + 3];
        if (raw1 == raw2 || value1 == value2) {
            qCDebug(lcInterface, "Invalid calibration values: %f->%f, %f->%f", raw1, value1, raw2, value2);
            return false;
        }
    }
    values += read;
    return true;
}

bool BLEInterface::ReadConstantValueFromSensor(double& value)
{
    if (!IsDeviceReady())
        return false;
    double stored = 0.0;
    if (!d->mDriver->XferBurstRam(true, 3, BLEInterfaceSensorServicesNs::kConstantRecord, 8, nullptr)
        || !d->mDriver->DoBurstReadTransfer(&stored, 8))
        return false;
    value = stored;
    return true;
}

bool BLEInterface::WriteConstantValueToSensor(double value)
{
    if (!IsDeviceReady())
        return false;
    return d->mDriver->DoBurstWriteTransfer(&value, 8)
        && d->mDriver->XferBurstRam(false, 3, BLEInterfaceSensorServicesNs::kConstantRecord, 8, nullptr);
}

bool BLEInterface::RemoveConstantValueFromSensor()
{
    return IsDeviceReady() && d->mDriver->DeleteNVR(BLEInterfaceSensorServicesNs::kConstantRecord);
}

bool BLEInterface::UpdateStoredSensorProperties()
{
    const int type = GetInterfaceType();
    TalvoSensor* first = SensorAt(0);
    if ((type != 1069 && type != 1026) || first == nullptr || !IsDeviceReady())
        return false;
    for (Drovek::IMeasurement* measurement : first->ISEMeasurements()) {
        if (!measurement->IsEnabled() || measurement->IsInternal())
            continue;
        const unsigned char id = static_cast<unsigned char>(measurement->GetMeasurementID());
        if (!d->mDriver->WriteNVR(BLEInterfaceSensorServicesNs::kISERecord, &id, 1)) {
            qCDebug(lcInterface) << "Failed to write the ISE meas ID to the non-volatile storage";
            return false;
        }
        return true;
    }
    return false;
}

bool BLEInterface::ReadRawUserCalDataFromSensor(int channel, int length, void* data)
{
    if (!IsDeviceReady() || length < 0)
        return false;
    const unsigned char command[] = { 0xCB, 0xC5, static_cast<unsigned char>(length & 0xFF),
        static_cast<unsigned char>((length >> 8) & 0xFF) };
    if (!d->mDriver->XferKestromSpiData(channel, command, 4, data, length)) {
        qCDebug(lcInterface) << "Failed to read user calibration data from the sensor";
        return false;
    }
    return true;
}

bool BLEInterface::WriteRawUserCalDataToSensor(int channel, int length, const void* data)
{
    if (!IsDeviceReady())
        return false;
    if (GetInterfaceType() != 1024) {
        SaveUserCalForChannel(channel);
        return true;
    }
    const unsigned char command[] = { 0xC3, 0xC5, static_cast<unsigned char>(length & 0xFF),
        static_cast<unsigned char>((length >> 8) & 0xFF) };
    if (!d->mDriver->XferKestromSpiData(channel, command, 4, nullptr, 0))
        return false;
    if (!d->mDriver->XferKestromSpiData(channel, data, length, nullptr, 0)) {
        qCDebug(lcInterface) << "Failed to write user calibration data to the sensor";
        return false;
    }
    return true;
}

bool BLEInterface::TareSensor(int channel)
{
    if (!IsDeviceReady())
        return false;
    const int type = GetInterfaceType();
    if (type == 1024) {
        const unsigned char tare = 0x0E;
        return d->mDriver->XferKestromSpiData(channel, &tare, 1, nullptr, 0);
    }
    if (type == 1068) {
        const bool discharged = d->mDriver->ChargeSensorDischarge();
        // The new zero is read once the charge has settled (500 ms), by the
        // next poll, so that nobody waits here.
        d->mTareReadDueTick = TalvoHardware::TickCount() + 500;
        return discharged;
    }
    return false;
}

void BLEInterface::ReadTareSampleWhenDue()
{
    if (d->mTareReadDueTick == 0 || TalvoHardware::TickCount() < d->mTareReadDueTick || !IsDeviceReady())
        return;
    d->mTareReadDueTick = 0;
    TalvoSensor* sensor = SensorAt(0);
    if (sensor == nullptr)
        return;
    unsigned char sample[2] = {};
    if (d->mDriver->ReadOneSample(0, sample, 2))
        sensor->ProcessData(sample, 2, true);
}

bool BLEInterface::ReadSpiDataFromSensor(int channel, int length, void* data)
{
    return IsDeviceReady() && d->mDriver->XferKestromSpiData(channel, nullptr, 0, data, length);
}

bool BLEInterface::WriteSpiDataToSensor(int channel, int length, const void* data)
{
    return IsDeviceReady() && d->mDriver->XferKestromSpiData(channel, data, length, nullptr, 0);
}

bool BLEInterface::ReadOneSpiSampleFromSensor(int channel, int length, void* data)
{
    const unsigned char command = 0x21;
    return IsDeviceReady() && d->mDriver->XferKestromSpiData(channel, &command, 1, data, length);
}

bool BLEInterface::SetDigitalAdapterMode(TalvoSensor* sensor, int mode, int modeBytes)
{
    const int channel = ChannelIndexOf(sensor);
    if (channel < 0 || !IsDeviceReady())
        return false;
    const int type = GetInterfaceType();
    if (type == 1048)
        return d->mDriver->SetPortivaMode(mode);
    if (type != 1024)
        return false;
    const unsigned char command[]
        = { 0x09, static_cast<unsigned char>(mode & 0xFF), static_cast<unsigned char>((mode >> 8) & 0xFF) };
    return d->mDriver->XferKestromSpiData(channel, command, modeBytes == 2 ? 3 : 2, nullptr, 0);
}

unsigned int BLEInterface::GetValidityBits(TalvoSensor* sensor)
{
    const unsigned int unavailable = 0xFFFFFFFFu;
    if (sensor == nullptr || !IsDeviceReady())
        return unavailable;
    const int channel = ChannelIndexOf(sensor);
    if (channel < 0)
        return unavailable;
    if (sensor->GetSensorID() == 2055) {
        const int status = d->mDriver->GetPortivaStatus();
        if (status == -1)
            return unavailable;
        return (status & 0x10) != 0 ? 15u : 11u;
    }
    if (sensor->GetSensorID() == 1128) {
        unsigned char sample[8] = {};
        if (!d->mDriver->ReadOneSample(channel, sample, 7))
            return unavailable;
        return (sample[4] >> 4) & 3u;
    }
    const int size = sensor->GetValidityBitsSize();
    if (size == 0)
        return unavailable;
    // The answer word holds 8 bytes; a longer validity length is refused.
    if (size > 8)
        return unavailable;
    unsigned char word[8] = {};
    const unsigned char command = 0x40;
    if (!d->mDriver->XferKestromSpiData(channel, &command, 1, word, size))
        return unavailable;
    if (sensor->GetSensorID() == 1129)
        return (word[0] >> 4) & 3u;
    return quint32(word[0]) | (quint32(word[1]) << 8) | (quint32(word[2]) << 16) | (quint32(word[3]) << 24);
}
