#include "ParameterManagerTestSupport.h"
#include "StorageTestSupport.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZSenseAndControlMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace UserEnteredDataMeasurementTestNs {

using Measurement = ZUserEnteredDataMeasurement;
using Group = ZData::DataParameter::DataGroup;
using DT = ZData::DataType;

class UserEnteredDataMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override
    {
        ZDataParameterManager::Stop();
        LvTest::StorageStagingFixture::TearDown();
    }

    ExperimentUID AddRun(unsigned int number)
    {
        return ParameterManagerTestSupport::AddRun(*mManager, number, ZData::NullSetID);
    }
    static std::unique_ptr<Measurement> Make(DT::Enum type, bool followsRuns)
    {
        return std::make_unique<Measurement>(
            ExperimentUID(QUuid::createUuid()), type, Measurement::RowIndexIndependent, followsRuns);
    }
    static void Type(Measurement& m, const ExperimentUID& set, const QString& text)
    {
        ZData::IDataEdit* edit = m.GetDataEdit(set);
        ASSERT_NE(edit, nullptr);
        ZDataValue index(double(m.GetDataSet(set)->GetDataSize()));
        ASSERT_EQ(edit->AppendDataValue(index, ZStringValue(text)), 0);
    }
    static QString TextAt(ZData::IDataRead* read, unsigned int index)
    {
        ZStringValue value;
        read->GetDataAtIndex(index, value);
        return value.GetText();
    }

    ZDataParameterManager* mManager = nullptr;
};

// ---- Free-standing data sets ----

TEST_F(UserEnteredDataMeasurementTest, FreeSetsAreNumberedAndOnlyTheLastNumberIsGivenBackOnDeletion)
{
    struct Case
    {
        unsigned int deleted;
        unsigned int nextAfterDeletion;
        unsigned int nextAfterRecovery;
    };
    const Case cases[] = { { 3, 3, 4 }, { 2, 4, 4 }, { 1, 4, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        auto m = Make(DT::Text, false);
        ExperimentUID ids[3];
        for (ExperimentUID& id : ids)
            m->CreateUEDDataSet(id, QStringLiteral("Set %1"));
        for (unsigned int n = 1; n <= 3; ++n) {
            ZDataSet* set = m->GetDataSet(ids[n - 1]);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetDataGroupNumber(), n);
            EXPECT_EQ(set->GetDataGroup(), Group::UserEnteredData);
            EXPECT_EQ(set->GetName(), QStringLiteral("Set %1").arg(n));
        }
        m->DeleteUEDDataSet(ids[c.deleted - 1], true);
        EXPECT_EQ(m->GetDataSet(ids[c.deleted - 1]), nullptr);
        EXPECT_EQ(m->GetNextDataSetNumber(), c.nextAfterDeletion);
        m->RecoverUEDDataSet(ids[c.deleted - 1]);
        EXPECT_NE(m->GetDataSet(ids[c.deleted - 1]), nullptr);
        EXPECT_EQ(m->GetNextDataSetNumber(), c.nextAfterRecovery);
    }
}

