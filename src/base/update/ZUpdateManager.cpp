#include "base/update/ZUpdateManager.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/network/CreateFileDownloader.h"
#include "base/network/IFileDownloader.h"
#include "base/network/ZDownloadUrlPolicy.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace ZUpdateManagerNs {

using MetadataDelegate = ZOneArgDelegate<ZUpdateManager, ZUpdateManager, DownloadCompleteEventArgs&>;
using CompleteDelegate = ZOneArgDelegate<ZUpdateManager, ZUpdateManager, DownloadCompleteEventArgs&>;
using ProgressDelegate = ZOneArgDelegate<ZUpdateManager, ZUpdateManager, DownloadProgressEventArgs const&>;

// A feed lists a few updates; anything near this size is not a feed.
constexpr qint64 kMaxFeedBytes = 4 * 1024 * 1024;

const QString kDefaultFeedFileName = QStringLiteral("SoftwareUpdates.xml");

// The instance made by Initialize, deleted at program exit.
std::unique_ptr<ZUpdateManager>& InstanceOwner()
{
    static std::unique_ptr<ZUpdateManager> owner;
    return owner;
}

// Names that come from a URL become local file names only when they are
// plain: no separators, no parent or current folder, nothing to escape.
bool IsPlainFileName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    return name != QLatin1String(".") && name != QLatin1String("..") && plain.match(name).hasMatch();
}

bool IsHexDigest(const QString& text, int length)
{
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]+\\z"));
    return text.size() == length && hex.match(text).hasMatch();
}

} // namespace ZUpdateManagerNs

ZUpdateManager* ZUpdateManager::sInstance = nullptr;

void ZUpdateManager::Initialize(const QUrl& feedUrl, const QString& applicationId, const QString& platform,
    const ZVersion& installedVersion)
{
    if (sInstance)
        return;
    ZUpdateManagerNs::InstanceOwner()
        = std::make_unique<ZUpdateManager>(feedUrl, applicationId, platform, installedVersion);
    sInstance = ZUpdateManagerNs::InstanceOwner().get();
    qDebug().noquote() << "Initialize" << feedUrl.toString() << installedVersion.ToString();
}

ZUpdateManager::ZUpdateManager(const QUrl& feedUrl, const QString& applicationId, const QString& platform,
    const ZVersion& installedVersion)
    : mDownloader(CreateFileDownloader())
    , mApplicationId(applicationId)
    , mPlatform(platform)
    , mFeedUrl(feedUrl)
    , mInstalledVersion(installedVersion)
{ }

ZUpdateManager::~ZUpdateManager()
{
    // The downloader may be gone already (the application object deletes it
    // first at exit); its events unsubscribed this manager when they went.
    if (sInstance == this)
        sInstance = nullptr;
}

void ZUpdateManager::SetLoopbackHttpAllowed(bool allowed)
{
    mLoopbackHttpAllowed = allowed;
    mDownloader->SetLoopbackHttpAllowed(allowed);
}

void ZUpdateManager::setState(SoftwareUpdateState::Enum state)
{
    if (state == mState)
        return;
    mState = state;
    StateChangedEvent.Fire(this, state);
}

bool ZUpdateManager::isOlderVersion(const ZVersion& a, const ZVersion& b)
{
    const int first[] = { a.GetMajor(), a.GetMinor(), a.GetBuild(), a.GetRevision() };
    const int second[] = { b.GetMajor(), b.GetMinor(), b.GetBuild(), b.GetRevision() };
    const auto inRange = [](int component) { return component >= 0 && component <= 0xFFFF; };
    if (!std::all_of(std::begin(first), std::end(first), inRange)
        || !std::all_of(std::begin(second), std::end(second), inRange))
        return false;
    return std::lexicographical_compare(
        std::begin(first), std::end(first), std::begin(second), std::end(second));
}

bool ZUpdateManager::CanStartTransfer() const
{
    return !mTransferPending && !mDownloader->IsDownloading();
}

