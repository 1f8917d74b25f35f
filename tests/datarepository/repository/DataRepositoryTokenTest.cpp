#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/ParameterManagerTestSupport.h"
#include "datarepository/doubles/FakeDataRead.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "support/SpinUntil.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace RepositoryTokenTestNs {

using DataGroup = ZData::DataParameter::DataGroup;
using Match = ZData::MatchCriteria;
using SourceType = ZData::DataSourceType;

constexpr unsigned int NoNumber = 0xFFFFFFFFu;

// Fixed identifiers, so that identifier order is known.
ExperimentUID Uid(unsigned int n)
{
    return QUuid(n, 0x2222, 0x4333, 0x84, 0x44, 0, 0, 0, 0, 0, 0x02);
}

ZData::GenericMeasurementType::Enum Generic(int value)
{
    return static_cast<ZData::GenericMeasurementType::Enum>(value);
}

ZDataToken Token(const ExperimentUID& source, const ExperimentUID& set, ZData::DataSourceType::Enum type,
    ZData::UnitType::Enum unit = ZData::UnitType::Meters)
{
    return ZDataToken(source, set, type, unit);
}

// An independent variable that counts its destruction.
class CountedIndependentSource : public TestIndependentSource
{
public:
    CountedIndependentSource(int& destroyed, ZData::IndependentMeasurementType::Enum kind, bool master)
        : TestIndependentSource(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Time, kind, master)
        , mDestroyed(destroyed)
    { }
    ~CountedIndependentSource() override { ++mDestroyed; }

private:
    int& mDestroyed;
};

// A repository with the parameter manager running; sources are installed
// by each test (the repository owns them once installed).
class RepositoryTokenTest : public ::testing::Test
{
protected:
    TestRepository& Repo() { return mScope.Repository(); }
    ZDataParameterManager& Manager() { return *ZDataParameterManager::Instance(); }

    template<class Source> Source* Install(Source* source)
    {
        EXPECT_TRUE(Repo().Install(source));
        return source;
    }
    TestIndependentSource* InstallMaster(TestRepository::Master which, TestIndependentSource* source)
    {
        EXPECT_TRUE(Repo().InstallMaster(which, source));
        return source;
    }
    // A run row with a number and a name, as a started run has.
    ExperimentUID AddRun(unsigned int number, const QString& name = QString())
    {
        return ParameterManagerTestSupport::AddRun(Manager(), number, ExperimentUID(), name);
    }

    // Destructions counted by CountedIndependentSource; declared before the
    // scope so it outlives the repository that destroys the sources.
    int mDestroyed = 0;
    RepositoryTestScope mScope;
};

// ---- Comparing ----

// The sources and tokens every comparison case draws on.
class CompareTokensTest : public RepositoryTokenTest
{
protected:
    void SetUp() override
    {
        m1 = Install(new TestMeasurementSource(Uid(1)));
        m1->_SetGenericTypeAndBaseUnit(Generic(5), ZData::UnitType::Meters, true, false, false);
        m2 = Install(new TestSensorMeasurementSource(Uid(2)));
        m2->_SetGenericTypeAndBaseUnit(Generic(5), ZData::UnitType::Meters, true, false, false);
        m3 = Install(new TestMeasurementSource(Uid(3)));
        m3->_SetGenericTypeAndBaseUnit(Generic(7), ZData::UnitType::Meters, true, false, false);
        timeMaster = InstallMaster(TestRepository::Master::Time, new TestIndependentSource(Uid(10)));
        dateTimeMaster = InstallMaster(TestRepository::Master::DateTime,
            new TestIndependentSource(
                Uid(11), SourceType::Time, ZData::IndependentMeasurementType::DateTime));
        InstallMaster(TestRepository::Master::Index,
            new TestIndependentSource(Uid(12), SourceType::Index, ZData::IndependentMeasurementType::Index));
        timeProxy = Install(new TestIndependentSource(
            Uid(13), SourceType::Time, ZData::IndependentMeasurementType::ElapsedTime, false));

        run1 = AddRun(1);
        run2 = AddRun(2);
        // A run row that never got its number.
        unnumbered = Uid(0x100);
        Manager().CreateRunParameterSet(unnumbered);

        const auto meters = ZData::UnitType::Meters;
        const auto feet = ZData::UnitType::Feet;
        nullMeters = Token(ZData::NullDataSourceID, run1, SourceType::UserEnteredData, meters);
        nullFeet = Token(ZData::NullDataSourceID, run2, SourceType::SensorMeasurement, feet);
        m1r1 = Token(Uid(1), run1, SourceType::UserEnteredData);
        m1r1Feet = Token(Uid(1), run1, SourceType::UserEnteredData, feet);
        m1r2 = Token(Uid(1), run2, SourceType::UserEnteredData);
        m1General = Token(Uid(1), ZData::NullSetID, SourceType::UserEnteredData);
        m2r1 = Token(Uid(2), run1, SourceType::SensorMeasurement);
        m2r2 = Token(Uid(2), run2, SourceType::SensorMeasurement);
        m3r1 = Token(Uid(3), run1, SourceType::UserEnteredData);
        ghost = Token(Uid(99), run1, SourceType::UserEnteredData);
        m1Unnumbered = Token(Uid(1), unnumbered, SourceType::UserEnteredData);
        m2Unnumbered = Token(Uid(2), unnumbered, SourceType::SensorMeasurement);
        m1NotARun = Token(Uid(1), Uid(0x200), SourceType::UserEnteredData);
        m2NotARun = Token(Uid(2), Uid(0x200), SourceType::SensorMeasurement);
        wild = Repo().GetWildCardDataToken();
        time = Repo().GetTimeDataToken();
        timeFeet = Token(Uid(10), ZData::NullSetID, SourceType::Time, feet);
        dateTime = Repo().GetDateTimeDataToken();
        index = Repo().GetIndexDataToken();
        proxy = timeProxy->GetDataToken();
        ghostTime = Token(Uid(98), ZData::NullSetID, SourceType::Time);
        frequency = Token(Uid(97), ZData::NullSetID, SourceType::Frequency);
    }

