#include "datarepository/sources/ZDataMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataSourceHost.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

// The set list, its events and their suspension are in ZDataMeasurementSets.cpp.

ZDataMeasurement::ZDataMeasurement(const ExperimentUID& id)
    : mReplayDataSetID(ZData::NullSetID)
{
    mIdentifier = id;
    mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    mNumberFormatter.SetFixedPrecision(2);
}

namespace ZDataMeasurementNs {

using RunMovedDelegate = ZTwoArgDelegate<ZDataMeasurement, ZDataMeasurement, ZData::IRepository&,
    ZData::ZRunMovedToTrialEventArgs&>;

ZData::IRepositoryTrialControl* TrialControl()
{
    return ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr;
}

} // namespace ZDataMeasurementNs

ZDataMeasurement::~ZDataMeasurement()
{
    ClearPendingActionItemList();
    if (mFollowsRunMoves) {
        if (ZData::IRepositoryTrialControl* trials = ZDataMeasurementNs::TrialControl())
            trials->RunMovedToTrial.RemoveDelegate(
                ZDataMeasurementNs::RunMovedDelegate(this, &ZDataMeasurement::OnRunMovedToTrial));
    }
    // Concrete classes clear the list with its events first; whatever is
    // still held here is destroyed silently.
    mCurrentDataSet = nullptr;
    for (ZDataSet* set : qAsConst(mDataSets))
        delete set;
    mDataSets.clear();
    qDeleteAll(mDeletedDataSets);
    mDeletedDataSets.clear();
}

ZData::DataParameter::DataGroup::Enum ZDataMeasurement::GetDefaultDataGroup()
{
    return mDataGroup;
}

void ZDataMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    mNumberFormatter = formatter;
}

// ---- Reading ----

bool ZDataMeasurement::HasData()
{
    for (ZDataSet* set : qAsConst(mDataSets))
        if (set->GetDataSize() != 0)
            return true;
    return false;
}

ZData::IDataEdit* ZDataMeasurement::GetDataEdit(const ExperimentUID&)
{
    return nullptr;
}

ZData::IDataRead* ZDataMeasurement::GetData(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataRead*>(set) : nullptr;
}

ZData::IDataRead* ZDataMeasurement::GetLatestData(DataGroup group)
{
    return GetData(GetLatestDataSetID(group));
}

ExperimentUID ZDataMeasurement::GetLatestDataSetID()
{
    return GetLatestDataSetID(GetDefaultDataGroup());
}

ExperimentUID ZDataMeasurement::GetLatestDataSetID(DataGroup group)
{
    NumberToSetID ordered;
    GetOrderedDataSetIDListOfGroup(ordered, group, ZData::DataSetFilter::AllButAuto);
    return ordered.isEmpty() ? ZData::NullSetID : ordered.last();
}

ZData::IDataInfo* ZDataMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    ZDataSet* set = GetDataSet(group, number);
    return set ? static_cast<ZData::IDataInfo*>(set) : nullptr;
}

ZData::IDataInfo* ZDataMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataInfo*>(set) : nullptr;
}

unsigned int ZDataMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum filter)
{
    if (filter == ZData::DataSetFilter::All)
        return unsigned(mDataSets.size());
    unsigned int count = 0;
    for (ZDataSet* set : qAsConst(mDataSets))
        if (PassesFilter(set, filter, false))
            ++count;
    return count;
}

ZDataAdapter* ZDataMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? new ZDataSetAdapter(set) : nullptr;
}

ZData::BufferStorageType::Enum ZDataMeasurement::GetBufferStorageType()
{
    return ZData::BufferStorageType::Enum(0);
}

ZData::DataError::Enum ZDataMeasurement::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    minimum = ZDataValue();
    maximum = ZDataValue();
    return ZData::DataError::UndefinedResult;
}

ZData::IndependentVariableType::Enum ZDataMeasurement::GetIndependentVariableType()
{
    return ZData::IndependentVariableType::None;
}

