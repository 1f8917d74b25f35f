#include "ParameterManagerTestSupport.h"
#include "StorageTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/doubles/FakeDataInfo.h"
#include "datarepository/doubles/FakeDataRead.h"
#include "datarepository/doubles/FakeDataSetContainer.h"
#include "datarepository/doubles/TrivialDataMeasurement.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QMap>

#include <memory>

namespace AggregateDataSetTestNs {

using ParameterManagerTestSupport::AddRun;
using ParameterManagerTestSupport::AddTrial;
using ParameterManagerTestSupport::Id;
using ZData::DataError;

// A run- or trial-parameter measurement whose members (per-trial data sets
// or trials) are reads with a settable group number and size.
class ParameterOwnerMeasurement final : public TrivialDataMeasurement<ZData::IDataMeasurement>
{
public:
    ParameterOwnerMeasurement(const ExperimentUID& parameter, ZData::DataSourceType::Enum type)
        : TrivialDataMeasurement(parameter, type)
    { }

    void AddMember(const ExperimentUID& id, unsigned int trialNumber, int size)
    {
        auto member = std::make_shared<Member>();
        member->info.token = ZDataToken(mID, id, mType, ZData::UnitType::Enum(-1));
        member->info.groupNumber = trialNumber;
        member->info.group = ZData::DataParameter::DataGroup::Trial;
        member->read.dataInfo = &member->info;
        member->read.values.resize(size);
        mMembers.insert(id, member);
    }
    void SetMemberSize(const ExperimentUID& id, int size) { mMembers.value(id)->read.values.resize(size); }

    ZData::IDataRead* GetData(const ExperimentUID& id) override
    {
        const auto member = mMembers.value(id);
        return member ? &member->read : nullptr;
    }

private:
    struct Member
    {
        FakeDataRead read;
        FakeDataInfo info;
    };
    QMap<ExperimentUID, std::shared_ptr<Member>> mMembers;
};

// Trials 1, 2 and 3 with runs {1, 2}, {3} and {4, 5, 6}; a user run
// parameter "Mass" (run n reads n x 10) and a user trial parameter
// "Height" (trial n reads the text "h<n>").
class AggregateDataSetTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
        const unsigned int trialOfRun[] = { 0, 1, 1, 2, 3, 3, 3 };
        for (unsigned int trial = 1; trial <= 3; ++trial)
            mTrials[trial] = AddTrial(*mManager, trial);
        for (unsigned int run = 1; run <= 6; ++run)
            AddRun(*mManager, run, mTrials[trialOfRun[run]]);
        mManager->ReconstructTrialNumberToRunNumberMap();
        const auto user = ZData::DataParameter::Attribute::UserParameter;
        ASSERT_EQ(mManager->AddRunParameter(mMass, "Mass", user), 0u);
        ASSERT_EQ(mManager->AddTrialParameter(mHeight, "Height", user), 0u);
        for (unsigned int run = 1; run <= 6; ++run) {
            QVariant mass(run * 10.0);
            ASSERT_EQ(mManager->SetRunParameterValue(run, mMass, mass), 0u);
        }
        for (unsigned int trial = 1; trial <= 3; ++trial) {
            QVariant height(QStringLiteral("h%1").arg(trial));
            ASSERT_EQ(mManager->SetTrialParameterValue(trial, mHeight, height), 0u);
        }
    }
    void TearDown() override
    {
        mSet.reset();
        ZDataParameterManager::Stop();
        LvTest::StorageStagingFixture::TearDown();
    }

    // The set of a trial-parameter (or run-parameter) measurement whose
    // members are the trials (or per-trial sets 0x3000 + n) of trials 1 to 3.
    void MakeSet(ZData::DataSourceType::Enum type)
    {
        const bool trialKind = ZData::DataSourceType::IsTrialParameterDataSource(type);
        mMeasurement = std::make_unique<ParameterOwnerMeasurement>(trialKind ? mHeight : mMass, type);
        for (unsigned int trial = 1; trial <= 3; ++trial) {
            const int runs = static_cast<int>(mManager->GetCorrespondingRunCountForTrialNumber(trial));
            mMeasurement->AddMember(Member(trial), trial, trialKind ? 1 : runs);
        }
        mContainer.mMeasurement = mMeasurement.get();
        mContainer.mToken = mMeasurement->GetDataToken();
        mSet.reset(ZAggregateDataSet::CreateForParameterMeasurement(ExperimentUID(), &mContainer));
    }
    ExperimentUID Member(unsigned int trial) const
    {
        return mMeasurement && ZData::DataSourceType::IsTrialParameterDataSource(mMeasurement->mType)
            ? mTrials[trial]
            : Id(0x3000 + trial);
    }

    QVector<double> Independents()
    {
        QVector<double> values;
        for (unsigned int i = 0; i < mSet->GetDataSize(); ++i) {
            ZDataValue value;
            mSet->GetIndependentValueAtIndex(i, value);
            values.append(value.GetNumber());
        }
        return values;
    }
    QStringList DependentTexts()
    {
        QStringList texts;
        for (unsigned int i = 0; i < mSet->GetDataSize(); ++i) {
            ZStringValue value;
            mSet->GetDataAtIndex(i, value);
            texts.append(value.GetText());
        }
        return texts;
    }
    QList<ExperimentUID> Members(std::initializer_list<unsigned int> trials) const
    {
        QList<ExperimentUID> members;
        for (unsigned int trial : trials)
            members.append(Member(trial));
        return members;
    }
    QList<ExperimentUID> MemberList() const
    {
        QList<ExperimentUID> members;
        mSet->GetAggregateDataSetList(members);
        return members;
    }
    // A new run n of the trial, whose mass reads n x 10.
    void AddRunToTrial(unsigned int run, unsigned int trial)
    {
        AddRun(*mManager, run, mTrials[trial]);
        QVariant mass(run * 10.0);
        ASSERT_EQ(mManager->SetRunParameterValue(run, mMass, mass), 0u);
        mManager->ReconstructTrialNumberToRunNumberMap();
    }
    void DropRun(unsigned int run)
    {
        mManager->DeleteRunParameterSet(Id(0x1000 + run), false);
        mManager->ReconstructTrialNumberToRunNumberMap();
    }

    ZDataParameterManager* mManager = nullptr;
    ExperimentUID mTrials[4];
    const ExperimentUID mMass = Id(0x500);
    const ExperimentUID mHeight = Id(0x600);
    std::unique_ptr<ParameterOwnerMeasurement> mMeasurement;
    FakeDataSetContainer mContainer;
    std::unique_ptr<ZAggregateDataSet> mSet;
};

