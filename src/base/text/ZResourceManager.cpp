#include "base/text/ZResourceManager.h"

#include "base/application/ZModuleInstance.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

ZResourceManager ZResourceManager::sInstance;

namespace ZResourceManagerNs {

QString BadResourceId()
{
    return QStringLiteral("bad resource ID");
}

bool IsSkippedLine(const QString& line)
{
    return line.isEmpty() || line.at(0) == QLatin1Char('/');
}

QString ResourceFolder()
{
    return ZModuleInstance::GetResourcePath().absolutePath();
}

} // namespace ZResourceManagerNs

ZResourceManager::ZResourceManager() = default;

ZResourceManager::~ZResourceManager() = default;

bool ZResourceManager::LoadLanguageResources(const QString& baseName)
{
    mStrings.clear();

    const QString suffix = ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix();
    const QString path = BuildResourceFileName(
        QStringLiteral("Strings") + QDir::separator() + baseName, QStringLiteral("txt"), suffix, true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);

    // Thai breaks lines at zero-width spaces; every other language uses "~"
    // for the right-to-left mark.
    const QChar tilde(QLatin1Char('~'));
    const QChar tildeReplacement
        = suffix == QLatin1String("tha") ? QChar(0x200B) : QStringHelper::mRightToLeftMarker;
    const QChar lineFeedSymbol(0x240A);
    const QChar tab(QLatin1Char('\t'));

    QString line;
    while (stream.readLineInto(&line)) {
        if (ZResourceManagerNs::IsSkippedLine(line))
            continue;
        const int firstTab = line.indexOf(tab);
        if (firstTab < 0)
            continue;
        const int secondTab = line.indexOf(tab, firstTab + 1);
        if (secondTab >= 0 && line.indexOf(tab, secondTab + 1) >= 0)
            continue;

        const QStringRef numberField
            = secondTab < 0 ? line.midRef(firstTab + 1) : line.midRef(firstTab + 1, secondTab - firstTab - 1);
        const int number = numberField.toInt();

        if (secondTab < 0) {
            // Symbolic name and number only: the text is empty.
            mStrings.insert(number, QString());
            continue;
        }
        QString text = line.mid(secondTab + 1);
        text.replace(tilde, tildeReplacement);
        text.replace(lineFeedSymbol, QLatin1Char('\n'));
        if (mShowStringIDs)
            text.append(QLatin1Char('(')).append(line.leftRef(firstTab)).append(QLatin1Char(')'));
        if (mShowStringNumbers)
            text.append(QLatin1Char('(')).append(numberField).append(QLatin1Char(')'));
        mStrings.insert(number, text);
    }
    return true;
}

