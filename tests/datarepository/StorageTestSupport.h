#pragma once

#include "base/application/ZModuleInstance.h"
#include "datarepository/storage/ZStorageCacheBase.h"
#include "doubles/FakeMappedFile.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LvTest {

// A private staging folder with its "data" sub-folder for the storage
// tests; storage files outlive their storages unless a test says otherwise.
class StorageStagingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStaging.isValid());
        ZModuleInstance::SetExperimentStagingPath(QDir(mStaging.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(false);
    }
    void TearDown() override { ZStorageCacheBase::SetMappedFileFactory(nullptr); }

    // Storages made from now on use the in-memory files.
    void UseFakeFiles() { ZStorageCacheBase::SetMappedFileFactory(mFakeFiles.Factory()); }

    QString DataFolder() const { return mStaging.path() + QStringLiteral("/data"); }
    QString AbsolutePath(const QString& relative) const
    {
        return mStaging.path() + QLatin1Char('/') + relative;
    }

    QDomElement NewElement()
    {
        QDomElement element = mDocument.createElement(QStringLiteral("Storage"));
        mDocument.appendChild(element);
        return element;
    }

    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir mStaging;
    QDomDocument mDocument;
    FakeMappedFileSystem mFakeFiles;
};

} // namespace LvTest
