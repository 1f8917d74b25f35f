#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReadFilter.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZRunReferenceCache.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

namespace ZDataParameterMeasurementSupportNs {

using IndependentType = ZData::IndependentVariableType::Enum;
constexpr IndependentType ByRun = IndependentType(7);
constexpr IndependentType ByTrial = IndependentType(8);
constexpr IndependentType Numbers = IndependentType(2);

// The collected points of a refresh.
struct Points
{
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;

    void Add(double independent, quint32 attributes, unsigned int number)
    {
        independents.append(ZDataValue(independent));
        dependents.append(ZDataValue(attributes, static_cast<double>(number)));
    }
    void AddRun(unsigned int run) { Add(run, ZDataValue::Reference, run); }
    void AddTrial(unsigned int trial) { Add(trial, ZDataValue::Reference, trial); }
    void AddTrialPreset(unsigned int trial)
    {
        Add(0.0, ZDataValue::Reference | ZDataValue::PresetReference, trial);
    }
    // Replaces the set's contents, or clears it when nothing was collected.
    void Fill(ZDataSet* set) const
    {
        if (independents.isEmpty())
            set->ClearAllData();
        else
            set->ResetDataRange(independents, dependents);
    }
};

IDataStorage* NewValueStorage(bool keepTrailingEmpty)
{
    return ZDataStorageFactory::CreateBufferDataStorage(ZData::BufferStorageType::Numeric, 0,
        ZData::MaxMeasurementResolution / 10.0, keepTrailingEmpty, false);
}

IDataStorage* NewParameterCache(ZDataMeasurement* measurement, ZData::DataParameterCacheType::Enum cacheType)
{
    return new ZParameterReferenceCache(
        measurement->GetDataSourceEUID(), measurement->GetDataSourceType(), cacheType);
}

// The set's filter trials when it has a filter, else every trial.
QVector<unsigned int> TrialsOf(ZDataSet* set, ZData::IDataParameterControl* control)
{
    ZData::IDataReadFilter* filter = set->GetDataFilter();
    if (filter && filter->HasDataFilter()) {
        QList<unsigned int> numbers;
        filter->GetDataFilter(numbers);
        return QVector<unsigned int>(numbers.begin(), numbers.end());
    }
    return control->GetListOfTrialNumbers();
}

} // namespace ZDataParameterMeasurementSupportNs

// ---- Reference data sets ---------------------------------------------------------

ZDataSet* ZDataParameterMeasurementSupport::CreateReferenceDataSet(
    ZDataMeasurement* measurement, DataGroup group, unsigned int number, const ExperimentUID& setID)
{
    using namespace ZDataParameterMeasurementSupportNs;
    if (!measurement)
        return nullptr;
    auto* set = new ZDataSet(setID, number, group, false, ByRun, NewValueStorage(true),
        new ZRunReferenceCache(measurement->GetDataSourceEUID()), measurement);
    RefreshDataParameterReferenceDataSet(measurement, set);
    return set;
}

ZDataSet* ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, bool byRun, CacheType cacheType)
{
    using namespace ZDataParameterMeasurementSupportNs;
    if (!measurement)
        return nullptr;
    auto* set = new ZDataSet(setID, 1, ZData::DataParameter::DataGroup::RunControlParameter, false,
        byRun ? ByRun : ByTrial, NewValueStorage(true), NewParameterCache(measurement, cacheType),
        measurement);
    RefreshDataParameterReferenceDataSet(measurement, set);
    return set;
}

ZDataSet* ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
    ZDataMeasurement* measurement, bool byRun, CacheType cacheType)
{
    return CreateDataParameterReferenceDataSet(measurement,
        byRun ? ZData::RunParamReferenceDataSetID : ZData::TrialParamReferenceDataSetID, byRun, cacheType);
}

ZDataSet* ZDataParameterMeasurementSupport::CreateRunParameterTrialDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, unsigned int trial, CacheType cacheType)
{
    using namespace ZDataParameterMeasurementSupportNs;
    if (!measurement || !ZData::DataSourceType::IsRunParameterDataSource(measurement->GetDataSourceType()))
        return nullptr;
    auto* set = new ZDataSet(setID, trial, ZData::DataParameter::DataGroup::Trial, false, ByRun,
        NewValueStorage(false), NewParameterCache(measurement, cacheType), measurement);
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        QVariant name;
        if (control->GetTrialParameterValue(name, trial, ZData::DataParameter::TrialName) == 0)
            set->SetName(name.toString());
    }
    RefreshRunParameterTrialDataSet(measurement, set, trial);
    return set;
}

