#pragma once

// The states of the software-update check. The numbers are what the update
// dialog and the start-up code compare and log.
class SoftwareUpdateState
{
public:
    enum Enum {
        Checking = 0, // the feed is being fetched
        Idle = 1, // no newer version known (up to date, or the check failed)
        UpdateAvailable = 2, // a newer version is offered; its installer is not on disk
        Downloading = 3, // the installer is being downloaded
        DownloadFailed = 4, // download failed or did not verify; always followed by UpdateAvailable
        ReadyToInstall = 5, // the verified installer is on disk
        Installing = 6, // kept for the numbering: this platform starts no installer
        UpdateDownloaded = 7, // a verified installer on disk is announced; always followed by ReadyToInstall
        InstallStarted = 8, // kept for the numbering: this platform starts no installer
    };
};
