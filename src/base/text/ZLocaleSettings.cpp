#include "base/text/ZLocaleSettings.h"

#include "base/application/ZModuleInstance.h"
#include "base/log/ZAssert.h"
#include "base/log/ZBaseLog.h"
#include "base/text/LocaleSettingsCustomer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <clocale>

ZLocaleSettings ZLocaleSettings::sLocaleSettingsInstance;

namespace ZLocaleSettingsNs {

struct PreferredLanguageEntry
{
    const char* tag;
    int primary;
    int sub;
    const char* code;
};

// The user's first preferred language, compared exactly, to numbers and code.
const PreferredLanguageEntry kPreferredLanguageTable[] = {
    { "en", 9, 1, "enu" },
    { "en-US", 9, 1, "enu" },
    { "es", 10, 0, "esx" },
    { "de", 7, 0, "dex" },
    { "it", 16, 0, "ita" },
    { "pt", 22, 0, "ptb" },
    { "nl", 19, 0, "nlx" },
    { "da", 6, 0, "dan" },
    { "sv", 29, 0, "sve" },
    { "fr", 12, 0, "frf" },
    { "tr", 31, 0, "trx" },
    { "nb", 20, 1, "nor" },
    { "ru", 25, 0, "rux" },
    { "kk", 63, 0, "kkz" },
    { "es-ES", 10, 3, "esx" },
    { "es-419", 10, 21, "esl" },
    { "fr-CA", 12, 3, "frc" },
    { "pt-BR", 22, 1, "ptb" },
    { "pt-PT", 22, 2, "ptp" },
};

const PreferredLanguageEntry* FindPreferredLanguage(const QString& tag)
{
    for (const auto& entry : kPreferredLanguageTable) {
        if (tag == QLatin1String(entry.tag))
            return &entry;
    }
    return nullptr;
}

// The language-definition entries of a string file. Bit i of the "found" mask
// stands for entry i; the digit-group separator is optional and has no bit.
enum DefinitionEntry {
    DefPrimary = 0,
    DefSub,
    DefDescription,
    DefDescription2,
    DefAbbreviation,
    DefDecimalPoint,
    DefArgumentSeparator,
    DefHoursMinutes,
    DefMinutesSeconds,
    DefDateSeparator,
    Def24HourClock,
    DefDateOrder,
    DefRightToLeft,
    DefRequiredCount,
    DefNumericSeparator = DefRequiredCount
};

int DefinitionEntryOf(const QStringRef& name)
{
    static const char* const names[] = {
        "STR_PRIMARY_LANGUAGE_ID",
        "STR_SUB_LANGUAGE_ID",
        "STR_NATIVE_LANGUAGE_DESCRIPTION",
        "STR_NATIVE_LANGUAGE_DESCRIPTION2",
        "STR_NATIVE_LANGUAGE_ABBREVIATION",
        "STR_DECIMAL_POINT",
        "STR_FUNCTION_ARGUMENT_SEPARATOR",
        "STR_HOURS_MINUTES_SEPARATOR",
        "STR_MINUTES_SECONDS_SEPARATOR",
        "STR_NUMERIC_DATE_SEPARATOR",
        "STR_24_HOUR_CLOCK_BOOLEAN",
        "STR_DEFAULT_DATE_COMPONENT_ORDER",
        "STR_UI_LAYOUT_RIGHT_TO_LEFT",
        "STR_NUMERIC_SEPERATOR",
    };
    if (!name.startsWith(QLatin1String("STR_")))
        return -1;
    for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i) {
        if (name == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

QLocale SystemLocale(const std::optional<QLocale>& overrideLocale)
{
    return overrideLocale ? *overrideLocale : QLocale::system();
}

} // namespace ZLocaleSettingsNs

ZLocaleSettings::ZLocaleSettings() = default;

ZLocaleSettings::~ZLocaleSettings() = default;

void ZLocaleSettings::Initialize()
{
    GetSystemSettings();
    mApplication = mSystem;
}

void ZLocaleSettings::Initialize(const QString& languageCode, bool useSystemFormats)
{
    Z_ASSERT(ZAssert::IsMainThread());
    mAvailableLanguages.clear();
    GetSystemSettings();
    mApplication = mSystem;

    const QString folder = QDir::cleanPath(
        ZModuleInstance::GetResourcePath().absolutePath() + QDir::separator() + QStringLiteral("Strings"));
    const QDir stringsDir(folder);
    const QStringList files
        = stringsDir.entryList(QStringList { ZModuleInstance::GetModuleName() + QStringLiteral("_*.txt") },
            QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty())
        qCDebug(lcBase) << "WARNING: No candidate resource string files found!";

    for (const QString& fileName : files) {
        // A fresh record per file, so that an optional entry one file lacks
        // does not carry over the value of the file read before it.
        ZAvailableLanguageResource record;
        if (ExtractLanguageDefinitionFromFile(stringsDir.filePath(fileName), record))
            InsertSortedByDescription(record);
    }
    if (mAvailableLanguages.isEmpty())
        qCDebug(lcBase) << "WARNING: No language resource string files found!";

    mSelectedIndex = 0;
    SetLanguageCode(languageCode);

    if (useSystemFormats)
        mApplication.CopyLocaleFormatStrings(mSystem);
}

void ZLocaleSettings::GetSystemSettings()
{
    // The C library's character classification must understand UTF-8; Debian
    // ships C.UTF-8 even where en_US.UTF-8 is not generated.
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");

    const QStringList preferred = GetPreferredLanguages();
    if (preferred.isEmpty())
        return;

    const QString& first = preferred.first();
    const ZLocaleSettingsNs::PreferredLanguageEntry* entry = ZLocaleSettingsNs::FindPreferredLanguage(first);
    if (!entry && first.contains(QLatin1Char('-'))) {
        // The locale environment names a language with its region ("de-DE")
        // where the table expects the shortest tag ("de"); the shortest tag
        // keeps a region only where it is not the language's usual one.
        // Qt turns a tag it does not know into the C locale: no match then.
        const QLocale tagLocale(first);
        if (tagLocale.language() != QLocale::C)
            entry = ZLocaleSettingsNs::FindPreferredLanguage(tagLocale.bcp47Name());
    }
    if (entry) {
        mSystem.SetPrimaryLanguageID(
            static_cast<ZAvailableLanguageResource::PrimaryLanguageIDs>(entry->primary));
        mSystem.SetSubLanguageID(static_cast<ZAvailableLanguageResource::SubLanguageIDs>(entry->sub));
        mSystem.SetLanguageAbbreviation(QLatin1String(entry->code));
    }

    const QLocale locale = ZLocaleSettingsNs::SystemLocale(sSystemLocaleOverride);
    mSystem.SetNativeDescription(locale.name());

    if (locale.zeroDigit() != QLatin1Char('0') && locale.language() == QLocale::Arabic) {
        QString digits;
        for (ushort code = 0x0660; code <= 0x0669; ++code)
            digits.append(QChar(code));
        mSystem.SetNonEuropeanNumerals(digits);
        mSystem.SetUsesEuropeanNumerals(false);
    } else {
        // A second reading (another system locale) must not keep the digits
        // of an earlier Arabic one.
        mSystem.SetNonEuropeanNumerals(QString());
        mSystem.SetUsesEuropeanNumerals(true);
    }

    const QString decimalPoint(locale.decimalPoint());
    mSystem.SetDecimalPoint(decimalPoint);
    if (decimalPoint == QLatin1String(","))
        mSystem.SetArgumentSeparator(QStringLiteral(";"));
    else
        mSystem.SetArgumentSeparator(QStringLiteral(","));
    mSystem.SetNumericSeparator(QString(locale.groupSeparator()));
}

bool ZLocaleSettings::ExtractLanguageDefinitionFromFile(
    const QString& filePath, ZAvailableLanguageResource& record)
{
    using namespace ZLocaleSettingsNs;

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);

    const unsigned int allRequired = (1u << DefRequiredCount) - 1u;
    unsigned int found = 0;
    bool decimalPointRead = false;
    QString line;
    // Only the definition lines matter here: stop as soon as all are in.
    while (found != allRequired && stream.readLineInto(&line)) {
        if (line.isEmpty() || line.at(0) == QLatin1Char('/'))
            continue;
        const int firstTab = line.indexOf(QLatin1Char('\t'));
        if (firstTab < 0)
            continue;
        const int secondTab = line.indexOf(QLatin1Char('\t'), firstTab + 1);
        if (secondTab < 0 || line.indexOf(QLatin1Char('\t'), secondTab + 1) >= 0)
            continue;
        const int entry = DefinitionEntryOf(line.leftRef(firstTab));
        if (entry < 0)
            continue;
        const QString value = line.mid(secondTab + 1);

        switch (entry) {
        case DefPrimary:
            record.SetPrimaryLanguageID(
                static_cast<ZAvailableLanguageResource::PrimaryLanguageIDs>(value.toInt(nullptr, 16)));
            break;
        case DefSub:
            record.SetSubLanguageID(
                static_cast<ZAvailableLanguageResource::SubLanguageIDs>(value.toInt(nullptr, 16)));
            break;
        case DefDescription:
            record.SetNativeDescription(value);
            break;
        case DefDescription2:
            record.SetNativeDescription2(value);
            break;
        case DefAbbreviation:
            record.SetLanguageAbbreviation(value);
            break;
        case DefDecimalPoint:
            record.SetDecimalPoint(value);
            decimalPointRead = true;
            break;
        case DefNumericSeparator:
            // A group separator equal to the decimal point could not be told
            // apart from it: a blank groups the digits instead.
            if (decimalPointRead && value == record.GetDecimalPoint())
                record.SetNumericSeparator(QStringLiteral(" "));
            else
                record.SetNumericSeparator(value);
            break;
        case DefArgumentSeparator:
            record.SetArgumentSeparator(value);
            break;
        case DefHoursMinutes:
            record.SetHoursMinutesSeparator(value);
            break;
        case DefMinutesSeconds:
            record.SetMinutesSecondsSeparator(value);
            break;
        case DefDateSeparator:
            record.SetNumericDateSeparator(value);
            break;
        case Def24HourClock:
            record.Set24HourClock(value == QLatin1String("True"));
            break;
        case DefDateOrder:
            record.SetDateComponentOrder(value);
            break;
        case DefRightToLeft:
            record.SetUsesRightToLeftLayout(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            break;
        default:
            break;
        }
        if (entry < DefRequiredCount)
            found |= 1u << entry;
    }

    if (found != allRequired)
        return false;
    record.SetResourceFileName(filePath);
    return true;
}

void ZLocaleSettings::InsertSortedByDescription(const ZAvailableLanguageResource& resource)
{
    int position = 0;
    while (position < mAvailableLanguages.size()
        && !(resource.GetNativeDescription() < mAvailableLanguages.at(position).GetNativeDescription()))
        ++position;
    mAvailableLanguages.insert(position, resource);
}

int ZLocaleSettings::FindIndexOfAbbreviation(const QString& code) const
{
    for (int i = 0; i < mAvailableLanguages.size(); ++i) {
        if (mAvailableLanguages.at(i).GetLanguageAbbreviation() == code)
            return i;
    }
    return -1;
}

void ZLocaleSettings::SetLanguageCode(const QString& code)
{
    if (!code.isEmpty()) {
        const int index = FindIndexOfAbbreviation(code);
        if (index >= 0 && ChangeSelectedLanguageByIndex(index))
            return;
    }
    if (!FindBestLanguageMatch(mSystem.GetLanguageAbbreviation()))
        qCDebug(lcBase) << "WARNING: Language resource string file did not load!";
}

bool ZLocaleSettings::FindBestLanguageMatch(const QString& code)
{
    if (ChangeSelectedLanguageByAbbreviation(code))
        return true;

    const int sub = mSystem.GetSubLanguageID();
    QString preferred;
    switch (static_cast<int>(mSystem.GetPrimaryLanguageID())) {
    case 1:
        preferred = QStringLiteral("arx");
        break;
    case 4:
        preferred = sub == 1 ? QStringLiteral("chx") : QStringLiteral("chz");
        break;
    case 6:
        preferred = QStringLiteral("dan");
        break;
    case 7:
        preferred = QStringLiteral("dex");
        break;
    case 9:
        preferred = QStringLiteral("enu");
        break;
    case 10:
        preferred
            = sub == 3 ? QStringLiteral("esx") : (sub == 2 ? QStringLiteral("esm") : QStringLiteral("esl"));
        break;
    case 12:
        preferred = sub == 1 ? QStringLiteral("frf") : QStringLiteral("frc");
        break;
    case 13:
        preferred = QStringLiteral("heb");
        break;
    case 16:
        preferred = QStringLiteral("ita");
        break;
    case 17:
        preferred = QStringLiteral("jpn");
        break;
    case 18:
        preferred = QStringLiteral("kor");
        break;
    case 19:
        preferred = QStringLiteral("nlx");
        break;
    case 20:
        preferred = QStringLiteral("nor");
        break;
    case 22:
        preferred = sub == 2 ? QStringLiteral("ptp") : QStringLiteral("ptb");
        break;
    case 25:
        preferred = QStringLiteral("rux");
        break;
    case 29:
        preferred = QStringLiteral("sve");
        break;
    case 31:
        preferred = QStringLiteral("trx");
        break;
    default:
        break;
    }
    if (!preferred.isEmpty() && ChangeSelectedLanguageByAbbreviation(preferred))
        return true;

    const QString twoLetters = code.left(2).toLower();
    for (int i = 0; i < mAvailableLanguages.size(); ++i) {
        if (mAvailableLanguages.at(i).GetLanguageAbbreviation().left(2) == twoLetters)
            return ChangeSelectedLanguageByIndex(i);
    }

    if (ChangeSelectedLanguageByAbbreviation(QStringLiteral("enu")))
        return true;
    return ChangeSelectedLanguageByIndex(0);
}

bool ZLocaleSettings::ChangeSelectedLanguageByAbbreviation(const QString& code)
{
    const int index = FindIndexOfAbbreviation(code);
    return index >= 0 && ChangeSelectedLanguageByIndex(index);
}

bool ZLocaleSettings::ChangeSelectedLanguageByPrimaryLanguageName(const QString& name)
{
    for (int i = 0; i < mAvailableLanguages.size(); ++i) {
        if (mAvailableLanguages.at(i).GetNativeDescription() == name)
            return ChangeSelectedLanguageByIndex(i);
    }
    return false;
}

bool ZLocaleSettings::ChangeSelectedLanguageByIndex(int index)
{
    if (index < 0 || index >= mAvailableLanguages.size())
        return false;
    mApplication = mAvailableLanguages.at(index);
    // Digits follow the operating system, not the string file.
    mApplication.SetUsesEuropeanNumerals(mSystem.GetUsesEuropeanNumerals());
    mApplication.SetNonEuropeanNumerals(mSystem.GetNonEuropeanNumerals());
    mSelectedIndex = index;
    return true;
}

unsigned short ZLocaleSettings::GetApplicationLanguageID() const
{
    return static_cast<unsigned short>(mApplication.GetCombinedLanguageID());
}

bool ZLocaleSettings::GetApplicationUsesX10ExponentialNotationOnly() const
{
    return mApplication.GetLanguageAbbreviation() == QLatin1String("arx");
}

bool ZLocaleSettings::SupportsTangentLineMethod() const
{
    return mApplication.GetLanguageAbbreviation() == QLatin1String("frf");
}

void ZLocaleSettings::ForceLanguageCode(const QString& code, int primary, int sub)
{
    mApplication.SetLanguageAbbreviation(code);
    mApplication.SetPrimaryLanguageID(static_cast<ZAvailableLanguageResource::PrimaryLanguageIDs>(primary));
    mApplication.SetSubLanguageID(static_cast<ZAvailableLanguageResource::SubLanguageIDs>(sub));
}

QString ZLocaleSettings::GetQtSpecificLanguageAbbreviation() const
{
    const QString code = mApplication.GetLanguageAbbreviation();
    const auto is
        = [&code](const char* text) { return code.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; };
    if (is("chx"))
        return QStringLiteral("zh_TW");
    if (is("chz"))
        return QStringLiteral("zh_CN");
    if (is("ces"))
        return QStringLiteral("cs");
    if (is("jpn"))
        return QStringLiteral("ja");
    if (is("pol"))
        return QStringLiteral("pl");
    if (code.size() < 2)
        return QString();
    return code.left(2);
}

int ZLocaleSettings::GetAvailablePrimaryLanguageNames(QStringList& names, bool secondDescription) const
{
    names.clear();
    const bool applicationRightToLeft = mApplication.GetUsesRightToLeftLayout();
    for (const ZAvailableLanguageResource& language : mAvailableLanguages) {
        QString name = secondDescription ? language.GetNativeDescription2() : language.GetNativeDescription();
        // In a left-to-right interface each name is embedded in its own
        // direction, so that a right-to-left name reads correctly in the list.
        if (!applicationRightToLeft)
            name.prepend(language.GetUsesRightToLeftLayout() ? QChar(0x202B) : QChar(0x202A));
        names.append(name);
    }
    return static_cast<int>(mSelectedIndex);
}

QString ZLocaleSettings::GetLanguageAbbreviation(int index) const
{
    if (index < 0 || index >= mAvailableLanguages.size())
        return QString();
    return mAvailableLanguages.at(index).GetLanguageAbbreviation();
}

QString ZLocaleSettings::GetLanguageAbbreviation(int primary, int sub) const
{
    QString samePrimary;
    for (const ZAvailableLanguageResource& language : mAvailableLanguages) {
        if (language.GetPrimaryLanguageID() != primary)
            continue;
        if (language.GetSubLanguageID() == sub)
            return language.GetLanguageAbbreviation();
        samePrimary = language.GetLanguageAbbreviation();
    }
    return samePrimary;
}

bool ZLocaleSettings::GetLanguageResource(
    int primary, int sub, const ZAvailableLanguageResource*& resource) const
{
    resource = nullptr;
    for (const ZAvailableLanguageResource& language : mAvailableLanguages) {
        if (language.GetPrimaryLanguageID() == primary && language.GetSubLanguageID() == sub) {
            resource = &language;
            return true;
        }
    }
    return false;
}

bool ZLocaleSettings::IsLanguageAlreadyDefined(const ZAvailableLanguageResource& resource) const
{
    for (const ZAvailableLanguageResource& language : mAvailableLanguages) {
        if (language.IsExactLanguageIDMatch(resource))
            return true;
    }
    return false;
}

QString ZLocaleSettings::GetSpecifiedLanguageDescriptiveName(int index) const
{
    if (mAvailableLanguages.isEmpty() || index < 0)
        return QString();
    return mAvailableLanguages.at(qMin(index, mAvailableLanguages.size() - 1)).GetNativeDescription();
}

int ZLocaleSettings::GetSpecifiedLanguagePrimaryID(int index, int* sub) const
{
    if (mAvailableLanguages.isEmpty() || index < 0)
        return 0;
    const ZAvailableLanguageResource& language
        = mAvailableLanguages.at(qMin(index, mAvailableLanguages.size() - 1));
    if (sub)
        *sub = language.GetSubLanguageID();
    return language.GetPrimaryLanguageID();
}

bool ZLocaleSettings::ReplaceEuropeanNumeralsWithNativeDigits(
    QString& text, const QString& digits, bool skipBeforePi) const
{
    if (digits.isEmpty())
        return false;

    const QString& native = mApplication.GetNonEuropeanNumerals();
    QString replacement;
    replacement.reserve(digits.size());
    for (const QChar digit : digits) {
        const int position = digit.unicode() - u'0';
        replacement.append(position >= 0 && position < native.size() ? native.at(position) : QChar(0));
    }

    const QString original = text;
    if (!skipBeforePi) {
        text.replace(digits, replacement);
    } else {
        const QChar pi(0x03C0);
        int from = 0;
        for (;;) {
            const int position = text.indexOf(digits, from);
            if (position < 0)
                break;
            if (position + 1 < text.size() && text.at(position + 1) == pi) {
                from = position + 1;
                continue;
            }
            text.replace(position, digits.size(), replacement);
            from = position + replacement.size();
        }
    }
    return text != original;
}

void ZLocaleSettings::GetPrimaryAndSubLanguageIDFromLocaleID(unsigned int localeId, int& primary, int& sub)
{
    static const unsigned int known[] = { 1028, 1029, 1030, 1031, 1033, 1036, 1040, 1041, 1042, 1044, 1046,
        1049, 1053, 1055, 1087, 1143, 2052, 2058, 2070, 3073, 3082, 3084, 21514 };
    for (unsigned int id : known) {
        if (id == localeId) {
            primary = static_cast<int>(localeId & 0x3FFu);
            sub = static_cast<int>(localeId >> 10);
            return;
        }
    }
}

QString ZLocaleSettings::GetTalvoRecognizedLanguageDescriptiveName(int /*primary*/, int /*sub*/)
{
    return QStringLiteral("Not Implemented");
}

QString ZLocaleSettings::ConvertAndroidLanguageTag(const QString& tag)
{
    const auto begins = [&tag](const char* prefix) { return tag.startsWith(QLatin1String(prefix)); };
    const auto isOneOf = [&tag](std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            if (tag == QLatin1String(text))
                return true;
        }
        return false;
    };

    if (begins("ar"))
        return QStringLiteral("arx");
    if (isOneOf({ "zh-Hans", "zh-Hans-CN", "zh-CN", "zh-Hans-SG", "zh-Hans-MO", "ug-CN", "ii-CN" }))
        return QStringLiteral("chz");
    if (isOneOf({ "zh-Hant", "zh-Hant-MO", "zh-TW" }))
        return QStringLiteral("chx");
    if (begins("en"))
        return QStringLiteral("enu");
    if (isOneOf({ "es-MX" }))
        return QStringLiteral("esm");
    if (isOneOf({ "es-ES", "ca-ES", "gl-ES" }))
        return QStringLiteral("esx");
    if (begins("es"))
        return QStringLiteral("esl");
    if (begins("cs"))
        return QStringLiteral("ces");
    if (begins("da"))
        return QStringLiteral("dan");
    if (begins("de"))
        return QStringLiteral("dex");
    if (isOneOf({ "sv-FI" }))
        return QStringLiteral("fin");
    if (isOneOf({ "fr-CA" }))
        return QStringLiteral("frc");
    if (begins("fr"))
        return QStringLiteral("frf");
    if (begins("it"))
        return QStringLiteral("ita");
    if (begins("ja"))
        return QStringLiteral("jpn");
    if (begins("kk"))
        return QStringLiteral("kkz");
    if (begins("nl"))
        return QStringLiteral("nlx");
    if (begins("nn") || begins("no"))
        return QStringLiteral("nor");
    if (begins("pl"))
        return QStringLiteral("pol");
    if (isOneOf({ "pt-BR" }))
        return QStringLiteral("ptb");
    if (begins("pt"))
        return QStringLiteral("ptp");
    if (begins("ru"))
        return QStringLiteral("rux");
    if (begins("ko"))
        return QStringLiteral("kor");
    if (begins("sk"))
        return QStringLiteral("skx");
    if (begins("sv"))
        return QStringLiteral("sve");
    if (begins("th"))
        return QStringLiteral("tha");
    if (begins("tr"))
        return QStringLiteral("trx");
    if (begins("vi"))
        return QStringLiteral("vix");
    if (begins("he"))
        return QStringLiteral("heb");
    if (begins("el"))
        return QStringLiteral("gre");
    if (begins("et"))
        return QStringLiteral("est");
    if (begins("uk"))
        return QStringLiteral("ukr");
    return QStringLiteral("enu");
}

void ZLocaleSettings::FindLanguageAbbreviation(
    int primary, int sub, QString& code, QString& descriptionFile, QString& nativeName)
{
    const char* codeText = "enu";
    const char* name = "English";
    switch (primary) {
    case 1:
        codeText = "arx";
        name = "&#1575;&#1604;&#1593;&#1585;&#1576;&#1610;&#1577;";
        break;
    case 4:
        if (sub == 1) {
            codeText = "chx";
            name = "&#20013;&#25991; (&#32321;&#39636;)";
        } else {
            codeText = "chz";
            name = "&#20013;&#25991; (&#31616;&#20307;)";
        }
        break;
    case 5:
        codeText = "ces";
        name = "&#269;esky";
        break;
    case 6:
        codeText = "dan";
        name = "Dansk";
        break;
    case 7:
        codeText = "dex";
        name = "Deutsch";
        break;
    case 10:
        if (sub == 2) {
            codeText = "esm";
            name = "Espa&#241;ol (M&#233;xico)";
        } else if (sub == 3) {
            codeText = "esx";
            name = "Espa&#241;ol (Espa&#241;a)";
        } else {
            codeText = "esl";
            name = "Espa&#241;ol (Am&#233rica Latina)";
        }
        break;
    case 11:
        codeText = "fin";
        name = "Suomi";
        break;
    case 12:
        if (sub == 1) {
            codeText = "frf";
            name = "Fran&#231;ais (France)";
        } else {
            codeText = "frc";
            name = "Fran&#231;ais (Canada)";
        }
        break;
    case 13:
        codeText = "heb";
        name = "&#1506;&#1489;&#1512;&#1497;&#1514;";
        break;
    case 16:
        codeText = "ita";
        name = "Italiano";
        break;
    case 17:
        codeText = "jpn";
        name = "&#26085;&#26412;&#35486;";
        break;
    case 18:
        codeText = "kor";
        name = "&#54620;&#44397;&#50612;";
        break;
    case 19:
        codeText = "nlx";
        name = "Nederlands";
        break;
    case 20:
        codeText = "nor";
        name = "Norsk";
        break;
    case 21:
        codeText = "pol";
        name = "Polski";
        break;
    case 22:
        if (sub == 2) {
            codeText = "ptp";
            name = "Portugu&#234;s (Portuguesa)";
        } else {
            codeText = "ptb";
            name = "Portugu&#234;s (Brasil)";
        }
        break;
    case 25:
        codeText = "rux";
        name = "Pycck&#1080;&#1081";
        break;
    case 27:
        codeText = "skx";
        name = "Slovak";
        break;
    case 29:
        codeText = "sve";
        name = "Svenska";
        break;
    case 30:
        codeText = "tha";
        name = "&#3742;&#3762;&#3754;&#3762;&#3780;&#3735;";
        break;
    case 31:
        codeText = "trx";
        name = "T&#252;rk&#231;e";
        break;
    case 42:
        codeText = "vix";
        name = "Ti&#x1EBF;ng Vi&#xEA;&#x323;t";
        break;
    case 63:
        codeText = "kkz";
        name = "&#1050;&#1072;&#1079;&#1072;&#1082;";
        break;
    default:
        break;
    }
    code = QLatin1String(codeText);
    nativeName = QLatin1String(name);
    descriptionFile = QStringLiteral("Fulgo_") + code + QStringLiteral(".json");
}

void ZLocaleSettings::AddCustomer(LocaleSettingsCustomer* customer)
{
    mCustomers.append(customer);
}

void ZLocaleSettings::RemoveCustomer(LocaleSettingsCustomer* customer)
{
    mCustomers.removeOne(customer);
}

void ZLocaleSettings::NotifyCustomers(LocaleSettingsCustomerNotification notification)
{
    switch (notification) {
    case LanguageChangeRequested:
    case NumberFormatChangeRequested:
    case DateFormatChangeRequested:
        for (LocaleSettingsCustomer* customer : mCustomers)
            customer->LocaleSettingsChangeRequested();
        break;
    case LocaleSettingsChanged:
        for (LocaleSettingsCustomer* customer : mCustomers)
            customer->LocaleSettingsChanged();
        break;
    default:
        break;
    }
}

bool ZLocaleSettings::RequestChangeSelectedLanguageByIndex(int index)
{
    if (index < 0 || index >= mAvailableLanguages.size())
        return false;
    for (LocaleSettingsCustomer* customer : mCustomers)
        customer->LocaleSettingsChangeRequested();
    return true;
}

bool ZLocaleSettings::RequestChangeSelectedLanguageByAbbreviation(const QString& code)
{
    return RequestChangeSelectedLanguageByIndex(FindIndexOfAbbreviation(code));
}

void ZLocaleSettings::UpdateStartupConfiguration(int /*index*/)
{
    // The chosen language is stored by the preferences and read at the next start.
}

QStringList ZLocaleSettings::GetPreferredLanguages()
{
    if (sPreferredLanguagesOverride)
        return *sPreferredLanguagesOverride;
    // LANGUAGE, LC_ALL, LC_MESSAGES and LANG, most preferred first.
    return QLocale::system().uiLanguages();
}

void ZLocaleSettings::SetPreferredLanguagesOverride(const QStringList& languages)
{
    sPreferredLanguagesOverride = languages;
}

void ZLocaleSettings::ClearPreferredLanguagesOverride()
{
    sPreferredLanguagesOverride.reset();
}

void ZLocaleSettings::SetSystemLocaleOverride(const QLocale& locale)
{
    sSystemLocaleOverride = locale;
}

void ZLocaleSettings::ClearSystemLocaleOverride()
{
    sSystemLocaleOverride.reset();
}
