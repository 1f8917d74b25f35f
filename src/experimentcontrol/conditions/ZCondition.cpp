#include "experimentcontrol/conditions/ZCondition.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/interfaces/ICalculationMeasurement.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ZRecoverableConditionDataSourceListener.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

namespace ZConditionNs {

using Error = ExperimentControls::Error;

// The measurement behind a bundle input, or null.
ZData::IDataMeasurement* InputMeasurement(ZData::IDataBundle* bundle, int input)
{
    if (bundle == nullptr || input < 0)
        return nullptr;
    return bundle->GetDataMeasurementAccess(static_cast<unsigned int>(input));
}

} // namespace ZConditionNs

ZCondition::ZCondition(const ExperimentUID& dataSource)
    : mDataSource(dataSource)
{ }

ZCondition::~ZCondition()
{
    // The handler host drops the subscriptions to the bundles and sources;
    // the listeners go with the stack.
    mRecoverableListeners.clear();
    mRetiredListener.reset();
}

bool ZCondition::CheckIntegrity() const
{
    return true;
}

ZCondition::Error::Enum ZCondition::BeginTriggerUpdate()
{
    return Error::Ignored;
}

ZCondition::Error::Enum ZCondition::EndTriggerUpdate()
{
    return Error::Ignored;
}

bool ZCondition::GetActive() const
{
    return mActive;
}

ZCondition::Error::Enum ZCondition::SetActive(bool active)
{
    if (active != mActive) {
        mActive = active;
        OnChanged();
    }
    return Error::Ok;
}

ZCondition::Error::Enum ZCondition::SetOneShot(bool oneShot)
{
    if (oneShot != mOneShot) {
        mOneShot = oneShot;
        OnChanged();
    }
    return Error::Ok;
}

bool ZCondition::GetOneShot() const
{
    return mOneShot;
}

ZCondition::Error::Enum ZCondition::SetFrameMode(ZData::FrameMode::Enum mode)
{
    if (mode == mFrameMode)
        return Error::Ok;
    mFrameMode = mode;
    if (mSwitchingDataSource != nullptr)
        mSwitchingDataSource->SetFrameMode(mode);
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
        bundle->SetFrameMode(mode);
    OnChanged();
    return Error::Ok;
}

ZData::FrameMode::Enum ZCondition::GetFrameMode() const
{
    return mFrameMode;
}

ZPhysicalQuantity ZCondition::GetValueThreshold() const
{
    return mThreshold;
}

ZCondition::Error::Enum ZCondition::SetValueThreshold(const ZPhysicalQuantity& threshold)
{
    // Only the numbers count: the same number in another unit is no change.
    if (static_cast<const ZDataValue&>(threshold) == static_cast<const ZDataValue&>(mThreshold))
        return Error::Ok;
    mThreshold = threshold;
    OnChanged();
    return Error::Ok;
}

ZPhysicalQuantity ZCondition::GetValueOffset() const
{
    return mOffset;
}

ZCondition::Error::Enum ZCondition::SetValueOffset(const ZPhysicalQuantity& offset)
{
    if (static_cast<const ZDataValue&>(offset) == static_cast<const ZDataValue&>(mOffset))
        return Error::Ok;
    mOffset = offset;
    OnChanged();
    return Error::Ok;
}

ZData::TriggerMode::Enum ZCondition::GetBehavior() const
{
    return mBehavior;
}

ZCondition::Error::Enum ZCondition::SetBehavior(ZData::TriggerMode::Enum behavior)
{
    if (behavior != mBehavior) {
        mBehavior = behavior;
        OnChanged();
    }
    return Error::Ok;
}

ExperimentUID ZCondition::GetDataSource() const
{
    return mDataSource;
}