void ZUpdateManager::CheckForUpdates()
{
    qDebug().noquote() << "Checking for updates at: " << mFeedUrl.toString();
    if (!CanStartTransfer()) {
        qDebug() << "CheckForUpdates"
                 << " A transfer is running; check not started.";
        return;
    }
    setState(SoftwareUpdateState::Checking);
    if (!ZDownloadUrlPolicy::IsAllowed(mFeedUrl, mLoopbackHttpAllowed)) {
        qDebug() << "CheckForUpdates"
                 << " Refusing update feed address; only https is used.";
        setState(SoftwareUpdateState::Idle);
        return;
    }
    mTransferPending = true;
    mDownloader->DownloadCompleteEvent.AddDelegate(
        ZUpdateManagerNs::MetadataDelegate(this, &ZUpdateManager::OnMetadataDownloadComplete));
    mDownloader->StartDownload(mFeedUrl, QDir::toNativeSeparators(getLocalMetadataFilePath()));
}

void ZUpdateManager::OnMetadataDownloadComplete(DownloadCompleteEventArgs& args)
{
    mDownloader->DownloadCompleteEvent.RemoveDelegate(
        ZUpdateManagerNs::MetadataDelegate(this, &ZUpdateManager::OnMetadataDownloadComplete));
    mTransferPending = false;

    if (!args.GetSuccess()) {
        setState(SoftwareUpdateState::Idle);
        qDebug() << "OnMetadataDownloadComplete"
                 << ": Failed downloading update metadata.";
        return;
    }
    ReadMetadata();
}

void ZUpdateManager::ReadMetadata()
{
    const QString path = getLocalMetadataFilePath();
    qDebug().noquote() << "OnMetadataDownloadComplete"
                       << " Loading local update metadata from " << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setState(SoftwareUpdateState::Idle);
        qDebug().noquote() << "OnMetadataDownloadComplete"
                           << ": Error reading local metadata from file " << path;
        return;
    }
    QDomDocument document;
    if (file.size() > ZUpdateManagerNs::kMaxFeedBytes
        || !document.setContent(file.read(ZUpdateManagerNs::kMaxFeedBytes))) {
        setState(SoftwareUpdateState::Idle);
        qDebug() << "OnMetadataDownloadComplete"
                 << ": Update data received, but is bad formatted.";
        return;
    }
    const QDomElement root = document.elementsByTagName(QStringLiteral("Applications")).item(0).toElement();
    if (root.isNull()) {
        setState(SoftwareUpdateState::Idle);
        qDebug() << "OnMetadataDownloadComplete"
                 << ": Update data missing root element.";
        return;
    }

    qDebug() << "OnMetadataDownloadComplete"
             << ": Checking metadata.";
    const QString applicationId = mApplicationId.toLower();
    const QString platform = mPlatform.toLower();
    // The first newer update in document order is taken, not the newest.
    for (QDomElement application = root.firstChildElement(QStringLiteral("Application"));
         !application.isNull(); application = application.nextSiblingElement(QStringLiteral("Application"))) {
        if (application.attribute(QStringLiteral("id")).toLower() != applicationId)
            continue;
        for (QDomElement update = application.firstChildElement(QStringLiteral("Update")); !update.isNull();
             update = update.nextSiblingElement(QStringLiteral("Update"))) {
            if (update.attribute(QStringLiteral("Platform")).toLower() != platform)
                continue;
            mAvailableVersion = ZVersion(update.attribute(QStringLiteral("Revision")));
            if (!isOlderVersion(mInstalledVersion, mAvailableVersion))
                continue;

            // Everything a listener of UpdateAvailable reads is in place
            // before the state changes.
            mInstallerUrl = QUrl(update.attribute(QStringLiteral("InstallerURL")));
            mApplicationPageUrl = QUrl(update.attribute(QStringLiteral("ApplicationPageURL")));
            if (!ZDownloadUrlPolicy::IsAllowed(mApplicationPageUrl, mLoopbackHttpAllowed)) {
                qDebug().noquote() << "OnMetadataDownloadComplete"
                                   << " Ignoring application page " << mApplicationPageUrl.toString()
                                   << "; only https pages are offered.";
                mApplicationPageUrl.clear();
            }
            mExpectedMd5 = update.attribute(QStringLiteral("MD5FileHash")).toLower();
            mExpectedSha256 = update.attribute(QStringLiteral("SHA256FileHash")).toLower();
            setState(SoftwareUpdateState::UpdateAvailable);
            qDebug().noquote() << "OnMetadataDownloadComplete"
                               << " Found software update " << mAvailableVersion.ToString() << " at "
                               << mInstallerUrl.toString();

            if (localUpdatePackageExists()) {
                if (verifyLocalUpdatePackage()) {
                    setState(SoftwareUpdateState::UpdateDownloaded);
                    setState(SoftwareUpdateState::ReadyToInstall);
                    qDebug().noquote() << "OnMetadataDownloadComplete"
                                       << ": Software update was downloaded and ready to install."
                                       << mAvailableVersion.ToString() << " at " << mInstallerUrl.toString();
                } else {
                    RemoveLocalUpdatePackage("Removing unverified local package: ");
                }
            }
            return;
        }
    }

    qDebug() << "OnMetadataDownloadComplete"
             << ": No update available.";
    setState(SoftwareUpdateState::Idle);
    doCleanup();
}

