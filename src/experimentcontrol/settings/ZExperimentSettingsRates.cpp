// The common sampling rate of a settings set: the standard rate table, the
// range of rates the sensors allow, stepping and clamping rates, and the
// recording mode.
#include "base/numeric/ZDoubleHelper.h"
#include "experimentcontrol/ZExperimentControlLog.h"
#include "experimentcontrol/conditions/ZCondition.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/settings/ZSensorSettings.h"
#include "hwresource/api/IDatasheetManager.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IFrameMode.h"
#include "interface/api/ISensor.h"

#include <QDebug>

#include <cmath>

namespace ZExperimentSettingsRatesNs {

using Unit = ZData::UnitType;

// Sensors of this datasheet group set no bound on the fastest common rate.
constexpr int UnboundedRateGroup = 30;
// Sensors whose single-sensor common rate is their default rate in hertz.
constexpr int HertzDefaultSensorA = 2062;
constexpr int HertzDefaultSensorB = 2063;

bool IsInUnboundedGroup(Drovek::ISensorInfo* sensor)
{
    IDatasheetManager* datasheets = IDatasheetManager::sInstance;
    return datasheets != nullptr && sensor != nullptr
        && datasheets->IsSensorInGroup(sensor->GetSensorID(), UnboundedRateGroup);
}

SamplingRate Period(double seconds)
{
    return SamplingRate(seconds, Unit::Seconds);
}

// Whether the rate lies between a and b (a the slower), ends included.
bool Between(const SamplingRate& a, const SamplingRate& rate, const SamplingRate& b)
{
    return SamplingRateOrder::AtLeastAsSlow(a, rate) && SamplingRateOrder::AtLeastAsSlow(rate, b);
}

// The number of a rate in the unit.
double NumberIn(const SamplingRate& rate, ZData::UnitType::Enum unit)
{
    return SamplingRateOrder::InUnit(rate, unit).ToDouble();
}

int IndexOf(const QVector<SamplingRate>& rates, const SamplingRate& rate)
{
    for (int i = 0; i < rates.size(); ++i)
        if (SamplingRateOrder::Equal(rates.at(i), rate))
            return i;
    return -1;
}

} // namespace ZExperimentSettingsRatesNs

const SamplingRate ZExperimentSettings::mDefaultCommonSamplingRate(20.0, ZData::UnitType::Hertz);
const SamplingRate ZExperimentSettings::mInvalidCommonSamplingRate(0.0, ZData::UnitType::Seconds);
QVector<SamplingRate> ZExperimentSettings::sCommonSamplingRates;
bool ZExperimentSettings::mInitialized = false;

void ZExperimentSettings::Initialize()
{
    if (mInitialized)
        return;
    using Unit = ZData::UnitType;
    struct Row
    {
        Unit::Enum unit;
        QVector<double> values;
    };
    const Row rows[] = {
        { Unit::Hours, { 24, 12, 4, 3, 2, 1 } },
        { Unit::Minutes, { 30, 15, 10, 5, 2, 1 } },
        { Unit::Seconds, { 30, 15, 10, 5, 2 } },
        { Unit::Hertz, { 1, 2, 5, 10, 20, 25, 40, 50, 100, 200, 250, 500 } },
        { Unit::KiloHertz, { 1, 2, 2.5, 4, 5, 10, 20, 25, 40, 50, 100, 200, 250, 400, 500 } },
        { Unit::MegaHertz, { 1, 2, 2.5, 4, 5, 10, 20, 25, 40, 50, 100, 200, 250, 400, 500 } },
        { Unit::GigaHertz, { 1 } },
    };
    sCommonSamplingRates.clear();
    for (const Row& row : rows)
        for (double value : row.values)
            sCommonSamplingRates.append(SamplingRate(value, row.unit));
    mInitialized = true;
    DefaultSettings()->mCommonSamplingRate = GetDefaultCommonSamplingRate();
}

QVector<SamplingRate>& ZExperimentSettings::GetSamplingRates()
{
    return sCommonSamplingRates;
}

QVector<SamplingRate> ZExperimentSettings::GetCommonSamplingRates() const
{
    return sCommonSamplingRates;
}

QVector<SamplingRate>& ZExperimentSettings::GetAllSamplingRates()
{
    return sCommonSamplingRates;
}

QVector<SamplingRate>& ZExperimentSettings::GetValidCommonSamplingRates()
{
    return mValidCommonSamplingRates;
}

