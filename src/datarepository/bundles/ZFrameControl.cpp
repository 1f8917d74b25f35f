#include "datarepository/bundles/ZFrameControl.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/SoftTriggerAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZFrameAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/IBundleDetail.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "experimentcontrol/api/ICondition.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"

#include <memory>

namespace ZFrameControlNs {
using BundleDeletedDelegate = ZOneArgDelegate<ZFrameControl, ZFrameControl, IBundleDetail&>;
using AlignmentResetDelegate
    = ZTwoArgDelegate<ZFrameControl, ZFrameControl, IBundleDetail&, ZAlignmentResetEventArgs&>;
using TriggeredDelegate = ZTwoArgDelegate<ZFrameControl, ZFrameControl, Conditions::ICondition&,
    Conditions::ZConditionTriggeredEventArgs&>;
using FrameEndDelegate = ZOneArgDelegate<ZFrameControl, ZFrameControl, ZData::IDataRead&>;
using FrameAdapterDeletedDelegate = ZOneArgDelegate<ZFrameControl, ZFrameControl, ZFrameAdapter&>;
using SoftTriggerDeletedDelegate = ZOneArgDelegate<ZFrameControl, ZFrameControl, SoftTriggerAdapter&>;
using CompletionTimerDelegate
    = ZTwoArgDelegate<ZFrameControl, ZFrameControl, ZTimer&, ZTimerElapsedEventArgs&>;

// Frames follow inputs that show recorded runs.
bool TakesFrameAdapter(ZDataInput& input)
{
    if (!input.IsConnectedToData())
        return false;
    ZData::IDataInfo* info = input.GetDataInfo();
    return info && info->GetDataGroup() == ZData::DataParameter::DataGroup::Run;
}

// Time and index values are shown relative to the trigger.
bool ShowsRelativeValues(const ZDataInput& input)
{
    ZData::IDataSource* source = input.GetDataSource();
    if (!source)
        return false;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}
} // namespace ZFrameControlNs

ZFrameControl::ZFrameControl()
{
    Z_ASSERT(ZAssert::IsMainThread());
    mCompletionTimer.SetInterval(0);
    mCompletionTimer.Elapsed.AddDelegate(
        ZFrameControlNs::CompletionTimerDelegate(this, &ZFrameControl::OnFrameCompletionTimerElapsed));
}

ZFrameControl::~ZFrameControl()
{
    mCompletionTimer.Stop();
    mCompletionTimer.Elapsed.RemoveDelegate(
        ZFrameControlNs::CompletionTimerDelegate(this, &ZFrameControl::OnFrameCompletionTimerElapsed));
    RemoveAllLinkedBundles();
    // A trigger outside the linked bundles cannot be left behind: nothing
    // would arm it again.
    RemoveSoftTrigger();
}

void ZFrameControl::SetActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    if (!active) {
        RemoveAllBundleFrameAdapters();
        // The recorded trigger stays, so that switching on again rebuilds it.
        if (IBundleDetail* bundle = FindLinkedBundle(mTriggerBundle))
            UnsubscribeFromAlignmentReset(*bundle);
        RemoveSoftTrigger();
        return;
    }
    IBundleDetail* bundle = FindLinkedBundle(mTriggerBundle);
    if (!bundle || mTriggerInput == NoInput || !mTriggerCondition)
        return;
    AddAllBundleFrameAdapters();
    SetTrigger(bundle->GetIDataBundleInterface(), mTriggerInput, *mTriggerCondition);
}

// ---- Linked bundles -----------------------------------------------------------------

IBundleDetail* ZFrameControl::FindLinkedBundle(const ExperimentUID& id) const
{
    if (id.isNull())
        return nullptr;
    return mLinkedBundles.value(id, nullptr);
}

IBundleDetail* ZFrameControl::FindLinkedBundle(const ZData::IDataBundle* bundle) const
{
    if (!bundle)
        return nullptr;
    for (IBundleDetail* linked : mLinkedBundles) {
        if (linked->GetIDataBundleInterface() == bundle)
            return linked;
    }
    return nullptr;
}

bool ZFrameControl::IsLinked(const IBundleDetail* bundle) const
{
    if (!bundle)
        return false;
    for (IBundleDetail* linked : mLinkedBundles) {
        if (linked == bundle)
            return true;
    }
    return false;
}

