#include "datarepository/adapters/ZFrequencyDataSetAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

ZFrequencyDataSetAdapter::ZFrequencyDataSetAdapter(ZData::IDataRead* measurement)
    : ZDataAdapter(0)
    , mMeasurement(measurement)
{ }

void ZFrequencyDataSetAdapter::DisconnectFromDataSet()
{
    mMeasurement = nullptr;
}

// ---- Reads ------------------------------------------------------------------

ZData::IDataInfo* ZFrequencyDataSetAdapter::GetDataInfo()
{
    return mMeasurement ? mMeasurement->GetDataInfo() : nullptr;
}

unsigned int ZFrequencyDataSetAdapter::GetDataSize()
{
    return mMeasurement ? mMeasurement->GetDataSize() : 0;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    return mMeasurement ? mMeasurement->EvaluateAt(at, result) : ZData::DataError::NoDataConnection;
}

// ---- What the adapter says about itself ---------------------------------------

ZDataAdapter* ZFrequencyDataSetAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZFrequencyDataSetAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::DataSet;
}

ZAdapterToken ZFrequencyDataSetAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetOperation(ZAdapterToken::Operation::None);
    token.SetAdapterType(ZData::DataAdapterType::DataSet);
    token.SetCode(static_cast<int>(mRank));
    return token;
}

// ---- Chain building -------------------------------------------------------------

void ZFrequencyDataSetAdapter::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    Q_UNUSED(adapter);
}

void ZFrequencyDataSetAdapter::RemoveAdapter()
{
    if (!mDownstreamAdapter)
        return;
    mDownstreamAdapter->DisconnectFromUpstreamAdapter();
    mDownstreamAdapter = nullptr;
}

// ---- Edits ----------------------------------------------------------------------

ZData::DataError::Enum ZFrequencyDataSetAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::AppendDataValue(const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::AppendDataValue(const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::InsertDataRangeAtIndex(
    unsigned int, const QVector<ZDataValue>&, const QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::ClearDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrequencyDataSetAdapter::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}