    TestMeasurementSource* m1 = nullptr;
    TestSensorMeasurementSource* m2 = nullptr;
    TestMeasurementSource* m3 = nullptr;
    TestIndependentSource* timeMaster = nullptr;
    TestIndependentSource* dateTimeMaster = nullptr;
    TestIndependentSource* timeProxy = nullptr;
    ExperimentUID run1, run2, unnumbered;
    ZDataToken nullMeters, nullFeet, m1r1, m1r1Feet, m1r2, m1General, m2r1, m2r2, m3r1, ghost;
    ZDataToken m1Unnumbered, m2Unnumbered, m1NotARun, m2NotARun;
    ZDataToken wild, time, timeFeet, dateTime, index, proxy, ghostTime, frequency;
};

TEST_F(CompareTokensTest, NullSourcesDecideUnderEveryMask)
{
    const int masks[] = { 0x00, 0x01, 0x02, 0x10, 0x20, 0x40, 0x30, 0x70, 0x11, 0x22, 0x73 };
    for (int mask : masks) {
        const auto criteria = static_cast<Match::Enum>(mask);
        SCOPED_TRACE(mask);
        // Different sets, types and units: two null sources still match.
        EXPECT_TRUE(Repo().CompareTokens(nullMeters, nullFeet, criteria));
        EXPECT_TRUE(Repo().CompareTokens(ZDataToken::EMPTY_TOKEN, nullFeet, criteria));
        // Exactly one null source never matches, not even the wildcard.
        EXPECT_FALSE(Repo().CompareTokens(nullMeters, m1r1, criteria));
        EXPECT_FALSE(Repo().CompareTokens(m1r1, nullMeters, criteria));
        EXPECT_FALSE(Repo().CompareTokens(wild, ZDataToken::EMPTY_TOKEN, criteria));
        EXPECT_FALSE(Repo().CompareTokens(ZDataToken::EMPTY_TOKEN, wild, criteria));
    }
}

