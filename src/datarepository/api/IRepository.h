#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"

#include <QString>

class ZDataSource;

namespace ZData {

class IDataSource;

// A data source's generic type or base unit changed; fired on the
// repository's event with the repository as sender.
class ZDataSourceGenericTypeUnitChangedArgs : public ZEventArgs
{
public:
    ZDataSourceGenericTypeUnitChangedArgs(IDataSource* source, int previousGenericType, int previousBaseUnit)
        : mSource(source), mPreviousGenericType(previousGenericType), mPreviousBaseUnit(previousBaseUnit)
    {
    }
    IDataSource* mSource;
    int mPreviousGenericType;
    int mPreviousBaseUnit;
};

// The data repository as the data sources see it: the live and deleted
// source lists, the qualifier decisions after a rename and the generic-type
// event. The repository implements it and registers itself in sInstance while
// it exists.
class IRepository
{
public:
    virtual ~IRepository() = default;

    // The live source with that EUID, or null.
    virtual IDataSource* GetDataSource(const ExperimentUID& id) = 0;
    // The deleted but recoverable source with that EUID, or null.
    virtual IDataSource* GetDeletedDataSource(const ExperimentUID& id) = 0;
    // Called after a source's long name changed, before its name event.
    virtual void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        ZDataSource* source, const QString& previousName, const QString& newName) = 0;
    // Called after a source's symbol name changed and its event was raised.
    virtual void DetermineWhichMeasurementsNeedToShowSymbolChannelID() = 0;

    ZEvent<IRepository&, ZDataSourceGenericTypeUnitChangedArgs&> DataSourceGenericTypeUnitChangedEvent;

    static inline IRepository* sInstance = nullptr;
};

// The process-wide repository, or null before it exists.
inline IRepository* Repository()
{
    return IRepository::sInstance;
}

} // namespace ZData
