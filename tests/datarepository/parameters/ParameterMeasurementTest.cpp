#include "parameters/ParameterMeasurementTestSupport.h"

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/doubles/FakeRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/ITrialInfo.h"
#include "datarepository/parameters/ZDataParameterMeasurement.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

#include <memory>
#include <utility>
#include <vector>

namespace ParameterMeasurementTestNs {

using DataGroup = ZData::DataParameter::DataGroup;
constexpr auto TrialSets = ZData::DataSetFilter::Enum(ZDataParameterMeasurement::TrialDataSetFilter);

class ParameterMeasurementTest : public ParameterMeasurementTestSupport::ParameterTablesFixture
{
protected:
    std::unique_ptr<ZDataParameterMeasurement> RunForm()
    {
        return std::make_unique<ZDataParameterMeasurement>(DataGroup::Run, mMass);
    }
    std::unique_ptr<ZDataParameterMeasurement> TrialForm()
    {
        return std::make_unique<ZDataParameterMeasurement>(DataGroup::Trial, mHeight);
    }
    static double ReadNumber(ZData::IDataRead* read)
    {
        ZDataValue value;
        EXPECT_NE(read, nullptr);
        if (read) {
            EXPECT_EQ(read->GetDataAtIndex(0, value), ZData::DataError::NoError);
        }
        return value.GetNumber();
    }
    static QDomElement SaveToElement(ZDataParameterMeasurement& measurement, QDomDocument& document)
    {
        QDomElement element = document.createElement(QStringLiteral("DataSource"));
        measurement.Save(element);
        return element;
    }

    FakeRepository mRepository;
};

TEST_F(ParameterMeasurementTest, RunFormHasAnEntryPerRunAndASetPerTrial)
{
    auto measurement = RunForm();
    EXPECT_EQ(measurement->GetDataSourceType(), ZData::DataSourceType::RunParameterMeasurement);
    EXPECT_TRUE(measurement->IsUserCreated());
    EXPECT_EQ(measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 3u);

    QList<ExperimentUID> ids;
    measurement->GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
    EXPECT_EQ(ids, (QList<ExperimentUID> { mRuns[1], mRuns[2], mRuns[3] }));
    measurement->GetDataSetIDList(ids, TrialSets);
    EXPECT_EQ(ids, (QList<ExperimentUID> { mTrials[1], mTrials[2], mTrials[3] }));
    EXPECT_EQ(Texts(measurement->GetDataSet(mTrials[1])), (QStringList { "10", "20" }));

    // Entries, adapters and the reference set read the tables as they are now.
    EXPECT_DOUBLE_EQ(ReadNumber(measurement->GetData(mRuns[2])), 20.0);
    std::unique_ptr<ZDataAdapter> adapter(measurement->GetDataSetAdapter(mRuns[1]));
    SetRunValue(1, mMass, 11);
    EXPECT_DOUBLE_EQ(ReadNumber(adapter.get()), 11.0);
    EXPECT_EQ(adapter->GetDataInfo(), measurement->GetDataInfo(mRuns[1]));
    std::unique_ptr<ZDataAdapter> reference(
        measurement->GetDataSetAdapter(ZData::RunParamReferenceDataSetID));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetDataSize(), 4u);
    EXPECT_EQ(measurement->GetDataSetAdapter(QUuid::createUuid()), nullptr);

    ZDataValue value;
    EXPECT_EQ(measurement->GetValueForTrial(1, value), ZData::DataError::NoDataConnection);
    EXPECT_EQ(measurement->GetLatestDataSetID(), mRuns[3]);
    EXPECT_EQ(measurement->GetDataInfo(mRuns[3])->GetName(), QStringLiteral("Run 3"));
}

