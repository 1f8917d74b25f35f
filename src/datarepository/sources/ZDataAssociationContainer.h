#pragma once

class ZDataAssociation;
class ZDataSet;

namespace ZData {
class TrialEventArgs;
class ZDataChangedEventArgs;
class ZDataSetAddedEventArgs;
class ZDataSetDeletedEventArgs;
class ZDataSetSingletonValueChangedEventArgs;
class ZDataSetsTrackRunsChangedEventArgs;
class ZDataSetUndeletedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceUndeletedEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// The owner of one or more data associations: every event that survives an
// association's filters arrives here through exactly one of these, with the
// reporting association first so that an owner of several can tell them
// apart. Owners implement all of them; they are never deleted through this
// interface.
class ZDataAssociationContainer
{
public:
    virtual void NotifyBaseUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args) = 0;
    virtual void NotifyDefaultUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args)
        = 0;
    virtual void NotifyDataSetAdded(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args) = 0;
    virtual void NotifyDataSetDeleted(ZDataAssociation& association, ZData::ZDataSetDeletedEventArgs& args)
        = 0;
    virtual void NotifyDataSetUndeleted(
        ZDataAssociation& association, ZData::ZDataSetUndeletedEventArgs& args)
        = 0;
    // A new data set of the specific run took the place of the specific data set.
    virtual void NotifyDataSetReplaced(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args)
        = 0;
    virtual void NotifyDataSetsTrackRunsChanged(
        ZDataAssociation& association, ZData::ZDataSetsTrackRunsChangedEventArgs& args)
        = 0;
    virtual void NotifyDataSetSingletonValueChanged(
        ZDataAssociation& association, ZData::ZDataSetSingletonValueChangedEventArgs& args)
        = 0;
    virtual void NotifyTrialAdded(ZDataAssociation& association, ZData::TrialEventArgs& args) = 0;
    virtual void NotifyTrialDeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) = 0;
    virtual void NotifyTrialUndeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) = 0;
    virtual void NotifyDataSourceDeleted(
        ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args)
        = 0;
    virtual void NotifyDataSourceUndeleted(
        ZDataAssociation& association, ZData::ZDataSourceUndeletedEventArgs& args)
        = 0;
    virtual void NotifyDataChanged(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args)
        = 0;
    virtual void NotifyDataSetCleared(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args)
        = 0;
    virtual void NotifyFrameStarted(ZDataAssociation& association, ZDataSet& set) = 0;
    virtual void NotifyFrameEnded(ZDataAssociation& association, ZDataSet& set) = 0;

protected:
    ~ZDataAssociationContainer() = default;
};
