#include "datarepository/adapters/ZDataInput.h"

#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "doubles/FakeRepository.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/ScriptedMeasurement.h"
#include "doubles/TestChainAdapters.h"

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/StatisticType.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/statistics/ZDataStats.h"
#include "datarepository/storage/ZDataCache.h"
#include "support/SpinUntil.h"

#include <QStringList>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace DataInputUncertaintyTestNs {

using namespace LvTest::ShippedUnits;

using Error = ZData::DataError;
using Side = ZData::ErrorUncertaintyValue;
using UType = ZData::ErrorUncertaintyType;
using LvTest::ExpectConvertedNear;

ZDataCache* NumberStorage(const QVector<ZDataValue>& values)
{
    auto* storage = new ZDataCache(true);
    for (const ZDataValue& v : values)
        storage->AddData(v);
    return storage;
}

// A sensor kept in °C and shown in °F, one of its sets (values -20, 4, 30
// and an empty point) and an input of the bundle owner at position 1.
class DataInputUncertaintyTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        sensor.mBaseUnit = DegC;
        sensor.mDefaultUnit = DegF;
        set = MakeSet({ ZDataValue(-20.0), ZDataValue(4.0), ZDataValue(30.0), ZDataValue() });
        mMainQueue.AdoptThread(QThread::currentThread());
        input = std::make_unique<ZDataInput>(&owner);
        input->SetInputIndex(1);
        sensor.OfferRoot(set->GetDataSetID(), new ZDataSetAdapter(set.get()));
        input->ConnectToData(&sensor, set->GetDataSetID(), false);
        owner.lines.clear();
    }
    void TearDown() override
    {
        input.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    std::unique_ptr<ZDataSet> MakeSet(const QVector<ZDataValue>& values)
    {
        QVector<ZDataValue> times;
        for (int i = 0; i < values.size(); ++i)
            times.append(ZDataValue(0.5 * i));
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::Run, false, ZData::IndependentVariableType::Time,
            NumberStorage(times), NumberStorage(values), nullptr);
    }

    ZUnitConverterAdapter* NewConverter(ZData::UnitType::Enum in, ZData::UnitType::Enum out)
    {
        auto* converter = new ZUnitConverterAdapter();
        converter->mUnitConverter.SetInUnit(in);
        converter->mUnitConverter.SetOutUnit(out);
        return converter;
    }

    _ThreadWithMessageQueueQT mMainQueue;
    ScriptedMeasurement sensor;
    RecordingInputOwner owner;
    std::unique_ptr<ZDataSet> set;
    std::unique_ptr<ZDataInput> input;
};

TEST_F(DataInputUncertaintyTest, ErrorAmountsFollowTheKindOfUncertainty)
{
    // A percentage of each value.
    input->SetErrorUncertaintyType(UType::Percent);
    input->SetErrorUncertainty(Side::Maximum, 5.0);
    EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(0, Side::Maximum), 1.0); // 5 % of |-20|
    EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(2, Side::Maximum), 1.5);
    EXPECT_TRUE(std::isnan(input->GetErrorValueAtIndex(3, Side::Maximum))); // an empty point
    EXPECT_EQ(input->GetErrorValueAtIndex(0, Side::Minimum), 0.0);

    // A fixed amount, never negative.
    input->SetErrorUncertaintyType(UType::Specific);
    input->SetErrorUncertainty(Side::Minimum, -0.3);
    EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(1, Side::Minimum), 0.3);
    EXPECT_DOUBLE_EQ(input->GetErrorUncertainty(Side::Minimum), -0.3);
    EXPECT_EQ(input->GetErrorUncertainty(ZData::ErrorUncertaintyValue::Enum(5)), 0.0);
    EXPECT_EQ(input->GetErrorValueAtIndex(1, ZData::ErrorUncertaintyValue::Enum(5)), 0.0);

    // The source's accuracy, read now, in the unit the source shows: an
    // accuracy is a difference, so 0.5 °C is 0.9 °F whatever was stored.
    input->SetErrorUncertaintyType(UType::Default);
    input->SetErrorUncertainty(Side::Maximum, 7.0);
    sensor.mAccuracy = 0.5;
    ExpectConvertedNear(input->GetErrorUncertainty(Side::Maximum), 0.9);
    ExpectConvertedNear(input->GetErrorUncertainty(Side::Minimum), 0.9);
    ExpectConvertedNear(input->GetErrorValueAtIndex(2, Side::Minimum), 0.9);

    // The source's defaults per kind: amounts in its shown unit, percentages as they are.
    sensor.mMaximumError[UType::Specific] = 2.0;
    sensor.mMinimumError[UType::Percent] = 5.0;
    ExpectConvertedNear(input->GetDefaultErrorUncertainty(UType::Specific, Side::Maximum), 3.6);
    EXPECT_DOUBLE_EQ(input->GetDefaultErrorUncertainty(UType::Percent, Side::Minimum), 5.0);
    sensor.mMaximumError[UType::Specific] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(input->GetDefaultErrorUncertainty(UType::Specific, Side::Maximum)));

    ZDataInput sourceless(&owner);
    EXPECT_EQ(sourceless.GetDefaultErrorUncertainty(UType::Specific, Side::Maximum), 0.0);
    sourceless.SetErrorUncertaintyType(UType::Specific);
    EXPECT_EQ(sourceless.GetDefaultErrorUncertaintyType(), UType::Specific);
}

