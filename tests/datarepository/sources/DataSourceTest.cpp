#include "../datacommon/doubles/FakeHWResourceInfo.h"
#include "doubles/FakeRepository.h"
#include "doubles/TestDataSource.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataConstants.h"

#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace DataSourceTestNs {

using ZData::IDataSource;

// Writes one line per event it hears, in the order heard; with a repository,
// the repository's calls made before each event come first.
class SourceEventLog : public LvTest::ZEventJournal<QString>
{
public:
    explicit SourceEventLog(IDataSource& source, FakeRepository* repository = nullptr)
        : mRepository(repository)
    {
        Watch(source.NameChangedEvent, [this](IDataSource&, ZData::ZNameChangedEventArgs& a) {
            return Heard(QStringLiteral("name%1:%2>%3").arg(a.mKind).arg(a.mPrevious, a.mNew));
        });
        Watch(source.VisibilityChangedEvent, [this](IDataSource&, ZData::ZVisibilityChangedEventArgs& a) {
            return Heard(QStringLiteral("visible:%1>%2").arg(a.mPrevious).arg(a.mNew));
        });
        Watch(source.BaseUnitChangedEvent, [this](IDataSource&, ZData::ZUnitChangedEventArgs& a) {
            return Heard(QStringLiteral("base:%1>%2").arg(a.mPrevious).arg(a.mNew));
        });
        Watch(source.DefaultUnitChangedEvent, [this](IDataSource&, ZData::ZUnitChangedEventArgs& a) {
            return Heard(QStringLiteral("default:%1>%2").arg(a.mPrevious).arg(a.mNew));
        });
        Watch(
            source.NamingConventionChangedEvent, [this](IDataSource&, ZData::ZNamingConventionEventArgs& a) {
                return Heard(QStringLiteral("convention:%1>%2").arg(a.mPrevious).arg(a.mNew));
            });
        Watch(source.ShowUnitsChangedEvent, [this](IDataSource&, ZData::ZMeasurementShowUnitsArgs& a) {
            return Heard(QStringLiteral("units:%1").arg(a.mNew));
        });
        Watch(source.ShowMeasurementSymbolChangedEvent,
            [this](IDataSource&, ZData::ZShowMeasurementSymbolArgs& a) {
                return Heard(QStringLiteral("symbol:%1").arg(a.mNew));
            });
        Watch(source.NumberFormatterChangedEvent,
            [this](IDataSource&, ZData::ZNumberFormatterChangedEventArgs&) {
                return Heard(QStringLiteral("formatter"));
            });
        Watch(source.DefaultErrorChangedEvent,
            [this](IDataSource&, ZData::ZErrorChangedEventArgs&) { return Heard(QStringLiteral("error")); });
        Watch(source.DataSourceDeletedEvent, [this](IDataSource&, ZData::ZDataSourceDeletedEventArgs& a) {
            return Heard(QStringLiteral("deleted:%1").arg(a.mRecoverable));
        });
    }

    // Returns the lines written so far, with the repository's calls since the
    // last event at the end, and forgets them.
    QStringList Take()
    {
        TakeRepositoryCalls();
        return TakeAll();
    }

private:
    // Interleaves the repository's calls so their order against events shows.
    void TakeRepositoryCalls()
    {
        if (!mRepository)
            return;
        for (const QString& call : qAsConst(mRepository->calls))
            Append(call);
        mRepository->calls.clear();
    }
    QString Heard(const QString& line)
    {
        TakeRepositoryCalls();
        return line;
    }

    FakeRepository* mRepository;
};

} // namespace DataSourceTestNs

using DataSourceTestNs::SourceEventLog;

