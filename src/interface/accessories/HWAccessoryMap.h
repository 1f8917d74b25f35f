#pragma once

#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"

#include <QMap>

class TalvoOutput;

// True for the sensor IDs of the programmable control device whose sensors
// go together with it.
bool IsAssociativeDravinSensor(int sensorID);

// The accessories a wireless interface has now, by accessory type: for the
// fan (1) and the motor (4) the accessory's output, for the others a
// HardwareAccessory. The map owns what it holds and frees it when it is
// destroyed; an entry taken out belongs to the caller.
class HWAccessoryMap : public QMap<Drovek::AccessoryDeviceType::Enum, Drovek::IHardwareAccessory*>
{
public:
    HWAccessoryMap() = default;
    ~HWAccessoryMap();
    HWAccessoryMap(const HWAccessoryMap&) = delete;
    HWAccessoryMap& operator=(const HWAccessoryMap&) = delete;

    // The output of the fan or motor accessory; none for other types.
    TalvoOutput* GetOutputFromMap(Drovek::AccessoryDeviceType::Enum type) const;
    // Takes the fan's or motor's entry out for its output; not deleted.
    Drovek::IHardwareAccessory* RemoveOutputFromMap(Drovek::IOutput* output);
    bool AccessoryHasReferences(Drovek::AccessoryDeviceType::Enum type) const;
    // False when an accessory or output is still referred to or a listener
    // of the hub's removal queries says no; output itself is skipped.
    bool AccessoriesMayBeRemoved(Drovek::IInterface* hardwareInterface, Drovek::IOutput* output) const;
};