TEST_F(DataInputUncertaintyTest, ChangesOfTheErrorOptionsAreSentOnceEach)
{
    input->SetErrorUncertaintyType(UType::Specific);
    input->SetErrorUncertaintyType(UType::Specific);
    input->SetErrorVisibility(true);
    input->SetErrorVisibility(true);
    input->SetErrorUncertainty(Side::Minimum, 0.25);
    input->SetErrorUncertainty(Side::Minimum, 0.25);
    EXPECT_EQ(owner.lines,
        QStringList(
            { QStringLiteral("error options i1 v0 c1 s0 t2"), QStringLiteral("error options i1 v1 c0 s0 t2"),
                QStringLiteral("error options i1 v1 c1 s1 t2") }));
    EXPECT_DOUBLE_EQ(owner.lastErrorOptions.mUncertaintyAmount, 0.25);
    EXPECT_FALSE(input->IsUsingGlobalDefaultAccuracy());

    // Not-a-number is never the same as before.
    owner.lines.clear();
    input->SetErrorUncertainty(Side::Minimum, std::numeric_limits<double>::quiet_NaN());
    input->SetErrorUncertainty(Side::Minimum, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(owner.lines.size(), 2);
}

TEST_F(DataInputUncertaintyTest, PerPointErrorsAreReadThroughErrorInputsOfTheNamedData)
{
    FakeRepository repository;
    ScriptedMeasurement errors;
    errors.mBaseUnit = DegC;
    repository.mLive.insert(errors.mID, &errors);
    auto errorSet = MakeSet({ ZDataValue(-0.5), ZDataValue(0.25), ZDataValue(), ZDataValue(1.0) });

    input->SetErrorUncertaintyType(UType::DataSources);
    owner.errorInputDataSet = errorSet->GetDataSetID();
    owner.lines.clear();
    const ZDataToken token(errors.mID, ZData::NullSetID, errors.mType, DegC);
    input->SetErrorUncertaintyDataToken(token, Side::Minimum);

    // The token names no set: the owner chooses it.
    EXPECT_EQ(owner.askedInputIndex, 1);
    EXPECT_EQ(owner.askedSide, Side::Minimum);
    EXPECT_EQ(owner.askedToken, token);
    ZDataInput* errorInput = input->GetErrorInput(Side::Minimum);
    ASSERT_NE(errorInput, nullptr);
    EXPECT_EQ(errorInput->GetDataSource(), &errors);
    EXPECT_EQ(errorInput->GetPendingDataSetID(), errorSet->GetDataSetID());
    EXPECT_EQ(errorInput->GetOwner(), &owner);
    EXPECT_EQ(errorInput->GetInputIndex(), 0);
    EXPECT_EQ(errorInput->GetTrackingMode(), 0);
    EXPECT_EQ(input->GetErrorUncertaintyDataToken(Side::Minimum), token);
    EXPECT_EQ(owner.lines, QStringList({ QStringLiteral("error options i1 v0 c1 s1 t3") }));

    // The same token again sends nothing.
    input->SetErrorUncertaintyDataToken(token, Side::Minimum);
    EXPECT_EQ(owner.lines.size(), 1);

    // With the set connected, each point's error is the magnitude of the
    // error data at that point; an empty one or a side without data has none.
    errors.OfferRoot(errorSet->GetDataSetID(), new ZDataSetAdapter(errorSet.get()));
    errorInput->ConnectToData(&errors, errorSet->GetDataSetID(), false);
    EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(0, Side::Minimum), 0.5);
    EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(3, Side::Minimum), 1.0);
    EXPECT_TRUE(std::isnan(input->GetErrorValueAtIndex(2, Side::Minimum)));
    EXPECT_TRUE(std::isnan(input->GetErrorValueAtIndex(9, Side::Minimum)));
    EXPECT_TRUE(std::isnan(input->GetErrorValueAtIndex(0, Side::Maximum)));
    EXPECT_EQ(input->GetErrorInput(ZData::ErrorUncertaintyValue::Enum(4)), nullptr);
    input.reset(); // the error inputs go with the input, before their sets
}

