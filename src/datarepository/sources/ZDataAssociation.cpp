#include "datarepository/sources/ZDataAssociation.h"

#include "base/events/ZEvent.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/ITrialMeasurement.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZDataAssociationContainer.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataSource.h"

namespace ZDataAssociationNs {

using A = ZDataAssociation;
using AssocSourceDeletedDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;
using AssocSourceUndeletedDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataSource&, ZData::ZDataSourceUndeletedEventArgs&>;
using AssocUnitDelegate = ZTwoArgDelegate<A, A, ZData::IDataSource&, ZData::ZUnitChangedEventArgs&>;
using AssocSetAddedDelegate = ZTwoArgDelegate<A, A, ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&>;
using AssocSetDeletedDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs&>;
using AssocSetUndeletedDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs&>;
using AssocTracksRunsDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataMeasurement&, ZData::ZDataSetsTrackRunsChangedEventArgs&>;
using AssocSingletonDelegate
    = ZTwoArgDelegate<A, A, ZData::IDataMeasurement&, ZData::ZDataSetSingletonValueChangedEventArgs&>;
using AssocTrialDelegate = ZTwoArgDelegate<A, A, ZData::ITrialMeasurement&, ZData::TrialEventArgs&>;
using AssocValuesDelegate = ZTwoArgDelegate<A, A, ZDataSet&, ZData::ZDataChangedEventArgs&>;
using AssocFrameDelegate = ZOneArgDelegate<A, A, ZDataSet&>;

// Every set of the measurement: the ordinary ones and the automatic one.
constexpr ZData::DataSetFilter::Enum EverySet = ZData::DataSetFilter::All;

} // namespace ZDataAssociationNs

ZDataAssociation::ZDataAssociation(ZDataAssociationContainer* container)
    : mContainer(container)
{ }

ZDataAssociation::~ZDataAssociation()
{
    mFrameComplete = true;
    ClearMeasurement();
    mContainer = nullptr;
}

void ZDataAssociation::SetMeasurement(ZData::IDataMeasurement* measurement)
{
    using namespace ZDataAssociationNs;
    if (!measurement || mDataMeasurement)
        return;
    mActualMeasurement = dynamic_cast<ZDataMeasurement*>(ZDataSource::FromHeldFace(measurement));
    mDataMeasurement = measurement;

    measurement->DataSourceDeletedEvent.AddDelegate(
        AssocSourceDeletedDelegate(this, &A::OnDataSourceDeleted));
    measurement->DataSourceUndeletedEvent.AddDelegate(
        AssocSourceUndeletedDelegate(this, &A::OnDataSourceUndeleted));
    measurement->DataSetAddedEvent.AddDelegate(AssocSetAddedDelegate(this, &A::OnDataSetAdded));
    measurement->DataSetDeletedEvent.AddDelegate(AssocSetDeletedDelegate(this, &A::OnDataSetDeleted));
    measurement->DataSetUndeletedEvent.AddDelegate(AssocSetUndeletedDelegate(this, &A::OnDataSetUndeleted));
    measurement->DefaultUnitChangedEvent.AddDelegate(AssocUnitDelegate(this, &A::OnDefaultUnitChanged));
    measurement->BaseUnitChangedEvent.AddDelegate(AssocUnitDelegate(this, &A::OnBaseUnitChanged));
    measurement->DataSetsTrackRunsChangedEvent.AddDelegate(
        AssocTracksRunsDelegate(this, &A::OnDataSetsTrackRunsChanged));
    measurement->DataSetSingletonValueChangedEvent.AddDelegate(
        AssocSingletonDelegate(this, &A::OnDataSetSingletonValueChanged));

    if (mSpecificDataSetID == ZData::NullSetID)
        ConnectToAllDataSets();
    else
        ConnectToDataSet(mSpecificDataSetID);

    if (ZData::ITrialMeasurement* trials = TrialFace()) {
        trials->TrialAddedEvent.AddDelegate(AssocTrialDelegate(this, &A::OnTrialAdded));
        trials->TrialDeletedEvent.AddDelegate(AssocTrialDelegate(this, &A::OnTrialDeleted));
        trials->TrialUndeletedEvent.AddDelegate(AssocTrialDelegate(this, &A::OnTrialUndeleted));
    }
}