bool ZResourceManager::LoadCalculatorTokenResources(const QString& baseName)
{
    const QString path = ZResourceManagerNs::ResourceFolder() + QDir::separator() + QStringLiteral("Strings")
        + QDir::separator() + baseName + QStringLiteral("_calc_tokens.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);

    const QChar tab(QLatin1Char('\t'));
    QString line;
    bool headerFound = false;
    while (stream.readLineInto(&line)) {
        if (ZResourceManagerNs::IsSkippedLine(line))
            continue;
        const QVector<QStringRef> fields = line.splitRef(tab);
        if (!headerFound) {
            if (fields.first() != QLatin1String("LanguagePairs"))
                continue;
            headerFound = true;
            if (fields.size() < 2)
                return false;
            for (int i = 1; i < fields.size(); ++i) {
                const QVector<QStringRef> pair = fields.at(i).split(QLatin1Char(','));
                if (pair.size() != 2)
                    continue;
                const unsigned int primary = pair.at(0).toUInt(nullptr, 16);
                const unsigned int sub = pair.at(1).toUInt(nullptr, 16);
                mCalculatorTokenLanguages.append(
                    static_cast<unsigned short>(((sub << 10) | primary) & 0xFFFFu));
            }
            continue;
        }
        ReadCalculatorTokenLine(fields);
    }
    return headerFound;
}

void ZResourceManager::ReadCalculatorTokenLine(const QVector<QStringRef>& fields)
{
    if (fields.size() < 3)
        return;
    const QStringRef& kind = fields.at(0);
    if (kind.startsWith(QLatin1String("STR_CALCULATOR_FUNCTION_TOKEN"))) {
        const unsigned int tokenId = fields.at(1).toUInt();
        QStringList names;
        names.reserve(fields.size() - 2);
        for (int i = 2; i < fields.size(); ++i)
            names.append(fields.at(i).toString());
        if (!mCalculatorTokens.contains(tokenId))
            mCalculatorTokenOrder.append(tokenId);
        mCalculatorTokens.insert(tokenId, names);
    } else if (kind.startsWith(QLatin1String("STR_NM19_CALCULATOR_FUNCTION_TOKEN"))) {
        const unsigned int tokenId = fields.at(1).toUInt();
        for (int i = 2; i < fields.size(); ++i) {
            const int column = i - 2;
            if (column >= mCalculatorTokenLanguages.size())
                break;
            if (fields.at(i).isEmpty())
                continue;
            mLegacyTokens.append(
                LegacyToken { tokenId, mCalculatorTokenLanguages.at(column), fields.at(i).toString() });
        }
    }
}

void ZResourceManager::FreeAllResources()
{
    mStrings.clear();
}

QString ZResourceManager::LoadStringResource(unsigned int id) const
{
    const auto found = mStrings.constFind(static_cast<int>(id));
    if (found == mStrings.constEnd())
        return ZResourceManagerNs::BadResourceId();
    return found.value();
}

bool ZResourceManager::HasStringResource(unsigned int id) const
{
    return mStrings.contains(static_cast<int>(id));
}

int ZResourceManager::StringResourceLength(unsigned int id) const
{
    const auto found = mStrings.constFind(static_cast<int>(id));
    return found == mStrings.constEnd() ? 0 : found.value().size();
}

QString ZResourceManager::LoadTwoLineStringResource(
    unsigned int firstId, unsigned int secondId, bool blankLine) const
{
    const auto first = mStrings.constFind(static_cast<int>(firstId));
    if (first == mStrings.constEnd())
        return ZResourceManagerNs::BadResourceId();
    QString text = first.value();
    const auto second = mStrings.constFind(static_cast<int>(secondId));
    if (second != mStrings.constEnd() && !second.value().isEmpty()) {
        text += QLatin1Char('\n');
        if (blankLine)
            text += QLatin1Char('\n');
        text += second.value();
    }
    return text;
}

QString ZResourceManager::LoadThreeLineStringResource(
    unsigned int firstId, unsigned int secondId, unsigned int thirdId) const
{
    const auto first = mStrings.constFind(static_cast<int>(firstId));
    if (first == mStrings.constEnd())
        return ZResourceManagerNs::BadResourceId();
    QString text = first.value();
    const auto second = mStrings.constFind(static_cast<int>(secondId));
    if (second == mStrings.constEnd())
        return text;
    if (!second.value().isEmpty())
        text += QLatin1Char('\n') + second.value();
    const auto third = mStrings.constFind(static_cast<int>(thirdId));
    if (third != mStrings.constEnd() && !third.value().isEmpty())
        text += QLatin1Char('\n') + third.value();
    return text;
}

QString ZResourceManager::GetDateTimeFormatString() const
{
    // Text 9 is the language's date component order.
    if (mStrings.value(9) == QLatin1String("DD_MM_YYYY"))
        return QStringLiteral("ddd d MMM yyyy hh:mm:ss");
    return QStringLiteral("ddd MMM d yyyy hh:mm:ss");
}

QString ZResourceManager::GetResourcePath(const QString& relativePath) const
{
    return ZResourceManagerNs::ResourceFolder() + QDir::separator() + relativePath;
}

QString ZResourceManager::GetPathToIconResource(const QString& fileName) const
{
    return ZResourceManagerNs::ResourceFolder() + QDir::separator() + QStringLiteral("Images")
        + QDir::separator() + fileName;
}

QString ZResourceManager::GetPathToSplashImageResource(const QString& fileName) const
{
    return ZResourceManagerNs::ResourceFolder() + QDir::separator() + QStringLiteral("Images")
        + QDir::separator() + QStringLiteral("Splash") + QDir::separator() + fileName;
}

QString ZResourceManager::BuildResourceFileName(
    const QString& name, const QString& extension, const QString& suffix, bool withSuffix) const
{
    QString path = ZResourceManagerNs::ResourceFolder() + QDir::separator() + name;
    if (withSuffix)
        path += QLatin1Char('_') + suffix;
    return path + QLatin1Char('.') + extension;
}

QString ZResourceManager::FindAndPickResourceLanguageFile(
    const QString& name, const QString& extension, bool withSuffix) const
{
    return BuildResourceFileName(
        name, extension, ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix(), withSuffix);
}

QString ZResourceManager::PickResourceLanguageFile(const QStringList& candidates) const
{
    if (candidates.isEmpty())
        return QString();
    const QString complete = ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix();
    const QString primary = complete.left(2);
    const auto contains = [](const QString& candidate, const QString& part) {
        const QFileInfo info(candidate);
        return info.fileName().contains(part) || info.path().contains(part);
    };

    int lastWithPrimary = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        if (contains(candidates.at(i), complete))
            return candidates.at(i);
        if (contains(candidates.at(i), primary))
            lastWithPrimary = i;
    }
    return candidates.at(lastWithPrimary >= 0 ? lastWithPrimary : 0);
}

