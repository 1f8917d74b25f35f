#include "datarepository/sources/ZSensorMeasurement.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "interface/doubles/FakeCalibration.h"
#include "interface/doubles/FakeInterface.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"
#include "support/EnglishTexts.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <functional>

namespace SensorMeasurementTestNs {

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

// Writes the sensor measurement's name, qualifier and connection events into a log.
class SensorEventLog : public LvTest::ZEventJournal<QString>
{
public:
    explicit SensorEventLog(ZSensorMeasurement& measurement)
    {
        Watch(measurement.QualifierNameChangedEvent,
            [](ZData::IDataSource&) { return QStringLiteral("qualifier"); });
        Watch(measurement.NameChangedEvent, [](ZData::IDataSource&, ZData::ZNameChangedEventArgs& args) {
            return QStringLiteral("name:%1:%2>%3").arg(args.mKind).arg(args.mPrevious, args.mNew);
        });
        Watch(measurement.MeasurementConnected,
            [](ZData::ISensorMeasurement&, ZData::ZSensorMeasurementEventArgs&) {
                return QStringLiteral("connected");
            });
        Watch(measurement.MeasurementDisconnected,
            [](ZData::ISensorMeasurement&, ZData::ZSensorMeasurementEventArgs&) {
                return QStringLiteral("disconnected");
            });
    }
};

// A hardware measurement on a sensor, with names, units, range and channel text.
class SensorMeasurementTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        mSensor.mSensorID = 7;
        mSensor.mInterface = &mInterface;
        mHardware.mEUID = NewID();
        mHardware.mSensor = &mSensor;
        mHardware.mName = QStringLiteral("Temperature");
        mHardware.mShortName = QStringLiteral("Temp");
        mHardware.mSymbolName = QStringLiteral("T");
        mHardware.mChannelText = QStringLiteral("Ch 1");
        mHardware.mGenericType = ZData::GenericMeasurementType::Enum(3);
        mHardware.mUnitType = ZData::UnitType::Enum(5);
        mHardware.mDefaultUnitType = ZData::UnitType::Enum(6);
        mHardware.mMinimum = -20.0;
        mHardware.mMaximum = 120.0;
        mHardware.mPrecision = 3.0;
        mHardware.mHasColorPreference = true;
        mHardware.mPreferredColor = ZColor(0xFF102030);
        mHardware.mCalibration = &mCalibration;
        mSensor.mMeasurements.append(&mHardware);
    }

    FakeInterface mInterface;
    FakeSensor mSensor;
    FakeMeasurement mHardware;
    FakeCalibration mCalibration;
};

TEST_F(SensorMeasurementTest, BindingTakesOverTheHardwaresSettings)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));

    EXPECT_EQ(measurement.GetDataSourceType(), ZData::DataSourceType::SensorMeasurement);
    EXPECT_EQ(measurement.GetDataSourceEUID(), mHardware.GetEUID());
    EXPECT_EQ(measurement.GetHardwareMeasurement(), &mHardware);
    EXPECT_EQ(measurement.GetSensor(), &mSensor);
    EXPECT_EQ(measurement.GetLongName(), QStringLiteral("Temperature"));
    EXPECT_EQ(measurement.GetMeasurementName(), QStringLiteral("Temperature"));
    EXPECT_EQ(measurement.GetShortName(), QStringLiteral("Temp"));
    EXPECT_EQ(measurement.GetSymbolName(), QStringLiteral("T"));
    EXPECT_EQ(measurement.GetDataSourceNameQualifier(), QStringLiteral("Ch 1"));
    EXPECT_EQ(measurement.GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(3));
    EXPECT_EQ(measurement.GetBaseUnit(), ZData::UnitType::Enum(5));
    EXPECT_EQ(measurement.GetDefaultUnit(), ZData::UnitType::Enum(6));
    EXPECT_TRUE(measurement.GetShowUnits());
    EXPECT_DOUBLE_EQ(measurement.GetMinimumTypicalValue(), -20.0);
    EXPECT_DOUBLE_EQ(measurement.GetMaximumTypicalValue(), 120.0);
    EXPECT_DOUBLE_EQ(measurement.GetDefaultAccuracy(), mHardware.GetAccuracy());
    EXPECT_EQ(measurement.GetNumberFormatter().GetDisplayDigitsCount(), 3);
    EXPECT_TRUE(measurement.GetUsePreferredColor());
    EXPECT_EQ(measurement.GetPreferredColor(), ZColor(0xFF102030));
    EXPECT_DOUBLE_EQ(measurement.GetResolution(), mHardware.GetResolution());
    EXPECT_EQ(measurement.GetDefaultDataGroup(), ZData::DataParameter::DataGroup::Run);

    ZDataValue minimum, maximum;
    EXPECT_EQ(measurement.GetDefaultDataRange(minimum, maximum), ZData::DataError::Enum(0));
    EXPECT_DOUBLE_EQ(minimum.GetNumber(), -20.0);
    EXPECT_DOUBLE_EQ(maximum.GetNumber(), 120.0);
}

