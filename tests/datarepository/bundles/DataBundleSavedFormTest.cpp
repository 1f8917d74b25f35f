#include "StorageTestSupport.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/adapters/ZSmoothAdapter.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "gui/api/IDiagramScene.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <memory>
#include <string>
#include <vector>

namespace DataBundleSavedFormTestNs {

using AdapterType = ZData::DataAdapterType;

QStringList Only(const QStringList& lines, const QString& prefix)
{
    QStringList kept;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            kept << line;
    return kept;
}

// The adapter types of an input's chain, from the input towards the data.
QList<int> ChainTypes(ZDataInput* input)
{
    QList<int> types;
    for (ZDataAdapter* adapter = input->GetUpstreamAdapter(); adapter;
         adapter = adapter->GetUpstreamAdapter())
        types << int(adapter->GetAdapterType());
    return types;
}

// Records every node the bundle diagram adds, with its parent's label.
class RecordingDiagramScene : public IDiagramScene
{
public:
    struct Node final : IDiagramItem
    {
        QString label;
        QString parent;
        int level = 0;
        unsigned int colour = 0;
        void SetItemColor(int, int, int, int) override { }
        void SetItemBorderColor(int, int, int, int) override { }
        void SetItemColor(unsigned int rgba) override { colour = rgba; }
        void SetItemBorderColor(unsigned int) override { }
    };
    IDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent) override
    {
        return AddDiagramItem(level, shape, QString(), parent);
    }
    IDiagramItem* AddDiagramItem(
        int level, DiagramShapes::Enum, const QString& label, IDiagramItem* parent) override
    {
        auto node = std::make_unique<Node>();
        node->label = label;
        node->parent = parent ? static_cast<Node*>(parent)->label : QString();
        node->level = level;
        mNodes.push_back(std::move(node));
        return mNodes.back().get();
    }
    IDiagramItem* AddDiagramItemConnection(IDiagramItem* child, IDiagramItem*) override { return child; }
    std::vector<std::unique_ptr<Node>> mNodes;
};

// Aligned rows live in storages of the staging folder.
class DataBundleSavedFormTest : public LvTest::StorageStagingFixture
{
protected:
    BundleMeasurement* AddMeasurement()
    {
        auto* measurement = new BundleMeasurement();
        measurement->SetUnits(ZData::UnitType::Meters, ZData::UnitType::Centimeters);
        mScope.Repository().Install(measurement);
        return measurement;
    }
    QDomElement NewElement(const char* name = "Display")
    {
        QDomElement element = mDocument.createElement(QString::fromLatin1(name));
        mDocument.appendChild(element);
        return element;
    }
    std::string SavedText(TestDataBundle& bundle)
    {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Display"));
        document.appendChild(element);
        bundle.Save(element);
        return document.toString().toStdString();
    }
    static ZAdapterToken Token(int operation, AdapterType::Enum type, int code, const QVariant& first,
        const QVariant& second = QVariant(), const QVariant& third = QVariant())
    {
        ZAdapterToken token;
        token.SetOperation(operation);
        token.SetAdapterType(type);
        token.SetCode(code);
        token.SetParameter1(first);
        token.SetParameter2(second);
        token.SetParameter3(third);
        return token;
    }

    RepositoryTestScope mScope;
    QDomDocument mDocument;
};

