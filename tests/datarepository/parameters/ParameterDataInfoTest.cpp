#include "parameters/ParameterMeasurementTestSupport.h"

#include "datarepository/doubles/FakeParameterAccess.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"
#include "datarepository/parameters/ZDataParameterMeasurementMaps.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

namespace ParameterDataInfoTestNs {

class ParameterDataInfoTest : public ParameterMeasurementTestSupport::ParameterTablesFixture
{
protected:
    void SetUp() override
    {
        ParameterTablesFixture::SetUp();
        mAccess.mSourceID = mMass;
        mAccess.mRunValues = { { 1, 10.0 }, { 2, 20.0 }, { 3, 30.0 } };
    }
    ZRunParameterDataInfo* NewRunInfo(unsigned int run)
    {
        return new ZRunParameterDataInfo(&mAccess, mRuns[run], run);
    }
    FakeParameterAccess mAccess;
};

TEST_F(ParameterDataInfoTest, RunEntryReadsAndWritesItsRun)
{
    std::unique_ptr<ZRunParameterDataInfo> info(NewRunInfo(3));
    EXPECT_EQ(info->GetName(), QStringLiteral("Run 3"));
    info->SetName(QStringLiteral("Ramp"));
    EXPECT_EQ(info->GetName(), QStringLiteral("Ramp"));
    QVariant other;
    mManager->GetRunParameterValue(other, 2, ZData::DataParameter::RunName);
    EXPECT_EQ(other.toString(), QStringLiteral("Run 2"));

    ZDataValue value;
    ASSERT_NE(info->GetDataRead(), nullptr);
    EXPECT_EQ(info->GetDataRead()->GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 30.0);
    EXPECT_EQ(info->GetDataGroup(), ZData::DataParameter::DataGroup::Run);
    EXPECT_EQ(info->GetDataGroupNumber(), 3u);

    // The token is the owner's with the run as data set.
    mAccess.mToken = ZDataToken(
        mMass, ZData::NullSetID, ZData::DataSourceType::RunParameterMeasurement, ZData::UnitType::Enum(-1));
    EXPECT_EQ(info->GetDataToken().GetDataSetID(), mRuns[3]);
    EXPECT_TRUE(info->IsSameSet(info->GetDataToken()));
    EXPECT_FALSE(info->IsSameSet(ZDataToken(
        mHeight, mRuns[3], ZData::DataSourceType::RunParameterMeasurement, ZData::UnitType::Enum(-1))));
}

TEST_F(ParameterDataInfoTest, RenamingRaisesOnlyForTheEntrysOwnRun)
{
    std::unique_ptr<ZRunParameterDataInfo> info(NewRunInfo(2));
    LvTest::ZEventSpy names(info->NameChanged,
        [](ZData::IDataInfo&, ZData::ZDataSetNameChangedEventArgs& args) { return args.mNewName; });
    SetRunValue(1, ZData::DataParameter::RunName, QStringLiteral("Other"));
    SetRunValue(2, ZData::DataParameter::RunName, QStringLiteral("Mine"));
    EXPECT_EQ(names.Records(), (QList<QString> { QStringLiteral("Mine") }));

    // The same number under another group EUID is another run.
    std::unique_ptr<ZRunParameterDataInfo> stranger(
        new ZRunParameterDataInfo(&mAccess, QUuid::createUuid(), 2));
    LvTest::ZEventSpy strangerNames(stranger->NameChanged);
    SetRunValue(2, ZData::DataParameter::RunName, QStringLiteral("Again"));
    EXPECT_TRUE(strangerNames.IsEmpty());
}

TEST_F(ParameterDataInfoTest, SymbolIsMadeOnFirstUseAndChangesRaiseOnce)
{
    std::unique_ptr<ZRunParameterDataInfo> info(NewRunInfo(1));
    EXPECT_EQ(info->GetDataSetColor(), ZColor());
    EXPECT_FALSE(info->HasSymbol());
    const ZDataSymbol first = info->GetDataSetSymbol();
    EXPECT_TRUE(info->HasSymbol());
    EXPECT_EQ(info->GetDataSetSymbol(), first);

    LvTest::ZEventSpy symbols(info->SymbolChanged);
    info->SetDataSetSymbol(first);
    EXPECT_TRUE(symbols.IsEmpty());
    ZDataSymbol other = first;
    other.SetColor(ZColor(1, 2, 3));
    info->SetDataSetSymbol(other);
    ASSERT_EQ(symbols.Count(), 1);
    EXPECT_EQ(symbols.First().args.mNewSymbol, other);

    // An entry without a symbol always stores and raises.
    std::unique_ptr<ZRunParameterDataInfo> bare(NewRunInfo(2));
    LvTest::ZEventSpy bareSymbols(bare->SymbolChanged);
    bare->SetDataSetSymbol(other);
    EXPECT_EQ(bareSymbols.Count(), 1);
}

TEST_F(ParameterDataInfoTest, TrialEntryNamesValueAndRuns)
{
    mAccess.mSourceID = mHeight;
    ZTrialParameterTrialInfo info(&mAccess, mTrials[1], 1);
    EXPECT_EQ(info.GetDataGroup(), ZData::DataParameter::DataGroup::Trial);
    EXPECT_EQ(info.GetName(), QStringLiteral("Trial 1"));
    EXPECT_TRUE(info.ContainsRun(2));
    EXPECT_FALSE(info.ContainsRun(3));
    EXPECT_TRUE(info.HasValidValue());
    EXPECT_FALSE(ZTrialParameterTrialInfo(&mAccess, mTrials[2], 2).HasValidValue());

    // Renaming raises once from the entry and once from the manager's event.
    LvTest::ZEventSpy names(info.TrialNameChanged,
        [](ZData::ITrialInfo&, ZData::ZTrialNameChangedEventArgs& args) { return args.mNewName; });
    info.SetName(QStringLiteral("Warm"));
    EXPECT_EQ(info.GetName(), QStringLiteral("Warm"));
    EXPECT_EQ(names.Records(), (QList<QString> { QStringLiteral("Warm"), QStringLiteral("Warm") }));
}

TEST_F(ParameterDataInfoTest, RunMapKeepsRemovedEntriesForRecovery)
{
    ZDataParameterMeasurementRunToDataInfoMap map;
    ZRunParameterDataInfo* info = NewRunInfo(2);
    EXPECT_FALSE(map.AssignDataInfo(2, info));
    EXPECT_EQ(map.RemoveDataInfo(2, true), info);
    EXPECT_FALSE(map.ContainsRun(2));
    EXPECT_EQ(map.GetNumberOfDataSets(), 0u);
    EXPECT_EQ(map.RecoverDataInfo(2), info);
    EXPECT_TRUE(map.ContainsRun(2));

    // Removing for good an entry kept aside hands it to the caller.
    EXPECT_EQ(map.RemoveDataInfo(mRuns[2], true), info);
    std::unique_ptr<ZRunParameterDataInfo> handed(map.RemoveDataInfo(2, false));
    EXPECT_EQ(handed.get(), info);
    EXPECT_EQ(map.RecoverDataInfo(2), nullptr);
    EXPECT_EQ(map.RemoveDataInfo(9, true), nullptr);
}

TEST_F(ParameterDataInfoTest, RunMapLookupsAndTheLatestRun)
{
    ZDataParameterMeasurementRunToDataInfoMap map;
    EXPECT_EQ(map.GetLatestContainedRunNumber(), 0u);
    EXPECT_EQ(map.GetLatestDataSetID(ZData::DataParameter::DataGroup::Run), ZData::NullSetID);
    map.PopulateFromExistingRunParameters(&mAccess, mMass);
    EXPECT_EQ(map.GetNumberOfDataSets(), 3u);
    EXPECT_EQ(map.GetLatestContainedRunNumber(), 3u);
    EXPECT_EQ(map.GetLatestDataSetID(ZData::DataParameter::DataGroup::Run), mRuns[3]);
    EXPECT_EQ(map.GetDataInfo(mRuns[2])->GetDataGroupNumber(), 2u);
    EXPECT_EQ(map.GetDataInfo(ZData::DataParameter::DataGroup::Trial, 2), nullptr);
    EXPECT_EQ(map.GetData(QUuid::createUuid()), nullptr);
    QList<ExperimentUID> ids { QUuid::createUuid() };
    map.GetDataSetIDList(ids);
    EXPECT_EQ(ids.mid(1), (QList<ExperimentUID> { mRuns[1], mRuns[2], mRuns[3] }));

    // The reserved run number never counts as the latest.
    const ExperimentUID reserved = ParameterManagerTestSupport::AddRun(*mManager, 0xFFFFFFFEu, mTrials[2]);
    map.AssignDataInfo(0xFFFFFFFEu, new ZRunParameterDataInfo(&mAccess, reserved, 0xFFFFFFFEu));
    EXPECT_EQ(map.GetLatestContainedRunNumber(), 3u);
}

TEST_F(ParameterDataInfoTest, TrialNotificationRaisesForEachRunWithAnEntry)
{
    TestDataMeasurement owner(mMass, ZData::DataSourceType::RunParameterMeasurement);
    mAccess.mMeasurement = &owner;
    ZDataParameterMeasurementRunToDataInfoMap map;
    map.AssignDataInfo(1, NewRunInfo(1));
    LvTest::ZEventSpy changes(owner.DataSetSingletonValueChangedEvent);
    map.NotifyDataSetSingletonValueChanged(ZData::DataParameter::DataGroup::Trial, 1);
    map.NotifyDataSetSingletonValueChanged(ZData::DataParameter::DataGroup::Run, 3);
    map.NotifyDataSetSingletonValueChanged(ZData::DataParameter::DataGroup::Model, 1);
    ASSERT_EQ(changes.Count(), 1);
    EXPECT_EQ(changes.First().args.mDataGroup, ZData::DataParameter::DataGroup::Run);
    EXPECT_EQ(changes.First().args.mGroupNumber, 1u);
    EXPECT_EQ(changes.First().args.mDataSetID, mRuns[1]);
    EXPECT_EQ(changes.First().args.mTrial, nullptr);
}

TEST_F(ParameterDataInfoTest, SymbolsSaveAndOpenForExistingEntriesOnly)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Source"));
    ZDataSymbol saved;
    {
        ZDataParameterMeasurementRunToDataInfoMap empty;
        empty.Save(element);
        EXPECT_TRUE(element.firstChildElement().isNull());
        ZDataParameterMeasurementRunToDataInfoMap map;
        map.AssignDataInfo(2, NewRunInfo(2));
        map.Save(element);
        saved = map.GetDataInfo(mRuns[2])->GetDataSetSymbol();
    }
    const QDomElement entry = element.firstChildElement(QStringLiteral("DataSetAttributes"));
    EXPECT_EQ(entry.attribute(QStringLiteral("DataSetID")), mRuns[2].toString());
    EXPECT_FALSE(entry.firstChildElement(QStringLiteral("DataSymbol")).isNull());

    ZDataParameterMeasurementRunToDataInfoMap reopened;
    reopened.AssignDataInfo(1, NewRunInfo(1));
    reopened.AssignDataInfo(2, NewRunInfo(2));
    reopened.Open(element);
    EXPECT_EQ(reopened.GetDataInfo(mRuns[2])->GetDataSetSymbol(), saved);
    EXPECT_EQ(reopened.GetNumberOfDataSets(), 2u);

    ZDataParameterMeasurementTrialNumberToInfoMap trials;
    mAccess.mSourceID = mHeight;
    trials.PopulateFromExistingTrialParameters(&mAccess, mHeight);
    EXPECT_EQ(trials.GetNumberOfDataSets(), 3u);
    EXPECT_EQ(trials.GetLatestTrialID(), mTrials[3]);
    QDomElement trialElement = document.createElement(QStringLiteral("Trials"));
    trials.Save(trialElement);
    EXPECT_EQ(trialElement.elementsByTagName(QStringLiteral("TrialAttributes")).size(), 3);
}

} // namespace ParameterDataInfoTestNs
