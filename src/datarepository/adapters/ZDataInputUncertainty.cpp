// ZDataInput: error bars, number format and statistics requests.

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "datarepository/adapters/IInputOwner.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/statistics/ZDataStats.h"

#include <cmath>
#include <limits>

namespace ZDataInputUncertaintyNs {

using Error = ZData::DataError;
using Side = ZData::ErrorUncertaintyValue;
using UType = ZData::ErrorUncertaintyType;
using SelfStatsDelegate
    = ZTwoArgDelegate<ZDataAdapter, ZDataAdapter, ZData::IDataRead&, ZData::ZDataStatsEventArgs&>;

constexpr double UncertaintyNaN = std::numeric_limits<double>::quiet_NaN();

bool IsSide(Side::Enum side)
{
    return side == Side::Maximum || side == Side::Minimum;
}

bool HasStoredAmount(UType::Enum type)
{
    return type >= UType::Default && type <= UType::Specific;
}

} // namespace ZDataInputUncertaintyNs

// ---- Uncertainty --------------------------------------------------------------------

void ZDataInput::SendErrorOptionsChanged(
    bool uncertaintyChanged, ZData::ErrorUncertaintyValue::Enum side, double amount, int type)
{
    ZData::ZErrorOptionsChangedEventArgs args(
        mInputIndex, mErrorVisibility, uncertaintyChanged, side, amount, type);
    ErrorChanged(args);
}

void ZDataInput::ErrorChanged(ZData::ZErrorOptionsChangedEventArgs& args)
{
    if (mOwner)
        mOwner->NotifyErrorOptionsChanged(*this, args);
}

void ZDataInput::LoadUncertaintyFromSource()
{
    using namespace ZDataInputUncertaintyNs;
    mErrorUncertaintyType = mDataSource->GetErrorUncertaintyType();
    for (int type = UType::Default; type <= UType::Specific; ++type)
        mMinErrorUncertainty[type] = mDataSource->GetMinimumErrorUncertainty(static_cast<UType::Enum>(type));
    mMinErrorToken = mDataSource->GetMinimumErrorUncertaintyDataToken();
    for (int type = UType::Default; type <= UType::Specific; ++type)
        mMaxErrorUncertainty[type] = mDataSource->GetMaximumErrorUncertainty(static_cast<UType::Enum>(type));
    mMaxErrorToken = mDataSource->GetMaximumErrorUncertaintyDataToken();
}

void ZDataInput::InitializeUncertainty()
{
    using namespace ZDataInputUncertaintyNs;
    if (!mDataSource)
        return;
    mErrorUncertaintyType = mDataSource->GetErrorUncertaintyType();
    for (int type = UType::Default; type <= UType::Specific; ++type)
        mMinErrorUncertainty[type] = mDataSource->GetMinimumErrorUncertainty(static_cast<UType::Enum>(type));
    mMinErrorToken = mDataSource->GetMinimumErrorUncertaintyDataToken();
    InitializeUncertaintyInput(Side::Minimum);
    for (int type = UType::Default; type <= UType::Specific; ++type)
        mMaxErrorUncertainty[type] = mDataSource->GetMaximumErrorUncertainty(static_cast<UType::Enum>(type));
    mMaxErrorToken = mDataSource->GetMaximumErrorUncertaintyDataToken();
    InitializeUncertaintyInput(Side::Maximum);
}

void ZDataInput::InitializeUncertaintyInput(ZData::ErrorUncertaintyValue::Enum side)
{
    using namespace ZDataInputUncertaintyNs;
    if (!IsSide(side))
        return;
    std::unique_ptr<ZDataInput>& errorInput = side == Side::Maximum ? mMaxErrorInput : mMinErrorInput;
    if (!errorInput) {
        errorInput = std::make_unique<ZDataInput>(mOwner);
        errorInput->mInputIndex = 0;
        errorInput->mTrackingMode = 0;
    }
    // The error values go through the same transforming links as the values.
    for (ZDataAdapter* link = mUpstreamAdapter; link; link = link->GetUpstreamAdapter()) {
        if (ZDataAdapter* copy = link->CopyAdapter())
            errorInput->AddUpstreamAdapter(copy);
    }
}

