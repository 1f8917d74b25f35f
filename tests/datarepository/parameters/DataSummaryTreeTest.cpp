#include "RunDataTestSupport.h"
#include "doubles/FakeAnalysisObjectInfo.h"
#include "interface/doubles/FakeVideoSensor.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/calculations/ZImmediateCalculation.h"
#include "datarepository/doubles/TestCalculationExpression.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/parameters/ZDataSummary.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace DataSummaryTreeTestNs {

using Type = ZDataSummaryType;

QList<int> ChildTypes(const ZDataSummaryDefinition& node)
{
    QList<int> types;
    for (int k = 0; k < node.GetChildCount(); ++k)
        types.append(node.GetChildAtIndex(k)->GetSummaryType());
    return types;
}

// The first child of that type, or null.
ZDataSummary* ChildOfType(const ZDataSummary& node, Type::Enum type)
{
    const int index = node.GetChildIndexOfSummaryType(type);
    return index < 0 ? nullptr : node.GetChildAtIndex(index);
}

TEST(DataSummaryNodeTest, TypesOutsideTheGroupsAreRefused)
{
    EXPECT_EQ(ZDataSummaryDefinition().GetSummaryType(), Type::Root);
    struct Case
    {
        int type;
        Type::Enum stored;
    };
    const Case cases[] = { { 31, Type::Invalid }, { 1, Type::Invalid }, { 0, Type::Invalid },
        { 2, Type::Sensor }, { 30, Type::HiddenSourcesCategory } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ZDataSummaryDefinition(Type::Enum(c.type)).GetSummaryType(), c.stored);
        ZDataSummaryDefinition root;
        const bool added = root.AddChildGroup(Type::Enum(c.type)) != nullptr;
        EXPECT_EQ(added, c.stored != Type::Invalid);
        EXPECT_EQ(root.GetChildCount(), added ? 1 : 0);
    }

    ZDataSummaryDefinition root;
    root.AddChildGroup(Type::DataSource);
    EXPECT_EQ(root.InsertChildGroup(1, Type::DataSet), nullptr);
    EXPECT_EQ(root.InsertChildGroup(-1, Type::DataSet), nullptr);
    ASSERT_NE(root.InsertChildGroup(0, Type::DataSet), nullptr);
    EXPECT_EQ(ChildTypes(root), (QList<int> { 12, 11 }));
    root.AddChildGroup(Type::DataSet);
    EXPECT_EQ(root.GetChildIndexOfSummaryType(Type::DataSet), 2);
    EXPECT_EQ(root.GetChildIndexOfSummaryType(Type::Sensor), -1);
    EXPECT_EQ(root.GetChildAtIndex(3), nullptr);
    root.Clear();
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(DataSummaryNodeTest, NodesAnswerTheirOwnPayloadAndName)
{
    ZDataSummary root;
    EXPECT_EQ(root.GetSummaryType(), Type::Root);
    EXPECT_EQ(ZDataSummary(Type::Root).GetSummaryType(), Type::Invalid);
    root.SetContextText(QStringLiteral("furlongs"));
    ZDataSummary* trial = root.AddChildNode(Type::TrialParameterSourcesCategory);
    trial->SetCategory(new ZDataSummaryCategory { QStringLiteral("!Trial Parameters!"), nullptr });
    EXPECT_EQ(trial->GetItemName(), QString());
    EXPECT_EQ(trial->GetCategory()->mName, QStringLiteral("!Trial Parameters!"));
    EXPECT_EQ(trial->GetContextText(), QStringLiteral("furlongs"));

    ZDataSummary* clock = root.AddChildNode(Type::ClockCategory);
    clock->SetCategory(new ZDataSummaryCategory { QStringLiteral("Time"), nullptr });
    ZDataSummary* set = clock->AddChildNode(Type::DataSet);
    EXPECT_EQ(set->GetSensor(), nullptr);
    EXPECT_EQ(set->GetDataSource(), nullptr);
    EXPECT_EQ(set->GetCategory(), nullptr);
    // A payload of another type is not taken (an owned one is deleted).
    set->SetCategory(new ZDataSummaryCategory { QStringLiteral("x"), nullptr });
    EXPECT_EQ(set->GetCategory(), nullptr);
    ZDataSummary* user = root.AddChildNode(Type::UserEnteredCategory);
    user->SetCategory(new ZDataSummaryCategory { QStringLiteral("Mine"), nullptr });
    ZDataSummary* parameter = user->AddChildNode(Type::DataParameterReference);
    parameter->SetDataParameterReference(
        new ZDataParameterReference { QStringLiteral("Mass"), 1, ExperimentUID() });
    EXPECT_EQ(parameter->GetDataParameterReference()->mName, QStringLiteral("Mass"));

    // Each level one blank further in; the starting node's own line is not
    // written, and a nameless node gives an empty line.
    EXPECT_EQ(root.toString(), QStringLiteral("\nTime\n \nMine\n \n"));
    EXPECT_EQ(ZDataSummary::toString(user, 0), QStringLiteral("\n"));
}

