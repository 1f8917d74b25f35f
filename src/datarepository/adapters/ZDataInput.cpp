#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/statistics/ZDataStats.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/IInputOwner.h"
#include "datarepository/adapters/ZConstantDataAdapter.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/adapters/ZFrameAdapter.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/interfaces/IUserEnteredDataMeasurement.h"
#include "datarepository/storage/ZReferenceCache.h"

#include <QDebug>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace ZDataInputNs {

using Error = ZData::DataError;

using TypeChangingDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataSource&, ZData::ZDataSourceTypeChangingArgs&>;
using UnitChangedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataSource&, ZData::ZUnitChangedEventArgs&>;
using SourceDeletedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;
using FormatterChangedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataSource&, ZData::ZNumberFormatterChangedEventArgs&>;
using ErrorChangedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataSource&, ZData::ZErrorChangedEventArgs&>;
using SetAddedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&>;
using SetDeletedDelegate
    = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs&>;
using SingletonDelegate = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataMeasurement&,
    ZData::ZDataSetSingletonValueChangedEventArgs&>;
using UsageTypeDelegate = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IUserEnteredDataMeasurement&,
    ZData::ZDataTypeChangedEventArgs&>;
using IndependentTypeDelegate = ZTwoArgDelegate<ZDataInput, ZDataInput, ZData::IDataMeasurement&,
    ZData::ZIndependentVariableTypeChangedEventArgs&>;

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

QString ErrorName(ZData::DataError::Enum code)
{
    const int n = static_cast<int>(code);
    return (n >= 0 && n < 18) ? ZData::DataError::names[n] : QString();
}

} // namespace ZDataInputNs

// The reader behind the input's reference caches: always the input's
// current upstream neighbour (the defaults of an unlinked link without one),
// so the caches follow any change of the chain without being told.
class ZDataInput::UpstreamReader : public ZData::IDataRead
{
public:
    explicit UpstreamReader(ZDataInput& input)
        : mInput(input)
    { }

    ZData::IDataInfo* GetDataInfo() override { return mInput.ZDataAdapter::GetDataInfo(); }
    unsigned int GetDataSize() override { return mInput.ZDataAdapter::GetDataSize(); }
    unsigned int GetNonPreviewDataSize() override { return mInput.ZDataAdapter::GetNonPreviewDataSize(); }
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override
    {
        mInput.ZDataAdapter::GetPreviewDataInfo(size, nonPreview);
    }
    ZDataInputNs::Error::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetDataAtIndex(index, value);
    }
    ZDataInputNs::Error::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override
    {
        return mInput.ZDataAdapter::GetDataAtIndex(index, value);
    }
    ZDataInputNs::Error::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        return mInput.ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    }
    ZDataInputNs::Error::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override
    {
        return mInput.ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    }
    ZDataInputNs::Error::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override
    {
        return mInput.ZDataAdapter::GetDataRangeEmptyAtIndex(first, count, empty);
    }
    ZDataInputNs::Error::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    }
    ZDataInputNs::Error::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override
    {
        return mInput.ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    }
    ZDataInputNs::Error::Enum GetCurrentDataValue(ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetCurrentDataValue(value);
    }
    ZDataInputNs::Error::Enum GetCurrentDataValue(ZStringValue& value) override
    {
        return mInput.ZDataAdapter::GetCurrentDataValue(value);
    }
    ZDataInputNs::Error::Enum GetCurrentPreviewDataValue(ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetCurrentPreviewDataValue(value);
    }
    ZDataInputNs::Error::Enum GetCurrentPreviewDataValue(ZStringValue& value) override
    {
        return mInput.ZDataAdapter::GetCurrentPreviewDataValue(value);
    }
    ZDataInputNs::Error::Enum GetDefaultDataValue(ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetDefaultDataValue(value);
    }
    ZDataInputNs::Error::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override
    {
        return mInput.ZDataAdapter::EvaluateAt(at, result);
    }
    ZDataInputNs::Error::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetIndependentValueAtIndex(index, value);
    }
    ZDataInputNs::Error::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        return mInput.ZDataAdapter::GetIndependentDataRangeAtIndex(first, count, values);
    }
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override
    {
        return mInput.ZDataAdapter::GetIndexOfNearestIndependentValue(value, next, mustExist);
    }
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetIndexOfIndependentData(value);
    }
    void TransformAttributeValueOut(ZDataValue& value) override
    {
        mInput.ZDataAdapter::TransformAttributeValueOut(value);
    }
    ZDataInputNs::Error::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value) override
    {
        return mInput.ZDataAdapter::GetAbsoluteDataTime(index, value);
    }

private:
    ZDataInput& mInput;
};

ZData::IDataRead* ZDataInput::CacheReader()
{
    return mCacheReader.get();
}

// ---- Construction ---------------------------------------------------------------

ZDataInput::ZDataInput(IInputOwner* owner)
    : ZDataAdapter(Rank)
    , mOwner(owner)
    , mCacheReader(std::make_unique<UpstreamReader>(*this))
    , mPendingDataSetID(ZData::NullSetID)
    , mSelectionSet(ZData::NullSetID)
{
    mLock = std::make_unique<QReadWriteLock>(QReadWriteLock::Recursive);
}

