#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"
#include "doubles/FakeSegmentStorage.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace ZDataBundleSnapshotsTestNs {

using Kind = ZData::MeasurementSnapshotType;
constexpr ZDataRelationshipType::Enum SnapshotOf = ZDataRelationshipType::Enum(0);
constexpr ZDataRelationshipType::Enum PairedWith = ZDataRelationshipType::Enum(2);
constexpr ZRelatedDataSourceType::Enum Horizontal = ZRelatedDataSourceType::Enum(0);
constexpr ZRelatedDataSourceType::Enum Vertical = ZRelatedDataSourceType::Enum(1);

// A vertical-values snapshot measurement whose data sets refuse appends
// after storing part of the rows, or that makes no data sets at all.
class FaultySnapshotMeasurement : public ZSnapshotMeasurement
{
public:
    FaultySnapshotMeasurement(const ExperimentUID& base, ZData::MeasurementSnapshotType::Enum kind)
        : ZSnapshotMeasurement(
            ExperimentUID(QUuid::createUuid()), ZData::GenericMeasurementType::Enum(69), base, kind)
    { }
    bool mMakesSets = true;
    void CreateDataSet(const QString& name, ExperimentUID& id, unsigned int number) override
    {
        if (!mMakesSets)
            return;
        if (id == ZData::NullSetID)
            id = ExperimentUID(QUuid::createUuid());
        auto* independent = new FakeSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        dependent->FailOperation(
            FakeSegmentStorage::Operation::Append, ZData::DataError::StorageBufferOverflow);
        dependent->SetPartialFailures(true);
        auto* set = new ZDataSet(id, number, GetDefaultDataGroup(), false,
            ZData::IndependentVariableType::Enum(2), independent, dependent, this);
        set->SetName(name);
        AddDataSetToList(set);
    }
};

class ZDataBundleSnapshotsTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        TestRepository& repository = mScope.Repository();
        repository.SetBinsNameFormat(QStringLiteral("%1 Bins"));
        repository.SetCountsNameFormat(QStringLiteral("%1 Counts"));
        repository.SetFrequencyNameFormat(QStringLiteral("%1 Frequency"));
        repository.SetFFTNameFormat(QStringLiteral("FFT %1"));

        // The base measurement: positions shown in cm, stored in m.
        mSource = Add(ZData::UnitType::Meters, ZData::UnitType::Centimeters, 3);
        mSource->SetLongName(QStringLiteral("Position"));
        mSource->SetShortName(QStringLiteral("Pos"));
        mSource->SetSymbolName(QStringLiteral("x"));
        mSource->_SetGenericTypeAndBaseUnit(
            ZData::GenericMeasurementType::Enum(5), ZData::UnitType::Meters, false, false, false);
        // The counts read by the first input.
        BundleMeasurement* counts = Add(ZData::UnitType::Unitless, ZData::UnitType::Unitless, 3);
        ASSERT_EQ(mBundle.AddDataInput(counts->Token()), 0);
        ASSERT_EQ(mBundle.AddDataInput(mSource->Token()), 1);
        mToMeters.SetInUnit(ZData::UnitType::Meters);
        mToMeters.SetOutUnit(ZData::UnitType::Centimeters);
    }

    BundleMeasurement* Add(ZData::UnitType::Enum base, ZData::UnitType::Enum shown, unsigned int rows)
    {
        auto* measurement = new BundleMeasurement();
        measurement->SetUnits(base, shown);
        measurement->AddRunSet(1, rows);
        mScope.Repository().Install(measurement);
        return measurement;
    }

    // Saves a snapshot of the two inputs (second shifted by 50 cm), the
    // second input's values converted back to metres.
    ZData::DataError::Enum Save(ExperimentUID& setID, ZData::MeasurementSnapshotType::Enum kind,
        unsigned int number, unsigned int secondInput = 1)
    {
        return mBundle.SaveSnapshotData(setID, kind, number, QStringLiteral("Snapshot %1"), *mSource, 50.0,
            *mBundle.GetInput(0), *mBundle.GetInput(secondInput), nullptr, &mToMeters);
    }

    ZSnapshotMeasurement* Related(
        ZDataSource* source, ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum kind)
    {
        const QVector<ExperimentUID> ids = source->GetRelatedDataSourceIDs(type, kind);
        if (ids.size() != 1)
            return nullptr;
        return dynamic_cast<ZSnapshotMeasurement*>(mScope.Repository().GetDataSource(ids.first()));
    }

    static QVector<double> Values(ZDataSet* set, bool independent)
    {
        QVector<double> values;
        for (unsigned int row = 0; set && row < set->GetDataSize(); ++row) {
            ZDataValue value;
            if (independent)
                set->GetIndependentValueAtIndex(row, value);
            else
                set->GetDataAtIndex(row, value);
            values.append(value.GetNumber());
        }
        return values;
    }

    RepositoryTestScope mScope;
    TestDataBundle mBundle;
    BundleMeasurement* mSource = nullptr;
    ZUnitConverter mToMeters;
};

