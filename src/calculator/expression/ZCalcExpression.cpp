#include "calculator/expression/ZCalcExpression.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcInternalExpression.h"
#include "calculator/parser/ZCalcExpressionInfoFlags.h"
#include "calculator/parser/ZCalcStringGenerator.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/transforms/ZCalcTransformHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/interfaces/IDataSource.h"

#include <cmath>
#include <limits>

namespace ZCalcExpressionNs {

bool IsAssignment(const ASTNode* root)
{
    return root != nullptr
        && (root->nodeType == ZCalcParserLib::kNodeAssignment
            || root->nodeType == ZCalcParserLib::kNodeBadAssignment);
}

// The number of a computed value: NaN when imaginary, 0 when empty.
double NumberOf(const ZDataValue& value)
{
    if (value.IsImaginary())
        return std::numeric_limits<double>::quiet_NaN();
    return value.IsEmpty() ? 0.0 : value.GetNumber();
}

} // namespace ZCalcExpressionNs

namespace Ns = ZCalcExpressionNs;

ZCalcExpression::ZCalcExpression()
{
    ZCalcParserLib::InitializeExpressionResultInfo(resultInfo);
    resultInfo.validity = ZCalcParserLib::kValidityEmpty;
}

ZCalcExpression::ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& configuration,
    ASTNode* tree, ZCalcParserLib::ExpressionValidity validity)
{
    Configure(configuration);
    root = tree;
    ZCalcParserLib::InitializeExpressionResultInfo(resultInfo);
    resultInfo.validity = tree ? validity : ZCalcParserLib::kValidityEmpty;
}

ZCalcExpression::ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& configuration,
    ASTNode* tree, const ZCalcParserLib::ExpressionResultInfo& info)
    : resultInfo(info)
{
    Configure(configuration);
    root = tree;
    if (tree == nullptr)
        resultInfo.validity = ZCalcParserLib::kValidityEmpty;
}

ZCalcExpression::ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& configuration,
    ASTNode* tree, const ZCalcParserLib::ExpressionResultInfo& info, const ExperimentUID& source)
    : ZCalcExpression(configuration, tree, info)
{
    dataSourceId = source;
    calculationSource = ZCalcExpressionHelper::GetCalculationDataSource(source);
    CreateEvaluator(config.usesDegrees);
}

ZCalcExpression::~ZCalcExpression()
{
    calculationSource = nullptr;
    if (!dataSourceId.isNull())
        ZCalcExpressionHelper::RemoveCalculationDataSource(dataSourceId, true);
    // The internal expressions go first: their sources' calculations read
    // nodes of this tree.
    DeleteInternalExpressions();
    DestroyRootNode();
    ClearDependencies();
}

void ZCalcExpression::Configure(const ZCalcParserLib::ExpressionConfigurationInfo& source)
{
    config.usesDegrees = source.usesDegrees;
    config.usesDecimalComma = source.usesDecimalComma;
    config.usesTimerMode = source.usesTimerMode;
}

// ---------------------------------------------------------------- tree and symbol

symbol* ZCalcExpression::GetAssignmentSymbol() const
{
    return Ns::IsAssignment(root) ? root->left.sym : nullptr;
}

QByteArray ZCalcExpression::GetCalcName() const
{
    if (symbol* sym = GetAssignmentSymbol())
        return sym->name ? QByteArray(sym->name) : QByteArray();
    if (root == nullptr)
        return QByteArray();
    ZCalcStringGenerator generator(config, root, &resultInfo);
    generator.directionMarkers = false;
    QString text;
    generator.GenerateInfixString(text);
    return text.toUtf8();
}

void ZCalcExpression::SetExpressionFlags(unsigned long behaviorFlags, unsigned long measurementFlags)
{
    resultInfo.behaviorFlags |= behaviorFlags;
    resultInfo.measurementFlags |= measurementFlags;
}

// ---------------------------------------------------------------- classification

