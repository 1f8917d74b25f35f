#include "doubles/CalcParseFixture.h"
#include "doubles/FakeCalculationExpression.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcInternalExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/transforms/ZCalcTransformHelper.h"

#include "base/format/ZNumberFormatter.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataSource.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

namespace CalcExpressionTestNs {

namespace Calc = ZCalcParserLib;

class CalcExpressionTest : public LvTest::CalcParseFixture
{
protected:
    // A validated copy of the text's tree, owned by the expression.
    std::unique_ptr<ZCalcExpression> Make(const char* text)
    {
        ASTNode* staged = Parse(text);
        EXPECT_NE(staged, nullptr) << text;
        ASTNode* tree = ZCalcNodeHelper::CloneCalcNode(staged);
        const Calc::ExpressionResultInfo info = parser.GetStagedExpressionResultInfo();
        auto expression = std::make_unique<ZCalcExpression>(Calc::ExpressionConfigurationInfo(), tree, info);
        expression->CreateEvaluator(false);
        return expression;
    }
    // The same, validated with preparation (whole-data-set calls bound).
    std::unique_ptr<ZCalcExpression> Prepared(const char* text)
    {
        auto expression = Make(text);
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, true);
        return expression;
    }
    static QList<ExperimentUID> Sources(const ZCalcBaseExpression& expression)
    {
        QList<ExperimentUID> ids;
        for (const ZExpressionDataDependencyInfo& info : expression.dataDependencies)
            ids.append(info.sourceId);
        return ids;
    }
};

// The repository that the data-source operations reach.
class CalcExpressionSourceTest : public CalcExpressionTest
{
protected:
    void SetUp() override
    {
        CalcExpressionTest::SetUp();
        scope.Repository().Startup();
    }
    RepositoryTestScope scope;
};

TEST_F(CalcExpressionTest, EmptyExpressionsAndNames)
{
    ZCalcExpression empty;
    EXPECT_EQ(empty.resultInfo.validity, Calc::kValidityEmpty);
    EXPECT_FALSE(empty.UsesDataSource());
    bool valid = true;
    EXPECT_FALSE(empty.IsAnImmediateCalculation(valid));
    ZCalcExpression none(Calc::ExpressionConfigurationInfo(), nullptr, Calc::kValidityValid);
    EXPECT_EQ(none.resultInfo.validity, Calc::kValidityEmpty);

    auto sum = Make("2+3");
    EXPECT_EQ(sum->GetCalcName(), QByteArray("2+3"));
    EXPECT_EQ(sum->GetAssignmentSymbol(), nullptr);
}

