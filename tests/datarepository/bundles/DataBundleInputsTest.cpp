#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/statistics/ZDataStats.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace DataBundleInputsTestNs {

// The lines of the log that start with one of the prefixes, in order.
QStringList Only(const QStringList& lines, const QStringList& prefixes)
{
    QStringList kept;
    for (const QString& line : lines)
        for (const QString& prefix : prefixes)
            if (line.startsWith(prefix)) {
                kept << line;
                break;
            }
    return kept;
}

class DataBundleInputsTest : public ::testing::Test
{
protected:
    BundleMeasurement* AddMeasurement(
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
    {
        auto* measurement = new BundleMeasurement(type);
        measurement->SetUnits(ZData::UnitType::Meters, ZData::UnitType::Centimeters);
        mScope.Repository().Install(measurement);
        return measurement;
    }
    ZDataInput* Input(unsigned int index) { return mBundle.GetInput(index); }
    ZData::IDataSource* SourceOf(unsigned int index) { return mBundle.GetDataSourceAccess(index); }
    static ZData::IDataSource* Face(BundleMeasurement* measurement) { return measurement; }

    RepositoryTestScope mScope;
    TestDataBundle mBundle;
};

TEST_F(DataBundleInputsTest, NullTokenAddsAnUnconnectedInputAndUnknownOrMediaSourcesAddNothing)
{
    EXPECT_TRUE(mBundle.HasNoInputs());
    EXPECT_EQ(mBundle.AddDataInput(ZDataToken()), 0);
    ASSERT_EQ(mBundle.GetNumberOfInputs(), 1u);
    EXPECT_TRUE(mBundle.IsInputEmpty(0));
    EXPECT_FALSE(mBundle.IsInputConnectedToData(0));
    EXPECT_EQ(Input(0)->GetInputIndex(), 0);

    BundleMeasurement* video = AddMeasurement(ZData::DataSourceType::Enum(200));
    const ZDataToken unknown(ExperimentUID(QUuid::createUuid()), ZData::NullSetID,
        ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit);
    mBundle.ClearLog();
    EXPECT_EQ(mBundle.AddDataInput(unknown), -1);
    EXPECT_EQ(mBundle.AddDataInput(video->Token()), -1);
    EXPECT_EQ(mBundle.GetNumberOfInputs(), 1u);
    EXPECT_TRUE(mBundle.Lines().isEmpty());

    // Out of range every query answers its default.
    EXPECT_TRUE(mBundle.IsInputEmpty(7));
    EXPECT_TRUE(mBundle.IsInputDiscreteData(7));
    EXPECT_FALSE(mBundle.IsInputConnectedToDataSource(7));
    EXPECT_EQ(mBundle.GetInput(7), nullptr);
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(7), -1);
    EXPECT_EQ(mBundle.GetSourceTypeOfInput(7), ZData::DataSourceType::Enum(0));
}

TEST_F(DataBundleInputsTest, ConnectingByTokenChoosesTheLatestRunAndInsertsTheUnitConverterOnce)
{
    BundleMeasurement* sensor = AddMeasurement();
    ZDataSet* first = sensor->AddRunSet(1);
    ZDataSet* second = sensor->AddRunSet(2);

    ASSERT_EQ(mBundle.AddDataInput(sensor->Token()), 0);
    EXPECT_TRUE(mBundle.IsInputConnectedToData(0));
    EXPECT_EQ(mBundle.GetInputDataInfo(0)->GetDataSetID(), second->GetDataSetID());
    EXPECT_EQ(SourceOf(0), Face(sensor));
    EXPECT_EQ(mBundle.GetSourceTypeOfInput(0), ZData::DataSourceType::SensorMeasurement);
    EXPECT_EQ(mBundle.GetUserEnteredDataMeasurementAccess(0), nullptr);
    EXPECT_EQ(mBundle.GetDataMeasurementAccess(0), static_cast<ZData::IDataMeasurement*>(sensor));

    // The converter shows the source's default unit over its base unit.
    auto* converter = dynamic_cast<ZUnitConverterAdapter*>(
        Input(0)->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->mUnitConverter.GetInUnit(), ZData::UnitType::Meters);
    EXPECT_EQ(converter->mUnitConverter.GetOutUnit(), ZData::UnitType::Centimeters);
    EXPECT_EQ(Input(0)->GetCurrentUnit(), ZData::UnitType::Centimeters);

    const QStringList events { "sourceChanged", "setChanged", "connected", "disconnected", "defaultUnit",
        "reset", "unit:" };
    const QString defaultUnit = QStringLiteral("defaultUnit:0:-1>%1").arg(int(ZData::UnitType::Centimeters));
    EXPECT_EQ(Only(mBundle.Lines(), events),
        QStringList({ "sourceChanged:0", "setChanged:0", "connectedSource:0", "connectedSet:0", defaultUnit,
            "reset:5:0:0" }));

    // Another run of the same source: one converter, no unit event; a unit
    // in the token is applied after the connection.
    mBundle.ClearLog();
    ZDataToken token = sensor->Token(first->GetDataSetID());
    ZDataRepository::SetTokenUnit(token, ZData::UnitType::Millimeters);
    mBundle.ConnectInputToData(0, token);
    EXPECT_EQ(mBundle.GetInputDataInfo(0)->GetDataSetID(), first->GetDataSetID());
    EXPECT_EQ(Only(mBundle.Lines(), events),
        QStringList({ "setChanged:0", "connectedSet:0", "reset:5:0:0",
            QStringLiteral("unit:0:%1").arg(int(ZData::UnitType::Millimeters)) }));
    EXPECT_EQ(Input(0)->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true), converter);

    // The same connection again changes nothing and says nothing.
    mBundle.ClearLog();
    mBundle.ChangeInputDataConnection(0, first->GetDataSetID());
    EXPECT_TRUE(Only(mBundle.Lines(), events).isEmpty());
}

