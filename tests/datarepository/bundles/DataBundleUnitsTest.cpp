#include "../datacommon/doubles/FakeHWResourceInfo.h"
#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/statistics/ZDataStats.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZDataBundleUnitsTestNs {

using Side = ZData::ErrorUncertaintyValue;
using Mask = ZData::NamingQualifierMask::Enum;

// The lines of the log that start with one of the prefixes, in order.
QStringList Only(const QStringList& lines, const QStringList& prefixes)
{
    QStringList kept;
    for (const QString& line : lines)
        for (const QString& prefix : prefixes)
            if (line.startsWith(prefix)) {
                kept << line;
                break;
            }
    return kept;
}

// A measurement with a name qualifier (the channel text).
class QualifiedMeasurement : public BundleMeasurement
{
public:
    QString mQualifier;
    QString GetDataSourceNameQualifier() override { return mQualifier; }
};

class BundleInputUnitsTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        mUnitNames.SetName(ZData::UnitType::NoUnit, QString());
        mBundle.mRealUnitChanges = true;
    }

    template<class Measurement = BundleMeasurement> Measurement* AddMeasurement()
    {
        auto* measurement = new Measurement();
        measurement->SetUnits(ZData::UnitType::Meters, ZData::UnitType::Centimeters);
        mScope.Repository().Install(measurement);
        return measurement;
    }
    // An input on a new sensor measurement with one run of values 10, 11, 12 m.
    unsigned int AddSensorInput(BundleMeasurement** made = nullptr)
    {
        BundleMeasurement* sensor = AddMeasurement();
        sensor->AddRunSet(1);
        if (made)
            *made = sensor;
        return unsigned(mBundle.AddDataInput(sensor->Token()));
    }
    ZDataInput* Input(unsigned int index) { return mBundle.GetInput(index); }

    RepositoryTestScope mScope;
    FakeHWResourceInfo mUnitNames;
    TestDataBundle mBundle;
};

TEST_F(BundleInputUnitsTest, SettingTheUnitConvertsRealignsAndAnnouncesOnce)
{
    const unsigned int index = AddSensorInput();
    mBundle.ClearLog();

    const QStringList watched { "unit:", "reset:", "defaultUnit:" };
    EXPECT_EQ(mBundle.SetUnitForInput(index, ZData::UnitType::Millimeters), ZData::DataError::NoError);
    EXPECT_EQ(Only(mBundle.Lines(), watched),
        QStringList({ QStringLiteral("unit:0:%1").arg(int(ZData::UnitType::Millimeters)), "reset:2:0:0",
            QStringLiteral("defaultUnit:0:%1>%2")
                .arg(int(ZData::UnitType::Centimeters))
                .arg(int(ZData::UnitType::Millimeters)) }));
    EXPECT_EQ(mBundle.GetCurrentUnitForInput(index), ZData::UnitType::Millimeters);
    EXPECT_DOUBLE_EQ(Input(index)->UnitConvertDataOut(ZDataValue(1.0)).GetNumber(), 1000.0);

    // The unit shown already: no realignment, no event.
    mBundle.ClearLog();
    EXPECT_EQ(mBundle.SetUnitForInput(index, ZData::UnitType::Millimeters), ZData::DataError::NoError);
    EXPECT_EQ(Only(mBundle.Lines(), { "reset:", "defaultUnit:" }), QStringList());

    // Out of range, and an input without a unit converter.
    EXPECT_EQ(mBundle.SetUnitForInput(7, ZData::UnitType::Millimeters), ZData::DataError::InputIndexInvalid);
    ASSERT_EQ(mBundle.AddDataInput(ZDataToken()), 1);
    mBundle.ClearLog();
    EXPECT_EQ(mBundle.SetUnitForInput(1, ZData::UnitType::Millimeters), ZData::DataError::NoError);
    EXPECT_EQ(Only(mBundle.Lines(), { "reset:", "defaultUnit:" }), QStringList());
    EXPECT_EQ(mBundle.GetCurrentUnitForInput(7), ZData::UnitType::NoUnit);
}

