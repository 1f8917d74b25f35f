#include "datarepository/video/ZVideoSourceBase.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/interfaces/IVideoFileDataSource.h"
#include "datarepository/interfaces/IVideoSnapshotDataSource.h"
#include "datarepository/video/ZFileSet.h"
#include "datarepository/video/ZVideoSetLists.h"
#include "datarepository/video/ZVideoSnapshotSet.h"
#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

template<class Face, class Set> ExperimentUID ZVideoSourceBase<Face, Set>::LastSetID() const
{
    return ZVideoSetLists::LastSetID(mSets);
}

template<class Face, class Set>
void ZVideoSourceBase<Face, Set>::SetIDList(
    QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const
{
    ZVideoSetLists::SetIDList(mSets, ids, filter);
}

template<class Face, class Set>
ExperimentUID ZVideoSourceBase<Face, Set>::Resolve(const ExperimentUID& id) const
{
    return id == ZData::LatestDataSet ? LastSetID() : id;
}

template<class Face, class Set>
void ZVideoSourceBase<Face, Set>::GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum)
{
    ZVideoSetLists::DataSetList(mSets, sets);
}

template<class Face, class Set>
ZData::IDataInfo* ZVideoSourceBase<Face, Set>::GetDataInfo(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number)
{
    return ZVideoSetLists::SetOfNumber(mSets, group, number);
}

template<class Face, class Set>
ZData::IDataInfo* ZVideoSourceBase<Face, Set>::GetDataInfo(const ExperimentUID& setID)
{
    return ListedSet(setID);
}

template<class Face, class Set>
int ZVideoSourceBase<Face, Set>::FindIndexOfDeletedSet(const ExperimentUID& id) const
{
    for (int k = mDeletedSets.size() - 1; k >= 0; --k) {
        if (mDeletedSets.at(k)->GetDataSetID() == id)
            return k;
    }
    return -1;
}

template<class Face, class Set>
Set* ZVideoSourceBase<Face, Set>::RemoveSetFromDeletedList(const ExperimentUID& id)
{
    const int index = FindIndexOfDeletedSet(id);
    return index < 0 ? nullptr : mDeletedSets.takeAt(index);
}

template<class Face, class Set> void ZVideoSourceBase<Face, Set>::ForgetReferences(const Set* set)
{
    if (mRecordingSet == set)
        mRecordingSet = nullptr;
    if (mReplaySet == set)
        mReplaySet = nullptr;
}

template<class Face, class Set> void ZVideoSourceBase<Face, Set>::SetMeasurementName(const QString& name)
{
    if (name == this->mMeasurementName || !this->MeasurementNameChangedEvent.HasDelegates())
        return;
    ZData::ZNameChangedEventArgs args(this->mMeasurementName, name, 4);
    this->mMeasurementName = name;
    this->MeasurementNameChangedEvent.Fire(*this, args);
}

template<class Face, class Set> Drovek::IVideoSensor* ZVideoSourceBase<Face, Set>::GetVideoSensor()
{
    return mMeasurement ? mMeasurement->GetSensor() : nullptr;
}

template<class Face, class Set> bool ZVideoSourceBase<Face, Set>::IsSensorConnected() const
{
    Drovek::IVideoSensor* sensor = mMeasurement ? mMeasurement->GetSensor() : nullptr;
    return sensor != nullptr && sensor->IsSensorConnected();
}

template<class Face, class Set>
bool ZVideoSourceBase<Face, Set>::ConnectToMeasurement(Drovek::IVideoMeasurement* measurement)
{
    if (measurement == nullptr || mMeasurement != nullptr)
        return false;
    mMeasurement = measurement;
    this->mBaseUnit = measurement->GetUnitType();
    this->mDefaultUnit = measurement->GetUnitType();
    this->mGenericType = measurement->GetMeasType();
    this->mMeasurementName = measurement->GetMeasurementName();
    this->mLongName = measurement->GetMeasurementName();
    return true;
}

template class ZVideoSourceBase<ZData::IVideoFileDataSource, ZFileSet>;
template class ZVideoSourceBase<ZData::IVideoSnapshotDataSource, ZVideoSnapshotSet>;
