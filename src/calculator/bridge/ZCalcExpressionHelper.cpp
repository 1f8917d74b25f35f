#include "calculator/bridge/ZCalcExpressionHelper.h"

#include "calculator/ZCalculatorLog.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/bridge/IImportRepository.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcExpressionInfoFlags.h"
#include "calculator/parser/ZCalcValidator.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IImmediateCalculation.h"
#include "datarepository/interfaces/IModelRangeMeasurement.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/repository/ZDataRepository.h"

#include "base/format/ZNumberFormatter.h"

namespace ZCalcExpressionHelperNs {

bool IsCalculatedType(ZData::DataSourceType::Enum type)
{
    return ZData::DataSourceType::IsCalculationDerived(type);
}

ZData::IDataSource* Source(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    return repository && !id.isNull() ? repository->GetDataSource(id) : nullptr;
}

} // namespace ZCalcExpressionHelperNs

namespace Ns = ZCalcExpressionHelperNs;

ZData::ICommonCalculationSource* ZCalcExpressionHelper::GetCalculationSide(ZData::IDataSource* source)
{
    if (source == nullptr || !Ns::IsCalculatedType(source->GetDataSourceType()))
        return nullptr;
    return dynamic_cast<ZData::ICommonCalculationSource*>(source);
}

// ---------------------------------------------------------------- creating and connecting

ZData::IDataSource* ZCalcExpressionHelper::CreateCalculationDataSource(const QString& name,
    ZCalcParserLib::ResultType resultType, ASTNode* root, unsigned long behaviorFlags,
    unsigned long measurementFlags, bool commit)
{
    using namespace ZCalcParserLib;
    ZDataRepository* repository = ZDataRepository::Instance();
    if (repository == nullptr)
        return nullptr;
    const bool ownsMeasurements
        = (behaviorFlags & 0x80u) != 0 || ZCalcExpressionInfoFlags::OwnsAnyMeasurement(measurementFlags);
    ZData::IDataSource* source = nullptr;
    if (ownsMeasurements) {
        // Not listed until committed, as the repository's other calculated sources.
        ZData::DataSourceType::Enum type = ZData::DataSourceType::Calculation;
        if (resultType == kResultRunParameter || resultType == kResultRunParameterCalc)
            type = ZData::DataSourceType::RunParameterCalculation;
        else if (resultType == kResultTrialParameter || resultType == kResultTrialParameterCalc)
            type = ZData::DataSourceType::TrialParameterCalculation;
        source = repository->CreateCalculationMeasurement(name, type, ZData::NullDataSourceID);
        if (source == nullptr)
            qCWarning(lcCalculator) << "no calculation can be created for" << name;
    } else if (behaviorFlags & kBehaviorModelRange) {
        source = repository->CreateModelRange(name, 0.0, 0.0, 0);
    } else {
        // A single value: a calculated constant that follows its expression.
        source = repository->CreateImmediateCalculation(name, ZData::NullDataSourceID);
    }
    if (source != nullptr && !ownsMeasurements && !(behaviorFlags & kBehaviorModelRange) && root != nullptr
        && root->evalState == kEvalDone) {
        if (auto* single = dynamic_cast<ZData::ISingleValueDataSource*>(source))
            single->SetDataValue(ZDataValue(root->value));
    }
    if (source != nullptr && commit)
        CommitCalculationDataSource(source, root);
    return source;
}

ExperimentUID ZCalcExpressionHelper::CommitCalculationDataSource(ZData::IDataSource* source, ASTNode* root)
{
    ZData::IRepository* repository = ZData::Repository();
    if (source == nullptr || repository == nullptr)
        return ZData::NullDataSourceID;
    if (!repository->AddDataSource(source))
        return ZData::NullDataSourceID;
    const ExperimentUID id = source->GetDataSourceEUID();
    if (!id.isNull() && root != nullptr
        && (root->nodeType == ZCalcParserLib::kNodeAssignment
            || root->nodeType == ZCalcParserLib::kNodeBadAssignment)
        && root->left.sym != nullptr)
        root->left.sym->dataSourceId = id;
    return id;
}

