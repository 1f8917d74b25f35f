#pragma once

#include "datarepository/storage/IDataStorage.h"

#include <QFileDevice>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <functional>
#include <memory>

class IMappedFile;

// Common base of the buffered storages: the values live as records in a
// memory-mapped file "data/Z_<address>_<counter>.tmp" of the experiment
// staging folder, which the experiment file carries. The storage owns that
// file; saving writes only its relative name and the value count.
//
// Byte sizes are unsigned 32-bit, so a storage stays below 4 GiB. The file is
// created at the first mapping (Initialize, Open or the first growth) and
// doubles when it grows. A growth that cannot be satisfied marks the storage
// overflowed (later growths fail at once until ClearCache or RemoveStorage)
// and keeps the values already stored.
class ZStorageCacheBase : public IDataStorage
{
public:
    using MappedFileFactory = std::function<std::unique_ptr<IMappedFile>()>;

    static constexpr unsigned int sMinimumInitialCount = 1000;
    static constexpr unsigned int sMaximumInitialCount = 50000000;
    static const QString sCacheTempPrefix;

    // Record width 0 until Open; trailing empty values may be dropped.
    ZStorageCacheBase();
    // Record width 12.
    explicit ZStorageCacheBase(bool keepTrailingEmptyValues);
    ~ZStorageCacheBase() override;

    ZStorageCacheBase(const ZStorageCacheBase&) = delete;
    ZStorageCacheBase& operator=(const ZStorageCacheBase&) = delete;

    // Where storages get their file objects; null restores the real file.
    // Tests use it to inject a file that fails on demand.
    static void SetMappedFileFactory(MappedFileFactory factory);
    // Does nothing; kept for the repository's start-up call.
    static void InitTempFiles(const QString& folder);

    // IDataStorage, the parts every buffered storage shares.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    bool IsComputedStorage() const override { return false; }
    bool IsStringStorage() const override { return false; }
    bool HasRegularInterval() const override { return false; }
    double GetInterval() const override { return 0.0; }
    bool IsSortedAscending() override { return false; }
    double GetEpsilon() const override { return mEpsilon; }
    void SetEpsilon(double epsilon) override { mEpsilon = epsilon; }
    IDataStorage* Clone() override;
    void ClearCache() override;
    void SetDataSize(unsigned int) override { }
    unsigned int GetDataSize() const override { return mDataSize; }
    unsigned int GetNonPreviewDataSize() override { return mDataSize; }
    double GetCurrentValueOffset() const override { return 0.0; }

    // Maps room for count values, at least 1,000 and at most 50,000,000.
    bool Initialize(unsigned int count);
    void SetReleaseStorageOnDelete(bool release) { mReleaseOnDelete = release; }
    void SetDeleteFileOnDelete(bool remove) { mDeleteFileOnDelete = remove; }
    bool GetDeleteFileOnDelete() const { return mDeleteFileOnDelete; }
    virtual bool HasFixedValueSize() const { return true; }
    // index x record width; 0 when records have no fixed size.
    unsigned int GetByteOffsetOfIndex(unsigned int index) const;
    // bytes / record width; 0xFFFFFFFF when records have no fixed size.
    unsigned int GetValueCountOfBytes(unsigned int bytes) const;
    unsigned char* GetDataEndPointer() const;
    unsigned int GetValueCountFromPointers() const;
    // -1 when records have no fixed size or the bytes hold no record.
    int GetLastIndexOfBytes(unsigned int bytes) const;
    // Asks for twice the bytes of index records, at least the bytes of index
    // records (room for 1,000 records when nothing is mapped yet).
    bool IncreaseStorage(unsigned int index);
    bool IncreaseStorageBytes(unsigned int newSize, unsigned int mustHaveSize);
    virtual void RemoveStorage(bool deleteFile);
    bool EnsureStorageForIndex(unsigned int index)
    {
        return IndexFits(index) || (IncreaseStorage(index) && IndexFits(index));
    }
    virtual ZStorageCacheBase* CreateLikeCache() = 0;
    virtual void DeleteTrailingEmptyValues() { }

