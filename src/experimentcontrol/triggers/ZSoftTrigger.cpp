#include "experimentcontrol/triggers/ZSoftTrigger.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/bundles/ZFrameControl.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ConditionTester.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"

ZSoftTrigger::ZSoftTrigger(ZTriggerManager* manager, ZFrameControl* frameControl)
    : ZTrigger(ZData::NullDataSourceID)
    , mFrameControl(frameControl)
    , mTester(std::make_unique<NoTest>())
    , mManager(manager)
{
    if (mManager != nullptr) {
        Clone(*mManager);
        ExperimentControlEvents::Subscribe(Triggered, mManager, &ZTriggerManager::OnTriggered);
    }
}

ZSoftTrigger::~ZSoftTrigger()
{
    // The frame control's adapter refers to this trigger: take it out.
    if (mFrameControl != nullptr && mFrameControl->GetTriggerCondition() == this)
        mFrameControl->ClearTrigger();
}

bool ZSoftTrigger::CheckIntegrity() const
{
    return true;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetFrameMode(ZData::FrameMode::Enum mode)
{
    ZCondition::SetFrameMode(mode);
    if (mFrameControl != nullptr)
        mFrameControl->SetFrameMode(mode);
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetValueThreshold(const ZPhysicalQuantity& threshold)
{
    ZCondition::SetValueThreshold(threshold);
    if (mTester)
        mTester->SetLevel(ZDataValue(threshold.ToDouble()));
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetBehavior(ZData::TriggerMode::Enum behavior)
{
    ZCondition::SetBehavior(behavior);
    const ZDataValue level(mThreshold.ToDouble());
    switch (behavior) {
    case ZData::TriggerMode::None:
        mTester = std::make_unique<NoTest>();
        break;
    case ZData::TriggerMode::PositiveEdge:
        mTester = std::make_unique<ValueRisesAboveTest>(level);
        break;
    case ZData::TriggerMode::NegativeEdge:
        mTester = std::make_unique<ValueFallsBelowTest>(level);
        break;
    case ZData::TriggerMode::IsAbove:
        mTester = std::make_unique<ValueAboveTest>(level);
        break;
    case ZData::TriggerMode::IsBelow:
        mTester = std::make_unique<ValueBelowTest>(level);
        break;
    default:
        // Immediate and Equals keep the test there is.
        break;
    }
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input)
{
    if (bundle == nullptr)
        return Error::Ignored;
    if (mFrameControl != nullptr) {
        mFrameControl->AddLinkedBundle(bundle);
        mFrameControl->SetTrigger(bundle, input, *this);
    }
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::AddGatedDataSource(ZData::IDataBundle* bundle)
{
    if (mFrameControl != nullptr)
        mFrameControl->AddLinkedBundle(bundle);
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::RemoveGatedDataSource(ZData::IDataBundle* bundle)
{
    if (mFrameControl != nullptr)
        mFrameControl->RemoveLinkedBundle(bundle);
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetDataLength(const Conditions::ConditionBuffers& lengths)
{
    ZCondition::SetDataLength(lengths);
    if (mFrameControl != nullptr)
        mFrameControl->SetFrameSize(lengths.mPreTrigger.ToDouble(), lengths.mPostTrigger.ToDouble());
    return Error::Ok;
}

ZSoftTrigger::Error::Enum ZSoftTrigger::SetSamplingRate(const SamplingRate& rate)
{
    mSamplingRate = ZTriggerManager::AdjustedForSensors(rate, mParticipatingSensors);
    if (mManager != nullptr)
        mManager->FollowSwitchingSensor(*this);
    return Error::Ok;
}

bool ZSoftTrigger::Test(const ZDataValue& value)
{
    if (!mActive)
        return true;
    return mTester ? mTester->Test(value) : false;
}

void ZSoftTrigger::Trigger(double time)
{
    Conditions::ZConditionTriggeredEventArgs args(time);
    Triggered.Fire(*this, args);
    if (mTester)
        mTester->Reset();
    if (mOneShot)
        StopTesting();
}

void ZSoftTrigger::Clone(const ZCondition& other)
{
    ZCondition::Clone(other);
    SetOneShot(other.GetOneShot());
    SetValueThreshold(other.GetValueThreshold());
    SetDataLength(other.GetDataLength());
    SetFrameMode(other.GetFrameMode());
    ZData::IDataBundle* switching = nullptr;
    unsigned int input = 1;
    const_cast<ZCondition&>(other).GetSwitchingDataSource(switching, input);
    SetSwitchingDataSource(switching, 1);
    QList<ZData::IDataBundle*> gated = const_cast<ZCondition&>(other).GetDataSources();
    if (switching != nullptr && !gated.isEmpty())
        gated.removeFirst();
    for (ZData::IDataBundle* bundle : qAsConst(gated))
        AddGatedDataSource(bundle);
    SetBehavior(other.GetActive() ? other.GetBehavior() : ZData::TriggerMode::Immediate);
    mParticipatingSensors = *other.GetParticipatingSensors();
}

void ZSoftTrigger::StartTesting() { }

void ZSoftTrigger::StopTesting()
{
    mTester.reset();
}

QString ZSoftTrigger::GetBundleOwnerDescription() const
{
    return QStringLiteral("Soft trigger( %1 )").arg(reinterpret_cast<quintptr>(this), 0, 16);
}

bool ZSoftTrigger::RequiresZeroOffsetHandling() const
{
    return false;
}

bool ZSoftTrigger::CanDoDataSourceReplacement() const
{
    return true;
}