ZData::IDataSource* ZCalcExpressionHelper::GetCalculationDataSource(const ExperimentUID& id)
{
    return Ns::Source(id);
}

ZData::IDataSource* ZCalcExpressionHelper::RestoreCalculationDataSource(const ExperimentUID& id)
{
    return RecoverCalculationDataSource(id) ? Ns::Source(id) : nullptr;
}

bool ZCalcExpressionHelper::RecoverCalculationDataSource(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    return repository != nullptr && !id.isNull() && repository->RecoverDataSource(id);
}

ZData::IDataSource* ZCalcExpressionHelper::ReconnectToDataSource(
    const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression, bool reevaluate)
{
    ZData::IDataSource* source = Ns::Source(id);
    ZData::ICommonCalculationSource* side = GetCalculationSide(source);
    if (side == nullptr)
        return nullptr;
    switch (source->GetDataSourceType()) {
    case ZData::DataSourceType::Calculation:
    case ZData::DataSourceType::RunParameterCalculation:
    case ZData::DataSourceType::TrialParameterCalculation:
        side->SetCalculationExpression(expression, false, true);
        if (reevaluate)
            ReevaluateMeasurementExpression(id, expression);
        return source;
    case ZData::DataSourceType::ModelRange:
    case ZData::DataSourceType::ImmediateCalculation:
        side->SetCalculationExpression(expression, true, true);
        return source;
    default:
        return nullptr;
    }
}

void ZCalcExpressionHelper::SetCalculationMeasurementExpression(
    ZData::IDataSource* source, ZCalculationSupport::ICalculationExpression* expression)
{
    if (source == nullptr)
        return;
    if (ZData::ICommonCalculationSource* side = GetCalculationSide(source))
        side->SetCalculationExpression(expression, true, false);
    if (expression != nullptr && !expression->PrefersToBeVisible())
        source->SetVisible(false);
}

int ZCalcExpressionHelper::ReconcileExpressionSymbolDataSourceID(const ExperimentUID& id, symbol* sym)
{
    if (sym == nullptr || sym->name == nullptr)
        return 0;
    const QString name = QString::fromUtf8(sym->name);
    if (ZData::IDataSource* source = Ns::Source(id); source && source->GetLongName() == name)
        return 1;
    if (ZData::IDataSource* own = Ns::Source(sym->dataSourceId); own && own->GetLongName() == name)
        return 2;
    return 0;
}

// ---------------------------------------------------------------- evaluation

void ZCalcExpressionHelper::ReevaluateMeasurementExpression(
    const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression)
{
    // The calculated measurement's own interface (re-evaluation, abort,
    // bundle diagram) is not offered by the repository yet: nothing to do.
    (void)id;
    (void)expression;
}

void ZCalcExpressionHelper::ReevaluateModelRangeExpression(
    const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression)
{
    (void)expression;
    ZData::IRepository* repository = ZData::Repository();
    if (repository == nullptr || id.isNull())
        return;
    if (auto* range = dynamic_cast<ZData::IModelRangeMeasurement*>(repository->GetDataMeasurement(id)))
        range->UpdateModelRange();
}

void ZCalcExpressionHelper::AbortExpressionEvaluation(const ExperimentUID& id)
{
    (void)id;
}

// ---------------------------------------------------------------- removal, names and morphing

bool ZCalcExpressionHelper::RemoveCalculationDataSource(const ExperimentUID& id, bool keepForRecovery)
{
    ZData::IRepository* repository = ZData::Repository();
    if (id.isNull() || repository == nullptr)
        return false;
    if (ZData::ICommonCalculationSource* side = GetCalculationSide(repository->GetDataSource(id)))
        side->SetCalculationExpression(nullptr, true, false);
    return repository->RemoveDataSource(id, keepForRecovery);
}

bool ZCalcExpressionHelper::RemoveCalculationDataSets(const ExperimentUID& id)
{
    // The data control of calculated sources is not offered by the
    // repository yet.
    (void)id;
    return false;
}

