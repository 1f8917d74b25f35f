#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/enums/ZDataConstants.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace CalcScopeSandboxTestNs {

namespace Calc = ZCalcParserLib;

// A calculator scope and a sandbox of the same parser; no repository runs,
// so the calculations have no data sources.
class CalcScopeSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        manager = parser.PrepareContainerManager();
        manager->CreateCalculationContainer(Calc::kScopeGlobal, false);
        target = manager->CreateCalculationContainer(Calc::kScopeCalculator, false);
        sandbox = manager->CreateCalculationContainer(Calc::kScopeSandbox, false);
        parser.SetCurrentScope(Calc::kScopeCalculator);
        parser.SetAllowData(true);
    }
    void TearDown() override
    {
        for (Calc::ScopeType scope : { Calc::kScopeSandbox, Calc::kScopeCalculator, Calc::kScopeGlobal })
            manager->FreeCalculationContainer(scope);
    }
    // Stores the texts as the calculator page does, one slot each.
    void Fill(ZCalcScopeContainer* container, const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            parser.SetCurrentScope(container->GetScopeType());
            container->VerifyExpressionIndex(i, true);
            ASSERT_GE(parser.SaveParsedExpressionString(
                          texts.at(i), container->GetScopeType(), i, true, ZData::NullDataSourceID, nullptr),
                0)
                << texts.at(i).toStdString();
        }
        parser.SetCurrentScope(Calc::kScopeCalculator);
    }
    static QStringList Texts(ZCalcScopeContainer* container)
    {
        QStringList texts;
        for (int i = 0; i < container->NumExpressions(); ++i)
            texts << container->GetExpressionAccess(i)->GetExpressionString(0u).remove(' ');
        return texts;
    }
    static QList<int> Origins(ZCalcScopeContainer* container)
    {
        QList<int> origins;
        for (int i = 0; i < container->NumExpressions(); ++i)
            origins << container->GetExpressionAccess(i)->GetOriginIndex();
        return origins;
    }
    double Value(const char* name)
    {
        symbol* sym = target->LookupSymbol(name);
        return sym ? sym->value : -1.0;
    }

    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    ZCalcContainerManager* manager = nullptr;
    ZCalcScopeContainer* target = nullptr;
    ZCalcScopeContainer* sandbox = nullptr;
};

TEST_F(CalcScopeSandboxTest, ASandboxCopiesTheScopeWithTheOriginOfEachSlot)
{
    EXPECT_FALSE(sandbox->CloneFrom(nullptr));
    EXPECT_TRUE(sandbox->CloneFrom(target));
    EXPECT_EQ(sandbox->NumExpressions(), 0);

    Fill(target, { "a = 1", "b = a", "" });
    ASSERT_EQ(Texts(target), QStringList({ "a=1", "b=a", "" }));
    ASSERT_TRUE(sandbox->CloneFrom(target));
    EXPECT_EQ(Texts(sandbox), QStringList({ "a=1", "b=a", "" }));
    EXPECT_EQ(Origins(sandbox), QList<int>({ 0, 1, ZCalcScopedExpression::kNoOrigin }));
    // The copies are the sandbox's own: the scope is untouched by them.
    EXPECT_NE(sandbox->LookupSymbol("a"), target->LookupSymbol("a"));
}