void ZDataParameterMeasurementSupport::RefreshRunReferenceDataSet(
    ZDataMeasurement* measurement, ZDataSet* set)
{
    using namespace ZDataParameterMeasurementSupportNs;
    Q_UNUSED(measurement);
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!set || !control)
        return;
    Points points;
    for (unsigned int trial : TrialsOf(set, control)) {
        const QVector<unsigned int> runs = control->GetCorrespondingRunNumbersForTrialNumber(trial);
        if (runs.isEmpty())
            points.AddTrialPreset(trial);
        for (unsigned int run : runs)
            points.AddRun(run);
    }
    points.Fill(set);
}

void ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
    ZDataMeasurement* measurement, ZDataSet* set)
{
    using namespace ZDataParameterMeasurementSupportNs;
    if (!measurement || !set)
        return;
    const ZData::DataSourceType::Enum type = measurement->GetDataSourceType();
    if (ZData::DataSourceType::IsRunParameterDataSource(type)) {
        RefreshRunReferenceDataSet(measurement, set);
        return;
    }
    if (ZData::DataSourceType::IsTrialParameterDataSource(type)) {
        ZData::IDataParameterControl* control = ZData::DataParameterControl();
        if (!control)
            return;
        const ExperimentUID parameter = measurement->GetDataSourceEUID();
        const bool byTrial = set->GetIndependentVariableType() == ByTrial;
        Points points;
        for (unsigned int trial : TrialsOf(set, control)) {
            QVariant value;
            if (control->GetTrialParameterValue(value, trial, parameter) != 0)
                continue;
            const unsigned int copies
                = byTrial ? 1u : qMax(1u, control->GetCorrespondingRunCountForTrialNumber(trial));
            for (unsigned int i = 0; i < copies; ++i)
                points.AddTrial(trial);
        }
        points.Fill(set);
        return;
    }
    if (measurement->DataSetsTrackRuns())
        RefreshRunReferenceDataSet(measurement, set);
    else
        set->ClearAllData();
}

void ZDataParameterMeasurementSupport::RefreshRunParameterTrialDataSet(
    ZDataMeasurement* measurement, ZDataSet* set, unsigned int trial)
{
    using namespace ZDataParameterMeasurementSupportNs;
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!measurement || !set || !control
        || !ZData::DataSourceType::IsRunParameterDataSource(measurement->GetDataSourceType()))
        return;
    Points points;
    for (unsigned int run : control->GetCorrespondingRunNumbersForTrialNumber(trial))
        points.AddRun(run);
    points.Fill(set);
}

// ---- Aggregate data sets -------------------------------------------------------------

ZAggregateDataSet* ZDataParameterMeasurementSupport::CreateAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, unsigned int number, bool hidden)
{
    using namespace ZDataParameterMeasurementSupportNs;
    if (!measurement)
        return nullptr;
    const ExperimentUID id = setID == ZData::NullDataSourceID
        ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID()
        : setID;
    auto* set = new ZAggregateDataSet(id, number, ZData::DataParameter::DataGroup::ParameterAggregate, false,
        Numbers, NewValueStorage(false),
        NewParameterCache(measurement, ZData::DataParameterCacheType::ParameterMeasurement), measurement);
    set->SetDataSetIsVisible(!hidden);
    return set;
}

ZAggregateDataSet* ZDataParameterMeasurementSupport::FindAggregate(
    const ZDataMeasurement* measurement, const ExperimentUID& setID)
{
    if (!measurement)
        return nullptr;
    // The lookups do not change the measurement.
    ZDataSet* set = const_cast<ZDataMeasurement*>(measurement)->GetDataSet(setID);
    return set ? dynamic_cast<ZAggregateDataSet*>(set->GetAggregateDataSet()) : nullptr;
}

unsigned int ZDataParameterMeasurementSupport::SetAggregateDataSetUsesRunMappingForTrialData(
    ZDataMeasurement* measurement, const ExperimentUID& setID, bool use)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    if (!aggregate)
        return NoSuchAggregate;
    aggregate->SetUsesRunMappingForTrialData(use);
    return 0;
}

