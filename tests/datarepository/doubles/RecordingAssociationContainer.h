#pragma once

#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZDataAssociationContainer.h"

#include <QString>
#include <QStringList>

// Records every notification as "operation" or "operation:detail" (the data
// set's group number where one is involved), with the reporting association.
class RecordingAssociationContainer : public ZDataAssociationContainer
{
public:
    QStringList mCalls;
    QList<ZDataAssociation*> mReporters;

    void Record(ZDataAssociation& association, const QString& call)
    {
        mCalls.append(call);
        mReporters.append(&association);
    }
    static QString Number(ZDataSet* set)
    {
        return set ? QString::number(set->GetDataGroupNumber()) : QStringLiteral("-");
    }

    void NotifyBaseUnitChanged(ZDataAssociation& a, ZData::ZUnitChangedEventArgs&) override
    {
        Record(a, "baseUnit");
    }
    void NotifyDefaultUnitChanged(ZDataAssociation& a, ZData::ZUnitChangedEventArgs&) override
    {
        Record(a, "defaultUnit");
    }
    void NotifyDataSetAdded(ZDataAssociation& a, ZData::ZDataSetAddedEventArgs& args) override
    {
        Record(a, "added:" + QString::number(args.mGroupNumber));
    }
    void NotifyDataSetDeleted(ZDataAssociation& a, ZData::ZDataSetDeletedEventArgs& args) override
    {
        Record(a, "deleted:" + Number(args.mDataSet));
    }
    void NotifyDataSetUndeleted(ZDataAssociation& a, ZData::ZDataSetUndeletedEventArgs& args) override
    {
        Record(a, "undeleted:" + Number(args.mDataSet));
    }
    void NotifyDataSetReplaced(ZDataAssociation& a, ZData::ZDataSetAddedEventArgs& args) override
    {
        Record(a, "replaced:" + QString::number(args.mGroupNumber));
    }
    void NotifyDataSetsTrackRunsChanged(
        ZDataAssociation& a, ZData::ZDataSetsTrackRunsChangedEventArgs&) override
    {
        Record(a, "trackRuns");
    }
    void NotifyDataSetSingletonValueChanged(
        ZDataAssociation& a, ZData::ZDataSetSingletonValueChangedEventArgs&) override
    {
        Record(a, "singleton");
    }
    void NotifyTrialAdded(ZDataAssociation& a, ZData::TrialEventArgs&) override { Record(a, "trialAdded"); }
    void NotifyTrialDeleted(ZDataAssociation& a, ZData::TrialEventArgs&) override
    {
        Record(a, "trialDeleted");
    }
    void NotifyTrialUndeleted(ZDataAssociation& a, ZData::TrialEventArgs&) override
    {
        Record(a, "trialUndeleted");
    }
    void NotifyDataSourceDeleted(ZDataAssociation& a, ZData::ZDataSourceDeletedEventArgs&) override
    {
        Record(a, "sourceDeleted");
    }
    void NotifyDataSourceUndeleted(ZDataAssociation& a, ZData::ZDataSourceUndeletedEventArgs&) override
    {
        Record(a, "sourceUndeleted");
    }
    void NotifyDataChanged(ZDataAssociation& a, ZDataSet& set, ZData::ZDataChangedEventArgs&) override
    {
        Record(a, "changed:" + Number(&set));
    }
    void NotifyDataSetCleared(ZDataAssociation& a, ZDataSet& set, ZData::ZDataChangedEventArgs&) override
    {
        Record(a, "cleared:" + Number(&set));
    }
    void NotifyFrameStarted(ZDataAssociation& a, ZDataSet& set) override
    {
        Record(a, "frameStarted:" + Number(&set));
    }
    void NotifyFrameEnded(ZDataAssociation& a, ZDataSet& set) override
    {
        Record(a, "frameEnded:" + Number(&set));
    }
};