TEST_F(ZDataBundleSnapshotsTest, AHistogramSnapshotMakesAPairOfMeasurementsWithOneDataSetEach)
{
    ExperimentUID setID;
    ASSERT_EQ(Save(setID, Kind::Histogram, 1), ZData::DataError::NoError);
    EXPECT_NE(setID, ZData::NullSetID);

    ZSnapshotMeasurement* bins = Related(mSource, SnapshotOf, Horizontal);
    ZSnapshotMeasurement* counts = Related(mSource, SnapshotOf, Vertical);
    ASSERT_NE(bins, nullptr);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(bins->GetDataSourceType(), ZData::DataSourceType::Snapshot);
    EXPECT_EQ(bins->GetMeasurementSnapshotType(), Kind::Histogram);
    EXPECT_EQ(bins->GetBaseSourceID(), mSource->GetDataSourceEUID());

    // Names from the repository's formats; the symbol made a calculator token.
    EXPECT_EQ(bins->GetLongName(), QStringLiteral("Position Bins"));
    EXPECT_EQ(bins->GetShortName(), QStringLiteral("Pos Bins"));
    EXPECT_EQ(counts->GetLongName(), QStringLiteral("Position Counts"));
    EXPECT_FALSE(QStringHelper::StringIsNotValidCalculatorToken(counts->GetSymbolName(), false));

    // Bins keep the base measurement's type and units; counts are whole numbers.
    EXPECT_EQ(bins->GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(5));
    EXPECT_EQ(bins->GetBaseUnit(), ZData::UnitType::Meters);
    EXPECT_EQ(bins->GetDefaultUnit(), ZData::UnitType::Centimeters);
    EXPECT_EQ(counts->GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(69));
    EXPECT_EQ(counts->GetBaseUnit(), ZData::UnitType::Unitless);
    EXPECT_EQ(counts->GetNumberFormatter().GetFixedPrecision(), 0);
    ExperimentUID natural;
    EXPECT_EQ(
        counts->GetNaturalIndependentVariableType(natural), ZSnapshotMeasurement::NaturalFromDataSource);
    EXPECT_EQ(natural, bins->GetDataSourceEUID());
    EXPECT_EQ(bins->GetNaturalIndependentVariableType(natural), ZData::IndependentVariableType::Enum(2));

    // The pair knows each other.
    EXPECT_EQ(Related(counts, PairedWith, Horizontal), bins);
    EXPECT_EQ(Related(bins, PairedWith, Vertical), counts);

    // One set each under the same id, rows 0..2: bins are the second input
    // plus 50 cm, back in metres; counts the first input as read.
    ZDataSet* binSet = bins->GetDataSet(setID);
    ZDataSet* countSet = counts->GetDataSet(setID);
    ASSERT_NE(binSet, nullptr);
    ASSERT_NE(countSet, nullptr);
    EXPECT_EQ(binSet->GetName(), QStringLiteral("Snapshot 1"));
    EXPECT_EQ(binSet->GetDataGroup(), ZData::DataParameter::DataGroup::HistogramSnapshot);
    EXPECT_EQ(Values(binSet, true), QVector<double>({ 0.0, 1.0, 2.0 }));
    const QVector<double> binValues = Values(binSet, false);
    ASSERT_EQ(binValues.size(), 3);
    for (int row = 0; row < 3; ++row)
        LvTest::ExpectConvertedNear(binValues[row], 10.5 + row);
    EXPECT_EQ(Values(countSet, false), QVector<double>({ 10.0, 11.0, 12.0 }));
    // Snapshot sets are editable.
    EXPECT_NE(bins->GetDataEdit(setID), nullptr);
}