void ZDataInput::UpdateUncertaintyFromDataSource()
{
    using namespace ZDataInputUncertaintyNs;
    if (mDataSource) {
        LoadUncertaintyFromSource();
        if (mErrorUncertaintyType == UType::DataSources)
            ReconnectToErrorInputs();
    }
    mUsingGlobalDefaultAccuracy = true;
    ZData::ZErrorOptionsChangedEventArgs args(0, mErrorVisibility, false, Side::Maximum, 0.0, 0);
    ErrorChanged(args);
}

void ZDataInput::ReconnectToErrorInputs()
{
    using namespace ZDataInputUncertaintyNs;
    SetErrorUncertaintyDataToken(mMaxErrorToken, Side::Maximum);
    SetErrorUncertaintyDataToken(mMinErrorToken, Side::Minimum);
}

void ZDataInput::SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type)
{
    using namespace ZDataInputUncertaintyNs;
    if (type == mErrorUncertaintyType)
        return;
    mErrorUncertaintyType = type;
    SendErrorOptionsChanged(true, Side::Maximum, 0.0, type);
}

double ZDataInput::ConvertAmountToDefaultUnit(double amount) const
{
    // An amount is a difference of two values: the scale of the unit applies,
    // its offset does not (0.5 °C of accuracy is 0.9 °F, not 32.9 °F).
    ZUnitConverter converter;
    converter.SetInUnit(mDataSource->GetBaseUnit());
    converter.SetOutUnit(mDataSource->GetDefaultUnit());
    ZDataValue value(amount);
    ZDataValue zero(0.0);
    converter.ConvertDataValueOut(value);
    converter.ConvertDataValueOut(zero);
    return value.GetNumber() - zero.GetNumber();
}

double ZDataInput::GetErrorUncertainty(ZData::ErrorUncertaintyValue::Enum side) const
{
    using namespace ZDataInputUncertaintyNs;
    if (!IsSide(side))
        return 0.0;
    if (mDataSource && mErrorUncertaintyType == UType::Default)
        return ConvertAmountToDefaultUnit(mDataSource->GetDefaultAccuracy());
    if (!HasStoredAmount(mErrorUncertaintyType))
        return 0.0;
    return side == Side::Minimum ? mMinErrorUncertainty[mErrorUncertaintyType]
                                 : mMaxErrorUncertainty[mErrorUncertaintyType];
}

void ZDataInput::SetErrorUncertainty(ZData::ErrorUncertaintyValue::Enum side, double amount)
{
    using namespace ZDataInputUncertaintyNs;
    double previous = 0.0;
    if (IsSide(side) && HasStoredAmount(mErrorUncertaintyType)) {
        double& stored = side == Side::Minimum ? mMinErrorUncertainty[mErrorUncertaintyType]
                                               : mMaxErrorUncertainty[mErrorUncertaintyType];
        previous = stored;
        stored = amount;
    }
    mUsingGlobalDefaultAccuracy = false;
    if (amount != previous || std::isnan(amount) || std::isnan(previous))
        SendErrorOptionsChanged(true, side, amount, mErrorUncertaintyType);
}

double ZDataInput::GetDefaultErrorUncertainty(
    ZData::ErrorUncertaintyType::Enum type, ZData::ErrorUncertaintyValue::Enum side) const
{
    using namespace ZDataInputUncertaintyNs;
    if (!mDataSource)
        return 0.0;
    const double amount = side == Side::Maximum ? mDataSource->GetMaximumErrorUncertainty(type)
                                                : mDataSource->GetMinimumErrorUncertainty(type);
    if (std::isnan(amount))
        return UncertaintyNaN;
    // A percentage has no unit.
    if (type == UType::Percent)
        return amount;
    return ConvertAmountToDefaultUnit(amount);
}

