#include "datarepository/BundleEditTestSupport.h"

#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/symbol.h"
#include "calculator/manager/ZCalcManager.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace CalcDataSourceManagerTestNs {

namespace Calc = ZCalcParserLib;

// The data-source symbols of the calculation manager's parser over a started
// repository.
class CalcDataSourceManagerTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mScope.Repository().Startup();
        ZCalcManager::Start();
        ZCalcManager::Instance()->Reset();
        parser = ZCalcManager::Instance()->GetCalcParserObject();
        symbols = parser->GetDataSourceManager();
        ASSERT_NE(symbols, nullptr);
    }
    void TearDown() override
    {
        ZCalcManager::Stop();
        LvTest::BundleEditFixture::TearDown();
    }
    LvTest::CachedBundleMeasurement* Sensor(const char* name)
    {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        // A user-entered column: the kind of measurement users may delete.
        sensor->mType = ZData::DataSourceType::UserEnteredData;
        sensor->SetLongName(QString::fromUtf8(name));
        sensor->AddCachedRunSet({ 1, 2, 3 }, run);
        EXPECT_TRUE(mScope.Repository().AddDataSource(sensor));
        return sensor;
    }
    // The calculator slot holding the text.
    int Define(const char* text)
    {
        parser->ClearParseState(true);
        parser->ParseFromString(text, false);
        return parser->SaveExpressionToContainer(Calc::kScopeCalculator, -1, false, ExperimentUID(), nullptr);
    }
    ZCalcScopeContainer* Calculator() { return parser->GetCalculationScopeContainer(Calc::kScopeCalculator); }

    ZCalcParser* parser = nullptr;
    ZCalcDataSourceManager* symbols = nullptr;
    const ExperimentUID run { QUuid::createUuid() };
};

TEST_F(CalcDataSourceManagerTest, SourcesThatWantTheSameNameKeepApartSymbols)
{
    LvTest::CachedBundleMeasurement* first = Sensor("Force");
    LvTest::CachedBundleMeasurement* second = Sensor("Force");
    symbol* firstSymbol = symbols->FindDataSource(first->GetDataSourceEUID());
    symbol* secondSymbol = symbols->FindDataSource(second->GetDataSourceEUID());
    ASSERT_NE(firstSymbol, nullptr);
    ASSERT_NE(secondSymbol, nullptr);
    EXPECT_NE(firstSymbol, secondSymbol);
    EXPECT_EQ(symbols->FindMeasurement("[Force]"), firstSymbol);
    EXPECT_EQ(secondSymbol->dataSourceId, second->GetDataSourceEUID());
    EXPECT_EQ(firstSymbol->symbolType, Calc::kSymbolUserEntered);
    EXPECT_EQ(firstSymbol->scope, Calc::kScopeRepository);
    // The report marks the free-standing one.
    const QStringList report = symbols->SymbolReportLines();
    EXPECT_EQ(report.filter(QStringLiteral("*")).filter(QStringLiteral("[Force]")).size(), 1);
    EXPECT_EQ(report.filter(QStringLiteral("[Force]")).size(), 2);

    // The free-standing symbol comes back with its source (calculations
    // still point at it).
    const int slot = Define("f2 = 2*[Force]");
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(second->GetDataSourceEUID(), true));
    EXPECT_EQ(symbols->FindDataSource(second->GetDataSourceEUID()), nullptr);
    ASSERT_TRUE(mScope.Repository().RecoverDataSource(second->GetDataSourceEUID()));
    EXPECT_EQ(symbols->FindDataSource(second->GetDataSourceEUID()), secondSymbol);
    EXPECT_EQ(symbols->FindMeasurement("[Force]"), firstSymbol);

    // The first goes for good: the second takes the name.
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(first->GetDataSourceEUID(), false));
    EXPECT_EQ(symbols->FindMeasurement("[Force]"), secondSymbol);
    EXPECT_EQ(symbols->FindDataSource(second->GetDataSourceEUID()), secondSymbol);
}

TEST_F(CalcDataSourceManagerTest, DeletedSourcesGetTheirSymbolBackAndFinalDeletionUnlinksIt)
{
    LvTest::CachedBundleMeasurement* x = Sensor("x");
    const ExperimentUID id = x->GetDataSourceEUID();
    const int slot = Define("y = 3*x");
    ASSERT_EQ(slot, 0);
    symbol* data = symbols->FindDataSource(id);
    ASSERT_NE(data, nullptr);
    const int retired = symbols->NumRetiredSymbols();

    ASSERT_TRUE(mScope.Repository().RemoveDataSource(id, true));
    EXPECT_EQ(symbols->FindMeasurement("[x]"), nullptr);
    EXPECT_EQ(symbols->NumDeletedSymbols(), 1);
    EXPECT_FALSE(Calc::IsValidExpression(Calculator()->GetExpressionAccess(slot)->GetExpressionValidity()));
    ASSERT_TRUE(mScope.Repository().RecoverDataSource(id));
    EXPECT_EQ(symbols->FindMeasurement("[x]"), data);
    EXPECT_EQ(symbols->NumDeletedSymbols(), 0);
    EXPECT_TRUE(Calc::IsValidExpression(Calculator()->GetExpressionAccess(slot)->GetExpressionValidity()));

    // The calculation's own column is linked with its scoped symbol.
    symbol* y = Calculator()->LookupSymbol("y");
    ASSERT_NE(y, nullptr);
    symbol* column = y->counterpart;
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->counterpart, y);
    EXPECT_EQ(column->symbolType, Calc::kSymbolCalculation);
    // Its final deletion unlinks both sides and keeps the symbol until the
    // data sources are released.
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(column->dataSourceId, false));
    EXPECT_EQ(y->counterpart, nullptr);
    EXPECT_EQ(column->counterpart, nullptr);
    EXPECT_EQ(symbols->NumRetiredSymbols(), retired + 1);
}