ZCondition::Error::Enum ZCondition::SetDataSource(const ExperimentUID& source)
{
    const ExperimentUID previous = mDataSource;
    ZData::IRepository* repository = ZData::Repository();
    if (source != ZData::NullDataSourceID) {
        ZData::IDataSource* dataSource = repository ? repository->GetDataSource(source) : nullptr;
        if (dataSource == nullptr)
            return Error::ItemDoesNotExist;
        if (!ZData::DataSourceType::IsDataMeasurement(dataSource->GetDataSourceType()))
            return Error::InvalidParameterValue;
        WatchDataSource(dataSource);
        mThresholdUnit = dataSource->GetDefaultUnit();
    } else {
        mThresholdUnit = ZData::UnitType::Unitless;
    }
    mDataSource = source;
    OnChanged();
    if (previous != ZData::NullDataSourceID && previous != source && repository != nullptr)
        UnwatchDataSource(repository->GetDataSource(previous));
    return Error::Ok;
}

bool ZCondition::AcceptsBundle(ZData::IDataBundle* bundle, int input)
{
    Drovek::ISensor* sensor = nullptr;
    if (GetDrovekSensor(bundle, input, sensor) == Error::Ok && sensor != nullptr)
        return true;
    ZData::IDataMeasurement* measurement = ZConditionNs::InputMeasurement(bundle, 1);
    return measurement != nullptr && measurement->GetDataSourceType() == ZData::DataSourceType::Calculation;
}

ZCondition::Error::Enum ZCondition::AddGatedDataSource(ZData::IDataBundle* bundle)
{
    if (bundle == nullptr || mGatedDataSources.contains(bundle) || !AcceptsBundle(bundle, 1))
        return Error::Ignored;
    mGatedDataSources.insert(bundle, bundle);
    WatchBundle(bundle);
    bundle->SetFrameMode(mFrameMode);
    UpdateHasCalculationsFlag();
    UpdateParticipatingSensors();
    OnChanged();
    return Error::Ok;
}

ZCondition::Error::Enum ZCondition::RemoveGatedDataSource(ZData::IDataBundle* bundle)
{
    if (bundle == nullptr || !mGatedDataSources.contains(bundle))
        return Error::Ignored;
    mGatedDataSources.remove(bundle);
    if (bundle != mSwitchingDataSource)
        UnwatchBundle(bundle);
    UpdateParticipatingSensors();
    UpdateHasCalculationsFlag();
    OnChanged();
    return Error::Ok;
}

ZCondition::Error::Enum ZCondition::SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input)
{
    if (bundle == mSwitchingDataSource && input == mSwitchingInput)
        return Error::Ignored;
    if (!AcceptsBundle(bundle, static_cast<int>(input)))
        return Error::Ignored;
    ZData::IDataBundle* previous = mSwitchingDataSource;
    if (previous != nullptr && previous != bundle && !mGatedDataSources.contains(previous))
        UnwatchBundle(previous);
    mSwitchingDataSource = bundle;
    WatchBundle(bundle);
    bundle->SetFrameMode(mFrameMode);
    mSwitchingInput = input;
    UpdateParticipatingSensors();
    UpdateHasCalculationsFlag();
    OnChanged();
    return Error::Ok;
}

QList<ZData::IDataBundle*> ZCondition::GetDataSources()
{
    QList<ZData::IDataBundle*> bundles;
    if (mSwitchingDataSource != nullptr)
        bundles.append(mSwitchingDataSource);
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
        bundles.append(bundle);
    return bundles;
}

ZCondition::Error::Enum ZCondition::GetSwitchingDataSource(ZData::IDataBundle*& bundle, unsigned int& input)
{
    bundle = mSwitchingDataSource;
    input = mSwitchingInput;
    return Error::Ok;
}

ZCondition::Error::Enum ZCondition::SetSamplingRate(const SamplingRate& rate)
{
    mSamplingRate = rate;
    return Error::Ok;
}

SamplingRate ZCondition::GetSamplingRate() const
{
    return mSamplingRate;
}

bool ZCondition::Test(const ZDataValue&)
{
    return true;
}