TEST_F(AggregateDataSetTest, NewSetIsAnEmptyParameterAggregate)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    EXPECT_FALSE(mSet->GetDataSetID().isNull());
    EXPECT_EQ(mSet->GetDataGroup(), ZData::DataParameter::DataGroup::ParameterAggregate);
    EXPECT_EQ(mSet->GetDataSize(), 0u);
    EXPECT_EQ(mSet->GetAggregateDataSet(), mSet.get());
    EXPECT_FALSE(mSet->IsDataSetVisible());
    EXPECT_FALSE(mSet->IsDataSetRemoved());
    EXPECT_TRUE(mSet->GetUsesRunMappingForTrialData());
    mSet->SetDataSetIsVisible(true);
    EXPECT_TRUE(mSet->IsDataSetVisible());
    // The dependent values are texts read through the parameter.
    EXPECT_EQ(mSet->GetDependentStorageType(), 0xFFFFFFFFu);
}

TEST_F(AggregateDataSetTest, TrialsGiveOnePointPerRunInTrialOrder)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    for (unsigned int trial : { 1u, 3u, 2u })
        EXPECT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 2, 3, 3, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 2, 3 }));
    EXPECT_EQ(DependentTexts(), (QStringList { "h1", "h1", "h2", "h3", "h3", "h3" }));
    EXPECT_EQ(mSet->GetDataCountForIndex(2), 3u);
    EXPECT_EQ(mSet->GetDataCountAfterIndex(0), 4u);
    EXPECT_EQ(mSet->FindInsertIndex(2u), 2);
    EXPECT_EQ(mSet->FindInsertIndex(0u), 0);
    EXPECT_TRUE(mSet->ContainsDataSet(Member(2)));

    // A second add changes nothing.
    EXPECT_EQ(mSet->AddDataSet(Member(3)), DataError::NoError);
    EXPECT_EQ(mSet->GetDataSize(), 6u);

    // Without run mapping a trial is one point; back again, one per run.
    mSet->SetUsesRunMappingForTrialData(false);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 2, 3 }));
    mSet->SetUsesRunMappingForTrialData(true);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 2, 3, 3, 3 }));

    // Writing a point writes the trial's parameter.
    EXPECT_EQ(mSet->ModifyDataAtIndex(2, ZDataValue(2.0), ZStringValue(QStringLiteral("tall"))),
        DataError::NoError);
    QVariant height;
    mManager->GetTrialParameterValue(height, 2, mHeight);
    EXPECT_EQ(height, QVariant(QStringLiteral("tall")));
    EXPECT_EQ(DependentTexts().at(2), QStringLiteral("tall"));
}