TEST(DataSummaryNodeTest, AnalysisObjectNodeFollowsTheObjectsName)
{
    LvTest::FakeAnalysisObjectInfo object(1, QStringLiteral("Ball"));
    ZDataSummary root;
    ZDataSummary* video = root.AddChildNode(Type::VideoAnalysisCategory);
    video->SetCategory(new ZDataSummaryCategory { QStringLiteral("Video Analysis"), nullptr });
    ZDataSummary* node = video->AddChildNode(Type::AnalysisObject);
    node->SetAnalysisObjectInfo(&object);
    ZDataSummary* hidden = node->AddChildNode(Type::HiddenSourcesCategory);
    hidden->SetCategory(new ZDataSummaryCategory { QStringLiteral("!Hidden Sources!"), node });

    EXPECT_EQ(node->GetAnalysisObjectInfo(), &object);
    EXPECT_EQ(node->GetSensor(), nullptr);
    EXPECT_EQ(hidden->GetCategory()->mRelatedNode, node);
    // The name is read from the object on each call, so a rename shows.
    object.SetObjectName(QStringLiteral("Cart"));
    EXPECT_EQ(root.toString(), QStringLiteral("Video Analysis\n Cart\n  \n"));
    // Another type's node does not take the object.
    ZDataSummary* source = root.AddChildNode(Type::DataSource);
    source->SetAnalysisObjectInfo(&object);
    EXPECT_EQ(source->GetAnalysisObjectInfo(), nullptr);
}

// A started repository following a hub with the "Force" sensor.
class DataSummaryTreeTest : public LvTest::RunDataFixture
{
protected:
    void Build(const ZDataSummaryDefinition& definition,
        DataSummaryFilter::Enum filter = DataSummaryFilter::VisibleOnly,
        ZData::GenericMeasurementType::Enum generic = ZData::GenericMeasurementType::Enum(-1),
        const QList<ZData::GenericMeasurementType::Enum>& excluded = {})
    {
        Repository().GetDataSummaryList(mRoot, definition, filter, ZData::DataSetFilter::AllButAuto, generic,
            ZData::UnitType::Enum(-1), excluded);
    }

    ZDataSummary mRoot;
};

