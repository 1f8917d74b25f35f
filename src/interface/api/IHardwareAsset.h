#pragma once

namespace Drovek {

// A reference count shared by hardware objects that several users hold
// (sensors, interfaces, outputs, accessories). A referenced object is not
// removed. Each operation answers the new count; the count never goes below 0.
class IHardwareAsset
{
public:
    virtual ~IHardwareAsset() = default;

    virtual unsigned int AddReference() = 0;
    virtual unsigned int RemoveReference() = 0;
    virtual unsigned int GetReferenceCount() = 0;
};

} // namespace Drovek
