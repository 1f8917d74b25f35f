#include "doubles/GuiFakeVideoSensor.h"

#include "datarepository/doubles/FakeSegmentStorage.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeSensor.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "gui/undo/ZDataGenericTypeUnitChange.h"
#include "gui/undo/ZDataUndoEnableCommands.h"
#include "gui/undo/ZDataUndoPreferredColorCommands.h"
#include "gui/undo/ZDataUndoRenameCommands.h"
#include "gui/undo/ZUndoStack.h"

#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace DataUndoCommandsTestNs {

using Group = ZData::DataParameter::DataGroup;
using Naming = ZData::NamingConventionID;
using Unit = ZData::UnitType;
using GenericType = ZData::GenericMeasurementType;

const ZColor Red(255, 0, 0);
const ZColor Green(0, 255, 0);
const ZColor Blue(0, 0, 255);
const ZColor Grey(90, 90, 90);

QString ColourText(const ZColor& colour)
{
    return colour.GetRGBHexString();
}

// The model and hardware objects the commands edit, with the undo stack
// recording.
class DataUndoCommandsTest : public ::testing::Test
{
public: // the edit table reaches the fixture through a reference
    void SetUp() override
    {
        ZUndoStack::InitInstance(true);
        mSetA = AddSet(QStringLiteral("Run 1"), 1, Green);
        mSetB = AddSet(QStringLiteral("Run 2"), 2, Grey);
        mMeasurement.SetShortName(QStringLiteral("T"));
        mMeasurement.SetLongName(QStringLiteral("Temperature"));
        mMeasurement.SetSymbolName(QStringLiteral("θ"));
        mMeasurement.SetPreferredColor(Blue);
        mSensor.mEUID = ExperimentUID(QUuid::createUuid());
        mSensor.mName = QStringLiteral("Probe");
        mHub.mSensors.append(&mSensor);
        mHub.Install();
        mVideo.mName = QStringLiteral("Camera");
    }
    void TearDown() override { ZUndoStack::ExitInstance(); }

