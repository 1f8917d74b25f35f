#include "doubles/CalcParseFixture.h"
#include "doubles/FakeCalculationExpression.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/bridge/IImportRepository.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcValidator.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataSource.h"

#include <gtest/gtest.h>

namespace CalcExpressionHelperTestNs {

namespace Calc = ZCalcParserLib;

// An importer that knows one source the repository does not hold.
class OneSourceImport : public Calc::IImportRepository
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
    bool GetDataSetIDFromGroupInfo(const ExperimentUID& source, ZData::DataParameter::DataGroup::Enum,
        unsigned int, ExperimentUID& dataSet) const override
    {
        if (source != known)
            return false;
        dataSet = run;
        return true;
    }
    bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) const override
    {
        if (source != known)
            return false;
        count = 3;
        tracksRuns = true;
        return true;
    }
    bool GetFunctionAliases(QList<FunctionAlias>&) const override { return false; }
    bool GetDelayComputation(const ExperimentUID&) const override { return false; }

    ExperimentUID known { QUuid::createUuid() };
    ExperimentUID run { QUuid::createUuid() };
};

class CalcExpressionHelperTest : public LvTest::CalcParseFixture
{
protected:
    void SetUp() override
    {
        LvTest::CalcParseFixture::SetUp();
        scope.Repository().Startup();
    }
    RepositoryTestScope scope;
};

TEST_F(CalcExpressionHelperTest, ModelRangeSourcesAreCreatedCommittedHandedTheirExpressionAndRemoved)
{
    ASTNode* root = Parse("r = [0, 10]");
    ASSERT_NE(root, nullptr);
    ZData::IDataSource* source = ZCalcExpressionHelper::CreateCalculationDataSource(
        QStringLiteral("r"), Calc::kResultNone, root, Calc::kBehaviorModelRange, 0, false);
    ASSERT_NE(source, nullptr);
    const ExperimentUID id = source->GetDataSourceEUID();
    // Not part of the experiment until committed.
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::CommitCalculationDataSource(source, root), id);
    EXPECT_EQ(root->left.sym->dataSourceId, id);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), source);
    EXPECT_EQ(ZCalcExpressionHelper::GetResultType(id, true), Calc::kResultAssignedModelRange);
    EXPECT_EQ(ZCalcExpressionHelper::GetResultType(id, false), Calc::kResultModelRange);
    bool isRange = false;
    EXPECT_TRUE(ZCalcExpressionHelper::IsMeasurementType(source, isRange));
    EXPECT_TRUE(isRange);
    EXPECT_TRUE(ZCalcExpressionHelper::NotifyNameChanged(id, QStringLiteral("Range r")));
    EXPECT_EQ(source->GetLongName(), QStringLiteral("Range r"));

    FakeCalculationExpression expression;
    ZCalcExpressionHelper::SetCalculationMeasurementExpression(source, &expression);
    ZData::ICommonCalculationSource* side = ZCalcExpressionHelper::GetCalculationSide(source);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetCalculationExpression(), &expression);
    EXPECT_TRUE(ZCalcExpressionHelper::NotifyExpressionTextChanged(id));

    // Removal detaches the expression first; a kept source comes back.
    EXPECT_TRUE(ZCalcExpressionHelper::RemoveCalculationDataSource(id, true));
    EXPECT_EQ(side->GetCalculationExpression(), nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::RestoreCalculationDataSource(id), source);
    EXPECT_EQ(ZCalcExpressionHelper::ReconnectToDataSource(id, &expression, false), source);
    EXPECT_EQ(side->GetCalculationExpression(), &expression);
    EXPECT_FALSE(ZCalcExpressionHelper::RemoveCalculationDataSource(ExperimentUID(), false));
    // The source must not outlive its expression attached.
    ZCalcExpressionHelper::SetCalculationMeasurementExpression(source, nullptr);
    EXPECT_EQ(side->GetCalculationExpression(), nullptr);
}