TEST_F(SensorMeasurementTest, SecondBindingAndNullAreRefusedAndChangeNothing)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    EXPECT_FALSE(measurement.ConnectToMeasurement(nullptr));
    EXPECT_EQ(measurement.GetHardwareMeasurement(), nullptr);
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));

    FakeMeasurement other;
    other.mEUID = NewID();
    other.mName = QStringLiteral("Pressure");
    EXPECT_FALSE(measurement.ConnectToMeasurement(&other));
    EXPECT_EQ(measurement.GetHardwareMeasurement(), &mHardware);
    EXPECT_EQ(measurement.GetLongName(), QStringLiteral("Temperature"));
}

TEST_F(SensorMeasurementTest, UnboundAnswersAreNeutral)
{
    ZSensorMeasurement measurement(NewID());
    ZDataValue minimum(1.0), maximum(2.0);
    EXPECT_EQ(measurement.GetDefaultDataRange(minimum, maximum), ZData::DataError::NoDataConnection);
    EXPECT_DOUBLE_EQ(minimum.GetNumber(), 1.0);
    EXPECT_DOUBLE_EQ(maximum.GetNumber(), 2.0);
    EXPECT_DOUBLE_EQ(measurement.GetMeasurementResolution(), ZData::MaxMeasurementResolution);
    EXPECT_EQ(measurement.GetSensor(), nullptr);
    EXPECT_FALSE(measurement.CanCollectData());
    EXPECT_FALSE(measurement.IsSensorConnected());
    EXPECT_FALSE(measurement.HasRegularInterval());
    EXPECT_FALSE(measurement.GetSensorTimingFlag());
    bool special = true;
    EXPECT_FALSE(measurement.IsTimerBased(special));
    EXPECT_FALSE(special);
}

TEST_F(SensorMeasurementTest, NamesAlreadyPresentStayAndAVirtualOneKeepsItsOwn)
{
    ZSensorMeasurement restored(mHardware.GetEUID());
    restored.SetLongName(QStringLiteral("Bath"));
    ASSERT_TRUE(restored.ConnectToMeasurement(&mHardware));
    EXPECT_EQ(restored.GetLongName(), QStringLiteral("Bath"));
    EXPECT_EQ(restored.GetShortName(), QStringLiteral("Temp"));

    mHardware.mVisible = false;
    ZSensorMeasurement copy(NewID(), mHardware.GetEUID());
    copy.SetLongName(QStringLiteral("Copy"));
    ASSERT_TRUE(copy.ConnectToMeasurement(&mHardware));
    EXPECT_TRUE(copy.IsVirtual());
    EXPECT_EQ(copy.GetRealSensorMeasurementID(), mHardware.GetEUID());
    EXPECT_EQ(copy.GetLongName(), QStringLiteral("Copy"));
    EXPECT_TRUE(copy.GetShortName().isEmpty());
    EXPECT_TRUE(copy.GetVisible());
    EXPECT_TRUE(copy.GetDataSourceNameQualifier().isEmpty());
}

TEST_F(SensorMeasurementTest, HardwareWithoutUnitSwitchesUnitsOff)
{
    mHardware.mUnitType = ZData::UnitType::Enum(0);
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    EXPECT_FALSE(measurement.GetShowUnits());
}

