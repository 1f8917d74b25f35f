#pragma once

#include "base/network/IFileDownloader.h"

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QCryptographicHash;
class QNetworkAccessManager;

// The file downloader on Qt's network access manager. It lives on the thread
// that creates it (in the application, the main thread); transfers, file
// writes and events all happen there, whichever thread asks.
//
// Each transfer ends in exactly one completion event. A transfer that
// receives no data for the transfer time-out fails. Redirects are followed
// only to addresses that ZDownloadUrlPolicy allows and never from https down
// to http. A failed transfer, including a local write failure, deletes its
// partial file.
class IFileDownloaderQtImpl : public QObject, public IFileDownloader
{
    Q_OBJECT

public:
    explicit IFileDownloaderQtImpl(QObject* parent);
    // A transfer still running is abandoned without a completion event and
    // its partial file deleted.
    ~IFileDownloaderQtImpl() override;

    bool StartDownload(const QUrl& source, const QString& localFilePath) override;
    void AbortDownload() override;
    bool IsDownloading() const override;
    void SetLoopbackHttpAllowed(bool allowed) override;

    // Milliseconds without received data after which a transfer fails.
    void SetTransferTimeout(int milliseconds);
    static constexpr int kDefaultTransferTimeoutMs = 30000;

signals:
    void signalMarshalStartDownloadToQApplicationThread(const QUrl& source, const QString& localFilePath);

private slots:
    void slotRequestFinished();
    void slotOnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void slotOnError(QNetworkReply::NetworkError code);
    void slotOnReadyRead();
    void slotStartDownloadOnQApplicationThread(const QUrl& source, const QString& localFilePath);
    void slotOnRedirected(const QUrl& target);

private:
    // Aborts the current reply from the event loop rather than inside one of
    // its own notifications; a reply that is no longer current is left alone.
    void AbandonTransfer();
    void RaiseCompletion(bool success, const QString& digest);
    bool WriteReceived(const QByteArray& data);
    void RemovePartialFile();

    QNetworkAccessManager* mNetworkAccessManager;
    std::atomic<bool> mDownloading { false };
    std::atomic<bool> mAbortRequested { false };
    std::unique_ptr<QCryptographicHash> mDigest;
    QFile mFile;

    // The reply of the running transfer; notifications of any other reply
    // are ignored.
    QPointer<QNetworkReply> mReply;
    bool mWriteFailed = false;
    std::atomic<bool> mLoopbackHttpAllowed { false };
    std::atomic<int> mTransferTimeoutMs { kDefaultTransferTimeoutMs };
};
