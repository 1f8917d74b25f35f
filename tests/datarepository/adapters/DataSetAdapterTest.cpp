#include "StorageTestSupport.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/TestChainAdapters.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/adapters/ZDataSetReadAccess.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace DataSetAdapterTestNs {

using Mode = ZDataSetAdapterAccessMode;
using Error = ZData::DataError;
using Action = ZData::DataValueChangeAction;

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// A numeric storage holding the values given.
ZDataCache* Storage(const QVector<double>& values)
{
    auto* storage = new ZDataCache(true);
    for (double v : values)
        storage->AddData(ZDataValue(v));
    return storage;
}

// Times 0.0, 0.1 ... and values 100, 101 ... for the points first to last.
QVector<double> Times(unsigned int first, unsigned int last)
{
    QVector<double> times;
    for (unsigned int i = first; i <= last; ++i)
        times.append(0.1 * i);
    return times;
}
QVector<double> Values(unsigned int first, unsigned int last)
{
    QVector<double> values;
    for (unsigned int i = first; i <= last; ++i)
        values.append(100.0 + i);
    return values;
}

// Lets a test see which view object serves the reads.
class ViewProbeAdapter : public ZDataSetAdapter
{
public:
    using ZDataSetAdapter::ZDataSetAdapter;
    ZDataSetReadAccess* CurrentView() const { return mCurrentView; }
    int ViewCount() const { return mViews.size(); }
};

// Writes the events one link raises, in order, as text.
class OutputLog : public LvTest::ZEventJournal<QString>
{
public:
    explicit OutputLog(ZData::IDataRead& read)
    {
        ZData::IDataRead* const listened = &read;
        const auto checked = [listened](ZData::IDataRead& sender, const QString& line) {
            if (&sender != listened)
                ADD_FAILURE() << "an event came with another sender than the link listened to";
            return line;
        };
        Watch(
            read.DataValuesChanged, [checked](ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) {
                return checked(sender,
                    QStringLiteral("changed %1-%2 a%3")
                        .arg(args.mFirstIndex)
                        .arg(args.mLastIndex)
                        .arg(args.mAction));
            });
        Watch(read.FrameBegin,
            [checked](ZData::IDataRead& sender) { return checked(sender, QStringLiteral("begin")); });
        Watch(read.FrameEnd,
            [checked](ZData::IDataRead& sender) { return checked(sender, QStringLiteral("end")); });
    }
};

class DataSetAdapterTest : public LvTest::StorageStagingFixture
{
protected:
    // A time set of three segments: points 0-3, 4-8 and 9-11.
    std::unique_ptr<ZDataSet> MakeSegmentedSet()
    {
        auto set = MakeSet(Times(0, 3), Values(0, 3));
        set->AddNewSegment(Storage(Values(4, 8)), Storage(Times(4, 8)));
        set->AddNewSegment(Storage(Values(9, 11)), Storage(Times(9, 11)));
        return set;
    }

    std::unique_ptr<ZDataSet> MakeSet(const QVector<double>& times = {}, const QVector<double>& values = {})
    {
        const unsigned int number = 1;
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), number,
            ZData::DataParameter::DataGroup::Run, false, ZData::IndependentVariableType::Time, Storage(times),
            Storage(values), nullptr);
    }
};

