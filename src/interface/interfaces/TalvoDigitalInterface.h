#pragma once

#include "interface/api/IDigitalInterface.h"

#include <QMap>
#include <QString>

#include <memory>

class QDomElement;
class TalvoMeasurement;
class TalvoSensor;
struct DigitalEventRecord;

// The hub's one digital-timer interface: the sink of every digital event an
// interface reads, which it hands to the sensor on the event's port and to
// its custom-timer sensor; the owner of the user's custom timers (the
// measurements of that sensor, ID 21000) with their save and open; and the
// answers about digital ports and photogates across the hub. No device of
// its own. Main thread only.
class TalvoDigitalInterface final : public Drovek::IDigitalInterface
{
public:
    static constexpr int sCustomTimerSensorID = 21000;

    TalvoDigitalInterface();
    ~TalvoDigitalInterface() override;
    TalvoDigitalInterface(const TalvoDigitalInterface&) = delete;
    TalvoDigitalInterface& operator=(const TalvoDigitalInterface&) = delete;

    // Drovek::IDigitalInterface.
    Drovek::SensorCollection GetUserTimers() override;
    Drovek::CustomTimerCollection GetCustomTimers() override;
    Drovek::ICustomTimer* CreateCustomTimer(const QString& name) override;
    bool RemoveCustomTimer(Drovek::ICustomTimer* timer, bool keep) override;
    bool RestoreCustomTimer(Drovek::ICustomTimer* timer) override;
    bool DeleteRemovedCustomTimer(Drovek::ICustomTimer* timer) override;
    Drovek::InterfaceChannelCollection GetAllDigitalChannels() override;
    bool AllProbesBelongToDevice(Drovek::IInterface* device, Drovek::ISensor* sensor) override;
    bool HasPhotogates() override;
    int NumPhotogates() override;
    int NumInterfacePhotogates(Drovek::IInterface* hardwareInterface, bool includeAdapterInputs) override;

    // Hands the event to the sensor on its port, then to the custom-timer
    // sensor; true.
    bool ProcessData(DigitalEventRecord& record);
    // Creates the custom-timer sensor; false when none could be built.
    bool CreateCustomTimer(bool raiseEvent);
    TalvoSensor* GetCustomTimerSensor() const { return mCustomTimerSensor.get(); }
    bool ConstructIndexToChannelMap(QMap<int, Drovek::IInterfaceChannel*>& map);
    // Marks each custom timer valid while every port it uses is plugged and
    // connected, raising measurement-added or -removed for each.
    void UpdateCustomTimerMeasurementValidity();
    bool IsChannelUsedByCustomTimer(Drovek::IInterfaceChannel* channel);

    // The "Interface" element of type 15 (the hub creates it).
    bool Save(QDomElement& interfaceElement);
    bool SaveMeasurementEvents(TalvoMeasurement* measurement, QDomElement& measurementElement);
    bool Open(QDomElement& interfaceElement);
    bool OpenMeasurementEvents(TalvoMeasurement* measurement, QDomElement& measurementElement,
        const QMap<int, Drovek::IInterfaceChannel*>& channels);

private:
    void ForgetTimerOnChannels(Drovek::ICustomTimer* timer);
    void ReleaseCustomTimerSensor();

    std::unique_ptr<TalvoSensor> mCustomTimerSensor;
};