TEST_F(ParameterMeasurementTest, ValuesAsNumbersAndText)
{
    auto measurement = RunForm();
    SetRunValue(1, mMass, QStringLiteral("heavy"));
    SetRunValue(2, mMass, QString());
    struct Case
    {
        unsigned int run;
        ZData::DataError::Enum result;
        QString text;
    };
    const Case cases[] = {
        { 1, ZData::DataError::InvalidValue, QStringLiteral("heavy") },
        { 2, ZData::DataError::NoError, QString() },
        { 3, ZData::DataError::NoError, QStringLiteral("30") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        ZDataValue number;
        EXPECT_EQ(measurement->GetValueForRun(c.run, number), c.result);
        EXPECT_EQ(number.IsEmpty(), c.result != ZData::DataError::NoError);
        ZStringValue text;
        EXPECT_EQ(measurement->GetValueForRun(c.run, text), ZData::DataError::NoError);
        EXPECT_EQ(text.GetText(), c.text);
    }

    // The trial form answers a run with its trial's value.
    auto trials = TrialForm();
    ZDataValue number;
    EXPECT_EQ(trials->GetValueForRun(2, number), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1.5);
    EXPECT_EQ(trials->GetValueForTrial(3, number), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 2.25);
    EXPECT_EQ(trials->GetValueForTrial(2, number), ZData::DataError::NoDataConnection);
    EXPECT_TRUE(number.IsEmpty());
}

TEST_F(ParameterMeasurementTest, FollowsWhetherTheValuesAreNumbers)
{
    auto measurement = RunForm();
    LvTest::ZEventSpy types(measurement->DataTypeChangedEvent,
        [](ZData::IDataParameterReferenceMeasurementAccess&, ZData::ZDataTypeChangedEventArgs& args) {
            return std::make_pair(args.mOldDataType, args.mNewDataType);
        });
    auto numericAttribute = [this] {
        auto attributes = ZData::DataParameter::Attribute::Enum(0);
        mManager->GetDataParameterAttributes(mMass, attributes);
        return (attributes & ZData::DataParameter::Attribute::Numeric) != 0;
    };

    SetRunValue(2, mMass, QStringLiteral("n/a")); // undecided: the tables decide
    EXPECT_EQ(measurement->GetDataTypeState(), 2);
    EXPECT_EQ(measurement->GetDataType(), ZData::DataType::Text);
    SetRunValue(3, mMass, 7); // another row: nothing re-examined
    EXPECT_EQ(measurement->GetDataTypeState(), 2);
    SetRunValue(2, mMass, 25); // the offending row turns numeric
    EXPECT_EQ(measurement->GetDataTypeState(), 0);
    EXPECT_EQ(measurement->GetDataType(), ZData::DataType::Numbers);
    EXPECT_TRUE(numericAttribute());
    SetRunValue(1, mMass, QStringLiteral("x"));
    EXPECT_EQ(measurement->GetDataTypeState(), 1);
    EXPECT_FALSE(numericAttribute());
    EXPECT_EQ(types.Records(), (QList<std::pair<int, int>> { { 0, 2 }, { 2, 1 }, { 1, 2 } }));

    // Sample rates are text whatever their values.
    ZDataParameterMeasurement rates(DataGroup::Run, ZData::DataParameter::SampleRates);
    EXPECT_EQ(rates.GetDataType(), ZData::DataType::Text);
}

TEST_F(ParameterMeasurementTest, PrecisionFollowsTheValuesUntilAFormatIsSet)
{
    mManager->SetDataParameterAttribute(mMass, ZData::DataParameter::Attribute::Numeric);
    auto measurement = RunForm();
    ASSERT_EQ(measurement->GetDataTypeState(), 0);
    LvTest::ZEventSpy formats(measurement->NumberFormatterChangedEvent);

    SetRunValue(1, mMass, QStringLiteral("1.234"));
    EXPECT_EQ(measurement->GetNumberFormatter().GetFixedPrecision(), 3);
    EXPECT_EQ(formats.Count(), 1);
    SetRunValue(1, mMass, QStringLiteral("1.2")); // fewer decimals: the tables recompute
    EXPECT_EQ(measurement->GetNumberFormatter().GetFixedPrecision(), 1);
    EXPECT_EQ(formats.Count(), 2);

    ZNumberFormatter fixed = measurement->GetNumberFormatter();
    fixed.SetFixedPrecision(4);
    measurement->SetNumberFormatter(fixed);
    SetRunValue(2, mMass, QStringLiteral("2.12345"));
    EXPECT_EQ(measurement->GetNumberFormatter().GetFixedPrecision(), 4);
    QDomDocument document;
    EXPECT_EQ(SaveToElement(*measurement, document).attribute(QStringLiteral("AutoDetectNumberFormat")),
        QStringLiteral("FALSE"));

    // Run numbers show as whole numbers.
    ZDataParameterMeasurement runNumbers(DataGroup::Run, ZData::DataParameter::RunNumber);
    EXPECT_EQ(runNumbers.GetNumberFormatter().GetFixedPrecision(), 0);
    EXPECT_EQ(runNumbers.GetNumberFormatter().GetNumericOutputFormatMode(), FixedDecimalsOutput);
}

TEST_F(ParameterMeasurementTest, RunEntriesComeGoAndComeBackWithTheirEvents)
{
    auto measurement = RunForm();
    const ExperimentUID run4 = ParameterManagerTestSupport::AddRun(*mManager, 4, mTrials[2]);
    mManager->ReconstructTrialNumberToRunNumberMap();
    LvTest::ZEventSpy added(measurement->DataSetAddedEvent);
    LvTest::ZEventSpy deleted(measurement->DataSetDeletedEvent);
    LvTest::ZEventSpy recovered(measurement->DataSetUndeletedEvent);

    measurement->StartCollectingData(
        run4, DataGroup::Run, 4, ZData::RecordingMode::Enum(0), 0, false, 0, true);
    ASSERT_EQ(added.Count(), 1);
    ZData::IDataInfo* entry = measurement->GetDataInfo(run4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(added.First().args.mDataInfo, entry);
    EXPECT_EQ(Independents(measurement->GetDataSet(ZData::RunParamReferenceDataSetID)),
        (QVector<double> { 1, 2, 3, 4, 0 }));

    measurement->DeleteDataSet(run4, true, ZData::DeleteRunReason::Enum(0));
    EXPECT_EQ(measurement->GetDataInfo(run4), nullptr);
    ASSERT_EQ(deleted.Count(), 1);
    EXPECT_TRUE(deleted.First().args.mRecoverable);
    measurement->RecoverDataSet(run4);
    EXPECT_EQ(measurement->GetDataInfo(run4), entry);
    EXPECT_EQ(recovered.Count(), 1);

    // While events are held the addition waits, then refreshes the sets.
    measurement->SuspendEventFiring();
    const ExperimentUID run5 = ParameterManagerTestSupport::AddRun(*mManager, 5, mTrials[3]);
    mManager->ReconstructTrialNumberToRunNumberMap();
    LvTest::ZEventSpy runAdded(measurement->TrialRunAddedEvent);
    measurement->StartCollectingData(
        run5, DataGroup::Run, 5, ZData::RecordingMode::Enum(0), 0, false, 0, true);
    EXPECT_EQ(added.Count(), 1);
    measurement->ResumeEventFiring();
    EXPECT_EQ(added.Count(), 2);
    EXPECT_EQ(runAdded.Count(), 1);
    EXPECT_EQ(Independents(measurement->GetDataSet(ZData::RunParamReferenceDataSetID)),
        (QVector<double> { 1, 2, 3, 4, 5 }));
}

TEST_F(ParameterMeasurementTest, RunMovesAndRowDeletionsRefreshTheTrialSets)
{
    auto measurement = RunForm();
    LvTest::ZEventSpy runDeleted(measurement->TrialRunDeletedEvent);
    mManager->DeleteRunParameterSet(mRuns[2], true);
    mManager->ReconstructTrialNumberToRunNumberMap();
    EXPECT_EQ(Texts(measurement->GetDataSet(mTrials[1])), (QStringList { "10" }));
    ASSERT_EQ(runDeleted.Count(), 1);
    EXPECT_EQ(runDeleted.First().args.mTrialNumber, 1u);
    LvTest::ZEventSpy runAdded(measurement->TrialRunAddedEvent);
    mManager->RecoverRunParameterSet(mRuns[2]);
    mManager->ReconstructTrialNumberToRunNumberMap();
    EXPECT_EQ(Texts(measurement->GetDataSet(mTrials[1])), (QStringList { "10", "20" }));
    ASSERT_EQ(runAdded.Count(), 1);
    EXPECT_EQ(runAdded.First().args.mTrialID, mTrials[1]);

    // Run 3 moves from trial 2 to trial 3.
    QVariant trialText(mTrials[3].toString());
    mManager->ForceSetDataParameterValue(mRuns[3], ZData::DataParameter::TrialID, trialText);
    mManager->ReconstructTrialNumberToRunNumberMap();
    ZData::ZRunMovedToTrialEventArgs moved(3, 2, 3);
    measurement->OnRunMovedToTrial(mRepository, moved);
    EXPECT_EQ(measurement->GetDataSet(mTrials[2])->GetDataSize(), 0u);
    EXPECT_EQ(Texts(measurement->GetDataSet(mTrials[3])), (QStringList { "30" }));
}

TEST_F(ParameterMeasurementTest, TrialFormFollowsTrialsWithItsEntries)
{
    auto measurement = TrialForm();
    EXPECT_EQ(measurement->GetDataSourceType(), ZData::DataSourceType::TrialParameterMeasurement);
    QList<ZData::ITrialInfo*> trials;
    measurement->GetTrialList(trials);
    ASSERT_EQ(trials.size(), 3);
    EXPECT_EQ(measurement->GetTrialInfo(mTrials[3]), trials.at(2));
    EXPECT_DOUBLE_EQ(ReadNumber(measurement->GetData(mTrials[1])), 1.5);
    EXPECT_EQ(Independents(measurement->GetDataSet(ZData::TrialParamReferenceDataSetID)),
        (QVector<double> { 1, 2, 3 }));

    const ExperimentUID trial4 = ParameterManagerTestSupport::AddTrial(*mManager, 4);
    LvTest::ZEventSpy added(measurement->TrialAddedEvent);
    ZData::TrialEventArgs addArgs(trial4, 4, nullptr, false);
    measurement->OnTrialAdded(mRepository, addArgs);
    ASSERT_EQ(added.Count(), 1);
    ZData::ITrialInfo* entry = measurement->GetTrialInfo(trial4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(added.First().args.mReserved, static_cast<void*>(entry));

    // Deleted for good: the event still carries the entry.
    LvTest::ZEventSpy deleted(
        measurement->TrialDeletedEvent, [](ZData::ITrialMeasurement&, ZData::TrialEventArgs& args) {
            return static_cast<ZData::ITrialInfo*>(args.mReserved)->GetDataSetID();
        });
    ZData::TrialEventArgs deleteArgs(trial4, 4, nullptr, false);
    measurement->OnTrialDeleted(mRepository, deleteArgs);
    EXPECT_EQ(deleted.Records(), (QList<ExperimentUID> { trial4 }));
    EXPECT_EQ(measurement->GetTrialInfo(trial4), nullptr);

    // Kept for undo: the same entry comes back.
    ZData::ITrialInfo* first = measurement->GetTrialInfo(mTrials[1]);
    ZData::TrialEventArgs keepArgs(mTrials[1], 1, nullptr, true);
    measurement->OnTrialDeleted(mRepository, keepArgs);
    EXPECT_EQ(measurement->GetTrialInfo(mTrials[1]), nullptr);
    measurement->OnTrialUndeleted(mRepository, keepArgs);
    EXPECT_EQ(measurement->GetTrialInfo(mTrials[1]), first);
}

TEST_F(ParameterMeasurementTest, SingletonValueEventsNameTheChangedEntry)
{
    auto measurement = TrialForm();
    LvTest::ZEventSpy changes(measurement->DataSetSingletonValueChangedEvent);
    SetTrialValue(3, mHeight, QStringLiteral("2.5"));
    ASSERT_EQ(changes.Count(), 1);
    EXPECT_EQ(changes.First().args.mDataGroup, DataGroup::Trial);
    EXPECT_EQ(changes.First().args.mGroupNumber, 3u);
    EXPECT_EQ(changes.First().args.mTrial, measurement->GetTrialInfo(mTrials[3]));
}

TEST_F(ParameterMeasurementTest, AggregatesAreNumberedAndDeletedByEUID)
{
    auto measurement = TrialForm();
    const ZDataToken first = measurement->CreateAggregateDataSet(ZData::NullDataSourceID, false);
    const ZDataToken second = measurement->CreateAggregateDataSet(QUuid::createUuid(), true);
    EXPECT_EQ(measurement->GetDataSet(first.GetDataSetID())->GetDataGroupNumber(), 1u);
    EXPECT_EQ(measurement->GetDataSet(second.GetDataSetID())->GetDataGroupNumber(), 2u);
    EXPECT_EQ(measurement->AddGroupDataSetsToAggregateDataSet(first.GetDataSetID(), DataGroup::Trial), 0u);
    EXPECT_EQ(measurement->AggregateDataSetContainsDataSet(first.GetDataSetID(), mTrials[2]), 0u);

    EXPECT_EQ(measurement->DeleteAggregateDataSet(QUuid::createUuid()), 16u);
    EXPECT_EQ(measurement->DeleteAggregateDataSet(second.GetDataSetID()), 0u);
    EXPECT_EQ(measurement->GetDataSet(second.GetDataSetID()), nullptr);
}

// Only an aggregate data set goes as one: given the identifier of the
// reference data set or of a trial's data set, nothing is deleted, and the
// reference data set goes on following the runs.
TEST_F(ParameterMeasurementTest, DeletingAnAggregateLeavesTheOtherDataSetsAlone)
{
    auto measurement = RunForm();
    const ExperimentUID others[] = { ZData::RunParamReferenceDataSetID, mTrials[1] };
    for (const ExperimentUID& id : others) {
        SCOPED_TRACE(id.toString().toStdString());
        ZDataSet* set = measurement->GetDataSet(id);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(measurement->DeleteAggregateDataSet(id), 16u);
        EXPECT_EQ(measurement->GetDataSet(id), set);
    }
    const ExperimentUID run4 = ParameterManagerTestSupport::AddRun(*mManager, 4, mTrials[1]);
    mManager->ReconstructTrialNumberToRunNumberMap();
    measurement->StartCollectingData(
        run4, DataGroup::Run, 4, ZData::RecordingMode::Enum(0), 0, false, 0, true);
    EXPECT_TRUE(Independents(measurement->GetDataSet(ZData::RunParamReferenceDataSetID)).contains(4));
}

TEST_F(ParameterMeasurementTest, SaveAndOpenKeepFormSymbolsAndAggregates)
{
    QDomDocument document;
    QDomElement element;
    ZDataSymbol symbol;
    ExperimentUID aggregate;
    {
        auto measurement = TrialForm();
        ZDataSymbol changed = measurement->GetTrialInfo(mTrials[2])->GetDataSetSymbol();
        changed.SetColor(ZColor(10, 20, 30));
        measurement->GetTrialInfo(mTrials[2])->SetDataSetSymbol(changed);
        symbol = changed;
        for (int i = 0; i < 5; ++i)
            aggregate = measurement->CreateAggregateDataSet(QUuid::createUuid(), false).GetDataSetID();
        measurement->AddGroupDataSetsToAggregateDataSet(aggregate, DataGroup::Trial);
        element = SaveToElement(*measurement, document);
    }
    EXPECT_EQ(element.attribute(QStringLiteral("DataMeasSourceType")), QStringLiteral("1015"));
    EXPECT_EQ(element.attribute(QStringLiteral("AutoDetectNumberFormat")), QStringLiteral("TRUE"));

    ZDataParameterMeasurement opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSourceType(), ZData::DataSourceType::TrialParameterMeasurement);
    EXPECT_EQ(opened.GetDataSourceEUID(), mHeight);
    EXPECT_TRUE(opened.GetPersistent());
    ASSERT_NE(opened.GetTrialInfo(mTrials[2]), nullptr);
    EXPECT_EQ(opened.GetTrialInfo(mTrials[2])->GetDataSetSymbol(), symbol);
    EXPECT_NE(opened.GetDataSet(ZData::TrialParamReferenceDataSetID), nullptr);
    EXPECT_EQ(opened.AggregateDataSetContainsDataSet(aggregate, mTrials[3]), 0u);
    const ZDataToken next = opened.CreateAggregateDataSet(QUuid::createUuid(), false);
    EXPECT_EQ(opened.GetDataSet(next.GetDataSetID())->GetDataGroupNumber(), 6u);

    // A file without the precision flag opens with automatic precision.
    element.removeAttribute(QStringLiteral("AutoDetectNumberFormat"));
    ZDataParameterMeasurement older;
    older.Open(element);
    EXPECT_TRUE(older.GetAutoDetectNumberFormat());
}

// A file whose aggregate claims the identifier of a set the source keeps
// (its reference set) opens without it: the reference set stays and follows
// the tables.
TEST_F(ParameterMeasurementTest, ASavedAggregateUnderATakenIdentifierIsLeftOut)
{
    QDomDocument document;
    QDomElement element;
    {
        auto measurement = TrialForm();
        measurement->CreateAggregateDataSet(QUuid::createUuid(), false);
        element = SaveToElement(*measurement, document);
    }
    QDomElement aggregate = element.firstChildElement(QStringLiteral("DataSet"));
    ASSERT_FALSE(aggregate.isNull());
    aggregate.setAttribute(QStringLiteral("DataSetID"), ZData::TrialParamReferenceDataSetID.toString());

    ZDataParameterMeasurement opened;
    opened.Open(element);
    ZDataSet* reference = opened.GetDataSet(ZData::TrialParamReferenceDataSetID);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetDataGroup(), DataGroup::RunControlParameter);
    SetTrialValue(2, mHeight, QStringLiteral("3.5"));
    EXPECT_EQ(
        Independents(opened.GetDataSet(ZData::TrialParamReferenceDataSetID)), (QVector<double> { 1, 2, 3 }));
    // The next aggregate is numbered as if the file had none.
    const ZDataToken next = opened.CreateAggregateDataSet(QUuid::createUuid(), false);
    EXPECT_EQ(opened.GetDataSet(next.GetDataSetID())->GetDataGroupNumber(), 1u);
}

} // namespace ParameterMeasurementTestNs