TEST_F(DataBundleSavedFormTest, SavedBundleOpensIntoAFreshBundleWithTheSameInputsConnectionsAndSettings)
{
    BundleMeasurement* first = AddMeasurement();
    BundleMeasurement* second = AddMeasurement();
    ZDataSet* olderRun = first->AddRunSet(1);
    first->AddRunSet(2);
    second->AddRunSet(1);

    TestDataBundle saved;
    ASSERT_EQ(saved.AddDataInput(first->Token()), 0);
    ASSERT_EQ(saved.AddDataInput(second->Token()), 1);
    ASSERT_EQ(saved.AddDataInput(first->Token()), 2);
    saved.ChangeInputDataConnection(2, olderRun->GetDataSetID());
    saved.LockInputDataSetTracking(2);
    saved.SetGenericTokenMode(5);
    saved.SetFrameMode(ZData::FrameMode::AsDataIsAvailable);
    saved.SetRequestedAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    ZNumberFormatter formatter;
    formatter.SetDefaultPrecision();
    formatter.SetScientificNotationExponentTransitionThresholds(-2, 5);
    formatter.SetAllowAutoTransitionToScientificNotation(true);
    saved.SetNumberFormatterForInput(1, formatter);
    saved.GetInput(1)->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Specific);
    saved.GetInput(1)->SetErrorUncertainty(ZData::ErrorUncertaintyValue::Minimum, 0.25);
    saved.GetInput(1)->SetErrorUncertainty(ZData::ErrorUncertaintyValue::Maximum, 0.75);
    ASSERT_TRUE(saved.ProcessAdapterToken(
        0, ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Cubed)));
    ASSERT_TRUE(saved.ProcessAdapterToken(0, ZAdapterToken::CreateEditOffsetAdapterToken(2.5)));
    ASSERT_TRUE(
        saved.ProcessAdapterToken(2, Token(ZAdapterToken::Operation::Add, AdapterType::XOffset, 300, -1.5)));
    ASSERT_TRUE(saved.ProcessAdapterToken(1, ZAdapterToken::CreateEditSmoothSpanAdapterToken(9)));

    QDomElement element = NewElement();
    saved.Save(element);

    // The owner recreates the inputs, then opens the settings into them.
    QStringList log;
    TestDataBundle opened(&log);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(opened.AddDataInput(ZDataToken()), i);
    log.clear();
    opened.Open(element);

    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(opened.GetDataSourceAccess(i), saved.GetDataSourceAccess(i));
        ASSERT_NE(opened.GetInputDataInfo(i), nullptr);
        EXPECT_EQ(opened.GetInputDataInfo(i)->GetDataSetID(), saved.GetInputDataInfo(i)->GetDataSetID());
        EXPECT_EQ(
            opened.GetLatestDataSetTrackingModeForInput(i), saved.GetLatestDataSetTrackingModeForInput(i));
        EXPECT_EQ(opened.IsInputUsingDefaultFormatter(i), saved.IsInputUsingDefaultFormatter(i));
    }
    EXPECT_EQ(opened.GetLatestDataSetTrackingModeForInput(2), 0);
    EXPECT_TRUE(opened.GetCurrentNumberFormatterForInput(1) == formatter);
    EXPECT_EQ(opened.GetInput(1)->GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::Specific);
    EXPECT_EQ(opened.GetInput(1)->GetErrorUncertainty(ZData::ErrorUncertaintyValue::Minimum), 0.25);
    EXPECT_EQ(opened.GetInput(1)->GetErrorUncertainty(ZData::ErrorUncertaintyValue::Maximum), 0.75);
    EXPECT_EQ(opened.GetGenericTokenMode(), 5u);
    EXPECT_EQ(opened.GetFrameMode(), ZData::FrameMode::AsDataIsAvailable);
    EXPECT_EQ(opened.GetAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);

    // Quick calculation and offsets come back with their settings; the
    // smoothing element is saved but not restored by opening.
    EXPECT_EQ(ChainTypes(opened.GetInput(0)), ChainTypes(saved.GetInput(0)));
    EXPECT_EQ(ChainTypes(opened.GetInput(2)), ChainTypes(saved.GetInput(2)));
    ZAdapterToken token;
    ASSERT_TRUE(opened.QueryAdapterToken(0, AdapterType::QuickCalc, token));
    EXPECT_EQ(token.GetParameter1().toInt(), int(ZData::QuickCalcType::Cubed));
    ASSERT_TRUE(opened.QueryAdapterToken(0, AdapterType::Offset, token));
    EXPECT_EQ(token.GetParameter1().toDouble(), 2.5);
    ASSERT_TRUE(opened.QueryAdapterToken(2, AdapterType::XOffset, token));
    EXPECT_EQ(token.GetParameter1().toDouble(), -1.5);
    EXPECT_FALSE(opened.QueryAdapterToken(1, AdapterType::Smooth, token));
    bool smoothSaved = false;
    const QDomNodeList adapters = element.elementsByTagName(QStringLiteral("DataAdapter"));
    for (int i = 0; i < adapters.count(); ++i)
        smoothSaved |= adapters.at(i).toElement().attribute(QStringLiteral("DataAdapterType")) == "1010";
    EXPECT_TRUE(smoothSaved);

    // The owner re-applies the smoothing by its token; then both bundles
    // save the same text.
    ASSERT_TRUE(saved.QueryAdapterToken(1, AdapterType::Smooth, token));
    token.SetOperation(ZAdapterToken::Operation::Add);
    ASSERT_TRUE(opened.ProcessAdapterToken(1, token));
    EXPECT_EQ(SavedText(opened), SavedText(saved));

    // Opening raised no connection events and reset the alignment once, as opened.
    EXPECT_TRUE(Only(log, QStringLiteral("connected")).isEmpty());
    EXPECT_EQ(Only(log, QStringLiteral("reset:9:")), QStringList({ QStringLiteral("reset:9:0:0") }));
    EXPECT_FALSE(opened.IsConnecting());
}

