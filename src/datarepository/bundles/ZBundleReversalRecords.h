#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/tokens/ZDataToken.h"

#include <QVector>

// One data-set transaction a bundle step made on one input's data: the
// input's data token (so the step can be reversed through whichever input
// shows that data later, even after inputs were added or reordered), the
// transaction ID the data set returned, a second ID (the selection
// adjustment of a deletion; null for exclusion and inclusion) and the
// result of its reversal (NoError until reversed).
struct ZDataSetTransactionReversalRec
{
    ZDataToken mDataToken;
    ExperimentUID mTransactionID;
    ExperimentUID mSecondaryID;
    ZData::DataError::Enum mResult = ZData::DataError::NoError;
};

// One undoable bundle step (a batch deletion, or an exclusion or inclusion
// over several inputs): the step's own ID and its transactions in the
// order they were made.
struct ZBundleReversalStep
{
    ExperimentUID mStepID;
    QVector<ZDataSetTransactionReversalRec> mRecords;
};
