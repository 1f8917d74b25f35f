#pragma once

#include "base/application/ZModuleInstance.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/DatasheetManagerTestAccess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A sensor library written into a temporary common resource folder and
// loaded by the process-wide datasheet manager, which is emptied first (it
// keeps the first library it loads) and again when the library goes.
class TestDatasheetLibrary
{
public:
    // The sections go inside the document element as given.
    explicit TestDatasheetLibrary(const QByteArray& sections)
    {
        DatasheetManagerTestAccess::Reset();
        EXPECT_TRUE(mFolder.isValid());
        QDir(mFolder.path()).mkpath(QStringLiteral("Sensors"));
        QDir(mFolder.path()).mkpath(QStringLiteral("Hardware"));
        ZModuleInstance::SetCommonResourcePath(mFolder.path());
        Write(QStringLiteral("datasheets.xml"),
            "<!DOCTYPE Datasheets>\n<Datasheets>\n" + sections + "\n</Datasheets>\n");
        Write(QStringLiteral("DatasheetStrings_enu.txt"), "[SensorStrings]\n");
        DatasheetManager::instance()->SummarizeSensors();
    }
    ~TestDatasheetLibrary()
    {
        ZModuleInstance::SetCommonResourcePath(mPreviousCommonResourcePath);
        DatasheetManagerTestAccess::Reset();
    }

    TestDatasheetLibrary(const TestDatasheetLibrary&) = delete;
    TestDatasheetLibrary& operator=(const TestDatasheetLibrary&) = delete;

private:
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(mFolder.path() + QStringLiteral("/Sensors/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Put back when the folder goes (empty: the resources are looked for as the program does).
    const QString mPreviousCommonResourcePath = ZModuleInstance::GetCommonResourcePath();
    QTemporaryDir mFolder;
};