    QString GetCacheTempFileName();
    void OpenDataCacheSaveFileError(QFileDevice::FileError error);

    // State a caller or test may ask about.
    bool IsOverflowed() const { return mOverflowed; }
    bool IsMapped() const { return mMappedStart != nullptr; }
    unsigned int GetMappedSize() const { return static_cast<unsigned int>(mMappedEnd - mMappedStart); }
    unsigned int GetRecordWidth() const { return mRecordWidth; }
    bool GetKeepTrailingEmptyValues() const { return mKeepTrailingEmptyValues; }
    const QString& GetRelativePath() const { return mRelativePath; }
    const QString& GetAbsolutePath() const { return mAbsolutePath; }
    const QString& GetFileName() const { return mFileName; }

    // Whether an opened "FileName" may be used: exactly "data/<name>" with a
    // storage file name, lying in the staging folder's data folder without
    // a symbolic link on the way. Gives the absolute path when it may.
    static bool ResolveOpenedFileName(const QString& relativePath, QString& absolutePath);

protected:
    bool IndexFits(unsigned int index) const
    {
        return mLastIndex >= 0 && static_cast<unsigned int>(mLastIndex) >= index;
    }
    // Called when the base drops the values without ClearCache or
    // RemoveStorage (a file that could not be mapped again after a failed
    // growth): derived counts follow.
    virtual void OnValuesUnreachable() { }

    // The 12-byte numeric record: flags word, then the double, little-endian
    // (the host order on every platform we build for).
    static quint32 ReadRecordFlags(const unsigned char* record)
    {
        quint32 flags;
        std::memcpy(&flags, record, sizeof flags);
        return qFromLittleEndian(flags);
    }
    static double ReadRecordNumber(const unsigned char* record)
    {
        quint64 bits;
        std::memcpy(&bits, record + 4, sizeof bits);
        bits = qFromLittleEndian(bits);
        double number;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }
    static void WriteRecord(unsigned char* record, quint32 flags, double number)
    {
        quint64 bits;
        std::memcpy(&bits, &number, sizeof bits);
        flags = qToLittleEndian(flags);
        bits = qToLittleEndian(bits);
        std::memcpy(record, &flags, sizeof flags);
        std::memcpy(record + 4, &bits, sizeof bits);
    }

    IMappedFile& File();
    // Copies bytes to at, inside the mapping. A large copy goes through the
    // file: fresh pages then cost no page fault each, and the mapping shares
    // the file's pages. Small copies, and a file that cannot, copy directly.
    void CopyIntoMapping(unsigned char* at, const void* data, std::size_t bytes);
    // Copies this storage's used bytes into a fresh like storage, grown to
    // hold them; null when the copy cannot get room.
    ZStorageCacheBase* CloneBase();

    unsigned char* mMappedStart = nullptr;
    unsigned char* mMappedEnd = nullptr;
    unsigned char* mWritePosition = nullptr;
    int mLastIndex = -1;
    unsigned int mDataSize = 0;
    unsigned int mRecordWidth = 0;
    double mEpsilon = 2.220446049250313e-16;
    bool mReleaseOnDelete = true;
    bool mDeleteFileOnDelete = false;
    bool mOverflowed = false;
    bool mKeepTrailingEmptyValues = false;
    QString mFileName;
    QString mAbsolutePath;
    QString mRelativePath;

private:
    enum class MapAttempt { Mapped, Retry, GiveUp };
    MapAttempt TryMap(unsigned int size, unsigned int used, QString& message);
    bool OpenStorageFile();
    void RestoreOldMapping(unsigned int oldSize, unsigned int used, QString& message);
    void SetMapping(unsigned char* start, unsigned int size, unsigned int used);
    void DropMapping();
    void ClearFileNames();

    std::unique_ptr<IMappedFile> mFile;
    // The file was made by this storage (not found in place by Open).
    bool mCreatedFile = false;
    // Values in the file while it cannot be mapped again; Save keeps naming
    // them so the experiment file still carries them.
    unsigned int mUnreachableDataSize = 0;

    static MappedFileFactory sMappedFileFactory;
};
