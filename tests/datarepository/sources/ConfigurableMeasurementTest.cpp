#include "ParameterManagerTestSupport.h"
#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/sources/ZConfigurableMeasurement.h"
#include "doubles/TestRepository.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace ConfigurableMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using IndependentType = ZData::IndependentVariableType;

class ConfigurableMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
    }
    std::unique_ptr<ZConfigurableMeasurement> NewMeasurement(Group::Enum group, bool single,
        ZData::BufferStorageType::Enum storage = ZData::BufferStorageType::Numeric)
    {
        return std::make_unique<ZConfigurableMeasurement>(ExperimentUID(QUuid::createUuid()),
            ZData::GenericMeasurementType::Enum(3), group, storage,
            storage == ZData::BufferStorageType::Numeric ? ZData::DataType::Numbers : ZData::DataType::Text,
            IndependentType::Enum(1), IndependentType::Enum(1), single, false, 0, true);
    }
};

TEST_F(ConfigurableMeasurementTest, AnswersWhatItsCreatorChose)
{
    auto measurement = NewMeasurement(Group::UserEnteredData, false, ZData::BufferStorageType::Text);
    ZData::IConfigurableMeasurement& face = *measurement;
    EXPECT_EQ(face.GetDataSourceType(), ZData::DataSourceType::Configurable);
    EXPECT_EQ(face.GetDataType(), ZData::DataType::Text);
    EXPECT_EQ(face.GetBufferStorageType(), ZData::BufferStorageType::Text);
    EXPECT_EQ(face.GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(3));
    EXPECT_EQ(measurement->GetDefaultDataGroup(), Group::UserEnteredData);
    EXPECT_EQ(face.GetResolution(), ZData::MaxMeasurementResolution);
    EXPECT_FALSE(face.HasRegularInterval());
    EXPECT_TRUE(measurement->GetPersistent());
    face.SetShowDataSourceNameQualifier(true);
    EXPECT_FALSE(face.GetShowDataSourceNameQualifier());
    EXPECT_TRUE(face.GetDataSourceNameQualifier().isEmpty());
}

TEST_F(ConfigurableMeasurementTest, NamedSetsFillTheNumberIntoTheName)
{
    auto measurement = NewMeasurement(Group::UserEnteredData, false);
    ExperimentUID numbered;
    measurement->CreateDataSet(numbered, QStringLiteral("Trial %1"), 3);
    ASSERT_FALSE(numbered.isNull());
    EXPECT_EQ(measurement->GetDataSet(numbered)->GetName(), QStringLiteral("Trial 3"));
    EXPECT_EQ(measurement->GetDataSet(numbered)->GetDataGroupNumber(), 3u);
    const ExperimentUID chosen(QUuid::createUuid());
    ExperimentUID kept = chosen;
    measurement->CreateDataSet(kept, QStringLiteral("Plain"), 4);
    EXPECT_EQ(kept, chosen);
    EXPECT_EQ(measurement->GetDataSet(chosen)->GetName(), QStringLiteral("Plain"));
    // Its sets are filled through their edit face.
    ZData::IDataEdit* edit = measurement->GetDataEdit(chosen);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->AppendDataValue(ZDataValue(1.0), ZDataValue(2.0)), ZData::DataError::NoError);
    EXPECT_EQ(measurement->GetDataSet(chosen)->GetDataSizeFullAccess(), 1u);
    EXPECT_EQ(measurement->GetDataEdit(ExperimentUID(QUuid::createUuid())), nullptr);
}

TEST_F(ConfigurableMeasurementTest, ASingleSetMeasurementRefusesEverySecondSet)
{
    auto measurement = NewMeasurement(Group::UserEnteredData, true);
    ExperimentUID first;
    measurement->CreateDataSet(first);
    ASSERT_FALSE(first.isNull());
    ExperimentUID second;
    measurement->CreateDataSet(second);
    ExperimentUID named;
    measurement->CreateDataSet(named, QStringLiteral("x"), 1);
    EXPECT_TRUE(named.isNull());
    EXPECT_EQ(measurement->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    ExperimentUID prediction;
    EXPECT_EQ(
        measurement->CreatePredictionDataSet(prediction, QStringLiteral("p"), 1, IndependentType::Enum(1)),
        nullptr);
}

TEST_F(ConfigurableMeasurementTest, RunSetsTakeTheRunsIdentifier)
{
    RepositoryTestScope scope(false);
    scope.Repository().Startup();
    const ExperimentUID run2
        = ParameterManagerTestSupport::AddRun(*ZDataParameterManager::Instance(), 2, ZData::NullSetID);
    auto measurement = NewMeasurement(Group::Run, false);
    ExperimentUID id(QUuid::createUuid());
    measurement->CreateDataSet(id, 2u);
    EXPECT_EQ(id, run2);
    ASSERT_NE(measurement->GetDataSet(run2), nullptr);
    EXPECT_EQ(measurement->GetDataSet(run2)->GetDataGroupNumber(), 2u);
    // A run without parameter set gives no set and the null identifier.
    measurement->CreateDataSet(id, 9u);
    EXPECT_EQ(id, ZData::NullSetID);
    EXPECT_EQ(measurement->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    // Not a run measurement: nothing.
    auto other = NewMeasurement(Group::UserEnteredData, false);
    other->CreateDataSet(id, 2u);
    EXPECT_EQ(id, ZData::NullSetID);
}

TEST_F(ConfigurableMeasurementTest, DeletedSetsCanBeRecovered)
{
    auto measurement = NewMeasurement(Group::UserEnteredData, false);
    ExperimentUID id;
    measurement->CreateDataSet(id);
    measurement->DeleteDataSet(id, true);
    EXPECT_EQ(measurement->GetDataSet(id), nullptr);
    measurement->RecoverDataSet(id);
    EXPECT_NE(measurement->GetDataSet(id), nullptr);
}

TEST_F(ConfigurableMeasurementTest, OpeningDerivesTheSettingsFromTheSets)
{
    struct Case
    {
        int sets;
        ZData::BufferStorageType::Enum storage;
        ZData::DataType::Enum type;
        bool single;
    };
    const Case cases[] = {
        { 1, ZData::BufferStorageType::Numeric, ZData::DataType::Numbers, true },
        { 2, ZData::BufferStorageType::Numeric, ZData::DataType::Numbers, false },
        { 1, ZData::BufferStorageType::Text, ZData::DataType::Text, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        auto measurement = NewMeasurement(Group::UserEnteredData, false, c.storage);
        for (int i = 0; i < c.sets; ++i) {
            ExperimentUID id;
            measurement->CreateDataSet(id, QStringLiteral("Set %1"), unsigned(i + 1));
        }
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSource"));
        measurement->Save(element);
        ZConfigurableMeasurement opened;
        EXPECT_FALSE(opened.GetPersistent());
        opened.Open(element);
        EXPECT_TRUE(opened.GetPersistent());
        EXPECT_EQ(opened.GetDataSourceEUID(), measurement->GetDataSourceEUID());
        EXPECT_EQ(opened.GetBufferStorageType(), c.storage);
        EXPECT_EQ(opened.GetDataType(), c.type);
        EXPECT_EQ(opened.UsesSingleDataSet(), c.single);
        EXPECT_EQ(opened.GetIndependentVariableType(), IndependentType::Enum(1));
        EXPECT_EQ(opened.GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(3));
    }
}

} // namespace ConfigurableMeasurementTestNs
