#include "datarepository/adapters/ZConstantDataAdapter.h"
#include "datarepository/adapters/ZFrequencyDataSetAdapter.h"
#include "datarepository/adapters/ZIndexDataSetAdapter.h"

#include "doubles/FakeDataRead.h"
#include "doubles/FakeSingleValueSource.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/ScriptedMeasurement.h"
#include "doubles/TestChainAdapters.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataInput.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace RootAdaptersTestNs {

using Error = ZData::DataError;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// The measurement side of the index and frequency roots: three values and
// answers that differ from the chain's defaults wherever the plain fake's
// would not, so a test can tell a forwarded read from a default one.
class MeasurementRead : public FakeDataRead
{
public:
    MeasurementRead() { values = { ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) }; }
    unsigned int GetIndexOfNearestIndependentValue(const ZDataValue&, bool, bool) override { return 1; }
    unsigned int GetIndexOfIndependentData(const ZDataValue&) override { return 1; }
};

// A read answers with a number that shows what came back: an error code, a
// size or an index.
using ReadProbe = std::function<long long(ZDataAdapter&)>;

struct ReadCase
{
    const char* name;
    ReadProbe read;
    long long measurementAnswer; // what the measurement itself answers
    long long defaultAnswer; // what a root without upstream answers
    bool indexForwards;
    bool frequencyForwards;
};

std::vector<ReadCase> MeasurementReadCases()
{
    return {
        { "size", [](ZDataAdapter& a) { return a.GetDataSize(); }, 3, 0, true, true },
        { "non-preview size", [](ZDataAdapter& a) { return a.GetNonPreviewDataSize(); }, 3, 0, true, false },
        { "value at index",
            [](ZDataAdapter& a) {
                ZDataValue value;
                return a.GetDataAtIndex(1, value) == Error::NoError ? value.GetNumber() * 100 : -1;
            },
            200, -1, true, true },
        { "text at index",
            [](ZDataAdapter& a) {
                ZStringValue text;
                return a.GetDataAtIndex(2, text) == Error::NoError ? ZDataValue(text).GetNumber() * 100 : -1;
            },
            300, -1, true, true },
        { "value range",
            [](ZDataAdapter& a) {
                unsigned int count = 5;
                QVector<ZDataValue> values;
                return a.GetDataRangeAtIndex(1, count, values) == Error::NoError ? count : 100 + count;
            },
            2, 105, true, false },
        { "value by independent",
            [](ZDataAdapter& a) {
                unsigned int index = 0;
                ZDataValue value;
                return a.GetDataByIndependentVar(ZDataValue(1.0), index, value);
            },
            Error::ValueNotFound, Error::NoDataConnection, true, true },
        { "text by independent",
            [](ZDataAdapter& a) {
                unsigned int index = 0;
                ZStringValue value;
                return a.GetDataByIndependentVar(ZDataValue(1.0), index, value);
            },
            Error::ValueNotFound, Error::NoDataConnection, true, true },
        { "current value",
            [](ZDataAdapter& a) {
                ZDataValue value;
                return a.GetCurrentDataValue(value) == Error::NoError ? value.GetNumber() * 100 : -1;
            },
            300, -1, true, true },
        { "current text",
            [](ZDataAdapter& a) {
                ZStringValue text;
                return a.GetCurrentDataValue(text);
            },
            Error::NoError, Error::NoDataConnection, true, true },
        { "evaluate",
            [](ZDataAdapter& a) {
                ZDataValue result;
                return a.EvaluateAt(ZDataValue(1.5), result);
            },
            Error::InvalidOperation, Error::NoDataConnection, true, true },
        { "nearest index",
            [](ZDataAdapter& a) { return a.GetIndexOfNearestIndependentValue(ZDataValue(2.0), false, true); },
            1, NoIndex, true, false },
        // Reads no root of these kinds forwards.
        { "index of independent",
            [](ZDataAdapter& a) { return a.GetIndexOfIndependentData(ZDataValue(2.0)); }, 1, NoIndex, false,
            false },
        { "independent value",
            [](ZDataAdapter& a) {
                ZDataValue value;
                return a.GetIndependentValueAtIndex(0, value);
            },
            Error::InvalidIndex, Error::NoDataConnection, false, false },
        { "text range",
            [](ZDataAdapter& a) {
                unsigned int count = 2;
                QVector<ZStringValue> texts;
                return a.GetDataRangeAtIndex(0, count, texts);
            },
            Error::InvalidOperation, Error::NoDataConnection, false, false },
        { "preview value",
            [](ZDataAdapter& a) {
                ZDataValue value;
                return a.GetCurrentPreviewDataValue(value);
            },
            Error::NoError, Error::NoDataConnection, false, false },
        { "absolute time",
            [](ZDataAdapter& a) {
                ZDataValue value;
                return a.GetAbsoluteDataTime(0, value);
            },
            Error::InvalidOperation, Error::NoDataConnection, false, false },
    };
}

