#pragma once

#include "base/events/ZEventArgs.h"
#include "datarepository/api/IRepository.h"

#include <QVector>

namespace ExperimentControls {

// The manual sampling targets before and after a change.
class ZActiveManualTargetsEventArgs : public ZEventArgs
{
public:
    ZActiveManualTargetsEventArgs(
        const QVector<ZDataAddress>& oldTargets, const QVector<ZDataAddress>& newTargets)
        : mOldTargets(oldTargets)
        , mNewTargets(newTargets)
    { }

    QVector<ZDataAddress> mOldTargets;
    QVector<ZDataAddress> mNewTargets;
};

} // namespace ExperimentControls
