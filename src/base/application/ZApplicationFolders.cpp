#include "base/application/ZApplicationFolders.h"

#include "base/application/ZModuleInstance.h"
#include "base/log/ZBaseLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList ZApplicationFolders::ResourceFolderCandidates()
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("LORVANTA_RESOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lorvanta");
#ifdef LORVANTA_SOURCE_RESOURCES
    candidates << QStringLiteral(LORVANTA_SOURCE_RESOURCES);
#endif
    return candidates;
}

QString ZApplicationFolders::CommonResourceFolder()
{
    const QString stored = ZModuleInstance::GetCommonResourcePath();
    if (!stored.isEmpty())
        return stored;
    for (const QString& candidate : ResourceFolderCandidates()) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return QString();
}

bool ZApplicationFolders::Initialize(const QString& moduleName)
{
    ZModuleInstance::SetModuleName(moduleName);

    // Relative to the working folder when the data folder is unknown, as the
    // log file is.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString commonAppPath = (dataFolder.isEmpty() ? QString() : dataFolder + QLatin1Char('/'))
        + QStringLiteral("Talvo/") + moduleName;
    QDir().mkpath(commonAppPath);
    ZModuleInstance::SetCommonAppPath(QDir(commonAppPath));

    const QStringList candidates = ResourceFolderCandidates();
    QString resourceFolder;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir()) {
            resourceFolder = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
            break;
        }
    }
    // With none found, the installed place is named, so that whatever fails
    // to load later says where it looked.
    const bool found = !resourceFolder.isEmpty();
    if (!found) {
        qCWarning(lcBase) << "No resource folder found; looked in" << candidates;
        if (QCoreApplication::instance())
            resourceFolder = QDir::cleanPath(
                QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lorvanta"));
    }

    ZModuleInstance::SetResourcePath(QDir(resourceFolder));
    ZModuleInstance::SetCommonResourcePath(resourceFolder);
    return found;
}
