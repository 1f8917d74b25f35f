#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/repository/ZDataRepository.h"
#include "interface/doubles/FakeInterface.h"
#include "interface/doubles/FakeSensor.h"
#include "support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

namespace RepositoryChannelIDTestNs {

using GenericType = ZData::GenericMeasurementType;
using SourceType = ZData::DataSourceType;

constexpr GenericType::Enum kTemperature = GenericType::Enum(7);
constexpr GenericType::Enum kPressure = GenericType::Enum(8);
constexpr GenericType::Enum kAngle = GenericType::Enum(21);
constexpr int kControlDevice = 2501;
constexpr int kControlDeviceSecond = 2502;
constexpr int kOrdinarySensor = 1520;

// What an operation should leave in a flag.
enum class Expect { Show, Hide, Untouched };

// A hardware sensor of a case: its datasheet identifier and the interface
// (index into the fixture's two) it is attached to, -1 for none.
struct DeviceSpec
{
    int sensorID;
    int interfaceIndex;
};

// The repository and hardware a channel-identifier test works on. Sources
// belong to the repository; the fake hardware outlives them.
class RepositoryChannelIDTest : public ::testing::Test
{
protected:
    void TearDown() override { Repository().RemoveAllDataSources(); }

    TestRepository& Repository() { return mScope.Repository(); }

    void AddDevices(const std::vector<DeviceSpec>& devices)
    {
        for (const DeviceSpec& spec : devices) {
            auto sensor = std::make_unique<FakeSensor>();
            sensor->mSensorID = spec.sensorID;
            sensor->mInterface = spec.interfaceIndex >= 0 ? &mInterfaces[spec.interfaceIndex] : nullptr;
            mDevices.push_back(std::move(sensor));
        }
    }
    Drovek::ISensor* Device(int index) { return index >= 0 ? mDevices[index].get() : nullptr; }

    // A live sensor measurement in the repository, its flags cleared.
    TestSensorMeasurementSource* AddSensorMeasurement(const QString& longName, const QString& qualifier,
        GenericType::Enum generic, Drovek::ISensor* sensor = nullptr, const QString& symbol = QString())
    {
        auto* source = new TestSensorMeasurementSource();
        source->SetLongName(longName);
        source->SetSymbolName(symbol);
        source->SetGenericType(generic);
        source->mQualifier = qualifier;
        source->mSensor = sensor;
        EXPECT_TRUE(Repository().Install(source));
        mSensorMeasurements.append(source);
        return source;
    }
    // A live source of another kind with that long name (a user-entered column by default).
    ZDataSource* AddOtherSource(const QString& longName, SourceType::Enum type = SourceType::UserEnteredData)
    {
        ZDataSource* source = nullptr;
        if (type == SourceType::UserEnteredData) {
            source = new TestMeasurementSource(ExperimentUID(QUuid::createUuid()), type);
        } else {
            source = new TestDataSource(ExperimentUID(QUuid::createUuid()), type);
        }
        source->SetLongName(longName);
        EXPECT_TRUE(Repository().Install(source));
        return source;
    }
    // Forgets the calls made so far on every sensor measurement.
    void ForgetCalls()
    {
        for (TestSensorMeasurementSource* source : mSensorMeasurements) {
            source->mShowQualifierCalls = 0;
            source->mShowQualifierValues.clear();
        }
    }
    int CallsOnSensorMeasurements() const
    {
        int calls = 0;
        for (TestSensorMeasurementSource* source : mSensorMeasurements)
            calls += source->mShowQualifierCalls;
        return calls;
    }

