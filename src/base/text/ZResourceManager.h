#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The numbered interface texts of the interface language, the calculator's
// function names in every supported language, and paths into the resource
// folder. Loaded once on the main thread at start-up (after ZLocaleSettings
// has chosen the language) and only read afterwards; no lock. The single
// instance is the static sInstance.
class ZResourceManager
{
public:
    static ZResourceManager sInstance;

    ZResourceManager();
    virtual ~ZResourceManager();

    ZResourceManager(const ZResourceManager&) = delete;
    ZResourceManager& operator=(const ZResourceManager&) = delete;

    // Loading. baseName is the module name ("Lorvanta"); the string file is
    // <resources>/Strings/<baseName>_<language code>.txt.
    bool LoadLanguageResources(const QString& baseName);
    bool LoadCalculatorTokenResources(const QString& baseName);
    void FreeAllResources();

    // Numbered texts; a number the file does not hold gives "bad resource ID".
    QString LoadStringResource(unsigned int id) const;
    bool HasStringResource(unsigned int id) const;
    int StringResourceLength(unsigned int id) const;
    QString LoadTwoLineStringResource(unsigned int firstId, unsigned int secondId, bool blankLine) const;
    QString LoadThreeLineStringResource(
        unsigned int firstId, unsigned int secondId, unsigned int thirdId) const;
    // A Qt date-time pattern in the language's date order.
    QString GetDateTimeFormatString() const;

    // Paths in the resource folder.
    QString GetResourcePath(const QString& relativePath) const;
    QString GetPathToIconResource(const QString& fileName) const;
    QString GetPathToSplashImageResource(const QString& fileName) const;
    QString BuildResourceFileName(
        const QString& name, const QString& extension, const QString& suffix, bool withSuffix) const;
    QString FindAndPickResourceLanguageFile(
        const QString& name, const QString& extension, bool withSuffix) const;
    QString PickResourceLanguageFile(const QStringList& candidates) const;

    // Calculator tokens: names of each function token, one per language column.
    int GetNumCalculatorTokenLanguages() const;
    QList<unsigned short> GetLanguageIDList() const;
    int GetNumCalculatorTokenIDs() const;
    QStringList GetCalculatorTokenListByID(unsigned int tokenId) const;
    QStringList GetCalculatorTokenListByIndex(int index, unsigned int& tokenId) const;
    QStringList GetCalculatorTokenListByName(
        const QString& name, unsigned short languageId, unsigned int& tokenId) const;
    int GetNumCalculatorLegacyTokens() const;
    bool GetCalculatorLegacyTokenByIndex(
        int index, QString& standardName, unsigned short& languageId, QString& name) const;
    bool GetCalculatorLegacyTokensByResource(
        unsigned int tokenId, QStringList& names, QList<unsigned short>& languageIds) const;

    // Translator aids, set from the command line before loading: every text
    // gets its symbolic name, then its number, appended in parentheses.
    bool mShowStringIDs = false;
    bool mShowStringNumbers = false;

private:
    struct LegacyToken
    {
        unsigned int tokenId;
        unsigned short languageId;
        QString name;
    };

    void ReadCalculatorTokenLine(const QVector<QStringRef>& fields);

    QHash<int, QString> mStrings;
    QList<unsigned short> mCalculatorTokenLanguages;
    QHash<unsigned int, QStringList> mCalculatorTokens;
    // Token numbers in the order they first appeared: the visiting order of
    // the by-index and by-name look-ups.
    QVector<unsigned int> mCalculatorTokenOrder;
    QList<LegacyToken> mLegacyTokens;
};
