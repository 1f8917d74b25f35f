#include "interface/wireless/BLEInterface.h"

#include "base/log/ZAssert.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/IOutput.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <QStringList>

#include <algorithm>

namespace BLEInterfaceSamplingNs {

// Periods a hardware trigger can run at, in 0.1 us.
constexpr int kTriggerPeriods[] = { 10, 20, 25, 40, 50, 100, 200, 250, 400, 500, 1000, 2000, 2500, 4000, 5000,
    10000, 20000, 25000, 40000, 50000, 100000, 200000, 250000, 400000, 500000, 1000000 };

// Start value that makes a device start at once.
constexpr int kStartNow = 0xFFFE;

bool IsSwitchedOn(const TalvoSensor* sensor)
{
    return sensor != nullptr && sensor->IsSensorEnabledAndOn();
}

} // namespace BLEInterfaceSamplingNs

bool BLEInterface::PreStartSampling()
{
    d->mOverloadPending = false;
    if (!d->mDriver)
        return false;
    // A device still connecting takes no part in this run.
    d->mSamplingConfigured = false;
    if (!IsDeviceReady())
        return true;
    for (int index = 0; index < ChannelCount(); ++index)
        if (GetChannel(index)->GetOutput() != nullptr)
            EnableAutoOutputs(index, index, true);

    d->mSamplingConfigured = false;
    for (int index = 0; index < ChannelCount(); ++index) {
        TalvoInterfaceChannel* channel = GetChannel(index);
        TalvoSensor* sensor = channel->GetTalvoSensor();
        if (sensor == nullptr) {
            if (channel->GetChannelType() == Drovek::ChannelType::SensorPort
                && !d->mDriver->SetSampleConfig(index, 0, 2, false))
                return false;
            continue;
        }
        if (!BLEInterfaceSamplingNs::IsSwitchedOn(sensor)) {
            sensor->ClearMeasurementHasReceivedDataFlags();
            if (!d->mDriver->SetSampleConfig(index, 0, 2, false))
                return false;
            continue;
        }
        if (!ConfigureChannel(index, sensor))
            return false;
    }

    if (d->mDetectedAccessoryType == 2 || d->mDetectedAccessoryType == 5) {
        const double value = d->mBallisticTriggerValue;
        if (d->mBallisticTriggerType == 2)
            d->mDriver->ConfigBallisticCart(3, true, int(value * 1000));
        else if (d->mBallisticTriggerType == 1)
            d->mDriver->ConfigBallisticCart(2, true, int(value * 10));
        else
            d->mDriver->ConfigBallisticCart(0, false, 0);
    }
    if (!SetupHardwareTrigger()) {
        qCDebug(lcInterface) << "Failed to set up hardware trigger";
        return false;
    }
    d->mSyncOffset = d->mDriver->GetSyncOffset();
    return true;
}

