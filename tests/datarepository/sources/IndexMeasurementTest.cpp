#include "../datacommon/doubles/FakeHWResourceInfo.h"
#include "StorageTestSupport.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/doubles/TestRepository.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/sources/ZIndexMeasurement.h"

#include <QDomDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace IndexMeasurementTestNs {

using Error = ZData::DataError;
using Group = ZData::DataParameter::DataGroup;
using IndependentTestSets::AddRegularSet;

ExperimentUID NewIndexTestID()
{
    return ExperimentUID(QUuid::createUuid());
}

ZDataToken TokenOf(ZDataSource& source, const ExperimentUID& set)
{
    return ZDataToken(source.GetDataSourceEUID(), set, source.GetDataSourceType(), ZData::UnitType::NoUnit);
}

QVector<double> NumbersOf(const QVector<ZDataValue>& values)
{
    QVector<double> numbers;
    for (const ZDataValue& value : values)
        numbers.append(value.GetNumber());
    return numbers;
}

class IndexMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
        mScope = std::make_unique<RepositoryTestScope>();
    }
    void TearDown() override
    {
        mIndex.reset();
        mScope.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    TestRepository& Repo() { return mScope->Repository(); }
    FollowedTestMeasurement* NewSource()
    {
        auto* source = new FollowedTestMeasurement(NewIndexTestID());
        EXPECT_TRUE(Repo().Install(source));
        return source;
    }
    ZIndexMeasurement& Index()
    {
        if (!mIndex)
            mIndex = std::make_unique<ZIndexMeasurement>(NewIndexTestID());
        return *mIndex;
    }
    static void Append(ZDataSet* set, double time)
    {
        ASSERT_EQ(set->AppendDataValue(ZDataValue(time), ZDataValue(1.0)), Error::NoError);
    }
    ZIndexMeasurement* Master()
    {
        return dynamic_cast<ZIndexMeasurement*>(Repo().GetMaster(TestRepository::Master::Index));
    }

    FakeHWResourceInfo mResourceInfo;
    std::unique_ptr<RepositoryTestScope> mScope;
    std::unique_ptr<ZIndexMeasurement> mIndex;
};

// ---- Counting and values ------------------------------------------------------------------

