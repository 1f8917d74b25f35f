// The data summary tree: the repository walks a caller's definition and
// lists the sensors, sources, data sets and parameters that exist now.

#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/repository/ZDataRepository.h"

#include "calculator/api/ICalculationExpression.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/calculations/ZImmediateCalculation.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IVideoAnalysisMeasurement.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

#include <QtDebug>

namespace ZDataRepositorySummaryNs {

constexpr int kExpansionPortSensorID = 33002;
constexpr quint32 kListedParameterBit = 0x1;

// The walk's visibility test for the main lists.
bool PassesStandardTest(ZDataSource* source, DataSummaryFilter::Enum filter)
{
    switch (filter) {
    case DataSummaryFilter::VisibleOnly:
        return source->GetVisible() && !source->GetInternal();
    case DataSummaryFilter::HiddenOnly:
        return !source->GetVisible() && !source->GetInternal();
    case DataSummaryFilter::NotInternal:
        return !source->GetInternal();
    default:
        return true;
    }
}

// The test of the calculation, constant and video-analysis groups: a hidden
// source counts there unless only visible ones are asked for.
bool PassesGroupTest(ZDataSource* source, DataSummaryFilter::Enum filter)
{
    if (filter == DataSummaryFilter::VisibleOnly)
        return source->GetVisible() && !source->GetInternal();
    if (filter == DataSummaryFilter::HiddenOnly || filter == DataSummaryFilter::NotInternal)
        return !source->GetInternal();
    return true;
}

bool IsExcluded(ZDataSource* source, const QList<ZData::GenericMeasurementType::Enum>& excluded)
{
    return excluded.contains(source->GetGenericMeasurementType());
}

Drovek::ISensor* SensorOf(ZDataSource* source)
{
    auto* measurement = dynamic_cast<ZSensorMeasurement*>(source);
    return measurement ? measurement->GetSensor() : nullptr;
}

// The tracked object of a video-analysis measurement; null for other sources.
ZData::IAnalysisObjectInfo* AnalysisObjectOf(ZDataSource* source)
{
    auto* analysis
        = dynamic_cast<ZData::IVideoAnalysisMeasurement*>(source ? source->GetIDataSource() : nullptr);
    return analysis ? analysis->GetAnalysisObjectInfo() : nullptr;
}

bool IsType(ZDataSource* source, std::initializer_list<int> types)
{
    const int type = source->GetDataSourceType();
    for (int wanted : types) {
        if (type == wanted)
            return true;
    }
    return false;
}

// The source types a category lists; empty for the other types.
QList<int> CategoryTypes(ZDataSummaryType::Enum type)
{
    switch (type) {
    case ZDataSummaryType::IndexCategory:
        return { 1006 };
    case ZDataSummaryType::ClockCategory:
        return { 1002 };
    case ZDataSummaryType::FrequencyCategory:
        return { 1008 };
    case ZDataSummaryType::UserEnteredCategory:
        return { 1001 };
    case ZDataSummaryType::CalculationsCategory:
        return { 101, 1005, 1007 };
    case ZDataSummaryType::CalculationOnlyCategory:
        return { 1007 };
    case ZDataSummaryType::ExperimentConstantsCategory:
        return { 100 };
    case ZDataSummaryType::VideoCategory:
        return { 200 };
    case ZDataSummaryType::VideoSnapshotCategory:
        return { 202 };
    case ZDataSummaryType::VideoAnalysisCategory:
        return { 1009 };
    case ZDataSummaryType::HistogramCategory:
        return { 1010 };
    case ZDataSummaryType::TrialParameterSourcesCategory:
        return { 1015, 1017 };
    case ZDataSummaryType::RunParameterSourcesCategory:
        return { 1014, 1016 };
    case ZDataSummaryType::SenseAndControlCategory:
        return { 1013 };
    default:
        return {};
    }
}

// A parameter source is listed under its category only when its parameter
// is marked for it.
bool ParameterIsListed(ZDataSource* source)
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::Enum(0);
    return parameters && parameters->GetDataParameterAttributes(source->GetDataSourceEUID(), attributes) == 0
        && (quint32(attributes) & kListedParameterBit) != 0;
}

// What an immediate calculation's expression makes it: an equation, a
// calculated constant, or neither while no expression is attached.
enum class ImmediateKind { NoExpression, Equation, Constant };

