#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/network/DownloadCompleteEventArgs.h"
#include "base/network/DownloadProgressEventArgs.h"

class QString;
class QUrl;

// Fetches one file at a time from a URL into a local file. Listeners hear of
// progress while data arrives and get exactly one completion per transfer,
// both on the downloader's thread. Only https URLs are fetched (see
// SetLoopbackHttpAllowed for the one exception).
class IFileDownloader : public ZEventHandlerHost
{
public:
    ZEvent<DownloadProgressEventArgs const&, ZNullTypelist> DownloadProgressEvent;
    ZEvent<DownloadCompleteEventArgs&, ZNullTypelist> DownloadCompleteEvent;

    ~IFileDownloader() override = default;

    // Callable from any thread; the transfer starts later on the
    // downloader's thread and its outcome arrives only as the completion
    // event. A request made while a transfer runs is dropped without any
    // event. Always returns true.
    virtual bool StartDownload(const QUrl& source, const QString& localFilePath) = 0;

    // Callable from any thread: the running transfer is abandoned, its
    // partial file deleted and a failed completion raised.
    virtual void AbortDownload() = 0;

    virtual bool IsDownloading() const = 0;

    // Lets plain http through when the host is a loopback address, so that
    // tests can serve files from 127.0.0.1. Off by default; no other
    // address or scheme is ever allowed by it.
    virtual void SetLoopbackHttpAllowed(bool allowed) = 0;
};
