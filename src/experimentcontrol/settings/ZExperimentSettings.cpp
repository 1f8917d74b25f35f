#include "experimentcontrol/settings/ZExperimentSettings.h"

#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZSensorSettings.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

#include <QTextStream>

#include <limits>

ZExperimentSettings* ZExperimentSettings::sDefaultSettings = nullptr;

ZExperimentSettings::ZExperimentSettings()
    : mCommonSamplingRate(mDefaultCommonSamplingRate)
    , mStartCondition(std::make_unique<ZStartCondition>())
    , mStopCondition(std::make_unique<ZStopCondition>())
{
    SubscribeToEngineAndHub(false);
}

ZExperimentSettings::ZExperimentSettings(unsigned int id)
    : mID(id)
    , mCommonSamplingRate(mDefaultCommonSamplingRate)
    , mStartCondition(std::make_unique<ZStartCondition>())
    , mStopCondition(std::make_unique<ZStopCondition>())
{
    SubscribeToEngineAndHub(true);
    UpdateValidCommonSamplingRates();
}

ZExperimentSettings::ZExperimentSettings(const ZExperimentSettings& source)
    : ExperimentControls::IExperimentSettings()
    , ZEventHandlerHost()
    , mPlaybackRepeat(source.mPlaybackRepeat)
    , mActiveSensor(source.mActiveSensor)
    , mID(source.mID)
    , mRecordingMode(source.mRecordingMode)
    , mCommonSamplingRate(source.mCommonSamplingRate)
    , mUseCommonSamplingRate(source.mUseCommonSamplingRate)
    , mStartCondition(std::make_unique<ZStartCondition>())
    , mStopCondition(std::make_unique<ZStopCondition>())
    , mPlaybackRun(source.mPlaybackRun)
{
    for (auto it = source.mSensorSettings.cbegin(); it != source.mSensorSettings.cend(); ++it)
        if (auto* settings = dynamic_cast<ZSensorSettings*>(it.value()))
            mSensorSettings.insert(it.key(), settings->Clone(mID));
    SubscribeToEngineAndHub(true);
}

ZExperimentSettings::~ZExperimentSettings()
{
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mSensorSettings)) {
        UnwatchSensorSettings(static_cast<ZSensorSettings*>(settings));
        delete settings;
    }
    mSensorSettings.clear();
    mCalibrationTargets.clear();
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mRemovedSensorSettings)) {
        auto* removed = static_cast<ZSensorSettings*>(settings);
        UnwatchSensorSettings(removed);
        removed->UnhookEventHandlers();
        delete removed;
    }
    mRemovedSensorSettings.clear();
}

void ZExperimentSettings::SubscribeToEngineAndHub(bool hub)
{
    if (ZExperimentControl::Exists()) {
        ZExperimentControl* engine = ZExperimentControl::Instance();
        if (hub)
            ExperimentControlEvents::Subscribe(
                engine->CurrentRunChanged, this, &ZExperimentSettings::OnCurrentRunChanged);
        ExperimentControlEvents::Subscribe(engine->RunRecycled, this, &ZExperimentSettings::OnRunRecycled);
        ExperimentControlEvents::Subscribe(engine->RunDeleted, this, &ZExperimentSettings::OnRunDeleted);
        ExperimentControlEvents::Subscribe(engine->RunRestored, this, &ZExperimentSettings::OnRunRestored);
    }
    if (!hub)
        return;
    if (Drovek::IDrovek* drovek = Drovek::Hardware())
        ExperimentControlEvents::Subscribe(
            drovek->SensorSamplePeriodChanged, this, &ZExperimentSettings::OnSensorSampleRateChanged);
}

void ZExperimentSettings::WatchSensorSettings(ZSensorSettings* settings)
{
    ExperimentControlEvents::Subscribe(
        settings->SensorSettingsChanged, this, &ZExperimentSettings::OnSensorExperimentSettingsChanged);
    ExperimentControlEvents::Subscribe(
        settings->SensorSamplingRateChanged, this, &ZExperimentSettings::OnSensorSamplingRateChanged);
}

void ZExperimentSettings::UnwatchSensorSettings(ZSensorSettings* settings)
{
    ExperimentControlEvents::Unsubscribe(
        settings->SensorSettingsChanged, this, &ZExperimentSettings::OnSensorExperimentSettingsChanged);
    ExperimentControlEvents::Unsubscribe(
        settings->SensorSamplingRateChanged, this, &ZExperimentSettings::OnSensorSamplingRateChanged);
}

