#include "experimentcontrol/settings/ZSensorSettings.h"

#include "base/numeric/ZDoubleHelper.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/ZExperimentControlLog.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

#include <QDebug>

ZSensorSettings::ZSensorSettings(unsigned int settingsID, Drovek::ISensorInfo* sensor)
    : mSensor(sensor)
    , mSettingsID(settingsID)
{
    if (sensor != nullptr)
        mSamplingRate = SamplingRateOrder::FromPeriod(sensor->GetDefaultSamplePeriod());
    HookEventHandlers();
    UpdateValidSamplingRates();
}

ZSensorSettings::ZSensorSettings(const ZSensorSettings& source)
    : ExperimentControls::ISensorSettings()
    , ZEventHandlerHost()
    , mConnected(source.mConnected)
    , mSamplingRate(source.mSamplingRate)
    , mTrueSamplingRate(source.mTrueSamplingRate)
    , mSensor(source.mSensor)
    , mSettingsID(source.mSettingsID)
{
    HookEventHandlers();
    UpdateValidSamplingRates();
}

ZSensorSettings::~ZSensorSettings()
{
    UnhookEventHandlers();
    const QList<ZSensorSettings*> related = mRelatedSensors.values();
    for (ZSensorSettings* other : related)
        other->RemoveRelatedSensor(this);
}

ZSensorSettings* ZSensorSettings::Clone(unsigned int settingsID) const
{
    auto* copy = new ZSensorSettings(*this);
    copy->mSettingsID = settingsID;
    return copy;
}

ExperimentUID ZSensorSettings::GetSensorID() const
{
    return mSensor != nullptr ? mSensor->GetEUID() : ExperimentUID::Null;
}

Drovek::ISensorInfo* ZSensorSettings::HubSensor() const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr || mSensor == nullptr)
        return nullptr;
    return hub->GetSensor(mSensor->GetEUID());
}

void ZSensorSettings::HookEventHandlers()
{
    ExperimentControlEvents::Subscribe(ZExperimentControl::Instance()->ExperimentSettingsChanged, this,
        &ZSensorSettings::OnCurrentExperimentSettingsChanged);
}

void ZSensorSettings::UnhookEventHandlers()
{
    if (!ZExperimentControl::Exists())
        return;
    ExperimentControlEvents::Unsubscribe(ZExperimentControl::Instance()->ExperimentSettingsChanged, this,
        &ZSensorSettings::OnCurrentExperimentSettingsChanged);
}

void ZSensorSettings::OnCurrentExperimentSettingsChanged(
    ExperimentControls::IExperimentControl&, ExperimentControls::ZExperimentControlEventArgs&)
{
    UpdateValidSamplingRates();
}

void ZSensorSettings::UpdateValidSamplingRates()
{
    mValidSamplingRates.clear();
    if (mSensor == nullptr)
        return;
    const double slowestPeriod = mSensor->GetSlowestSamplePeriod();
    const SamplingRate slowest(
        slowestPeriod > 0.0 ? slowestPeriod : ZDoubleHelper::Max, ZData::UnitType::Seconds);
    bool fastMonitor = false;
    if (ZExperimentControl::Exists())
        fastMonitor = ZExperimentControl::Instance()->CurrentSettings()->GetRecordingMode()
            == ZData::RecordingMode::FastMonitor;
    const SamplingRate fastest(mSensor->GetFastestSamplePeriod(true, fastMonitor), ZData::UnitType::Seconds);
    for (const SamplingRate& rate : qAsConst(ZExperimentSettings::GetSamplingRates()))
        if (SamplingRateOrder::AtLeastAsSlow(slowest, rate)
            && SamplingRateOrder::AtLeastAsSlow(rate, fastest))
            mValidSamplingRates.append(rate);
}

bool ZSensorSettings::GetIsConnected() const
{
    return mSensor != nullptr && mSensor->IsSensorConnected();
}

void ZSensorSettings::SetIsConnected(bool connected)
{
    mConnected = connected;
}

SamplingRate ZSensorSettings::GetSamplingRate() const
{
    return mSamplingRate;
}

void ZSensorSettings::SetSamplingRate(SamplingRate rate, bool)
{
    if (mRateGuard != 0)
        return;
    ++mRateGuard;
    mSamplingRate = rate;
    if (mSensor != nullptr && mSensor->IsSensorEnabledAndOn()) {
        for (ZSensorSettings* other : qAsConst(mRelatedSensors)) {
            other->mSamplingRate = rate;
            other->UpdateValidSamplingRates();
        }
    }
    UpdateValidSamplingRates();
    if (!mSamplingRate.IsEmpty() && mSamplingRate.ToDouble() == 0.0)
        qCDebug(lcExperimentControl) << "SetSamplingRate";
    --mRateGuard;
}

void ZSensorSettings::InternalSetSamplingRate(const SamplingRate& rate, bool toHardware)
{
    SamplingRate clamped(rate);
    TruncateSamplingRate(clamped);
    if (toHardware) {
        clamped.ConvertTo(ZData::UnitType::Seconds);
        if (Drovek::ISensorInfo* hubSensor = HubSensor()) {
            hubSensor->SetSamplePeriod(SamplingRateOrder::Seconds(clamped));
            clamped = SamplingRate(hubSensor->GetSamplePeriod(true), ZData::UnitType::Seconds);
        }
    }
    mSamplingRate = clamped;
}