TEST_F(UserEnteredDataMeasurementTest, NumberedCreationMakesOneSetPerNumber)
{
    auto m = Make(DT::Text, false);
    ExperimentUID first;
    ExperimentUID second;
    m->CreateUEDDataSet(first, QStringLiteral("Five"), 5);
    m->CreateUEDDataSet(second, QStringLiteral("Again"), 5);
    EXPECT_NE(first, ZData::NullSetID);
    EXPECT_EQ(second, ZData::NullSetID);
    EXPECT_EQ(m->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    EXPECT_EQ(m->GetDataSet(first)->GetDataGroupNumber(), 5u);
}

// ---- Following the runs ----

TEST_F(UserEnteredDataMeasurementTest, FollowingTheRunsMakesATrackedSetForEveryRun)
{
    const ExperimentUID run1 = AddRun(1);
    const ExperimentUID run2 = AddRun(2);
    auto m = Make(DT::Text, true);

    EXPECT_TRUE(m->DataSetCreationFollowsRuns());
    EXPECT_TRUE(m->DataSetDeletionFollowsRuns());
    EXPECT_TRUE(m->NewDataSetCopiesPriorDataSet());
    EXPECT_EQ(m->GetDefaultDataGroup(), Group::Run);
    ASSERT_NE(m->GetDataSet(run1), nullptr);
    ASSERT_NE(m->GetDataSet(run2), nullptr);
    EXPECT_EQ(m->GetDataSet(run2)->GetDataGroupNumber(), 2u);
    // No run holds sensor data, so both sets carry a tracking handle.
    ASSERT_EQ(m->GetTrackingRecords().size(), 2u);
    const ExperimentUID tracking = m->GetTrackingRecords()[0]->mTrackingID;
    EXPECT_EQ(m->FindSystemIDFromTrackingID(tracking), run1);
    EXPECT_EQ(m->GetDataInfo(tracking), m->GetDataInfo(run1));
    EXPECT_EQ(m->GetValidSystemID(run2), run2);

    ExperimentUID lastID;
    EXPECT_EQ(m->GetNextRunNumber(lastID), 3u);
    EXPECT_EQ(lastID, run2);
}

TEST_F(UserEnteredDataMeasurementTest, RunWithoutASetGetsACopyOfTheEarlierRunsSet)
{
    const ExperimentUID run1 = AddRun(1);
    const ExperimentUID run3 = AddRun(3);
    auto m = Make(DT::Text, true);
    Type(*m, run1, QStringLiteral("first"));
    m->SetDataSetsTrackRuns(false);
    EXPECT_EQ(m->GetDefaultDataGroup(), Group::UserEnteredData);
    const ExperimentUID run2 = AddRun(2);

    m->SetDataSetsTrackRuns(true);
    ZDataSet* copy = m->GetDataSet(run2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDataGroupNumber(), 2u);
    ASSERT_EQ(copy->GetDataSize(), 1u);
    EXPECT_EQ(TextAt(m->GetData(run2), 0), QStringLiteral("first"));
    EXPECT_EQ(m->GetNumberOfDataSets(ZData::DataSetFilter::All), 3u);
    EXPECT_NE(m->GetDataSet(run3), nullptr);
}

TEST_F(UserEnteredDataMeasurementTest, SwitchingRunFollowingIsAnnouncedOnceAfterTheSetsAreMade)
{
    AddRun(1);
    auto m = Make(DT::Numbers, false);
    ZData::IDataMeasurement* const measurement = m.get();
    LvTest::ZEventSpy listener(m->DataSetsTrackRunsChangedEvent,
        [measurement](ZData::IDataMeasurement&, ZData::ZDataSetsTrackRunsChangedEventArgs& args) {
            return QStringLiteral("%1:%2").arg(args.mOn).arg(
                measurement->GetNumberOfDataSets(ZData::DataSetFilter::All));
        });

    m->SetDataSetsTrackRuns(true);
    m->SetDataSetsTrackRuns(true); // unchanged: no event
    m->SetDataSetsTrackRuns(false);
    EXPECT_EQ(listener.Records(), QStringList({ "1:1", "0:1" }));
}

TEST_F(UserEnteredDataMeasurementTest, RecordingARunReplacesItsUserSetWithACopy)
{
    auto m = Make(DT::Text, true);
    ExperimentUID tracking;
    m->CreateUEDDataSet(tracking, QString());
    const ExperimentUID typed = m->FindSystemIDFromTrackingID(tracking);
    ASSERT_NE(typed, ZData::NullSetID);
    Type(*m, tracking, QStringLiteral("kept"));

    const ExperimentUID run(QUuid::createUuid());
    m->StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    ZDataSet* current = m->GetCurrentDataSet();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetDataSetID(), run);
    EXPECT_EQ(TextAt(m->GetData(run), 0), QStringLiteral("kept"));
    // The typed set goes for good, with its handle.
    EXPECT_EQ(m->GetDataSet(typed), nullptr);
    EXPECT_EQ(m->GetDeletedDataInfo(typed), nullptr);
    EXPECT_EQ(m->FindSystemIDFromTrackingID(tracking), ZData::NullSetID);

    m->StopCollectingData(1.0);
    EXPECT_EQ(m->GetCurrentDataSet(), nullptr);
}