bool ZCondition::GetKeepPreTriggeredData() const
{
    return mKeepPreTriggeredData;
}

ZCondition::Error::Enum ZCondition::SetKeepPreTriggeredData(bool keep)
{
    if (keep != mKeepPreTriggeredData) {
        mKeepPreTriggeredData = keep;
        OnChanged();
    }
    return Error::Ok;
}

ZCondition::Error::Enum ZCondition::SetDataLength(const Conditions::ConditionBuffers& lengths)
{
    if (lengths != mDataLength) {
        mDataLength = lengths;
        OnChanged();
    }
    return Error::Ok;
}

Conditions::ConditionBuffers ZCondition::GetDataLength() const
{
    return mDataLength;
}

bool ZCondition::GetUseHardwareConditionTriggering() const
{
    return false;
}

bool ZCondition::SetUseHardwareConditionTriggering(bool)
{
    return false;
}

void ZCondition::Trigger(double time)
{
    Conditions::ZConditionTriggeredEventArgs args(time);
    Triggered.Fire(*this, args);
}

QString ZCondition::toJSON() const
{
    return QString();
}

ZCondition::Error::Enum ZCondition::GetDrovekSensor(
    ZData::IDataBundle* bundle, int input, Drovek::ISensor*& sensor)
{
    sensor = nullptr;
    Drovek::IMeasurement* measurement = nullptr;
    const Error::Enum result = GetDrovekMeasurement(bundle, input, measurement);
    if (result == Error::Ok)
        sensor = measurement->GetSensor();
    return result;
}

ZCondition::Error::Enum ZCondition::GetDrovekMeasurement(
    ZData::IDataBundle* bundle, int input, Drovek::IMeasurement*& measurement)
{
    measurement = nullptr;
    if (bundle == nullptr)
        return Error::Ignored;
    ZData::IDataMeasurement* source = ZConditionNs::InputMeasurement(bundle, input);
    if (source == nullptr)
        return Error::InvalidParameterValue;
    const ExperimentUID id = source->GetDataSourceEUID();
    ZData::IRepository* repository = ZData::Repository();
    if (id == ZData::NullDataSourceID || repository == nullptr)
        return Error::InvalidParameterValue;
    ZData::ISensorMeasurement* sensorMeasurement = repository->GetSensorMeasurement(id);
    if (sensorMeasurement == nullptr)
        return Error::InvalidParameterValue;
    measurement = sensorMeasurement->GetHardwareMeasurement();
    return measurement != nullptr ? Error::Ok : Error::NotSupported;
}

bool ZCondition::HasCalculations(ZData::IDataBundle* bundle, int input)
{
    ZData::IDataMeasurement* measurement = ZConditionNs::InputMeasurement(bundle, input);
    return measurement != nullptr && measurement->GetDataSourceType() == ZData::DataSourceType::Calculation;
}

void ZCondition::UpdateHasCalculationsFlag()
{
    const int input = static_cast<int>(mSwitchingInput);
    bool has = HasCalculations(mSwitchingDataSource, 0) || HasCalculations(mSwitchingDataSource, input);
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
        has = has || HasCalculations(bundle, input);
    mHasCalculations = has;
}

void ZCondition::AddSensorOnce(Drovek::ISensor* sensor)
{
    if (sensor != nullptr && !mParticipatingSensors.contains(sensor))
        mParticipatingSensors.append(sensor);
}

void ZCondition::AddCalculationSensors(ZData::IDataBundle* bundle, int input)
{
    auto* calculation
        = dynamic_cast<ZData::ICalculationMeasurement*>(ZConditionNs::InputMeasurement(bundle, input));
    ZData::IRepository* repository = ZData::Repository();
    if (calculation == nullptr || repository == nullptr
        || calculation->GetDataSourceType() != ZData::DataSourceType::Calculation)
        return;
    QList<ZDataToken> tokens;
    calculation->GetCalculationDependecyTokens(true, false, tokens);
    for (const ZDataToken& token : qAsConst(tokens)) {
        ZData::ISensorMeasurement* sensorMeasurement
            = repository->GetSensorMeasurement(token.GetDataSourceID());
        if (sensorMeasurement == nullptr)
            continue;
        if (Drovek::IMeasurement* hardware = sensorMeasurement->GetHardwareMeasurement())
            AddSensorOnce(hardware->GetSensor());
    }
}