ZDataToken ZDataInput::GetDefaultErrorUncertaintyDataToken(ZData::ErrorUncertaintyValue::Enum side) const
{
    using namespace ZDataInputUncertaintyNs;
    if (!mDataSource)
        return ZDataToken();
    return side != Side::Maximum ? mDataSource->GetMinimumErrorUncertaintyDataToken()
                                 : mDataSource->GetMaximumErrorUncertaintyDataToken();
}

ZData::ErrorUncertaintyType::Enum ZDataInput::GetDefaultErrorUncertaintyType() const
{
    return mDataSource ? mDataSource->GetErrorUncertaintyType() : mErrorUncertaintyType;
}

ZDataToken ZDataInput::GetErrorUncertaintyDataToken(ZData::ErrorUncertaintyValue::Enum side) const
{
    using namespace ZDataInputUncertaintyNs;
    if (side == Side::Minimum)
        return mMinErrorToken;
    if (side == Side::Maximum)
        return mMaxErrorToken;
    return ZDataToken();
}

void ZDataInput::SetErrorUncertaintyDataToken(
    const ZDataToken& token, ZData::ErrorUncertaintyValue::Enum side)
{
    using namespace ZDataInputUncertaintyNs;
    if (!IsSide(side))
        return;
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source = repository ? repository->GetDataSource(token.GetDataSourceID()) : nullptr;
    ZDataToken& stored = side == Side::Minimum ? mMinErrorToken : mMaxErrorToken;
    const ZDataToken previous = stored;
    stored = token;
    if (!(side == Side::Minimum ? mMinErrorInput : mMaxErrorInput))
        InitializeUncertaintyInput(side);
    ZDataInput* errorInput = side == Side::Minimum ? mMinErrorInput.get() : mMaxErrorInput.get();
    ExperimentUID dataSetID = token.GetDataSetID();
    if (dataSetID == ZData::NullSetID && mOwner)
        dataSetID = mOwner->GetErrorInputDataSet(mInputIndex, side, token);
    errorInput->ConnectToData(source, dataSetID, false);
    mUsingGlobalDefaultAccuracy = false;
    if (!(token == previous))
        SendErrorOptionsChanged(true, side, 0.0, mErrorUncertaintyType);
}

double ZDataInput::GetErrorValueAtIndex(unsigned int index, ZData::ErrorUncertaintyValue::Enum side)
{
    using namespace ZDataInputUncertaintyNs;
    if (mErrorUncertaintyType == UType::DataSources) {
        ZDataInput* errorInput = side == Side::Maximum ? mMaxErrorInput.get()
            : side == Side::Minimum                    ? mMinErrorInput.get()
                                                       : nullptr;
        if (!errorInput)
            return UncertaintyNaN;
        ZDataValue value;
        if (errorInput->GetDataAtIndex(index, value) != Error::NoError || !value.IsUsableNumber())
            return UncertaintyNaN;
        return std::fabs(value.GetNumber());
    }
    double amount = GetErrorUncertainty(side);
    if (mErrorUncertaintyType == UType::Percent) {
        ZDataValue own;
        if (GetDataAtIndex(index, own) != Error::NoError || !own.IsUsableNumber())
            return UncertaintyNaN;
        amount *= 0.01 * std::fabs(own.GetNumber());
    }
    return std::fabs(amount);
}

ZDataInput* ZDataInput::GetErrorInput(ZData::ErrorUncertaintyValue::Enum side)
{
    using namespace ZDataInputUncertaintyNs;
    if (!IsSide(side))
        return nullptr;
    ZDataInput* errorInput = side == Side::Maximum ? mMaxErrorInput.get() : mMinErrorInput.get();
    if (!errorInput) {
        InitializeUncertaintyInput(side);
        errorInput = side == Side::Maximum ? mMaxErrorInput.get() : mMinErrorInput.get();
    }
    return errorInput;
}

