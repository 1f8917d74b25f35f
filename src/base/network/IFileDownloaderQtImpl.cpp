#include "base/network/IFileDownloaderQtImpl.h"

#include "base/network/ZDownloadUrlPolicy.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace IFileDownloaderQtImplNs {

const char* ErrorName(QNetworkReply::NetworkError code)
{
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return name ? name : "UnknownError";
}

const char* TrueOrFalse(bool value)
{
    return value ? "true" : "false";
}

} // namespace IFileDownloaderQtImplNs

IFileDownloaderQtImpl::IFileDownloaderQtImpl(QObject* parent)
    : QObject(parent)
    , mNetworkAccessManager(new QNetworkAccessManager(this))
    , mDigest(std::make_unique<QCryptographicHash>(QCryptographicHash::Md5))
{
    connect(this, &IFileDownloaderQtImpl::signalMarshalStartDownloadToQApplicationThread, this,
        &IFileDownloaderQtImpl::slotStartDownloadOnQApplicationThread, Qt::QueuedConnection);
}

IFileDownloaderQtImpl::~IFileDownloaderQtImpl()
{
    if (mReply) {
        // Nothing of this object may run while the reply winds down.
        QNetworkReply* reply = mReply;
        mReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
    if (mDownloading)
        RemovePartialFile();
    mFile.close();
}

bool IFileDownloaderQtImpl::StartDownload(const QUrl& source, const QString& localFilePath)
{
    emit signalMarshalStartDownloadToQApplicationThread(source, localFilePath);
    return true;
}

void IFileDownloaderQtImpl::AbortDownload()
{
    mAbortRequested = true;
    // The abort itself runs on the downloader's thread, at once rather than
    // at the next progress notification, which a stalled transfer never sends.
    // Queued behind any start asked for earlier, so it reaches that transfer.
    QMetaObject::invokeMethod(
        this, [this] { AbandonTransfer(); }, Qt::QueuedConnection);
}

bool IFileDownloaderQtImpl::IsDownloading() const
{
    return mDownloading;
}

void IFileDownloaderQtImpl::SetLoopbackHttpAllowed(bool allowed)
{
    mLoopbackHttpAllowed = allowed;
}

void IFileDownloaderQtImpl::SetTransferTimeout(int milliseconds)
{
    mTransferTimeoutMs = milliseconds;
}

void IFileDownloaderQtImpl::slotStartDownloadOnQApplicationThread(
    const QUrl& source, const QString& localFilePath)
{
    if (mDownloading) {
        qDebug() << "slotStartDownloadOnQApplicationThread"
                 << "Transfer running, request dropped:" << source.toString();
        return;
    }
    mDownloading = true;
    mAbortRequested = false;
    mWriteFailed = false;
    mDigest->reset();

    if (!ZDownloadUrlPolicy::IsAllowed(source, mLoopbackHttpAllowed)) {
        qDebug() << "slotStartDownloadOnQApplicationThread"
                 << " Refusing address " << source.toString() << ", only https is fetched.";
        mDownloading = false;
        RaiseCompletion(false, QString());
        return;
    }

    mFile.setFileName(localFilePath);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qDebug() << "slotStartDownloadOnQApplicationThread"
                 << " Error opening " << mFile.fileName() << ", download aborted.";
        mDownloading = false;
        RaiseCompletion(false, QString());
        return;
    }

    qDebug() << "slotStartDownloadOnQApplicationThread"
             << " Downloading from: " << source.toString() << " to: " << mFile.fileName();

    QNetworkRequest request(source);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(mTransferTimeoutMs);
    QNetworkReply* reply = mNetworkAccessManager->get(request);
    if (!reply) {
        mFile.close();
        mFile.remove();
        mDownloading = false;
        RaiseCompletion(false, QString());
        return;
    }
    mReply = reply;
    connect(reply, &QNetworkReply::finished, this, &IFileDownloaderQtImpl::slotRequestFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &IFileDownloaderQtImpl::slotOnError);
    connect(reply, &QNetworkReply::downloadProgress, this, &IFileDownloaderQtImpl::slotOnDownloadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &IFileDownloaderQtImpl::slotOnReadyRead);
    connect(reply, &QNetworkReply::redirected, this, &IFileDownloaderQtImpl::slotOnRedirected);
}