ImmediateKind KindOfImmediate(ZDataSource* source)
{
    auto* immediate = dynamic_cast<ZImmediateCalculation*>(source);
    ZCalculationSupport::ICalculationExpression* expression
        = immediate ? immediate->GetCalculationExpression() : nullptr;
    if (!expression)
        return ImmediateKind::NoExpression;
    return expression->IsClassifiedAsAnEquation() ? ImmediateKind::Equation : ImmediateKind::Constant;
}

} // namespace ZDataRepositorySummaryNs

// ---- entry points ----------------------------------------------------------------

void ZDataRepository::GetDataSummaryList(ZDataSummary& root, const ZDataSummaryDefinition& definition,
    DataSummaryFilter::Enum filter, ZData::DataSetFilter::Enum setFilter,
    ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit,
    const QList<ZData::GenericMeasurementType::Enum>& excluded)
{
    root.Clear();
    const SummaryFilters filters { filter, setFilter, generic, unit, excluded };
    ConstructDataSummaryGroup(&root, &definition, filters);
}

void ZDataRepository::GetStockMeasurementGroupDefinition(ZDataSummaryDefinition& definition) const
{
    definition.Clear();
    definition.AddChildGroup(ZDataSummaryType::SensorsButExpansionPort)
        ->AddChildGroup(ZDataSummaryType::DataSource);
    definition.AddChildGroup(ZDataSummaryType::ExpansionPort)->AddChildGroup(ZDataSummaryType::DataSource);
    ZDataSummaryDefinition* video = definition.AddChildGroup(ZDataSummaryType::VideoAnalysisCategory);
    ZDataSummaryDefinition* object = video->AddChildGroup(ZDataSummaryType::AnalysisObject);
    object->AddChildGroup(ZDataSummaryType::DataSource);
    object->AddChildGroup(ZDataSummaryType::HiddenSourcesCategory)
        ->AddChildGroup(ZDataSummaryType::DataSource);
    definition.AddChildGroup(ZDataSummaryType::UserEnteredCategory)
        ->AddChildGroup(ZDataSummaryType::DataSource);
    definition.AddChildGroup(ZDataSummaryType::SenseAndControlCategory)
        ->AddChildGroup(ZDataSummaryType::DataSource);
    ZDataSummaryDefinition* calculations = definition.AddChildGroup(ZDataSummaryType::CalculationsCategory);
    calculations->AddChildGroup(ZDataSummaryType::CalcEquations);
    calculations->AddChildGroup(ZDataSummaryType::CalcConstants);
    calculations->AddChildGroup(ZDataSummaryType::ExperimentConstants);
    definition.AddChildGroup(ZDataSummaryType::HistogramCategory)
        ->AddChildGroup(ZDataSummaryType::DataSource);
    definition.AddChildGroup(ZDataSummaryType::ClockCategory)->AddChildGroup(ZDataSummaryType::DataSource);
}

// ---- predicates -------------------------------------------------------------------------

bool ZDataRepository::SensorHasMeasurementWithDataSets(Drovek::ISensor* sensor) const
{
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement
            || ZDataRepositorySummaryNs::SensorOf(source) != sensor)
            continue;
        auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
        if (measurement && measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto) > 0)
            return true;
    }
    return false;
}

bool ZDataRepository::SensorHasMeasurementWithGenericTypeAndUnitFamily(
    Drovek::ISensor* sensor, ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit) const
{
    if (generic == ZData::GenericMeasurementType::Enum(-1))
        return true;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement
            || ZDataRepositorySummaryNs::SensorOf(source) != sensor
            || source->GetGenericMeasurementType() != generic)
            continue;
        if (unit == ZData::UnitType::Enum(-1)
            || ZUnitManager::UnitsAreConvertable(source->GetDefaultUnit(), unit))
            return true;
    }
    return false;
}