TEST(DataSource, FreshSourceHoldsItsDefaults)
{
    TestDataSource source;
    EXPECT_TRUE(source.GetVisible());
    EXPECT_FALSE(source.GetInternal());
    EXPECT_EQ(source.GetNamingConvention(), ZData::NamingConventionID::LongName);
    EXPECT_EQ(source.GetBaseUnit(), ZData::UnitType::NoUnit);
    EXPECT_EQ(source.GetDefaultUnit(), ZData::UnitType::NoUnit);
    EXPECT_TRUE(source.GetShowUnits());
    EXPECT_FALSE(source.GetShowMeasurementSymbol());
    EXPECT_DOUBLE_EQ(source.GetDefaultAccuracy(), 1e-6);
    EXPECT_DOUBLE_EQ(source.GetMinimumTypicalValue(), 0);
    EXPECT_DOUBLE_EQ(source.GetMaximumTypicalValue(), 10);
    EXPECT_EQ(source.GetDefaultDataGroup(), ZData::DataParameter::DataGroup::NoGroup);
    EXPECT_EQ(source.GetReplacesDataSourceID(), ZData::NullDataSourceID);

    const ZDataToken token = source.GetDataToken();
    EXPECT_EQ(token.GetDataSourceID(), source.GetDataSourceEUID());
    EXPECT_EQ(token.GetDataSetID(), ZData::NullSetID);
    EXPECT_EQ(token.GetDataSourceType(), ZData::DataSourceType::SensorMeasurement);
}

TEST(DataSource, NameSettersRaiseOnceAndCallTheRepositoryInOrder)
{
    FakeRepository repository;
    TestDataSource source;
    SourceEventLog log(source, &repository);

    source.SetLongName("Force");
    source.SetLongName("Force");
    source.SetShortName("F");
    source.SetShortName("F");
    source.SetSymbolName("f");
    source.SetSymbolName("f");

    // The long name's qualifier call comes before its event, the symbol's after.
    EXPECT_EQ(
        log.Take(), QStringList({ "channel:>Force", "name2:>Force", "name1:>F", "name3:>f", "symbol" }));
    EXPECT_TRUE(source.MatchesLongName("Force"));
    EXPECT_FALSE(source.MatchesLongName("force"));
}

TEST(DataSource, FlagSettersRaiseOnlyOnChange)
{
    TestDataSource source;
    SourceEventLog log(source);

    source.SetShowUnits(true);
    source.SetShowUnits(false);
    source.SetShowMeasurementSymbol(false);
    source.SetShowMeasurementSymbol(true);
    source.SetNamingConvention(ZData::NamingConventionID::LongName);
    source.SetNamingConvention(ZData::NamingConventionID::SymbolName);
    source.SetVisible(true);
    EXPECT_EQ(log.Take(), QStringList({ "units:0", "symbol:1", "convention:2>3" }));
}

TEST(DataSource, InternalHidesSilentlyAndShowingAgainRaises)
{
    TestDataSource source;
    SourceEventLog log(source);

    source.SetInternal(true);
    EXPECT_FALSE(source.GetVisible());
    EXPECT_TRUE(log.Take().isEmpty());

    source.SetVisible(true);
    EXPECT_EQ(log.Take(), QStringList({ "visible:0>1" }));
}

TEST(DataSource, NumberFormatterRaisesOnlyWhenItDiffers)
{
    TestDataSource source;
    SourceEventLog log(source);

    source.SetNumberFormatter(source.GetNumberFormatter());
    EXPECT_TRUE(log.Take().isEmpty());

    ZNumberFormatter other = source.GetNumberFormatter();
    other.SetSuperscriptExponent(!other.GetSuperscriptExponent());
    source.SetNumberFormatter(other);
    EXPECT_EQ(log.Take(), QStringList({ "formatter" }));
    EXPECT_TRUE(source.GetNumberFormatter() == other);
}

