#pragma once

#include "datarepository/storage/IMappedFile.h"

#include <QFile>
#include <QHash>

// IMappedFile on a real file: QFile, mapped shared for reading and writing
// with mmap directly so that a mapping can grow in place (mremap) and keep
// the pages already written. Growing a file reserves its blocks, so a full
// disk fails the resize here instead of faulting later when the mapped pages
// are written.
class ZMappedFile : public IMappedFile
{
public:
    ZMappedFile();
    ~ZMappedFile() override;

    void SetFileName(const QString& absolutePath) override;
    QString GetFileName() const override;
    bool Exists() const override;
    bool OpenReadWrite() override;
    bool IsOpen() const override;
    quint64 Size() const override;
    bool Resize(quint64 size) override;
    uchar* Map(quint64 size) override;
    bool Unmap(uchar* address) override;
    bool CanRemap() const override;
    uchar* Remap(uchar* address, quint64 oldSize, quint64 newSize) override;
    void PrepareWrite(uchar* address, quint64 length) override;
    bool WriteAt(quint64 offset, const void* data, quint64 length) override;
    void Close() override;
    bool Remove() override;
    QFileDevice::FileError GetError() const override;

private:
    void UnmapAll();

    QFile mFile;
    // Mappings made here: their addresses and lengths.
    QHash<uchar*, quint64> mMappings;
    QFileDevice::FileError mError = QFileDevice::NoError;
};
