#pragma once

#include "base/application/ExperimentUID.h"
#include "base/datetime/ZDateTime.h"
#include "base/timers/ZTimer.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/statistics/ZDataStats.h"

#include <QList>
#include <QReadWriteLock>
#include <QString>

#include <memory>

class IDataSetContainer;
class ZDataSegment;

namespace Drovek {
class IDataStreamProvider;
}

namespace ZData {
class IDataParameterControl;
class IDataReplayControl;
} // namespace ZData

// The state of a data set. Only the data set's own files (and its kinds and
// test probes that look at the segments) include this header; everyone
// else uses the set's operations.
class ZDataSetPrivate
{
public:
    // A keep of preview data asked for before the data to keep arrived.
    struct PendingKeepRequest
    {
        double mStartTime = 0.0;
        double mLeadTime = 0.0;
        double mDeferredStopTime = 0.0;
    };

    ExperimentUID mID;
    unsigned int mGroupNumber = 0;
    ZData::DataParameter::DataGroup::Enum mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    // The segments in index order, owned by the set. The completed-frame
    // segment is one of them, or (while double buffering) owned beside them.
    QList<ZDataSegment*> mSegments;
    ZDataSegment* mAppendSegment = nullptr;
    ZDataSegment* mCompletedFrameSegment = nullptr;
    // Not owned: the source that holds the set.
    IDataSetContainer* mContainer = nullptr;
    ZData::IndependentVariableType::Enum mIndependentVariableType = ZData::IndependentVariableType::None;
    double mTimeZeroOffset = 0.0;
    double mStopTime = ZData::MaxTimeValue;
    bool mStopTimeNotified = false;
    QString mName;
    // Null until the set is given or asked for a symbol.
    std::unique_ptr<ZDataSymbol> mSymbol;
    bool mReadOnly = false;
    bool mCollecting = false;
    bool mUpdating = false;
    // Not owned: the hub's stream while the set is connected.
    Drovek::IDataStreamProvider* mProvider = nullptr;
    // Expired once the provider is gone, which it may be before the set.
    std::weak_ptr<const void> mProviderLifetime;
    ZDataValue mDefaultDataValue;
    bool mReplaying = false;
    ZDataValue mReplayTime;
    unsigned int mReplayDataSize = 0;
    // Not owned: the replay control while replaying.
    ZData::IDataReplayControl* mReplayControl = nullptr;
    ZDataValue mKeptPreviewValue;
    ZDataValue mLastKeptIndependentValue;
    bool mPreviewMode = false;
    ZTimer mPreviewDeletionTimer { TimerRepeat::Repeating };
    std::unique_ptr<PendingKeepRequest> mPendingKeepRequest;
    // Statistics read from a "Statistics" child of an older file; null otherwise.
    std::unique_ptr<ZDataStats> mStatistics;
    // Guards the segments: reads hold it for reading, changes for writing.
    QReadWriteLock mLock { QReadWriteLock::Recursive };
    bool mInFrame = false;
    quint64 mFrameCounter = 0;
    bool mResetIntervalOnNextData = false;
    bool mDataHasBeenDeleted = false;
    // The undo records, oldest first.
    ZDataSet::TransactionStack mTransactionRecords;
    double mZeroOffsetValue = 0.0;
    ZDateTime mStartTimeToUse;
    unsigned int mDataFilterMode = 0;
    QList<unsigned int> mDataFilter;
    // The run-parameter control whose run-name event this set follows.
    ZData::IDataParameterControl* mRunNameSource = nullptr;
};