TEST(DataSource, NamesByConvention)
{
    FakeHWResourceInfo names;
    TestDataSource source;
    source.SetLongName("Position");
    source.SetShortName("Pos");
    source.SetSymbolName("x");
    source.SetMeasurementName("Distance");
    source._SetGenericTypeAndBaseUnit(
        static_cast<ZData::GenericMeasurementType::Enum>(12), ZData::UnitType::NoUnit, false, false, false);

    struct Case
    {
        int convention;
        const char* name;
    };
    const Case cases[] = { { 0, "generic#12" }, { 1, "Pos" }, { 2, "Position" }, { 3, "x" },
        { 4, "Distance" }, { 7, "generic#12" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.convention);
        EXPECT_EQ(
            source.GetDataSourceName(static_cast<ZData::NamingConventionID::Enum>(c.convention)), c.name);
    }

    // A custom generic type is named by its own text.
    source._SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Custom, ZData::UnitType::NoUnit, false, false, false);
    source.SetCustomGenericMeasurementTypeString("Mood");
    EXPECT_EQ(source.GetGenericName(), "Mood");

    // The symbol joins the name only when asked and not already the name.
    const QString withSymbol
        = source.GetQualifiedName(ZData::NamingConventionID::LongName, ZData::NamingQualifierMask::Symbol);
    EXPECT_EQ(withSymbol, QStringHelper::BuildDataNameWithSymbol("Position", "x", false));
    EXPECT_EQ(source.GetQualifiedName(ZData::NamingConventionID::LongName, ZData::NamingQualifierMask::None),
        "Position");
}

TEST(DataSource, DefaultUnitOnCustomBaseRaisesBaseThenDefault)
{
    TestDataSource source;
    source._SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Unknown, ZData::UnitType::CustomUnit, true, false, false);
    source._SetCustomUnit("blips", false, false);
    EXPECT_EQ(source.GetDefaultUnitString(), "blips");
    SourceEventLog log(source);

    const auto meter = static_cast<ZData::UnitType::Enum>(1);
    source.SetDefaultUnit(meter);
    EXPECT_EQ(log.Take(), QStringList({ "base:32768>1", "default:32768>1" }));
    EXPECT_EQ(source.GetBaseUnit(), meter);

    // The custom text went with the custom default unit.
    FakeHWResourceInfo names;
    names.SetName(meter, "m");
    EXPECT_EQ(source.GetDefaultUnitString(), "m");

    source.SetDefaultUnit(meter);
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST(DataSource, CustomUnitKeepsUnitNumbersAndHonoursRefusal)
{
    TestDataSource source;
    SourceEventLog log(source);

    source.SetCustomUnit("blips", true);
    source.SetCustomUnit("blips", true);
    EXPECT_EQ(log.Take(), QStringList({ "base:-1>-1", "default:-1>-1" }));
    EXPECT_EQ(source.GetDefaultUnit(), ZData::UnitType::NoUnit);

    source.mCanSetCustomUnit = false;
    source.SetCustomUnit("other", true);
    EXPECT_EQ(source.GetDefaultUnitString(), "blips");
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST(DataSource, ValidUnitsOfACustomDefaultAreTheCustomTextOnly)
{
    TestDataSource source;
    source._SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Unknown, ZData::UnitType::CustomUnit, true, false, false);
    source._SetCustomUnit("blips", false, false);

    QList<ZData::UnitInfo> units { ZData::UnitInfo(), ZData::UnitInfo() };
    EXPECT_TRUE(source.GetListOfValidUnits(units));
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units.at(0).unitType, ZData::UnitType::CustomUnit);
    EXPECT_EQ(units.at(0).name, "blips");
}

TEST(DataSource, GenericTypeChangeFiresTheRepositoryEventEvenWithoutAUnitChange)
{
    FakeRepository repository;
    TestDataSource source;
    source._SetGenericTypeAndBaseUnit(static_cast<ZData::GenericMeasurementType::Enum>(3),
        static_cast<ZData::UnitType::Enum>(1), true, false, false);

    LvTest::ZEventSpy heard(repository.DataSourceGenericTypeUnitChanged,
        [](ZData::IRepository&, ZData::ZDataSourceGenericTypeUnitChangedArgs& a) {
            return QStringLiteral("%1/%2").arg(a.mPreviousGenericType).arg(a.mPreviousBaseUnit);
        });
    SourceEventLog log(source);

    source.SetGenericTypeAndBaseUnit(static_cast<ZData::GenericMeasurementType::Enum>(4),
        static_cast<ZData::UnitType::Enum>(1), true, false);
    EXPECT_TRUE(log.Take().isEmpty());
    source.SetGenericTypeAndBaseUnit(static_cast<ZData::GenericMeasurementType::Enum>(4),
        static_cast<ZData::UnitType::Enum>(2), true, true);
    EXPECT_EQ(log.Take(), QStringList({ "base:1>2", "default:1>2" }));
    EXPECT_EQ(heard.Records(), QStringList({ "3/1", "4/1" }));

    // A refusal changes nothing and fires nothing.
    source.mCanChangeBaseUnit = false;
    source.SetGenericTypeAndBaseUnit(static_cast<ZData::GenericMeasurementType::Enum>(9),
        static_cast<ZData::UnitType::Enum>(5), true, false);
    EXPECT_EQ(static_cast<int>(source.GetGenericMeasurementType()), 4);
    EXPECT_EQ(heard.Count(), 2);
}

