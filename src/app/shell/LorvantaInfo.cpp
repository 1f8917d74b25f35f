#include "app/shell/LorvantaInfo.h"

#include "app/shell/ZShellLog.h"
#include "base/application/ZModuleInstance.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

std::unique_ptr<LorvantaInfo> LorvantaInfo::sInstance;

namespace LorvantaInfoNs {

QString ReadFolder(const char* key)
{
    const QString stored = ZSettings().value(QLatin1String(key)).toString();
    return stored.isEmpty() ? LorvantaInfo::GetDocumentsPath() : stored;
}

void WriteFolder(const char* key, const QString& folder)
{
    ZSettings().setValue(QLatin1String(key), folder);
}

} // namespace LorvantaInfoNs

LorvantaInfo* LorvantaInfo::Instance()
{
    if (!sInstance) {
        sInstance.reset(new LorvantaInfo());
        const QString documents = GetDocumentsPath();
        if (QDir().mkpath(documents))
            qCDebug(lcShell) << "Documents folder" << documents;
        else
            qCDebug(lcShell) << "Error creating documents folder" << documents;
    }
    return sInstance.get();
}

void LorvantaInfo::DeleteInstance()
{
    sInstance.reset();
}

LorvantaInfo::~LorvantaInfo() = default;

QString LorvantaInfo::GetResourceFolder()
{
    return QDir::toNativeSeparators(ZModuleInstance::GetResourcePath().absolutePath() + QLatin1Char('/'));
}

void LorvantaInfo::SetUserDefinedTemplatesPath(const QString& relative)
{
    mUserDefinedTemplatesPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetPreDefinedTemplatesPath(const QString& relative)
{
    mPreDefinedTemplatesPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetQuickStartPath(const QString& relative)
{
    mQuickStartPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetCodeAddInsPath(const QString& relative)
{
    mCodeAddInsPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetEntryButtonsPath(const QString& relative)
{
    mEntryButtonsPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetThemesPath(const QString& relative)
{
    mThemesPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

void LorvantaInfo::SetImagesPath(const QString& relative)
{
    mImagesPath = QDir::toNativeSeparators(GetResourceFolder() + relative);
}

QString LorvantaInfo::GetHelpFilePath() const
{
    const QString help = GetResourceFolder() + mHelpPath;
    const QString localized = help
        + ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation()
        + QStringLiteral("/OnLine/Default.htm");
    if (QFileInfo::exists(localized))
        return localized;
    return help + QStringLiteral("enu/OnLine/Default.htm");
}

QString LorvantaInfo::GetDocumentsPath()
{
    // An organisation-level settings file with no application name is a
    // leftover of older versions; it is removed on every call.
    const QString stale = QSettings(
        QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(), QString())
                              .fileName();
    if (QFileInfo(stale).isFile())
        QFile::remove(stale);

    ZSettings settings;
    const QString key = QStringLiteral("DocumentsPath");
    if (settings.contains(key)) {
        const QString stored = settings.value(key).toString();
        // A text written while the string file was missing is replaced.
        if (!stored.contains(QLatin1String("bad resource ID")))
            return stored;
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString result
        = documents + QDir::separator() + ZResourceManager::sInstance.LoadStringResource(10400);
    settings.setValue(key, result);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCDebug(lcShell) << "Error saving Settings, QSettings::status =" << settings.status();
    return result;
}

void LorvantaInfo::SetDocumentsPath(const QString& folder)
{
    LorvantaInfoNs::WriteFolder("DocumentsPath", folder);
}

QString LorvantaInfo::GetVideoDocumentsPath()
{
    return LorvantaInfoNs::ReadFolder("VideoDocuments");
}

void LorvantaInfo::SetVideoDocumentsPath(const QString& folder)
{
    LorvantaInfoNs::WriteFolder("VideoDocuments", folder);
}

QString LorvantaInfo::GetImageDocumentsPath()
{
    return LorvantaInfoNs::ReadFolder("ImageDocuments");
}

void LorvantaInfo::SetImageDocumentsPath(const QString& folder)
{
    LorvantaInfoNs::WriteFolder("ImageDocuments", folder);
}

QString LorvantaInfo::GetDataExportDocumentsPath()
{
    return LorvantaInfoNs::ReadFolder("DataExportDocumentsPath");
}

void LorvantaInfo::SetDataExportDocumentsPath(const QString& folder)
{
    LorvantaInfoNs::WriteFolder("DataExportDocumentsPath", folder);
}

QString LorvantaInfo::GetCodeExportDocumentsPath()
{
    return LorvantaInfoNs::ReadFolder("CodeExportDocumentsPath");
}

void LorvantaInfo::SetCodeExportDocumentsPath(const QString& folder)
{
    LorvantaInfoNs::WriteFolder("CodeExportDocumentsPath", folder);
}

int LorvantaInfo::GetInterfaceType()
{
    ZSettings settings;
    settings.beginGroup(QStringLiteral("InterfaceList"));
    return settings.value(QStringLiteral("InterfaceType"), 0).toInt();
}

void LorvantaInfo::SetInterfaceType(int interfaceType)
{
    ZSettings settings;
    settings.remove(QStringLiteral("InterfaceList"));
    settings.beginGroup(QStringLiteral("InterfaceList"));
    settings.setValue(QStringLiteral("InterfaceType"), interfaceType);
    settings.endGroup();
    settings.sync();
}

QString LorvantaInfo::GetApplicationVersion()
{
    return QCoreApplication::applicationVersion();
}
