#include "calculator/expression/ZCalcInternalExpression.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/transforms/ZCalcTransformHelper.h"
#include "datarepository/interfaces/IDataSource.h"

ZCalcInternalExpression::ZCalcInternalExpression(ZCalcExpression* parent, ASTNode* transformNode)
    : mParent(parent)
{
    root = transformNode;
    DetermineExpressionFlags();
}

ZCalcInternalExpression::~ZCalcInternalExpression()
{
    calculationSource = nullptr;
    if (!dataSourceId.isNull())
        ZCalcExpressionHelper::RemoveCalculationDataSource(dataSourceId, false);
    evaluator.reset();
}

void ZCalcInternalExpression::DetermineExpressionFlags()
{
    ZCalcValidator validator;
    validator.characterizeTransforms = true;
    ZCalcNodeArray references;
    ZCalcNodeArray candidates;
    validator.Validate(root, &references, &candidates, nullptr, nullptr);
    mBehaviorFlags = validator.behaviorFlags;
    mMeasurementFlags = validator.measurementFlags;
    mDataSpan = validator.dataSpan;
    mLeadingLoss = validator.leadingLoss;
    mTrailingLoss = validator.trailingLoss;
    if (ZCalcParserLib::ZCalcTransformHelper* helper = GetTransformHelper())
        helper->SetMeasurementFlags(mMeasurementFlags);
}

QString ZCalcInternalExpression::DataSourceName(const QString& name) const
{
    // Unique among the internal expressions alive together.
    const QString number = QString::number(reinterpret_cast<quintptr>(this), 16);
    const ZCalcParserLib::ZCalcTransformHelper* helper
        = const_cast<ZCalcInternalExpression*>(this)->GetTransformHelper();
    if (helper != nullptr && helper->GetFunctionSymbol() != nullptr)
        return QStringLiteral("internal_%1_%2_%3")
            .arg(name, QString::fromUtf8(helper->GetFunctionName()), number);
    return QStringLiteral("internal_%1_%2").arg(name, number);
}

bool ZCalcInternalExpression::CreateCalcDataSource(
    const QString& name, ZCalcParserLib::ResultType resultType, const ZCalcNodeArray& inputs)
{
    calculationSource = ZCalcExpressionHelper::CreateCalculationDataSource(
        DataSourceName(name), resultType, root, 0, 1, false);
    if (calculationSource == nullptr)
        return false;
    calculationSource->SetVisible(false);
    calculationSource->SetInternal(true);
    ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(inputs, dataDependencies);
    if (!evaluator && mParent != nullptr)
        CreateEvaluator(mParent->config.usesDegrees);
    dataSourceId = ZCalcExpressionHelper::CommitCalculationDataSource(calculationSource, root);
    ZCalcExpressionHelper::SetCalculationMeasurementExpression(calculationSource, this);
    return true;
}

void ZCalcInternalExpression::SetConfiguration(
    const ZCalcParserLib::ExpressionConfigurationInfo& config, bool requiresReevaluation, bool isReversal)
{
    if (evaluator && evaluator->usesDegrees != config.usesDegrees) {
        evaluator->usesDegrees = config.usesDegrees;
        ZCalcEvaluator::Unevaluate(root);
    }
    if (ExpressionChangedEvent.HasDelegates()) {
        ZExpressionChangedEventArgs args(
            ZExpressionChangedEventArgs::kChangeConfiguration, requiresReevaluation, isReversal);
        ExpressionChangedEvent.Fire(*this, args);
    }
}

const ZCalcParserLib::ExpressionResultInfo* ZCalcInternalExpression::ParentInfo() const
{
    return mParent != nullptr ? &mParent->resultInfo : nullptr;
}

// ---------------------------------------------------------------- evaluation

int32_t ZCalcInternalExpression::OnEvaluate(ZDataValue x, ZDataValue& out)
{
    return ZCalcBaseExpression::OnEvaluate(x, out);
}

int32_t ZCalcInternalExpression::OnEvaluate(
    ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters, ZDataValue& out)
{
    return ZCalcBaseExpression::OnEvaluate(x, parameters, out);
}

int32_t ZCalcInternalExpression::OnEvaluate(const ExperimentUID& dataSet, unsigned int index,
    ZData::IDataBundlenD* bundle, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
    ZDataPoint2D& point)
{
    return ZCalcBaseExpression::OnEvaluate(dataSet, index, bundle, inputValues, ignoreIndependent, point);
}

ZCalcParserLib::ZCalcTransformHelper* ZCalcInternalExpression::GetTransformHelper()
{
    if (root == nullptr || root->nodeType != ZCalcParserLib::kNodeTransform)
        return nullptr;
    return dynamic_cast<ZCalcParserLib::ZCalcTransformHelper*>(root->left.transform);
}

