#pragma once

#include <QDir>
#include <QString>

// Process-wide facts every library may need without knowing the application
// object: resource folders, the module name, the open experiment's staging
// folder and two start-up flags. Set on the main thread during start-up, read
// from any thread afterwards.
class ZModuleInstance
{
public:
    enum StagingDirectory {
        StagingRoot = 0,
        StagingImages = 1,
        StagingData = 2,
        StagingVideos = 3,
        StagingSprites = 4
    };

    static void SetCommonAppPath(const QDir& path);
    static QDir GetCommonAppPath() { return sCommonAppPath; }

    static void SetResourcePath(const QDir& path);
    static QDir GetResourcePath() { return sResourcePath; }

    static void SetCommonResourcePath(const QString& path);
    static QString GetCommonResourcePath() { return sCommonResourcePath; }

    static void SetModuleName(const QString& name) { sModuleName = name; }
    static QString GetModuleName() { return sModuleName; }

    static void SetExperimentStagingPath(const QDir& path);
    static QDir GetExperimentStagingPath(StagingDirectory kind = StagingRoot);

    static QString GetStagingSubDirectoryName(StagingDirectory kind);
    static QString GetStagingSubDirectoryName(int kind);
    static void CreateStagingSubDirectories();
    static QString GetRelativeStagingFilePath(StagingDirectory kind, const QString& fileName);
    static QString GetAbsoluteStagingFilePath(const QString& relativePath);

    static void SetModuleRequiresHardReset(bool value) { sRequiresHardReset = value; }
    static bool GetModuleRequiresHardReset() { return sRequiresHardReset; }

    static void SetAnotherInstanceIsRunning(bool value) { sAnotherInstanceIsRunning = value; }
    static bool GetAnotherInstanceIsRunning() { return sAnotherInstanceIsRunning; }

private:
    static inline QDir sResourcePath { QString() };
    static inline QString sCommonResourcePath;
    static inline QDir sExperimentStagingPath { QString() };
    static inline QDir sCommonAppPath { QString() };
    static inline bool sAnotherInstanceIsRunning = false;
    static inline QString sModuleName;
    static inline bool sRequiresHardReset = true;
};
