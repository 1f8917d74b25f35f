#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QUuid>

#include <memory>

namespace CalcContainerManagerTestNs {

namespace Calc = ZCalcParserLib;

// A parser with its container manager; no repository is running, so the
// data-source symbols start empty.
class CalcContainerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        manager = parser.PrepareContainerManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        for (Calc::ScopeType scope : { Calc::kScopeLocal, Calc::kScopeCalculator, Calc::kScopeGlobal,
                 Calc::kScopeScratch, Calc::kScopeSandbox })
            manager->FreeCalculationContainer(scope);
    }
    // A symbol of that name and type in the scope's container (made).
    symbol* Define(Calc::ScopeType scope, const char* name)
    {
        ZCalcScopeContainer* container = manager->CreateCalculationContainer(scope, false);
        symbol* sym = container->AddNewSymbol(name);
        sym->symbolType = Calc::kSymbolValue;
        return sym;
    }

    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    ZCalcContainerManager* manager = nullptr;
};

TEST_F(CalcContainerManagerTest, LookupsFallBackTowardsTheGlobalScope)
{
    symbol* global = Define(Calc::kScopeGlobal, "g");
    symbol* calculator = Define(Calc::kScopeCalculator, "c");
    symbol* local = Define(Calc::kScopeLocal, "l");
    symbol* shadow = Define(Calc::kScopeLocal, "g");

    struct Case
    {
        const char* name;
        Calc::ScopeType scope;
        symbol* expected;
    };
    const Case cases[] = {
        { "g", Calc::kScopeLocal, shadow },
        { "c", Calc::kScopeLocal, calculator },
        { "l", Calc::kScopeLocal, local },
        { "g", Calc::kScopeCalculator, global },
        { "l", Calc::kScopeCalculator, nullptr },
        { "c", Calc::kScopeGlobal, nullptr },
        { "g", Calc::kScopeGlobal, global },
        // Without a scratch or sandbox container nothing is found there.
        { "g", Calc::kScopeScratch, nullptr },
        { "g", Calc::kScopeSandbox, nullptr },
        // Data-source symbols are never found through scopes.
        { "g", Calc::kScopeRepository, nullptr },
        { "g", Calc::kScopeNone, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.name).arg(c.scope).toStdString());
        EXPECT_EQ(manager->FindSymbol(c.name, c.scope), c.expected);
    }
    manager->CreateCalculationContainer(Calc::kScopeSandbox, false);
    EXPECT_EQ(manager->FindSymbol("g", Calc::kScopeSandbox), global);
    EXPECT_EQ(manager->FindSymbol("c", Calc::kScopeSandbox), nullptr);

    // The parser resolves through the manager.
    EXPECT_EQ(parser.GetSymbolLookup(), manager);
    EXPECT_EQ(manager->AddSymbol("new", Calc::kScopeCalculator),
        parser.LookupSymbol("new", Calc::kScopeCalculator, false));
    EXPECT_EQ(manager->AddSymbol("x", Calc::kScopeRepository), nullptr);
}

TEST_F(CalcContainerManagerTest, ContainersAreKeptByTheirOwnScope)
{
    ZCalcScopeContainer* calculator = manager->CreateCalculationContainer(Calc::kScopeCalculator, true);
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->GetOwner(), &parser);
    EXPECT_TRUE(calculator->CreatesDataSources());
    // An occupied scope hands back its container whatever the flag.
    EXPECT_EQ(manager->CreateCalculationContainer(Calc::kScopeCalculator, false), calculator);
    EXPECT_EQ(manager->CreateCalculationContainer(Calc::kScopeRepository, false), nullptr);

    // Registering: by the container's own scope; another scope only gets the owner.
    auto scratch = std::make_unique<ZCalcScopeContainer>(Calc::kScopeScratch, false);
    manager->SetCalculationContainer(scratch.get());
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeScratch), scratch.get());
    EXPECT_EQ(parser.GetCalculationContainer(Calc::kScopeScratch), scratch.get());
    manager->UnassignCalculationContainer(Calc::kScopeScratch);
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeScratch), nullptr);
    auto repository = std::make_unique<ZCalcScopeContainer>(Calc::kScopeRepository, false);
    manager->SetCalculationContainer(repository.get());
    EXPECT_EQ(repository->GetOwner(), &parser);
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeRepository), nullptr);

    // Through the parser: null unassigns, a container registers.
    EXPECT_TRUE(parser.SetCalculationContainer(Calc::kScopeLocal, scratch.get()));
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeScratch), scratch.get());
    EXPECT_TRUE(parser.SetCalculationContainer(Calc::kScopeScratch, nullptr));
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeScratch), nullptr);

    // Freeing an empty slot does nothing; an occupied one is deleted.
    manager->FreeCalculationContainer(Calc::kScopeLocal);
    manager->FreeCalculationContainer(Calc::kScopeCalculator);
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeCalculator), nullptr);
}

