#include "datarepository/storage/ZStorageCacheBase.h"

#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/storage/IMappedFile.h"
#include "datarepository/storage/ZMappedFile.h"

#include <QDebug>
#include <QDomElement>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <limits>

namespace ZStorageCacheBaseNs {

constexpr quint64 kMaxBytes = std::numeric_limits<quint32>::max();
constexpr unsigned int kNumericRecordWidth = 12;
// Growth retries stop once a step adds no more than this many bytes.
constexpr quint64 kSmallestRetryStep = 999;
// Names of generated files tried before giving up on finding a free one.
constexpr int kNameAttempts = 1000;
// Copies of at least this many bytes go through the file, not the mapping.
constexpr std::size_t kFileWriteBytes = 16 * 1024;

const QString kFileNameAttribute = QStringLiteral("FileName");
const QString kDataSizeAttribute = QStringLiteral("DataCacheDataSize");
const QString kEpsilonAttribute = QStringLiteral("CacheEpsilon");

std::atomic<unsigned int> sFileNameCounter { 1 };

void LogDebug(const QString& message)
{
    qCDebug(lcDataRepository).noquote() << message;
}

} // namespace ZStorageCacheBaseNs

const QString ZStorageCacheBase::sCacheTempPrefix = QStringLiteral("Z_");
ZStorageCacheBase::MappedFileFactory ZStorageCacheBase::sMappedFileFactory;

ZStorageCacheBase::ZStorageCacheBase() = default;

ZStorageCacheBase::ZStorageCacheBase(bool keepTrailingEmptyValues)
    : mRecordWidth(ZStorageCacheBaseNs::kNumericRecordWidth)
    , mKeepTrailingEmptyValues(keepTrailingEmptyValues)
{ }

ZStorageCacheBase::~ZStorageCacheBase()
{
    if (mReleaseOnDelete || mDeleteFileOnDelete) {
        mDataSize = 0;
        mWritePosition = mMappedStart;
        mOverflowed = false;
        ZStorageCacheBase::RemoveStorage(
            ZModuleInstance::GetModuleRequiresHardReset() || mDeleteFileOnDelete);
    } else if (mFile) {
        mFile->Close();
    }
}

void ZStorageCacheBase::SetMappedFileFactory(MappedFileFactory factory)
{
    sMappedFileFactory = std::move(factory);
}

void ZStorageCacheBase::InitTempFiles(const QString&) { }

IMappedFile& ZStorageCacheBase::File()
{
    if (!mFile)
        mFile = sMappedFileFactory ? sMappedFileFactory() : std::make_unique<ZMappedFile>();
    return *mFile;
}

void ZStorageCacheBase::CopyIntoMapping(unsigned char* at, const void* data, std::size_t bytes)
{
    if (bytes >= ZStorageCacheBaseNs::kFileWriteBytes && mFile && mMappedStart != nullptr
        && at >= mMappedStart && at <= mMappedEnd && bytes <= static_cast<std::size_t>(mMappedEnd - at)
        && mFile->WriteAt(static_cast<quint64>(at - mMappedStart), data, bytes))
        return;
    std::memcpy(at, data, bytes);
}

// ---- names ---------------------------------------------------------------

QString ZStorageCacheBase::GetCacheTempFileName()
{
    if (!mRelativePath.isEmpty()) {
        if (mAbsolutePath.isEmpty())
            mAbsolutePath = ZModuleInstance::GetAbsoluteStagingFilePath(mRelativePath);
        return mAbsolutePath;
    }
    // The counter restarts in every process, so a file of an opened
    // experiment may already carry a name made now; such names are skipped.
    for (int attempt = 0; attempt < ZStorageCacheBaseNs::kNameAttempts; ++attempt) {
        const unsigned int counter = ZStorageCacheBaseNs::sFileNameCounter.fetch_add(1);
        const QString name = sCacheTempPrefix
            + QStringLiteral("%1_%2.tmp")
                  .arg(reinterpret_cast<quintptr>(this), 8, 16, QLatin1Char('0'))
                  .arg(counter);
        const QString relative
            = ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingData, name);
        const QString absolute = ZModuleInstance::GetAbsoluteStagingFilePath(relative);
        File().Close();
        File().SetFileName(absolute);
        if (File().Exists())
            continue;
        mFileName = name;
        mRelativePath = relative;
        mAbsolutePath = absolute;
        return mAbsolutePath;
    }
    // No free name: the storage gets no file rather than another's.
    ZStorageCacheBaseNs::LogDebug(
        QStringLiteral("ZStorageCacheBase::GetCacheTempFileName: no free file name"));
    File().SetFileName(QString());
    return QString();
}

