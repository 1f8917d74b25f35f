#include "../datacommon/doubles/FakeHWResourceInfo.h"
#include "StorageTestSupport.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/doubles/TestRepository.h"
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
#include "datarepository/adapters/ZFrequencyDataSetAdapter.h"
#include "datarepository/adapters/ZIndexDataSetAdapter.h"
#include "datarepository/sources/ZFrequencyMeasurement.h"
#include "datarepository/sources/ZIndexMeasurement.h"

#include <QDomDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace FrequencyMeasurementTestNs {

using Error = ZData::DataError;
using Group = ZData::DataParameter::DataGroup;
using IndependentTestSets::AddRegularSet;

ExperimentUID NewFrequencyTestID()
{
    return ExperimentUID(QUuid::createUuid());
}

ZDataToken TokenOf(ZDataSource& source, const ExperimentUID& set)
{
    return ZDataToken(source.GetDataSourceEUID(), set, source.GetDataSourceType(), ZData::UnitType::NoUnit);
}

ZDataToken ConstantToken(const ExperimentUID& id)
{
    return ZDataToken(
        id, ZData::NullSetID, ZData::DataSourceType::ExperimentalConstant, ZData::UnitType::NoUnit);
}

class FrequencyMeasurementTest : public LvTest::StorageStagingFixture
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
        mFrequency.reset();
        mScope.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    TestRepository& Repo() { return mScope->Repository(); }
    FollowedTestMeasurement* NewSource()
    {
        auto* source = new FollowedTestMeasurement(NewFrequencyTestID());
        EXPECT_TRUE(Repo().Install(source));
        return source;
    }
    // A source with one regular run of that many points; its token.
    ZDataToken NewRun(int points, FollowedTestMeasurement** owner = nullptr, ZDataSet** set = nullptr)
    {
        FollowedTestMeasurement* source = NewSource();
        const ExperimentUID run = NewFrequencyTestID();
        ZDataSet* made = AddRegularSet(*source, run, 1, 0.0, 0.5, points);
        if (owner)
            *owner = source;
        if (set)
            *set = made;
        return TokenOf(*source, run);
    }
    ZFrequencyMeasurement& Frequency()
    {
        if (!mFrequency)
            mFrequency = std::make_unique<ZFrequencyMeasurement>(NewFrequencyTestID());
        return *mFrequency;
    }

    FakeHWResourceInfo mResourceInfo;
    std::unique_ptr<RepositoryTestScope> mScope;
    std::unique_ptr<ZFrequencyMeasurement> mFrequency;
};

// ---- Counting and values ------------------------------------------------------------------

TEST_F(FrequencyMeasurementTest, CountsTheLongestPinnedSetAndConstantsCountForNothing)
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
        { "only a constant", {}, true, 0 },
        { "an empty set with a constant", { 0 }, true, 0 },
        { "sets of 5 and 8 points", { 5, 8 }, false, 8 },
        { "a set and a constant", { 3 }, true, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mFrequency.reset();
        for (int size : c.setSizes)
            Frequency().AddAssociation(NewRun(size));
        if (c.constant)
            Frequency().AddAssociation(ConstantToken(NewFrequencyTestID()));
        ZFrequencyMeasurement& frequency = Frequency();
        EXPECT_EQ(frequency.GetDataSize(), c.count);
        EXPECT_EQ(frequency.GetNonPreviewDataSize(), c.count);
        for (unsigned int i = 0; i < c.count; ++i) {
            ZDataValue value;
            ASSERT_EQ(frequency.GetDataAtIndex(i, value), Error::NoError);
            EXPECT_DOUBLE_EQ(value.GetNumber(), double(i) / 10.0);
        }
        ZDataValue past(42.0);
        EXPECT_EQ(frequency.GetDataAtIndex(c.count, past), Error::InvalidIndex);
        EXPECT_TRUE(past.IsEmpty());
        ZStringValue pastText(QStringLiteral("kept?"));
        EXPECT_EQ(frequency.GetDataAtIndex(c.count, pastText), Error::InvalidIndex);
        EXPECT_TRUE(pastText.GetText().isEmpty());
    }
}

TEST_F(FrequencyMeasurementTest, SingleValuesReadAsTheFormatterWritesThem)
{
    ZFrequencyMeasurement& frequency = Frequency();
    frequency.AddAssociation(NewRun(4));
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ZStringValue text;
        ASSERT_EQ(frequency.GetDataAtIndex(i, text), Error::NoError);
        EXPECT_EQ(text.GetText(), ZNumberFormatter().GetTextualRepresentation(double(i) / 10.0));
    }
    bool empty = true;
    unsigned int count = 100;
    ASSERT_EQ(frequency.GetDataRangeEmptyAtIndex(2, count, empty), Error::NoError);
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(empty);
    count = 0xFFFFFFFFu;
    ASSERT_EQ(frequency.GetDataRangeEmptyAtIndex(1, count, empty), Error::NoError);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(frequency.GetDataRangeEmptyAtIndex(4, count, empty), Error::InvalidIndex);
}

