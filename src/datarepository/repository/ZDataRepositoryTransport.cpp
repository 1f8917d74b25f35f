#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/transport/ZMultiMeasurementDataTransport.h"

// ---- Measurement data transport: sensor data as packets for a second data model ----

namespace ZDataRepositoryTransportNs {

// The live sensor measurement behind the source, or null.
ZDataMeasurement* SensorMeasurement(ZDataSource* source)
{
    if (!source || source->IsDeleted()
        || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
        return nullptr;
    return dynamic_cast<ZDataMeasurement*>(source);
}

} // namespace ZDataRepositoryTransportNs

ZData::IMultiMeasurementDataTransport* ZDataRepository::GetDataTransportForSensorMeasurements(
    unsigned int runNumber, bool noLimit, int previewCount)
{
    auto* batch = new ZMultiMeasurementDataTransport(noLimit);
    for (ZDataSource* source : qAsConst(d->registry.mDataSources)) {
        ZDataMeasurement* measurement = ZDataRepositoryTransportNs::SensorMeasurement(source);
        ZData::IDataInfo* info = measurement
            ? measurement->GetDataInfo(ZData::DataParameter::DataGroup::Run, runNumber)
            : nullptr;
        if (info)
            batch->AddMeasurementDataTransportForRead(
                measurement->GetIDataMeasurement(), info, 0, previewCount);
    }
    return batch;
}

ZData::IMultiMeasurementDataTransport* ZDataRepository::GetDataTransportForSensorMeasurementsAtIndex(
    unsigned int runNumber, bool noLimit, const QMap<ExperimentUID, unsigned int>& startIndexes)
{
    auto* batch = new ZMultiMeasurementDataTransport(noLimit);
    for (ZDataSource* source : qAsConst(d->registry.mDataSources)) {
        ZDataMeasurement* measurement = ZDataRepositoryTransportNs::SensorMeasurement(source);
        ZData::IDataInfo* info = measurement
            ? measurement->GetDataInfo(ZData::DataParameter::DataGroup::Run, runNumber)
            : nullptr;
        ZDataSet* set = info ? measurement->GetDataSet(info->GetDataSetID()) : nullptr;
        if (!set || set->GetDataSizeFullAccess() == 0)
            continue;
        const unsigned int start = startIndexes.value(measurement->GetDataSourceEUID(), 0u);
        batch->AddMeasurementDataTransportForRead(measurement->GetIDataMeasurement(), info, int(start), 0);
    }
    return batch;
}

ZData::IMultiMeasurementDataTransport* ZDataRepository::ConstructDataTransportObject()
{
    return new ZMultiMeasurementDataTransport(false);
}

void ZDataRepository::SynchronizeSensorMeasurementsViaDataTransport(
    ZData::IMultiMeasurementDataTransport* batch)
{
    if (!batch)
        return;
    for (int i = 0; i < batch->NumContainedMeasurements(); ++i)
        if (ZData::IMeasurementDataTransport* packet = batch->GetMeasurementDataTransport(i))
            packet->WriteDecodedData();
}
