#include "datarepository/adapters/ZQuickCalcAdapter.h"

#include "doubles/RecordingRootAdapter.h"
#include "support/EnglishTexts.h"

#include "base/text/ZResourceManager.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZQuickCalcProcessor.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace QuickCalcAdapterTestNs {

using Error = ZData::DataError;
using QC = ZData::QuickCalcType;
const double TwoPi = 6.283185307179586;

// A quick-calculation link of one type over a recording root.
struct Chain
{
    explicit Chain(QC::Enum type)
        : adapter(75, type)
    {
        adapter.AddUpstreamAdapter(&root);
    }
    ~Chain() { adapter.RemoveAdapter(); }

    ZDataValue Read(const ZDataValue& stored)
    {
        root.dependents = { stored };
        ZDataValue value;
        lastResult = adapter.GetDataAtIndex(0, value);
        return value;
    }
    ZDataValue Write(const ZDataValue& shown)
    {
        adapter.AppendDataValue(ZDataValue(1.0), shown);
        return root.lastEdit.dependent;
    }

    RecordingRootAdapter root;
    ZQuickCalcAdapter adapter;
    Error::Enum lastResult = Error::NoError;
};

TEST(QuickCalcAdapterTest, ReadsAndWritesThroughEachFunction)
{
    struct Case
    {
        QC::Enum type;
        double stored;
        double shown;
        double written;
        double storedBack;
    };
    const Case cases[] = {
        { QC::Squared, 3.0, 9.0, 9.0, 3.0 },
        { QC::Squared, -3.0, 9.0, 16.0, 4.0 },
        { QC::Cubed, 2.0, 8.0, -27.0, -3.0 },
        { QC::SquareRoot, 16.0, 4.0, 5.0, 25.0 },
        { QC::Inverse, 4.0, 0.25, 0.5, 2.0 },
        { QC::InverseSquared, 2.0, 0.25, 0.25, 2.0 },
        { QC::Negate, 2.5, -2.5, -7.0, 7.0 },
        { QC::NaturalLog, std::exp(2.0), 2.0, 1.0, std::exp(1.0) },
        { QC::StressStrainForceCalibration, 3.0, 15.0, 10.0, 2.0 },
        { QC::StressStrainPositionCalibration, TwoPi, 1.0, 1.0, TwoPi },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, stored %2").arg(int(c.type)).arg(c.stored).toStdString());
        Chain chain(c.type);
        const ZDataValue shown = chain.Read(ZDataValue(c.stored));
        EXPECT_EQ(chain.lastResult, Error::NoError);
        EXPECT_NEAR(shown.GetNumber(), c.shown, 1e-12);
        const ZDataValue stored = chain.Write(ZDataValue(c.written));
        EXPECT_NEAR(stored.GetNumber(), c.storedBack, 1e-12);
        EXPECT_DOUBLE_EQ(chain.root.lastEdit.independent.GetNumber(), 1.0);
    }
}

TEST(QuickCalcAdapterTest, SquareRootKeepsTheSignOfAValueWritten)
{
    Chain chain(QC::SquareRoot);
    const ZDataValue stored = chain.Write(ZDataValue(-9.0));
    EXPECT_DOUBLE_EQ(stored.GetNumber(), 81.0);
    EXPECT_TRUE(stored.GetFlags() & ZDataValue::NegativeRoot);
    EXPECT_DOUBLE_EQ(chain.Read(stored).GetNumber(), -9.0);

    // A value read back negative, changed to a positive number and written
    // again, must read back positive.
    ZDataValue edited = chain.Read(stored);
    edited = 4.0;
    const ZDataValue restored = chain.Write(edited);
    EXPECT_DOUBLE_EQ(restored.GetNumber(), 16.0);
    EXPECT_FALSE(restored.GetFlags() & ZDataValue::NegativeRoot);
    EXPECT_DOUBLE_EQ(chain.Read(restored).GetNumber(), 4.0);
}

