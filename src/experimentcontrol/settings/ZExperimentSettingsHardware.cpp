// How a settings set keeps its sensor settings, target and active sensor and
// common rate in step with the hub's sensors and interfaces.
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/settings/ZSensorSettings.h"
#include "hwresource/api/IDatasheetManager.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

namespace ZExperimentSettingsHardwareNs {

// Sensors of this datasheet group have no settings of their own in a set.
constexpr int IgnoredSensorGroup = 30;

bool IsIgnored(Drovek::ISensorInfo* sensor)
{
    IDatasheetManager* datasheets = IDatasheetManager::sInstance;
    return datasheets != nullptr && datasheets->IsSensorInGroup(sensor->GetSensorID(), IgnoredSensorGroup);
}

Drovek::IDrovek* Hub()
{
    return Drovek::Hardware();
}

} // namespace ZExperimentSettingsHardwareNs

void ZExperimentSettings::OnInterfaceAdded(Drovek::IInterface&) { }

void ZExperimentSettings::OnInterfaceRemoved(Drovek::IInterface&)
{
    Drovek::IDrovek* hub = ZExperimentSettingsHardwareNs::Hub();
    if (hub == nullptr || hub->GetInterfaces().isEmpty())
        SetActiveSensor(ExperimentUID::Null, true);
}

