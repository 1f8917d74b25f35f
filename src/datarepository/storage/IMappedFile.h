#pragma once

#include <QFileDevice>
#include <QString>
#include <QtGlobal>

// The file under a buffered storage: one file opened for reading and writing
// and mapped from byte 0. Storages reach the file system only through it, so
// tests can hand them a file that fails on demand. Sizes are bytes.
class IMappedFile
{
public:
    virtual ~IMappedFile();

    virtual void SetFileName(const QString& absolutePath) = 0;
    virtual QString GetFileName() const = 0;
    virtual bool Exists() const = 0;

    // Opens for reading and writing, creating the file when it is missing.
    virtual bool OpenReadWrite() = 0;
    virtual bool IsOpen() const = 0;
    virtual quint64 Size() const = 0;
    // Grows or shrinks the open file. Nothing may be mapped while it runs,
    // except that a file able to remap may grow under its mapping.
    virtual bool Resize(quint64 size) = 0;
    // Maps bytes 0 .. size - 1 for reading and writing, shared with the
    // file; null on failure or when size exceeds the file.
    virtual uchar* Map(quint64 size) = 0;
    virtual bool Unmap(uchar* address) = 0;
    // Whether a mapping can grow in place of unmapping and mapping again.
    virtual bool CanRemap() const { return false; }
    // Grows the mapping at address from oldSize to newSize bytes (the file
    // already holding them), keeping the pages already mapped; its new
    // address, or null with the old mapping left as it was.
    virtual uchar* Remap(uchar* address, quint64 oldSize, quint64 newSize)
    {
        Q_UNUSED(address);
        Q_UNUSED(oldSize);
        Q_UNUSED(newSize);
        return nullptr;
    }
    // Advice that bytes of a mapping are about to be written: their pages
    // may be made ready in one go instead of a fault each.
    virtual void PrepareWrite(uchar* address, quint64 length)
    {
        Q_UNUSED(address);
        Q_UNUSED(length);
    }
    // Writes length bytes at offset through the file itself, which gives
    // fresh pages without a fault each; a mapping of the file shares its
    // pages and sees the bytes. Only inside the file's size. False when it
    // cannot: the caller then copies through the mapping, which overwrites
    // whatever part was written.
    virtual bool WriteAt(quint64 offset, const void* data, quint64 length)
    {
        Q_UNUSED(offset);
        Q_UNUSED(data);
        Q_UNUSED(length);
        return false;
    }
    // Unmaps whatever is still mapped and closes.
    virtual void Close() = 0;
    // Closes and deletes the file.
    virtual bool Remove() = 0;
    virtual QFileDevice::FileError GetError() const = 0;
};
