#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace LvTest {

// Gives a test an empty per-user settings store while it lives: Qt's
// per-user INI folder and $XDG_CONFIG_HOME (which the program's settings
// compare it with) point at a new empty folder. Both are put back when the
// guard goes, so the next test in the process finds the store it left.
class FreshSettings
{
public:
    FreshSettings();
    ~FreshSettings();

    FreshSettings(const FreshSettings&) = delete;
    FreshSettings& operator=(const FreshSettings&) = delete;

    // The folder that now holds the per-user INI files.
    QString Folder() const { return mFolder.path(); }

private:
    QTemporaryDir mFolder;
    QString mPreviousFolder;
    QByteArray mPreviousConfigHome;
    bool mHadConfigHome = false;
};

} // namespace LvTest