ZSensorSettings* ZExperimentSettings::FindSensorSettings(const ExperimentUID& sensor) const
{
    return static_cast<ZSensorSettings*>(mSensorSettings.value(sensor, nullptr));
}

ExperimentControls::ZExperimentSettingsEventArgs ZExperimentSettings::Args() const
{
    return ExperimentControls::ZExperimentSettingsEventArgs(mID);
}

void ZExperimentSettings::RaiseHardwareChanged()
{
    HardwareChanged.Fire(*this, Args());
}

ZExperimentSettings* ZExperimentSettings::DefaultSettings()
{
    if (sDefaultSettings == nullptr)
        sDefaultSettings = new ZExperimentSettings();
    return sDefaultSettings;
}

void ZExperimentSettings::DestroyDefaultSettings()
{
    delete sDefaultSettings;
    sDefaultSettings = nullptr;
}

void ZExperimentSettings::Reset() { }

// ---- Simple accessors ----

unsigned int ZExperimentSettings::GetID() const
{
    return mID;
}

unsigned int ZExperimentSettings::GetAssociatedID() const
{
    return mAssociatedID;
}

void ZExperimentSettings::SetAssociatedID(unsigned int id)
{
    mAssociatedID = id;
}

bool ZExperimentSettings::GetSettingsAreActive() const
{
    return mSettingsActive;
}

bool ZExperimentSettings::GetSettingsAreCurrent() const
{
    return ZExperimentControl::Instance()->CurrentSettings()->GetID() == mID;
}

ExperimentControls::ToolMode::Enum ZExperimentSettings::GetToolMode() const
{
    return mToolMode;
}

void ZExperimentSettings::SetToolMode(ExperimentControls::ToolMode::Enum mode)
{
    if (mode == mToolMode)
        return;
    ZExperimentControl* engine = ZExperimentControl::Instance();
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    ZData::IDataReplayControl* replay = runControl != nullptr ? runControl->GetDataReplayControl() : nullptr;
    // Leaving playback keeps where the replay stood.
    if (mToolMode == ExperimentControls::ToolMode::Playback && replay != nullptr)
        SetPlaybackPosition(mPlaybackRun.GetValue(), replay->GetCurrentReplayTime());
    mToolMode = mode;
    if (mode == ExperimentControls::ToolMode::Playback) {
        mSwitchingPlayback = true;
        engine->PlaybackStart();
        mSwitchingPlayback = false;
        if (replay != nullptr)
            replay->GotoTime(GetPlaybackPosition(mPlaybackRun.GetValue()));
    } else if (mode == ExperimentControls::ToolMode::Record) {
        engine->StopActivity();
    }
    ToolModeChanged.Fire(*this, Args());
}

Conditions::ICondition* ZExperimentSettings::GetStartCondition()
{
    return mStartCondition.get();
}

Conditions::ICondition* ZExperimentSettings::GetStopCondition()
{
    return mStopCondition.get();
}

const ExperimentControls::SensorSettingsCollection& ZExperimentSettings::GetSensorSettings() const
{
    return mSensorSettings;
}

const ExperimentControls::SensorSettingsCollection&
ZExperimentSettings::GetCalibrationTargetSensorSettings() const
{
    return mCalibrationTargets;
}

bool ZExperimentSettings::CanChangeActiveSensor() const
{
    return true;
}

// ---- Active sensor ----

ExperimentControls::ISensorSettings* ZExperimentSettings::GetActiveSensorSettings()
{
    if (mActiveSensor.isNull())
        return nullptr;
    return mSensorSettings.value(mActiveSensor, nullptr);
}

Drovek::ISensorInfo* ZExperimentSettings::GetActiveSensor()
{
    ExperimentControls::ISensorSettings* settings = mSensorSettings.value(mActiveSensor, nullptr);
    return settings != nullptr ? settings->GetSensorinfo() : nullptr;
}