bool ZDataMeasurement::HasRegularInterval()
{
    return false;
}
double ZDataMeasurement::GetRegularInterval()
{
    return 0.0;
}

ZData::IndependentVariableType::Enum ZDataMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return ZData::IndependentVariableType::None;
}

ZData::IndependentVariableType::Enum ZDataMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZData::IndependentVariableType::None;
}

void ZDataMeasurement::SetNaturalIndependentDataType(ZData::IndependentVariableType::Enum) { }
void ZDataMeasurement::SetNaturalIndependentDataSourceID(const ExperimentUID&) { }
double ZDataMeasurement::GetIndependentVariableDefaultAccuracy()
{
    return 0.0;
}
bool ZDataMeasurement::IsStartValueOnInterval(const ExperimentUID&)
{
    return false;
}
bool ZDataMeasurement::GetSensorTimingFlag()
{
    return false;
}
SamplingRate ZDataMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate();
}
void ZDataMeasurement::SetNeverPreviews(bool never)
{
    mNeverPreviews = never;
}
void ZDataMeasurement::SetExpectsFramedData(bool expects)
{
    mExpectsFramedData = expects;
}
bool ZDataMeasurement::GetMeasurementStateFlag()
{
    return mMeasurementStateFlag;
}
ZData::IAggregateDataSetOwner* ZDataMeasurement::GetAggregateDataSetOwner()
{
    return nullptr;
}

ZDataSet* ZDataMeasurement::GetDataSet(const ExperimentUID& setID)
{
    if (setID == ZData::NullSetID)
        return nullptr;
    return mDataSets.value(setID, nullptr);
}

ZDataSet* ZDataMeasurement::GetDataSet(DataGroup group, unsigned int number)
{
    for (ZDataSet* set : qAsConst(mDataSets))
        if (set->GetDataGroup() == group && set->GetDataGroupNumber() == number)
            return set;
    return nullptr;
}

ZDataSet* ZDataMeasurement::GetDataSetByName(const QString* name)
{
    if (!name)
        return nullptr;
    for (ZDataSet* set : qAsConst(mDataSets))
        if (set->GetName() == *name)
            return set;
    return nullptr;
}

// ---- Collecting ----

void ZDataMeasurement::StartCollectingData(const ExperimentUID&, DataGroup, unsigned int,
    ZData::RecordingMode::Enum mode, double, bool, double, bool)
{
    mRecordingMode = mode;
}

void ZDataMeasurement::ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    mCurrentDataSet = GetDataSet(setID);
    mRecordingMode = mode;
}

void ZDataMeasurement::StartKeepingData(double, double, ZData::RecordingMode::Enum mode, double)
{
    mRecordingMode = mode;
}

ZData::DataError::Enum ZDataMeasurement::KeepCurrentDataValue(unsigned int, ZDataValue&)
{
    return ZData::DataError::NoError;
}

void ZDataMeasurement::StopCollectingData(double)
{
    mRecordingMode = ZData::RecordingMode::None;
    mHasStopTime = false;
}

void ZDataMeasurement::StartCollectingRemoteData(
    const ExperimentUID&, DataGroup, unsigned int, ZData::RecordingMode::Enum mode)
{
    mRecordingMode = mode;
}

void ZDataMeasurement::StopCollectinRemoteData()
{
    StopCollectingData(ZData::MaxTimeValue);
}

// ---- Replay ----

void ZDataMeasurement::StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control)
{
    mReplayDataSetID = setID;
    mReplayControl = control;
    ZDataSet* set = GetDataSet(setID);
    if (!set || set->GetIndependentVariableType() != ZData::IndependentVariableType::Time
        || set->GetDataGroup() == ZData::DataParameter::DataGroup::Prediction)
        return;
    mCurrentDataSet = set;
    mReplaying = true;
    set->StartDataReplay(control);
}

