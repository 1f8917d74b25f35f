#include "experimentcontrol/triggers/ZTriggerManager.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZFrameControl.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/ZExperimentControlLog.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/triggers/ZSoftTrigger.h"
#include "experimentcontrol/triggers/ZTriggerInTheBox.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

#include <cmath>

namespace ZTriggerManagerNs {

using State = ExperimentControls::State;
using BurstDelegate = ZOneArgDelegate<ZTriggerManager, ZTriggerManager, int>;
using FrameCompleteDelegate = ZOneArgDelegate<ZTriggerManager, ZTriggerManager, ZFrameControl&>;

// The engine when it exists; triggers never build it.
ZExperimentControl* Engine()
{
    return ZExperimentControl::Exists() ? ZExperimentControl::Instance() : nullptr;
}

State::Enum EngineState()
{
    ZExperimentControl* engine = Engine();
    return engine != nullptr ? engine->GetState() : State::Idle;
}

// A length in seconds where it converts; NaN for an imaginary one.
double Seconds(const ZDuration& length)
{
    ZDuration copy(length);
    copy.ConvertTo(ZData::UnitType::Seconds);
    return copy.ToDouble();
}

double Sum(const Conditions::ConditionBuffers& lengths)
{
    return Seconds(lengths.mPreTrigger) + Seconds(lengths.mPostTrigger);
}

void SetBundleFrameMode(ZData::IDataBundle* bundle, ZData::FrameMode::Enum mode)
{
    if (bundle != nullptr)
        bundle->SetFrameMode(mode);
}

} // namespace ZTriggerManagerNs

QVector<ZTriggerManager*> ZTriggerManager::sObjects;
QVector<ZTriggerManager*> ZTriggerManager::sRecycledObjects;
ZTriggerInTheBox* ZTriggerManager::sHardTrigger = nullptr;
int ZTriggerManager::sHardTriggerRefCount = 0;

ZTriggerManager::ZTriggerManager(TriggerBehavior::Enum behavior)
    : ZTrigger(ZData::NullDataSourceID)
    , mTriggerBehavior(behavior)
{
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->BurstDone.AddDelegate(ZTriggerManagerNs::BurstDelegate(this, &ZTriggerManager::OnBurstStoppped));
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    if (engine != nullptr) {
        ExperimentControlEvents::Subscribe(engine->RunCreated, this, &ZTriggerManager::OnRunCreated);
        ExperimentControlEvents::Subscribe(engine->RunDeleted, this, &ZTriggerManager::OnRunDeleted);
        ExperimentControlEvents::Subscribe(
            engine->CurrentRunChanged, this, &ZTriggerManager::OnCurrentRunChanged);
        mSettings = engine->GetCurrentSettingsID();
        if (ZExperimentSettings* settings = engine->FindSettings(mSettings)) {
            ExperimentControlEvents::Subscribe(
                settings->SamplingRateChanging, this, &ZTriggerManager::OnSamplingRateChanging);
            ExperimentControlEvents::Subscribe(
                settings->SamplingRateChanged, this, &ZTriggerManager::OnSamplingRateChanged);
        }
    }
    ExperimentControlEvents::Subscribe(
        mDelayedStopTimer.Elapsed, this, &ZTriggerManager::OnDelayedStopTimerElapsed);
    sObjects.append(this);
}

ZTriggerManager::~ZTriggerManager()
{
    // The handler host drops the hub, engine, settings and timer
    // subscriptions.
    mDelayedStopTimer.Stop();
    mSoftTrigger.reset();
    if (sHardTrigger != nullptr) {
        if (sHardTriggerRefCount <= 1) {
            delete sHardTrigger;
            sHardTrigger = nullptr;
            sHardTriggerRefCount = 0;
        } else {
            --sHardTriggerRefCount;
        }
    }
    sObjects.removeAll(this);
    sRecycledObjects.removeAll(this);
    mFrameControls.clear();
}

// ---- Settings ----------------------------------------------------------------------