TEST_F(DataInputUncertaintyTest, ErrorInputsGetCopiesOfTheTransformingLinksOnly)
{
    input->AddUpstreamAdapter(NewConverter(DegC, DegF));
    sensor.mErrorType = UType::Specific;
    sensor.mMinimumError[UType::Specific] = 0.2;
    sensor.mMaximumError[UType::Specific] = 0.4;
    input->InitializeUncertainty();

    EXPECT_EQ(input->GetErrorUncertaintyType(), UType::Specific);
    EXPECT_DOUBLE_EQ(input->GetErrorUncertainty(Side::Minimum), 0.2);
    EXPECT_DOUBLE_EQ(input->GetErrorUncertainty(Side::Maximum), 0.4);
    for (Side::Enum side : { Side::Minimum, Side::Maximum }) {
        ZDataInput* errorInput = input->GetErrorInput(side);
        ASSERT_NE(errorInput, nullptr);
        ZDataAdapter* link = errorInput->GetUpstreamAdapter();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetAdapterType(), ZData::DataAdapterType::UnitConverter);
        EXPECT_EQ(link->GetUpstreamAdapter(), nullptr); // no root copied
        EXPECT_EQ(errorInput->GetCurrentUnit(), DegF);
    }

    // Naming other data for the error bars does not copy the links again.
    input->SetErrorUncertaintyDataToken(ZDataToken(), Side::Maximum);
    input->SetErrorUncertaintyDataToken(ZDataToken(), Side::Maximum);
    ZDataAdapter* converterCopy = input->GetErrorInput(Side::Maximum)->GetUpstreamAdapter();
    ASSERT_NE(converterCopy, nullptr);
    EXPECT_EQ(converterCopy->GetUpstreamAdapter(), nullptr);

    // Later links reach the error inputs too, and go again on request.
    input->AddUpstreamAdapter(new TestShiftAdapter(QStringLiteral("offset"), 20, 3.0));
    ZDataInput* upper = input->GetErrorInput(Side::Maximum);
    EXPECT_NE(upper->FindDataAdapter(ZData::DataAdapterType::Offset, true), nullptr);
    input->RemoveAdapterForErrorInputs(ZData::DataAdapterType::Offset);
    EXPECT_EQ(upper->FindDataAdapter(ZData::DataAdapterType::Offset, true), nullptr);
    EXPECT_NE(upper->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true), nullptr);

    // Their display unit follows the input's.
    input->SetErrorInputUnit(Kelvin);
    EXPECT_EQ(upper->GetCurrentUnit(), Kelvin);
    EXPECT_EQ(input->GetErrorInput(Side::Minimum)->GetCurrentUnit(), Kelvin);
    input->SetErrorInputUnit(Meters); // not convertible: unchanged
    EXPECT_EQ(upper->GetCurrentUnit(), Kelvin);
}

TEST_F(DataInputUncertaintyTest, SourceDefaultsAreFollowedUntilTheUserSetsAnAmount)
{
    sensor.mErrorType = UType::Specific;
    sensor.mMaximumError[UType::Specific] = 1.5;
    sensor.FireDefaultErrorChanged();
    EXPECT_EQ(input->GetErrorUncertaintyType(), UType::Specific);
    EXPECT_DOUBLE_EQ(input->GetErrorUncertainty(Side::Maximum), 1.5);
    EXPECT_TRUE(input->IsUsingGlobalDefaultAccuracy());
    EXPECT_EQ(owner.lines, QStringList({ QStringLiteral("error options i0 v0 c0 s0 t0") }));

    input->SetErrorUncertainty(Side::Maximum, 2.5);
    sensor.mMaximumError[UType::Specific] = 9.0;
    owner.lines.clear();
    sensor.FireDefaultErrorChanged();
    EXPECT_DOUBLE_EQ(input->GetErrorUncertainty(Side::Maximum), 2.5);
    EXPECT_TRUE(owner.lines.isEmpty());
}

