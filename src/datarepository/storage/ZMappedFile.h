#pragma once

#include "datarepository/storage/IMappedFile.h"

#include <QFile>

// IMappedFile on a real file: QFile with a shared read-write mapping.
// Growing a file reserves its blocks, so a full disk fails the resize here
// instead of faulting later when the mapped pages are written.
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
    void Close() override;
    bool Remove() override;
    QFileDevice::FileError GetError() const override;

private:
    QFile mFile;
    QFileDevice::FileError mError = QFileDevice::NoError;
};
