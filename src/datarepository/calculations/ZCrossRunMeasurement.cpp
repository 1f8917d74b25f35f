#include "datarepository/calculations/ZCrossRunMeasurement.h"

#include "datarepository/api/IRepository.h"
#include "datarepository/calculations/ZCrossRunCalculationExpression.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/storage/IDataStorage.h"

namespace ZCrossRunMeasurementNs {

constexpr unsigned int MeanNumber = 10000000u;
constexpr unsigned int DeviationNumber = 10000001u;

} // namespace ZCrossRunMeasurementNs

ZCrossRunMeasurement::ZCrossRunMeasurement(
    const ExperimentUID& id, const ExperimentUID& source, DataGroup group)
    : ZCalculationMeasurement(id)
    , mSourceMeasurementID(source)
    , mCrossRunGroup(group)
{
    mDataGroup = group;
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement = repository ? repository->GetDataMeasurement(source) : nullptr;
    SetDefaultUnit(measurement ? measurement->GetDefaultUnit() : ZData::UnitType::Enum(-1));
    SetInternal(true);
}

ZCrossRunMeasurement::~ZCrossRunMeasurement()
{
    // The expression dies with this object, before the calculation part.
    DetachCalculationExpression();
}

ZDataMeasurement* ZCrossRunMeasurement::GetSourceMeasurement() const
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository ? repository->GetDataMeasurement(mSourceMeasurementID) : nullptr;
    return measurement ? ZDataRepository::GetActualDataMeasurement(measurement) : nullptr;
}

void ZCrossRunMeasurement::SetIncludedRuns(const QVector<int>& runs)
{
    mIncludedRuns = runs;
    auto expression = std::make_unique<ZCrossRunCalculationExpression>(this);
    SetCalculationExpression(expression.get(), true, true);
    // The replaced expression is no longer followed.
    mExpressionOwned = std::move(expression);
}

void ZCrossRunMeasurement::UpdateIncludedRun(int run, bool include)
{
    const int at = mIncludedRuns.indexOf(run);
    if (include && at < 0)
        mIncludedRuns.append(run);
    else if (!include && at >= 0)
        mIncludedRuns.remove(at);
}

void ZCrossRunMeasurement::CleanUpCrossRunForDeletion()
{
    DetachCalculationExpression();
    mExpressionOwned.reset();
    mCurrentDataSet = nullptr;
}

ZDataSet* ZCrossRunMeasurement::GetDataSet(const ExperimentUID& setID)
{
    ZDataMeasurement* source = GetSourceMeasurement();
    return source ? source->GetDataSet(setID) : nullptr;
}

void ZCrossRunMeasurement::IdentifyOldDataSetsToCompute(QList<DataSetInfo>& sets)
{
    if (!sets.isEmpty())
        return;
    ZDataMeasurement* source = GetSourceMeasurement();
    if (!source)
        return;
    const unsigned int number = mCrossRunGroup == ZData::DataParameter::DataGroup::CrossRunMean
        ? ZCrossRunMeasurementNs::MeanNumber
        : ZCrossRunMeasurementNs::DeviationNumber;
    // Nothing to compute until the source has made its cross-run data sets.
    if (ZData::IDataInfo* info = source->GetDataInfo(mCrossRunGroup, number))
        sets.append({ info->GetDataSetID(), mCrossRunGroup, number });
}

ZData::DataSourceType::Enum ZCrossRunMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::CrossRun;
}

void ZCrossRunMeasurement::StartCollectingData(
    const ExperimentUID&, DataGroup, unsigned int, ZData::RecordingMode::Enum, double, bool, double, bool)
{ }
void ZCrossRunMeasurement::ResumeCollectingData(const ExperimentUID&, ZData::RecordingMode::Enum) { }
void ZCrossRunMeasurement::StartKeepingData(double, double, ZData::RecordingMode::Enum, double) { }
void ZCrossRunMeasurement::StopCollectingData(double) { }
void ZCrossRunMeasurement::StartCollectingRemoteData(
    const ExperimentUID&, DataGroup, unsigned int, ZData::RecordingMode::Enum)
{ }
void ZCrossRunMeasurement::StopCollectinRemoteData() { }
void ZCrossRunMeasurement::DeleteDataSet(const ExperimentUID&, bool, ZData::DeleteRunReason::Enum) { }
void ZCrossRunMeasurement::RecoverDataSet(const ExperimentUID&) { }

ExperimentUID ZCrossRunMeasurement::AddSpecialDataSet(DataGroup, unsigned int, const ExperimentUID&,
    const QString&, ZData::IndependentVariableType::Enum, bool, IDataStorage* independent,
    IDataStorage* dependent, double)
{
    // Storages handed over are owned by the callee even when refused.
    delete independent;
    delete dependent;
    return ZData::NullSetID;
}

ZDataSet* ZCrossRunMeasurement::CreatePredictionDataSet(
    ExperimentUID&, const QString&, unsigned int, IndependentType)
{
    return nullptr;
}