TEST_F(DataSummaryTreeTest, StockDefinitionAndItsTreeWithOneSensor)
{
    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::DataSet);
    Repository().GetStockMeasurementGroupDefinition(definition);
    EXPECT_EQ(ChildTypes(definition), (QList<int> { 3, 4, 23, 17, 29, 18, 24, 15 }));
    EXPECT_EQ(ChildTypes(*definition.GetChildAtIndex(2)), (QList<int> { 6 }));
    EXPECT_EQ(ChildTypes(*definition.GetChildAtIndex(2)->GetChildAtIndex(0)), (QList<int> { 11, 30 }));
    EXPECT_EQ(ChildTypes(*definition.GetChildAtIndex(5)), (QList<int> { 7, 8, 9 }));

    // The tree: the sensor with its measurement, then the groups that need
    // no hardware (categories even when empty, the equation group always).
    mRoot.AddChildNode(Type::Sensor);
    Build(definition);
    EXPECT_EQ(ChildTypes(mRoot), (QList<int> { 2, 23, 17, 29, 18, 24, 15 }));
    ZDataSummary* sensor = mRoot.GetChildAtIndex(0);
    EXPECT_EQ(sensor->GetSensor(), &mSensor);
    EXPECT_EQ(sensor->GetItemName(), QStringLiteral("Force Sensor"));
    ASSERT_EQ(sensor->GetChildCount(), 1);
    EXPECT_EQ(
        sensor->GetChildAtIndex(0)->GetDataSource()->GetDataSourceEUID(), mMeasurement->GetDataSourceEUID());
    EXPECT_EQ(ChildTypes(*ChildOfType(mRoot, Type::CalculationsCategory)), (QList<int> { 7 }));
    EXPECT_EQ(
        ChildOfType(mRoot, Type::UserEnteredCategory)->GetItemName(), QStringLiteral("!User Entered Data!"));

    // The clock lists the master time and date-time measurements first.
    ZDataSummary* clock = ChildOfType(mRoot, Type::ClockCategory);
    ASSERT_GE(clock->GetChildCount(), 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(
            clock->GetChildAtIndex(k)->GetDataSource()->GetDataSourceType(), ZData::DataSourceType::Time);
}

TEST_F(DataSummaryTreeTest, SensorsAndTheirFilters)
{
    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::Sensor)->AddChildGroup(Type::DataSource);
    const ZData::GenericMeasurementType::Enum own = mMeasurement->GetGenericMeasurementType();
    const ZData::GenericMeasurementType::Enum other = ZData::GenericMeasurementType::Enum(int(own) + 1);

    struct Case
    {
        const char* what;
        int sensorID;
        bool turnedOn;
        DataSummaryFilter::Enum filter;
        ZData::GenericMeasurementType::Enum generic;
        QList<ZData::GenericMeasurementType::Enum> excluded;
        int sensors;
        int measurements;
    };
    const Case cases[] = {
        { "listed", 1, true, DataSummaryFilter::VisibleOnly, ZData::GenericMeasurementType::Enum(-1), {}, 1,
            1 },
        { "own generic type", 1, true, DataSummaryFilter::VisibleOnly, own, {}, 1, 1 },
        { "other generic type", 1, true, DataSummaryFilter::VisibleOnly, other, {}, 0, 0 },
        { "excluded type", 1, true, DataSummaryFilter::VisibleOnly, ZData::GenericMeasurementType::Enum(-1),
            { own }, 1, 0 },
        { "hidden only", 1, true, DataSummaryFilter::HiddenOnly, ZData::GenericMeasurementType::Enum(-1), {},
            1, 0 },
        { "turned off without data", 1, false, DataSummaryFilter::VisibleOnly,
            ZData::GenericMeasurementType::Enum(-1), {}, 0, 0 },
        { "sensor 221", 221, true, DataSummaryFilter::VisibleOnly, ZData::GenericMeasurementType::Enum(-1),
            {}, 0, 0 },
        { "sensor 266", 266, true, DataSummaryFilter::VisibleOnly, ZData::GenericMeasurementType::Enum(-1),
            {}, 0, 0 },
        { "sensor 1129", 1129, true, DataSummaryFilter::All, ZData::GenericMeasurementType::Enum(-1), {}, 0,
            0 },
        { "sensor 2055", 2055, true, DataSummaryFilter::All, ZData::GenericMeasurementType::Enum(-1), {}, 0,
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mSensor.mSensorID = c.sensorID;
        mSensor.mTurnedOn = c.turnedOn;
        Build(definition, c.filter, c.generic, c.excluded);
        ASSERT_EQ(mRoot.GetChildCount(), c.sensors);
        if (c.sensors > 0) {
            EXPECT_EQ(mRoot.GetChildAtIndex(0)->GetChildCount(), c.measurements);
        }
    }

    // A sensor turned off still shows while its measurement holds runs.
    RecordThreeRuns();
    mSensor.mSensorID = 1;
    mSensor.mTurnedOn = false;
    Build(definition);
    EXPECT_EQ(mRoot.GetChildCount(), 1);
}

