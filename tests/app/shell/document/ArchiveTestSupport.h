#pragma once

#include <quazip/quacrc32.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>

namespace ArchiveTestSupport {

// One entry of a hand-made archive. A declared size other than -1 writes
// the entry raw (already deflated) with that uncompressed size in its
// headers, whatever the data really holds.
struct RawEntry
{
    QString mName;
    QByteArray mData;
    bool mSymbolicLink = false;
    qint64 mDeclaredSize = -1;
};

inline bool WriteArchive(const QString& path, const QVector<RawEntry>& entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RawEntry& entry : entries) {
        QuaZipNewInfo info(entry.mName);
        if (entry.mSymbolicLink)
            info.externalAttr = quint32(0120777) << 16;
        QuaZipFile file(&zip);
        bool opened = false;
        if (entry.mDeclaredSize >= 0) {
            // qCompress gives a 4-byte length, a 2-byte zlib header, the
            // raw deflate stream and a 4-byte checksum.
            const QByteArray zlib = qCompress(entry.mData);
            const QByteArray raw = zlib.mid(6, zlib.size() - 10);
            info.uncompressedSize = quint64(entry.mDeclaredSize);
            zip.setZip64Enabled(entry.mDeclaredSize > 0xFFFFFFF0LL);
            QuaCrc32 crc;
            opened = file.open(QIODevice::WriteOnly, info, nullptr, crc.calculate(entry.mData), Z_DEFLATED,
                Z_DEFAULT_COMPRESSION, true);
            if (opened)
                file.write(raw);
        } else {
            zip.setZip64Enabled(false);
            opened = file.open(QIODevice::WriteOnly, info);
            if (opened)
                file.write(entry.mData);
        }
        if (!opened)
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every path below folder, relative, hidden entries included, sorted.
inline QStringList Tree(const QString& folder)
{
    QStringList paths;
    const QDir root(folder);
    const QFileInfoList entries
        = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        paths << entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString& inner : Tree(entry.absoluteFilePath()))
                paths << entry.fileName() + QLatin1Char('/') + inner;
        }
    }
    paths.sort();
    return paths;
}

} // namespace ArchiveTestSupport
