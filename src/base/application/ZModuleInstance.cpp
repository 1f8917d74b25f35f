#include "base/application/ZModuleInstance.h"

#include "base/log/ZBaseLog.h"

#include <QDebug>

void ZModuleInstance::SetCommonAppPath(const QDir& path)
{
    sCommonAppPath = path;
    qCDebug(lcBase) << "Common App Path " << path.absolutePath();
}

void ZModuleInstance::SetResourcePath(const QDir& path)
{
    sResourcePath = path;
    qCDebug(lcBase) << "Resource Path" << path.absolutePath();
}

void ZModuleInstance::SetCommonResourcePath(const QString& path)
{
    sCommonResourcePath = path;
    qCDebug(lcBase) << "Common Resource Path" << path;
}

void ZModuleInstance::SetExperimentStagingPath(const QDir& path)
{
    sExperimentStagingPath = path;
    qCDebug(lcBase) << "Experiment Staging Path" << path.absolutePath();
}

QString ZModuleInstance::GetStagingSubDirectoryName(StagingDirectory kind)
{
    return GetStagingSubDirectoryName(static_cast<int>(kind));
}

QString ZModuleInstance::GetStagingSubDirectoryName(int kind)
{
    switch (kind) {
    case StagingImages:
        return QStringLiteral("images");
    case StagingData:
        return QStringLiteral("data");
    case StagingVideos:
        return QStringLiteral("videos");
    case StagingSprites:
        return QStringLiteral("sprites");
    default:
        return QString();
    }
}

QDir ZModuleInstance::GetExperimentStagingPath(StagingDirectory kind)
{
    const QString root = sExperimentStagingPath.absolutePath();
    const QString sub = GetStagingSubDirectoryName(kind);
    if (sub.isEmpty())
        return QDir(root);
    return QDir(root + QDir::separator() + sub);
}

void ZModuleInstance::CreateStagingSubDirectories()
{
    // Failures are left to show up when a file is written there.
    for (StagingDirectory kind : { StagingData, StagingImages, StagingVideos, StagingSprites })
        sExperimentStagingPath.mkdir(GetStagingSubDirectoryName(kind));
}

QString ZModuleInstance::GetRelativeStagingFilePath(StagingDirectory kind, const QString& fileName)
{
    // A file of the root is the bare name: a leading separator would make the
    // path absolute, and GetAbsoluteStagingFilePath would then point at the
    // file-system root instead of the staging folder.
    const QString sub = GetStagingSubDirectoryName(kind);
    if (sub.isEmpty())
        return fileName;
    return sub + QDir::separator() + fileName;
}

QString ZModuleInstance::GetAbsoluteStagingFilePath(const QString& relativePath)
{
    return sExperimentStagingPath.absoluteFilePath(relativePath);
}