// Sets up one switched-on sensor's channel on the device.
bool BLEInterface::ConfigureChannel(int channel, TalvoSensor* sensor)
{
    TalvoBLEDriver& driver = *d->mDriver;
    const int type = GetInterfaceType();
    if (sensor->IsDigitalAdapter())
        sensor->SetSamplePeriod(sensor->GetSamplePeriod(true));
    d->mSamplingConfigured = true;
    const int size = sensor->GetRawSampleSize();
    double period = sensor->GetSamplePeriod(true);
    if (sensor->IsDigitalAdapter() && sensor->GetSensorID() == 1129) {
        // The adapter samples at the rate of the rotary or timing sensor on
        // its first input.
        TalvoHardware* hub = TalvoHardware::Instance();
        auto* digital = dynamic_cast<KestromDigitalInterface*>(
            hub != nullptr ? hub->GetKestromDigitalInterface(true) : nullptr);
        TalvoInterfaceChannel* input = digital != nullptr ? digital->GetInputChannel(sensor, 0) : nullptr;
        TalvoSensor* follower = input != nullptr ? input->GetTalvoSensor() : nullptr;
        if (follower != nullptr && TalvoSensor::IsDigitalMotionSensorID(follower->GetSensorID())) {
            period = follower->GetSamplePeriod(true);
            if (follower->GetZeroOnStart())
                follower->ZeroSensor();
        }
    }

    if (sensor->GetZeroOnStart()) {
        if (type == 1024 && sensor->SupportsCommand65()) {
            const unsigned char zero[] = { 0x41, 0x05, 0x00, 0x00, 0x00 };
            driver.XferSingleKestromSpiData(channel, zero, 5, nullptr, 0);
        }
        sensor->ZeroSensor();
    }
    if (ChannelCount() >= 2 && sensor->GetSensorID() == 2079) {
        TalvoSensor* second = SensorAt(1);
        if (second != nullptr && second->GetSensorID() == 2086)
            second->SetComplementarySensorSampleInterval(period);
    }
    sensor->StartSampling();
    sensor->SetDecimation(0);
    if (type == 1024)
        driver.SetSampleSize(channel, size);

    bool configured = false;
    if (period <= 60.0 || sensor->GetSlowestSamplePeriod() <= 3600.0) {
        configured
            = driver.SetSampleConfig(channel, unsigned(period * 1000000.0), size, sensor->GetSendResetCmd());
    } else {
        // The device samples every 10 s and the sensor keeps every n-th.
        configured = driver.SetSampleConfig(channel, 10000000u, size, false);
        sensor->SetDecimation(int(period / 10.0 + 0.5));
    }
    if (!configured)
        return false;
    if (type == 1029 || type == 1041 || type == 1050)
        driver.SetRMSLEDOffWhileNotSampling(sensor->GetZeroOnStart());
    if (sensor->GetZeroOnRead() && sensor->GetZeroOnStart()) {
        unsigned char prime[64] = {};
        if (type == 1024)
            ReadOneSpiSampleFromSensor(channel, std::min(size, 64), prime);
        else
            driver.ReadOneSample(channel, prime, 64);
    }
    if (sensor->SupportsCommand65()) {
        const quint32 rate = period > 0.0 ? quint32(int(1.0 / period)) : 0u;
        const unsigned char command[] = { 0x41, static_cast<unsigned char>(rate & 0xFF),
            static_cast<unsigned char>((rate >> 8) & 0xFF), static_cast<unsigned char>((rate >> 16) & 0xFF),
            static_cast<unsigned char>((rate >> 24) & 0xFF) };
        if (!driver.XferSingleKestromSpiData(channel, command, 5, nullptr, 0))
            return false;
    }
    if (type != 1024)
        SetCurrentRange(channel, GetCurrentRangeIndex(channel));
    if (sensor->HasGain()) {
        const QList<int> gains = sensor->GetGainList();
        const int first = sensor->GetGainIndex();
        if (first >= 0 && first < gains.size())
            SetGain(sensor, gains.at(first), 0);
        if (sensor->GetGainChannelCount() >= 2) {
            const int second = sensor->GetGainIndex2();
            if (second >= 0 && second < gains.size())
                SetGain(sensor, gains.at(second), 1);
        }
    }
    return true;
}

bool BLEInterface::StartSampling(int startValue)
{
    if (ChannelCount() == 0)
        return false;
    if (GetChannel(0)->GetOutput() != nullptr)
        return true;
    if (!d->mDriver)
        return false;
    if (!IsDeviceReady())
        return true;
    const bool overLink = GetUsbDriver() == nullptr;
    int value = startValue;
    if (overLink && d->mSyncOffset < 0) {
        value = BLEInterfaceSamplingNs::kStartNow;
    } else if (value != BLEInterfaceSamplingNs::kStartNow) {
        if (TalvoSensor* first = SensorAt(0))
            value = (int(first->GetStartTimeOffset() * 1000.0) + value) & 0x7FF;
        if (overLink && d->mSyncOffset >= 0)
            value = (value + d->mSyncOffset) & 0x7FF;
    }
    d->mSyncInProgress = false;
    if (!d->mSamplingConfigured)
        return true;
    const unsigned short sent = static_cast<unsigned short>(value);
    return d->mDriver->StartSampling(&sent, 1);
}