TEST_F(CalcExpressionTest, ImmediateCalculationsRecordTheirValue)
{
    auto constant = Make("2 * 21");
    bool valid = false;
    ASSERT_TRUE(constant->IsAnImmediateCalculation(valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(constant->DetermineDataGroup(), 4);
    constant->OnEvaluate();
    EXPECT_EQ(constant->resultInfo.resultValue, 42.0);

    auto data = Make("2 * [Temperature]");
    EXPECT_FALSE(data->IsAnImmediateCalculation(valid));
    EXPECT_NE(data->DetermineDataGroup(), 4);
    EXPECT_TRUE(data->GetExpressionDataGroupUsageOrOwnership(1));
}

TEST_F(CalcExpressionTest, DestroyingAnExpressionRemovesItsSourceRecoverably)
{
    RepositoryTestScope scope;
    scope.Repository().Startup();
    auto range = Make("[0, 10]");
    ZData::IDataSource* source = ZCalcExpressionHelper::CreateCalculationDataSource(
        QString(), Calc::kResultNone, range->root, Calc::kBehaviorModelRange, 0, true);
    ASSERT_NE(source, nullptr);
    const ExperimentUID id = source->GetDataSourceEUID();
    range->dataSourceId = id;
    range->calculationSource = source;
    range->resultInfo.resultType = Calc::kResultNone;
    range->SetExpressionFlags(Calc::kBehaviorModelRange, 0);
    EXPECT_TRUE(range->IsAModelRange());
    // Without a recorded result type, the source tells it.
    EXPECT_EQ(range->GetExpressionType(false), Calc::kResultNone);
    EXPECT_EQ(range->GetExpressionType(true), Calc::kResultModelRange);
    range.reset();
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
    EXPECT_TRUE(ZCalcExpressionHelper::RecoverCalculationDataSource(id));

    // A decoupled expression leaves its source alone.
    auto kept = Make("[0, 5]");
    kept->dataSourceId = id;
    kept->DecoupleDataSource();
    kept.reset();
    EXPECT_NE(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
}

// Validation binds the whole-data-set calls, records the result and the
// referenced symbols, and preparation picks the nodes that become inputs.
TEST_F(CalcExpressionTest, ValidationBindsTransformsAndPreparationPicksInputs)
{
    struct Case
    {
        const char* text;
        bool evaluated;
        int transforms;
        bool single;
        int inputs;
        int referenced;
    };
    const Case cases[] = {
        { "2 * 21", true, 0, false, 0, 0 },
        { "2 * [Temperature] + [Position]", true, 0, false, 2, 2 },
        // A derivative has no value without rows.
        { "2 * derivative(3, [Temperature], [Position]) + 1", false, 1, true, 2, 2 },
        { "sum([Temperature]) + [Position]", true, 1, true, 2, 2 },
        { "sum([Temperature]) + max([Position])", true, 2, false, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto expression = Make(c.text);
        ZCalcValidator validator;
        ZCalcSymbolArray referenced;
        ZCalcSymbolArray undefined;
        // Without prepare nothing is bound.
        EXPECT_FALSE(expression->ValidateExpression(validator, &undefined, &referenced, false));
        EXPECT_EQ(expression->transformCount, 0);
        EXPECT_EQ(expression->resultInfo.validity, Calc::kValidityValid);
        EXPECT_EQ(referenced.GetSymbolCount(), c.referenced);
        EXPECT_EQ(expression->ValidateExpression(validator, &undefined, true), c.evaluated);
        EXPECT_EQ(undefined.GetSymbolCount(), 0);
        EXPECT_EQ(expression->transformCount, c.transforms);
        EXPECT_EQ(expression->singleTransformNode != nullptr, c.single);
        EXPECT_NE(expression->evaluator, nullptr);
        ZCalcNodeArray inputs;
        EXPECT_TRUE(expression->PrepareExpression(inputs));
        EXPECT_EQ(inputs.GetNodeCount(), c.inputs);
        EXPECT_EQ(expression->singleTransformNode != nullptr, c.single);
    }
    auto constant = Make("2 * 21");
    constant->resultInfo.resultValue = 0.0;
    ZCalcValidator validator;
    EXPECT_TRUE(constant->ValidateExpression(validator, nullptr, true));
    EXPECT_EQ(constant->resultInfo.resultValue, 42.0);
}

TEST_F(CalcExpressionTest, AssignedConstantsAreImmediateAndFollowTheAngleUnit)
{
    auto sum = Prepared("total = 2 + 3");
    bool valid = false;
    EXPECT_TRUE(sum->IsAnImmediateCalculation(valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(sum->resultInfo.resultValue, 5.0);

    struct Case
    {
        const char* text;
        bool changed;
        bool reevaluate;
        double before;
        double after;
    };
    const Case cases[] = {
        { "sin(30)", true, true, std::sin(30.0), 0.5 },
        { "2 + 3", false, false, 5.0, 5.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto expression = Prepared(c.text);
        EXPECT_NEAR(expression->resultInfo.resultValue, c.before, 1e-12);
        Calc::ExpressionConfigurationInfo degrees;
        degrees.usesDegrees = true;
        bool reevaluate = false;
        bool valueChanged = false;
        EXPECT_EQ(expression->SetConfiguration(degrees, false, reevaluate, valueChanged), c.changed);
        EXPECT_EQ(reevaluate, c.reevaluate);
        EXPECT_EQ(valueChanged, c.changed);
        EXPECT_TRUE(expression->config.usesDegrees);
        EXPECT_NEAR(expression->resultInfo.resultValue, c.after, 1e-12);
        // The timer mode always counts.
        degrees.usesTimerMode = true;
        EXPECT_TRUE(expression->SetConfiguration(degrees, false, reevaluate, valueChanged));
        EXPECT_FALSE(valueChanged);
    }
}

TEST_F(CalcExpressionTest, BadAssignmentsKeepTheRightSideAsText)
{
    struct Case
    {
        Calc::ExpressionValidity validity;
        bool keep;
        Calc::ExpressionValidity validityAfter;
        Calc::ResultType typeAfter;
    };
    const Case cases[] = {
        { Calc::kValidityExpectedRunParameterResult, true, Calc::kValidityExpectedRunParameterResult,
            Calc::kResultRunParameterCalc },
        { Calc::kValidityExpectedTrialParameterResult, true, Calc::kValidityExpectedTrialParameterResult,
            Calc::kResultTrialParameterCalc },
        { Calc::kValidityExpectedTrialParameterResult, false, Calc::kValidityBadAssignment,
            Calc::kResultNone },
        { Calc::kValidityIncomplete, true, Calc::kValidityBadAssignment, Calc::kResultNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.validity));
        auto expression = Prepared("b = [Position] + smooth(5, [Temperature])");
        ASSERT_NE(expression->singleTransformNode, nullptr);
        expression->resultInfo.validity = c.validity;
        expression->resultInfo.resultType = Calc::kResultNone;
        expression->ConvertToBadAssignmentExpression(c.keep);
        ASSERT_EQ(expression->root->nodeType, Calc::kNodeBadAssignment);
        const ASTNode* text = expression->root->right.node;
        ASSERT_EQ(text->nodeType, Calc::kNodeExpressionString);
        const QByteArray right(text->left.text);
        EXPECT_EQ(right.trimmed(), QByteArray("[Position]+smooth(5,[Temperature])"));
        EXPECT_EQ(text->spacing[3], right.size());
        EXPECT_EQ(text->right.integer, 0);
        EXPECT_EQ(expression->resultInfo.validity, c.validityAfter);
        EXPECT_EQ(expression->resultInfo.resultType, c.typeAfter);
        // Nothing points into the old right side any more.
        EXPECT_EQ(expression->singleTransformNode, nullptr);
        EXPECT_EQ(expression->referenceNodes.GetNodeCount(), 0);
        EXPECT_EQ(expression->GetCalcName(), QByteArray("b"));
    }
    // Only assignments are converted.
    auto plain = Prepared("2 + 3");
    plain->ConvertToBadAssignmentExpression(false);
    EXPECT_EQ(plain->root->nodeType, Calc::kNodeAdd);
}

TEST_F(CalcExpressionTest, DependenciesLiveInTheAssignedSymbolOrInTheExpression)
{
    auto assignment = Prepared("c = [Temperature] * g0");
    EXPECT_FALSE(assignment->DetermineDependencies());
    symbol* target = assignment->GetAssignmentSymbol();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->definition, assignment->root);
    ZCalcSymbolArray found;
    assignment->RetrieveDependencies(found);
    EXPECT_EQ(found.GetSymbolCount(), 2);
    EXPECT_TRUE(found.ContainsSymbol(temperatureSymbol));
    symlist* list = target->dependencies;
    // The same symbols again keep the list.
    EXPECT_FALSE(assignment->DetermineDependencies());
    EXPECT_EQ(target->dependencies, list);
    EXPECT_TRUE(assignment->OwnsDependencies());
    ExperimentUID single;
    EXPECT_TRUE(assignment->ReferencesSingleMeasurement(single));
    EXPECT_EQ(single, temperatureSymbol->dataSourceId);

    auto plain = Prepared("[Temperature] + [Position]");
    EXPECT_TRUE(plain->DetermineDependencies());
    ASSERT_NE(plain->dependencies, nullptr);
    plain->RetrieveDependencies(found);
    EXPECT_EQ(found.GetSymbolCount(), 2);
    EXPECT_FALSE(plain->ReferencesSingleMeasurement(single));

    auto constant = Prepared("2 + 3");
    EXPECT_FALSE(constant->DetermineDependencies());
    EXPECT_EQ(constant->dependencies, nullptr);
    constant->RetrieveDependencies(found);
    EXPECT_TRUE(found.IsEmpty());
}

TEST_F(CalcExpressionTest, InvalidationMarksTheReferencesOfTheSymbol)
{
    struct Case
    {
        bool repository;
        bool recoverable;
        Calc::ExpressionValidity validity;
        Calc::EvaluationState state;
        bool detached;
    };
    const Case cases[] = {
        { true, true, Calc::kValidityBadReference, Calc::kEvalError, false },
        { true, false, Calc::kValidityBadReference, Calc::kEvalError, true },
        { false, false, Calc::kValidityUndefinedSymbol, Calc::kEvalVarying, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repository << c.recoverable);
        symbol* local = lookup.AddScopeSymbol("k", Calc::kScopeCalculator, Calc::kSymbolValue);
        auto expression = Prepared("2 * [Temperature] + k");
        symbol* sym = c.repository ? temperatureSymbol : local;
        ZCalcNodeArray references;
        ZCalcNodeHelper::FindDescendantNodes(
            expression->root, Calc::kNodeReference, Calc::kNodeNone, references);
        ASTNode* reference = nullptr;
        for (int i = 0; i < references.GetNodeCount(); ++i) {
            if (references[i]->left.sym == sym)
                reference = references[i];
        }
        ASSERT_NE(reference, nullptr);
        expression->InvalidateExpression(sym, c.recoverable);
        EXPECT_EQ(expression->resultInfo.validity, c.validity);
        EXPECT_EQ(expression->resultInfo.resultType, Calc::kResultNone);
        EXPECT_EQ(reference->evalState, c.state);
        EXPECT_EQ(reference->left.sym == nullptr, c.detached);
    }
    auto expression = Prepared("[Temperature] + 1");
    expression->InvalidateExpression(nullptr, false);
    EXPECT_EQ(expression->resultInfo.validity, Calc::kValidityUndefinedSymbol);
}

// A call that is the whole right side is hosted by the expression; a nested
// one gets an internal expression with a hidden source that the expression
// reads as one more input.
TEST_F(CalcExpressionSourceTest, NestedCallsGetHiddenSourcesAndLoneCallsAreHosted)
{
    auto lone = Prepared("a = smooth(5, [Temperature])");
    EXPECT_TRUE(lone->CreateCalcDataSource(false));
    EXPECT_TRUE(lone->internalExpressions.isEmpty());
    ZCalcParserLib::ZCalcTransformHelper* helper = lone->GetTransformHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetFunctionType(), Calc::kFuncSmooth);
    EXPECT_EQ(Sources(*lone), QList<ExperimentUID>({ temperatureSymbol->dataSourceId }));
    // The source's identity is taken on commit only.
    EXPECT_TRUE(lone->dataSourceId.isNull());
    EXPECT_TRUE(lone->CommitCalcDataSource());
    EXPECT_FALSE(lone->dataSourceId.isNull());
    EXPECT_EQ(lone->GetAssignmentSymbol()->dataSourceId, lone->dataSourceId);
    EXPECT_EQ(lone->calculationSource->GetDataSourceType(), ZData::DataSourceType::Calculation);

    // Committed as the scope commits what it creates: until then the
    // source is listed nowhere and nothing would free it.
    auto nested = Prepared("b = [Position] + smooth(5, [Temperature])");
    EXPECT_TRUE(nested->CreateCalcDataSource(false));
    EXPECT_TRUE(nested->CommitCalcDataSource());
    ASSERT_EQ(nested->internalExpressions.size(), 1);
    ZCalcInternalExpression* internal = nested->internalExpressions.first();
    ZData::IDataSource* hidden = internal->calculationSource;
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(internal->dataSourceId), hidden);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^internal_b_smooth_[0-9a-f]+$"))
                    .match(hidden->GetLongName())
                    .hasMatch())
        << hidden->GetLongName().toStdString();
    EXPECT_FALSE(hidden->GetVisible());
    EXPECT_TRUE(hidden->GetInternal());
    EXPECT_EQ(Sources(*internal), QList<ExperimentUID>({ temperatureSymbol->dataSourceId }));
    EXPECT_EQ(
        Sources(*nested), QList<ExperimentUID>({ positionSymbol->dataSourceId, internal->dataSourceId }));
    EXPECT_EQ(internal->GetTransformHelper()->GetDataSourceID(), internal->dataSourceId);
    EXPECT_EQ(internal->GetParent(), nested.get());
    const ExperimentUID hiddenId = internal->dataSourceId;

    // A refresh builds the inputs again with a new hidden source and drops
    // the old one for good.
    nested->RefreshExpression(nullptr);
    ASSERT_EQ(nested->internalExpressions.size(), 1);
    EXPECT_NE(nested->internalExpressions.first()->dataSourceId, hiddenId);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(hiddenId), nullptr);
    EXPECT_FALSE(ZCalcExpressionHelper::RecoverCalculationDataSource(hiddenId));
    // The nested reference is read by the internal expression, not by the
    // expression itself.
    EXPECT_FALSE(nested->RestoreExpressionEvaluationState());
    EXPECT_TRUE(lone->RestoreExpressionEvaluationState());
    lone->dataDependencies.clear();
    EXPECT_FALSE(lone->RestoreExpressionEvaluationState());

    // Deleting the expression removes the hidden sources too.
    const ExperimentUID second = nested->internalExpressions.first()->dataSourceId;
    nested->DeleteExpression(true);
    EXPECT_TRUE(nested->internalExpressions.isEmpty());
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(second), nullptr);
}