TEST_F(CalcDataSourceManagerTest, ConstantValuesReachTheCalculationsThatUseThem)
{
    const ZDataToken token
        = mScope.Repository().AddExperimentalConstant(QStringLiteral("g0"), ZDataValue(9.5), true);
    symbol* g0 = symbols->FindExperimentalConstant("[g0]");
    ASSERT_NE(g0, nullptr);
    EXPECT_EQ(g0->value, 9.5);
    EXPECT_EQ(g0->symbolType, Calc::kSymbolValue);
    const int slot = Define("k = 2*[g0]");
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(Calculator()->GetExpressionAccess(slot)->GetExpressionValue(), 19.0);

    auto* constant = dynamic_cast<ZData::ISingleValueDataSource*>(
        mScope.Repository().GetDataSource(token.GetDataSourceID()));
    ASSERT_NE(constant, nullptr);
    ASSERT_EQ(constant->SetDataValue(ZDataValue(4.0)), ZData::DataError::NoError);
    EXPECT_EQ(g0->value, 4.0);
    EXPECT_EQ(Calculator()->GetExpressionAccess(slot)->GetExpressionValue(), 8.0);
}

TEST_F(CalcDataSourceManagerTest, NameChangeMonitorsAreCountedPerDataSet)
{
    LvTest::CachedBundleMeasurement* x = Sensor("x");
    const ExperimentUID id = x->GetDataSourceEUID();
    symbols->IncrementDataSetNameChangeMonitor(id, run);
    symbols->IncrementDataSetNameChangeMonitor(id, run);
    EXPECT_EQ(symbols->FindDataSetNameChangeMonitor(id, run), 0);
    EXPECT_FALSE(symbols->DecrementDataSetNameChangeMonitor(id, run));
    EXPECT_TRUE(symbols->DecrementDataSetNameChangeMonitor(id, run));
    EXPECT_EQ(symbols->FindDataSetNameChangeMonitor(id, run), -1);
    EXPECT_FALSE(symbols->DecrementDataSetNameChangeMonitor(id, run));
    // A data set the repository does not hold gets no monitor.
    symbols->IncrementDataSetNameChangeMonitor(id, ExperimentUID(QUuid::createUuid()));
    EXPECT_EQ(symbols->FindDataSetNameChangeMonitor(id, run), -1);
}

TEST_F(CalcDataSourceManagerTest, TheReportOfAnEmptyManagerHasItsTwoHeaders)
{
    symbols->RemoveAllDataSources();
    EXPECT_EQ(symbols->SymbolReportLines(),
        QStringList(
            { QStringLiteral("# Mapped symbols found = 0"), QStringLiteral("# Deleted symbols found = 0") }));
}

} // namespace CalcDataSourceManagerTestNs

namespace CalcDataSourceManagerTestNs {

TEST_F(CalcDataSourceManagerTest, OnlyMeasurementsAndConstantsGetSymbolsAndOnlyLongNamesRenameThem)
{
    auto* other = new LvTest::CachedBundleMeasurement();
    other->mType = ZData::DataSourceType::CrossRun;
    other->SetLongName(QStringLiteral("Runs"));
    ASSERT_TRUE(mScope.Repository().Install(other));
    mScope.Repository().RaiseDataSourceAdded(other);
    EXPECT_EQ(symbols->FindDataSource(other->GetDataSourceEUID()), nullptr);
    EXPECT_EQ(symbols->FindMeasurement("[Runs]"), nullptr);

    LvTest::CachedBundleMeasurement* x = Sensor("x");
    symbol* before = symbols->FindMeasurement("[x]");
    x->SetShortName(QStringLiteral("xs"));
    EXPECT_EQ(symbols->FindMeasurement("[x]"), before);
    x->SetLongName(QStringLiteral("x2"));
    EXPECT_EQ(symbols->FindMeasurement("[x]"), nullptr);
    symbol* after = symbols->FindMeasurement("[x2]");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(symbols->FindDataSource(x->GetDataSourceEUID()), after);
    EXPECT_EQ(after->symbolType, Calc::kSymbolUserEntered);
}

} // namespace CalcDataSourceManagerTestNs