    ZDataSet* AddSet(const QString& name, unsigned int number, const ZColor& colour)
    {
        const ExperimentUID id(QUuid(number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
        auto* set
            = new ZDataSet(id, number, Group::UserEnteredData, false, ZData::IndependentVariableType::Time,
                new FakeSegmentStorage(), new FakeSegmentStorage(), &mMeasurement);
        mMeasurement.AddDataSetToList(set);
        set->SetName(name);
        mMeasurement.SetCustomColor(id, colour);
        return set;
    }

    QString Names()
    {
        return QStringList({ mSetA->GetName(), mMeasurement.GetShortName(), mMeasurement.GetLongName(),
                               mMeasurement.GetSymbolName() })
            .join(QLatin1Char('|'));
    }
    QString Units()
    {
        return QStringLiteral("%1|%2|%3")
            .arg(int(mMeasurement.GetGenericMeasurementType()))
            .arg(int(mMeasurement.GetBaseUnit()))
            .arg(mMeasurement.GetDefaultUnitString());
    }
    QString Sensors()
    {
        return QStringLiteral("%1 %2|%3 %4")
            .arg(mSensor.mName)
            .arg(mSensor.mTurnedOn)
            .arg(mVideo.mName)
            .arg(mVideo.mTurnedOn);
    }
    QString Colours()
    {
        return QStringLiteral("%1 %2|%3 %4")
            .arg(mMeasurement.GetUsePreferredColor())
            .arg(ColourText(mMeasurement.GetPreferredColor()))
            .arg(ColourText(mSetA->GetDataSetColor()))
            .arg(ColourText(mSetB->GetDataSetColor()));
    }

    TestDataMeasurement mMeasurement;
    ZDataSet* mSetA = nullptr;
    ZDataSet* mSetB = nullptr;
    FakeHub mHub;
    FakeSensor mSensor;
    GuiFakeVideoSensor mVideo;
};

// Each edit is pushed, undone and redone; the state it reads must change on
// the push, come back on undo and return to the pushed state on redo.
TEST_F(DataUndoCommandsTest, EveryEditUndoesAndRedoes)
{
    using Make = std::function<QUndoCommand*(DataUndoCommandsTest&)>;
    using Read = std::function<QString(DataUndoCommandsTest&)>;
    struct Case
    {
        const char* name;
        Make make;
        Read read;
        const char* after;
    };
    const Read names = [](DataUndoCommandsTest& t) { return t.Names(); };
    const Read units = [](DataUndoCommandsTest& t) { return t.Units(); };
    const Read sensors = [](DataUndoCommandsTest& t) { return t.Sensors(); };
    const Read colours = [](DataUndoCommandsTest& t) { return t.Colours(); };
    const Case cases[] = {
        { "rename data set",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameIDataInfo(
                    QStringLiteral("Rename"), QStringLiteral("Warm"), t.mSetA);
            },
            names, "Warm|T|Temperature|θ" },
        { "rename short name",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameIDataMeasurement(
                    QStringLiteral("Rename"), QStringLiteral("Tc"), &t.mMeasurement, Naming::ShortName);
            },
            names, "Run 1|Tc|Temperature|θ" },
        { "rename long name",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameIDataMeasurement(
                    QStringLiteral("Rename"), QStringLiteral("Heat"), &t.mMeasurement, Naming::LongName);
            },
            names, "Run 1|T|Heat|θ" },
        { "rename symbol only",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameIDataMeasurement(
                    QStringLiteral("Rename"), QStringLiteral("T1"), &t.mMeasurement, Naming::SymbolName);
            },
            names, "Run 1|T|Temperature|T1" },
        { "rename unit",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameUnit(
                    QStringLiteral("Unit"), QStringLiteral("furlong"), &t.mMeasurement);
            },
            units, "0|-1|furlong" },
        { "type and base unit",
            [](DataUndoCommandsTest& t) {
                return new ZDataGenericTypeUnitChange(
                    &t.mMeasurement, GenericType::Enum(7), Unit::Enum(256), {});
            },
            units, "7|256|" },
        { "type and custom unit",
            [](DataUndoCommandsTest& t) {
                return new ZDataGenericTypeUnitChange(
                    &t.mMeasurement, GenericType::Enum(7), Unit::CustomUnit, QStringLiteral("parsec"));
            },
            units, "1000|-1|parsec" },
        { "rename sensor",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameISensor(
                    QStringLiteral("Rename"), QStringLiteral("Left"), &t.mSensor);
            },
            sensors, "Left 1|Camera 1" },
        { "sensor off",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoEnableISensor(QStringLiteral("Off"), false, &t.mSensor);
            },
            sensors, "Probe 0|Camera 1" },
        { "rename video sensor",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoRenameIVideoSensor(
                    QStringLiteral("Rename"), QStringLiteral("Top"), &t.mVideo);
            },
            sensors, "Probe 1|Top 1" },
        { "video sensor off",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoEnableIVideoSensor(QStringLiteral("Off"), false, &t.mVideo);
            },
            sensors, "Probe 1|Camera 0" },
        { "use preferred colour",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoSetUsePreferredColor(QStringLiteral("Colour"), &t.mMeasurement, true);
            },
            colours, "1 #0000ff|#0000ff #0000ff" },
        { "set preferred colour",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoSetPreferredColor(QStringLiteral("Colour"), &t.mMeasurement, true, Red);
            },
            colours, "1 #ff0000|#ff0000 #ff0000" },
        { "apply preferred colour",
            [](DataUndoCommandsTest& t) {
                return new ZDataUndoApplyPreferredColor(QStringLiteral("Colour"), &t.mMeasurement, true, Red);
            },
            colours, "1 #ff0000|#ff0000 #ff0000" },
    };
    ZUndoStack* stack = ZUndoStack::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = c.read(*this);
        stack->Push(c.make(*this));
        EXPECT_EQ(c.read(*this).toStdString(), c.after);
        stack->Undo();
        if (std::string(c.name) == "apply preferred colour")
            // The looks come back; the new colour value stays.
            EXPECT_EQ(c.read(*this).toStdString(), "0 #ff0000|#00ff00 #5a5a5a");
        else
            EXPECT_EQ(c.read(*this), before);
        stack->Redo();
        EXPECT_EQ(c.read(*this).toStdString(), c.after);
        // Leave the world as it was for the next case.
        stack->Undo();
        if (std::string(c.name) == "apply preferred colour")
            mMeasurement.SetPreferredColor(Blue);
        EXPECT_EQ(c.read(*this), before);
    }
}

