#include "datarepository/adapters/ZDataAdapter.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/storage/PlainNumbers.h"

#include <QDebug>
#include <QDomElement>
#include <QString>

namespace ZDataAdapterNs {

using ValuesChangedDelegate
    = ZTwoArgDelegate<ZDataAdapter, ZDataAdapter, ZData::IDataRead&, ZData::ZDataChangedEventArgs&>;
using FrameDelegate = ZOneArgDelegate<ZDataAdapter, ZDataAdapter, ZData::IDataRead&>;
using StatsDelegate
    = ZTwoArgDelegate<ZDataAdapter, ZDataAdapter, ZData::IDataRead&, ZData::ZDataStatsEventArgs&>;

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

} // namespace ZDataAdapterNs

const char* const ZDataAdapter::RankAttribute = "DataAdapterRank";

ZDataAdapter::ZDataAdapter(unsigned int rank)
    : mRank(rank)
{ }

ZDataAdapter::~ZDataAdapter()
{
    // The downstream neighbour is not told: owners take a link out with
    // RemoveAdapter before deleting it. The handler host then drops the
    // remaining delegates and the four events go with the read interface.
    mDownstreamAdapter = nullptr;
    ZDataAdapter::DisconnectFromUpstreamAdapter();
}

// ---- ZData::IDataRead --------------------------------------------------------

ZData::IDataInfo* ZDataAdapter::GetDataInfo()
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataInfo() : nullptr;
}

unsigned int ZDataAdapter::GetDataSize()
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataSize() : 0;
}

unsigned int ZDataAdapter::GetNonPreviewDataSize()
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetNonPreviewDataSize() : 0;
}

void ZDataAdapter::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    size = 0;
    nonPreview = 0;
    if (mUpstreamAdapter)
        mUpstreamAdapter->GetPreviewDataInfo(size, nonPreview);
}