// An edit answers its error code.
using EditProbe = std::function<int(ZDataAdapter&)>;

struct EditCase
{
    const char* name;
    EditProbe edit;
    int index; // what the index root answers
    int frequency; // what the frequency root answers
    int constant; // what the constant root answers
};

std::vector<EditCase> StructuralEditCases()
{
    const ZDataValue x(0.0);
    const ZDataValue y(5.0);
    const ZStringValue text(QStringLiteral("5"));
    const QVector<ZDataValue> xs { x };
    const QVector<ZDataValue> ys { y };
    const int refused = Error::InvalidOperation;
    const int unconnected = Error::NoDataConnection;
    return {
        { "append value", [=](ZDataAdapter& a) { return a.AppendDataValue(x, y); }, refused, refused,
            refused },
        { "append text", [=](ZDataAdapter& a) { return a.AppendDataValue(x, text); }, refused, refused,
            refused },
        { "insert value", [=](ZDataAdapter& a) { return a.InsertDataAtIndex(0, x, y); }, refused, refused,
            refused },
        { "insert text", [=](ZDataAdapter& a) { return a.InsertDataAtIndex(0, x, text); }, refused, refused,
            refused },
        { "insert range", [=](ZDataAdapter& a) { return a.InsertDataRangeAtIndex(0, xs, ys); }, refused,
            refused, unconnected },
        { "clear point", [](ZDataAdapter& a) { return a.ClearDataAtIndex(0); }, refused, refused, refused },
        { "delete point", [](ZDataAdapter& a) { return a.DeleteDataAtIndex(0); }, refused, refused, refused },
        { "exclude",
            [](ZDataAdapter& a) {
                ExperimentUID id;
                return a.ExcludeDataRange(id, 0, 0);
            },
            refused, unconnected, refused },
        { "include",
            [](ZDataAdapter& a) {
                ExperimentUID id;
                return a.IncludeDataRange(id, 0, 0);
            },
            refused, unconnected, refused },
        { "reverse exclusion",
            [](ZDataAdapter& a) { return a.ReverseIncludeExcludeTransaction(ExperimentUID()); }, refused,
            unconnected, refused },
        { "append range", [=](ZDataAdapter& a) { return a.AppendDataRange(xs, ys); }, unconnected,
            unconnected, unconnected },
        { "set by independent", [=](ZDataAdapter& a) { return a.SetDataByOrderedIndependentValue(x, y); },
            unconnected, unconnected, unconnected },
        { "modify range", [=](ZDataAdapter& a) { return a.ModifyDataRangeAtIndex(0, xs, ys); }, unconnected,
            unconnected, unconnected },
        { "modify dependent range", [=](ZDataAdapter& a) { return a.ModifyDependentDataRangeAtIndex(0, ys); },
            unconnected, unconnected, unconnected },
        { "clear range", [](ZDataAdapter& a) { return a.ClearDataRangeAtIndex(0, 0); }, unconnected,
            unconnected, unconnected },
        { "clear all", [](ZDataAdapter& a) { return a.ClearAllData(); }, unconnected, unconnected,
            unconnected },
        { "delete range",
            [](ZDataAdapter& a) {
                ExperimentUID id;
                return a.DeleteDataRange(id, 0, 0, true);
            },
            unconnected, unconnected, unconnected },
        { "recover block", [](ZDataAdapter& a) { return a.RecoverDeletedDataBlock(ExperimentUID()); },
            unconnected, unconnected, unconnected },
    };
}

// Point edits, which the index and frequency roots refuse and the constant
// root writes into its source.
std::vector<EditCase> PointEditCases()
{
    const ZDataValue x(0.0);
    const ZDataValue y(5.0);
    const ZStringValue text(QStringLiteral("5"));
    const int refused = Error::InvalidOperation;
    return {
        { "set value", [=](ZDataAdapter& a) { return a.SetDataAtIndex(0, x, y); }, refused, refused,
            Error::NoError },
        { "set text", [=](ZDataAdapter& a) { return a.SetDataAtIndex(0, x, text); }, refused, refused,
            Error::NoError },
        { "modify value", [=](ZDataAdapter& a) { return a.ModifyDataAtIndex(0, x, y); }, refused, refused,
            Error::NoError },
        { "modify text", [=](ZDataAdapter& a) { return a.ModifyDataAtIndex(0, x, text); }, refused, refused,
            Error::NoError },
    };
}