ZDataInput::~ZDataInput()
{
    // The owner is the one deleting its input: it hears nothing more from it.
    mOwner = nullptr;
    DeleteStats();
    mMaxErrorInput.reset();
    mMinErrorInput.reset();
    DisconnectFromData();
    DisconnectFromDataSource(false);
    mAlignmentIndex = -1;
    mFrameDone = true;
    // The chain is gone; nothing reads the caches any more.
    mLock.reset();
}

// ---- Reads ------------------------------------------------------------------------

ZData::IDataInfo* ZDataInput::GetDataInfo()
{
    return mDataInfo;
}

unsigned int ZDataInput::GetDataSize()
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetDataSize();
    }
    return ZDataAdapter::GetDataSize();
}

unsigned int ZDataInput::GetNonPreviewDataSize()
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetNonPreviewDataSize();
    }
    return ZDataAdapter::GetNonPreviewDataSize();
}

ZData::DataError::Enum ZDataInput::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetDataAtIndex(index, value);
    }
    return ZDataAdapter::GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZDataInput::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetDataRangeAtIndex(first, count, values);
    }
    return ZDataAdapter::GetDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZDataInput::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->ResolvePlainRange(first, count, numbers, plain, mUpstreamAdapter);
    }
    if (mUpstreamAdapter)
        return mUpstreamAdapter->GetPlainDataRangeAtIndex(first, count, numbers, plain);
    return ZDataAdapter::GetPlainDataRangeAtIndex(first, count, numbers, plain);
}

ZData::DataError::Enum ZDataInput::GetCurrentDataValue(ZDataValue& value)
{
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetDataAtIndex(mFrontCache->GetDataSize() - 1, value);
    }
    return ZDataAdapter::GetCurrentDataValue(value);
}

ZData::DataError::Enum ZDataInput::TextFromValue(
    ZData::DataError::Enum result, const ZDataValue& value, ZStringValue& text) const
{
    using namespace ZDataInputNs;
    text.SetEmpty();
    if (result != Error::NoError)
        return result;
    if (!value.IsEmpty())
        text.FormatDataValue(value, mNumberFormatter);
    return Error::NoError;
}

ZData::DataError::Enum ZDataInput::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    using namespace ZDataInputNs;
    ZDataValue number;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return TextFromValue(mFrontCache->GetDataAtIndex(index, number), number, value);
    }
    if (!mUpstreamAdapter)
        return Error::NoDataConnection;
    if (!mDataSource)
        return Error::InvalidIndex;
    switch (mDataSource->GetDataType()) {
    case ZData::DataType::Text:
    case ZData::DataType::DecidedFromValues:
        return ZDataAdapter::GetDataAtIndex(index, value);
    case ZData::DataType::Numbers:
        return TextFromValue(ZDataAdapter::GetDataAtIndex(index, number), number, value);
    }
    return Error::InvalidIndex;
}

ZData::DataError::Enum ZDataInput::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    using namespace ZDataInputNs;
    QVector<ZDataValue> numbers;
    ZData::DataError::Enum result = Error::NoError;
    bool fromFront = false;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache) {
            result = mFrontCache->GetDataRangeAtIndex(first, count, numbers);
            fromFront = true;
        }
    }
    if (!fromFront) {
        if (!mUpstreamAdapter)
            return Error::NoDataConnection;
        if (!mDataSource)
            return Error::InvalidIndex;
        const ZData::DataType::Enum type = mDataSource->GetDataType();
        if (type == ZData::DataType::Text || type == ZData::DataType::DecidedFromValues)
            return ZDataAdapter::GetDataRangeAtIndex(first, count, values);
        if (type != ZData::DataType::Numbers)
            return Error::InvalidIndex;
        result = ZDataAdapter::GetDataRangeAtIndex(first, count, numbers);
    }
    values.resize(numbers.size());
    for (int k = 0; k < numbers.size(); ++k)
        TextFromValue(Error::NoError, numbers.at(k), values[k]);
    return result;
}

ZData::DataError::Enum ZDataInput::GetCurrentDataValue(ZStringValue& value)
{
    using namespace ZDataInputNs;
    ZDataValue number;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return TextFromValue(
                mFrontCache->GetDataAtIndex(mFrontCache->GetDataSize() - 1, number), number, value);
    }
    if (!mUpstreamAdapter)
        return Error::NoDataConnection;
    if (!mDataSource)
        return Error::InvalidIndex;
    switch (mDataSource->GetDataType()) {
    case ZData::DataType::Text:
    case ZData::DataType::DecidedFromValues:
        return ZDataAdapter::GetCurrentDataValue(value);
    case ZData::DataType::Numbers:
        return TextFromValue(ZDataAdapter::GetCurrentDataValue(number), number, value);
    }
    return Error::InvalidIndex;
}

ZData::DataError::Enum ZDataInput::GetCurrentPreviewDataValue(ZStringValue& value)
{
    ZDataValue number;
    return TextFromValue(ZDataAdapter::GetCurrentPreviewDataValue(number), number, value);
}

ZData::DataError::Enum ZDataInput::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    using namespace ZDataInputNs;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return Error::InvalidOperation;
    }
    return ZDataAdapter::GetDataByIndependentVar(independent, index, value);
}

