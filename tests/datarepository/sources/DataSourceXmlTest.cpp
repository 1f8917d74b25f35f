#include "doubles/TestDataSource.h"

#include "base/text/ZLocaleSettings.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <gtest/gtest.h>

namespace DataSourceXmlTestNs {

using SourceType = ZData::DataSourceType;

// A source that writes and reads exactly what every data source does.
class SavingSource : public TestDataSource
{
public:
    explicit SavingSource(SourceType::Enum type = SourceType::UserEnteredData,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TestDataSource(id, type)
    { }
    bool mTimerBased = false;
    void Save(QDomElement& element) override { ZDataSource::Save(element); }
    void Open(QDomElement& element) override { ZDataSource::Open(element); }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = mTimerBased;
        return mTimerBased;
    }
    void AddRelationship(int type, int relatedType, const ExperimentUID& id)
    {
        mRelationships.append(
            { ZDataRelationshipType::Enum(type), ZRelatedDataSourceType::Enum(relatedType), id });
    }
    bool HasCustomUnitText() const { return mCustomUnitText != nullptr; }
};

// Restores the language setting the tests change.
class DataSourceXmlTest : public ::testing::Test
{
protected:
    void SetUp() override { mSavedNamesSetting = Settings().ReadSavedSensorMeasurementNamesFromFile(); }
    void TearDown() override { Settings().SetReadSavedSensorMeasurementNamesFromFile(mSavedNamesSetting); }
    static ZLocaleSettings& Settings() { return ZLocaleSettings::sLocaleSettingsInstance; }

    QDomElement NewElement()
    {
        QDomElement element = mDocument.createElement(QStringLiteral("DataSource"));
        mDocument.appendChild(element);
        return element;
    }

    QDomDocument mDocument;
    bool mSavedNamesSetting = true;
};

TEST_F(DataSourceXmlTest, SavedSourceOpensWithEverySettingItWrote)
{
    SavingSource original;
    original.SetMeasurementName(QStringLiteral("Speed"));
    original.SetLongName(QStringLiteral("Cart speed"));
    original.SetShortName(QStringLiteral("v"));
    original.SetSymbolName(QStringLiteral("vc"));
    original.SetShowMeasurementSymbol(true);
    original.SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("furlongs"), false);
    original.SetCustomGenericMeasurementTypeString(QStringLiteral("Distance per fortnight"));
    original.SetNamingConvention(ZData::NamingConventionID::ShortName);
    original.SetVisible(false);
    original.SetShowUnits(false);
    original.SetMinimumTypicalValue(-2.5);
    original.SetMaximumTypicalValue(0.1 + 0.2);
    original.SetDefaultAccuracy(0.003);
    original.SetUsePreferredColor(true);
    original.SetPreferredColor(ZColor(0x80112233u));
    original.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Percent);
    original.SetMinimumErrorUncertainty(1.5, ZData::ErrorUncertaintyType::Percent);
    original.SetMaximumErrorUncertainty(4.25, ZData::ErrorUncertaintyType::Percent);
    ZNumberFormatter formatter = original.GetNumberFormatter();
    formatter.SetAllowAutoTransitionToScientificNotation(
        !formatter.GetAllowAutoTransitionToScientificNotation());
    original.SetNumberFormatter(formatter);
    const ExperimentUID related(QUuid::createUuid());
    original.AddRelationship(2, 7, related);

    QDomElement element = NewElement();
    original.Save(element);

    SavingSource opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSourceEUID(), original.GetDataSourceEUID());
    EXPECT_EQ(opened.GetMeasurementName(), QStringLiteral("Speed"));
    EXPECT_EQ(opened.GetLongName(), QStringLiteral("Cart speed"));
    EXPECT_EQ(opened.GetShortName(), QStringLiteral("v"));
    EXPECT_EQ(opened.GetSymbolName(), QStringLiteral("vc"));
    EXPECT_TRUE(opened.GetShowMeasurementSymbol());
    EXPECT_EQ(opened.GetGenericMeasurementType(), ZData::GenericMeasurementType::Custom);
    EXPECT_EQ(opened.GetCustomGenericMeasurementTypeString(), QStringLiteral("Distance per fortnight"));
    EXPECT_EQ(opened.GetDefaultUnitString(), QStringLiteral("furlongs"));
    EXPECT_EQ(opened.GetBaseUnit(), original.GetBaseUnit());
    EXPECT_EQ(opened.GetDefaultUnit(), original.GetDefaultUnit());
    EXPECT_EQ(opened.GetNamingConvention(), ZData::NamingConventionID::ShortName);
    EXPECT_FALSE(opened.GetVisible());
    EXPECT_FALSE(opened.GetShowUnits());
    EXPECT_EQ(opened.GetMinimumTypicalValue(), -2.5);
    EXPECT_EQ(opened.GetMaximumTypicalValue(), 0.1 + 0.2);
    EXPECT_EQ(opened.GetDefaultAccuracy(), 0.003);
    EXPECT_TRUE(opened.GetUsePreferredColor());
    EXPECT_EQ(opened.GetPreferredColor().GetARGB(), 0x80112233u);
    EXPECT_EQ(opened.GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::Percent);
    EXPECT_EQ(opened.GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Percent), 1.5);
    EXPECT_EQ(opened.GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Percent), 4.25);
    EXPECT_TRUE(opened.GetNumberFormatter() == formatter);
    EXPECT_EQ(opened.GetRelatedDataSourceIDs(ZDataRelationshipType::Enum(2), ZRelatedDataSourceType::Enum(7)),
        QVector<ExperimentUID>({ related }));
}