TEST_F(DataBundleSavedFormTest, OlderLockFlagsAndAbsentAttributesOpenToTheirDefaults)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    bundle.SetGenericTokenMode(7);

    QDomElement element = NewElement();
    element.setAttribute(QStringLiteral("BundleAllInputLocked"), QStringLiteral("TRUE"));
    element.setAttribute(QStringLiteral("AllInputTrackingMode"), QStringLiteral("0"));
    QDomElement input = mDocument.createElement(QStringLiteral("BundleInput"));
    input.setAttribute(QStringLiteral("BundleIndex"), QStringLiteral("0"));
    input.setAttribute(QStringLiteral("InputTrackLatestDataSet"), QStringLiteral("FALSE"));
    input.setAttribute(QStringLiteral("InputDataSetTrackingMode"), QStringLiteral("3"));
    element.appendChild(input);

    bundle.Open(element);

    // The older lock flag wins over the newer mode, on the bundle and its input.
    EXPECT_EQ(bundle.GetAllInputsTrackingModeForLatestDataSet(), 3);
    EXPECT_EQ(bundle.GetLatestDataSetTrackingModeForInput(0), 0);
    // Absent bundle settings open as 0; an input without a source ID keeps its connection.
    EXPECT_EQ(bundle.GetGenericTokenMode(), 0u);
    EXPECT_EQ(bundle.GetAlignmentMode(), ZData::ZAlignmentMode::Undefined);
    EXPECT_TRUE(bundle.IsInputConnectedToData(0));
}

TEST_F(DataBundleSavedFormTest, UnusableSavedValuesAreIgnoredAndTheRestStillOpens)
{
    BundleMeasurement* sensor = AddMeasurement();
    ZDataSet* run = sensor->AddRunSet(1);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    const QList<int> chainBefore = ChainTypes(bundle.GetInput(0));

    QDomElement element = NewElement();
    element.setAttribute(QStringLiteral("BundleAlignmentMode"), QStringLiteral("12"));
    element.setAttribute(QStringLiteral("BundleBurstMode"), QStringLiteral("two"));
    element.setAttribute(QStringLiteral("AllInputTrackingMode"), QStringLiteral("-4"));
    struct Case
    {
        const char* index;
        const char* measID;
        const char* tracking;
    };
    const Case inputs[] = {
        { "abc", nullptr, "0" }, // no usable index
        { "9", nullptr, "0" }, // beyond the inputs
        { "0", "not-an-identifier", "7" }, // bad source ID, bad mode
    };
    for (const Case& c : inputs) {
        QDomElement input = mDocument.createElement(QStringLiteral("BundleInput"));
        input.setAttribute(QStringLiteral("BundleIndex"), QString::fromLatin1(c.index));
        if (c.measID)
            input.setAttribute(QStringLiteral("BundleMeasID"), QString::fromLatin1(c.measID));
        input.setAttribute(QStringLiteral("InputDataSetTrackingMode"), QString::fromLatin1(c.tracking));
        input.setAttribute(QStringLiteral("AccuracyType"), QStringLiteral("99"));
        input.setAttribute(QStringLiteral("MinAccuracy"), QStringLiteral("x"));
        for (const char* type : { "zz", "4242", "1002", "1010" }) {
            QDomElement adapter = mDocument.createElement(QStringLiteral("DataAdapter"));
            adapter.setAttribute(QStringLiteral("DataAdapterType"), QString::fromLatin1(type));
            input.appendChild(adapter);
        }
        // A quick calculation whose rank would sit above the input is dropped.
        QDomElement quick = mDocument.createElement(QStringLiteral("DataAdapter"));
        quick.setAttribute(QStringLiteral("DataAdapterType"), QStringLiteral("1006"));
        quick.setAttribute(QStringLiteral("DataAdapterRank"), QStringLiteral("4294967295"));
        quick.setAttribute(QStringLiteral("QuickCalcType"), QStringLiteral("1"));
        input.appendChild(quick);
        element.appendChild(input);
    }

    bundle.Open(element);

    EXPECT_EQ(bundle.GetAlignmentMode(), ZData::ZAlignmentMode::Undefined);
    EXPECT_EQ(bundle.GetFrameMode(), ZData::FrameMode::Off);
    EXPECT_EQ(bundle.GetAllInputsTrackingModeForLatestDataSet(), 3);
    EXPECT_EQ(bundle.GetNumberOfInputs(), 1u);
    EXPECT_TRUE(bundle.IsInputConnectedToData(0));
    EXPECT_EQ(bundle.GetInputDataInfo(0)->GetDataSetID(), run->GetDataSetID());
    EXPECT_EQ(bundle.GetLatestDataSetTrackingModeForInput(0), 3);
    EXPECT_EQ(bundle.GetInput(0)->GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::Default);
    EXPECT_EQ(ChainTypes(bundle.GetInput(0)), chainBefore);
    // The chain still reads.
    ZDataValue value;
    EXPECT_EQ(bundle.GetInput(0)->GetDataAtIndex(0, value), ZData::DataError::NoError);
}