void ZStorageCacheBase::ClearFileNames()
{
    mFileName.clear();
    mRelativePath.clear();
    mAbsolutePath.clear();
    mCreatedFile = false;
    if (mFile) {
        mFile->Close();
        mFile->SetFileName(QString());
    }
}

bool ZStorageCacheBase::ResolveOpenedFileName(const QString& relativePath, QString& absolutePath)
{
    absolutePath.clear();
    static const QRegularExpression storageFileName(QStringLiteral("^Z_[0-9A-Fa-f]+_[0-9]+\\.tmp$"));
    const QString dataFolderName = ZModuleInstance::GetStagingSubDirectoryName(ZModuleInstance::StagingData);
    const QString prefix = dataFolderName + QLatin1Char('/');
    if (!relativePath.startsWith(prefix))
        return false;
    const QString name = relativePath.mid(prefix.size());
    // The pattern admits neither separators nor dots outside ".tmp".
    if (!storageFileName.match(name).hasMatch())
        return false;

    const QString root
        = QFileInfo(ZModuleInstance::GetExperimentStagingPath(ZModuleInstance::StagingRoot).absolutePath())
              .canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString dataFolder = root + QLatin1Char('/') + dataFolderName;
    const QFileInfo folderInfo(dataFolder);
    if (folderInfo.isSymLink() || !folderInfo.isDir() || folderInfo.canonicalFilePath() != dataFolder)
        return false;
    const QString filePath = dataFolder + QLatin1Char('/') + name;
    const QFileInfo fileInfo(filePath);
    if (fileInfo.isSymLink())
        return false;
    if (fileInfo.exists() && (!fileInfo.isFile() || fileInfo.canonicalFilePath() != filePath))
        return false;
    absolutePath = filePath;
    return true;
}

// ---- index arithmetic ----------------------------------------------------

unsigned int ZStorageCacheBase::GetByteOffsetOfIndex(unsigned int index) const
{
    if (!HasFixedValueSize())
        return 0;
    const quint64 offset = quint64(index) * mRecordWidth;
    return offset > ZStorageCacheBaseNs::kMaxBytes ? static_cast<unsigned int>(ZStorageCacheBaseNs::kMaxBytes)
                                                   : static_cast<unsigned int>(offset);
}

unsigned int ZStorageCacheBase::GetValueCountOfBytes(unsigned int bytes) const
{
    if (!HasFixedValueSize() || mRecordWidth == 0)
        return NoIndex;
    return bytes / mRecordWidth;
}

unsigned char* ZStorageCacheBase::GetDataEndPointer() const
{
    if (mMappedStart == nullptr)
        return nullptr;
    return mMappedStart + GetByteOffsetOfIndex(mDataSize);
}

unsigned int ZStorageCacheBase::GetValueCountFromPointers() const
{
    if (mMappedStart == nullptr || mRecordWidth == 0 || mWritePosition <= mMappedStart)
        return 0;
    return static_cast<unsigned int>(mWritePosition - mMappedStart) / mRecordWidth;
}

int ZStorageCacheBase::GetLastIndexOfBytes(unsigned int bytes) const
{
    if (!HasFixedValueSize() || mRecordWidth == 0)
        return -1;
    return static_cast<int>(bytes / mRecordWidth) - 1;
}

// ---- mapping and growth --------------------------------------------------

bool ZStorageCacheBase::Initialize(unsigned int count)
{
    const unsigned int n = std::max(std::min(count, sMaximumInitialCount), sMinimumInitialCount);
    const quint64 bytes = quint64(n) * mRecordWidth;
    return IncreaseStorageBytes(static_cast<unsigned int>(bytes), static_cast<unsigned int>(bytes));
}

bool ZStorageCacheBase::IncreaseStorage(unsigned int index)
{
    if (!HasFixedValueSize() || mRecordWidth == 0)
        return false;
    const quint64 offset = quint64(index) * mRecordWidth;
    quint64 newSize = 2 * offset;
    quint64 mustHave = offset;
    if (mMappedStart == nullptr) {
        // The first growth creates the file: room for the index itself and
        // at least the initial 1,000 records.
        mustHave = offset + mRecordWidth;
        newSize = std::max(newSize, quint64(sMinimumInitialCount) * mRecordWidth);
    }
    if (newSize > ZStorageCacheBaseNs::kMaxBytes || mustHave > ZStorageCacheBaseNs::kMaxBytes) {
        ZStorageCacheBaseNs::LogDebug(QStringLiteral(
            "ZStorageCacheBase::IncreaseStorage: index %1 needs more than 4 GiB (%2 bytes requested)")
                                          .arg(index)
                                          .arg(newSize));
        return false;
    }
    return IncreaseStorageBytes(static_cast<unsigned int>(newSize), static_cast<unsigned int>(mustHave));
}