void IFileDownloaderQtImpl::slotOnRedirected(const QUrl& target)
{
    if (sender() != mReply || !mReply)
        return;
    const QUrl from = mReply->url();
    const QUrl to = from.resolved(target);
    if (ZDownloadUrlPolicy::IsRedirectAllowed(from, to, mLoopbackHttpAllowed)) {
        emit mReply->redirectAllowed();
        return;
    }
    qDebug() << "slotOnRedirected"
             << " Refusing redirect from " << from.toString() << " to " << to.toString();
    AbandonTransfer();
}

void IFileDownloaderQtImpl::slotOnReadyRead()
{
    if (sender() != mReply || !mReply)
        return;
    WriteReceived(mReply->readAll());
}

bool IFileDownloaderQtImpl::WriteReceived(const QByteArray& data)
{
    if (mWriteFailed || data.isEmpty())
        return !mWriteFailed;
    if (mFile.write(data) != data.size()) {
        // A file that misses bytes must never be reported as complete.
        qDebug() << "slotOnReadyRead"
                 << " Error writing " << mFile.fileName() << ":" << mFile.errorString();
        mWriteFailed = true;
        AbandonTransfer();
        return false;
    }
    mDigest->addData(data);
    return true;
}

void IFileDownloaderQtImpl::slotOnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (sender() != mReply || !mReply)
        return;
    if (mReply->error() != QNetworkReply::NoError) {
        qDebug() << "slotOnDownloadProgress"
                 << "Download error: " << IFileDownloaderQtImplNs::ErrorName(mReply->error());
        AbandonTransfer();
        return;
    }
    if (mAbortRequested || mWriteFailed) {
        AbandonTransfer();
        return;
    }
    DownloadProgressEventArgs args(bytesReceived, bytesTotal);
    DownloadProgressEvent.Fire(args);
}

void IFileDownloaderQtImpl::slotOnError(QNetworkReply::NetworkError code)
{
    if (sender() != mReply)
        return;
    // The finished notification that always follows ends the transfer.
    qDebug() << "slotOnError"
             << "Download error: " << IFileDownloaderQtImplNs::ErrorName(code);
}

void IFileDownloaderQtImpl::slotRequestFinished()
{
    QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    if (reply != mReply) {
        reply->deleteLater();
        return;
    }
    mReply = nullptr;

    bool success = reply->error() == QNetworkReply::NoError && !mWriteFailed;
    if (success) {
        success = WriteReceived(reply->readAll());
        // Unbuffered writes have reached the file already; closing reports
        // any error the system kept for last.
        mFile.close();
        success = success && mFile.error() == QFileDevice::NoError;
    }
    if (!success)
        RemovePartialFile();

    const QString digest = success ? QString::fromLatin1(mDigest->result().toHex()) : QString();
    mDigest->reset();
    mDownloading = false;
    mAbortRequested = false;
    reply->deleteLater();
    RaiseCompletion(success, digest);
}

void IFileDownloaderQtImpl::AbandonTransfer()
{
    QPointer<QNetworkReply> reply = mReply;
    if (!reply)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, reply] {
            if (reply && reply == mReply)
                reply->abort();
        },
        Qt::QueuedConnection);
}

void IFileDownloaderQtImpl::RemovePartialFile()
{
    mFile.close();
    const bool removed = mFile.remove();
    qDebug() << "Removing incomplete local file " << mFile.fileName() << " : "
             << IFileDownloaderQtImplNs::TrueOrFalse(removed);
}

void IFileDownloaderQtImpl::RaiseCompletion(bool success, const QString& digest)
{
    DownloadCompleteEventArgs args(success, digest);
    DownloadCompleteEvent.Fire(args);
}
