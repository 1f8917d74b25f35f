#include "datarepository/adapters/ZDataSetAdapter.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZCompletedBufferAccess.h"
#include "datarepository/adapters/ZDataSetReadAccess.h"
#include "datarepository/adapters/ZFullReplayDataAccess.h"
#include "datarepository/dataset/ZDataSet.h"

namespace ZDataSetAdapterNs {

using ChangedDelegate
    = ZTwoArgDelegate<ZDataSetAdapter, ZDataSetAdapter, ZDataSet&, ZData::ZDataChangedEventArgs&>;
using FrameDelegate = ZOneArgDelegate<ZDataSetAdapter, ZDataSetAdapter, ZDataSet&>;
using DeletedDelegate
    = ZTwoArgDelegate<ZDataSetAdapter, ZDataSetAdapter, ZDataSet&, ZData::ZDataSetDeletedEventArgs&>;

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

} // namespace ZDataSetAdapterNs

ZDataSetAdapter::ZDataSetAdapter(ZDataSet* dataSet)
    : ZDataAdapter(0)
    , mDataSet(dataSet)
{
    using namespace ZDataSetAdapterNs;
    if (mDataSet) {
        mDataSet->DataSetValuesChanged.AddDelegate(
            ChangedDelegate(this, &ZDataSetAdapter::OnDataValuesChanged));
        mDataSet->DataSetFrameBegin.AddDelegate(FrameDelegate(this, &ZDataSetAdapter::OnFrameBegin));
        mDataSet->DataSetFrameEnd.AddDelegate(FrameDelegate(this, &ZDataSetAdapter::OnFrameEnd));
        mDataSet->DataSetDeleted.AddDelegate(DeletedDelegate(this, &ZDataSetAdapter::OnDataSetDeleted));
        mDataSet->DataSetCleared.AddDelegate(ChangedDelegate(this, &ZDataSetAdapter::OnDataSetCleared));
    }
    SetDataAccessMode(ZDataSetAdapterAccessMode::DataSetAccess);
}

ZDataSetAdapter::~ZDataSetAdapter()
{
    DisconnectFromDataSet();
    mCurrentView = nullptr;
    mViews.clear();
}

void ZDataSetAdapter::SetDataAccessMode(ZDataSetAdapterAccessMode::Enum mode)
{
    if (mCurrentView && mCurrentView->GetAccessMode() == mode)
        return;
    if (mViews.find(mode) == mViews.end()) {
        std::unique_ptr<ZDataSetReadAccess> view;
        switch (mode) {
        case ZDataSetAdapterAccessMode::DataSetAccess:
            view = std::make_unique<ZDataSetReadAccess>(mDataSet);
            break;
        case ZDataSetAdapterAccessMode::CompletedBufferAccess:
            view = std::make_unique<ZCompletedBufferAccess>(mDataSet);
            break;
        case ZDataSetAdapterAccessMode::FullReplayAccess:
            view = std::make_unique<ZFullReplayDataAccess>(mDataSet);
            break;
        }
        if (view)
            mViews.emplace(mode, std::move(view));
    }
    const auto found = mViews.find(mode);
    mCurrentView = found == mViews.end() ? nullptr : found->second.get();
}

void ZDataSetAdapter::DisconnectFromDataSet()
{
    using namespace ZDataSetAdapterNs;
    if (!mDataSet)
        return;
    mDataSet->DataSetValuesChanged.RemoveDelegate(
        ChangedDelegate(this, &ZDataSetAdapter::OnDataValuesChanged));
    mDataSet->DataSetFrameBegin.RemoveDelegate(FrameDelegate(this, &ZDataSetAdapter::OnFrameBegin));
    mDataSet->DataSetFrameEnd.RemoveDelegate(FrameDelegate(this, &ZDataSetAdapter::OnFrameEnd));
    mDataSet->DataSetDeleted.RemoveDelegate(DeletedDelegate(this, &ZDataSetAdapter::OnDataSetDeleted));
    mDataSet->DataSetCleared.RemoveDelegate(ChangedDelegate(this, &ZDataSetAdapter::OnDataSetCleared));
    mDataSet = nullptr;
    // The views forget the set too: once disconnected, nothing here reads a
    // set that may be destroyed next.
    for (const auto& view : mViews)
        view.second->ClearDataSet();
}

// ---- Event translation ---------------------------------------------------------

void ZDataSetAdapter::OnDataValuesChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(set);
    RaiseDataValuesChanged(args);
}

void ZDataSetAdapter::OnFrameBegin(ZDataSet& set)
{
    Q_UNUSED(set);
    RaiseFrameBegin();
}

void ZDataSetAdapter::OnFrameEnd(ZDataSet& set)
{
    Q_UNUSED(set);
    RaiseFrameEnd();
}

void ZDataSetAdapter::OnDataSetDeleted(ZDataSet& set, ZData::ZDataSetDeletedEventArgs& args)
{
    Q_UNUSED(set);
    Q_UNUSED(args);
    DisconnectFromDataSet();
}

void ZDataSetAdapter::OnDataSetCleared(ZDataSet& set, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(set);
    RaiseDataValuesChanged(args);
}

// ---- Reads -----------------------------------------------------------------------

ZData::IDataInfo* ZDataSetAdapter::GetDataInfo()
{
    return mCurrentView ? mCurrentView->GetDataInfo() : nullptr;
}

unsigned int ZDataSetAdapter::GetDataSize()
{
    return mCurrentView ? mCurrentView->GetDataSize() : 0;
}

unsigned int ZDataSetAdapter::GetNonPreviewDataSize()
{
    return mCurrentView ? mCurrentView->GetNonPreviewDataSize() : 0;
}

