#pragma once

#include "base/application/ExperimentUID.h"
#include "base/timers/ZHighResolutionTimer.h"
#include "base/timers/ZTimer.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZBundleReversalRecords.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZInterpolationController.h"
#include "datarepository/bundles/ZOwningList.h"
#include "datarepository/bundles/ZRecoverableDataListener.h"
#include "datarepository/selections/ZSelection.h"

#include <QList>
#include <QVector>

#include <memory>

namespace ZData {
class IIndependentMeasurement;
} // namespace ZData

// The state of a ZDataBundle, apart from its face: only the bundle's own
// source files include this header, so a change here recompiles them alone.
// The bundle owns it; it lives exactly as long as the bundle.
class ZDataBundlePrivate
{
public:
    // ---- Identity, owner and settings ---------------------------------------------------
    ExperimentUID mBundleID;
    ZData::IDataBundleOwner* mOwner = nullptr;
    // Released by its owner; deleted on the repository's next collection.
    bool mReleased = false;
    unsigned int mGenericTokenMode = ZDataBundle::LatestDataSetBit;
    unsigned int mRowExtentMode = 1;
    int mAllInputsTrackingMode = ZDataBundle::TrackingLatest;
    bool mRespondToNewDataSets = true;
    bool mRespondToManualSampling = true;
    bool mRespondToNewCalibrationRunsOnly = false;
    bool mInformationOnly = false;
    bool mStatisticsDisabled = false;
    double mMeasurementResolution = ZData::MaxMeasurementResolution;

    // ---- Inputs ---------------------------------------------------------------------------
    // The position in the list is the input's index.
    ZOwningList<ZDataInput> mInputs;
    // The time input, without an owner of its own.
    std::unique_ptr<ZDataInput> mTimeInput;
    // Not owned: handed back to the repository at destruction.
    QList<ZData::IIndependentMeasurement*> mIndependentMeasurements;
    bool mBatchAddInProgress = false;
    bool mRemovingAllInputs = false;
    bool mConnecting = false;

    // ---- Life cycle -------------------------------------------------------------------------
    bool mBeingDestroyed = false;
    bool mCleanUpDone = false;
    bool mInputsRemoved = false;

    // ---- Framing, preview and recording state -------------------------------------------------
    ZData::FrameMode::Enum mFrameMode = ZData::FrameMode::Off;
    bool mAllFramesComplete = true;
    bool mFrameInProgress = false;
    bool mUsePreviewData = false;
    bool mUserEnteredDataPreview = false;
    unsigned int mPreviewWindowSize = 0;
    // The x/y kind's pre-start mode; 1 clears the pre-start span when
    // recording starts in pre-start mode.
    int mPreStartMode = 0;
    bool mDataAccessDuringReplay = false;
    bool mChangeFromReplayTransition = false;
    bool mPreviewAdaptersReset = false;
    ZData::DataCollectionEventArgs mDataCollectionState;
    QVector<ZDataAddress> mManualSamplingTargets;
    ZDataAddress mCurrentManualSamplingTarget;

    // ---- Alignment ----------------------------------------------------------------------------
    ZData::ZAlignmentMode::Enum mRequestedAlignmentMode = ZData::ZAlignmentMode::Index;
    ZData::ZAlignmentMode::Enum mEffectiveAlignmentMode = ZData::ZAlignmentMode::Index;
    QList<ZDataBundle::AligningTask> mAligningTasks;
    ZTimer mAlignmentTimer { TimerRepeat::Repeating };
    bool mAlignmentTimerSubscribed = false;
    ZHighResolutionTimer mPassStopwatch;
    double mPassTimeBudget = 10.0;
    unsigned int mAlignedRowCount = 0;
    unsigned int mNumberOfTimeAlignedInputs = 0;
    bool mAligningInProgress = false;
    bool mAlignmentPaused = false;
    bool mAlignmentComplete = true;
    unsigned int mLastReportedRow = ZDataBundle::NoRow;
    unsigned int mLastCommonRow = ZDataBundle::NoRow;
    ZDataInput* mAligningInput = nullptr;

    // ---- Interpolation ------------------------------------------------------------------------
    // Created on the first interpolation request.
    std::unique_ptr<ZInterpolationController> mInterpolationController;
    // A controller that asked to be deleted, deleted on the next turn of the
    // event loop (never inside its own timer handler).
    std::unique_ptr<ZInterpolationController> mRetiredInterpolationController;
    ZTimer mRetiredControllerTimer { TimerRepeat::Once };

    // ---- Recoverable data and deferred work ---------------------------------------------------
    // Listeners left behind for undoable deletions and type or unit changes.
    ZOwningList<ZRecoverableDataListener> mRecoverableListeners;
    // Deferred work in the order queued, one task per tick of the task timer.
    ZOwningList<ZDataBundle::BundleTask> mBundleTasks;
    ZTimer mTaskTimer { TimerRepeat::Repeating };
    bool mTaskTimerSubscribed = false;

    // ---- Reversible steps and selections --------------------------------------------------------
    // Newest last.
    QList<ZBundleReversalStep> mDeleteReversalRecords;
    QList<ZBundleReversalStep> mIncludeExcludeReversalRecords;
    ExperimentUID mSelectionScopeID = ZData::NullSelectionID;
    bool mForceSelectionAdapters = false;
    ZSelection mBundleSelection;
};
