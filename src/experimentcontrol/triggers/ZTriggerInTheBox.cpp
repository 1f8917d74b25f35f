#include "experimentcontrol/triggers/ZTriggerInTheBox.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/bundles/IDataBundle.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IFrameMode.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

namespace ZTriggerInTheBoxNs {

Drovek::IFrameMode* HubTrigger()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    return hub != nullptr ? hub->GetTriggerState() : nullptr;
}

} // namespace ZTriggerInTheBoxNs

ZTriggerInTheBox::ZTriggerInTheBox(ZTriggerManager* manager)
    : ZTrigger(ZData::NullDataSourceID)
    , mManager(manager)
{
    if (mManager != nullptr)
        Clone(*mManager);
}

ZTriggerInTheBox::~ZTriggerInTheBox()
{
    if (Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger()) {
        trigger->SetMode(ZData::TriggerMode::None);
        trigger->SetSource(nullptr);
    }
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::BeginTriggerUpdate()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    mWasSampling = hub != nullptr && hub->IsSampling();
    if (mWasSampling)
        hub->StopSampling(false, true);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::EndTriggerUpdate()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub != nullptr) {
        hub->StartSampling(true);
        mWasSampling = hub->IsSampling();
    }
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetActive(bool active)
{
    ZCondition::SetActive(active);
    if (Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger())
        trigger->SetMode(active ? mBehavior : ZData::TriggerMode::Immediate);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetBehavior(ZData::TriggerMode::Enum behavior)
{
    ZCondition::SetBehavior(behavior);
    Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger();
    if (trigger == nullptr || !trigger->SetMode(mActive ? behavior : ZData::TriggerMode::Immediate))
        return Error::InvalidCondition;
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetOneShot(bool oneShot)
{
    ZCondition::SetOneShot(oneShot);
    if (Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger())
        trigger->SetOneShot(oneShot);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetValueThreshold(const ZPhysicalQuantity& threshold)
{
    ZCondition::SetValueThreshold(threshold);
    ZDataValue level(threshold.ToDouble());
    Drovek::IMeasurement* measurement = nullptr;
    GetDrovekMeasurement(mSwitchingDataSource, static_cast<int>(mSwitchingInput), measurement);
    if (measurement != nullptr) {
        mConverter.SetInUnit(threshold.GetUnit());
        mConverter.SetOutUnit(measurement->GetUnitType());
        mConverter.ConvertDataValueOut(level);
    }
    Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger();
    if (trigger == nullptr || !trigger->SetLevel(level.ToDouble()))
        return Error::InvalidCondition;
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetDataLength(const Conditions::ConditionBuffers& lengths)
{
    Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger();
    if (trigger == nullptr)
        return Error::InvalidCondition;
    ZDuration pre(lengths.mPreTrigger);
    ZDuration post(lengths.mPostTrigger);
    pre.ConvertTo(ZData::UnitType::Seconds);
    post.ConvertTo(ZData::UnitType::Seconds);
    if (trigger->SetTriggerSize(pre.ToDouble(), post.ToDouble()))
        return Error::Ok;
    // The hub may want the lengths as they are held (a number of points).
    if (trigger->SetTriggerSize(lengths.mPreTrigger.ToDouble(), lengths.mPostTrigger.ToDouble()))
        return Error::InvalidParameterValue;
    return Error::InvalidCondition;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetSwitchingDataSource(
    ZData::IDataBundle* bundle, unsigned int input)
{
    ZCondition::SetSwitchingDataSource(bundle, input);
    Drovek::IMeasurement* measurement = nullptr;
    GetDrovekMeasurement(mSwitchingDataSource, static_cast<int>(mSwitchingInput), measurement);
    if (Drovek::IFrameMode* trigger = ZTriggerInTheBoxNs::HubTrigger())
        trigger->SetSource(measurement);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::AddGatedDataSource(ZData::IDataBundle* bundle)
{
    ZCondition::AddGatedDataSource(bundle);
    if (bundle == nullptr)
        return Error::Ignored;
    bundle->SetFrameMode(mFrameMode);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mSwitchingDataSource != nullptr)
        mSwitchingDataSource->SetFrameMode(mode);
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
        bundle->SetFrameMode(mode);
    return Error::Ok;
}

ZTriggerInTheBox::Error::Enum ZTriggerInTheBox::SetSamplingRate(const SamplingRate& rate)
{
    ZTriggerManager::AdjustedForSensors(rate, mParticipatingSensors);
    mSamplingRate = rate;
    if (mManager != nullptr)
        mManager->FollowSwitchingSensor(*this);
    return Error::Ok;
}

void ZTriggerInTheBox::Clone(const ZCondition& other)
{
    ZCondition::Clone(other);
    BeginTriggerUpdate();
    SetOneShot(other.GetOneShot());
    SetValueThreshold(other.GetValueThreshold());
    SetDataLength(other.GetDataLength());
    ZData::IDataBundle* switching = nullptr;
    unsigned int input = 1;
    const_cast<ZCondition&>(other).GetSwitchingDataSource(switching, input);
    SetSwitchingDataSource(switching, mSwitchingInput);
    QList<ZData::IDataBundle*> gated = const_cast<ZCondition&>(other).GetDataSources();
    if (switching != nullptr && !gated.isEmpty())
        gated.removeFirst();
    for (ZData::IDataBundle* bundle : qAsConst(gated))
        AddGatedDataSource(bundle);
    SetFrameMode(mFrameMode);
    SetActive(other.GetActive());
    mParticipatingSensors = *other.GetParticipatingSensors();
    Drovek::ISensor* sensor = nullptr;
    GetDrovekSensor(mSwitchingDataSource, static_cast<int>(mSwitchingInput), sensor);
    ZExperimentControl* engine = ZExperimentControl::Exists() ? ZExperimentControl::Instance() : nullptr;
    if (sensor != nullptr && engine != nullptr && mSamplingRate.GetUnit() != SamplingRate::Null.GetUnit()) {
        SamplingRate rate(mSamplingRate);
        engine->InternalSetSamplingRate(sensor, rate);
    }
    EndTriggerUpdate();
}