ZData::DataError::Enum ZDataInput::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    using namespace ZDataInputNs;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return Error::InvalidOperation;
    }
    if (!mUpstreamAdapter)
        return Error::NoDataConnection;
    if (!mDataSource)
        return Error::InvalidIndex;
    ZDataValue number;
    switch (mDataSource->GetDataType()) {
    case ZData::DataType::Text:
    case ZData::DataType::DecidedFromValues:
        return ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    case ZData::DataType::Numbers:
        return TextFromValue(
            ZDataAdapter::GetDataByIndependentVar(independent, index, number), number, value);
    }
    return Error::InvalidIndex;
}

ZData::DataError::Enum ZDataInput::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    using namespace ZDataInputNs;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return Error::InvalidOperation;
    }
    return ZDataAdapter::EvaluateAt(at, result);
}

ZData::DataError::Enum ZDataInput::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    using namespace ZDataInputNs;
    {
        QReadLocker locker(mLock.get());
        if (mFrontCache)
            return mFrontCache->GetDataRangeEmptyAtIndex(first, count, empty);
    }
    if (mDataSource && mDataSource->GetDataSourceType() == ZData::DataSourceType::UserEnteredData) {
        // Cells a user has not filled yet still belong to the table.
        empty = false;
        return first < ZDataAdapter::GetDataSize() ? Error::NoError : Error::InvalidIndex;
    }
    return ZDataAdapter::GetDataRangeEmptyAtIndex(first, count, empty);
}

// ---- Guarded edits ----------------------------------------------------------------

bool ZDataInput::IsTimeOrIndexSource() const
{
    if (!mDataSource)
        return false;
    const ZData::DataSourceType::Enum type = mDataSource->GetDataSourceType();
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}

ZData::DataError::Enum ZDataInput::CheckEdit(unsigned int first, unsigned int last)
{
    using namespace ZDataInputNs;
    if (first == NoIndex || last == NoIndex || last < first)
        return Error::InvalidIndex;
    if (!IsConnectedToData())
        return Error::NoDataConnection;
    if (IsTimeOrIndexSource())
        return Error::InvalidOperation;
    return Error::NoError;
}

void ZDataInput::LogEditFailure(
    const char* format, ZData::DataError::Enum code, const QString& third, const QString& fourth)
{
    using namespace ZDataInputNs;
    // One multi-argument substitution, so no argument is substituted twice.
    const QString text = fourth.isNull()
        ? QString::fromLatin1(format).arg(QString::number(code), ErrorName(code), third)
        : QString::fromLatin1(format).arg(QString::number(code), ErrorName(code), third, fourth);
    qCDebug(lcDataRepository).noquote() << text;
}

ZData::DataError::Enum ZDataInput::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(index, index);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->SetDataAtIndex(index, independent, dependent);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::SetDataAtIndex: Error adding/modifying data, error(%1) = %2, index = %3",
            result, QString::number(index));
    return result;
}

ZData::DataError::Enum ZDataInput::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(index, index);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->SetDataAtIndex(index, independent, dependent);
    if (result != Error::NoError)
        LogEditFailure(
            "ZDataInput::SetDataAtIndex: Error adding/modifying string data, error(%1) = %2, index = %3",
            result, QString::number(index));
    return result;
}

ZData::DataError::Enum ZDataInput::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(index, index);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->InsertDataAtIndex(index, independent, dependent);
    if (result != Error::NoError)
        LogEditFailure(
            "ZDataInput::InsertDataAtIndex: Error inserting data, error(%1) = %2, beforeIndex = %3", result,
            QString::number(index));
    return result;
}

ZData::DataError::Enum ZDataInput::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(index, index);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->InsertDataAtIndex(index, independent, dependent);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::InsertDataAtIndex: Error adding/modifying string data, error(%1) = %2, "
                       "beforeIndex = %3",
            result, QString::number(index));
    return result;
}

ZData::DataError::Enum ZDataInput::ClearDataRangeAtIndex(unsigned int first, unsigned int last)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(first, last);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->ClearDataRangeAtIndex(first, last);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::ClearDataRangeAtIndex: Error clearing data range, error(%1) = %2, "
                       "begin index = %3, end index = %4",
            result, QString::number(first), QString::number(last));
    return result;
}

ZData::DataError::Enum ZDataInput::DeleteDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(first, last);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->DeleteDataRange(id, first, last, keepForRecovery);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::DeleteDataRangeAtIndex: Error deleting data range, error(%1) = %2, "
                       "begin index = %3, end index = %4",
            result, QString::number(first), QString::number(last));
    return result;
}

ZData::DataError::Enum ZDataInput::RecoverDeletedDataBlock(const ExperimentUID& id)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(0, 0);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->RecoverDeletedDataBlock(id);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::RecoverDeletedDataBlock: Error deleting data range, error(%1) = %2, "
                       "transaction ID = %3",
            result, id.toString());
    return result;
}

ZData::DataError::Enum ZDataInput::ReverseIncludeExcludeTransaction(const ExperimentUID& id)
{
    using namespace ZDataInputNs;
    if (!IsConnectedToData())
        return Error::NoDataConnection;
    return mUpstreamEdit->ReverseIncludeExcludeTransaction(id);
}