TEST_F(CalcScopeSandboxTest, AppliedSandboxesEditAddAndDeleteCalculations)
{
    struct Case
    {
        const char* name;
        QStringList sandboxTexts; // what the user leaves in the sandbox
        QStringList expected;
    };
    const Case cases[] = {
        { "edited", { "a = 2", "b = a * 3", "" }, { "a=2", "b=a*3", "" } },
        { "added", { "a = 1", "b = a * 3", "c = b + 1", "" }, { "a=1", "b=a*3", "c=b+1", "" } },
        { "deleted", { "b = a * 3", "" }, { "b=a*3", "" } },
        { "unchanged", { "a = 1", "b = a * 3", "" }, { "a=1", "b=a*3", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->FreeScopedResources(false);
        sandbox->FreeScopedResources(false);
        Fill(target, { "a = 1", "b = a * 3", "" });
        ASSERT_TRUE(sandbox->CloneFrom(target));
        // The user's edits: each sandbox line that differs is stored again;
        // a deleted line goes, an added one keeps no origin.
        const QStringList copied = Texts(sandbox);
        QList<int> origins = Origins(sandbox);
        sandbox->FreeScopedResources(false);
        Fill(sandbox, c.sandboxTexts);
        for (int i = 0; i < c.sandboxTexts.size(); ++i) {
            QString plain = c.sandboxTexts.at(i);
            plain.remove(' ');
            int origin = ZCalcScopedExpression::kNoOrigin;
            for (int k = 0; k < copied.size(); ++k) {
                if (!plain.isEmpty() && copied.at(k).section('=', 0, 0) == plain.section('=', 0, 0))
                    origin = origins.at(k);
            }
            sandbox->GetExpressionAccess(i)->SetOriginIndex(origin);
        }
        QMap<int, ExperimentUID> newIds;
        ASSERT_TRUE(sandbox->ApplyChangesTo(target, {}, newIds));
        EXPECT_EQ(Texts(target), c.expected);
        // No data sources without a repository.
        EXPECT_TRUE(newIds.isEmpty());
        if (QString::fromLatin1(c.name) == QStringLiteral("edited")) {
            EXPECT_DOUBLE_EQ(Value("a"), 2.0);
            EXPECT_DOUBLE_EQ(Value("b"), 6.0);
        }
    }
    QMap<int, ExperimentUID> newIds;
    EXPECT_FALSE(sandbox->ApplyChangesTo(nullptr, {}, newIds));
}

TEST_F(CalcScopeSandboxTest, ASandboxAppliedToAnEmptyScopeFillsIt)
{
    Fill(sandbox, { "x = 5", "y = x / 2", "" });
    QMap<int, ExperimentUID> newIds;
    ASSERT_TRUE(sandbox->ApplyChangesTo(target, {}, newIds));
    EXPECT_EQ(Texts(target), QStringList({ "x=5", "y=x/2", "" }));
    EXPECT_DOUBLE_EQ(Value("y"), 2.5);
}

TEST_F(CalcScopeSandboxTest, ChangesSpreadInTheScopeAsTheSandboxLeftIt)
{
    auto change = [](ZCalcScopeContainer* container, double value) {
        symbol* sym = container->LookupSymbol("a");
        sym->value = value;
        container->SymbolModified(sym, ZCalcScopeContainer::kModificationRedefined, nullptr);
    };
    Fill(target, { "a = 1", "b = a * 3", "" });
    change(target, 2.0);
    EXPECT_DOUBLE_EQ(Value("b"), 6.0);

    // A change in the copy stays in the copy.
    ASSERT_TRUE(sandbox->CloneFrom(target));
    change(sandbox, 5.0);
    EXPECT_DOUBLE_EQ(sandbox->LookupSymbol("b")->value, 15.0);
    EXPECT_DOUBLE_EQ(Value("b"), 6.0);

    // Applied, the scope's b no longer reads a and c does.
    sandbox->FreeScopedResources(false);
    Fill(sandbox, { "a = 1", "b = 4", "c = a + 1", "" });
    for (int i = 0; i < 2; ++i)
        sandbox->GetExpressionAccess(i)->SetOriginIndex(i);
    QMap<int, ExperimentUID> newIds;
    ASSERT_TRUE(sandbox->ApplyChangesTo(target, {}, newIds));
    ASSERT_EQ(Texts(target), QStringList({ "a=1", "b=4", "c=a+1", "" }));
    change(target, 7.0);
    EXPECT_DOUBLE_EQ(Value("b"), 4.0);
    EXPECT_DOUBLE_EQ(Value("c"), 8.0);
}

} // namespace CalcScopeSandboxTestNs
