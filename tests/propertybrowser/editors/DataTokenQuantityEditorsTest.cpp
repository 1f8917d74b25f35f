#include "datarepository/doubles/FakeRepository.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestDataSource.h"
#include "doubles/EditorTestSupport.h"
#include "doubles/FakeDataSummarySource.h"
#include "interface/doubles/FakeInterface.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "datacommon/units/IUnitNameSource.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/editors/ZDataTokenEditor.h"
#include "propertybrowser/editors/ZPhysicalQuantityEditor.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

namespace DataTokenQuantityEditorsTestNs {

// A hardware measurement whose hardware-trigger support a test sets.
class TriggerMeasurement : public FakeMeasurement
{
public:
    bool mTriggers = false;
    bool GetSupportsHardwareTrigger(bool* supported) override
    {
        if (supported)
            *supported = mTriggers;
        return mTriggers;
    }
};

// A sensor measurement on an interface, its hardware maybe triggering.
struct SensorMeasurement
{
    SensorMeasurement(const QString& name, FakeInterface& device, bool triggers)
    {
        source.SetLongName(name);
        sensor.mInterface = &device;
        hardware.mSensor = &sensor;
        hardware.mTriggers = triggers;
        source.mHardwareMeasurement = &hardware;
        source.mSensor = &sensor;
    }
    TestSensorMeasurementSource source;
    FakeSensor sensor;
    TriggerMeasurement hardware;
};

// Names of measurements on two interfaces, a user-entered one, two
// calculated ones (one a model range), a snapshot and the time, arranged in
// the groups the repository's stock summary has; every source known to the
// repository.
class DataTokenEditorTest : public LvTest::EditorTest
{
protected:
    DataTokenEditorTest()
        : mForce(QStringLiteral("Force"), mInterfaceA, true)
        , mPosition(QStringLiteral("Position"), mInterfaceB, false)
        , mEntered(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Enum(1003))
        , mCalculated(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Enum(1001))
        , mModel(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::ModelRange)
        , mSnapshot(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Enum(1010))
        , mTime(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Enum(1002))
        , mSummary([this](ZDataSummary& root) { Build(root); })
    {
        mInterfaceA.mEUID = ExperimentUID(QUuid::createUuid());
        mInterfaceB.mEUID = ExperimentUID(QUuid::createUuid());
        mEntered.SetLongName(QStringLiteral("Entered"));
        mCalculated.SetLongName(QStringLiteral("Work"));
        mModel.SetLongName(QStringLiteral("Model"));
        mSnapshot.SetLongName(QStringLiteral("Snapshot"));
        mTime.SetLongName(QStringLiteral("Time"));
        for (ZData::IDataSource* source : Sources())
            mRepository.mLive.insert(source->GetDataToken().GetDataSourceID(), source);
    }

    QList<ZData::IDataSource*> Sources()
    {
        return { &mForce.source, &mPosition.source, &mEntered, &mCalculated, &mModel, &mSnapshot, &mTime };
    }

    void Build(ZDataSummary& root)
    {
        ZDataSummary* sensor = root.AddChildNode(ZDataSummaryType::Sensor);
        sensor->AddChildNode(ZDataSummaryType::DataSource)->SetDataSource(&mForce.source);
        sensor->AddChildNode(ZDataSummaryType::DataSource)->SetDataSource(&mPosition.source);
        sensor->AddChildNode(ZDataSummaryType::DataSource); // a node without a source
        root.AddChildNode(ZDataSummaryType::UserEnteredCategory)
            ->AddChildNode(ZDataSummaryType::DataSource)
            ->SetDataSource(&mEntered);
        ZDataSummary* equations = root.AddChildNode(ZDataSummaryType::CalculationsCategory)
                                      ->AddChildNode(ZDataSummaryType::CalcEquations);
        equations->AddChildNode(ZDataSummaryType::DataSource)->SetDataSource(&mCalculated);
        equations->AddChildNode(ZDataSummaryType::DataSource)->SetDataSource(&mModel);
        root.AddChildNode(ZDataSummaryType::HistogramCategory)
            ->AddChildNode(ZDataSummaryType::DataSource)
            ->SetDataSource(&mSnapshot);
        root.AddChildNode(ZDataSummaryType::ClockCategory)
            ->AddChildNode(ZDataSummaryType::DataSource)
            ->SetDataSource(&mTime);
    }