// ---------------------------------------------------------------- access side

int32_t ZCalcInternalExpression::GetExpressionIndex(ZCalcParserLib::ScopeType& scope)
{
    scope = ZCalcParserLib::kScopeNone;
    return -1;
}

QString ZCalcInternalExpression::GetExpressionName(bool)
{
    return QString();
}

QString ZCalcInternalExpression::GetExpressionString(bool, bool, bool, bool)
{
    return QString();
}

QString ZCalcInternalExpression::GetExpressionMMLString(bool, bool, bool)
{
    return QString();
}

QString ZCalcInternalExpression::GetExpressionString(unsigned int)
{
    return QString();
}

QString ZCalcInternalExpression::GetExpressionMMLString(unsigned int)
{
    return QString();
}

symbol* ZCalcInternalExpression::GetExpressionAssignmentSymbol()
{
    return nullptr;
}

ZCalcParserLib::ExpressionConfigurationInfo* ZCalcInternalExpression::GetExpressionConfigInfo()
{
    return nullptr;
}

ExperimentUID ZCalcInternalExpression::GetExpressionDataSourceID()
{
    return dataSourceId;
}

int32_t ZCalcInternalExpression::GetExpressionDataGroup()
{
    return mParent != nullptr ? mParent->DetermineDataGroup() : 10;
}

ZCalcParserLib::ResultType ZCalcInternalExpression::GetExpressionResultType()
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    return info ? info->resultType : ZCalcParserLib::kResultNone;
}

ZCalcParserLib::ExpressionValidity ZCalcInternalExpression::GetExpressionValidity()
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    return info ? info->validity : ZCalcParserLib::kValidityIncomplete;
}

double ZCalcInternalExpression::GetExpressionValue()
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    return info ? info->resultValue : 0.0;
}

QChar ZCalcInternalExpression::GetUnrecognizedCharacter()
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    return info && !info->functionText.isEmpty() ? info->functionText.at(0) : QChar(0);
}

QString ZCalcInternalExpression::GetUnrecognizedString()
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    return info ? info->functionText : QString();
}

bool ZCalcInternalExpression::GetFunctionTypeHint(ZCalcParserLib::FuncType& function)
{
    const ZCalcParserLib::ExpressionResultInfo* info = ParentInfo();
    if (info == nullptr || info->validity < 5 || info->validity > 15 || info->functionText.isEmpty())
        return false;
    function = static_cast<ZCalcParserLib::FuncType>(info->functionText.at(0).unicode());
    return true;
}

void ZCalcInternalExpression::IncrementExpressionReferenceCount()
{
    ++mReferenceCount;
}

void ZCalcInternalExpression::DecrementExpressionReferenceCount()
{
    --mReferenceCount;
}

int32_t ZCalcInternalExpression::GetExpressionReferenceCount()
{
    return mReferenceCount;
}

bool ZCalcInternalExpression::FixSmoothingSpanArgument()
{
    return false;
}

bool ZCalcInternalExpression::FixDerivativeOrIntegralMissingArgs(QStringList&, QStringList&)
{
    return false;
}

void ZCalcInternalExpression::SetOriginIndex(int index)
{
    mOriginIndex = index;
}

int32_t ZCalcInternalExpression::GetOriginIndex() const
{
    return mOriginIndex;
}

ZCalculationSupport::ICalculationExpression* ZCalcInternalExpression::GetCalculationExpression()
{
    return this;
}

// ---------------------------------------------------------------- calculation side

bool ZCalcInternalExpression::IsExpressionValid(bool)
{
    return ZCalcParserLib::IsValidExpression(GetExpressionValidity());
}

bool ZCalcInternalExpression::IsExpressionReferenceOnly()
{
    return Has(ZCalcParserLib::kBehaviorReferenceOnly);
}

bool ZCalcInternalExpression::IsImmediateCalculation(bool&, ZDataValue&)
{
    return false;
}

bool ZCalcInternalExpression::IsModelRange(bool&, bool&)
{
    return false;
}

bool ZCalcInternalExpression::IsModel(bool&, bool&)
{
    return false;
}

bool ZCalcInternalExpression::IsClassifiedAsAnEquation()
{
    return false;
}

bool ZCalcInternalExpression::PrefersToBeVisible()
{
    return false;
}

bool ZCalcInternalExpression::UsesSpanOfData(unsigned long& span)
{
    if (mDataSpan == 0)
        return false;
    span = static_cast<unsigned long>(mDataSpan);
    return true;
}

bool ZCalcInternalExpression::SomeDependenciesHaveSpecifiedRuns()
{
    return Has(ZCalcParserLib::kBehaviorSomeRunsSpecified);
}