// ---- Index and frequency roots ---------------------------------------------------

TEST(RootAdapters, IndexAndFrequencyRootsForwardOnlyTheirOwnReads)
{
    MeasurementRead measurement;
    ZIndexDataSetAdapter index(&measurement);
    ZFrequencyDataSetAdapter frequency(&measurement);

    for (const ReadCase& c : MeasurementReadCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(index), c.indexForwards ? c.measurementAnswer : c.defaultAnswer) << "index";
        EXPECT_EQ(c.read(frequency), c.frequencyForwards ? c.measurementAnswer : c.defaultAnswer)
            << "frequency";
    }
}

TEST(RootAdapters, ForgettingTheMeasurementLeavesOnlyDefaults)
{
    MeasurementRead measurement;
    ZIndexDataSetAdapter index(&measurement);
    ZFrequencyDataSetAdapter frequency(&measurement);
    index.DisconnectFromDataSet();
    frequency.DisconnectFromDataSet();

    for (const ReadCase& c : MeasurementReadCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(index), c.defaultAnswer) << "index";
        EXPECT_EQ(c.read(frequency), c.defaultAnswer) << "frequency";
    }
    EXPECT_EQ(index.GetDataInfo(), nullptr);
    EXPECT_EQ(measurement.singleReads, 0);
    EXPECT_EQ(measurement.rangeReads, 0);
}

TEST(RootAdapters, IndexAndFrequencyRootsRefuseEveryEdit)
{
    MeasurementRead measurement;
    ZIndexDataSetAdapter index(&measurement);
    ZFrequencyDataSetAdapter frequency(&measurement);

    std::vector<EditCase> cases = StructuralEditCases();
    for (const EditCase& c : PointEditCases())
        cases.push_back(c);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(index), c.index) << "index";
        EXPECT_EQ(c.edit(frequency), c.frequency) << "frequency";
        EXPECT_NE(c.edit(index), Error::NoError);
    }
    EXPECT_EQ(measurement.values.size(), 3);
}

TEST(RootAdapters, EveryRootDescribesItselfAsARemovableUncopiedRoot)
{
    MeasurementRead measurement;
    FakeSingleValueSource source(2.0);
    struct Case
    {
        const char* name;
        std::unique_ptr<ZDataAdapter> adapter;
        ZData::DataAdapterType::Enum type;
    };
    Case cases[] = {
        { "index", std::make_unique<ZIndexDataSetAdapter>(&measurement), ZData::DataAdapterType::DataSet },
        { "frequency", std::make_unique<ZFrequencyDataSetAdapter>(&measurement),
            ZData::DataAdapterType::DataSet },
        { "constant", std::make_unique<ZConstantDataAdapter>(&source), ZData::DataAdapterType::Constant },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataAdapter& adapter = *c.adapter;
        EXPECT_EQ(adapter.GetRank(), 0u);
        EXPECT_EQ(adapter.GetAdapterType(), c.type);
        EXPECT_EQ(adapter.CopyAdapter(), nullptr);
        EXPECT_TRUE(adapter.IsRemovable());
        EXPECT_EQ(adapter.GetAdapterParameterCount(), 0u);
        EXPECT_TRUE(adapter.PreservesDataInterval());

        const ZAdapterToken token = adapter.GetAdapterToken();
        EXPECT_EQ(token.GetOperation(), ZAdapterToken::Operation::None);
        EXPECT_EQ(token.GetAdapterType(), c.type);
        EXPECT_EQ(token.GetCode(), 0);

        // The saved form holds the rank and nothing else.
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Adapter"));
        adapter.Save(element);
        EXPECT_EQ(element.attributes().count(), 1);
        EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("0"));
        element.setAttribute(QStringLiteral("DataAdapterRank"), 4);
        adapter.Open(element);
        EXPECT_EQ(adapter.GetRank(), 4u);
    }
}