TEST_F(CompareTokensTest, CriteriaTable)
{
    struct Case
    {
        const char* what;
        ZDataToken a;
        ZDataToken b;
        int mask;
        bool expected;
    };
    const std::vector<Case> cases = {
        // Nothing to match: any two real sources agree.
        { "0: unknown source and wildcard", ghost, wild, 0x00, true },
        { "0: different sources, sets, units", m1r1Feet, m3r1, 0x00, true },

        // Generic type: both sources live and of one type.
        { "0x01: same generic type", m1r1, m2r2, 0x01, true },
        { "0x01: different generic type", m1r1, m3r1, 0x01, false },
        { "0x01: unknown source", m1r1, ghost, 0x01, false },
        { "0x01: wildcard is no live source", wild, m1r1, 0x01, false },

        // Run number read from the run parameters.
        { "0x02: same run", m1r1, m2r1, 0x02, true },
        { "0x02: different runs", m1r1, m1r2, 0x02, false },
        { "0x02: run without a number", m1Unnumbered, m2Unnumbered, 0x02, false },
        { "0x02: set that is no run", m1NotARun, m2NotARun, 0x02, false },
        { "0x02: no set", m1General, m1General, 0x02, false },

        // Source.
        { "0x10: same source, other set", m1r1, m1r2, 0x10, true },
        { "0x10: other source", m1r1, m2r1, 0x10, false },
        { "0x10: wildcard first, ordinary", wild, m1r1, 0x10, true },
        { "0x10: wildcard first, unknown", wild, ghost, 0x10, true },
        { "0x10: wildcard first, time", wild, time, 0x10, true },
        { "0x10: wildcard first, index", wild, index, 0x10, true },
        { "0x10: wildcard second, ordinary", m1r1, wild, 0x10, true },
        { "0x10: wildcard second, unknown", ghost, wild, 0x10, true },
        { "0x10: wildcard second, time", time, wild, 0x10, false },
        { "0x10: wildcard second, index", index, wild, 0x10, false },
        { "0x10: wildcard second, frequency", frequency, wild, 0x10, false },
        { "0x10: time proxy and master", proxy, time, 0x10, true },
        { "0x10: master and time proxy", time, proxy, 0x10, true },
        { "0x10: time and date-time masters", time, dateTime, 0x10, false },
        { "0x10: time and index masters", time, index, 0x10, false },
        { "0x10: time and ordinary", time, m1r1, 0x10, false },
        { "0x10: ordinary and time", m1r1, time, 0x10, false },
        { "0x10: time source not in the repository", ghostTime, time, 0x10, false },
        { "0x10: time master, other unit", time, timeFeet, 0x10, true },

        // Data set.
        { "0x20: same set, other sources", m1r1, m2r1, 0x20, true },
        { "0x20: other set", m1r1, m1r2, 0x20, false },
        { "0x20: same set that is no run", m1NotARun, m2NotARun, 0x20, true },

        // Unit.
        { "0x40: same unit", m1r1, m3r1, 0x40, true },
        { "0x40: other unit", m1r1, m1r1Feet, 0x40, false },

        // Common combinations.
        { "0x30: same source and set, other unit", m1r1, m1r1Feet, 0x30, true },
        { "0x30: same source, other set", m1r1, m1r2, 0x30, false },
        { "0x30: same set, other source", m1r1, m2r1, 0x30, false },
        { "0x30: wildcard and source as a whole", wild, m1General, 0x30, true },
        { "0x30: wildcard and a set", wild, m1r1, 0x30, false },
        { "0x70: all equal", m1r1, m1r1, 0x70, true },
        { "0x70: other unit", m1r1, m1r1Feet, 0x70, false },
        { "0x70: proxy and master of one unit", proxy, time, 0x70, true },

        // With the source, the generic type is not asked.
        { "0x11: same source", m1r1, m1r2, 0x11, true },
        { "0x11: other source of one generic type", m1r1, m2r1, 0x11, false },
        { "0x11: wildcard and unknown source", wild, ghost, 0x11, true },

        // With the data set, the run number is not asked.
        { "0x22: same run without a number", m1Unnumbered, m2Unnumbered, 0x22, true },
        { "0x22: same set that is no run", m1NotARun, m2NotARun, 0x22, true },
        { "0x22: different runs", m1r1, m1r2, 0x22, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Repo().CompareTokens(c.a, c.b, static_cast<Match::Enum>(c.mask)), c.expected) << c.what;
    }
}

TEST_F(CompareTokensTest, DeletedSourceNoLongerMatchesByKindOrType)
{
    timeProxy->SetDeleted(true);
    m2->SetDeleted(true);
    EXPECT_FALSE(Repo().CompareTokens(proxy, time, Match::MatchSource));
    EXPECT_FALSE(Repo().CompareTokens(m1r1, m2r1, Match::MatchGenericType));
    // The identifier test needs no live source.
    EXPECT_TRUE(Repo().CompareTokens(m2r1, m2r2, Match::MatchSource));
}

TEST_F(CompareTokensTest, WithoutParameterManagerNoRunNumberMatches)
{
    ZDataParameterManager::Stop();
    EXPECT_FALSE(Repo().CompareTokens(m1r1, m2r1, Match::MatchRunNumber));
    EXPECT_TRUE(Repo().CompareTokens(m1r1, m2r1, Match::MatchDataSet));
}

// ---- Making tokens ----