void ZExperimentSettings::OnChannelPluged(Drovek::IInterfaceChannel&)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnChannelUnpluged(Drovek::IInterfaceChannel&)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnDigitalEvent(Drovek::DigitalEventArgs&)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorConnected(Drovek::ISensorInfo*)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorReconnected(Drovek::ISensorInfo*)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorDisconnected(Drovek::ISensorInfo*)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorAdded(Drovek::ISensorInfo* sensor)
{
    if (sensor == nullptr || ZExperimentSettingsHardwareNs::IsIgnored(sensor))
        return;
    const ExperimentUID id = sensor->GetEUID();
    const bool usedCommon = mUseCommonSamplingRate;
    ZSensorSettings* settings = nullptr;
    if (mRemovedSensorSettings.contains(id)) {
        // The sensor comes back: it gets its kept settings and rate.
        settings = static_cast<ZSensorSettings*>(mRemovedSensorSettings.take(id));
        mUseCommonSamplingRate = false;
        settings->HookEventHandlers();
    } else if (sensor->CanChangeSampleRate()) {
        settings = new ZSensorSettings(mID, sensor);
    }
    if (settings == nullptr) {
        RaiseHardwareChanged();
        return;
    }
    WatchSensorSettings(settings);
    for (ExperimentControls::ISensorSettings* existing : qAsConst(mSensorSettings))
        static_cast<ZSensorSettings*>(existing)->AddRelatedSensor(settings);
    mSensorSettings.insert(id, settings);
    AdjustCommonSamplingRate(CommonRateAdjustmentReason::SensorAdded, sensor);
    mUseCommonSamplingRate = usedCommon;

    Drovek::IDrovek* hub = ZExperimentSettingsHardwareNs::Hub();
    if (hub == nullptr || hub->GetSensors().isEmpty()) {
        mActiveSensor = ExperimentUID::Null;
        mTargetSensor = ExperimentUID::Null;
        RaiseHardwareChanged();
        return;
    }
    const int connected = hub->GetConnectedSensorsNoDigitalAdapters().size();
    if (connected == 1) {
        mCommonSamplingRate = SamplingRateOrder::FromPeriod(sensor->GetDefaultSamplePeriod());
        mUseCommonSamplingRate = false;
        SetTargetSensor(id);
        mActiveSensor = mTargetSensor;
    } else if (connected >= 2) {
        if (!usedCommon && sensor->IsFirstSensorInOrder()) {
            SetTargetSensor(id);
            mActiveSensor = mTargetSensor;
        }
        const SamplingRate fastest(sensor->GetFastestSamplePeriod(true, true), ZData::UnitType::Seconds);
        SamplingRate current;
        if (ExperimentControls::ISensorSettings* active = GetActiveSensorSettings()) {
            current = active->GetSamplingRate();
        } else if (GetCanUseCommonSamplingRate()) {
            current = mCommonSamplingRate;
        } else {
            const ExperimentUID first = mSensorSettings.firstKey();
            SetActiveSensor(first, false);
            current = mSensorSettings.value(first)->GetSamplingRate();
        }
        settings->InternalSetSamplingRate(
            SamplingRateOrder::IsFaster(current, fastest) ? fastest : current, false);
    }
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorRemoved(Drovek::ISensorInfo* sensor)
{
    if (sensor == nullptr || ZExperimentSettingsHardwareNs::IsIgnored(sensor))
        return;
    const ExperimentUID id = sensor->GetEUID();
    auto* settings = static_cast<ZSensorSettings*>(mSensorSettings.value(id, nullptr));
    if (settings == nullptr) {
        RaiseHardwareChanged();
        return;
    }
    UnwatchSensorSettings(settings);
    settings->UnhookEventHandlers();
    mSensorSettings.remove(id);
    mCalibrationTargets.remove(id);
    if (ExperimentControls::ISensorSettings* older = mRemovedSensorSettings.value(id, nullptr))
        delete older;
    mRemovedSensorSettings.insert(id, settings);
    settings->RemoveRelatedSensors();
    AdjustCommonSamplingRate(CommonRateAdjustmentReason::SensorRemoved, sensor);
    for (ExperimentControls::ISensorSettings* remaining : qAsConst(mSensorSettings))
        static_cast<ZSensorSettings*>(remaining)->UpdateValidSamplingRates();

    Drovek::IDrovek* hub = ZExperimentSettingsHardwareNs::Hub();
    const int connected = hub != nullptr ? hub->GetConnectedSensors().size() : 0;
    if (connected == 0) {
        mUseCommonSamplingRate = true;
        SetActiveSensor(ExperimentUID::Null, true);
    } else if (connected == 1) {
        mUseCommonSamplingRate = false;
        if (!mSensorSettings.isEmpty()) {
            const ExperimentUID last = mSensorSettings.lastKey();
            Drovek::ISensor* lastSensor = hub->GetSensor(last);
            if (lastSensor != nullptr && lastSensor->IsSensorTurnedOn()) {
                SetActiveSensor(last, false);
                mTargetSensor = last;
            } else {
                SetActiveSensor(ExperimentUID::Null, true);
                mTargetSensor = ExperimentUID::Null;
            }
        }
    } else if (hub->GetSensorsEnabledAndOn().size() < 2) {
        mUseCommonSamplingRate = true;
        SetActiveSensor(ExperimentUID::Null, true);
    } else {
        mUseCommonSamplingRate = false;
        if (!mSensorSettings.isEmpty()) {
            const ExperimentUID last = mSensorSettings.lastKey();
            SetActiveSensor(last, false);
            mTargetSensor = last;
        }
    }
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorRestored(Drovek::ISensorInfo* sensor)
{
    if (sensor == nullptr || ZExperimentSettingsHardwareNs::IsIgnored(sensor))
        return;
    const ExperimentUID id = sensor->GetEUID();
    if (!mRemovedSensorSettings.contains(id)) {
        RaiseHardwareChanged();
        return;
    }
    auto* settings = static_cast<ZSensorSettings*>(mRemovedSensorSettings.take(id));
    WatchSensorSettings(settings);
    settings->HookEventHandlers();
    mSensorSettings.insert(id, settings);

    Drovek::IDrovek* hub = ZExperimentSettingsHardwareNs::Hub();
    const int connected = hub != nullptr ? hub->GetConnectedSensors().size() : 0;
    if (connected == 0) {
        mUseCommonSamplingRate = true;
        SetActiveSensor(ExperimentUID::Null, false);
    } else if (connected == 1) {
        mUseCommonSamplingRate = false;
        if (!mSensorSettings.isEmpty())
            SetActiveSensor(mSensorSettings.lastKey(), false);
    }
    AdjustCommonSamplingRate(CommonRateAdjustmentReason::SensorRemoved, sensor);
    for (ExperimentControls::ISensorSettings* each : qAsConst(mSensorSettings))
        static_cast<ZSensorSettings*>(each)->UpdateValidSamplingRates();
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorTurnedOnOrOff(Drovek::ISensorInfo* sensor, bool on)
{
    if (sensor == nullptr)
        return;
    Drovek::IDrovek* hub = ZExperimentSettingsHardwareNs::Hub();
    Drovek::ISensor* target
        = (hub != nullptr && !mTargetSensor.isNull()) ? hub->GetSensor(mTargetSensor) : nullptr;
    ZExperimentControl* engine = ZExperimentControl::Instance();
    if (on) {
        if (target != nullptr && target->IsSensorTurnedOn()) {
            SamplingRate slowest;
            SamplingRate fastest;
            ExperimentControls::ISensorSettings* active = GetActiveSensorSettings();
            if (SensorsHaveRelatedSamplingRates(mTargetSensor, sensor->GetEUID(), slowest, fastest)
                && active != nullptr) {
                const SamplingRate rate = active->GetSamplingRate();
                if (SamplingRateOrder::IsFaster(rate, fastest))
                    active->SetSamplingRate(fastest, false);
                else if (SamplingRateOrder::IsSlower(rate, slowest))
                    active->SetSamplingRate(slowest, false);
            }
        } else if (sensor->CanChangeSampleRate()) {
            mTargetSensor = sensor->GetEUID();
        }
    } else if (GetUseCommonSamplingRate() || target == nullptr || !target->IsSensorTurnedOn()) {
        const Drovek::SensorCollection enabled
            = hub != nullptr ? hub->GetSensorsEnabledAndOn() : Drovek::SensorCollection();
        if (enabled.size() >= 2
            || (enabled.size() == 1 && !engine->GetDisableCommonSamplingRateForSingleSensor())) {
            mTargetSensor = enabled.last()->GetEUID();
            SetActiveSensor(mTargetSensor, false);
        }
    }
    RaiseHardwareChanged();
    AdjustCommonSamplingRate(
        on ? CommonRateAdjustmentReason::SensorTurnedOn : CommonRateAdjustmentReason::SensorTurnedOff,
        sensor);
    const Drovek::SensorCollection enabled
        = hub != nullptr ? hub->GetSensorsEnabledAndOn() : Drovek::SensorCollection();
    if (engine->GetDisableCommonSamplingRateForSingleSensor() && enabled.size() == 1) {
        _SetUseCommonSamplingRate(false);
        if (enabled.first()->CanChangeSampleRate())
            mTargetSensor = enabled.first()->GetEUID();
        if (mTargetSensor.isNull())
            SetActiveSensor(ExperimentUID::Null, false);
        else if (mSensorSettings.contains(mTargetSensor) && mTargetSensor == mActiveSensor)
            RaiseHardwareChanged();
        else
            SetActiveSensor(mTargetSensor, false);
    }
}

void ZExperimentSettings::OnSensorSampleRateChanged(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args)
{
    Q_UNUSED(hub);
    if (args.mSensor == nullptr || !GetSettingsAreCurrent())
        return;
    SamplingRate rate(args.mSensor->GetSamplePeriod(true), ZData::UnitType::Seconds);
    if (ExperimentControls::ISensorSettings* settings
        = mSensorSettings.value(args.mSensor->GetEUID(), nullptr)) {
        rate = SamplingRateOrder::InUnit(rate, settings->GetSamplingRate().GetUnit());
        settings->SetSamplingRate(rate, false);
    }
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorMaxSampleRateChanged(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args)
{
    Q_UNUSED(hub);
    if (args.mSensor == nullptr || !args.mSensor->CanChangeSampleRate())
        return;
    const SamplingRate fastest(args.mSensor->GetFastestSamplePeriod(true, true), ZData::UnitType::Seconds);
    if (auto* settings
        = static_cast<ZSensorSettings*>(mSensorSettings.value(args.mSensor->GetEUID(), nullptr))) {
        if (SamplingRateOrder::IsFaster(settings->GetSamplingRate(), fastest))
            settings->SetSamplingRate(fastest, false);
        else
            settings->UpdateValidSamplingRates();
    }
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorExperimentSettingsChanged(
    ExperimentControls::ISensorSettings&, const ExperimentControls::ZExperimentSensorSettingsEventArgs&)
{
    RaiseHardwareChanged();
}

void ZExperimentSettings::OnSensorSamplingRateChanging(
    ExperimentControls::IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs& args)
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    const ZExperimentControl::State::Enum state = engine->GetState();
    const bool armedOrRecording
        = state == ZExperimentControl::State::Waiting || state == ZExperimentControl::State::Recording;
    if (armedOrRecording && !engine->GetConditionTriggered() && engine->ActiveSettings()->GetID() == mID) {
        args.mCancel = true;
        return;
    }
    RaiseHardwareChanged();
    args.mSecondFlag = state != ZExperimentControl::State::Monitoring && !engine->GetConditionTriggered();
}

void ZExperimentSettings::OnSensorSamplingRateChanged(
    ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args)
{
    RaiseHardwareChanged();
    Conditions::ZSensorSamplingRateEventArgs forwarded(args.mSensor, args.mNewRate, args.mOldRate, this);
    SamplingRateChanged.Fire(engine, forwarded);
}
