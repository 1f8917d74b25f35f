#pragma once

class ZDataSegment;

// What a segment knows of the data set that made it. The data set implements
// it; a segment keeps a pointer to its owner but never owns it.
class ZDataSegmentOwner
{
public:
    virtual ~ZDataSegmentOwner() = default;

    // A segment that shares its storages with this owner's segment is gone.
    virtual void NotifyLinkedSegmentDeleted(ZDataSegment& segment) = 0;
};
