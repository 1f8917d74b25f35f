#include "doubles/CalcParseFixture.h"
#include "support/ZEventSpy.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include "datacommon/values/ZCurveFitParams.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QVector>

#include <memory>

namespace CalcScopedExpressionTestNs {

namespace Calc = ZCalcParserLib;

// A calculator scope whose slots take expressions parsed by the fixture.
class CalcScopedExpressionTest : public LvTest::CalcParseFixture
{
protected:
    void SetUp() override
    {
        CalcParseFixture::SetUp();
        container.SetOwner(&parser);
    }
    // A validated copy of the text's tree.
    ZCalcExpression* Make(const char* text, bool prepare = false)
    {
        ASTNode* staged = Parse(text);
        EXPECT_NE(staged, nullptr) << text;
        auto* expression = new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(staged), Calc::kValidityIncomplete);
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, prepare);
        return expression;
    }
    // A new last slot of the container holding the text's expression.
    ZCalcScopedExpression* Slot(const char* text, bool prepare = false)
    {
        const int index = container.VerifyExpressionIndex(-1, false);
        ZCalcScopedExpression* slot = container.GetScopedExpression(index);
        slot->SetExpression(Make(text, prepare), false);
        return slot;
    }
    ZCalcScopeContainer container { Calc::kScopeCalculator, false };
};

TEST_F(CalcScopedExpressionTest, ASlotWithoutExpressionAnswersNeutrally)
{
    ZCalcScopedExpression slot(&container, nullptr);
    EXPECT_EQ(slot.GetExpressionValidity(), Calc::kValidityIncomplete);
    EXPECT_EQ(slot.GetExpressionResultType(), Calc::kResultNone);
    EXPECT_EQ(slot.GetExpressionValue(), 0.0);
    EXPECT_EQ(slot.QueryExpressionDataGroup(), 10);
    EXPECT_EQ(slot.GetUnrecognizedCharacter(), QChar(0));
    EXPECT_FALSE(slot.IsExpressionValid(true));
    EXPECT_FALSE(slot.OwnsValidNode());
    ZDataValue out;
    EXPECT_EQ(slot.OnEvaluate(ZDataValue(1.0), out), 3);
    EXPECT_EQ(slot.OnEvaluate(ZDataValue(1.0), {}, out), 3);
    ZDataPoint2D point;
    EXPECT_EQ(slot.OnEvaluate(ExperimentUID(), 0, nullptr, nullptr, false, point), 3);
    EXPECT_EQ(slot.GetExpressionString(8u), QString());

    // Not one of the container's slots: no index, the container's scope.
    Calc::ScopeType scope = Calc::kScopeNone;
    EXPECT_EQ(slot.GetExpressionIndex(scope), -1);
    EXPECT_EQ(scope, Calc::kScopeCalculator);

    // The count only counts.
    slot.DecrementExpressionReferenceCount();
    slot.DecrementExpressionReferenceCount();
    EXPECT_EQ(slot.GetExpressionReferenceCount(), -2);
    EXPECT_EQ(slot.GetOriginIndex(), ZCalcScopedExpression::kNoOrigin);
    EXPECT_EQ(slot.GetCalculationExpression(), &slot);
}

TEST_F(CalcScopedExpressionTest, TextIsCachedUntilTheStringsAreCleared)
{
    ZCalcScopedExpression* slot = Slot("total = 2 + 3");
    Calc::ScopeType scope = Calc::kScopeNone;
    EXPECT_EQ(slot->GetExpressionIndex(scope), 0);
    const QString plain = slot->GetExpressionString(8u);
    EXPECT_TRUE(plain.contains(QStringLiteral("total")));
    EXPECT_EQ(slot->GetExpressionString(false, false, false, true), plain);

    // Swapping the tree alone keeps the cache; clearing it shows the new tree.
    ASTNode* other = ZCalcNodeHelper::CloneCalcNode(Parse("7 * 6"));
    ASTNode* old = slot->SetRootNode(other);
    EXPECT_EQ(slot->GetExpressionString(8u), plain);
    // Uncached combinations are always written fresh.
    EXPECT_TRUE(slot->GetExpressionString(0u).contains(QLatin1Char('7')));
    slot->ClearStrings();
    EXPECT_TRUE(slot->GetExpressionString(8u).contains(QLatin1Char('7')));
    ZCalcNodeHelper::DestroyCalcNode(slot->SetRootNode(old), true);

    // Marking the slot dirty clears its caches.
    slot->ClearStrings();
    const QString mathml = slot->GetExpressionMMLString(0u);
    EXPECT_TRUE(mathml.contains(QStringLiteral("total")));
    EXPECT_FALSE(slot->GetExpressionString(13u).isEmpty());
}