TEST_F(DataBundleSavedFormTest, TokensAddEditAndRemoveEachAdapterType)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1, 5);
    QStringList log;
    TestDataBundle bundle(&log);
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    const QList<int> plainChain = ChainTypes(bundle.GetInput(0));

    using Op = ZAdapterToken::Operation;
    struct Case
    {
        const char* name;
        ZAdapterToken add;
        QVariant edited; // the first parameter after an edit; invalid: edits are refused
        QVariant edit;
    };
    const Case cases[] = {
        { "quick calc", ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Squared),
            int(ZData::QuickCalcType::NaturalLog), int(ZData::QuickCalcType::NaturalLog) },
        { "offset", ZAdapterToken::CreateEditOffsetAdapterToken(1.5), 4.0, 4.0 },
        { "x offset", Token(Op::Add, AdapterType::XOffset, 300, 2.0), -3.0, -3.0 },
        { "smoothing", ZAdapterToken::CreateEditSmoothSpanAdapterToken(7), 11u, 11 },
        { "sliding window", ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(2, 10), 3u, 3 },
        { "fixed length", ZAdapterToken::CreatePreviewFixedLengthAdapterToken(6, 0.5), 8u, 8 },
        { "fixed value", ZAdapterToken::CreatePreviewFixedValueAdapterToken(1, 4, ZDataValue(2.0)),
            QVariant(), 9 },
        { "fixed text",
            ZAdapterToken::CreatePreviewFixedStringValueAdapterToken(1, 4, ZStringValue(QStringLiteral("x"))),
            QVariant(), 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdapterType::Enum type = c.add.GetAdapterType();
        ZAdapterToken token;
        log.clear();
        ASSERT_TRUE(bundle.ProcessAdapterToken(0, c.add));
        ASSERT_TRUE(bundle.QueryAdapterToken(0, type, token));
        // Both offset kinds describe themselves as the plain offset.
        EXPECT_EQ(token.GetAdapterType(), type == AdapterType::XOffset ? AdapterType::Offset : type);
        EXPECT_EQ(token.GetParameter1(), c.add.GetParameter1());
        EXPECT_EQ(Only(log, QStringLiteral("adapter")).size(), 1);
        // Index-aligned rows are reported as modified in place.
        EXPECT_EQ(Only(log, QStringLiteral("bundleDataChanged")).size(), 1);
        EXPECT_TRUE(Only(log, QStringLiteral("reset:")).isEmpty());

        ZAdapterToken again = c.add;
        again.SetOperation(Op::Add);
        EXPECT_FALSE(bundle.ProcessAdapterToken(0, again));

        ZAdapterToken edit = c.add;
        edit.SetOperation(Op::SetParameters);
        edit.SetParameter1(c.edit);
        EXPECT_EQ(bundle.ProcessAdapterToken(0, edit), c.edited.isValid());
        if (c.edited.isValid()) {
            ASSERT_TRUE(bundle.QueryAdapterToken(0, type, token));
            EXPECT_EQ(token.GetParameter1().toDouble(), c.edited.toDouble());
        }

        EXPECT_TRUE(bundle.ProcessAdapterToken(0, ZAdapterToken::CreateAdapterRemovalToken(type)));
        EXPECT_FALSE(bundle.QueryAdapterToken(0, type, token));
        EXPECT_EQ(token.GetAdapterType(), AdapterType::Enum(0));
        EXPECT_FALSE(token.GetParameter1().isValid());
        EXPECT_FALSE(bundle.ProcessAdapterToken(0, ZAdapterToken::CreateAdapterRemovalToken(type)));
        EXPECT_FALSE(bundle.ProcessAdapterToken(0, edit));
        EXPECT_EQ(ChainTypes(bundle.GetInput(0)), plainChain);
    }
}