TEST_F(RepositoryTokenTest, DataTokenBySetIdentifier)
{
    auto* user = Install(new TestMeasurementSource(Uid(1)));
    user->_SetGenericTypeAndBaseUnit(Generic(5), ZData::UnitType::Meters, true, false, false);
    auto* senseAndControl = Install(new TestMeasurementSource(Uid(2), SourceType::SenseAndControl));
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(3)));
    FakeDataInfo* run = sensor->AddRun(1);
    run->token.SetUnitType(ZData::UnitType::Feet); // the set's own token is answered as it stands
    auto* constant = Install(new TestConstantSource(Uid(4)));
    auto* deleted = Install(new TestMeasurementSource(Uid(5)));
    deleted->SetDeleted(true);
    const ExperimentUID unknownSet = Uid(0x300);

    // Sources that create their sets on demand keep any set identifier.
    ZDataToken token = Repo().GetDataToken(Uid(1), unknownSet);
    EXPECT_EQ(token.GetDataSourceID(), Uid(1));
    EXPECT_EQ(token.GetDataSetID(), unknownSet);
    EXPECT_EQ(token.GetDataSourceType(), SourceType::UserEnteredData);
    EXPECT_EQ(token.GetUnitType(), ZData::UnitType::Meters);
    EXPECT_EQ(Repo().GetDataToken(Uid(2), unknownSet),
        Token(Uid(2), unknownSet, SourceType::SenseAndControl, senseAndControl->GetDefaultUnit()));

    // Others name a set only when they hold it.
    EXPECT_EQ(Repo().GetDataToken(Uid(3), run->GetDataSetID()), run->token);
    EXPECT_EQ(Repo().GetDataToken(Uid(3), unknownSet), sensor->GetDataToken());
    EXPECT_TRUE(Repo().GetDataToken(Uid(3), unknownSet).IsGeneralToken());
    EXPECT_EQ(Repo().GetDataToken(Uid(4), run->GetDataSetID()), constant->GetDataToken());
    EXPECT_EQ(Repo().GetDataToken(Uid(4), run->GetDataSetID()).GetDataSourceType(),
        SourceType::ExperimentalConstant);

    // Nothing live with the identifier.
    EXPECT_EQ(Repo().GetDataToken(Uid(5), unknownSet), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetDataToken(Uid(99), unknownSet), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetDataToken(ZData::NullDataSourceID, unknownSet), ZDataToken::EMPTY_TOKEN);

    // The unit form replaces the unit of whatever the plain form answers.
    ZDataToken inFeet = Repo().GetDataToken(Uid(1), unknownSet, ZData::UnitType::Centimeters);
    EXPECT_EQ(inFeet.GetDataSetID(), unknownSet);
    EXPECT_EQ(inFeet.GetUnitType(), ZData::UnitType::Centimeters);
    EXPECT_EQ(Repo().GetDataToken(Uid(3), run->GetDataSetID(), ZData::UnitType::Meters).GetUnitType(),
        ZData::UnitType::Meters);
}

TEST_F(RepositoryTokenTest, CurrentSourceKeepsOnlyAnExistingRun)
{
    const ExperimentUID run = AddRun(3);
    const ZDataToken kept = Repo().GetDataToken(ZData::UseCurrentSourceID, run);
    EXPECT_EQ(kept.GetDataSourceID(), ZData::UseCurrentSourceID);
    EXPECT_EQ(kept.GetDataSetID(), run);
    EXPECT_EQ(kept.GetDataSourceType(), SourceType::Enum(0));
    EXPECT_EQ(kept.GetUnitType(), ZData::UnitType::NoUnit);

    const ZDataToken dropped = Repo().GetDataToken(ZData::UseCurrentSourceID, Uid(0x300));
    EXPECT_EQ(dropped.GetDataSourceID(), ZData::UseCurrentSourceID);
    EXPECT_EQ(dropped.GetDataSetID(), ZData::NullSetID);

    ZDataParameterManager::Stop();
    EXPECT_EQ(Repo().GetDataToken(ZData::UseCurrentSourceID, run).GetDataSetID(), ZData::NullSetID);
}

TEST_F(RepositoryTokenTest, DataTokenBySetName)
{
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    // Two sets of one name: the first in identifier order wins, whatever the order added.
    sensor->AddDataSet(DataGroup::Run, 2, QStringLiteral("Run"), Uid(0x502));
    FakeDataInfo* first = sensor->AddDataSet(DataGroup::Run, 1, QStringLiteral("Run"), Uid(0x501));
    FakeDataInfo* automatic = sensor->AddDataSet(DataGroup::Run, 3, QStringLiteral("Auto"), Uid(0x503));
    sensor->mAutoSetIDs.insert(automatic->GetDataSetID());
    auto* constant = Install(new TestConstantSource(Uid(2)));
    auto* index = Install(
        new TestIndependentSource(Uid(3), SourceType::Index, ZData::IndependentMeasurementType::Index));
    index->AddDataSet(DataGroup::NaturalIndependent, 1, QStringLiteral("Run"));
    (void)constant;

    const ZDataToken token = Repo().GetDataToken(Uid(1), QStringLiteral("Run"), ZData::UnitType::Feet);
    EXPECT_EQ(token.GetDataSourceID(), Uid(1));
    EXPECT_EQ(token.GetDataSetID(), first->GetDataSetID());
    EXPECT_EQ(token.GetUnitType(), ZData::UnitType::Feet);
    // Every set is searched, the automatic one too.
    EXPECT_EQ(Repo().GetDataToken(Uid(1), QStringLiteral("Auto"), ZData::UnitType::Feet).GetDataSetID(),
        automatic->GetDataSetID());

    const auto empty = ZDataToken::EMPTY_TOKEN;
    EXPECT_EQ(Repo().GetDataToken(Uid(1), QStringLiteral("Nope"), ZData::UnitType::Feet), empty);
    EXPECT_EQ(Repo().GetDataToken(Uid(2), QStringLiteral("Run"), ZData::UnitType::Feet), empty);
    EXPECT_EQ(Repo().GetDataToken(Uid(3), QStringLiteral("Run"), ZData::UnitType::Feet), empty);
    EXPECT_EQ(Repo().GetDataToken(Uid(99), QStringLiteral("Run"), ZData::UnitType::Feet), empty);
    EXPECT_EQ(
        Repo().GetDataToken(ZData::UseCurrentSourceID, QStringLiteral("Run"), ZData::UnitType::Feet), empty);
}