TEST_F(SensorMeasurementTest, QualifierEventsAndQualifiedNames)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    SensorEventLog events(measurement);

    // The qualifier is shown only once the repository says so.
    EXPECT_EQ(measurement.GetQualifiedLongName(), QStringLiteral("Temperature"));
    EXPECT_EQ(measurement.GetQualifiedShortName(), QStringLiteral("Temp"));

    measurement.SetShowDataSourceNameQualifier(true);
    measurement.SetShowDataSourceNameQualifier(true);
    measurement.SetDataSourceNameQualifier(QStringLiteral("Ch 1"));
    EXPECT_EQ(events.Entries(), QStringList({ "qualifier", "qualifier" }))
        << "an unchanged qualifier raises nothing";
    EXPECT_EQ(measurement.GetQualifiedLongName(), QStringLiteral("Temperature (Ch 1)"));
    EXPECT_EQ(measurement.GetQualifiedShortName(), QStringLiteral("Temp (Ch 1)"));
    EXPECT_EQ(measurement.GetQualifiedSymbolName(), QStringLiteral("T")) << "the symbol has its own switch";

    events.Clear();
    measurement.SetShowSymbolQualifierName(true);
    measurement.SetShowSymbolQualifierName(true);
    EXPECT_EQ(events.Entries(), QStringList({ "name:3:T>T (Ch 1)" }));

    measurement.SetDataSourceNameQualifier(QStringLiteral("Ch 2"));
    EXPECT_EQ(measurement.GetQualifiedLongName(), QStringLiteral("Temperature (Ch 2)"));

    // An interface with its own name qualifies by it after the channel.
    mInterface.mHasQualifiedName = true;
    mInterface.mQualifiedName = QStringLiteral("Hub A");
    EXPECT_EQ(measurement.GetQualifiedLongName(), QStringLiteral("Temperature (Ch 2) (Hub A)"));
    measurement.SetDataSourceNameQualifier(QString());
    EXPECT_EQ(measurement.GetQualifiedLongName(), QStringLiteral("Temperature (Hub A)"));
}

TEST_F(SensorMeasurementTest, NamesMatchPlainAndWhileShownQualified)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    struct Case
    {
        const char* label;
        std::function<bool(ZSensorMeasurement&, const QString&)> matches;
        QString plain;
        QString qualified;
    };
    const Case cases[] = {
        { "long", [](ZSensorMeasurement& m, const QString& n) { return m.MatchesLongName(n); },
            QStringLiteral("Temperature"), QStringLiteral("Temperature (Ch 1)") },
        { "short", [](ZSensorMeasurement& m, const QString& n) { return m.MatchesShortName(n); },
            QStringLiteral("Temp"), QStringLiteral("Temp (Ch 1)") },
        { "symbol", [](ZSensorMeasurement& m, const QString& n) { return m.MatchesSymbolName(n); },
            QStringLiteral("T"), QStringLiteral("T (Ch 1)") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        measurement.SetShowDataSourceNameQualifier(false);
        measurement.SetShowSymbolQualifierName(true);
        EXPECT_TRUE(c.matches(measurement, c.plain));
        EXPECT_FALSE(c.matches(measurement, c.qualified)) << "hidden qualifier";
        measurement.SetShowDataSourceNameQualifier(true);
        EXPECT_TRUE(c.matches(measurement, c.plain));
        EXPECT_TRUE(c.matches(measurement, c.qualified));
        measurement.SetShowSymbolQualifierName(false);
    }
    // The symbol is compared with its qualified form whenever the name
    // qualifier shows, which with the symbol switch off is the plain symbol.
    measurement.SetShowDataSourceNameQualifier(true);
    EXPECT_FALSE(measurement.MatchesSymbolName(QStringLiteral("T (Ch 1)")));
    EXPECT_TRUE(measurement.MatchesSymbolName(QStringLiteral("T")));
}

TEST_F(SensorMeasurementTest, ConnectionCheckAndCollectionFollowTheSensor)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    SensorEventLog events(measurement);

    struct Case
    {
        const char* label;
        std::function<void(FakeSensor&, FakeMeasurement&)> arrange;
        bool canCollect;
        const char* event;
    };
    const Case cases[] = {
        { "all well", [](FakeSensor&, FakeMeasurement&) {}, true, "connected" },
        { "sensor unplugged", [](FakeSensor& s, FakeMeasurement&) { s.mConnected = false; }, false,
            "disconnected" },
        { "sensor off", [](FakeSensor& s, FakeMeasurement&) { s.mTurnedOn = false; }, false, "connected" },
        { "sensor disabled", [](FakeSensor& s, FakeMeasurement&) { s.mEnabled = false; }, false,
            "connected" },
        { "measurement invalid", [](FakeSensor&, FakeMeasurement& m) { m.mValid = false; }, false,
            "connected" },
        { "measurement disabled", [](FakeSensor&, FakeMeasurement& m) { m.mDisabled = true; }, false,
            "connected" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mSensor.mConnected = mSensor.mEnabled = mSensor.mTurnedOn = true;
        mHardware.mValid = true;
        mHardware.mDisabled = false;
        c.arrange(mSensor, mHardware);
        events.Clear();
        EXPECT_EQ(measurement.CanCollectData(), c.canCollect);
        measurement.CheckConnection();
        EXPECT_EQ(events.Entries(), QStringList({ c.event }));
    }

    // Unbound, there is no sensor to be connected.
    measurement.DisconnectFromMeasurement();
    events.Clear();
    measurement.CheckConnection();
    EXPECT_EQ(events.Entries(), QStringList({ "disconnected" }));
}

