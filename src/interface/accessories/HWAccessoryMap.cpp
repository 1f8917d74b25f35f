#include "interface/accessories/HWAccessoryMap.h"

#include "interface/accessories/HardwareAccessory.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IOutput.h"
#include "interface/outputs/TalvoOutput.h"

namespace HWAccessoryMapNs {

constexpr Drovek::AccessoryDeviceType::Enum kFan = Drovek::AccessoryDeviceType::Enum(1);
constexpr Drovek::AccessoryDeviceType::Enum kMotor = Drovek::AccessoryDeviceType::Enum(4);

bool Referenced(Drovek::IHardwareAsset* asset)
{
    return asset != nullptr && asset->GetReferenceCount() > 0;
}

} // namespace HWAccessoryMapNs

bool IsAssociativeDravinSensor(int sensorID)
{
    return sensorID == 2501 || sensorID == 2502 || sensorID == 2504 || sensorID == 2505 || sensorID == 2082;
}

HWAccessoryMap::~HWAccessoryMap()
{
    while (!isEmpty()) {
        const Drovek::AccessoryDeviceType::Enum type = firstKey();
        Drovek::IHardwareAccessory* accessory = take(type);
        const int kind = type;
        if (kind == 1 || kind == 4)
            delete dynamic_cast<TalvoOutput*>(accessory);
        else if (kind == 2 || kind == 3)
            delete dynamic_cast<HardwareAccessory*>(accessory);
    }
}

TalvoOutput* HWAccessoryMap::GetOutputFromMap(Drovek::AccessoryDeviceType::Enum type) const
{
    if (type != HWAccessoryMapNs::kFan && type != HWAccessoryMapNs::kMotor)
        return nullptr;
    return dynamic_cast<TalvoOutput*>(value(type, nullptr));
}

Drovek::IHardwareAccessory* HWAccessoryMap::RemoveOutputFromMap(Drovek::IOutput* output)
{
    if (output == nullptr)
        return nullptr;
    const int outputType = output->GetOutputDeviceType();
    Drovek::AccessoryDeviceType::Enum type;
    if (outputType == Drovek::OutputDeviceType::CartFan)
        type = HWAccessoryMapNs::kFan;
    else if (outputType == Drovek::OutputDeviceType::CartMotor)
        type = HWAccessoryMapNs::kMotor;
    else
        return nullptr;
    return contains(type) ? take(type) : nullptr;
}

bool HWAccessoryMap::AccessoryHasReferences(Drovek::AccessoryDeviceType::Enum type) const
{
    Drovek::IHardwareAccessory* accessory = value(type, nullptr);
    return accessory != nullptr && HWAccessoryMapNs::Referenced(accessory->GetHardwareAssetInterface());
}

bool HWAccessoryMap::AccessoriesMayBeRemoved(
    Drovek::IInterface* hardwareInterface, Drovek::IOutput* output) const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    const QMap<Drovek::AccessoryDeviceType::Enum, Drovek::IHardwareAccessory*> entries = *this;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        Drovek::IHardwareAccessory* accessory = it.value();
        if (accessory == nullptr)
            continue;
        if (Drovek::IOutput* own = accessory->GetOutputInterface()) {
            if (own == output)
                continue;
            if (HWAccessoryMapNs::Referenced(own->GetHardwareAsset()))
                return false;
            if (hub != nullptr) {
                Drovek::OutputQueryEventArgs args(own);
                hub->CanRemoveOutput.Fire(*hub, args);
                if (!args.mAnswer)
                    return false;
            }
            continue;
        }
        if (HWAccessoryMapNs::Referenced(accessory->GetHardwareAssetInterface()))
            return false;
        if (hub != nullptr) {
            Drovek::AccessoryQueryEventArgs args(hardwareInterface, accessory->GetAccessoryDeviceType());
            hub->CanRemoveAccessory.Fire(*hub, args);
            if (!args.mAnswer)
                return false;
        }
    }
    return true;
}
