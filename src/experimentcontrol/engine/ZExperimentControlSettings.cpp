// The engine's settings sets: the collection by id, the current, previous
// and active ids, and preparing the hardware from the activity's settings.
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

namespace ZExperimentControlSettingsNs {
constexpr const char* Module = "ZExperimentControl.Settings";
} // namespace ZExperimentControlSettingsNs

void ZExperimentControl::ListenToSettings(ZExperimentSettings* settings)
{
    if (settings == nullptr || settings->GetID() == 0)
        return;
    ExperimentControlEvents::Subscribe(
        settings->CommonSamplingRateChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
    ExperimentControlEvents::Subscribe(
        settings->SettingsChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
    ExperimentControlEvents::Subscribe(settings->ExperimentSettingsRecordingModeChanged, this,
        &ZExperimentControl::OnExperimentSettingsRecordingModeChanged);
}

void ZExperimentControl::StopListeningToSettings(ZExperimentSettings* settings)
{
    if (settings == nullptr)
        return;
    ExperimentControlEvents::Unsubscribe(
        settings->CommonSamplingRateChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
    ExperimentControlEvents::Unsubscribe(
        settings->SettingsChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
    ExperimentControlEvents::Unsubscribe(
        settings->HardwareChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
    ExperimentControlEvents::Unsubscribe(settings->ExperimentSettingsRecordingModeChanged, this,
        &ZExperimentControl::OnExperimentSettingsRecordingModeChanged);
}

ExperimentControls::ZExperimentControlEventArgs ZExperimentControl::SettingsEventArgs() const
{
    return ExperimentControls::ZExperimentControlEventArgs(
        Namespaces::ZNumberedObjectID::Null, -1, -1, 0, 0, false);
}

ZExperimentSettings* ZExperimentControl::FindSettings(unsigned int id) const
{
    return mSettings.value(id, nullptr);
}

ZExperimentSettings* ZExperimentControl::CurrentSettings()
{
    if (mCurrentSettingsID == 0)
        return ZExperimentSettings::DefaultSettings();
    if (ZExperimentSettings* current = FindSettings(mCurrentSettingsID))
        return current;
    return ZExperimentSettings::DefaultSettings();
}

ZExperimentSettings* ZExperimentControl::ActiveSettings()
{
    if (ZExperimentSettings* active = mActiveSettingsID != 0 ? FindSettings(mActiveSettingsID) : nullptr)
        return active;
    return ZExperimentSettings::DefaultSettings();
}

ExperimentControls::IExperimentSettings* ZExperimentControl::CreateSettings(unsigned int id, bool copyCurrent)
{
    if (mSettings.contains(id)) {
        ExperimentControls::FireErrorEvent(
            Error::SettingsIdAlreadyExists, ZExperimentControlSettingsNs::Module, __LINE__);
        return ZExperimentSettings::DefaultSettings();
    }
    auto* settings = new ZExperimentSettings(id);
    mSettings.insert(id, settings);
    ListenToSettings(settings);
    if (mCurrentSettingsID == 0) {
        ZExperimentSettings* previous
            = mPreviousSettingsID != 0 ? FindSettings(mPreviousSettingsID) : nullptr;
        settings->Clone(previous != nullptr ? *previous : *ZExperimentSettings::DefaultSettings());
    } else if (copyCurrent) {
        settings->Clone(*CurrentSettings());
    }
    return settings;
}

bool ZExperimentControl::HasSettings(unsigned int id)
{
    return mSettings.contains(id);
}

void ZExperimentControl::DeleteSettings(unsigned int id, bool keep)
{
    ZExperimentSettings* settings = FindSettings(id);
    if (settings == nullptr) {
        ExperimentControls::FireErrorEvent(
            Error::SettingsIdDoenNotExist, ZExperimentControlSettingsNs::Module, __LINE__);
        return;
    }
    StopListeningToSettings(settings);
    mSettings.remove(id);
    if (keep) {
        delete mDeletedSettings.value(id, nullptr);
        mDeletedSettings.insert(id, settings);
    } else {
        delete settings;
    }
    if (id == mCurrentSettingsID)
        mCurrentSettingsID = 0;
    if (id == mPreviousSettingsID)
        mPreviousSettingsID = mSettings.isEmpty() ? 0 : mSettings.lastKey();
}

void ZExperimentControl::DeleteAllSettings(bool keep)
{
    const QList<unsigned int> ids = mSettings.keys();
    for (unsigned int id : ids)
        DeleteSettings(id, keep);
}

void ZExperimentControl::RestoreSettings(unsigned int id)
{
    ZExperimentSettings* settings = mDeletedSettings.take(id);
    if (settings == nullptr) {
        ExperimentControls::FireErrorEvent(
            Error::SettingsIdDoenNotExist, ZExperimentControlSettingsNs::Module, __LINE__);
        return;
    }
    mSettings.insert(id, settings);
    // Listened to whether or not a set is current, as a new set is: a
    // restored set must still report its mode and rate changes.
    ListenToSettings(settings);
    if (id != 0)
        ExperimentControlEvents::Subscribe(
            settings->HardwareChanged, this, &ZExperimentControl::OnExperimentSettingsChanged);
}

void ZExperimentControl::CopySettings(unsigned int, unsigned int) { }

ExperimentControls::IExperimentSettings* ZExperimentControl::GetSettingIDs(unsigned int id)
{
    if (ZExperimentSettings* settings = id != 0 ? FindSettings(id) : nullptr)
        return settings;
    return ZExperimentSettings::DefaultSettings();
}

ExperimentControls::IExperimentSettings* ZExperimentControl::GetCurrentSettings()
{
    return CurrentSettings();
}

ZExperimentSettings* ZExperimentControl::GetCurrentSettings() const
{
    if (mCurrentSettingsID == 0)
        return ZExperimentSettings::DefaultSettings();
    return FindSettings(mCurrentSettingsID);
}

ExperimentControls::IExperimentSettings* ZExperimentControl::GetActiveSettings()
{
    return ActiveSettings();
}

ExperimentControls::IExperimentSettings* ZExperimentControl::GetSettings(unsigned int id)
{
    return FindSettings(id);
}

void ZExperimentControl::SetCurrentSettings(unsigned int id)
{
    if (id != 0 && !mSettings.contains(id)) {
        ExperimentControls::FireErrorEvent(
            Error::SettingsIdDoenNotExist, ZExperimentControlSettingsNs::Module, __LINE__);
        return;
    }
    if (id == mCurrentSettingsID)
        return;
    if (ZExperimentSettings* current = FindSettings(mCurrentSettingsID))
        current->OnSettigsDeactivating();
    if (mCurrentSettingsID != 0)
        mPreviousSettingsID = mCurrentSettingsID;
    mCurrentSettingsID = 0;
    ExperimentControls::ZExperimentControlEventArgs changing = SettingsEventArgs();
    CurrentSettingsChanging.Fire(*this, changing);
    mCurrentSettingsID = id;
    if (ZExperimentSettings* current = FindSettings(id))
        current->OnSettigsActivated();
    ExperimentControls::ZExperimentControlEventArgs changed = SettingsEventArgs();
    ExperimentSettingsChanged.Fire(*this, changed);
}

void ZExperimentControl::OnExperimentSettingsChanged(
    ExperimentControls::IExperimentSettings&, const ExperimentControls::ZExperimentSettingsEventArgs&)
{
    ExperimentControls::ZExperimentControlEventArgs changed = SettingsEventArgs();
    ExperimentSettingsChanged.Fire(*this, changed);
}

void ZExperimentControl::OnExperimentSettingsRecordingModeChanged(
    ExperimentControls::IExperimentSettings& settings,
    const ExperimentControls::ZExperimentSettingsRecordingModeEventArgs& args)
{
    OnExperimentSettingsChanged(settings, ExperimentControls::ZExperimentSettingsEventArgs(args.mSettingsID));
    ExperimentControls::ZExperimentControlEventArgs mode(
        Namespaces::ZNumberedObjectID::Null, -1, mState, args.mOldMode, args.mNewMode, false);
    RecordingModeChanged.Fire(*this, mode);
    if (args.mOldMode == ZData::RecordingMode::FastMonitor
        && args.mNewMode != ZData::RecordingMode::FastMonitor)
        PrepareHardware(settings.GetRecordingMode());
}

int ZExperimentControl::PrepareHardware(ZData::RecordingMode::Enum mode)
{
    using Mode = ZData::RecordingMode;
    mLastHardwareError = 0;
    Drovek::IDrovek* hub = Drovek::Hardware();
    ZExperimentSettings* settings = mActivitySettings ? mActivitySettings.get() : CurrentSettings();
    if (hub == nullptr)
        return mLastHardwareError;
    for (Drovek::ISensor* sensor : hub->GetConnectedSensors()) {
        if (sensor == nullptr || !sensor->CanChangeSampleRate())
            continue;
        ExperimentControls::ISensorSettings* own
            = settings->GetSensorSettings().value(sensor->GetEUID(), nullptr);
        SamplingRate rate;
        if (mode == Mode::Continuous || mode == Mode::Manual) {
            if (settings->GetUseCommonSamplingRate())
                rate = settings->GetCommonSamplingRate();
            else if (own != nullptr)
                rate = own->GetSamplingRate();
            else if (GetPerformingCalibrationRuns() && !settings->GetSensorSettings().isEmpty())
                rate = settings->GetSensorSettings().first()->GetSamplingRate();
            else
                rate = settings->GetCommonSamplingRate();
        } else if (mode == Mode::FastMonitor) {
            if (own != nullptr)
                rate = own->GetSamplingRate();
            if (own == nullptr || rate.GetUnit() == SamplingRate::Null.GetUnit())
                rate = settings->GetCommonSamplingRate();
        }
        mLastHardwareError = sensor->SetSamplePeriod(SamplingRateOrder::Seconds(rate));
        if (mLastHardwareError != 0)
            break;
    }
    return mLastHardwareError;
}
