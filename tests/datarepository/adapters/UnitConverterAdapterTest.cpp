#include "datarepository/adapters/ZUnitConverterAdapter.h"

#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "doubles/DataReadEvents.h"
#include "doubles/FakeDataInfo.h"
#include "doubles/FakeRepository.h"
#include "doubles/RecordingRootAdapter.h"
#include "doubles/TestDataSource.h"
#include "support/EnglishTexts.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace UnitConverterAdapterTestNs {

using namespace LvTest::ShippedUnits;

using U = ZData::UnitType::Enum;
using Error = ZData::DataError;
using LvTest::ExpectConvertedNear;

// A converter link with a recording root upstream: data stored in °C and
// shown in °F unless a test says otherwise.
class UnitConverterAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        root.independents = { ZDataValue(0.0), ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) };
        root.dependents
            = { ZDataValue(0.0), ZDataValue(100.0), ZDataValue(), ZDataValue(ZDataValue::Selected, -40.0) };
        adapter.AddUpstreamAdapter(&root);
        ASSERT_EQ(adapter.mUnitConverter.SetInUnit(DegC), 0);
        ASSERT_EQ(adapter.mUnitConverter.SetOutUnit(DegF), 0);
    }
    void TearDown() override { adapter.RemoveAdapter(); }

    RecordingRootAdapter root;
    ZUnitConverterAdapter adapter;
};

QVector<ZDataValue> RealValues(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double number : numbers)
        values.append(ZDataValue(number));
    return values;
}

TEST_F(UnitConverterAdapterTest, DescribesItselfAsTheUnitConverterLink)
{
    ZUnitConverterAdapter fresh;
    EXPECT_EQ(fresh.GetRank(), 50u);
    EXPECT_EQ(fresh.GetAdapterType(), ZData::DataAdapterType::UnitConverter);
    EXPECT_EQ(static_cast<int>(fresh.GetDataType()), 0);
    EXPECT_EQ(fresh.mUnitConverter.GetInUnit(), ZData::UnitType::NoUnit);
    EXPECT_EQ(fresh.mUnitConverter.GetOutUnit(), ZData::UnitType::NoUnit);
    EXPECT_TRUE(fresh.IsRemovable());
    EXPECT_EQ(fresh.GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(fresh.PreservesDataInterval());

    const ZAdapterToken token = adapter.GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), 0);
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::UnitConverter);
    EXPECT_EQ(token.GetCode(), 50);
    EXPECT_EQ(token.GetParameter1(), QVariant(static_cast<int>(DegC)));
    EXPECT_EQ(token.GetParameter2(), QVariant(static_cast<int>(DegF)));
}