bool BLEInterface::StopSampling()
{
    if (!d->mDriver)
        return false;
    const bool stopped = !IsDeviceReady() || d->mDriver->StopSampling();
    for (int index = 0; index < ChannelCount(); ++index)
        if (GetChannel(index)->GetOutput() != nullptr)
            EnableAutoOutputs(index, index, false);
    for (int index = 0; index < ChannelCount(); ++index)
        if (TalvoSensor* sensor = SensorAt(index))
            sensor->StopSampling();
    TalvoInterface::StopSampling();
    return stopped;
}

void BLEInterface::PollForData()
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (!IsDeviceReady())
        return;
    if (d->mErrorPending.load()) {
        ReportPendingError(true);
        return;
    }
    CheckForTalvocodeEvent();
    ReadTareSampleWhenDue();
    if (d->mOverloadPending.exchange(false)) {
        if (TalvoSensor* first = SensorAt(0))
            first->SendLimitWarning();
    }
    const quint64 now = TalvoHardware::TickCount();
    if (now > d->mNextKeepAliveTick) {
        d->mNextKeepAliveTick = now + sKeepAlivePeriodMs;
        KeepAlive();
    }
    // Bursts that ended since the last tick complete their sensors' frames.
    const quint32 burstEnded = d->mBurstEndedMask.exchange(0);
    for (int index = 0; index < ChannelCount() && index < 32; ++index)
        if ((burstEnded & (1u << index)) != 0)
            if (TalvoSensor* sensor = SensorAt(index))
                sensor->SetTriggerFrameDone(true);

    TalvoHardware* hub = TalvoHardware::Instance();
    for (int index = 0; index < ChannelCount() && d->mDriver; ++index) {
        TalvoSensor* sensor = SensorAt(index);
        if (sensor == nullptr)
            continue;
        int taken = 0;
        d->mDriver->ReadSampleData(index, d->mSampleBuffer.data(), sSampleBufferSize,
            std::max(1, sensor->GetRawSampleSize()), taken);
        if (taken <= 0)
            continue;
        if (hub != nullptr && hub->TriggerState().IsUsingHardwareTrigger()) {
            auto* source = dynamic_cast<TalvoMeasurement*>(hub->TriggerState().GetSource());
            if (source != nullptr && source->GetTalvoSensor() == sensor) {
                HandleTriggeredData(index, sensor, taken);
                continue;
            }
        }
        if (sensor->IsDigitalAdapter()) {
            // The digital adapters' inputs are read by the wired digital
            // interface, which comes with the wired digital family.
            continue;
        }
        sensor->ProcessData(d->mSampleBuffer.data(), taken, false);
    }
}

double BLEInterface::ReadOneValue(TalvoMeasurement* measurement)
{
    if (!IsDeviceReady() || measurement == nullptr)
        return 0.0;
    TalvoSensor* sensor = measurement->GetTalvoSensor();
    const int channel = ChannelIndexOf(sensor);
    if (channel < 0)
        return 0.0;
    unsigned char buffer[64] = {};
    const int size = sensor->GetRawSampleSize();
    int length = 0;
    bool read = false;
    if (GetInterfaceType() == 1024) {
        length = std::min(size, 64);
        read = ReadOneSpiSampleFromSensor(channel, length, buffer);
    } else {
        length = std::min(size, 16);
        read = d->mDriver->ReadOneSample(channel, buffer, length);
    }
    if (!read)
        return 0.0;
    sensor->ProcessData(buffer, length, true);
    return measurement->GetMacro() != nullptr ? measurement->GetMacro()->GetPoint().y() : 0.0;
}

