#include "hub/HubTestScope.h"

#include "base/application/ZStagingFolder.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include "doubles/SampleBlocks.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <memory>
#include <vector>

namespace TalvoSensorTestNs {

// A voltage probe: raw 2-byte analog counts (internal), calibrated to volts
// by a factory calibration (×2), and a linear conversion of that (×2 + 1).
const char* const sProbe = R"(
<Sensor ID="5000" Name="Test Probe" DefaultRate="20Hz" MaxRate="100000Hz" Class="%1" Model="TP-1" Gain="100">
  <Measurement ID="0" Name="Raw" Type="RawAnalog" DataSize="2" Internal="1"/>
  <Measurement ID="1" Name="Potential" Type="FactoryCal" Inputs="0" Params="0,0,10,20" Visible="1"/>
  <Measurement ID="2" Name="Scaled" Type="LinearConv" Inputs="1" Params="2,1" Visible="1" IsDefaultMeas="1"/>
  <SupportedCmd ID="65" Size="1"/>
</Sensor>)";

std::unique_ptr<TalvoSensor> BuildSensor(const QString& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    QDomElement element = document.documentElement();
    auto sensor = std::make_unique<TalvoSensor>();
    sensor->BuildFromDatasheet(element);
    return sensor;
}

std::unique_ptr<TalvoSensor> Probe(int sensorClass = 0)
{
    return BuildSensor(QString::fromLatin1(sProbe).arg(sensorClass));
}

// Sizes every queue as the hub does when sampling starts.
void SizeQueues(TalvoSensor& sensor)
{
    for (TalvoMeasurement* measurement : sensor.TalvoMeasurements())
        measurement->GetMacro()->SetDataQueueSize(64, true);
}

} // namespace TalvoSensorTestNs

using SampleBlocks::Points;
using SampleBlocks::Samples;
using SampleBlocks::WatchBlocks;
using TalvoSensorTestNs::BuildSensor;
using TalvoSensorTestNs::Probe;
using TalvoSensorTestNs::SizeQueues;

TEST(TalvoSensor, IsBuiltFromItsDatasheetElement)
{
    auto sensor = Probe();
    EXPECT_EQ(sensor->GetSensorID(), 5000);
    EXPECT_EQ(sensor->GetName(), QStringLiteral("Test Probe"));
    EXPECT_EQ(sensor->GetModel(), QStringLiteral("TP-1"));
    EXPECT_DOUBLE_EQ(sensor->GetSamplePeriod(true), 0.05);
    EXPECT_DOUBLE_EQ(sensor->GetFastestSamplePeriod(false, true), 1e-5); // no burst rate: the fastest
    EXPECT_EQ(sensor->GetGainIndex(), 2);
    EXPECT_EQ(sensor->GetRawSampleSize(), 2);
    EXPECT_EQ(sensor->Measurements(false).size(), 2);
    EXPECT_EQ(sensor->Measurements(true).size(), 3);
    ASSERT_EQ(sensor->DefaultMeasurements().size(), 1);
    EXPECT_EQ(sensor->DefaultMeasurements().first()->GetMeasurementID(), 2);
    ASSERT_EQ(sensor->PreferredMeasurements().size(), 1);
    EXPECT_EQ(sensor->PreferredMeasurements().first()->GetMeasurementID(), 1);
    EXPECT_EQ(sensor->FindMeasurement(2)->GetName(), QStringLiteral("Scaled"));
    EXPECT_EQ(sensor->FindMeasurement(2)->GetSensor(), sensor.get());

    // Without measurements nothing is consumed.
    auto empty = BuildSensor(QStringLiteral("<Sensor ID=\"7\" Name=\"Empty\"/>"));
    std::vector<unsigned char> bytes = Samples({ 1, 2 });
    EXPECT_FALSE(empty->ProcessData(bytes.data(), 4, false));
}