TEST(QuickCalcAdapterTest, ValuesThatAreNoNumbersPassEveryProcessorUnchanged)
{
    ZDataValue nan(std::numeric_limits<double>::quiet_NaN());
    ZDataValue marked(0x10000000u, 5.0);
    for (int type : { 1, 2, 3, 4, 5, 6, 7, 9, 10 }) {
        SCOPED_TRACE(type);
        std::unique_ptr<ZQuickCalcProcessor> processor(ZQuickCalcAdapter::CreateProcessor(QC::Enum(type)));
        EXPECT_EQ(processor->GetQuickCalcType(), type);
        for (const ZDataValue& input : { ZDataValue(), nan, marked }) {
            ZDataValue read(input);
            ZDataValue written(input);
            EXPECT_EQ(processor->ProcessData(read), Error::NoError);
            EXPECT_EQ(processor->ProcessInverseData(written), Error::NoError);
            for (const ZDataValue& out : { read, written }) {
                EXPECT_EQ(out.GetFlags(), input.GetFlags());
                EXPECT_EQ(std::isnan(out.GetNumber()), std::isnan(input.GetNumber()));
                if (!std::isnan(input.GetNumber())) {
                    EXPECT_EQ(out.GetNumber(), input.GetNumber());
                }
            }
        }
    }
}

TEST(QuickCalcAdapterTest, EdgeValuesFollowTheValueArithmetic)
{
    ZDataValue imaginary(3.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);

    Chain inverse(QC::Inverse);
    EXPECT_TRUE(std::isinf(inverse.Read(ZDataValue(0.0)).GetNumber()));
    Chain log(QC::NaturalLog);
    EXPECT_TRUE(log.Read(ZDataValue(-1.0)).IsEmpty());
    EXPECT_EQ(log.lastResult, Error::NoError);
    // Only the squaring reads take imaginary values: (3i)² = −9.
    Chain squared(QC::Squared);
    EXPECT_DOUBLE_EQ(squared.Read(imaginary).GetNumber(), -9.0);
    Chain inverseSquared(QC::InverseSquared);
    EXPECT_DOUBLE_EQ(inverseSquared.Read(imaginary).GetNumber(), -1.0 / 9.0);
    Chain cubed(QC::Cubed);
    const ZDataValue untouched = cubed.Read(imaginary);
    EXPECT_TRUE(untouched.IsImaginary());
    EXPECT_DOUBLE_EQ(untouched.GetNumber(), 3.0);
    // Attribute bits travel with the value.
    EXPECT_TRUE(squared.Read(ZDataValue(ZDataValue::Selected, 2.0)).GetFlags() & ZDataValue::Selected);
}

TEST(QuickCalcAdapterTest, AnUnknownTypeAnswersInvalidValueToSingleReadsOnly)
{
    for (int type : { 0, 8, 11 }) {
        SCOPED_TRACE(type);
        Chain chain { QC::Enum(type) };
        chain.root.dependents = { ZDataValue(2.0), ZDataValue(3.0) };
        chain.root.independents = { ZDataValue(0.0), ZDataValue(1.0) };
        ZDataValue value;
        unsigned int index = 0;
        EXPECT_EQ(chain.adapter.GetDataAtIndex(0, value), Error::InvalidValue);
        EXPECT_EQ(chain.adapter.GetCurrentDataValue(value), Error::InvalidValue);
        EXPECT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(1.0), index, value), Error::InvalidValue);
        EXPECT_EQ(chain.adapter.EvaluateAt(ZDataValue(1.0), value), Error::InvalidValue);
        unsigned int count = 2;
        QVector<ZDataValue> values;
        EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
        ASSERT_EQ(values.size(), 2);
        EXPECT_DOUBLE_EQ(values[0].GetNumber(), 2.0);
        EXPECT_DOUBLE_EQ(values[1].GetNumber(), 3.0);
        // Writes still go upstream, unchanged.
        EXPECT_DOUBLE_EQ(chain.Write(ZDataValue(5.0)).GetNumber(), 5.0);
    }
}

