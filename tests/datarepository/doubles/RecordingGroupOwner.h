#pragma once

#include "datarepository/interfaces/IGroupParameterOwner.h"

#include <QList>

// Records every report a parameter group makes to its owner, in order.
class RecordingGroupOwner final : public IGroupParameterOwner
{
public:
    struct ValueChange
    {
        ZData::ZDataParameterValueChangedEventArgs mArgs;
        bool mDelay;
    };

    void RaiseDataGroupParameterValueChangedEvent(
        ZData::ZDataParameterValueChangedEventArgs args, bool delay) override
    {
        mValueChanges.append({ args, delay });
    }
    void RaiseDataGroupParameterAddedEvent(ZData::ZDataGroupParameterEventArgs args) override
    {
        mAdded.append(args);
    }
    void Clear()
    {
        mValueChanges.clear();
        mAdded.clear();
    }

    QList<ValueChange> mValueChanges;
    QList<ZData::ZDataGroupParameterEventArgs> mAdded;
};
