#include "hub/HubTestScope.h"

#include "base/application/ZStagingFolder.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <vector>

namespace RecordingEndToEndTestNs {

// A probe whose raw 2-byte counts become 1 + 20 * raw / 16384 in its
// visible "Scaled" measurement.
const char* const sProbe = R"(
<Sensor ID="5000" Name="Test Probe" DefaultRate="20Hz" MaxRate="100000Hz" Model="TP-1">
  <Measurement ID="0" Name="Raw" Type="RawAnalog" DataSize="2" Internal="1"/>
  <Measurement ID="1" Name="Potential" Type="FactoryCal" Inputs="0" Params="0,0,10,20" Visible="1"/>
  <Measurement ID="2" Name="Scaled" Type="LinearConv" Inputs="1" Params="2,1" Visible="1" IsDefaultMeas="1"/>
</Sensor>)";

TalvoSensor* BuildProbe()
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QString::fromLatin1(sProbe)));
    QDomElement element = document.documentElement();
    auto* sensor = new TalvoSensor();
    sensor->BuildFromDatasheet(element);
    return sensor;
}

void AppendRaw(std::vector<unsigned char>& bytes, int raw)
{
    bytes.push_back(static_cast<unsigned char>(raw & 0xFF));
    bytes.push_back(static_cast<unsigned char>(raw >> 8));
}

} // namespace RecordingEndToEndTestNs

// The whole road of a recording: the engine starts the run, the real
// repository collects it and the real hub carries the samples a scripted
// device delivers on each data poll. Ten seconds of device time pass by the
// hub's injected clock; the last samples are still undelivered when the
// recording stops, and must reach the run all the same.
TEST(RecordingEndToEnd, EverySampleTheDeviceSentIsInTheRunInOrderWithItsTime)
{
    ZStagingFolder staging;
    ASSERT_TRUE(staging.IsValid());
    staging.Reset();
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ZDataParameterManager::Start();
    ZData::StartRepository();
    ZExperimentControl* engine = ZExperimentControl::Instance();
    engine->Startup();
    {
        ScriptedInterface* device = scope.AddScripted(13, QStringLiteral("probe port"));
        TalvoSensor* sensor = RecordingEndToEndTestNs::BuildProbe();
        device->PlaceSensor(sensor);
        sensor->SendSensorAndMeasurementAddedEvents();
        auto* source = dynamic_cast<ZSensorMeasurement*>(
            ZDataRepository::Instance()->GetSensorMeasurement(sensor->FindMeasurement(2)->GetEUID()));
        ASSERT_NE(source, nullptr);

        engine->CreateSettings(1, false);
        engine->SetCurrentSettings(1);
        engine->CurrentSettings()->SetCommonSamplingRate(SamplingRate(10.0, ZData::UnitType::Hertz));

        std::vector<unsigned char> pending;
        device->mOnPollForData = [&]() {
            sensor->ProcessData(pending.data(), int(pending.size()), false);
            pending.clear();
        };
        Namespaces::ZNumberedObjectID run;
        ASSERT_TRUE(engine->StartRecording(run));
        EXPECT_EQ(run.GetValue(), 1u);
        ASSERT_TRUE(hub.IsSampling());
        const double period = sensor->GetSamplePeriod(true);
        ASSERT_DOUBLE_EQ(period, 0.1);
        sensor->StartSampling();

        // 100 samples over 10 s, 5 a poll every half second; the last 5 are
        // sent but not yet polled when the recording stops.
        int sent = 0;
        for (int poll = 0; poll < 20; ++poll) {
            for (int i = 0; i < 5; ++i, ++sent)
                RecordingEndToEndTestNs::AppendRaw(pending, sent * 100);
            scope.Advance(500);
            if (poll < 19)
                hub.PollForData();
        }
        engine->StopActivity();
        EXPECT_TRUE(engine->GetIsIdle());
        EXPECT_FALSE(hub.IsSampling());
        EXPECT_EQ(engine->GetRunIDs(), QList<unsigned int>({ 1 }));

        const ExperimentUID runID = ZDataParameterManager::Instance()->GetUniqueRunGroupID(1);
        ZDataSet* set = source->GetDataSet(runID);
        ASSERT_NE(set, nullptr);
        EXPECT_FALSE(set->IsCollectingData());
        ASSERT_EQ(int(set->GetDataSizeFullAccess()), sent);
        for (int i = 0; i < sent; ++i) {
            ZDataValue time;
            ZDataValue value;
            set->GetIndependentValueAtIndexFullAccess(unsigned(i), time);
            set->GetDataAtIndexFullAccess(unsigned(i), value);
            EXPECT_NEAR(time.GetNumber(), i * period, 1e-9) << i;
            EXPECT_NEAR(value.GetNumber(), 1.0 + 20.0 * i * 100 / 16384.0, 1e-9) << i;
        }
        device->mOnPollForData = nullptr;
        sensor->RemoveAllMeasurements(false);
    }
    engine->Shutdown();
    ZData::StopRepository();
    ZDataParameterManager::Stop();
    Namespaces::ZNumberedObjectID::Reset();
}
