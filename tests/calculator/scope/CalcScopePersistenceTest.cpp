#include "datarepository/BundleEditTestSupport.h"
#include "support/SpinUntil.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>

#include <cmath>

namespace CalcScopePersistenceTestNs {

namespace Calc = ZCalcParserLib;

// Calculations of the calculator scope over a sensor of the running
// repository: their columns are computed by calculated measurements, and
// the scope saves, opens and is edited through a sandbox as the
// application does it.
class CalcScopePersistenceTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mScope.Repository().Startup();
        sensor = new LvTest::CachedBundleMeasurement();
        sensor->SetLongName(QStringLiteral("x"));
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet({ 1.0, 2.0, 3.0, 4.0 }, run);

        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        manager = parser.PrepareContainerManager();
        manager->CreateCalculationContainer(Calc::kScopeGlobal, true);
        scope = manager->CreateCalculationContainer(Calc::kScopeCalculator, true);
        parser.SetCurrentScope(Calc::kScopeCalculator);
        parser.SetAllowData(true);
    }
    void TearDown() override
    {
        for (Calc::ScopeType s : { Calc::kScopeSandbox, Calc::kScopeCalculator, Calc::kScopeGlobal })
            manager->FreeCalculationContainer(s);
        LvTest::BundleEditFixture::TearDown();
    }
    int Store(const QString& text, int index)
    {
        scope->VerifyExpressionIndex(index, true);
        return parser.SaveParsedExpressionString(
            text, Calc::kScopeCalculator, index, true, ZData::NullDataSourceID, nullptr);
    }
    QVector<double> Column(const ExperimentUID& id)
    {
        QVector<double> numbers;
        auto* calculation = dynamic_cast<ZCalculationMeasurement*>(mScope.Repository().GetDataSource(id));
        ZDataSet* set = calculation ? calculation->GetDataSet(run) : nullptr;
        for (unsigned int i = 0; set && i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetDataAtIndex(i, value);
            numbers.append(value.IsEmpty() ? std::nan("") : value.GetNumber());
        }
        return numbers;
    }
    QString Text(ZCalcScopeContainer* container, int index)
    {
        return container->GetExpressionAccess(index)->GetExpressionString(0u).remove(' ');
    }

    LvTest::CachedBundleMeasurement* sensor = nullptr;
    const ExperimentUID run { QUuid::createUuid() };
    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    ZCalcContainerManager* manager = nullptr;
    ZCalcScopeContainer* scope = nullptr;
};

TEST_F(CalcScopePersistenceTest, CalculationsReopenOnTheirDataSourcesAndSandboxEditsReachThem)
{
    ASSERT_GE(Store(QStringLiteral("y = 2*[x] + 1"), 0), 0);
    ASSERT_GE(Store(QStringLiteral("k = 3"), 1), 0);
    const ExperimentUID id = scope->GetExpressionAccess(0)->GetExpressionDataSourceID();
    ASSERT_NE(id, ZData::NullDataSourceID);
    const QVector<double> expected { 3.0, 5.0, 7.0, 9.0 };
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Column(id) == expected; }, 10000));

    // Save and open: the calculation takes its data source back, whose
    // column is still computed from x, and its text keeps the typed blanks.
    const QString typed = scope->GetExpressionAccess(0)->GetExpressionString(0u);
    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("Container"));
    document.appendChild(section);
    scope->Save(section);
    EXPECT_EQ(section.firstChildElement("Expression").attribute("EUID"), id.toString());
    // As when an experiment opens: the repository holds the calculated
    // measurement, without its calculation, before the calculator opens.
    scope->FreeScopedResources(false);
    if (!mScope.Repository().GetDataSource(id)) {
        ASSERT_TRUE(ZCalcExpressionHelper::RecoverCalculationDataSource(id));
    }
    ASSERT_NE(mScope.Repository().GetDataSource(id), nullptr);
    scope->Open(section);
    EXPECT_TRUE(scope->GetOpenProblems().isEmpty());
    ASSERT_GE(scope->NumExpressions(), 2);
    EXPECT_EQ(Text(scope, 0), QStringLiteral("y=2*[x]+1"));
    EXPECT_EQ(scope->GetExpressionAccess(0)->GetExpressionString(0u), typed);
    EXPECT_EQ(Text(scope, 1), QStringLiteral("k=3"));
    EXPECT_EQ(scope->GetExpressionAccess(0)->GetExpressionDataSourceID(), id);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id) == expected; }, 10000));

    // A sandbox edit changes the right side; the data source stays.
    ZCalcScopeContainer* sandbox = manager->CreateCalculationContainer(Calc::kScopeSandbox, false);
    ASSERT_TRUE(sandbox->CloneFrom(scope));
    sandbox->VerifyExpressionIndex(0, true);
    parser.SetCurrentScope(Calc::kScopeSandbox);
    ASSERT_GE(parser.SaveParsedExpressionString(QStringLiteral("y = 3*[x]"), Calc::kScopeSandbox, 0, true,
                  ZData::NullDataSourceID, nullptr),
        0);
    parser.SetCurrentScope(Calc::kScopeCalculator);
    QMap<int, ExperimentUID> newIds;
    ASSERT_TRUE(sandbox->ApplyChangesTo(scope, {}, newIds));
    manager->FreeCalculationContainer(Calc::kScopeSandbox);
    EXPECT_EQ(Text(scope, 0), QStringLiteral("y=3*[x]"));
    EXPECT_EQ(scope->GetExpressionAccess(0)->GetExpressionDataSourceID(), id);
    const QVector<double> tripled { 3.0, 6.0, 9.0, 12.0 };
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id) == tripled; }, 10000));

    // A rename in the sandbox with the same right side renames the data
    // source, and through it the calculation; nothing is parsed again.
    sandbox = manager->CreateCalculationContainer(Calc::kScopeSandbox, false);
    ASSERT_TRUE(sandbox->CloneFrom(scope));
    parser.SetCurrentScope(Calc::kScopeSandbox);
    ASSERT_GE(parser.SaveParsedExpressionString(QStringLiteral("z = 3*[x]"), Calc::kScopeSandbox, 0, true,
                  ZData::NullDataSourceID, nullptr),
        0);
    parser.SetCurrentScope(Calc::kScopeCalculator);
    ASSERT_TRUE(sandbox->ApplyChangesTo(scope, {}, newIds));
    manager->FreeCalculationContainer(Calc::kScopeSandbox);
    EXPECT_EQ(mScope.Repository().GetDataSource(id)->GetLongName(), QStringLiteral("z"));
    EXPECT_EQ(Text(scope, 0), QStringLiteral("z=3*[x]"));
    EXPECT_EQ(scope->GetExpressionAccess(0)->GetExpressionDataSourceID(), id);
}

} // namespace CalcScopePersistenceTestNs
