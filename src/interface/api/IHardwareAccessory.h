#pragma once

#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"

namespace Drovek {

// An attachment a wireless device detects by type: a plain accessory, or
// the output an accessory brings. Counts the references users hold to it.
class IHardwareAccessory
{
public:
    virtual ~IHardwareAccessory() = default;

    virtual AccessoryDeviceType::Enum GetAccessoryDeviceType() const = 0;
    virtual IHardwareAsset* GetHardwareAssetInterface() = 0;
    // None for a plain accessory.
    virtual IOutput* GetOutputInterface() = 0;
    virtual IInterface* GetAccessoryOwner() const = 0;
    virtual bool IsAccessoryConnected() const = 0;
    virtual unsigned int AddReference() = 0;
    virtual unsigned int RemoveReference() = 0;
    virtual unsigned int GetReferenceCount() = 0;

protected:
    IHardwareAccessory() = default;
};

} // namespace Drovek
