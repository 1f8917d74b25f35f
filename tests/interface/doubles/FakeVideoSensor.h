#pragma once

#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QVector>

namespace LvTest {

// A camera's measurement that answers its EUID, name and camera.
class FakeVideoMeasurement final : public Drovek::IVideoMeasurement
{
public:
    QString mName;
    ExperimentUID mEUID;
    Drovek::IVideoSensor* mSensor = nullptr;

    QString GetMeasurementName() const override { return mName; }
    int GetMeasurementID() const override { return 0; }
    ZData::GenericMeasurementType::Enum GetMeasType() const override
    {
        return ZData::GenericMeasurementType::Enum(0);
    }
    ExperimentUID GetEUID() const override { return mEUID; }
    void SetMeasurementName(const QString& name) override { mName = name; }
    Drovek::IVideoSensor* GetSensor() const override { return mSensor; }
    ZData::UnitType::Enum GetUnitType() const override { return ZData::UnitType::Enum(0); }
    bool IsMeasurementAvailable() const override { return true; }
    double GetRegularTimeInterval() const override { return 0; }
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
};

// A camera that keeps its name, on/off state and what a recording sets on
// it; tests set whether it is connected and active, its file extension and
// the sync offset it estimates. Every other operation answers false, 0,
// none or empty and changes nothing.
class FakeVideoSensor final : public Drovek::IVideoSensor
{
public:
    QString mName;
    bool mTurnedOn = true;
    ExperimentUID mEUID;
    bool mConnected = false;
    bool mActive = false;
    bool mPreviewing = false;
    bool mPreTriggering = false;
    int mStartSamplingCalls = 0;
    QString mExtension;
    QString mFileName;
    double mSyncOffset = 0;
    bool mSnapshots = false;
    Drovek::VideoMeasurementCollection mMeasurements;

    QString GetName() const override { return mName; }
    void SetName(const QString& name) override { mName = name; }
    void SetSensorTurnedOn(bool on) override { mTurnedOn = on; }
    bool IsSensorTurnedOn() const override { return mTurnedOn; }
    ExperimentUID GetEUID() const override { return mEUID; }

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    QString GetQualifiedName() const override { return mName; }
    void SetInterface(Drovek::IInterface*) override { }
    int GetSensorID() const override { return 0; }
    bool IsSensorConnected() const override { return mConnected; }
    Drovek::IInterface* Interface() const override { return nullptr; }
    Drovek::VideoMeasurementCollection Measurements() const override { return mMeasurements; }
    void SetSensorAvailable(bool) override { }
    bool IsSensorAvailable() const override { return false; }
    bool IsSensorActive() const override { return mActive; }
    bool CanRemoveSensor() override { return false; }
    bool IsSampling() override { return false; }
    bool StartSampling() override
    {
        ++mStartSamplingCalls;
        return true;
    }
    bool StopSampling() override { return false; }
    QString GetFileName() const override { return mFileName; }
    void SetFileName(QString& fileName) override { mFileName = fileName; }
    QString GetFileExtension() const override { return mExtension; }
    double GetEstimatedSyncOffset() const override { return mSyncOffset; }
    TalvoVideo::IVideoRecorder* GetRecorder() const override { return nullptr; }
    ExperimentUID GetCameraID() const override { return {}; }
    ExperimentUID GetMicrophoneID() const override { return {}; }
    ExperimentUID GetVCompressionID() const override { return {}; }
    bool DoesSnapshots() const override { return mSnapshots; }
    void SetIsPreviewing(bool previewing) override { mPreviewing = previewing; }
    bool IsPreviewing() const override { return mPreviewing; }
    void SetIsPreTriggering(bool preTriggering) override { mPreTriggering = preTriggering; }
    bool IsPreTriggering() const override { return mPreTriggering; }
    bool IsExternal() const override { return false; }
    bool IsVisible() const override { return false; }
    bool HasPreExistingRecorder() const override { return false; }
    bool ConnectRecorder(ExperimentUID&, ExperimentUID&, ExperimentUID&) override { return false; }
    void DisconnectRecorder() override { }
    bool CanChangeSampleRate() const override { return false; }
    QVector<double> GetSamplePeriods() const override { return {}; }
    bool IsKestromSensorCached() const override { return false; }
    double GetSlowestSamplePeriod() override { return 0; }
    double GetFastestSamplePeriod(bool, bool) override { return 0; }
    double GetSamplePeriod(bool) override { return 0; }
    void SetSampleCount(int) override { }
    bool SetSamplePeriod(double) override { return false; }
    void SetSensorConnected(bool) override { }
    bool SupportsCalibration() const override { return false; }
    QByteArray GetCalibration() const override { return {}; }
    bool SetCalibration(QByteArray) override { return false; }
    Drovek::IVideoMeasurement* FindMeasurement(int) override { return nullptr; }
    void RemoveAllMeasurements(bool) override { }
};

} // namespace LvTest