TEST_F(DataBundleSavedFormTest, TokensThatDoNotApplyAreRefusedAndChangeNothing)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    QStringList log;
    TestDataBundle bundle(&log);
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    const QList<int> plainChain = ChainTypes(bundle.GetInput(0));
    using Op = ZAdapterToken::Operation;

    struct Case
    {
        const char* name;
        unsigned int input;
        ZAdapterToken token;
    };
    const Case cases[] = {
        { "input out of range", 3, ZAdapterToken::CreateEditOffsetAdapterToken(1.0) },
        { "unknown action", 0, Token(7, AdapterType::Offset, 300, 1.0) },
        { "empty token", 0, ZAdapterToken::EMPTY_TOKEN },
        { "text offset", 0, Token(Op::Add, AdapterType::Offset, 300, QStringLiteral("far")) },
        { "unknown quick calc", 0, Token(Op::Add, AdapterType::QuickCalc, 75, 8) },
        { "quick calc above the input", 0, Token(Op::Add, AdapterType::QuickCalc, -1, 1) },
        { "smoothing above the input", 0, Token(Op::AddOrSet, AdapterType::Smooth, int(0x7FFFFFFF), 5) },
        { "negative window", 0, Token(Op::Add, AdapterType::PreviewSlidingWindow, 3, -2, 5) },
        { "fixed value without a number", 0, Token(Op::Add, AdapterType::PreviewFixedValue, 1, 1, 2, "n/a") },
        { "removing the data-set root", 0, ZAdapterToken::CreateAdapterRemovalToken(AdapterType::DataSet) },
        { "removing the input", 0, ZAdapterToken::CreateAdapterRemovalToken(AdapterType::DataInput) },
        { "editing the unit converter", 0, Token(Op::SetParameters, AdapterType::UnitConverter, 50, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(bundle.ProcessAdapterToken(c.input, c.token));
        EXPECT_EQ(ChainTypes(bundle.GetInput(0)), plainChain);
        EXPECT_TRUE(Only(log, QStringLiteral("adapter")).isEmpty());
    }
    EXPECT_TRUE(bundle.IsInputConnectedToData(0));

    // A type that tokens do not build adds nothing, yet counts as applied.
    EXPECT_TRUE(bundle.ProcessAdapterToken(0, Token(Op::Add, AdapterType::Frame, 10, 0)));
    EXPECT_EQ(ChainTypes(bundle.GetInput(0)), plainChain);
}

TEST_F(DataBundleSavedFormTest, AdapterChangeResetsTimeAlignmentInsteadOfReportingRows)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    QStringList log;
    TestDataBundle bundle(&log);
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    bundle.SetEffectiveAlignmentMode(ZData::ZAlignmentMode::Time_Interleaved);
    log.clear();

    ASSERT_TRUE(bundle.ProcessAdapterToken(0, ZAdapterToken::CreateEditSmoothSpanAdapterToken(5)));
    EXPECT_EQ(Only(log, QStringLiteral("reset:")), QStringList({ "reset:6:3:0" }));
    EXPECT_TRUE(Only(log, QStringLiteral("bundleDataChanged")).isEmpty());
}

