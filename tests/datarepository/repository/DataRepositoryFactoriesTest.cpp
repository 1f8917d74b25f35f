#include "RunDataTestSupport.h"

#include "datacommon/doubles/FakeDatasheetManager.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/bundles/IDataBundle1D.h"
#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/bundles/IDataBundleCurveFit.h"
#include "datarepository/bundles/IDataBundleFFT.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "datarepository/sources/ZSingleValueDataSource.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace RepositoryFactoriesTestNs {

using Kind = ZData::BundleType::Enum;

class BundleRequester : public TestBundleOwner
{
};

class RepositoryFactoriesTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        TestDataBundleFactoryLog().clear();
        ZDataRepository::RegisterDataBundleKind(ZData::BundleType::NInput, &MakeTestDataBundle);
        // A started repository: its collection timer runs on the main loop.
        Repository().Startup();
    }
    void TearDown() override { ZDataRepository::RegisterDataBundleKind(ZData::BundleType::NInput, nullptr); }

    TestRepository& Repository() { return mScope.Repository(); }
    static int Count(const char* line) { return TestDataBundleFactoryLog().count(QLatin1String(line)); }

    RepositoryTestScope mScope;
    BundleRequester mOwner;
};

TEST_F(RepositoryFactoriesTest, OnlyARegisteredKindCanBeCreated)
{
    // The kinds this library builds are registered by every repository.
    for (Kind kind : { ZData::BundleType::OneInput, ZData::BundleType::TwoInput, ZData::BundleType::Histogram,
             ZData::BundleType::CurveFit, ZData::BundleType::FFT })
        EXPECT_TRUE(ZDataRepository::IsDataBundleKindRegistered(kind)) << int(kind);
    const Kind kinds[] = { Kind(6), Kind(-1) };
    for (Kind kind : kinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_FALSE(ZDataRepository::IsDataBundleKindRegistered(kind));
        EXPECT_EQ(Repository().CreateDataBundle(kind, &mOwner), nullptr);
        // Registering out of range is ignored.
        ZDataRepository::RegisterDataBundleKind(Kind(6), &MakeTestDataBundle);
        EXPECT_FALSE(ZDataRepository::IsDataBundleKindRegistered(Kind(6)));
    }
    EXPECT_TRUE(ZDataRepository::IsDataBundleKindRegistered(ZData::BundleType::NInput));
    ZDataRepository::RegisterDataBundleKind(ZData::BundleType::NInput, nullptr);
    EXPECT_EQ(Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner), nullptr);
}

// The histogram's typed factory is used by its own tests, which give its bins storage files.
TEST_F(RepositoryFactoriesTest, TypedFactoriesGiveEachKindThroughItsInterface)
{
    ZData::IDataBundle1D* one = Repository().CreateDataBundle1D(&mOwner);
    ZData::IDataBundle2D* two = Repository().CreateDataBundle2D(&mOwner);
    ZData::IDataBundleCurveFit* fit = Repository().CreateDataBundleCurveFit(&mOwner);
    ZData::IDataBundleFFT* fft = Repository().CreateDataBundleFFT(&mOwner);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(fit, nullptr);
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->GetBundleType(), unsigned(ZData::BundleType::FFT));
    EXPECT_EQ(one->GetBundleType(), unsigned(ZData::BundleType::OneInput));
    EXPECT_EQ(two->GetBundleType(), unsigned(ZData::BundleType::TwoInput));
    EXPECT_EQ(fit->GetBundleType(), unsigned(ZData::BundleType::CurveFit));
    // The test maker of this fixture makes no n-input interface: nothing is handed out or kept.
    EXPECT_EQ(Repository().CreateDataBundlenD(&mOwner), nullptr);
    ZDataRepository::RegisterBuiltInDataBundleKinds();
    ZData::IDataBundlenD* many = Repository().CreateDataBundlenD(&mOwner);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->GetBundleType(), unsigned(ZData::BundleType::NInput));
    for (ZData::IDataBundle* bundle : std::initializer_list<ZData::IDataBundle*> { one, two, fit, fft, many })
        Repository().ReleaseBundleInterface(bundle);
}

TEST_F(RepositoryFactoriesTest, ACreatedBundleIsHeldForItsOwner)
{
    ZData::IDataBundle* first = Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ZData::IDataBundle* second = Repository().CreateDataBundle(ZData::BundleType::NInput, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    IBundleDetail* detail = Repository().GetIBundleDetailInterface(first);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetIDataBundleInterface(), first);
    EXPECT_EQ(detail->GetBundleType(), unsigned(ZData::BundleType::NInput));
    EXPECT_NE(detail->GetBundleID(), Repository().GetIBundleDetailInterface(second)->GetBundleID());
    EXPECT_EQ(dynamic_cast<ZDataBundle*>(detail)->GetOwner(), &mOwner);
    Repository().ReleaseBundleInterface(first);
    Repository().ReleaseBundleInterface(second);
}