void ZDataMeasurement::StopDataReplay()
{
    if (!mReplaying)
        return;
    mReplayControl = nullptr;
    mReplaying = false;
    if (mCurrentDataSet)
        mCurrentDataSet->StopDataReplay();
    mCurrentDataSet = nullptr;
    mReplayDataSetID = ZData::NullSetID;
}

void ZDataMeasurement::GotoReplayTime(ZDataValue&) { }

bool ZDataMeasurement::GetCurrentDataSetState()
{
    return false;
}
void ZDataMeasurement::UpdateCurrentDataSet() { }

// ---- Colours ----

void ZDataMeasurement::SetUsePreferredColor(bool use)
{
    if (use == mUsePreferredColor)
        return;
    mUsePreferredColor = use;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        ZDataSymbol symbol = set->GetDataSetSymbol();
        symbol.SetColor(use ? mPreferredColor : ZDataSymbol::NextColorOnly());
        set->SetDataSetSymbol(symbol);
    }
}

void ZDataMeasurement::SetPreferredColor(const ZColor& color)
{
    mPreferredColor = color;
    if (!mUsePreferredColor)
        return;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        ZDataSymbol symbol = set->GetDataSetSymbol();
        if (symbol.GetColor() == color)
            continue;
        symbol.SetColor(color);
        set->SetDataSetSymbol(symbol);
    }
}

void ZDataMeasurement::SetCustomColor(const ExperimentUID& dataSetID, const ZColor& color)
{
    ZDataSet* set = GetDataSet(dataSetID);
    if (!set)
        return;
    ZDataSymbol symbol = set->GetDataSetSymbol();
    if (symbol.GetColor() == color)
        return;
    symbol.SetColor(color);
    set->SetDataSetSymbol(symbol);
}

void ZDataMeasurement::RestorePreferredColorUse(const ZColor& color)
{
    mUsePreferredColor = true;
    SetPreferredColor(color);
}

void ZDataMeasurement::RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>& symbols)
{
    mUsePreferredColor = false;
    for (auto it = mDataSets.cbegin(); it != mDataSets.cend(); ++it) {
        auto symbol = symbols.constFind(it.key());
        if (symbol != symbols.cend())
            it.value()->SetDataSetSymbol(symbol.value());
    }
}

// ---- Special data sets ----

ExperimentUID ZDataMeasurement::AddSpecialDataSet(DataGroup group, unsigned int number,
    const ExperimentUID& setID, const QString& name, ZData::IndependentVariableType::Enum type, bool readOnly,
    IDataStorage* independent, IDataStorage* dependent, double zeroOffset)
{
    const ExperimentUID id
        = setID == ZData::NullSetID ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : setID;
    auto* set = new ZDataSet(id, number, group, readOnly, type, independent, dependent, this);
    set->SetName(name);
    set->SetZeroOffsetValue(zeroOffset);
    AddDataSetToList(set);
    return id;
}

// ---- Snapshot numbers ----

unsigned int ZDataMeasurement::GetNextSnapshotNumber(
    DataGroup group, unsigned int number, DataGroup snapshotGroup)
{
    QMap<ZGroupDataTypeAndNumber, unsigned int>* numbers = nullptr;
    if (snapshotGroup == ZData::DataParameter::DataGroup::FFTSnapshot)
        numbers = &mNextFFTSnapshotNumbers;
    else if (snapshotGroup == ZData::DataParameter::DataGroup::ScopeSnapshot)
        numbers = &mNextScopeSnapshotNumbers;
    else
        return 1;
    const ZGroupDataTypeAndNumber key { unsigned(group), number };
    auto it = numbers->find(key);
    if (it == numbers->end()) {
        numbers->insert(key, 1);
        return 1;
    }
    return ++it.value();
}

// ---- IDataSetContainer ----