bool ZDataRepository::SourceMatchesGenericMeasurementTypeAndUnitFamily(ZDataSummary* node,
    ZDataSource* source, ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit)
{
    if (generic == ZData::GenericMeasurementType::Enum(-1))
        return true;
    if (source == nullptr || source->GetGenericMeasurementType() != generic)
        return false;
    const ZData::UnitType::Enum base = source->GetBaseUnit();
    if (unit == ZData::UnitType::Enum(-1) || ZUnitManager::UnitsAreInSameGroup(unit, base))
        return true;
    // A user's own unit matches by its text.
    const ZData::UnitType::Enum custom = ZData::UnitType::Enum(0x8000);
    return generic == ZData::GenericMeasurementType::Enum(0) && unit == custom && base == custom && node
        && source->GetDefaultUnitString() == node->GetContextText();
}

bool ZDataRepository::ConstantsHasMeasurementWithGenericTypeAndUnitFamily(ZDataSummary* node,
    DataSummaryFilter::Enum filter, ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit,
    ZData::DataSourceType::Enum kind) const
{
    using namespace ZDataRepositorySummaryNs;
    const bool constants
        = kind == ZData::DataSourceType::ExperimentalConstant || kind == ZData::DataSourceType::Enum(0);
    const bool calculated
        = kind == ZData::DataSourceType::ImmediateCalculation || kind == ZData::DataSourceType::Enum(0);
    if (!constants && !calculated)
        return false;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted() || !PassesGroupTest(source, filter))
            continue;
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        // Immediate calculations count once their expression says they are no equation.
        const bool counts = (constants && type == ZData::DataSourceType::ExperimentalConstant)
            || (calculated && type == ZData::DataSourceType::ImmediateCalculation
                && KindOfImmediate(source) == ImmediateKind::Constant);
        if (!counts)
            continue;
        if (SourceMatchesGenericMeasurementTypeAndUnitFamily(node, source, generic, unit))
            return true;
    }
    return false;
}

// ---- the walk -----------------------------------------------------------------------------

void ZDataRepository::AddSourceSummaryNode(ZDataSummary* node, ZDataSource* source,
    const ZDataSummaryDefinition* definition, const SummaryFilters& filters)
{
    ZDataSummary* child = node->AddChildNode(ZDataSummaryType::DataSource);
    child->SetDataSource(FaceOf(source));
    ConstructDataSummaryGroup(child, definition, filters);
}