TEST_F(BundleInputUnitsTest, UnitTextIsTheLocalizedNameOrTheSourcesOwnTextForACustomUnit)
{
    mUnitNames.SetName(ZData::UnitType::Centimeters, QStringLiteral("cm"));
    const unsigned int sensor = AddSensorInput();
    BundleMeasurement* custom = AddMeasurement();
    custom->SetUnits(ZData::UnitType::CustomUnit, ZData::UnitType::CustomUnit);
    custom->_SetCustomUnit(QStringLiteral("widgets"), false, false);
    custom->AddRunSet(1);
    const unsigned int own = unsigned(mBundle.AddDataInput(custom->Token()));

    QString text = QStringLiteral("untouched");
    EXPECT_EQ(mBundle.GetCurrentUnitForInput(sensor, text), ZData::UnitType::Centimeters);
    EXPECT_EQ(text, QStringLiteral("cm"));
    EXPECT_EQ(mBundle.GetCurrentUnitForInput(own, text), ZData::UnitType::CustomUnit);
    EXPECT_EQ(text, QStringLiteral("widgets"));
    EXPECT_EQ(mBundle.GetQualifiedUnitNameForInput(own, Mask(0)), QStringLiteral("widgets"));
}

TEST_F(BundleInputUnitsTest, QualifiedNamesFollowTheQualifierAndQuickCalculationBits)
{
    // Both texts are class-wide: put back for the next test in the process.
    const QString channelFormat = QStringHelper::mMeasNameWithChannelFormat;
    const LvTest::ScopeExit restore([&] {
        QStringHelper::mMeasNameWithChannelFormat = channelFormat;
        ZQuickCalcAdapter::ClearQuickCalcNames();
    });
    QStringHelper::mMeasNameWithChannelFormat = QStringLiteral("%1 [%2]");
    ZQuickCalcAdapter::SetQuickCalcFormat(ZData::QuickCalcType::Squared, QStringLiteral("%1²"));
    mUnitNames.SetName(ZData::UnitType::Centimeters, QStringLiteral("cm"));

    auto* plain = AddMeasurement<QualifiedMeasurement>();
    plain->SetLongName(QStringLiteral("Position"));
    plain->mQualifier = QStringLiteral("Ch 1");
    plain->AddRunSet(1);
    auto* squared = AddMeasurement<QualifiedMeasurement>();
    squared->SetLongName(QStringLiteral("Position"));
    squared->mQualifier = QStringLiteral("Ch 2");
    squared->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(plain->Token()), 0);
    ASSERT_EQ(mBundle.AddDataInput(squared->Token()), 1);
    ASSERT_EQ(mBundle.AddDataInput(ZDataToken()), 2);
    ASSERT_TRUE(mBundle.ProcessAdapterToken(
        1, ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Squared)));

    struct Case
    {
        unsigned int input;
        int mask;
        const char* custom;
        const char* source;
        const char* unit;
    };
    const Case cases[] = {
        { 0, 0, "Speed", "Position", "cm" },
        { 0, 1, "Speed [Ch 1]", "Position", "cm" },
        { 0, 4, "Speed", "Position", "cm" },
        { 0, 5, "Speed [Ch 1]", "Position", "cm" },
        { 1, 0, "Speed", "Position", "cm" },
        { 1, 1, "Speed [Ch 2]", "Position", "cm" },
        { 1, 4, "Speed²", "Position²", "cm²" },
        { 1, 5, "Speed [Ch 2]²", "Position²", "cm²" },
        // Without a source there is nothing to qualify or to name.
        { 2, 5, "Speed", "", "" },
        { 9, 5, "Speed", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("input %1 mask %2").arg(c.input).arg(c.mask).toStdString());
        EXPECT_EQ(mBundle.GetQualifiedCustomNameForInput(c.input, QStringLiteral("Speed"), Mask(c.mask)),
            QString::fromUtf8(c.custom));
        EXPECT_EQ(mBundle.GetQualifiedSourceNameForInput(
                      c.input, ZData::NamingConventionID::LongName, Mask(c.mask)),
            QString::fromUtf8(c.source));
        EXPECT_EQ(mBundle.GetQualifiedUnitNameForInput(c.input, Mask(c.mask)), QString::fromUtf8(c.unit));
    }
}

