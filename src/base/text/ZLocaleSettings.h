#pragma once

#include "base/text/ZAvailableLanguageResource.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class LocaleSettingsCustomer;

// The interface language and its number, date and layout conventions.
// Initialize runs once at start-up on the main thread: it reads the system's
// preferred language and number conventions, lists the languages that the
// string files of the resource folder define, and selects one. Afterwards the
// rest of the program reads the chosen language through the GetApplication...
// operations. The single instance is the static sLocaleSettingsInstance.
class ZLocaleSettings
{
public:
    enum LocaleSettingsCustomerNotification {
        LanguageChangeRequested = 0,
        NumberFormatChangeRequested = 1,
        DateFormatChangeRequested = 2,
        LocaleSettingsChanged = 3
    };

    static ZLocaleSettings sLocaleSettingsInstance;

    ZLocaleSettings();
    virtual ~ZLocaleSettings();

    ZLocaleSettings(const ZLocaleSettings&) = delete;
    ZLocaleSettings& operator=(const ZLocaleSettings&) = delete;

    // Builds the list of available languages and selects the requested code,
    // else the best match for the system. With useSystemFormats the number
    // conventions are then taken from the operating system.
    void Initialize(const QString& languageCode, bool useSystemFormats);
    // Reads only the system's conventions into the application record.
    void Initialize();

    // Reads the system's preferred language and number conventions into the
    // system record. Part of Initialize.
    void GetSystemSettings();

    // Reads the language-definition lines of one string file into record;
    // true when the file defines a language (all required entries present).
    static bool ExtractLanguageDefinitionFromFile(
        const QString& filePath, ZAvailableLanguageResource& record);

    // Selection.
    void SetLanguageCode(const QString& code);
    bool FindBestLanguageMatch(const QString& code);
    bool ChangeSelectedLanguageByAbbreviation(const QString& code);
    bool ChangeSelectedLanguageByPrimaryLanguageName(const QString& name);
    bool ChangeSelectedLanguageByIndex(int index);

    // The chosen language.
    QString GetApplicationLanguageAbbreviation() const { return mApplication.GetLanguageAbbreviation(); }
    QString GetCompleteFilenameSuffix() const { return mApplication.GetLanguageAbbreviation(); }
    QString GetPrimaryLanguageFilenameSuffix() const
    {
        return mApplication.GetLanguageAbbreviation().left(2);
    }
    QString GetSubLanguageFilenameSuffix() const { return mApplication.GetLanguageAbbreviation().right(1); }
    int GetApplicationPrimaryLanguageID() const { return mApplication.GetPrimaryLanguageID(); }
    int GetApplicationSubLanguageID() const { return mApplication.GetSubLanguageID(); }
    unsigned short GetApplicationLanguageID() const;
    QString GetLanguageResourceFileName() const { return mApplication.GetResourceFileName(); }

    QString GetApplicationDecimalPoint() const { return mApplication.GetDecimalPoint(); }
    void SetApplicationDecimalPoint(const QString& text) { mApplication.SetDecimalPoint(text); }
    QString GetApplicationNumericSeperator() const { return mApplication.GetNumericSeparator(); }
    QString GetApplicationArgumentSeparator() const { return mApplication.GetArgumentSeparator(); }
    void SetApplicationArgumentSeparator(const QString& text) { mApplication.SetArgumentSeparator(text); }
    QString GetApplicationHoursMinutesSeparator() const { return mApplication.GetHoursMinutesSeparator(); }
    void SetApplicationHoursMinutesSeparator(const QString& text)
    {
        mApplication.SetHoursMinutesSeparator(text);
    }
    QString GetApplicationMinutesSecondsSeparator() const
    {
        return mApplication.GetMinutesSecondsSeparator();
    }
    void SetApplicationMinutesSecondsSeparator(const QString& text)
    {
        mApplication.SetMinutesSecondsSeparator(text);
    }
    QString GetApplicationNumericDateSeparator() const { return mApplication.GetNumericDateSeparator(); }
    void SetApplicationNumericDateSeparator(const QString& text)
    {
        mApplication.SetNumericDateSeparator(text);
    }
    QString GetApplicationDateComponentOrder() const { return mApplication.GetDateComponentOrder(); }
    void SetApplicationDateComponentOrder(const QString& text) { mApplication.SetDateComponentOrder(text); }
    bool GetApplication24HourClock() const { return mApplication.Get24HourClock(); }
    void SetApplication24HourClock(bool value) { mApplication.Set24HourClock(value); }
    bool GetApplicationUsesEuropeanNumerals() const { return mApplication.GetUsesEuropeanNumerals(); }
    QString GetApplicationNonEuropeanNumerals() const { return mApplication.GetNonEuropeanNumerals(); }
    bool GetApplicationUsesRightToLeftLayout() const { return mApplication.GetUsesRightToLeftLayout(); }
    bool GetApplicationUsesX10ExponentialNotationOnly() const;
    bool SupportsTangentLineMethod() const;
    void ForceDecimalSeparator(const QString& text) { mApplication.SetDecimalPoint(text); }
    void ForceLanguageCode(const QString& code, int primary, int sub);