TEST_F(UnitConverterAdapterTest, NumericReadsComeOutInTheDisplayUnit)
{
    struct Case
    {
        unsigned int index;
        ZDataValue::Kind kind;
        double expected;
        quint32 attributes;
    };
    const Case cases[] = {
        { 0, ZDataValue::RealKind, 32.0, 0 },
        { 1, ZDataValue::RealKind, 212.0, 0 },
        { 2, ZDataValue::EmptyKind, 0.0, 0 }, // empty stays empty
        { 3, ZDataValue::RealKind, -40.0, ZDataValue::Selected },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value;
        EXPECT_EQ(adapter.GetDataAtIndex(c.index, value), Error::NoError);
        EXPECT_EQ(value.GetKind(), c.kind);
        EXPECT_EQ(value.GetAttributes(), c.attributes);
        ExpectConvertedNear(value.GetNumber(), c.expected);
    }

    unsigned int count = 10;
    QVector<ZDataValue> range;
    EXPECT_EQ(adapter.GetDataRangeAtIndex(1, count, range), Error::NoError);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(range.size(), 3);
    ExpectConvertedNear(range[0].GetNumber(), 212.0);
    EXPECT_TRUE(range[1].IsEmpty());
    ExpectConvertedNear(range[2].GetNumber(), -40.0);

    unsigned int index = 0;
    ZDataValue byIndependent;
    EXPECT_EQ(adapter.GetDataByIndependentVar(ZDataValue(1.0), index, byIndependent), Error::NoError);
    EXPECT_EQ(index, 1u);
    ExpectConvertedNear(byIndependent.GetNumber(), 212.0);

    ZDataValue current;
    EXPECT_EQ(adapter.GetCurrentDataValue(current), Error::NoError);
    ExpectConvertedNear(current.GetNumber(), -40.0);

    root.previewValue = ZDataValue(ZDataValue::Preview, 37.0);
    ZDataValue preview;
    EXPECT_EQ(adapter.GetCurrentPreviewDataValue(preview), Error::NoError);
    ExpectConvertedNear(preview.GetNumber(), 98.6);
    EXPECT_EQ(preview.GetAttributes(), ZDataValue::Preview);

    root.evaluated = ZDataValue(-273.15);
    ZDataValue evaluated;
    EXPECT_EQ(adapter.EvaluateAt(ZDataValue(1.5), evaluated), Error::NoError);
    ExpectConvertedNear(evaluated.GetNumber(), -459.67);

    // Changing the display unit changes what every read gives.
    EXPECT_EQ(adapter.mUnitConverter.SetOutUnit(Kelvin), 0);
    ZDataValue kelvin;
    EXPECT_EQ(adapter.GetDataAtIndex(1, kelvin), Error::NoError);
    ExpectConvertedNear(kelvin.GetNumber(), 373.15);
}

TEST_F(UnitConverterAdapterTest, OtherReadsPassThroughUnconverted)
{
    root.texts = { ZStringValue(QStringLiteral("100")) };
    ZStringValue text;
    EXPECT_EQ(adapter.GetDataAtIndex(0, text), Error::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("100"));

    root.defaultValue = ZDataValue(20.0);
    ZDataValue defaultValue;
    EXPECT_EQ(adapter.GetDefaultDataValue(defaultValue), Error::NoError);
    EXPECT_EQ(defaultValue.GetNumber(), 20.0);

    ZDataValue independent;
    EXPECT_EQ(adapter.GetIndependentValueAtIndex(1, independent), Error::NoError);
    EXPECT_EQ(independent.GetNumber(), 1.0);
}

TEST_F(UnitConverterAdapterTest, FailedReadsReturnTheirCodeAndLeaveTheValueUnconverted)
{
    for (Error::Enum failure : { Error::InvalidIndex, Error::NoDataConnection, Error::StorageBufferError }) {
        SCOPED_TRACE(static_cast<int>(failure));
        root.failReadsWith = failure;
        const double untouched = RecordingRootAdapter::FailedReadValue;

        ZDataValue value;
        EXPECT_EQ(adapter.GetDataAtIndex(0, value), failure);
        EXPECT_EQ(value.GetNumber(), untouched);

        unsigned int count = 2;
        QVector<ZDataValue> range;
        EXPECT_EQ(adapter.GetDataRangeAtIndex(0, count, range), failure);
        ASSERT_EQ(range.size(), 2);
        EXPECT_EQ(range[0].GetNumber(), untouched);

        unsigned int index = 0;
        EXPECT_EQ(adapter.GetDataByIndependentVar(ZDataValue(1.0), index, value), failure);
        EXPECT_EQ(value.GetNumber(), untouched);
        EXPECT_EQ(adapter.GetCurrentDataValue(value), failure);
        EXPECT_EQ(value.GetNumber(), untouched);
        EXPECT_EQ(adapter.GetCurrentPreviewDataValue(value), failure);
        EXPECT_EQ(value.GetNumber(), untouched);
        EXPECT_EQ(adapter.EvaluateAt(ZDataValue(1.0), value), failure);
        EXPECT_EQ(value.GetNumber(), untouched);
    }
}