void ZDataSetAdapter::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    size = 0;
    nonPreview = 0;
    if (mCurrentView)
        mCurrentView->GetPreviewDataInfo(size, nonPreview);
}

ZData::DataError::Enum ZDataSetAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return mCurrentView ? mCurrentView->GetDataAtIndex(index, value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mCurrentView ? mCurrentView->GetDataRangeAtIndex(first, count, values)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    if (mDataSet && mCurrentView && mCurrentView->GetAccessMode() == ZDataSetAdapterAccessMode::DataSetAccess)
        return mDataSet->GetPlainDataRangeAtIndex(first, count, numbers, plain);
    return ZDataAdapter::GetPlainDataRangeAtIndex(first, count, numbers, plain);
}

ZData::DataError::Enum ZDataSetAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return mCurrentView ? mCurrentView->GetDataRangeAtIndex(first, count, values)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    return mDataSet ? mDataSet->GetDataRangeEmptyAtIndex(first, count, empty)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    return mCurrentView ? mCurrentView->GetDataByIndependentVar(independent, index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetCurrentDataValue(ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetCurrentDataValue(ZStringValue& value)
{
    return mCurrentView ? mCurrentView->GetCurrentDataValue(value) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetCurrentPreviewDataValue(value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return mCurrentView ? mCurrentView->GetCurrentPreviewDataValue(value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    return mCurrentView ? mCurrentView->EvaluateAt(at, result) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetIndependentValueAtIndex(index, value)
                        : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return mCurrentView ? mCurrentView->GetIndependentDataRangeAtIndex(first, count, values)
                        : ZData::DataError::NoDataConnection;
}

unsigned int ZDataSetAdapter::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    return mCurrentView ? mCurrentView->GetIndexOfNearestIndependentValue(value, next, mustExist)
                        : ZDataSetAdapterNs::NoIndex;
}

unsigned int ZDataSetAdapter::GetIndexOfIndependentData(const ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetIndexOfIndependentData(value) : ZDataSetAdapterNs::NoIndex;
}

ZData::DataError::Enum ZDataSetAdapter::GetAbsoluteDataTime(unsigned int index, ZDataValue& value)
{
    return mCurrentView ? mCurrentView->GetAbsoluteDataTime(index, value)
                        : ZData::DataError::NoDataConnection;
}

// ---- Kind ------------------------------------------------------------------------

ZDataAdapter* ZDataSetAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZDataSetAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::DataSet;
}

ZAdapterToken ZDataSetAdapter::GetAdapterToken() const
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

bool ZDataSetAdapter::IsRemovable()
{
    return true;
}

unsigned int ZDataSetAdapter::GetAdapterParameterCount()
{
    return 0;
}

bool ZDataSetAdapter::PreservesDataInterval()
{
    return true;
}

void ZDataSetAdapter::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    Q_UNUSED(adapter);
}

void ZDataSetAdapter::RemoveAdapter()
{
    if (!mDownstreamAdapter)
        return;
    mDownstreamAdapter->DisconnectFromUpstreamAdapter();
    mDownstreamAdapter = nullptr;
}

// ---- Edits -----------------------------------------------------------------------

ZData::DataError::Enum ZDataSetAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mDataSet ? mDataSet->SetDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mDataSet ? mDataSet->SetDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::SetDataByOrderedIndependentValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return mDataSet ? mDataSet->SetDataByOrderedIndependentValue(independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return mDataSet ? mDataSet->AppendDataValue(independent, dependent) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::AppendDataValue(
    const ZDataValue& independent, const ZStringValue& dependent)
{
    return mDataSet ? mDataSet->AppendDataValue(independent, dependent) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mDataSet ? mDataSet->AppendDataRange(independents, dependents)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mDataSet ? mDataSet->InsertDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mDataSet ? mDataSet->InsertDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::InsertDataRangeAtIndex(
    unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mDataSet ? mDataSet->InsertDataRangeAtIndex(index, independents, dependents)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return mDataSet ? mDataSet->ModifyDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return mDataSet ? mDataSet->ModifyDataAtIndex(index, independent, dependent)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ModifyDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return mDataSet ? mDataSet->ModifyDataRangeAtIndex(first, independents, dependents)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ModifyDependentDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& dependents)
{
    return mDataSet ? mDataSet->ModifyDependentDataRangeAtIndex(first, dependents)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ClearDataAtIndex(unsigned int index)
{
    return mDataSet ? mDataSet->ClearDataAtIndex(index) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ClearDataRangeAtIndex(unsigned int first, unsigned int last)
{
    return mDataSet ? mDataSet->ClearDataRangeAtIndex(first, last) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ClearAllData()
{
    return mDataSet ? mDataSet->ClearAllData() : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::DeleteDataAtIndex(unsigned int index)
{
    return mDataSet ? mDataSet->DeleteDataAtIndex(index) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::DeleteDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
{
    return mDataSet ? mDataSet->DeleteDataRange(id, first, last, keepForRecovery)
                    : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::RecoverDeletedDataBlock(const ExperimentUID& id)
{
    return mDataSet ? mDataSet->RecoverDeletedDataBlock(id) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ExcludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last)
{
    return mDataSet ? mDataSet->ExcludeDataRange(id, first, last) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::IncludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last)
{
    return mDataSet ? mDataSet->IncludeDataRange(id, first, last) : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataSetAdapter::ReverseIncludeExcludeTransaction(const ExperimentUID& id)
{
    return mDataSet ? mDataSet->ReverseIncludeExcludeTransaction(id) : ZData::DataError::NoDataConnection;
}