ZCalcParserLib::ResultType ZCalcExpression::GetExpressionType(bool derive) const
{
    using namespace ZCalcParserLib;
    if (resultInfo.resultType != kResultNone || !derive)
        return resultInfo.resultType;
    if (calculationSource == nullptr)
        return kResultNone;
    const bool assign = root && root->nodeType == kNodeAssignment;
    const bool bad = root && root->nodeType == kNodeBadAssignment;
    bool isModelRange = false;
    if (!ZCalcExpressionHelper::IsMeasurementType(calculationSource, isModelRange))
        return assign ? kResultAssignedSingleValue : kResultSingleValue;
    if (isModelRange)
        return assign ? kResultAssignedModelRange : kResultModelRange;
    const ZData::DataSourceType::Enum type = calculationSource->GetDataSourceType();
    if (ZData::DataSourceType::IsRunParameterDataSource(type))
        return assign || bad ? kResultRunParameterCalc : kResultRunParameter;
    if (ZData::DataSourceType::IsTrialParameterDataSource(type))
        return assign || bad ? kResultTrialParameterCalc : kResultTrialParameter;
    return assign ? kResultAssignedDataSet : kResultDataSet;
}

int32_t ZCalcExpression::DetermineDataGroup() const
{
    const uint64_t b = resultInfo.behaviorFlags;
    const uint64_t m = resultInfo.measurementFlags;
    if ((m & 0xFFu) == 0)
        return 4; // immediate calculation
    if (b & ZCalcParserLib::kBehaviorModelRange)
        return 7; // natural independent
    if ((m & 0x1800FFu) == 0x80009u)
        return 3; // model
    if (b & (uint64_t(1) << 6))
        return 1; // run
    if (m & (uint64_t(1) << 23)) {
        const bool mixed = (m & 0x8E0000u) != 0x800000u && (b & (uint64_t(1) << 22));
        return mixed ? 10 : 2;
    }
    return (m & (uint64_t(1) << 18)) ? 7 : 10;
}

bool ZCalcExpression::GetExpressionDataGroupUsageOrOwnership(unsigned long mask) const
{
    return (resultInfo.measurementFlags & mask) == mask;
}

bool ZCalcExpression::IsAnImmediateCalculation(bool& valid) const
{
    if (root == nullptr || (resultInfo.measurementFlags & 0xFFu) != 0
        || (resultInfo.behaviorFlags & (ZCalcParserLib::kBehaviorModelRange | (uint64_t(1) << 8))))
        return false;
    valid = ZCalcParserLib::IsValidExpression(resultInfo.validity);
    return true;
}

bool ZCalcExpression::IsAModelRange() const
{
    return root != nullptr && (resultInfo.behaviorFlags & ZCalcParserLib::kBehaviorModelRange);
}

bool ZCalcExpression::ReferencesSingleMeasurement(ExperimentUID& id) const
{
    int count = 0;
    if (dependencies != nullptr) {
        for (int i = 0; i < dependencies->GetSymbolCount(); ++i) {
            symbol* sym = (*dependencies)[i];
            if (sym && ZCalcParserLib::IsMultiValueData(sym->symbolType)) {
                id = sym->dataSourceId;
                ++count;
            }
        }
    } else if (root != nullptr && root->nodeType == ZCalcParserLib::kNodeAssignment && root->left.sym) {
        for (symlist* entry = root->left.sym->dependencies; entry; entry = entry->next) {
            if (entry->sym && ZCalcParserLib::IsMultiValueData(entry->sym->symbolType)) {
                id = entry->sym->dataSourceId;
                ++count;
            }
        }
    } else {
        return false;
    }
    return count == 1;
}

bool ZCalcExpression::OwnsDependencies() const
{
    if (dependencies != nullptr && dependencies->GetSymbolCount() > 0)
        return true;
    return root != nullptr && root->nodeType == ZCalcParserLib::kNodeAssignment && root->left.sym
        && root->left.sym->dependencies && root->left.sym->dependencies->sym;
}

// ---------------------------------------------------------------- data dependencies

