#pragma once

#include "datarepository/interfaces/IMeasurementDataTransport.h"

#include <memory>

class ZDataMeasurement;
class ZDataSet;

// One packet of measurement data: a range of one data set's stored records
// as Base64 text. A sending packet encodes at construction and owns its
// text; a receiving packet borrows the text, which must stay valid until
// WriteDecodedData has run. The measurement and data set are found through
// the repository by their identifiers.
class ZMeasurementDataTransport : public ZData::IMeasurementDataTransport
{
public:
    // Sending: maxCount 0 means no maximum.
    ZMeasurementDataTransport(const ExperimentUID& measurementID, const ExperimentUID& dataSetID,
        unsigned int start, unsigned int previewCount, unsigned int maxCount,
        ZData::DataTransportType::Enum type);
    // Receiving.
    ZMeasurementDataTransport(const ExperimentUID& measurementID, const ExperimentUID& dataSetID,
        unsigned int start, unsigned int previewCount, unsigned int count,
        ZData::DataTransportType::Enum type, const char* text, double timeOffset);
    ~ZMeasurementDataTransport() override;

    ZMeasurementDataTransport(const ZMeasurementDataTransport&) = delete;
    ZMeasurementDataTransport& operator=(const ZMeasurementDataTransport&) = delete;

    ZData::DataTransportType::Enum GetDataTransportType() const override { return mDataTransportType; }
    ZData::IDataMeasurement* GetDataMeasurement() const override;
    unsigned int GetStartingDataIndex() const override { return mStartingDataIndex; }
    unsigned int GetDataCount() const override { return mDataCount; }
    double GetTimeOffset() const override { return mTimeOffset; }
    const char* GetEncodedDataForTransport() const override;
    void WriteDecodedData() const override;

    ExperimentUID GetMeasurementID() const { return mMeasurementID; }
    ExperimentUID GetDataSetID() const { return mDataSetID; }

private:
    ZDataMeasurement* FindMeasurement() const;
    ZDataSet* FindDataSet() const;
    void EncodeData();
    void DetermineTimeOffset();

    ZData::DataTransportType::Enum mDataTransportType;
    ExperimentUID mMeasurementID;
    ExperimentUID mDataSetID;
    unsigned int mStartingDataIndex;
    unsigned int mPreviewCount;
    unsigned int mDataCount;
    double mTimeOffset = 0.0;
    std::unique_ptr<char[]> mEncodedData;
    const char* mDataToDecode = nullptr;
};