TEST_F(UnitConverterAdapterTest, SearchesAskUpstreamInTheDataUnitAndAttributesAreTransformedFirst)
{
    const ZDataValue asked(212.0);
    EXPECT_EQ(adapter.GetIndexOfNearestIndependentValue(asked, true, false), 7u);
    ExpectConvertedNear(root.nearestAskedFor.GetNumber(), 100.0);
    EXPECT_EQ(asked.GetNumber(), 212.0);

    // Upstream adds 10 in °C, then the sum is shown in °F: 0 → 10 °C → 50 °F.
    root.attributeShift = 10.0;
    ZDataValue attribute(0.0);
    adapter.TransformAttributeValueOut(attribute);
    ExpectConvertedNear(attribute.GetNumber(), 50.0);
}

TEST(UnitConverterAdapterUnlinkedTest, WithoutUpstreamReadsAndEditsReportNoDataConnection)
{
    ASSERT_TRUE(LvTest::LoadShippedUnitTable());
    ZUnitConverterAdapter adapter;
    adapter.mUnitConverter.SetInUnit(DegC);
    adapter.mUnitConverter.SetOutUnit(DegF);

    ZDataValue value(5.0);
    EXPECT_EQ(adapter.GetDataAtIndex(0, value), Error::NoDataConnection);
    unsigned int count = 3;
    QVector<ZDataValue> range;
    EXPECT_EQ(adapter.GetDataRangeAtIndex(0, count, range), Error::NoDataConnection);
    EXPECT_EQ(adapter.GetCurrentDataValue(value), Error::NoDataConnection);
    EXPECT_EQ(adapter.EvaluateAt(ZDataValue(0.0), value), Error::NoDataConnection);
    EXPECT_EQ(adapter.GetIndexOfNearestIndependentValue(ZDataValue(1.0), true, true), 0xFFFFFFFFu);
    EXPECT_EQ(adapter.AppendDataValue(ZDataValue(0.0), ZDataValue(1.0)), Error::NoDataConnection);
    EXPECT_EQ(
        adapter.AppendDataValue(ZDataValue(0.0), ZStringValue(QStringLiteral("1"))), Error::NoDataConnection);
    EXPECT_EQ(adapter.AppendDataRange(RealValues({ 0.0 }), RealValues({ 1.0 })), Error::NoDataConnection);

    // With nothing upstream to transform, the value is still converted.
    ZDataValue attribute(100.0);
    adapter.TransformAttributeValueOut(attribute);
    ExpectConvertedNear(attribute.GetNumber(), 212.0);
}