TEST_F(UserEnteredDataMeasurementTest, FreeMeasurementIgnoresRecording)
{
    auto m = Make(DT::Text, false);
    m->StartCollectingData(ExperimentUID(QUuid::createUuid()), Group::Run, 1,
        ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    EXPECT_EQ(m->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    EXPECT_EQ(m->GetCurrentDataSet(), nullptr);
}

TEST_F(UserEnteredDataMeasurementTest, DeletingATrackedSetForAnotherReasonKeepsItsHandleReadingACopy)
{
    const ExperimentUID run1 = AddRun(1);
    auto m = Make(DT::DecidedFromValues, true);
    ASSERT_EQ(m->GetTrackingRecords().size(), 1u);
    const ExperimentUID tracking = m->GetTrackingRecords()[0]->mTrackingID;
    Type(*m, run1, QStringLiteral("5"));

    m->DeleteDataSet(run1, true, ZData::DeleteRunReason::Enum(3));
    // The run's own set is kept recoverable; the handle reads a copy.
    EXPECT_EQ(m->GetDataSet(run1), nullptr);
    EXPECT_NE(m->GetDeletedDataInfo(run1), nullptr);
    const ExperimentUID copyID = m->FindSystemIDFromTrackingID(tracking);
    ASSERT_NE(copyID, ZData::NullSetID);
    EXPECT_NE(copyID, run1);
    ASSERT_NE(m->GetData(tracking), nullptr);
    EXPECT_EQ(TextAt(m->GetData(tracking), 0), QStringLiteral("5"));

    m->RecoverDataSet(run1);
    EXPECT_NE(m->GetDataSet(run1), nullptr);
    EXPECT_EQ(m->GetDataSet(copyID), nullptr);
    EXPECT_EQ(m->GetDeletedDataInfo(copyID), nullptr);
    EXPECT_EQ(m->FindSystemIDFromTrackingID(tracking), run1);
    EXPECT_EQ(m->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
}

TEST_F(UserEnteredDataMeasurementTest, UserDeletionOfATrackedSetMakesNoCopy)
{
    const ExperimentUID run1 = AddRun(1);
    auto m = Make(DT::DecidedFromValues, true);
    const ExperimentUID tracking = m->GetTrackingRecords()[0]->mTrackingID;

    m->DeleteUEDDataSet(tracking, true);
    EXPECT_EQ(m->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    EXPECT_EQ(m->FindSystemIDFromTrackingIDDeleted(tracking), run1);
    m->RecoverUEDDataSet(tracking);
    EXPECT_EQ(m->FindSystemIDFromTrackingID(tracking), run1);

    // Deleted for good, the handle goes too.
    m->DeleteUEDDataSet(tracking, false);
    EXPECT_TRUE(m->GetTrackingRecords().empty());
    EXPECT_EQ(m->GetDeletedDataInfo(run1), nullptr);
}

TEST_F(UserEnteredDataMeasurementTest, PrecreatedSetsOfRunsWithoutSensorDataGetHandles)
{
    AddRun(1);
    AddRun(2);
    // The repository names the runs that hold sensor data; every other run's set gets a handle.
    auto source = Make(DT::Text, true);
    ASSERT_EQ(source->GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);
    QVector<unsigned int> sensorRuns { 2 };
    const std::size_t before = source->GetTrackingRecords().size();
    source->ResolvePrecreatedDataSets(sensorRuns);
    EXPECT_EQ(source->GetTrackingRecords().size(), before + 1);
    EXPECT_EQ(
        source->GetTrackingRecords().back()->mSystemID, source->GetDataSet(Group::Run, 1)->GetDataSetID());
    // A measurement whose sets do not follow the runs gets no handles.
    auto free = Make(DT::Text, false);
    ExperimentUID id;
    free->CreateUEDDataSet(id, QString());
    QVector<unsigned int> none;
    free->ResolvePrecreatedDataSets(none);
    EXPECT_TRUE(free->GetTrackingRecords().empty());
}

// ---- What the kind answers ----

TEST_F(UserEnteredDataMeasurementTest, ConstructorsSetTypeStorageAndFormatter)
{
    struct Case
    {
        ZData::BufferStorageType::Enum storage;
        DT::Enum declared;
    };
    const Case cases[]
        = { { ZData::BufferStorageType::Text, DT::Text }, { ZData::BufferStorageType::Numeric, DT::Numbers },
              { ZData::BufferStorageType::Enum(5), DT::DecidedFromValues } };
    for (const Case& c : cases) {
        Measurement m(ExperimentUID(QUuid::createUuid()), c.storage, ZData::IndependentVariableType::Time,
            false, false);
        EXPECT_EQ(m.GetDeclaredDataType(), c.declared);
        EXPECT_EQ(m.GetBufferStorageType(), c.storage);
        EXPECT_FALSE(m.GetPersistent());
        EXPECT_EQ(m.GetNumberFormatter().GetNumericOutputFormatMode(), FixedDecimalsOutput);
        EXPECT_EQ(m.GetNumberFormatter().GetFixedPrecision(), 0);
        EXPECT_EQ(m.GetResolution(), c.declared == DT::Numbers ? ZData::MaxMeasurementResolution : 0.0);
    }
    Measurement opened;
    EXPECT_EQ(opened.GetDataSourceType(), ZData::DataSourceType::UserEnteredData);
    EXPECT_EQ(opened.GetDataSourceEUID(), ZData::NullDataSourceID);
    EXPECT_EQ(opened.GetIndependentVariableType(), Measurement::RowIndexIndependent);
    EXPECT_TRUE(opened.IsUserCreated());
}

TEST_F(UserEnteredDataMeasurementTest, SetWithTimeAgainstItStoresNumbersForTheIndependentValues)
{
    Measurement m(ExperimentUID(QUuid::createUuid()), ZData::BufferStorageType::Numeric,
        ZData::IndependentVariableType::Time, false, true);
    ExperimentUID id;
    m.CreateUEDDataSet(id, QString());
    ASSERT_EQ(m.GetDataEdit(id)->AppendDataValue(ZDataValue(2.5), ZDataValue(7.0)), 0);
    ZDataValue time;
    ZDataValue value;
    ASSERT_EQ(m.GetData(id)->GetIndependentValueAtIndex(0, time), 0);
    ASSERT_EQ(m.GetData(id)->GetDataAtIndex(0, value), 0);
    EXPECT_DOUBLE_EQ(time.GetNumber(), 2.5);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 7.0);
    EXPECT_FALSE(m.HasMoreThanOneDataValue());
    ASSERT_EQ(m.GetDataEdit(id)->AppendDataValue(ZDataValue(3.5), ZDataValue(8.0)), 0);
    EXPECT_TRUE(m.HasMoreThanOneDataValue());
}

// ---- Saving and opening ----

TEST_F(UserEnteredDataMeasurementTest, SaveWritesTheUserEnteredSettings)
{
    auto m = Make(DT::Text, false);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    m->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("UserDataType2")), QStringLiteral("2"));
    EXPECT_EQ(element.attribute(QStringLiteral("UserBuffStorageType")), QStringLiteral("4294967295"));
    EXPECT_EQ(element.attribute(QStringLiteral("DataSetCreationFollowsRuns")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("AutoDetectNumberFormat")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("UserDataEvaluatedType")), QStringLiteral("2"));
    EXPECT_EQ(element.attribute(QStringLiteral("UserDataIndType")), QStringLiteral("2"));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("UEDDecimalSeparator")));

    auto numeric = Make(DT::Numbers, true);
    QDomElement numericElement = document.createElement(QStringLiteral("DataSource"));
    numeric->Save(numericElement);
    EXPECT_EQ(numericElement.attribute(QStringLiteral("DataSetCreationFollowsRuns")), QStringLiteral("TRUE"));
    EXPECT_TRUE(numericElement.hasAttribute(QStringLiteral("UEDDecimalSeparator")));
}