ZData::DataError::Enum ZDataInput::ExcludeData(ExperimentUID& id, unsigned int first, unsigned int last)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(first, last);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->ExcludeDataRange(id, first, last);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::ExludeData: Error excluding data range, error(%1) = %2, "
                       "begin index = %3, end index = %4",
            result, QString::number(first), QString::number(last));
    return result;
}

ZData::DataError::Enum ZDataInput::IncludeData(ExperimentUID& id, unsigned int first, unsigned int last)
{
    using namespace ZDataInputNs;
    ZData::DataError::Enum result = CheckEdit(first, last);
    if (result != Error::NoError)
        return result;
    result = mUpstreamEdit->IncludeDataRange(id, first, last);
    if (result != Error::NoError)
        LogEditFailure("ZDataInput::ExludeData: Error including data range, error(%1) = %2, "
                       "begin index = %3, end index = %4",
            result, QString::number(first), QString::number(last));
    return result;
}

// ---- What the input says about itself ----------------------------------------------

ZAdapterToken ZDataInput::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetOperation(ZAdapterToken::Operation::None);
    token.SetAdapterType(ZData::DataAdapterType::DataInput);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(QVariant());
    token.SetParameter2(QVariant());
    token.SetParameter3(QVariant());
    return token;
}

// ---- Chain -----------------------------------------------------------------------------

void ZDataInput::AddUpstreamAdapter(ZDataAdapter* adapter)
{
    ZDataAdapter::AddUpstreamAdapter(adapter);
    if (!adapter || !adapter->GetDownstreamAdapter())
        return; // refused
    for (ZDataInput* errorInput : { mMaxErrorInput.get(), mMinErrorInput.get() }) {
        if (!errorInput)
            continue;
        if (ZDataAdapter* copy = adapter->CopyAdapter())
            errorInput->AddUpstreamAdapter(copy);
    }
}

void ZDataInput::AddDownstreamAdapter(ZDataAdapter* adapter)
{
    Q_UNUSED(adapter);
}

void ZDataInput::RemoveAdapter() { }

ZDataAdapter* ZDataInput::GetRootAdapter()
{
    ZDataAdapter* root = GetLastAdapter(true);
    return root == this ? nullptr : root;
}

ZUnitConverterAdapter* ZDataInput::FindUnitConverter()
{
    return dynamic_cast<ZUnitConverterAdapter*>(FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
}

void ZDataInput::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    if (mReadCacheEnabled) {
        QWriteLocker locker(mLock.get());
        // An append may also rewrite rows already read: a smoothing adapter
        // upstream reports the rows whose smoothed values the new ones changed.
        const bool rewritesCachedRows = mReadBlockStart >= 0 && !mReadBlockValues.isEmpty()
            && args.mFirstIndex != NoIndex
            && args.mFirstIndex < unsigned(mReadBlockStart) + unsigned(mReadBlockValues.size());
        if (args.mAction == ZData::DataValueChangeAction::Appended && !rewritesCachedRows
            && args.mFirstIndex != 0)
            mLastIndependent.SetEmpty();
        else
            _ClearReadCacheBuffers();
    }
    if (mOwner)
        mOwner->NotifyDataValuesChanged(*this, args);
    // Downstream listeners see the link that raised the change.
    if (DataValuesChanged.HasDelegates())
        DataValuesChanged.Fire(sender, args);
}

void ZDataInput::OnFrameBegin(ZData::IDataRead& sender)
{
    Q_UNUSED(sender);
    mFrameDone = false;
    if (mOwner)
        mOwner->NotifyFrameStarted(*this);
    RaiseFrameBegin();
}

void ZDataInput::OnFrameEnd(ZData::IDataRead& sender)
{
    Q_UNUSED(sender);
    mFrameDone = true;
    if (mOwner)
        mOwner->NotifyFrameDone(*this);
    RaiseFrameEnd();
}

void ZDataInput::OnStatsCalculationComplete(ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args)
{
    Q_UNUSED(sender);
    if (!mStats)
        return;
    bool growing = false;
    if (mDataInfo) {
        args.mInfo.mReplaying = mDataInfo->IsReplaying();
        args.mInfo.mCollecting = mDataInfo->IsCollectingData();
        args.mInfo.mDataSetID = mDataInfo->GetDataSetID();
        growing = args.mInfo.mReplaying || args.mInfo.mCollecting;
        mStats->ReportStatistics(args.mInfo);
    }
    args.mInfo.mInput = mInputIndex;
    if (growing)
        args.mInfo.mComplete = false; // statistics of growing data are never final
    else if (args.mInfo.mComplete)
        mStats->StopCalculatingStatistics();
    if (mOwner)
        mOwner->NotifyStatisticsChanged(*this, args);
}

// ---- Connection -------------------------------------------------------------------------