ZDataToken ZDataMeasurement::_GetDataToken()
{
    return GetDataToken();
}
ExperimentUID ZDataMeasurement::_GetDataSourceEUID()
{
    return GetDataSourceEUID();
}
double ZDataMeasurement::_GetRegularInterval()
{
    return GetRegularInterval();
}
bool ZDataMeasurement::_IsStartValueOnInterval(const ExperimentUID& dataSetID)
{
    return IsStartValueOnInterval(dataSetID);
}
bool ZDataMeasurement::_GetSensorTimingFlag()
{
    return GetSensorTimingFlag();
}
SamplingRate ZDataMeasurement::_GetSampleRate(const ExperimentUID& dataSetID)
{
    return GetSampleRate(dataSetID);
}
ZNumberFormatter ZDataMeasurement::_GetNumberFormatter()
{
    return GetNumberFormatter();
}
ZData::DataParameter::DataGroup::Enum ZDataMeasurement::_GetDefaultDataGroup()
{
    return GetDefaultDataGroup();
}

void ZDataMeasurement::_NotifyStorageOverflow()
{
    if (ZData::IDataSourceHost* repository = ZData::DataSourceHost())
        repository->NotifyDataStorageOverflow();
}

void ZDataMeasurement::_NotifyDataReadFilterChanged(const ExperimentUID&) { }

bool ZDataMeasurement::_IsCollectingManually()
{
    return mCurrentDataSet && mCurrentDataSet->IsCollectingData()
        && (mRecordingMode == ZData::RecordingMode::Manual
            || mRecordingMode == ZData::RecordingMode::PreStart);
}

bool ZDataMeasurement::_IsSwitchingFromPreStartMode()
{
    return mSwitchingFromPreStart;
}
void ZDataMeasurement::_NotifyReceivedStopTime()
{
    mHasReceivedStopTime = true;
    // The repository lets the data timer announce the stop once every
    // source that expects the stop time has it.
    if (ZData::IDataSourceHost* repository = ZData::DataSourceHost())
        repository->NotifyReceivedStopTime(this);
}
bool ZDataMeasurement::_GetUsePreferredColor()
{
    return GetUsePreferredColor();
}
ZColor ZDataMeasurement::_GetNewDataSetColor()
{
    return GetUsePreferredColor() ? GetPreferredColor() : ZColor();
}

bool ZDataMeasurement::SavesDataSets()
{
    return true;
}

// ---- Reference data sets ----------------------------------------------------------

void ZDataMeasurement::CreateReferenceDataSet(
    DataGroup group, unsigned int number, const ExperimentUID& setID)
{
    using namespace ZDataMeasurementNs;
    const ExperimentUID id = setID.isNull() ? ZData::RunParamReferenceDataSetID : setID;
    if (mDataSets.contains(id))
        return;
    ZDataSet* set = nullptr;
    if (ZData::DataSourceType::IsDataParameterDataSource(GetDataSourceType()))
        set = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(this, id,
            number != RunParameterReferenceNumber, ZData::DataParameterCacheType::ParameterMeasurement);
    else
        set = ZDataParameterMeasurementSupport::CreateReferenceDataSet(this, group, number, id);
    if (!set)
        return;
    AddDataSetToList(set);
    if (mFollowsRunMoves)
        return;
    if (ZData::IRepositoryTrialControl* trials = TrialControl()) {
        trials->RunMovedToTrial.AddDelegate(RunMovedDelegate(this, &ZDataMeasurement::OnRunMovedToTrial));
        mFollowsRunMoves = true;
    }
}

void ZDataMeasurement::OnRunMovedToTrial(
    ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args)
{
    Q_UNUSED(repository);
    Q_UNUSED(args);
    if (ZDataSet* set = mDataSets.value(ZData::RunParamReferenceDataSetID, nullptr))
        ZDataParameterMeasurementSupport::RefreshRunReferenceDataSet(this, set);
}

bool ZDataMeasurement::IsReferenceDataSet(ZDataSet* set)
{
    if (!set)
        return false;
    const ExperimentUID id = set->GetDataSetID();
    return id == ZData::RunParamReferenceDataSetID || id == ZData::TrialParamReferenceDataSetID
        || set->GetDataGroupNumber() == RunParameterReferenceNumber;
}
