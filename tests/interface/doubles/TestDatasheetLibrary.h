#pragma once

#include "base/application/ZModuleInstance.h"
#include "hwresource/DatasheetManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A sensor library written into a temporary common resource folder and
// loaded by the process-wide datasheet manager. The manager loads once per
// process (every test runs in its own), so a test writes its library first.
class TestDatasheetLibrary
{
public:
    // The sections go inside the document element as given.
    explicit TestDatasheetLibrary(const QByteArray& sections)
    {
        EXPECT_TRUE(mFolder.isValid());
        QDir(mFolder.path()).mkpath(QStringLiteral("Sensors"));
        QDir(mFolder.path()).mkpath(QStringLiteral("Hardware"));
        ZModuleInstance::SetCommonResourcePath(mFolder.path());
        Write(QStringLiteral("datasheets.xml"),
            "<!DOCTYPE Datasheets>\n<Datasheets>\n" + sections + "\n</Datasheets>\n");
        Write(QStringLiteral("DatasheetStrings_enu.txt"), "[SensorStrings]\n");
        DatasheetManager::instance()->SummarizeSensors();
    }

private:
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(mFolder.path() + QStringLiteral("/Sensors/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir mFolder;
};