    FakeInterface mInterfaces[2];
    std::vector<std::unique_ptr<FakeSensor>> mDevices;
    RepositoryTestScope mScope;
    QList<TestSensorMeasurementSource*> mSensorMeasurements;
};

// ---- Which sensor measurements show their channel identifier ----

struct SensorSpec
{
    GenericType::Enum generic;
    const char* qualifier;
    const char* longName;
    int device; // index into the case's devices, -1 for none
    bool deleted;
    Expect expected;
};

struct OtherSpec
{
    const char* longName;
    bool deleted;
};

struct ShowChannelIDCase
{
    const char* label;
    std::vector<DeviceSpec> devices;
    std::vector<SensorSpec> sensors;
    std::vector<OtherSpec> others;
};

void PrintTo(const ShowChannelIDCase& c, std::ostream* os)
{
    *os << c.label;
}

class RepositoryShowChannelIDTest : public RepositoryChannelIDTest,
                                    public ::testing::WithParamInterface<ShowChannelIDCase>
{
};

TEST_P(RepositoryShowChannelIDTest, DecidesEachGenericTypeOnce)
{
    const ShowChannelIDCase& c = GetParam();
    AddDevices(c.devices);
    for (const SensorSpec& spec : c.sensors) {
        TestSensorMeasurementSource* source = AddSensorMeasurement(QString::fromUtf8(spec.longName),
            QString::fromUtf8(spec.qualifier), spec.generic, Device(spec.device));
        source->SetDeleted(spec.deleted);
        // Start from the opposite answer so that every decision shows.
        source->mShowQualifier = spec.expected != Expect::Show;
    }
    for (const OtherSpec& spec : c.others)
        AddOtherSource(QString::fromUtf8(spec.longName))->SetDeleted(spec.deleted);
    ForgetCalls();

    Repository().DetermineWhichMeasurementsNeedToShowChannelID();

    for (int i = 0; i < mSensorMeasurements.size(); ++i) {
        SCOPED_TRACE(i);
        const TestSensorMeasurementSource* source = mSensorMeasurements[i];
        const Expect expected = c.sensors[size_t(i)].expected;
        if (expected == Expect::Untouched) {
            EXPECT_EQ(source->mShowQualifierCalls, 0);
        } else {
            EXPECT_EQ(source->mShowQualifierCalls, 1);
            EXPECT_EQ(source->mShowQualifier, expected == Expect::Show);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RepositoryShowChannelIDTest,
    ::testing::Values(ShowChannelIDCase { "DifferentChannelIDsOfOneTypeShowAndAUniqueOtherTypeDoesNot", {},
                          { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Show },
                              { kTemperature, "CH 2", "Temperature", -1, false, Expect::Show },
                              { kPressure, "CH 3", "Pressure", -1, false, Expect::Hide } },
                          {} },
        ShowChannelIDCase { "EqualChannelIDsAloneDoNotShowEvenWithEqualNames", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide },
                { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide } },
            {} },
        ShowChannelIDCase { "ANameLikeAUserEnteredColumnShows", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Show } },
            { { "Temperature", false } } },
        ShowChannelIDCase { "ADeletedColumnDoesNotCollide", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide } },
            { { "Temperature", true } } },
        ShowChannelIDCase { "WithoutAPartnerOnlyTheCollidingNameShows", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide },
                { kTemperature, "CH 1", "Velocity", -1, false, Expect::Show },
                { kPressure, "CH 1", "Pressure", -1, false, Expect::Hide } },
            { { "Velocity", false }, { "Mass", false } } },
        ShowChannelIDCase { "ADeletedSensorMeasurementIsNoPartnerAndKeepsItsFlag", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide },
                { kTemperature, "CH 2", "Temperature", -1, true, Expect::Untouched } },
            {} },
        ShowChannelIDCase { "APartnerIsLookedForOnlyAmongItsOwnType", {},
            { { kTemperature, "CH 1", "Temperature", -1, false, Expect::Hide },
                { kPressure, "CH 1", "Pressure", -1, false, Expect::Show },
                { kPressure, "CH 2", "Pressure", -1, false, Expect::Show } },
            {} },
        ShowChannelIDCase { "ControlDevicesOnDifferentInterfacesShowTheWholeType",
            { { kControlDevice, 0 }, { kControlDeviceSecond, 1 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Show },
                { kAngle, "P1", "Angle", 1, false, Expect::Show },
                { kAngle, "P1", "Rotation", -1, false, Expect::Show },
                { kTemperature, "P1", "Temperature", 0, false, Expect::Hide } },
            {} },
        ShowChannelIDCase { "TwoOfTheSecondControlDeviceModelQualify",
            { { kControlDeviceSecond, 0 }, { kControlDeviceSecond, 1 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Show },
                { kAngle, "P1", "Angle", 1, false, Expect::Show } },
            {} },
        ShowChannelIDCase { "TwoMeasurementsOfOneControlDeviceDoNotQualify", { { kControlDevice, 0 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Hide },
                { kAngle, "P1", "Angle 2", 0, false, Expect::Hide } },
            {} },
        ShowChannelIDCase { "ControlDevicesOnOneInterfaceDoNotQualify",
            { { kControlDevice, 0 }, { kControlDeviceSecond, 0 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Hide },
                { kAngle, "P1", "Angle", 1, false, Expect::Hide } },
            {} },
        ShowChannelIDCase { "AControlDeviceAndAnOrdinarySensorDoNotQualify",
            { { kControlDevice, 0 }, { kOrdinarySensor, 1 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Hide },
                { kAngle, "P1", "Angle", 1, false, Expect::Hide } },
            {} },
        ShowChannelIDCase { "ControlDevicesMeasuringDifferentTypesDoNotQualify",
            { { kControlDevice, 0 }, { kControlDeviceSecond, 1 } },
            { { kAngle, "P1", "Angle", 0, false, Expect::Hide },
                { kTemperature, "P1", "Temperature", 1, false, Expect::Hide } },
            {} }),
    [](const ::testing::TestParamInfo<ShowChannelIDCase>& info) { return std::string(info.param.label); });