void ZFrameControl::AddLinkedBundle(IBundleDetail* bundle)
{
    if (!bundle || IsLinked(bundle) || mLinkedBundles.contains(bundle->GetBundleID()))
        return;
    bundle->SetFrameMode(mFrameMode);
    bundle->BundleDeletedEvent.AddDelegate(
        ZFrameControlNs::BundleDeletedDelegate(this, &ZFrameControl::OnBundleDeleted));
    mLinkedBundles.insert(bundle->GetBundleID(), bundle);
    if (mActive)
        AddBundleFrameAdapters(*bundle);
}

void ZFrameControl::AddLinkedBundle(ZData::IDataBundle* bundle)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!bundle || !repository)
        return;
    AddLinkedBundle(repository->GetIBundleDetailInterface(bundle));
}

void ZFrameControl::RemoveLinkedBundle(ZData::IDataBundle* bundle)
{
    RemoveLinkedBundle(FindLinkedBundle(bundle));
}

void ZFrameControl::RemoveLinkedBundle(IBundleDetail* bundle)
{
    if (!IsLinked(bundle))
        return;
    RemoveBundleFrameAdapters(*bundle);
    if (bundle->GetBundleID() == mTriggerBundle)
        ClearTrigger();
    bundle->SetFrameMode(ZData::FrameMode::Off);
    bundle->BundleDeletedEvent.RemoveDelegate(
        ZFrameControlNs::BundleDeletedDelegate(this, &ZFrameControl::OnBundleDeleted));
    mLinkedBundles.remove(bundle->GetBundleID());
}

void ZFrameControl::RemoveAllLinkedBundles()
{
    while (!mLinkedBundles.isEmpty())
        RemoveLinkedBundle(mLinkedBundles.first());
}

void ZFrameControl::GetLinkedBundleList(QList<ZData::IDataBundle*>& bundles) const
{
    bundles.clear();
    for (IBundleDetail* linked : mLinkedBundles)
        bundles.append(linked->GetIDataBundleInterface());
}

// ---- Trigger ------------------------------------------------------------------------

void ZFrameControl::SubscribeToAlignmentReset(IBundleDetail& bundle)
{
    bundle.AlignmentResetEvent.AddDelegate(
        ZFrameControlNs::AlignmentResetDelegate(this, &ZFrameControl::OnBundleAlignmentReset));
}

void ZFrameControl::UnsubscribeFromAlignmentReset(IBundleDetail& bundle)
{
    bundle.AlignmentResetEvent.RemoveDelegate(
        ZFrameControlNs::AlignmentResetDelegate(this, &ZFrameControl::OnBundleAlignmentReset));
}

void ZFrameControl::SetTrigger(
    ZData::IDataBundle* bundle, unsigned int input, Conditions::ICondition& condition)
{
    IBundleDetail* detail = FindLinkedBundle(bundle);
    if (!detail)
        return;
    // One trigger at a time: one left in another input would hold that
    // input's changes back for good.
    if (IBundleDetail* previous = FindLinkedBundle(mTriggerBundle))
        UnsubscribeFromAlignmentReset(*previous);
    RemoveSoftTrigger();
    mTriggerBundle = detail->GetBundleID();
    mTriggerInput = input;
    mTriggerCondition = &condition;
    if (!mActive)
        return;
    if (mFrameSizeInPoints != 0)
        SubscribeToAlignmentReset(*detail);
    if (ZDataInput* triggerInput = detail->GetInput(input))
        SetTrigger(triggerInput, condition);
}

SoftTriggerAdapter* ZFrameControl::SetTrigger(ZDataInput* input, Conditions::ICondition& condition)
{
    if (!input)
        return nullptr;
    ClearTrigger(input);
    auto created = std::make_unique<SoftTriggerAdapter>(condition);
    input->AddUpstreamAdapter(created.get());
    // The chain refused it: it goes with created.
    if (!created->GetDownstreamAdapter())
        return nullptr;
    // The input's chain owns it from here on.
    SoftTriggerAdapter* trigger = created.release();
    // A soft trigger elsewhere goes: only one fires frames.
    if (mSoftTrigger)
        RemoveSoftTrigger();
    mSoftTrigger = trigger;
    condition.Triggered.AddDelegate(ZFrameControlNs::TriggeredDelegate(this, &ZFrameControl::OnTriggered));
    trigger->Deleted.AddDelegate(
        ZFrameControlNs::SoftTriggerDeletedDelegate(this, &ZFrameControl::OnSoftTriggerAdapterDeleted));
    if (mFrameSizeInPoints != 0) {
        if (IBundleDetail* bundle = FindLinkedBundle(mTriggerBundle))
            UpdatePrePostDataAmount(bundle->GetCurrentAligningInterval());
    }
    trigger->Arm();
    return trigger;
}

