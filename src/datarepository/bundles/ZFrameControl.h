#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/timers/ZTimer.h"
#include "datacommon/enums/ZRecordingEnums.h"

#include <QList>
#include <QMap>

class IBundleDetail;
class SoftTriggerAdapter;
class ZAlignmentResetEventArgs;
class ZDataInput;
class ZFrameAdapter;
class ZTimerElapsedEventArgs;

namespace Conditions {
class ICondition;
class ZConditionTriggeredEventArgs;
} // namespace Conditions

namespace ZData {
class IDataBundle;
class IDataRead;
} // namespace ZData

// Triggered framing over a set of linked bundles, in the manner of an
// oscilloscope. A soft trigger in one input of one linked bundle watches the
// values for a condition; when it fires, a frame adapter in every eligible
// input of every linked bundle (connected to run data) shows the data from
// the pre-trigger amount before the trigger to the post-trigger amount after
// it. Once every frame is complete, the soft trigger is armed again and
// FrameCompleteEvent is raised on the next turn of the event loop.
//
// The adapters live in the inputs' chains: the chains own them, and the
// control forgets an adapter that is deleted with its chain. The condition
// is not owned and must outlive its use as trigger. Main thread only.
class ZFrameControl : public ZEventHandlerHost
{
public:
    static constexpr unsigned int NoInput = 0xFFFFFFFFu;

    // Active, without bundles or trigger; pre 0 and post 10; frame mode off.
    ZFrameControl();
    // Stops the timer and removes every linked bundle.
    ~ZFrameControl() override;
    ZFrameControl(const ZFrameControl&) = delete;
    ZFrameControl& operator=(const ZFrameControl&) = delete;

    // Every frame adapter completed its frame.
    ZEvent<ZFrameControl&, ZNullTypelist> FrameCompleteEvent;

    // Off removes every frame adapter and the soft trigger but keeps the
    // recorded trigger; on rebuilds both from it (only when the trigger
    // bundle is linked and an input and a condition are recorded).
    void SetActive(bool active);
    bool IsActive() const { return mActive; }

    // ---- Linked bundles ----------------------------------------------------------
    // Null and already linked bundles are ignored. A linked bundle takes the
    // control's frame mode and, while the control is active, frame adapters.
    void AddLinkedBundle(IBundleDetail* bundle);
    // The same through the repository's detail view of the bundle; a bundle
    // the repository does not hold (or no repository) is ignored.
    void AddLinkedBundle(ZData::IDataBundle* bundle);
    // Only for a linked bundle: its frame adapters (and the soft trigger,
    // when it holds the trigger) go, its frame mode returns to off.
    void RemoveLinkedBundle(ZData::IDataBundle* bundle);
    void RemoveLinkedBundle(IBundleDetail* bundle);
    void RemoveAllLinkedBundles();
    bool IsLinked(const IBundleDetail* bundle) const;
    // Clears the list and fills it with every linked bundle's consumer interface.
    void GetLinkedBundleList(QList<ZData::IDataBundle*>& bundles) const;

    // ---- Trigger ----------------------------------------------------------------------
    // Records the linked bundle's input and the condition as trigger (a
    // bundle that is not linked is ignored) and, while active, puts an armed
    // soft trigger into that input. A trigger set before is taken out first.
    void SetTrigger(ZData::IDataBundle* bundle, unsigned int input, Conditions::ICondition& condition);
    // Replaces the input's soft trigger (and the control's) with a new armed
    // one for the condition; null for a null input.
    SoftTriggerAdapter* SetTrigger(ZDataInput* input, Conditions::ICondition& condition);
    // Takes the soft trigger out and forgets the recorded trigger.
    void ClearTrigger();
    // Takes the input's soft trigger out of its chain and deletes it.
    void ClearTrigger(ZDataInput* input);
    SoftTriggerAdapter* GetSoftTrigger() const { return mSoftTrigger; }
    const ExperimentUID& GetTriggerBundleID() const { return mTriggerBundle; }
    unsigned int GetTriggerInput() const { return mTriggerInput; }
    Conditions::ICondition* GetTriggerCondition() const { return mTriggerCondition; }