void ZExperimentSettings::SetActiveSensor(ExperimentControls::ISensorSettings* settings, bool applyCommonRate)
{
    if (settings != nullptr) {
        Drovek::ISensorInfo* sensor = settings->GetSensorinfo();
        const ExperimentUID id = sensor != nullptr ? sensor->GetEUID() : ExperimentUID::Null;
        if (id == mActiveSensor || !mSensorSettings.contains(id))
            return;
        mActiveSensor = id;
        mUseCommonSamplingRate = false;
        if (applyCommonRate)
            for (ExperimentControls::ISensorSettings* each : qAsConst(mSensorSettings))
                each->SetSamplingRate(mCommonSamplingRate, true);
        ActiveSensorChanged.Fire(*this, Args());
        return;
    }

    SamplingRate same;
    if (AllSensorsHaveSameRate(same) && applyCommonRate) {
        mCommonSamplingRate = same;
    } else if (!mActiveSensor.isNull()) {
        if (ExperimentControls::ISensorSettings* active = mSensorSettings.value(mActiveSensor, nullptr))
            AdjustCommonSamplingRate(
                CommonRateAdjustmentReason::ActiveSensorCleared, active->GetSensorinfo());
    }
    mActiveSensor = ExperimentUID::Null;
    mUseCommonSamplingRate = true;
    for (ExperimentControls::ISensorSettings* each : qAsConst(mSensorSettings))
        static_cast<ZSensorSettings*>(each)->InternalSetSamplingRate(mCommonSamplingRate, false);
    ActiveSensorChanged.Fire(*this, Args());
}

void ZExperimentSettings::SetActiveSensor(ExperimentUID sensor, bool applyCommonRate)
{
    if (!sensor.isNull() && !mSensorSettings.contains(sensor))
        return;
    SetActiveSensor(sensor.isNull() ? nullptr : mSensorSettings.value(sensor), applyCommonRate);
}

bool ZExperimentSettings::AddActiveSensor(ExperimentUID sensor)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (sensor.isNull() || mSensorSettings.contains(sensor) || hub == nullptr)
        return false;
    Drovek::ISensor* hubSensor = hub->GetSensor(sensor);
    if (hubSensor == nullptr)
        return false;
    OnSensorAdded(hubSensor);
    SetActiveSensor(static_cast<ExperimentControls::ISensorSettings*>(nullptr), false);
    SetActiveSensor(mSensorSettings.value(sensor, nullptr), false);
    return true;
}

bool ZExperimentSettings::RemoveSensor(ExperimentUID sensor)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (sensor.isNull() || !mSensorSettings.contains(sensor) || hub == nullptr)
        return false;
    Drovek::ISensor* hubSensor = hub->GetSensor(sensor);
    if (hubSensor == nullptr)
        return false;
    OnSensorRemoved(hubSensor);
    return true;
}

bool ZExperimentSettings::RemoveAllSensors(ExperimentUID keep)
{
    const QList<ExperimentUID> ids = mSensorSettings.keys();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        auto* settings = static_cast<ZSensorSettings*>(mSensorSettings.value(*it, nullptr));
        if (settings == nullptr || settings->GetSensorID() == keep)
            continue;
        UnwatchSensorSettings(settings);
        mSensorSettings.remove(*it);
        mCalibrationTargets.remove(*it);
        // An older kept object of the same sensor would otherwise be lost.
        if (ExperimentControls::ISensorSettings* older = mRemovedSensorSettings.value(*it, nullptr))
            delete older;
        mRemovedSensorSettings.insert(*it, settings);
        settings->RemoveRelatedSensors();
    }
    mUseCommonSamplingRate = true;
    SetActiveSensor(ExperimentUID::Null, true);
    RaiseHardwareChanged();
    return true;
}

bool ZExperimentSettings::SetCalibrationTargetSensors(const QList<ExperimentUID>& sensors)
{
    for (const ExperimentUID& id : sensors)
        if (!mSensorSettings.contains(id))
            return false;
    mCalibrationTargets.clear();
    for (const ExperimentUID& id : sensors)
        mCalibrationTargets.insert(id, mSensorSettings.value(id));
    UpdateValidCalibrationSamplingRates();
    SamplingRate rate(mCommonSamplingRate);
    bool listed = false;
    for (const SamplingRate& valid : qAsConst(mValidCalibrationSamplingRates))
        listed = listed || SamplingRateOrder::Equal(valid, rate);
    if (!mValidCalibrationSamplingRates.isEmpty() && !listed)
        rate = mValidCalibrationSamplingRates.at(mValidCalibrationSamplingRates.size() / 2);
    // The targets take it in the order the caller listed them.
    for (const ExperimentUID& id : sensors)
        mSensorSettings.value(id)->SetSamplingRate(rate, false);
    return true;
}