TEST_F(CalcExpressionSourceTest, SourcesAreAdoptedRemovedAndMorphed)
{
    auto range = Prepared("r = {0 .. 10; 100}");
    ASSERT_TRUE(range->IsAModelRange());
    EXPECT_TRUE(range->CreateCalcDataSource(false));
    EXPECT_TRUE(range->CommitCalcDataSource());
    const ExperimentUID id = range->dataSourceId;
    ASSERT_FALSE(id.isNull());

    // Another expression for the same symbol takes the source over.
    auto replacement = Prepared("r = {0 .. 20; 100}");
    replacement->AdoptCalcDataSource(id, false);
    EXPECT_EQ(replacement->dataSourceId, id);
    EXPECT_EQ(replacement->calculationSource, range->calculationSource);
    range->DecoupleDataSource();
    range.reset();
    ASSERT_NE(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);

    // Removed recoverably, then restored by adoption.
    replacement->RemoveDataSource(true);
    EXPECT_TRUE(replacement->dataSourceId.isNull());
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
    replacement->AdoptCalcDataSource(id, true);
    EXPECT_NE(replacement->calculationSource, nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), replacement->calculationSource);

    // Which morphing behaviours remove the old source, and how.
    struct Case
    {
        Calc::PreferredSourceBehavior behavior;
        bool removed;
        bool recoverable;
    };
    const Case cases[] = {
        { Calc::kSourceBehaviorDefault, false, false },
        { Calc::kSourceBehaviorKeepSource, false, false },
        { Calc::kSourceBehaviorRedo, true, false },
        { Calc::kSourceBehaviorEdit, true, true },
        { Calc::kSourceBehaviorUndo, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.behavior));
        auto old = Prepared("{0 .. 5; 10}");
        ASSERT_TRUE(old->CreateCalcDataSource(false));
        ASSERT_TRUE(old->CommitCalcDataSource());
        const ExperimentUID oldId = old->dataSourceId;
        old->DecoupleDataSource();
        replacement->NotifyMorphedDataSource(oldId, c.behavior, true, false);
        EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(oldId) == nullptr, c.removed);
        if (c.removed) {
            EXPECT_EQ(ZCalcExpressionHelper::RecoverCalculationDataSource(oldId), c.recoverable);
        }
        ZCalcExpressionHelper::RemoveCalculationDataSource(oldId, false);
    }
}