TEST(DataSource, UncertaintyBoundsByType)
{
    TestDataSource source;
    SourceEventLog log(source);

    // Previous counts as 0 for the default type: nothing raised, generic bound set.
    source.SetMinimumErrorUncertainty(0, ZData::ErrorUncertaintyType::Default);
    EXPECT_TRUE(log.Take().isEmpty());

    source.SetMinimumErrorUncertainty(0.5, ZData::ErrorUncertaintyType::Percent);
    source.SetMinimumErrorUncertainty(0.5, ZData::ErrorUncertaintyType::Percent);
    source.SetMinimumErrorUncertainty(0.2, ZData::ErrorUncertaintyType::Specific);
    source.SetMaximumErrorUncertainty(3, ZData::ErrorUncertaintyType::Specific);
    source.SetMaximumErrorUncertainty(7, ZData::ErrorUncertaintyType::DataSources);
    EXPECT_EQ(log.Take().size(), 4);

    struct Case
    {
        int type;
        double minimum;
        double maximum;
    };
    const Case cases[] = { { 0, 1e-6, 7 }, { 1, 0.5, 0 }, { 2, 0.2, 3 }, { 3, 0.2, 7 }, { 9, 0.2, 7 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto type = static_cast<ZData::ErrorUncertaintyType::Enum>(c.type);
        EXPECT_DOUBLE_EQ(source.GetMinimumErrorUncertainty(type), c.minimum);
        EXPECT_DOUBLE_EQ(source.GetMaximumErrorUncertainty(type), c.maximum);
    }
}

TEST(DataSource, AccuracyTypeAndTokensRaiseOnChangeAndNaNAlwaysChanges)
{
    TestDataSource source;
    SourceEventLog log(source);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    source.SetDefaultAccuracy(1e-6);
    source.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Default);
    source.SetMininumErrorUncertaintyDataToken(ZDataToken());
    EXPECT_TRUE(log.Take().isEmpty());

    source.SetDefaultAccuracy(nan);
    source.SetDefaultAccuracy(nan);
    source.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    const ZDataToken token(ExperimentUID(QUuid::createUuid()), ZData::NullSetID,
        ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit);
    source.SetMaximumErrorUncertaintyDataToken(token);
    EXPECT_EQ(log.Take().size(), 4);
    EXPECT_TRUE(source.GetMaximumErrorUncertaintyDataToken() == token);
}

TEST(DataSource, ConstantRaisesErrorEventOnlyThroughCopy)
{
    TestDataSource constant(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::ExperimentalConstant);
    SourceEventLog log(constant);

    constant.SetDefaultAccuracy(0.1);
    constant.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Percent);
    EXPECT_TRUE(log.Take().isEmpty());

    TestDataSource origin;
    origin.SetMaximumTypicalValue(99);
    origin.CopyErrorProperties(&constant);
    EXPECT_EQ(log.Take(), QStringList({ "error" }));
    EXPECT_DOUBLE_EQ(constant.GetMaximumTypicalValue(), 99);
    EXPECT_DOUBLE_EQ(constant.GetDefaultAccuracy(), 1e-6);
    EXPECT_EQ(constant.GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::Default);

    // Nothing differs now: a second copy raises nothing.
    origin.CopyErrorProperties(&constant);
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST(DataSource, ResetDefaultsLeavesGenericBoundsAndRaisesNothing)
{
    TestDataSource source;
    source.SetMinimumErrorUncertainty(4, ZData::ErrorUncertaintyType::Specific);
    source.SetMaximumTypicalValue(50);
    SourceEventLog log(source);

    source.ResetDefaults();
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_DOUBLE_EQ(source.GetMaximumTypicalValue(), 10);
    EXPECT_DOUBLE_EQ(source.GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Specific), 0);
    EXPECT_DOUBLE_EQ(source.GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::DataSources), 4);
}