TEST_F(IndexMeasurementTest, CountsTheLongestPinnedSetOrOneForAConstant)
{
    struct Case
    {
        const char* name;
        QVector<int> setSizes;
        bool constant;
        unsigned int count;
    };
    const Case cases[] = {
        { "nothing associated", {}, false, 0 },
        { "only a constant", {}, true, 1 },
        { "sets of 5 and 8 points", { 5, 8 }, false, 8 },
        { "an empty set with a constant", { 0 }, true, 1 },
        { "a set beats the constant", { 3 }, true, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mIndex.reset();
        for (int size : c.setSizes) {
            FollowedTestMeasurement* source = NewSource();
            const ExperimentUID run = NewIndexTestID();
            AddRegularSet(*source, run, 1, 0.0, 0.5, size);
            Index().AddAssociation(TokenOf(*source, run));
        }
        if (c.constant)
            Index().AddAssociation(ZDataToken(NewIndexTestID(), ZData::NullSetID,
                ZData::DataSourceType::ExperimentalConstant, ZData::UnitType::NoUnit));
        ZIndexMeasurement& index = Index();
        EXPECT_EQ(index.GetDataSize(), c.count);
        EXPECT_EQ(index.GetNonPreviewDataSize(), c.count);
        unsigned int size = 99;
        unsigned int nonPreview = 99;
        index.GetPreviewDataInfo(size, nonPreview);
        EXPECT_EQ(size, c.count);
        EXPECT_EQ(nonPreview, c.count);

        ZDataValue current;
        EXPECT_EQ(index.GetCurrentDataValue(current), Error::NoError);
        EXPECT_DOUBLE_EQ(current.GetNumber(), double(c.count));
        for (unsigned int i = 0; i < c.count; ++i) {
            ZDataValue value;
            ASSERT_EQ(index.GetDataAtIndex(i, value), Error::NoError);
            EXPECT_DOUBLE_EQ(value.GetNumber(), double(i + 1));
        }
        ZDataValue past(42.0);
        EXPECT_EQ(index.GetDataAtIndex(c.count, past), Error::InvalidIndex);
        EXPECT_TRUE(past.IsEmpty());
    }
}

TEST_F(IndexMeasurementTest, RangesAreClippedToTheCountWithoutWrapping)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run = NewIndexTestID();
    AddRegularSet(*source, run, 1, 0.0, 1.0, 8);
    ZIndexMeasurement& index = Index();
    index.AddAssociation(TokenOf(*source, run));

    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(index.GetDataRangeAtIndex(6, count, values), Error::NoError);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(NumbersOf(values), QVector<double>({ 7.0, 8.0 }));

    // A huge count must not wrap around past the end.
    count = 0xFFFFFFFFu;
    ASSERT_EQ(index.GetDataRangeAtIndex(5, count, values), Error::NoError);
    EXPECT_EQ(NumbersOf(values), QVector<double>({ 6.0, 7.0, 8.0 }));

    count = 3;
    QVector<ZStringValue> texts;
    ASSERT_EQ(index.GetDataRangeAtIndex(0, count, texts), Error::NoError);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(2).GetText(), QStringLiteral("3"));

    bool empty = true;
    count = 100;
    ASSERT_EQ(index.GetDataRangeEmptyAtIndex(7, count, empty), Error::NoError);
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(empty);

    // Past the end: nothing changes.
    count = 4;
    values = { ZDataValue(-1.0) };
    EXPECT_EQ(index.GetDataRangeAtIndex(8, count, values), Error::InvalidIndex);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(values.size(), 1);
    EXPECT_EQ(index.GetDataRangeEmptyAtIndex(8, count, empty), Error::InvalidIndex);

    // A single value reads as the default formatter writes the number; the
    // range read above writes plain integers.
    ZStringValue text;
    ASSERT_EQ(index.GetDataAtIndex(3, text), Error::NoError);
    EXPECT_EQ(text.GetText(), ZNumberFormatter().GetTextualRepresentation(4.0));
}

TEST_F(IndexMeasurementTest, NearestIndexTruncatesTheValue)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run = NewIndexTestID();
    AddRegularSet(*source, run, 1, 0.0, 1.0, 8);
    ZIndexMeasurement& index = Index();
    index.AddAssociation(TokenOf(*source, run));

    struct Case
    {
        const char* name;
        ZDataValue value;
        bool next;
        bool mustExist;
        unsigned int expected;
    };
    ZDataValue emptyValue;
    const Case cases[] = {
        { "3.7 is the third point", ZDataValue(3.7), false, true, 2 },
        { "2.9 truncates to index 1", ZDataValue(2.9), false, true, 1 },
        { "next keeps the number", ZDataValue(3.7), true, true, 3 },
        { "beyond the count", ZDataValue(9.0), false, true, 0xFFFFFFFFu },
        { "zero wraps below the first", ZDataValue(0.0), false, true, 0xFFFFFFFFu },
        { "beyond, not required to exist", ZDataValue(20.0), false, false, 19 },
        { "empty value, next", emptyValue, true, true, 0 },
        { "not a number", ZDataValue(std::nan("")), true, true, 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.GetIndexOfNearestIndependentValue(c.value, c.next, c.mustExist), c.expected);
    }

    // Reads the index cannot answer leave their outputs alone.
    unsigned int at = 7;
    ZDataValue value(5.0);
    EXPECT_EQ(index.GetDataByIndependentVar(ZDataValue(1.0), at, value), Error::UndefinedResult);
    EXPECT_EQ(index.EvaluateAt(ZDataValue(1.0), value), Error::UndefinedResult);
    EXPECT_EQ(index.GetIndependentValueAtIndex(0, value), Error::UndefinedResult);
    EXPECT_EQ(index.GetAbsoluteDataTime(0, value), Error::InvalidOperation);
    EXPECT_EQ(at, 7u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 5.0);
    EXPECT_EQ(index.GetIndexOfIndependentData(ZDataValue(1.0)), 0xFFFFFFFFu);
}

