#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QString>

namespace ZData {

// A measurement whose kind its creator chooses (storage and data type,
// independent variable, single data set, run tracking); it receives no
// hardware data and its data sets are filled through their edit faces.
class IConfigurableMeasurement : public IDataMeasurement
{
public:
    ~IConfigurableMeasurement() override = default;

    // A null setID is replaced by a new unique identifier.
    virtual void CreateDataSet(ExperimentUID& setID) = 0;
    // The data set of that run (its identifier is the run's); setID is
    // NullSetID when none was made.
    virtual void CreateDataSet(ExperimentUID& setID, unsigned int runNumber) = 0;
    // "%1" in the name becomes the number.
    virtual void CreateDataSet(ExperimentUID& setID, const QString& name, unsigned int number) = 0;
    virtual void DeleteDataSet(const ExperimentUID& setID, bool keepRecoverable) = 0;
    virtual void RecoverDataSet(const ExperimentUID& setID) = 0;
};

} // namespace ZData
