#include "datarepository/adapters/ZDataParameterBaseAdapter.h"

#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"

ZDataParameterBaseAdapter::ZDataParameterBaseAdapter()
    : ZDataAdapter(0)
{ }

ZDataParameterBaseAdapter::ZDataParameterBaseAdapter(ZData::IDataParameterReferenceMeasurementAccess* access)
    : ZDataAdapter(0)
    , mAccess(access)
{ }

ZDataParameterBaseAdapter::~ZDataParameterBaseAdapter() = default;

unsigned int ZDataParameterBaseAdapter::GetDataSize()
{
    return 1;
}

unsigned int ZDataParameterBaseAdapter::GetNonPreviewDataSize()
{
    return GetDataSize();
}

ZData::DataError::Enum ZDataParameterBaseAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return GetDataAtIndex(0, value);
}

ZData::DataError::Enum ZDataParameterBaseAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return GetDataAtIndex(0, value);
}

ZData::DataError::Enum ZDataParameterBaseAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    Q_UNUSED(at);
    return GetDataAtIndex(0, result);
}

ZDataAdapter* ZDataParameterBaseAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZDataParameterBaseAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::DataSet;
}

ZAdapterToken ZDataParameterBaseAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetOperation(ZAdapterToken::Operation::None);
    token.SetAdapterType(ZData::DataAdapterType::DataSet);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(QVariant());
    token.SetParameter2(QVariant());
    token.SetParameter3(QVariant());
    return token;
}

void ZDataParameterBaseAdapter::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    Q_UNUSED(adapter);
}

void ZDataParameterBaseAdapter::RemoveAdapter()
{
    if (!mDownstreamAdapter)
        return;
    mDownstreamAdapter->DisconnectFromUpstreamAdapter();
    mDownstreamAdapter = nullptr;
}

// ---- Edits --------------------------------------------------------------------

ZData::DataError::Enum ZDataParameterBaseAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::SetDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::AppendDataValue(const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::AppendDataValue(const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::InsertDataRangeAtIndex(
    unsigned int, const QVector<ZDataValue>&, const QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::ModifyDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::ClearDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::ExcludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::IncludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataParameterBaseAdapter::ReverseIncludeExcludeTransaction(const ExperimentUID&)
{
    return ZData::DataError::InvalidOperation;
}

// ---- One run's or trial's value ----------------------------------------------------

ZDataParameterNumberAdapter::ZDataParameterNumberAdapter(
    ZData::IDataParameterReferenceMeasurementAccess* access, unsigned int number)
    : ZDataParameterBaseAdapter(access)
    , mNumber(number)
{ }

void ZDataParameterNumberAdapter::Initialize(
    ZData::IDataParameterReferenceMeasurementAccess* access, unsigned int number)
{
    mAccess = access;
    mNumber = number;
}

ZData::IDataInfo* ZDataParameterNumberAdapter::GetDataInfo()
{
    return mAccess ? ReadInfo() : nullptr;
}

ZData::DataError::Enum ZDataParameterNumberAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    return mAccess ? ReadValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataParameterNumberAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    Q_UNUSED(index);
    return mAccess ? ReadValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataParameterNumberAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    if (!mAccess)
        return ZData::DataError::NoDataConnection;
    ZDataValue value;
    const ZData::DataError::Enum result = ReadValue(value);
    if (result != ZData::DataError::NoError)
        return result;
    values.reserve(values.size() + int(count));
    for (unsigned int i = 0; i < count; ++i)
        values.append(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataParameterNumberAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    Q_UNUSED(independent);
    if (!mAccess)
        return ZData::DataError::NoDataConnection;
    index = 0;
    return ReadValue(value);
}

ZData::DataError::Enum ZDataParameterNumberAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    Q_UNUSED(independent);
    if (!mAccess)
        return ZData::DataError::NoDataConnection;
    index = 0;
    return ReadValue(value);
}

ZData::IDataInfo* ZDataParameterMeasurementRunAdapter::ReadInfo() const
{
    return mAccess->GetRunDataInfo(mNumber);
}

ZData::DataError::Enum ZDataParameterMeasurementRunAdapter::ReadValue(ZDataValue& value) const
{
    return mAccess->GetValueForRun(mNumber, value);
}

ZData::DataError::Enum ZDataParameterMeasurementRunAdapter::ReadValue(ZStringValue& value) const
{
    return mAccess->GetValueForRun(mNumber, value);
}

ZData::IDataInfo* ZDataParameterMeasurementTrialAdapter::ReadInfo() const
{
    return mAccess->GetTrialDataInfo(mNumber);
}

ZData::DataError::Enum ZDataParameterMeasurementTrialAdapter::ReadValue(ZDataValue& value) const
{
    return mAccess->GetValueForTrial(mNumber, value);
}

ZData::DataError::Enum ZDataParameterMeasurementTrialAdapter::ReadValue(ZStringValue& value) const
{
    return mAccess->GetValueForTrial(mNumber, value);
}
