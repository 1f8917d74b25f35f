#include "experimentcontrol/conditions/ZStartStopCondition.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/adapters/ConditionTesterAdapter.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "datarepository/bundles/IDataBundle1D.h"
#include "datarepository/interfaces/IDataSource.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/conditions/ConditionTester.h"

ZStartStopCondition::ZStartStopCondition(bool isStart)
    : ZCondition(ZData::NullDataSourceID)
    , mIsStart(isStart)
{
    mOneShot = true;
    SubscribeToRepository();
}

ZStartStopCondition::~ZStartStopCondition()
{
    if (mDataBundle != nullptr) {
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ReleaseBundleInterface(mDataBundle);
        mDataBundle = nullptr;
    }
}

void ZStartStopCondition::SubscribeToRepository()
{
    // A repository that starts after the condition is met again when a
    // measurement is chosen.
    if (ZData::IRepository* repository = ZData::Repository())
        ExperimentControlEvents::Subscribe(
            repository->DataSourceReplaced, this, &ZStartStopCondition::OnDataSourceReplaced);
}

bool ZStartStopCondition::CheckIntegrity() const
{
    // A software test needs a measurement to watch; Immediate needs none.
    if (mActive && !mUseHardwareConditionTriggering && mBehavior != ZData::TriggerMode::Immediate
        && mDataSource == ZData::NullDataSourceID)
        return false;
    return true;
}

ZStartStopCondition::Error::Enum ZStartStopCondition::SetOneShot(bool)
{
    return Error::NotSupported;
}

ZStartStopCondition::Error::Enum ZStartStopCondition::SetDataSource(const ExperimentUID& source)
{
    if (source != ZData::NullDataSourceID) {
        ZData::IRepository* repository = ZData::Repository();
        ZData::IDataSource* dataSource = repository ? repository->GetDataSource(source) : nullptr;
        if (dataSource == nullptr)
            return Error::ItemDoesNotExist;
        if (!ZData::DataSourceType::IsDataMeasurement(dataSource->GetDataSourceType()))
            return Error::InvalidParameterValue;
        SubscribeToRepository();
    }
    return ZCondition::SetDataSource(source);
}

bool ZStartStopCondition::Test(const ZDataValue& value)
{
    if (mTester)
        return mTester->Test(value);
    // Immediate tests no value: the first one meets it. Without a tester of
    // another kind (testing has not started) nothing does.
    return mBehavior == ZData::TriggerMode::Immediate;
}

bool ZStartStopCondition::GetUseHardwareConditionTriggering() const
{
    return mUseHardwareConditionTriggering;
}

bool ZStartStopCondition::SetUseHardwareConditionTriggering(bool use)
{
    mUseHardwareConditionTriggering = use;
    return true;
}

void ZStartStopCondition::Trigger(double time)
{
    StopTesting();
    ZCondition::Trigger(time);
}

void ZStartStopCondition::Clone(const ZCondition& other)
{
    ZCondition::Clone(other);
    if (const auto* condition = dynamic_cast<const ZStartStopCondition*>(&other)) {
        mUseHardwareConditionTriggering = condition->mUseHardwareConditionTriggering;
        mIsStart = condition->mIsStart;
    }
}

void ZStartStopCondition::OnDataUnitsChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs&)
{
    ZData::IRepository* repository = ZData::Repository();
    if (repository == nullptr || repository->GetDataSource(source.GetDataSourceEUID()) == nullptr)
        return;
    const ZData::UnitType::Enum unit = source.GetDefaultUnit();
    ZUnitConverter converter;
    converter.SetInUnit(mThresholdUnit);
    converter.SetOutUnit(unit);
    ZDataValue number(static_cast<const ZDataValue&>(mThreshold));
    converter.ConvertDataValueOut(number);
    mThreshold = ZPhysicalQuantity(number, mThreshold.GetUnit());
    mThresholdUnit = unit;
}

void ZStartStopCondition::StartTesting()
{
    if (!mActive)
        return;
    ZDataValue level = static_cast<const ZDataValue&>(mThreshold) - static_cast<const ZDataValue&>(mOffset);
    ZData::IRepository* repository = ZData::Repository();
    if (ZData::IDataSource* source = repository ? repository->GetDataSource(mDataSource) : nullptr) {
        // The level is held in the default unit; the bundle delivers values
        // in the base unit.
        ZUnitConverter converter;
        converter.SetInUnit(source->GetDefaultUnit());
        converter.SetOutUnit(source->GetBaseUnit());
        converter.ConvertDataValueOut(level);
    }
    // Immediate makes no tester; a tester of an earlier kind must not stay.
    mTester = ConditionTester::Make(mBehavior, level);
    if (mDataBundle != nullptr || repository == nullptr)
        return;
    const ZDataToken token = repository->GetDataToken(mDataSource, ZData::NullSetID);
    mDataBundle = repository->CreateDataBundle1D(this);
    if (mDataBundle == nullptr)
        return;
    mDataBundle->DisableBundleStatistics();
    mDataBundle->SetUsePreviewData(false);
    mDataBundle->ConnectInputToData(0, token);
    auto* adapter = new ConditionTesterAdapter(*this);
    if (!mDataBundle->AddAdapter(0, adapter))
        delete adapter; // refused: still ours
}

void ZStartStopCondition::StopTesting()
{
    // A condition deactivated while it tested (its measurement was deleted)
    // still gives its bundle back.
    if (mActive)
        SetActive(false);
    mTester.reset();
    if (mDataBundle != nullptr) {
        ZData::IDataBundle* bundle = mDataBundle;
        mDataBundle = nullptr;
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ReleaseBundleInterface(bundle);
    }
}

QString ZStartStopCondition::GetBundleOwnerDescription() const
{
    return QStringLiteral("Start/Stop condition.");
}

bool ZStartStopCondition::RequiresZeroOffsetHandling() const
{
    return false;
}

bool ZStartStopCondition::CanDoDataSourceReplacement() const
{
    return true;
}

void ZStartStopCondition::OnDataSourceReplaced(ZData::IRepository&, ZData::ZDataSourceReplacedEventArgs& args)
{
    if (args.mReplacedID == mDataSource && mDataSource != ZData::NullDataSourceID)
        SetDataSource(args.mReplacingID);
}
