#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QString>

namespace Drovek {
class IVideoSensor;
}

namespace ZData {

class IAnalysisObjectInfo;
class IFullReplayDataReadAccess;

// A measurement (type 1009) of one quantity of one object tracked in a
// camera's video: the video analysis engine creates a data set per run and
// writes its values through the set's edit face. Its qualifier is the
// object's name.
class IVideoAnalysisMeasurement : public IDataMeasurement
{
public:
    ~IVideoAnalysisMeasurement() override = default;

    // A new, empty data set of the run (the run's identifier in id; NullSetID
    // when the run has no parameter row). A non-zero interval gives the set
    // regularly spaced independent values.
    virtual void CreateDataSet(ExperimentUID& id, unsigned int runNumber, double interval) = 0;
    virtual void DeleteDataSet(const ExperimentUID& id, bool keepForUndo) = 0;
    virtual void RecoverDataSet(const ExperimentUID& id) = 0;
    // The camera whose video was analysed; may be null.
    virtual void SetVideoSensor(Drovek::IVideoSensor* sensor) = 0;
    virtual Drovek::IVideoSensor* GetVideoSensor() = 0;
    // The analysed object; may be null. Not owned.
    virtual void SetAnalysisObjectInfo(IAnalysisObjectInfo* info) = 0;
    virtual IAnalysisObjectInfo* GetAnalysisObjectInfo() = 0;
    // The object's name; raises the qualifier-name-changed event when it changes.
    virtual void SetDataSourceNameQualifier(const QString& name) = 0;
    // The set's reads that ignore replay, or null.
    virtual IFullReplayDataReadAccess* GetFullReplayDataReadAccess(const ExperimentUID& id) const = 0;
};

} // namespace ZData