// ---- Associations -------------------------------------------------------------------------

TEST_F(IndexMeasurementTest, AssociationsFollowTheirRunsAsTheyGrowMoveAndGo)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run1 = NewIndexTestID();
    const ExperimentUID run2 = NewIndexTestID();
    const ExperimentUID run3 = NewIndexTestID();
    AddRegularSet(*source, run1, 1, 0.0, 1.0, 3);
    ZDataSet* second = AddRegularSet(*source, run2, 2, 0.0, 1.0, 5);
    AddRegularSet(*source, run3, 3, 0.0, 1.0, 2);
    ZIndexMeasurement& index = Index();
    index.AddAssociation(TokenOf(*source, run1));
    index.AddAssociation(TokenOf(*source, run2));
    EXPECT_EQ(index.GetDataSize(), 5u);

    // Nothing is cached: the count follows the growing run.
    Append(second, 5.0);
    Append(second, 6.0);
    EXPECT_EQ(index.GetDataSize(), 7u);

    // Removing run 2's token removes that association only.
    index.RemoveAssociation(TokenOf(*source, run2));
    EXPECT_EQ(index.GetNumberOfAssociations(), 1);
    EXPECT_EQ(index.GetDataSize(), 3u);
    index.RemoveAssociation(TokenOf(*source, run2));
    EXPECT_EQ(index.GetNumberOfAssociations(), 1);

    // Moving the association to another set of the measurement.
    index.UpdateAssociationDataSet(TokenOf(*source, run1), run3);
    EXPECT_EQ(index.GetDataSize(), 2u);

    // Unknown sources are ignored; constants are kept once and removed by token.
    index.AddAssociation(ZDataToken(
        NewIndexTestID(), run1, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit));
    EXPECT_EQ(index.GetNumberOfAssociations(), 1);
    const ZDataToken constant(NewIndexTestID(), ZData::NullSetID, ZData::DataSourceType::ExperimentalConstant,
        ZData::UnitType::NoUnit);
    index.AddAssociation(constant);
    index.AddAssociation(constant);
    EXPECT_EQ(index.GetConstantSources().size(), 1);
    index.RemoveAssociation(constant);
    EXPECT_TRUE(index.GetConstantSources().isEmpty());

    // A deleted measurement takes its association with it.
    Repo().TakeSource(source);
    delete source;
    EXPECT_EQ(index.GetNumberOfAssociations(), 0);
    EXPECT_EQ(index.GetDataSize(), 0u);
}

TEST_F(IndexMeasurementTest, DestructionLetsGoOfTheFollowedMeasurementAndAnnouncesItself)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run = NewIndexTestID();
    AddRegularSet(*source, run, 1, 0.0, 1.0, 3);
    const int before = source->DataSourceDeletedEvent.GetDelegateCount();
    ZIndexMeasurement& index = Index();
    index.AddAssociation(TokenOf(*source, run));
    EXPECT_GT(source->DataSourceDeletedEvent.GetDelegateCount(), before);

    LvTest::ZEventSpy recoverable(index.DataSourceDeletedEvent,
        [](ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs& args) { return args.mRecoverable; });
    mIndex.reset();
    EXPECT_EQ(recoverable.Records(), QList<bool>({ false }));
    EXPECT_EQ(source->DataSourceDeletedEvent.GetDelegateCount(), before);
}

// ---- What an index is ---------------------------------------------------------------------