int ZResourceManager::GetNumCalculatorTokenLanguages() const
{
    return mCalculatorTokenLanguages.size();
}

QList<unsigned short> ZResourceManager::GetLanguageIDList() const
{
    return mCalculatorTokenLanguages;
}

int ZResourceManager::GetNumCalculatorTokenIDs() const
{
    return mCalculatorTokens.size();
}

QStringList ZResourceManager::GetCalculatorTokenListByID(unsigned int tokenId) const
{
    QStringList names = mCalculatorTokens.value(tokenId);
    if (names.isEmpty())
        return names;
    const QString last = names.last();
    while (names.size() < mCalculatorTokenLanguages.size())
        names.append(last);
    return names;
}

QStringList ZResourceManager::GetCalculatorTokenListByIndex(int index, unsigned int& tokenId) const
{
    if (index < 0 || index >= mCalculatorTokenOrder.size())
        return QStringList();
    tokenId = mCalculatorTokenOrder.at(index);
    return GetCalculatorTokenListByID(tokenId);
}

QStringList ZResourceManager::GetCalculatorTokenListByName(
    const QString& name, unsigned short languageId, unsigned int& tokenId) const
{
    tokenId = 0;
    const int column = mCalculatorTokenLanguages.indexOf(languageId);
    if (column < 0)
        return QStringList();
    for (unsigned int id : mCalculatorTokenOrder) {
        const QStringList names = mCalculatorTokens.value(id);
        if (column < names.size() && names.at(column) == name) {
            tokenId = id;
            return names;
        }
    }
    return QStringList();
}

int ZResourceManager::GetNumCalculatorLegacyTokens() const
{
    return mLegacyTokens.size();
}

bool ZResourceManager::GetCalculatorLegacyTokenByIndex(
    int index, QString& standardName, unsigned short& languageId, QString& name) const
{
    if (index < 0 || index >= mLegacyTokens.size())
        return false;
    const LegacyToken& legacy = mLegacyTokens.at(index);
    const QStringList names = mCalculatorTokens.value(legacy.tokenId);
    if (names.isEmpty())
        return false;
    standardName = names.first();
    languageId = legacy.languageId;
    name = legacy.name;
    return true;
}

bool ZResourceManager::GetCalculatorLegacyTokensByResource(
    unsigned int tokenId, QStringList& names, QList<unsigned short>& languageIds) const
{
    bool found = false;
    for (const LegacyToken& legacy : mLegacyTokens) {
        if (legacy.tokenId != tokenId)
            continue;
        names.append(legacy.name);
        languageIds.append(legacy.languageId);
        found = true;
    }
    return found;
}