TEST_F(DataSetAdapterTest, ReadsAcrossSegmentBoundariesThroughAChain)
{
    auto set = MakeSegmentedSet();
    ZDataSetAdapter root(set.get());
    TestShiftAdapter offset(QStringLiteral("offset"), 300, 1000.0);
    offset.AddUpstreamAdapter(&root);
    ASSERT_EQ(set->GetDataSize(), 12u);

    EXPECT_EQ(offset.GetDataSize(), 12u);
    for (unsigned int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ZDataValue value;
        EXPECT_EQ(offset.GetDataAtIndex(i, value), Error::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 1100.0 + i);
        EXPECT_EQ(root.GetIndependentValueAtIndex(i, value), Error::NoError);
        EXPECT_NEAR(value.GetNumber(), 0.1 * i, 1e-12);
    }

    // One range from the first segment to the last.
    unsigned int count = 20;
    QVector<ZDataValue> values;
    EXPECT_EQ(offset.GetDataRangeAtIndex(2, count, values), Error::NoError);
    ASSERT_EQ(count, 10u);
    ASSERT_EQ(values.size(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_DOUBLE_EQ(values[k].GetNumber(), 1102.0 + k);
    count = 6;
    EXPECT_EQ(root.GetIndependentDataRangeAtIndex(3, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 6);
    EXPECT_NEAR(values.first().GetNumber(), 0.3, 1e-12);
    EXPECT_NEAR(values.last().GetNumber(), 0.8, 1e-12);

    // Searches by independent value and the latest value, as the set answers.
    unsigned int index = 0;
    ZDataValue value;
    EXPECT_EQ(root.GetDataByIndependentVar(ZDataValue(0.9), index, value), Error::NoError);
    EXPECT_EQ(index, 9u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 109.0);
    EXPECT_EQ(root.GetIndexOfNearestIndependentValue(ZDataValue(0.41), false, true),
        set->GetIndexOfNearestIndependentValue(ZDataValue(0.41), false, true));
    EXPECT_EQ(root.GetIndexOfIndependentData(ZDataValue(0.4)), 4u);
    EXPECT_EQ(offset.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 111.0);
    EXPECT_EQ(root.GetDataInfo(), set->GetDataInfo());

    bool empty = true;
    count = 5;
    EXPECT_EQ(root.GetDataRangeEmptyAtIndex(2, count, empty), Error::NoError);
    EXPECT_FALSE(empty);

    offset.RemoveAdapter();
}

TEST_F(DataSetAdapterTest, EditsReachTheSetAndComeBackDownTheChainAsEvents)
{
    auto set = MakeSegmentedSet();
    ZDataSetAdapter root(set.get());
    TestShiftAdapter offset(QStringLiteral("offset"), 300, 1000.0);
    offset.AddUpstreamAdapter(&root);
    OutputLog log(offset);

    EXPECT_EQ(offset.AppendDataValue(ZDataValue(1.2), ZDataValue(1112.0)), Error::NoError);
    ASSERT_EQ(set->GetDataSize(), 13u);
    ZDataValue value;
    set->GetDataAtIndex(12, value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 112.0);

    EXPECT_EQ(offset.ModifyDataAtIndex(5, ZDataValue(0.5), ZDataValue(1000.0)), Error::NoError);
    set->GetDataAtIndex(5, value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0);

    // The set's own refusals come back unchanged.
    ExperimentUID id;
    EXPECT_EQ(root.DeleteDataRange(id, 7, 3, true), set->DeleteDataRange(id, 7, 3, true));

    EXPECT_EQ(root.ClearAllData(), Error::NoError);
    EXPECT_EQ(offset.GetDataSize(), 0u);

    ASSERT_GE(log.Entries().size(), 3);
    EXPECT_EQ(log.Entries()[0], QStringLiteral("changed 12-12 a%1").arg(Action::Appended));
    EXPECT_EQ(log.Entries()[1], QStringLiteral("changed 5-5 a%1").arg(Action::Modified));
    // Clearing is reported by the set's cleared event, relayed as a change.
    EXPECT_TRUE(log.Entries().last().startsWith(QStringLiteral("changed 0-12")))
        << log.Entries().last().toStdString();
    offset.RemoveAdapter();
}

TEST_F(DataSetAdapterTest, EachEventOfTheSetIsRelayedOnceWithTheAdapterAsSender)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ZDataSetAdapter root(set.get());
    OutputLog log(root);

    ZData::ZDataChangedEventArgs changed(1, 2, Action::Modified);
    set->DataSetValuesChanged.Fire(*set, changed);
    set->DataSetFrameBegin.Fire(*set);
    set->DataSetFrameEnd.Fire(*set);
    ZData::ZDataChangedEventArgs cleared(0, 2, Action::Deleted);
    set->DataSetCleared.Fire(*set, cleared);
    // The set's own read-interface event is not a second source.
    static_cast<ZData::IDataRead&>(*set).DataValuesChanged.Fire(*set, changed);

    EXPECT_EQ(log.Entries(),
        (QStringList { QStringLiteral("changed 1-2 a%1").arg(Action::Modified), "begin", "end",
            QStringLiteral("changed 0-2 a%1").arg(Action::Deleted) }));
}

TEST_F(DataSetAdapterTest, CompletedFrameViewShowsTheLastFrameWhileTheNextFills)
{
    auto set = MakeSet();
    ZDataSetAdapter root(set.get());
    OutputLog log(root);

    set->StartDataFrame();
    for (double v : { 1.0, 2.0, 3.0 })
        root.AppendDataValue(ZDataValue(v / 10), ZDataValue(v));
    set->EndDataFrame();
    set->StartDataFrame();
    for (double v : { 10.0, 20.0 })
        root.AppendDataValue(ZDataValue(v / 100), ZDataValue(v));

    EXPECT_EQ(log.Entries().count(QStringLiteral("begin")), 2);
    EXPECT_EQ(log.Entries().count(QStringLiteral("end")), 1);

    ZDataValue value;
    unsigned int count = 10;
    QVector<ZDataValue> values;
    EXPECT_EQ(root.GetDataSize(), 2u);
    EXPECT_EQ(root.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 20.0);

    root.SetDataAccessMode(Mode::CompletedBufferAccess);
    EXPECT_EQ(root.GetDataSize(), 3u);
    EXPECT_EQ(root.GetDataAtIndex(2, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
    EXPECT_EQ(root.GetDataRangeAtIndex(0, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 3);
    EXPECT_DOUBLE_EQ(values[1].GetNumber(), 2.0);
    EXPECT_EQ(root.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
    EXPECT_EQ(root.GetIndependentValueAtIndex(1, value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 0.2, 1e-12);
    count = 10;
    EXPECT_EQ(root.GetIndependentDataRangeAtIndex(1, count, values), Error::NoError);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(values.size(), 2);
    EXPECT_NEAR(values[1].GetNumber(), 0.3, 1e-12);
    unsigned int index = NoIndex;
    EXPECT_EQ(root.GetDataByIndependentVar(ZDataValue(0.2), index, value), Error::NoError);
    EXPECT_EQ(index, 1u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.0);

    // Back to the ordinary view: the frame being filled.
    root.SetDataAccessMode(Mode::DataSetAccess);
    EXPECT_EQ(root.GetDataSize(), 2u);
}

TEST_F(DataSetAdapterTest, DuringReplayTheFullViewShowsEveryPoint)
{
    auto set = MakeSet(Times(0, 9), Values(0, 9));
    FakeDataReplayControl control;
    set->StartDataReplay(&control);
    ZDataSetAdapter ordinary(set.get());
    ZDataSetAdapter full(set.get());
    full.SetDataAccessMode(Mode::FullReplayAccess);
    control.FireTimeUpdated(0.45);

    const unsigned int visible = set->GetDataSize();
    ASSERT_LT(visible, 10u);
    ASSERT_GT(visible, 0u);
    EXPECT_EQ(ordinary.GetDataSize(), visible);
    EXPECT_EQ(full.GetDataSize(), 10u);

    ZDataValue value;
    EXPECT_NE(ordinary.GetDataAtIndex(8, value), Error::NoError);
    EXPECT_EQ(full.GetDataAtIndex(8, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 108.0);
    unsigned int count = 20;
    QVector<ZDataValue> values;
    EXPECT_EQ(full.GetDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(values.size(), 10);
    count = 20;
    EXPECT_EQ(full.GetIndependentDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(values.size(), 10);
    EXPECT_EQ(full.GetIndependentValueAtIndex(9, value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 0.9, 1e-12);
    unsigned int index = NoIndex;
    EXPECT_EQ(full.GetDataByIndependentVar(ZDataValue(0.8), index, value), Error::NoError);
    EXPECT_EQ(index, 8u);

    // The latest value and the index searches see past the replay time too.
    EXPECT_EQ(full.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 109.0);
    EXPECT_EQ(ordinary.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 100.0 + visible - 1);
    EXPECT_EQ(full.GetIndexOfIndependentData(ZDataValue(0.8)), 8u);
    EXPECT_EQ(
        ordinary.GetIndexOfIndependentData(ZDataValue(0.8)), set->GetIndexOfIndependentData(ZDataValue(0.8)));
    EXPECT_EQ(full.GetIndexOfNearestIndependentValue(ZDataValue(0.71), false, true), 7u);
    EXPECT_NE(ordinary.GetIndexOfNearestIndependentValue(ZDataValue(0.71), false, true), 7u);
    set->StopDataReplay();
}

TEST_F(DataSetAdapterTest, ViewsAreMadeOncePerModeAndAnUnknownModeLeavesNone)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ViewProbeAdapter root(set.get());
    ZDataSetReadAccess* ordinary = root.CurrentView();
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->GetAccessMode(), Mode::DataSetAccess);

    root.SetDataAccessMode(Mode::CompletedBufferAccess);
    ZDataSetReadAccess* completed = root.CurrentView();
    root.SetDataAccessMode(Mode::CompletedBufferAccess);
    EXPECT_EQ(root.CurrentView(), completed);
    EXPECT_EQ(completed->GetAccessMode(), Mode::CompletedBufferAccess);
    root.SetDataAccessMode(Mode::DataSetAccess);
    EXPECT_EQ(root.CurrentView(), ordinary);
    root.SetDataAccessMode(Mode::FullReplayAccess);
    EXPECT_EQ(root.CurrentView()->GetAccessMode(), Mode::FullReplayAccess);
    EXPECT_EQ(root.ViewCount(), 3);

    root.SetDataAccessMode(static_cast<Mode::Enum>(3));
    EXPECT_EQ(root.CurrentView(), nullptr);
    ZDataValue value;
    unsigned int size = 9, nonPreview = 9;
    EXPECT_EQ(root.GetDataSize(), 0u);
    EXPECT_EQ(root.GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(root.GetIndexOfNearestIndependentValue(ZDataValue(0.1), false, true), NoIndex);
    root.GetPreviewDataInfo(size, nonPreview);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(nonPreview, 0u);
    // Edits and the range-empty test do not go through a view.
    EXPECT_EQ(root.AppendDataValue(ZDataValue(0.3), ZDataValue(103.0)), Error::NoError);
    EXPECT_EQ(root.ViewCount(), 3);

    root.SetDataAccessMode(Mode::DataSetAccess);
    EXPECT_EQ(root.CurrentView(), ordinary);
    EXPECT_EQ(root.GetDataSize(), 4u);
}

TEST_F(DataSetAdapterTest, AfterTheSetIsDeletedNothingReachesIt)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ZDataSetAdapter root(set.get());
    OutputLog log(root);

    ZData::ZDataSetDeletedEventArgs deleted(set->GetDataSetID(), set.get(), true);
    set->DataSetDeleted.Fire(*set, deleted);

    EXPECT_EQ(root.AppendDataValue(ZDataValue(0.3), ZDataValue(103.0)), Error::NoDataConnection);
    EXPECT_EQ(set->GetDataSize(), 3u);
    ZData::ZDataChangedEventArgs changed(0, 0, Action::Modified);
    set->DataSetValuesChanged.Fire(*set, changed);
    set->DataSetFrameBegin.Fire(*set);
    EXPECT_TRUE(log.Entries().isEmpty());
}

TEST_F(DataSetAdapterTest, DisconnectingEmptiesEveryViewSoTheSetMayGo)
{
    auto set = MakeSet(Times(0, 4), Values(0, 4));
    ZDataSetAdapter root(set.get());
    TestShiftAdapter input(QStringLiteral("input"), 2147483647u, 0.0, ZData::DataAdapterType::DataInput);
    input.AddUpstreamAdapter(&root);
    const Mode::Enum modes[] = { Mode::FullReplayAccess, Mode::CompletedBufferAccess, Mode::DataSetAccess };
    for (Mode::Enum mode : modes)
        root.SetDataAccessMode(mode);

    root.DisconnectFromDataSet();
    root.DisconnectFromDataSet(); // a second time does nothing

    auto expectDefaults = [&]() {
        for (Mode::Enum mode : modes) {
            SCOPED_TRACE(static_cast<int>(mode));
            root.SetDataAccessMode(mode);
            ZDataValue value;
            unsigned int count = 3;
            QVector<ZDataValue> values;
            unsigned int index = 0;
            bool empty = true;
            EXPECT_EQ(input.GetDataSize(), 0u);
            EXPECT_EQ(input.GetNonPreviewDataSize(), 0u);
            EXPECT_EQ(input.GetDataInfo(), nullptr);
            EXPECT_EQ(input.GetDataAtIndex(1, value), Error::NoDataConnection);
            EXPECT_EQ(input.GetDataRangeAtIndex(0, count, values), Error::NoDataConnection);
            EXPECT_EQ(input.GetDataByIndependentVar(ZDataValue(0.1), index, value), Error::NoDataConnection);
            EXPECT_EQ(input.GetCurrentDataValue(value), Error::NoDataConnection);
            EXPECT_EQ(input.GetIndependentValueAtIndex(1, value), Error::NoDataConnection);
            EXPECT_EQ(input.GetIndependentDataRangeAtIndex(0, count, values), Error::NoDataConnection);
            EXPECT_EQ(input.GetIndexOfNearestIndependentValue(ZDataValue(0.1), false, true), NoIndex);
            EXPECT_EQ(input.GetIndexOfIndependentData(ZDataValue(0.1)), NoIndex);
            EXPECT_EQ(input.GetDataRangeEmptyAtIndex(0, count, empty), Error::NoDataConnection);
            EXPECT_EQ(input.AppendDataValue(ZDataValue(1.0), ZDataValue(1.0)), Error::NoDataConnection);
        }
    };
    expectDefaults();
    // The set can now be destroyed while the chain lives on.
    set.reset();
    expectDefaults();
    input.RemoveAdapter();
}

TEST_F(DataSetAdapterTest, DestroyingTheSetFirstLeavesTheAdapterSafe)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ZDataSetAdapter root(set.get());
    root.SetDataAccessMode(Mode::FullReplayAccess);
    root.SetDataAccessMode(Mode::DataSetAccess);
    set.reset();
    EXPECT_EQ(root.GetDataSize(), 0u);
    root.SetDataAccessMode(Mode::FullReplayAccess);
    EXPECT_EQ(root.GetDataSize(), 0u);
}

TEST_F(DataSetAdapterTest, WithoutASetEveryReadAndEditAnswersTheDefaults)
{
    ZDataSetAdapter root(nullptr);
    ZDataValue value(7.0);
    ZStringValue text;
    QVector<ZDataValue> values;
    QVector<ZStringValue> texts;
    unsigned int count = 3;
    unsigned int index = 5;
    bool empty = false;
    ExperimentUID id;

    EXPECT_EQ(root.GetDataInfo(), nullptr);
    EXPECT_EQ(root.GetDataSize(), 0u);
    EXPECT_EQ(root.GetNonPreviewDataSize(), 0u);
    EXPECT_EQ(root.GetIndexOfNearestIndependentValue(value, true, false), NoIndex);
    EXPECT_EQ(root.GetIndexOfIndependentData(value), NoIndex);
    root.TransformAttributeValueOut(value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 7.0);

    const std::vector<Error::Enum> results = {
        root.GetDataAtIndex(0, value),
        root.GetDataAtIndex(0, text),
        root.GetDataRangeAtIndex(0, count, values),
        root.GetDataRangeAtIndex(0, count, texts),
        root.GetDataRangeEmptyAtIndex(0, count, empty),
        root.GetDataByIndependentVar(value, index, value),
        root.GetDataByIndependentVar(value, index, text),
        root.GetCurrentDataValue(value),
        root.GetCurrentDataValue(text),
        root.GetCurrentPreviewDataValue(value),
        root.GetCurrentPreviewDataValue(text),
        root.GetDefaultDataValue(value),
        root.EvaluateAt(value, value),
        root.GetIndependentValueAtIndex(0, value),
        root.GetIndependentDataRangeAtIndex(0, count, values),
        root.GetAbsoluteDataTime(0, value),
        root.SetDataAtIndex(0, value, value),
        root.SetDataAtIndex(0, value, text),
        root.SetDataByOrderedIndependentValue(value, value),
        root.AppendDataValue(value, value),
        root.AppendDataValue(value, text),
        root.AppendDataRange(values, values),
        root.InsertDataAtIndex(0, value, value),
        root.InsertDataAtIndex(0, value, text),
        root.InsertDataRangeAtIndex(0, values, values),
        root.ModifyDataAtIndex(0, value, value),
        root.ModifyDataAtIndex(0, value, text),
        root.ModifyDataRangeAtIndex(0, values, values),
        root.ModifyDependentDataRangeAtIndex(0, values),
        root.ClearDataAtIndex(0),
        root.ClearDataRangeAtIndex(0, 1),
        root.ClearAllData(),
        root.DeleteDataAtIndex(0),
        root.DeleteDataRange(id, 0, 1, true),
        root.RecoverDeletedDataBlock(id),
        root.ExcludeDataRange(id, 0, 1),
        root.IncludeDataRange(id, 0, 1),
        root.ReverseIncludeExcludeTransaction(id),
    };
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], Error::NoDataConnection) << "call " << i;
}

TEST_F(DataSetAdapterTest, DefaultValueAndAttributeTransformAreNotTheSetsToAnswer)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ZDataSetAdapter root(set.get());
    ZDataValue value(5.0);
    EXPECT_EQ(root.GetDefaultDataValue(value), Error::NoDataConnection);
    ZDataValue attributed(ZDataValue::Selected, 5.0);
    root.TransformAttributeValueOut(attributed);
    EXPECT_EQ(attributed.GetFlags(), ZDataValue(ZDataValue::Selected, 5.0).GetFlags());
}

TEST_F(DataSetAdapterTest, ARootTakesNoUpstreamLinkAndLetsGoOfItsDownstreamOne)
{
    auto set = MakeSet(Times(0, 2), Values(0, 2));
    ZDataSetAdapter root(set.get());
    TestRootAdapter other;
    TestShiftAdapter otherTop(QStringLiteral("other"), 10);
    otherTop.AddUpstreamAdapter(&other);
    TestShiftAdapter input(QStringLiteral("input"), 2147483647u);
    input.AddUpstreamAdapter(&root);

    root.AddUpstreamAdapter(&otherTop);
    EXPECT_EQ(root.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(otherTop.GetDownstreamAdapter(), nullptr);
    EXPECT_EQ(otherTop.GetUpstreamAdapter(), &other);

    OutputLog log(input);
    root.RemoveAdapter();
    EXPECT_EQ(input.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(root.GetDownstreamAdapter(), nullptr);
    ZDataValue value;
    EXPECT_EQ(input.GetDataAtIndex(0, value), Error::NoDataConnection);
    // The root still reads its set, but its events no longer reach the input.
    EXPECT_EQ(root.GetDataSize(), 3u);
    root.AppendDataValue(ZDataValue(0.3), ZDataValue(103.0));
    EXPECT_TRUE(log.Entries().isEmpty());
    otherTop.RemoveAdapter();
}

TEST_F(DataSetAdapterTest, DescribesItselfAsAnUncopyableDataSetRoot)
{
    ZDataSetAdapter root(nullptr);
    EXPECT_EQ(root.GetRank(), 0u);
    EXPECT_EQ(root.GetAdapterType(), ZData::DataAdapterType::DataSet);
    EXPECT_EQ(root.CopyAdapter(), nullptr);
    EXPECT_TRUE(root.IsRemovable());
    EXPECT_EQ(root.GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(root.PreservesDataInterval());
    const ZAdapterToken token = root.GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), 0);
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::DataSet);
    EXPECT_EQ(token.GetCode(), 0);
    EXPECT_FALSE(token.GetParameter1().isValid());
    EXPECT_FALSE(token.GetParameter2().isValid());
    EXPECT_FALSE(token.GetParameter3().isValid());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    root.Save(element);
    EXPECT_EQ(element.attributes().count(), 1);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("0"));
}

} // namespace DataSetAdapterTestNs