void ZDataInput::RemoveAdapterForErrorInputs(ZData::DataAdapterType::Enum type)
{
    for (ZDataInput* errorInput : { mMaxErrorInput.get(), mMinErrorInput.get() }) {
        if (!errorInput)
            continue;
        ZDataAdapter* adapter = errorInput->FindDataAdapter(type, true);
        if (adapter && adapter->IsRemovable()) {
            adapter->RemoveAdapter();
            delete adapter;
        }
    }
}

void ZDataInput::SetErrorInputUnit(ZData::UnitType::Enum unit)
{
    for (ZDataInput* errorInput : { mMinErrorInput.get(), mMaxErrorInput.get() }) {
        if (!errorInput || !ZUnitManager::UnitsAreConvertable(unit, errorInput->GetCurrentUnit()))
            continue;
        ZUnitConverterAdapter* converter = errorInput->FindUnitConverter();
        if (converter && converter->mUnitConverter.GetOutUnit() != unit)
            converter->mUnitConverter.SetOutUnit(unit);
    }
}

void ZDataInput::SetErrorVisibility(bool visible)
{
    using namespace ZDataInputUncertaintyNs;
    if (visible == mErrorVisibility)
        return;
    mErrorVisibility = visible;
    SendErrorOptionsChanged(false, Side::Maximum, 0.0, mErrorUncertaintyType);
}

// ---- Number format ----------------------------------------------------------------------

void ZDataInput::SetNumberFormatter(const ZNumberFormatter& formatter, bool isDefault)
{
    if (formatter != mNumberFormatter) {
        const ZNumberFormatter previous = mNumberFormatter;
        mNumberFormatter = formatter;
        if (mOwner) {
            ZData::ZInputNumberFormatterChangedEventArgs args(mInputIndex, previous, formatter, isDefault);
            mOwner->NotifyNumberFormatterChanged(*this, args);
        }
    }
    mUsesDefaultNumberFormatter = isDefault;
}

void ZDataInput::SetDefaultNumberFormatter()
{
    ZNumberFormatter formatter;
    formatter.SetDefaultPrecision();
    if (mDataSource)
        formatter = mDataSource->GetNumberFormatter();
    SetNumberFormatter(formatter, true);
}

ZNumberFormatter ZDataInput::GetNumberFormatterForError(ZData::ErrorUncertaintyValue::Enum side)
{
    ZDataInput* errorInput = GetErrorInput(side);
    return errorInput ? errorInput->mNumberFormatter : mNumberFormatter;
}

void ZDataInput::SetNumberFormatterForError(const ZNumberFormatter& formatter)
{
    if (!mMaxErrorInput || !mMinErrorInput)
        return;
    mMaxErrorInput->SetNumberFormatter(formatter, false);
    mMinErrorInput->SetNumberFormatter(formatter, false);
}

// ---- Statistics requests -------------------------------------------------------------------
// The input's ZDataStats computes them and reports through this input's own
// statistics event (OnStatsCalculationComplete).

void ZDataInput::SetInputForStats(ZDataInput* independentInput)
{
    using namespace ZDataInputUncertaintyNs;
    if (mInfoOnly)
        return;
    if (!mStats)
        mStats = std::make_unique<ZDataStats>();
    StatsCalculationComplete.AddDelegate(SelfStatsDelegate(this, &ZDataAdapter::OnStatsCalculationComplete));
    mStats->SetInputs(this, unsigned(mInputIndex), independentInput);
}

void ZDataInput::SetBundleForStats(ZData::IDataBundle* bundle)
{
    if (mInfoOnly)
        return;
    if (!mStats)
        mStats = std::make_unique<ZDataStats>();
    mStats->SetBundle(bundle);
}

void ZDataInput::RestartStats()
{
    if (mStats)
        mStats->CalculateStatistics(ZDataStats::Full, mDataSource ? mDataSource->GetLongName() : QString());
}

void ZDataInput::RecalculateStats()
{
    if (mStats)
        mStats->CalculateStatistics(ZDataStats::Full, QString());
}

