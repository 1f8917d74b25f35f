#include "UnitTestSupport.h"
#include "support/ScopeExit.h"
#include "support/ZEventSpy.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/text/ZLocaleSettings.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/adapters/ZConstantDataAdapter.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZExperimentalConstant.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace ExperimentalConstantTestNs {

using namespace LvTest::ShippedUnits;

using ZData::ISingleValueDataSource;

// Writes one line per value, symbol or deleted event, with the sender
// checked against the constant's face.
class ConstantEventLog : public LvTest::ZEventJournal<QString>
{
public:
    explicit ConstantEventLog(ZExperimentalConstant& constant)
    {
        ISingleValueDataSource* const face = constant.GetISingleValueDataSource();
        Watch(face->DataValueChangedEvent,
            [face](ISingleValueDataSource& sender, ZData::ZSingleValueChangedEventArgs& args) {
                return QStringLiteral("value:%1>%2%3")
                    .arg(args.mPreviousValue.IsEmpty() ? QStringLiteral("empty")
                                                       : QString::number(args.mPreviousValue.GetNumber()))
                    .arg(args.mNewValue.GetNumber())
                    .arg(&sender == face ? QString() : QStringLiteral(" (foreign sender)"));
            });
        Watch(face->DataSymbolChangedEvent,
            [](ISingleValueDataSource&, ZData::ZDataSymbolChangedEventArgs& args) {
                return QStringLiteral("symbol:%1").arg(int(args.mNewSymbol.GetShape()));
            });
        Watch(
            face->DataSourceDeletedEvent, [](ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs& args) {
                return QStringLiteral("deleted:%1").arg(args.mRecoverable);
            });
    }
};

ZExperimentalConstant* NewConstant(bool userDefined = true)
{
    return new ZExperimentalConstant(ExperimentUID(QUuid::createUuid()), userDefined);
}

TEST(ExperimentalConstantTest, AnswersAsAConstantThroughEveryFace)
{
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    ZData::IExperimentalConstant* face = &constant;
    EXPECT_EQ(face->GetDataSourceType(), ZData::DataSourceType::ExperimentalConstant);
    EXPECT_EQ(face->GetDataSourceCategory(), 0);
    EXPECT_EQ(face->GetDataType(), ZData::DataType::Numbers);
    EXPECT_EQ(face->GetDefaultDataGroup(), ZData::DataParameter::DataGroup::ExperimentalConstants);
    EXPECT_TRUE(face->IsUserCreated());
    EXPECT_TRUE(face->IsUserDefined());
    EXPECT_TRUE(face->IsDataEditable());
    EXPECT_EQ(face->GetConstantType(), ZData::ConfiguredSystemConstantType::None);
    EXPECT_FALSE(face->CanSetCustomUnit());
    EXPECT_FALSE(face->CanChangeGenericType());
    EXPECT_FALSE(face->CanChangeBaseUnit());
    EXPECT_FALSE(face->DataSetsTrackRuns());
    EXPECT_FALSE(face->SupportsDataSets());
    EXPECT_FALSE(face->SupportsRuns());
    EXPECT_TRUE(face->IsDiscreteData());
    bool timerBased = false;
    EXPECT_FALSE(face->IsTimerBased(timerBased));
    EXPECT_EQ(constant.GetIDataSource(), static_cast<ZData::IDataSource*>(face));
    EXPECT_EQ(constant.GetISingleValueDataSource(), static_cast<ZData::ISingleValueDataSource*>(face));
    EXPECT_EQ(face->GetDataToken().GetDataSourceID(), constant.GetDataSourceEUID());

    ZExperimentalConstant system;
    EXPECT_TRUE(system.GetDataSourceEUID().isNull());
    EXPECT_FALSE(system.IsUserDefined());
    EXPECT_FALSE(system.IsUserCreated());
    EXPECT_FALSE(system.IsDataEditable());
}