// Ranges, the current value and reads by independent value are not offered:
// each answers UndefinedResult and leaves its outputs as they were.
TEST_F(FrequencyMeasurementTest, ReadsItDoesNotOfferLeaveTheirOutputsAlone)
{
    ZFrequencyMeasurement& frequency = Frequency();
    frequency.AddAssociation(NewRun(6));
    struct Case
    {
        const char* name;
        std::function<Error::Enum(ZDataValue&)> read;
    };
    const Case cases[] = {
        { "number range",
            [&](ZDataValue& out) {
                unsigned int count = 3;
                QVector<ZDataValue> values { out };
                const Error::Enum result = frequency.GetDataRangeAtIndex(0, count, values);
                EXPECT_EQ(count, 3u);
                out = values.value(0);
                return result;
            } },
        { "text range",
            [&](ZDataValue& out) {
                unsigned int count = 3;
                QVector<ZStringValue> values;
                const Error::Enum result = frequency.GetDataRangeAtIndex(0, count, values);
                EXPECT_TRUE(values.isEmpty());
                EXPECT_EQ(count, 3u);
                Q_UNUSED(out);
                return result;
            } },
        { "current", [&](ZDataValue& out) { return frequency.GetCurrentDataValue(out); } },
        { "current text",
            [&](ZDataValue& out) {
                ZStringValue text(QStringLiteral("kept"));
                const Error::Enum result = frequency.GetCurrentDataValue(text);
                EXPECT_EQ(text.GetText(), QStringLiteral("kept"));
                Q_UNUSED(out);
                return result;
            } },
        { "current preview", [&](ZDataValue& out) { return frequency.GetCurrentPreviewDataValue(out); } },
        { "by independent value",
            [&](ZDataValue& out) {
                unsigned int index = 7;
                const Error::Enum result = frequency.GetDataByIndependentVar(ZDataValue(0.2), index, out);
                EXPECT_EQ(index, 7u);
                return result;
            } },
        { "evaluated", [&](ZDataValue& out) { return frequency.EvaluateAt(ZDataValue(0.2), out); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataValue out(-3.0);
        EXPECT_EQ(c.read(out), Error::UndefinedResult);
        EXPECT_DOUBLE_EQ(out.GetNumber(), -3.0);
    }
    EXPECT_EQ(frequency.GetIndexOfNearestIndependentValue(ZDataValue(0.3), false, true), 0xFFFFFFFFu);
}

// ---- Associations -------------------------------------------------------------------------

TEST_F(FrequencyMeasurementTest, AssociationsFollowTheirRunsAndIgnoreConstants)
{
    FollowedTestMeasurement* source = NewSource();
    const ExperimentUID run1 = NewFrequencyTestID();
    const ExperimentUID run2 = NewFrequencyTestID();
    const ExperimentUID run3 = NewFrequencyTestID();
    AddRegularSet(*source, run1, 1, 0.0, 1.0, 3);
    AddRegularSet(*source, run2, 2, 0.0, 1.0, 5);
    AddRegularSet(*source, run3, 3, 0.0, 1.0, 2);
    ZFrequencyMeasurement& frequency = Frequency();
    frequency.AddAssociation(TokenOf(*source, run1));
    frequency.AddAssociation(TokenOf(*source, run2));
    EXPECT_EQ(frequency.GetDataSize(), 5u);

    // Removing run 2's token removes that association only.
    frequency.RemoveAssociation(TokenOf(*source, run2));
    EXPECT_EQ(frequency.GetNumberOfAssociations(), 1);
    EXPECT_EQ(frequency.GetDataSize(), 3u);

    frequency.UpdateAssociationDataSet(TokenOf(*source, run1), run3);
    EXPECT_EQ(frequency.GetDataSize(), 2u);

    // Constants and unknown sources leave nothing behind; removing a constant changes nothing.
    frequency.AddAssociation(ConstantToken(NewFrequencyTestID()));
    frequency.AddAssociation(ZDataToken(
        NewFrequencyTestID(), run1, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit));
    frequency.RemoveAssociation(ConstantToken(source->GetDataSourceEUID()));
    EXPECT_EQ(frequency.GetNumberOfAssociations(), 1);
    EXPECT_EQ(frequency.GetDataSize(), 2u);

    // A deleted measurement takes its association with it.
    Repo().TakeSource(source);
    delete source;
    EXPECT_EQ(frequency.GetNumberOfAssociations(), 0);
    EXPECT_EQ(frequency.GetDataSize(), 0u);
}

TEST_F(FrequencyMeasurementTest, DestructionLetsGoOfTheFollowedMeasurementAndAnnouncesItself)
{
    FollowedTestMeasurement* source = nullptr;
    const ZDataToken token = NewRun(3, &source);
    const int before = source->DataSourceDeletedEvent.GetDelegateCount();
    ZFrequencyMeasurement& frequency = Frequency();
    frequency.AddAssociation(token);
    EXPECT_GT(source->DataSourceDeletedEvent.GetDelegateCount(), before);

    LvTest::ZEventSpy deleted(frequency.DataSourceDeletedEvent);
    ZData::IDataSource* face = frequency.GetIDataSource();
    mFrequency.reset();
    ASSERT_EQ(deleted.Count(), 1);
    EXPECT_FALSE(deleted.At(0).args.mRecoverable);
    EXPECT_EQ(deleted.At(0).sender, face);
    EXPECT_EQ(source->DataSourceDeletedEvent.GetDelegateCount(), before);
}

// ---- What a frequency axis is -------------------------------------------------------------

TEST_F(FrequencyMeasurementTest, AnswersAsOneReadOnlyFrequencyRun)
{
    ZFrequencyMeasurement& frequency = Frequency();
    EXPECT_EQ(frequency.GetDataSourceType(), ZData::DataSourceType::Frequency);
    EXPECT_EQ(frequency.GetDataSourceCategory(), 4);
    EXPECT_EQ(int(frequency.GetGenericMeasurementType()), 3);
    EXPECT_EQ(frequency.GetBaseUnit(), ZData::UnitType::Hertz);
    EXPECT_EQ(frequency.GetDefaultUnit(), ZData::UnitType::Hertz);
    EXPECT_EQ(frequency.GetNumberFormatter().GetFixedPrecision(), 2);
    EXPECT_FALSE(frequency.IsMasterMeasurement());
    EXPECT_EQ(frequency.GetDefaultDataGroup(), Group::NaturalIndependent);

    // Only the long name is set; the set's name is the fixed text.
    EXPECT_EQ(frequency.GetLongName(), QStringLiteral("!Frequency!"));
    EXPECT_TRUE(frequency.GetShortName().isEmpty());
    EXPECT_TRUE(frequency.GetSymbolName().isEmpty());
    EXPECT_TRUE(frequency.GetMeasurementName().isEmpty());
    frequency.SetLongName(QStringLiteral("Spectrum axis"));
    EXPECT_EQ(frequency.GetLongName(), QStringLiteral("Spectrum axis"));

    ZData::IDataInfo* info = frequency.GetDataInfo(Group::NaturalIndependent, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetName(), QStringLiteral("!Frequency!"));
    EXPECT_EQ(info->GetDataSetID(), ZData::FrequencySetID);
    EXPECT_EQ(frequency.GetDataInfo(ZData::FrequencySetID), info);
    EXPECT_EQ(frequency.GetDataInfo(ZData::IndexSetID), nullptr);
    EXPECT_TRUE(info->IsReadOnly());
    EXPECT_TRUE(info->IsDataSetARun());
    EXPECT_TRUE(info->IndependentDataHasRegularInterval());
    EXPECT_FALSE(info->IsDependentDataSortedAscending());
    EXPECT_FALSE(info->DependentDataHasRegularInterval());
    EXPECT_DOUBLE_EQ(info->GetDependentDataInterval(), 0.0);
    EXPECT_TRUE(info->IsSameSet(TokenOf(frequency, ZData::FrequencySetID)));
    EXPECT_FALSE(info->IsSameSet(TokenOf(frequency, ZData::IndexSetID)));

    ZData::IDataRead* read = frequency.GetData(ZData::FrequencySetID);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDataInfo(), info);
    EXPECT_EQ(frequency.GetLatestData(Group::NaturalIndependent), read);
    EXPECT_EQ(frequency.GetData(NewFrequencyTestID()), nullptr);
    EXPECT_EQ(frequency.GetDataEdit(ZData::FrequencySetID), nullptr);
    QList<ExperimentUID> ids;
    frequency.GetDataSetIDList(ids, ZData::DataSetFilter::All);
    EXPECT_EQ(ids, QList<ExperimentUID>({ ZData::FrequencySetID }));

    std::unique_ptr<ZDataAdapter> root(frequency.GetDataSetAdapter(ZData::FrequencySetID));
    EXPECT_NE(dynamic_cast<ZFrequencyDataSetAdapter*>(root.get()), nullptr);
    EXPECT_EQ(frequency.GetDataSetAdapter(ZData::IndexSetID), nullptr);

    // Nothing of it goes into the experiment file.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    frequency.Save(element);
    EXPECT_TRUE(element.attributes().isEmpty());
    EXPECT_FALSE(element.hasChildNodes());
}

TEST_F(FrequencyMeasurementTest, NewMeasurementsTakeTheDefaultNameSetThroughTheRepository)
{
    const QString previous = ZFrequencyMeasurement::GetDefaultName();
    ZFrequencyMeasurement before(NewFrequencyTestID());
    ZData::Repository()->SetFrequencyDefaultName(QStringLiteral("Frequency"));
    ZFrequencyMeasurement after(NewFrequencyTestID());
    EXPECT_EQ(after.GetLongName(), QStringLiteral("Frequency"));
    EXPECT_EQ(before.GetLongName(), previous);
    // The data set keeps its fixed name whatever the default.
    EXPECT_EQ(after.GetName(), QStringLiteral("!Frequency!"));
    ZFrequencyMeasurement::SetDefaultName(previous);
}

// ---- Data shown against point index and frequency -----------------------------------------

// Each view connects an input to the axis's own root adapter; the input then
// reads the axis column of the data set the axis follows.
TEST_F(FrequencyMeasurementTest, InputsReadTheIndexAndFrequencyColumnsThroughTheirRoots)
{
    ZDataSet* set = nullptr;
    const ZDataToken token = NewRun(5, nullptr, &set);
    struct View
    {
        const char* name;
        std::function<ZPointAxisMeasurement*()> make;
        ExperimentUID setID;
        std::function<double(unsigned int)> value;
    };
    const View views[] = {
        { "index", [] { return new ZIndexMeasurement(NewFrequencyTestID()); }, ZData::IndexSetID,
            [](unsigned int i) { return double(i) + 1.0; } },
        { "frequency", [] { return new ZFrequencyMeasurement(NewFrequencyTestID()); }, ZData::FrequencySetID,
            [](unsigned int i) { return double(i) / 10.0; } },
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        std::unique_ptr<ZPointAxisMeasurement> axis(view.make());
        axis->AddAssociation(token);
        ZDataInput input(nullptr);
        input.ConnectToData(axis.get(), view.setID, false);
        ASSERT_TRUE(input.IsConnectedToData());
        EXPECT_EQ(input.GetDataInfo(), axis->GetDataInfo(view.setID));
        const unsigned int points = set->GetDataSize();
        ASSERT_EQ(input.GetDataSize(), points);
        for (unsigned int i = 0; i < points; ++i) {
            ZDataValue value;
            ASSERT_EQ(input.GetDataAtIndex(i, value), Error::NoError);
            EXPECT_DOUBLE_EQ(value.GetNumber(), view.value(i));
        }
        // The column grows with the followed run.
        ASSERT_EQ(set->AppendDataValue(ZDataValue(0.5 * points), ZDataValue(1.0)), Error::NoError);
        EXPECT_EQ(input.GetDataSize(), points + 1);
        ZDataValue last;
        ASSERT_EQ(input.GetDataAtIndex(points, last), Error::NoError);
        EXPECT_DOUBLE_EQ(last.GetNumber(), view.value(points));
        // Axis values are never written.
        EXPECT_EQ(input.SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(9.0)), Error::InvalidOperation);
        input.DisconnectFromData();
    }
}

