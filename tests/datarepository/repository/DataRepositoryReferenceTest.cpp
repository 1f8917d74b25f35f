#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace RepositoryReferenceTestNs {

using Convention = ZData::NamingConventionID;

struct SourceNames
{
    const char* longName;
    const char* shortName;
    const char* symbol;
};

template<class Source> Source* Named(Source* source, const SourceNames& names)
{
    source->SetLongName(QString::fromUtf8(names.longName));
    source->SetShortName(QString::fromUtf8(names.shortName));
    source->SetSymbolName(QString::fromUtf8(names.symbol));
    return source;
}

// A repository holding sources of each kind the name checks tell apart. The
// repository owns every installed source.
class RepositoryReferenceTest : public ::testing::Test
{
protected:
    template<class Source> Source* Add(Source* source)
    {
        EXPECT_TRUE(mScope.Repository().Install(source));
        return source;
    }
    TestSensorMeasurementSource* AddSensor(const SourceNames& names)
    {
        return Add(Named(new TestSensorMeasurementSource(), names));
    }
    TestMeasurementSource* AddMeasurement(
        const SourceNames& names, ZData::DataSourceType::Enum type = ZData::DataSourceType::UserEnteredData)
    {
        return Add(Named(new TestMeasurementSource(ExperimentUID(QUuid::createUuid()), type), names));
    }
    TestConstantSource* AddConstant(const SourceNames& names)
    {
        return Add(Named(new TestConstantSource(), names));
    }
    // Shows the qualifier the way the channel-identifier pass leaves it,
    // without going through a pass; called after the last name is set, since
    // a name change may run the pass.
    static void ShowQualifier(TestSensorMeasurementSource* sensor, const QString& qualifier)
    {
        sensor->mQualifier = qualifier;
        sensor->mShowQualifier = true;
    }

    TestRepository& Repository() { return mScope.Repository(); }

    RepositoryTestScope mScope;
};

TEST_F(RepositoryReferenceTest, ReferencesCountOnTheLiveSourceOfTheTokenAndNeverGoBelowZero)
{
    TestMeasurementSource* source = AddMeasurement({ "Mass", "m", "m" });
    const ZDataToken token = source->GetDataToken();

    Repository().AddMeasurementReference(token);
    Repository().AddMeasurementReference(token);
    EXPECT_EQ(source->GetMeasurementReferenceCount(), 2);

    Repository().RemoveMeasurementReference(token);
    Repository().RemoveMeasurementReference(token);
    Repository().RemoveMeasurementReference(token);
    EXPECT_EQ(source->GetMeasurementReferenceCount(), 0);

    // A deleted source is not found through its token; an unknown token changes nothing.
    source->SetDeleted(true);
    Repository().AddMeasurementReference(token);
    Repository().AddMeasurementReference(ZDataToken(ExperimentUID(QUuid::createUuid()), ExperimentUID(),
        ZData::DataSourceType::UserEnteredData, ZData::UnitType::NoUnit));
    Repository().AddMeasurementReference(ZDataToken());
    EXPECT_EQ(source->GetMeasurementReferenceCount(), 0);
}

TEST_F(RepositoryReferenceTest, AutoReferenceGivesEachLiveSensorMeasurementOneReferenceOfItsOwn)
{
    TestSensorMeasurementSource* sensor = AddSensor({ "Position", "Pos", "x" });
    TestSensorMeasurementSource* deletedSensor = AddSensor({ "Velocity", "Vel", "v" });
    deletedSensor->SetDeleted(true);
    TestMeasurementSource* entered = AddMeasurement({ "Mass", "m", "m" });
    // A display already holds the sensor measurement.
    sensor->AddMeasurementReference();

    Repository().SetAutoReferenceSensorMeasurements(true);
    Repository().SetAutoReferenceSensorMeasurements(true);
    EXPECT_EQ(sensor->GetMeasurementReferenceCount(), 2);
    EXPECT_EQ(deletedSensor->GetMeasurementReferenceCount(), 0);
    EXPECT_EQ(entered->GetMeasurementReferenceCount(), 0);

    Repository().SetAutoReferenceSensorMeasurements(false);
    Repository().SetAutoReferenceSensorMeasurements(false);
    EXPECT_EQ(sensor->GetMeasurementReferenceCount(), 1);
    EXPECT_EQ(deletedSensor->GetMeasurementReferenceCount(), 0);

    // A source deleted while the flag was on keeps its reference when it goes off.
    Repository().SetAutoReferenceSensorMeasurements(true);
    sensor->SetDeleted(true);
    Repository().SetAutoReferenceSensorMeasurements(false);
    EXPECT_EQ(sensor->GetMeasurementReferenceCount(), 2);
}