bool ZStorageCacheBase::OpenStorageFile()
{
    IMappedFile& file = File();
    file.Close();
    const QString path = GetCacheTempFileName();
    if (path.isEmpty())
        return false;
    file.SetFileName(path);
    const bool existed = file.Exists();
    if (!file.OpenReadWrite())
        return false;
    if (!existed)
        mCreatedFile = true;
    return true;
}

void ZStorageCacheBase::SetMapping(unsigned char* start, unsigned int size, unsigned int used)
{
    mMappedStart = start;
    mMappedEnd = start + size;
    mWritePosition = start + std::min(used, size);
    mLastIndex = GetLastIndexOfBytes(size);
}

void ZStorageCacheBase::DropMapping()
{
    mMappedStart = nullptr;
    mMappedEnd = nullptr;
    mWritePosition = nullptr;
    mLastIndex = -1;
}

ZStorageCacheBase::MapAttempt ZStorageCacheBase::TryMap(
    unsigned int size, unsigned int used, QString& message)
{
    IMappedFile& file = File();
    if (mMappedStart != nullptr && file.CanRemap()) {
        // Grown under the mapping, which keeps the pages already written; a
        // failure leaves the old mapping in place.
        const unsigned int oldSize = GetMappedSize();
        if (!file.Resize(size))
            return MapAttempt::Retry;
        unsigned char* start = file.Remap(mMappedStart, oldSize, size);
        if (start == nullptr)
            return MapAttempt::Retry;
        SetMapping(start, size, used);
        return MapAttempt::Mapped;
    }
    if (mMappedStart != nullptr) {
        if (!file.Unmap(mMappedStart)) {
            message = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to unmap file.");
            return MapAttempt::GiveUp;
        }
        DropMapping();
    } else if (!OpenStorageFile()) {
        message = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to open temp file, path=%1")
                      .arg(file.GetFileName());
        return MapAttempt::GiveUp;
    }
    if (!file.Resize(size))
        return MapAttempt::Retry;
    unsigned char* start = file.Map(size);
    if (start == nullptr)
        return MapAttempt::Retry;
    SetMapping(start, size, used);
    return MapAttempt::Mapped;
}

void ZStorageCacheBase::RestoreOldMapping(unsigned int oldSize, unsigned int used, QString& message)
{
    IMappedFile& file = File();
    if (!OpenStorageFile()) {
        message = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to reopen file, path=%1")
                      .arg(file.GetFileName());
    } else if (oldSize > 0) {
        const QString resizeText
            = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to resize file, size=%1")
                  .arg(oldSize);
        message = resizeText;
        // A failed shrink still leaves the old bytes in place.
        file.Resize(oldSize);
        if (file.Size() >= oldSize) {
            if (unsigned char* start = file.Map(oldSize)) {
                SetMapping(start, oldSize, used);
                return;
            }
        }
        message = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to map file");
    } else {
        return;
    }
    // The values are in the file but cannot be reached. The file stays:
    // Save keeps naming it with its count, so the experiment still carries
    // the recorded values.
    if (mDataSize > 0) {
        mUnreachableDataSize = mDataSize;
        mDataSize = 0;
        OnValuesUnreachable();
    }
    DropMapping();
}

