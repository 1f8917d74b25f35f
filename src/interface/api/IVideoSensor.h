#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "interface/api/HardwareCollections.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace TalvoVideo {
class IVideoRecorder;
}

namespace Drovek {

// A camera of the computer taking part in data collection like a sensor: it
// records a video file (or snapshots) while the hub samples. The computer
// interface owns it; others follow it through the hub's video-sensor events.
// Sample periods are seconds.
class IVideoSensor : public ISavable
{
public:
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString GetQualifiedName() const = 0;
    virtual void SetInterface(IInterface* owner) = 0;
    virtual int GetSensorID() const = 0;
    virtual ExperimentUID GetEUID() const = 0;
    virtual bool IsSensorConnected() const = 0;
    virtual IInterface* Interface() const = 0;
    virtual VideoMeasurementCollection Measurements() const = 0;
    virtual void SetSensorAvailable(bool available) = 0;
    virtual bool IsSensorAvailable() const = 0;
    virtual void SetSensorTurnedOn(bool on) = 0;
    virtual bool IsSensorTurnedOn() const = 0;
    // Available and turned on.
    virtual bool IsSensorActive() const = 0;
    // Asks every listener of the hub's can-remove-video-sensor query.
    virtual bool CanRemoveSensor() = 0;
    virtual bool IsSampling() = 0;
    virtual bool StartSampling() = 0;
    virtual bool StopSampling() = 0;
    virtual QString GetFileName() const = 0;
    virtual void SetFileName(QString& fileName) = 0;
    virtual QString GetFileExtension() const = 0;
    // Seconds between the video and the sensor data, estimated at the stop.
    virtual double GetEstimatedSyncOffset() const = 0;
    virtual TalvoVideo::IVideoRecorder* GetRecorder() const = 0;
    virtual ExperimentUID GetCameraID() const = 0;
    virtual ExperimentUID GetMicrophoneID() const = 0;
    virtual ExperimentUID GetVCompressionID() const = 0;
    virtual bool DoesSnapshots() const = 0;
    virtual void SetIsPreviewing(bool previewing) = 0;
    virtual bool IsPreviewing() const = 0;
    virtual void SetIsPreTriggering(bool preTriggering) = 0;
    virtual bool IsPreTriggering() const = 0;
    virtual bool IsExternal() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool HasPreExistingRecorder() const = 0;
    virtual bool ConnectRecorder(
        ExperimentUID& cameraID, ExperimentUID& microphoneID, ExperimentUID& compressorID)
        = 0;
    virtual void DisconnectRecorder() = 0;
    // Always false: a camera's rate is not chosen like a sensor's.
    virtual bool CanChangeSampleRate() const = 0;
    virtual QVector<double> GetSamplePeriods() const = 0;
    // Always false: a camera is not a sensor of the wired family.
    virtual bool IsKestromSensorCached() const = 0;
    virtual double GetSlowestSamplePeriod() = 0;
    virtual double GetFastestSamplePeriod(bool validate, bool frameMode) = 0;
    virtual double GetSamplePeriod(bool actual) = 0;
    virtual void SetSampleCount(int count) = 0;
    virtual bool SetSamplePeriod(double period) = 0;
    virtual void SetSensorConnected(bool connected) = 0;
    virtual bool SupportsCalibration() const = 0;
    virtual QByteArray GetCalibration() const = 0;
    virtual bool SetCalibration(QByteArray calibration) = 0;
    virtual IVideoMeasurement* FindMeasurement(int measurementID) = 0;
    virtual void RemoveAllMeasurements(bool keep) = 0;

protected:
    IVideoSensor() = default;
};

} // namespace Drovek