void ZUpdateManager::DownloadUpdate()
{
    if (mInstallerUrl.isEmpty()) {
        qDebug() << "DownloadUpdate"
                 << " No update is known.";
        return;
    }
    if (!CanStartTransfer()) {
        qDebug() << "DownloadUpdate"
                 << " A transfer is running; download not started.";
        return;
    }
    if (localUpdatePackageExists()) {
        if (verifyLocalUpdatePackage()) {
            qDebug().noquote() << "Update already downloaded: " << mInstallerUrl.toString();
            return;
        }
        RemoveLocalUpdatePackage("Removing unverified local package: ");
    }

    qDebug().noquote() << "Downloading update at: " << mInstallerUrl.toString();
    const QString installerPath = getLocalInstallerFilePath();
    const char* refusal = nullptr;
    if (installerPath.isEmpty())
        refusal = " Installer file name is not a plain file name.";
    else if (!ZDownloadUrlPolicy::IsAllowed(mInstallerUrl, mLoopbackHttpAllowed))
        refusal = " Installer address is not https.";
    else if (!ZUpdateManagerNs::IsHexDigest(mExpectedSha256, 64))
        refusal = " The update offers no SHA-256 digest to verify the installer with.";
    if (refusal) {
        qDebug() << "DownloadUpdate" << refusal;
        setState(SoftwareUpdateState::DownloadFailed);
        setState(SoftwareUpdateState::UpdateAvailable);
        return;
    }

    mUserAborted = false;
    setState(SoftwareUpdateState::Downloading);
    mTransferPending = true;
    mDownloader->DownloadCompleteEvent.AddDelegate(
        ZUpdateManagerNs::CompleteDelegate(this, &ZUpdateManager::OnUpdateDownloadComplete));
    mDownloader->DownloadProgressEvent.AddDelegate(
        ZUpdateManagerNs::ProgressDelegate(this, &ZUpdateManager::OnUpdateDownloadProgress));
    mDownloader->StartDownload(mInstallerUrl, QDir::toNativeSeparators(installerPath));
}

void ZUpdateManager::OnUpdateDownloadProgress(DownloadProgressEventArgs const& args)
{
    DownloadProgressEvent.Fire(args);
}

