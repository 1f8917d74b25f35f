#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "base/events/ZNullTypelist.h"
#include "datacommon/enums/ZRecordingEnums.h"

class ZDataInput;

namespace ZData {
class IDataBundle;
}

// The alignment of a bundle was reset; carries the interval, in the aligning
// input's independent unit, that rows are now aligned at.
class ZAlignmentResetEventArgs : public ZEventArgs
{
public:
    explicit ZAlignmentResetEventArgs(double interval)
        : mCurrentAligningInterval(interval)
    { }
    double mCurrentAligningInterval;
};

// A narrow view of a bundle for the frame control and the nearest-point
// search: identity, inputs, aligning interval and frame mode. Every bundle
// offers it; holders never delete a bundle through it.
class IBundleDetail
{
public:
    virtual ExperimentUID GetBundleID() const = 0;
    virtual unsigned int GetNumberOfInputs() const = 0;
    // Null for an index out of range.
    virtual ZDataInput* GetInput(unsigned int index) const = 0;
    virtual double GetCurrentAligningInterval() = 0;
    // 0 when unknown.
    virtual double GetAligningSampleRate() = 0;
    // The kind code (the same number as the consumer interface answers).
    virtual unsigned int GetBundleType() const = 0;
    virtual void SetFrameMode(ZData::FrameMode::Enum mode) = 0;
    virtual ZData::FrameMode::Enum GetFrameMode() const = 0;
    // The kind's consumer interface.
    virtual ZData::IDataBundle* GetIDataBundleInterface() = 0;

    ZEvent<IBundleDetail&, ZAlignmentResetEventArgs&> AlignmentResetEvent;
    ZEvent<IBundleDetail&, ZNullTypelist> BundleDeletedEvent;

protected:
    IBundleDetail() = default;
    IBundleDetail(const IBundleDetail&) = delete;
    IBundleDetail& operator=(const IBundleDetail&) = delete;
    virtual ~IBundleDetail() = default;
};
