#include "doubles/DataReadEvents.h"
#include "doubles/TestChainAdapters.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace DataAdapterChainTestNs {

using Type = ZData::DataAdapterType;
using Error = ZData::DataError;

constexpr unsigned int InputRank = 2147483647u;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// The names of the links from the given one to the root, after checking
// that every upstream link is mirrored by a downstream link.
QStringList NamesTowardsRoot(ZDataAdapter* from)
{
    QStringList names;
    for (ZDataAdapter* link = from; link; link = link->GetUpstreamAdapter()) {
        if (link->GetUpstreamAdapter() && link->GetUpstreamAdapter()->GetDownstreamAdapter() != link)
            ADD_FAILURE() << "links out of step below " << link->GetRank();
        auto* named = dynamic_cast<TestShiftAdapter*>(link);
        names.append(named ? named->Name() : QStringLiteral("root"));
    }
    return names;
}

// A chain of test adapters owned by the test: root (0), offset (300) and an
// input-like end (2147483647, type data input), as an input's chain starts.
struct Chain
{
    Chain()
    {
        root->dependents = { ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) };
        root->independents = { ZDataValue(0.0), ZDataValue(0.5), ZDataValue(1.0) };
        input->AddUpstreamAdapter(root.get());
        input->AddUpstreamAdapter(offset.get());
    }
    ~Chain()
    {
        // Links are taken out before they are destroyed, as owners do.
        for (auto& link : extra)
            link->RemoveAdapter();
        offset->RemoveAdapter();
        root->RemoveAdapter();
    }

    TestShiftAdapter* Add(
        const QString& name, unsigned int rank, double shift = 0.0, Type::Enum type = Type::Offset)
    {
        extra.push_back(std::make_unique<TestShiftAdapter>(name, rank, shift, type, &log));
        return extra.back().get();
    }

    QStringList log;
    std::unique_ptr<TestRootAdapter> root = std::make_unique<TestRootAdapter>();
    std::unique_ptr<TestShiftAdapter> offset
        = std::make_unique<TestShiftAdapter>(QStringLiteral("offset"), 300, 100.0, Type::Offset, &log);
    std::unique_ptr<TestShiftAdapter> input
        = std::make_unique<TestShiftAdapter>(QStringLiteral("input"), InputRank, 0.0, Type::DataInput, &log);
    std::vector<std::unique_ptr<TestShiftAdapter>> extra;
};

QStringList gMessages;

void CaptureChainMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gMessages.append(message);
}

TEST(DataAdapterChainTest, AdaptersLandInRankOrderWhereverTheyAreAdded)
{
    Chain chain;
    EXPECT_EQ(NamesTowardsRoot(chain.input.get()), (QStringList { "input", "offset", "root" }));

    // Rank 50 goes between the offset and the root; a second rank 50 goes
    // downstream of the first; rank 10 goes next to the root.
    chain.input->AddUpstreamAdapter(chain.Add("units-a", 50));
    EXPECT_EQ(NamesTowardsRoot(chain.input.get()), (QStringList { "input", "offset", "units-a", "root" }));
    chain.input->AddUpstreamAdapter(chain.Add("units-b", 50));
    EXPECT_EQ(NamesTowardsRoot(chain.input.get()),
        (QStringList { "input", "offset", "units-b", "units-a", "root" }));
    chain.input->AddUpstreamAdapter(chain.Add("selection", 10));
    EXPECT_EQ(NamesTowardsRoot(chain.input.get()),
        (QStringList { "input", "offset", "units-b", "units-a", "selection", "root" }));

    // Added from the root's side, a link walks downstream to its place too.
    chain.root->AddDownstreamAdapter(chain.Add("smooth", 49));
    chain.root->AddDownstreamAdapter(chain.Add("quick", 75));
    EXPECT_EQ(NamesTowardsRoot(chain.input.get()),
        (QStringList { "input", "offset", "quick", "units-b", "units-a", "smooth", "selection", "root" }));
    EXPECT_EQ(chain.input->GetLastAdapter(true), chain.root.get());
    EXPECT_EQ(chain.root->GetLastAdapter(false), chain.input.get());
}

TEST(DataAdapterChainTest, AddingDownstreamOfTheLastLinkAppendsWhateverTheRank)
{
    TestRootAdapter root(20);
    TestShiftAdapter low(QStringLiteral("low"), 5);
    root.AddDownstreamAdapter(&low);
    EXPECT_EQ(low.GetUpstreamAdapter(), &root);
    EXPECT_EQ(root.GetDownstreamAdapter(), &low);
    low.RemoveAdapter();
}