TEST_F(BundleInputUnitsTest, SourceKindsAndTokensOfInputs)
{
    BundleMeasurement* sensor = nullptr;
    const unsigned int measured = AddSensorInput(&sensor);
    const unsigned int empty = unsigned(mBundle.AddDataInput(ZDataToken()));
    ASSERT_EQ(mBundle.SetUnitForInput(measured, ZData::UnitType::Millimeters), ZData::DataError::NoError);

    EXPECT_TRUE(mBundle.InputIsMeasurementType(measured));
    EXPECT_FALSE(mBundle.InputIsSingleValueType(measured));
    // An input without source counts as a measurement, not as a constant.
    EXPECT_TRUE(mBundle.InputIsMeasurementType(empty));
    EXPECT_FALSE(mBundle.InputIsSingleValueType(empty));
    EXPECT_FALSE(mBundle.InputIsMeasurementType(9));
    EXPECT_FALSE(mBundle.IsInputConnectedToDateTime(measured));
    EXPECT_EQ(mBundle.GetDateTimeToRelativeTimeConversion(measured), 0.0);

    const ZDataToken token = mBundle.GetDataTokenForInput(measured);
    EXPECT_EQ(token.GetDataSourceID(), sensor->GetDataSourceEUID());
    EXPECT_EQ(token.GetDataSetID(), mBundle.GetInputDataInfo(measured)->GetDataSetID());
    EXPECT_TRUE(mBundle.GetPersistableDataTokenForInput(measured) == token);
    const ZDataToken general = mBundle.GetGeneralDataTokenForInput(measured);
    EXPECT_EQ(general.GetDataSourceID(), sensor->GetDataSourceEUID());
    EXPECT_EQ(general.GetDataSetID(), ZData::NullSetID);
    EXPECT_EQ(general.GetUnitType(), ZData::UnitType::Millimeters);
    EXPECT_TRUE(mBundle.GetGeneralDataTokenForInput(empty) == ZDataToken());
    EXPECT_TRUE(mBundle.GetPersistableDataTokenForInput(9) == ZDataToken());
    EXPECT_TRUE(mBundle.GetDataTokenForInput(9) == ZDataToken::EMPTY_TOKEN);
}

TEST_F(BundleInputUnitsTest, AnInputOnTheBundlesOwnTimeSavesATokenNamingTheSharedTime)
{
    auto* master = new BundleTimeMeasurement();
    mScope.Repository().InstallMaster(TestRepository::Master::Time, master);
    const ExperimentUID run(QUuid::createUuid());
    master->AddRunSet(1, 3, 0, run);
    auto* own = new BundleTimeMeasurement();
    mScope.Repository().Install(own);
    own->AddRunSet(1, 3, 0, run);
    mBundle.AdoptIndependentMeasurement(own);
    ASSERT_EQ(mBundle.AddDataInput(master->Token()), 0);
    ASSERT_EQ(mBundle.GetDataSourceAccess(0)->GetDataSourceEUID(), own->GetDataSourceEUID());

    const ZDataToken persistable = mBundle.GetPersistableDataTokenForInput(0);
    EXPECT_EQ(persistable.GetDataSourceID(), master->GetDataSourceEUID());
    EXPECT_EQ(persistable.GetDataSetID(), run);
    const ZDataToken general = mBundle.GetGeneralDataTokenForInput(0);
    EXPECT_EQ(general.GetDataSourceID(), master->GetDataSourceEUID());
    EXPECT_EQ(general.GetUnitType(), mBundle.GetCurrentUnitForInput(0));
    EXPECT_FALSE(mBundle.IsInputConnectedToDateTime(0));
}