    static QString NameAndUnit(ZData::IDataSource& source)
    {
        return QStringHelper::BuildMeasurementUnitName(
            source.GetQualifiedLongName(), source.GetDefaultUnitString(), false, false);
    }

    // The entries of the editor's menu after it was opened.
    QStringList Entries(ZDataTokenEditor& editor)
    {
        QMenu* menu = editor.findChild<QToolButton*>()->menu();
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    }

    ZDataTokenProperty TokenOf(ZData::IDataSource& source, const QUuid& interfaceId = QUuid())
    {
        return ZDataTokenProperty(source.GetDataToken(), interfaceId);
    }

    FakeRepository mRepository;
    FakeInterface mInterfaceA;
    FakeInterface mInterfaceB;
    SensorMeasurement mForce;
    SensorMeasurement mPosition;
    TestDataSource mEntered;
    TestDataSource mCalculated;
    TestDataSource mModel;
    TestDataSource mSnapshot;
    TestDataSource mTime;
    FakeDataSummarySource mSummary;
};

// Unit names for the quantity editor, registered while it lives.
class FakeUnitNames : public IUnitNameSource
{
public:
    FakeUnitNames() { sInstance = this; }
    ~FakeUnitNames() override { sInstance = nullptr; }
    QString GetLocalizedUnitName(ZData::UnitType::Enum unit) const override
    {
        return QStringLiteral("unit %1").arg(int(unit));
    }
};

} // namespace DataTokenQuantityEditorsTestNs

using DataTokenEditorTest = DataTokenQuantityEditorsTestNs::DataTokenEditorTest;

TEST_F(DataTokenEditorTest, ButtonNamesTheChosenMeasurement)
{
    ZDataTokenEditor editor(nullptr);
    auto* button = editor.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    editor.Initialize(
        NewProperty(), QVariant::fromValue(ZDataTokenProperty(ZDataToken::EMPTY_TOKEN, QUuid())));
    EXPECT_EQ(button->text(), ZDataTokenEditor::sInitialText);

    editor.Initialize(NewProperty(), QVariant::fromValue(TokenOf(mForce.source)));
    EXPECT_EQ(button->text(), NameAndUnit(mForce.source));

    // A measurement the repository does not know leaves the text.
    TestDataSource unknown;
    editor.SetValue(QVariant::fromValue(TokenOf(unknown)));
    EXPECT_EQ(button->text(), NameAndUnit(mForce.source));
}

TEST_F(DataTokenEditorTest, MenuListsTheMeasurementGroupsInOrder)
{
    ZDataTokenEditor editor(nullptr);
    ZProperty* property = NewProperty();
    editor.Initialize(property, QVariant::fromValue(TokenOf(mForce.source)));
    const QStringList plain = Entries(editor);
    EXPECT_EQ(plain,
        QStringList({ NameAndUnit(mForce.source), NameAndUnit(mPosition.source), QStringLiteral("Work"),
            NameAndUnit(mSnapshot) }));
    EXPECT_EQ(mSummary.mLastArguments, QList<int>({ 0, 1, -1, -1, 0 }));

    // User-entered measurements stand between sensors and calculations.
    property->SetShowUEDMeasurements(true);
    editor.Initialize(property, QVariant::fromValue(TokenOf(mForce.source)));
    EXPECT_EQ(Entries(editor),
        QStringList({ NameAndUnit(mForce.source), NameAndUnit(mPosition.source), NameAndUnit(mEntered),
            QStringLiteral("Work"), NameAndUnit(mSnapshot) }));

    // Hardware triggering: the measurement that cannot is missing, the
    // others stay.
    property->SetShowUEDMeasurements(false);
    property->SetShowOnlyHWTriggeredMeasurements(true);
    editor.Initialize(property, QVariant::fromValue(TokenOf(mForce.source)));
    EXPECT_EQ(Entries(editor),
        QStringList({ NameAndUnit(mForce.source), QStringLiteral("Work"), NameAndUnit(mSnapshot) }));
}