SamplingRate ZExperimentSettings::GetDefaultCommonSamplingRate()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    const Drovek::SensorCollection sensors
        = hub != nullptr ? hub->GetConnectedSensors() : Drovek::SensorCollection();
    if (sensors.isEmpty())
        return mDefaultCommonSamplingRate;
    SamplingRate result = SamplingRate::Fastest;
    for (Drovek::ISensor* sensor : sensors) {
        if (sensor == nullptr)
            continue;
        const SamplingRate rate = SamplingRateOrder::FromPeriod(sensor->GetDefaultSamplePeriod());
        if (SamplingRateOrder::IsSlower(rate, result))
            result = rate;
    }
    return result;
}

bool ZExperimentSettings::CurrentModeIsFastMonitor()
{
    return ZExperimentControl::Instance()->CurrentSettings()->GetRecordingMode()
        == ZData::RecordingMode::FastMonitor;
}

SamplingRate ZExperimentSettings::getFastestCommonSamplingRate()
{
    SamplingRate result
        = sCommonSamplingRates.isEmpty() ? SamplingRate::Fastest : sCommonSamplingRates.last();
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return result;
    const bool fastMonitor = CurrentModeIsFastMonitor();
    for (Drovek::ISensor* sensor : hub->GetSensorsEnabledAndOn()) {
        if (sensor == nullptr || ZExperimentSettingsRatesNs::IsInUnboundedGroup(sensor))
            continue;
        if (!sensor->IsSensorEnabledAndOn()) {
            qCDebug(lcExperimentControl) << "getFastestCommonSamplingRate"
                                         << " Sensor " << sensor->GetName() << " skipped";
            continue;
        }
        const SamplingRate fastest
            = ZExperimentSettingsRatesNs::Period(sensor->GetFastestSamplePeriod(true, fastMonitor));
        if (SamplingRateOrder::IsSlower(fastest, result))
            result = fastest;
    }
    return result;
}

SamplingRate ZExperimentSettings::getSlowestCommonSamplingRate()
{
    SamplingRate result
        = sCommonSamplingRates.isEmpty() ? SamplingRate::Slowest : sCommonSamplingRates.first();
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return result;
    for (Drovek::ISensor* sensor : hub->GetSensorsEnabledAndOn()) {
        if (sensor == nullptr)
            continue;
        if (!sensor->IsSensorEnabledAndOn()) {
            qCDebug(lcExperimentControl) << "getSlowestCommonSamplingRate"
                                         << " Sensor " << sensor->GetName() << " skipped";
            continue;
        }
        const double period = sensor->GetSlowestSamplePeriod();
        const SamplingRate slowest = ZExperimentSettingsRatesNs::Period(period);
        if (period > 0.0 && SamplingRateOrder::IsSlower(result, slowest))
            result = slowest;
    }
    return result;
}

SamplingRate ZExperimentSettings::GetMaxCommonSamplingRate() const
{
    return getFastestCommonSamplingRate();
}

SamplingRate ZExperimentSettings::GetMinCommonSamplingRate() const
{
    return getSlowestCommonSamplingRate();
}

void ZExperimentSettings::UpdateValidCommonSamplingRates()
{
    mValidCommonSamplingRates.clear();
    const SamplingRate min = GetMinCommonSamplingRate();
    const SamplingRate max = GetMaxCommonSamplingRate();
    for (const SamplingRate& rate : qAsConst(sCommonSamplingRates))
        if (ZExperimentSettingsRatesNs::Between(min, rate, max))
            mValidCommonSamplingRates.append(rate);
}

void ZExperimentSettings::UpdateValidCalibrationSamplingRates()
{
    mValidCalibrationSamplingRates.clear();
    if (sCommonSamplingRates.isEmpty())
        return;
    SamplingRate lo = sCommonSamplingRates.first();
    SamplingRate hi = sCommonSamplingRates.last();
    for (ExperimentControls::ISensorSettings* target : qAsConst(mCalibrationTargets)) {
        Drovek::ISensorInfo* sensor = target != nullptr ? target->GetSensorinfo() : nullptr;
        if (sensor == nullptr)
            continue;
        const SamplingRate slowest = ZExperimentSettingsRatesNs::Period(sensor->GetSlowestSamplePeriod());
        if (SamplingRateOrder::IsFaster(slowest, lo))
            lo = slowest;
        const SamplingRate fastest
            = ZExperimentSettingsRatesNs::Period(sensor->GetFastestSamplePeriod(true, false));
        if (SamplingRateOrder::IsSlower(fastest, hi))
            hi = fastest;
    }
    for (const SamplingRate& rate : qAsConst(sCommonSamplingRates))
        if (ZExperimentSettingsRatesNs::Between(lo, rate, hi))
            mValidCalibrationSamplingRates.append(rate);
}

