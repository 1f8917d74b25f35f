#pragma once

#include "base/events/ZEventArgs.h"

#include <QtGlobal>

// Progress of a running download, as the network reply reports it.
class DownloadProgressEventArgs : public ZEventArgs
{
public:
    DownloadProgressEventArgs(qint64 bytesReceived, qint64 bytesTotal)
        : mBytesReceived(bytesReceived)
        , mBytesTotal(bytesTotal)
    { }

    qint64 GetBytesReceived() const { return mBytesReceived; }
    // -1 while the size is not known.
    qint64 GetBytesTotal() const { return mBytesTotal; }

private:
    qint64 mBytesReceived;
    qint64 mBytesTotal;
};