// ---- Setting a rate on sensors ----

void ZExperimentSettings::SetSamplingRate(Drovek::ISensorInfo* sensor, SamplingRate& rate)
{
    Drovek::SensorCollection sensors;
    sensors.append(dynamic_cast<Drovek::ISensor*>(sensor));
    SetSamplingRate(sensors, rate);
}

void ZExperimentSettings::SetSamplingRate(Drovek::SensorCollection& sensors, SamplingRate& rate)
{
    if (!CanChangeSamplingRate() || mSamplingRateUpdateGuard != 0)
        return;
    mSamplingRateUpdateGuard = 1;
    if (mUseCommonSamplingRate)
        TruncateSamplingRate(sensors, rate);
    Drovek::IDrovek* hub = Drovek::Hardware();
    const bool sampling = hub != nullptr && hub->IsSampling();
    const bool hardware = CanChangeHardwareSamplingRate();
    if (sampling && hardware)
        hub->StopSampling(false, false);
    for (Drovek::ISensor* sensor : sensors) {
        if (sensor == nullptr)
            continue;
        ExperimentControls::ISensorSettings* settings = mSensorSettings.value(sensor->GetEUID(), nullptr);
        if (settings == nullptr)
            continue;
        if (hardware) {
            const double period = SamplingRateOrder::Seconds(rate);
            sensor->SetSamplePeriod(period);
            // The next sensor starts from what this one took.
            rate = SamplingRate(sensor->GetSamplePeriod(true), ZData::UnitType::Seconds);
            if (sampling)
                if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
                    runControl->NotifyMonitorRunSampleRateChanged(sensor, period);
        }
        settings->SetSamplingRate(rate, false);
    }
    if (sampling && hardware)
        hub->StartSampling(false);
    Conditions::ZSensorSamplingRateEventArgs args(ExperimentUID::Null, rate, rate, this);
    SamplingRateChanged.Fire(*ZExperimentControl::Instance(), args);
    RaiseHardwareChanged();
    --mSamplingRateUpdateGuard;
}

// ---- Triggers ----

void ZExperimentSettings::TriggerCreated(Conditions::ICondition* condition)
{
    if (condition != nullptr)
        ExperimentControlEvents::Subscribe(condition->Changed, this, &ZExperimentSettings::OnTriggerChanged);
    TriggersChanged.Fire(*this, Args());
}

void ZExperimentSettings::TriggerDeleted(Conditions::ICondition* condition)
{
    if (condition != nullptr)
        ExperimentControlEvents::Unsubscribe(
            condition->Changed, this, &ZExperimentSettings::OnTriggerChanged);
    TriggersChanged.Fire(*this, Args());
}

void ZExperimentSettings::OnTriggerChanged(Conditions::ICondition&, Conditions::ZConditionEventArgs&)
{
    TriggersChanged.Fire(*this, Args());
}

// ---- Clearing, copying and text ----

void ZExperimentSettings::Clear()
{
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mSensorSettings)) {
        UnwatchSensorSettings(static_cast<ZSensorSettings*>(settings));
        delete settings;
    }
    mSensorSettings.clear();
    mCalibrationTargets.clear();
}

void ZExperimentSettings::Clone(const ZExperimentSettings& source)
{
    mSamplingRateUpdateGuard = 0;
    UpdateValidCommonSamplingRates();
    mRecordingMode = source.mRecordingMode;
    mCommonSamplingRate = source.mCommonSamplingRate;
    mUseCommonSamplingRate = source.mUseCommonSamplingRate;
    mPlaybackRun = source.mPlaybackRun;
    mActiveSensor = source.mActiveSensor;
    // The calibration targets refer to the objects about to go.
    mCalibrationTargets.clear();
    Clear();
    for (auto it = source.mSensorSettings.cbegin(); it != source.mSensorSettings.cend(); ++it) {
        auto* original = dynamic_cast<ZSensorSettings*>(it.value());
        if (original == nullptr)
            continue;
        ZSensorSettings* copy = original->Clone(mID);
        mSensorSettings.insert(it.key(), copy);
        WatchSensorSettings(copy);
    }
    for (ExperimentControls::ISensorSettings* first : qAsConst(mSensorSettings))
        for (ExperimentControls::ISensorSettings* second : qAsConst(mSensorSettings))
            static_cast<ZSensorSettings*>(first)->AddRelatedSensor(static_cast<ZSensorSettings*>(second));
    mStartCondition->Clone(*source.mStartCondition);
    mStopCondition->Clone(*source.mStopCondition);
    for (auto it = source.mPlaybackPositions.cbegin(); it != source.mPlaybackPositions.cend(); ++it)
        mPlaybackPositions.insert(it.key(), std::numeric_limits<double>::infinity());
}

