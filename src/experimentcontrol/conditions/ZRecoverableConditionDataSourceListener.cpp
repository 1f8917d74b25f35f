#include "experimentcontrol/conditions/ZRecoverableConditionDataSourceListener.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/interfaces/IDataSource.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/api/ICondition.h"
#include "experimentcontrol/conditions/IRecoverableConditionDataSourceListenerOwner.h"

ZRecoverableConditionDataSourceListener::ZRecoverableConditionDataSourceListener(const ExperimentUID& source,
    Conditions::ICondition* condition, IRecoverableConditionDataSourceListenerOwner* owner)
    : mDataSource(source)
    , mOwner(owner)
{
    GetConditionInfo(condition);
    AddEventHandlers();
}

ZRecoverableConditionDataSourceListener::ZRecoverableConditionDataSourceListener(ZData::IDataSource* source,
    Conditions::ICondition* condition, IRecoverableConditionDataSourceListenerOwner* owner)
    : mDataSource(source != nullptr ? source->GetDataSourceEUID() : ExperimentUID::Null)
    , mOwner(owner)
{
    GetConditionInfo(condition);
    AddEventHandlers(source);
}

ZRecoverableConditionDataSourceListener::~ZRecoverableConditionDataSourceListener()
{
    if (mEnabled)
        RemoveEventHandlers();
}

void ZRecoverableConditionDataSourceListener::GetConditionInfo(Conditions::ICondition* condition)
{
    if (condition == nullptr) {
        mBehavior = ZData::TriggerMode::IsAbove;
        mThreshold = 0.0;
        mKeepPreData = false;
        mDataLength = 0.0;
        return;
    }
    mBehavior = condition->GetBehavior();
    mThreshold = condition->GetValueThreshold().ToDouble();
    mKeepPreData = condition->GetKeepPreTriggeredData();
    mDataLength = condition->GetDataLength().mPreTrigger.ToDouble();
}

ZData::IDataSource* ZRecoverableConditionDataSourceListener::FindSource() const
{
    ZData::IRepository* repository = ZData::Repository();
    if (repository == nullptr)
        return nullptr;
    if (ZData::IDataSource* live = repository->GetDataSource(mDataSource))
        return live;
    return repository->GetDeletedDataSource(mDataSource);
}

void ZRecoverableConditionDataSourceListener::AddEventHandlers()
{
    AddEventHandlers(FindSource());
}

void ZRecoverableConditionDataSourceListener::AddEventHandlers(ZData::IDataSource* source)
{
    if (source == nullptr)
        return;
    ExperimentControlEvents::Subscribe(
        source->DataSourceDeletedEvent, this, &ZRecoverableConditionDataSourceListener::OnDataSourceDeleted);
    ExperimentControlEvents::Subscribe(source->DataSourceUndeletedEvent, this,
        &ZRecoverableConditionDataSourceListener::OnDataSourceUndeleted);
    mEnabled = true;
}

void ZRecoverableConditionDataSourceListener::RemoveEventHandlers()
{
    ZData::IDataSource* source = FindSource();
    if (source == nullptr)
        return;
    ExperimentControlEvents::Unsubscribe(
        source->DataSourceDeletedEvent, this, &ZRecoverableConditionDataSourceListener::OnDataSourceDeleted);
    ExperimentControlEvents::Unsubscribe(source->DataSourceUndeletedEvent, this,
        &ZRecoverableConditionDataSourceListener::OnDataSourceUndeleted);
    mEnabled = false;
}

void ZRecoverableConditionDataSourceListener::SetEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    if (enabled)
        AddEventHandlers();
    else
        RemoveEventHandlers();
}

void ZRecoverableConditionDataSourceListener::OnDataSourceDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    if (source.GetDataSourceEUID() != mDataSource || args.mRecoverable)
        return;
    // Gone for good: nothing is left to bring back.
    RemoveEventHandlers();
    ExperimentControlEvents::Unsubscribe(
        source.DataSourceDeletedEvent, this, &ZRecoverableConditionDataSourceListener::OnDataSourceDeleted);
    ExperimentControlEvents::Unsubscribe(source.DataSourceUndeletedEvent, this,
        &ZRecoverableConditionDataSourceListener::OnDataSourceUndeleted);
    mEnabled = false;
    mDataSource = ExperimentUID::Null;
}

void ZRecoverableConditionDataSourceListener::OnDataSourceUndeleted(
    ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs&)
{
    if (source.GetDataSourceEUID() != mDataSource || mOwner == nullptr)
        return;
    // The owner may retire this listener: nothing of it is touched after.
    mOwner->OnConditionDataSourceRestored(mDataSource, mBehavior, mThreshold, mKeepPreData, mDataLength);
}
