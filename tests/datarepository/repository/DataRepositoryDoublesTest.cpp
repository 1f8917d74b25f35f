#include "datarepository/doubles/RepositoryEventLog.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "support/EnglishTexts.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

namespace RepositoryDoublesTestNs {

using Group = ZData::DataParameter::DataGroup;

ExperimentUID Uid(const char* text)
{
    return ExperimentUID(QUuid(QString::fromLatin1(text)));
}

// Sets are listed in identifier order whatever the order they were added in;
// the latest of a group is the one added last.
TEST(RepositoryDoublesTest, MeasurementListsSetsInIdentifierOrder)
{
    TestMeasurementSource source;
    const ExperimentUID high = Uid("{30000000-0000-0000-0000-000000000000}");
    const ExperimentUID low = Uid("{10000000-0000-0000-0000-000000000000}");
    const ExperimentUID middle = Uid("{20000000-0000-0000-0000-000000000000}");
    source.AddDataSet(Group::Run, 2, "Run 2", high);
    source.AddDataSet(Group::Run, 1, "Run 1", low);
    source.AddDataSet(Group::UserEnteredData, 1, "Entered", middle);
    source.mAutoSetIDs.insert(middle);

    QList<ExperimentUID> ids;
    source.GetDataSetIDList(ids, ZData::DataSetFilter::All);
    EXPECT_EQ(ids, (QList<ExperimentUID> { low, middle, high }));
    source.GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
    EXPECT_EQ(ids, (QList<ExperimentUID> { low, high }));
    EXPECT_EQ(source.GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 2u);
    EXPECT_EQ(source.GetNumberOfDataSets(ZData::DataSetFilter::Auto), 1u);

    EXPECT_EQ(source.GetDataInfo(Group::Run, 1)->GetName(), "Run 1");
    EXPECT_EQ(source.GetDataInfo(Group::Run, 3), nullptr);
    EXPECT_EQ(source.GetDataInfo(middle)->GetDataToken().GetDataSourceID(), source.GetDataSourceEUID());
    EXPECT_EQ(source.GetDataInfo(ZData::NullSetID), nullptr);
    EXPECT_EQ(source.GetLatestDataSetID(), low);
    EXPECT_EQ(source.GetLatestDataSetID(Group::UserEnteredData), middle);
    EXPECT_EQ(source.GetDataSourceType(), ZData::DataSourceType::UserEnteredData);
    EXPECT_EQ(source.GetIDataSource(), static_cast<ZData::IDataSource*>(&source));
}

// A shown qualifier enters the qualified names and the name tests; the
// symbol follows its own flag and announces its change once.
TEST(RepositoryDoublesTest, SensorMeasurementKeepsItsQualifier)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    TestSensorMeasurementSource sensor;
    sensor.SetLongName("Force");
    sensor.SetSymbolName("F");
    sensor.SetDataSourceNameQualifier("CH1");
    EXPECT_EQ(sensor.GetQualifiedLongName(), "Force");
    EXPECT_FALSE(sensor.MatchesLongName(QStringHelper::BuildDataName("Force", "CH1", false, false)));

    sensor.SetShowDataSourceNameQualifier(true);
    const QString qualified = QStringHelper::BuildDataName("Force", "CH1", false, false);
    EXPECT_NE(qualified, "Force");
    EXPECT_EQ(sensor.GetQualifiedLongName(), qualified);
    EXPECT_TRUE(sensor.MatchesLongName(qualified));
    EXPECT_TRUE(sensor.MatchesLongName("Force"));
    EXPECT_EQ(sensor.mShowQualifierCalls, 1);

    // Whether each name event is about the symbol.
    LvTest::ZEventSpy symbolEvents(
        sensor.NameChangedEvent, [](ZData::IDataSource&, ZData::ZNameChangedEventArgs& args) {
            return args.mKind == ZData::ZNameChangedEventArgs::SymbolName;
        });
    sensor.SetShowSymbolQualifierName(true);
    sensor.SetShowSymbolQualifierName(true);
    EXPECT_EQ(symbolEvents.Records().count(true), 1);
    EXPECT_EQ(sensor.GetQualifiedSymbolName(), QStringHelper::BuildDataName("F", "CH1", true, false));
}

// The scope runs a repository with a started parameter manager and a hub;
// the recorder can listen to it and the sources can be handed over.
TEST(RepositoryDoublesTest, ScopeAndRecorderWorkTogether)
{
    RepositoryTestScope scope;
    EXPECT_EQ(Drovek::IDrovek::sInstance, &scope.Hub());
    EXPECT_NE(ZDataParameterManager::Instance(), nullptr);
    RepositoryEventLog recorder(scope.Repository());
    TestConstantSource constant;
    constant.SetLongName("g");
    ZData::ZDataSourceEventArgs args(&constant);
    scope.Repository().DataSourceAdded.Fire(scope.Repository(), args);
    EXPECT_EQ(recorder.Lines(), QStringList { "added:g" });
    EXPECT_EQ(constant.GetDataSourceCategory(), 0);
    EXPECT_EQ(constant.GetDefaultDataGroup(), Group::ExperimentalConstants);

    TestIndependentSource time;
    time.BeginBatchAddRemove();
    time.AddAssociation(constant.GetDataToken());
    time.EndBatchAddRemove();
    EXPECT_EQ(time.mLog,
        (QStringList { "begin", "add:" + TestIndependentSource::TokenText(constant.GetDataToken()), "end" }));
}

} // namespace RepositoryDoublesTestNs
