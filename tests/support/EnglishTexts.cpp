#include "support/EnglishTexts.h"

#include "base/application/ZModuleInstance.h"
#include "base/datetime/ZDateTime.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace LvTest {

bool LoadEnglishTexts()
{
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(
        QDir(QStringLiteral(LORVANTA_SOURCE_DIR) + QStringLiteral("/resources")));
    ZLocaleSettings::SetPreferredLanguagesOverride({ QStringLiteral("en-US") });
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(QString(), false);
    ZLocaleSettings::ClearPreferredLanguagesOverride();
    if (!ZResourceManager::sInstance.LoadLanguageResources(QStringLiteral("Lorvanta")))
        return false;
    QStringHelper::LoadFormatTexts();
    ZDateTime::LoadInterfaceNames();
    ZNumberFormatter::LoadNumberedTexts();
    return true;
}

} // namespace LvTest