TEST_F(DataBundleInputsTest, RemovingInputsKeepsTheRemainingIndexesInOrder)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    BundleMeasurement* c = AddMeasurement();
    for (BundleMeasurement* m : { a, b, c })
        m->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);
    ASSERT_EQ(mBundle.AddDataInput(b->Token()), 1);
    ASSERT_EQ(mBundle.AddDataInput(c->Token()), 2);

    mBundle.ClearLog();
    mBundle.RemoveDataInput(0);
    ASSERT_EQ(mBundle.GetNumberOfInputs(), 2u);
    EXPECT_EQ(SourceOf(0), Face(b));
    EXPECT_EQ(SourceOf(1), Face(c));
    EXPECT_EQ(Input(0)->GetInputIndex(), 0);
    EXPECT_EQ(Input(1)->GetInputIndex(), 1);
    // The removed input reports under its own index, then the rows are reset.
    EXPECT_EQ(Only(mBundle.Lines(), { "disconnected", "reset" }),
        QStringList({ "disconnectedSource:0", "disconnectedSet:0", "reset:5:0:0", "reset:4:0:1" }));

    // Out of range: nothing is removed.
    mBundle.RemoveDataInput(5);
    EXPECT_EQ(mBundle.GetNumberOfInputs(), 2u);

    // Swapping what two inputs show keeps their places.
    mBundle.ConnectInputToData(0, c->Token());
    mBundle.ConnectInputToData(1, a->Token());
    EXPECT_EQ(SourceOf(0), Face(c));
    EXPECT_EQ(SourceOf(1), Face(a));
    EXPECT_EQ(Input(1)->GetInputIndex(), 1);

    // A new input goes to the end; removing the middle one renumbers the last.
    ASSERT_EQ(mBundle.AddDataInput(b->Token()), 2);
    mBundle.RemoveDataInput(1);
    EXPECT_EQ(SourceOf(1), Face(b));
    EXPECT_EQ(Input(1)->GetInputIndex(), 1);
}

TEST_F(DataBundleInputsTest, DisconnectingAndMovingAnInputBetweenSources)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    const ExperimentUID run(QUuid::createUuid());
    a->AddRunSet(1, 3, 0, run);
    b->AddRunSet(1, 3, 0, run);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);

    // Moving to another source asks for the same run there.
    mBundle.ChangeInputMeasurementConnection(0, b->GetDataSourceEUID());
    EXPECT_EQ(SourceOf(0), Face(b));
    EXPECT_EQ(mBundle.GetInputDataInfo(0)->GetDataSetID(), run);
    EXPECT_EQ(mBundle.GetInputDataInfo(0)->GetDataMeasurement(), static_cast<ZData::IDataMeasurement*>(b));

    // A token naming the current source keeps it.
    ZDataToken current(
        ZData::UseCurrentSourceID, run, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit);
    mBundle.ConnectInputToData(0, current);
    EXPECT_EQ(SourceOf(0), Face(b));

    mBundle.ClearLog();
    mBundle.DisconnectInputFromData(0);
    EXPECT_EQ(mBundle.GetNumberOfInputs(), 1u);
    EXPECT_TRUE(mBundle.IsInputEmpty(0));
    EXPECT_FALSE(mBundle.AtLeastOneInputConnectedToData());
    EXPECT_EQ(Input(0)->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true), nullptr);
    // No input is connected afterwards, so the rows are not reset.
    EXPECT_EQ(Only(mBundle.Lines(), { "disconnected", "reset" }),
        QStringList({ "disconnectedSource:0", "disconnectedSet:0" }));
}

