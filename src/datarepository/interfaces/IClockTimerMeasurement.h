#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QString>

namespace ZData {

// A user clock timer: times generated from the computer's clock at a fixed
// sample period, independent of any sensor.
class IClockTimerMeasurement : public IDataMeasurement
{
public:
    ~IClockTimerMeasurement() override = default;

    virtual bool SetSamplePeriod(double period) = 0;
    virtual double GetSamplePeriod() const = 0;
    // A stand-alone data set, only when the timer does not track runs; the
    // new identifier is written to setID. "%1" in the pattern becomes the
    // set's group number.
    virtual void CreateDataSet(ExperimentUID& setID, const QString& pattern) = 0;
    virtual void CreateDataSet(ExperimentUID& setID, const QString& pattern, double endTime) = 0;
};

} // namespace ZData