TEST_F(RepositoryTokenTest, MasterAndSpecialTokens)
{
    using Kind = ZData::IndependentMeasurementType;
    // No masters yet: every master token is empty.
    EXPECT_EQ(Repo().GetTimeDataToken(), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetDateTimeDataToken(), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetIndexDataToken(), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetWavelengthDataToken(), ZDataToken::EMPTY_TOKEN);
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::Enum(kind)), ZDataToken::EMPTY_TOKEN)
            << kind;

    auto* time = InstallMaster(TestRepository::Master::Time, new TestIndependentSource(Uid(1)));
    auto* dateTime = InstallMaster(TestRepository::Master::DateTime,
        new TestIndependentSource(Uid(2), SourceType::Time, Kind::DateTime));
    auto* index = InstallMaster(
        TestRepository::Master::Index, new TestIndependentSource(Uid(3), SourceType::Index, Kind::Index));
    auto* wavelength = InstallMaster(TestRepository::Master::Wavelength,
        new TestIndependentSource(Uid(4), SourceType::Wavelength, Kind::Wavelength));
    time->AddRun(1);

    EXPECT_EQ(Repo().GetTimeDataToken(), time->GetDataToken());
    EXPECT_TRUE(Repo().GetTimeDataToken().IsGeneralToken());
    EXPECT_EQ(Repo().GetDateTimeDataToken(), dateTime->GetDataToken());
    EXPECT_EQ(Repo().GetIndexDataToken(), index->GetDataToken());
    EXPECT_EQ(Repo().GetWavelengthDataToken(), wavelength->GetDataToken());
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::ElapsedTime), time->GetDataToken());
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::DateTime), dateTime->GetDataToken());
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::Index), index->GetDataToken());
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::Wavelength), wavelength->GetDataToken());
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::None), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetIndependentMeasurementTypeDataToken(Kind::Enum(5)), ZDataToken::EMPTY_TOKEN);
    EXPECT_EQ(Repo().GetFrequencyDataToken(), ZDataToken::EMPTY_TOKEN);

    const ZDataToken wild = Repo().GetWildCardDataToken();
    EXPECT_EQ(wild.GetDataSourceID(), ZDataToken::WildCardDataSourceID);
    EXPECT_EQ(wild.GetDataSetID(), ZData::NullSetID);
    EXPECT_EQ(wild.GetDataSourceType(), SourceType::Enum(0));
    EXPECT_EQ(wild.GetUnitType(), ZData::UnitType::NoUnit);
}

TEST_F(RepositoryTokenTest, SetTokenUnitAsksNoConversion)
{
    ZDataToken token = Token(Uid(1), Uid(2), SourceType::SensorMeasurement, ZData::UnitType::Meters);
    ZDataRepository::SetTokenUnit(token, ZData::UnitType::Seconds);
    EXPECT_EQ(token, Token(Uid(1), Uid(2), SourceType::SensorMeasurement, ZData::UnitType::Seconds));
}

// ---- Resolving ----

TEST_F(RepositoryTokenTest, DataGroupAndNumber)
{
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    FakeDataInfo* run = sensor->AddRun(3);
    FakeDataInfo* prediction = sensor->AddDataSet(DataGroup::Prediction, 2);
    Install(new TestConstantSource(Uid(2)));
    // Category 1 without the face that reads data sets.
    auto* faceless = Install(new TestDataSourceOf<ZData::IDataSource>(Uid(3), SourceType::SensorMeasurement));
    faceless->mDefaultDataGroup = DataGroup::Run;
    auto* index = Install(
        new TestIndependentSource(Uid(4), SourceType::Index, ZData::IndependentMeasurementType::Index));
    index->mDefaultDataGroup = DataGroup::NaturalIndependent;
    index->AddDataSet(DataGroup::NaturalIndependent, 4, QString(), Uid(0x400));

    struct Case
    {
        const char* what;
        ExperimentUID source;
        ExperimentUID set;
        DataGroup::Enum group;
        unsigned int number;
    };
    const std::vector<Case> cases = {
        { "run", Uid(1), run->GetDataSetID(), DataGroup::Run, 3 },
        { "prediction", Uid(1), prediction->GetDataSetID(), DataGroup::Prediction, 2 },
        { "set the measurement lacks", Uid(1), Uid(0x300), DataGroup::NoGroup, NoNumber },
        { "measurement as a whole", Uid(1), ZData::NullSetID, DataGroup::NoGroup, NoNumber },
        { "constant", Uid(2), run->GetDataSetID(), DataGroup::ExperimentalConstants, NoNumber },
        { "category 1 without data sets face", Uid(3), run->GetDataSetID(), DataGroup::NoGroup, NoNumber },
        { "index: its own group, not its set's", Uid(4), Uid(0x400), DataGroup::NaturalIndependent,
            NoNumber },
        { "unknown source", Uid(99), run->GetDataSetID(), DataGroup::NoGroup, NoNumber },
    };
    for (const Case& c : cases) {
        DataGroup::Enum group = DataGroup::Model;
        unsigned int number = 77;
        Repo().GetDataGroupAndNumber(c.source, c.set, group, number);
        EXPECT_EQ(group, c.group) << c.what;
        EXPECT_EQ(number, c.number) << c.what;

        group = DataGroup::Model;
        number = 77;
        Repo().GetDataGroupAndNumber(Token(c.source, c.set, SourceType::SensorMeasurement), group, number);
        EXPECT_EQ(group, c.group) << c.what << " (token)";
        EXPECT_EQ(number, c.number) << c.what << " (token)";
    }
}

