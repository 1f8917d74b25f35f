#include "datarepository/transport/ZMeasurementDataTransport.h"

#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <limits>

ZMeasurementDataTransport::ZMeasurementDataTransport(const ExperimentUID& measurementID,
    const ExperimentUID& dataSetID, unsigned int start, unsigned int previewCount, unsigned int maxCount,
    ZData::DataTransportType::Enum type)
    : mDataTransportType(type)
    , mMeasurementID(measurementID)
    , mDataSetID(dataSetID)
    , mStartingDataIndex(start)
    , mPreviewCount(previewCount)
    , mDataCount(maxCount)
{
    EncodeData();
    DetermineTimeOffset();
}

ZMeasurementDataTransport::ZMeasurementDataTransport(const ExperimentUID& measurementID,
    const ExperimentUID& dataSetID, unsigned int start, unsigned int previewCount, unsigned int count,
    ZData::DataTransportType::Enum type, const char* text, double timeOffset)
    : mDataTransportType(type)
    , mMeasurementID(measurementID)
    , mDataSetID(dataSetID)
    , mStartingDataIndex(start)
    , mPreviewCount(previewCount)
    , mDataCount(count)
    , mTimeOffset(timeOffset)
    , mDataToDecode(text)
{ }

ZMeasurementDataTransport::~ZMeasurementDataTransport() = default;

ZDataMeasurement* ZMeasurementDataTransport::FindMeasurement() const
{
    ZDataRepository* repository = ZDataRepository::Instance();
    if (!repository)
        return nullptr;
    ZDataSource* source = repository->FindDataSource(mMeasurementID);
    return source ? ZDataRepository::GetActualDataMeasurement(source->GetIDataSource()) : nullptr;
}

ZDataSet* ZMeasurementDataTransport::FindDataSet() const
{
    ZDataMeasurement* measurement = FindMeasurement();
    return measurement ? measurement->GetDataSet(mDataSetID) : nullptr;
}

ZData::IDataMeasurement* ZMeasurementDataTransport::GetDataMeasurement() const
{
    ZDataMeasurement* measurement = FindMeasurement();
    return measurement ? measurement->GetIDataMeasurement() : nullptr;
}

const char* ZMeasurementDataTransport::GetEncodedDataForTransport() const
{
    static const char kEmpty[] = "";
    return mEncodedData ? mEncodedData.get() : kEmpty;
}

void ZMeasurementDataTransport::EncodeData()
{
    const unsigned int requested = mDataCount;
    mDataCount = 0;
    ZDataSet* set = FindDataSet();
    if (!set)
        return;
    const bool withIndependent = mDataTransportType == ZData::DataTransportType::IndependentAndDependent;
    unsigned int first = mStartingDataIndex;
    unsigned int count = 0;
    unsigned int previews = 0;
    if (mPreviewCount == 0) {
        const unsigned int size = set->GetDataSizeFullAccess();
        if (size <= mStartingDataIndex)
            return;
        const unsigned int available = size - mStartingDataIndex;
        count = requested == 0 || requested > available ? available : requested;
    } else {
        unsigned int total = 0;
        unsigned int kept = 0;
        set->GetPreviewDataInfo(total, kept);
        const unsigned int regular = kept > mStartingDataIndex ? kept - mStartingDataIndex : 0;
        previews = qMin(mPreviewCount, total > kept ? total - kept : 0u);
        if (regular + previews == 0)
            return;
        if (previews == 0) {
            count = regular;
        } else if (kept > mStartingDataIndex) {
            count = regular;
        } else {
            // Only the previews travel, from the end of the set.
            first = total - previews;
            count = previews;
            previews = 0;
        }
    }
    char* text = nullptr;
    if (set->GetBase64EncodedDataRange(first, count, previews, withIndependent, &text)
            != ZData::DataError::NoError
        || !text) {
        delete[] text;
        return;
    }
    mEncodedData.reset(text);
    mDataCount = count + previews;
}

void ZMeasurementDataTransport::DetermineTimeOffset()
{
    mTimeOffset = 0.0;
    if (mDataTransportType != ZData::DataTransportType::DependentOnly || mStartingDataIndex != 0)
        return;
    ZDataSet* set = FindDataSet();
    if (!set || !set->IndependentDataHasRegularInterval())
        return;
    ZDataValue first;
    if (set->GetIndependentValueAtIndexFullAccess(0, first) != ZData::DataError::NoError || first.IsEmpty())
        return;
    mTimeOffset = first.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : first.GetNumber();
}

void ZMeasurementDataTransport::WriteDecodedData() const
{
    ZDataSet* set = FindDataSet();
    if (!set)
        return;
    const bool withIndependent = mDataTransportType == ZData::DataTransportType::IndependentAndDependent;
    if (set->SetBase64DecodedDataRange(mStartingDataIndex, mDataCount, withIndependent, mDataToDecode)
        != ZData::DataError::NoError)
        return;
    // The receiving time axis starts where the sender's did.
    if (mTimeOffset != 0.0) {
        ZDataValue value;
        set->GetDataAtIndex(0, value);
        set->_SetDataAtIndex(0, ZDataValue(mTimeOffset), value, true);
    }
}
