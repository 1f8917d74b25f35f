#pragma once

#include "base/application/ZModuleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LvTest {

// A temporary common resource folder with a "Sensors" folder for a
// datasheet library and its strings files. Each test runs in its own
// process, so the library singletons start empty in every test.
class LibraryFolder
{
public:
    LibraryFolder()
    {
        EXPECT_TRUE(mFolder.isValid());
        EXPECT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("Sensors")));
        EXPECT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("Hardware")));
        ZModuleInstance::SetCommonResourcePath(mFolder.path());
    }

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
    QTemporaryDir mFolder;
};

} // namespace LvTest