ZData::DataError::Enum ZDataAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataAtIndex(index, value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataAtIndex(index, value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataRangeAtIndex(first, count, values)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    QVector<ZDataValue> values;
    const ZData::DataError::Enum result = GetDataRangeAtIndex(first, count, values);
    plain = result == ZData::DataError::NoError && PlainNumbers::Copy(values, count, numbers);
    return result;
}

ZData::DataError::Enum ZDataAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataRangeAtIndex(first, count, values)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataRangeEmptyAtIndex(first, count, empty)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataByIndependentVar(independent, index, value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDataByIndependentVar(independent, index, value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetCurrentDataValue(value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetCurrentDataValue(value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetCurrentPreviewDataValue(value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetCurrentPreviewDataValue(value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetDefaultDataValue(ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetDefaultDataValue(value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    return mUpstreamAdapter ? mUpstreamAdapter->EvaluateAt(at, result) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetIndependentValueAtIndex(index, value)
                            : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetIndependentDataRangeAtIndex(first, count, values)
                            : ZData::DataError::NoDataConnection;
}

unsigned int ZDataAdapter::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetIndexOfNearestIndependentValue(value, next, mustExist)
                            : ZDataAdapterNs::NoIndex;
}

unsigned int ZDataAdapter::GetIndexOfIndependentData(const ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetIndexOfIndependentData(value) : ZDataAdapterNs::NoIndex;
}

void ZDataAdapter::TransformAttributeValueOut(ZDataValue& value)
{
    if (mUpstreamAdapter)
        mUpstreamAdapter->TransformAttributeValueOut(value);
}

ZData::DataError::Enum ZDataAdapter::GetAbsoluteDataTime(unsigned int index, ZDataValue& value)
{
    return mUpstreamAdapter ? mUpstreamAdapter->GetAbsoluteDataTime(index, value)
                            : ZData::DataError::NoDataConnection;
}

// ---- Parameters ------------------------------------------------------------------

void ZDataAdapter::SetAdapterParameter1(const QVariant& value)
{
    Q_UNUSED(value);
}

void ZDataAdapter::SetAdapterParameter2(const QVariant& value)
{
    Q_UNUSED(value);
}

void ZDataAdapter::SetAdapterParameter3(const QVariant& value)
{
    Q_UNUSED(value);
}

// ---- Chain building ----------------------------------------------------------------

void ZDataAdapter::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    if (!adapter)
        return;
    if (adapter->mRank >= mRank) {
        qCDebug(lcDataRepository).noquote() << QString::asprintf(
            "ERROR: ZDataAdapter::AddUpstreamAdapter: my pri = %ud, added pri = %ud", mRank, adapter->mRank);
        return;
    }
    if (!mUpstreamAdapter) {
        InsertAdapter(adapter);
        return;
    }
    ZDataAdapter* upstream = mUpstreamAdapter;
    if (adapter->mRank < upstream->mRank) {
        upstream->AddUpstreamAdapter(adapter);
        return;
    }
    // Equal ranks land downstream of the adapter already in the chain.
    InsertAdapter(adapter);
    adapter->InsertAdapter(upstream);
}

void ZDataAdapter::AddDownstreamAdapter(ZDataAdapter* adapter)
{
    if (!adapter)
        return;
    if (!mDownstreamAdapter) {
        adapter->InsertAdapter(this);
        return;
    }
    ZDataAdapter* downstream = mDownstreamAdapter;
    if (adapter->mRank < downstream->mRank)
        downstream->AddUpstreamAdapter(adapter);
    else
        downstream->AddDownstreamAdapter(adapter);
}

void ZDataAdapter::RemoveAdapter()
{
    if (mDownstreamAdapter)
        mDownstreamAdapter->InsertAdapter(mUpstreamAdapter);
    mDownstreamAdapter = nullptr;
    DisconnectFromUpstreamAdapter();
}

void ZDataAdapter::InsertAdapter(ZDataAdapter* upstream)
{
    if (mUpstreamAdapter)
        DisconnectFromUpstreamAdapter();
    mUpstreamAdapter = upstream;
    mUpstreamEdit = upstream;
    if (!upstream)
        return;
    // Virtual handlers: a subclass's override runs.
    upstream->DataValuesChanged.AddDelegate(
        ZDataAdapterNs::ValuesChangedDelegate(this, &ZDataAdapter::OnDataValuesChanged));
    upstream->FrameBegin.AddDelegate(ZDataAdapterNs::FrameDelegate(this, &ZDataAdapter::OnFrameBegin));
    upstream->FrameEnd.AddDelegate(ZDataAdapterNs::FrameDelegate(this, &ZDataAdapter::OnFrameEnd));
    upstream->StatsCalculationComplete.AddDelegate(
        ZDataAdapterNs::StatsDelegate(this, &ZDataAdapter::OnStatsCalculationComplete));
    upstream->mDownstreamAdapter = this;
}

void ZDataAdapter::DisconnectFromUpstreamAdapter()
{
    ZDataAdapter* upstream = mUpstreamAdapter;
    if (!upstream)
        return;
    upstream->DataValuesChanged.RemoveDelegate(
        ZDataAdapterNs::ValuesChangedDelegate(this, &ZDataAdapter::OnDataValuesChanged));
    upstream->FrameBegin.RemoveDelegate(ZDataAdapterNs::FrameDelegate(this, &ZDataAdapter::OnFrameBegin));
    upstream->FrameEnd.RemoveDelegate(ZDataAdapterNs::FrameDelegate(this, &ZDataAdapter::OnFrameEnd));
    upstream->StatsCalculationComplete.RemoveDelegate(
        ZDataAdapterNs::StatsDelegate(this, &ZDataAdapter::OnStatsCalculationComplete));
    mUpstreamAdapter = nullptr;
    mUpstreamEdit = nullptr;
}

void ZDataAdapter::SetRank(unsigned int rank)
{
    if (mUpstreamAdapter || mDownstreamAdapter)
        return;
    mRank = rank;
}

ZDataAdapter* ZDataAdapter::FindDataAdapter(ZData::DataAdapterType::Enum type, bool towardsRoot)
{
    for (ZDataAdapter* link = this; link;
         link = towardsRoot ? link->mUpstreamAdapter : link->mDownstreamAdapter) {
        if (link->GetAdapterType() == type)
            return link;
    }
    return nullptr;
}

ZDataAdapter* ZDataAdapter::GetLastAdapter(bool towardsRoot)
{
    ZDataAdapter* link = this;
    while (ZDataAdapter* next = towardsRoot ? link->mUpstreamAdapter : link->mDownstreamAdapter)
        link = next;
    return link;
}

// ---- Event relays ------------------------------------------------------------------

void ZDataAdapter::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    RaiseDataValuesChanged(args);
}

void ZDataAdapter::OnFrameBegin(ZData::IDataRead& sender)
{
    Q_UNUSED(sender);
    RaiseFrameBegin();
}

void ZDataAdapter::OnFrameEnd(ZData::IDataRead& sender)
{
    Q_UNUSED(sender);
    RaiseFrameEnd();
}

void ZDataAdapter::OnStatsCalculationComplete(ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args)
{
    Q_UNUSED(sender);
    RaiseStatsCalculationComplete(args);
}

void ZDataAdapter::RaiseDataValuesChanged(ZData::ZDataChangedEventArgs& args)
{
    if (DataValuesChanged.HasDelegates())
        DataValuesChanged.Fire(*this, args);
}

void ZDataAdapter::RaiseFrameBegin()
{
    if (FrameBegin.HasDelegates())
        FrameBegin.Fire(*this);
}

void ZDataAdapter::RaiseFrameEnd()
{
    if (FrameEnd.HasDelegates())
        FrameEnd.Fire(*this);
}

void ZDataAdapter::RaiseStatsCalculationComplete(ZData::ZDataStatsEventArgs& args)
{
    if (StatsCalculationComplete.HasDelegates())
        StatsCalculationComplete.Fire(*this, args);
}

// ---- ZData::IDataEdit ------------------------------------------------------------

ZData::DataError::Enum ZDataAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->SetDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->SetDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::SetDataByOrderedIndependentValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->SetDataByOrderedIndependentValue(independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->AppendDataValue(independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::AppendDataValue(
    const ZDataValue& independent, const ZStringValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->AppendDataValue(independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mUpstreamEdit ? mUpstreamEdit->AppendDataRange(independents, dependents)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->InsertDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->InsertDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::InsertDataRangeAtIndex(
    unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mUpstreamEdit ? mUpstreamEdit->InsertDataRangeAtIndex(index, independents, dependents)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->ModifyDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mUpstreamEdit ? mUpstreamEdit->ModifyDataAtIndex(index, independent, dependent)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ModifyDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mUpstreamEdit ? mUpstreamEdit->ModifyDataRangeAtIndex(first, independents, dependents)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ModifyDependentDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& dependents)
{
    return mUpstreamEdit ? mUpstreamEdit->ModifyDependentDataRangeAtIndex(first, dependents)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ClearDataAtIndex(unsigned int index)
{
    return mUpstreamEdit ? mUpstreamEdit->ClearDataAtIndex(index) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ClearDataRangeAtIndex(unsigned int first, unsigned int last)
{
    return mUpstreamEdit ? mUpstreamEdit->ClearDataRangeAtIndex(first, last)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ClearAllData()
{
    return mUpstreamEdit ? mUpstreamEdit->ClearAllData() : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::DeleteDataAtIndex(unsigned int index)
{
    return mUpstreamEdit ? mUpstreamEdit->DeleteDataAtIndex(index) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::DeleteDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
{
    return mUpstreamEdit ? mUpstreamEdit->DeleteDataRange(id, first, last, keepForRecovery)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::RecoverDeletedDataBlock(const ExperimentUID& id)
{
    return mUpstreamEdit ? mUpstreamEdit->RecoverDeletedDataBlock(id) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ExcludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last)
{
    return mUpstreamEdit ? mUpstreamEdit->ExcludeDataRange(id, first, last)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::IncludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last)
{
    return mUpstreamEdit ? mUpstreamEdit->IncludeDataRange(id, first, last)
                         : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataAdapter::ReverseIncludeExcludeTransaction(const ExperimentUID& id)
{
    return mUpstreamEdit ? mUpstreamEdit->ReverseIncludeExcludeTransaction(id)
                         : ZData::DataError::NoDataConnection;
}

// ---- ISavable --------------------------------------------------------------------

void ZDataAdapter::Save(QDomElement& element)
{
    element.setAttribute(QString::fromLatin1(RankAttribute), QString::number(mRank));
}

void ZDataAdapter::Open(QDomElement& element)
{
    bool ok = false;
    const unsigned int rank = element.attribute(QString::fromLatin1(RankAttribute)).toUInt(&ok, 10);
    mRank = ok ? rank : 0;
}