bool ZCalcExpressionHelper::NotifyNameChanged(const ExperimentUID& id, const QString& name)
{
    ZData::IDataSource* source = Ns::Source(id);
    if (source == nullptr)
        return false;
    source->SetLongName(name);
    return true;
}

bool ZCalcExpressionHelper::NotifyCalculationIsMorphing(
    const ExperimentUID& oldId, const ExperimentUID& newId, const char* newName, bool restore, bool keepName)
{
    ZData::IDataSource* old = Ns::Source(oldId);
    if (old == nullptr)
        return false;
    const ZData::DataSourceType::Enum type = old->GetDataSourceType();
    if (type != ZData::DataSourceType::Calculation && type != ZData::DataSourceType::ModelRange
        && type != ZData::DataSourceType::ImmediateCalculation)
        return false;
    ZData::ICommonCalculationSource* side = GetCalculationSide(old);
    if (side == nullptr)
        return false;
    side->NotifyCalculationMorphing(newId, restore);
    side->SetCalculationExpression(nullptr, true, false);
    if (newName != nullptr && !keepName) {
        if (ZData::IDataSource* source = Ns::Source(newId))
            source->SetLongName(QString::fromUtf8(newName));
    }
    return true;
}

bool ZCalcExpressionHelper::NotifyExpressionTextChanged(const ExperimentUID& id)
{
    ZData::ICommonCalculationSource* side = GetCalculationSide(Ns::Source(id));
    if (side == nullptr)
        return false;
    side->NotifyExpressionTextChanged();
    return true;
}

bool ZCalcExpressionHelper::PrepareForMorphing(const ExperimentUID& oldId, ZData::IDataSource* newSource)
{
    ZData::IDataSource* old = Ns::Source(oldId);
    if (old == nullptr || newSource == nullptr)
        return false;
    if (!newSource->CanChangeGenericType() || !newSource->CanChangeBaseUnit())
        return true;
    const ZData::GenericMeasurementType::Enum generic = old->GetGenericMeasurementType();
    const ZData::UnitType::Enum unit = old->GetBaseUnit();
    if (generic == ZData::GenericMeasurementType::Custom
        || (generic == ZData::GenericMeasurementType::Unknown && ZData::UnitType::IsCustomUnitType(unit)))
        newSource->SetGenericTypeAndCustomUnit(generic, old->GetDefaultUnitString(), false);
    else
        newSource->SetGenericTypeAndBaseUnit(generic, unit, true, false);
    return true;
}

// ---------------------------------------------------------------- questions

bool ZCalcExpressionHelper::GetDataSourceType(const ExperimentUID& id, ZData::DataSourceType::Enum& type)
{
    if (ZData::IDataSource* source = Ns::Source(id)) {
        type = source->GetDataSourceType();
        return true;
    }
    for (ZCalcParserLib::IImportRepository* import :
        ZCalcParserLib::IImportRepository::GetImportRepositories())
        if (import->GetDataSourceType(id, type))
            return true;
    return false;
}

int ZCalcExpressionHelper::GetNumDataSourceSets(const ExperimentUID& id, bool& tracksRuns)
{
    if (ZData::IDataSource* source = Ns::Source(id)) {
        tracksRuns = source->DataSetsTrackRuns();
        ZData::IDataMeasurement* measurement = ZData::Repository()->GetDataMeasurement(id);
        return measurement ? static_cast<int>(measurement->GetNumberOfDataSets(ZData::DataSetFilter::All))
                           : 0;
    }
    for (ZCalcParserLib::IImportRepository* import :
        ZCalcParserLib::IImportRepository::GetImportRepositories()) {
        int count = 0;
        bool tracks = false;
        if (import->GetNumDataSourceSets(id, count, tracks)) {
            tracksRuns = tracks;
            return count;
        }
    }
    tracksRuns = false;
    return 0;
}

