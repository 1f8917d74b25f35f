#include "datarepository/video/ZStagingFiles.h"

#include "base/application/ZModuleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace ZStagingFilesNs {

// The staging sub-folder with its links resolved; empty when it is missing.
QString CanonicalFolder(int kind)
{
    const auto folder = static_cast<ZModuleInstance::StagingDirectory>(kind);
    return QFileInfo(ZModuleInstance::GetExperimentStagingPath(folder).absolutePath()).canonicalFilePath();
}

} // namespace ZStagingFilesNs

bool ZStagingFiles::IsInStagingFolder(const QString& path, int kind)
{
    if (path.isEmpty())
        return false;
    const QString folder = ZStagingFilesNs::CanonicalFolder(kind);
    if (folder.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != folder)
        return false;
    // An existing entry must be a plain file, never a folder.
    return !info.exists() || info.isFile();
}

QString ZStagingFiles::ResolveRelativeName(const QString& name, int kind)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString prefix = ZModuleInstance::GetStagingSubDirectoryName(kind) + QLatin1Char('/');
    if (!relative.startsWith(prefix))
        return QString();
    const QString namePart = relative.mid(prefix.size());
    if (namePart.isEmpty() || namePart.contains(QLatin1Char('/')) || namePart == QStringLiteral(".")
        || namePart == QStringLiteral(".."))
        return QString();
    const QString absolute
        = ZModuleInstance::GetExperimentStagingPath(ZModuleInstance::StagingRoot).absoluteFilePath(relative);
    return IsInStagingFolder(absolute, kind) ? absolute : QString();
}
