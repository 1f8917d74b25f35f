#include "support/FreshSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace FreshSettingsNs {

// Qt keeps the per-user INI folder without a getter: a store's file lies in
// <folder>/<organisation>/<application>.ini.
QString CurrentUserIniFolder()
{
    const QSettings probe(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("LvTestProbe"), QStringLiteral("Probe"));
    return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
}

} // namespace FreshSettingsNs

namespace LvTest {

FreshSettings::FreshSettings()
    : mFolder(QDir::tempPath() + QStringLiteral("/lorvanta-settings-XXXXXX"))
    , mPreviousFolder(FreshSettingsNs::CurrentUserIniFolder())
    , mPreviousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , mHadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mFolder.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mFolder.path());
}

FreshSettings::~FreshSettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mPreviousFolder);
    if (mHadConfigHome)
        qputenv("XDG_CONFIG_HOME", mPreviousConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace LvTest