TEST_F(UnitConverterAdapterTest, NumericWritesGoUpstreamInTheDataUnit)
{
    using Write = std::function<Error::Enum(ZUnitConverterAdapter&, const ZDataValue&, const ZDataValue&)>;
    struct Case
    {
        const char* operation;
        unsigned int index;
        Write write;
    };
    const Case cases[] = {
        { "Set", 2,
            [](ZUnitConverterAdapter& a, const ZDataValue& x, const ZDataValue& y) {
                return a.SetDataAtIndex(2, x, y);
            } },
        { "Append", 0,
            [](ZUnitConverterAdapter& a, const ZDataValue& x, const ZDataValue& y) {
                return a.AppendDataValue(x, y);
            } },
        { "Insert", 1,
            [](ZUnitConverterAdapter& a, const ZDataValue& x, const ZDataValue& y) {
                return a.InsertDataAtIndex(1, x, y);
            } },
        { "Modify", 3,
            [](ZUnitConverterAdapter& a, const ZDataValue& x, const ZDataValue& y) {
                return a.ModifyDataAtIndex(3, x, y);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        root.editResult = Error::NoError;
        const ZDataValue independent(4.5);
        const ZDataValue dependent(ZDataValue::Selected, 212.0);
        EXPECT_EQ(c.write(adapter, independent, dependent), Error::NoError);
        EXPECT_EQ(root.lastEdit.operation, QString::fromLatin1(c.operation));
        EXPECT_EQ(root.lastEdit.index, c.index);
        EXPECT_EQ(root.lastEdit.independent.GetNumber(), 4.5);
        ExpectConvertedNear(root.lastEdit.dependent.GetNumber(), 100.0);
        EXPECT_EQ(root.lastEdit.dependent.GetAttributes(), ZDataValue::Selected);
        EXPECT_EQ(dependent.GetNumber(), 212.0);

        // Empty values stay empty, and the upstream result comes back as it is.
        root.editResult = Error::DataIsReadOnly;
        EXPECT_EQ(c.write(adapter, independent, ZDataValue()), Error::DataIsReadOnly);
        EXPECT_TRUE(root.lastEdit.dependent.IsEmpty());
    }
}

TEST_F(UnitConverterAdapterTest, RangeWritesConvertACopyAndLeaveTheCallersVectorAlone)
{
    const QVector<ZDataValue> independents = RealValues({ 0.0, 1.0, 2.0 });
    QVector<ZDataValue> dependents = RealValues({ 32.0, 212.0, -40.0 });
    dependents.append(ZDataValue());

    EXPECT_EQ(adapter.AppendDataRange(independents, dependents), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("AppendRange"));
    ASSERT_EQ(root.lastEdit.dependentRange.size(), 4);
    ExpectConvertedNear(root.lastEdit.dependentRange[0].GetNumber(), 0.0);
    ExpectConvertedNear(root.lastEdit.dependentRange[1].GetNumber(), 100.0);
    ExpectConvertedNear(root.lastEdit.dependentRange[2].GetNumber(), -40.0);
    EXPECT_TRUE(root.lastEdit.dependentRange[3].IsEmpty());
    EXPECT_EQ(root.lastEdit.independentRange, independents);
    // The caller may retry or keep showing its values: they stay in °F.
    EXPECT_EQ(dependents[1].GetNumber(), 212.0);

    root.editResult = Error::InvalidIndex;
    EXPECT_EQ(adapter.ModifyDataRangeAtIndex(5, independents, dependents), Error::InvalidIndex);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("ModifyRange"));
    EXPECT_EQ(root.lastEdit.index, 5u);
    ExpectConvertedNear(root.lastEdit.dependentRange[1].GetNumber(), 100.0);
    EXPECT_EQ(dependents[1].GetNumber(), 212.0);
}

TEST_F(UnitConverterAdapterTest, OtherWritesPassThroughUnconverted)
{
    const QVector<ZDataValue> independents = RealValues({ 0.0, 1.0 });
    const QVector<ZDataValue> dependents = RealValues({ 32.0, 212.0 });

    EXPECT_EQ(adapter.SetDataByOrderedIndependentValue(ZDataValue(1.0), ZDataValue(212.0)), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("SetOrdered"));
    EXPECT_EQ(root.lastEdit.dependent.GetNumber(), 212.0);

    EXPECT_EQ(adapter.InsertDataRangeAtIndex(1, independents, dependents), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("InsertRange"));
    EXPECT_EQ(root.lastEdit.dependentRange, dependents);

    EXPECT_EQ(adapter.ModifyDependentDataRangeAtIndex(1, dependents), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("ModifyDependentRange"));
    EXPECT_EQ(root.lastEdit.dependentRange, dependents);
}

TEST_F(UnitConverterAdapterTest, WrittenTextsAreConvertedWhenTheyHoldANumber)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    struct Case
    {
        int dataType;
        U in;
        U out;
        const char* text;
        const char* written;
        const char* what;
    };
    const Case cases[] = {
        { 1, DegC, DegF, "212.00", "100.00", "keeps the two decimals typed" },
        { 1, DegC, DegF, "-40", "-40", "negative number without decimals" },
        { 1, Meters, Centimeters, "150.5", "1.505", "more decimals when the converted number needs them" },
        { 3, DegC, DegF, "50", "10", "data type decided from the values converts too" },
        { 1, DegC, DegF, "warm", "warm", "no number: unchanged" },
        { 1, DegC, DegF, "12abc", "12abc", "a number followed by text: unchanged" },
        { 2, DegC, DegF, "212.00", "212.00", "text data: unchanged" },
        { 4, DegC, DegF, "212.00", "212.00", "unknown data type: unchanged" },
        { 1, Ft, Feet, "3.0", "3.0", "equivalent units: unchanged" },
        { 1, DegC, DegC, "3.0", "3.0", "equal units: unchanged" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZUnitConverterAdapter link;
        link.SetDataType(static_cast<ZData::DataType::Enum>(c.dataType));
        link.mUnitConverter.SetInUnit(c.in);
        link.mUnitConverter.SetOutUnit(c.out);
        const ZStringValue written
            = link.ConditionallyConvertStringValueIn(ZStringValue(QString::fromUtf8(c.text)));
        EXPECT_EQ(written.GetText(), QString::fromUtf8(c.written));
        EXPECT_EQ(written.GetFlags() & ZDataValue::KindMask, static_cast<quint32>(ZDataValue::TextKind));
    }

    // Empty and blank texts stay as they are rather than becoming 0 °F in °C.
    adapter.SetDataType(ZData::DataType::Numbers);
    EXPECT_TRUE(adapter.ConditionallyConvertStringValueIn(ZStringValue()).IsEmpty());
    for (const QString& blank : { QString(), QStringLiteral("  "), QStringLiteral("\t") }) {
        SCOPED_TRACE(blank.toStdString());
        EXPECT_EQ(adapter.ConditionallyConvertStringValueIn(ZStringValue(blank)).GetText(), blank);
    }
}

TEST_F(UnitConverterAdapterTest, TextWritesSendTheConvertedTextUpstream)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    adapter.SetDataType(ZData::DataType::Numbers);
    ZStringValue typed(QStringLiteral("212.0"));
    typed.SetFlags(ZDataValue::Selected | ZDataValue::TextKind);

    EXPECT_EQ(adapter.SetDataAtIndex(1, ZDataValue(1.0), typed), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("SetText"));
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("100.0"));
    EXPECT_EQ(root.lastEdit.text.GetAttributes(), ZDataValue::Selected);
    EXPECT_EQ(adapter.AppendDataValue(ZDataValue(5.0), typed), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("AppendText"));
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("100.0"));
    EXPECT_EQ(adapter.InsertDataAtIndex(2, ZDataValue(1.5), typed), Error::NoError);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("InsertText"));
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("100.0"));
    root.editResult = Error::InvalidValue;
    EXPECT_EQ(adapter.ModifyDataAtIndex(3, ZDataValue(3.0), typed), Error::InvalidValue);
    EXPECT_EQ(root.lastEdit.operation, QStringLiteral("ModifyText"));
    EXPECT_EQ(root.lastEdit.index, 3u);
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("100.0"));

    adapter.SetDataType(ZData::DataType::Text);
    root.editResult = Error::NoError;
    EXPECT_EQ(adapter.AppendDataValue(ZDataValue(6.0), typed), Error::NoError);
    EXPECT_EQ(root.lastEdit.text.GetText(), QStringLiteral("212.0"));
}

