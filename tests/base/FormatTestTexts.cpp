#include "FormatTestTexts.h"

#include "base/application/ZModuleInstance.h"
#include "base/datetime/ZDateTime.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "support/EnglishTexts.h"

#include <QDir>
#include <QStringList>

namespace FormatTestTexts {

void LoadFormatterTexts()
{
    ZDateTime::LoadInterfaceNames();
    ZNumberFormatter::LoadNumberedTexts();
}

bool UseEnglish()
{
    if (!LvTest::LoadEnglishTexts())
        return false;
    LoadFormatterTexts();
    return true;
}

bool UseFixtureLanguage(const QString& code, const QLocale& systemLocale)
{
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(QDir(QStringLiteral(LORVANTA_TEST_FIXTURES "/numberformat")));
    ZLocaleSettings::SetPreferredLanguagesOverride({ systemLocale.bcp47Name() });
    ZLocaleSettings::SetSystemLocaleOverride(systemLocale);
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(code, false);
    ZLocaleSettings::ClearPreferredLanguagesOverride();
    ZLocaleSettings::ClearSystemLocaleOverride();
    if (ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation() != code)
        return false;
    if (!ZResourceManager::sInstance.LoadLanguageResources(QStringLiteral("Lorvanta")))
        return false;
    LoadFormatterTexts();
    return true;
}

} // namespace FormatTestTexts