void ZFrameControl::RemoveSoftTrigger()
{
    if (!mSoftTrigger)
        return;
    SoftTriggerAdapter* trigger = mSoftTrigger;
    trigger->RemoveAdapter();
    // Its deleted event makes the control forget it.
    delete trigger;
}

void ZFrameControl::ForgetTrigger()
{
    mTriggerBundle = ExperimentUID::Null;
    mTriggerInput = NoInput;
    mTriggerCondition = nullptr;
}

void ZFrameControl::ClearTrigger()
{
    if (IBundleDetail* bundle = FindLinkedBundle(mTriggerBundle))
        UnsubscribeFromAlignmentReset(*bundle);
    RemoveSoftTrigger();
    ForgetTrigger();
}

void ZFrameControl::ClearTrigger(ZDataInput* input)
{
    if (!input)
        return;
    ZDataAdapter* trigger = input->FindDataAdapter(ZData::DataAdapterType::SoftTrigger, true);
    if (!trigger || !trigger->IsRemovable())
        return;
    trigger->RemoveAdapter();
    delete trigger;
}

// ---- Frame settings ---------------------------------------------------------------

void ZFrameControl::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mode == mFrameMode)
        return;
    mFrameMode = mode;
    for (IBundleDetail* linked : mLinkedBundles)
        linked->SetFrameMode(mode);
}

void ZFrameControl::SetFrameSize(double pre, double post)
{
    mFrameSizeInPoints = 0;
    mPreTrigger = pre;
    mPostTrigger = post;
    UpdateFrameAdapters();
}

void ZFrameControl::SetFrameSize(unsigned int points)
{
    mFrameSizeInPoints = points;
    if (points == 0)
        return;
    if (IBundleDetail* bundle = FindLinkedBundle(mTriggerBundle)) {
        SubscribeToAlignmentReset(*bundle);
        UpdatePrePostDataAmount(bundle->GetCurrentAligningInterval());
    }
}

void ZFrameControl::UpdatePrePostDataAmount(double interval)
{
    if (mFrameSizeInPoints == 0 || !mSoftTrigger)
        return;
    mPreTrigger = 0.0;
    mPostTrigger = double(mFrameSizeInPoints) * (interval > 0.0 ? interval : 1.0);
    UpdateFrameAdapters();
}

// ---- Frame adapters ---------------------------------------------------------------

void ZFrameControl::AddAllBundleFrameAdapters()
{
    for (IBundleDetail* linked : mLinkedBundles)
        AddBundleFrameAdapters(*linked);
}

void ZFrameControl::RemoveAllBundleFrameAdapters()
{
    for (IBundleDetail* linked : mLinkedBundles)
        RemoveBundleFrameAdapters(*linked);
}

void ZFrameControl::AddBundleFrameAdapters(IBundleDetail& bundle)
{
    const unsigned int count = bundle.GetNumberOfInputs();
    for (unsigned int index = 0; index < count; ++index) {
        ZDataInput* input = bundle.GetInput(index);
        if (!input || !ZFrameControlNs::TakesFrameAdapter(*input))
            continue;
        if (auto* existing
            = dynamic_cast<ZFrameAdapter*>(input->FindDataAdapter(ZData::DataAdapterType::Frame, true))) {
            existing->SetFrameSize(mPreTrigger, mPostTrigger);
            continue;
        }
        auto created = std::make_unique<ZFrameAdapter>(ZFrameControlNs::ShowsRelativeValues(*input));
        input->AddUpstreamAdapter(created.get());
        // A refused adapter goes with created; a linked one is the chain's.
        if (!created->GetDownstreamAdapter())
            continue;
        ZFrameAdapter* adapter = created.release();
        adapter->FrameEnd.AddDelegate(ZFrameControlNs::FrameEndDelegate(this, &ZFrameControl::OnFrameEnd));
        adapter->Deleted.AddDelegate(
            ZFrameControlNs::FrameAdapterDeletedDelegate(this, &ZFrameControl::OnFrameAdapterDeleted));
        mFrameAdapters.append(adapter);
        adapter->SetFrameSize(mPreTrigger, mPostTrigger);
    }
}

