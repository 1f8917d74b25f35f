#include "base/application/QDirHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>

bool QDirHelper::ClearDirectory(const QString& path)
{
    const QDir folder(path);
    bool removedAll = true;

    // Files first; links of any kind count as files so their targets are
    // never entered. System covers broken links, sockets and pipes.
    const QFileInfoList entries
        = folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            removedAll = false;
    }

    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() || entry.isSymLink())
            continue;
        if (!ClearDirectory(entry.absoluteFilePath())) {
            removedAll = false;
            continue;
        }
        if (!folder.rmdir(entry.fileName()))
            removedAll = false;
    }
    return removedAll;
}