TEST(QuickCalcAdapterTest, OpenedWithATypeOutsideTheTableAnswersLikeAnUnknownType)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    element.setAttribute(QStringLiteral("DataAdapterRank"), QStringLiteral("75"));
    element.setAttribute(QStringLiteral("QuickCalcType"), QStringLiteral("8"));
    Chain chain(QC::Squared);
    chain.adapter.Open(element);
    EXPECT_EQ(chain.adapter.GetQuickCalcType(), 8);
    EXPECT_EQ(chain.adapter.GetAdapterToken().GetParameter1(), QVariant(8));
    chain.Read(ZDataValue(3.0));
    EXPECT_EQ(chain.lastResult, Error::InvalidValue);

    // Missing type: 0.
    element.removeAttribute(QStringLiteral("QuickCalcType"));
    chain.adapter.SetAdapterParameter1(QVariant(1));
    chain.adapter.Open(element);
    EXPECT_EQ(chain.adapter.GetQuickCalcType(), 0);
}

TEST(QuickCalcAdapterTest, RangesAndOtherReadsGoThroughTheFunction)
{
    Chain chain(QC::Squared);
    chain.root.dependents = { ZDataValue(1.0), ZDataValue(), ZDataValue(-3.0) };
    chain.root.independents = { ZDataValue(10.0), ZDataValue(11.0), ZDataValue(12.0) };
    chain.root.evaluated = ZDataValue(5.0);
    chain.root.attributeShift = 1.0;

    unsigned int count = 3;
    QVector<ZDataValue> values;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 3);
    EXPECT_DOUBLE_EQ(values[0].GetNumber(), 1.0);
    EXPECT_TRUE(values[1].IsEmpty());
    EXPECT_DOUBLE_EQ(values[2].GetNumber(), 9.0);

    ZDataValue value;
    unsigned int index = 0;
    ASSERT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(12.0), index, value), Error::NoError);
    EXPECT_EQ(index, 2u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.0);
    ASSERT_EQ(chain.adapter.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.0);
    ASSERT_EQ(chain.adapter.EvaluateAt(ZDataValue(0.5), value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 25.0);
    // Upstream transforms first: (2 + 1)² = 9.
    ZDataValue attribute(2.0);
    chain.adapter.TransformAttributeValueOut(attribute);
    EXPECT_DOUBLE_EQ(attribute.GetNumber(), 9.0);

    chain.root.failReadsWith = Error::StorageBufferError;
    EXPECT_EQ(chain.adapter.GetDataAtIndex(0, value), Error::StorageBufferError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), RecordingRootAdapter::FailedReadValue);
    EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(0, count, values), Error::StorageBufferError);

    ZQuickCalcAdapter alone(75, QC::Squared);
    EXPECT_EQ(alone.GetDataAtIndex(0, value), Error::NoDataConnection);
    EXPECT_EQ(alone.AppendDataValue(ZDataValue(0.0), ZDataValue(1.0)), Error::NoDataConnection);
}

