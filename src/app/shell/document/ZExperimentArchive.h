#pragma once

#include <QString>
#include <QVector>

#include <functional>

// The experiment file's zip container (QuaZip). Writing builds the whole
// archive in a hidden file beside the target, flushes it to disk and only
// then renames it over the target, so a failed or killed save leaves the
// previous file as it was. Extracting treats the archive as outside input:
// every entry must land inside the target folder (no "..", no absolute
// path, no link), and the declared and the actual sizes are bounded before
// and while anything is written.
class ZExperimentArchive
{
public:
    enum class Result {
        Ok,
        // Writing
        CannotCreate, // no file can be made beside the target
        CannotReadSource, // a file to add exists but cannot be read
        WriteFailed, // writing or flushing the archive failed (disk full…)
        CannotReplace, // the finished archive could not be renamed into place
        // Extracting
        NotAnArchive, // missing, unreadable or not a zip archive
        Damaged, // a checksum, a size or the archive's structure is wrong
        HostileEntry, // an entry name or kind would leave the target folder
        TooLarge, // more entries or bytes than allowed or than the disk holds
        Unsupported, // encrypted or compressed with an unknown method
        CannotWrite // a file in the target folder cannot be written
    };

    struct Entry
    {
        QString mName; // entry name, relative, '/' separated
        QString mSourcePath; // absolute path of the file to add
        bool mStore = false; // stored without compression
    };

    struct Limits
    {
        int mMaxEntries = 100000;
        quint64 mMaxEntryBytes = quint64(64) << 30;
        quint64 mMaxTotalBytes = quint64(256) << 30;
        // Left free on the target's disk after extraction.
        quint64 mDiskReserveBytes = quint64(64) << 20;
    };

    // Called once per entry written or extracted; may throw to abandon the
    // work (the partial archive is removed, the target left alone).
    using StepFunction = std::function<void()>;

    // Writes the entries in order into a new archive and puts it at
    // targetPath. An entry whose source file does not exist is left out and
    // named in missing.
    static Result Write(const QString& targetPath, const QVector<Entry>& entries, const StepFunction& step,
        QStringList* missing = nullptr);

    // The number of entries, or -1 when the file is not a readable archive.
    static int CountEntries(const QString& archivePath);

    // Extracts every entry into folder, which must exist. On failure the
    // folder may hold part of the archive; nothing is written outside it.
    static Result Extract(
        const QString& archivePath, const QString& folder, const Limits& limits, const StepFunction& step);

    // The entry name as a path relative to the extraction folder, '/'
    // separated; empty when the name is not allowed. Backslashes count as
    // separators.
    static QString SafeRelativePath(const QString& entryName);
};
