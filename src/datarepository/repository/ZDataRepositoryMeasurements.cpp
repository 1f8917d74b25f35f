#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/calculations/ZCrossRunMeasurement.h"
#include "datarepository/calculations/ZDataParameterCalculationMeasurement.h"
#include "datarepository/calculations/ZImmediateCalculation.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataParameterMeasurement.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"
#include "datarepository/sources/ZSenseAndControlMeasurement.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

// ---- Measurements made by the user ----

ZDataToken ZDataRepository::AddNewDataMeasurement(const QString& name, ZDataMeasurement* measurement)
{
    if (!measurement)
        return ZDataToken();
    const ZDataToken token = measurement->GetDataToken();
    measurement->SetLongName(name);
    if (!_AddDataSource(measurement)) {
        // An identifier appears once in the list; the object is ours to drop.
        delete measurement;
        return ZDataToken();
    }
    return token;
}

ZDataToken ZDataRepository::AddParameterReferenceMeasurement(const ExperimentUID& parameter)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (parameter.isNull() || !control)
        return ZDataToken();
    auto group = ZData::DataParameter::DataGroup::NoGroup;
    QString name;
    auto attributes = ZData::DataParameter::Attribute::Enum(0);
    if (control->GetDataParameterInfo(parameter, group, name, attributes) != 0
        || (attributes & ZData::DataParameter::Attribute::Hidden) != 0)
        return ZDataToken();
    return AddNewDataMeasurement(name, new ZDataParameterMeasurement(group, parameter));
}

ZDataToken ZDataRepository::AddUserEnteredData(
    const QString& name, ZData::DataType::Enum type, bool followsRuns)
{
    return AddUserEnteredData(name, type, followsRuns, ZData::NullDataSourceID);
}

ZDataToken ZDataRepository::AddUserEnteredData(
    const QString& name, ZData::DataType::Enum type, bool followsRuns, const ExperimentUID& id)
{
    const ExperimentUID identifier
        = id == ZData::NullDataSourceID ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;
    return AddNewDataMeasurement(name,
        new ZUserEnteredDataMeasurement(
            identifier, type, ZUserEnteredDataMeasurement::RowIndexIndependent, followsRuns));
}

ZDataToken ZDataRepository::AddBufferedUserEnteredData(const QString& name,
    ZData::BufferStorageType::Enum storage, ZData::IndependentVariableType::Enum independent,
    bool followsRuns)
{
    return AddNewDataMeasurement(name,
        new ZUserEnteredDataMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(),
            storage, independent, followsRuns, true));
}

ZDataToken ZDataRepository::AddSenseAndControlMeasurement(const QString& name, ZData::DataType::Enum type,
    ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
    const ExperimentUID& id)
{
    const ExperimentUID identifier
        = id == ZData::NullDataSourceID ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;
    return AddNewDataMeasurement(
        name, new ZSenseAndControlMeasurement(identifier, type, independent, natural));
}

// ---- Snapshot measurements and their name formats ----

ZDataToken ZDataRepository::AddSnapshotMeasurement(ZData::GenericMeasurementType::Enum generic,
    const QString& name, const ExperimentUID& baseSourceID, ZData::MeasurementSnapshotType::Enum kind)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    return AddNewDataMeasurement(name, new ZSnapshotMeasurement(id, generic, baseSourceID, kind));
}

QString ZDataRepository::GetSnapshotNameFormat(
    ZData::MeasurementSnapshotType::Enum kind, int relationshipKind) const
{
    // Kind 0 holds the horizontal values (bins, frequencies), kind 1 the
    // vertical ones (counts, amplitudes).
    switch (kind) {
    case ZData::MeasurementSnapshotType::Histogram:
        return relationshipKind == 0 ? d->names.mBinsNameFormat : d->names.mCountsNameFormat;
    case ZData::MeasurementSnapshotType::FFT:
        return relationshipKind == 0 ? d->names.mFrequencyNameFormat : d->names.mFFTNameFormat;
    default:
        break;
    }
    return QString();
}

// ---- Model ranges ----

ZData::IModelRangeMeasurement* ZDataRepository::CreateModelRange(
    const QString& name, double begin, double end, int steps)
{
    auto* range = new ZModelRangeMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
    range->SetLongName(name);
    if (steps > 0)
        range->SetModelRange(begin, end, steps);
    return range;
}