TEST_F(DataSummaryTreeTest, RootListsEveryVisibleSource)
{
    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::DataSource);
    Build(definition, DataSummaryFilter::All);
    const int all = mRoot.GetChildCount();
    Build(definition);
    bool found = false;
    for (int k = 0; k < mRoot.GetChildCount(); ++k)
        found = found
            || mRoot.GetChildAtIndex(k)->GetDataSource()->GetDataSourceEUID()
                == mMeasurement->GetDataSourceEUID();
    EXPECT_TRUE(found);
    EXPECT_LE(mRoot.GetChildCount(), all);
    // Hidden: the measurement, and the experiment clock, which is always hidden.
    mMeasurement->SetVisible(false);
    Build(definition, DataSummaryFilter::HiddenOnly);
    QList<ZData::DataSourceType::Enum> hidden;
    for (int k = 0; k < mRoot.GetChildCount(); ++k)
        hidden.append(mRoot.GetChildAtIndex(k)->GetDataSource()->GetDataSourceType());
    EXPECT_EQ(hidden.size(), 2);
    EXPECT_EQ(hidden.count(ZData::DataSourceType::DataTimer), 1);
    found = false;
    for (int k = 0; k < mRoot.GetChildCount(); ++k)
        found = found
            || mRoot.GetChildAtIndex(k)->GetDataSource()->GetDataSourceEUID()
                == mMeasurement->GetDataSourceEUID();
    EXPECT_TRUE(found);
}

TEST_F(DataSummaryTreeTest, MeasurementNodesListTheirRuns)
{
    RecordThreeRuns();
    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::Sensor)->AddChildGroup(Type::DataSource)->AddChildGroup(Type::DataSet);
    Build(definition);
    ASSERT_EQ(mRoot.GetChildCount(), 1);
    ZDataSummary* measurement = mRoot.GetChildAtIndex(0)->GetChildAtIndex(0);
    ASSERT_NE(measurement, nullptr);
    QStringList names;
    for (int k = 0; k < measurement->GetChildCount(); ++k)
        names.append(measurement->GetChildAtIndex(k)->GetItemName());
    EXPECT_EQ(names, (QStringList { "Run 1", "Run 2", "Run 3" }));
    EXPECT_EQ(measurement->GetChildAtIndex(0)->GetDataInfo()->GetDataSetID(), RunID(1));
}

TEST_F(DataSummaryTreeTest, SystemParametersAndUnexpectedTypes)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ASSERT_NE(parameters, nullptr);
    const ExperimentUID listedUnderCategory(QUuid::createUuid());
    ASSERT_EQ(parameters->AddRunParameter(
                  listedUnderCategory, QStringLiteral("Picked"), ZData::DataParameter::Attribute::Enum(0x1)),
        0u);

    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::SystemRunParametersCategory);
    definition.AddChildGroup(Type::SystemTrialParametersCategory);
    // Data-set nodes need a measurement above them: none here.
    definition.AddChildGroup(Type::DataSet);
    Build(definition);
    EXPECT_EQ(ChildTypes(mRoot), (QList<int> { 28, 26 }));

    QList<ExperimentUID> runParameters;
    parameters->GetDataParameterList(ZData::DataParameter::DataGroup::Run, runParameters);
    ZDataSummary* runs = mRoot.GetChildAtIndex(0);
    ASSERT_EQ(runs->GetChildCount(), runParameters.size() - 1);
    for (int k = 0; k < runs->GetChildCount(); ++k) {
        const ZDataParameterReference* reference = runs->GetChildAtIndex(k)->GetDataParameterReference();
        ASSERT_NE(reference, nullptr);
        EXPECT_NE(reference->mParameterID, listedUnderCategory);
        EXPECT_EQ(reference->mDataGroup, 1);
        EXPECT_EQ(runs->GetChildAtIndex(k)->GetItemName(), QString());
    }
    ZDataSummary* trials = mRoot.GetChildAtIndex(1);
    for (int k = 0; k < trials->GetChildCount(); ++k)
        EXPECT_EQ(trials->GetChildAtIndex(k)->GetDataParameterReference()->mDataGroup, 0x800);

    // The tree is rebuilt from scratch each time.
    Build(definition);
    EXPECT_EQ(mRoot.GetChildCount(), 2);
}

