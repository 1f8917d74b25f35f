#include "datarepository/BundleEditTestSupport.h"
#include "support/ZEventSpy.h"

#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/api/IUserCurveFitExpression.h"
#include "calculator/api/IUserCurveFitExpressionAccess.h"
#include "calculator/bridge/IImportRepository.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ICalculationTransactionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/manager/ZCalcManager.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <memory>

namespace CalcManagerTestNs {

namespace Calc = ZCalcParserLib;

// An importer with function aliases of its own format and one source that
// waits for the import.
class AliasImport : public Calc::IImportRepository
{
public:
    bool GetDataSourceType(const ExperimentUID& source, ZData::DataSourceType::Enum& type) const override
    {
        if (source != known)
            return false;
        type = ZData::DataSourceType::Calculation;
        return true;
    }
    bool GetUnitIDFromName(const ExperimentUID&, const QString&, ZData::UnitType::Enum&) const override
    {
        return false;
    }
    bool GetDataSetIDFromName(const ExperimentUID&, const QString&, ExperimentUID&) const override
    {
        return false;
    }
    bool GetDataSetGroupNumberFromID(const ExperimentUID&, const ExperimentUID&,
        ZData::DataParameter::DataGroup::Enum&, unsigned int&) const override
    {
        return false;
    }
    bool GetDataSetIDFromGroupInfo(const ExperimentUID&, ZData::DataParameter::DataGroup::Enum, unsigned int,
        ExperimentUID&) const override
    {
        return false;
    }
    bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) const override
    {
        if (source != known)
            return false;
        count = 2;
        tracksRuns = true;
        return true;
    }
    bool GetFunctionAliases(QList<FunctionAlias>& aliases) const override
    {
        aliases = { { QStringLiteral("wurzel"), Calc::kFuncSqrt, 7 },
            { QStringLiteral("sin"), Calc::kFuncSin, 7 } };
        return true;
    }
    bool GetDelayComputation(const ExperimentUID& source) const override { return source == known; }

    ExperimentUID known { QUuid::createUuid() };
};

class CalcManagerTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mScope.Repository().Startup();
    }
    void TearDown() override
    {
        ZCalcManager::Stop();
        LvTest::BundleEditFixture::TearDown();
    }
    ZCalcManager* Started()
    {
        ZCalcManager::Start();
        ZCalcManager::Instance()->Reset();
        return ZCalcManager::Instance();
    }
};