TEST(RootAdapters, MeasurementRootsTakeNoUpstreamAndDetachTheirDownstreamLink)
{
    MeasurementRead measurement;
    struct Case
    {
        const char* name;
        std::unique_ptr<ZDataAdapter> root;
    };
    Case cases[] = {
        { "index", std::make_unique<ZIndexDataSetAdapter>(&measurement) },
        { "frequency", std::make_unique<ZFrequencyDataSetAdapter>(&measurement) },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataAdapter& root = *c.root;
        // A would-be upstream link stays with the caller, unlinked.
        root.SetRank(5);
        TestRootAdapter lower(0);
        root.AddUpstreamAdapter(&lower);
        EXPECT_EQ(root.GetUpstreamAdapter(), nullptr);
        EXPECT_EQ(lower.GetDownstreamAdapter(), nullptr);

        TestShiftAdapter link(QStringLiteral("link"), 10, 100.0);
        link.AddUpstreamAdapter(&root);
        ASSERT_EQ(link.GetUpstreamAdapter(), &root);
        ZDataValue value;
        ASSERT_EQ(link.GetDataAtIndex(0, value), Error::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 101.0);

        root.RemoveAdapter();
        EXPECT_EQ(link.GetUpstreamAdapter(), nullptr);
        EXPECT_EQ(root.GetDownstreamAdapter(), nullptr);
        EXPECT_EQ(link.GetDataAtIndex(0, value), Error::NoDataConnection);
    }
}

