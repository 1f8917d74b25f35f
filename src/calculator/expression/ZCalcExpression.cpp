#include "calculator/expression/ZCalcExpression.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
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

void ZCalcExpression::DeleteExpression(bool clearSourceId)
{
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