TEST_F(DataBundleSavedFormTest, CreatingAdaptersFromTokensGivesEachKindItsSettings)
{
    std::unique_ptr<ZDataAdapter> quick(ZDataBundle::CreateAdapterFromToken(
        ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Inverse)));
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(
        static_cast<ZQuickCalcAdapter*>(quick.get())->GetQuickCalcType(), int(ZData::QuickCalcType::Inverse));
    EXPECT_EQ(quick->GetRank(), 75u);

    std::unique_ptr<ZDataAdapter> smooth(
        ZDataBundle::CreateAdapterFromToken(ZAdapterToken::CreateEditSmoothSpanAdapterToken(9)));
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(static_cast<ZSmoothAdapter*>(smooth.get())->GetSpan(), 9u);

    std::unique_ptr<ZDataAdapter> fixed(ZDataBundle::CreateAdapterFromToken(
        ZAdapterToken::CreatePreviewFixedValueAdapterToken(2, 6, ZDataValue(3.5))));
    ASSERT_NE(fixed, nullptr);
    auto* fixedValue = static_cast<ZPreviewDataFixedValueAdapter*>(fixed.get());
    EXPECT_EQ(fixedValue->GetNumberOfKeptValues(), 2u);
    EXPECT_EQ(fixedValue->GetWindowSize(), 6u);
    EXPECT_EQ(fixedValue->GetFixedDataValue().GetNumber(), 3.5);

    std::unique_ptr<ZDataAdapter> text(ZDataBundle::CreateAdapterFromToken(
        ZAdapterToken::CreatePreviewFixedStringValueAdapterToken(1, 3, ZStringValue(QStringLiteral("red")))));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<ZPreviewDataFixedStringValueAdapter*>(text.get())->GetFixedDataValue().GetText(),
        QStringLiteral("red"));

    EXPECT_EQ(
        ZDataBundle::CreateAdapterFromToken(ZAdapterToken::CreateAdapterRemovalToken(AdapterType::Selection)),
        nullptr);
    EXPECT_EQ(ZDataBundle::CreateAdapterFromToken(ZAdapterToken::EMPTY_TOKEN), nullptr);
}

TEST_F(DataBundleSavedFormTest, ManualSampleTargetSetsTheFixedPreviewValue)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1, 4);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    ZDataInput* input = bundle.GetInput(0);
    ZDataValue expected;
    ASSERT_EQ(input->GetUpstreamAdapter()->GetDataAtIndex(2, expected), ZData::DataError::NoError);
    ASSERT_TRUE(bundle.ProcessAdapterToken(
        0, ZAdapterToken::CreatePreviewFixedValueAdapterToken(1, 2, ZDataValue(-1.0))));
    auto* fixed = dynamic_cast<ZPreviewDataFixedValueAdapter*>(
        input->FindDataAdapter(AdapterType::PreviewFixedValue, true));
    ASSERT_NE(fixed, nullptr);

    // A target on another source, and the empty target, change nothing.
    BundleMeasurement* other = AddMeasurement();
    other->AddRunSet(1);
    bundle.SetAdapterManualSampleTargetValue(ZDataAddress(other->Token(), 2));
    bundle.SetAdapterManualSampleTargetValue(ZDataAddress());
    EXPECT_EQ(fixed->GetFixedDataValue().GetNumber(), -1.0);

    // The repository's new target list reaches the adapter through the bundle.
    ZData::ManualSamplingTargetsChangedEventArgs args({}, { ZDataAddress(input->GetDataToken(), 2) });
    bundle.OnManualSamplingTargetsChanged(mScope.Repository(), args);
    EXPECT_EQ(fixed->GetFixedDataValue().GetNumber(), expected.GetNumber());
    EXPECT_EQ(fixed->GetNumberOfKeptValues(), 1u);
}

