#include "datarepository/adapters/ZIndexDataSetAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

ZIndexDataSetAdapter::ZIndexDataSetAdapter(ZData::IDataRead* measurement)
    : ZDataAdapter(0)
    , mMeasurement(measurement)
{ }

void ZIndexDataSetAdapter::DisconnectFromDataSet()
{
    mMeasurement = nullptr;
}

// ---- Reads ------------------------------------------------------------------

ZData::IDataInfo* ZIndexDataSetAdapter::GetDataInfo()
{
    return mMeasurement ? mMeasurement->GetDataInfo() : nullptr;
}

unsigned int ZIndexDataSetAdapter::GetDataSize()
{
    return mMeasurement ? mMeasurement->GetDataSize() : 0;
}

unsigned int ZIndexDataSetAdapter::GetNonPreviewDataSize()
{
    return mMeasurement ? mMeasurement->GetNonPreviewDataSize() : 0;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mMeasurement ? mMeasurement->GetDataRangeAtIndex(first, count, values)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return mMeasurement ? mMeasurement->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return mMeasurement ? mMeasurement->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZIndexDataSetAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    return mMeasurement ? mMeasurement->EvaluateAt(at, result) : ZData::DataError::NoDataConnection;
}

unsigned int ZIndexDataSetAdapter::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    return mMeasurement ? mMeasurement->GetIndexOfNearestIndependentValue(value, next, mustExist)
                        : 0xFFFFFFFFu;
}

// ---- What the adapter says about itself ---------------------------------------

ZDataAdapter* ZIndexDataSetAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZIndexDataSetAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::DataSet;
}

ZAdapterToken ZIndexDataSetAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetOperation(ZAdapterToken::Operation::None);
    token.SetAdapterType(ZData::DataAdapterType::DataSet);
    token.SetCode(static_cast<int>(mRank));
    return token;
}

// ---- Chain building -------------------------------------------------------------

void ZIndexDataSetAdapter::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    Q_UNUSED(adapter);
}

void ZIndexDataSetAdapter::RemoveAdapter()
{
    if (!mDownstreamAdapter)
        return;
    mDownstreamAdapter->DisconnectFromUpstreamAdapter();
    mDownstreamAdapter = nullptr;
}

// ---- Edits ----------------------------------------------------------------------

ZData::DataError::Enum ZIndexDataSetAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::AppendDataValue(const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::AppendDataValue(const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::InsertDataRangeAtIndex(
    unsigned int, const QVector<ZDataValue>&, const QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::ClearDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::ExcludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::IncludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexDataSetAdapter::ReverseIncludeExcludeTransaction(const ExperimentUID&)
{
    return ZData::DataError::InvalidOperation;
}