bool ZExperimentSettings::CanIncreaseCalibrationSamplingRate() const
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    if (!engine->GetIsIdle() || engine->CurrentSettings()->GetID() != mID || mCalibrationTargets.isEmpty())
        return false;
    SamplingRate rate = mCalibrationTargets.first()->GetSamplingRate();
    return TryIncreaseSamplingRate(mValidCalibrationSamplingRates, rate);
}

bool ZExperimentSettings::CanDecreaseCalibrationSamplingRate() const
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    if (!engine->GetIsIdle() || engine->CurrentSettings()->GetID() != mID || mCalibrationTargets.isEmpty())
        return false;
    SamplingRate rate = mCalibrationTargets.first()->GetSamplingRate();
    return TryDecreaseSamplingRate(mValidCalibrationSamplingRates, rate);
}

// ---- Stepping through a list ----

bool ZExperimentSettings::GetNextSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    for (int i = 0; i + 1 < rates.size(); ++i) {
        const SamplingRate& a = rates.at(i);
        const SamplingRate& b = rates.at(i + 1);
        if (SamplingRateOrder::Equal(a, rate)
            || (SamplingRateOrder::IsSlower(a, rate) && SamplingRateOrder::IsSlower(rate, b))) {
            rate = b;
            return true;
        }
    }
    return false;
}

bool ZExperimentSettings::GetPreviousSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    for (int i = 0; i + 1 < rates.size(); ++i) {
        const SamplingRate& a = rates.at(i);
        const SamplingRate& b = rates.at(i + 1);
        if (SamplingRateOrder::Equal(b, rate) || ZExperimentSettingsRatesNs::Between(a, rate, b)) {
            rate = a;
            return true;
        }
    }
    return false;
}

bool ZExperimentSettings::CeilingSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    for (int i = 0; i + 1 < rates.size(); ++i) {
        if (ZExperimentSettingsRatesNs::Between(rates.at(i), rate, rates.at(i + 1))) {
            rate = rates.at(i + 1);
            return true;
        }
    }
    return false;
}

bool ZExperimentSettings::FloorSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    for (int i = 0; i + 1 < rates.size(); ++i) {
        const SamplingRate a = SamplingRateOrder::InUnit(rates.at(i), rate.GetUnit());
        const SamplingRate b = SamplingRateOrder::InUnit(rates.at(i + 1), rate.GetUnit());
        if (ZExperimentSettingsRatesNs::Between(a, rate, b)) {
            rate = a;
            return true;
        }
    }
    return false;
}

bool ZExperimentSettings::RoundSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    for (int i = 0; i + 1 < rates.size(); ++i) {
        const SamplingRate a = SamplingRateOrder::InUnit(rates.at(i), rate.GetUnit());
        const SamplingRate b = SamplingRateOrder::InUnit(rates.at(i + 1), rate.GetUnit());
        if (!ZExperimentSettingsRatesNs::Between(a, rate, b))
            continue;
        const double x = rate.ToDouble();
        const double toA = std::fabs(ZExperimentSettingsRatesNs::NumberIn(a, rate.GetUnit()) - x);
        const double toB = std::fabs(ZExperimentSettingsRatesNs::NumberIn(b, rate.GetUnit()) - x);
        rate = toA < toB ? a : b;
        return true;
    }
    return false;
}

bool ZExperimentSettings::TryIncreaseSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    if (rates.isEmpty())
        return false;
    const int index = ZExperimentSettingsRatesNs::IndexOf(rates, rate);
    if (index >= 0) {
        if (index + 1 >= rates.size())
            return false;
        rate = rates.at(index + 1);
        return true;
    }
    if (SamplingRateOrder::IsSlower(rate, rates.first())) {
        rate = rates.first();
        return true;
    }
    if (SamplingRateOrder::IsFaster(rate, rates.last()))
        return false;
    return CeilingSamplingRate(rates, rate);
}