TEST_F(RepositoryFactoriesTest, AReleasedBundleLivesUntilTheNextLoopTurnAndDiesOnce)
{
    ZData::IDataBundle* bundle = Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ASSERT_NE(bundle, nullptr);
    auto* actual = dynamic_cast<ZDataBundle*>(bundle);
    Repository().ReleaseBundleInterface(bundle);
    // Gone from the repository at once, but still alive and no longer calling its owner.
    EXPECT_EQ(Repository().GetIBundleDetailInterface(bundle), nullptr);
    EXPECT_EQ(Count("stage:cleanup"), 0);
    EXPECT_EQ(actual->GetOwner(), nullptr);
    EXPECT_TRUE(Repository().GetGarbageCollectionTimer().IsRunning());
    Repository().ReleaseBundleInterface(bundle);

    ASSERT_TRUE(LvTest::SpinUntil([&] { return Count("stage:done") > 0; }));
    EXPECT_EQ(Count("stage:done"), 1);
    // The pointer now names a deleted bundle: only compared, never touched.
    Repository().ReleaseBundleInterface(bundle);
    EXPECT_EQ(Repository().GetIBundleDetailInterface(bundle), nullptr);
    EXPECT_EQ(Count("stage:done"), 1);
}

TEST_F(RepositoryFactoriesTest, ReleasingWhatTheRepositoryDoesNotHoldDoesNothing)
{
    TestDataBundle foreign(nullptr, &mOwner);
    Repository().ReleaseBundleInterface(nullptr);
    Repository().ReleaseBundleInterface(&foreign);
    EXPECT_EQ(foreign.GetOwner(), &mOwner);
    EXPECT_FALSE(Repository().GetGarbageCollectionTimer().IsRunning());
    EXPECT_EQ(Repository().GetIBundleDetailInterface(nullptr), nullptr);
    EXPECT_EQ(Repository().GetIBundleDetailInterface(&foreign), nullptr);
}

TEST_F(RepositoryFactoriesTest, ABundleReleasedJustBeforeTheRepositoryGoesIsStillDeleted)
{
    ZData::IDataBundle* bundle = Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    Repository().ReleaseBundleInterface(bundle);
    mScope.DestroyRepository();
    EXPECT_EQ(Count("stage:done"), 1);
}

// ---- From interfaces back to the repository's objects ----

TEST_F(RepositoryFactoriesTest, InterfacesLeadBackToTheirMeasurementsAndSingleValueSources)
{
    auto* sensor = new TestDataMeasurement();
    auto* calculation = new TestDataMeasurement(
        ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::TrialParameterCalculation);
    ASSERT_TRUE(Repository().Install(sensor));
    ASSERT_TRUE(Repository().Install(calculation));
    const ZDataToken constantToken
        = Repository().AddExperimentalConstant(QStringLiteral("g"), ZDataValue(9.81), true);
    ZData::IDataSource* constant = Repository().GetDataSource(constantToken.GetDataSourceID());
    ASSERT_NE(constant, nullptr);
    ZData::IDataSource* index
        = Repository().GetDataSource(Repository().GetIndexDataToken().GetDataSourceID());
    ASSERT_NE(index, nullptr);

    EXPECT_EQ(ZDataRepository::GetActualDataMeasurement(sensor), sensor);
    EXPECT_EQ(ZDataRepository::GetActualDataMeasurement(calculation), calculation);
    EXPECT_EQ(ZDataRepository::GetActualDataMeasurement(index), nullptr);
    EXPECT_EQ(ZDataRepository::GetActualDataMeasurement(constant), nullptr);
    EXPECT_EQ(ZDataRepository::GetActualDataMeasurement(static_cast<ZData::IDataSource*>(nullptr)), nullptr);

    ZSingleValueDataSource* single = ZDataRepository::GetActualSingleValueSource(constant);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(Repository().GetActualSingleValueSource(constantToken.GetDataSourceID()), single);
    EXPECT_EQ(ZDataRepository::GetActualSingleValueSource(static_cast<ZData::IDataSource*>(sensor)), nullptr);
    EXPECT_EQ(Repository().GetActualSingleValueSource(ExperimentUID()), nullptr);
    // The identifier form sees live sources only.
    ASSERT_TRUE(Repository().RemoveDataSource(constantToken.GetDataSourceID(), true));
    EXPECT_EQ(Repository().GetActualSingleValueSource(constantToken.GetDataSourceID()), nullptr);
}

class RepositoryRunQueryTest : public LvTest::RunDataFixture
{
};

TEST_F(RepositoryRunQueryTest, ASensorMeasurementHoldingTheRunIsFoundEvenWhenDeleted)
{
    RecordThreeRuns();
    EXPECT_TRUE(Repository().DoesAnySensorMeasurementHaveRun(RunID(2)));
    EXPECT_FALSE(Repository().DoesAnySensorMeasurementHaveRun(ExperimentUID(QUuid::createUuid())));
    mMeasurement->SetDeleted(true);
    EXPECT_TRUE(Repository().DoesAnySensorMeasurementHaveRun(RunID(2)));
}

TEST_F(RepositoryRunQueryTest, GPSDataNeedsAGPSSensorWithRecordedData)
{
    mSensor.mSensorID = 9111;
    EXPECT_FALSE(Repository().HasGPSData()); // no datasheet library
    FakeDatasheetManager library;
    EXPECT_FALSE(Repository().HasGPSData()); // not a GPS sensor
    library.AddToGroup(9111, 24);
    EXPECT_FALSE(Repository().HasGPSData()); // nothing recorded yet
    RecordThreeRuns();
    EXPECT_TRUE(Repository().HasGPSData());
    mMeasurement->SetDeleted(true);
    EXPECT_FALSE(Repository().HasGPSData());
}

} // namespace RepositoryFactoriesTestNs