TEST_F(CalcManagerTest, StartResetAndStop)
{
    EXPECT_EQ(Calc::CalculationManager(), nullptr);
    Calc::StartCalculationManager();
    ZCalcManager* manager = ZCalcManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Calc::CalculationManager(), manager);
    EXPECT_EQ(mScope.Repository().GetCalculationServices(), manager);
    EXPECT_EQ(Calc::ICalcEnvironment::Instance(), manager);
    // Started, not reset: the parser knows no function yet.
    ZCalcParser* parser = manager->GetCalcParserObject();
    EXPECT_EQ(parser->LookupFunction("sin"), nullptr);
    EXPECT_EQ(parser->GetCurrentScope(), Calc::kScopeCalculator);

    manager->Reset();
    parser = manager->GetCalcParserObject();
    ExperimentUID id;
    Calc::FuncType function = Calc::kFuncNone;
    EXPECT_EQ(manager->ClassifyExpressionToken(QStringLiteral("sin"), id, function), 4);
    EXPECT_EQ(function, Calc::kFuncSin);
    EXPECT_EQ(manager->ClassifyExpressionToken(QStringLiteral("nothing"), id, function), 0);
    // neg is disabled until asked for.
    EXPECT_EQ(parser->LookupFunction("neg"), nullptr);
    manager->SpecifyFunctionDisabled(Calc::kFuncNeg, false);
    EXPECT_NE(parser->LookupFunction("neg"), nullptr);

    // The global scope holds pi and e with identities of their own.
    ZCalcScopeContainer* global = parser->GetCalculationScopeContainer(Calc::kScopeGlobal);
    ASSERT_NE(global, nullptr);
    symbol* pi = global->LookupSymbol("\xCF\x80");
    symbol* e = global->LookupSymbol("e");
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(pi->symbolType, Calc::kSymbolValue);
    EXPECT_EQ(pi->value, 3.141592653589793);
    EXPECT_EQ(e->value, 2.718281828459045);
    EXPECT_FALSE(pi->dataSourceId.isNull());
    EXPECT_NE(pi->dataSourceId, e->dataSourceId);
    // A calculation of the calculator scope reads them; assigning them is refused.
    parser->ParseFromString(QStringLiteral("c = 2*e"), false);
    ASSERT_EQ(parser->SaveExpressionToContainer(-1, false, ExperimentUID(), nullptr), 0);
    EXPECT_DOUBLE_EQ(
        manager->GetCalcContainer(Calc::kScopeCalculator)->GetExpressionAccess(0)->GetExpressionValue(),
        2 * 2.718281828459045);

    // Texts the application supplies.
    EXPECT_TRUE(manager->GetResourceString(Calc::kCalcStringAllRuns).isEmpty());
    manager->SetResourceString(Calc::kCalcStringAllRuns, QStringLiteral("All Runs"));
    manager->SetResourceString(Calc::kCalcStringAllRuns, QStringLiteral("Every Run"));
    EXPECT_EQ(manager->GetResourceString(Calc::kCalcStringAllRuns), QStringLiteral("Every Run"));

    Calc::StopCalculationManager();
    EXPECT_EQ(Calc::CalculationManager(), nullptr);
    EXPECT_EQ(mScope.Repository().GetCalculationServices(), nullptr);
    EXPECT_EQ(Calc::ICalcEnvironment::Instance(), nullptr);
}

TEST_F(CalcManagerTest, ImportRepositoriesBringTheirAliasesAndAnswerForTheirSources)
{
    ZCalcManager* manager = Started();
    ZCalcParser* parser = manager->GetCalcParserObject();
    AliasImport import;
    symbol* sin = parser->LookupFunction("sin");
    ASSERT_NE(sin, nullptr);
    manager->RegisterImportRepository(&import);
    manager->RegisterImportRepository(&import);
    EXPECT_EQ(manager->GetImportRepositories().size(), 1);
    symbol* wurzel = parser->LookupFunction("wurzel");
    ASSERT_NE(wurzel, nullptr);
    EXPECT_EQ(wurzel->functionType, Calc::kFuncSqrt);
    // An alias whose name is a function already is not added.
    EXPECT_EQ(parser->LookupFunction("sin"), sin);

    ZData::DataSourceType::Enum type = ZData::DataSourceType::Enum(0);
    int count = 0;
    bool tracksRuns = false;
    EXPECT_TRUE(manager->GetImportRepositoryDataSourceInfo(import.known, type, count, tracksRuns));
    EXPECT_EQ(type, ZData::DataSourceType::Calculation);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(tracksRuns);
    EXPECT_FALSE(manager->GetImportRepositoryDataSourceInfo(
        ExperimentUID(QUuid::createUuid()), type, count, tracksRuns));
    EXPECT_TRUE(manager->GetDelayComputation(import.known));
    EXPECT_FALSE(manager->GetDelayComputation(ExperimentUID(QUuid::createUuid())));
    EXPECT_EQ(Calc::IImportRepository::GetImportRepositories().size(), 1);

    // Unregistering removes every listed alias, also one that existed before.
    manager->UnregisterImportRepository(&import);
    EXPECT_EQ(parser->LookupFunction("wurzel"), nullptr);
    EXPECT_EQ(parser->LookupFunction("sin"), nullptr);
    EXPECT_TRUE(manager->GetImportRepositories().isEmpty());
    EXPECT_TRUE(Calc::IImportRepository::GetImportRepositories().isEmpty());
    EXPECT_FALSE(manager->GetDelayComputation(import.known));
}

