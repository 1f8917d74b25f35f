#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/api/MeasurementSnapshotType.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QString>

namespace ZData {

// A measurement (type 1010) whose data sets are frozen copies of a computed
// two-column result of a base measurement. The bundle that takes a snapshot
// creates one data set in each of the two measurements that belong together
// and fills both at once; the sets are editable.
class ISnapshotMeasurement : public IDataMeasurement
{
public:
    ~ISnapshotMeasurement() override = default;

    // A new, empty, named data set; a null id is first replaced (in the
    // caller's variable) by a new unique identifier, so that one id can name
    // the set in both measurements of a pair.
    virtual void CreateDataSet(const QString& name, ExperimentUID& id, unsigned int number) = 0;
    // Takes the set out (kept for recovery when keepRecoverable) with its event.
    virtual void DeleteDataSet(const ExperimentUID& id, bool keepRecoverable) = 0;
    // Brings a kept deleted set back with its event.
    virtual void RecoverDataSet(const ExperimentUID& id) = 0;
    virtual MeasurementSnapshotType::Enum GetMeasurementSnapshotType() = 0;
};

} // namespace ZData