TEST_F(IndexMeasurementTest, AnswersAsOneReadOnlyIndexDataSet)
{
    ZIndexMeasurement& index = Index();
    EXPECT_EQ(index.GetDataSourceType(), ZData::DataSourceType::Index);
    EXPECT_EQ(index.GetDataSourceCategory(), 3);
    EXPECT_EQ(int(index.GetGenericMeasurementType()), 2);
    EXPECT_EQ(index.GetBaseUnit(), ZData::UnitType::Unitless);
    EXPECT_EQ(index.GetDefaultUnit(), ZData::UnitType::Unitless);
    EXPECT_EQ(index.GetIndependentMeasurementType(), ZData::IndependentMeasurementType::Index);
    EXPECT_EQ(index.GetDefaultDataGroup(), Group::NaturalIndependent);
    EXPECT_EQ(index.GetLongName(), QStringLiteral("measurement#Index"));
    EXPECT_EQ(index.GetSymbolName(), QStringLiteral("measurement#Index"));
    EXPECT_FALSE(index.IsMasterMeasurement());
    EXPECT_DOUBLE_EQ(index.GetResolution(), 1.0);
    // Without a master in the repository an index answers from its own names.
    ASSERT_EQ(index.GetMasterIndexMeasurement(), nullptr);
    index.SetLongName(QStringLiteral("Own"));
    EXPECT_EQ(index.GetLongName(), QStringLiteral("Own"));
    EXPECT_EQ(index.GetDataSourceNameQualifier(), QString());

    ZData::IDataRead* read = index.GetData(ZData::IndexSetID);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(index.GetData(NewIndexTestID()), nullptr);
    EXPECT_EQ(index.GetLatestData(Group::NaturalIndependent), read);
    EXPECT_EQ(index.GetLatestData(Group::Run), nullptr);
    EXPECT_EQ(index.GetLatestDataSetID(Group::Run), ZData::NullSetID);
    ZData::IDataInfo* info = index.GetDataInfo(Group::NaturalIndependent, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index.GetDataInfo(Group::NaturalIndependent, 2), nullptr);
    EXPECT_EQ(read->GetDataInfo(), info);
    EXPECT_EQ(info->GetDataSetID(), ZData::IndexSetID);
    EXPECT_TRUE(info->IsReadOnly());
    EXPECT_EQ(info->GetDataMeasurement(), static_cast<ZData::IDataMeasurement*>(&index));
    EXPECT_TRUE(info->IsSameSet(TokenOf(index, ZData::IndexSetID)));
    EXPECT_FALSE(info->IsSameSet(TokenOf(index, NewIndexTestID())));
    EXPECT_EQ(index.GetDataEdit(ZData::IndexSetID), nullptr);

    QList<ZData::IDataInfo*> sets { nullptr, nullptr };
    index.GetDataSetList(sets, ZData::DataSetFilter::All);
    EXPECT_EQ(sets, QList<ZData::IDataInfo*>({ info }));
    EXPECT_EQ(index.GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 1u);

    EXPECT_EQ(index.GetDataSetAdapter(NewIndexTestID()), nullptr);

    // Nothing of an index goes into the experiment file.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    index.Save(element);
    EXPECT_TRUE(element.attributes().isEmpty());
    EXPECT_FALSE(element.hasChildNodes());
}

// Data shown against point index: one index root per view, each following
// the data set its view shows.
TEST_F(IndexMeasurementTest, ViewsOfSetsOfDifferentLengthsReadTheirOwnIndexColumn)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID shortRun = NewIndexTestID();
    const ExperimentUID longRun = NewIndexTestID();
    AddRegularSet(*source, shortRun, 1, 0.0, 1.0, 3);
    AddRegularSet(*source, longRun, 2, 0.0, 1.0, 6);

    struct View
    {
        ExperimentUID run;
        unsigned int points;
    };
    for (const View& view : { View { shortRun, 3 }, View { longRun, 6 } }) {
        ZIndexMeasurement index(NewIndexTestID());
        index.AddAssociation(TokenOf(*source, view.run));
        ZDataInput input(nullptr);
        input.ConnectToData(&index, ZData::IndexSetID, false);
        ASSERT_TRUE(input.IsConnectedToData());
        EXPECT_EQ(input.GetDataSize(), view.points);
        unsigned int count = 100;
        QVector<ZDataValue> values;
        ASSERT_EQ(input.GetDataRangeAtIndex(0, count, values), Error::NoError);
        ASSERT_EQ(count, view.points);
        EXPECT_DOUBLE_EQ(values.last().GetNumber(), double(view.points));
        input.DisconnectFromData();
    }
}

// ---- The repository's master and proxies --------------------------------------------------