TEST_F(UnitConverterAdapterTest, WrittenTextsTakeTheNumberFormatOfTheDataSource)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    adapter.mUnitConverter.SetInUnit(Millimeters); // no longer the group of the display unit
    ASSERT_EQ(adapter.mUnitConverter.SetOutUnit(Kilometers), 0);
    adapter.SetDataType(ZData::DataType::Numbers);
    const ZStringValue typed(QStringLiteral("5000"));

    // Without a source, plain digits: no switch to scientific notation.
    const QString plain = adapter.ConditionallyConvertStringValueIn(typed).GetText();
    EXPECT_EQ(plain, QStringLiteral("5000000000"));

    FakeRepository repository;
    TestDataSource source;
    ZNumberFormatter sourceFormat;
    sourceFormat.SetAllowAutoTransitionToScientificNotation(true);
    sourceFormat.SetScientificNotationExponentTransitionThresholds(-3, 6);
    source.SetNumberFormatter(sourceFormat);
    repository.mLive.insert(source.GetDataToken().GetDataSourceID(), &source);
    FakeDataInfo info;
    info.token = source.GetDataToken();
    root.dataInfo = &info;

    ZNumberFormatter expected(source.GetNumberFormatter());
    expected.SetFixedPrecision(0);
    expected.SetNumericValue(5e9);
    const QString formatted = adapter.ConditionallyConvertStringValueIn(typed).GetText();
    EXPECT_EQ(formatted, expected.GetTextualRepresentation());
    EXPECT_NE(formatted, plain);

    // A data set whose source the repository does not know gets the plain form.
    info.token = ZDataToken();
    EXPECT_EQ(adapter.ConditionallyConvertStringValueIn(typed).GetText(), plain);
    root.dataInfo = nullptr;
}

