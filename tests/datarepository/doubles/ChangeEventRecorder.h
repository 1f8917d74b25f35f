#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataRead.h"

#include <QVector>

// Hears the data-changed event of one read and keeps a copy of every
// argument record, with the sender.
class ChangeEventRecorder : public ZEventHandlerHost
{
public:
    struct Change
    {
        ZData::IDataRead* sender;
        unsigned int first;
        unsigned int last;
        ZData::DataValueChangeAction::Enum action;
        bool secondFlag;
    };

    explicit ChangeEventRecorder(ZData::IDataRead& read)
    {
        read.DataValuesChanged.AddDelegate(ZTwoArgDelegate<ChangeEventRecorder, ChangeEventRecorder,
            ZData::IDataRead&, ZData::ZDataChangedEventArgs&>(this, &ChangeEventRecorder::OnChanged));
    }

    void OnChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
    {
        changes.append(
            { &sender, args.mFirstIndex, args.mLastIndex, args.mAction, args.mSwitchingFromPreStart });
    }

    QVector<Change> changes;
};