bool ZStorageCacheBase::IncreaseStorageBytes(unsigned int newSize, unsigned int mustHaveSize)
{
    if (mOverflowed)
        return false;
    const unsigned int oldSize
        = mMappedStart != nullptr ? static_cast<unsigned int>(mMappedEnd - mMappedStart) : 0;
    if (newSize == 0) {
        ZStorageCacheBaseNs::LogDebug(
            QStringLiteral("ZDataCache WARNING in increase storage bytes: requested new size was ZERO."));
        return true;
    }
    if (newSize <= oldSize) {
        ZStorageCacheBaseNs::LogDebug(
            QStringLiteral("ZDataCache WARNING in increase storage bytes: "
                           "requested new size is less than or equal to existing size: new=%1, existing=%2")
                .arg(newSize)
                .arg(oldSize));
        return true;
    }
    const unsigned int used = (mMappedStart != nullptr && mWritePosition > mMappedStart)
        ? static_cast<unsigned int>(mWritePosition - mMappedStart)
        : 0;

    QString message;
    quint64 attempt = newSize;
    for (;;) {
        const MapAttempt result = TryMap(static_cast<unsigned int>(attempt), used, message);
        if (result == MapAttempt::Mapped)
            return true;
        if (result == MapAttempt::GiveUp)
            break;
        const quint64 next = attempt - (attempt - oldSize) / 2;
        if (next >= mustHaveSize && next - oldSize > ZStorageCacheBaseNs::kSmallestRetryStep) {
            attempt = next;
            continue;
        }
        mOverflowed = true;
        message
            = QStringLiteral("ZStorageCacheBase::IncreaseStorageBytes: Failed to resize or map file, size=%1")
                  .arg(attempt);
        const QFileDevice::FileError error = File().GetError();
        if (mMappedStart != nullptr) {
            // Still mapped (grown in place): the old mapping stands; the
            // file gives back what it took.
            File().Resize(oldSize);
        } else {
            RestoreOldMapping(oldSize, used, message);
        }
        ZStorageCacheBaseNs::LogDebug(QStringLiteral(
            "ZDataCache::IncreaseStorageBytes: Memory mapped file error occured, msg = %1, error = %2, "
            "requested size = %3, final retry size = %4, must have size = %5")
                                          .arg(message)
                                          .arg(static_cast<int>(error))
                                          .arg(newSize)
                                          .arg(attempt)
                                          .arg(mustHaveSize));
        return false;
    }
    ZStorageCacheBaseNs::LogDebug(QStringLiteral(
        "ZDataCache::IncreaseStorageBytes: Memory mapped file error occured, msg = %1, error = %2, "
        "requested size = %3, final retry size = %4, must have size = %5")
                                      .arg(message)
                                      .arg(static_cast<int>(File().GetError()))
                                      .arg(newSize)
                                      .arg(attempt)
                                      .arg(mustHaveSize));
    return false;
}

void ZStorageCacheBase::RemoveStorage(bool deleteFile)
{
    if (mFile) {
        if (mMappedStart != nullptr)
            mFile->Unmap(mMappedStart);
        mFile->Close();
        if (deleteFile && !mAbsolutePath.isEmpty())
            mFile->Remove();
    }
    DropMapping();
    mDataSize = 0;
    mUnreachableDataSize = 0;
    mOverflowed = false;
}

void ZStorageCacheBase::ClearCache()
{
    mDataSize = 0;
    mUnreachableDataSize = 0;
    mWritePosition = mMappedStart;
    mOverflowed = false;
}

void ZStorageCacheBase::OpenDataCacheSaveFileError(QFileDevice::FileError error)
{
    ZStorageCacheBaseNs::LogDebug(
        QStringLiteral("ZDataCache::IncreaseStorageBytes: Memory mapped file error occurred, QT error = %1")
            .arg(static_cast<int>(error)));
    // Only a file this storage made is deleted; one found in place keeps
    // whatever it holds.
    const bool deleteFile = mCreatedFile;
    ClearCache();
    RemoveStorage(deleteFile);
    ClearFileNames();
}

// ---- save, open, clone ---------------------------------------------------

void ZStorageCacheBase::Save(QDomElement& element)
{
    const unsigned int count
        = mMappedStart != nullptr ? mDataSize : std::max(mDataSize, mUnreachableDataSize);
    element.setAttribute(ZStorageCacheBaseNs::kFileNameAttribute, mRelativePath);
    element.setAttribute(ZStorageCacheBaseNs::kDataSizeAttribute, QString::number(count));
    element.setAttribute(ZStorageCacheBaseNs::kEpsilonAttribute, mEpsilon);
}