void ZDataRepository::ConstructDataSummaryGroup(
    ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters)
{
    if (node == nullptr || definition == nullptr || definition->GetSummaryType() == ZDataSummaryType::Invalid)
        return;
    for (int k = 0; k < definition->GetChildCount(); ++k) {
        const ZDataSummaryDefinition* child = definition->GetChildAtIndex(k);
        const ZDataSummaryType::Enum type = child->GetSummaryType();
        switch (type) {
        case ZDataSummaryType::Sensor:
            ConstructSensorSummaryNodes(node, child, filters, false);
            break;
        case ZDataSummaryType::SensorsButExpansionPort:
            ConstructSensorSummaryNodes(node, child, filters, true);
            break;
        case ZDataSummaryType::ExpansionPort: {
            Drovek::IDrovek* hub = Drovek::Hardware();
            Drovek::ISensor* port
                = hub ? hub->GetSensor(ZDataRepositorySummaryNs::kExpansionPortSensorID) : nullptr;
            if (port && (port->IsSensorTurnedOn() || SensorHasMeasurementWithDataSets(port))
                && SensorHasMeasurementWithGenericTypeAndUnitFamily(port, filters.mGeneric, filters.mUnit)) {
                ZDataSummary* portNode = node->AddChildNode(ZDataSummaryType::ExpansionPort);
                portNode->SetSensor(port);
                ConstructDataSummaryGroup(portNode, child, filters);
            }
            break;
        }
        case ZDataSummaryType::VideoSensor: {
            Drovek::IDrovek* hub = Drovek::Hardware();
            if (hub == nullptr)
                break;
            for (Drovek::IVideoSensor* video : hub->GetAllVideoSensors()) {
                ZDataSummary* videoNode = node->AddChildNode(ZDataSummaryType::VideoSensor);
                videoNode->SetVideoSensor(video);
                ConstructDataSummaryGroup(videoNode, child, filters);
            }
            break;
        }
        case ZDataSummaryType::AnalysisObject:
        case ZDataSummaryType::DataParameterReference:
            break;
        case ZDataSummaryType::CalcEquations:
            ConstructCalcEquationDataSummaryGroup(node, child, type, filters);
            break;
        case ZDataSummaryType::CalcConstants:
            ConstructCalcConstantDataSummaryGroup(node, child, type, filters);
            break;
        case ZDataSummaryType::ExperimentConstants:
            ConstructExpConstDataSummaryGroup(node, child, type, false, filters);
            break;
        case ZDataSummaryType::ImmediateCalculations:
            ConstructExpConstDataSummaryGroup(node, child, type, true, filters);
            break;
        case ZDataSummaryType::DataSource:
            ConstructMeasurementSummaryNodes(node, child, filters);
            break;
        case ZDataSummaryType::DataSet:
            ConstructDataSetSummaryNodes(node, filters);
            break;
        case ZDataSummaryType::VideoAnalysisCategory:
            ConstructVideoAnalysisSummaryGroup(node, child, type, filters);
            break;
        case ZDataSummaryType::SystemTrialParametersCategory:
        case ZDataSummaryType::SystemRunParametersCategory:
            ConstructSystemDataParamSummaryGroup(node, child);
            break;
        case ZDataSummaryType::HiddenSourcesCategory:
            ConstructHiddenSourcesSummaryGroup(node, child, filters);
            break;
        default: {
            if (!ZDataSummaryType::IsCategoryType(type))
                break;
            QString name;
            switch (type) {
            case ZDataSummaryType::IndexCategory:
                name = d->names.mIndexGroupName;
                break;
            case ZDataSummaryType::ClockCategory:
                name = d->names.mClockGroupName;
                break;
            case ZDataSummaryType::FrequencyCategory:
                name = d->names.mFrequencyGroupName;
                break;
            case ZDataSummaryType::UserEnteredCategory:
                name = d->names.mUserEnteredDataGroupName;
                break;
            case ZDataSummaryType::CalculationsCategory:
            case ZDataSummaryType::CalculationOnlyCategory:
                name = d->names.mCalculationsGroupName;
                break;
            case ZDataSummaryType::ExperimentConstantsCategory:
                name = d->names.mExperimentConstantsGroupName;
                break;
            case ZDataSummaryType::VideoCategory:
            case ZDataSummaryType::VideoSnapshotCategory:
                name = d->names.mVideoGroupName;
                break;
            case ZDataSummaryType::HistogramCategory:
                name = d->names.mHistogramGroupName;
                break;
            case ZDataSummaryType::TrialParameterSourcesCategory:
                name = QStringLiteral("!Trial Parameters!");
                break;
            case ZDataSummaryType::RunParameterSourcesCategory:
                name = QStringLiteral("!Run Parameters!");
                break;
            case ZDataSummaryType::SenseAndControlCategory:
                name = d->names.mSenseAndControlGroupName;
                break;
            default:
                break;
            }
            ZDataSummary* category = node->AddChildNode(type);
            category->SetCategory(new ZDataSummaryCategory { name, nullptr });
            ConstructDataSummaryGroup(category, child, filters);
            break;
        }
        }
    }
}

void ZDataRepository::ConstructSensorSummaryNodes(ZDataSummary* node, const ZDataSummaryDefinition* child,
    const SummaryFilters& filters, bool leaveOutExpansionPort)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return;
    for (Drovek::ISensor* sensor : hub->GetSensors()) {
        const int id = sensor->GetSensorID();
        if (id == 221 || id == 266 || id == 1129 || id == 2055)
            continue;
        if (leaveOutExpansionPort && sensor->IsOstrelExpansionPortSensor())
            continue;
        if (!sensor->IsSensorTurnedOn() && !SensorHasMeasurementWithDataSets(sensor))
            continue;
        if (!SensorHasMeasurementWithGenericTypeAndUnitFamily(sensor, filters.mGeneric, filters.mUnit))
            continue;
        ZDataSummary* sensorNode = node->AddChildNode(ZDataSummaryType::Sensor);
        sensorNode->SetSensor(sensor);
        ConstructDataSummaryGroup(sensorNode, child, filters);
    }
}