bool ZCalcExpression::UpdateDataDependency(unsigned int index, const ZExpressionDataDependencyInfo& info)
{
    if (index >= static_cast<unsigned int>(dataDependencies.size()))
        return false;
    const ZExpressionDataDependencyInfo& old = dataDependencies[static_cast<int>(index)];
    for (int i = 0; i < referenceNodes.GetNodeCount(); ++i) {
        ASTNode* node = referenceNodes[i];
        if (node == nullptr || node->nodeType != ZCalcParserLib::kNodeReference || node->left.sym == nullptr
            || node->left.sym->dataSourceId != old.sourceId)
            continue;
        ASTNode* qualifier = node->right.node;
        if (qualifier && qualifier->nodeType == ZCalcParserLib::kNodeRunQualifier
            && qualifier->left.integer == old.unit)
            qualifier->left.integer = info.unit;
    }
    dataDependencies[static_cast<int>(index)] = info;
    return true;
}

void ZCalcExpression::DecoupleDataSource()
{
    calculationSource = nullptr;
    dataSourceId = ZData::NullDataSourceID;
}

// ---------------------------------------------------------------- evaluation

void ZCalcExpression::OnEvaluate(ZDataValue& io)
{
    symbol* variable = nullptr;
    if (symbol* target = GetAssignmentSymbol(); target && root->nodeType == ZCalcParserLib::kNodeAssignment)
        variable = ZCalcNodeHelper::FindSymbolDependencyByType(target, ZCalcParserLib::kSymbolData);
    else if (dependencies != nullptr)
        variable = dependencies->FindSymbolByType(ZCalcParserLib::kSymbolData);
    if (variable == nullptr || root == nullptr || !evaluator)
        return;
    variable->value = Ns::NumberOf(io);
    ZCalcEvaluator::Unevaluate(root);
    io = ZDataValue(Ns::NumberOf(evaluator->Evaluate(root, false).result));
}

void ZCalcExpression::OnEvaluate()
{
    if (!evaluator || root == nullptr)
        return;
    const double v = Ns::NumberOf(evaluator->Evaluate(root, false).result);
    if (v == resultInfo.resultValue && !std::isnan(v))
        return;
    resultInfo.resultValue = v;
    if (root->nodeType == ZCalcParserLib::kNodeAssignment && root->left.sym)
        root->left.sym->value = v;
}

ZCalcParserLib::ZCalcTransformHelper* ZCalcExpression::GetTransformHelper()
{
    if (singleTransformNode == nullptr || singleTransformNode->nodeType != ZCalcParserLib::kNodeTransform)
        return nullptr;
    return dynamic_cast<ZCalcParserLib::ZCalcTransformHelper*>(singleTransformNode->left.transform);
}

// ---------------------------------------------------------------- teardown

void ZCalcExpression::DestroyRootNode()
{
    if (root != nullptr) {
        symbol* sym = root->left.sym;
        if (root->nodeType == ZCalcParserLib::kNodeFunctionDeclaration && sym
            && sym->definition == root->right.node) {
            sym->definition = nullptr;
        } else if (root->nodeType == ZCalcParserLib::kNodeAssignment && sym && sym->definition == root) {
            sym->definition = nullptr;
            ZCalcNodeHelper::DestroySymbolList(sym->dependencies);
            sym->dependencies = nullptr;
        }
        ZCalcNodeHelper::DestroyCalcNode(root, true);
        // Forgotten at once, so that no later teardown frees it again.
        root = nullptr;
    }
    referenceNodes.ClearNodes();
    transformCount = 0;
    singleTransformNode = nullptr;
}

void ZCalcExpression::ClearDependencies()
{
    delete dependencies;
    dependencies = nullptr;
}

void ZCalcExpression::DeleteInternalExpressions()
{
    const QList<ZCalcInternalExpression*> expressions = internalExpressions;
    internalExpressions.clear();
    qDeleteAll(expressions);
}

