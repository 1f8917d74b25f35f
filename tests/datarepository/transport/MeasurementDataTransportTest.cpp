#include "RunDataTestSupport.h"
#include "datarepository/interfaces/IMeasurementDataTransport.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/transport/ZMeasurementDataTransport.h"
#include "datarepository/transport/ZMultiMeasurementDataTransport.h"
#include "doubles/TestDataMeasurement.h"

#include <QByteArray>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace MeasurementDataTransportTestNs {

using Batch = std::unique_ptr<ZData::IMultiMeasurementDataTransport>;
using Type = ZData::DataTransportType;

// Packs the recorded runs of the fixture's sensor measurement and writes
// packets back into its data sets, as a second data model would receive them.
class MeasurementDataTransportTest : public LvTest::RunDataFixture
{
public:
    void SetUp() override
    {
        LvTest::RunDataFixture::SetUp();
        RecordThreeRuns();
    }
    ZDataSet* RunSet(unsigned int run) { return mMeasurement->GetDataSet(RunID(run)); }
};

TEST_F(MeasurementDataTransportTest, ARunTravelsAsOnePacketPerSensorMeasurement)
{
    Batch batch(Repository().GetDataTransportForSensorMeasurements(3, false, 0));
    ASSERT_EQ(batch->NumContainedMeasurements(), 1);
    EXPECT_TRUE(batch->NewDataFound());
    EXPECT_EQ(batch->GetMeasurementDataTransport(1), nullptr);
    EXPECT_EQ(batch->GetMeasurementDataTransport(-1), nullptr);
    ZData::IMeasurementDataTransport* packet = batch->GetMeasurementDataTransport(0);
    EXPECT_EQ(packet->GetDataMeasurement(), mMeasurement->GetIDataMeasurement());
    EXPECT_EQ(packet->GetStartingDataIndex(), 0u);
    EXPECT_EQ(packet->GetDataCount(), 4u);
    const int perValue = packet->GetDataTransportType() == Type::DependentOnly ? 16 : 32;
    EXPECT_EQ(int(qstrlen(packet->GetEncodedDataForTransport())), 4 * perValue);
    EXPECT_EQ(packet->GetTimeOffset(), 0.0);
}

TEST_F(MeasurementDataTransportTest, StartsPastTheDataGiveEmptyPackets)
{
    QMap<ExperimentUID, unsigned int> starts;
    starts.insert(mMeasurement->GetDataSourceEUID(), 100);
    Batch batch(Repository().GetDataTransportForSensorMeasurementsAtIndex(3, false, starts));
    ASSERT_EQ(batch->NumContainedMeasurements(), 1);
    EXPECT_FALSE(batch->NewDataFound());
    EXPECT_EQ(batch->GetMeasurementDataTransport(0)->GetDataCount(), 0u);
    EXPECT_STREQ(batch->GetMeasurementDataTransport(0)->GetEncodedDataForTransport(), "");

    starts.insert(mMeasurement->GetDataSourceEUID(), 2);
    Batch later(Repository().GetDataTransportForSensorMeasurementsAtIndex(3, false, starts));
    EXPECT_EQ(later->GetMeasurementDataTransport(0)->GetDataCount(), 2u);
}

TEST_F(MeasurementDataTransportTest, ReceivedPacketsAppendToTheMatchingSet)
{
    Batch sent(Repository().GetDataTransportForSensorMeasurements(3, false, 0));
    ZData::IMeasurementDataTransport* packet = sent->GetMeasurementDataTransport(0);
    const QByteArray text(packet->GetEncodedDataForTransport());

    Batch received(Repository().ConstructDataTransportObject());
    ExperimentUID measurement = mMeasurement->GetDataSourceEUID();
    ExperimentUID set = RunID(2);
    ExperimentUID unknown(QUuid::createUuid());
    received->AddMeasurementDataTransportForWrite(
        unknown, set, 0, 4, packet->GetDataTransportType(), text.constData(), 0.0);
    EXPECT_EQ(received->NumContainedMeasurements(), 0);
    received->AddMeasurementDataTransportForWrite(
        measurement, set, 2, 4, packet->GetDataTransportType(), text.constData(), 0.0);
    ASSERT_EQ(received->NumContainedMeasurements(), 1);
    Repository().SynchronizeSensorMeasurementsViaDataTransport(received.get());
    EXPECT_EQ(LvTest::SetValues(*RunSet(2), false), QVector<double>({ 0.0, 5.0, 0.0, 5.0, 10.0, 15.0 }));
}