TEST(ExperimentalConstantTest, ValueChangesOnceAndResetsTheDefaultsToIt)
{
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    // A new constant starts with the data source's defaults.
    EXPECT_EQ(constant.GetMinimumTypicalValue(), 0.0);
    EXPECT_EQ(constant.GetMaximumTypicalValue(), 10.0);
    EXPECT_EQ(constant.GetDefaultAccuracy(), 1e-6);
    ConstantEventLog log(constant);

    EXPECT_EQ(constant.SetDataValue(ZDataValue(2.5)), ZData::DataError::NoError);
    EXPECT_EQ(constant.SetDataValue(ZDataValue(2.5)), ZData::DataError::NoError);
    EXPECT_EQ(log.Entries(), QStringList({ QStringLiteral("value:empty>2.5") }));
    EXPECT_EQ(constant.GetMinimumTypicalValue(), 2.5);
    EXPECT_EQ(constant.GetMaximumTypicalValue(), 2.5);
    EXPECT_EQ(constant.GetDefaultAccuracy(), 0.0);

    ZDataValue held;
    EXPECT_EQ(constant.GetDataValue(held), ZData::DataError::NoError);
    EXPECT_EQ(held.GetKind(), ZDataValue::RealKind);
    EXPECT_EQ(held.GetNumber(), 2.5);
}

TEST(ExperimentalConstantTest, FirstValueZeroIsStored)
{
    // An empty value's number is 0 as well; the first value must still count.
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    ConstantEventLog log(constant);
    constant.SetDataValue(ZDataValue(0.0));
    ZDataValue held;
    constant.GetDataValue(held);
    EXPECT_FALSE(held.IsEmpty());
    EXPECT_EQ(held.GetNumber(), 0.0);
    EXPECT_EQ(log.Entries(), QStringList({ QStringLiteral("value:empty>0") }));
}

TEST(ExperimentalConstantTest, ValuesThatCannotBeSetAreIgnored)
{
    ZDataValue imaginary(4.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    ZDataValue highFlag(4.0);
    highFlag.SetFlags(0x10000000u | ZDataValue::RealKind);
    struct Case
    {
        const char* what;
        ZDataValue value;
    };
    const Case cases[] = {
        { "empty", ZDataValue() },
        { "NaN", ZDataValue(std::numeric_limits<double>::quiet_NaN()) },
        { "imaginary", imaginary },
        { "high flag bit", highFlag },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
        constant.SetDataValue(ZDataValue(1.0));
        ConstantEventLog log(constant);
        EXPECT_EQ(constant.SetDataValue(c.value), ZData::DataError::NoError);
        ZDataValue held;
        constant.GetDataValue(held);
        EXPECT_EQ(held.GetNumber(), 1.0);
        EXPECT_TRUE(log.Entries().isEmpty());
    }
}

TEST(ExperimentalConstantTest, SymbolIsTheNextStandardOneUntilGiven)
{
    // The standard colours and the sequence are process-wide: put back for the next test.
    const QVector<ZColor> colors = ZDataSymbol::sStandardColors;
    const ZDataSymbol::State state = ZDataSymbol::SaveState();
    const LvTest::ScopeExit restore([&] {
        ZDataSymbol::sStandardColors = colors;
        ZDataSymbol::RestoreState(state);
    });
    ZDataSymbol::InitializeStandardColors();
    ZDataSymbol::Reset();
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    ConstantEventLog log(constant);
    const ZDataSymbol first = constant.GetDataSymbol();
    EXPECT_TRUE(constant.GetDataSymbol() == first);
    ZDataSymbol::Reset();
    EXPECT_TRUE(ZDataSymbol::NextSymbol() == first);
    EXPECT_TRUE(log.Entries().isEmpty()) << "taking the next symbol is silent";

    // Giving the symbol it holds changes nothing; another one is announced.
    constant.SetDataSymbol(first);
    ZDataSymbol other = ZDataSymbol::NextSymbol();
    constant.SetDataSymbol(other);
    EXPECT_TRUE(constant.GetDataSymbol() == other);
    EXPECT_EQ(log.Entries(), QStringList({ QStringLiteral("symbol:%1").arg(int(other.GetShape())) }));
}

TEST(ExperimentalConstantTest, UnitFormsConvertThroughTheBaseUnit)
{
    ASSERT_TRUE(LvTest::LoadShippedUnitTable());
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    constant._SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum(5), Meters, true, false, false);
    constant.SetDefaultUnit(Centimeters);
    ASSERT_EQ(constant.GetBaseUnit(), Meters);

    EXPECT_EQ(constant.SetDataValueInDefaultUnit(ZDataValue(250.0)), ZData::DataError::NoError);
    ZDataValue value;
    constant.GetDataValue(value);
    LvTest::ExpectConvertedNear(value.GetNumber(), 2.5);
    constant.GetDataValueInDefaultUnit(value);
    LvTest::ExpectConvertedNear(value.GetNumber(), 250.0);

    EXPECT_EQ(constant.SetDataValueInSpecifiedUnit(ZDataValue(1.5), Kilometers), ZData::DataError::NoError);
    EXPECT_EQ(constant.GetDataValueInSpecifiedUnit(value, Millimeters), ZData::DataError::NoError);
    LvTest::ExpectConvertedNear(value.GetNumber(), 1.5e6);
    EXPECT_EQ(constant.GetDataValueInSpecifiedUnit(value, Meters), ZData::DataError::NoError);
    LvTest::ExpectConvertedNear(value.GetNumber(), 1500.0);

    // A unit of another quantity is refused both ways.
    EXPECT_EQ(
        constant.SetDataValueInSpecifiedUnit(ZDataValue(7.0), Seconds), ZData::DataError::InvalidOperation);
    constant.GetDataValue(value);
    LvTest::ExpectConvertedNear(value.GetNumber(), 1500.0);
    EXPECT_EQ(constant.GetDataValueInSpecifiedUnit(value, Seconds), ZData::DataError::InvalidOperation);
    LvTest::ExpectConvertedNear(value.GetNumber(), 1500.0);
}