bool ZExperimentSettings::TryDecreaseSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate)
{
    if (rates.isEmpty())
        return false;
    for (int index = rates.size() - 1; index >= 0; --index) {
        if (!SamplingRateOrder::Equal(rates.at(index), rate))
            continue;
        if (index == 0)
            return false;
        rate = rates.at(index - 1);
        return true;
    }
    if (SamplingRateOrder::IsSlower(rate, rates.first()))
        return false;
    if (SamplingRateOrder::IsFaster(rate, rates.last())) {
        rate = rates.last();
        return true;
    }
    return FloorSamplingRate(rates, rate);
}

bool ZExperimentSettings::TruncateSamplingRate(const Drovek::SensorCollection& sensors, SamplingRate& rate)
{
    bool changed = false;
    for (Drovek::ISensor* sensor : sensors) {
        if (sensor == nullptr || !sensor->IsSensorTurnedOn())
            continue;
        const double slowestPeriod = sensor->GetSlowestSamplePeriod();
        const SamplingRate slowest = ZExperimentSettingsRatesNs::Period(slowestPeriod);
        if (slowestPeriod > 0.0 && SamplingRateOrder::IsSlower(rate, slowest)) {
            rate = slowest;
            changed = true;
        }
        const SamplingRate fastest
            = ZExperimentSettingsRatesNs::Period(sensor->GetFastestSamplePeriod(true, true));
        if (SamplingRateOrder::IsFaster(rate, fastest)) {
            rate = fastest;
            changed = true;
        }
    }
    return changed;
}

bool ZExperimentSettings::IsValidSamplingRate(SamplingRate rate) const
{
    for (ExperimentControls::ISensorSettings* settings : mSensorSettings) {
        Drovek::ISensorInfo* sensor = settings != nullptr ? settings->GetSensorinfo() : nullptr;
        if (sensor == nullptr)
            continue;
        const double slowestPeriod = sensor->GetSlowestSamplePeriod();
        if (slowestPeriod > 0.0
            && SamplingRateOrder::IsSlower(rate, ZExperimentSettingsRatesNs::Period(slowestPeriod)))
            return false;
        if (SamplingRateOrder::IsFaster(
                rate, ZExperimentSettingsRatesNs::Period(sensor->GetFastestSamplePeriod(true, false))))
            return false;
    }
    return true;
}

bool ZExperimentSettings::AllSensorsHaveSameRate(SamplingRate& rate) const
{
    if (mSensorSettings.size() < 2)
        return false;
    const SamplingRate first = mSensorSettings.first()->GetSamplingRate();
    for (ExperimentControls::ISensorSettings* settings : mSensorSettings)
        if (!SamplingRateOrder::Equal(settings->GetSamplingRate(), first))
            return false;
    rate = first;
    return true;
}

bool ZExperimentSettings::SensorsHaveRelatedSamplingRates(
    ExperimentUID a, ExperimentUID b, SamplingRate& slowest, SamplingRate& fastest) const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* first = hub != nullptr ? hub->GetSensor(a) : nullptr;
    Drovek::ISensor* second = hub != nullptr ? hub->GetSensor(b) : nullptr;
    if (first == nullptr || second == nullptr)
        return false;
    if (!first->GetSensorsWithAssociatedSampleRates().contains(second))
        return false;
    const double slowestPeriod = first->GetSlowestSamplePeriod();
    slowest = ZExperimentSettingsRatesNs::Period(slowestPeriod > 0.0 ? slowestPeriod : ZDoubleHelper::Max);
    fastest
        = ZExperimentSettingsRatesNs::Period(first->GetFastestSamplePeriod(true, CurrentModeIsFastMonitor()));
    return true;
}

// ---- The use of the common rate ----

bool ZExperimentSettings::GetUseCommonSamplingRate() const
{
    return mActiveSensor.isNull();
}

bool ZExperimentSettings::GetCanUseCommonSamplingRate()
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (engine->GetDisableCommonSamplingRateForSingleSensor() && hub != nullptr
        && hub->GetSensorsEnabledAndOn().size() == 1)
        return false;
    const ZExperimentControl::State::Enum state = engine->GetState();
    const bool stateAllows = state == ZExperimentControl::State::Idle
        || state == ZExperimentControl::State::Recording || state == ZExperimentControl::State::Monitoring;
    return stateAllows && !mValidCommonSamplingRates.isEmpty() && mSensorSettings.size() >= 2;
}

void ZExperimentSettings::_SetUseCommonSamplingRate(bool use)
{
    if (use == mUseCommonSamplingRate || (use && !GetCanUseCommonSamplingRate()))
        return;
    mUseCommonSamplingRate = use;
    mTargetSensor = ExperimentUID::Null;
    mActiveSensor = ExperimentUID::Null;
    CommonSamplingRateChanged.Fire(*this, Args());
}