TEST_F(DataBundleInputsTest, MatchingTokensAndSynchronisingTheirUnit)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    BundleMeasurement* alike = AddMeasurement();
    a->SetGenericType(ZData::GenericMeasurementType::Enum(1));
    alike->SetGenericType(ZData::GenericMeasurementType::Enum(1));
    b->SetGenericType(ZData::GenericMeasurementType::Enum(2));
    ZDataSet* set = a->AddRunSet(1);
    b->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);

    EXPECT_TRUE(mBundle.ContainsMatch(a->Token(set->GetDataSetID()), ZData::MatchCriteria::Enum(48)));
    EXPECT_TRUE(mBundle.ContainsMatch(a->Token(), ZData::MatchCriteria::MatchSource));
    EXPECT_FALSE(mBundle.ContainsMatch(b->Token(), ZData::MatchCriteria::MatchSource));
    EXPECT_EQ(mBundle.FindMatchingInput(ZDataToken(), ZData::MatchCriteria::MatchSource), nullptr);

    ZDataToken token = a->Token(set->GetDataSetID());
    mBundle.SyncTokenUnit(token);
    EXPECT_EQ(token.GetUnitType(), ZData::UnitType::Centimeters);
    // A source of the same measurement type takes the unit too; another type does not.
    ZDataToken sameType = alike->Token();
    mBundle.SyncTokenUnit(sameType);
    EXPECT_EQ(sameType.GetUnitType(), ZData::UnitType::Centimeters);
    ZDataToken unmatched = b->Token();
    mBundle.SyncTokenUnit(unmatched);
    EXPECT_EQ(unmatched.GetUnitType(), ZData::UnitType::NoUnit);
}

TEST_F(DataBundleInputsTest, TrackingModesFollowTheAllInputsSetting)
{
    BundleMeasurement* a = AddMeasurement();
    a->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);
    EXPECT_TRUE(mBundle.IsTrackingLatestDataSetForAllInputs());
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(0), 3);

    mBundle.LockInputDataSetTracking(0);
    EXPECT_FALSE(mBundle.IsInputTrackingDataSets(0));
    mBundle.UnlockInputDataSetTracking(0);
    EXPECT_TRUE(mBundle.IsInputTrackingDataSets(0));

    mBundle.SetLockAllInputs(true);
    EXPECT_FALSE(mBundle.IsTrackingLatestDataSetForAllInputs());
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(0), 0);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 1);
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(1), 0);

    mBundle.SetAllInputsTrackingModeForLatestDataSet(2);
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(0), 2);
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(1), 2);
    EXPECT_EQ(mBundle.GetAllInputsTrackingModeForLatestDataSet(), 2);
}

TEST_F(DataBundleInputsTest, EachInputKeepsItsOwnNumberFormatter)
{
    BundleMeasurement* a = AddMeasurement();
    a->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 1);
    EXPECT_TRUE(mBundle.IsInputUsingDefaultFormatter(0));
    EXPECT_EQ(mBundle.GetCurrentNumberFormatterForInput(0), mBundle.GetDefaultNumberFormatterForInput(0));

    ZNumberFormatter custom = mBundle.GetCurrentNumberFormatterForInput(0);
    custom.SetSuperscriptExponent(!custom.GetSuperscriptExponent());
    mBundle.SetNumberFormatterForInput(0, custom);
    EXPECT_FALSE(mBundle.IsInputUsingDefaultFormatter(0));
    EXPECT_EQ(mBundle.GetCurrentNumberFormatterForInput(0), custom);
    EXPECT_TRUE(mBundle.IsInputUsingDefaultFormatter(1));

    mBundle.SetDefaultNumberFormatterForInput(0);
    EXPECT_TRUE(mBundle.IsInputUsingDefaultFormatter(0));
    EXPECT_EQ(mBundle.GetCurrentNumberFormatterForInput(0), mBundle.GetDefaultNumberFormatterForInput(0));
    EXPECT_FALSE(mBundle.IsInputUsingDefaultFormatter(9));
}

TEST_F(DataBundleInputsTest, InputsGetTheBundleForTheirStatisticsUnlessStatisticsAreOff)
{
    BundleMeasurement* a = AddMeasurement();
    a->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(a->Token()), 0);
    ASSERT_NE(Input(0)->GetStats(), nullptr);
    EXPECT_EQ(Input(0)->GetStats()->GetBundle(), static_cast<ZData::IDataBundle*>(&mBundle));

    TestDataBundle quiet;
    quiet.SetStatisticsDisabled(true);
    ASSERT_EQ(quiet.AddDataInput(a->Token()), 0);
    EXPECT_EQ(quiet.GetInput(0)->GetStats(), nullptr);
}

} // namespace DataBundleInputsTestNs