void ZCalcExpression::DeleteExpression(bool clearSourceId)
{
    DeleteInternalExpressions();
    DestroyRootNode();
    ClearDependencies();
    evaluator.reset();
    root = nullptr;
    singleTransformNode = nullptr;
    ZCalcParserLib::InitializeExpressionResultInfo(resultInfo);
    resultInfo.validity = ZCalcParserLib::kValidityIncomplete;
    if (clearSourceId)
        DecoupleDataSource();
}

bool ZCalcExpression::ValidateExpression(
    ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols, bool prepare)
{
    return ValidateExpression(validator, undefinedSymbols, nullptr, prepare);
}

bool ZCalcExpression::ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols,
    ZCalcSymbolArray* referencedSymbols, bool prepare)
{
    referenceNodes.ClearNodes();
    singleTransformNode = nullptr;
    if (root)
        root->evalState = ZCalcParserLib::kEvalNone;
    ZCalcNodeArray transforms;
    validator.Validate(root, &referenceNodes, &transforms, nullptr, undefinedSymbols);
    validator.GetResultInfo(resultInfo);
    if (referencedSymbols) {
        for (int i = 0; i < referenceNodes.GetNodeCount(); ++i) {
            const ASTNode* node = referenceNodes[i];
            if (node->nodeType == ZCalcParserLib::kNodeReference && node->left.sym)
                referencedSymbols->AddSymbol(node->left.sym);
        }
    }
    const bool valid = resultInfo.validity == ZCalcParserLib::kValidityValid
        || resultInfo.validity == ZCalcParserLib::kValidityUndefinedSymbol;
    if (!valid || !prepare)
        return false;
    CreateEvaluator(config.usesDegrees);
    transformCount = ZCalcNodeHelper::CreateFunctionTransforms(resultInfo.resultType, &transforms);
    bool evaluated = false;
    if (resultInfo.validity == ZCalcParserLib::kValidityValid) {
        const ZCalcResultData result
            = evaluator->Evaluate(root, ZCalcParserLib::IsMultiValueData(resultInfo.resultType));
        const ZDataValue& value = result.result;
        resultInfo.resultValue = value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN()
            : value.IsEmpty()                        ? 0.0
                                                     : value.GetNumber();
        evaluated = result.status == 0 || result.status == 2;
    }
    if (transformCount == 1) {
        for (int i = 0; i < transforms.GetNodeCount(); ++i) {
            if (transforms[i]->nodeType == ZCalcParserLib::kNodeTransform) {
                singleTransformNode = transforms[i];
                break;
            }
        }
    }
    return evaluated;
}

bool ZCalcExpression::PrepareExpression(ZCalcNodeArray& out)
{
    out.ClearNodes();
    auto copyReferences = [this, &out] {
        for (int i = 0; i < referenceNodes.GetNodeCount(); ++i)
            out.AddNode(referenceNodes[i]);
    };
    if (transformCount == 1) {
        ZCalcNodeArray outside;
        if (ZCalcNodeHelper::FindDescendantNodes(
                root, ZCalcParserLib::kNodeReference, ZCalcParserLib::kNodeTransform, outside))
            ZCalcNodeHelper::FindMeasurementDependencies(root, out);
        else
            copyReferences();
    } else if (transformCount >= 2) {
        singleTransformNode = nullptr;
        ZCalcNodeHelper::FindMeasurementDependencies(root, out);
    } else {
        singleTransformNode = nullptr;
        copyReferences();
    }
    return true;
}

// ---------------------------------------------------------------- inputs

bool ZCalcExpression::RecAnalyzeReferenceNodes(bool top, const ZCalcNodeArray& in, ZCalcNodeArray& out)
{
    using namespace ZCalcParserLib;
    const int count = in.GetNodeCount();
    if (count == 0 || in.GetNodeTypeCount(kNodeTransform) == 0) {
        for (int i = 0; i < count; ++i)
            out.AddNode(const_cast<ASTNode*>(in[i]));
        return false;
    }
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            ASTNode* node = const_cast<ASTNode*>(in[i]);
            if (node->nodeType != kNodeTransform || RecAnalyzeAlignedTransformNode(node))
                out.AddNode(node);
        }
        return false;
    }
    ASTNode* node = const_cast<ASTNode*>(in[0]);
    if (top) {
        // The expression hosts the call itself: its inputs are those of the
        // call's arguments.
        ZCalcNodeArray arguments;
        ZCalcNodeHelper::FindMeasurementDependencies(node->right.node, arguments);
        RecAnalyzeReferenceNodes(false, arguments, out);
    } else if (RecAnalyzeAlignedTransformNode(node)) {
        out.AddNode(node);
    }
    singleTransformNode = node;
    return top;
}