TEST_F(IndexMeasurementTest, TheRepositoryMakesOneMasterAndHiddenProxiesThatTakeItsNames)
{
    Repo().Startup();
    ZIndexMeasurement* master = Master();
    ASSERT_NE(master, nullptr);
    const int sources = Repo().GetDataSourceList().size();
    Repo().CreateMasterIndexMeasurement();
    EXPECT_EQ(Repo().GetDataSourceList().size(), sources);
    EXPECT_EQ(Master(), master);
    EXPECT_EQ(master->GetDataSourceEUID(), ZData::MasterIndexSourceID);
    EXPECT_EQ(Repo().GetIndexDataToken(), master->GetDataToken());
    EXPECT_TRUE(master->IsMasterMeasurement());
    EXPECT_EQ(master->GetMeasurementReferenceCount(), 1);
    EXPECT_TRUE(master->GetVisible());

    ZData::IIndependentMeasurement* face = Repo().CreateIndexProxy();
    ASSERT_NE(face, nullptr);
    auto* proxy = dynamic_cast<ZIndexMeasurement*>(face);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(Repo().GetDataSourceList().size(), sources + 1);
    EXPECT_FALSE(face->GetVisible());
    EXPECT_FALSE(face->IsMasterMeasurement());
    EXPECT_NE(face->GetDataSourceEUID(), ZData::MasterIndexSourceID);
    EXPECT_EQ(face->GetIndependentMeasurementType(), ZData::IndependentMeasurementType::Index);
    EXPECT_EQ(proxy->GetMasterIndexMeasurement(), master);
    EXPECT_EQ(master->GetMasterIndexMeasurement(), nullptr);
    EXPECT_NE(Repo().CreateIndexProxy(), face);

    // Renaming the master renames every proxy; a proxy's own names stay hidden.
    master->SetLongName(QStringLiteral("Point"));
    master->SetShortName(QStringLiteral("Pt"));
    master->SetSymbolName(QStringLiteral("n"));
    proxy->SetLongName(QStringLiteral("Own"));
    EXPECT_EQ(face->GetLongName(), QStringLiteral("Point"));
    EXPECT_EQ(face->GetQualifiedLongName(), QStringLiteral("Point"));
    EXPECT_EQ(face->GetShortName(), QStringLiteral("Pt"));
    EXPECT_EQ(face->GetSymbolName(), QStringLiteral("n"));
    EXPECT_EQ(face->GetDataSourceNameQualifier(), QString());
    EXPECT_FALSE(face->GetShowDataSourceNameQualifier());

    // Released, the proxy goes on the next turn of the main loop.
    LvTest::ZEventSpy deleted(face->DataSourceDeletedEvent);
    Repo().ReleaseIndependentMeasurementType(face);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !deleted.IsEmpty(); }, 5000));
}

TEST_F(IndexMeasurementTest, StartingTheRepositoryCreatesTheMaster)
{
    Repo().Startup();
    ZIndexMeasurement* master = Master();
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->IsMasterMeasurement());
    EXPECT_EQ(Repo().GetIndexDataToken().GetDataSourceID(), ZData::MasterIndexSourceID);
    Repo().Reset();
    ASSERT_NE(Master(), nullptr);
    EXPECT_EQ(Repo().GetIndexDataToken().GetDataSourceID(), ZData::MasterIndexSourceID);
}

TEST_F(IndexMeasurementTest, AProxyAdoptedByABundleCountsTheBundlesInputs)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run = NewIndexTestID();
    AddRegularSet(*source, run, 1, 0.0, 1.0, 4);
    ZData::IIndependentMeasurement* proxy = Repo().CreateIndexProxy();
    ASSERT_NE(proxy, nullptr);
    auto* index = dynamic_cast<ZIndexMeasurement*>(proxy);
    ASSERT_NE(index, nullptr);
    {
        TestDataBundle bundle;
        ASSERT_GE(bundle.AddDataInput(TokenOf(*source, run)), 0);
        bundle.AdoptIndependentMeasurement(proxy);
        EXPECT_EQ(index->GetNumberOfAssociations(), 1);
        EXPECT_EQ(index->GetDataSize(), 4u);
    }
}

} // namespace IndexMeasurementTestNs