// A bundle that holds a frequency axis connects an input to it through the
// frequency root, on the frequency data set.
TEST_F(FrequencyMeasurementTest, ABundleInputOnItsFrequencyAxisReadsFrequencies)
{
    FollowedTestMeasurement* source = nullptr;
    const ZDataToken run = NewRun(4, &source);
    // Listed like the repository's own sources: the repository owns it.
    auto* frequency = new ZFrequencyMeasurement(NewFrequencyTestID());
    ASSERT_TRUE(Repo().Install(frequency));
    {
        TestDataBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(run), 0);
        bundle.AdoptIndependentMeasurement(frequency);
        EXPECT_EQ(frequency->GetNumberOfAssociations(), 1);
        ASSERT_EQ(bundle.AddDataInput(TokenOf(*frequency, ZData::NullSetID)), 1);
        ZDataInput* input = bundle.GetInput(1);
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->IsConnectedToData());
        EXPECT_EQ(input->GetDataInfo()->GetDataSetID(), ZData::FrequencySetID);
        ASSERT_EQ(input->GetDataSize(), 4u);
        ZDataValue value;
        ASSERT_EQ(input->GetDataAtIndex(3, value), Error::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 0.3);
    }
    // The bundle handed its axis back to the repository, which destroys it.
    EXPECT_FALSE(Repo().GetDataSourceList().contains(frequency));
}

} // namespace FrequencyMeasurementTestNs