TEST_F(CalcContainerManagerTest, FreeingAContainerInvalidatesItsSymbolsInTheScopesBelow)
{
    symbol* g = Define(Calc::kScopeGlobal, "g");
    ZCalcScopeContainer* calculator = manager->CreateCalculationContainer(Calc::kScopeCalculator, false);
    // b = g + 1 in the calculator scope reads the global g.
    parser.SetCurrentScope(Calc::kScopeCalculator);
    parser.ParseFromString("b = g + 1", false);
    ASSERT_EQ(parser.SaveExpressionToContainer(-1, false, ExperimentUID(), nullptr), 0);
    ASSERT_EQ(calculator->NumExpressions(), 1);
    EXPECT_TRUE(Calc::IsValidExpression(calculator->GetExpressionAccess(0)->GetExpressionValidity()));
    symbol* b = calculator->LookupSymbol("b");
    ASSERT_NE(b, nullptr);
    const auto dependsOnG = [&] {
        for (symlist* item = b->dependencies; item != nullptr; item = item->next) {
            if (item->sym == g)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(dependsOnG());

    manager->FreeCalculationContainer(Calc::kScopeGlobal);
    EXPECT_EQ(manager->GetCalculationContainer(Calc::kScopeGlobal), nullptr);
    // The calculation that used g heard of it before the symbol went: no
    // dependency list names it any more.
    EXPECT_FALSE(dependsOnG());
    manager->FreeCalculationContainer(Calc::kScopeCalculator);
}

TEST_F(CalcContainerManagerTest, DataSourceNoticesReachTheContainersOfTheCounterpartsScope)
{
    ZCalcScopeContainer* calculator = manager->CreateCalculationContainer(Calc::kScopeCalculator, false);
    ZCalcScopeContainer* local = manager->CreateCalculationContainer(Calc::kScopeLocal, false);
    // A measurement known by identity only (an import in progress).
    const ExperimentUID id(QUuid::createUuid());
    ASSERT_TRUE(parser.AddDataMeasurement(QStringLiteral("Pressure"), id));
    symbol* pressure = manager->FindAsMeasurement("Pressure");
    ASSERT_NE(pressure, nullptr);
    EXPECT_EQ(manager->FindDataSource(id), pressure);
    EXPECT_EQ(manager->FindMeasurement("[Pressure]"), pressure);
    EXPECT_EQ(pressure->symbolType, Calc::kSymbolOtherMeasurement);
    EXPECT_EQ(manager->FindAsMeasurement(nullptr), nullptr);
    EXPECT_EQ(manager->FindExperimentalConstant("[Pressure]"), nullptr);

    parser.SetCurrentScope(Calc::kScopeCalculator);
    parser.ParseFromString("p2 = 2 * [Pressure]", false);
    ASSERT_EQ(parser.SaveExpressionToContainer(-1, false, ExperimentUID(), nullptr), 0);
    parser.SetCurrentScope(Calc::kScopeLocal);
    parser.ParseFromString("p3 = 3 * [Pressure]", false);
    ASSERT_EQ(parser.SaveExpressionToContainer(-1, false, ExperimentUID(), nullptr), 0);
    const auto valid = [](ZCalcScopeContainer* container) {
        return Calc::IsValidExpression(container->GetExpressionAccess(0)->GetExpressionValidity());
    };
    ASSERT_TRUE(valid(calculator));
    ASSERT_TRUE(valid(local));

    // A counterpart in the local scope: only the local container hears.
    symbol counterpart;
    counterpart.scope = Calc::kScopeLocal;
    pressure->counterpart = &counterpart;
    manager->OnDataSourceInvalidated(pressure, true);
    EXPECT_EQ(pressure->symbolType, Calc::kSymbolOtherMeasurement);
    EXPECT_TRUE(valid(calculator));
    EXPECT_FALSE(valid(local));
    // A counterpart in the repository scope: nobody hears.
    counterpart.scope = Calc::kScopeRepository;
    manager->OnDataSourceInvalidated(pressure, true);
    EXPECT_TRUE(valid(calculator));
    // No counterpart: global, calculator and local hear.
    pressure->counterpart = nullptr;
    manager->OnDataSourceInvalidated(pressure, true);
    EXPECT_FALSE(valid(calculator));
    manager->OnDataSourceRecovered(pressure);
    EXPECT_TRUE(valid(calculator));
    EXPECT_TRUE(valid(local));
    manager->OnDataSourceInvalidated(nullptr, true);
    manager->OnDataSourceRecovered(nullptr);
    manager->OnSymbolToBeEradicated(nullptr);
}

} // namespace CalcContainerManagerTestNs