TEST(QuickCalcAdapterTest, RangeWritesStoreTheInverseAndLeaveTheCallersValues)
{
    Chain chain(QC::Squared);
    const QVector<ZDataValue> independents { ZDataValue(0.0), ZDataValue(1.0) };
    const QVector<ZDataValue> shown { ZDataValue(4.0), ZDataValue(9.0) };

    struct Case
    {
        const char* operation;
        std::function<Error::Enum(const QVector<ZDataValue>&)> write;
    };
    const Case cases[] = {
        { "AppendRange",
            [&](const QVector<ZDataValue>& d) { return chain.adapter.AppendDataRange(independents, d); } },
        { "InsertRange",
            [&](const QVector<ZDataValue>& d) {
                return chain.adapter.InsertDataRangeAtIndex(1, independents, d);
            } },
        { "ModifyRange",
            [&](const QVector<ZDataValue>& d) {
                return chain.adapter.ModifyDataRangeAtIndex(1, independents, d);
            } },
        { "ModifyDependentRange",
            [&](const QVector<ZDataValue>& d) {
                return chain.adapter.ModifyDependentDataRangeAtIndex(1, d);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        QVector<ZDataValue> mine(shown);
        EXPECT_EQ(c.write(mine), Error::NoError);
        EXPECT_EQ(chain.root.lastEdit.operation, QString::fromLatin1(c.operation));
        ASSERT_EQ(chain.root.lastEdit.dependentRange.size(), 2);
        EXPECT_DOUBLE_EQ(chain.root.lastEdit.dependentRange[0].GetNumber(), 2.0);
        EXPECT_DOUBLE_EQ(chain.root.lastEdit.dependentRange[1].GetNumber(), 3.0);
        EXPECT_DOUBLE_EQ(mine[1].GetNumber(), 9.0);
    }

    // Single-value writes, and texts unchanged.
    struct SingleCase
    {
        const char* operation;
        std::function<Error::Enum()> write;
    };
    const SingleCase singles[] = {
        { "Set", [&] { return chain.adapter.SetDataAtIndex(2, ZDataValue(7.0), ZDataValue(16.0)); } },
        { "SetOrdered",
            [&] {
                return chain.adapter.SetDataByOrderedIndependentValue(ZDataValue(7.0), ZDataValue(16.0));
            } },
        { "Insert", [&] { return chain.adapter.InsertDataAtIndex(2, ZDataValue(7.0), ZDataValue(16.0)); } },
        { "Modify", [&] { return chain.adapter.ModifyDataAtIndex(2, ZDataValue(7.0), ZDataValue(16.0)); } },
    };
    for (const SingleCase& c : singles) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.write(), Error::NoError);
        EXPECT_EQ(chain.root.lastEdit.operation, QString::fromLatin1(c.operation));
        EXPECT_DOUBLE_EQ(chain.root.lastEdit.independent.GetNumber(), 7.0);
        EXPECT_DOUBLE_EQ(chain.root.lastEdit.dependent.GetNumber(), 4.0);
    }
    EXPECT_EQ(
        chain.adapter.AppendDataValue(ZDataValue(1.0), ZStringValue(QStringLiteral("9"))), Error::NoError);
    EXPECT_EQ(chain.root.lastEdit.text.GetText(), QStringLiteral("9"));
}

TEST(QuickCalcAdapterTest, DescribesCopiesAndSavesItself)
{
    ZQuickCalcAdapter adapter(80, QC::Cubed);
    const ZAdapterToken token = adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::QuickCalc);
    EXPECT_EQ(token.GetCode(), 80);
    EXPECT_EQ(token.GetParameter1(), QVariant(2));
    EXPECT_EQ(adapter.GetAdapterParameterCount(), 1u);
    EXPECT_FALSE(adapter.PreservesDataInterval());
    EXPECT_TRUE(adapter.IsRemovable());

    std::unique_ptr<ZDataAdapter> copy(adapter.CopyAdapter());
    EXPECT_EQ(copy->GetRank(), 80u);
    EXPECT_EQ(copy->GetAdapterToken().GetParameter1(), QVariant(2));

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    adapter.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("80"));
    EXPECT_EQ(element.attribute(QStringLiteral("QuickCalcType")), QStringLiteral("2"));
    ZQuickCalcAdapter opened;
    EXPECT_EQ(opened.GetRank(), 75u);
    EXPECT_EQ(opened.GetQuickCalcType(), -1);
    opened.Open(element);
    EXPECT_EQ(opened.GetRank(), 80u);
    RecordingRootAdapter root;
    root.dependents = { ZDataValue(2.0) };
    opened.AddUpstreamAdapter(&root);
    ZDataValue value;
    EXPECT_EQ(opened.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 8.0);
    opened.RemoveAdapter();

    // A parameter change swaps the function.
    adapter.SetAdapterParameter1(QVariant(6));
    EXPECT_EQ(adapter.GetQuickCalcType(), 6);
}

// The names are class-wide: each test starts and ends without any registered.
class QuickCalcAdapterNamingTest : public ::testing::Test
{
protected:
    void SetUp() override { ZQuickCalcAdapter::ClearQuickCalcNames(); }
    void TearDown() override { ZQuickCalcAdapter::ClearQuickCalcNames(); }
};

