#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace ZData {

struct DataTransportType
{
    enum Enum : int {
        // Evenly spaced times: only the dependent records travel.
        DependentOnly = 1,
        // Independent records, then dependent records.
        IndependentAndDependent = 2,
    };
};

// One packet: a range of one sensor data set's stored records as Base64 text.
class IMeasurementDataTransport
{
public:
    virtual ~IMeasurementDataTransport() = default;

    virtual DataTransportType::Enum GetDataTransportType() const = 0;
    virtual IDataMeasurement* GetDataMeasurement() const = 0;
    virtual unsigned int GetStartingDataIndex() const = 0;
    virtual unsigned int GetDataCount() const = 0;
    virtual double GetTimeOffset() const = 0;
    // The sending side's text; empty when nothing could be encoded.
    virtual const char* GetEncodedDataForTransport() const = 0;
    // The receiving side writes the packet into its data set.
    virtual void WriteDecodedData() const = 0;
};

// A batch of packets, one per measurement, owned by the batch.
class IMultiMeasurementDataTransport
{
public:
    virtual ~IMultiMeasurementDataTransport() = default;

    virtual bool NewDataFound() const = 0;
    virtual int NumContainedMeasurements() const = 0;
    // Null outside 0 ... count - 1.
    virtual IMeasurementDataTransport* GetMeasurementDataTransport(int index) const = 0;
    // A receiving packet; the text must stay valid until WriteDecodedData has run.
    virtual void AddMeasurementDataTransportForWrite(ExperimentUID& measurementID, ExperimentUID& dataSetID,
        unsigned int start, unsigned int count, DataTransportType::Enum type, const char* text,
        double timeOffset)
        = 0;
};

} // namespace ZData