TEST_F(DataSummaryTreeTest, VideoAnalysisListsEachObjectWithItsVisibleAndHiddenMeasurements)
{
    const auto g1 = ZData::GenericMeasurementType::Enum(1);
    const auto g2 = ZData::GenericMeasurementType::Enum(2);
    LvTest::FakeAnalysisObjectInfo ball(1, QStringLiteral("Ball"));
    LvTest::FakeAnalysisObjectInfo cart(2, QStringLiteral("Cart"));
    const auto add = [&](const char* name, ZData::GenericMeasurementType::Enum generic,
                         LvTest::FakeAnalysisObjectInfo& object) {
        const ZDataToken token = Repository().AddVideoAnalysisMeasurement(generic, QString::fromLatin1(name),
            object.GetObjectName(), ZData::IndependentVariableType::Time, nullptr, &object);
        return Repository().GetDataSource(token.GetDataSourceID());
    };
    add("X", g1, ball);
    add("Y", g2, ball)->SetVisible(false);
    add("V", g1, cart);

    ZDataSummaryDefinition definition;
    ZDataSummaryDefinition* object
        = definition.AddChildGroup(Type::VideoAnalysisCategory)->AddChildGroup(Type::AnalysisObject);
    object->AddChildGroup(Type::DataSource);
    object->AddChildGroup(Type::HiddenSourcesCategory)->AddChildGroup(Type::DataSource);
    const auto names = [](ZDataSummary* node) {
        QStringList list;
        for (int k = 0; node && k < node->GetChildCount(); ++k)
            if (node->GetChildAtIndex(k)->GetSummaryType() == Type::DataSource)
                list << node->GetChildAtIndex(k)->GetDataSource()->GetLongName();
        return list;
    };

    Build(definition);
    ZDataSummary* group = ChildOfType(mRoot, Type::VideoAnalysisCategory);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2);
    ZDataSummary* ballNode = group->GetChildAtIndex(0);
    EXPECT_EQ(ballNode->GetAnalysisObjectInfo(), &ball);
    EXPECT_EQ(names(ballNode), QStringList({ "X" }));
    ZDataSummary* hidden = ChildOfType(*ballNode, Type::HiddenSourcesCategory);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetCategory()->mRelatedNode, ballNode);
    EXPECT_EQ(names(hidden), QStringList({ "Y" }));
    EXPECT_EQ(group->GetChildAtIndex(1)->GetAnalysisObjectInfo(), &cart);
    EXPECT_EQ(names(ChildOfType(*group->GetChildAtIndex(1), Type::HiddenSourcesCategory)), QStringList());

    // A generic filter lists an object for a later measurement of the type,
    // and that measurement only.
    Build(definition, DataSummaryFilter::All, g2);
    group = ChildOfType(mRoot, Type::VideoAnalysisCategory);
    ASSERT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(group->GetChildAtIndex(0)->GetAnalysisObjectInfo(), &ball);
    EXPECT_EQ(names(group->GetChildAtIndex(0)), QStringList({ "Y" }));
}