TEST_F(RepositoryTokenTest, DataSetIdentifierFromGroupAndNumber)
{
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    FakeDataInfo* run = sensor->AddRun(2);
    auto* video = Install(new TestMeasurementSource(Uid(2), SourceType::VideoFile));
    FakeDataInfo* clip = video->AddDataSet(DataGroup::ExplanatoryVideo, 1);
    auto* snapshot = Install(new TestMeasurementSource(Uid(3), SourceType::VideoSnapshot));
    snapshot->AddDataSet(DataGroup::VideoSnapshot, 1);
    auto* index = Install(
        new TestIndependentSource(Uid(4), SourceType::Index, ZData::IndependentMeasurementType::Index));
    index->AddDataSet(DataGroup::NaturalIndependent, 1);
    auto* deleted = Install(new TestSensorMeasurementSource(Uid(5)));
    deleted->AddRun(2);
    deleted->SetDeleted(true);

    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(1), DataGroup::Run, 2), run->GetDataSetID());
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(1), DataGroup::Run, 3), ZData::NullSetID);
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(1), DataGroup::Prediction, 2), ZData::NullSetID);
    EXPECT_EQ(
        Repo().GetDataSetIDFromDataGroupID(Uid(2), DataGroup::ExplanatoryVideo, 1), clip->GetDataSetID());
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(3), DataGroup::VideoSnapshot, 1), ZData::NullSetID);
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(4), DataGroup::NaturalIndependent, 1), ZData::NullSetID);
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(5), DataGroup::Run, 2), ZData::NullSetID);
    EXPECT_EQ(Repo().GetDataSetIDFromDataGroupID(Uid(99), DataGroup::Run, 2), ZData::NullSetID);
}

TEST_F(RepositoryTokenTest, ListOfDataGroups)
{
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    sensor->AddDataSet(DataGroup::Prediction, 1, QString(), Uid(0x501));
    sensor->AddDataSet(DataGroup::Run, 2, QString(), Uid(0x502));
    sensor->AddDataSet(DataGroup::UserEnteredData, 1, QString(), Uid(0x503));
    sensor->AddDataSet(DataGroup::Run, 1, QString(), Uid(0x504));
    FakeDataInfo* automatic = sensor->AddDataSet(DataGroup::CurveFitGroup, 1, QString(), Uid(0x505));
    sensor->mAutoSetIDs.insert(automatic->GetDataSetID());
    // A measurement whose only set is the automatic one answers its own group.
    auto* onlyAuto = Install(new TestMeasurementSource(Uid(2)));
    onlyAuto->mDefaultDataGroup = DataGroup::UserEnteredData;
    onlyAuto->mAutoSetIDs.insert(onlyAuto->AddDataSet(DataGroup::CurveFitGroup, 1)->GetDataSetID());
    Install(new TestConstantSource(Uid(3)));
    auto* noGroup
        = Install(new TestDataSourceOf<ZData::IDataSource>(Uid(4), SourceType::ExperimentalConstant));
    noGroup->mCategory = 0;
    // Index sets do not count; its own group does.
    auto* index = Install(
        new TestIndependentSource(Uid(5), SourceType::Index, ZData::IndependentMeasurementType::Index));
    index->mDefaultDataGroup = DataGroup::NaturalIndependent;
    index->AddDataSet(DataGroup::Model, 1);

    using Groups = QList<DataGroup::Enum>;
    const Groups stale = { DataGroup::Trial };
    struct Case
    {
        const char* what;
        ExperimentUID source;
        Groups expected;
    };
    const std::vector<Case> cases = {
        { "sets' groups, ascending, once", Uid(1),
            { DataGroup::Run, DataGroup::UserEnteredData, DataGroup::Prediction } },
        { "automatic set only", Uid(2), { DataGroup::UserEnteredData } },
        { "constant", Uid(3), { DataGroup::ExperimentalConstants } },
        { "own group none", Uid(4), {} },
        { "index", Uid(5), { DataGroup::NaturalIndependent } },
        { "unknown source", Uid(99), {} },
    };
    for (const Case& c : cases) {
        Groups groups = stale;
        Repo().GetListOfDataGroupsForDataSource(c.source, groups);
        EXPECT_EQ(groups, c.expected) << c.what;
    }
}

