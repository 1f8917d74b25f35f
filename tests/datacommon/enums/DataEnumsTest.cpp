#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <set>
#include <string>

namespace DataEnumsTestNs {

using SourcePredicate = bool (*)(ZData::DataSourceType::Enum);

// Every code from 0 to 1100 that a predicate accepts, compared with the exact set.
void ExpectSourceSet(const char* name, SourcePredicate predicate, const std::set<int>& expected)
{
    SCOPED_TRACE(name);
    std::set<int> actual;
    for (int code = 0; code <= 1100; ++code) {
        if (predicate(static_cast<ZData::DataSourceType::Enum>(code)))
            actual.insert(code);
    }
    EXPECT_EQ(actual, expected);
}

std::set<int> Range(int first, int last)
{
    std::set<int> values;
    for (int v = first; v <= last; ++v)
        values.insert(v);
    return values;
}

std::set<int> Join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace DataEnumsTestNs

TEST(DataEnumsTest, DataSourcePredicatesAcceptExactlyTheirSets)
{
    using namespace DataEnumsTestNs;
    using T = ZData::DataSourceType;
    ExpectSourceSet("IsDataMeasurement", &T::IsDataMeasurement, Range(1000, 1017));
    ExpectSourceSet(
        "SupportsIDataMeasurement", &T::SupportsIDataMeasurement, Join({ 200, 202 }, Range(1000, 1017)));
    ExpectSourceSet("IsSensorMeasurement", &T::IsSensorMeasurement, { 1000 });
    ExpectSourceSet("IsUserEnteredDataMeasurement", &T::IsUserEnteredDataMeasurement, { 1001 });
    ExpectSourceSet("IsTimeBasedMeasurement", &T::IsTimeBasedMeasurement, { 1002 });
    ExpectSourceSet("IsWavelengthMeasurement", &T::IsWavelengthMeasurement, { 1012 });
    ExpectSourceSet(
        "IsIndependentMeasurementType", &T::IsIndependentMeasurementType, { 1002, 1006, 1008, 1012 });
    ExpectSourceSet("IsCalculation", &T::IsCalculation, { 101, 1007, 1016, 1017 });
    ExpectSourceSet("IsCalculationDerived", &T::IsCalculationDerived, { 101, 1005, 1007, 1016, 1017 });
    ExpectSourceSet("IsConstant", &T::IsConstant, { 100, 101 });
    ExpectSourceSet("IsMedia", &T::IsMedia, { 200, 201, 202 });
    ExpectSourceSet("IsParameterBasedMeasurement", &T::IsParameterBasedMeasurement, { 1014, 1015 });
    ExpectSourceSet("IsParameterBasedCalculation", &T::IsParameterBasedCalculation, { 1016, 1017 });
    ExpectSourceSet("IsRunParameterDataSource", &T::IsRunParameterDataSource, { 1014, 1016 });
    ExpectSourceSet("IsTrialParameterDataSource", &T::IsTrialParameterDataSource, { 1015, 1017 });
    ExpectSourceSet("IsDataParameterDataSource", &T::IsDataParameterDataSource, Range(1014, 1017));
}

TEST(DataEnumsTest, DataGroupNamesAndPredicates)
{
    using G = ZData::DataParameter::DataGroup;
    struct Case
    {
        int group;
        const char* name;
    };
    const Case cases[] = {
        { 1, "Run" },
        { 2, "UserEnteredData" },
        { 3, "Model" },
        { 4, "ImmediateCalculation" },
        { 5, "ExperimentalConstants" },
        { 6, "CurveFitGroup" },
        { 7, "NaturalIndependent" },
        { 8, "FFTSnapshot" },
        { 9, "ScopeSnapshot" },
        { 10, "MixedDataCalculation" },
        { 11, "HistogramSnapshot" },
        { 0x700, "ExplanatoryVideo" },
        { 0x701, "VideoSnapshot" },
        { 0x800, "Trial" },
        { 0x801, "RunControlParameter" },
        { 0xFFE, "Other" },
        { 0xFFF, "None" },
        { 0x1000, "UserDefined" },
        // Groups without a name.
        { 0, "InvalidDataGroupEnum" },
        { 12, "InvalidDataGroupEnum" },
        { 13, "InvalidDataGroupEnum" },
        { 14, "InvalidDataGroupEnum" },
        { 15, "InvalidDataGroupEnum" },
        { 0x600, "InvalidDataGroupEnum" },
        { 0x802, "InvalidDataGroupEnum" },
        { -1, "InvalidDataGroupEnum" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(G::GetDataGroupName(static_cast<G::Enum>(c.group)), QString::fromLatin1(c.name));
    }

    std::set<int> runLike, snapshot, renameAll, deleteAll;
    for (int g = 0; g <= 0x1001; ++g) {
        const auto group = static_cast<G::Enum>(g);
        if (G::IsRunLike(group))
            runLike.insert(g);
        if (G::IsSnapshotData(group))
            snapshot.insert(g);
        if (G::RenameAllSetsInGroup(group))
            renameAll.insert(g);
        if (G::DeleteAllSetsInGroup(group))
            deleteAll.insert(g);
    }
    EXPECT_EQ(runLike, (std::set<int> { 1, 14, 15 }));
    EXPECT_EQ(snapshot, (std::set<int> { 8, 9, 11 }));
    EXPECT_EQ(renameAll, (std::set<int> { 8, 9, 11, 12 }));
    EXPECT_EQ(deleteAll, (std::set<int> { 8, 9, 11, 12 }));
}

TEST(DataEnumsTest, NameTablesHaveTheirLengthsAndEmptyTails)
{
    using namespace ZData;
    EXPECT_EQ(std::size(CurveFit::funcNames), 19u);
    EXPECT_EQ(std::size(ZAlignmentMode::names), 4u);
    EXPECT_EQ(std::size(DataError::names), 18u);
    EXPECT_EQ(std::size(DataValueChangeAction::names), 9u);
    EXPECT_EQ(std::size(BundleDataChangeAction::names), 13u);
    EXPECT_EQ(std::size(FrameMode::names), 3u);
    EXPECT_EQ(std::size(RecordingMode::names), 6u);
    EXPECT_EQ(std::size(TriggerMode::names), 7u);
    EXPECT_EQ(std::size(InterfaceType::names), 18u);
    EXPECT_EQ(std::size(InterfaceSubType::names), 3u);

    struct Case
    {
        const QString& entry;
        const char* text;
    };
    const Case cases[] = {
        { CurveFit::funcNames[CurveFit::POLYNOMIAL], "POLYNOMIAL" },
        { CurveFit::funcNames[CurveFit::INVERSE_EXPONENTIAL], "INVERSE_EXPONENTIAL" },
        { CurveFit::funcNames[CurveFit::USER], "USER" },
        { CurveFit::funcNames[CurveFit::COSINE_SQUARED], "COSINE_SQUARED" },
        { CurveFit::funcNames[CurveFit::COSINE_HYPERBOLIC], "" },
        { ZAlignmentMode::names[ZAlignmentMode::Time_Interpolated], "Time_Interpolated" },
        { DataError::names[DataError::NoError], "NoError" },
        { DataError::names[DataError::UnitializedStorage], "UnitializedStorage" },
        { DataError::names[DataError::NoDataConnection], "NoDataConnection" },
        { DataError::names[DataError::TransactionIDNotFound], "TransactionIDNotFound" },
        { DataError::names[15], "" },
        { DataError::names[17], "" },
        { DataValueChangeAction::names[DataValueChangeAction::Attribute_Preview], "Attribute_Preview" },
        { DataValueChangeAction::names[DataValueChangeAction::FrameComplete], "FrameComplete" },
        { BundleDataChangeAction::names[BundleDataChangeAction::CurveFitComplete], "CurveFitComplete" },
        { BundleDataChangeAction::names[11], "" },
        { BundleDataChangeAction::names[12], "" },
        { FrameMode::names[FrameMode::AsDataIsAvailable], "AsDataIsAvailable" },
        { RecordingMode::names[RecordingMode::FastMonitor], "FastMonitor" },
        { RecordingMode::names[RecordingMode::CreateEmptyRun], "CreateEmptyRun" },
        { TriggerMode::names[TriggerMode::None], "None" },
        { TriggerMode::names[TriggerMode::NegativeEdge], "NegativeEdge" },
        { TriggerMode::names[TriggerMode::Equals], "Equals" },
        { InterfaceType::names[InterfaceType::NoInterface], "None" },
        { InterfaceType::names[InterfaceType::FulgoLinkAir], "FulgoLink Air" },
        { InterfaceType::names[InterfaceType::Pellion2], "Pellion2" },
        { InterfaceSubType::names[InterfaceSubType::BlueKinecart], "BlueKinecart" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.entry, QString::fromLatin1(c.text));
    }
    // Empty entries are empty texts, not null-versus-empty surprises for callers.
    EXPECT_TRUE(CurveFit::funcNames[18].isEmpty());
}

TEST(DataEnumsTest, ModeNamesOutsideTheirTablesAreBadValues)
{
    using namespace ZData;
    EXPECT_EQ(TriggerMode::Name(TriggerMode::IsAbove), QStringLiteral("IsAbove"));
    EXPECT_EQ(RecordingMode::Name(RecordingMode::PreStart), QStringLiteral("PreStart"));
    for (int bad : { -1, 7, 1000 }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TriggerMode::Name(bad), QStringLiteral("***Bad value***"));
    }
    EXPECT_EQ(RecordingMode::Name(6), QStringLiteral("***Bad value***"));
    EXPECT_EQ(RecordingMode::Name(-1), QStringLiteral("***Bad value***"));
}

TEST(DataEnumsTest, SmallPredicates)
{
    using namespace ZData;
    EXPECT_TRUE(ZAlignmentMode::IsTimeBased(ZAlignmentMode::Time_Interleaved));
    EXPECT_TRUE(ZAlignmentMode::IsTimeBased(ZAlignmentMode::Time_Interpolated));
    EXPECT_FALSE(ZAlignmentMode::IsTimeBased(ZAlignmentMode::Index));
    EXPECT_FALSE(ZAlignmentMode::IsTimeBased(ZAlignmentMode::Undefined));

    for (int a = 0; a <= 8; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(DataValueChangeAction::IsAttributeChange(static_cast<DataValueChangeAction::Enum>(a)),
            a >= 5 && a <= 7);
        EXPECT_EQ(DataStorageType::IsActualStorageType(static_cast<DataStorageType::Enum>(a)),
            a == 0 || a == 7 || a == 8);
    }
    for (int t = 1000; t <= 1018; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(
            DataAdapterType::IsPreviewAdapter(static_cast<DataAdapterType::Enum>(t)), t >= 1013 && t <= 1016);
    }

    struct UnitCase
    {
        int unit;
        bool custom;
    };
    const UnitCase units[] = { { 0x8000, true }, { 0x80FF, true }, { 0x18042, true }, { 0x7FFF, false },
        { 0x8100, false }, { -1, false }, { 0, false }, { 0x0500, false } };
    for (const auto& c : units) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(UnitType::IsCustomUnitType(static_cast<UnitType::Enum>(c.unit)), c.custom);
    }