TEST_F(SensorMeasurementTest, HardwareColourFollowsOnlyWhileNoPreferredColourIsInUse)
{
    mHardware.mHasColorPreference = false;
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    ASSERT_FALSE(measurement.GetUsePreferredColor());

    mHardware.SetPreferredColorPreference(true, ZColor(0xFF00FF00));
    EXPECT_TRUE(measurement.GetUsePreferredColor());
    EXPECT_EQ(measurement.GetPreferredColor(), ZColor(0xFF00FF00));

    mHardware.SetPreferredColorPreference(true, ZColor(0xFFFF0000));
    EXPECT_EQ(measurement.GetPreferredColor(), ZColor(0xFF00FF00)) << "a colour in use stays";

    // Unbound, the hardware no longer reaches the source.
    measurement.SetUsePreferredColor(false);
    measurement.DisconnectFromMeasurement();
    mHardware.SetPreferredColorPreference(true, ZColor(0xFF0000FF));
    EXPECT_FALSE(measurement.GetUsePreferredColor());
}

TEST_F(SensorMeasurementTest, HardwareDigitCountFollowsUntilTheUserChangesTheFormatter)
{
    struct Case
    {
        const char* label;
        std::function<void(ZNumberFormatter&)> userChange;
        bool modeFlag;
        bool digitsFlag;
    };
    const Case cases[] = {
        { "untouched", nullptr, false, false },
        { "digit count", [](ZNumberFormatter& f) { f.SetDisplayDigitsCount(f.GetDisplayDigitsCount() + 1); },
            false, true },
        { "output mode and digits",
            [](ZNumberFormatter& f) {
                f.SetNumericOutputFormatMode(SignificantFiguresOutput);
                f.SetDisplayDigitsCount(f.GetDisplayDigitsCount() + 2);
            },
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ZSensorMeasurement measurement(mHardware.GetEUID());
        ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
        if (c.userChange) {
            ZNumberFormatter formatter = measurement.GetNumberFormatter();
            c.userChange(formatter);
            measurement.SetNumberFormatter(formatter);
        }
        EXPECT_EQ(measurement.UserChangedOutputFormatMode(), c.modeFlag);
        EXPECT_EQ(measurement.UserChangedDigitsCount(), c.digitsFlag);
        const int before = measurement.GetNumberFormatter().GetDisplayDigitsCount();
        Drovek::MeasurementNumFmtDigitsCountChangedEventArgs args(&mHardware, 1, 5);
        mHardware.NumFmtDigitsCountChanged.Fire(mHardware, args);
        EXPECT_EQ(measurement.GetNumberFormatter().GetDisplayDigitsCount(), c.userChange ? before : 5);
    }
}

TEST_F(SensorMeasurementTest, UnitAndTypeChangesReachTheCalibrationOnlyForTheCustomMeasurement)
{
    ZSensorMeasurement plain(mHardware.GetEUID());
    ASSERT_TRUE(plain.ConnectToMeasurement(&mHardware));
    EXPECT_FALSE(plain.CanSetCustomUnit());
    plain.SetCustomUnit(QStringLiteral("blips"), false);
    plain.SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum(9), ZData::UnitType::Enum(11), true, false);
    EXPECT_TRUE(mCalibration.mCalls.isEmpty());
    EXPECT_EQ(plain.GetBaseUnit(), ZData::UnitType::Enum(5));

    FakeSensor customSensor;
    customSensor.mSensorID = 20165;
    FakeMeasurement custom;
    custom.mEUID = NewID();
    custom.mSensor = &customSensor;
    custom.mMeasurementID = 5;
    custom.mCalibration = &mCalibration;
    ZSensorMeasurement measurement(custom.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&custom));
    EXPECT_TRUE(measurement.IsUserDefinedCustomMeasurement());
    EXPECT_TRUE(measurement.CanSetCustomUnit());
    measurement.SetCustomGenericMeasurementTypeString(QStringLiteral("Blip rate"));
    measurement.SetCustomUnit(QStringLiteral("blips"), false);
    EXPECT_EQ(measurement.GetCustomGenericMeasurementTypeString(), QStringLiteral("Blip rate"));
    EXPECT_EQ(mCalibration.mCalls,
        QStringList({ "SetGenericMeasurementType(1000, Blip rate)", "SetCustomCalibrationUnit(blips)" }));
}

