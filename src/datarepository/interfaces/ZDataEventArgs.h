#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZStatisticsInfo.h"

#include <QString>

class ZDataSet;

namespace ZData {

class IDataInfo;
class ITrialInfo;

// What changed in a data set: an inclusive index range (0xFFFFFFFF for no
// index), the kind of change and where it came from.
class ZDataChangedEventArgs : public ZEventArgs
{
public:
    ZDataChangedEventArgs(unsigned int first, unsigned int last, DataValueChangeAction::Enum action,
        bool live = false, bool switching = false, bool dependentOnly = false, bool replay = false)
        : mFirstIndex(first)
        , mLastIndex(last)
        , mAction(action)
        , mLive(live)
        , mSwitchingFromPreStart(switching)
        , mDependentOnly(dependentOnly)
        , mReplay(replay)
    { }

    unsigned int mFirstIndex;
    unsigned int mLastIndex;
    DataValueChangeAction::Enum mAction;
    // The change comes from acquisition.
    bool mLive;
    // The owner was switching a pre-start collection into a recording.
    bool mSwitchingFromPreStart;
    // Only dependent values changed.
    bool mDependentOnly;
    // A replay window moved.
    bool mReplay;
};

class ZDataSetAddedEventArgs : public ZEventArgs
{
public:
    ZDataSetAddedEventArgs(
        const ExperimentUID& id, DataParameter::DataGroup::Enum group, unsigned int number, ZDataSet* set)
        : mDataSetID(id)
        , mDataGroup(group)
        , mGroupNumber(number)
        , mDataSet(set)
    { }
    ExperimentUID mDataSetID;
    DataParameter::DataGroup::Enum mDataGroup;
    unsigned int mGroupNumber;
    ZDataSet* mDataSet;
    // The set when it is no ZDataSet (a video source's set); else null.
    IDataInfo* mDataInfo = nullptr;
};

class ZDataSetDeletedEventArgs : public ZEventArgs
{
public:
    ZDataSetDeletedEventArgs(const ExperimentUID& id, ZDataSet* set, bool recoverable)
        : mDataSetID(id)
        , mDataSet(set)
        , mRecoverable(recoverable)
    { }
    ExperimentUID mDataSetID;
    ZDataSet* mDataSet;
    bool mRecoverable;
    // The set when it is no ZDataSet (a video source's set); else null.
    IDataInfo* mDataInfo = nullptr;
};

class ZDataSetUndeletedEventArgs : public ZEventArgs
{
public:
    ZDataSetUndeletedEventArgs(const ExperimentUID& id, ZDataSet* set)
        : mDataSetID(id)
        , mDataSet(set)
    { }
    ExperimentUID mDataSetID;
    ZDataSet* mDataSet;
    // The set when it is no ZDataSet (a video source's set); else null.
    IDataInfo* mDataInfo = nullptr;
};

// Whether a measurement's data sets follow the runs changed to mOn.
class ZDataSetsTrackRunsChangedEventArgs : public ZEventArgs
{
public:
    explicit ZDataSetsTrackRunsChangedEventArgs(bool on)
        : mOn(on)
    { }
    bool mOn;
};

// The single value of one data set changed; mTrial is null for a run.
class ZDataSetSingletonValueChangedEventArgs : public ZEventArgs
{
public:
    ZDataSetSingletonValueChangedEventArgs(const ExperimentUID& id, DataParameter::DataGroup::Enum group,
        unsigned int number, IDataInfo* set, ITrialInfo* trial)
        : mDataSetID(id)
        , mDataGroup(group)
        , mGroupNumber(number)
        , mDataSet(set)
        , mTrial(trial)
    { }
    ExperimentUID mDataSetID;
    DataParameter::DataGroup::Enum mDataGroup;
    unsigned int mGroupNumber;
    IDataInfo* mDataSet;
    ITrialInfo* mTrial;
};

// A measurement's independent-variable type changed from mOldType to mNewType.
class ZIndependentVariableTypeChangedEventArgs : public ZEventArgs
{
public:
    ZIndependentVariableTypeChangedEventArgs(
        IndependentVariableType::Enum oldType, IndependentVariableType::Enum newType)
        : mOldType(oldType)
        , mNewType(newType)
    { }
    IndependentVariableType::Enum mOldType;
    IndependentVariableType::Enum mNewType;
};

class ZDataSetNameChangedEventArgs : public ZEventArgs
{
public:
    explicit ZDataSetNameChangedEventArgs(const QString& name)
        : mNewName(name)
    { }
    QString mNewName;
};

class ZDataSymbolChangedEventArgs : public ZEventArgs
{
public:
    explicit ZDataSymbolChangedEventArgs(const ZDataSymbol& symbol)
        : mNewSymbol(symbol)
    { }
    ZDataSymbol mNewSymbol;
};

// Statistics of one input, with whether the input uses selections.
class ZDataStatsEventArgs : public ZEventArgs
{
public:
    ZDataStatsEventArgs(const ZStatisticsInfo& info, bool usesSelections)
        : mInfo(info)
        , mUsesSelections(usesSelections)
    { }
    ZStatisticsInfo mInfo;
    bool mUsesSelections;
};

} // namespace ZData