TEST_F(DataUndoCommandsTest, SetPreferredColourUndoGivesEachSetItsOwnSymbolAndTheOldColour)
{
    ASSERT_EQ(Colours(), QStringLiteral("0 #0000ff|#00ff00 #5a5a5a"));
    ZUndoStack* stack = ZUndoStack::Instance();
    stack->Push(new ZDataUndoSetPreferredColor(QStringLiteral("Colour"), &mMeasurement, true, Red));
    stack->Undo();
    EXPECT_EQ(Colours(), QStringLiteral("0 #0000ff|#00ff00 #5a5a5a"));
    stack->Redo();
    EXPECT_EQ(Colours(), QStringLiteral("1 #ff0000|#ff0000 #ff0000"));
}

TEST_F(DataUndoCommandsTest, ASensorTheHubNoLongerHoldsIsLeftAloneUntilItReturns)
{
    ZUndoStack* stack = ZUndoStack::Instance();
    stack->Push(new ZDataUndoRenameISensor(QStringLiteral("Rename"), QStringLiteral("Left"), &mSensor));
    stack->Push(new ZDataUndoEnableISensor(QStringLiteral("Off"), false, &mSensor));
    mHub.mSensors.clear();
    stack->Undo();
    stack->Undo();
    EXPECT_EQ(Sensors(), QStringLiteral("Left 0|Camera 1"));
    mHub.mSensors.append(&mSensor);
    stack->Redo();
    stack->Redo();
    EXPECT_EQ(Sensors(), QStringLiteral("Left 0|Camera 1"));
    stack->Undo();
    stack->Undo();
    EXPECT_EQ(Sensors(), QStringLiteral("Probe 1|Camera 1"));
}

TEST_F(DataUndoCommandsTest, UndoingFromACustomUnitRestoresItsTextUnderTheCustomType)
{
    mMeasurement.SetGenericTypeAndBaseUnit(GenericType::Custom, Unit::CustomUnit, true, false);
    mMeasurement.SetCustomUnit(QStringLiteral("furlong"), false);
    ZUndoStack* stack = ZUndoStack::Instance();
    stack->Push(new ZDataGenericTypeUnitChange(&mMeasurement, GenericType::Enum(7), Unit::Enum(256), {}));
    EXPECT_EQ(Units(), QStringLiteral("7|256|"));
    stack->Undo();
    EXPECT_EQ(mMeasurement.GetGenericMeasurementType(), GenericType::Custom);
    EXPECT_EQ(mMeasurement.GetDefaultUnitString(), QStringLiteral("furlong"));
}

TEST_F(DataUndoCommandsTest, TwoRenamesOfOneItemStayTwoSteps)
{
    ZUndoStack* stack = ZUndoStack::Instance();
    stack->Push(new ZDataUndoRenameIDataInfo(QStringLiteral("Rename"), QStringLiteral("A"), mSetA));
    stack->Push(new ZDataUndoRenameIDataInfo(QStringLiteral("Rename"), QStringLiteral("B"), mSetA));
    EXPECT_EQ(stack->Index(), 2);
    stack->Undo();
    EXPECT_EQ(mSetA->GetName(), QStringLiteral("A"));
}

TEST_F(DataUndoCommandsTest, CommandsWithoutATargetDoNothing)
{
    const QString before = Names() + Units() + Sensors() + Colours();
    ZUndoStack* stack = ZUndoStack::Instance();
    stack->Push(new ZDataUndoRenameUnit(QStringLiteral("Unit"), QStringLiteral("x"), nullptr));
    stack->Push(new ZDataUndoRenameIVideoSensor(QStringLiteral("R"), QStringLiteral("x"), nullptr));
    stack->Push(new ZDataUndoEnableIVideoSensor(QStringLiteral("E"), false, nullptr));
    stack->Push(new ZDataUndoSetUsePreferredColor(QStringLiteral("C"), nullptr, true));
    stack->Push(new ZDataUndoSetPreferredColor(QStringLiteral("C"), nullptr, true, Red));
    stack->Push(new ZDataUndoRenameIDataMeasurement(
        QStringLiteral("R"), QStringLiteral("x"), &mMeasurement, Naming::MeasurementName));
    stack->Undo();
    stack->Redo();
    EXPECT_EQ(Names() + Units() + Sensors() + Colours(), before);
}

} // namespace DataUndoCommandsTestNs
