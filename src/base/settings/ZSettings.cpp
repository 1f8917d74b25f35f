#include "base/settings/ZSettings.h"

#include "base/application/ZModuleInstance.h"
#include "base/log/ZAssert.h"
#include "base/log/ZBaseLog.h"
#include "base/text/QStringHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>

namespace ZSettingsNs {

QString UseExternalIniKey()
{
    return QStringLiteral("UseExternalIni");
}

QString ExternalIniPathKey()
{
    return QStringLiteral("ExternalIniPath");
}

// The folder above the organisation folder that QSettings puts under its base
// folder. Only a last component equal to the organisation is removed: the
// same name elsewhere in the path (".../Talvo share/Talvo") belongs to the
// user's folder and is kept.
QString BaseFolderAboveOrganisation(const QString& folder, const QString& organisation)
{
    QString base = folder;
    const int organisationStart = base.size() - organisation.size();
    if (!organisation.isEmpty() && organisationStart > 0 && base.endsWith(organisation, Qt::CaseSensitive)) {
        const QChar before = base.at(organisationStart - 1);
        if (before == QLatin1Char('/') || before == QLatin1Char('\\'))
            base.truncate(organisationStart);
    }
    return QStringHelper::StripTerminalSeparators(base);
}

} // namespace ZSettingsNs

ZSettings::ZSettings(QSettings::Scope scope)
    : QSettings(QSettings::IniFormat, scope, QCoreApplication::organizationName(),
        ZModuleInstance::GetModuleName(), nullptr)
{ }

ZSettings::~ZSettings() = default;

void ZSettings::InitExternalIniFile()
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (sInitialized)
        return;
    sInitialized = true;

    QString organisation;
    {
        ZSettings defaultSettings(QSettings::UserScope);
        qCDebug(lcBase).noquote() << QStringLiteral("Default settings file: ")
                + QDir::toNativeSeparators(defaultSettings.fileName());
        if (!defaultSettings.value(ZSettingsNs::UseExternalIniKey(), false).toBool())
            return;
        organisation = defaultSettings.organizationName();
    }

    QString externalPath;
    // A folder standing where the file should be does not count.
    if (FindExternalIniFile(externalPath) && QFileInfo(externalPath).isFile()) {
        const QString baseFolder
            = ZSettingsNs::BaseFolderAboveOrganisation(QFileInfo(externalPath).absolutePath(), organisation);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, baseFolder);

        ZSettings externalSettings(QSettings::UserScope);
        externalSettings.setValue(ZSettingsNs::UseExternalIniKey(), true);
        externalSettings.setValue(ZSettingsNs::ExternalIniPathKey(), baseFolder);
        qCDebug(lcBase).noquote() << QStringLiteral("Using external settings file: ")
                + QDir::toNativeSeparators(externalSettings.fileName());
        return;
    }

    qCDebug(lcBase).noquote() << QStringLiteral("External settings file  %1 not found.)")
                                     .arg(QDir::toNativeSeparators(externalPath));
}

bool ZSettings::FindExternalIniFile(QString& path)
{
    ZSettings settings(QSettings::UserScope);
    const QString folder = settings.value(ZSettingsNs::ExternalIniPathKey(), QString()).toString();
    if (folder.isEmpty())
        return false;
    path = QDir::toNativeSeparators(QStringHelper::EnsureTerminalSeparator(folder)
        + settings.organizationName() + QDir::separator() + settings.applicationName()
        + QStringLiteral(".ini"));
    return QFile::exists(path);
}

QString ZSettings::GetCurrentPath() const
{
    return ZSettingsNs::BaseFolderAboveOrganisation(QFileInfo(fileName()).absolutePath(), organizationName());
}

QString ZSettings::GetDefaultPath() const
{
    // Qt builds the per-user INI folder from the generic config location and
    // then makes the file name absolute and clean; do the same so the two
    // texts compare equal.
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QStringHelper::StripTerminalSeparators(
        QDir::cleanPath(QFileInfo(configFolder).absoluteFilePath()));
}

bool ZSettings::IsUsingExternalIniFile() const
{
    const ZSettings userSettings(QSettings::UserScope);
    return userSettings.GetCurrentPath() != GetDefaultPath();
}