TEST(RootAdapters, EditsThroughAnIndexOrFrequencyInputAreRefusedAndFrequencyRangesAreNotRead)
{
    MeasurementRead read;
    struct Case
    {
        const char* name;
        ZData::DataSourceType::Enum type;
        ExperimentUID set;
        bool index;
    };
    const Case cases[] = {
        { "index", ZData::DataSourceType::Index, ZData::IndexSetID, true },
        { "frequency", ZData::DataSourceType::Frequency, ZData::FrequencySetID, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingInputOwner owner;
        ScriptedMeasurement measurement(c.type);
        ZDataInput input(&owner);
        ZDataAdapter* root = c.index ? static_cast<ZDataAdapter*>(new ZIndexDataSetAdapter(&read))
                                     : static_cast<ZDataAdapter*>(new ZFrequencyDataSetAdapter(&read));
        measurement.OfferRoot(c.set, root);
        input.ConnectToData(&measurement, c.set, false);
        ASSERT_EQ(input.GetUpstreamAdapter(), root);
        ASSERT_TRUE(input.IsConnectedToData());

        const ZDataValue x(0.0);
        const ZDataValue y(9.0);
        ExperimentUID id;
        EXPECT_NE(input.SetDataAtIndex(0, x, y), Error::NoError);
        EXPECT_NE(input.SetDataAtIndex(0, x, ZStringValue(QStringLiteral("9"))), Error::NoError);
        EXPECT_NE(input.InsertDataAtIndex(1, x, y), Error::NoError);
        EXPECT_NE(input.ClearDataRangeAtIndex(0, 0), Error::NoError);
        EXPECT_NE(input.DeleteDataRange(id, 0, 0, true), Error::NoError);
        EXPECT_NE(input.ModifyDataAtIndex(0, x, y), Error::NoError);
        EXPECT_NE(input.AppendDataValue(x, y), Error::NoError);
        EXPECT_EQ(read.values.size(), 3);

        ZDataValue value;
        ASSERT_EQ(input.GetDataAtIndex(2, value), Error::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
        unsigned int count = 2;
        QVector<ZDataValue> values;
        EXPECT_EQ(
            input.GetDataRangeAtIndex(0, count, values), c.index ? Error::NoError : Error::NoDataConnection);

        // Disconnecting deletes the root (type 1000) with the data connection.
        input.DisconnectFromData();
        EXPECT_EQ(input.GetUpstreamAdapter(), nullptr);
    }
}

// ---- Constant root ---------------------------------------------------------------

TEST(RootAdapters, AConstantReadsAsOnePointAtIndependentZero)
{
    FakeSingleValueSource source(9.81);
    ZConstantDataAdapter constant(&source);

    EXPECT_EQ(constant.GetDataSize(), 1u);
    EXPECT_EQ(constant.GetDataInfo(), nullptr);
    ZDataValue value;
    ASSERT_EQ(constant.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.81);
    EXPECT_EQ(constant.GetDataAtIndex(1, value), Error::InvalidIndex);
    ZStringValue text;
    ASSERT_EQ(constant.GetDataAtIndex(0, text), Error::NoError);
    EXPECT_DOUBLE_EQ(ZDataValue(text).GetNumber(), 9.81);
    EXPECT_EQ(constant.GetDataAtIndex(1, text), Error::InvalidIndex);
    ASSERT_EQ(constant.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.81);

    ASSERT_EQ(constant.GetIndependentValueAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0);
    EXPECT_EQ(constant.GetIndependentValueAtIndex(1, value), Error::InvalidIndex);

    // Range reads hand out the one point whatever count was asked for.
    unsigned int count = 50;
    QVector<ZDataValue> values;
    ASSERT_EQ(constant.GetDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(values.size(), 1);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 9.81);
    count = 50;
    ASSERT_EQ(constant.GetIndependentDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(values.size(), 1);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 0.0);
    EXPECT_EQ(constant.GetDataRangeAtIndex(1, count, values), Error::InvalidIndex);
    EXPECT_EQ(constant.GetIndependentDataRangeAtIndex(1, count, values), Error::InvalidIndex);

    // A point, not a curve: nothing to evaluate or search.
    EXPECT_EQ(constant.EvaluateAt(ZDataValue(0.0), value), Error::InvalidOperation);
    EXPECT_EQ(constant.GetIndexOfNearestIndependentValue(ZDataValue(0.0), false, false), NoIndex);
    EXPECT_EQ(constant.GetIndexOfIndependentData(ZDataValue(0.0)), NoIndex);
}

TEST(RootAdapters, AConstantIsFoundAtIndependentZeroWithinTolerance)
{
    FakeSingleValueSource source(4.0);
    ZConstantDataAdapter constant(&source);
    struct Case
    {
        double independent;
        bool found;
    };
    const Case cases[]
        = { { 0.0, true }, { 1e-10, true }, { -1e-10, true }, { 0.1, false }, { 1e-6, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.independent);
        unsigned int index = 77;
        ZDataValue value;
        EXPECT_EQ(constant.GetDataByIndependentVar(ZDataValue(c.independent), index, value),
            c.found ? Error::NoError : Error::InvalidIndex);
        EXPECT_EQ(index, c.found ? 0u : NoIndex);
        if (c.found) {
            EXPECT_DOUBLE_EQ(value.GetNumber(), 4.0);
        }
        ZStringValue text;
        EXPECT_EQ(constant.GetDataByIndependentVar(ZDataValue(c.independent), index, text),
            c.found ? Error::NoError : Error::InvalidIndex);
    }
    unsigned int index = 0;
    ZDataValue value;
    EXPECT_EQ(constant.GetDataByIndependentVar(ZDataValue(), index, value), Error::InvalidIndex);
}

TEST(RootAdapters, WritingAConstantChecksPlaceEditabilityAndText)
{
    struct Case
    {
        const char* name;
        bool editable;
        unsigned int index;
        QString text;
        int expected;
        double valueAfter;
    };
    const Case cases[] = {
        { "number text", true, 0, QStringLiteral("4.5"), Error::NoError, 4.5 },
        { "letters", true, 0, QStringLiteral("abc"), Error::InvalidValue, 2.0 },
        { "empty text", true, 0, QString(), Error::InvalidValue, 2.0 },
        { "second point", true, 1, QStringLiteral("4.5"), Error::DataIsReadOnly, 2.0 },
        { "second point, bad text", true, 1, QStringLiteral("abc"), Error::DataIsReadOnly, 2.0 },
        { "locked constant", false, 0, QStringLiteral("4.5"), Error::InvalidIndex, 2.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool viaSet : { false, true }) {
            FakeSingleValueSource source(2.0);
            source.mEditable = c.editable;
            ZConstantDataAdapter constant(&source);
            const ZStringValue text(c.text);
            const int result = viaSet ? constant.SetDataAtIndex(c.index, ZDataValue(0.0), text)
                                      : constant.ModifyDataAtIndex(c.index, ZDataValue(0.0), text);
            EXPECT_EQ(result, c.expected);
            EXPECT_DOUBLE_EQ(source.mValue.GetNumber(), c.valueAfter);
        }
    }

    // The number form writes the dependent value; the independent one is ignored.
    FakeSingleValueSource source(2.0);
    ZConstantDataAdapter constant(&source);
    EXPECT_EQ(constant.ModifyDataAtIndex(0, ZDataValue(3.0), ZDataValue(7.0)), Error::NoError);
    EXPECT_DOUBLE_EQ(source.mValue.GetNumber(), 7.0);
    EXPECT_EQ(constant.SetDataAtIndex(1, ZDataValue(0.0), ZDataValue(8.0)), Error::DataIsReadOnly);
    source.mEditable = false;
    EXPECT_EQ(constant.SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(8.0)), Error::InvalidIndex);
    EXPECT_DOUBLE_EQ(source.mValue.GetNumber(), 7.0);
}

TEST(RootAdapters, AConstantRefusesEveryEditThatWouldAddOrRemoveItsPoint)
{
    FakeSingleValueSource source(2.0);
    ZConstantDataAdapter constant(&source);
    for (const EditCase& c : StructuralEditCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(constant), c.constant);
    }
    for (const EditCase& c : PointEditCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(constant), c.constant);
    }
    EXPECT_DOUBLE_EQ(source.mValue.GetNumber(), 5.0);
}

