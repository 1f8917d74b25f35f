#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

// The link of an input's chain that shows one frame of live data: from a set
// amount before a trigger to a set amount after it, in the independent
// variable's units. The frame control activates it with the trigger's
// independent value; from then on reads see only the frame's points (index 0
// is the frame's first point) and, when made relative to the trigger, with
// the trigger value taken off. Arriving changes are passed on shifted into
// the frame; once data reach the frame's last point the frame is complete and
// the frame-end event goes downstream. Reads are refused until the first
// activation; a completed frame stays readable until the next one starts.
//
// The frame indexes are looked up upstream only at activation and when the
// frame size changes, not as data arrive. Made, inserted, removed and deleted
// by the frame control on the main thread.
class ZFrameAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int Rank = 46;
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    // Unlinked and never activated; relative makes reads relative to the trigger.
    explicit ZFrameAdapter(bool relativeToTrigger);
    // Raises Deleted (when somebody listens) before the link goes away.
    ~ZFrameAdapter() override;

    // A new frame around the trigger value: indexes looked up, frame in
    // progress, frame-begin event raised.
    void Activate(double trigger);
    // Ends the frame in progress and raises the frame-end event.
    void Reset();
    // Back to never activated: reads refused, indexes and values cleared.
    void ReInitializeFrameAdapter();
    // Stores the amounts before and after the trigger and looks the indexes
    // up again; a frame that then holds points is announced as modified.
    void SetFrameSize(double pre, double post);
    // Frame start and end from the trigger value and the amounts, and the
    // upstream indexes of the first point at or after the start and the last
    // point at or before the end. Nothing without an upstream neighbour.
    void Update();
    // The frame's upstream indexes (NoIndex when not known).
    void GetFrameIndexes(unsigned int& first, unsigned int& last) const;

    double GetTriggerValue() const { return mTriggerValue; }
    double GetFrameStart() const { return mFrameStart; }
    double GetFrameEnd() const { return mFrameEnd; }
    double GetPreTrigger() const { return mPre; }
    double GetPostTrigger() const { return mPost; }
    bool IsFrameInProgress() const { return mFrameInProgress; }
    bool IsActivated() const { return mActivated; }
    bool IsRelativeToTrigger() const { return mRelativeToTrigger; }

    // ---- Reads through the frame (InvalidIndex before the first activation) --
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    // The frame's point count: 0 before activation and while the frame holds
    // no upstream point yet.
    unsigned int GetDataSize() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // InvalidValue before activation or outside the frame's start and end;
    // the index found is counted from the frame's first point.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    // The newest point of the frame.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    // As the data reads, never made relative.
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // Texts and evaluation are not offered: InvalidOperation.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;

    // While a frame is in progress: passes the part of the change that lies
    // in the frame on, counted from the frame's first point, and completes
    // the frame when data reach its last point.
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;

    // ---- What the adapter says about itself ---------------------------------
    // Never copied into an input's error inputs: null.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    // Type 1011, the rank as code, parameters 0.0 and 0.0.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override;
    unsigned int GetAdapterParameterCount() override;
    bool PreservesDataInterval() override;

    // Raised by the destructor so that whoever keeps a pointer forgets it.
    ZEvent<ZFrameAdapter&, ZNullTypelist> Deleted;

private:
    // The upstream index of frame index i, or NoIndex when it lies outside
    // the frame or the frame has no first point.
    unsigned int UpstreamIndex(unsigned int index) const;
    // Takes the trigger value off a usable number when reads are relative.
    void MakeRelative(ZDataValue& value) const;

    bool mFrameInProgress = false;
    unsigned int mFirstIndex = NoIndex;
    unsigned int mLastIndex = NoIndex;
    double mTriggerValue = 0.0;
    double mFrameStart = 0.0;
    double mFrameEnd = 0.0;
    double mPre = 0.0;
    double mPost = 0.0;
    bool mActivated = false;
    bool mRelativeToTrigger;
};