bool ZCalcExpression::RecAnalyzeAlignedTransformNode(ASTNode* node)
{
    if (node == nullptr || node->nodeType != ZCalcParserLib::kNodeTransform)
        return false;
    ZCalcNodeArray inputs;
    ZCalcNodeHelper::FindMeasurementDependencies(node->right.node, inputs);
    ZCalcNodeArray nested;
    RecAnalyzeReferenceNodes(false, inputs, nested);
    const int index = CreateInternalExpression(root, node, nested);
    if (index < 0)
        return false;
    if (auto* helper = dynamic_cast<ZCalcParserLib::ZCalcTransformHelper*>(node->left.transform))
        helper->SetDataSourceID(internalExpressions[index]->dataSourceId);
    return true;
}

int ZCalcExpression::CreateInternalExpression(
    ASTNode* tree, ASTNode* transformNode, const ZCalcNodeArray& inputs)
{
    if (transformNode == nullptr || inputs.IsEmpty())
        return -1;
    auto* internal = new ZCalcInternalExpression(this, transformNode);
    ZCalcParserLib::ResultType resultType = ZCalcParserLib::kResultNone;
    if (transformNode->nodeType == ZCalcParserLib::kNodeTransform) {
        if (auto* helper = dynamic_cast<ZCalcParserLib::ZCalcTransformHelper*>(transformNode->left.transform))
            resultType = helper->GetResultType();
    }
    QString name;
    if (tree != nullptr && tree->nodeType == ZCalcParserLib::kNodeAssignment && tree->left.sym != nullptr
        && tree->left.sym->name != nullptr)
        name = QString::fromUtf8(tree->left.sym->name);
    internal->CreateCalcDataSource(name, resultType, inputs);
    internalExpressions.append(internal);
    return internalExpressions.size() - 1;
}

bool ZCalcExpression::RedetermineBehaviorWithTransforms()
{
    if (transformCount <= 0 || internalExpressions.isEmpty())
        return false;
    ZCalcValidator validator;
    validator.updateTree = false;
    validator.characterizeTransforms = true;
    validator.Validate(root, nullptr, nullptr, nullptr, nullptr);
    // The value of a data-set calculation is not touched by the new
    // characterisation.
    const double value = resultInfo.resultValue;
    validator.GetResultInfo(resultInfo);
    resultInfo.resultValue = value;
    return true;
}

void ZCalcExpression::AnalyzeInputs(const ZCalcNodeArray& prepared)
{
    // A second analysis would leave the hidden sources of the first one
    // computing for nobody.
    DeleteInternalExpressions();
    ZCalcNodeArray inputs;
    RecAnalyzeReferenceNodes(true, prepared, inputs);
    ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(inputs, dataDependencies);
    RedetermineBehaviorWithTransforms();
}

bool ZCalcExpression::RestoreExpressionEvaluationState()
{
    for (int i = 0; i < referenceNodes.GetNodeCount(); ++i) {
        ASTNode* node = referenceNodes[i];
        const ExperimentUID source = node->left.sym ? node->left.sym->dataSourceId : ExperimentUID();
        int entry = -1;
        for (int k = 0; k < dataDependencies.size(); ++k) {
            if (dataDependencies[k].sourceId == source) {
                entry = k;
                break;
            }
        }
        if (entry < 0)
            return false;
        node->evalState = ZCalcParserLib::kEvalInput;
        ZCalcParserLib::SetNodeInputIndex(node, static_cast<uint32_t>(entry));
    }
    return true;
}