TEST_F(UnitConverterAdapterTest, RelaysTheFourEventsWithItselfAsSender)
{
    DataReadEvents recorder(adapter);
    ZData::ZDataChangedEventArgs changed(1, 3, ZData::DataValueChangeAction::Modified);
    ZData::ZDataStatsEventArgs stats(ZStatisticsInfo(), false);

    root.RaiseChanged(changed);
    root.RaiseBegin();
    root.RaiseEnd();
    root.RaiseStats(stats);

    EXPECT_EQ(recorder.Heard(),
        (QStringList { QStringLiteral("changed 1-3"), QStringLiteral("begin"), QStringLiteral("end"),
            QStringLiteral("stats") }));
    for (ZData::IDataRead* sender : recorder.Senders())
        EXPECT_EQ(sender, static_cast<ZData::IDataRead*>(&adapter));
    ASSERT_EQ(recorder.ArgsOf(QStringLiteral("changed")).size(), 1);
    EXPECT_EQ(recorder.ArgsOf(QStringLiteral("changed")).at(0), &changed);
    ASSERT_EQ(recorder.ArgsOf(QStringLiteral("stats")).size(), 1);
    EXPECT_EQ(recorder.ArgsOf(QStringLiteral("stats")).at(0), &stats);
}

TEST_F(UnitConverterAdapterTest, CopiesKeepRankUnitsAndDataTypeButNoLinks)
{
    adapter.SetDataType(ZData::DataType::Text);
    std::unique_ptr<ZDataAdapter> copy(adapter.CopyAdapter());
    auto* converter = dynamic_cast<ZUnitConverterAdapter*>(copy.get());
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->GetRank(), adapter.GetRank());
    EXPECT_EQ(converter->GetDataType(), ZData::DataType::Text);
    EXPECT_EQ(converter->mUnitConverter.GetInUnit(), DegC);
    EXPECT_EQ(converter->mUnitConverter.GetOutUnit(), DegF);
    EXPECT_EQ(converter->GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(converter->GetDownstreamAdapter(), nullptr);

    ZDataValue value(100.0);
    converter->TransformAttributeValueOut(value);
    ExpectConvertedNear(value.GetNumber(), 212.0);

    ZUnitConverterAdapter reranked;
    reranked.SetRank(60);
    std::unique_ptr<ZDataAdapter> rerankedCopy(reranked.CopyAdapter());
    EXPECT_EQ(rerankedCopy->GetRank(), 60u);
}

TEST_F(UnitConverterAdapterTest, SavedFormKeepsRankAndUnits)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataAdapter"));
    adapter.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("50"));
    EXPECT_EQ(element.attribute(QStringLiteral("ConverterBaseUnit")), QStringLiteral("512"));
    EXPECT_EQ(element.attribute(QStringLiteral("ConverterConverterUnit")), QStringLiteral("513"));

    ZUnitConverterAdapter reopened;
    reopened.Open(element);
    EXPECT_EQ(reopened.GetRank(), 50u);
    EXPECT_EQ(reopened.mUnitConverter.GetInUnit(), DegC);
    EXPECT_EQ(reopened.mUnitConverter.GetOutUnit(), DegF);
    EXPECT_TRUE(reopened.mUnitConverter.IsConverting());

    // Missing or unreadable units read as unit 0; the rank as 0.
    QDomElement bare = document.createElement(QStringLiteral("DataAdapter"));
    bare.setAttribute(QStringLiteral("ConverterConverterUnit"), QStringLiteral("kelvin"));
    ZUnitConverterAdapter fromBare;
    fromBare.Open(bare);
    EXPECT_EQ(fromBare.GetRank(), 0u);
    EXPECT_EQ(fromBare.mUnitConverter.GetInUnit(), ZData::UnitType::Unitless);
    EXPECT_EQ(fromBare.mUnitConverter.GetOutUnit(), ZData::UnitType::Unitless);
    EXPECT_FALSE(fromBare.mUnitConverter.IsConverting());
}