TEST(DataAdapterChainTest, UpstreamLinkOfEqualOrHigherRankIsRefusedAndLogged)
{
    struct Case
    {
        unsigned int rank;
        const char* message;
    };
    const Case cases[] = {
        { 300, "ERROR: ZDataAdapter::AddUpstreamAdapter: my pri = 300d, added pri = 300d" },
        { 400, "ERROR: ZDataAdapter::AddUpstreamAdapter: my pri = 300d, added pri = 400d" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        Chain chain;
        TestShiftAdapter refused(QStringLiteral("refused"), c.rank);
        gMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CaptureChainMessages);
        chain.offset->AddUpstreamAdapter(&refused);
        qInstallMessageHandler(previous);

        EXPECT_EQ(gMessages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_EQ(NamesTowardsRoot(chain.input.get()), (QStringList { "input", "offset", "root" }));
        EXPECT_EQ(refused.GetUpstreamAdapter(), nullptr);
        EXPECT_EQ(refused.GetDownstreamAdapter(), nullptr);
    }
}

TEST(DataAdapterChainTest, UpstreamLinkOfALinkWithoutUpstreamBecomesTheRoot)
{
    TestShiftAdapter end(QStringLiteral("end"), 300);
    TestShiftAdapter first(QStringLiteral("first"), 200);
    end.AddUpstreamAdapter(&first);
    EXPECT_EQ(end.GetUpstreamAdapter(), &first);
    EXPECT_EQ(first.GetDownstreamAdapter(), &end);
    end.AddUpstreamAdapter(nullptr);
    EXPECT_EQ(end.GetUpstreamAdapter(), &first);
    first.RemoveAdapter();
}

TEST(DataAdapterChainTest, ReadsTravelUpstreamThroughEveryTransformingLink)
{
    Chain chain;
    chain.input->AddUpstreamAdapter(chain.Add("units", 50, 10.0));

    ZDataValue value;
    EXPECT_EQ(chain.input->GetDataAtIndex(1, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 112.0);

    unsigned int count = 10;
    QVector<ZDataValue> values;
    EXPECT_EQ(chain.input->GetDataRangeAtIndex(1, count, values), Error::NoError);
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(values.size(), 2);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 112.0);
    EXPECT_DOUBLE_EQ(values[1].GetNumber(), 113.0);

    // Reads no link transforms come straight from the root.
    EXPECT_EQ(chain.input->GetDataSize(), 3u);
    EXPECT_EQ(chain.input->GetIndependentValueAtIndex(2, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
    // The root's errors come back unchanged.
    EXPECT_EQ(chain.input->GetDataAtIndex(7, value), Error::InvalidIndex);
}

TEST(DataAdapterChainTest, EditsTravelUpstreamAndEachLinkMayTransformThem)
{
    Chain chain;
    chain.input->AddUpstreamAdapter(chain.Add("units", 50, 10.0));

    EXPECT_EQ(chain.input->AppendDataValue(ZDataValue(1.5), ZDataValue(115.0)), Error::NoError);
    ASSERT_EQ(chain.root->dependents.size(), 4);
    EXPECT_DOUBLE_EQ(chain.root->dependents.last().GetNumber(), 5.0);
    EXPECT_DOUBLE_EQ(chain.root->independents.last().GetNumber(), 1.5);

    EXPECT_EQ(chain.input->ModifyDataAtIndex(0, ZDataValue(0.0), ZDataValue(150.0)), Error::NoError);
    EXPECT_DOUBLE_EQ(chain.root->dependents.first().GetNumber(), 40.0);
    EXPECT_EQ(chain.input->ModifyDataAtIndex(9, ZDataValue(0.0), ZDataValue(150.0)), Error::InvalidIndex);

    // An edit the root does not take answers with the base's result.
    EXPECT_EQ(chain.input->ClearAllData(), Error::NoDataConnection);
}

TEST(DataAdapterChainTest, LinkWithoutUpstreamAnswersEveryCallWithTheDefaults)
{
    TestShiftAdapter lone(QStringLiteral("lone"), 300);
    ZDataValue value(7.0);
    ZStringValue text;
    QVector<ZDataValue> values;
    QVector<ZStringValue> texts;
    unsigned int count = 3;
    unsigned int index = 5;
    bool empty = false;
    ExperimentUID id;

    EXPECT_EQ(lone.GetDataInfo(), nullptr);
    EXPECT_EQ(lone.GetDataSize(), 0u);
    EXPECT_EQ(lone.GetNonPreviewDataSize(), 0u);
    unsigned int size = 9, nonPreview = 9;
    lone.GetPreviewDataInfo(size, nonPreview);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(nonPreview, 0u);
    EXPECT_EQ(lone.GetIndexOfNearestIndependentValue(value, true, false), NoIndex);
    EXPECT_EQ(lone.GetIndexOfIndependentData(value), NoIndex);
    lone.TransformAttributeValueOut(value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 7.0);

    const std::vector<Error::Enum> reads = {
        lone.GetDataAtIndex(0, value),
        lone.GetDataAtIndex(0, text),
        lone.GetDataRangeAtIndex(0, count, values),
        lone.GetDataRangeAtIndex(0, count, texts),
        lone.GetDataRangeEmptyAtIndex(0, count, empty),
        lone.GetDataByIndependentVar(value, index, value),
        lone.GetDataByIndependentVar(value, index, text),
        lone.GetCurrentDataValue(value),
        lone.GetCurrentDataValue(text),
        lone.GetCurrentPreviewDataValue(value),
        lone.GetCurrentPreviewDataValue(text),
        lone.GetDefaultDataValue(value),
        lone.EvaluateAt(value, value),
        lone.GetIndependentValueAtIndex(0, value),
        lone.GetIndependentDataRangeAtIndex(0, count, values),
        lone.GetAbsoluteDataTime(0, value),
    };
    for (size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i], Error::NoDataConnection) << "read " << i;

    const std::vector<Error::Enum> edits = {
        lone.SetDataAtIndex(0, value, value),
        lone.SetDataAtIndex(0, value, text),
        lone.SetDataByOrderedIndependentValue(value, value),
        lone.AppendDataValue(value, value),
        lone.AppendDataValue(value, text),
        lone.AppendDataRange(values, values),
        lone.InsertDataAtIndex(0, value, value),
        lone.InsertDataAtIndex(0, value, text),
        lone.InsertDataRangeAtIndex(0, values, values),
        lone.ModifyDataAtIndex(0, value, value),
        lone.ModifyDataAtIndex(0, value, text),
        lone.ModifyDataRangeAtIndex(0, values, values),
        lone.ModifyDependentDataRangeAtIndex(0, values),
        lone.ClearDataAtIndex(0),
        lone.ClearDataRangeAtIndex(0, 1),
        lone.ClearAllData(),
        lone.DeleteDataAtIndex(0),
        lone.DeleteDataRange(id, 0, 1, true),
        lone.RecoverDeletedDataBlock(id),
        lone.ExcludeDataRange(id, 0, 1),
        lone.IncludeDataRange(id, 0, 1),
        lone.ReverseIncludeExcludeTransaction(id),
    };
    for (size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(edits[i], Error::NoDataConnection) << "edit " << i;
}

TEST(DataAdapterChainTest, EventsReachTheInputsListenersOnceAfterEveryLinkOnTheWay)
{
    Chain chain;
    chain.input->AddUpstreamAdapter(chain.Add("units", 50));
    DataReadEvents listener(*chain.input, &chain.log, QStringLiteral("listener "));

    ZData::ZDataChangedEventArgs changed(4, 6, ZData::DataValueChangeAction::Modified);
    chain.root->RaiseChanged(changed);
    chain.root->RaiseBegin();
    chain.root->RaiseEnd();
    ZData::ZDataStatsEventArgs stats(ZStatisticsInfo(), false);
    chain.root->RaiseStats(stats);

    EXPECT_EQ(chain.log,
        (QStringList { "units changed", "offset changed", "input changed", "listener changed 4-6",
            "units begin", "offset begin", "input begin", "listener begin", "units end", "offset end",
            "input end", "listener end", "units stats", "offset stats", "input stats", "listener stats" }));
    // The input is the sender and the arguments are the root's own objects.
    for (ZData::IDataRead* sender : listener.Senders())
        EXPECT_EQ(sender, static_cast<ZData::IDataRead*>(chain.input.get()));
    ASSERT_EQ(listener.ArgsOf(QStringLiteral("changed")).size(), 1);
    EXPECT_EQ(listener.ArgsOf(QStringLiteral("changed")).at(0), &changed);
    ASSERT_EQ(listener.ArgsOf(QStringLiteral("stats")).size(), 1);
    EXPECT_EQ(listener.ArgsOf(QStringLiteral("stats")).at(0), &stats);

    // An edit through the chain comes back as the root's change event.
    chain.log.clear();
    chain.input->AppendDataValue(ZDataValue(2.0), ZDataValue(9.0));
    EXPECT_EQ(chain.log,
        (QStringList { "units changed", "offset changed", "input changed", "listener changed 3-3" }));
}

TEST(DataAdapterChainTest, RemovingAMiddleLinkJoinsItsNeighbours)
{
    Chain chain;
    TestShiftAdapter* units = chain.Add("units", 50, 10.0);
    chain.input->AddUpstreamAdapter(units);
    units->RemoveAdapter();

    EXPECT_EQ(NamesTowardsRoot(chain.input.get()), (QStringList { "input", "offset", "root" }));
    EXPECT_EQ(units->GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(units->GetDownstreamAdapter(), nullptr);
    ZDataValue value;
    EXPECT_EQ(units->GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(chain.input->GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 101.0);

    // The offset now hears the root directly; the removed link hears nothing.
    ZData::ZDataChangedEventArgs changed(0, 0, ZData::DataValueChangeAction::Modified);
    chain.root->RaiseChanged(changed);
    EXPECT_EQ(chain.log, (QStringList { "offset changed", "input changed" }));

    // A removed link can be deleted while the chain goes on working.
    chain.extra.clear();
    chain.log.clear();
    chain.root->RaiseChanged(changed);
    EXPECT_EQ(chain.log, (QStringList { "offset changed", "input changed" }));
}

TEST(DataAdapterChainTest, RemovingTheRootLeavesTheChainWithoutData)
{
    Chain chain;
    chain.root->RemoveAdapter();
    ZDataValue value;
    EXPECT_EQ(chain.offset->GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(chain.input->GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(chain.input->GetDataSize(), 0u);
    EXPECT_EQ(chain.input->AppendDataValue(ZDataValue(0.0), ZDataValue(1.0)), Error::NoDataConnection);

    // The root's events no longer reach the chain.
    ZData::ZDataChangedEventArgs changed(0, 0, ZData::DataValueChangeAction::Modified);
    chain.root->RaiseChanged(changed);
    EXPECT_TRUE(chain.log.isEmpty());
}

TEST(DataAdapterChainTest, InsertingAnotherUpstreamDropsTheFormerOnesEvents)
{
    QStringList log;
    TestRootAdapter first;
    TestRootAdapter second;
    TestShiftAdapter link(QStringLiteral("link"), 10, 0.0, Type::Offset, &log);
    link.InsertAdapter(&first);
    link.InsertAdapter(&second);

    ZData::ZDataChangedEventArgs changed(0, 0, ZData::DataValueChangeAction::Modified);
    first.RaiseChanged(changed);
    EXPECT_TRUE(log.isEmpty());
    second.RaiseChanged(changed);
    EXPECT_EQ(log, QStringList { "link changed" });
    link.RemoveAdapter();
}

TEST(DataAdapterChainTest, FindsLinksByTypeInEitherDirection)
{
    Chain chain;
    TestShiftAdapter* units = chain.Add("units", 50, 0.0, Type::UnitConverter);
    chain.input->AddUpstreamAdapter(units);

    struct Case
    {
        ZDataAdapter* from;
        Type::Enum type;
        bool towardsRoot;
        ZDataAdapter* found;
    };
    const Case cases[] = {
        { chain.root.get(), Type::DataInput, false, chain.input.get() },
        { units, Type::DataInput, false, chain.input.get() },
        { chain.input.get(), Type::DataInput, false, chain.input.get() },
        { chain.input.get(), Type::DataSet, true, chain.root.get() },
        { chain.input.get(), Type::UnitConverter, true, units },
        { chain.offset.get(), Type::UnitConverter, false, nullptr },
        { chain.input.get(), Type::Smooth, true, nullptr },
        { chain.root.get(), Type::Smooth, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(c.from->FindDataAdapter(c.type, c.towardsRoot), c.found);
    }
    EXPECT_EQ(units->GetLastAdapter(true), chain.root.get());
    EXPECT_EQ(units->GetLastAdapter(false), chain.input.get());
}

TEST(DataAdapterChainTest, RankChangesOnlyWhileUnlinked)
{
    Chain chain;
    chain.offset->SetRank(20);
    EXPECT_EQ(chain.offset->GetRank(), 300u);
    chain.root->SetRank(5);
    EXPECT_EQ(chain.root->GetRank(), 0u);
    chain.input->SetRank(1);
    EXPECT_EQ(chain.input->GetRank(), InputRank);

    TestShiftAdapter lone(QStringLiteral("lone"), 300);
    lone.SetRank(20);
    EXPECT_EQ(lone.GetRank(), 20u);
}

TEST(DataAdapterChainTest, RankIsSavedAndOpened)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    TestShiftAdapter saved(QStringLiteral("saved"), 300);
    saved.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("300"));

    // Open sets the rank even on a linked adapter; a missing or unreadable
    // attribute gives rank 0.
    Chain chain;
    struct Case
    {
        const char* text;
        unsigned int rank;
    };
    const Case cases[]
        = { { "75", 75 }, { "2147483647", InputRank }, { "abc", 0 }, { "", 0 }, { nullptr, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        QDomElement opened = document.createElement(QStringLiteral("Adapter"));
        if (c.text)
            opened.setAttribute(QStringLiteral("DataAdapterRank"), QString::fromLatin1(c.text));
        chain.offset->SetRank(1); // ignored: linked
        chain.offset->Open(opened);
        EXPECT_EQ(chain.offset->GetRank(), c.rank);
    }
}

} // namespace DataAdapterChainTestNs