TEST(RootAdapters, AChangedConstantReachesTheInputOwnerOnceAsAModifiedPoint)
{
    RecordingInputOwner owner;
    FakeSingleValueSource source(2.0);
    ZDataInput input(&owner);
    input.ConnectToData(&source, ZData::NullSetID, false);
    ASSERT_NE(input.GetUpstreamAdapter(), nullptr);
    ASSERT_EQ(input.GetUpstreamAdapter()->GetAdapterType(), ZData::DataAdapterType::Constant);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.0);
    owner.lines.clear();

    source.SetDataValue(ZDataValue(3.5));
    EXPECT_EQ(owner.lines, QStringList { QStringLiteral("values 0-0 a3") });
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.5);

    // The same number again is no change.
    source.SetDataValue(ZDataValue(3.5));
    EXPECT_EQ(owner.lines.size(), 1);

    // An edit through the input is one change too.
    EXPECT_EQ(input.ModifyDataAtIndex(0, ZDataValue(0.0), ZStringValue(QStringLiteral("abc"))),
        Error::InvalidValue);
    EXPECT_EQ(owner.lines.size(), 1);
    EXPECT_EQ(input.ModifyDataAtIndex(0, ZDataValue(0.0), ZDataValue(6.0)), Error::NoError);
    EXPECT_EQ(owner.lines.size(), 2);

    input.DisconnectFromData();
    EXPECT_EQ(input.GetUpstreamAdapter(), nullptr);
    EXPECT_FALSE(source.DataValueChangedEvent.HasDelegates());
    input.ConnectToData(nullptr, ZData::NullSetID, false);
}

TEST(RootAdapters, AConstantWhoseSourceIsGoneAnswersNoDataConnection)
{
    auto source = std::make_unique<FakeSingleValueSource>(2.0);
    ZConstantDataAdapter constant(source.get());
    source->FireDeleted();
    EXPECT_EQ(constant.GetDataSource(), nullptr);
    EXPECT_FALSE(source->DataValueChangedEvent.HasDelegates());
    EXPECT_FALSE(source->DataSourceDeletedEvent.HasDelegates());
    source.reset();

    EXPECT_EQ(constant.GetDataSize(), 0u);
    ZDataValue value;
    EXPECT_EQ(constant.GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(constant.GetCurrentDataValue(value), Error::NoDataConnection);
    unsigned int index = 0;
    EXPECT_EQ(constant.GetDataByIndependentVar(ZDataValue(0.0), index, value), Error::NoDataConnection);
    EXPECT_EQ(constant.ModifyDataAtIndex(0, ZDataValue(0.0), ZDataValue(1.0)), Error::NoDataConnection);
    EXPECT_EQ(constant.ModifyDataAtIndex(0, ZDataValue(0.0), ZStringValue(QStringLiteral("1"))),
        Error::NoDataConnection);
}

TEST(RootAdapters, ADeletedConstantAdapterNoLongerListensToItsSource)
{
    FakeSingleValueSource source(2.0);
    {
        ZConstantDataAdapter constant(&source);
        EXPECT_TRUE(source.DataValueChangedEvent.HasDelegates());
        EXPECT_TRUE(source.DataSourceDeletedEvent.HasDelegates());
    }
    EXPECT_FALSE(source.DataValueChangedEvent.HasDelegates());
    EXPECT_FALSE(source.DataSourceDeletedEvent.HasDelegates());
    source.SetDataValue(ZDataValue(3.0));
    source.FireDeleted();

    ZConstantDataAdapter unbound(nullptr);
    EXPECT_EQ(unbound.GetDataSize(), 0u);
}

} // namespace RootAdaptersTestNs