SamplingRate ZExperimentSettings::GetCommonSamplingRate()
{
    return mCommonSamplingRate;
}

void ZExperimentSettings::SetCommonSamplingRate(SamplingRate rate)
{
    mCommonSamplingRate = rate;
    CommonSamplingRateChanged.Fire(*this, Args());
}

ExperimentUID ZExperimentSettings::GetTargetSensor() const
{
    return mTargetSensor;
}

void ZExperimentSettings::SetTargetSensor(const ExperimentUID& sensor)
{
    if (sensor.isNull()) {
        mTargetSensor = sensor;
        return;
    }
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* hubSensor = hub != nullptr ? hub->GetSensor(sensor) : nullptr;
    if (hubSensor == nullptr || !hubSensor->IsSensorTurnedOn())
        return;
    mTargetSensor = sensor;
    qCDebug(lcExperimentControl) << "SetTargetSensor"
                                 << " : " << hubSensor->GetName();
}

void ZExperimentSettings::AdjustCommonSamplingRate(
    CommonRateAdjustmentReason::Enum reason, Drovek::ISensorInfo* sensor)
{
    using Reason = CommonRateAdjustmentReason;
    UpdateValidCommonSamplingRates();
    SamplingRate rate = mCommonSamplingRate;
    const SamplingRate fastest = getFastestCommonSamplingRate();
    const SamplingRate slowest = getSlowestCommonSamplingRate();
    Drovek::IDrovek* hub = Drovek::Hardware();
    const Drovek::SensorCollection enabled
        = hub != nullptr ? hub->GetSensorsEnabledAndOn() : Drovek::SensorCollection();
    const int count = enabled.size();
    if (count == 0)
        return;
    if (count == 1) {
        const SamplingRate defaultRate
            = sensor != nullptr ? SamplingRateOrder::FromPeriod(sensor->GetDefaultSamplePeriod()) : rate;
        const int type = sensor != nullptr ? sensor->GetSensorID() : 0;
        if (type == ZExperimentSettingsRatesNs::HertzDefaultSensorA
            || type == ZExperimentSettingsRatesNs::HertzDefaultSensorB) {
            rate = SamplingRateOrder::InUnit(
                ZExperimentSettingsRatesNs::Period(enabled.first()->GetDefaultSamplePeriod()),
                ZData::UnitType::Hertz);
        } else if (!ZExperimentSettingsRatesNs::Between(slowest, rate, fastest)) {
            rate = defaultRate;
        }
    } else if (reason == Reason::ActiveSensorCleared
        || (reason == Reason::RecordingModeChanged && mRecordingMode == ZData::RecordingMode::FastMonitor)) {
        ExperimentControls::ISensorSettings* settings
            = sensor != nullptr ? mSensorSettings.value(sensor->GetEUID(), nullptr) : nullptr;
        if (settings != nullptr) {
            rate = settings->GetSamplingRate();
            if (SamplingRateOrder::IsSlower(rate, slowest))
                rate = slowest;
            if (SamplingRateOrder::IsFaster(rate, fastest))
                rate = fastest;
        }
    } else if (reason == Reason::RecordingModeChanged) {
        if (SamplingRateOrder::IsFaster(rate, fastest))
            rate = fastest;
    } else if (sensor == nullptr) {
        // Other reasons without a sensor keep the rate.
    } else if (reason == Reason::SensorAdded || reason == Reason::SensorTurnedOn) {
        if (!sensor->IsSensorEnabledAndOn())
            return;
        const SamplingRate sensorFastest
            = ZExperimentSettingsRatesNs::Period(sensor->GetFastestSamplePeriod(true, true));
        if (SamplingRateOrder::IsFaster(rate, sensorFastest))
            rate = sensorFastest;
        const double slowestPeriod = sensor->GetSlowestSamplePeriod();
        if (slowestPeriod > 0.0
            && SamplingRateOrder::IsSlower(rate, ZExperimentSettingsRatesNs::Period(slowestPeriod)))
            rate = ZExperimentSettingsRatesNs::Period(slowestPeriod);
    } else if (reason == Reason::SensorTurnedOff) {
        if (SamplingRateOrder::IsFaster(rate, fastest))
            rate = fastest;
        if (SamplingRateOrder::Seconds(slowest) > 0.0 && SamplingRateOrder::IsSlower(rate, slowest))
            rate = slowest;
    }
    SetCommonSamplingRate(rate);
    ExperimentControls::ZCommonSamplingRateRangeEventArgs args(slowest, fastest);
    ZExperimentControl* engine = ZExperimentControl::Instance();
    engine->CommonSamplingRateRangeChanged.Fire(*engine, args);
}