// ---- The control-device test on its own ----

struct ControlDeviceCase
{
    const char* label;
    std::vector<DeviceSpec> devices;
    int deviceOfA; // -1: no sensor; -2: no source at all
    int deviceOfB;
    SourceType::Enum typeOfB;
    bool expected;
};

void PrintTo(const ControlDeviceCase& c, std::ostream* os)
{
    *os << c.label;
}

class RepositoryControlDeviceTest : public ::testing::TestWithParam<ControlDeviceCase>
{
protected:
    FakeInterface mInterfaces[2];
};

TEST_P(RepositoryControlDeviceTest, AnswersFromSensorsAndInterfaces)
{
    const ControlDeviceCase& c = GetParam();
    std::vector<std::unique_ptr<FakeSensor>> devices;
    for (const DeviceSpec& spec : c.devices) {
        devices.push_back(std::make_unique<FakeSensor>());
        devices.back()->mSensorID = spec.sensorID;
        devices.back()->mInterface = spec.interfaceIndex >= 0 ? &mInterfaces[spec.interfaceIndex] : nullptr;
    }
    auto sensorOf = [&devices](int index) -> Drovek::ISensor* {
        return index >= 0 ? devices[size_t(index)].get() : nullptr;
    };

    TestSensorMeasurementSource a;
    a.mSensor = sensorOf(c.deviceOfA);
    TestSensorMeasurementSource b;
    b.mSensor = sensorOf(c.deviceOfB);
    b.mType = c.typeOfB;

    ZData::IDataSource* faceA = c.deviceOfA == -2 ? nullptr : a.GetIDataSource();
    ZData::IDataSource* faceB = c.deviceOfB == -2 ? nullptr : b.GetIDataSource();
    EXPECT_EQ(DataSourcesBelongToDravinSensors(faceA, faceB), c.expected);
    EXPECT_EQ(DataSourcesBelongToDravinSensors(faceB, faceA), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepositoryControlDeviceTest,
    ::testing::Values(ControlDeviceCase { "TwoDevicesOnDifferentInterfaces",
                          { { kControlDevice, 0 }, { kControlDeviceSecond, 1 } }, 0, 1,
                          SourceType::SensorMeasurement, true },
        ControlDeviceCase { "TwoOfOneModelOnDifferentInterfaces",
            { { kControlDevice, 0 }, { kControlDevice, 1 } }, 0, 1, SourceType::SensorMeasurement, true },
        ControlDeviceCase { "ANullSource", { { kControlDevice, 0 }, { kControlDeviceSecond, 1 } }, 0, -2,
            SourceType::SensorMeasurement, false },
        ControlDeviceCase { "NotASensorMeasurement", { { kControlDevice, 0 }, { kControlDeviceSecond, 1 } },
            0, 1, SourceType::UserEnteredData, false },
        ControlDeviceCase {
            "OneWithoutASensor", { { kControlDevice, 0 } }, 0, -1, SourceType::SensorMeasurement, false },
        ControlDeviceCase {
            "OneSensor", { { kControlDevice, 0 } }, 0, 0, SourceType::SensorMeasurement, false },
        ControlDeviceCase { "AnOrdinarySensor", { { kControlDevice, 0 }, { kOrdinarySensor, 1 } }, 0, 1,
            SourceType::SensorMeasurement, false },
        ControlDeviceCase { "OneInterface", { { kControlDevice, 0 }, { kControlDeviceSecond, 0 } }, 0, 1,
            SourceType::SensorMeasurement, false },
        ControlDeviceCase { "AnUnattachedSensor", { { kControlDevice, 0 }, { kControlDeviceSecond, -1 } }, 0,
            1, SourceType::SensorMeasurement, false },
        ControlDeviceCase { "TwoUnattachedSensors", { { kControlDevice, -1 }, { kControlDeviceSecond, -1 } },
            0, 1, SourceType::SensorMeasurement, false }),
    [](const ::testing::TestParamInfo<ControlDeviceCase>& info) { return std::string(info.param.label); });

// ---- Channel identifiers in symbols ----

struct SymbolSpec
{
    const char* symbol;
    const char* qualifier;
    GenericType::Enum generic;
    bool deleted;
    Expect expected;
};

struct SymbolCase
{
    const char* label;
    std::vector<SymbolSpec> sensors;
};

void PrintTo(const SymbolCase& c, std::ostream* os)
{
    *os << c.label;
}

class RepositorySymbolChannelIDTest : public RepositoryChannelIDTest,
                                      public ::testing::WithParamInterface<SymbolCase>
{
};

TEST_P(RepositorySymbolChannelIDTest, ShowsWhenSymbolsAreEqualAndChannelIDsDiffer)
{
    const SymbolCase& c = GetParam();
    for (const SymbolSpec& spec : c.sensors) {
        TestSensorMeasurementSource* source = AddSensorMeasurement(QStringLiteral("Measurement"),
            QString::fromUtf8(spec.qualifier), spec.generic, nullptr, QString::fromUtf8(spec.symbol));
        source->SetDeleted(spec.deleted);
        // The opposite of the answer; a deleted one starts shown and must stay so.
        source->mShowSymbolQualifier = spec.expected != Expect::Show;
    }

    Repository().DetermineWhichMeasurementsNeedToShowSymbolChannelID();

    for (int i = 0; i < mSensorMeasurements.size(); ++i) {
        SCOPED_TRACE(i);
        const Expect expected = c.sensors[size_t(i)].expected;
        EXPECT_EQ(mSensorMeasurements[i]->mShowSymbolQualifier, expected != Expect::Hide);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RepositorySymbolChannelIDTest,
    ::testing::Values(SymbolCase { "SameSymbolSameChannel",
                          { { "T", "CH 1", kTemperature, false, Expect::Hide },
                              { "T", "CH 1", kTemperature, false, Expect::Hide } } },
        SymbolCase { "SameSymbolDifferentChannels",
            { { "T", "CH 1", kTemperature, false, Expect::Show },
                { "T", "CH 2", kTemperature, false, Expect::Show } } },
        SymbolCase { "DifferentSymbols",
            { { "T", "CH 1", kTemperature, false, Expect::Hide },
                { "P", "CH 2", kTemperature, false, Expect::Hide } } },
        SymbolCase { "OneDifferentChannelAmongThree",
            { { "T", "CH 1", kTemperature, false, Expect::Show },
                { "T", "CH 1", kTemperature, false, Expect::Show },
                { "T", "CH 2", kTemperature, false, Expect::Show } } },
        SymbolCase { "GenericTypePlaysNoPart",
            { { "x", "CH 1", kTemperature, false, Expect::Show },
                { "x", "CH 2", kPressure, false, Expect::Show } } },
        SymbolCase { "ADeletedMeasurementDoesNotCount",
            { { "T", "CH 1", kTemperature, false, Expect::Hide },
                { "T", "CH 2", kTemperature, true, Expect::Untouched } } },
        SymbolCase { "MixedPairs",
            { { "T", "CH 1", kTemperature, false, Expect::Show },
                { "P", "CH 1", kPressure, false, Expect::Hide },
                { "T", "CH 2", kTemperature, false, Expect::Show },
                { "V", "CH 3", kPressure, false, Expect::Hide } } }),
    [](const ::testing::TestParamInfo<SymbolCase>& info) { return std::string(info.param.label); });

// ---- Deletion, recovery and renaming of other sources ----

TEST_F(RepositoryChannelIDTest, DeletingAndRecoveringTheOnlyCollidingColumnHidesAndShows)
{
    TestSensorMeasurementSource* sensor
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    TestSensorMeasurementSource* unrelated
        = AddSensorMeasurement(QStringLiteral("Pressure"), QStringLiteral("CH 1"), kPressure);
    ZDataSource* column = AddOtherSource(QStringLiteral("Temperature"));
    Repository().DetermineWhichMeasurementsNeedToShowChannelID();
    ASSERT_TRUE(sensor->mShowQualifier);
    ASSERT_FALSE(unrelated->mShowQualifier);
    ForgetCalls();

    ASSERT_TRUE(Repository().RemoveDataSource(column->GetDataSourceEUID(), true));
    EXPECT_EQ(sensor->mShowQualifierValues, QList<bool>({ false }));

    ASSERT_TRUE(Repository().RecoverDataSource(column->GetDataSourceEUID()));
    EXPECT_EQ(sensor->mShowQualifierValues, QList<bool>({ false, true }));
    // A measurement of another name is never asked.
    EXPECT_EQ(unrelated->mShowQualifierCalls, 0);
}

TEST_F(RepositoryChannelIDTest, DeletingAColumnKeepsMeasurementsThatStillShareItsName)
{
    TestSensorMeasurementSource* first
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    TestSensorMeasurementSource* second
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kPressure);
    ZDataSource* column = AddOtherSource(QStringLiteral("Temperature"));
    ForgetCalls();

    column->SetDeleted(true);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(column);

    EXPECT_EQ(first->mShowQualifierValues, QList<bool>({ true }));
    EXPECT_EQ(second->mShowQualifierValues, QList<bool>({ true }));
}

TEST_F(RepositoryChannelIDTest, RenamingACalculationMovesTheCollision)
{
    TestSensorMeasurementSource* temperature
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    TestSensorMeasurementSource* pressure
        = AddSensorMeasurement(QStringLiteral("Pressure"), QStringLiteral("CH 2"), kPressure);
    ZDataSource* calculation = AddOtherSource(QStringLiteral("Temperature"), SourceType::Calculation);
    Repository().DetermineWhichMeasurementsNeedToShowChannelID();
    ASSERT_TRUE(temperature->mShowQualifier);
    ASSERT_FALSE(pressure->mShowQualifier);
    ForgetCalls();

    // The source's rename asks the repository itself.
    calculation->SetLongName(QStringLiteral("Pressure"));

    EXPECT_EQ(temperature->mShowQualifierValues, QList<bool>({ false }));
    EXPECT_EQ(pressure->mShowQualifierValues, QList<bool>({ true }));
}

TEST_F(RepositoryChannelIDTest, RenamingKeepsMeasurementsThatStillShareTheOldName)
{
    TestSensorMeasurementSource* first
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    TestSensorMeasurementSource* second
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kPressure);
    ZDataSource* calculation = AddOtherSource(QStringLiteral("Temperature"), SourceType::Calculation);
    ForgetCalls();

    calculation->SetLongName(QStringLiteral("Speed"));

    EXPECT_EQ(first->mShowQualifierValues, QList<bool>({ true }));
    EXPECT_EQ(second->mShowQualifierValues, QList<bool>({ true }));
}