ZCondition::Error::Enum ZCondition::UpdateParticipatingSensors()
{
    mParticipatingSensors.clear();
    const int input = static_cast<int>(mSwitchingInput);
    Drovek::ISensor* sensor = nullptr;
    if (mSwitchingDataSource != nullptr) {
        GetDrovekSensor(mSwitchingDataSource, input, sensor);
        AddSensorOnce(sensor);
        GetDrovekSensor(mSwitchingDataSource, 0, sensor);
        AddSensorOnce(sensor);
        AddCalculationSensors(mSwitchingDataSource, input);
    }
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources)) {
        GetDrovekSensor(bundle, 1, sensor);
        AddSensorOnce(sensor);
        AddCalculationSensors(bundle, input);
    }
    return Error::Ok;
}

void ZCondition::Clone(const ZCondition& other)
{
    mDataLength = other.mDataLength;
    mActive = other.mActive;
    mOneShot = other.mOneShot;
    mThreshold = other.mThreshold;
    mFrameMode = other.mFrameMode;
    mOffset = other.mOffset;
    mBehavior = other.mBehavior;
    // The measurement's deletion must reach this condition too.
    ZData::IRepository* repository = ZData::Repository();
    if (mDataSource != other.mDataSource && repository != nullptr) {
        if (mDataSource != ZData::NullDataSourceID)
            UnwatchDataSource(repository->GetDataSource(mDataSource));
        if (other.mDataSource != ZData::NullDataSourceID)
            WatchDataSource(repository->GetDataSource(other.mDataSource));
    }
    mDataSource = other.mDataSource;
    mThresholdUnit = other.mThresholdUnit;
    mSamplingRate = other.mSamplingRate;
    mKeepPreTriggeredData = other.mKeepPreTriggeredData;

    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources))
        UnwatchBundle(bundle);
    if (mSwitchingDataSource != nullptr && mSwitchingDataSource != other.mSwitchingDataSource)
        UnwatchBundle(mSwitchingDataSource);
    mSwitchingDataSource = other.mSwitchingDataSource;
    if (mSwitchingDataSource != nullptr) {
        WatchBundle(mSwitchingDataSource);
        mSwitchingDataSource->SetFrameMode(mFrameMode);
    }
    mGatedDataSources = other.mGatedDataSources;
    for (ZData::IDataBundle* bundle : qAsConst(mGatedDataSources)) {
        WatchBundle(bundle);
        bundle->SetFrameMode(mFrameMode);
    }
}

void ZCondition::OnConditionDataSourceRestored(const ExperimentUID& source, ZData::TriggerMode::Enum behavior,
    double threshold, bool keepPreData, double dataLength)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* dataSource = repository ? repository->GetDataSource(source) : nullptr;
    // The listener that called is the top one; the one below it (an earlier
    // measurement's deletion) listens again. The caller is still running, so
    // it is kept until the next restore or the condition's end.
    if (!mRecoverableListeners.empty()) {
        mRetiredListener = std::move(mRecoverableListeners.back());
        mRecoverableListeners.pop_back();
    }
    if (!mRecoverableListeners.empty() && !mRecoverableListeners.back()->GetEnabled())
        mRecoverableListeners.back()->AddEventHandlers();
    if (dataSource == nullptr)
        return;
    mDataSource = dataSource->GetDataSourceEUID();
    SetActive(true);
    mBehavior = behavior;
    mThreshold = ZPhysicalQuantity(threshold, ZData::UnitType::Unitless);
    mKeepPreTriggeredData = keepPreData;
    const ZDuration length(dataLength, ZData::UnitType::Seconds);
    mDataLength = Conditions::ConditionBuffers(length, length);
    OnChanged();
    WatchDataSource(dataSource);
}