TEST_F(DataSummaryTreeTest, VideoSensorListsItsSourcesThenItsAnalysisMeasurements)
{
    LvTest::FakeVideoSensor camera;
    camera.mName = QStringLiteral("Webcam");
    LvTest::FakeVideoMeasurement video;
    video.mName = QStringLiteral("Video");
    video.mEUID = ExperimentUID(QUuid::createUuid());
    video.mSensor = &camera;
    Hub().mVideoSensors = { &camera };
    Repository().AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum(0), QStringLiteral("X"),
        QStringLiteral("Ball"), ZData::IndependentVariableType::Time, &camera, nullptr);
    Drovek::VideoMeasurementEventArgs args(&video);
    Hub().VideoMeasurementAdded.Fire(Hub(), args);

    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::VideoSensor)->AddChildGroup(Type::DataSource);
    Build(definition);
    ASSERT_EQ(mRoot.GetChildCount(), 1);
    ZDataSummary* node = mRoot.GetChildAtIndex(0);
    EXPECT_EQ(node->GetVideoSensor(), &camera);
    ASSERT_EQ(node->GetChildCount(), 2);
    EXPECT_EQ(
        node->GetChildAtIndex(0)->GetDataSource()->GetDataSourceType(), ZData::DataSourceType::VideoFile);
    EXPECT_EQ(node->GetChildAtIndex(1)->GetDataSource()->GetLongName(), QStringLiteral("X"));
    mScope.DestroyRepository();
}

TEST_F(DataSummaryTreeTest, ImmediateCalculationsGroupAsEquationsOrConstantsByTheirExpression)
{
    auto* equation = new ZImmediateCalculation(ExperimentUID(QUuid::createUuid()));
    auto* constant = new ZImmediateCalculation(ExperimentUID(QUuid::createUuid()));
    auto* detached = new ZImmediateCalculation(ExperimentUID(QUuid::createUuid()));
    for (ZImmediateCalculation* source : { equation, constant, detached })
        ASSERT_TRUE(Repository()._AddDataSource(source));
    TestCalculationExpression equationExpression;
    equationExpression.mEquation = true;
    TestCalculationExpression constantExpression;
    constantExpression.mImmediate = true;
    constantExpression.mImmediateValue = ZDataValue(2.0);
    equation->SetCalculationExpression(&equationExpression, true, false);
    constant->SetCalculationExpression(&constantExpression, true, false);

    ZDataSummaryDefinition definition;
    definition.AddChildGroup(Type::CalcEquations)->AddChildGroup(Type::DataSource);
    definition.AddChildGroup(Type::CalcConstants)->AddChildGroup(Type::DataSource);
    Build(definition, DataSummaryFilter::All);
    ASSERT_EQ(mRoot.GetChildCount(), 2);
    auto listed = [](ZDataSummary* group) {
        QList<ExperimentUID> ids;
        for (int k = 0; k < group->GetChildCount(); ++k)
            ids.append(group->GetChildAtIndex(k)->GetDataSource()->GetDataSourceEUID());
        return ids;
    };
    EXPECT_EQ(mRoot.GetChildAtIndex(0)->GetSummaryType(), Type::CalcEquations);
    EXPECT_EQ(listed(mRoot.GetChildAtIndex(0)), (QList<ExperimentUID> { equation->GetDataSourceEUID() }));
    EXPECT_EQ(mRoot.GetChildAtIndex(1)->GetSummaryType(), Type::CalcConstants);
    EXPECT_EQ(listed(mRoot.GetChildAtIndex(1)), (QList<ExperimentUID> { constant->GetDataSourceEUID() }));

    // Without a constant among them the constants group is left out.
    constant->SetCalculationExpression(nullptr, true, false);
    Build(definition, DataSummaryFilter::All);
    EXPECT_EQ(mRoot.GetChildCount(), 1);
    equation->SetCalculationExpression(nullptr, true, false);
}

} // namespace DataSummaryTreeTestNs