TEST_F(RepositoryChannelIDTest, AMeasurementMatchingBothNamesEndsShown)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    // Shown, so its qualified long name matches too.
    TestSensorMeasurementSource* sensor
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    sensor->mShowQualifier = true;
    const QString qualified = sensor->GetQualifiedLongName();
    ASSERT_NE(qualified, sensor->GetLongName());
    ZDataSource* calculation = AddOtherSource(QStringLiteral("Temperature"), SourceType::Calculation);
    ForgetCalls();

    calculation->SetLongName(qualified);

    // The old name's decision first, then the new name's.
    EXPECT_EQ(sensor->mShowQualifierValues, QList<bool>({ false, true }));
}

TEST_F(RepositoryChannelIDTest, ChangesToASensorMeasurementItselfDecideNothing)
{
    TestSensorMeasurementSource* subject
        = AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature);
    AddSensorMeasurement(QStringLiteral("Temperature"), QStringLiteral("CH 2"), kTemperature);
    AddSensorMeasurement(QStringLiteral("Pressure"), QStringLiteral("CH 3"), kPressure);
    AddOtherSource(QStringLiteral("Temperature"));
    ForgetCalls();

    subject->SetLongName(QStringLiteral("Pressure"));
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        subject, QStringLiteral("Temperature"), QStringLiteral("Pressure"));
    subject->SetDeleted(true);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(subject);
    subject->SetDeleted(false);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(subject);
    EXPECT_EQ(CallsOnSensorMeasurements(), 0);

    // Also through the repository's own deletion and recovery.
    Repository().RemoveDataSourceFromList(subject->GetDataSourceEUID(), true);
    ASSERT_TRUE(subject->IsDeleted());
    ASSERT_TRUE(Repository().RecoverDataSource(subject->GetDataSourceEUID()));
    EXPECT_EQ(CallsOnSensorMeasurements(), 0);
}