void ZCalcExpression::PrepareMeasurementData(const ZCalcNodeArray& nodes)
{
    QList<ExperimentUID> measurements;
    nodes.IdentifyContainedMeasurements(measurements);
    independentInputIndex = 0;
    ZCalcNodeArray copy = nodes;
    copy.AssignNodesMeasurementInputIds(measurements, QVector<unsigned int>(1, 0u));
}

// ---------------------------------------------------------------- maintenance

bool ZCalcExpression::DetermineDependencies()
{
    ClearDependencies();
    if (root == nullptr)
        return false;
    if (root->nodeType == ZCalcParserLib::kNodeAssignment) {
        symbol* target = root->left.sym;
        if (target == nullptr)
            return false;
        target->definition = root;
        ZCalcSymbolArray found;
        ZCalcNodeHelper::FindSymbolDependencies(target, root, found);
        if (!found.MatchesSymbolList(target->dependencies)) {
            symlist* old = target->dependencies;
            target->dependencies = found.GenerateSymbolList();
            ZCalcNodeHelper::DestroySymbolList(old);
        }
        return false;
    }
    auto found = std::make_unique<ZCalcSymbolArray>();
    ZCalcNodeHelper::FindSymbolDependencies(nullptr, root, *found);
    if (found->IsEmpty())
        return false;
    dependencies = found.release();
    return true;
}

void ZCalcExpression::RetrieveDependencies(ZCalcSymbolArray& out) const
{
    out.ClearSymbols();
    if (dependencies != nullptr) {
        out = *dependencies;
    } else if (root != nullptr && root->nodeType == ZCalcParserLib::kNodeAssignment && root->left.sym) {
        for (symlist* entry = root->left.sym->dependencies; entry; entry = entry->next)
            out.AddSymbol(entry->sym);
    }
}

void ZCalcExpression::RefreshExpression(ZCalculationSupport::ICalculationExpression* owner)
{
    resultInfo.validity = ZCalcParserLib::kValidityUndefinedSymbol;
    resultInfo.resultType = ZCalcParserLib::kResultNone;
    singleTransformNode = nullptr;
    DeleteInternalExpressions();
    independentInputIndex = -1;
    dataDependencies.clear();
    ZCalcValidator validator;
    validator.ClearTransforms(root);
    ValidateExpression(validator, nullptr, nullptr, true);
    ZCalcNodeArray prepared;
    PrepareExpression(prepared);
    if (root != nullptr)
        AnalyzeInputs(prepared);
    DetermineDependencies();
    if (root != nullptr && ZCalcParserLib::IsValidExpression(resultInfo.validity))
        ZCalcExpressionHelper::SetCalculationMeasurementExpression(calculationSource, owner);
}

bool ZCalcExpression::PrepareOpenedExpression(
    ZCalcValidator* validator, bool prepare, ZCalculationSupport::ICalculationExpression* owner)
{
    if (validator != nullptr)
        ValidateExpression(*validator, nullptr, nullptr, prepare);
    ZCalcNodeArray prepared;
    PrepareExpression(prepared);
    if (root == nullptr || dataSourceId.isNull()) {
        DetermineDependencies();
        return false;
    }
    AnalyzeInputs(prepared);
    DetermineDependencies();
    calculationSource = ZCalcExpressionHelper::ReconnectToDataSource(dataSourceId, owner, prepare);
    return calculationSource != nullptr;
}

void ZCalcExpression::InvalidateExpression(symbol* sym, bool recoverable)
{
    resultInfo.validity = ZCalcParserLib::kValidityUndefinedSymbol;
    resultInfo.resultType = ZCalcParserLib::kResultNone;
    if (sym == nullptr)
        return;
    if (sym->scope == ZCalcParserLib::kScopeRepository) {
        resultInfo.validity = ZCalcParserLib::kValidityBadReference;
        ZCalcNodeHelper::UnevaluateNodesForSymbol(root, sym, ZCalcParserLib::kEvalError, !recoverable);
    } else {
        ZCalcNodeHelper::UnevaluateNodesForSymbol(root, sym, ZCalcParserLib::kEvalVarying, false);
    }
}