TEST_F(CalcExpressionHelperTest, CommittingANonAssignmentChangesNoSymbol)
{
    ASTNode* root = Parse("[0, 10]");
    ASSERT_NE(root, nullptr);
    ZData::IDataSource* source = ZCalcExpressionHelper::CreateCalculationDataSource(
        QString(), Calc::kResultNone, root, Calc::kBehaviorModelRange, 0, true);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(source->GetDataSourceEUID()), source);
    EXPECT_EQ(ZCalcExpressionHelper::CommitCalculationDataSource(nullptr, root), ZData::NullDataSourceID);
}

TEST_F(CalcExpressionHelperTest, QuestionsFallBackToTheImportRepositories)
{
    const ExperimentUID unknown(QUuid::createUuid());
    bool tracksRuns = true;
    EXPECT_EQ(ZCalcExpressionHelper::GetNumDataSourceSets(unknown, tracksRuns), 0);
    EXPECT_FALSE(tracksRuns);
    ZData::DataSourceType::Enum type = ZData::DataSourceType::ModelRange;
    EXPECT_FALSE(ZCalcExpressionHelper::GetDataSourceType(unknown, type));
    EXPECT_EQ(type, ZData::DataSourceType::ModelRange);
    EXPECT_EQ(ZCalcExpressionHelper::GetResultType(unknown, false), Calc::kResultNone);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(ZCalcExpressionHelper::FormatCalculationValue(unknown, 1.5, text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_FALSE(ZCalcExpressionHelper::NotifyCalculationIsMorphing(unknown, unknown, "x", false, false));

    OneSourceImport import;
    Calc::IImportRepository::Register(&import);
    Calc::IImportRepository::Register(&import);
    EXPECT_EQ(Calc::IImportRepository::GetImportRepositories().size(), 1);
    EXPECT_EQ(ZCalcExpressionHelper::GetNumDataSourceSets(import.known, tracksRuns), 3);
    EXPECT_TRUE(tracksRuns);
    EXPECT_TRUE(ZCalcExpressionHelper::GetDataSourceType(import.known, type));
    EXPECT_EQ(type, ZData::DataSourceType::Calculation);
    Calc::IImportRepository::Unregister(&import);
    EXPECT_TRUE(Calc::IImportRepository::GetImportRepositories().isEmpty());
}

TEST_F(CalcExpressionHelperTest, ReferencesToTheSameDataShareAnInput)
{
    ASTNode* root = Parse("[Temperature] + 2 * [Temperature] + [Temperature (K)] + [Position]");
    ASSERT_NE(root, nullptr);
    ZCalcNodeArray references;
    ZCalcNodeHelper::FindMeasurementDependencies(root, references);
    ASSERT_EQ(references.GetNodeCount(), 4);
    QList<ZExpressionDataDependencyInfo> dependencies;
    dependencies.append(ZExpressionDataDependencyInfo()); // emptied first
    ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(references, dependencies);
    ASSERT_EQ(dependencies.size(), 3);
    EXPECT_EQ(dependencies[0].sourceId, temperatureSymbol->dataSourceId);
    EXPECT_EQ(dependencies[0].unit, -1);
    EXPECT_EQ(dependencies[1].unit, 8);
    EXPECT_EQ(dependencies[2].sourceId, positionSymbol->dataSourceId);
    const uint32_t expected[] = { 0, 0, 1, 2 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(references[i]->evalState, Calc::kEvalInput);
        EXPECT_EQ(Calc::GetNodeInputIndex(references[i]), expected[i]) << i;
    }

    // A run named on a source only an importer knows takes the importer's
    // data set.
    OneSourceImport import;
    temperatureSymbol->dataSourceId = import.known;
    Calc::IImportRepository::Register(&import);
    ASTNode* runRoot = Parse("[Temperature (K), Run 2]");
    ZCalcNodeArray runReferences;
    ZCalcNodeHelper::FindMeasurementDependencies(runRoot, runReferences);
    ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(runReferences, dependencies);
    Calc::IImportRepository::Unregister(&import);
    ASSERT_EQ(dependencies.size(), 1);
    EXPECT_EQ(dependencies[0].dataSetId, import.run);
}

} // namespace CalcExpressionHelperTestNs