TEST_F(BundleInputUnitsTest, OffsetsAreGivenInTheDisplayUnitAndNeedAPlainDataConnection)
{
    BundleMeasurement* sensor = nullptr;
    const unsigned int index = AddSensorInput(&sensor);
    const unsigned int empty = unsigned(mBundle.AddDataInput(ZDataToken()));
    ZData::IDataInfo* info = mBundle.GetInputDataInfo(index);
    ASSERT_NE(info, nullptr);

    // 50 cm shown is 0.5 m stored; the delta adds to it.
    EXPECT_TRUE(mBundle.CanOffsetInputData(index));
    EXPECT_EQ(mBundle.OffsetInputData(index, 50.0), int(ZData::DataError::NoError));
    EXPECT_DOUBLE_EQ(info->GetCurrentDependentValueOffset(), 0.5);
    EXPECT_EQ(mBundle.OffsetInputDataByDelta(index, 25.0), int(ZData::DataError::NoError));
    EXPECT_DOUBLE_EQ(info->GetCurrentDependentValueOffset(), 0.75);
    EXPECT_DOUBLE_EQ(mBundle.GetCurrentOffsetValueForInput(index), 75.0);

    EXPECT_EQ(mBundle.OffsetInputData(empty, 1.0), int(ZData::DataError::NoDataConnection));
    EXPECT_EQ(mBundle.OffsetInputDataByDelta(empty, 1.0), int(ZData::DataError::NoDataConnection));
    EXPECT_EQ(mBundle.OffsetInputData(9, 1.0), int(ZData::DataError::InputIndexInvalid));
    EXPECT_FALSE(mBundle.CanOffsetInputData(empty));
    EXPECT_EQ(mBundle.GetCurrentOffsetValueForInput(empty), 0.0);

    // A transformed input cannot be offset through its data set.
    ASSERT_TRUE(mBundle.ProcessAdapterToken(index, ZAdapterToken::CreateEditSmoothSpanAdapterToken(5)));
    EXPECT_FALSE(mBundle.CanOffsetInputData(index));
    EXPECT_EQ(mBundle.GetSmoothingValueForInput(index), 5u);
    EXPECT_EQ(mBundle.GetSmoothingValueForInput(empty), 0u);
}

TEST_F(BundleInputUnitsTest, AnOffsetInAUnitWithAZeroOffsetIsADifferenceNotATemperature)
{
    using namespace LvTest::ShippedUnits;
    BundleMeasurement* sensor = AddMeasurement();
    sensor->SetUnits(DegC, DegF);
    sensor->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(sensor->Token()), 0);
    ASSERT_EQ(mBundle.GetCurrentUnitForInput(0), DegF);

    // 9 °F more is 5 °C more, not the temperature 9 °F (-12.8 °C).
    EXPECT_EQ(mBundle.OffsetInputData(0, 9.0), int(ZData::DataError::NoError));
    EXPECT_NEAR(mBundle.GetInputDataInfo(0)->GetCurrentDependentValueOffset(), 5.0, 1e-9);
    EXPECT_NEAR(mBundle.GetCurrentOffsetValueForInput(0), 9.0, 1e-9);
    EXPECT_EQ(mBundle.OffsetInputDataByDelta(0, 1.8), int(ZData::DataError::NoError));
    EXPECT_NEAR(mBundle.GetInputDataInfo(0)->GetCurrentDependentValueOffset(), 6.0, 1e-9);
}

TEST_F(BundleInputUnitsTest, StatisticsRequestsReachTheInputsAndCanBeSwitchedOffForGood)
{
    const unsigned int index = AddSensorInput();
    mBundle.RecalculateStats(index);
    mBundle.RequestStatisticsEvent(9);
    mBundle.DoNotCalculateStats(index, true);
    ASSERT_NE(Input(index)->GetStats(), nullptr);
    EXPECT_TRUE(Input(index)->GetStats()->IsDisabled());
    EXPECT_FALSE(mBundle.GetStatistics(9).mComplete);
    EXPECT_EQ(mBundle.GetStatistics(9).mStatistics.size(), ZStatisticsInfo().mStatistics.size());

    mBundle.DisableBundleStatistics();
    EXPECT_TRUE(mBundle.IsStatisticsDisabled());
    EXPECT_EQ(Input(index)->GetStats(), nullptr);
}