bool ZTriggerManager::OnlyStore() const
{
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    return engine != nullptr && engine->GetIsSampling() && engine->GetActiveSettingsID() != mSettings;
}

bool ZTriggerManager::IsCurrentOrActiveSettings() const
{
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    return engine != nullptr
        && (mSettings == engine->GetCurrentSettingsID() || mSettings == engine->GetActiveSettingsID());
}

void ZTriggerManager::MakeSwitchingSensorActive()
{
    Drovek::ISensor* sensor = nullptr;
    GetDrovekSensor(mSwitchingDataSource, static_cast<int>(mSwitchingInput), sensor);
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    if (sensor != nullptr && engine != nullptr && IsCurrentOrActiveSettings())
        engine->CurrentSettings()->SetActiveSensor(sensor->GetEUID(), false);
}

ZTrigger* ZTriggerManager::Implementing()
{
    if (mSoftTrigger)
        return mSoftTrigger.get();
    if (sHardTrigger != nullptr)
        return sHardTrigger;
    ImplementTrigger();
    if (mSoftTrigger)
        return mSoftTrigger.get();
    return sHardTrigger;
}

ZTriggerManager::Error::Enum ZTriggerManager::BeginTriggerUpdate()
{
    if (mUpdating || ZTriggerManagerNs::EngineState() != State::Monitoring)
        return Error::Ignored;
    mUpdating = true;
    if (ZTrigger* trigger = Implementing())
        trigger->BeginTriggerUpdate();
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::EndTriggerUpdate()
{
    if (!mUpdating || ZTriggerManagerNs::EngineState() != State::Monitoring)
        return Error::Ignored;
    if (ZTrigger* trigger = Implementing())
        trigger->EndTriggerUpdate();
    mUpdating = false;
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetActive(bool active)
{
    if (mReleased || !NegotiateActivity(active))
        return Error::Ignored;
    ZCondition::SetActive(active);
    if (OnlyStore())
        return Error::Ok;
    if (ZTrigger* trigger = Implementing())
        trigger->SetActive(active);
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetOneShot(bool oneShot)
{
    if (mReleased)
        return Error::Ignored;
    ZCondition::SetOneShot(oneShot);
    if (ZTrigger* trigger = Implementing())
        trigger->SetOneShot(oneShot);
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mReleased || !NegotiateFrameMode(mode))
        return Error::Ignored;
    ZCondition::SetFrameMode(mode);
    if (mTriggerBehavior == TriggerBehavior::Experiment) {
        ZTriggerManagerNs::SetBundleFrameMode(mSwitchingDataSource, mode);
        for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
            ZTriggerManagerNs::SetBundleFrameMode(bundle, mode);
    }
    if (OnlyStore())
        return Error::Ok;
    if (ZTrigger* trigger = Implementing())
        trigger->SetFrameMode(mode);
    if (ZExperimentControl* engine = ZTriggerManagerNs::Engine()) {
        Conditions::ZTriggerFrameModeEventArgs args(mode);
        FrameModeChanged.Fire(*engine, args);
    }
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetValueThreshold(const ZPhysicalQuantity& threshold)
{
    if (mReleased)
        return Error::Ignored;
    ZCondition::SetValueThreshold(threshold);
    if (ZTrigger* trigger = Implementing())
        trigger->SetValueThreshold(threshold);
    return Error::Ok;
}

ZPhysicalQuantity ZTriggerManager::GetValueOffset() const
{
    return ZPhysicalQuantity(0, ZData::UnitType::Unitless);
}

ZTriggerManager::Error::Enum ZTriggerManager::SetValueOffset(const ZPhysicalQuantity&)
{
    return Error::NotSupported;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetBehavior(ZData::TriggerMode::Enum behavior)
{
    if (mReleased || !NegotiateBehavior(behavior))
        return Error::Ignored;
    ZCondition::SetBehavior(behavior);
    if (OnlyStore())
        return Error::Ok;
    if (ZTrigger* trigger = Implementing())
        trigger->SetBehavior(behavior);
    if (ZExperimentControl* engine = ZTriggerManagerNs::Engine()) {
        Conditions::ZTriggerBehaviorEventArgs args(behavior);
        BehaviorChanged.Fire(*engine, args);
    }
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetDataSource(const ExperimentUID&)
{
    return Error::NotSupported;
}

ZTriggerManager::Error::Enum ZTriggerManager::AddGatedDataSource(ZData::IDataBundle* bundle)
{
    if (mReleased)
        return Error::Ignored;
    ZCondition::AddGatedDataSource(bundle);
    if (mTriggerBehavior == TriggerBehavior::Experiment)
        ZTriggerManagerNs::SetBundleFrameMode(bundle, ZData::FrameMode::Off);
    if (ZTrigger* trigger = Implementing())
        trigger->AddGatedDataSource(bundle);
    AdjustSampleRates();
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::RemoveGatedDataSource(ZData::IDataBundle* bundle)
{
    if (mReleased)
        return Error::Ignored;
    ZCondition::RemoveGatedDataSource(bundle);
    if (ZTrigger* trigger = Implementing())
        trigger->RemoveGatedDataSource(bundle);
    AdjustSampleRates();
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetSwitchingDataSource(
    ZData::IDataBundle* bundle, unsigned int input)
{
    if (mReleased || (bundle == mSwitchingDataSource && input == mSwitchingInput))
        return Error::Ignored;
    ZCondition::SetSwitchingDataSource(bundle, input);
    if (bundle == nullptr) {
        AdjustSampleRates();
        return Error::Ok;
    }
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    if (mTriggerBehavior == TriggerBehavior::Experiment && engine != nullptr
        && engine->CurrentSettings()->GetRecordingMode() == ZData::RecordingMode::Continuous)
        bundle->SetFrameMode(ZData::FrameMode::Off);
    if (ZTrigger* trigger = Implementing())
        trigger->SetSwitchingDataSource(bundle, input);
    MakeSwitchingSensorActive();
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetSamplingRate(const SamplingRate& rate)
{
    if (mReleased)
        return Error::Ignored;
    if (mSettingRate == 0)
        InternalSetSamplingRate(rate);
    return Error::Ok;
}

bool ZTriggerManager::Test(const ZDataValue&)
{
    return true;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetKeepPreTriggeredData(bool keep)
{
    if (mReleased)
        return Error::Ignored;
    ZCondition::SetKeepPreTriggeredData(keep);
    if (ZTrigger* trigger = Implementing())
        trigger->SetKeepPreTriggeredData(keep);
    return Error::Ok;
}

ZTriggerManager::Error::Enum ZTriggerManager::SetDataLength(const Conditions::ConditionBuffers& lengths)
{
    if (mReleased || !NegotiateDataLength(lengths))
        return Error::Ignored;
    ZCondition::SetDataLength(lengths);
    if (OnlyStore())
        return Error::Ok;
    if (ZTrigger* trigger = Implementing())
        trigger->SetDataLength(lengths);
    if (ZExperimentControl* engine = ZTriggerManagerNs::Engine()) {
        Conditions::ZTriggerBuffersEventArgs args(lengths.mPreTrigger, lengths.mPostTrigger);
        BuffersChanged.Fire(*engine, args);
    }
    return Error::Ok;
}

void ZTriggerManager::Open(QDomElement& element)
{
    ZCondition saved(ZData::NullDataSourceID);
    saved.Open(element);
    SetOneShot(saved.GetOneShot());
    SetKeepPreTriggeredData(saved.GetKeepPreTriggeredData());
    SetValueThreshold(saved.GetValueThreshold());
    SetBehavior(saved.GetBehavior());
    SetDataLength(saved.GetDataLength());
    SetActive(saved.GetActive());
}

QString ZTriggerManager::GetClassName() const
{
    return QStringLiteral("ZTriggerManager");
}

// ---- All managers ------------------------------------------------------------------

void ZTriggerManager::ApplyTriggers(unsigned int run)
{
    // A manager may go while another is applied (a one-shot stop): walk a copy.
    const QVector<ZTriggerManager*> managers = sObjects;
    for (ZTriggerManager* manager : managers)
        if (sObjects.contains(manager))
            manager->Apply(run);
}

void ZTriggerManager::ResetTriggers()
{
    const QVector<ZTriggerManager*> managers = sObjects;
    for (ZTriggerManager* manager : managers)
        if (sObjects.contains(manager))
            manager->Reset();
}

void ZTriggerManager::ReleaseTriggers()
{
    while (!sObjects.isEmpty())
        delete sObjects.last();
}

bool ZTriggerManager::ReleaseTrigger(Conditions::ICondition* condition, bool keep)
{
    auto* manager = dynamic_cast<ZTriggerManager*>(condition);
    if (manager == nullptr || !sObjects.contains(manager))
        return false;
    if (!keep) {
        delete manager;
        return true;
    }
    if (sRecycledObjects.contains(manager))
        return false;
    sObjects.removeAll(manager);
    sRecycledObjects.append(manager);
    manager->Reset();
    manager->mReleased = true;
    return true;
}

ZTriggerManager::Error::Enum ZTriggerManager::RestoreTrigger(Conditions::ICondition* condition)
{
    auto* manager = dynamic_cast<ZTriggerManager*>(condition);
    if (manager == nullptr)
        return Error::InvalidParameterValue;
    if (!sRecycledObjects.contains(manager))
        return Error::ItemDoesNotExist;
    sRecycledObjects.removeAll(manager);
    sObjects.append(manager);
    manager->mReleased = false;
    manager->ImplementTrigger();
    return Error::Ok;
}

QList<Conditions::ICondition*> ZTriggerManager::GetTriggers(unsigned int settingsID)
{
    QList<Conditions::ICondition*> triggers;
    for (ZTriggerManager* manager : qAsConst(sObjects))
        if (manager->mSettings == settingsID)
            triggers.append(manager);
    return triggers;
}

int ZTriggerManager::GetDataSourceType(ZData::IDataBundle* bundle)
{
    ZData::IDataMeasurement* measurement = bundle != nullptr ? bundle->GetDataMeasurementAccess(1) : nullptr;
    if (measurement == nullptr)
        return 0;
    const ExperimentUID id = measurement->GetDataSourceEUID();
    if (id == ZData::NullDataSourceID)
        return 1;
    ZData::IRepository* repository = ZData::Repository();
    ZData::ISensorMeasurement* sensorMeasurement
        = repository != nullptr ? repository->GetSensorMeasurement(id) : nullptr;
    if (sensorMeasurement == nullptr)
        return 1;
    return sensorMeasurement->GetHardwareMeasurement() != nullptr ? 2 : 0;
}

// ---- This manager ------------------------------------------------------------------

void ZTriggerManager::Apply(unsigned int run)
{
    if (mApplying > 0)
        return;
    ++mApplying;
    mCurrentRun = run;
    ImplementTrigger();
    --mApplying;
}

void ZTriggerManager::Reset()
{
    auto found = mFrameControls.find(mCurrentRun);
    if (found != mFrameControls.end() && mSoftTrigger) {
        ZFrameControl* control = found->second.get();
        control->ClearTrigger();
        if (mSwitchingDataSource != nullptr)
            control->RemoveLinkedBundle(mSwitchingDataSource);
        for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
            control->RemoveLinkedBundle(bundle);
        control->FrameCompleteEvent.RemoveDelegate(
            ZTriggerManagerNs::FrameCompleteDelegate(this, &ZTriggerManager::OnFrameComplete));
    }
    // A software trigger on another run's frame control takes itself out of
    // it as it goes.
    mSoftTrigger.reset();
    delete sHardTrigger;
    sHardTrigger = nullptr;
    sHardTriggerRefCount = 0;
    mGatedDataSources.clear();
}

int ZTriggerManager::ImplementTrigger()
{
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    if (mReleased)
        return 3;
    if (mImplementing > 0)
        return 0;
    if (engine == nullptr || engine->GetActiveSettingsID() != mSettings)
        return 3;
    ++mImplementing;
    struct Leave
    {
        int& count;
        ~Leave() { --count; }
    } leave { mImplementing };

    if (mSwitchingDataSource == nullptr)
        return 0;
    if (mSoftTrigger)
        return 1;

    const State::Enum state = engine->GetState();
    if (state != State::Recording && state != State::Waiting && GetScopeTriggers().size() < 2) {
        if (state == State::Monitoring) {
            int type = 0;
            if (sHardTrigger != nullptr) {
                Drovek::IMeasurement* own = nullptr;
                Drovek::IMeasurement* hard = nullptr;
                GetDrovekMeasurement(mSwitchingDataSource, static_cast<int>(mSwitchingInput), own);
                ZData::IDataBundle* hardBundle = nullptr;
                unsigned int hardInput = 1;
                sHardTrigger->GetSwitchingDataSource(hardBundle, hardInput);
                GetDrovekMeasurement(hardBundle, static_cast<int>(hardInput), hard);
                type = own != nullptr && own == hard ? 2 : 1;
            } else {
                type = GetDataSourceType(mSwitchingDataSource);
            }
            if (type == 2) {
                if (sHardTrigger == nullptr) {
                    if (mTriggerBehavior == TriggerBehavior::Experiment)
                        ZCondition::SetFrameMode(ZData::FrameMode::CompleteFrame);
                    sHardTrigger = new ZTriggerInTheBox(this);
                    sHardTriggerRefCount = 0;
                } else if (mTriggerBehavior == TriggerBehavior::Scope) {
                    sHardTrigger->Clone(*this);
                }
                ++sHardTriggerRefCount;
                return 2;
            }
            if (type == 0)
                return 0;
        } else if (state != State::Playback) {
            return 0;
        }
    }

    const bool continuous = engine->CurrentSettings()->GetRecordingMode() == ZData::RecordingMode::Continuous;
    if (mTriggerBehavior == TriggerBehavior::Experiment && continuous) {
        ZTriggerManagerNs::SetBundleFrameMode(mSwitchingDataSource, ZData::FrameMode::Off);
        for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
            ZTriggerManagerNs::SetBundleFrameMode(bundle, ZData::FrameMode::Off);
        auto found = mFrameControls.find(mCurrentRun);
        if (found != mFrameControls.end()) {
            found->second->SetFrameMode(ZData::FrameMode::Off);
            found->second->SetActive(false);
            DropFrameControl(mCurrentRun);
        }
        return 3;
    }
    if (mTriggerBehavior == TriggerBehavior::Experiment)
        mFrameMode = ZData::FrameMode::Off;
    ZFrameControl* control = EnsureFrameControl(mCurrentRun);
    ReplaceSoftTrigger(std::make_unique<ZSoftTrigger>(this, control));
    return 1;
}

QList<ZTriggerManager*> ZTriggerManager::GetManagers() const
{
    QList<ZTriggerManager*> managers;
    for (ZTriggerManager* manager : qAsConst(sObjects))
        if (manager->mSettings == mSettings)
            managers.append(manager);
    return managers;
}

QList<ZTriggerManager*> ZTriggerManager::GetScopeTriggers() const
{
    QList<ZTriggerManager*> managers;
    for (ZTriggerManager* manager : GetManagers())
        if (manager->mTriggerBehavior == TriggerBehavior::Scope)
            managers.append(manager);
    return managers;
}

bool ZTriggerManager::NegotiateActivity(bool) const
{
    return GetManagers().contains(const_cast<ZTriggerManager*>(this))
        && mTriggerBehavior == TriggerBehavior::Scope;
}

bool ZTriggerManager::NegotiateFrameMode(ZData::FrameMode::Enum) const
{
    if (GetManagers().size() < 2)
        return true;
    for (ZTriggerManager* manager : GetScopeTriggers())
        if (manager->GetActive())
            return false;
    return true;
}

bool ZTriggerManager::NegotiateBehavior(ZData::TriggerMode::Enum) const
{
    return sObjects.size() < 2 || mTriggerBehavior == TriggerBehavior::Scope;
}

bool ZTriggerManager::NegotiateDataLength(const Conditions::ConditionBuffers& lengths) const
{
    const ZTriggerManager* longest = nullptr;
    double largest = 0.0;
    if (sHardTrigger != nullptr) {
        for (ZTriggerManager* manager : GetManagers()) {
            const double sum = ZTriggerManagerNs::Sum(manager->mDataLength);
            if (longest == nullptr || sum > largest) {
                longest = manager;
                largest = sum;
            }
        }
    }
    if (longest == this)
        return true;
    return ZTriggerManagerNs::Sum(lengths) > largest;
}

bool ZTriggerManager::NegotiateSamplingRate(const SamplingRate& rate) const
{
    if (sHardTrigger == nullptr)
        return true;
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    const State::Enum state = ZTriggerManagerNs::EngineState();
    QVector<ZTriggerManager*> managers;
    for (ZTriggerManager* manager : qAsConst(sObjects)) {
        if (state == State::Idle && engine != nullptr && manager->mSettings != engine->GetCurrentSettingsID())
            continue;
        if (state == State::Monitoring && engine != nullptr
            && manager->mSettings != engine->GetActiveSettingsID())
            continue;
        managers.append(manager);
    }
    const ZTriggerManager* fastest = nullptr;
    SamplingRate fastestRate = SamplingRate::Slowest;
    for (ZTriggerManager* manager : qAsConst(managers)) {
        if (SamplingRateOrder::Seconds(manager->mSamplingRate) < SamplingRateOrder::Seconds(fastestRate)) {
            fastest = manager;
            fastestRate = manager->mSamplingRate;
        }
    }
    if (fastest == this)
        return true;
    return SamplingRateOrder::Seconds(rate) < SamplingRateOrder::Seconds(fastestRate);
}

ZTriggerManager::Error::Enum ZTriggerManager::InternalSetSamplingRate(const SamplingRate& rate)
{
    if (mSettingRate > 0 || !NegotiateSamplingRate(rate))
        return Error::Ignored;
    ++mSettingRate;
    if (ZTrigger* trigger = mSoftTrigger ? static_cast<ZTrigger*>(mSoftTrigger.get()) : sHardTrigger) {
        trigger->SetSamplingRate(rate);
        mSamplingRate = rate;
    } else {
        mSamplingRate = AdjustedForSensors(rate, mParticipatingSensors);
        FollowSwitchingSensor(*this);
    }
    --mSettingRate;
    return Error::Ok;
}

SamplingRate ZTriggerManager::AdjustedForSensors(
    const SamplingRate& rate, const Drovek::SensorCollection& sensors)
{
    SamplingRate adjusted(rate);
    Drovek::SensorCollection copy(sensors);
    if (ZExperimentControl* engine = ZTriggerManagerNs::Engine())
        engine->CurrentSettings()->SetSamplingRate(copy, adjusted);
    return adjusted;
}

void ZTriggerManager::FollowSwitchingSensor(const ZCondition& trigger)
{
    ZExperimentControl* engine = ZTriggerManagerNs::Engine();
    if (engine == nullptr)
        return;
    Drovek::ISensorInfo* active = engine->CurrentSettings()->GetActiveSensor();
    if (active != nullptr)
        for (Drovek::ISensor* sensor : *trigger.GetParticipatingSensors())
            if (sensor != nullptr && sensor->GetEUID() == active->GetEUID())
                return;
    MakeSwitchingSensorActive();
}

void ZTriggerManager::AdjustSampleRates()
{
    if (mParticipatingSensors.size() < 2)
        return;
    double period = mParticipatingSensors.first()->GetSamplePeriod(true);
    bool change = false;
    for (int index = 1; index < mParticipatingSensors.size(); ++index) {
        Drovek::ISensor* sensor = mParticipatingSensors.at(index);
        if (sensor == nullptr)
            continue;
        if (ZDoubleHelper::Compare(sensor->GetSamplePeriod(true), period, ZDoubleHelper::DefaultTolerance)
            != 0)
            change = true;
        const double slowest = sensor->GetSlowestSamplePeriod();
        if (slowest > 0.0 && slowest < period) {
            period = slowest;
            change = true;
        }
        const double fastest = sensor->GetFastestSamplePeriod(true, true);
        if (period < fastest) {
            period = fastest;
            change = true;
        }
    }
    if (change)
        SetSamplingRate(SamplingRate(period, ZData::UnitType::Seconds));
}

ZFrameControl* ZTriggerManager::GetFrameControl(unsigned int run) const
{
    auto found = mFrameControls.find(run);
    return found != mFrameControls.end() ? found->second.get() : nullptr;
}

ZFrameControl* ZTriggerManager::EnsureFrameControl(unsigned int run)
{
    const ZTriggerManagerNs::FrameCompleteDelegate complete(this, &ZTriggerManager::OnFrameComplete);
    auto found = mFrameControls.find(run);
    if (found != mFrameControls.end()) {
        // A reset dropped the subscription; a later activity on the run
        // follows the frames again.
        found->second->FrameCompleteEvent.RemoveDelegate(complete);
        found->second->FrameCompleteEvent.AddDelegate(complete);
        return found->second.get();
    }
    auto control = std::make_unique<ZFrameControl>();
    control->FrameCompleteEvent.AddDelegate(complete);
    ZFrameControl* raw = control.get();
    mFrameControls.emplace(run, std::move(control));
    return raw;
}

void ZTriggerManager::DropFrameControl(unsigned int run)
{
    auto found = mFrameControls.find(run);
    if (found == mFrameControls.end())
        return;
    // The software trigger must not outlive the frame control it tests for.
    if (mSoftTrigger && mSoftTrigger->GetFrameControl() == found->second.get())
        mSoftTrigger.reset();
    found->second->FrameCompleteEvent.RemoveDelegate(
        ZTriggerManagerNs::FrameCompleteDelegate(this, &ZTriggerManager::OnFrameComplete));
    mFrameControls.erase(found);
}

void ZTriggerManager::ReplaceSoftTrigger(std::unique_ptr<ZSoftTrigger> trigger)
{
    mSoftTrigger = std::move(trigger);
}

void ZTriggerManager::StartDelayedStop()
{
    if (!mOneShot)
        return;
    mDelayedStopTimer.SetInterval(0);
    mDelayedStopTimer.Start();
}

// ---- Handlers ----------------------------------------------------------------------

void ZTriggerManager::OnBurstStoppped(int)
{
    const State::Enum state = ZTriggerManagerNs::EngineState();
    if (mOneShot && (state == State::Recording || state == State::Monitoring))
        if (ZExperimentControl* engine = ZTriggerManagerNs::Engine())
            engine->StopActivity();
}

void ZTriggerManager::OnRunCreated(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    mCurrentRun = args.mRun;
    EnsureFrameControl(args.mRun);
}

void ZTriggerManager::OnRunDeleted(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    DropFrameControl(args.mRun);
}

void ZTriggerManager::OnCurrentRunChanged(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZRunEventArgs& args)
{
    mCurrentRun = args.mRun;
}

void ZTriggerManager::OnDelayedStopTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs&)
{
    timer.Stop();
    if (ZExperimentControl* engine = ZTriggerManagerNs::Engine())
        engine->StopActivity();
}

void ZTriggerManager::OnSamplingRateChanging(
    ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args)
{
    SamplingRateChanging.Fire(engine, args);
}

void ZTriggerManager::OnSamplingRateChanged(
    ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args)
{
    ZCondition::SetSamplingRate(args.mNewRate);
    SamplingRateChanged.Fire(engine, args);
}

void ZTriggerManager::OnTriggered(Conditions::ICondition&, Conditions::ZConditionTriggeredEventArgs&)
{
    StartDelayedStop();
}

void ZTriggerManager::OnFrameComplete(ZFrameControl&)
{
    StartDelayedStop();
}