TEST_F(SensorMeasurementTest, TimerSensorsAreNotSampled)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    bool special = true;
    EXPECT_FALSE(measurement.IsTimerBased(special));
    EXPECT_FALSE(special);
    EXPECT_TRUE(measurement.GetSensorTimingFlag());

    mSensor.mPhotogateTimer = true;
    mSensor.mSensorID = 21000;
    EXPECT_TRUE(measurement.IsTimerBased(special));
    EXPECT_TRUE(special);
    EXPECT_FALSE(measurement.GetSensorTimingFlag());
}

TEST_F(SensorMeasurementTest, VirtualMeasurementSavedAndOpenedKeepsItsSettings)
{
    ZSensorMeasurement copy(NewID(), mHardware.GetEUID());
    copy.SetLongName(QStringLiteral("Copy"));
    copy.SetSymbolName(QStringLiteral("T"));
    ASSERT_TRUE(copy.ConnectToMeasurement(&mHardware));
    copy.SetDataSourceNameQualifier(QStringLiteral("Left"));
    copy.SetShowDataSourceNameQualifier(true);
    ZNumberFormatter formatter = copy.GetNumberFormatter();
    formatter.SetDisplayDigitsCount(formatter.GetDisplayDigitsCount() + 1);
    copy.SetNumberFormatter(formatter);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    copy.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("ChannelIDName")), QStringLiteral("Left"));
    EXPECT_EQ(element.attribute(QStringLiteral("ShowChannelIDName")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("UserChangedOutputFormatMode")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("UserChangedDigitsCount")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("LongNameDiffers")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("ShortNameDiffers")), QStringLiteral("TRUE"));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("SymbolNameDiffers"))) << "same symbol as the hardware";
    EXPECT_EQ(element.attribute(QStringLiteral("RealSensorMeasurementID")), mHardware.GetEUID().toString());

    ZSensorMeasurement opened;
    opened.Open(element);
    EXPECT_TRUE(opened.IsVirtual());
    EXPECT_EQ(opened.GetRealSensorMeasurementID(), mHardware.GetEUID());
    EXPECT_EQ(opened.GetLongName(), QStringLiteral("Copy"));
    EXPECT_EQ(opened.GetDataSourceNameQualifier(), QStringLiteral("Left"));
    EXPECT_TRUE(opened.GetShowDataSourceNameQualifier());
    EXPECT_TRUE(opened.UserChangedDigitsCount());
    EXPECT_FALSE(opened.UserChangedOutputFormatMode());
}

TEST_F(SensorMeasurementTest, OpeningARealMeasurementKeepsTheHardwaresTypeAndNamedDevice)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    measurement.Save(element);
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("RealSensorMeasurementID")));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("LongNameDiffers")));
    element.setAttribute(QStringLiteral("GenericType"), 42);
    element.setAttribute(QStringLiteral("ChannelIDName"), QStringLiteral("Saved"));

    // A device that names itself keeps the hardware's qualifier.
    mInterface.mHasVirtualDeviceName = true;
    measurement.Open(element);
    EXPECT_EQ(measurement.GetGenericMeasurementType(), mHardware.mGenericType);
    EXPECT_EQ(measurement.GetDataSourceNameQualifier(), QStringLiteral("Ch 1"));
    EXPECT_FALSE(measurement.IsVirtual());

    mInterface.mHasVirtualDeviceName = false;
    measurement.Open(element);
    EXPECT_EQ(measurement.GetDataSourceNameQualifier(), QStringLiteral("Saved"));
}

TEST_F(SensorMeasurementTest, KeepingAValueNeedsManualModeAndACurrentSet)
{
    ZSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    ZDataValue value(1.0);
    EXPECT_EQ(measurement.KeepCurrentDataValue(0, value), ZData::DataError::InvalidOperation);
    measurement.ZDataMeasurement::StartCollectingData(ExperimentUID::Null,
        ZData::DataParameter::DataGroup::Run, 1, ZData::RecordingMode::Manual, 0.0, false, 0.0, true);
    EXPECT_EQ(measurement.KeepCurrentDataValue(0, value), ZData::DataError::UnitializedStorage);
}

} // namespace SensorMeasurementTestNs
