#pragma once

#include "datarepository/interfaces/IMeasurementDataTransport.h"

#include <memory>
#include <vector>

class ZMeasurementDataTransport;

namespace ZData {
class IDataInfo;
} // namespace ZData

// A batch of measurement data packets in the order added; it owns them.
// Made with the limit, a packet carries at most 512 values.
class ZMultiMeasurementDataTransport : public ZData::IMultiMeasurementDataTransport
{
public:
    static constexpr unsigned int sDefaultMaxValuesPerPacket = 512;

    explicit ZMultiMeasurementDataTransport(bool noLimit);
    ~ZMultiMeasurementDataTransport() override;

    bool NewDataFound() const override { return mNewDataFound; }
    int NumContainedMeasurements() const override { return int(mTransports.size()); }
    ZData::IMeasurementDataTransport* GetMeasurementDataTransport(int index) const override;
    void AddMeasurementDataTransportForWrite(ExperimentUID& measurementID, ExperimentUID& dataSetID,
        unsigned int start, unsigned int count, ZData::DataTransportType::Enum type, const char* text,
        double timeOffset) override;
    // A sending packet of the data set from start; type 1 for a data set
    // with evenly spaced independent values.
    void AddMeasurementDataTransportForRead(
        ZData::IDataMeasurement* measurement, ZData::IDataInfo* dataInfo, int start, int previewCount);

    unsigned int GetMaxValuesPerPacket() const { return mMaxValuesPerPacket; }

private:
    bool mNewDataFound = false;
    unsigned int mMaxValuesPerPacket;
    std::vector<std::unique_ptr<ZMeasurementDataTransport>> mTransports;
};