TEST_F(AggregateDataSetTest, RunParameterSetShowsEveryRunOfItsTrials)
{
    MakeSet(ZData::DataSourceType::RunParameterMeasurement);
    for (unsigned int trial : { 3u, 1u })
        EXPECT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 4, 5, 6 }));
    for (unsigned int i = 0; i < mSet->GetDataSize(); ++i) {
        ZDataValue value;
        EXPECT_EQ(mSet->GetDataAtIndex(i, value), DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0 * Independents().at(static_cast<int>(i)));
    }
    // A run's value is written through its point.
    EXPECT_EQ(
        mSet->ModifyDataAtIndex(1, ZDataValue(2.0), ZStringValue(QStringLiteral("21"))), DataError::NoError);
    QVariant mass(QStringLiteral("NoFormat"));
    mManager->GetRunParameterValue(mass, 2, mMass);
    EXPECT_EQ(mass.toString(), QStringLiteral("21"));
}

// Removals and updates that succeed answer 0; a member that cannot be found
// answers 15.
TEST_F(AggregateDataSetTest, RemovedMemberComesBackInItsPlace)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    for (unsigned int trial : { 1u, 2u, 3u })
        ASSERT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);

    EXPECT_EQ(mSet->RemoveDataSet(Member(2), true), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 3, 3, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 3 }));
    EXPECT_EQ(mSet->RemoveDataSet(Member(2), true), ZAggregateDataSet::NotFound);
    EXPECT_EQ(mSet->RecoverDataSet(Member(2)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 2, 3, 3, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 2, 3 }));
    // Recovered once; removed for good it cannot come back.
    EXPECT_EQ(mSet->RecoverDataSet(Member(2)), ZAggregateDataSet::NotFound);
    EXPECT_EQ(mSet->RemoveDataSet(Member(1), false), DataError::NoError);
    EXPECT_EQ(mSet->RecoverDataSet(Member(1)), ZAggregateDataSet::NotFound);
    EXPECT_EQ(Independents(), (QVector<double> { 2, 3, 3, 3 }));

    mSet->SetUsesRunMappingForTrialData(false);
    EXPECT_EQ(mSet->RemoveDataSet(Member(3), false), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 2 }));
    EXPECT_EQ(mSet->RemoveAllDataSets(), DataError::NoError);
    EXPECT_EQ(mSet->GetDataSize(), 0u);
    EXPECT_TRUE(MemberList().isEmpty());
}

TEST_F(AggregateDataSetTest, UpdateFollowsATrialThatGainsOrLosesRuns)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    for (unsigned int trial : { 1u, 2u, 3u })
        ASSERT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);

    AddRunToTrial(7, 1);
    EXPECT_EQ(mSet->UpdateDataSet(Member(1)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 1, 2, 3, 3, 3 }));
    // Trial 3 loses two of its three runs.
    DropRun(5);
    DropRun(6);
    EXPECT_EQ(mSet->UpdateDataSet(Member(3)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 1, 2, 3 }));
    // Unchanged blocks answer success without an edit.
    EXPECT_EQ(mSet->UpdateDataSet(Member(3)), DataError::NoError);

    EXPECT_EQ(mSet->UpdateDataSet(Id(0x9999)), ZAggregateDataSet::NotFound);
    mSet->SetUsesRunMappingForTrialData(false);
    EXPECT_EQ(mSet->UpdateDataSet(Member(1)), ZAggregateDataSet::NotFound);
}

TEST_F(AggregateDataSetTest, UpdateOfRunParameterSetRewritesTheRunNumbers)
{
    MakeSet(ZData::DataSourceType::RunParameterMeasurement);
    for (unsigned int trial : { 1u, 3u })
        ASSERT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);
    AddRunToTrial(7, 1);
    mMeasurement->SetMemberSize(Member(1), 3);
    EXPECT_EQ(mSet->UpdateDataSet(Member(1)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 7, 4, 5, 6 }));
    DropRun(1);
    DropRun(2);
    mMeasurement->SetMemberSize(Member(1), 1);
    EXPECT_EQ(mSet->UpdateDataSet(Member(1)), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 7, 4, 5, 6 }));
    ZDataValue value;
    EXPECT_EQ(mSet->GetDataAtIndex(0, value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 70.0);
}

