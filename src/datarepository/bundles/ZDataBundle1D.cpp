#include "datarepository/bundles/ZDataBundle1D.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZNearestDataPoint.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"

namespace ZDataBundle1DNs {

using FoundDelegate
    = ZTwoArgDelegate<ZDataBundle1D, ZDataBundle1D, ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs&>;

bool IsTimeSource(ZData::IDataSource* source)
{
    return source && source->GetDataSourceType() == ZData::DataSourceType::Time;
}

} // namespace ZDataBundle1DNs

ZDataBundle1D::ZDataBundle1D(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
{
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    if (ZDataBundle::GetNumberOfInputs() == 1)
        mInput = GetInput(0);
    if (mInput) {
        mInput->SetInputForStats(nullptr);
        mInput->SetBundleForStats(this);
    }
}

ZDataBundle1D::~ZDataBundle1D()
{
    if (!IsCleanUpDone())
        _InitialDestructorCleanup();
    RaiseDataBundleDeletedEvent();
    // The search reads this bundle from its worker: it goes first, after
    // its worker has finished.
    if (mNearest) {
        mNearest->NearestDataPointFoundEvent.RemoveDelegate(
            ZDataBundle1DNs::FoundDelegate(this, &ZDataBundle1D::OnFindNearestPointComplete));
        mNearest->StopFindNearestDatapoint();
        mNearest.reset();
    }
    _RemoveAllDataInputs();
    mInput = nullptr;
}

ZDataBundle* ZDataBundle1D::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundle1D(owner);
}

unsigned int ZDataBundle1D::GetDataSize() const
{
    return mInput ? mInput->GetDataSize() : 0;
}

ZData::DataError::Enum ZDataBundle1D::GetDataPointRangeAtIndex(
    unsigned int index, unsigned int& count, QVector<ZDataValue>& values) const
{
    const unsigned int size = GetDataSize();
    if (index >= size)
        return ZData::DataError::InvalidIndex;
    if (count > size - index)
        count = size - index;
    return ZDataBundle::GetDataRangeAtIndexFromInput(0, index, count, values);
}

ZData::DataError::Enum ZDataBundle1D::GetCurrentDataValue(ZDataValue& value) const
{
    return mInput ? mInput->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataBundle1D::GetCurrentDataValue(ZStringValue& text) const
{
    return mInput ? mInput->GetCurrentDataValue(text) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataBundle1D::GetDataAtIndex(unsigned int index, ZDataValue& value) const
{
    return mInput ? mInput->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataBundle1D::GetDataAtIndex(unsigned int index, ZStringValue& text) const
{
    return mInput ? mInput->GetDataAtIndex(index, text) : ZData::DataError::NoDataConnection;
}

void ZDataBundle1D::ConfigureAdapterOffset(unsigned int input, double offset)
{
    if (input >= ZDataBundle::GetNumberOfInputs())
        return;
    ZDataInput* target = GetInput(input);
    if (!target || !target->GetDataSource())
        return;
    auto* adapter
        = dynamic_cast<ZAdapterOffset*>(target->FindDataAdapter(ZData::DataAdapterType::Offset, true));
    if (!adapter) {
        adapter = new ZAdapterOffset(ZData::DataAdapterType::Offset, 0.0);
        // The input owns the adapter from here on.
        target->AddUpstreamAdapter(adapter);
    }
    adapter->SetOffset(offset);
}

void ZDataBundle1D::StartFindNearestDataPoint(double) { }

void ZDataBundle1D::StopFindNearestDataPoint()
{
    GetNearestDataPointObject().StopFindNearestDatapoint();
}

ZNearestDataPoint& ZDataBundle1D::GetNearestDataPointObject()
{
    if (!mNearest) {
        mNearest = std::make_unique<ZNearestDataPoint>();
        mNearest->NearestDataPointFoundEvent.AddDelegate(
            ZDataBundle1DNs::FoundDelegate(this, &ZDataBundle1D::OnFindNearestPointComplete));
    }
    return *mNearest;
}

void ZDataBundle1D::OnFindNearestPointComplete(ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs& args)
{
    if (IsReleased() || !FindNearestPointComplete1DEvent.HasDelegates())
        return;
    FindNearestPointComplete1DEvent.Fire(*this, args);
}

void ZDataBundle1D::ConnectInputToData(ZDataInput* input, ZData::IDataSource* source,
    const ExperimentUID& dataSetID, bool useDataSetAsGiven, bool raiseEvents, bool connectFlag,
    bool changeFlag)
{
    if (!input || input != mInput)
        return;
    ZData::IDataSource* previous = input->GetDataSource();
    ZData::IDataSource* previousTime = ZDataBundle1DNs::IsTimeSource(previous) ? previous : nullptr;
    Forwarder::ConnectInputToData(
        input, source, dataSetID, useDataSetAsGiven, raiseEvents, connectFlag, changeFlag);
    mInput = ZDataBundle::GetNumberOfInputs() == 1 ? GetInput(0) : nullptr;
    if (previousTime && (!mInput || mInput->GetDataSource() != previousTime)) {
        auto* measurement = dynamic_cast<ZData::IIndependentMeasurement*>(previousTime);
        ZData::IRepository* repository = ZData::Repository();
        if (measurement && repository)
            repository->ReleaseIndependentMeasurementType(measurement);
    }
}

ZData::IIndependentMeasurement* ZDataBundle1D::CreateIndependentMeasurement(
    ZData::IndependentMeasurementType::Enum kind)
{
    ZData::IIndependentMeasurement* measurement = Forwarder::CreateIndependentMeasurement(kind);
    if (auto* time = dynamic_cast<ZTimeMeasurement*>(measurement))
        time->CheckAddMasterTimeAssociation();
    return measurement;
}