void ZCalcExpression::ConvertToBadAssignmentExpression(bool keepExpectedType)
{
    using namespace ZCalcParserLib;
    if (root == nullptr || root->nodeType != kNodeAssignment)
        return;
    ZCalcStringGenerator generator(config, root, &resultInfo, false, true);
    generator.directionMarkers = false;
    QString text;
    generator.GenerateInfixString(text);
    const int equals = text.indexOf(QLatin1Char('='));
    const QByteArray right = (equals >= 0 ? text.mid(equals + 1) : text.mid(1)).toUtf8();

    // Everything that points into the old right side goes with it.
    DeleteInternalExpressions();
    referenceNodes.ClearNodes();
    singleTransformNode = nullptr;
    transformCount = 0;

    ASTNode* textNode = ZCalcNodeHelper::NewCalcNode(kNodeExpressionString, nullptr);
    textNode->left.text = DuplicateCalcText(right.constData(), right.size());
    textNode->right.integer = 0;
    textNode->spacing[3] = static_cast<uint8_t>(right.size() & 0xFF);
    ASTNode* old = root->right.node;
    root->right.node = textNode;
    root->nodeType = kNodeBadAssignment;
    ZCalcNodeHelper::DestroyCalcNode(old, true);

    if (keepExpectedType && resultInfo.validity == kValidityExpectedTrialParameterResult)
        resultInfo.resultType = kResultTrialParameterCalc;
    else if (keepExpectedType && resultInfo.validity == kValidityExpectedRunParameterResult)
        resultInfo.resultType = kResultRunParameterCalc;
    else
        resultInfo.validity = kValidityBadAssignment;
}

bool ZCalcExpression::SetConfiguration(const ZCalcParserLib::ExpressionConfigurationInfo& configuration,
    bool isReversal, bool& requiresReevaluation, bool& valueChanged)
{
    bool changed = false;
    valueChanged = false;
    if (configuration.usesDegrees != config.usesDegrees) {
        config.usesDegrees = configuration.usesDegrees;
        if (resultInfo.behaviorFlags & ZCalcParserLib::kBehaviorAngleDependent) {
            requiresReevaluation = true;
            if (evaluator) {
                ZCalcEvaluator::Unevaluate(root);
                evaluator->usesDegrees = config.usesDegrees;
                bool valid = false;
                if (IsAnImmediateCalculation(valid)) {
                    const double value = Ns::NumberOf(evaluator->Evaluate(root, false).result);
                    if (value != resultInfo.resultValue || std::isnan(value)
                        || std::isnan(resultInfo.resultValue)) {
                        resultInfo.resultValue = value;
                        valueChanged = true;
                    }
                }
            }
            changed = true;
        }
    }
    if (configuration.usesTimerMode != config.usesTimerMode) {
        config.usesTimerMode = configuration.usesTimerMode;
        changed = true;
    }
    for (ZCalcInternalExpression* internal : internalExpressions)
        internal->SetConfiguration(configuration, requiresReevaluation, isReversal);
    return changed;
}

void ZCalcExpression::HandleResultInfoChange(const ZCalcParserLib::ExpressionResultInfo& previous)
{
    using namespace ZCalcParserLib;
    bool adopt = false;
    if (resultInfo.validity == previous.validity) {
        adopt = resultInfo.resultType != previous.resultType
            && ZCalcExpressionInfoFlags::OwnsAnyMeasurement(resultInfo.measurementFlags)
                != ZCalcExpressionInfoFlags::OwnsAnyMeasurement(previous.measurementFlags);
    } else {
        adopt = previous.validity == kValidityUndefinedSymbol && resultInfo.validity == kValidityValid;
    }
    if (adopt)
        AdoptCalcDataSource(dataSourceId, false);
}

// ---------------------------------------------------------------- data source