TEST_F(ZDataBundleSnapshotsTest, ASecondSnapshotOfTheSameKindReusesThePairAndAddsASecondPairOfSets)
{
    ExperimentUID first;
    ExperimentUID second;
    ASSERT_EQ(Save(first, Kind::Histogram, 1), ZData::DataError::NoError);
    ASSERT_EQ(Save(second, Kind::Histogram, 2), ZData::DataError::NoError);
    EXPECT_NE(first, second);

    ZSnapshotMeasurement* bins = Related(mSource, SnapshotOf, Horizontal);
    ZSnapshotMeasurement* counts = Related(mSource, SnapshotOf, Vertical);
    ASSERT_NE(bins, nullptr);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(bins->GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);
    EXPECT_EQ(counts->GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);
    ASSERT_NE(counts->GetDataSet(second), nullptr);
    EXPECT_EQ(counts->GetDataSet(second)->GetName(), QStringLiteral("Snapshot 2"));
    EXPECT_EQ(mScope.Repository().GetNumDataSources(ZData::DataSourceType::Snapshot), 2);

    // A spectrum snapshot of the same source is a pair of its own.
    ExperimentUID spectrum;
    ASSERT_EQ(Save(spectrum, Kind::FFT, 1), ZData::DataError::NoError);
    EXPECT_EQ(mSource->GetRelatedDataSourceIDs(SnapshotOf, Horizontal).size(), 2);
    EXPECT_EQ(mScope.Repository().GetNumDataSources(ZData::DataSourceType::Snapshot), 4);
    ZSnapshotMeasurement* frequencies = nullptr;
    for (const ExperimentUID& id : mSource->GetRelatedDataSourceIDs(SnapshotOf, Horizontal)) {
        auto* measurement = dynamic_cast<ZSnapshotMeasurement*>(mScope.Repository().GetDataSource(id));
        if (measurement && measurement->GetMeasurementSnapshotType() == Kind::FFT)
            frequencies = measurement;
    }
    ASSERT_NE(frequencies, nullptr);
    EXPECT_EQ(frequencies->GetLongName(), QStringLiteral("Position Frequency"));
    EXPECT_EQ(frequencies->GetBaseUnit(), ZData::UnitType::Hertz);
    EXPECT_EQ(frequencies->GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(3));
    ASSERT_NE(frequencies->GetDataSet(spectrum), nullptr);
    EXPECT_EQ(
        frequencies->GetDataSet(spectrum)->GetDataGroup(), ZData::DataParameter::DataGroup::FFTSnapshot);
}

TEST_F(ZDataBundleSnapshotsTest, SnapshotsThatCannotBeTakenReportWhyAndLeaveNothingBehind)
{
    // Kind 0 is refused; a second input shorter than the first, or an empty
    // first input, cannot give a whole snapshot.
    BundleMeasurement* shorter = Add(ZData::UnitType::Meters, ZData::UnitType::Centimeters, 2);
    ASSERT_EQ(mBundle.AddDataInput(shorter->Token()), 2);
    ASSERT_EQ(mBundle.AddDataInput(ZDataToken()), 3);

    ExperimentUID setID;
    EXPECT_EQ(Save(setID, Kind::None, 1), ZData::DataError::InvalidValue);
    EXPECT_EQ(Save(setID, Kind::Histogram, 1, 2), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mBundle.SaveSnapshotData(setID, Kind::Histogram, 1, QStringLiteral("S %1"), *mSource, 0.0,
                  *mBundle.GetInput(3), *mBundle.GetInput(1), nullptr, nullptr),
        ZData::DataError::InvalidIndex);
    EXPECT_TRUE(mSource->GetRelatedDataSourceIDs(SnapshotOf, Horizontal).isEmpty());
    EXPECT_EQ(mScope.Repository().GetNumDataSources(ZData::DataSourceType::Snapshot), 0);
}

TEST_F(ZDataBundleSnapshotsTest, AFailedAppendOrAMissingSetLeavesNoHalfSnapshot)
{
    // The bins measurement is an ordinary one; the counts measurement fails.
    const ZDataToken binsToken
        = mScope.Repository().AddSnapshotMeasurement(ZData::GenericMeasurementType::Enum(5),
            QStringLiteral("Bins"), mSource->GetDataSourceEUID(), Kind::Histogram);
    auto* bins
        = dynamic_cast<ZSnapshotMeasurement*>(mScope.Repository().GetDataSource(binsToken.GetDataSourceID()));
    ASSERT_NE(bins, nullptr);
    auto* counts = new FaultySnapshotMeasurement(mSource->GetDataSourceEUID(), Kind::Histogram);
    ASSERT_TRUE(mScope.Repository().Install(counts));
    mSource->AddDataSourceRelationship(SnapshotOf, Horizontal, bins->GetDataSourceEUID());
    mSource->AddDataSourceRelationship(SnapshotOf, Vertical, counts->GetDataSourceEUID());

    ExperimentUID setID;
    EXPECT_EQ(Save(setID, Kind::Histogram, 1), ZData::DataError::StorageBufferOverflow);
    ASSERT_NE(bins->GetDataSet(setID), nullptr);
    ASSERT_NE(counts->GetDataSet(setID), nullptr);
    EXPECT_EQ(bins->GetDataSet(setID)->GetDataSize(), 0u);
    EXPECT_EQ(counts->GetDataSet(setID)->GetDataSize(), 0u);

    // No set in the counts measurement: the bins set goes too, and the
    // caller hears of it rather than a success.
    counts->mMakesSets = false;
    ExperimentUID second;
    EXPECT_EQ(Save(second, Kind::Histogram, 2), ZData::DataError::StorageBufferError);
    EXPECT_EQ(bins->GetDataSet(second), nullptr);
    // The existing measurements stay, reused.
    EXPECT_EQ(Related(mSource, SnapshotOf, Vertical), counts);
}

} // namespace ZDataBundleSnapshotsTestNs
