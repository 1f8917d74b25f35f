#pragma once

#include <QString>

// Describes one interface language: the string file that defined it, its
// language numbers (Windows language-identifier numbering), its code (also the
// suffix of its resource files) and its number, date and layout conventions.
// Filled from the definition lines of a string file or from the operating
// system; owned by value by ZLocaleSettings.
class ZAvailableLanguageResource
{
public:
    // Primary language numbers as the Windows language-identifier scheme
    // numbers them. The field may hold any number a string file gives.
    enum PrimaryLanguageIDs : int {
        LangNeutral = 0,
        LangArabic = 1,
        LangChinese = 4,
        LangCzech = 5,
        LangDanish = 6,
        LangGerman = 7,
        LangGreek = 8,
        LangEnglish = 9,
        LangSpanish = 10,
        LangFinnish = 11,
        LangFrench = 12,
        LangHebrew = 13,
        LangItalian = 16,
        LangJapanese = 17,
        LangKorean = 18,
        LangDutch = 19,
        LangNorwegian = 20,
        LangPolish = 21,
        LangPortuguese = 22,
        LangRussian = 25,
        LangSlovak = 27,
        LangSwedish = 29,
        LangThai = 30,
        LangTurkish = 31,
        LangUkrainian = 34,
        LangEstonian = 37,
        LangVietnamese = 42,
        LangKazakh = 63
    };

    // Sub-language numbers in the same scheme; their meaning depends on the
    // primary number (1 is English of the United States for primary 9).
    enum SubLanguageIDs : int {
        SubLangNeutral = 0,
        SubLangDefault = 1,
        SubLangSysDefault = 2,
        SubLangEnglishUS = 1,
        SubLangChineseTraditional = 1,
        SubLangChineseSimplified = 2,
        SubLangSpanishMexican = 2,
        SubLangSpanishModern = 3,
        SubLangSpanishLatinAmerica = 21,
        SubLangFrench = 1,
        SubLangFrenchCanadian = 3,
        SubLangPortugueseBrazilian = 1,
        SubLangPortuguese = 2
    };

    ZAvailableLanguageResource() = default;
    ZAvailableLanguageResource(const ZAvailableLanguageResource&) = default;
    ZAvailableLanguageResource& operator=(const ZAvailableLanguageResource&) = default;
    virtual ~ZAvailableLanguageResource();

    // (sub-language, low 16 bits) << 10 | (primary, low 16 bits).
    unsigned int GetCombinedLanguageID() const;
    bool IsPrimaryIDMatch(const ZAvailableLanguageResource& other) const;
    bool IsExactLanguageIDMatch(const ZAvailableLanguageResource& other) const;

    // Copies decimal point, digit-group separator, argument separator, the
    // European-numerals flag and the native digits from the other record.
    bool CopyLocaleFormatStrings(const ZAvailableLanguageResource& other);

    static bool IsPrimaryLanguageRecognized(int primary);
    static bool IsSubLanguageRecognized(int primary, int sub);

    const QString& GetResourceFileName() const { return mResourceFileName; }
    void SetResourceFileName(const QString& path) { mResourceFileName = path; }

    PrimaryLanguageIDs GetPrimaryLanguageID() const { return mPrimaryLanguageID; }
    void SetPrimaryLanguageID(PrimaryLanguageIDs id) { mPrimaryLanguageID = id; }
    SubLanguageIDs GetSubLanguageID() const { return mSubLanguageID; }
    void SetSubLanguageID(SubLanguageIDs id) { mSubLanguageID = id; }

    const QString& GetNativeDescription() const { return mNativeDescription; }
    void SetNativeDescription(const QString& text) { mNativeDescription = text; }
    const QString& GetNativeDescription2() const { return mNativeDescription2; }
    void SetNativeDescription2(const QString& text) { mNativeDescription2 = text; }

    const QString& GetLanguageAbbreviation() const { return mLanguageAbbreviation; }
    void SetLanguageAbbreviation(const QString& code) { mLanguageAbbreviation = code; }

    const QString& GetDecimalPoint() const { return mDecimalPoint; }
    void SetDecimalPoint(const QString& text) { mDecimalPoint = text; }
    const QString& GetNumericSeparator() const { return mNumericSeparator; }
    void SetNumericSeparator(const QString& text) { mNumericSeparator = text; }
    const QString& GetArgumentSeparator() const { return mArgumentSeparator; }
    void SetArgumentSeparator(const QString& text) { mArgumentSeparator = text; }

    const QString& GetHoursMinutesSeparator() const { return mHoursMinutesSeparator; }
    void SetHoursMinutesSeparator(const QString& text) { mHoursMinutesSeparator = text; }
    const QString& GetMinutesSecondsSeparator() const { return mMinutesSecondsSeparator; }
    void SetMinutesSecondsSeparator(const QString& text) { mMinutesSecondsSeparator = text; }
    const QString& GetNumericDateSeparator() const { return mNumericDateSeparator; }
    void SetNumericDateSeparator(const QString& text) { mNumericDateSeparator = text; }
    // Day, month and year parts joined by "_", for instance "DD_MM_YYYY".
    const QString& GetDateComponentOrder() const { return mDateComponentOrder; }
    void SetDateComponentOrder(const QString& text) { mDateComponentOrder = text; }

    bool Get24HourClock() const { return m24HourClock; }
    void Set24HourClock(bool value) { m24HourClock = value; }
    bool GetUsesEuropeanNumerals() const { return mUsesEuropeanNumerals; }
    void SetUsesEuropeanNumerals(bool value) { mUsesEuropeanNumerals = value; }
    // The ten characters that stand for 0 to 9 when European numerals are not used.
    const QString& GetNonEuropeanNumerals() const { return mNonEuropeanNumerals; }
    void SetNonEuropeanNumerals(const QString& digits) { mNonEuropeanNumerals = digits; }
    bool GetUsesRightToLeftLayout() const { return mUsesRightToLeftLayout; }
    void SetUsesRightToLeftLayout(bool value) { mUsesRightToLeftLayout = value; }

private:
    QString mResourceFileName;
    PrimaryLanguageIDs mPrimaryLanguageID = LangNeutral;
    SubLanguageIDs mSubLanguageID = SubLangNeutral;
    QString mNativeDescription;
    QString mNativeDescription2;
    QString mLanguageAbbreviation;
    QString mDecimalPoint;
    QString mNumericSeparator;
    QString mArgumentSeparator;
    QString mHoursMinutesSeparator;
    QString mMinutesSecondsSeparator;
    QString mNumericDateSeparator;
    QString mDateComponentOrder;
    bool m24HourClock = false;
    bool mUsesEuropeanNumerals = true;
    QString mNonEuropeanNumerals;
    bool mUsesRightToLeftLayout = false;
};