bool ZCalcExpression::CreateCalcDataSource(bool deferred)
{
    ZCalcNodeArray prepared;
    PrepareExpression(prepared);
    if (root == nullptr)
        return false;
    calculationSource = ZCalcExpressionHelper::CreateCalculationDataSource(QString::fromUtf8(GetCalcName()),
        ZCalcParserLib::kResultNone, root, static_cast<unsigned long>(resultInfo.behaviorFlags),
        static_cast<unsigned long>(resultInfo.measurementFlags), deferred);
    AnalyzeInputs(prepared);
    return !deferred && calculationSource != nullptr;
}

bool ZCalcExpression::CommitCalcDataSource()
{
    if (calculationSource == nullptr || root == nullptr)
        return false;
    dataSourceId = ZCalcExpressionHelper::CommitCalculationDataSource(calculationSource, root);
    return true;
}

void ZCalcExpression::AdoptCalcDataSource(const ExperimentUID& id, bool restore)
{
    using namespace ZCalcParserLib;
    auto connect = [this, &id, restore] {
        dataSourceId = id;
        calculationSource = ZCalcExpressionHelper::GetCalculationDataSource(id);
        if (calculationSource == nullptr && restore)
            calculationSource = ZCalcExpressionHelper::RestoreCalculationDataSource(id);
    };
    if (IsValidExpression(resultInfo.validity)) {
        ZCalcNodeArray prepared;
        PrepareExpression(prepared);
        if (root == nullptr)
            return;
        connect();
        AnalyzeInputs(prepared);
        if (root->nodeType == kNodeAssignment && root->left.sym)
            root->left.sym->dataSourceId = id;
        return;
    }
    connect();
    if (root != nullptr && root->nodeType == kNodeBadAssignment && root->left.sym)
        root->left.sym->dataSourceId = id;
}

void ZCalcExpression::RemoveDataSource(bool recoverable)
{
    ZCalcExpressionHelper::RemoveCalculationDataSource(dataSourceId, recoverable);
    calculationSource = nullptr;
    dataSourceId = ZData::NullDataSourceID;
}

void ZCalcExpression::SetCalculationMeasurementExpression(ZCalculationSupport::ICalculationExpression* owner)
{
    ZCalcExpressionHelper::SetCalculationMeasurementExpression(calculationSource, owner);
}

bool ZCalcExpression::PrepareForMorphing(const ExperimentUID& newId)
{
    return ZCalcExpressionHelper::PrepareForMorphing(newId, calculationSource);
}

void ZCalcExpression::NotifyMorphedDataSource(const ExperimentUID& oldId,
    ZCalcParserLib::PreferredSourceBehavior behavior, bool deleteOld, bool renamePending)
{
    if (oldId.isNull())
        return;
    const char* name = nullptr;
    if (root != nullptr && root->nodeType == ZCalcParserLib::kNodeAssignment && root->left.sym)
        name = root->left.sym->name;
    ZCalcExpressionHelper::NotifyCalculationIsMorphing(
        oldId, dataSourceId, name, behavior == ZCalcParserLib::kSourceBehaviorUndo, renamePending);
    if (deleteOld)
        DeleteMorphedDataSource(oldId, behavior);
}

void ZCalcExpression::DeleteMorphedDataSource(
    const ExperimentUID& id, ZCalcParserLib::PreferredSourceBehavior behavior)
{
    using namespace ZCalcParserLib;
    if (id.isNull())
        return;
    switch (behavior) {
    case kSourceBehaviorRedo:
        ZCalcExpressionHelper::RemoveCalculationDataSource(id, false);
        break;
    case kSourceBehaviorEdit:
    case kSourceBehaviorUndo:
        ZCalcExpressionHelper::RemoveCalculationDataSource(id, true);
        break;
    default:
        break;
    }
}

void ZCalcExpression::NotifyDataSourceNameChanged()
{
    ZCalcExpressionHelper::NotifyNameChanged(dataSourceId, QString::fromUtf8(GetCalcName()));
}