TEST_F(RepositoryTokenTest, DataFromToken)
{
    FakeDataRead read;
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    FakeDataInfo* run = sensor->AddRun(1);
    run->read = &read;
    auto* index = Install(
        new TestIndependentSource(Uid(2), SourceType::Index, ZData::IndependentMeasurementType::Index));
    FakeDataInfo* indexSet = index->AddDataSet(DataGroup::NaturalIndependent, 1);
    indexSet->read = &read;
    Install(new TestConstantSource(Uid(3)));

    const ExperimentUID set = run->GetDataSetID();
    EXPECT_EQ(Repo().GetDataFromToken(run->token), &read);
    EXPECT_EQ(
        Repo().GetDataFromToken(Token(Uid(1), ZData::NullSetID, SourceType::SensorMeasurement)), nullptr);
    EXPECT_EQ(Repo().GetDataFromToken(Token(Uid(1), Uid(0x300), SourceType::SensorMeasurement)), nullptr);
    EXPECT_EQ(Repo().GetDataFromToken(indexSet->token), nullptr);
    EXPECT_EQ(Repo().GetDataFromToken(Token(Uid(3), set, SourceType::ExperimentalConstant)), nullptr);
    EXPECT_EQ(Repo().GetDataFromToken(Token(Uid(99), set, SourceType::SensorMeasurement)), nullptr);
    sensor->SetDeleted(true);
    EXPECT_EQ(Repo().GetDataFromToken(run->token), nullptr);
}

TEST_F(RepositoryTokenTest, CurrentMonitorSetIsTheRunNumberedMinusFour)
{
    EXPECT_EQ(Repo().GetCurrentMonitorSetID(), ZData::NullUniqueGroupID);
    AddRun(1);
    const ExperimentUID monitor = AddRun(static_cast<unsigned int>(-4), QStringLiteral("Monitor"));
    EXPECT_EQ(Repo().GetCurrentMonitorSetID(), monitor);
    ZDataParameterManager::Stop();
    EXPECT_EQ(Repo().GetCurrentMonitorSetID(), ZData::NullUniqueGroupID);
}

TEST_F(RepositoryTokenTest, DataSetNamePrefersTheRunName)
{
    auto* sensor = Install(new TestSensorMeasurementSource(Uid(1)));
    const ExperimentUID namedRun = AddRun(1, QStringLiteral("Cooling"));
    sensor->AddDataSet(DataGroup::Run, 1, QStringLiteral("Own name"), namedRun);
    // A run row without a name falls back on the set's own name.
    const ExperimentUID unnamedRun = Uid(0x600);
    Manager().CreateRunParameterSet(unnamedRun);
    sensor->AddDataSet(DataGroup::Run, 2, QStringLiteral("Second"), unnamedRun);
    FakeDataInfo* prediction = sensor->AddDataSet(DataGroup::Prediction, 1, QStringLiteral("Guess"));
    auto* index = Install(
        new TestIndependentSource(Uid(2), SourceType::Index, ZData::IndependentMeasurementType::Index));
    FakeDataInfo* indexSet = index->AddDataSet(DataGroup::NaturalIndependent, 1, QStringLiteral("Points"));

    struct Case
    {
        const char* what;
        ZDataToken token;
        bool found;
        QString name;
    };
    const std::vector<Case> cases = {
        { "run name wins", Token(Uid(1), namedRun, SourceType::SensorMeasurement), true,
            QStringLiteral("Cooling") },
        { "run name even for an unknown source", Token(Uid(99), namedRun, SourceType::SensorMeasurement),
            true, QStringLiteral("Cooling") },
        { "unnamed run: set's name", Token(Uid(1), unnamedRun, SourceType::SensorMeasurement), true,
            QStringLiteral("Second") },
        { "no run row: set's name", prediction->token, true, QStringLiteral("Guess") },
        { "no set", Token(Uid(1), ZData::NullSetID, SourceType::SensorMeasurement), false, QString() },
        { "set the source lacks", Token(Uid(1), Uid(0x300), SourceType::SensorMeasurement), false,
            QString() },
        { "not a data measurement", indexSet->token, false, QString() },
        { "null source, no run",
            Token(ZData::NullDataSourceID, prediction->GetDataSetID(), SourceType::SensorMeasurement), false,
            QString() },
    };
    for (const Case& c : cases) {
        QString name = QStringLiteral("stale");
        EXPECT_EQ(Repo().GetDataSetName(name, c.token), c.found) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }

    // Without the manager only the set's own name is left.
    ZDataParameterManager::Stop();
    QString name;
    EXPECT_TRUE(Repo().GetDataSetName(name, Token(Uid(1), namedRun, SourceType::SensorMeasurement)));
    EXPECT_EQ(name, QStringLiteral("Own name"));
}

