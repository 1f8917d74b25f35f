#include "app/shell/document/ZExperimentArchive.h"

#include "app/shell/ZShellLog.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace ZExperimentArchiveNs {

constexpr qint64 sBufferSize = 65536;
// Entries this large or larger get the zip64 extension.
constexpr qint64 sZip64Threshold = qint64(0xF0000000);

// Makes the file's content and its name durable before the caller relies
// on them.
bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Copies one source file into the open archive under its entry name.
ZExperimentArchive::Result AddEntry(QuaZip& zip, const ZExperimentArchive::Entry& entry, QFile& source)
{
    QuaZipNewInfo info(entry.mName, entry.mSourcePath);
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    zip.setZip64Enabled(source.size() >= sZip64Threshold);
    QuaZipFile file(&zip);
    const int method = entry.mStore ? 0 : Z_DEFLATED;
    const int level = entry.mStore ? 0 : Z_DEFAULT_COMPRESSION;
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, method, level))
        return ZExperimentArchive::Result::WriteFailed;
    std::vector<char> buffer(sBufferSize);
    for (;;) {
        const qint64 got = source.read(buffer.data(), sBufferSize);
        if (got < 0) {
            file.close();
            return ZExperimentArchive::Result::CannotReadSource;
        }
        if (got == 0)
            break;
        if (file.write(buffer.data(), got) != got) {
            file.close();
            return ZExperimentArchive::Result::WriteFailed;
        }
    }
    file.close();
    return file.getZipError() == ZIP_OK ? ZExperimentArchive::Result::Ok
                                        : ZExperimentArchive::Result::WriteFailed;
}

ZExperimentArchive::Result WriteArchive(const QString& archivePath,
    const QVector<ZExperimentArchive::Entry>& entries, const ZExperimentArchive::StepFunction& step,
    QStringList* missing)
{
    QuaZip zip(archivePath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return ZExperimentArchive::Result::CannotCreate;
    for (const ZExperimentArchive::Entry& entry : entries) {
        QFile source(entry.mSourcePath);
        if (!source.exists()) {
            qCWarning(lcShell) << "Experiment file: no file for entry" << entry.mName;
            if (missing)
                missing->append(entry.mName);
        } else if (!source.open(QIODevice::ReadOnly)) {
            qCWarning(lcShell) << "Experiment file: cannot read" << entry.mSourcePath << source.errorString();
            return ZExperimentArchive::Result::CannotReadSource;
        } else {
            const ZExperimentArchive::Result added = AddEntry(zip, entry, source);
            if (added != ZExperimentArchive::Result::Ok)
                return added;
        }
        if (step)
            step();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK ? ZExperimentArchive::Result::Ok
                                       : ZExperimentArchive::Result::WriteFailed;
}

// The folder the entry's file goes to exists inside root, reached without
// a link; returns its absolute path or an empty text.
QString PrepareParent(const QString& root, const QString& relativePath)
{
    const int slash = relativePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return root;
    const QStringList parts = relativePath.left(slash).split(QLatin1Char('/'));
    QString folder = root;
    for (const QString& part : parts) {
        folder += QLatin1Char('/') + part;
        const QFileInfo info(folder);
        if (info.isSymLink())
            return QString();
        if (!info.exists() && !QDir().mkdir(folder))
            return QString();
        if (!QFileInfo(folder).isDir())
            return QString();
    }
    return folder;
}

struct Header
{
    QString mRelativePath;
    quint64 mSize = 0;
    bool mIsFolder = false;
};

// Checks every entry's name, kind and declared size before anything is
// written.
ZExperimentArchive::Result Survey(
    QuaZip& zip, const QString& folder, const ZExperimentArchive::Limits& limits, QVector<Header>& headers)
{
    const int count = zip.getEntriesCount();
    if (count < 0)
        return ZExperimentArchive::Result::Damaged;
    if (count > limits.mMaxEntries)
        return ZExperimentArchive::Result::TooLarge;
    quint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return ZExperimentArchive::Result::Damaged;
        Header header;
        header.mIsFolder = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
        header.mRelativePath = ZExperimentArchive::SafeRelativePath(info.name);
        if (header.mRelativePath.isEmpty() || info.isSymbolicLink()) {
            qCWarning(lcShell) << "Experiment file: refused entry" << info.name;
            return ZExperimentArchive::Result::HostileEntry;
        }
        if (info.isEncrypted() || (info.method != 0 && info.method != Z_DEFLATED))
            return ZExperimentArchive::Result::Unsupported;
        header.mSize = header.mIsFolder ? 0 : info.uncompressedSize;
        if (header.mSize > limits.mMaxEntryBytes)
            return ZExperimentArchive::Result::TooLarge;
        total += header.mSize;
        if (total > limits.mMaxTotalBytes)
            return ZExperimentArchive::Result::TooLarge;
        headers.append(header);
    }
    if (zip.getZipError() != UNZ_OK || headers.size() != count)
        return ZExperimentArchive::Result::Damaged;
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0
        && total + limits.mDiskReserveBytes > quint64(disk.bytesAvailable()))
        return ZExperimentArchive::Result::TooLarge;
    return ZExperimentArchive::Result::Ok;
}

