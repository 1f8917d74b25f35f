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

namespace FormatTestTextsNs {

QStringList LoadRange(unsigned int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << ZResourceManager::sInstance.LoadStringResource(first + static_cast<unsigned int>(i));
    return texts;
}

} // namespace FormatTestTextsNs

void LoadFormatterTexts()
{
    const ZResourceManager& texts = ZResourceManager::sInstance;
    ZDateTime::SetDOWShortNames(FormatTestTextsNs::LoadRange(36007, 7));
    ZDateTime::SetDOWLongNames(FormatTestTextsNs::LoadRange(36000, 7));
    ZDateTime::SetMonthShortNames(FormatTestTextsNs::LoadRange(36033, 12));
    ZDateTime::SetMonthLongNames(FormatTestTextsNs::LoadRange(36021, 12));
    ZDateTime::SetAMStringLC(texts.LoadStringResource(36057));
    ZDateTime::SetAMStringUC(texts.LoadStringResource(20084));
    ZDateTime::SetPMStringLC(texts.LoadStringResource(36058));
    ZDateTime::SetPMStringUC(texts.LoadStringResource(20085));

    ZNumberFormatter::mPositiveSign = texts.LoadStringResource(9054);
    ZNumberFormatter::mNegativeSign = texts.LoadStringResource(9055);
    ZNumberFormatter::mScientificExponentSign = texts.LoadStringResource(9064);
    ZNumberFormatter::mMultiplicationXSign = texts.LoadStringResource(9057);
    ZNumberFormatter::mMultiplicationStarSign = texts.LoadStringResource(9056);
    const bool european = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals();
    ZNumberFormatter::mScientificStar10ToTheFormat = texts.LoadStringResource(european ? 9098 : 9105);
    ZNumberFormatter::mScientificX10ToTheFormat = texts.LoadStringResource(european ? 9097 : 9104);
    ZNumberFormatter::mScientificENotationFormat = texts.LoadStringResource(9100);
    ZNumberFormatter::mExponentionSign = texts.LoadStringResource(9060);

    ZNumberFormatter::UpdateCurrentLocaleSettings();
    ZNumberFormatter::SetNonNumericResultStrings(texts.LoadStringResource(9070), texts.LoadStringResource(9071),
                                                 texts.LoadStringResource(9072));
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