void ZFrameControl::DropFrameAdapter(ZFrameAdapter* adapter)
{
    adapter->FrameEnd.RemoveDelegate(ZFrameControlNs::FrameEndDelegate(this, &ZFrameControl::OnFrameEnd));
    adapter->Deleted.RemoveDelegate(
        ZFrameControlNs::FrameAdapterDeletedDelegate(this, &ZFrameControl::OnFrameAdapterDeleted));
    adapter->RemoveAdapter();
    mFrameAdapters.removeAll(adapter);
    delete adapter;
}

void ZFrameControl::RemoveBundleFrameAdapters(IBundleDetail& bundle)
{
    const unsigned int count = bundle.GetNumberOfInputs();
    for (unsigned int index = 0; index < count; ++index) {
        ZDataInput* input = bundle.GetInput(index);
        if (!input)
            continue;
        auto* adapter
            = dynamic_cast<ZFrameAdapter*>(input->FindDataAdapter(ZData::DataAdapterType::Frame, true));
        if (adapter)
            DropFrameAdapter(adapter);
    }
}

void ZFrameControl::UpdateFrameAdapters()
{
    // Copied: a size change may complete a frame, whose handlers run now.
    const QList<ZFrameAdapter*> adapters = mFrameAdapters;
    for (ZFrameAdapter* adapter : adapters) {
        if (mFrameAdapters.contains(adapter))
            adapter->SetFrameSize(mPreTrigger, mPostTrigger);
    }
}

// ---- Handlers ------------------------------------------------------------------------

void ZFrameControl::OnBundleDeleted(IBundleDetail& bundle)
{
    for (auto it = mLinkedBundles.begin(); it != mLinkedBundles.end(); ++it) {
        if (it.value() != &bundle)
            continue;
        if (it.key() == mTriggerBundle)
            ForgetTrigger();
        mLinkedBundles.erase(it);
        return;
    }
}

void ZFrameControl::OnBundleAlignmentReset(IBundleDetail& bundle, ZAlignmentResetEventArgs& args)
{
    Q_UNUSED(bundle);
    UpdatePrePostDataAmount(args.mCurrentAligningInterval);
}

void ZFrameControl::OnTriggered(
    Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args)
{
    Q_UNUSED(condition);
    const ZDataValue& value = args.GetValue();
    const double trigger = value.IsImaginary() ? ZDoubleHelper::Nan : value.GetNumber();
    mFramesPending = !mFrameAdapters.isEmpty();
    // Copied: activation raises events whose handlers may change the list.
    const QList<ZFrameAdapter*> adapters = mFrameAdapters;
    for (ZFrameAdapter* adapter : adapters) {
        if (mFrameAdapters.contains(adapter))
            adapter->Activate(trigger);
    }
}

void ZFrameControl::OnFrameEnd(ZData::IDataRead& sender)
{
    Q_UNUSED(sender);
    if (!mFramesPending)
        return;
    for (ZFrameAdapter* adapter : qAsConst(mFrameAdapters)) {
        if (adapter->IsFrameInProgress())
            return;
    }
    mFramesPending = false;
    mCompletionTimer.Start();
}

void ZFrameControl::OnFrameCompletionTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(args);
    timer.Stop();
    if (mSoftTrigger)
        mSoftTrigger->Arm();
    FrameCompleteEvent.Fire(*this);
}

void ZFrameControl::OnFrameAdapterDeleted(ZFrameAdapter& adapter)
{
    mFrameAdapters.removeAll(&adapter);
}

void ZFrameControl::OnSoftTriggerAdapterDeleted(SoftTriggerAdapter& adapter)
{
    if (&adapter != mSoftTrigger)
        return;
    adapter.GetCondition().Triggered.RemoveDelegate(
        ZFrameControlNs::TriggeredDelegate(this, &ZFrameControl::OnTriggered));
    mSoftTrigger = nullptr;
}