TEST_F(CalcExpressionSourceTest, AValidityRestoredAfterRevalidationReconnectsTheSource)
{
    auto range = Prepared("q = {0 .. 10; 100}");
    ASSERT_TRUE(range->CreateCalcDataSource(false));
    ASSERT_TRUE(range->CommitCalcDataSource());
    ZData::IDataSource* source = range->calculationSource;
    Calc::ExpressionResultInfo previous = range->resultInfo;

    // An unchanged record changes nothing.
    range->calculationSource = nullptr;
    range->HandleResultInfoChange(previous);
    EXPECT_EQ(range->calculationSource, nullptr);
    // A symbol defined again: the source is adopted once more.
    previous.validity = Calc::kValidityUndefinedSymbol;
    range->HandleResultInfoChange(previous);
    EXPECT_EQ(range->calculationSource, source);
}

// After a file was opened, an expression that names its saved source
// reconnects to it and hands it its owner; one without a source only
// records its dependencies.
TEST_F(CalcExpressionSourceTest, OpenedExpressionsReconnectToTheirSavedSource)
{
    auto saved = Prepared("r = {0 .. 10; 100}");
    ASSERT_TRUE(saved->CreateCalcDataSource(false));
    ASSERT_TRUE(saved->CommitCalcDataSource());
    const ExperimentUID id = saved->dataSourceId;
    saved->DecoupleDataSource();
    saved.reset();

    auto opened = Make("r = {0 .. 10; 100}");
    opened->dataSourceId = id;
    FakeCalculationExpression owner;
    ZCalcValidator validator;
    EXPECT_TRUE(opened->PrepareOpenedExpression(&validator, false, &owner));
    ASSERT_NE(opened->calculationSource, nullptr);
    ZData::ICommonCalculationSource* side
        = ZCalcExpressionHelper::GetCalculationSide(opened->calculationSource);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetCalculationExpression(), &owner);
    ZCalcExpressionHelper::SetCalculationMeasurementExpression(opened->calculationSource, nullptr);

    auto unsaved = Make("[Temperature] * g0");
    EXPECT_FALSE(unsaved->PrepareOpenedExpression(nullptr, true, &owner));
    EXPECT_NE(unsaved->dependencies, nullptr);
    EXPECT_EQ(unsaved->calculationSource, nullptr);
}