TEST_F(DataInputUncertaintyTest, NumberFormatFollowsTheSourceUntilSetExplicitly)
{
    ZNumberFormatter sourceFormat;
    sourceFormat.SetNumericOutputFormatMode(FixedDecimalsOutput);
    sourceFormat.SetFixedPrecision(4);
    sensor.mFormatter = sourceFormat;

    // Connecting applies the source's default formatter.
    ZDataInput fresh(&owner);
    sensor.OfferRoot(set->GetDataSetID(), new ZDataSetAdapter(set.get()));
    fresh.ConnectToData(&sensor, set->GetDataSetID(), false);
    EXPECT_EQ(fresh.GetNumberFormatter(), sourceFormat);
    EXPECT_TRUE(fresh.UsesDefaultNumberFormatter());
    ZStringValue text;
    ASSERT_EQ(fresh.GetDataAtIndex(1, text), Error::NoError);
    EXPECT_EQ(text.GetText(), sourceFormat.GetTextualRepresentation(4.0));

    // A change of the source's default reaches inputs that follow it.
    ZNumberFormatter fiveDecimals = sourceFormat;
    fiveDecimals.SetFixedPrecision(5);
    sensor.mFormatter = fiveDecimals;
    owner.numberFormatterChanges = 0;
    sensor.FireFormatterChanged();
    EXPECT_EQ(fresh.GetNumberFormatter(), fiveDecimals);
    EXPECT_EQ(owner.numberFormatterChanges, 2); // both inputs follow
    EXPECT_TRUE(owner.lastFormatterDefault);

    // An explicit formatter stops that; the same one again sends nothing.
    ZNumberFormatter mine = sourceFormat;
    mine.SetFixedPrecision(1);
    fresh.SetNumberFormatter(mine, false);
    EXPECT_FALSE(owner.lastFormatterDefault);
    EXPECT_EQ(owner.lastNewFormatter, mine);
    const int changes = owner.numberFormatterChanges;
    fresh.SetNumberFormatter(mine, false);
    EXPECT_EQ(owner.numberFormatterChanges, changes);
    sensor.mFormatter = sourceFormat;
    sensor.FireFormatterChanged();
    EXPECT_EQ(fresh.GetNumberFormatter(), mine);

    // The error inputs' formatter is set only when both exist.
    input->SetNumberFormatterForError(mine);
    EXPECT_NE(input->GetNumberFormatterForError(Side::Maximum), mine); // made just now, with its own
    input->GetErrorInput(Side::Minimum);
    input->SetNumberFormatterForError(mine);
    EXPECT_EQ(input->GetNumberFormatterForError(Side::Maximum), mine);
    EXPECT_EQ(input->GetNumberFormatterForError(Side::Minimum), mine);
    EXPECT_EQ(input->GetNumberFormatterForError(ZData::ErrorUncertaintyValue::Enum(3)),
        input->GetNumberFormatter());
}