void ZCondition::OnChanged()
{
    Conditions::ZConditionEventArgs args(false);
    Changed.Fire(*this, args);
}

void ZCondition::OnDataUnitsChanged(ZData::IDataSource&, ZData::ZUnitChangedEventArgs&) { }

const ZRecoverableConditionDataSourceListener* ZCondition::GetTopRecoverableListener() const
{
    return mRecoverableListeners.empty() ? nullptr : mRecoverableListeners.back().get();
}

void ZCondition::OnDataSourceToBeDeleted(ZData::IDataBundle& bundle, ZData::ZDataBundleDeletedEventArgs& args)
{
    ZData::IDataBundle* deleted = args.mBundle != nullptr ? args.mBundle : &bundle;
    if (deleted == mSwitchingDataSource) {
        mSwitchingDataSource = nullptr;
        if (!mGatedDataSources.contains(deleted))
            UnwatchBundle(deleted);
        return;
    }
    mGatedDataSources.remove(deleted);
    UnwatchBundle(deleted);
}

void ZCondition::OnRepositoryDataSourceToBeDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs&)
{
    if (source.GetDataSourceEUID() == mDataSource) {
        auto listener = std::make_unique<ZRecoverableConditionDataSourceListener>(&source, this, this);
        if (!mRecoverableListeners.empty() && mRecoverableListeners.back()->GetEnabled())
            mRecoverableListeners.back()->RemoveEventHandlers();
        mRecoverableListeners.push_back(std::move(listener));
    }
    mDataSource = ZData::NullDataSourceID;
    SetActive(false);
    ExperimentControlEvents::Unsubscribe(
        source.DataSourceDeletedEvent, this, &ZCondition::OnRepositoryDataSourceToBeDeleted);
}

void ZCondition::OnDataSourceAdded(ZData::IRepository& repository, ZData::ZDataSourceEventArgs& args)
{
    if (args.mSource == nullptr || args.mSource->GetDataSourceEUID() != mDataSource)
        return;
    ExperimentControlEvents::Subscribe(
        args.mSource->DataSourceDeletedEvent, this, &ZCondition::OnRepositoryDataSourceToBeDeleted);
    ExperimentControlEvents::Unsubscribe(repository.DataSourceAdded, this, &ZCondition::OnDataSourceAdded);
}

void ZCondition::WatchDataSource(ZData::IDataSource* source)
{
    if (source == nullptr)
        return;
    ExperimentControlEvents::Subscribe(
        source->DataSourceDeletedEvent, this, &ZCondition::OnRepositoryDataSourceToBeDeleted);
    ExperimentControlEvents::Subscribe(
        source->DefaultUnitChangedEvent, this, &ZCondition::OnDataUnitsChanged);
}

void ZCondition::UnwatchDataSource(ZData::IDataSource* source)
{
    if (source == nullptr)
        return;
    ExperimentControlEvents::Unsubscribe(
        source->DataSourceDeletedEvent, this, &ZCondition::OnRepositoryDataSourceToBeDeleted);
    ExperimentControlEvents::Unsubscribe(
        source->DefaultUnitChangedEvent, this, &ZCondition::OnDataUnitsChanged);
}

void ZCondition::WatchBundle(ZData::IDataBundle* bundle)
{
    if (bundle != nullptr)
        ExperimentControlEvents::Subscribe(
            bundle->DataBundleDeletedEvent, this, &ZCondition::OnDataSourceToBeDeleted);
}

void ZCondition::UnwatchBundle(ZData::IDataBundle* bundle)
{
    if (bundle != nullptr)
        ExperimentControlEvents::Unsubscribe(
            bundle->DataBundleDeletedEvent, this, &ZCondition::OnDataSourceToBeDeleted);
}