TEST_F(DataBundleSavedFormTest, InputsOnTheBundlesOwnTimeMeasurementSaveTheMasterAndReopenOnTheirOwn)
{
    auto* master = new BundleTimeMeasurement();
    mScope.Repository().InstallMaster(TestRepository::Master::Time, master);
    // The bundles' own time measurements show the master's runs under the same IDs.
    const ExperimentUID run(QUuid::createUuid());
    master->AddRunSet(1, 3, 0, run);
    auto* savedOwn = new BundleTimeMeasurement();
    auto* openedOwn = new BundleTimeMeasurement();
    mScope.Repository().Install(savedOwn);
    mScope.Repository().Install(openedOwn);
    savedOwn->AddRunSet(1, 3, 0, run);
    openedOwn->AddRunSet(1, 3, 0, run);
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);

    TestDataBundle saved;
    saved.AdoptIndependentMeasurement(savedOwn);
    ASSERT_EQ(saved.AddDataInput(sensor->Token()), 0);
    ASSERT_EQ(saved.AddDataInput(master->Token()), 1);
    ASSERT_EQ(saved.GetDataSourceAccess(1),
        static_cast<ZData::IDataSource*>(static_cast<ZData::IIndependentMeasurement*>(savedOwn)));
    // Error bars taken from another measurement's data set.
    ZDataInput* errors = saved.GetInput(0);
    errors->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    const ZDataToken errorToken = sensor->Token(saved.GetInputDataInfo(0)->GetDataSetID());
    errors->SetErrorUncertaintyDataToken(errorToken, ZData::ErrorUncertaintyValue::Minimum);

    QDomElement element = NewElement();
    saved.Save(element);
    const QDomElement second = element.elementsByTagName(QStringLiteral("BundleInput")).at(1).toElement();
    EXPECT_EQ(second.attribute(QStringLiteral("BundleMeasID")), master->GetDataSourceEUID().toString());

    TestDataBundle opened;
    opened.AdoptIndependentMeasurement(openedOwn);
    ASSERT_EQ(opened.AddDataInput(ZDataToken()), 0);
    ASSERT_EQ(opened.AddDataInput(ZDataToken()), 1);
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSourceAccess(1),
        static_cast<ZData::IDataSource*>(static_cast<ZData::IIndependentMeasurement*>(openedOwn)));
    EXPECT_EQ(opened.GetInput(0)->GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::DataSources);
    const ZDataToken reopened
        = opened.GetInput(0)->GetErrorUncertaintyDataToken(ZData::ErrorUncertaintyValue::Minimum);
    EXPECT_EQ(reopened.GetDataSourceID(), errorToken.GetDataSourceID());
    EXPECT_EQ(reopened.GetDataSetID(), errorToken.GetDataSetID());
    EXPECT_EQ(SavedText(opened), SavedText(saved));
}

TEST_F(DataBundleSavedFormTest, DiagramShowsEachBundleWithItsInputsChains)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    ASSERT_TRUE(bundle.ProcessAdapterToken(
        0, ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Squared)));
    ASSERT_TRUE(bundle.ProcessAdapterToken(0, ZAdapterToken::CreateEditOffsetAdapterToken(2.5)));
    ASSERT_TRUE(bundle.ProcessAdapterToken(0, ZAdapterToken::CreateEditSmoothSpanAdapterToken(7)));

    RecordingDiagramScene scene;
    ZDataBundle::ShowBundlesDiagram(&scene, { &bundle }, { 0xFF0000u });

    ASSERT_GE(scene.mNodes.size(), 7u);
    EXPECT_EQ(scene.mNodes[0]->label, QStringLiteral("BundleSet"));
    EXPECT_TRUE(scene.mNodes[1]->label.startsWith(QStringLiteral("Bundle(0x")));
    EXPECT_TRUE(scene.mNodes[1]->label.endsWith(QStringLiteral("\nAligned:Index\nlast index=-1")));
    EXPECT_EQ(scene.mNodes[1]->parent, QStringLiteral("BundleSet"));
    EXPECT_EQ(scene.mNodes[1]->colour, 0xFF0000u);
    QStringList labels;
    for (std::size_t i = 2; i < scene.mNodes.size(); ++i)
        labels << scene.mNodes[i]->label;
    EXPECT_TRUE(labels.at(0).startsWith(QStringLiteral("Input 0(0x")));
    EXPECT_EQ(labels.mid(1, 3),
        QStringList({ QStringLiteral("+2.5"), QStringLiteral("q\u00B2"), QStringLiteral("[->]") }));
    EXPECT_TRUE(labels.contains(QStringLiteral("smooth(7)")));
    // Each link hangs under its downstream neighbour, one level deeper.
    EXPECT_EQ(scene.mNodes[3]->parent, scene.mNodes[2]->label);
    EXPECT_EQ(scene.mNodes[3]->level, scene.mNodes[2]->level + 1);
    EXPECT_EQ(scene.mNodes[1]->level, 1);
    // The data set's entry names the set and its size.
    EXPECT_TRUE(labels.last().endsWith(QStringLiteral("\n3")));
}

} // namespace DataBundleSavedFormTestNs