void ZDataInput::ConnectToData(ZData::IDataSource* source, const ExperimentUID& dataSetID, bool keepAdapters)
{
    if (source) {
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        if (ZData::DataSourceType::IsMedia(type) && type != ZData::DataSourceType::VideoSnapshot)
            return;
    }
    bool sourceChanged = false;
    bool dataChanged = false;
    ZData::IDataSource* chooser = source ? source : mDataSource;
    if (chooser && ZData::DataSourceType::IsConstant(chooser->GetDataSourceType()))
        ConnectToSingleValueDataSource(source, sourceChanged, dataChanged);
    else
        ConnectToDataMeasurement(source, dataSetID, keepAdapters, sourceChanged, dataChanged);

    mReadCacheEnabled = IsConnectedToData() && mDataInfo && mDataInfo->IndependentDataIsEverIncreasing();
    if (sourceChanged || dataChanged) {
        if (sourceChanged)
            mUsesDefaultNumberFormatter = true;
        ClearReadCacheBuffers();
    }
}

void ZDataInput::ConnectToDataMeasurement(ZData::IDataSource* source, const ExperimentUID& dataSetID,
    bool keepAdapters, bool& sourceChanged, bool& dataChanged)
{
    if (source && !ZData::DataSourceType::SupportsIDataMeasurement(source->GetDataSourceType()))
        return;
    if (mDataSource != source) {
        if (mDataSource) {
            sourceChanged = true;
            mDataSource->RemoveMeasurementReference();
        }
        if (mDataSource || mDataMeasurement) {
            if (IsConnectedToData())
                dataChanged = true;
            DisconnectFromData();
            DisconnectFromDataSource(keepAdapters);
        }
        mDataSource = source;
        mDataMeasurement = dynamic_cast<ZData::IDataMeasurement*>(source);
        if (!source)
            return;
        sourceChanged = true;
        SubscribeToSource();
        if (!keepAdapters)
            SetDefaultNumberFormatter();
        mDataSource->AddMeasurementReference();
    }
    const ExperimentUID connectedSet
        = mDataInfo ? mDataInfo->GetDataSetID() : ExperimentUID(ZData::NullSetID);
    if (!sourceChanged && mDataInfo && connectedSet == dataSetID)
        return;
    if (mDataInfo && connectedSet != dataSetID) {
        dataChanged = true;
        DisconnectFromData();
    }
    if (dataSetID == ZData::NullSetID)
        return;
    // The measurement makes the root over its set; a set it does not know
    // (yet) stays pending until it is added.
    std::unique_ptr<ZDataAdapter> made(
        mDataMeasurement ? mDataMeasurement->GetDataSetAdapter(dataSetID) : nullptr);
    if (mInfoOnly) {
        mDataInfo = made ? made->GetDataInfo() : nullptr;
        mPendingDataSetID = mDataInfo ? ExperimentUID(ZData::NullSetID) : dataSetID;
        return;
    }
    ZDataAdapter* root = made.release(); // linked below; the chain owns it from here on
    if (!root) {
        mPendingDataSetID = dataSetID;
        return;
    }
    AddUpstreamAdapter(root);
    dataChanged = true;
    mDataInfo = root->GetDataInfo();
    mPendingDataSetID = ZData::NullSetID;
}

void ZDataInput::ConnectToSingleValueDataSource(
    ZData::IDataSource* source, bool& sourceChanged, bool& dataChanged)
{
    if ((source && !ZData::DataSourceType::IsConstant(source->GetDataSourceType())) || source == mDataSource)
        return;
    if (mDataSource) {
        sourceChanged = true;
        mDataSource->RemoveMeasurementReference();
        if (IsConnectedToData())
            dataChanged = true;
        DisconnectFromData();
        DisconnectFromDataSource(false);
    }
    mDataSource = source;
    mDataMeasurement = nullptr;
    if (!source)
        return;
    sourceChanged = true;
    SubscribeToSource();
    // A constant is read through an adapter over its one value.
    if (auto* single = dynamic_cast<ZData::ISingleValueDataSource*>(source))
        AddUpstreamAdapter(new ZConstantDataAdapter(single));
    SetDefaultNumberFormatter();
    mDataSource->AddMeasurementReference();
}

void ZDataInput::SubscribeToSource()
{
    using namespace ZDataInputNs;
    ZData::IDataSource& source = *mDataSource;
    source.DataSourceTypeChangingEvent.AddDelegate(
        TypeChangingDelegate(this, &ZDataInput::OnDataSourceChangingType));
    source.BaseUnitChangedEvent.AddDelegate(UnitChangedDelegate(this, &ZDataInput::OnBaseUnitChanged));
    source.DataSourceDeletedEvent.AddDelegate(SourceDeletedDelegate(this, &ZDataInput::OnDataSourceDeleted));
    source.NumberFormatterChangedEvent.AddDelegate(
        FormatterChangedDelegate(this, &ZDataInput::OnDefaultNumberFormatterChanged));
    if (ZData::DataSourceType::IsConstant(source.GetDataSourceType()))
        return; // a constant has no default error to follow
    source.DefaultErrorChangedEvent.AddDelegate(
        ErrorChangedDelegate(this, &ZDataInput::OnDefaultErrorChanged));
    if (mDataMeasurement) {
        mDataMeasurement->DataSetAddedEvent.AddDelegate(SetAddedDelegate(this, &ZDataInput::OnDataSetAdded));
        mDataMeasurement->DataSetDeletedEvent.AddDelegate(
            SetDeletedDelegate(this, &ZDataInput::OnDataSetDeleted));
        mDataMeasurement->DataSetSingletonValueChangedEvent.AddDelegate(
            SingletonDelegate(this, &ZDataInput::OnDataSetSingletonValueChanged));
        mDataMeasurement->IndependentVariableTypeChangedEvent.AddDelegate(
            IndependentTypeDelegate(this, &ZDataInput::OnMeasurementIndependentVariableTypeChanged));
        if (ZData::IUserEnteredDataMeasurement* entered = UserEnteredFace())
            entered->DataTypeChangedEvent.AddDelegate(
                UsageTypeDelegate(this, &ZDataInput::OnUsageDataTypeChanged));
    }
}