QString ZExperimentSettings::toString() const
{
    QString text;
    QTextStream out(&text);
    out << "EC::Settings ID = " << mID << ", Common SR = " << mCommonSamplingRate.ToString()
        << ", UseCommon = " << (mUseCommonSamplingRate ? 1 : 0)
        << ", Recording mode = " << ZData::RecordingMode::Name(mRecordingMode);
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* active
        = (hub != nullptr && !mActiveSensor.isNull()) ? hub->GetSensor(mActiveSensor) : nullptr;
    if (active != nullptr)
        out << ", Active Sensor = " << active->GetName();
    out << "\n";
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mSensorSettings))
        out << settings->toString() << "\n";
    out.flush();
    return text;
}

QString ZExperimentSettings::dump(const ExperimentControls::SensorSettingsCollection& collection) const
{
    QString text;
    QTextStream out(&text);
    for (ExperimentControls::ISensorSettings* settings : collection) {
        Drovek::ISensorInfo* sensor = settings != nullptr ? settings->GetSensorinfo() : nullptr;
        if (sensor == nullptr)
            continue;
        out << sensor->GetName() << "[ " << sensor->GetSensorID() << " ]"
            << "\n";
    }
    out.flush();
    return text;
}

// ---- Playback choices ----

Namespaces::ZNumberedObjectID ZExperimentSettings::GetPlaybackRun() const
{
    return mPlaybackRun;
}

void ZExperimentSettings::SetPlaybackRun(Namespaces::ZNumberedObjectID run, bool force)
{
    if (run == mPlaybackRun && !force)
        return;
    ZExperimentControl* engine = ZExperimentControl::Instance();
    const bool playing = engine->GetState() == ZExperimentControl::State::Playback;
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    bool replayStopped = false;
    if (playing && engine->GetActiveSettingsID() == mID && runControl != nullptr) {
        if (ZData::IDataReplayControl* replay = runControl->GetDataReplayControl())
            SetPlaybackPosition(mPlaybackRun.GetValue(), replay->GetCurrentReplayTime());
        mPlaybackRunHistory.append(mPlaybackRun.GetValue());
        runControl->StopDataReplay();
        replayStopped = true;
    }
    const unsigned int old = mPlaybackRun.GetValue();
    mPlaybackRun = run;
    if (replayStopped) {
        runControl->StartDataReplay(ZData::DataParameter::DataGroup::Run, mPlaybackRun.GetValue());
        if (ZData::IDataReplayControl* replay = runControl->GetDataReplayControl())
            replay->GotoTime(GetPlaybackPosition(mPlaybackRun.GetValue()));
    }
    if (playing)
        PlaybackRunChanged.Fire(*this, ExperimentControls::ZRunEventArgs(mPlaybackRun.GetValue(), old));
}

void ZExperimentSettings::OnCurrentRunChanged(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    if (mPlaybackRun.GetValue() == 0)
        mPlaybackRun = Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, args.mRun);
}

void ZExperimentSettings::OnRunRecycled(
    ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args)
{
    if (mPlaybackRun.GetValue() == 0 || args.mRun != mPlaybackRun.GetValue())
        return;
    mPlaybackRunHistory.append(mPlaybackRun.GetValue());
    const QList<unsigned int> runs = engine.GetRunIDs();
    mPlaybackRun = runs.isEmpty() ? Namespaces::ZNumberedObjectID::Null
                                  : Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, runs.last());
    if (mToolMode == ExperimentControls::ToolMode::Playback)
        PlaybackRunChanged.Fire(*this, ExperimentControls::ZRunEventArgs(mPlaybackRun.GetValue(), args.mRun));
}