TEST(TalvoSensor, RateTextsGivePeriods)
{
    const std::pair<const char*, double> cases[]
        = { { "50Hz", 0.02 }, { "5s", 5.0 }, { "0s", 0.0 }, { "", 0.1 }, { "2kHz", 0.0 }, { "0Hz", 0.0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TalvoSensor::RateTextToPeriod(QLatin1String(c.first)), c.second) << c.first;
}

TEST(TalvoSensor, ProcessDataStampsCalibratesAndThins)
{
    auto sensor = Probe();
    SizeQueues(*sensor);
    sensor->SetSamplePeriod(0.5);
    sensor->StartSampling();
    auto blocks = WatchBlocks(*sensor->FindMeasurement(2));
    // A trailing odd byte goes to the manager and is ignored; the count grows by 2.
    std::vector<unsigned char> bytes = Samples({ 0, 16384 });
    bytes.push_back(0x55);
    EXPECT_TRUE(sensor->ProcessData(bytes.data(), 5, false));
    EXPECT_EQ(sensor->GetSampleCount(), 2);
    std::vector<unsigned char> more = Samples({ 32768 });
    sensor->ProcessData(more.data(), 2, false);
    EXPECT_EQ(blocks->Records(),
        QList<Points>({ Points({ { 0.0, 1.0 }, { 0.5, 21.0 } }), Points({ { 1.0, 41.0 } }) }));

    // Thinning by 3 keeps the 1st, 4th, 7th ... sample of the run, across packets.
    blocks->Clear();
    sensor->StartSampling();
    sensor->SetDecimation(3);
    std::vector<unsigned char> run = Samples({ 0, 1, 1, 16384, 1, 1, 32768 });
    sensor->ProcessData(run.data(), 4, false);
    sensor->ProcessData(run.data() + 4, 4, false);
    sensor->ProcessData(run.data() + 8, 6, false);
    Points kept;
    for (const Points& block : blocks->Records())
        kept += block;
    EXPECT_EQ(kept, Points({ { 0.0, 1.0 }, { 0.5, 21.0 }, { 1.0, 41.0 } }));
}

TEST(TalvoSensor, StartOffsetAndFirstSampleAtT1ShiftTheStamps)
{
    auto sensor
        = BuildSensor(QStringLiteral(R"(<Sensor ID="5001" Name="T1" DefaultRate="10Hz" FirstSampleAtT1="1">
        <Measurement ID="0" Name="Count" Type="RawDigital" DataSize="1" Visible="1"/></Sensor>)"));
    SizeQueues(*sensor);
    sensor->StartSampling();
    sensor->SetStartTimeOffset(0.25);
    auto blocks = WatchBlocks(*sensor->FindMeasurement(0));
    unsigned char bytes[] = { 7, 8 };
    sensor->ProcessData(bytes, 2, false);
    ASSERT_EQ(blocks->Count(), 1);
    const Points& block = blocks->Records()[0];
    ASSERT_EQ(block.size(), 2);
    EXPECT_DOUBLE_EQ(block[0].x(), 0.35);
    EXPECT_DOUBLE_EQ(block[1].x(), 0.45);
    EXPECT_EQ(block[1].y(), 8.0);
    EXPECT_FALSE(sensor->FindMeasurement(0)->IsFirstValueOnInterval());
}

TEST(TalvoSensor, WarningLimitsWarnOncePerRunAndStillDeliver)
{
    auto sensor = BuildSensor(QStringLiteral(R"(<Sensor ID="5002" Name="W" DefaultRate="10Hz">
        <Measurement ID="0" Name="Count" Type="RawDigital" DataSize="1" Visible="1" WarningLimitMax="100"/></Sensor>)"));
    HubTestScope scope;
    ScriptedInterface* probeInterface = scope.AddScripted(3, QStringLiteral("usb"));
    sensor->SetInterface(probeInterface);
    LvTest::ZEventSpy errors(scope.Hub().HardwareError);
    SizeQueues(*sensor);
    sensor->StartSampling();
    auto blocks = WatchBlocks(*sensor->FindMeasurement(0));
    unsigned char bytes[] = { 7, 200, 201 };
    sensor->ProcessData(bytes, 3, false);
    sensor->ProcessData(bytes, 3, false);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(blocks->Count(), 2);
    sensor->StartSampling();
    sensor->ProcessData(bytes, 3, false);
    EXPECT_EQ(errors.Count(), 2);
}

TEST(TalvoHubSampling, StartSizesQueuesAndStaggersInterferingSensors)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ScriptedInterface* first = scope.AddScripted(13, QStringLiteral("a"));
    std::vector<TalvoSensor*> sensors;
    for (int i = 0; i < 3; ++i) {
        sensors.push_back(Probe(4).release());
        first->PlaceSensor(sensors.back());
        sensors.back()->SetSamplePeriod(0.3);
    }
    sensors.push_back(Probe(0).release());
    first->PlaceSensor(sensors.back());

    EXPECT_EQ(hub.StartSampling(false), 0);
    EXPECT_DOUBLE_EQ(sensors[0]->GetStartTimeOffset(), 0.0);
    EXPECT_DOUBLE_EQ(sensors[1]->GetStartTimeOffset(), 0.1);
    EXPECT_DOUBLE_EQ(sensors[2]->GetStartTimeOffset(), 0.2);
    EXPECT_DOUBLE_EQ(sensors[3]->GetStartTimeOffset(), 0.0);
    TalvoDataQueue& queue = sensors[0]->FindMeasurement(1)->GetMacro()->DataQueue();
    EXPECT_EQ(queue.GetSize(), 16384);
    EXPECT_TRUE(queue.IsFastQueueMode());
    hub.StopSampling(false, false);

    // With a trigger source the queues are rings and the trigger is armed.
    LvTest::ZEventSpy armed(hub.TriggerArmed);
    hub.TriggerState().SetSource(sensors[0]->FindMeasurement(1));
    EXPECT_EQ(hub.StartSampling(false), 0);
    EXPECT_FALSE(queue.IsFastQueueMode());
    EXPECT_EQ(armed.Count(), 1);
    hub.StopSampling(false, false);
    hub.TriggerState().SetSource(nullptr);
}

// The device end of a run: a scripted interface hands raw bytes to the real
// sensor in its data poll; the real hub carries the calibrated points to the
// real repository's sensor measurement and into the run's data set.
TEST(TalvoHubSampling, RawBytesReachTheRunsDataSet)
{
    ZStagingFolder staging;
    ASSERT_TRUE(staging.IsValid());
    staging.Reset();
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ZDataParameterManager::Start();
    ZData::StartRepository();
    {
        ScriptedInterface* device = scope.AddScripted(13, QStringLiteral("probe port"));
        TalvoSensor* sensor = Probe().release();
        device->PlaceSensor(sensor);
        sensor->SetSamplePeriod(0.5);
        sensor->SendSensorAndMeasurementAddedEvents();
        TalvoMeasurement* scaled = sensor->FindMeasurement(2);
        auto* source = dynamic_cast<ZSensorMeasurement*>(
            ZDataRepository::Instance()->GetSensorMeasurement(scaled->GetEUID()));
        ASSERT_NE(source, nullptr);

        std::vector<unsigned char> pending;
        device->mOnPollForData = [&]() {
            sensor->ProcessData(pending.data(), int(pending.size()), false);
            pending.clear();
        };
        const ExperimentUID run(QUuid::createUuid());
        source->StartCollectingData(run, ZData::DataParameter::DataGroup::Run, 1,
            ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
        sensor->StartSampling();
        ASSERT_EQ(hub.StartSampling(false), 0);
        pending = Samples({ 0, 16384, 32768 });
        hub.PollForData();
        pending = Samples({ 8192 });
        hub.PollForData();
        ZDataSet* set = source->GetCurrentDataSet();
        ASSERT_NE(set, nullptr);
        QVector<double> times;
        QVector<double> values;
        for (unsigned int i = 0; i < set->GetDataSizeFullAccess(); ++i) {
            ZDataValue value;
            set->GetIndependentValueAtIndexFullAccess(i, value);
            times.append(value.GetNumber());
            set->GetDataAtIndexFullAccess(i, value);
            values.append(value.GetNumber());
        }
        EXPECT_EQ(times, QVector<double>({ 0.0, 0.5, 1.0, 1.5 }));
        EXPECT_EQ(values, QVector<double>({ 1.0, 21.0, 41.0, 11.0 }));
        LvTest::ZEventSpy flushed(hub.DataBuffersFlushed);
        hub.StopSampling(true, false);
        EXPECT_EQ(flushed.Count(), 1);
        source->StopCollectingData(2.0);
        sensor->RemoveAllMeasurements(false);
    }
    ZData::StopRepository();
    ZDataParameterManager::Stop();
}
