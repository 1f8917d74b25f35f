#include "datarepository/transport/ZMultiMeasurementDataTransport.h"

#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/transport/ZMeasurementDataTransport.h"

ZMultiMeasurementDataTransport::ZMultiMeasurementDataTransport(bool noLimit)
    : mMaxValuesPerPacket(noLimit ? 0 : sDefaultMaxValuesPerPacket)
{ }

ZMultiMeasurementDataTransport::~ZMultiMeasurementDataTransport() = default;

ZData::IMeasurementDataTransport* ZMultiMeasurementDataTransport::GetMeasurementDataTransport(int index) const
{
    if (index < 0 || index >= int(mTransports.size()))
        return nullptr;
    return mTransports[std::size_t(index)].get();
}

void ZMultiMeasurementDataTransport::AddMeasurementDataTransportForWrite(ExperimentUID& measurementID,
    ExperimentUID& dataSetID, unsigned int start, unsigned int count, ZData::DataTransportType::Enum type,
    const char* text, double timeOffset)
{
    ZDataRepository* repository = ZDataRepository::Instance();
    ZDataSource* source = repository ? repository->FindDataSource(measurementID) : nullptr;
    if (!source || !ZDataRepository::GetActualDataMeasurement(source->GetIDataSource()))
        return;
    mTransports.push_back(std::make_unique<ZMeasurementDataTransport>(
        measurementID, dataSetID, start, 0u, count, type, text, timeOffset));
}

void ZMultiMeasurementDataTransport::AddMeasurementDataTransportForRead(
    ZData::IDataMeasurement* measurement, ZData::IDataInfo* dataInfo, int start, int previewCount)
{
    if (!measurement || !dataInfo)
        return;
    const ZData::DataTransportType::Enum type = dataInfo->IndependentDataHasRegularInterval()
        ? ZData::DataTransportType::DependentOnly
        : ZData::DataTransportType::IndependentAndDependent;
    auto packet = std::make_unique<ZMeasurementDataTransport>(measurement->GetDataSourceEUID(),
        dataInfo->GetDataSetID(), static_cast<unsigned int>(qMax(start, 0)),
        static_cast<unsigned int>(qMax(previewCount, 0)), mMaxValuesPerPacket, type);
    if (packet->GetDataCount() != 0)
        mNewDataFound = true;
    mTransports.push_back(std::move(packet));
}