ZData::IImmediateCalculation* ZDataRepository::CreateImmediateCalculation(
    const QString& name, const ExperimentUID& id)
{
    auto* calculation = new ZImmediateCalculation(
        id.isNull() ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id);
    calculation->SetLongName(name);
    return calculation;
}

ZData::IDataMeasurement* ZDataRepository::CreateCalculationMeasurement(
    const QString& name, ZData::DataSourceType::Enum type, const ExperimentUID& id)
{
    const ExperimentUID identifier
        = id.isNull() ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;
    ZCalculationMeasurement* calculation = nullptr;
    if (type == ZData::DataSourceType::Calculation) {
        calculation = new ZCalculationMeasurement(identifier);
    } else if (ZData::DataSourceType::IsParameterBasedCalculation(type)) {
        // Its results go to the parameter of that identifier when the tables
        // have it; a calculator's internal one keeps them in its reference sets.
        calculation = new ZDataParameterCalculationMeasurement(identifier, type);
    } else {
        return nullptr;
    }
    calculation->SetLongName(name);
    // A calculation made during a replay joins it at once.
    if (d->runs.mCollectionKind == CollectionKind::Replay)
        calculation->StartDataReplay(d->runs.mRunGroupID, GetDataReplayControl());
    return calculation;
}

void ZDataRepository::SetCalculationRangeDataSetDefaultName(const QString& text)
{
    ZModelRangeMeasurement::SetRangeDataSetDefaultName(text);
}

void ZDataRepository::SetCalculationModelDataSetDefaultName(const QString& text)
{
    ZCalculationMeasurement::SetModelDataSetDefaultName(text);
}

void ZDataRepository::SetCalculationSetDataSetDefaultName(const QString& text)
{
    ZCalculationMeasurement::SetSetDataSetDefaultName(text);
}

// ---- Cross-run statistics ----

ZCrossRunMeasurement* ZDataRepository::CreateCrossRunMeasurement(
    const ExperimentUID& source, const QString& name)
{
    ZCrossRunMeasurement* mean = nullptr;
    // Only a data measurement has runs to follow.
    if (source.isNull() || !GetDataMeasurement(source))
        return mean;
    const struct
    {
        ZData::DataParameter::DataGroup::Enum group;
        QString name;
    } pair[2] = {
        { ZData::DataParameter::DataGroup::CrossRunMean, name },
        { ZData::DataParameter::DataGroup::CrossRunStandardDeviation, name + QStringLiteral("SD") },
    };
    for (const auto& entry : pair) {
        auto* measurement = new ZCrossRunMeasurement(
            ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), source, entry.group);
        measurement->SetLongName(entry.name);
        measurement->mComputeMean = entry.group == ZData::DataParameter::DataGroup::CrossRunMean;
        if (!_AddDataSource(measurement)) {
            delete measurement;
            continue;
        }
        if (measurement->mComputeMean)
            mean = measurement;
    }
    return mean;
}

QList<ZCrossRunMeasurement*> ZDataRepository::GetCrossRunMeasurements(const ExperimentUID& source) const
{
    QList<ZCrossRunMeasurement*> found;
    for (ZDataSource* listed : qAsConst(d->registry.mDataSources)) {
        if (listed->GetDataSourceType() != ZData::DataSourceType::CrossRun)
            continue;
        auto* crossRun = dynamic_cast<ZCrossRunMeasurement*>(listed);
        if (crossRun && crossRun->GetSourceMeasurementID() == source) {
            if (crossRun->mComputeMean)
                found.prepend(crossRun);
            else
                found.append(crossRun);
        }
    }
    return found;
}

void ZDataRepository::UpdateCrossRunDataSource(const ExperimentUID& source, const QVector<int>& runs)
{
    qCDebug(lcDataRepository) << "UpdateCrossRunDataSource";
    if (source.isNull())
        return;
    if (GetCrossRunMeasurements(source).isEmpty())
        CreateCrossRunMeasurement(source, QStringLiteral("CrossRun"));
    for (ZCrossRunMeasurement* crossRun : GetCrossRunMeasurements(source))
        crossRun->SetIncludedRuns(runs);
}

void ZDataRepository::UpdateSingleCrossRunDataSource(const ExperimentUID& source, int run, bool include)
{
    if (source.isNull())
        return;
    if (GetCrossRunMeasurements(source).isEmpty())
        CreateCrossRunMeasurement(source, QStringLiteral("CrossRun"));
    for (ZCrossRunMeasurement* crossRun : GetCrossRunMeasurements(source))
        crossRun->UpdateIncludedRun(run, include);
}