TEST_F(RepositoryTokenTest, RunsOfSensorMeasurementsIncludeDeletedOnesOnce)
{
    auto* first = Install(new TestSensorMeasurementSource(Uid(1)));
    first->AddDataSet(DataGroup::Run, 3, QString(), Uid(0x501));
    first->AddDataSet(DataGroup::Run, 1, QString(), Uid(0x502));
    first->AddDataSet(DataGroup::Prediction, 9, QString(), Uid(0x503));
    first->mAutoSetIDs.insert(first->AddDataSet(DataGroup::Run, 8, QString(), Uid(0x504))->GetDataSetID());
    auto* user = Install(new TestMeasurementSource(Uid(2)));
    user->AddRun(5);
    auto* deleted = Install(new TestSensorMeasurementSource(Uid(3)));
    deleted->AddDataSet(DataGroup::Run, 1, QString(), Uid(0x601));
    deleted->AddDataSet(DataGroup::Run, 2, QString(), Uid(0x602));
    deleted->SetDeleted(true);
    // A sensor-type source without the data-set face is passed over.
    Install(new TestDataSourceOf<ZData::IDataSource>(Uid(4), SourceType::SensorMeasurement));

    QVector<unsigned int> runs = { 7, 3 };
    Repo().GetListOfRunsForSensorMeasurements(runs);
    EXPECT_EQ(runs, QVector<unsigned int>({ 7, 3, 1, 2 }));
}

// ---- Releasing proxies ----

TEST_F(RepositoryTokenTest, ReleasingAProxyTwiceDestroysItOnceAndNeverTouchesIt)
{
    Repo().Startup();
    int& destroyed = mDestroyed;
    auto* proxy = Install(
        new CountedIndependentSource(destroyed, ZData::IndependentMeasurementType::ElapsedTime, false));
    auto* other = Install(new TestIndependentSource(
        Uid(2), SourceType::Index, ZData::IndependentMeasurementType::Index, false));
    ZData::IIndependentMeasurement* face = proxy;
    const ExperimentUID id = proxy->GetDataSourceEUID();

    Repo().ReleaseIndependentMeasurementType(face);
    EXPECT_EQ(Repo().FindDataSource(id), nullptr);
    EXPECT_FALSE(Repo().GetDataSourceList().contains(proxy));
    EXPECT_EQ(Repo().GetReleasedIndependentMeasurements(), QList<ZDataSource*>({ proxy }));
    EXPECT_TRUE(Repo().GetGarbageCollectionTimer().IsRunning());
    EXPECT_EQ(destroyed, 0);

    // A second release before the collection changes nothing.
    Repo().ReleaseIndependentMeasurementType(face);
    EXPECT_EQ(Repo().GetReleasedIndependentMeasurements().size(), 1);

    ASSERT_TRUE(LvTest::SpinUntil([&] { return Repo().GetReleasedIndependentMeasurements().isEmpty(); }));
    EXPECT_EQ(destroyed, 1);

    // The face now points at a destroyed object; releasing it again must
    // only compare the pointer.
    Repo().ReleaseIndependentMeasurementType(face);
    // Nor is an argument that was never an object dereferenced.
    alignas(void*) unsigned char junk[64];
    std::memset(junk, 0xA5, sizeof(junk));
    Repo().ReleaseIndependentMeasurementType(reinterpret_cast<ZData::IIndependentMeasurement*>(junk));
    Repo().ReleaseIndependentMeasurementType(nullptr);
    LvTest::SpinFor(20);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(Repo().GetReleasedIndependentMeasurements().isEmpty());
    EXPECT_TRUE(Repo().GetDataSourceList().contains(other));
}

TEST_F(RepositoryTokenTest, ReleasingAMasterLeavesItInPlace)
{
    int& destroyed = mDestroyed;
    auto* master
        = new CountedIndependentSource(destroyed, ZData::IndependentMeasurementType::ElapsedTime, true);
    InstallMaster(TestRepository::Master::Time, master);

    Repo().ReleaseIndependentMeasurementType(master);
    Repo().DoGarbageCollection();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(Repo().GetMaster(TestRepository::Master::Time), master);
    EXPECT_EQ(Repo().FindDataSource(master->GetDataSourceEUID()), master);
    EXPECT_TRUE(Repo().GetReleasedIndependentMeasurements().isEmpty());
}

} // namespace RepositoryTokenTestNs
