#include "datarepository/storage/ZMappedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ZMappedFileNs {

// The error QFile::map gives for an mmap failure.
QFileDevice::FileError MapErrorOf(int error)
{
    switch (error) {
    case EBADF:
        return QFileDevice::OpenError;
    case ENFILE:
    case ENOMEM:
        return QFileDevice::ResourceError;
    default:
        return QFileDevice::UnspecifiedError;
    }
}

} // namespace ZMappedFileNs

ZMappedFile::ZMappedFile() = default;

ZMappedFile::~ZMappedFile()
{
    Close();
}

void ZMappedFile::SetFileName(const QString& absolutePath)
{
    Close();
    mFile.setFileName(absolutePath);
}

QString ZMappedFile::GetFileName() const
{
    return mFile.fileName();
}

bool ZMappedFile::Exists() const
{
    const QFileInfo info(mFile.fileName());
    return info.exists() || info.isSymLink();
}

bool ZMappedFile::OpenReadWrite()
{
    if (mFile.isOpen())
        return true;
    const bool opened = mFile.open(QIODevice::ReadWrite);
    mError = mFile.error();
    return opened;
}

bool ZMappedFile::IsOpen() const
{
    return mFile.isOpen();
}

quint64 ZMappedFile::Size() const
{
    const qint64 size = mFile.size();
    return size > 0 ? static_cast<quint64>(size) : 0;
}

bool ZMappedFile::Resize(quint64 size)
{
    const quint64 oldSize = Size();
    if (!mFile.resize(static_cast<qint64>(size))) {
        mError = mFile.error();
        return false;
    }
#if defined(Q_OS_LINUX)
    if (size > oldSize) {
        // ftruncate leaves a sparse file; reserve the blocks now so a full
        // disk shows here and not as a fault on a mapped write.
        const int result = ::posix_fallocate(
            mFile.handle(), static_cast<off_t>(oldSize), static_cast<off_t>(size - oldSize));
        if (result != 0 && result != EOPNOTSUPP && result != EINVAL) {
            mFile.resize(static_cast<qint64>(oldSize));
            mError = QFileDevice::ResizeError;
            return false;
        }
    }
#endif
    mError = QFileDevice::NoError;
    return true;
}

uchar* ZMappedFile::Map(quint64 size)
{
    // A mapping beyond the end of the file would fault when touched.
    if (size == 0 || size > Size() || !mFile.isOpen()) {
        mError = QFileDevice::ResourceError;
        return nullptr;
    }
    void* address = ::mmap(
        nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, mFile.handle(), 0);
    if (address == MAP_FAILED) {
        mError = ZMappedFileNs::MapErrorOf(errno);
        return nullptr;
    }
    mError = QFileDevice::NoError;
    uchar* start = static_cast<uchar*>(address);
    mMappings.insert(start, size);
    return start;
}

bool ZMappedFile::Unmap(uchar* address)
{
    const auto found = mMappings.find(address);
    if (found == mMappings.end()) {
        mError = QFileDevice::PermissionsError;
        return false;
    }
    const bool unmapped = ::munmap(address, static_cast<std::size_t>(found.value())) == 0;
    mMappings.erase(found);
    mError = unmapped ? QFileDevice::NoError : QFileDevice::UnspecifiedError;
    return unmapped;
}

bool ZMappedFile::CanRemap() const
{
#if defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

uchar* ZMappedFile::Remap(uchar* address, quint64 oldSize, quint64 newSize)
{
#if defined(Q_OS_LINUX)
    const auto found = mMappings.find(address);
    if (found == mMappings.end() || found.value() != oldSize || newSize == 0 || newSize > Size()) {
        mError = QFileDevice::ResourceError;
        return nullptr;
    }
    void* moved = ::mremap(
        address, static_cast<std::size_t>(oldSize), static_cast<std::size_t>(newSize), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        mError = ZMappedFileNs::MapErrorOf(errno);
        return nullptr;
    }
    mMappings.erase(found);
    uchar* start = static_cast<uchar*>(moved);
    mMappings.insert(start, newSize);
    mError = QFileDevice::NoError;
    return start;
#else
    Q_UNUSED(address);
    Q_UNUSED(oldSize);
    Q_UNUSED(newSize);
    return nullptr;
#endif
}

void ZMappedFile::PrepareWrite(uchar* address, quint64 length)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Advice only: a kernel without it answers EINVAL and the pages fault
    // one by one as before.
    const quintptr page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const quintptr from = reinterpret_cast<quintptr>(address) & ~(page - 1);
    const quintptr to = reinterpret_cast<quintptr>(address) + static_cast<quintptr>(length);
    if (length > 0)
        ::madvise(reinterpret_cast<void*>(from), static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(address);
    Q_UNUSED(length);
#endif
}

bool ZMappedFile::WriteAt(quint64 offset, const void* data, quint64 length)
{
#if defined(Q_OS_LINUX)
    // Within the file only: a write past its end would grow it under the
    // storage's bookkeeping.
    if (!mFile.isOpen())
        return false;
    // One look at the size: each is a system call.
    const quint64 size = Size();
    if (offset > size || length > size - offset)
        return false;
    const char* from = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written
            = ::pwrite(mFile.handle(), from, static_cast<std::size_t>(length), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        from += written;
        offset += static_cast<quint64>(written);
        length -= static_cast<quint64>(written);
    }
    return true;
#else
    Q_UNUSED(offset);
    Q_UNUSED(data);
    Q_UNUSED(length);
    return false;
#endif
}

void ZMappedFile::UnmapAll()
{
    for (auto it = mMappings.cbegin(); it != mMappings.cend(); ++it)
        ::munmap(it.key(), static_cast<std::size_t>(it.value()));
    mMappings.clear();
}

void ZMappedFile::Close()
{
    // Closing also drops the mappings.
    UnmapAll();
    if (mFile.isOpen())
        mFile.close();
}

bool ZMappedFile::Remove()
{
    Close();
    const bool removed = mFile.remove();
    mError = mFile.error();
    return removed;
}

QFileDevice::FileError ZMappedFile::GetError() const
{
    return mError;
}