bool ZExperimentSettings::ActivityOwnsRates()
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    const ZExperimentControl::State::Enum state = engine->GetState();
    return engine->CurrentSettings()->GetID() == engine->ActiveSettings()->GetID()
        && (state == ZExperimentControl::State::Waiting || state == ZExperimentControl::State::Recording
            || state == ZExperimentControl::State::Playback);
}

void ZExperimentSettings::IncreaseCommonSamplingRate()
{
    if (ActivityOwnsRates())
        return;
    SamplingRate rate = mCommonSamplingRate;
    if (TryIncreaseSamplingRate(mValidCommonSamplingRates, rate))
        SetCommonSamplingRate(rate);
}

void ZExperimentSettings::DecreaseCommonSamplingRate()
{
    if (ActivityOwnsRates())
        return;
    SamplingRate rate = mCommonSamplingRate;
    if (TryDecreaseSamplingRate(mValidCommonSamplingRates, rate))
        SetCommonSamplingRate(rate);
}

bool ZExperimentSettings::CanIncreaseCommonSamplingRate()
{
    SamplingRate rate = mCommonSamplingRate;
    return CanChangeSamplingRate() && TryIncreaseSamplingRate(mValidCommonSamplingRates, rate);
}

bool ZExperimentSettings::CanDecreaseCommonSamplingRate()
{
    SamplingRate rate = mCommonSamplingRate;
    return CanChangeSamplingRate() && TryDecreaseSamplingRate(mValidCommonSamplingRates, rate);
}

bool ZExperimentSettings::CanChangeSamplingRate() const
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    switch (engine->GetState()) {
    case ZExperimentControl::State::Waiting:
    case ZExperimentControl::State::Recording:
    case ZExperimentControl::State::Playback:
        return false;
    case ZExperimentControl::State::Monitoring:
        for (Conditions::ICondition* trigger : engine->GetTriggers(mID))
            if (auto* condition = dynamic_cast<ZCondition*>(trigger))
                if (condition->GetHasCalculations())
                    return false;
        return true;
    case ZExperimentControl::State::Idle:
        return engine->CurrentSettings()->GetID() == mID;
    }
    return true;
}

bool ZExperimentSettings::CanChangeHardwareSamplingRate() const
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    switch (engine->GetState()) {
    case ZExperimentControl::State::Idle:
        return true;
    case ZExperimentControl::State::Monitoring:
        return engine->CurrentSettings()->GetID() == engine->ActiveSettings()->GetID();
    default:
        return false;
    }
}

// ---- Recording mode ----

ZData::RecordingMode::Enum ZExperimentSettings::GetRecordingMode() const
{
    return mRecordingMode;
}

void ZExperimentSettings::SetRecordingMode(ZData::RecordingMode::Enum mode)
{
    using Mode = ZData::RecordingMode;
    if (mode == mRecordingMode)
        return;
    const ExperimentControls::ZExperimentSettingsRecordingModeEventArgs args(mID, mRecordingMode, mode);
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        if (Drovek::IFrameMode* trigger = hub->GetTriggerState())
            trigger->SetFastMonitor(mode == Mode::FastMonitor);
    const Mode::Enum old = mRecordingMode;
    mRecordingMode = mode;
    const bool crossesFastMonitor = (old == Mode::FastMonitor) != (mode == Mode::FastMonitor);
    ExperimentControls::ISensorSettings* target
        = mTargetSensor.isNull() ? nullptr : mSensorSettings.value(mTargetSensor, nullptr);
    if (mUseCommonSamplingRate && crossesFastMonitor && target != nullptr)
        AdjustCommonSamplingRate(CommonRateAdjustmentReason::RecordingModeChanged, target->GetSensorinfo());
    ExperimentSettingsRecordingModeChanged.Fire(*this, args);
}

bool ZExperimentSettings::GetRemoteRecording() const
{
    return mRemoteRecording;
}

void ZExperimentSettings::SetRemoteRecording(bool remote)
{
    mRemoteRecording = remote;
    RemoteRecordingChanged.Fire(*this, Args());
}
