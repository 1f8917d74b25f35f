#include "base/application/ZStagingFolder.h"

#include "base/application/QDirHelper.h"
#include "base/application/ZModuleInstance.h"
#include "base/log/ZBaseLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

ZStagingFolder::ZStagingFolder()
{
    const QString name = QStringLiteral("TALVO scientific-Lorvanta-Experiment_%1-XXXXXX")
                             .arg(QCoreApplication::applicationPid());
    // QTemporaryDir creates the folder atomically with owner-only rights.
    mFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(name));
    if (!mFolder->isValid()) {
        qCWarning(lcBase) << "Cannot create the experiment staging folder:" << mFolder->errorString();
        return;
    }
    ZModuleInstance::SetExperimentStagingPath(QDir(mFolder->path()));
}

ZStagingFolder::~ZStagingFolder() = default;

bool ZStagingFolder::IsValid() const
{
    return mFolder->isValid();
}

QString ZStagingFolder::GetPath() const
{
    return mFolder->isValid() ? QFileInfo(mFolder->path()).absoluteFilePath() : QString();
}

bool ZStagingFolder::Reset()
{
    if (!mFolder->isValid())
        return false;
    // Only ever empties the folder this object created, whatever the staging
    // path has been set to since.
    bool cleared = true;
    if (QFileInfo(mFolder->path()).isDir())
        cleared = QDirHelper::ClearDirectory(mFolder->path());
    ZModuleInstance::CreateStagingSubDirectories();
    return cleared;
}