// The decimals a result is shown with follow the typed literals and the
// number formats of the constants used.
TEST_F(CalcExpressionSourceTest, NumberFormatHintsFollowLiteralsAndConstants)
{
    struct Case
    {
        const char* text;
        NumericOutputFormatMode mode;
        int precision;
        bool hint;
        NumericOutputFormatMode modeAfter;
        int precisionAfter;
        int scientificAfter;
    };
    const Case cases[] = {
        // A division asks for more than two decimals.
        { "10/3", FixedDecimalsOutput, 2, true, FixedDecimalsOutput, 3, 3 },
        // Two typed decimals, and no further.
        { "2.50*[Temperature]", FixedDecimalsOutput, 0, true, FixedDecimalsOutput, 2, 3 },
        { "2.50*[Temperature]", FixedDecimalsOutput, 4, true, FixedDecimalsOutput, 4, 3 },
        // Scientific literals switch the fixed mode and bring their digits.
        { "1.2345e3 + 1", FixedDecimalsOutput, 2, true, ScientificNotationOutput, 2, 5 },
        { "[Temperature] * [Position]", FixedDecimalsOutput, 1, false, FixedDecimalsOutput, 1, 3 },
        { "{0 .. 1; 8}", FixedDecimalsOutput, 0, true, FixedDecimalsOutput, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASTNode* tree = ParseCalls(c.text);
        ASSERT_NE(tree, nullptr);
        ZNumberFormatter formatter;
        formatter.SetNumericOutputFormatMode(c.mode);
        formatter.SetFixedPrecision(c.precision);
        formatter.SetScientificNotationDigitsCount(3);
        EXPECT_EQ(ZCalcNodeHelper::GetNumberFormatterHint(tree, formatter), c.hint);
        EXPECT_EQ(formatter.GetNumericOutputFormatMode(), c.modeAfter);
        EXPECT_EQ(formatter.GetFixedPrecision(), c.precisionAfter);
        EXPECT_EQ(formatter.GetScientificNotationDigitsCount(), c.scientificAfter);
    }

    // A constant brings the precision of its source's format.
    auto range = Prepared("{0 .. 5; 10}");
    ASSERT_TRUE(range->CreateCalcDataSource(false));
    ASSERT_TRUE(range->CommitCalcDataSource());
    ZNumberFormatter sourceFormat;
    sourceFormat.SetFixedPrecision(4);
    range->calculationSource->SetNumberFormatter(sourceFormat);
    lookup.AddConstant("c0", 1.0)->dataSourceId = range->dataSourceId;
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(1);
    EXPECT_TRUE(ZCalcNodeHelper::GetNumberFormatterHint(ParseCalls("c0 + 1"), formatter));
    EXPECT_EQ(formatter.GetFixedPrecision(), 4);
}

} // namespace CalcExpressionTestNs