bool ZSensorSettings::TruncateSamplingRate(SamplingRate& rate)
{
    if (mSensor == nullptr)
        return true;
    const double slowestPeriod = mSensor->GetSlowestSamplePeriod();
    const SamplingRate slowest(slowestPeriod, ZData::UnitType::Seconds);
    if (slowestPeriod != 0.0 && SamplingRateOrder::IsSlower(rate, slowest)) {
        rate = slowest;
        return true;
    }
    const SamplingRate fastest(mSensor->GetFastestSamplePeriod(true, true), ZData::UnitType::Seconds);
    if (SamplingRateOrder::IsFaster(rate, fastest))
        rate = fastest;
    return true;
}

QVector<SamplingRate>& ZSensorSettings::GetValidSamplingRates()
{
    return mValidSamplingRates;
}

bool ZSensorSettings::CanChangeSamplingRate() const
{
    return true;
}

bool ZSensorSettings::CanStep(bool faster)
{
    ZExperimentControl* engine = ZExperimentControl::Instance();
    ZExperimentSettings* owner = engine->FindSettings(mSettingsID);
    if (owner != nullptr && !owner->CanChangeSamplingRate())
        return false;
    const ZExperimentControl::State::Enum state = engine->GetState();
    if (engine->GetCurrentSettingsID() == engine->GetActiveSettingsID()
        && (state == ZExperimentControl::State::Waiting || state == ZExperimentControl::State::Recording
            || state == ZExperimentControl::State::Playback))
        return false;
    SamplingRate rate(mSamplingRate);
    if (faster)
        return ZExperimentSettings::TryIncreaseSamplingRate(mValidSamplingRates, rate)
            && SamplingRateOrder::IsFaster(rate, mSamplingRate);
    return ZExperimentSettings::TryDecreaseSamplingRate(mValidSamplingRates, rate)
        && SamplingRateOrder::IsSlower(rate, mSamplingRate);
}

void ZSensorSettings::Step(bool faster)
{
    if (!CanStep(faster))
        return;
    SamplingRate rate(mSamplingRate);
    const QVector<SamplingRate> rates(mValidSamplingRates);
    const bool moved = faster ? ZExperimentSettings::TryIncreaseSamplingRate(rates, rate)
                              : ZExperimentSettings::TryDecreaseSamplingRate(rates, rate);
    if (!moved)
        return;
    // The owning set writes the hardware and gives the rate back to this object.
    if (ZExperimentSettings* owner = ZExperimentControl::Instance()->FindSettings(mSettingsID))
        owner->SetSamplingRate(mSensor, rate);
}

bool ZSensorSettings::CanIncreaseSamplingRate()
{
    return CanStep(true);
}

bool ZSensorSettings::CanDecreaseSamplingRate()
{
    return CanStep(false);
}

void ZSensorSettings::IncreaseSamplingRate()
{
    Step(true);
}

void ZSensorSettings::DecreaseSamplingRate()
{
    Step(false);
}

Drovek::ISensorInfo* ZSensorSettings::GetSensorinfo()
{
    return mSensor;
}

bool ZSensorSettings::GetCanZeroSensor() const
{
    // The hub's sensors answer no separate "can be zeroed" question: one
    // that cannot be zeroed refuses in ZeroSensor.
    return HubSensor() != nullptr;
}

bool ZSensorSettings::ZeroSensor()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* sensor
        = (hub != nullptr && mSensor != nullptr) ? hub->GetSensor(mSensor->GetEUID()) : nullptr;
    if (sensor == nullptr || !GetCanZeroSensor())
        return false;
    return sensor->ZeroSensor();
}

bool ZSensorSettings::AreSensorsRelated(ZSensorSettings* other)
{
    if (other == nullptr)
        return false;
    Drovek::ISensorInfo* mine = HubSensor();
    Drovek::ISensorInfo* theirs = other->HubSensor();
    if (mine == nullptr || theirs == nullptr)
        return false;
    const Drovek::SensorCollection tied = mine->GetSensorsWithAssociatedSampleRates();
    for (Drovek::ISensor* sensor : tied)
        if (sensor != nullptr && sensor->GetEUID() == theirs->GetEUID())
            return true;
    return false;
}

void ZSensorSettings::AddRelatedSensor(ZSensorSettings* other)
{
    if (other == nullptr || other == this || !AreSensorsRelated(other))
        return;
    mRelatedSensors.insert(other->GetSensorID(), other);
    other->mRelatedSensors.insert(GetSensorID(), this);
    other->mSamplingRate = mSamplingRate;
}

void ZSensorSettings::RemoveRelatedSensor(ZSensorSettings* other)
{
    if (other == nullptr)
        return;
    mRelatedSensors.remove(other->GetSensorID());
    other->mRelatedSensors.remove(GetSensorID());
}

void ZSensorSettings::RemoveRelatedSensors()
{
    const ExperimentUID mine = GetSensorID();
    for (ZSensorSettings* other : qAsConst(mRelatedSensors))
        other->mRelatedSensors.remove(mine);
    mRelatedSensors.clear();
}

QString ZSensorSettings::toString() const
{
    const QString name = mSensor != nullptr ? mSensor->GetName() : QString();
    return QStringLiteral("[") + name + QStringLiteral("], SR = ") + mSamplingRate.ToString();
}