    EXPECT_TRUE(DataReadFilter::IsTrialFilterModeOnly(0xF000000Fu));
    EXPECT_FALSE(DataReadFilter::IsTrialFilterModeOnly(0x10u));
    EXPECT_TRUE(DataReadFilter::IsRunFilterModeOnly(0xF00000F0u));
    EXPECT_FALSE(DataReadFilter::IsRunFilterModeOnly(0x1u));
    EXPECT_FALSE(DataReadFilter::IsRunFilterModeOnly(0x100u));
}

TEST(DataEnumsTest, WirelessInterfacePredicates)
{
    using I = ZData::InterfaceType;
    const auto type = [](int v) { return static_cast<I::Enum>(v); };
    struct Case
    {
        int type;
        bool wireless;
        bool wireless6;
        bool configurable;
        bool nonConfigurable;
    };
    const Case cases[] = {
        { 0, false, false, false, false },
        { 17, false, false, false, false },
        { 24, true, false, false, true },
        { 1023, false, false, false, false },
        { 1024, true, true, true, false },
        { 1025, true, true, false, true },
        { 1057, true, true, true, false },
        { 1279, true, true, false, true },
        { 1280, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(I::IsWirelessSensorInterface(type(c.type)), c.wireless);
        EXPECT_EQ(I::IsWirelessSensorInterface6(type(c.type)), c.wireless6);
        EXPECT_EQ(I::IsConfigurableWirelessSensorInterface(type(c.type)), c.configurable);
        EXPECT_EQ(I::IsNonConfigurableWirelessSensorInterface(type(c.type)), c.nonConfigurable);
    }
    EXPECT_TRUE(I::InterfacePrefersMatching(type(1029)));
    EXPECT_TRUE(I::InterfacePrefersMatching(type(1057)));
    EXPECT_FALSE(I::InterfacePrefersMatching(type(1024)));
    EXPECT_TRUE(I::InterfaceDisdainsCommonSamplingRate(type(1064)));
    EXPECT_FALSE(I::InterfaceDisdainsCommonSamplingRate(type(1063)));
    EXPECT_TRUE(I::InterfaceSensorPrefersNotToLogRemoteData(2086));
    EXPECT_FALSE(I::InterfaceSensorPrefersNotToLogRemoteData(2085));
}

TEST(DataEnumsTest, FixedIdentifiersMatchTheirSavedText)
{
    struct Case
    {
        const ExperimentUID& id;
        const char* text;
    };
    const Case cases[] = {
        { ZData::DataParameter::RunNumber, "{220b6554-b900-48d4-af7c-c26c715b1d8a}" },
        { ZData::DataParameter::RunName, "{6146dbbd-4655-4ef2-8e97-41077f540fc8}" },
        { ZData::DataParameter::RunStartTime, "{41d3da07-5078-4629-9782-ff43029a85e3}" },
        { ZData::DataParameter::RunStopTime, "{ecbdf5bb-eb82-4582-8911-6c8a4dff66ad}" },
        { ZData::DataParameter::RecordingStartTime, "{149d498d-e8f6-4fb8-87d9-b758b638fc99}" },
        { ZData::DataParameter::SampleRates, "{fb92178f-ac57-4584-85f8-6811bc7dde57}" },
        { ZData::DataParameter::RecordingMode, "{d40562c1-14e5-4e12-a093-f0bc8de69b67}" },
        { ZData::DataParameter::TrialID, "{cd5d1d79-9546-4f6f-81a8-0e634c61d264}" },
        { ZData::DataParameter::RunComment, "{ed54804f-c3e7-4f21-877a-094d5778bdb4}" },
        { ZData::DataParameter::TrialNumber, "{975395ad-82cf-40e4-8854-6dfa4e36ce14}" },
        { ZData::DataParameter::TrialName, "{e3fb4bb1-dfd8-4788-af33-fb8721665f9c}" },
        { ZData::MasterWavelengthMeasurementID, "{e84ffdb8-b59b-4345-a43f-f3e60defb16a}" },
        { ZData::MasterIndexSourceID, "{da3ad186-f6ed-4e83-bd4e-51e095f10e7a}" },
        { ZData::MasterFrequencySourceID, "{0810032a-ec91-4ebd-8695-4e2c85c1046f}" },
        { ZData::UseCurrentSourceID, "{5c6e25b5-d97c-4272-a606-6f0d90ed0b9e}" },
        { ZData::InvalidSetID, "{547fbaf3-2633-4e9b-a32b-6fb9d184daae}" },
        { ZData::LatestDataSet, "{7ccc2ef6-49bc-4761-8470-aa7c8aef7a14}" },
        { ZData::AutoSetID, "{dda94ba9-0a86-441f-bf48-b4db4dbf23e8}" },
        { ZData::IndexSetID, "{af301ef8-d96e-4f20-91b8-e0de8a42b7a4}" },
        { ZData::FrequencySetID, "{c5afb57e-0eaf-42a5-b765-80343c225c82}" },
        { ZData::ReplaySetID, "{5675216e-e59d-4550-a540-c7e8bc8f9a58}" },
        { ZData::RunParamReferenceDataSetID, "{f88ead6d-7984-4edf-9f34-67fcfb3dfd1f}" },
        { ZData::TrialParamReferenceDataSetID, "{00d9c033-7e90-47c6-b2e6-cd79881d2dc2}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.id.toString(), QString::fromLatin1(c.text));
        EXPECT_EQ(ExperimentUID(QUuid(QString::fromLatin1(c.text))), c.id);
    }

    for (const ExperimentUID* id :
        { &ZData::NullDataSourceID, &ZData::NullUniqueID, &ZData::NullUniqueGroupID, &ZData::NullSetID,
            &ZData::NullSelectionID, &ZData::NullSelectionScopeID }) {
        EXPECT_EQ(*id, ExperimentUID::Null);
    }
}

// The numbers other parties hold: saved experiment files, drag-and-drop data
// between windows and programs, the hardware's reports and commands, and the
// datasheet unit table. Changing one breaks files or devices already out
// there, so each case says who holds it.
TEST(DataEnumsTest, ValuesThatFilesAndPeersDependOn)
{
    using namespace ZData;
    struct Case
    {
        const char* name;
        long long value;
        long long expected;
        const char* heldBy;
    };
    const Case cases[] = {
        // Data sources.
        { "DataSourceType::ExperimentalConstant", DataSourceType::ExperimentalConstant, 100,
            "drag-and-drop token (TokenDataSourceType); saved parameter reference caches "
            "(DataMeasSourceType)" },
        { "DataSourceType::VideoSnapshot", DataSourceType::VideoSnapshot, 202, "drag-and-drop token" },
        { "DataSourceType::SensorMeasurement", DataSourceType::SensorMeasurement, 1000,
            "drag-and-drop token; saved data sources choose their form by it" },
        { "DataSourceType::Wavelength", DataSourceType::Wavelength, 1012, "drag-and-drop token" },
        { "DataSourceType::TrialParameterCalculation", DataSourceType::TrialParameterCalculation, 1017,
            "saved parameter reference caches (DataMeasSourceType)" },
        { "DataSourceType::CrossRun", DataSourceType::CrossRun, 1018, "drag-and-drop token" },
        { "IndependentVariableType::Time", IndependentVariableType::Time, 1,
            "saved data sets (DataSetIndVarType)" },
        // Data sets and groups.
        { "DataGroup::Run", DataParameter::DataGroup::Run, 1, "saved data sets (DataGroup)" },
        { "DataGroup::CalibrationRun", DataParameter::DataGroup::CalibrationRun, 0x600,
            "hardware calibration runs; never saved" },
        { "DataGroup::ExplanatoryVideo", DataParameter::DataGroup::ExplanatoryVideo, 0x700,
            "saved data sets" },
        { "DataGroup::Trial", DataParameter::DataGroup::Trial, 0x800, "saved data sets" },
        { "DataGroup::NoGroup", DataParameter::DataGroup::NoGroup, 0xFFF, "saved data sets" },
        { "DataGroup::UserDefined", DataParameter::DataGroup::UserDefined, 0x1000, "saved data sets" },
        { "Attribute::UserParameter", DataParameter::Attribute::UserParameter, 0x001,
            "saved run and trial parameter definitions (attribute bits)" },
        { "Attribute::ReadOnly", DataParameter::Attribute::ReadOnly, 0x100, "saved parameter definitions" },
        { "Attribute::Hidden", DataParameter::Attribute::Hidden, 0x200, "saved parameter definitions" },
        { "Attribute::Numeric", DataParameter::Attribute::Numeric, 0x400, "saved parameter definitions" },
        { "DataStorageType::DataCache", DataStorageType::DataCache, 0, "saved data sets (StorageType)" },
        { "DataStorageType::StringCache", DataStorageType::StringCache, 7, "saved data sets (StorageType)" },
        { "DataStorageType::ParameterReferenceCache", DataStorageType::ParameterReferenceCache, 8,
            "saved data sets (StorageType)" },
        // Recording.
        { "RecordingMode::Continuous", RecordingMode::Continuous, 1, "saved run parameters (SamplingMode)" },
        { "RecordingMode::Manual", RecordingMode::Manual, 2, "saved run parameters (SamplingMode)" },
        { "TriggerMode::Immediate", TriggerMode::Immediate, 1, "saved conditions (Behavior)" },
        { "TriggerMode::PositiveEdge", TriggerMode::PositiveEdge, 2, "interface frame-mode commands" },
        { "TriggerMode::IsBelow", TriggerMode::IsBelow, 5, "interface frame-mode commands" },
        { "TriggerMode::Equals", TriggerMode::Equals, 6, "saved conditions (Behavior)" },
        { "FrameMode::CompleteFrame", FrameMode::CompleteFrame, 1, "saved bundles (BundleBurstMode)" },
        // Bundles and adapters.
        { "ZAlignmentMode::Time_Interpolated", ZAlignmentMode::Time_Interpolated, 3,
            "saved bundles (BundleAlignmentMode)" },
        { "DataAdapterType::UnitConverter", DataAdapterType::UnitConverter, 1003,
            "saved bundle inputs' adapter chains (DataAdapterType)" },
        { "DataAdapterType::DateTimeOffset", DataAdapterType::DateTimeOffset, 1017, "saved adapter chains" },
        { "CurveFit::COSINE_HYPERBOLIC", CurveFit::COSINE_HYPERBOLIC, 18,
            "curve-fit models chosen by number through the calculator interface" },
        // Hardware.
        { "InterfaceType::Pellion2", InterfaceType::Pellion2, 17, "interface type the hardware reports" },
        { "InterfaceType::FirstWireless", InterfaceType::FirstWireless, 1024,
            "wireless sensor interface range" },
        { "InterfaceType::LastWireless", InterfaceType::LastWireless, 1279,
            "wireless sensor interface range" },
        { "InterfaceSubType::RedKinecart", InterfaceSubType::RedKinecart, 1,
            "cart sub-type the hardware reports" },
        { "UKTimingConfigurationType::None", UKTimingConfigurationType::None, 32,
            "photogate timer configuration" },
        // Units: group x 256 + index, as in the datasheet unit table, saved
        // data sources (BaseUnit, DefaultUnit) and the drag-and-drop token.
        { "UnitType::NoUnit", UnitType::NoUnit, -1,
            "saved data sources; drag-and-drop token (TokenUnitType)" },
        { "UnitType::Seconds", UnitType::Seconds, 0x0100, "datasheet unit table; saved data sources" },
        { "UnitType::Nanometers", UnitType::Nanometers, 1288, "datasheet unit table; saved data sources" },
        { "UnitType::Hertz", UnitType::Hertz, 7936, "datasheet unit table; saved data sources" },
        { "UnitType::Kilograms", UnitType::Kilograms, 10496, "datasheet unit table; saved data sources" },
        { "UnitType::CustomUnit", UnitType::CustomUnit, 32768,
            "saved user-defined units (CustomUnitString)" },
        // Result codes other libraries compare.
        { "DataError::TransactionIDNotFound", DataError::TransactionIDNotFound, 14,
            "result code compared across libraries" },
        // Numeric constants.
        { "MaxMeasurementPrecision", MaxMeasurementPrecision, 8,
            "least significant digits of a number turned into a text value, which string storages save" },
        { "KinecartColorRed", KinecartColorRed, 0xFFFF0000,
            "colour given to a red cart's sources, saved with them" },
        { "KinecartColorBlue", KinecartColorBlue, 0xFF0000FF,
            "colour given to a blue cart's sources, saved with them" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.heldBy);
        EXPECT_EQ(c.value, c.expected);
    }

    struct RealCase
    {
        const char* name;
        double value;
        double expected;
        const char* heldBy;
    };
    const RealCase reals[] = {
        { "MaxMeasurementResolution", MaxMeasurementResolution, 1e-8,
            "tolerance saved with evaluation caches (epsilon)" },
        { "MaxTimeValue", MaxTimeValue, std::numeric_limits<double>::max(),
            "the stop time callers read as a run without a stop" },
    };
    for (const auto& c : reals) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.heldBy);
        EXPECT_EQ(c.value, c.expected);
    }
}
