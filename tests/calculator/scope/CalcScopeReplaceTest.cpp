#include "support/ZEventSpy.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace CalcScopeReplaceTestNs {

namespace Calc = ZCalcParserLib;

// A calculator scope of the parser's container manager, without data sources.
class CalcScopeReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        container
            = parser.PrepareContainerManager()->CreateCalculationContainer(Calc::kScopeCalculator, false);
        parser.SetCurrentScope(Calc::kScopeCalculator);
    }
    void TearDown() override
    {
        parser.GetContainerManager()->FreeCalculationContainer(Calc::kScopeCalculator);
    }
    void Define(const char* text)
    {
        parser.ClearParseState(true);
        parser.ParseFromString(text, false);
        ASSERT_GE(parser.SaveExpressionToContainer(-1, false, ExperimentUID(), nullptr), 0) << text;
    }
    QStringList Texts()
    {
        QStringList texts;
        for (int i = 0; i < container->NumExpressions(); ++i)
            texts << container->GetExpressionAccess(i)->GetExpressionString(0u).remove(QLatin1Char(' '));
        return texts;
    }

    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    ZCalcScopeContainer* container = nullptr;
};

TEST_F(CalcScopeReplaceTest, ReplacingASymbolRewritesItsUsersAndOptionallyItsAssignment)
{
    struct Case
    {
        bool skipAssignmentTarget;
        QStringList after;
        bool bDefined; // b took a's definition
    };
    const Case cases[] = {
        { true, { "a=1", "c=b+1" }, false },
        { false, { "b=1", "c=b+1" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipAssignmentTarget);
        container->FreeScopedResources(false);
        Define("a = 1");
        Define("c = a + 1");
        symbol* a = container->LookupSymbol("a");
        symbol* b = container->AddNewSymbol("b");
        LvTest::ZEventSpy delivered(container->mExpressionsModifiedEvent);
        EXPECT_EQ(container->ReplaceSymbol(a, b, false, c.skipAssignmentTarget), 1);
        EXPECT_EQ(Texts(), c.after);
        EXPECT_EQ(delivered.Count(), 1);
        EXPECT_EQ(b->definition == container->GetScopedExpression(0)->GetRootNode(), c.bDefined);
        // c's dependencies name b now.
        symbol* cSym = container->LookupSymbol("c");
        ASSERT_NE(cSym, nullptr);
        bool namesB = false;
        for (symlist* item = cSym->dependencies; item != nullptr; item = item->next)
            namesB = namesB || item->sym == b;
        EXPECT_TRUE(namesB);
    }
}

TEST_F(CalcScopeReplaceTest, AFailedAssignmentGetsTheNewTargetWithoutReparsing)
{
    Define("a = 1+");
    symbol* a = container->LookupSymbol("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(container->GetScopedExpression(0)->GetAssignedSymbol(true), a);
    symbol* b = container->AddNewSymbol("b");
    EXPECT_EQ(container->ReplaceSymbol(a, b, false, false), 0);
    EXPECT_EQ(container->GetScopedExpression(0)->GetAssignedSymbol(true), b);
    EXPECT_EQ(container->GetScopedExpression(0)->GetRootNode()->nodeType, Calc::kNodeBadAssignment);
}

TEST_F(CalcScopeReplaceTest, SwitchingAnUnusedDataSymbolChangesNothing)
{
    Define("c = 2 + 1");
    symbol unused;
    symbol other;
    LvTest::ZEventSpy delivered(container->mExpressionsModifiedEvent);
    EXPECT_FALSE(container->SwitchDataSymbol(&unused, &other));
    EXPECT_EQ(delivered.Count(), 0);
    EXPECT_FALSE(container->SwitchDataSymbol(nullptr, &other));
}

TEST_F(CalcScopeReplaceTest, MementosRecordTheUsersOfTheTakenNameAndMatchTheRenameBack)
{
    Define("y = 2*X");
    Define("a = 5");
    symbol* x = container->LookupSymbol("X");
    symbol* a = container->LookupSymbol("a");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->symbolType, Calc::kSymbolUndefined);
    a->dataSourceId = ExperimentUID(QUuid::createUuid());
    EXPECT_FALSE(container->MatchesScopedSymbolMemento(a, QStringLiteral("a")));

    ASSERT_TRUE(container->PushScopedSymbolMemento(a, x));
    const ZCalcScopeContainer::ScopedSymbolMemento* memento = container->GetRecentMemento();
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(memento->targetName, QByteArray("X"));
    EXPECT_EQ(memento->scopedName, QByteArray("a"));
    EXPECT_EQ(memento->expressionTexts.keys(), QList<int>({ 0 }));
    EXPECT_EQ(QString(memento->expressionTexts.value(0)).remove(QLatin1Char(' ')), QStringLiteral("y=2*X"));
    EXPECT_EQ(x->value, 5.0);

    // X takes a's identity; renaming it back to "a" undoes the takeover.
    x->dataSourceId = a->dataSourceId;
    EXPECT_TRUE(container->MatchesScopedSymbolMemento(x, QStringLiteral("a")));
    EXPECT_FALSE(container->MatchesScopedSymbolMemento(x, QStringLiteral("b")));
    EXPECT_FALSE(container->MatchesScopedSymbolMemento(a, QStringLiteral("a")));
    EXPECT_TRUE(container->PopScopedSymbolMemento(nullptr, nullptr));
    EXPECT_FALSE(container->PopScopedSymbolMemento(nullptr, nullptr));
    // Nobody used the target: no memento.
    symbol* unusedTarget = container->AddNewSymbol("Z");
    EXPECT_FALSE(container->PushScopedSymbolMemento(a, unusedTarget));
    EXPECT_EQ(container->NumMementos(), 0);
}

} // namespace CalcScopeReplaceTestNs
