// The engine's hardware sampling-rate operations: reading the sensors'
// rates and giving sensors new sample periods, with the changing and changed
// events around each change.
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

namespace ZExperimentControlRatesNs {

// Re-entry guard of SetSamplingRate: a subscriber that sets a rate again is
// refused.
int sRateGuard = 0;

class RateGuard
{
public:
    RateGuard() { ++sRateGuard; }
    ~RateGuard() { --sRateGuard; }
    RateGuard(const RateGuard&) = delete;
    RateGuard& operator=(const RateGuard&) = delete;
};

SamplingRate RateOf(Drovek::ISensor* sensor)
{
    return SamplingRate(sensor->GetSamplePeriod(true), ZData::UnitType::Seconds);
}

Drovek::ISensor* SensorBehind(const ExperimentUID& measurement)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::ISensorMeasurement* source
        = repository != nullptr ? repository->GetSensorMeasurement(measurement) : nullptr;
    Drovek::IMeasurement* hardware = source != nullptr ? source->GetHardwareMeasurement() : nullptr;
    return hardware != nullptr ? hardware->GetSensor() : nullptr;
}

} // namespace ZExperimentControlRatesNs

SamplingRate ZExperimentControl::GetFastestSamplingRate() const
{
    SamplingRate fastest = SamplingRate::Slowest;
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        for (Drovek::ISensor* sensor : hub->GetConnectedSensors()) {
            const SamplingRate rate = ZExperimentControlRatesNs::RateOf(sensor);
            if (SamplingRateOrder::IsFaster(rate, fastest))
                fastest = rate;
        }
    return fastest;
}

SamplingRate ZExperimentControl::GetSamplingRate(const ExperimentUID& measurement) const
{
    Drovek::ISensor* sensor = ZExperimentControlRatesNs::SensorBehind(measurement);
    return sensor != nullptr ? ZExperimentControlRatesNs::RateOf(sensor) : SamplingRate::Fastest;
}

ZExperimentControl::Error::Enum ZExperimentControl::GetLastSamplingRate(
    const ExperimentUID&, SamplingRate& rate) const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* sensor
        = hub != nullptr && !mLastRateSensor.isNull() ? hub->GetSensor(mLastRateSensor) : nullptr;
    rate = sensor != nullptr ? ZExperimentControlRatesNs::RateOf(sensor) : mLastSamplingRate;
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::SetSamplingRate(
    Drovek::ISensor* sensor, SamplingRate& rate, bool apply, void* context)
{
    if (ZExperimentControlRatesNs::sRateGuard != 0)
        return Error::NotSupported;
    ZExperimentControlRatesNs::RateGuard guard;
    if (mState == State::Waiting || mState == State::Recording || mState == State::Playback)
        return Error::Ignored;
    if (sensor == nullptr)
        return Error::InvalidParameterValue;
    ExperimentControls::ZSamplingRateEventArgs changing(sensor->GetEUID(), rate, SamplingRate::Null, context);
    HardwareSamplingRateChanging.Fire(*this, changing);
    if (changing.mCancel)
        return Error::Ignored;
    SamplingRate taken = rate;
    if (apply) {
        sensor->SetSamplePeriod(SamplingRateOrder::Seconds(taken));
        taken = ZExperimentControlRatesNs::RateOf(sensor);
    }
    const SamplingRate fastest = GetFastestSamplingRate();
    mLastRateSensor = sensor->GetEUID();
    mLastSamplingRate = ZExperimentControlRatesNs::RateOf(sensor);
    ExperimentControls::ZSamplingRateEventArgs changed(sensor->GetEUID(), taken, fastest, context);
    HardwareSamplingRateChanged.Fire(*this, changed);
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::SetSamplingRate(
    const ExperimentUID& measurement, SamplingRate& rate, void* context)
{
    if (mState != State::Idle && mState != State::Monitoring)
        return Error::NotSupported;
    Drovek::ISensor* sensor = ZExperimentControlRatesNs::SensorBehind(measurement);
    if (sensor == nullptr)
        return Error::NotSupported;
    return SetSamplingRate(sensor, rate, context != nullptr, nullptr) == Error::Ok ? Error::Ok
                                                                                   : Error::HardwareError;
}

ZExperimentControl::Error::Enum ZExperimentControl::SetSamplingRate(SamplingRate& rate, void* context)
{
    if (mState == State::Waiting || mState == State::Recording || mState == State::Playback)
        return Error::Ignored;
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        for (Drovek::ISensor* sensor : hub->GetConnectedSensors()) {
            SamplingRate given = rate;
            if (SetSamplingRate(sensor, given, context != nullptr, nullptr) == Error::Ok) {
                mLastRateSensor = sensor->GetEUID();
                mLastSamplingRate = ZExperimentControlRatesNs::RateOf(sensor);
            }
        }
    // Later reads answer with the last rate set.
    mLastRateSensor = ExperimentUID();
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::InternalSetSamplingRate(
    Drovek::ISensor* sensor, SamplingRate& rate)
{
    if (sensor == nullptr)
        return Error::InvalidParameterValue;
    if (sensor->SetSamplePeriod(SamplingRateOrder::Seconds(rate)) != 0)
        return Error::HardwareError;
    SamplingRate taken = ZExperimentControlRatesNs::RateOf(sensor);
    if (rate.GetUnit() != ZData::UnitType::Seconds)
        taken.ConvertTo(rate.GetUnit());
    rate = taken;
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::InternalSetSamplingRate(SamplingRate& rate)
{
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        for (Drovek::ISensor* sensor : hub->GetConnectedSensors())
            InternalSetSamplingRate(sensor, rate);
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::IncreaseSamplingRate(SamplingRate& rate)
{
    ZExperimentSettings* current = FindSettings(mCurrentSettingsID);
    if (current == nullptr)
        return Error::ItemDoesNotExist;
    return ZExperimentSettings::GetNextSamplingRate(current->GetValidCommonSamplingRates(), rate)
        ? Error::Ok
        : Error::Ignored;
}

ZExperimentControl::Error::Enum ZExperimentControl::DecreaseSamplingRate(SamplingRate& rate)
{
    ZExperimentSettings* current = FindSettings(mCurrentSettingsID);
    if (current == nullptr)
        return Error::ItemDoesNotExist;
    return ZExperimentSettings::GetPreviousSamplingRate(current->GetValidCommonSamplingRates(), rate)
        ? Error::Ok
        : Error::Ignored;
}

QVector<SamplingRate> ZExperimentControl::GetAllSamplingRates(
    Drovek::ISensor* sensor, bool limitToOneHour) const
{
    QVector<SamplingRate> rates;
    if (sensor == nullptr)
        return rates;
    double slowest = sensor->GetSlowestSamplePeriod();
    if (limitToOneHour && slowest > 3600.0)
        slowest = 3600.0;
    const ZExperimentSettings* current = GetCurrentSettings();
    const bool fastMonitor
        = current != nullptr && current->GetRecordingMode() == ZData::RecordingMode::FastMonitor;
    const double fastest = sensor->GetFastestSamplePeriod(true, fastMonitor);
    for (const SamplingRate& rate : ZExperimentSettings::GetSamplingRates()) {
        const double period = SamplingRateOrder::Seconds(rate);
        if (period <= slowest && period >= fastest)
            rates.append(rate);
    }
    return rates;
}