bool ZCalcInternalExpression::AllDependenciesHaveSpecifiedRuns()
{
    return Has(ZCalcParserLib::kBehaviorAllRunsSpecified);
}

bool ZCalcInternalExpression::HasSensorMeasurementDependencies()
{
    return (mMeasurementFlags & (ZCalcParserLib::kMeasSensor << 16)) != 0;
}

bool ZCalcInternalExpression::IsLossyCalculation(
    bool& lossy, unsigned long& leadingLoss, unsigned long& trailingLoss)
{
    using namespace ZCalcParserLib;
    leadingLoss = static_cast<unsigned long>(mLeadingLoss);
    trailingLoss = static_cast<unsigned long>(mTrailingLoss);
    if (Has(kBehaviorPointReduction)) {
        lossy = true;
        return true;
    }
    if (Has(kBehaviorLeadingLoss) || Has(kBehaviorTrailingLoss) || Has(kBehaviorSingleValuePerDataSet)) {
        lossy = false;
        return true;
    }
    return false;
}

bool ZCalcInternalExpression::IsSingleValuePerDataSetCalculation()
{
    return Has(ZCalcParserLib::kBehaviorSingleValuePerDataSet);
}

bool ZCalcInternalExpression::MayHaveIrregularInterval(bool& other, bool& intervalShift)
{
    other = Has(uint64_t(1) << 14);
    intervalShift = Has(ZCalcParserLib::kBehaviorIntervalShift);
    return Has(ZCalcParserLib::kBehaviorIntervalChange) || Has(ZCalcParserLib::kBehaviorPointReduction);
}

bool ZCalcInternalExpression::LosslessCalculationRequiresRecalculationFromIndex(
    const ExperimentUID& dataSetId, unsigned int index, unsigned int& from)
{
    using namespace ZCalcParserLib;
    if (!Has(kBehaviorCumulative) || Has(kBehaviorLeadingLoss) || Has(kBehaviorTrailingLoss)
        || Has(kBehaviorPointReduction))
        return false;
    return RequiresRecalculationFromIndex(dataSetId, index, from);
}

bool ZCalcInternalExpression::GetExpressionTimerMode()
{
    return mParent != nullptr && mParent->config.usesTimerMode;
}

bool ZCalcInternalExpression::GetExpressionModelRangeInfo(bool&, double&, double&, double&, int&)
{
    return false;
}

bool ZCalcInternalExpression::GetNumberFormatterHint(ZNumberFormatter&)
{
    return false;
}

ExperimentUID ZCalcInternalExpression::QueryExpressionDataSourceID()
{
    return dataSourceId;
}

int32_t ZCalcInternalExpression::QueryExpressionDataGroup()
{
    return GetExpressionDataGroup();
}

bool ZCalcInternalExpression::QueryExpressionDataGroupUsageOrOwnership(unsigned long mask)
{
    return mParent != nullptr && mParent->GetExpressionDataGroupUsageOrOwnership(mask);
}

void ZCalcInternalExpression::GetExpressionDataDependencies(
    QList<ZExpressionDataDependencyInfo>& dependencies)
{
    ZCalcBaseExpression::GetExpressionDataDependencies(dependencies);
}

void ZCalcInternalExpression::GetExpressionDataReferencers(QList<ExperimentUID>&) { }

void ZCalcInternalExpression::IndependentDataDependencyIdentified(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    ZCalcBaseExpression::IndependentDataDependencyIdentified(dependency, sourceId, input);
}

void ZCalcInternalExpression::ClearIndependentDataDependency(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    ZCalcBaseExpression::ClearIndependentDataDependency(dependency, sourceId, input);
}

void ZCalcInternalExpression::DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
    const ExperimentUID& oldSetId, const ExperimentUID& newSetId)
{
    ZCalcBaseExpression::DataDependencyDataSetChanged(dependency, sourceId, oldSetId, newSetId);
}

void ZCalcInternalExpression::DataDependencyInputIndicesReady(
    QList<ZExpressionDataDependencyInfo>& dependencies)
{
    ZCalcBaseExpression::DataDependencyInputIndicesReady(dependencies);
}

void ZCalcInternalExpression::SuspendDependentExpressionEvaluation(const ExperimentUID&, bool) { }

void ZCalcInternalExpression::OnDataDependencyBaseUnitChanged(
    unsigned int, const ExperimentUID&, ZData::UnitType::Enum, ZData::UnitType::Enum, ZData::UnitType::Enum)
{ }

bool ZCalcInternalExpression::RevalidateExpression(ZCalculationSupport::ValidationReason)
{
    return false;
}