// The converter on a real data set: data recorded in °C, shown in °F.
class UnitConverterOnDataSetTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        set = std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::Run, false, ZData::IndependentVariableType::Time,
            NumberStorage({ 0.0, 0.5, 1.0 }), NumberStorage({ 0.0, 37.0, 100.0 }), nullptr);
        root = std::make_unique<ZDataSetAdapter>(set.get());
        converter.AddUpstreamAdapter(root.get());
        ASSERT_EQ(converter.mUnitConverter.SetInUnit(DegC), 0);
        ASSERT_EQ(converter.mUnitConverter.SetOutUnit(DegF), 0);
    }
    void TearDown() override
    {
        converter.RemoveAdapter();
        LvTest::StorageStagingFixture::TearDown();
    }

    static ZDataCache* NumberStorage(std::initializer_list<double> numbers)
    {
        auto* storage = new ZDataCache(true);
        for (double number : numbers)
            storage->AddData(ZDataValue(number));
        return storage;
    }
    double StoredAt(unsigned int index)
    {
        ZDataValue value;
        EXPECT_EQ(set->GetDataAtIndex(index, value), Error::NoError);
        return value.GetNumber();
    }

    std::unique_ptr<ZDataSet> set;
    std::unique_ptr<ZDataSetAdapter> root;
    ZUnitConverterAdapter converter;
};

TEST_F(UnitConverterOnDataSetTest, ReadsShowTheSetInTheDisplayUnitAndEditsStoreTheDataUnit)
{
    ZDataValue value;
    EXPECT_EQ(converter.GetDataAtIndex(1, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), 98.6);
    unsigned int count = 5;
    QVector<ZDataValue> range;
    EXPECT_EQ(converter.GetDataRangeAtIndex(0, count, range), Error::NoError);
    ASSERT_EQ(range.size(), 3);
    ExpectConvertedNear(range[0].GetNumber(), 32.0);
    ExpectConvertedNear(range[2].GetNumber(), 212.0);
    EXPECT_EQ(converter.GetDataAtIndex(3, value), Error::InvalidIndex);

    DataReadEvents recorder(converter);
    EXPECT_EQ(converter.AppendDataValue(ZDataValue(1.5), ZDataValue(-40.0)), Error::NoError);
    ExpectConvertedNear(StoredAt(3), -40.0);
    EXPECT_EQ(converter.ModifyDataAtIndex(1, ZDataValue(0.5), ZDataValue(50.0)), Error::NoError);
    ExpectConvertedNear(StoredAt(1), 10.0);
    EXPECT_EQ(
        converter.AppendDataRange(RealValues({ 2.0, 2.5 }), RealValues({ 212.0, 32.0 })), Error::NoError);
    ASSERT_EQ(set->GetDataSize(), 6u);
    ExpectConvertedNear(StoredAt(4), 100.0);
    ExpectConvertedNear(StoredAt(5), 0.0);

    // Each change reached the converter's listeners, with the converter as sender.
    ASSERT_GE(recorder.Heard().size(), 3);
    EXPECT_EQ(recorder.Heard().first(), QStringLiteral("changed 3-3"));
    for (ZData::IDataRead* sender : recorder.Senders())
        EXPECT_EQ(sender, static_cast<ZData::IDataRead*>(&converter));

    // Read back through the converter: the values as they were typed.
    EXPECT_EQ(converter.GetCurrentDataValue(value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), 32.0);
    EXPECT_EQ(converter.GetDataAtIndex(1, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), 50.0);
}

} // namespace UnitConverterAdapterTestNs