TEST_F(MeasurementDataTransportTest, EvenlySpacedTimesTravelAsAnOffsetOnly)
{
    // A measurement whose sets keep a regular time axis: 2.5, 3.0, 3.5.
    auto* measurement = new TestDataMeasurement(
        ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::SensorMeasurement);
    ASSERT_TRUE(Repository().Install(measurement));
    auto newSet = [measurement](double start, unsigned int count, double value) {
        auto* times = new ZIntervalCache(0.5);
        auto* values = new ZDataCache(false);
        values->SetDeleteFileOnDelete(true);
        if (count > 0) {
            times->AddData(ZDataValue(start));
            times->SetDataSize(count);
            QVector<ZDataValue> numbers;
            for (unsigned int k = 0; k < count; ++k)
                numbers.append(ZDataValue(value + k));
            values->AddDataRange(numbers);
        }
        const ExperimentUID id(QUuid::createUuid());
        measurement->AddDataSetToList(new ZDataSet(id, 1u, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, times, values, measurement));
        return id;
    };
    const ExperimentUID sending = newSet(2.5, 3, 7.0);
    ExperimentUID receiving = newSet(0.0, 0, 0.0);

    ZMultiMeasurementDataTransport batch(false);
    batch.AddMeasurementDataTransportForRead(measurement, measurement->GetDataInfo(sending), 0, 0);
    ZData::IMeasurementDataTransport* packet = batch.GetMeasurementDataTransport(0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetDataTransportType(), Type::DependentOnly);
    EXPECT_EQ(packet->GetDataCount(), 3u);
    EXPECT_EQ(qstrlen(packet->GetEncodedDataForTransport()), 48u);
    EXPECT_EQ(packet->GetTimeOffset(), 2.5);

    const QByteArray text(packet->GetEncodedDataForTransport());
    ExperimentUID measurementID = measurement->GetDataSourceEUID();
    Batch received(Repository().ConstructDataTransportObject());
    received->AddMeasurementDataTransportForWrite(
        measurementID, receiving, 0, 3, Type::DependentOnly, text.constData(), 2.5);
    Repository().SynchronizeSensorMeasurementsViaDataTransport(received.get());
    ZDataSet* set = measurement->GetDataSet(receiving);
    EXPECT_EQ(LvTest::SetValues(*set, false), QVector<double>({ 7.0, 8.0, 9.0 }));
    EXPECT_EQ(LvTest::SetValues(*set, true), QVector<double>({ 2.5, 3.0, 3.5 }));
}

TEST_F(MeasurementDataTransportTest, BatchesCarryAtMost512ValuesUnlessUnlimited)
{
    LvTest::TestExperimentEngine engine(Repository());
    engine.RecordRun(4, QStringLiteral("Long"), mHardware, { LvTest::Ramp(0.0, 0.5, 600) });
    Batch limited(Repository().GetDataTransportForSensorMeasurements(4, false, 0));
    EXPECT_EQ(limited->GetMeasurementDataTransport(0)->GetDataCount(), 512u);
    Batch unlimited(Repository().GetDataTransportForSensorMeasurements(4, true, 0));
    EXPECT_EQ(unlimited->GetMeasurementDataTransport(0)->GetDataCount(), 600u);
}

TEST_F(MeasurementDataTransportTest, AMalformedReceivedTextChangesNothing)
{
    Batch received(Repository().ConstructDataTransportObject());
    ExperimentUID measurement = mMeasurement->GetDataSourceEUID();
    ExperimentUID set = RunID(1);
    const QVector<double> before = LvTest::SetValues(*RunSet(1), false);
    const QByteArray shortText(40, 'A');
    received->AddMeasurementDataTransportForWrite(
        measurement, set, 0, 4, Type::DependentOnly, shortText.constData(), 0.0);
    Repository().SynchronizeSensorMeasurementsViaDataTransport(received.get());
    EXPECT_EQ(LvTest::SetValues(*RunSet(1), false), before);
}

} // namespace MeasurementDataTransportTestNs