TEST(ExperimentalConstantTest, UnitAndGenericTypeAreFixedForCallers)
{
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    constant._SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum(5), ZData::UnitType::Enum(0x0500), true, false, false);
    ZData::IDataSource* face = constant.GetIDataSource();
    face->SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum(7), ZData::UnitType::Enum(0x0100), true, false);
    face->SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("widgets"), false);
    face->SetCustomUnit(QStringLiteral("widgets"), false);
    EXPECT_EQ(face->GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(5));
    EXPECT_EQ(face->GetBaseUnit(), ZData::UnitType::Enum(0x0500));
    EXPECT_NE(face->GetDefaultUnitString(), QStringLiteral("widgets"));
}

TEST(ExperimentalConstantTest, DestroyingRaisesTheFinalDeletedEventAndAdaptersFollowTheFace)
{
    ZExperimentalConstant* constant = NewConstant();
    std::unique_ptr<ZConstantDataAdapter> adapter(constant->GetDataConstantAdapter());
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->GetDataSource(), constant->GetISingleValueDataSource());
    QStringList lines;
    {
        ConstantEventLog log(*constant);
        delete constant;
        lines = log.Entries();
    }
    EXPECT_EQ(lines, QStringList({ QStringLiteral("deleted:0") }));
    EXPECT_EQ(adapter->GetDataSource(), nullptr) << "the adapter forgets a deleted source";
}

class ExperimentalConstantXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedNamesSetting
            = ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile();
    }
    void TearDown() override
    {
        ZLocaleSettings::sLocaleSettingsInstance.SetReadSavedSensorMeasurementNamesFromFile(
            mSavedNamesSetting);
        ZDataSymbol::sStandardColors = mStandardColors;
        ZDataSymbol::RestoreState(mSymbolState);
    }
    QDomElement NewElement()
    {
        QDomElement element = mDocument.createElement(QStringLiteral("DataSource"));
        mDocument.appendChild(element);
        return element;
    }
    QDomDocument mDocument;
    bool mSavedNamesSetting = true;
    // The standard colours and the symbol sequence, process-wide.
    const QVector<ZColor> mStandardColors = ZDataSymbol::sStandardColors;
    const ZDataSymbol::State mSymbolState = ZDataSymbol::SaveState();
};