void ZExperimentSettings::OnRunDeleted(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    const int index = mPlaybackRunHistory.lastIndexOf(args.mRun);
    if (index < 0)
        return;
    mPlaybackRunHistory.removeAt(index);
    PlaybackRunChanged.Fire(*this, ExperimentControls::ZRunEventArgs(mPlaybackRun.GetValue(), args.mRun));
}

void ZExperimentSettings::OnRunRestored(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    const int index = mPlaybackRunHistory.lastIndexOf(args.mRun);
    if (index < 0)
        return;
    mPlaybackRunHistory.removeAt(index);
    mPlaybackRun = Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, args.mRun);
    PlaybackRunChanged.Fire(*this, ExperimentControls::ZRunEventArgs(args.mRun, args.mRun));
}

QMap<unsigned int, double>& ZExperimentSettings::GetPlaybackRunPositions()
{
    return mPlaybackPositions;
}

void ZExperimentSettings::SetPlaybackPosition(unsigned int run, double time)
{
    if (mSwitchingPlayback)
        return;
    mPlaybackPositions.insert(run, time);
}

void ZExperimentSettings::SetPlaybackSpeed(int speed)
{
    mPlaybackSpeed = speed;
    ZExperimentControl::Instance()->PlaybackSetSpeed(mPlaybackSpeed);
    PlaybackSpeedChanged.Fire(*this, Args());
}

void ZExperimentSettings::SetPlaybackRepeat(bool repeat)
{
    mPlaybackRepeat = repeat;
    ZExperimentControl::Instance()->PlaybackSetLoop(mPlaybackRepeat);
    PlaybackRepeatChanged.Fire(*this, Args());
}

void ZExperimentSettings::ResumePlayback()
{
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    mSwitchingPlayback = true;
    if (runControl != nullptr)
        runControl->StartDataReplay(ZData::DataParameter::DataGroup::Run, mPlaybackRun.GetValue());
    mSwitchingPlayback = false;
    if (ZData::IDataReplayControl* replay
        = runControl != nullptr ? runControl->GetDataReplayControl() : nullptr)
        replay->GotoTime(GetPlaybackPosition(mPlaybackRun.GetValue()));
    mToolMode = ExperimentControls::ToolMode::Playback;
}

double ZExperimentSettings::GetPlaybackPosition(unsigned int run)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double stored = mPlaybackPositions.value(run, infinity);
    return stored;
}

int ZExperimentSettings::ClearPlaybackPosition(unsigned int run)
{
    return mPlaybackPositions.remove(run);
}

int ZExperimentSettings::GetPlaybackSpeed() const
{
    return mPlaybackSpeed;
}

bool ZExperimentSettings::GetPlaybackRepeat() const
{
    return mPlaybackRepeat;
}

void ZExperimentSettings::OnSettigsActivated()
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    if (mToolMode == ExperimentControls::ToolMode::Playback && !engine->GetIsSampling()) {
        if (mPlaybackRun.GetValue() == 0) {
            SetToolMode(ExperimentControls::ToolMode::Record);
        } else {
            mSwitchingPlayback = true;
            engine->PlaybackStart();
            mSwitchingPlayback = false;
            ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
            if (ZData::IDataReplayControl* replay
                = runControl != nullptr ? runControl->GetDataReplayControl() : nullptr)
                replay->GotoTime(GetPlaybackPosition(mPlaybackRun.GetValue()));
        }
    }
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        if (Drovek::IFrameMode* trigger = hub->GetTriggerState())
            trigger->SetFastMonitor(mRecordingMode == ZData::RecordingMode::FastMonitor);
}

void ZExperimentSettings::OnSettigsDeactivating()
{
    // The replay stops with the set; the tool mode stays Playback, so the
    // set's activation resumes it where it stood.
    ZExperimentControl* engine = ZExperimentControl::Instance();
    if (mToolMode != ExperimentControls::ToolMode::Playback
        || engine->GetState() != ZExperimentControl::State::Playback)
        return;
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    if (ZData::IDataReplayControl* replay
        = runControl != nullptr ? runControl->GetDataReplayControl() : nullptr)
        SetPlaybackPosition(mPlaybackRun.GetValue(), replay->GetCurrentReplayTime());
    mSwitchingPlayback = true;
    engine->PlaybackStop();
    mSwitchingPlayback = false;
}