TEST_F(RepositoryReferenceTest, NameIsTakenByALiveSourceUnderTheConventionsOwnName)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    TestSensorMeasurementSource* sensor = AddSensor({ "Position", "Pos", "x" });
    AddMeasurement({ "Mass", "m", "M" });
    AddConstant({ "Gravity", "Grav", "g" });
    // A source without any names: the empty name is still never taken.
    AddMeasurement({ "", "", "" });
    AddMeasurement({ "Old", "Od", "o" })->SetDeleted(true);
    TestMeasurementSource* typed = AddMeasurement({ "Length", "L", "l" });
    typed->_SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("cubits"), false, false);
    typed->SetCustomGenericMeasurementTypeString(QStringLiteral("Distance"));
    ShowQualifier(sensor, QStringLiteral("CH 1"));

    struct Case
    {
        const char* name;
        int convention;
        bool taken;
    };
    const Case cases[] = {
        { "", Convention::GenericName, false },
        { "", Convention::ShortName, false },
        { "", Convention::LongName, false },
        { "", Convention::SymbolName, false },
        { "", Convention::MeasurementName, false },
        { "Distance", Convention::GenericName, true },
        { "Length", Convention::GenericName, false },
        { "Pos", Convention::ShortName, true },
        // Another source's long name is no short name.
        { "Position", Convention::ShortName, false },
        { "Mass", Convention::ShortName, false },
        { "M", Convention::SymbolName, true },
        { "x", Convention::SymbolName, true },
        // Constants may share a symbol with any source.
        { "g", Convention::SymbolName, false },
        { "Mass", Convention::LongName, true },
        { "Gravity", Convention::LongName, true },
        { "Pos", Convention::LongName, false },
        // Every other convention checks the long name.
        { "Mass", Convention::MeasurementName, true },
        { "Mass", 9, true },
        // The sensor measurement shows its channel, so that name is taken too.
        { "Position", Convention::LongName, true },
        { "Position (CH 1)", Convention::LongName, true },
        // Deleted sources free their names.
        { "Old", Convention::LongName, false },
        { "Od", Convention::ShortName, false },
        { "o", Convention::SymbolName, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" convention " << c.convention);
        EXPECT_EQ(Repository().CheckDuplicateMeasurementName(
                      QString::fromUtf8(c.name), ZData::NamingConventionID::Enum(c.convention)),
            c.taken);
    }
}

TEST_F(RepositoryReferenceTest, OnlyASensorMeasurementIsRefusedTheLongNameOfAnotherSensorMeasurement)
{
    AddSensor({ "Position", "Pos", "x" });
    AddSensor({ "Force", "F", "F" });
    // The same long name on a sensor measurement first and a calculation later in the list.
    AddMeasurement({ "Force", "Fc", "Fc" }, ZData::DataSourceType::Calculation);
    AddMeasurement({ "Mass", "m", "m" });

    struct Case
    {
        const char* name;
        int convention;
        bool forSensorMeasurement;
        bool ignoreSensorMeasurements;
        bool taken;
    };
    const Case cases[] = {
        { "Position", Convention::LongName, false, true, false },
        { "Position", Convention::LongName, true, true, true },
        { "Position", Convention::LongName, false, false, true },
        { "Position", Convention::LongName, true, false, true },
        { "Mass", Convention::LongName, false, true, true },
        // The walk goes on past a matching sensor measurement.
        { "Force", Convention::LongName, false, true, true },
        { "Unused", Convention::LongName, true, false, false },
        { "", Convention::LongName, true, false, false },
        // Other conventions take no account of sensor measurements.
        { "Pos", Convention::ShortName, false, true, true },
        { "x", Convention::SymbolName, false, true, true },
        { "Position", Convention::MeasurementName, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << '"' << c.name << "\" convention " << c.convention << " sensor " << c.forSensorMeasurement
            << " ignore " << c.ignoreSensorMeasurements);
        EXPECT_EQ(Repository().CheckDuplicateMeasurementName(QString::fromUtf8(c.name),
                      ZData::NamingConventionID::Enum(c.convention), c.forSensorMeasurement,
                      c.ignoreSensorMeasurements),
            c.taken);
    }
}