bool BLEInterface::SetGain(TalvoSensor* sensor, int gain, int stage)
{
    const int channel = ChannelIndexOf(sensor);
    if (channel < 0 || !IsDeviceReady())
        return false;
    if (sensor->IsAnalogAdapter()) {
        const unsigned char bytes[] = { 0x09, static_cast<unsigned char>(gain) };
        return d->mDriver->XferSingleKestromSpiData(
            GetChannel(channel)->GetChannelID(), bytes, 2, nullptr, 0);
    }
    if (sensor->GetSensorID() == 243) {
        const unsigned char bytes[]
            = { 0x09, static_cast<unsigned char>(gain), static_cast<unsigned char>(stage) };
        return d->mDriver->XferSingleKestromSpiData(
            GetChannel(channel)->GetChannelID(), bytes, 3, nullptr, 0);
    }
    return true;
}

bool BLEInterface::SetCurrentRange(int channel, int index)
{
    if (index < 0 || !IsDeviceReady() || ChannelCount() == 0)
        return false;
    TalvoSensor* sensor = SensorAt(channel);
    if (sensor == nullptr || !sensor->SupportsRange())
        return false;
    const int type = GetInterfaceType();
    int code = index + 1;
    if (type == 1032 || type == 1035)
        code = index != 0 ? 4 : 3;
    return d->mDriver->SetRange(channel, code);
}

int BLEInterface::GetCurrentRangeIndex(int channel)
{
    if (ChannelCount() == 0)
        return -1;
    TalvoSensor* sensor = SensorAt(channel);
    if (sensor == nullptr || !sensor->SupportsRange())
        return -1;
    TalvoMeasurement* range = sensor->FindRangeMeasurement();
    if (range == nullptr)
        return -1;
    QStringList names;
    QVector<double> values;
    bool hasCustom = false;
    range->GetConstantValues(names, values, hasCustom);
    return values.indexOf(range->GetConstantValue());
}

double BLEInterface::ValidateSamplePeriod(TalvoSensor* sensor, double period, bool forTrigger)
{
    if (ChannelIndexOf(sensor) < 0)
        return 0.0;
    if (forTrigger && sensor->SupportsTrigger()) {
        const double fastest = sensor->GetFastestSamplePeriod(false, true);
        const int wanted = int(std::max(fastest, period) * 10000000.0 + 0.001);
        for (int entry : BLEInterfaceSamplingNs::kTriggerPeriods)
            if (entry >= wanted)
                return entry / 10000000.0;
        return 0.1;
    }
    if (period == 0.0)
        return 0.0;
    if (GetInterfaceType() == 1024)
        return std::max(0.001, int(period * 1000.0 + 0.001) / 1000.0);
    double result = std::max(0.00005, int(period * 20000.0 + 0.001) / 20000.0);
    if (GetInterfaceType() == 1047 && ChannelCount() >= 2 && result < 0.001) {
        const bool pairOn = SensorAt(0) != nullptr && BLEInterfaceSamplingNs::IsSwitchedOn(SensorAt(1));
        if (pairOn || GetCurrentRangeIndex(0) > 0)
            result = 0.001;
    }
    return result;
}

Drovek::SensorCollection BLEInterface::GetSensorsWithAssociatedSampleRates(
    const Drovek::ISensor* sensor) const
{
    Drovek::SensorCollection result;
    const int type = GetInterfaceType();
    const int count = ChannelCount();
    if (type == 1047) {
        if (count >= 2) {
            TalvoSensor* first = SensorAt(0);
            TalvoSensor* second = SensorAt(1);
            if (BLEInterfaceSamplingNs::IsSwitchedOn(first) && BLEInterfaceSamplingNs::IsSwitchedOn(second)) {
                if (sensor == first)
                    result.append(second);
                else if (sensor == second)
                    result.append(first);
            }
        }
        return result;
    }
    const auto linked
        = [](int id) { return id == 2501 || id == 2502 || id == 2504 || id == 2505 || id == 2082; };
    if (type == 1050 || type == 1056
        || (type == 1057 && sensor != nullptr && linked(sensor->GetSensorID()))) {
        for (int index = 0; index < count; ++index) {
            TalvoSensor* other = SensorAt(index);
            if (other == nullptr || other == sensor)
                continue;
            if (type == 1057 && !linked(other->GetSensorID()))
                continue;
            result.append(other);
        }
    }
    return result;
}