TEST(DataSource, MeasurementReferencesNeverGoBelowZero)
{
    TestDataSource source;
    EXPECT_EQ(source.RemoveMeasurementReference(), 0);
    EXPECT_EQ(source.AddMeasurementReference(), 1);
    EXPECT_EQ(source.AddMeasurementReference(), 2);
    EXPECT_EQ(source.RemoveMeasurementReference(), 1);
    EXPECT_EQ(source.GetMeasurementReferenceCount(), 1);
}

TEST(DataSource, RelationshipsFollowTheRelatedSourceThroughDeletionAndRecovery)
{
    FakeRepository repository;
    auto related = std::make_unique<TestDataSource>();
    const ExperimentUID relatedID = related->GetDataSourceEUID();
    repository.mLive.insert(relatedID, related.get());
    TestDataSource source;
    const auto type = static_cast<ZDataRelationshipType::Enum>(0);
    const auto relatedType = static_cast<ZRelatedDataSourceType::Enum>(2);

    source.AddDataSourceRelationship(type, relatedType, relatedID);
    source.AddDataSourceRelationship(type, relatedType, relatedID);
    EXPECT_EQ(source.GetRelatedDataSourceIDs(type, false), QVector<ExperimentUID>({ relatedID }));
    EXPECT_EQ(related->DataSourceDeletedEvent.GetDelegateCount(), 1);
    EXPECT_TRUE(source.HasDataSourceRelationships(type, relatedType));
    EXPECT_FALSE(source.HasDataSourceRelationships(type, static_cast<ZRelatedDataSourceType::Enum>(1)));

    ZData::ZDataSourceDeletedEventArgs recoverable(related.get(), true);
    related->RaiseSourceDeletedEvent(recoverable);
    EXPECT_FALSE(source.HasDataSourceRelationships(type));
    EXPECT_EQ(source.GetRelatedDataSourceIDs(type, true), QVector<ExperimentUID>({ relatedID }));

    ZData::ZDataSourceUndeletedEventArgs undeleted(related.get());
    related->RaiseSourceUndeletedEvent(undeleted);
    EXPECT_EQ(source.GetRelatedDataSourceIDs(type, relatedType), QVector<ExperimentUID>({ relatedID }));
    EXPECT_TRUE(source.GetRelatedDataSourceIDs(type, true).isEmpty());
    EXPECT_EQ(related->DataSourceUndeletedEvent.GetDelegateCount(), 0);

    // Deleted again, then for good: the suspended entry goes too.
    related->RaiseSourceDeletedEvent(recoverable);
    ZData::ZDataSourceDeletedEventArgs final(related.get(), false);
    related->RaiseSourceDeletedEvent(final);
    EXPECT_TRUE(source.GetRelatedDataSourceIDs(type, true).isEmpty());
    EXPECT_TRUE(source.GetRelatedDataSourceIDs(type, false).isEmpty());
}

TEST(DataSource, DestroyedSourceIsNotCalledBackByARelatedSource)
{
    FakeRepository repository;
    TestDataSource related;
    repository.mLive.insert(related.GetDataSourceEUID(), &related);
    {
        TestDataSource source;
        source.AddDataSourceRelationship(static_cast<ZDataRelationshipType::Enum>(1),
            static_cast<ZRelatedDataSourceType::Enum>(0), related.GetDataSourceEUID());
        EXPECT_EQ(related.DataSourceDeletedEvent.GetDelegateCount(), 1);
    }
    EXPECT_EQ(related.DataSourceDeletedEvent.GetDelegateCount(), 0);
}

TEST(DataSource, DestructionAnnouncesAFinalDeletionToRemainingListeners)
{
    auto source = std::make_unique<TestDataSource>();
    QStringList lines;
    {
        SourceEventLog log(*source);
        source.reset();
        lines = log.Take();
    }
    EXPECT_EQ(lines, QStringList({ "deleted:0" }));
}
