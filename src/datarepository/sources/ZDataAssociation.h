#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"

#include <QList>

class ZDataAssociationContainer;
class ZDataMeasurement;
class ZDataSet;

namespace ZData {
class IDataMeasurement;
class IDataSource;
class ITrialMeasurement;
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

// Follows one measurement on behalf of its container (a measurement whose
// values derive from that measurement's data sets): it listens to the
// measurement's events and to the value, clear and frame events of its data
// sets, filters them (an optional specific data set, an optional specific
// run number, and whether changes made by data collection pass) and hands
// each surviving event to the container. Owned by the container; every
// subscription goes with it. Main thread only.
class ZDataAssociation : public ZEventHandlerHost
{
public:
    explicit ZDataAssociation(ZDataAssociationContainer* container);
    ~ZDataAssociation() override;

    ZDataAssociation(const ZDataAssociation&) = delete;
    ZDataAssociation& operator=(const ZDataAssociation&) = delete;

    // Binds to the measurement; null, or a call while bound, does nothing.
    void SetMeasurement(ZData::IDataMeasurement* measurement);
    // Unbinds and forgets the specific data set (not the run number).
    void ClearMeasurement();
    // Moves the data-set connections at once: NullSetID follows every data set.
    void SetSpecificDataSetID(const ExperimentUID& id);
    ExperimentUID GetSpecificDataSetID() const { return mSpecificDataSetID; }
    // A new data set of this run number replaces the specific data set; 0 for none.
    void SetSpecificRunNumber(unsigned int number) { mSpecificRunNumber = number; }
    unsigned int GetSpecificRunNumber() const { return mSpecificRunNumber; }

    ZData::IDataMeasurement* GetDataMeasurement() const { return mDataMeasurement; }
    ZDataMeasurement* GetActualMeasurement() const { return mActualMeasurement; }
    ZDataAssociationContainer* GetContainer() const { return mContainer; }

    // Null without a specific data set or while unbound.
    ZDataSet* GetSpecificDataSet() const;
    QList<ExperimentUID> GetDataSetIDList(ZData::DataSetFilter::Enum filter) const;
    ZDataSet* GetDataSet(const ExperimentUID& id) const;

    void ConnectToDataSet(const ExperimentUID& id);
    void ConnectToAllDataSets();
    void DisconnectFromDataSet(ZDataSet* set);
    void DisconnectFromDataSet(const ExperimentUID& id);
    void DisconnectFromAllDataSets();

    // ---- Handlers ----
    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDataSourceUndeleted(ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs& args);
    void OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args);
    void OnDataSetDeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args);
    void OnDataSetUndeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetUndeletedEventArgs& args);
    void OnDefaultUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);
    void OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);
    void OnDataSetsTrackRunsChanged(
        ZData::IDataMeasurement& measurement, ZData::ZDataSetsTrackRunsChangedEventArgs& args);
    void OnDataSetSingletonValueChanged(
        ZData::IDataMeasurement& measurement, ZData::ZDataSetSingletonValueChangedEventArgs& args);
    void OnTrialAdded(ZData::ITrialMeasurement& measurement, ZData::TrialEventArgs& args);
    void OnTrialDeleted(ZData::ITrialMeasurement& measurement, ZData::TrialEventArgs& args);
    void OnTrialUndeleted(ZData::ITrialMeasurement& measurement, ZData::TrialEventArgs& args);
    void OnDataChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args);
    void OnDataSetCleared(ZDataSet& set, ZData::ZDataChangedEventArgs& args);
    void OnFrameStarted(ZDataSet& set);
    void OnFrameEnded(ZDataSet& set);

    // When false, value changes made by data collection are not passed on.
    // Set by the owner right after construction.
    bool mFollowCollectedData = false;
    // False between a followed set's frame-started and frame-ended events.
    bool mFrameComplete = true;

private:
    // Whether the set passes the specific-data-set filter.
    bool PassesSpecificSet(ZDataSet& set) const;
    // The trial face of the bound measurement when it is a trial-parameter source, else null.
    ZData::ITrialMeasurement* TrialFace() const;

    ZData::IDataMeasurement* mDataMeasurement = nullptr;
    ZDataMeasurement* mActualMeasurement = nullptr;
    ExperimentUID mSpecificDataSetID = ZData::NullSetID;
    unsigned int mSpecificRunNumber = 0;
    ZDataAssociationContainer* mContainer;
};