void ZDataAssociation::ClearMeasurement()
{
    using namespace ZDataAssociationNs;
    if (!mDataMeasurement)
        return;
    ZData::IDataMeasurement* measurement = mDataMeasurement;
    measurement->DataSourceDeletedEvent.RemoveDelegate(
        AssocSourceDeletedDelegate(this, &A::OnDataSourceDeleted));
    measurement->DataSourceUndeletedEvent.RemoveDelegate(
        AssocSourceUndeletedDelegate(this, &A::OnDataSourceUndeleted));
    measurement->DataSetAddedEvent.RemoveDelegate(AssocSetAddedDelegate(this, &A::OnDataSetAdded));
    measurement->DataSetDeletedEvent.RemoveDelegate(AssocSetDeletedDelegate(this, &A::OnDataSetDeleted));
    measurement->DataSetUndeletedEvent.RemoveDelegate(
        AssocSetUndeletedDelegate(this, &A::OnDataSetUndeleted));
    measurement->DefaultUnitChangedEvent.RemoveDelegate(AssocUnitDelegate(this, &A::OnDefaultUnitChanged));
    measurement->BaseUnitChangedEvent.RemoveDelegate(AssocUnitDelegate(this, &A::OnBaseUnitChanged));
    measurement->DataSetsTrackRunsChangedEvent.RemoveDelegate(
        AssocTracksRunsDelegate(this, &A::OnDataSetsTrackRunsChanged));
    measurement->DataSetSingletonValueChangedEvent.RemoveDelegate(
        AssocSingletonDelegate(this, &A::OnDataSetSingletonValueChanged));

    DisconnectFromAllDataSets();

    if (ZData::ITrialMeasurement* trials = TrialFace()) {
        trials->TrialAddedEvent.RemoveDelegate(AssocTrialDelegate(this, &A::OnTrialAdded));
        trials->TrialDeletedEvent.RemoveDelegate(AssocTrialDelegate(this, &A::OnTrialDeleted));
        trials->TrialUndeletedEvent.RemoveDelegate(AssocTrialDelegate(this, &A::OnTrialUndeleted));
    }

    mSpecificDataSetID = ZData::NullSetID;
    mDataMeasurement = nullptr;
    mActualMeasurement = nullptr;
}

void ZDataAssociation::SetSpecificDataSetID(const ExperimentUID& id)
{
    if (id == mSpecificDataSetID)
        return;
    DisconnectFromAllDataSets();
    mSpecificDataSetID = id;
    if (id == ZData::NullSetID)
        ConnectToAllDataSets();
    else
        ConnectToDataSet(id);
}

ZDataSet* ZDataAssociation::GetSpecificDataSet() const
{
    if (mSpecificDataSetID == ZData::NullSetID)
        return nullptr;
    return GetDataSet(mSpecificDataSetID);
}

QList<ExperimentUID> ZDataAssociation::GetDataSetIDList(ZData::DataSetFilter::Enum filter) const
{
    QList<ExperimentUID> ids;
    if (mActualMeasurement)
        mActualMeasurement->GetDataSetIDList(ids, filter);
    return ids;
}

ZDataSet* ZDataAssociation::GetDataSet(const ExperimentUID& id) const
{
    return mActualMeasurement ? mActualMeasurement->GetDataSet(id) : nullptr;
}

void ZDataAssociation::ConnectToDataSet(const ExperimentUID& id)
{
    using namespace ZDataAssociationNs;
    if (id == ZData::NullSetID)
        return;
    ZDataSet* set = GetDataSet(id);
    if (!set)
        return;
    set->DataSetValuesChanged.AddDelegate(AssocValuesDelegate(this, &A::OnDataChanged));
    set->DataSetCleared.AddDelegate(AssocValuesDelegate(this, &A::OnDataSetCleared));
    set->DataSetFrameBegin.AddDelegate(AssocFrameDelegate(this, &A::OnFrameStarted));
    set->DataSetFrameEnd.AddDelegate(AssocFrameDelegate(this, &A::OnFrameEnded));
}

void ZDataAssociation::ConnectToAllDataSets()
{
    for (const ExperimentUID& id : GetDataSetIDList(ZDataAssociationNs::EverySet))
        ConnectToDataSet(id);
}

void ZDataAssociation::DisconnectFromDataSet(ZDataSet* set)
{
    using namespace ZDataAssociationNs;
    if (!set)
        return;
    set->DataSetValuesChanged.RemoveDelegate(AssocValuesDelegate(this, &A::OnDataChanged));
    set->DataSetCleared.RemoveDelegate(AssocValuesDelegate(this, &A::OnDataSetCleared));
    set->DataSetFrameBegin.RemoveDelegate(AssocFrameDelegate(this, &A::OnFrameStarted));
    set->DataSetFrameEnd.RemoveDelegate(AssocFrameDelegate(this, &A::OnFrameEnded));
}

void ZDataAssociation::DisconnectFromDataSet(const ExperimentUID& id)
{
    if (id == ZData::NullSetID)
        return;
    DisconnectFromDataSet(GetDataSet(id));
}