void ZDataInput::UnsubscribeFromSource()
{
    using namespace ZDataInputNs;
    ZData::IDataSource& source = *mDataSource;
    source.DataSourceTypeChangingEvent.RemoveDelegate(
        TypeChangingDelegate(this, &ZDataInput::OnDataSourceChangingType));
    source.BaseUnitChangedEvent.RemoveDelegate(UnitChangedDelegate(this, &ZDataInput::OnBaseUnitChanged));
    source.DataSourceDeletedEvent.RemoveDelegate(
        SourceDeletedDelegate(this, &ZDataInput::OnDataSourceDeleted));
    source.NumberFormatterChangedEvent.RemoveDelegate(
        FormatterChangedDelegate(this, &ZDataInput::OnDefaultNumberFormatterChanged));
    source.DefaultErrorChangedEvent.RemoveDelegate(
        ErrorChangedDelegate(this, &ZDataInput::OnDefaultErrorChanged));
    if (mDataMeasurement) {
        mDataMeasurement->DataSetAddedEvent.RemoveDelegate(
            SetAddedDelegate(this, &ZDataInput::OnDataSetAdded));
        mDataMeasurement->DataSetDeletedEvent.RemoveDelegate(
            SetDeletedDelegate(this, &ZDataInput::OnDataSetDeleted));
        mDataMeasurement->DataSetSingletonValueChangedEvent.RemoveDelegate(
            SingletonDelegate(this, &ZDataInput::OnDataSetSingletonValueChanged));
        mDataMeasurement->IndependentVariableTypeChangedEvent.RemoveDelegate(
            IndependentTypeDelegate(this, &ZDataInput::OnMeasurementIndependentVariableTypeChanged));
        if (ZData::IUserEnteredDataMeasurement* entered = UserEnteredFace())
            entered->DataTypeChangedEvent.RemoveDelegate(
                UsageTypeDelegate(this, &ZDataInput::OnUsageDataTypeChanged));
    }
}

void ZDataInput::DisconnectFromData()
{
    if (ZDataAdapter* root = GetRootAdapter()) {
        const ZData::DataAdapterType::Enum type = root->GetAdapterType();
        if (type == ZData::DataAdapterType::DataSet || type == ZData::DataAdapterType::Constant) {
            root->RemoveAdapter();
            if (root->IsRemovable())
                delete root;
        }
    }
    mDataInfo = nullptr;
    mPendingDataSetID = ZData::NullSetID;
    mAccessMode = ZDataSetAdapterAccessMode::DataSetAccess;
    DeleteBufferedStorage();
    // Nothing cached may outlive the set it came from.
    mReadCacheEnabled = false;
    ClearReadCacheBuffers();
}

void ZDataInput::DisconnectFromDataSource(bool keepAdapters)
{
    if (!keepAdapters)
        DeleteAllAdapters();
    mPendingDataSetID = ZData::NullSetID;
    if (mDataSource) {
        UnsubscribeFromSource();
        mDataMeasurement = nullptr;
        mDataSource = nullptr;
    }
    if (!keepAdapters) {
        DisconnectErrorInputs();
        SetDefaultNumberFormatter();
    }
}

void ZDataInput::DeleteAllAdapters()
{
    ZDataAdapter* link = GetRootAdapter();
    while (link && link != this) {
        ZDataAdapter* next = link->GetDownstreamAdapter();
        link->RemoveAdapter();
        if (link->IsRemovable())
            delete link;
        link = next;
    }
}

void ZDataInput::DisconnectErrorInputs()
{
    for (ZDataInput* errorInput : { mMaxErrorInput.get(), mMinErrorInput.get() }) {
        if (!errorInput)
            continue;
        errorInput->DisconnectFromData();
        errorInput->DisconnectFromDataSource(false);
    }
}

bool ZDataInput::IsConnectedToData()
{
    ZDataAdapter* root = GetRootAdapter();
    if (root && root->GetAdapterType() == ZData::DataAdapterType::DataSet)
        return true;
    return mDataSource && mDataSource->GetDataSourceType() == ZData::DataSourceType::VideoSnapshot
        && mDataInfo;
}

void ZDataInput::SetInfoOnly(bool infoOnly)
{
    if (infoOnly == mInfoOnly)
        return;
    if (infoOnly) {
        ZData::IDataInfo* known = mDataInfo;
        ConnectToData(mDataSource, ZData::NullSetID, false);
        mInfoOnly = true;
        mDataInfo = known;
        DeleteStats();
        return;
    }
    mInfoOnly = false;
    if (!mDataInfo)
        return;
    const ExperimentUID id = mDataInfo->GetDataSetID();
    mDataInfo = nullptr;
    ConnectToData(mDataSource, id, false);
}

