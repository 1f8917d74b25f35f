#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QVector>
#include <QtGlobal>

// One piece of recalculation work for a calculation thread: an action over an
// inclusive range of indices, and, once computed, the points it produced.
// Copied into and out of the thread's queues.
class ZCalculationWorkOrder
{
public:
    // The farthest a merge may push a queued order's end past its start.
    static constexpr unsigned int sMaxMergedSpan = 499999;

    ZCalculationWorkOrder() = default;
    ZCalculationWorkOrder(ZData::DataValueChangeAction::Enum action, unsigned int start, unsigned int end,
        bool realigning, bool timerMode);

    // Takes other's range into this (the newest queued) order when both are
    // of the same kind and their ranges meet; answers whether it did. Deleted
    // orders are never merged.
    bool MergeWorkOrderIfPossible(const ZCalculationWorkOrder& other);

    // Made while the calculation bundle was realigning; survives merges.
    bool mRealigning = false;
    bool mTimerMode = false;
    // The expression gave one value for the whole data set.
    bool mSingleValue = false;
    ZData::DataValueChangeAction::Enum mAction = ZData::DataValueChangeAction::Undefined;
    ZData::ZDataIndex mStartIndex = 0;
    ZData::ZDataIndex mEndIndex = 0;
    QVector<ZDataValue> mIndependentValues;
    QVector<ZDataValue> mDependentValues;
    // Order of making, counted per thread (a merge keeps the newer number):
    // an edit of the target data set made after an order was made wins over
    // that order's results.
    quint64 mSequence = 0;
};