void ZDataAssociation::DisconnectFromAllDataSets()
{
    for (const ExperimentUID& id : GetDataSetIDList(ZDataAssociationNs::EverySet))
        DisconnectFromDataSet(id);
}

// ---- Handlers ----

void ZDataAssociation::OnDataSourceDeleted(ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDataSourceDeleted(*this, args);
}

void ZDataAssociation::OnDataSourceUndeleted(ZData::IDataSource&, ZData::ZDataSourceUndeletedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDataSourceUndeleted(*this, args);
}

void ZDataAssociation::OnDataSetAdded(ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs& args)
{
    if (!mContainer)
        return;
    if (mSpecificDataSetID == ZData::NullSetID || mSpecificDataSetID == args.mDataSetID) {
        ConnectToDataSet(args.mDataSetID);
        mContainer->NotifyDataSetAdded(*this, args);
        return;
    }
    if (mSpecificRunNumber == 0)
        return;
    ZDataSet* added = args.mDataSet ? args.mDataSet : GetDataSet(args.mDataSetID);
    if (!added || added->GetDataGroupNumber() != mSpecificRunNumber)
        return;
    ConnectToDataSet(args.mDataSetID);
    mSpecificDataSetID = args.mDataSetID;
    mContainer->NotifyDataSetReplaced(*this, args);
}

void ZDataAssociation::OnDataSetDeleted(ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDataSetDeleted(*this, args);
    DisconnectFromDataSet(args.mDataSet);
}

void ZDataAssociation::OnDataSetUndeleted(ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs& args)
{
    if (mSpecificDataSetID != ZData::NullSetID && mSpecificDataSetID != args.mDataSetID)
        return;
    ConnectToDataSet(args.mDataSetID);
    if (mContainer)
        mContainer->NotifyDataSetUndeleted(*this, args);
}

void ZDataAssociation::OnDefaultUnitChanged(ZData::IDataSource&, ZData::ZUnitChangedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDefaultUnitChanged(*this, args);
}

void ZDataAssociation::OnBaseUnitChanged(ZData::IDataSource&, ZData::ZUnitChangedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyBaseUnitChanged(*this, args);
}

void ZDataAssociation::OnDataSetsTrackRunsChanged(
    ZData::IDataMeasurement&, ZData::ZDataSetsTrackRunsChangedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDataSetsTrackRunsChanged(*this, args);
}

void ZDataAssociation::OnDataSetSingletonValueChanged(
    ZData::IDataMeasurement&, ZData::ZDataSetSingletonValueChangedEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyDataSetSingletonValueChanged(*this, args);
}

void ZDataAssociation::OnTrialAdded(ZData::ITrialMeasurement&, ZData::TrialEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyTrialAdded(*this, args);
}

void ZDataAssociation::OnTrialDeleted(ZData::ITrialMeasurement&, ZData::TrialEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyTrialDeleted(*this, args);
}

void ZDataAssociation::OnTrialUndeleted(ZData::ITrialMeasurement&, ZData::TrialEventArgs& args)
{
    if (mContainer)
        mContainer->NotifyTrialUndeleted(*this, args);
}

void ZDataAssociation::OnDataChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args)
{
    // Only connected sets raise this, so there is no specific-set filter here.
    if (!mFollowCollectedData && args.mLive)
        return;
    if (mContainer)
        mContainer->NotifyDataChanged(*this, set, args);
}

void ZDataAssociation::OnDataSetCleared(ZDataSet& set, ZData::ZDataChangedEventArgs& args)
{
    if (!PassesSpecificSet(set))
        return;
    if (mContainer)
        mContainer->NotifyDataSetCleared(*this, set, args);
}

void ZDataAssociation::OnFrameStarted(ZDataSet& set)
{
    if (!PassesSpecificSet(set))
        return;
    mFrameComplete = false;
    if (mContainer)
        mContainer->NotifyFrameStarted(*this, set);
}

void ZDataAssociation::OnFrameEnded(ZDataSet& set)
{
    if (!PassesSpecificSet(set))
        return;
    mFrameComplete = true;
    if (mContainer)
        mContainer->NotifyFrameEnded(*this, set);
}

bool ZDataAssociation::PassesSpecificSet(ZDataSet& set) const
{
    return mSpecificDataSetID == ZData::NullSetID || set.GetDataSetID() == mSpecificDataSetID;
}

ZData::ITrialMeasurement* ZDataAssociation::TrialFace() const
{
    if (!mDataMeasurement
        || !ZData::DataSourceType::IsTrialParameterDataSource(mDataMeasurement->GetDataSourceType()))
        return nullptr;
    return dynamic_cast<ZData::ITrialMeasurement*>(mDataMeasurement);
}