void ZDataRepository::ConstructMeasurementSummaryNodes(
    ZDataSummary* node, const ZDataSummaryDefinition* child, const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    const ZDataSummaryType::Enum parentType = node->GetSummaryType();
    // The standard tests of a listed source.
    const auto listable = [&](ZDataSource* source) {
        return PassesStandardTest(source, filters.mFilter) && !source->IsDeleted()
            && SourceMatchesGenericMeasurementTypeAndUnitFamily(node, source, filters.mGeneric, filters.mUnit)
            && !IsExcluded(source, filters.mExcluded);
    };
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    switch (parentType) {
    case ZDataSummaryType::Root:
        for (ZDataSource* source : sources) {
            if (listable(source))
                AddSourceSummaryNode(node, source, child, filters);
        }
        return;
    case ZDataSummaryType::Sensor:
    case ZDataSummaryType::SensorsButExpansionPort:
    case ZDataSummaryType::ExpansionPort:
        for (ZDataSource* source : sources) {
            Drovek::ISensor* sensor = SensorOf(source);
            if (source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement || sensor == nullptr)
                continue;
            const bool belongs = parentType == ZDataSummaryType::ExpansionPort
                ? sensor->IsOstrelExpansionPortSensor()
                : sensor == node->GetSensor();
            if (belongs && listable(source))
                AddSourceSummaryNode(node, source, child, filters);
        }
        return;
    case ZDataSummaryType::VideoSensor:
        // The camera's video and snapshot sources, then its analysis measurements.
        for (ZDataSource* source : sources) {
            auto* video = FaceAs<ZData::IVideoDataSource>(source);
            if (video && IsType(source, { 200, 202 }) && video->GetVideoSensor() == node->GetVideoSensor()
                && listable(source))
                AddSourceSummaryNode(node, source, child, filters);
        }
        for (ZDataSource* source : sources) {
            auto* analysis = FaceAs<ZData::IVideoAnalysisMeasurement>(source);
            if (analysis && IsType(source, { 1009 }) && analysis->GetVideoSensor() == node->GetVideoSensor()
                && listable(source))
                AddSourceSummaryNode(node, source, child, filters);
        }
        return;
    case ZDataSummaryType::AnalysisObject:
        for (ZDataSource* source : sources) {
            if (AnalysisObjectOf(source) == node->GetAnalysisObjectInfo() && IsType(source, { 1009 })
                && listable(source))
                AddSourceSummaryNode(node, source, child, filters);
        }
        return;
    case ZDataSummaryType::HiddenSourcesCategory:
        ConstructHiddenDataSourcesGroup(node, child, filters);
        return;
    case ZDataSummaryType::ClockCategory:
        for (ZDataSource* master :
            { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement }) {
            if (master
                && SourceMatchesGenericMeasurementTypeAndUnitFamily(
                    node, master, filters.mGeneric, filters.mUnit)
                && !IsExcluded(master, filters.mExcluded))
                AddSourceSummaryNode(node, master, child, filters);
        }
        break;
    default:
        break;
    }
    const QList<int> types = CategoryTypes(parentType);
    if (types.isEmpty()) {
        qCDebug(lcDataRepository).noquote() << QStringLiteral(
            "ZDataRepository::ConstructDataSummaryGroup: Unexpected data summary type %1 in data summary")
                                                   .arg(static_cast<int>(parentType));
        return;
    }
    const bool parameterCategory = parentType == ZDataSummaryType::TrialParameterSourcesCategory
        || parentType == ZDataSummaryType::RunParameterSourcesCategory;
    for (ZDataSource* source : sources) {
        if (!types.contains(source->GetDataSourceType()) || source == d->registry.mMasterTimeMeasurement
            || source == d->registry.mMasterDateTimeMeasurement || !listable(source))
            continue;
        if (parameterCategory && !ParameterIsListed(source))
            continue;
        AddSourceSummaryNode(node, source, child, filters);
    }
}