    // The code of Qt's own translation files for the chosen language.
    QString GetQtSpecificLanguageAbbreviation() const;

    // The list of available languages.
    int GetAvailablePrimaryLanguageNames(QStringList& names, bool secondDescription) const;
    QString GetLanguageAbbreviation(int index) const;
    QString GetLanguageAbbreviation(int primary, int sub) const;
    bool GetLanguageResource(int primary, int sub, const ZAvailableLanguageResource*& resource) const;
    bool IsLanguageAlreadyDefined(const ZAvailableLanguageResource& resource) const;
    QString GetSpecifiedLanguageDescriptiveName(int index) const;
    int GetSpecifiedLanguagePrimaryID(int index, int* sub = nullptr) const;

    // Replaces each occurrence of the European digit run with the chosen
    // language's native digits; with skipBeforePi an occurrence whose first
    // character is followed by π stays. True when the text changed.
    bool ReplaceEuropeanNumeralsWithNativeDigits(
        QString& text, const QString& digits, bool skipBeforePi) const;

    bool ReadSavedSensorMeasurementNamesFromFile() const { return mReadSavedSensorMeasurementNames; }
    void SetReadSavedSensorMeasurementNamesFromFile(bool value) { mReadSavedSensorMeasurementNames = value; }

    static void GetPrimaryAndSubLanguageIDFromLocaleID(unsigned int localeId, int& primary, int& sub);
    static QString GetTalvoRecognizedLanguageDescriptiveName(int primary, int sub);
    static QString ConvertAndroidLanguageTag(const QString& tag);
    static void FindLanguageAbbreviation(
        int primary, int sub, QString& code, QString& descriptionFile, QString& nativeName);

    // Customers (not owned).
    void AddCustomer(LocaleSettingsCustomer* customer);
    void RemoveCustomer(LocaleSettingsCustomer* customer);
    void NotifyCustomers(LocaleSettingsCustomerNotification notification);
    bool RequestChangeSelectedLanguageByIndex(int index);
    bool RequestChangeSelectedLanguageByAbbreviation(const QString& code);
    void UpdateStartupConfiguration(int index);

    // The user's preferred interface languages (BCP-47 tags, most preferred
    // first) as the locale environment gives them, or the override list.
    static QStringList GetPreferredLanguages();
    // Test seams: a preferred-languages list and a locale used instead of the
    // system's. The application never sets them.
    static void SetPreferredLanguagesOverride(const QStringList& languages);
    static void ClearPreferredLanguagesOverride();
    static void SetSystemLocaleOverride(const QLocale& locale);
    static void ClearSystemLocaleOverride();

private:
    void InsertSortedByDescription(const ZAvailableLanguageResource& resource);
    int FindIndexOfAbbreviation(const QString& code) const;

    ZAvailableLanguageResource mSystem;
    QList<ZAvailableLanguageResource> mAvailableLanguages;
    qint64 mSelectedIndex = -1;
    ZAvailableLanguageResource mApplication;
    QList<LocaleSettingsCustomer*> mCustomers;
    bool mReadSavedSensorMeasurementNames = true;

    static inline std::optional<QStringList> sPreferredLanguagesOverride;
    static inline std::optional<QLocale> sSystemLocaleOverride;
};