TEST_F(QuickCalcAdapterNamingTest, NamesAndUnitsFollowTheRegisteredFormats)
{
    // Nothing registered: every text comes back, except the units the
    // natural log has none of.
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("Position"), false),
        QStringLiteral("Position"));
    EXPECT_EQ(
        ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m"), true), QStringLiteral("m"));
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::NaturalLog, QStringLiteral("m"), true), QString());

    ZQuickCalcAdapter::SetQuickCalcFormat(QC::Squared, QStringLiteral("%1^2"));
    ZQuickCalcAdapter::SetQuickCalcFormat(QC::Inverse, QStringLiteral("1/%1 [%1]"));
    ZQuickCalcAdapter::SetQuickCalcFormat(QC::Negate, QStringLiteral("-%1"));
    ZQuickCalcAdapter::SetUnitCharsRequiringDelimiter(QStringLiteral("/*"));
    ZQuickCalcAdapter::SetUnitDelimiterFormatString(QStringLiteral("(%1)"));

    struct Case
    {
        QC::Enum type;
        const char* text;
        bool isUnit;
        const char* expected;
    };
    const Case cases[] = {
        { QC::Squared, "Position", false, "Position^2" },
        { QC::Squared, "m", true, "m^2" },
        { QC::Squared, "m/s", true, "(m/s)^2" },
        { QC::Squared, "m/s", false, "m/s^2" }, // names are never delimited
        { QC::Inverse, "N*m", true, "1/(N*m) [(N*m)]" }, // every %1 is replaced
        { QC::Negate, "m/s", true, "m/s" }, // negation keeps the unit
        { QC::Negate, "Force", false, "-Force" },
        { QC::NaturalLog, "m/s", true, "" },
        { QC::NaturalLog, "Force", false, "Force" }, // no format for the type
        { QC::Squared, "", true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(c.type, QString::fromUtf8(c.text), c.isUnit),
            QString::fromUtf8(c.expected));
    }
}

TEST_F(QuickCalcAdapterNamingTest, ClearingForgetsEveryFormatAndTheDelimiter)
{
    ZQuickCalcAdapter::SetQuickCalcFormat(QC::Squared, QStringLiteral("%1^2"));
    ZQuickCalcAdapter::SetUnitCharsRequiringDelimiter(QStringLiteral("/"));
    ZQuickCalcAdapter::SetUnitDelimiterFormatString(QStringLiteral("(%1)"));
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m/s"), true),
        QStringLiteral("(m/s)^2"));

    ZQuickCalcAdapter::ClearQuickCalcNames();
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m/s"), true),
        QStringLiteral("m/s"));
    // A format registered again does not bring the old delimiter back.
    ZQuickCalcAdapter::SetQuickCalcFormat(QC::Squared, QStringLiteral("%1^2"));
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m/s"), true),
        QStringLiteral("m/s^2"));
}

TEST_F(QuickCalcAdapterNamingTest, TheShippedEnglishTextsNameTheSixFunctions)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    for (int type = 1; type <= 6; ++type)
        ZQuickCalcAdapter::SetQuickCalcFormat(
            QC::Enum(type), ZResourceManager::sInstance.LoadStringResource(11998 + type));
    ZQuickCalcAdapter::SetUnitCharsRequiringDelimiter(ZResourceManager::sInstance.LoadStringResource(12723));
    ZQuickCalcAdapter::SetUnitDelimiterFormatString(ZResourceManager::sInstance.LoadStringResource(12724));

    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        const QString name
            = ZQuickCalcAdapter::FormatQuickCalcName(QC::Enum(type), QStringLiteral("Force"), false);
        EXPECT_TRUE(name.contains(QStringLiteral("Force")));
        EXPECT_NE(name, QStringLiteral("Force"));
    }
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m/s"), true),
        QString::fromUtf8("(m/s)²"));
    EXPECT_EQ(ZQuickCalcAdapter::FormatQuickCalcName(QC::Squared, QStringLiteral("m"), true),
        QString::fromUtf8("m²"));
}

} // namespace QuickCalcAdapterTestNs
