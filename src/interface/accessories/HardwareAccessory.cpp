#include "interface/accessories/HardwareAccessory.h"

HardwareAccessory::HardwareAccessory(Drovek::IInterface* owner, Drovek::AccessoryDeviceType::Enum type)
    : mOwner(owner)
    , mType(type)
{ }

unsigned int HardwareAccessory::AddReference()
{
    return ++mReferenceCount;
}

unsigned int HardwareAccessory::RemoveReference()
{
    if (mReferenceCount == 0)
        return 0;
    return --mReferenceCount;
}