TEST_F(CalcScopedExpressionTest, NamesAreQuotedWhenTheSymbolNeedsIt)
{
    ZCalcScopedExpression* slot = Slot("total = 2 + 3");
    symbol* total = slot->GetAssignedSymbol(false);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(slot->GetExpressionAssignmentSymbol(), total);
    for (uint32_t use : { Calc::kDelimiterNeeded, Calc::kDelimiterNeededForOperator }) {
        total->flags = use;
        EXPECT_EQ(slot->GetExpressionName(true), QStringLiteral("\"total\""));
        EXPECT_EQ(slot->GetExpressionName(false), QStringLiteral("total"));
    }
    total->flags = Calc::kDelimiterNotNeeded;
    EXPECT_EQ(slot->GetExpressionName(true), QStringLiteral("total"));
    // Without an assignment the name is the text.
    EXPECT_EQ(Slot("2+3")->GetExpressionName(true), QStringLiteral("2+3"));
}

TEST_F(CalcScopedExpressionTest, ClassificationReadsTheResultRecord)
{
    ZCalcScopedExpression* slot = Slot("y = [Temperature] * 2");
    Calc::ExpressionResultInfo* info = slot->GetResultInfo();
    ASSERT_NE(info, nullptr);

    // A single value per data set is lossy here (the internal expression
    // answers otherwise for the same bit).
    info->behaviorFlags = Calc::kBehaviorSingleValuePerDataSet;
    info->leadingLoss = 2;
    bool lossy = false;
    unsigned long lead = 0;
    unsigned long trail = 9;
    EXPECT_TRUE(slot->IsLossyCalculation(lossy, lead, trail));
    EXPECT_TRUE(lossy);
    EXPECT_EQ(lead, 2u);
    EXPECT_EQ(trail, 0u);
    info->behaviorFlags = Calc::kBehaviorTrailingLoss;
    EXPECT_TRUE(slot->IsLossyCalculation(lossy, lead, trail));
    EXPECT_FALSE(lossy);
    info->behaviorFlags = 0;
    EXPECT_FALSE(slot->IsLossyCalculation(lossy, lead, trail));

    info->behaviorFlags = Calc::kBehaviorIntervalChange;
    bool other = true;
    bool shift = true;
    EXPECT_TRUE(slot->MayHaveIrregularInterval(other, shift));
    EXPECT_FALSE(other);
    EXPECT_FALSE(shift);
    info->behaviorFlags |= Calc::kBehaviorHistoryRegular;
    EXPECT_FALSE(slot->MayHaveIrregularInterval(other, shift));

    info->measurementFlags = 0x80009;
    bool withoutStep = true;
    bool unbounded = true;
    EXPECT_TRUE(slot->IsModel(withoutStep, unbounded));
    info->measurementFlags = 0x80009 | 0x100000;
    EXPECT_FALSE(slot->IsModel(withoutStep, unbounded));
    EXPECT_FALSE(withoutStep);
    EXPECT_TRUE(slot->QueryExpressionDataGroupUsageOrOwnership(0x100008));
    EXPECT_FALSE(slot->QueryExpressionDataGroupUsageOrOwnership(0x100010));

    info->validity = static_cast<Calc::ExpressionValidity>(7);
    info->functionText = QString(QChar(int(Calc::kFuncSmooth)));
    Calc::FuncType function = Calc::kFuncNone;
    EXPECT_TRUE(slot->GetFunctionTypeHint(function));
    EXPECT_EQ(function, Calc::kFuncSmooth);
    info->validity = Calc::kValidityValid;
    EXPECT_FALSE(slot->GetFunctionTypeHint(function));
}