ZCalcParserLib::ResultType ZCalcExpressionHelper::GetResultType(const ExperimentUID& id, bool assigns)
{
    using namespace ZCalcParserLib;
    ZData::IDataSource* source = Ns::Source(id);
    if (source == nullptr)
        return kResultNone;
    switch (source->GetDataSourceType()) {
    case ZData::DataSourceType::ImmediateCalculation:
        return assigns ? kResultAssignedSingleValue : kResultSingleValue;
    case ZData::DataSourceType::Calculation:
        return assigns ? kResultAssignedDataSet : kResultDataSet;
    case ZData::DataSourceType::ModelRange:
        return assigns ? kResultAssignedModelRange : kResultModelRange;
    default:
        return kResultNone;
    }
}

bool ZCalcExpressionHelper::IsMeasurementType(ZData::IDataSource* source, bool& isModelRange)
{
    if (source == nullptr || !ZData::DataSourceType::IsDataMeasurement(source->GetDataSourceType()))
        return false;
    isModelRange = source->GetDataSourceType() == ZData::DataSourceType::ModelRange;
    return true;
}

bool ZCalcExpressionHelper::FormatCalculationValue(const ExperimentUID& id, double value, QString& text)
{
    ZData::IDataSource* source = Ns::Source(id);
    if (source == nullptr)
        return false;
    text = source->GetNumberFormatter().GetTextualRepresentation(value);
    return true;
}

bool ZCalcExpressionHelper::GetSourceNumberFormatter(const ExperimentUID& id, ZNumberFormatter& formatter)
{
    ZData::IDataSource* source = Ns::Source(id);
    if (source == nullptr)
        return false;
    formatter = source->GetNumberFormatter();
    return true;
}

// ---------------------------------------------------------------- dependencies

void ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(
    const ZCalcNodeArray& referenceNodes, QList<ZExpressionDataDependencyInfo>& dependencies)
{
    using namespace ZCalcParserLib;
    dependencies.clear();
    ZData::IRepository* repository = ZData::Repository();
    for (int i = 0; i < referenceNodes.GetNodeCount(); ++i) {
        ASTNode* node = const_cast<ASTNode*>(referenceNodes[i]);
        if (node == nullptr)
            continue;
        ExperimentUID sourceId;
        const ASTNode* qualifier = nullptr;
        if (node->nodeType == kNodeTransform) {
            if (node->left.transform == nullptr)
                continue;
            sourceId = node->left.transform->GetDataSourceID();
        } else {
            if (node->left.sym == nullptr)
                continue;
            sourceId = node->left.sym->dataSourceId;
            if (node->nodeType == kNodeReference && node->right.node != nullptr
                && node->right.node->nodeType == kNodeRunQualifier)
                qualifier = node->right.node;
        }
        if (sourceId.isNull())
            continue;
        ZExpressionDataDependencyInfo entry;
        entry.sourceId = sourceId;
        if (qualifier != nullptr) {
            entry.unit = qualifier->left.integer;
            const ASTNode* group = qualifier->right.node;
            if (group != nullptr && group->nodeType == kNodeDataGroupQualifier) {
                const auto dataGroup
                    = static_cast<ZData::DataParameter::DataGroup::Enum>(group->left.integer);
                const auto number = static_cast<unsigned int>(group->right.integer);
                if (repository != nullptr && repository->GetDataMeasurement(sourceId) != nullptr) {
                    entry.dataSetId = repository->GetDataSetIDFromDataGroupID(sourceId, dataGroup, number);
                } else {
                    for (IImportRepository* import : IImportRepository::GetImportRepositories()) {
                        ExperimentUID dataSet;
                        if (import->GetDataSetIDFromGroupInfo(sourceId, dataGroup, number, dataSet)) {
                            entry.dataSetId = dataSet;
                            break;
                        }
                    }
                }
            }
        }
        int index = -1;
        for (int k = 0; k < dependencies.size(); ++k) {
            const ZExpressionDataDependencyInfo& known = dependencies[k];
            if (known.sourceId == entry.sourceId && known.unit == entry.unit
                && known.dataSetId == entry.dataSetId) {
                index = k;
                break;
            }
        }
        if (index < 0) {
            index = dependencies.size();
            dependencies.append(entry);
        }
        node->evalState = kEvalInput;
        SetNodeInputIndex(node, static_cast<uint32_t>(index));
    }
}