TEST_F(ExperimentalConstantXmlTest, RoundTripKeepsValueSymbolAndTheConstantsOwnSettings)
{
    ZDataSymbol::InitializeStandardColors();
    struct Case
    {
        const char* what;
        bool userDefined;
        ZData::ConfiguredSystemConstantType::Enum type;
        double value;
    };
    const Case cases[] = {
        { "user constant", true, ZData::ConfiguredSystemConstantType::None, -0.125 },
        { "system constant", false, ZData::ConfiguredSystemConstantType::SpeedOfLight, 299792458.0 },
        { "value with every digit", true, ZData::ConfiguredSystemConstantType::None, 6.02214076e23 / 3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZExperimentalConstant original(ExperimentUID(QUuid::createUuid()), c.userDefined);
        original.SetConstantType(c.type);
        original.SetLongName(QStringLiteral("Constant"));
        original.SetDataValue(ZDataValue(c.value));
        ZDataSymbol symbol = ZDataSymbol::NextSymbol();
        symbol = ZDataSymbol::NextSymbol();
        original.SetDataSymbol(symbol);
        QDomElement element = NewElement();
        original.Save(element);
        EXPECT_EQ(element.attribute(QStringLiteral("IsUserDefined")),
            c.userDefined ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        EXPECT_EQ(element.attribute(QStringLiteral("ConstantType")).toInt(), int(c.type));

        // The opposite flag shows that the saved one is taken.
        ZExperimentalConstant opened(ExperimentUID(), !c.userDefined);
        ConstantEventLog log(opened);
        opened.Open(element);
        EXPECT_EQ(opened.GetDataSourceEUID(), original.GetDataSourceEUID());
        EXPECT_EQ(opened.IsUserDefined(), c.userDefined);
        EXPECT_EQ(opened.GetConstantType(), c.type);
        ZDataValue value;
        opened.GetDataValue(value);
        EXPECT_EQ(value.GetNumber(), c.value);
        EXPECT_TRUE(opened.GetDataSymbol() == symbol);
        // Opening takes the saved defaults instead of resetting them to the value.
        EXPECT_EQ(opened.GetMinimumTypicalValue(), original.GetMinimumTypicalValue());
        EXPECT_EQ(opened.GetDefaultAccuracy(), 0.0);
        EXPECT_TRUE(log.Entries().isEmpty()) << "the value is opened silently";
    }
}

TEST_F(ExperimentalConstantXmlTest, BareElementGivesValueZeroAndKeepsTheUserFlag)
{
    ZLocaleSettings::sLocaleSettingsInstance.SetReadSavedSensorMeasurementNamesFromFile(false);
    ZExperimentalConstant constant(ExperimentUID(QUuid::createUuid()), true);
    constant.SetLongName(QStringLiteral("g"));
    constant.SetConstantType(ZData::ConfiguredSystemConstantType::StandardGravity);
    constant.SetDataValue(ZDataValue(9.8));
    QDomElement element = NewElement();
    element.setAttribute(QStringLiteral("LongName"), QStringLiteral("saved"));
    constant.Open(element);
    ZDataValue value;
    constant.GetDataValue(value);
    EXPECT_EQ(value.GetKind(), ZDataValue::RealKind);
    EXPECT_EQ(value.GetNumber(), 0.0);
    EXPECT_TRUE(constant.IsUserDefined());
    EXPECT_EQ(constant.GetConstantType(), ZData::ConfiguredSystemConstantType::None);
    EXPECT_EQ(constant.GetLongName(), QStringLiteral("g"))
        << "a constant keeps its names unless settings ask";
}

} // namespace ExperimentalConstantTestNs