    // ---- Frame settings ----------------------------------------------------------------
    // Passed to every linked bundle when it changes.
    void SetFrameMode(ZData::FrameMode::Enum mode);
    ZData::FrameMode::Enum GetFrameMode() const { return mFrameMode; }
    // Amounts in independent-variable units; clears the size in points.
    void SetFrameSize(double pre, double post);
    // A frame of that many points after the trigger (none before), at the
    // trigger bundle's aligning interval, kept up to date as its alignment
    // resets. 0 leaves the amounts as they are.
    void SetFrameSize(unsigned int points);
    // With a size in points and a soft trigger: pre 0, post the points at
    // that interval (1.0 when it is not above 0).
    void UpdatePrePostDataAmount(double interval);
    double GetPreTriggerAmount() const { return mPreTrigger; }
    double GetPostTriggerAmount() const { return mPostTrigger; }
    unsigned int GetFrameSizeInPoints() const { return mFrameSizeInPoints; }

    // ---- Frame adapters ------------------------------------------------------------------
    void AddAllBundleFrameAdapters();
    void RemoveAllBundleFrameAdapters();
    // A frame adapter in each input connected to run data (an input that
    // has one only takes the frame size), relative to the trigger for time
    // and index inputs.
    void AddBundleFrameAdapters(IBundleDetail& bundle);
    void RemoveBundleFrameAdapters(IBundleDetail& bundle);
    // Gives every frame adapter the current amounts.
    void UpdateFrameAdapters();
    const QList<ZFrameAdapter*>& GetFrameAdapters() const { return mFrameAdapters; }
    // The frames are complete and the completion waits for the event loop.
    bool IsFrameCompletionPending() const { return mCompletionTimer.IsRunning(); }

private:
    IBundleDetail* FindLinkedBundle(const ExperimentUID& id) const;
    IBundleDetail* FindLinkedBundle(const ZData::IDataBundle* bundle) const;
    void SubscribeToAlignmentReset(IBundleDetail& bundle);
    void UnsubscribeFromAlignmentReset(IBundleDetail& bundle);
    // Takes the control's soft trigger out of its chain and deletes it; the
    // recorded trigger stays.
    void RemoveSoftTrigger();
    void ForgetTrigger();
    void DropFrameAdapter(ZFrameAdapter* adapter);

    void OnBundleDeleted(IBundleDetail& bundle);
    void OnBundleAlignmentReset(IBundleDetail& bundle, ZAlignmentResetEventArgs& args);
    void OnTriggered(Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args);
    void OnFrameEnd(ZData::IDataRead& sender);
    void OnFrameCompletionTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnFrameAdapterDeleted(ZFrameAdapter& adapter);
    void OnSoftTriggerAdapterDeleted(SoftTriggerAdapter& adapter);

    bool mActive = true;
    // Owned by the trigger input's chain.
    SoftTriggerAdapter* mSoftTrigger = nullptr;
    QMap<ExperimentUID, IBundleDetail*> mLinkedBundles;
    // Owned by their inputs' chains.
    QList<ZFrameAdapter*> mFrameAdapters;
    ExperimentUID mTriggerBundle;
    unsigned int mTriggerInput = NoInput;
    Conditions::ICondition* mTriggerCondition = nullptr;
    double mPreTrigger = 0.0;
    double mPostTrigger = 10.0;
    unsigned int mFrameSizeInPoints = 0;
    ZData::FrameMode::Enum mFrameMode = ZData::FrameMode::Off;
    // Frames were started by a trigger and have not all completed yet: the
    // completion is signalled once per trigger.
    bool mFramesPending = false;
    ZTimer mCompletionTimer { TimerRepeat::Once };
};