TEST_F(BundleInputUnitsTest, UncertaintyOperationsForwardToTheInputAndAnswerDefaultsOutOfRange)
{
    BundleMeasurement* sensor = nullptr;
    const unsigned int index = AddSensorInput(&sensor);

    mBundle.SetErrorUncertaintyType(index, ZData::ErrorUncertaintyType::Specific);
    mBundle.SetErrorUncertainty(index, Side::Maximum, 0.25);
    mBundle.SetErrorUncertainty(index, Side::Minimum, 0.5);
    EXPECT_EQ(mBundle.GetErrorUncertaintyType(index), ZData::ErrorUncertaintyType::Specific);
    EXPECT_EQ(mBundle.GetErrorUncertainty(index, Side::Maximum), 0.25);
    EXPECT_EQ(mBundle.GetErrorUncertainty(index, Side::Minimum), 0.5);
    EXPECT_EQ(mBundle.GetErrorUncertaintyValueAtIndexFromInput(index, 0, Side::Maximum),
        Input(index)->GetErrorValueAtIndex(0, Side::Maximum));
    EXPECT_FALSE(Input(index)->IsUsingGlobalDefaultAccuracy());

    mBundle.SetErrorVisibility(index, true);
    EXPECT_TRUE(mBundle.GetErrorVisibility(index));
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(4);
    mBundle.SetNumberFormatterForInputError(index, formatter);
    EXPECT_EQ(mBundle.GetNumberFormatterForInputError(index).GetFixedPrecision(),
        Input(index)->GetNumberFormatterForError(Side::Maximum).GetFixedPrecision());
    EXPECT_EQ(mBundle.GetNumberFormatterForInputError(index, Side::Minimum).GetFixedPrecision(),
        Input(index)->GetNumberFormatterForError(Side::Minimum).GetFixedPrecision());

    // Error values from another measurement's data set: a token naming a
    // set keeps it; without one, the bundle chooses, and an error input
    // never takes the latest set on its own.
    BundleMeasurement* errors = AddMeasurement();
    ZDataSet* first = errors->AddRunSet(1);
    errors->AddRunSet(2);
    mBundle.SetErrorUncertaintyType(index, ZData::ErrorUncertaintyType::DataSources);
    mBundle.SetErrorUncertaintyDataToken(index, Side::Minimum, errors->Token(first->GetDataSetID()));
    EXPECT_EQ(
        mBundle.GetErrorUncertaintyDataToken(index, Side::Minimum).GetDataSetID(), first->GetDataSetID());
    EXPECT_EQ(mBundle.GetDataSetForErrorInput(index, Side::Minimum, errors->Token()), ZData::NullSetID);

    // Re-initialising takes the source's settings and marks them as the defaults.
    mBundle.InitializeUncertainty(index);
    EXPECT_TRUE(Input(index)->IsUsingGlobalDefaultAccuracy());
    EXPECT_EQ(mBundle.GetErrorUncertaintyType(index), mBundle.GetDefaultErrorUncertaintyType(index));

    // Out of range: defaults, nothing changes.
    mBundle.SetErrorVisibility(9, true);
    mBundle.SetErrorUncertainty(9, Side::Maximum, 1.0);
    mBundle.InitializeUncertainty(9);
    EXPECT_FALSE(mBundle.GetErrorVisibility(9));
    EXPECT_EQ(mBundle.GetErrorUncertainty(9, Side::Maximum), 0.0);
    EXPECT_EQ(
        mBundle.GetDefaultErrorUncertainty(9, ZData::ErrorUncertaintyType::Default, Side::Maximum), 0.0);
    EXPECT_EQ(mBundle.GetErrorUncertaintyType(9), ZData::ErrorUncertaintyType::Default);
    EXPECT_EQ(mBundle.GetDefaultErrorUncertaintyType(9), ZData::ErrorUncertaintyType::Default);
    EXPECT_EQ(mBundle.GetErrorUncertaintyValueAtIndexFromInput(9, 0, Side::Maximum), 0.0);
    EXPECT_TRUE(mBundle.GetErrorUncertaintyDataToken(9, Side::Minimum) == ZDataToken());
    EXPECT_TRUE(mBundle.GetDefaultErrorUncertaintyDataToken(9, Side::Minimum) == ZDataToken());
    EXPECT_EQ(mBundle.GetDataSetForErrorInput(9, Side::Minimum, errors->Token()), ZData::NullSetID);
}

} // namespace ZDataBundleUnitsTestNs