void ZDataInput::SetDataAccessMode(ZDataSetAdapterAccessMode::Enum mode)
{
    auto* root = dynamic_cast<ZDataSetAdapter*>(FindDataAdapter(ZData::DataAdapterType::DataSet, true));
    if (!root || mAccessMode == mode)
        return;
    root->SetDataAccessMode(mode);
    mAccessMode = mode;
    ClearReadCacheBuffers();
}

bool ZDataInput::MatchesToken(const ZDataToken& token) const
{
    const ExperimentUID& id = token.GetDataSourceID();
    if (id == ZData::NullDataSourceID)
        return mDataSource == nullptr;
    if (!mDataSource)
        return false;
    if (id == ZDataToken::WildCardDataSourceID)
        return true;
    return mDataSource->GetDataSourceEUID() == id;
}

ZDataToken ZDataInput::GetDataToken()
{
    return ZDataToken(mDataSource ? mDataSource->GetDataSourceEUID() : ExperimentUID(ZData::NullDataSourceID),
        mDataInfo ? mDataInfo->GetDataSetID() : ExperimentUID(ZData::NullSetID),
        mDataSource ? mDataSource->GetDataSourceType() : ZData::DataSourceType::Enum(0), GetCurrentUnit());
}

ZData::UnitType::Enum ZDataInput::GetCurrentUnit()
{
    if (ZUnitConverterAdapter* converter = FindUnitConverter())
        return converter->mUnitConverter.GetOutUnit();
    // Without a converter the values come in the unit the source keeps them in.
    if (mDataSource)
        return mDataSource->GetBaseUnit();
    return ZData::UnitType::NoUnit;
}

ZData::IDataMeasurement* ZDataInput::GetDataMeasurement() const
{
    if (!mDataSource || !ZData::DataSourceType::SupportsIDataMeasurement(mDataSource->GetDataSourceType()))
        return nullptr;
    return mDataMeasurement;
}

bool ZDataInput::IsDiscreteData() const
{
    return mDataSource ? mDataSource->IsDiscreteData() : true;
}

bool ZDataInput::PrefersTimeIndependentVariable() const
{
    return mDataMeasurement && mDataInfo
        && mDataInfo->GetIndependentVariableType() == ZData::IndependentVariableType::Time;
}

bool ZDataInput::GetDataSymbol(ZDataSymbol& symbol) const
{
    if (!mDataInfo)
        return false;
    symbol = mDataInfo->GetDataSetSymbol();
    return true;
}

ZData::DataError::Enum ZDataInput::GetTypicalDataRange(ZDataValue& low, ZDataValue& high)
{
    using namespace ZDataInputNs;
    if (!mDataSource)
        return Error::NoDataConnection;
    low = ZDataValue(mDataSource->GetMinimumTypicalValue());
    high = ZDataValue(mDataSource->GetMaximumTypicalValue());
    ZDataAdapter::TransformAttributeValueOut(low);
    ZDataAdapter::TransformAttributeValueOut(high);
    return Error::NoError;
}

ZData::DataError::Enum ZDataInput::GetDefaultDataRange(ZDataValue& low, ZDataValue& high)
{
    using namespace ZDataInputNs;
    if (!mDataSource)
        return Error::NoDataConnection;
    if (ZData::DataSourceType::IsConstant(mDataSource->GetDataSourceType())) {
        ZDataValue current;
        const ZData::DataError::Enum result = GetCurrentDataValue(current);
        if (result != Error::NoError)
            return result;
        low = current;
        high = current;
        return Error::NoError;
    }
    ZData::IDataMeasurement* measurement = GetDataMeasurement();
    if (!measurement)
        return Error::NoDataConnection;
    const ZData::DataError::Enum result = measurement->GetDefaultDataRange(low, high);
    if (result != Error::NoError)
        return result;
    low = UnitConvertDataOut(low);
    high = UnitConvertDataOut(high);
    return Error::NoError;
}

ExperimentUID ZDataInput::GetIDOfLatestRunSet() const
{
    ZData::IDataMeasurement* measurement = GetDataMeasurement();
    return measurement ? measurement->GetLatestDataSetID(ZData::DataParameter::DataGroup::Run)
                       : ZData::NullSetID;
}

ZDataValue ZDataInput::UnitConvertDataOut(const ZDataValue& value)
{
    ZDataValue converted = value;
    if (ZUnitConverterAdapter* converter = FindUnitConverter())
        converter->mUnitConverter.ConvertDataValueOut(converted);
    return converted;
}

ZDataValue ZDataInput::UnitConvertDataIn(const ZDataValue& value)
{
    ZDataValue converted = value;
    if (ZUnitConverterAdapter* converter = FindUnitConverter())
        converter->mUnitConverter.ConvertDataValueIn(converted);
    return converted;
}

bool ZDataInput::HasSoftFrameAdapter()
{
    return FindDataAdapter(ZData::DataAdapterType::Frame, true) != nullptr;
}