void ZStorageCacheBase::Open(QDomElement& element)
{
    QString relativePath = element.attribute(ZStorageCacheBaseNs::kFileNameAttribute);
    relativePath.replace(QLatin1Char('\\'), QLatin1Char('/'));

    unsigned int count = 0;
    if (element.hasAttribute(ZStorageCacheBaseNs::kDataSizeAttribute)) {
        bool ok = false;
        count = element.attribute(ZStorageCacheBaseNs::kDataSizeAttribute).trimmed().toUInt(&ok);
        if (!ok) {
            ZStorageCacheBaseNs::LogDebug(
                QStringLiteral("ZStorageCacheBase::Open: unreadable %1 \"%2\"; the storage opens empty")
                    .arg(ZStorageCacheBaseNs::kDataSizeAttribute,
                        element.attribute(ZStorageCacheBaseNs::kDataSizeAttribute)));
            count = 0;
        }
    }
    bool epsilonOk = false;
    const double epsilon = element.attribute(ZStorageCacheBaseNs::kEpsilonAttribute).toDouble(&epsilonOk);
    mEpsilon = epsilonOk ? epsilon : ZData::MaxMeasurementResolution / 10.0;
    if (mRecordWidth == 0)
        mRecordWidth = ZStorageCacheBaseNs::kNumericRecordWidth;

    // Whatever this storage held before goes; its file stays.
    if (mMappedStart != nullptr || mFile)
        RemoveStorage(false);
    mDataSize = 0;
    mUnreachableDataSize = 0;
    mOverflowed = false;
    ClearFileNames();

    QString absolutePath;
    if (ResolveOpenedFileName(relativePath, absolutePath)) {
        mFileName = QFileInfo(absolutePath).fileName();
        mRelativePath = ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingData, mFileName);
        mAbsolutePath = absolutePath;
    } else {
        // Outside input naming a file elsewhere is never touched: the
        // storage starts empty in a file of its own.
        ZStorageCacheBaseNs::LogDebug(QStringLiteral(
            "ZStorageCacheBase::Open: refused %1 \"%2\"; the storage opens empty in a new file")
                                          .arg(ZStorageCacheBaseNs::kFileNameAttribute, relativePath));
        count = 0;
    }

    IMappedFile& file = File();
    if (!OpenStorageFile()) {
        OpenDataCacheSaveFileError(file.GetError());
        return;
    }
    quint64 size = file.Size();
    if (size > ZStorageCacheBaseNs::kMaxBytes) {
        const quint64 capped = ZStorageCacheBaseNs::kMaxBytes - ZStorageCacheBaseNs::kMaxBytes % mRecordWidth;
        ZStorageCacheBaseNs::LogDebug(
            QStringLiteral("ZStorageCacheBase::Open: file of %1 bytes, only %2 are used")
                .arg(size)
                .arg(capped));
        size = capped;
    }
    if (size == 0) {
        size = quint64(mRecordWidth) * sMinimumInitialCount;
        if (!file.Resize(size)) {
            OpenDataCacheSaveFileError(file.GetError());
            return;
        }
    }
    unsigned char* start = file.Map(size);
    if (start == nullptr) {
        OpenDataCacheSaveFileError(file.GetError());
        return;
    }
    if (HasFixedValueSize() && count > size / mRecordWidth) {
        ZStorageCacheBaseNs::LogDebug(QStringLiteral(
            "Error reading data file in ZStorageCacheBase::Open: mDataSize is %1 (%2 bytes), file size is %3")
                                          .arg(count)
                                          .arg(quint64(count) * mRecordWidth)
                                          .arg(size));
        count = static_cast<unsigned int>(size / mRecordWidth);
    }
    mDataSize = count;
    SetMapping(start, static_cast<unsigned int>(size), 0);
    mWritePosition = GetDataEndPointer();
}

IDataStorage* ZStorageCacheBase::Clone()
{
    return CloneBase();
}

ZStorageCacheBase* ZStorageCacheBase::CloneBase()
{
    std::unique_ptr<ZStorageCacheBase> copy(CreateLikeCache());
    if (!copy)
        return nullptr;
    const double wanted
        = std::min(double(mDataSize) * 1.1 + 0.5, double(std::numeric_limits<unsigned int>::max()));
    // A copy that fails takes its new file with it.
    copy->SetDeleteFileOnDelete(true);
    if (!copy->Initialize(static_cast<unsigned int>(wanted)) || copy->mMappedStart == nullptr)
        return nullptr;
    const unsigned int used = (mMappedStart != nullptr && mWritePosition > mMappedStart)
        ? static_cast<unsigned int>(mWritePosition - mMappedStart)
        : 0;
    // Initialize caps its size; a larger storage needs the copy grown first.
    if (mDataSize > 0 && !copy->EnsureStorageForIndex(mDataSize - 1))
        return nullptr;
    if (used > copy->GetMappedSize())
        return nullptr;
    if (used > 0)
        copy->CopyIntoMapping(copy->mMappedStart, mMappedStart, used);
    copy->mDataSize = mDataSize;
    copy->mWritePosition = copy->GetDataEndPointer();
    copy->SetDeleteFileOnDelete(false);
    return copy.release();
}
