#pragma once

#include "base/events/ZEventArgs.h"

#include <QString>

// The end of a download. The digest is the MD5 of the bytes the local file
// holds, as 32 lower-case hexadecimal characters; empty when the transfer
// failed.
class DownloadCompleteEventArgs : public ZEventArgs
{
public:
    DownloadCompleteEventArgs(bool success, const QString& digest)
        : mSuccess(success)
        , mDigest(digest)
    { }

    bool GetSuccess() const { return mSuccess; }
    const QString& GetDigest() const { return mDigest; }

private:
    bool mSuccess;
    QString mDigest;
};