void ZUpdateManager::OnUpdateDownloadComplete(DownloadCompleteEventArgs& args)
{
    mDownloader->DownloadCompleteEvent.RemoveDelegate(
        ZUpdateManagerNs::CompleteDelegate(this, &ZUpdateManager::OnUpdateDownloadComplete));
    mDownloader->DownloadProgressEvent.RemoveDelegate(
        ZUpdateManagerNs::ProgressDelegate(this, &ZUpdateManager::OnUpdateDownloadProgress));
    mTransferPending = false;

    if (args.GetSuccess()) {
        const bool md5Matches = mExpectedMd5.isEmpty() || args.GetDigest().toLower() == mExpectedMd5;
        if (md5Matches && verifyLocalUpdatePackage()) {
            setState(SoftwareUpdateState::ReadyToInstall);
            return;
        }
        qDebug() << "Downloaded package corrupted.";
        qDebug().noquote() << "OnUpdateDownloadComplete"
                           << " Downloaded file hash is: " << args.GetDigest();
        qDebug().noquote() << "OnUpdateDownloadComplete"
                           << " Installer  file hash is: " << mExpectedMd5;
        RemoveLocalUpdatePackage("Removing corrupt local package: ");
        setState(SoftwareUpdateState::DownloadFailed);
        setState(SoftwareUpdateState::UpdateAvailable);
        return;
    }

    if (!mUserAborted)
        setState(SoftwareUpdateState::DownloadFailed);
    setState(SoftwareUpdateState::UpdateAvailable);
    qDebug() << "Installer download complete.";
}

void ZUpdateManager::AbortDownload()
{
    if (mState != SoftwareUpdateState::Downloading)
        return;
    mDownloader->AbortDownload();
    mUserAborted = true;
}

bool ZUpdateManager::RemoveLocalUpdatePackage(const char* reason) const
{
    const QString path = getLocalInstallerFilePath();
    const bool removed = !path.isEmpty() && QFile::remove(path);
    qDebug() << reason << (removed ? "true" : "false");
    return removed;
}

bool ZUpdateManager::localUpdatePackageExists() const
{
    const QString path = getLocalInstallerFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ZUpdateManager::localMetadataExists() const
{
    const QString path = getLocalMetadataFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ZUpdateManager::verifyLocalUpdatePackage() const
{
    if (!ZUpdateManagerNs::IsHexDigest(mExpectedSha256, 64))
        return false;
    QFile file(getLocalInstallerFilePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    QCryptographicHash md5(QCryptographicHash::Md5);
    // Read piecewise: installers are large.
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        sha256.addData(piece);
        md5.addData(piece);
    }
    if (QString::fromLatin1(sha256.result().toHex()) != mExpectedSha256)
        return false;
    return mExpectedMd5.isEmpty() || QString::fromLatin1(md5.result().toHex()) == mExpectedMd5;
}

QString ZUpdateManager::getLocalInstallerFolderName() const
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QString folder = cache + QStringLiteral("/talvo-scientific/");
    QDir().mkpath(folder);
    // Only the user may enter it: nobody else may plant or swap a file in it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString ZUpdateManager::getLocalMetadataFilePath() const
{
    const QString folder = getLocalInstallerFolderName();
    if (folder.isEmpty())
        return QString();
    const QString name = mFeedUrl.fileName();
    return folder + (ZUpdateManagerNs::IsPlainFileName(name) ? name : ZUpdateManagerNs::kDefaultFeedFileName);
}

QString ZUpdateManager::getLocalInstallerFileName() const
{
    if (mInstallerUrl.isEmpty())
        return QString();
    QString name = mInstallerUrl.toString().split(QLatin1Char('/')).last();
    if (mPlatform.toLower() == QLatin1String("macos"))
        name.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
    return ZUpdateManagerNs::IsPlainFileName(name) ? name : QString();
}

QString ZUpdateManager::getLocalInstallerFilePath() const
{
    const QString name = getLocalInstallerFileName();
    if (name.isEmpty())
        return QString();
    const QString folder = getLocalInstallerFolderName();
    return folder.isEmpty() ? QString() : folder + name;
}

void ZUpdateManager::doCleanup() const
{
    if (mState != SoftwareUpdateState::Idle)
        return;
    for (const QString& path : { getLocalInstallerFilePath(), getLocalMetadataFilePath() }) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
    }
}