TEST_F(AggregateDataSetTest, MembersThatCannotBeReached)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    EXPECT_EQ(mSet->AddDataSet(Id(0x9999)), ZAggregateDataSet::NotFound);
    EXPECT_EQ(mSet->FindInsertIndex(Id(0x9999)), -1);
    EXPECT_TRUE(MemberList().isEmpty());

    mContainer.mMeasurement = nullptr;
    EXPECT_EQ(mSet->AddDataSet(Member(1)), DataError::NoDataConnection);
    EXPECT_EQ(mSet->FindInsertIndex(5u), 0);
    EXPECT_EQ(mSet->FindInsertIndex(Member(1)), -1);
    EXPECT_EQ(mSet->RemoveDataSet(Member(1), false), ZAggregateDataSet::NotFound);
}

TEST_F(AggregateDataSetTest, AllTrialsAtOnce)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    EXPECT_EQ(mSet->AddTrialData(), DataError::NoError);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 2, 3, 3, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 2, 3 }));
}

TEST_F(AggregateDataSetTest, WhichSetsAreSaved)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    EXPECT_TRUE(mSet->IsSaved());
    mSet->SetDataSetIsRemoved(true);
    EXPECT_FALSE(mSet->IsSaved());

    struct Case
    {
        ExperimentUID id;
        ZData::DataParameter::DataGroup::Enum group;
        bool saved;
    };
    const Case cases[] = {
        { Id(1), ZData::DataParameter::DataGroup::ParameterAggregate, true },
        { ZData::AutoSetID, ZData::DataParameter::DataGroup::ParameterAggregate, false },
        { Id(2), ZData::DataParameter::DataGroup::CalibrationRun, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toString().toStdString());
        ZAggregateDataSet set(c.id, 0, c.group, false, ZData::IndependentVariableType::Enum(2),
            ZDataStorageFactory::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, 0, 1e-9, false, false),
            new ZParameterReferenceCache(mHeight, ZData::DataSourceType::TrialParameterMeasurement,
                ZData::DataParameterCacheType::ParameterMeasurement),
            &mContainer);
        EXPECT_EQ(set.IsSaved(), c.saved);
    }
}

TEST_F(AggregateDataSetTest, SavedMembersRebuildThePointsOnOpen)
{
    MakeSet(ZData::DataSourceType::TrialParameterMeasurement);
    QDomDocument document;
    QDomElement empty = document.createElement(QStringLiteral("DataSet"));
    document.appendChild(empty);
    mSet->Save(empty);
    EXPECT_TRUE(empty.firstChildElement(QStringLiteral("ContainedDataSetID")).isNull());
    ZAggregateDataSet openedEmpty(&mContainer);
    openedEmpty.Open(empty);
    EXPECT_EQ(openedEmpty.GetDataSize(), 0u);
    EXPECT_EQ(openedEmpty.GetDependentStorageType(), 0xFFFFFFFFu);
    EXPECT_EQ(openedEmpty.GetDataSetID(), mSet->GetDataSetID());

    for (unsigned int trial : { 3u, 1u })
        ASSERT_EQ(mSet->AddDataSet(Member(trial)), DataError::NoError);
    QDomElement element = document.createElement(QStringLiteral("DataSet"));
    document.appendChild(element);
    mSet->Save(element);
    QStringList saved;
    for (QDomElement child = element.firstChildElement(QStringLiteral("ContainedDataSetID")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("ContainedDataSetID")))
        saved.append(child.attribute(QStringLiteral("DataSetID")));
    EXPECT_EQ(saved, (QStringList { Member(1).toString(), Member(3).toString() }));

    // A malformed member is left out; a set that held points is emptied first.
    QDomElement bad = document.createElement(QStringLiteral("ContainedDataSetID"));
    bad.setAttribute(QStringLiteral("DataSetID"), QStringLiteral("nonsense"));
    element.appendChild(bad);
    openedEmpty.Open(element);
    EXPECT_EQ(openedEmpty.GetDataSize(), 5u);
    mSet->Open(element);
    ASSERT_EQ(mSet->GetDataSize(), 5u);
    EXPECT_EQ(Independents(), (QVector<double> { 1, 1, 3, 3, 3 }));
    EXPECT_EQ(MemberList(), Members({ 1, 3 }));
    EXPECT_EQ(DependentTexts(), (QStringList { "h1", "h1", "h3", "h3", "h3" }));
}

} // namespace AggregateDataSetTestNs
