#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/values/SamplingRate.h"
#include "experimentcontrol/api/ISensorSettings.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace ExperimentControls {
class ZExperimentControlEventArgs;
}

// What one settings set decides for one sensor: its chosen sampling rate,
// the rates of the standard table that the sensor allows (kept in step with
// the current recording mode), and the sensors of the same set whose rates
// the hardware ties to this one's (not owned, kept symmetric: when A relates
// to B, B relates to A). Owned by its settings set; the sensor belongs to the
// hub and is not owned. Main thread only.
class QDomElement;

class ZSensorSettings : public ExperimentControls::ISensorSettings, public ZEventHandlerHost
{
public:
    ZSensorSettings(unsigned int settingsID, Drovek::ISensorInfo* sensor);
    // Takes the source's rates, sensor, flag and id; no relations.
    ZSensorSettings(const ZSensorSettings& source);
    ZSensorSettings& operator=(const ZSensorSettings&) = delete;
    // Unsubscribes and takes itself out of every related object's map.
    ~ZSensorSettings() override;

    bool GetIsConnected() const override;
    SamplingRate GetSamplingRate() const override;
    void SetSamplingRate(SamplingRate rate, bool flag) override;
    bool GetCanZeroSensor() const override;
    bool ZeroSensor() override;
    QVector<SamplingRate>& GetValidSamplingRates() override;
    bool CanChangeSamplingRate() const override;
    void IncreaseSamplingRate() override;
    void DecreaseSamplingRate() override;
    bool CanIncreaseSamplingRate() override;
    bool CanDecreaseSamplingRate() override;
    bool TruncateSamplingRate(SamplingRate& rate) override;
    Drovek::ISensorInfo* GetSensorinfo() override;
    QString toString() const override;

    virtual void SetIsConnected(bool connected);

    // A new object for the settings id, owned by the caller.
    ZSensorSettings* Clone(unsigned int settingsID) const;
    // The rates and the sensor's id as attributes of a "SensorSettings"
    // element; opening reads the rates (the id chose the sensor).
    void Save(QDomElement& element);
    void Open(QDomElement& element);
    unsigned int GetSettingsID() const { return mSettingsID; }
    // The sensor's identifier (null without a sensor).
    ExperimentUID GetSensorID() const;

    // The subscription to the engine's settings-changed event.
    void HookEventHandlers();
    void UnhookEventHandlers();
    void UpdateValidSamplingRates();
    // Clamps the rate to the sensor and stores it; with toHardware it is
    // first given to the hub's sensor, which may round it. No events.
    void InternalSetSamplingRate(const SamplingRate& rate, bool toHardware);

    void AddRelatedSensor(ZSensorSettings* other);
    void RemoveRelatedSensor(ZSensorSettings* other);
    void RemoveRelatedSensors();
    bool AreSensorsRelated(ZSensorSettings* other);
    const QMap<ExperimentUID, ZSensorSettings*>& GetRelatedSensors() const { return mRelatedSensors; }

    void OnCurrentExperimentSettingsChanged(ExperimentControls::IExperimentControl& engine,
        ExperimentControls::ZExperimentControlEventArgs& args);

private:
    // The hub's sensor of this object's identifier, or null.
    Drovek::ISensorInfo* HubSensor() const;
    // Steps the rate through the valid rates; true when it moved in the
    // direction asked.
    bool CanStep(bool faster);
    void Step(bool faster);

    bool mConnected = false;
    SamplingRate mSamplingRate;
    SamplingRate mTrueSamplingRate { 0.0, ZData::UnitType::NoUnit };
    QVector<SamplingRate> mValidSamplingRates;
    Drovek::ISensorInfo* mSensor;
    unsigned int mSettingsID;
    QMap<ExperimentUID, ZSensorSettings*> mRelatedSensors;
    int mRateGuard = 0;
};
