#include "datarepository/adapters/ZConstantDataAdapter.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

#include <cmath>

namespace ZConstantDataAdapterNs {

using ValueChangedDelegate = ZTwoArgDelegate<ZConstantDataAdapter, ZConstantDataAdapter,
    ZData::ISingleValueDataSource&, ZData::ZSingleValueChangedEventArgs&>;
using SourceDeletedDelegate = ZTwoArgDelegate<ZConstantDataAdapter, ZConstantDataAdapter, ZData::IDataSource&,
    ZData::ZDataSourceDeletedEventArgs&>;

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// Flag words from this bit up mark values that are never used as numbers.
constexpr quint32 FirstInvalidFlag = 0x10000000u;

bool IsSettable(const ZDataValue& value)
{
    return !std::isnan(value.GetNumber()) && value.GetKind() != ZDataValue::EmptyKind
        && value.GetKind() != ZDataValue::ImaginaryKind && value.GetFlags() < FirstInvalidFlag;
}

} // namespace ZConstantDataAdapterNs

ZConstantDataAdapter::ZConstantDataAdapter(ZData::ISingleValueDataSource* source)
    : ZDataAdapter(0)
    , mSource(source)
{
    using namespace ZConstantDataAdapterNs;
    if (!mSource)
        return;
    mSource->DataSourceDeletedEvent.AddDelegate(
        SourceDeletedDelegate(this, &ZConstantDataAdapter::OnDataSourceDeleted));
    mSource->DataValueChangedEvent.AddDelegate(
        ValueChangedDelegate(this, &ZConstantDataAdapter::OnDataValueChanged));
}

ZConstantDataAdapter::~ZConstantDataAdapter()
{
    DisconnectFromDataSource();
}

void ZConstantDataAdapter::DisconnectFromDataSource()
{
    using namespace ZConstantDataAdapterNs;
    if (!mSource)
        return;
    mSource->DataSourceDeletedEvent.RemoveDelegate(
        SourceDeletedDelegate(this, &ZConstantDataAdapter::OnDataSourceDeleted));
    mSource->DataValueChangedEvent.RemoveDelegate(
        ValueChangedDelegate(this, &ZConstantDataAdapter::OnDataValueChanged));
    mSource = nullptr;
}

// ---- Source events ----------------------------------------------------------------

void ZConstantDataAdapter::OnDataValueChanged(
    ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args)
{
    Q_UNUSED(source);
    Q_UNUSED(args);
    ZData::ZDataChangedEventArgs changed(0, 0, ZData::DataValueChangeAction::Modified);
    RaiseDataValuesChanged(changed);
}

void ZConstantDataAdapter::OnDataSourceDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    Q_UNUSED(source);
    Q_UNUSED(args);
    DisconnectFromDataSource();
}

// ---- Reads ------------------------------------------------------------------------

ZData::IDataInfo* ZConstantDataAdapter::GetDataInfo()
{
    return nullptr;
}

unsigned int ZConstantDataAdapter::GetDataSize()
{
    return mSource ? 1 : 0;
}

ZData::DataError::Enum ZConstantDataAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (index != 0)
        return ZData::DataError::InvalidIndex;
    return mSource->GetDataValue(value);
}

ZData::DataError::Enum ZConstantDataAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetDataAtIndex(index, number);
    if (result == ZData::DataError::NoError)
        value = number;
    return result;
}

ZData::DataError::Enum ZConstantDataAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (first != 0)
        return ZData::DataError::InvalidIndex;
    ZDataValue value;
    const ZData::DataError::Enum result = mSource->GetDataValue(value);
    if (result != ZData::DataError::NoError)
        return result;
    count = 1;
    values.resize(1);
    values[0] = value;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZConstantDataAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    index = ZConstantDataAdapterNs::NoIndex;
    value.SetEmpty();
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (independent != ZDataValue(0.0))
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum result = mSource->GetDataValue(value);
    if (result == ZData::DataError::NoError)
        index = 0;
    return result;
}

ZData::DataError::Enum ZConstantDataAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetDataByIndependentVar(independent, index, number);
    if (result == ZData::DataError::NoError)
        value = number;
    return result;
}

ZData::DataError::Enum ZConstantDataAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return GetDataAtIndex(0, value);
}

ZData::DataError::Enum ZConstantDataAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return GetDataAtIndex(0, value);
}

ZData::DataError::Enum ZConstantDataAdapter::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (index != 0)
        return ZData::DataError::InvalidIndex;
    value = 0.0;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZConstantDataAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (first != 0)
        return ZData::DataError::InvalidIndex;
    count = 1;
    values.resize(1);
    values[0] = ZDataValue(0.0);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZConstantDataAdapter::EvaluateAt(const ZDataValue&, ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

unsigned int ZConstantDataAdapter::GetIndexOfNearestIndependentValue(const ZDataValue&, bool, bool)
{
    return ZConstantDataAdapterNs::NoIndex;
}

unsigned int ZConstantDataAdapter::GetIndexOfIndependentData(const ZDataValue&)
{
    return ZConstantDataAdapterNs::NoIndex;
}

// ---- What the adapter says about itself ---------------------------------------

ZDataAdapter* ZConstantDataAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZConstantDataAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::Constant;
}

ZAdapterToken ZConstantDataAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetOperation(ZAdapterToken::Operation::None);
    token.SetAdapterType(ZData::DataAdapterType::Constant);
    token.SetCode(static_cast<int>(mRank));
    return token;
}

// ---- Edits ----------------------------------------------------------------------

ZData::DataError::Enum ZConstantDataAdapter::CheckWritablePoint(unsigned int index)
{
    if (!mSource)
        return ZData::DataError::NoDataConnection;
    if (index != 0)
        return ZData::DataError::DataIsReadOnly;
    if (!mSource->IsDataEditable())
        return ZData::DataError::InvalidIndex;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZConstantDataAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue&, const ZDataValue& dependent)
{
    const ZData::DataError::Enum result = CheckWritablePoint(index);
    return result != ZData::DataError::NoError ? result : mSource->SetDataValue(dependent);
}

ZData::DataError::Enum ZConstantDataAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue&, const ZStringValue& dependent)
{
    // The place is checked first, so a bad text at a bad place reports the place.
    const ZData::DataError::Enum result = CheckWritablePoint(index);
    if (result != ZData::DataError::NoError)
        return result;
    const ZDataValue number(dependent);
    if (!ZConstantDataAdapterNs::IsSettable(number))
        return ZData::DataError::InvalidValue;
    return mSource->SetDataValue(number);
}

ZData::DataError::Enum ZConstantDataAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return ModifyDataAtIndex(index, independent, dependent);
}

ZData::DataError::Enum ZConstantDataAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return ModifyDataAtIndex(index, independent, dependent);
}

ZData::DataError::Enum ZConstantDataAdapter::AppendDataValue(const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::AppendDataValue(const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::InsertDataAtIndex(
    unsigned int, const ZDataValue&, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::ClearDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::ExcludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::IncludeDataRange(ExperimentUID&, unsigned int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZConstantDataAdapter::ReverseIncludeExcludeTransaction(const ExperimentUID&)
{
    return ZData::DataError::InvalidOperation;
}