TEST_F(RepositoryChannelIDTest, AnAbsentSourceDecidesNothing)
{
    AddSensorMeasurement(QString(), QStringLiteral("CH 1"), kTemperature);
    ForgetCalls();

    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(nullptr);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(nullptr);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        nullptr, QString(), QString());

    EXPECT_EQ(CallsOnSensorMeasurements(), 0);
}

TEST_F(RepositoryChannelIDTest, NothingChangesWhileResetting)
{
    TestSensorMeasurementSource* first = AddSensorMeasurement(
        QStringLiteral("Temperature"), QStringLiteral("CH 1"), kTemperature, nullptr, QStringLiteral("T"));
    TestSensorMeasurementSource* second = AddSensorMeasurement(
        QStringLiteral("Temperature"), QStringLiteral("CH 2"), kTemperature, nullptr, QStringLiteral("T"));
    ZDataSource* column = AddOtherSource(QStringLiteral("Temperature"));
    ForgetCalls();

    Repository().SetResetting(true);
    Repository().DetermineWhichMeasurementsNeedToShowChannelID();
    Repository().DetermineWhichMeasurementsNeedToShowSymbolChannelID();
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(column);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(column);
    Repository().DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        column, QStringLiteral("Temperature"), QStringLiteral("Speed"));
    EXPECT_EQ(CallsOnSensorMeasurements(), 0);
    EXPECT_FALSE(first->mShowSymbolQualifier);
    EXPECT_FALSE(second->mShowSymbolQualifier);

    // The same calls decide once the reset is over.
    Repository().SetResetting(false);
    Repository().DetermineWhichMeasurementsNeedToShowChannelID();
    Repository().DetermineWhichMeasurementsNeedToShowSymbolChannelID();
    EXPECT_TRUE(first->mShowQualifier);
    EXPECT_TRUE(second->mShowQualifier);
    EXPECT_TRUE(first->mShowSymbolQualifier);
    EXPECT_TRUE(second->mShowSymbolQualifier);
}

} // namespace RepositoryChannelIDTestNs
