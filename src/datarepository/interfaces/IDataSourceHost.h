#pragma once

#include "base/application/ExperimentUID.h"

#include <QString>
#include <QVector>

class ZDataSource;

namespace ZData {

// What the data sources ask of the repository that holds them, beyond the
// repository's public interface. The repository implements it and registers
// itself in sInstance while it exists, so sources reach it without
// depending on the repository's class.
class IDataSourceHost
{
public:
    virtual ~IDataSourceHost() = default;

    // The names of the cross-run mean and standard-deviation data sets.
    virtual QString GetCrossRunName() const = 0;
    virtual QString GetCrossRunStandardDeviationName() const = 0;
    // A storage could not grow; reported once per collection.
    virtual void NotifyDataStorageOverflow() = 0;
    // Appends the run numbers of every sensor measurement that the list
    // does not hold yet.
    virtual void GetListOfRunsForSensorMeasurements(QVector<unsigned int>& runs) = 0;
    // Makes the run's parameter set for the hub's sensors.
    virtual void PrepareNewRunParameters(const ExperimentUID& run, unsigned int number, QString name) = 0;
    // A measurement received the run's stop time.
    virtual void NotifyReceivedStopTime(ZDataSource* source) = 0;

    // The repository while it exists; null otherwise.
    static inline IDataSourceHost* sInstance = nullptr;
};

inline IDataSourceHost* DataSourceHost()
{
    return IDataSourceHost::sInstance;
}

} // namespace ZData