TEST_F(DataSourceXmlTest, WritesBooleansAsWordsAndTheIdentifierBraced)
{
    SavingSource source;
    source.SetVisible(false);
    QDomElement element = NewElement();
    source.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("Visible")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("ShowUnits")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("EUID")), source.GetDataSourceEUID().toString());
    EXPECT_TRUE(element.attribute(QStringLiteral("EUID")).startsWith(QLatin1Char('{')));
    // Only a custom type writes its text; only a custom unit text is written.
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("CustomGenMeasTypeString")));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("CustomUnitString")));
}

TEST_F(DataSourceXmlTest, UncertaintyFromOtherSourcesReopensAsTokensWithoutDataSet)
{
    const ExperimentUID minimumSource(QUuid::createUuid());
    const ExperimentUID maximumSource(QUuid::createUuid());
    SavingSource original;
    original.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    original.SetMininumErrorUncertaintyDataToken(ZDataToken(minimumSource, ExperimentUID(QUuid::createUuid()),
        SourceType::SensorMeasurement, ZData::UnitType::Unitless));
    original.SetMaximumErrorUncertaintyDataToken(ZDataToken(maximumSource, ExperimentUID(QUuid::createUuid()),
        SourceType::SensorMeasurement, ZData::UnitType::Unitless));
    QDomElement element = NewElement();
    original.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("MinAccuracy")), minimumSource.toString());
    EXPECT_EQ(element.attribute(QStringLiteral("MaxAccuracy")), maximumSource.toString());

    SavingSource opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::DataSources);
    const ZData::UnitType::Enum anyUnit = ZData::UnitType::Enum(-1);
    EXPECT_EQ(opened.GetMinimumErrorUncertaintyDataToken(),
        ZDataToken(minimumSource, ZData::NullSetID, SourceType::Enum(0), anyUnit));
    EXPECT_EQ(opened.GetMaximumErrorUncertaintyDataToken(),
        ZDataToken(maximumSource, ZData::NullSetID, SourceType::Enum(0), anyUnit));
}

TEST_F(DataSourceXmlTest, ElementWithoutAccuracyTypeLeavesTheUncertaintyAsItWas)
{
    SavingSource source;
    source.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Specific);
    source.SetMinimumErrorUncertainty(0.5, ZData::ErrorUncertaintyType::Specific);
    source.SetMaximumErrorUncertainty(0.75, ZData::ErrorUncertaintyType::Specific);
    QDomElement element = NewElement();
    element.setAttribute(QStringLiteral("MinAccuracy"), 9.0);
    element.setAttribute(QStringLiteral("MaxAccuracy"), 9.0);
    source.Open(element);
    EXPECT_EQ(source.GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::Specific);
    EXPECT_EQ(source.GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Specific), 0.5);
    EXPECT_EQ(source.GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Specific), 0.75);
}