TEST_F(DataInputUncertaintyTest, AStatisticsRequestIsComputedInTheBackgroundAndReportedToTheOwner)
{
    using Stat = ZData::StatisticType;
    EXPECT_EQ(input->GetStats(), nullptr);
    input->RequestStatisticsEvent();
    ASSERT_NE(input->GetStats(), nullptr);
    EXPECT_TRUE(owner.lines.isEmpty()); // results come only from the computation
    ASSERT_TRUE(LvTest::SpinUntil([&] { return owner.lastStatistics.mComplete; }));

    // -20, 4 and 30; the empty point is examined, not taken.
    const ZStatisticsInfo& reported = owner.lastStatistics;
    EXPECT_EQ(reported.mInput, 1);
    EXPECT_EQ(reported.mDataSetID, set->GetDataSetID());
    EXPECT_EQ(reported.mPercentComplete, 100);
    ASSERT_EQ(reported.mStatistics.size(), Stat::NumberOfStatistics);
    EXPECT_NEAR(reported.mStatistics.at(Stat::Minimum).GetNumber(), -20.0, 1e-9);
    EXPECT_NEAR(reported.mStatistics.at(Stat::Maximum).GetNumber(), 30.0, 1e-9);
    EXPECT_NEAR(reported.mStatistics.at(Stat::Mean).GetNumber(), 14.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(reported.mStatistics.at(Stat::Count).GetNumber(), 3.0);
    EXPECT_DOUBLE_EQ(reported.mStatistics.at(Stat::ExaminedCount).GetNumber(), 4.0);

    ZDataValue low;
    ZDataValue high;
    bool empty = true;
    EXPECT_EQ(input->GetDataRange(low, high, empty), Error::NoError);
    EXPECT_FALSE(empty);
    EXPECT_NEAR(low.GetNumber(), -20.0, 1e-9);
    EXPECT_NEAR(high.GetNumber(), 30.0, 1e-9);

    // The record of a connected set carries the set's and the owner's state.
    owner.alignmentComplete = false;
    ZStatisticsInfo info = input->GetStatistics();
    EXPECT_EQ(info.mInput, 1);
    EXPECT_EQ(info.mDataSetID, set->GetDataSetID());
    EXPECT_TRUE(info.mReplaying);

    // Switched off: no thread, and a recalculation reports nothing.
    input->DoNotCalculateStats(true);
    EXPECT_EQ(input->GetStats()->GetStatisticsThread(), nullptr);
    owner.lines.clear();
    input->RecalculateStats();
    EXPECT_EQ(input->GetStats()->GetStatisticsThread(), nullptr);
    EXPECT_TRUE(owner.lines.isEmpty());

    input->DeleteStats();
    EXPECT_EQ(input->GetStats(), nullptr);
}

TEST_F(DataInputUncertaintyTest, WithoutComputedStatisticsThereIsNoDataRange)
{
    ZDataInput xInput(&owner);
    input->SetInputForStats(&xInput);
    ASSERT_NE(input->GetStats(), nullptr);
    EXPECT_EQ(input->GetStats()->GetIndependentRead(), static_cast<ZData::IDataRead*>(&xInput));
    ZDataValue low(1.0), high(2.0);
    bool empty = false;
    EXPECT_EQ(input->GetDataRange(low, high, empty), Error::ValueNotFound);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(low.IsEmpty());
    EXPECT_TRUE(high.IsEmpty());
    input->DeleteStats();
}

TEST_F(DataInputUncertaintyTest, TheIndexMeasurementReportsItsStatisticsWithoutComputing)
{
    struct Case
    {
        int points;
        double mean;
    };
    const Case cases[] = { { 11, 5.0 }, { 10, 4.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ScriptedMeasurement index(ZData::DataSourceType::Index);
        auto* root = new TestRootAdapter();
        for (int i = 0; i < c.points; ++i)
            root->dependents.append(ZDataValue(double(i)));
        ZDataInput indexInput(&owner);
        indexInput.SetInputIndex(3);
        index.OfferRoot(ZData::IndexSetID, root);
        indexInput.ConnectToData(&index, ZData::IndexSetID, false);
        ASSERT_TRUE(indexInput.IsConnectedToData());

        const ZStatisticsInfo info = indexInput.GetStatistics();
        EXPECT_TRUE(info.mComplete);
        EXPECT_EQ(info.mPercentComplete, 100);
        EXPECT_EQ(info.mDataSetID, ZData::IndexSetID);
        EXPECT_EQ(info.mInput, 3);
        ASSERT_EQ(info.mStatistics.size(), 9);
        const double expected[7] = { 0.0, c.points - 1.0, c.mean, 0.0, double(c.points), 0.0, 0.0 };
        for (int k = 0; k < 7; ++k) {
            EXPECT_TRUE(info.mStatistics[k].IsValid()) << k;
            EXPECT_DOUBLE_EQ(info.mStatistics[k].GetNumber(), expected[k]) << k;
        }
        EXPECT_FALSE(info.mStatistics[7].GetValidFlag());

        // Its data range needs the statistics to be asked for.
        ZDataValue low, high;
        bool empty = false;
        EXPECT_EQ(indexInput.GetDataRange(low, high, empty), Error::ValueNotFound);
        indexInput.SetInputForStats(nullptr);
        ASSERT_EQ(indexInput.GetDataRange(low, high, empty), Error::NoError);
        EXPECT_FALSE(empty);
        EXPECT_DOUBLE_EQ(low.GetNumber(), 0.0);
        EXPECT_DOUBLE_EQ(high.GetNumber(), c.points - 1.0);
    }
}

} // namespace DataInputUncertaintyTestNs