TEST_F(RepositoryReferenceTest, NameCheckForASourceJudgesTheNameAsThatSourceWouldShowIt)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    TestSensorMeasurementSource* position = AddSensor({ "Position", "Pos", "x" });
    TestSensorMeasurementSource* speed = AddSensor({ "Velocity", "Vel", "v" });
    TestMeasurementSource* mass = AddMeasurement({ "Mass", "m", "m" });
    TestMeasurementSource* calculation
        = AddMeasurement({ "Ratio", "r", "r" }, ZData::DataSourceType::Calculation);
    AddMeasurement({ "Speed (CH 2)", "S2", "s2" });
    AddMeasurement({ "Speed", "S", "s" });
    AddConstant({ "Gravity", "Grav", "g" });
    TestMeasurementSource* gone = AddMeasurement({ "Gone", "Gn", "gn" });
    gone->SetDeleted(true);
    ShowQualifier(speed, QStringLiteral("CH 2"));

    struct Case
    {
        const char* label;
        ZDataSource* source;
        const char* name;
        int convention;
        bool taken;
    };
    const Case cases[] = {
        { "own current long name", mass, "Mass", Convention::LongName, true },
        { "own current short name, other convention", mass, "m", Convention::ShortName, true },
        { "calculation takes a sensor measurement's long name", calculation, "Position", Convention::LongName,
            false },
        { "calculation refused another source's long name", calculation, "Mass", Convention::LongName, true },
        { "sensor measurement refused a data measurement's long name", position, "Mass", Convention::LongName,
            true },
        { "sensor measurement refused a sensor measurement's long name", position, "Velocity",
            Convention::LongName, true },
        { "free name", position, "Acceleration", Convention::LongName, false },
        { "qualified: shown with its channel, that name is taken", speed, "Speed", Convention::LongName,
            true },
        { "qualified: the bare name is not what it would show", speed, "Gravity", Convention::LongName,
            false },
        { "qualified short name", speed, "S", Convention::ShortName, false },
        { "symbol of a constant", position, "g", Convention::SymbolName, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Repository().CheckDuplicateMeasurementNameWithID(QString::fromUtf8(c.name),
                      ZData::NamingConventionID::Enum(c.convention), c.source->GetDataSourceEUID()),
            c.taken);
    }

    // Without a live source for the identifier the plain check answers, which
    // counts sensor measurements and applies no channel.
    const ExperimentUID unknown(QUuid::createUuid());
    EXPECT_TRUE(Repository().CheckDuplicateMeasurementNameWithID(
        QStringLiteral("Position"), Convention::LongName, unknown));
    EXPECT_FALSE(Repository().CheckDuplicateMeasurementNameWithID(
        QStringLiteral("Gone"), Convention::LongName, unknown));
    EXPECT_FALSE(Repository().CheckDuplicateMeasurementNameWithID(
        QStringLiteral("Gone"), Convention::LongName, gone->GetDataSourceEUID()));
    EXPECT_TRUE(Repository().CheckDuplicateMeasurementNameWithID(
        QStringLiteral("Speed"), Convention::LongName, gone->GetDataSourceEUID()));
    EXPECT_FALSE(Repository().CheckDuplicateMeasurementNameWithID(QString(), Convention::LongName, unknown));
}

TEST_F(RepositoryReferenceTest, FindDataSourceAnswersTheFirstLiveSourceWithThatNameUnderTheConvention)
{
    TestMeasurementSource* deletedTwin = AddMeasurement({ "Voltage", "V1", "U" });
    deletedTwin->SetDeleted(true);
    TestMeasurementSource* first = AddMeasurement({ "Voltage", "V", "U" });
    first->SetMeasurementName(QStringLiteral("Potential"));
    TestMeasurementSource* second = AddMeasurement({ "Voltage", "V2", "U2" });
    TestSensorMeasurementSource* sensor = AddSensor({ "Position", "Pos", "x" });
    sensor->_SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("m"), false, false);
    sensor->SetCustomGenericMeasurementTypeString(QStringLiteral("Distance"));

    struct Case
    {
        const char* name;
        int convention;
        ZDataSource* expected;
    };
    const Case cases[] = {
        { "Voltage", Convention::LongName, first },
        { "V2", Convention::ShortName, second },
        { "V1", Convention::ShortName, nullptr },
        { "U", Convention::SymbolName, first },
        { "Distance", Convention::GenericName, sensor },
        // Measurement names are not searched: the long name stands in.
        { "Voltage", Convention::MeasurementName, first },
        { "Potential", Convention::MeasurementName, nullptr },
        { "Position", 9, sensor },
        // Exact, case-sensitive equality.
        { "voltage", Convention::LongName, nullptr },
        { "Position", Convention::ShortName, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" convention " << c.convention);
        ZData::IDataSource* found = Repository().FindDataSource(
            QString::fromUtf8(c.name), ZData::NamingConventionID::Enum(c.convention));
        EXPECT_EQ(found, c.expected ? c.expected->GetIDataSource() : nullptr);
    }
}

TEST_F(RepositoryReferenceTest, NamingConventionNameIsTheNameTheSourcesOwnConventionSelects)
{
    TestSensorMeasurementSource* source = AddSensor({ "Position", "Pos", "x" });
    source->SetMeasurementName(QStringLiteral("Distance measured"));
    source->_SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("m"), false, false);
    source->SetCustomGenericMeasurementTypeString(QStringLiteral("Distance"));

    struct Case
    {
        int convention;
        const char* name;
    };
    const Case cases[] = {
        { Convention::GenericName, "Distance" },
        { Convention::ShortName, "Pos" },
        { Convention::LongName, "Position" },
        { Convention::SymbolName, "x" },
        { Convention::MeasurementName, "Distance measured" },
        { 9, "Distance" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.convention);
        source->SetNamingConvention(ZData::NamingConventionID::Enum(c.convention));
        EXPECT_EQ(Repository().GetNamingConventionName(source->GetIDataSource()), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(Repository().GetNamingConventionName(nullptr), QString());
}

} // namespace RepositoryReferenceTestNs
