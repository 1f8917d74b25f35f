#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/values/ZPhysicalQuantity.h"

#include <QList>
#include <QVector>

// The statistics a bundle input reports for the data it reads, as tables,
// meters, digits and histogram displays read them. The statistics list holds
// one quantity per ZData::StatisticType (entry 0 the minimum, 1 the maximum);
// an entry counts only while it IsValid.
struct ZStatisticsInfo
{
    // Nothing computed yet: the minimum at the largest finite double, the
    // maximum at its negative, the rest 0, all unitless and not valid.
    ZStatisticsInfo();

    bool mComplete = false;
    // Copied by the reporting input from the data set and bundle it reads.
    bool mCollecting = false;
    bool mReplaying = false;
    int mPercentComplete = 0;
    // The position of the reporting input in its bundle.
    int mInput = 0;
    ExperimentUID mDataSetID;
    // A histogram's most probable values (centres of the fullest bins).
    QVector<double> mModes;
    QList<ZPhysicalQuantity> mStatistics;
};