TEST_F(UserEnteredDataMeasurementTest, OpenReadsTheRunFlagsOfOldAndNewFiles)
{
    struct Case
    {
        const char* label;
        QStringList attributes; // name=value pairs
        bool creation, deletion, copies, autoDetect;
        DT::Enum declared;
    };
    const Case cases[] = {
        { "older file", { "DataSetsTrackRuns=TRUE" }, true, true, true, true, DT::DecidedFromValues },
        { "nothing saved", {}, false, false, false, true, DT::DecidedFromValues },
        { "each flag",
            { "DataSetDeletionFollowsRuns=TRUE", "AutoDetectNumberFormat=FALSE", "UserDataType2=2" }, false,
            true, false, false, DT::Text },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSource"));
        for (const QString& pair : c.attributes)
            element.setAttribute(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        Measurement m;
        m.Open(element);
        EXPECT_EQ(m.DataSetCreationFollowsRuns(), c.creation);
        EXPECT_EQ(m.DataSetDeletionFollowsRuns(), c.deletion);
        EXPECT_EQ(m.NewDataSetCopiesPriorDataSet(), c.copies);
        EXPECT_EQ(m.GetAutoDetectNumberFormat(), c.autoDetect);
        EXPECT_EQ(m.GetDeclaredDataType(), c.declared);
        EXPECT_EQ(m.GetBufferStorageType(), ZData::BufferStorageType::Text);
        EXPECT_EQ(m.GetNextDataSetNumber(), 1u);
    }
}

// ---- A block program's outputs ----

TEST_F(UserEnteredDataMeasurementTest, ProgramOutputFollowsTheRunsWithAChosenPrecision)
{
    const ExperimentUID run1 = AddRun(1);
    const ExperimentUID run2 = AddRun(2);
    ZSenseAndControlMeasurement m(ExperimentUID(QUuid::createUuid()), DT::Numbers,
        ZData::IndependentVariableType::Time, ZData::IndependentVariableType::Time);
    EXPECT_EQ(m.GetDataSourceType(), ZData::DataSourceType::SenseAndControl);
    EXPECT_FALSE(m.IsUserCreated());
    EXPECT_TRUE(m.DataSetCreationFollowsRuns());
    EXPECT_FALSE(m.NewDataSetCopiesPriorDataSet());
    EXPECT_EQ(m.GetBufferStorageType(), ZData::BufferStorageType::Numeric);
    EXPECT_FALSE(m.GetAutoDetectNumberFormat());
    EXPECT_EQ(m.GetNumberFormatter().GetFixedPrecision(), 2);

    // The runs' sets were made while switching run following on, with text storage.
    ASSERT_NE(m.GetDataSet(run1), nullptr);
    ASSERT_NE(m.GetDataSet(run2), nullptr);
    const unsigned int textKind = m.GetDataSet(run1)->GetDependentStorageType();
    EXPECT_EQ(m.GetDataSet(run2)->GetDependentStorageType(), textKind);
    const ExperimentUID run3(QUuid::createUuid());
    m.StartCollectingData(run3, Group::Run, 3, ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    ASSERT_NE(m.GetCurrentDataSet(), nullptr);
    EXPECT_NE(m.GetCurrentDataSet()->GetDependentStorageType(), textKind);
    ASSERT_EQ(m.GetDataEdit(run3)->AppendDataValue(ZDataValue(0.5), ZDataValue(1.2345)), 0);
    EXPECT_EQ(m.GetNumberFormatter().GetFixedPrecision(), 2);
}

TEST_F(UserEnteredDataMeasurementTest, ProgramOutputKeepsSavingItsDataAfterTheMonitorRateNotice)
{
    ZSenseAndControlMeasurement m(ExperimentUID(QUuid::createUuid()), DT::Text,
        Measurement::RowIndexIndependent, Measurement::RowIndexIndependent);
    ZDataMeasurement& asMeasurement = m;
    asMeasurement.UpdateCurrentDataSet();
    EXPECT_TRUE(m.SavesDataSets());
    EXPECT_FALSE(asMeasurement.GetCurrentDataSetState());

    // The export asks for a definition-only save around its own save.
    m.UpdateCurrentDataSet(true);
    EXPECT_FALSE(m.SavesDataSets());
    EXPECT_TRUE(asMeasurement.GetCurrentDataSetState());
    asMeasurement.UpdateCurrentDataSet();
    EXPECT_FALSE(m.SavesDataSets());
    m.UpdateCurrentDataSet(false);
    EXPECT_TRUE(m.SavesDataSets());
}

} // namespace UserEnteredDataMeasurementTestNs