TEST_F(CalcManagerTest, SmoothingCalculationsAreMadeChangedAndReleased)
{
    ZCalcManager* manager = Started();
    // A token of no data source gives nothing and makes no container.
    EXPECT_EQ(manager->CreateSmoothedMeasurementExpression(5, ZDataToken(), ExperimentUID()), nullptr);
    EXPECT_EQ(manager->GetSmoothingContainer(), nullptr);

    LvTest::CachedBundleMeasurement* sensor = AddSensor({ 1, 2, 3, 4, 5, 6, 7 });
    Calc::ICalculationExpressionAccess* smoothed
        = manager->CreateSmoothedMeasurementExpression(5, sensor->Token(), ExperimentUID());
    ASSERT_NE(smoothed, nullptr);
    ASSERT_NE(manager->GetSmoothingContainer(), nullptr);
    EXPECT_TRUE(Calc::IsValidExpression(smoothed->GetExpressionValidity()));
    EXPECT_TRUE(smoothed->GetExpressionString(0u).startsWith(QStringLiteral("smooth(5")));
    // Not a calculation of the experiment: never in the calculator scope.
    EXPECT_EQ(manager->GetCalcContainer(Calc::kScopeCalculator)->NumExpressions(), 0);

    manager->SetSmoothedMeasurementExpressionSpan(smoothed, 9);
    ASSERT_EQ(manager->GetSmoothingContainer()->NumExpressions(), 1);
    smoothed = manager->GetSmoothingContainer()->GetExpressionAccess(0);
    EXPECT_TRUE(smoothed->GetExpressionString(0u).startsWith(QStringLiteral("smooth(9")));
    manager->ReleaseSmoothedMeasurementExpression(smoothed);
    EXPECT_TRUE(manager->GetSmoothingContainer()->IsExpressionEmpty(0));
}

TEST_F(CalcManagerTest, CurveFitModelsAndRestoredCalculationsGoThroughTheManager)
{
    ZCalcManager* manager = Started();
    ZCalculationSupport::IUserCurveFitExpression* model = manager->CreateUserCurveFitExpression();
    ASSERT_NE(model, nullptr);
    Calc::IUserCurveFitExpressionAccess* access = manager->GetUserCurveFitExpressionAccess(model);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(access->ParseExpression(QStringLiteral("A*x + B")));
    EXPECT_EQ(access->GetVariableCount(true), 3);
    EXPECT_EQ(manager->GetUserCurveFitExpressionService(), manager);
    manager->ReleaseUserCurveFitExpression(model);
    manager->ReleaseUserCurveFitExpression(nullptr);

    // An undo that puts a calculation back is announced with its scope.
    LvTest::ZEventSpy restored(manager->ExpressionRestoredEvent,
        [](Calc::ICalculationManager&, Calc::ZExpressionRestoredEventArgs& args) { return args.scope; });
    ZCalcParser* parser = manager->GetCalcParserObject();
    parser->ParseFromString(QStringLiteral("s = 5"), false);
    ASSERT_EQ(
        parser->SaveExpressionToContainer(Calc::kScopeCalculator, -1, false, ExperimentUID(), nullptr), 0);
    // A plain insertion announces nothing.
    parser->ParseFromString(QStringLiteral("q = 3"), false);
    ASSERT_EQ(
        parser->InsertExpressionInContainer(Calc::kScopeCalculator, 0, false, ExperimentUID(), nullptr), 0);
    EXPECT_EQ(restored.Count(), 0);
    std::unique_ptr<Calc::ICalculationTransactionInfo> undo(
        manager->CreateTransaction(Calc::kSourceBehaviorUndo));
    parser->ParseFromString(QStringLiteral("r = 4"), false);
    ASSERT_EQ(
        parser->InsertExpressionInContainer(Calc::kScopeCalculator, 0, false, ExperimentUID(), undo.get()),
        0);
    ASSERT_EQ(restored.Count(), 1);
    EXPECT_EQ(restored.At(0), Calc::kScopeCalculator);
    manager->NotifyExpressionRestored(nullptr, Calc::kScopeCalculator);
    EXPECT_EQ(restored.Count(), 1);
}

} // namespace CalcManagerTestNs