void ZDataRepository::ConstructDataSetSummaryNodes(ZDataSummary* node, const SummaryFilters& filters)
{
    const ZDataSummaryType::Enum parentType = node->GetSummaryType();
    if (parentType == ZDataSummaryType::DataSource) {
        ZData::IDataSource* face = node->GetDataSource();
        auto* measurement = dynamic_cast<ZData::IDataMeasurement*>(face);
        if (measurement == nullptr || !ZData::DataSourceType::IsDataMeasurement(face->GetDataSourceType()))
            return;
        QList<ExperimentUID> sets;
        measurement->GetDataSetIDList(sets, filters.mSetFilter);
        for (const ExperimentUID& set : qAsConst(sets)) {
            ZDataSummary* setNode = node->AddChildNode(ZDataSummaryType::DataSet);
            setNode->SetDataInfo(measurement->GetDataInfo(set));
        }
        return;
    }
    switch (parentType) {
    case ZDataSummaryType::CalcEquations:
    case ZDataSummaryType::UserEnteredCategory:
    case ZDataSummaryType::CalculationsCategory:
    case ZDataSummaryType::CalculationOnlyCategory:
    case ZDataSummaryType::VideoCategory:
    case ZDataSummaryType::VideoSnapshotCategory:
    case ZDataSummaryType::SenseAndControlCategory:
        return;
    default:
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZDataRepository::ConstructDataSummaryGroup: Unexpected data summary "
                              "type %1 in data summary for data set.")
                   .arg(static_cast<int>(parentType));
        return;
    }
}

// ---- group builders -----------------------------------------------------------------------------

void ZDataRepository::ConstructCalcEquationDataSummaryGroup(ZDataSummary* node,
    const ZDataSummaryDefinition* definition, ZDataSummaryType::Enum type, const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    ZDataSummary* group = node->AddChildNode(type);
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        // Model ranges, calculations and immediate calculations that are equations.
        if (source->IsDeleted() || !PassesGroupTest(source, filters.mFilter)
            || IsExcluded(source, filters.mExcluded))
            continue;
        const bool equation = IsType(source, { 1005, 1007 })
            || (IsType(source, { 101 }) && KindOfImmediate(source) == ImmediateKind::Equation);
        if (!equation)
            continue;
        if (filters.mGeneric == ZData::GenericMeasurementType::Enum(-1)
            || filters.mGeneric == source->GetGenericMeasurementType())
            AddSourceSummaryNode(group, source, definition, filters);
    }
}

void ZDataRepository::ConstructCalcConstantDataSummaryGroup(ZDataSummary* node,
    const ZDataSummaryDefinition* definition, ZDataSummaryType::Enum type, const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    if (!ConstantsHasMeasurementWithGenericTypeAndUnitFamily(node, filters.mFilter, filters.mGeneric,
            filters.mUnit, ZData::DataSourceType::ImmediateCalculation))
        return;
    ZDataSummary* group = node->AddChildNode(type);
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (!IsType(source, { 101 }) || source->IsDeleted() || !PassesGroupTest(source, filters.mFilter)
            || IsExcluded(source, filters.mExcluded) || KindOfImmediate(source) != ImmediateKind::Constant)
            continue;
        AddSourceSummaryNode(group, source, definition, filters);
    }
}

void ZDataRepository::ConstructExpConstDataSummaryGroup(ZDataSummary* node,
    const ZDataSummaryDefinition* definition, ZDataSummaryType::Enum type, bool immediate,
    const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    if (!ConstantsHasMeasurementWithGenericTypeAndUnitFamily(node, filters.mFilter, filters.mGeneric,
            filters.mUnit, ZData::DataSourceType::ExperimentalConstant))
        return;
    ZDataSummary* group = node->AddChildNode(type);
    const int wanted = immediate ? ZData::DataSourceType::ImmediateCalculation
                                 : ZData::DataSourceType::ExperimentalConstant;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (source->GetDataSourceType() != wanted || source->IsDeleted()
            || !PassesGroupTest(source, filters.mFilter)
            || !SourceMatchesGenericMeasurementTypeAndUnitFamily(
                group, source, filters.mGeneric, filters.mUnit))
            continue;
        // The excluded list spares experimental constants.
        if (immediate && IsExcluded(source, filters.mExcluded))
            continue;
        AddSourceSummaryNode(group, source, definition, filters);
    }
}

