#include "datarepository/storage/ZMappedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>

ZMappedFile::ZMappedFile() = default;

ZMappedFile::~ZMappedFile()
{
    Close();
}

void ZMappedFile::SetFileName(const QString& absolutePath)
{
    if (mFile.isOpen())
        mFile.close();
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
    if (size == 0 || size > Size()) {
        mError = QFileDevice::ResourceError;
        return nullptr;
    }
    uchar* address = mFile.map(0, static_cast<qint64>(size));
    mError = mFile.error();
    if (address == nullptr && mError == QFileDevice::NoError)
        mError = QFileDevice::ResourceError;
    return address;
}

bool ZMappedFile::Unmap(uchar* address)
{
    const bool unmapped = mFile.unmap(address);
    mError = mFile.error();
    return unmapped;
}

void ZMappedFile::Close()
{
    // Closing a QFile also drops its mappings.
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
