#pragma once

#include "datarepository/storage/IMappedFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace LvTest {

// In-memory files for the storages, shared by every FakeMappedFile made from
// it, with failures on demand. Records what the storages tried.
class FakeMappedFileSystem
{
public:
    // Bytes in anonymous memory: pages nobody touched cost nothing, so a
    // test can hold a storage of hundreds of megabytes.
    struct Content
    {
        unsigned char* data = nullptr;
        quint64 size = 0;
        bool mapped = false;

        Content() = default;
        Content(const Content&) = delete;
        Content& operator=(const Content&) = delete;
        ~Content()
        {
            if (data != nullptr)
                ::munmap(data, size);
        }
        bool Resize(quint64 newSize)
        {
            if (newSize == size)
                return true;
            if (newSize == 0) {
                ::munmap(data, size);
                data = nullptr;
            } else if (data == nullptr) {
                void* block = ::mmap(nullptr, newSize, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (block == MAP_FAILED)
                    return false;
                data = static_cast<unsigned char*>(block);
            } else {
                void* block = ::mremap(data, size, newSize, MREMAP_MAYMOVE);
                if (block == MAP_FAILED)
                    return false;
                data = static_cast<unsigned char*>(block);
                // Pages kept from a shrink may hold old bytes past the end.
                if (newSize > size)
                    std::memset(data + size, 0, std::min<quint64>(newSize - size, 4096 - size % 4096));
            }
            size = newSize;
            return true;
        }
    };

    // Failure switches.
    bool failOpen = false;
    quint64 failResizeAbove = std::numeric_limits<quint64>::max();
    quint64 failMapAbove = std::numeric_limits<quint64>::max();
    bool failAllMaps = false;

    // What happened.
    QVector<quint64> resizesTried;
    QVector<quint64> mapsTried;
    QStringList removed;
    QStringList opened;

    QHash<QString, std::shared_ptr<Content>> files;

    bool Exists(const QString& path) const { return files.contains(path); }
    quint64 SizeOf(const QString& path) const { return files.contains(path) ? files.value(path)->size : 0; }

    // A factory for ZStorageCacheBase::SetMappedFileFactory.
    std::function<std::unique_ptr<IMappedFile>()> Factory();
};

class FakeMappedFile : public IMappedFile
{
public:
    explicit FakeMappedFile(FakeMappedFileSystem& system)
        : mSystem(system)
    { }
    ~FakeMappedFile() override { Close(); }

    void SetFileName(const QString& absolutePath) override
    {
        Close();
        mName = absolutePath;
    }
    QString GetFileName() const override { return mName; }
    bool Exists() const override { return mSystem.Exists(mName); }

    bool OpenReadWrite() override
    {
        if (mContent)
            return true;
        mSystem.opened << mName;
        if (mSystem.failOpen || mName.isEmpty()) {
            mError = QFileDevice::OpenError;
            return false;
        }
        auto& slot = mSystem.files[mName];
        if (!slot)
            slot = std::make_shared<FakeMappedFileSystem::Content>();
        mContent = slot;
        mError = QFileDevice::NoError;
        return true;
    }
    bool IsOpen() const override { return mContent != nullptr; }
    quint64 Size() const override { return mContent ? mContent->size : 0; }

    bool Resize(quint64 size) override
    {
        mSystem.resizesTried << size;
        // A real resize under a live mapping would move nothing here; the
        // storage must unmap first.
        if (!mContent || mContent->mapped || size > mSystem.failResizeAbove) {
            mError = QFileDevice::ResizeError;
            return false;
        }
        if (!mContent->Resize(size)) {
            mError = QFileDevice::ResizeError;
            return false;
        }
        mError = QFileDevice::NoError;
        return true;
    }

    uchar* Map(quint64 size) override
    {
        mSystem.mapsTried << size;
        if (!mContent || mContent->mapped || size == 0 || size > mContent->size || mSystem.failAllMaps
            || size > mSystem.failMapAbove) {
            mError = QFileDevice::ResourceError;
            return nullptr;
        }
        mContent->mapped = true;
        return mContent->data;
    }

    bool Unmap(uchar* address) override
    {
        if (!mContent || !mContent->mapped || address != mContent->data) {
            mError = QFileDevice::UnspecifiedError;
            return false;
        }
        mContent->mapped = false;
        return true;
    }

    void Close() override
    {
        if (mContent)
            mContent->mapped = false;
        mContent.reset();
    }

    bool Remove() override
    {
        Close();
        if (!mSystem.files.remove(mName))
            return false;
        mSystem.removed << mName;
        return true;
    }

    QFileDevice::FileError GetError() const override { return mError; }

private:
    FakeMappedFileSystem& mSystem;
    QString mName;
    std::shared_ptr<FakeMappedFileSystem::Content> mContent;
    QFileDevice::FileError mError = QFileDevice::NoError;
};

inline std::function<std::unique_ptr<IMappedFile>()> FakeMappedFileSystem::Factory()
{
    return [this]() -> std::unique_ptr<IMappedFile> { return std::make_unique<FakeMappedFile>(*this); };
}

} // namespace LvTest