void ZDataRepository::ConstructVideoAnalysisSummaryGroup(ZDataSummary* node,
    const ZDataSummaryDefinition* definition, ZDataSummaryType::Enum type, const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    ZDataSummary* group = node->AddChildNode(type);
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    // The analysis measurements the group may list, in list order.
    QList<ZDataSource*> measurements;
    for (ZDataSource* source : sources) {
        if (IsType(source, { 1009 }) && !source->IsDeleted() && PassesGroupTest(source, filters.mFilter)
            && !IsExcluded(source, filters.mExcluded))
            measurements.append(source);
    }
    for (int k = 0; k < definition->GetChildCount(); ++k) {
        const ZDataSummaryDefinition* child = definition->GetChildAtIndex(k);
        if (child->GetSummaryType() != ZDataSummaryType::AnalysisObject) {
            ZDataSummary* other = group->AddChildNode(child->GetSummaryType());
            ConstructDataSummaryGroup(other, child, filters);
            continue;
        }
        // Each object once, when one of its measurements (this one or a
        // later one) has the wanted generic type.
        QList<ZData::IAnalysisObjectInfo*> listed;
        for (int m = 0; m < measurements.size(); ++m) {
            ZData::IAnalysisObjectInfo* object = AnalysisObjectOf(measurements.at(m));
            if (listed.contains(object))
                continue;
            bool wanted = filters.mGeneric == ZData::GenericMeasurementType::Enum(-1);
            for (int later = m; !wanted && later < measurements.size(); ++later)
                wanted = AnalysisObjectOf(measurements.at(later)) == object
                    && measurements.at(later)->GetGenericMeasurementType() == filters.mGeneric;
            if (!wanted)
                continue;
            ZDataSummary* objectNode = group->AddChildNode(ZDataSummaryType::AnalysisObject);
            objectNode->SetAnalysisObjectInfo(object);
            ConstructDataSummaryGroup(objectNode, child, filters);
            listed.append(object);
        }
    }
}

void ZDataRepository::ConstructHiddenSourcesSummaryGroup(
    ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters)
{
    ZDataSummary* hidden = node->AddChildNode(ZDataSummaryType::HiddenSourcesCategory);
    hidden->SetCategory(new ZDataSummaryCategory { QStringLiteral("!Hidden Sources!"), node });
    SummaryFilters hiddenOnly = filters;
    hiddenOnly.mFilter = DataSummaryFilter::HiddenOnly;
    ConstructDataSummaryGroup(hidden, definition, hiddenOnly);
}

void ZDataRepository::ConstructHiddenDataSourcesGroup(
    ZDataSummary* node, const ZDataSummaryDefinition* definition, const SummaryFilters& filters)
{
    using namespace ZDataRepositorySummaryNs;
    ZDataSummaryCategory* category = node->GetCategory();
    ZDataSummary* related = category ? category->mRelatedNode : nullptr;
    if (related == nullptr || related->GetSummaryType() != ZDataSummaryType::AnalysisObject)
        return;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (!IsType(source, { 1009 }) || !PassesStandardTest(source, filters.mFilter) || source->IsDeleted()
            || IsExcluded(source, filters.mExcluded)
            || AnalysisObjectOf(source) != related->GetAnalysisObjectInfo())
            continue;
        if (filters.mGeneric == ZData::GenericMeasurementType::Enum(-1)
            || filters.mGeneric == source->GetGenericMeasurementType())
            AddSourceSummaryNode(node, source, definition, filters);
    }
}

void ZDataRepository::ConstructSystemDataParamSummaryGroup(
    ZDataSummary* node, const ZDataSummaryDefinition* definition)
{
    const bool runs = definition->GetSummaryType() == ZDataSummaryType::SystemRunParametersCategory;
    const ZData::DataParameter::DataGroup::Enum group
        = runs ? ZData::DataParameter::DataGroup::Run : ZData::DataParameter::DataGroup::Trial;
    ZDataSummary* groupNode = node->AddChildNode(runs ? ZDataSummaryType::SystemRunParametersCategory
                                                      : ZDataSummaryType::SystemTrialParametersCategory);
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    if (parameters == nullptr)
        return;
    QList<ExperimentUID> list;
    parameters->GetDataParameterList(group, list);
    for (const ExperimentUID& parameter : qAsConst(list)) {
        ZData::DataParameter::DataGroup::Enum parameterGroup = group;
        QString name;
        ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::Enum(0);
        if (parameters->GetDataParameterInfo(parameter, parameterGroup, name, attributes) != 0
            || (quint32(attributes) & ZDataRepositorySummaryNs::kListedParameterBit) != 0)
            continue;
        ZDataSummary* parameterNode = groupNode->AddChildNode(ZDataSummaryType::DataParameterReference);
        parameterNode->SetDataParameterReference(
            new ZDataParameterReference { name, static_cast<qint32>(group), parameter });
    }
}