void ZDataInput::StopCalculatingStats()
{
    if (mStats)
        mStats->StopCalculatingStatistics();
}

void ZDataInput::KillStats()
{
    if (mStats)
        mStats->DeleteStatisticsThread();
}

void ZDataInput::SetUsePreviewDataForStats(bool use)
{
    if (mStats)
        mStats->SetUsePreviewDataForStats(use);
}

void ZDataInput::DoNotCalculateStats(bool doNot)
{
    if (mInfoOnly)
        return;
    if (!mStats)
        mStats = std::make_unique<ZDataStats>();
    mStats->DoNotCalculateStats(doNot);
}

void ZDataInput::DeleteStats()
{
    using namespace ZDataInputUncertaintyNs;
    if (!mStats)
        return;
    StatsCalculationComplete.RemoveDelegate(
        SelfStatsDelegate(this, &ZDataAdapter::OnStatsCalculationComplete));
    mStats.reset();
}

void ZDataInput::RequestStatisticsEvent()
{
    if (!mStats) {
        // The result arrives later, through the statistics event.
        SetInputForStats(nullptr);
        RestartStats();
        return;
    }
    if (!mStats->HasResults())
        return;
    ZData::ZDataStatsEventArgs args(ZStatisticsInfo(), false);
    mStats->ReportStatistics(args.mInfo);
    args.mInfo.mInput = mInputIndex;
    if (mDataInfo) {
        args.mInfo.mReplaying = mDataInfo->IsReplaying();
        args.mInfo.mCollecting = mDataInfo->IsCollectingData();
        args.mInfo.mDataSetID = mDataInfo->GetDataSetID();
    }
    if (mOwner)
        mOwner->NotifyStatisticsChanged(*this, args);
}

ZStatisticsInfo ZDataInput::GetStatistics()
{
    ZStatisticsInfo info;
    info.mInput = mInputIndex;
    if (mDataInfo) {
        if (mStats)
            mStats->ReportStatistics(info);
        info.mReplaying = mDataInfo->IsReplaying() || (mOwner && !mOwner->IsAlignmentComplete());
        info.mCollecting = mDataInfo->IsCollectingData();
        info.mDataSetID = mDataInfo->GetDataSetID();
        return info;
    }
    if (!mDataSource)
        return info;
    const ZData::DataSourceType::Enum type = mDataSource->GetDataSourceType();
    if (ZData::DataSourceType::IsConstant(type)) {
        if (mStats)
            mStats->ReportStatistics(info);
        info.mDataSetID = ZData::NullSetID;
        return info;
    }
    if (type == ZData::DataSourceType::Index && !mInfoOnly) {
        // The index runs 0 .. n - 1: its statistics need no computation.
        const double n = ZDataAdapter::GetDataSize();
        info.mComplete = true;
        info.mPercentComplete = 100;
        info.mDataSetID = ZData::IndexSetID;
        if (info.mStatistics.size() > 8) {
            const double entries[7] = { 0.0, n - 1.0, (n - 1.0) * 0.5, 0.0, n, 0.0, 0.0 };
            for (int k = 0; k < 7; ++k)
                info.mStatistics[k] = ZPhysicalQuantity(entries[k], info.mStatistics.at(k).GetUnit());
        }
    }
    return info;
}

ZData::DataError::Enum ZDataInput::GetDataRange(ZDataValue& low, ZDataValue& high, bool& empty)
{
    using namespace ZDataInputUncertaintyNs;
    if (mStats) {
        const ZStatisticsInfo info = GetStatistics();
        if (info.mStatistics.size() == 9 && info.mStatistics.at(1).IsValid()
            && info.mStatistics.at(0).IsValid()) {
            empty = false;
            high = info.mStatistics.at(1);
            low = info.mStatistics.at(0);
            return Error::NoError;
        }
    }
    low.SetEmpty();
    high.SetEmpty();
    empty = true;
    return Error::ValueNotFound;
}
