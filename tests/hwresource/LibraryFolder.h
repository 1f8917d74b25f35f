#pragma once

#include "base/application/ZModuleInstance.h"
#include "hwresource/DatasheetManagerTestAccess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LvTest {

// A temporary common resource folder with a "Sensors" folder for a
// datasheet library and its strings files. The process-wide library starts
// empty with the folder and is emptied again when the folder goes, so the
// next test in the process loads its own library.
class LibraryFolder
{
public:
    LibraryFolder()
    {
        DatasheetManagerTestAccess::Reset();
        EXPECT_TRUE(mFolder.isValid());
        EXPECT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("Sensors")));
        EXPECT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("Hardware")));
        ZModuleInstance::SetCommonResourcePath(mFolder.path());
    }
    ~LibraryFolder()
    {
        ZModuleInstance::SetCommonResourcePath(mPreviousCommonResourcePath);
        DatasheetManagerTestAccess::Reset();
    }

    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;

    QString Path() const { return mFolder.path(); }
    QString SensorsPath() const { return mFolder.path() + QStringLiteral("/Sensors/"); }
    QString HardwarePath() const { return mFolder.path() + QStringLiteral("/Hardware/"); }

    // The library: the given sections inside the document element.
    void WriteLibrary(const QByteArray& sections) const
    {
        WriteRaw(QStringLiteral("datasheets.xml"),
            "<!DOCTYPE Datasheets>\n<Datasheets>\n" + sections + "\n</Datasheets>\n");
    }

    // A strings file of the language, as given.
    void WriteStrings(const QString& language, const QByteArray& text) const
    {
        WriteRaw(QStringLiteral("DatasheetStrings_%1.txt").arg(language), text);
    }

    void WriteRaw(const QString& name, const QByteArray& bytes) const
    {
        QFile file(SensorsPath() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void Touch(const QString& hardwareFile) const
    {
        QFile file(HardwarePath() + hardwareFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    // Put back when the folder goes (empty: the resources are looked for as the program does).
    const QString mPreviousCommonResourcePath = ZModuleInstance::GetCommonResourcePath();
    QTemporaryDir mFolder;
};

} // namespace LvTest