TEST_F(DataSourceXmlTest, GenericTypeAndCustomTexts)
{
    struct Case
    {
        const char* what;
        const char* storedType; // null: attribute absent
        const char* storedText; // null: attribute absent
        int expectedType;
        const char* expectedText;
    };
    const Case cases[] = {
        { "retired type 71 becomes 34", "71", nullptr, 34, "kept" },
        { "other types are taken as they are", "12", "ignored", 12, "kept" },
        { "custom type takes its saved text", "1000", "Torque", 1000, "Torque" },
        { "custom type without text keeps the current one", "1000", nullptr, 1000, "kept" },
        { "missing type reads as 0", nullptr, nullptr, 0, "kept" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavingSource source;
        source.SetCustomGenericMeasurementTypeString(QStringLiteral("kept"));
        QDomElement element = NewElement();
        if (c.storedType)
            element.setAttribute(QStringLiteral("GenericType"), QString::fromLatin1(c.storedType));
        if (c.storedText)
            element.setAttribute(
                QStringLiteral("CustomGenMeasTypeString"), QString::fromLatin1(c.storedText));
        source.Open(element);
        EXPECT_EQ(source.GetGenericMeasurementType(), c.expectedType);
        EXPECT_EQ(source.GetCustomGenericMeasurementTypeString(), QString::fromLatin1(c.expectedText));
    }
}

TEST_F(DataSourceXmlTest, NamesAreReadOnlyWhereTheKindAndTheSettingsSayTo)
{
    struct Case
    {
        const char* what;
        SourceType::Enum type;
        bool settingsReadNames;
        bool virtualSensor;
        bool timerBased;
        bool namesRead;
    };
    const Case cases[] = {
        { "settings ask for saved names: even a constant reads them", SourceType::ExperimentalConstant, true,
            false, false, true },
        { "user-entered data reads its names", SourceType::UserEnteredData, false, false, false, true },
        { "a constant keeps its own names", SourceType::ExperimentalConstant, false, false, false, false },
        { "time keeps its own names", SourceType::Time, false, false, false, false },
        { "a sensor keeps the hardware's names", SourceType::SensorMeasurement, false, false, false, false },
        { "a timer-based sensor reads its names", SourceType::SensorMeasurement, false, false, true, true },
        { "a virtual sensor always reads its names", SourceType::SensorMeasurement, false, true, false,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().SetReadSavedSensorMeasurementNamesFromFile(c.settingsReadNames);
        SavingSource source(c.type);
        source.mTimerBased = c.timerBased;
        source.SetMeasurementName(QStringLiteral("own"));
        source.SetLongName(QStringLiteral("own long"));
        source.SetSymbolName(QStringLiteral("o"));
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("MeasurementName"), QStringLiteral("saved"));
        element.setAttribute(QStringLiteral("LongName"), QStringLiteral("saved long"));
        element.setAttribute(QStringLiteral("ShortName"), QStringLiteral("s"));
        element.setAttribute(QStringLiteral("SymbolName"), QStringLiteral("sy"));
        if (c.virtualSensor)
            element.setAttribute(QStringLiteral("MeasurementIsVirtual"), QStringLiteral("TRUE"));
        source.Open(element);
        EXPECT_EQ(
            source.GetLongName(), c.namesRead ? QStringLiteral("saved long") : QStringLiteral("own long"));
        EXPECT_EQ(source.GetMeasurementName(), c.namesRead ? QStringLiteral("saved") : QStringLiteral("own"));
        EXPECT_EQ(source.GetSymbolName(), c.namesRead ? QStringLiteral("sy") : QStringLiteral("o"));
    }
}

TEST_F(DataSourceXmlTest, MissingAttributesTakeTheirDefaults)
{
    SavingSource source;
    source.SetCustomUnit(QStringLiteral("widgets"), false);
    source.SetDefaultUnit(ZData::UnitType::Enum(3));
    source.SetNamingConvention(ZData::NamingConventionID::SymbolName);
    source.SetShowMeasurementSymbol(true);
    source.SetVisible(false);
    source.SetShowUnits(false);
    source.SetMinimumTypicalValue(4);
    source.SetDefaultAccuracy(0.25);
    source.SetUsePreferredColor(true);
    source.SetPreferredColor(ZColor(0xFF010203u));
    source.AddRelationship(2, 1, ExperimentUID(QUuid::createUuid()));

    QDomElement element = NewElement();
    // A relationship without a source identifier is dropped; the others add
    // to those the source holds.
    QDomElement broken = mDocument.createElement(QStringLiteral("DataSourceRelationship"));
    broken.setAttribute(QStringLiteral("RelationshipType"), 2);
    element.appendChild(broken);
    const ExperimentUID related(QUuid::createUuid());
    QDomElement untyped = mDocument.createElement(QStringLiteral("DataSourceRelationship"));
    untyped.setAttribute(QStringLiteral("RelationshipDataSourceID"), related.toString());
    element.appendChild(untyped);
    source.Open(element);

    EXPECT_TRUE(source.GetDataSourceEUID().isNull());
    EXPECT_FALSE(source.HasCustomUnitText());
    EXPECT_EQ(source.GetDefaultUnit(), ZData::UnitType::Enum(0));
    EXPECT_EQ(source.GetNamingConvention(), ZData::NamingConventionID::Enum(0));
    EXPECT_FALSE(source.GetShowMeasurementSymbol());
    EXPECT_FALSE(source.GetVisible()) << "visibility changes only when saved";
    EXPECT_FALSE(source.GetShowUnits()) << "show-units changes only when saved";
    EXPECT_EQ(source.GetMinimumTypicalValue(), 0.0);
    EXPECT_EQ(source.GetMaximumTypicalValue(), 0.0);
    EXPECT_EQ(source.GetDefaultAccuracy(), 0.25) << "accuracy changes only when saved";
    EXPECT_FALSE(source.GetUsePreferredColor());
    EXPECT_EQ(source.GetPreferredColor().GetARGB(), ZColor().GetARGB());
    EXPECT_EQ(source.GetRelatedDataSourceIDs(ZDataRelationshipType::Enum(2), false).size(), 1);
    EXPECT_EQ(
        source.GetRelatedDataSourceIDs(ZDataRelationshipType::Enum(-1), ZRelatedDataSourceType::Enum(-1)),
        QVector<ExperimentUID>({ related }));
}

} // namespace DataSourceXmlTestNs