unsigned int ZDataParameterMeasurementSupport::AddDataSetToAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate ? unsigned(aggregate->AddDataSet(dataSetID)) : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::AddDataSetsToAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const QList<ExperimentUID>& dataSetIDs)
{
    if (dataSetIDs.isEmpty())
        return 0;
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    if (!aggregate)
        return NoSuchAggregate;
    unsigned int result = 0;
    for (const ExperimentUID& id : dataSetIDs) {
        const unsigned int one = aggregate->AddDataSet(id);
        if (one != 0)
            result = one;
    }
    return result;
}

unsigned int ZDataParameterMeasurementSupport::AddGroupDataSetsToAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, DataGroup group)
{
    if (!measurement || !measurement->GetDataSet(setID))
        return NoSuchAggregate;
    if (ZData::DataSourceType::IsTrialParameterDataSource(measurement->GetDataSourceType())) {
        ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
        return aggregate ? unsigned(aggregate->AddTrialData()) : NoSuchAggregate;
    }
    ZDataMeasurement::NumberToSetID ordered;
    measurement->GetOrderedDataSetIDListOfGroup(ordered, group, ZData::DataSetFilter::AllButAuto);
    if (ordered.isEmpty())
        return EmptyGroup;
    return AddDataSetsToAggregateDataSet(measurement, setID, ordered.values());
}

unsigned int ZDataParameterMeasurementSupport::RemoveDataSetFromAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID,
    bool keepForRecovery)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate ? unsigned(aggregate->RemoveDataSet(dataSetID, keepForRecovery)) : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::RemoveDataSetsFromAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const QList<ExperimentUID>& dataSetIDs,
    bool keepForRecovery)
{
    if (dataSetIDs.isEmpty())
        return EmptyRemovalList;
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    if (!aggregate)
        return NoSuchAggregate;
    // Callers take 17 as "all removed".
    unsigned int result = EmptyRemovalList;
    for (const ExperimentUID& id : dataSetIDs) {
        const unsigned int one = aggregate->RemoveDataSet(id, keepForRecovery);
        if (one != 0)
            result = one;
    }
    return result;
}

unsigned int ZDataParameterMeasurementSupport::RemoveAllDataSetsFromAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate ? unsigned(aggregate->RemoveAllDataSets()) : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::RecoverDataSetFromAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate ? unsigned(aggregate->RecoverDataSet(dataSetID)) : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::UpdateDataSetOfAggregateDataSet(
    ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate ? unsigned(aggregate->UpdateDataSet(dataSetID)) : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::SetAggregateDataSetRemoved(
    ZDataMeasurement* measurement, const ExperimentUID& setID, bool removed)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    if (!aggregate)
        return NoSuchAggregate;
    aggregate->SetDataSetIsRemoved(removed);
    return 0;
}

unsigned int ZDataParameterMeasurementSupport::AggregateDataSetContainsDataSet(
    const ZDataMeasurement* measurement, const ExperimentUID& setID, const ExperimentUID& dataSetID)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    return aggregate && aggregate->ContainsDataSet(dataSetID) ? 0 : NoSuchAggregate;
}

unsigned int ZDataParameterMeasurementSupport::GetAggregateDataSetList(
    const ZDataMeasurement* measurement, const ExperimentUID& setID, QList<ExperimentUID>& dataSetIDs)
{
    ZAggregateDataSet* aggregate = FindAggregate(measurement, setID);
    if (!aggregate)
        return NoSuchAggregate;
    aggregate->GetAggregateDataSetList(dataSetIDs);
    return 0;
}

void ZDataParameterMeasurementSupport::SaveAggregateDataSets(
    ZDataMeasurement* measurement, QDomElement& element)
{
    if (!measurement)
        return;
    ZDataMeasurement::NumberToSetID ordered;
    measurement->GetOrderedDataSetIDListOfGroup(
        ordered, ZData::DataParameter::DataGroup::ParameterAggregate, ZData::DataSetFilter::AllButAuto);
    QDomDocument document = element.ownerDocument();
    for (const ExperimentUID& id : ordered) {
        ZDataSet* set = measurement->GetDataSet(id);
        if (!set || !set->IsSaved())
            continue;
        QDomElement child = document.createElement(QStringLiteral("DataSet"));
        set->Save(child);
        element.appendChild(child);
    }
}
