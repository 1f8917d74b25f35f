#include "StorageTestSupport.h"
#include "doubles/TestRepository.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/sources/ZSenseAndControlMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace RepositoryUserEnteredTestNs {

class RepositoryUserEnteredTest : public LvTest::StorageStagingFixture
{
protected:
    TestRepository& Repo() { return mScope.Repository(); }
    ZUserEnteredDataMeasurement* Find(const ZDataToken& token)
    {
        return dynamic_cast<ZUserEnteredDataMeasurement*>(Repo().FindDataSource(token.GetDataSourceID()));
    }
    int Count() { return Repo().GetDataSourceList().size(); }

    RepositoryTestScope mScope { false };
};

TEST_F(RepositoryUserEnteredTest, UserEnteredDataIsNamedRegisteredAndAnnounced)
{
    int added = 0;
    struct Listener : ZEventHandlerHost
    {
        int* count;
        void OnAdded(ZData::IRepository&, ZData::ZDataSourceEventArgs&) { ++*count; }
    } listener;
    listener.count = &added;
    Repo().DataSourceAdded.AddDelegate(
        ZTwoArgDelegate<Listener, Listener, ZData::IRepository&, ZData::ZDataSourceEventArgs&>(
            &listener, &Listener::OnAdded));

    const int before = Count();
    const ZDataToken token = Repo().AddUserEnteredData(QStringLiteral("Notes"), ZData::DataType::Text, false);
    ZUserEnteredDataMeasurement* m = Find(token);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Count(), before + 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(m->GetLongName(), QStringLiteral("Notes"));
    EXPECT_EQ(m->GetDeclaredDataType(), ZData::DataType::Text);
    EXPECT_EQ(m->GetIndependentVariableType(), ZUserEnteredDataMeasurement::RowIndexIndependent);
    EXPECT_FALSE(m->DataSetsTrackRuns());
    EXPECT_EQ(Repo().GetDataMeasurement(m->GetDataSourceEUID()), m->GetIDataMeasurement());
}

TEST_F(RepositoryUserEnteredTest, GivenIdentifierIsUsedOnceAndASecondRequestIsRefused)
{
    const ExperimentUID id(QUuid::createUuid());
    const ZDataToken first
        = Repo().AddUserEnteredData(QStringLiteral("First"), ZData::DataType::Numbers, true, id);
    EXPECT_EQ(first.GetDataSourceID(), id);
    ASSERT_NE(Find(first), nullptr);
    EXPECT_TRUE(Find(first)->DataSetsTrackRuns());
    const int count = Count();

    const ZDataToken second
        = Repo().AddUserEnteredData(QStringLiteral("Second"), ZData::DataType::Text, false, id);
    EXPECT_TRUE(second.GetDataSourceID().isNull());
    EXPECT_EQ(Count(), count);
    EXPECT_EQ(Find(first)->GetLongName(), QStringLiteral("First"));

    EXPECT_TRUE(Repo().AddNewDataMeasurement(QStringLiteral("None"), nullptr).GetDataSourceID().isNull());
}

TEST_F(RepositoryUserEnteredTest, BufferedUserEnteredDataKeepsItsStorageAndIndependentVariable)
{
    const ZDataToken token = Repo().AddBufferedUserEnteredData(QStringLiteral("Readings"),
        ZData::BufferStorageType::Numeric, ZData::IndependentVariableType::Time, false);
    ZUserEnteredDataMeasurement* m = Find(token);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->GetDataSourceEUID(), ZData::NullDataSourceID);
    EXPECT_TRUE(m->GetPersistent());
    EXPECT_EQ(m->GetBufferStorageType(), ZData::BufferStorageType::Numeric);
    EXPECT_EQ(m->GetDeclaredDataType(), ZData::DataType::Numbers);
    EXPECT_EQ(m->GetIndependentVariableType(), ZData::IndependentVariableType::Time);

    // Two requests make two measurements.
    const ZDataToken other = Repo().AddBufferedUserEnteredData(QStringLiteral("More"),
        ZData::BufferStorageType::Text, ZUserEnteredDataMeasurement::RowIndexIndependent, false);
    EXPECT_NE(other.GetDataSourceID(), token.GetDataSourceID());
}

TEST_F(RepositoryUserEnteredTest, ProgramOutputIsRegisteredAsASenseAndControlMeasurement)
{
    const ZDataToken token = Repo().AddSenseAndControlMeasurement(QStringLiteral("Output"),
        ZData::DataType::Text, ZUserEnteredDataMeasurement::RowIndexIndependent,
        ZUserEnteredDataMeasurement::RowIndexIndependent, ZData::NullDataSourceID);
    auto* m = dynamic_cast<ZSenseAndControlMeasurement*>(Repo().FindDataSource(token.GetDataSourceID()));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->GetDataSourceEUID(), ZData::NullDataSourceID);
    EXPECT_EQ(m->GetLongName(), QStringLiteral("Output"));
    EXPECT_EQ(m->GetDataSourceType(), ZData::DataSourceType::SenseAndControl);
    EXPECT_TRUE(m->DataSetsTrackRuns());
    EXPECT_EQ(m->GetBufferStorageType(), ZData::BufferStorageType::Text);

    const ZDataToken again = Repo().AddSenseAndControlMeasurement(QStringLiteral("Again"),
        ZData::DataType::Numbers, ZData::IndependentVariableType::Time, ZData::IndependentVariableType::Time,
        m->GetDataSourceEUID());
    EXPECT_TRUE(again.GetDataSourceID().isNull());
}

} // namespace RepositoryUserEnteredTestNs
