#pragma once

#include "interface/api/IHardwareAccessory.h"
#include "interface/api/IHardwareAsset.h"

// A plain attachment of a wireless device (no output of its own), with the
// count of the references its users hold. Owned by its interface's
// accessory map.
class HardwareAccessory final : public Drovek::IHardwareAccessory, public Drovek::IHardwareAsset
{
public:
    HardwareAccessory(Drovek::IInterface* owner, Drovek::AccessoryDeviceType::Enum type);

    void SetConnected(bool connected) { mConnected = connected; }

    Drovek::AccessoryDeviceType::Enum GetAccessoryDeviceType() const override { return mType; }
    Drovek::IHardwareAsset* GetHardwareAssetInterface() override { return this; }
    Drovek::IOutput* GetOutputInterface() override { return nullptr; }
    Drovek::IInterface* GetAccessoryOwner() const override { return mOwner; }
    bool IsAccessoryConnected() const override { return mConnected; }
    // One count for both bases; it never goes below 0.
    unsigned int AddReference() override;
    unsigned int RemoveReference() override;
    unsigned int GetReferenceCount() override { return mReferenceCount; }

private:
    Drovek::IInterface* mOwner;
    Drovek::AccessoryDeviceType::Enum mType;
    unsigned int mReferenceCount = 0;
    bool mConnected = false;
};
