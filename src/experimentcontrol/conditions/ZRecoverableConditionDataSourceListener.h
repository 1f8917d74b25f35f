#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZRecordingEnums.h"

class IRecoverableConditionDataSourceListenerOwner;

namespace Conditions {
class ICondition;
}

namespace ZData {
class IDataSource;
class ZDataSourceDeletedEventArgs;
class ZDataSourceUndeletedEventArgs;
} // namespace ZData

// Keeps what a condition knew of its data source when the source was
// deleted recoverably, and tells the owner when undo brings the source
// back. A deletion for good ends the watch. The owning condition keeps
// these on a stack, one per deletion that undo may reverse; only the top
// one listens. Main thread only.
class ZRecoverableConditionDataSourceListener : public ZEventHandlerHost
{
public:
    ZRecoverableConditionDataSourceListener() = default;
    ZRecoverableConditionDataSourceListener(const ExperimentUID& source, Conditions::ICondition* condition,
        IRecoverableConditionDataSourceListenerOwner* owner);
    ZRecoverableConditionDataSourceListener(ZData::IDataSource* source, Conditions::ICondition* condition,
        IRecoverableConditionDataSourceListenerOwner* owner);
    ~ZRecoverableConditionDataSourceListener() override;
    ZRecoverableConditionDataSourceListener(const ZRecoverableConditionDataSourceListener&) = delete;
    ZRecoverableConditionDataSourceListener& operator=(const ZRecoverableConditionDataSourceListener&)
        = delete;

    // Copies the condition's kind, level, keep flag and pre-trigger length.
    void GetConditionInfo(Conditions::ICondition* condition);
    // Listens to the source, found live or among the deleted ones.
    void AddEventHandlers();
    void AddEventHandlers(ZData::IDataSource* source);
    void RemoveEventHandlers();
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return mEnabled; }
    ExperimentUID GetDataSource() const { return mDataSource; }

    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDataSourceUndeleted(ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs& args);

private:
    // The source, live or deleted, or null.
    ZData::IDataSource* FindSource() const;

    bool mEnabled = false;
    ExperimentUID mDataSource;
    ZData::TriggerMode::Enum mBehavior = ZData::TriggerMode::IsAbove;
    double mThreshold = 0.0;
    bool mKeepPreData = false;
    double mDataLength = 0.0;
    IRecoverableConditionDataSourceListenerOwner* mOwner = nullptr;
};