void ZDataInput::GetSoftFrameBounds(unsigned int& first, unsigned int& count, double& trigger)
{
    first = NoIndex;
    count = 0;
    trigger = 0.0;
    auto* frame = dynamic_cast<ZFrameAdapter*>(FindDataAdapter(ZData::DataAdapterType::Frame, true));
    if (!frame)
        return;
    unsigned int start = ZFrameAdapter::NoIndex;
    unsigned int end = ZFrameAdapter::NoIndex;
    frame->GetFrameIndexes(start, end);
    if (start == ZFrameAdapter::NoIndex || end == ZFrameAdapter::NoIndex)
        return;
    first = start;
    // A frame between two samples holds none (no wrap-around).
    count = end >= start ? end - start + 1 : 0;
    trigger = frame->GetTriggerValue();
}

double ZDataInput::GetIndependentDataInterval() const
{
    using namespace ZDataInputNs;
    if (mInfoOnly || !mDataInfo || !mDataInfo->IndependentDataHasRegularInterval())
        return NotANumber;
    return mDataInfo->GetIndependentDataInterval();
}

bool ZDataInput::DependentDataHasRegularInterval()
{
    if (mInfoOnly || !mDataInfo || !mDataInfo->DependentDataHasRegularInterval())
        return false;
    for (ZDataAdapter* link = mUpstreamAdapter; link; link = link->GetUpstreamAdapter()) {
        if (!link->PreservesDataInterval())
            return false;
    }
    return true;
}

double ZDataInput::GetDependentDataInterval()
{
    using namespace ZDataInputNs;
    if (!DependentDataHasRegularInterval())
        return NotANumber;
    ZDataValue interval(mDataInfo->GetDependentDataInterval());
    ZDataValue zero(0.0);
    if (ZUnitConverterAdapter* converter = FindUnitConverter()) {
        converter->mUnitConverter.ConvertDataValueOut(interval);
        converter->mUnitConverter.ConvertDataValueOut(zero);
    }
    return interval.GetNumber() - zero.GetNumber();
}

bool ZDataInput::HasExcludedData()
{
    return IsConnectedToData() && mDataInfo && mDataInfo->HasExcludedData();
}

bool ZDataInput::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    return IsConnectedToData() && mDataInfo && mDataInfo->HasExcludedDataInRange(first, last);
}

bool ZDataInput::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    return IsConnectedToData() && mDataInfo && mDataInfo->HasNonExcludedDataInRange(first, last);
}

// ---- Source and measurement events ---------------------------------------------------

void ZDataInput::OnDataSourceChangingType(
    ZData::IDataSource& source, ZData::ZDataSourceTypeChangingArgs& args)
{
    Q_UNUSED(source);
    if (mOwner)
        mOwner->NotifyDataSourceTypeChanging(*this, args);
}

void ZDataInput::OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args)
{
    Q_UNUSED(source);
    if (mOwner)
        mOwner->NotifyBaseUnitChanged(*this, args);
}

void ZDataInput::OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    Q_UNUSED(source);
    if (mOwner) {
        mOwner->NotifyDataSourceDeleted(*this, args);
        return;
    }
    DisconnectFromData();
    DisconnectFromDataSource(false);
}

void ZDataInput::OnDefaultNumberFormatterChanged(
    ZData::IDataSource& source, ZData::ZNumberFormatterChangedEventArgs& args)
{
    Q_UNUSED(source);
    Q_UNUSED(args);
    if (mUsesDefaultNumberFormatter)
        SetDefaultNumberFormatter();
}

void ZDataInput::OnDefaultErrorChanged(ZData::IDataSource& source, ZData::ZErrorChangedEventArgs& args)
{
    Q_UNUSED(source);
    Q_UNUSED(args);
    if (mUsingGlobalDefaultAccuracy)
        UpdateUncertaintyFromDataSource();
}

void ZDataInput::OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner)
        mOwner->NotifyDataSetAdded(*this, args);
}

ZData::IUserEnteredDataMeasurement* ZDataInput::UserEnteredFace() const
{
    if (!mDataMeasurement || mDataSource->GetDataSourceType() != ZData::DataSourceType::UserEnteredData)
        return nullptr;
    return dynamic_cast<ZData::IUserEnteredDataMeasurement*>(mDataMeasurement);
}

void ZDataInput::OnUsageDataTypeChanged(
    ZData::IUserEnteredDataMeasurement& measurement, ZData::ZDataTypeChangedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner)
        mOwner->NotifyUsageDataTypeChanged(*this, args);
}

void ZDataInput::OnDataSetSingletonValueChanged(
    ZData::IDataMeasurement& measurement, ZData::ZDataSetSingletonValueChangedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner)
        mOwner->NotifyMeasurementDataSetSingletonValueChanged(*this, args);
}

void ZDataInput::OnMeasurementIndependentVariableTypeChanged(
    ZData::IDataMeasurement& measurement, ZData::ZIndependentVariableTypeChangedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner)
        mOwner->NotifyMeasurementIndependentVariableTypeChanged(*this, args);
}

void ZDataInput::OnDataSetDeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (!mDataInfo || mDataInfo->GetDataSetID() != args.mDataSetID)
        return;
    if (mOwner)
        mOwner->NotifyDataSetDeleted(*this, args);
    else
        DisconnectFromData();
}
