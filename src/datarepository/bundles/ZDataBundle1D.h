#pragma once

#include "datarepository/bundles/IDataBundle1D.h"
#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"

#include <memory>

class ZNearestDataPoint;

// The bundle kind with exactly one input: meters, digits, conditions, the
// data tree's current values and the histogram's source read one
// measurement through it. Made by the repository (CreateDataBundle1D).
class ZDataBundle1D : public ZDataBundleInterfaceForwarder<ZData::IDataBundle1D>
{
    using Forwarder = ZDataBundleInterfaceForwarder<ZData::IDataBundle1D>;

public:
    explicit ZDataBundle1D(ZData::IDataBundleOwner* owner);
    ~ZDataBundle1D() override;

    // The maker the repository registers for this kind.
    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    unsigned int GetBundleType() const override { return ZData::BundleType::OneInput; }

    // ---- IDataBundle1D ----
    unsigned int GetDataSize() const override;
    ZData::DataError::Enum GetDataPointRangeAtIndex(
        unsigned int index, unsigned int& count, QVector<ZDataValue>& values) const override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) const override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& text) const override;
    void ConfigureAdapterOffset(unsigned int input, double offset) override;
    void StartFindNearestDataPoint(double position) override;
    void StopFindNearestDataPoint() override;

    // The input's value at an index; NoDataConnection without an input.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) const;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& text) const;

    // ---- Fixed inputs ----
    void BeginBatchAdd() override { }
    void EndBatchAdd(bool) override { }
    int AddDataInput(const ZDataToken&) override { return -1; }
    void RemoveDataInput(unsigned int) override { }

    // ---- The bundle's own operations this kind replaces ----
    using Forwarder::ConnectInputToData;
    void ConnectInputToData(ZDataInput* input, ZData::IDataSource* source, const ExperimentUID& dataSetID,
        bool useDataSetAsGiven, bool raiseEvents, bool connectFlag, bool changeFlag) override;
    ZData::IIndependentMeasurement* CreateIndependentMeasurement(
        ZData::IndependentMeasurementType::Enum kind) override;
    // A single input belongs to no selection pairing: nothing is raised.
    void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs&) override { }
    void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs&) override { }
    void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs&) override { }
    void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs&) override { }
    void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs&) override { }

private:
    ZNearestDataPoint& GetNearestDataPointObject();
    void OnFindNearestPointComplete(ZData::IDataBundle& bundle, ZData::ZFindNearestPointEventArgs& args);

    ZDataInput* mInput = nullptr;
    std::unique_ptr<ZNearestDataPoint> mNearest;
};