// Extracts the current entry into target, never past its declared size.
ZExperimentArchive::Result ExtractCurrent(QuaZip& zip, const QString& target, quint64 declared)
{
    if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir())
        return ZExperimentArchive::Result::HostileEntry;
    QuaZipFile input(&zip);
    if (!input.open(QIODevice::ReadOnly))
        return ZExperimentArchive::Result::Damaged;
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        input.close();
        return ZExperimentArchive::Result::CannotWrite;
    }
    std::vector<char> buffer(sBufferSize);
    quint64 written = 0;
    ZExperimentArchive::Result result = ZExperimentArchive::Result::Ok;
    for (;;) {
        const qint64 got = input.read(buffer.data(), sBufferSize);
        if (got < 0) {
            result = ZExperimentArchive::Result::Damaged;
            break;
        }
        if (got == 0)
            break;
        written += quint64(got);
        if (written > declared) {
            // More data than the header declared: the bounds checked before
            // would no longer hold.
            result = ZExperimentArchive::Result::Damaged;
            break;
        }
        if (output.write(buffer.data(), got) != got) {
            result = ZExperimentArchive::Result::CannotWrite;
            break;
        }
    }
    output.close();
    input.close();
    if (result == ZExperimentArchive::Result::Ok
        && (written != declared || input.getZipError() != UNZ_OK || output.error() != QFileDevice::NoError))
        result = output.error() != QFileDevice::NoError ? ZExperimentArchive::Result::CannotWrite
                                                        : ZExperimentArchive::Result::Damaged;
    return result;
}

} // namespace ZExperimentArchiveNs

ZExperimentArchive::Result ZExperimentArchive::Write(
    const QString& targetPath, const QVector<Entry>& entries, const StepFunction& step, QStringList* missing)
{
    const QFileInfo target(targetPath);
    const QString folder = target.absolutePath();
    // A hidden file beside the target, so that the last rename stays on
    // one file system and replaces the target in one step.
    QTemporaryFile temporary(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        qCWarning(lcShell) << "Experiment file: cannot create a file in" << folder << temporary.errorString();
        return Result::CannotCreate;
    }
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    // Removed by the temporary file's destructor on every way out, also an
    // exception from step, until the rename has taken it.
    const Result written = ZExperimentArchiveNs::WriteArchive(temporaryPath, entries, step, missing);
    if (written != Result::Ok)
        return written;
    const QFileDevice::Permissions permissions = target.exists()
        ? QFile::permissions(targetPath)
        : QFileDevice::Permissions(
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(temporaryPath, permissions);
    if (!ZExperimentArchiveNs::SyncFile(temporaryPath))
        return Result::WriteFailed;
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(targetPath).constData())
        != 0) {
        qCWarning(lcShell) << "Experiment file: cannot rename the new archive to" << targetPath;
        return Result::CannotReplace;
    }
    temporary.setAutoRemove(false);
    ZExperimentArchiveNs::SyncFolder(folder);
    return Result::Ok;
}

int ZExperimentArchive::CountEntries(const QString& archivePath)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return -1;
    return zip.getEntriesCount();
}

ZExperimentArchive::Result ZExperimentArchive::Extract(
    const QString& archivePath, const QString& folder, const Limits& limits, const StepFunction& step)
{
    const QFileInfo source(archivePath);
    if (!source.isFile())
        return Result::NotAnArchive;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return Result::CannotWrite;
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return Result::NotAnArchive;
    QVector<ZExperimentArchiveNs::Header> headers;
    const Result surveyed = ZExperimentArchiveNs::Survey(zip, root, limits, headers);
    if (surveyed != Result::Ok)
        return surveyed;
    int index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (index >= headers.size())
            return Result::Damaged;
        const ZExperimentArchiveNs::Header& header = headers.at(index);
        if (header.mIsFolder) {
            if (ZExperimentArchiveNs::PrepareParent(root, header.mRelativePath + QStringLiteral("/x"))
                    .isEmpty())
                return Result::HostileEntry;
        } else {
            const QString parent = ZExperimentArchiveNs::PrepareParent(root, header.mRelativePath);
            if (parent.isEmpty())
                return Result::HostileEntry;
            const QString target = root + QLatin1Char('/') + header.mRelativePath;
            const Result extracted = ZExperimentArchiveNs::ExtractCurrent(zip, target, header.mSize);
            if (extracted != Result::Ok) {
                qCWarning(lcShell) << "Experiment file: cannot extract" << header.mRelativePath;
                return extracted;
            }
        }
        if (step)
            step();
    }
    if (zip.getZipError() != UNZ_OK || index != headers.size())
        return Result::Damaged;
    return Result::Ok;
}

QString ZExperimentArchive::SafeRelativePath(const QString& entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return QString();
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return name;
}
