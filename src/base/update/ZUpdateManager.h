#pragma once

#include "base/application/ZVersion.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/network/DownloadCompleteEventArgs.h"
#include "base/network/DownloadProgressEventArgs.h"
#include "base/update/SoftwareUpdateState.h"

#include <QString>
#include <QUrl>

class IFileDownloader;

// Finds out whether a newer version of the application is offered and, when
// asked, downloads its installer. It reads the update feed
// "SoftwareUpdates.xml", compares the offered revision with the installed
// version and reports every change through StateChangedEvent; the update
// dialog and start-up code decide what to show and what to call next. It
// owns no user interface and starts nothing: when an update exists the
// application shows the offered page (getApplicationPageUrl) and, once
// downloaded, where the verified installer lies.
//
// Only https addresses are fetched or offered. Files live in a folder of the
// user's cache that only the user can enter; their names are checked before
// use. A downloaded installer counts only when its SHA-256 (the update's
// "SHA256FileHash") matches, and its MD5 too when "MD5FileHash" is given.
//
// Main thread only: the downloader raises its events there.
class ZUpdateManager : public ZEventHandlerHost
{
public:
    ZEvent<ZUpdateManager*, SoftwareUpdateState::Enum> StateChangedEvent;
    ZEvent<DownloadProgressEventArgs const&, ZNullTypelist> DownloadProgressEvent;

    // Creates the process-wide instance once (later calls do nothing); it is
    // deleted at program exit.
    static void Initialize(const QUrl& feedUrl, const QString& applicationId, const QString& platform,
        const ZVersion& installedVersion);
    static ZUpdateManager* sInstance;

    // Takes the application's downloader (CreateFileDownloader): the
    // application object must exist.
    ZUpdateManager(const QUrl& feedUrl, const QString& applicationId, const QString& platform,
        const ZVersion& installedVersion);
    ~ZUpdateManager() override;

    ZUpdateManager(const ZUpdateManager&) = delete;
    ZUpdateManager& operator=(const ZUpdateManager&) = delete;

    // Fetches the feed: Checking, then Idle or UpdateAvailable (with
    // UpdateDownloaded and ReadyToInstall when the verified installer is on
    // disk already). Ignored while a transfer of this manager runs.
    void CheckForUpdates();

    // Downloads the offered installer: Downloading, then ReadyToInstall, or
    // DownloadFailed and UpdateAvailable. Nothing changes when no update is
    // known, a transfer runs, or the verified installer is on disk already.
    void DownloadUpdate();

    // In Downloading, stops the transfer; the state then returns to
    // UpdateAvailable without DownloadFailed. Otherwise does nothing.
    void AbortDownload();

    // Stores the state and raises StateChangedEvent when it differs.
    void setState(SoftwareUpdateState::Enum state);

    SoftwareUpdateState::Enum getState() const { return mState; }
    const ZVersion& getInstalledVersion() const { return mInstalledVersion; }
    // The last "Revision" read from the feed.
    const ZVersion& getAvailableVersion() const { return mAvailableVersion; }
    // The offered version's page; empty unless the feed named an https page.
    const QUrl& getApplicationPageUrl() const { return mApplicationPageUrl; }

    bool localUpdatePackageExists() const;
    bool localMetadataExists() const;

    // Whether the installer on disk matches the feed's digests now. Call it
    // immediately before handing the file to anyone.
    bool verifyLocalUpdatePackage() const;

    // The update folder with a trailing separator; created when missing and
    // made private to the user. Empty when the user has no cache folder.
    QString getLocalInstallerFolderName() const;
    QString getLocalMetadataFilePath() const;
    // Empty while no installer is known or when its name is not a plain file
    // name.
    QString getLocalInstallerFilePath() const;
    QString getLocalInstallerFileName() const;

    // Only in Idle: deletes the installer known at this moment and the feed
    // copy.
    void doCleanup() const;

    // Whether version a is older than version b, component by component.
    // A version with a component outside 0 to 65535 is never older nor
    // newer than anything.
    static bool isOlderVersion(const ZVersion& a, const ZVersion& b);

    // For tests against a local server: lets plain http through to loopback
    // addresses, here and in the downloader.
    void SetLoopbackHttpAllowed(bool allowed);

private:
    void OnMetadataDownloadComplete(DownloadCompleteEventArgs& args);
    void OnUpdateDownloadComplete(DownloadCompleteEventArgs& args);
    void OnUpdateDownloadProgress(DownloadProgressEventArgs const& args);

    void ReadMetadata();
    bool RemoveLocalUpdatePackage(const char* reason) const;
    bool CanStartTransfer() const;

    SoftwareUpdateState::Enum mState = SoftwareUpdateState::Idle;
    IFileDownloader* mDownloader; // owned by the application object
    QString mApplicationId;
    QString mPlatform;
    QUrl mFeedUrl;
    QUrl mInstallerUrl;
    QUrl mApplicationPageUrl;
    ZVersion mAvailableVersion;
    ZVersion mInstalledVersion;
    QString mExpectedMd5;
    QString mExpectedSha256;
    bool mUserAborted = false;
    // A transfer of this manager was asked for and its completion has not
    // arrived: the downloader shares its completion event between transfers.
    bool mTransferPending = false;
    bool mLoopbackHttpAllowed = false;
};
