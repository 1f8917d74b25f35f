#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"

#include <QString>

// Argument classes of the repository's own events; the deleted and
// undeleted arguments are shared with the data sources' events.
namespace ZData {

class IDataSource;

// A data source was registered.
class ZDataSourceEventArgs : public ZEventArgs
{
public:
    explicit ZDataSourceEventArgs(IDataSource* source)
        : mSource(source)
    { }
    IDataSource* mSource;
};

// Something went wrong in the repository's own work. The only code raised
// is StorageOverflow.
class RepositoryErrorEventArgs : public ZEventArgs
{
public:
    enum { StorageOverflow = 1 };

    explicit RepositoryErrorEventArgs(int errorCode)
        : mErrorCode(errorCode)
    { }
    int mErrorCode;
};

// One data source now stands in for another.
class ZDataSourceReplacedEventArgs : public ZEventArgs
{
public:
    ZDataSourceReplacedEventArgs(const ExperimentUID& replaced, const ExperimentUID& replacing, bool flag,
        const QString& replacingName)
        : mReplacedID(replaced)
        , mReplacingID(replacing)
        , mFlag(flag)
        , mReplacingName(replacingName)
    { }
    ExperimentUID mReplacedID;
    ExperimentUID mReplacingID;
    bool mFlag; // as handed to ReplaceDataSource
    QString mReplacingName;
};

} // namespace ZData