TEST_F(CalcScopedExpressionTest, ModelRangesReportTheirParameters)
{
    struct Case
    {
        const char* text;
        bool stepForm;
        double first;
        double last;
        double step;
        int count;
    };
    const Case cases[] = {
        { "r = {0 .. 10; 100}", false, 0.0, 10.0, 0.0, 100 },
        { "{2 .. 4; -0.5}", true, 2.0, 4.0, -0.5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZCalcScopedExpression* slot = Slot(c.text);
        bool withoutStep = true;
        bool unbounded = true;
        ASSERT_TRUE(slot->IsModelRange(withoutStep, unbounded));
        EXPECT_FALSE(withoutStep);
        EXPECT_FALSE(unbounded);
        bool stepForm = !c.stepForm;
        double first = -1;
        double last = -1;
        double step = -1;
        int count = -1;
        ASSERT_TRUE(slot->GetExpressionModelRangeInfo(stepForm, first, last, step, count));
        EXPECT_EQ(stepForm, c.stepForm);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(count, c.count);
    }
    bool stepForm = false;
    double value = 0;
    int count = 0;
    EXPECT_FALSE(Slot("2 + 3")->GetExpressionModelRangeInfo(stepForm, value, value, value, count));
}

TEST_F(CalcScopedExpressionTest, ChangesRaiseTheirEvents)
{
    ZCalcScopedExpression* slot = Slot("total = 2 + 3", true);
    LvTest::ZEventSpy changes(slot->ExpressionChangedEvent,
        [](ZCalculationSupport::ICalculationExpression&, ZExpressionChangedEventArgs& args) {
            return args.mChangeType;
        });
    symbol* total = slot->GetAssignedSymbol(false);
    ASSERT_NE(total, nullptr);
    total->definition = slot->GetRootNode();

    // Replacing a valid assignment releases its symbol's definition.
    EXPECT_EQ(slot->SetExpression(Make("total = 4 + 3", true), false), total);
    EXPECT_EQ(total->definition, nullptr);
    slot->OnAssignedSymbolChanged();
    slot->InvalidateExpression(nullptr, true, true, false);
    slot->RestoreExpressionValidity(false);
    Calc::ExpressionConfigurationInfo degrees;
    degrees.usesDegrees = true;
    degrees.usesTimerMode = true;
    bool valueChanged = true;
    EXPECT_TRUE(slot->SetConfiguration(degrees, false, valueChanged));
    EXPECT_EQ(changes.Records(),
        QList<int>({ ZExpressionChangedEventArgs::kChangeExpressionReplaced,
            ZExpressionChangedEventArgs::kChangeAssignedSymbol,
            ZExpressionChangedEventArgs::kChangeInvalidated,
            ZExpressionChangedEventArgs::kChangeValidityRestored,
            ZExpressionChangedEventArgs::kChangeConfiguration }));

    // The immediate value is announced even when it stays the same.
    ZCalcScopedExpression* constant = Slot("c = 2 + 3", true);
    LvTest::ZEventSpy values(constant->ImmediateValueChangedEvent,
        [](ZCalculationSupport::ICalculationExpression&, ZImmediateCalculationValueChangedEventArgs& args) {
            return qMakePair(args.mPreviousValue.ToDouble(), args.mNewValue.ToDouble());
        });
    constant->ReevaluateExpression(false);
    ASSERT_EQ(values.Count(), 1);
    EXPECT_EQ(values.First(), qMakePair(5.0, 5.0));
    bool valid = false;
    ZDataValue value;
    EXPECT_TRUE(constant->IsImmediateCalculation(valid, value));
    EXPECT_TRUE(valid);
}

TEST_F(CalcScopedExpressionTest, RevalidationMarksTheSlotWhenTheValidityChanges)
{
    ZCalcScopedExpression* slot = Slot("2 + 3");
    slot->GetResultInfo()->validity = Calc::kValidityIncomplete;
    LvTest::ZEventSpy modified(
        container.mExpressionsModifiedEvent, [](ZCalcParserLib::ICalculationScopeContainer* scope) {
            QVector<int> indexes;
            for (int k = 0; k < scope->NumModifiedExpressions(); ++k)
                indexes << scope->GetModifiedExpressionIndex(k);
            return indexes;
        });
    EXPECT_TRUE(slot->RevalidateExpression(ZCalculationSupport::kReasonSymbolChanged));
    EXPECT_EQ(slot->GetExpressionValidity(), Calc::kValidityValid);
    EXPECT_FALSE(slot->RevalidateExpression(ZCalculationSupport::kReasonSymbolChanged));
    ASSERT_EQ(modified.Count(), 1);
    EXPECT_EQ(modified.First(), QVector<int>({ 0 }));
    EXPECT_EQ(container.NumModifiedExpressions(), 0);
}

TEST_F(CalcScopedExpressionTest, SmoothingSpansAreRepairedToOddWindows)
{
    struct Case
    {
        const char* text;
        bool repaired;
        QString after;
    };
    const Case cases[] = {
        { "smooth(4,[Temperature])", true, "smooth(5,[Temperature])" },
        { "smooth(6,[Temperature])", true, "smooth(7,[Temperature])" },
        { "smooth(1000000,[Temperature])", true, "smooth(999999,[Temperature])" },
        // A correct span keeps its text unless an earlier call was repaired.
        { "smooth(7.0,[Temperature])", false, "smooth(7.0,[Temperature])" },
        { "smooth(2,[Temperature])+smooth(7.0,[Position])", true,
            "smooth(5,[Temperature])+smooth(7,[Position])" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZCalcScopedExpression* slot
            = container.GetScopedExpression(container.VerifyExpressionIndex(-1, false));
        slot->SetExpression(new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
                                ZCalcNodeHelper::CloneCalcNode(Parse(c.text)), Calc::kValidityIncomplete),
            false);
        const QString before = slot->GetExpressionString(8u);
        EXPECT_EQ(slot->FixSmoothingSpanArgument(), c.repaired);
        QString text;
        slot->GetExpressionString(text, 0u);
        EXPECT_EQ(text, c.after);
        if (c.repaired) {
            EXPECT_NE(slot->GetExpressionString(8u), before);
        }
    }
}

TEST_F(CalcScopedExpressionTest, MissingDerivativeArgumentsGetNewSymbols)
{
    parser.SetFunctionInfo(&functionInfo);
    ASSERT_EQ(functionInfo.GetFunctionArgCount(Calc::kFuncDerivative), 3);
    container.AddNewSymbol("[Temperature]2");
    ZCalcScopedExpression* slot = container.GetScopedExpression(container.VerifyExpressionIndex(-1, false));
    slot->SetExpression(new ZCalcExpression(Calc::ExpressionConfigurationInfo(),
                            ZCalcNodeHelper::CloneCalcNode(
                                Parse("derivative(3, [Temperature] * 2) + derivative(3, 1, [Position])")),
                            Calc::kValidityIncomplete),
        false);
    QStringList baseNames;
    QStringList newNames;
    EXPECT_TRUE(slot->FixDerivativeOrIntegralMissingArgs(baseNames, newNames));
    EXPECT_EQ(baseNames, QStringList({ "[Temperature]" }));
    EXPECT_EQ(newNames, QStringList({ "[Temperature]3" }));
    ASSERT_NE(container.LookupSymbol("[Temperature]3"), nullptr);
    EXPECT_EQ(container.LookupSymbol("[Temperature]3")->scope, Calc::kScopeCalculator);
    ZCalcNodeArray lists;
    ZCalcNodeArray calls;
    ASSERT_TRUE(ZCalcNodeHelper::FindDescendantNodes(
        slot->GetRootNode(), Calc::kNodeFunctionCall, Calc::kNodeNone, calls));
    EXPECT_EQ(ZCalcNodeHelper::FindArgumentNodes(calls[0], lists), 3);
    // A second pass finds nothing to repair.
    EXPECT_FALSE(slot->FixDerivativeOrIntegralMissingArgs(baseNames, newNames));
}

// The repository that calculation sources live in.
class CalcScopedExpressionSourceTest : public CalcScopedExpressionTest
{
protected:
    void SetUp() override
    {
        CalcScopedExpressionTest::SetUp();
        scope.Repository().Startup();
    }
    RepositoryTestScope scope;
};

TEST_F(CalcScopedExpressionSourceTest, RemovalKeepsOrRemovesTheSourceAfterTheEvent)
{
    for (bool keep : { true, false }) {
        SCOPED_TRACE(keep);
        ZCalcScopedExpression* slot = Slot("r = {0 .. 10; 100}", true);
        ASSERT_TRUE(slot->CreateExpressionDataSource());
        const ExperimentUID id = slot->GetDataSourceID();
        struct Seen
        {
            ExperimentUID reported;
            bool kept;
            bool present;
        };
        LvTest::ZEventSpy removed(slot->ExpressionRemovedEvent,
            [id](ZCalcParserLib::ICalculationExpressionAccess&, ZExpressionRemovedEventArgs& args) {
                return Seen { args.mDataSourceId, args.mDataSourceKept,
                    ZCalcExpressionHelper::GetCalculationDataSource(id) != nullptr };
            });
        slot->RemoveExpression(keep, keep);
        ASSERT_EQ(removed.Count(), 1);
        EXPECT_EQ(removed.First().reported, id);
        EXPECT_EQ(removed.First().kept, keep);
        EXPECT_TRUE(removed.First().present);
        EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id) != nullptr, keep);
        EXPECT_EQ(slot->GetCalcExpression(), nullptr);
        ZCalcExpressionHelper::RemoveCalculationDataSource(id, false);
    }
}

} // namespace CalcScopedExpressionTestNs