TEST_F(DataTokenEditorTest, InterfaceFilterListsOnlyItsSensorMeasurements)
{
    ZDataTokenEditor editor(nullptr);
    editor.Initialize(NewProperty(), QVariant::fromValue(TokenOf(mPosition.source, mInterfaceB.mEUID)));
    EXPECT_EQ(Entries(editor), QStringList { NameAndUnit(mPosition.source) });
    EXPECT_FALSE(editor.BelongsToDataTokenPropertyInterface(nullptr));

    // A sensor measurement without hardware belongs to no interface.
    mPosition.source.mHardwareMeasurement = nullptr;
    EXPECT_TRUE(Entries(editor).isEmpty());
}

TEST_F(DataTokenEditorTest, ChoosingAnEntryReportsEvenTheHeldOne)
{
    ZDataTokenEditor editor(nullptr);
    auto* button = editor.findChild<QToolButton*>();
    editor.Initialize(NewProperty(), QVariant::fromValue(TokenOf(mForce.source, mInterfaceA.mEUID)));
    Entries(editor);
    QSignalSpy commits(&editor, &ZDataTokenEditor::ValueChanged);
    const QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 1);
    actions.at(0)->trigger();
    actions.at(0)->trigger();
    EXPECT_EQ(commits.count(), 2);
    EXPECT_EQ(editor.GetValue(), TokenOf(mForce.source, mInterfaceA.mEUID));
    EXPECT_EQ(button->defaultAction(), actions.at(0));
    EXPECT_EQ(button->text(), NameAndUnit(mForce.source));

    // Without a repository summary the menu stays empty.
    IDataSummarySource::SetInstance(nullptr);
    EXPECT_TRUE(Entries(editor).isEmpty());
    IDataSummarySource::SetInstance(&mSummary);
}

TEST(PhysicalQuantityEditorTest, ShowsTheNumberAndCommitsEachChange)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    DataTokenQuantityEditorsTestNs::FakeUnitNames units;
    ZPhysicalQuantityEditor editor(nullptr);
    editor.resize(200, 24);
    auto* spin = editor.findChild<QDoubleSpinBox*>();
    auto* unit = editor.findChild<QToolButton*>();
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(unit, nullptr);
    QSignalSpy commits(&editor, &ZPhysicalQuantityEditor::ValueChanged);

    editor.Initialize(nullptr, QVariant::fromValue(ZPhysicalQuantity(2.5, ZData::UnitType::Enum(7))));
    EXPECT_EQ(spin->value(), 2.5);
    EXPECT_EQ(unit->text(), QStringLiteral("unit 7"));
    EXPECT_EQ(commits.count(), 0);

    spin->setValue(4.0);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.GetValue().GetNumber(), 4.0);
    EXPECT_EQ(editor.GetValue().GetUnit(), ZData::UnitType::Enum(7));

    ZDataValue imaginary(1.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    editor.SetValue(QVariant::fromValue(ZPhysicalQuantity(imaginary, ZData::UnitType::Enum(7))));
    EXPECT_FALSE(ZNumberFormatter::mNotANumber.isEmpty());
    EXPECT_EQ(spin->findChild<QLineEdit*>()->text(), ZNumberFormatter::mNotANumber);
    EXPECT_EQ(commits.count(), 1);

    // Without its number box the editor does nothing.
    delete spin;
    editor.SetValue(QVariant::fromValue(ZPhysicalQuantity(1.0, ZData::UnitType::Enum(3))));
    EXPECT_EQ(editor.GetValue().GetNumber(), 1.0);
}
