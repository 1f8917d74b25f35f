#pragma once

#include "base/format/DateTimeFormat.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Output modes of the number formatter. The numbers are stored in saved files.
enum NumericOutputFormatMode {
    ScientificNotationOutput = 0, // digits: scientific-notation digits
    FixedDecimalsOutput = 1, // digits: fixed decimals
    SignificantFiguresOutput = 2, // digits: significant figures
    EngineeringNotationOutput = 3, // exponent a multiple of 3; digits: engineering decimals
    DateTimeOutput = 4, // seconds since 1970-01-01 00:00 UTC; differences in seconds
    LatitudeLongitudeOutput = 5, // degrees and minutes; fixed decimals for the minutes
    DateTimeMillisecondsOutput = 6 // as DateTimeOutput; differences in milliseconds
};

// How a power of ten is written.
enum ScientificNotationExponentFormatMode {
    ExponentENotation = 0, // mScientificENotationFormat
    ExponentStar10Notation = 1, // mScientificStar10ToTheFormat
    ExponentX10Notation = 2, // mScientificX10ToTheFormat
    ExponentNoNotation = 3 // no power of ten (the parser's answer for a text without one)
};

// What the formatter shows for a value outside its allowed range while
// range validation is on.
enum RangeValidationActions {
    RangeShowAsterisks = 1, // the whole text is "***"
    RangeShowMarker = 2, // " >" above, " <" below
    RangeClampToLimit = 3 // the displayed value is clamped to the nearer limit
};

// A value split for display: value = ± mantissa × 10^exponent.
struct NumberTokens
{
    double mantissa = 0.0; // in [1, 10) for an ordinary value, else 0
    int exponent = 0;
    bool negative = false;
    bool zero = false; // in the zero band, or too small to scale (< 1e-307)
    bool infinite = false; // infinite, or magnitude of 1e308 or more
    bool notANumber = false;
};

// The digit layout of one conversion: which digits of the rounded mantissa
// and which zeros are written, and how the power of ten is added.
struct FormatControls
{
    bool superscript = false;
    int integerDigits = 0;
    bool showDecimalPoint = false;
    int fractionDigits = 0;
    int integerTrailingZeros = 0;
    int fractionLeadingZeros = 0;
    bool showExponent = false;
    bool showAccuracy = false;
    ScientificNotationExponentFormatMode exponentFormat = ExponentX10Notation;
};

// A real number turned into interface-language text. Every display that shows
// numbers (table cells, meters, axis labels, readouts, property editors) owns
// one by value, copies and compares it freely, and saves its settings. It
// holds one value, caches that value's text, and keeps the formatting
// settings: output mode, digit counts, the automatic switch to scientific
// notation, the zero band, the allowed range and the accuracy display.
//
// The static texts (signs, separators, exponent forms, non-numeric results)
// are shared by all formatters: the application fills them from the numbered
// texts and the interface language at start-up, on the main thread, and
// conversions read them without a lock. A formatter object itself is not
// safe for concurrent use; other threads format with their own copy.
class ZNumberFormatter
{
public:
    // Process-wide texts.
    static inline QString mSuperscriptMinus { QChar(0x207B) };
    static inline QString mSuperscriptPlus { QChar(0x207A) };
    static inline QString mDecimalPoint { QStringLiteral(".") };
    static inline QString mGroupingSeparator;
    static inline QString mHoursMinutesSeperator;
    static inline QString mMinutesSecondsSeperator;
    static inline QString mDateSeparator;
    static inline QStringList sDateTimeFormatStrings;
    static inline QString mPositiveSign;
    static inline QString mNegativeSign;
    static inline QString mMultiplicationStarSign;
    static inline QString mMultiplicationXSign;
    static inline QString mExponentionSign;
    static inline QString mScientificExponentSign;
    // "%1" is the mantissa, "%2" the exponent.
    static inline QString mScientificENotationFormat;
    static inline QString mScientificX10ToTheFormat;
    static inline QString mScientificStar10ToTheFormat;
    static inline QString mPositiveInfinity;
    static inline QString mNegativeInfinity;
    static inline QString mNotANumber;

    // The default allowed range: one tenth of the largest double.
    static constexpr double DefaultRangeLimit = 1.7976931348623158e307;

    ZNumberFormatter();
    explicit ZNumberFormatter(double value);
    ZNumberFormatter(double value, NumericOutputFormatMode mode, int digits);
    // Copies the settings, not the value or its text (a copy holds 0).
    ZNumberFormatter(const ZNumberFormatter& other);
    // Copies the settings; this formatter keeps its own value.
    ZNumberFormatter& operator=(const ZNumberFormatter& other);
    void Assign(const ZNumberFormatter& other);

    // Compare the settings only (not the value, text or common exponent).
    bool operator==(const ZNumberFormatter& other) const;
    bool operator!=(const ZNumberFormatter& other) const { return !(*this == other); }

    void Initialize();
    void InitializeDefaultNumericSettings();

    // Value and text.
    void SetNumericValue(double value);
    double GetNumericValue() const { return mNumericValue; }
    double GetDisplayedNumericValue() const { return mDisplayedValue; }
    // 0 inside the allowed range, 2 above, 3 below.
    int GetRangeStatus() const { return mRangeStatus; }

    // The text of value; reuses the cached text while value and settings are
    // unchanged.
    QString GetTextualRepresentation(double value);
    QString FormatString(double value) { return GetTextualRepresentation(value); }
    // The text of the held value, cached (non-const) or not (const).
    QString GetTextualRepresentation();
    QString GetTextualRepresentation() const;
    // The text of value without changing the formatter; the power of ten
    // follows the interface language (E form, or superscript times-ten where
    // the language writes only that form).
    QString GetTextualRepresentation(double value) const;
    // As above, also giving the mantissa and the power-of-ten texts apart
    // (the latter only when an exponent is written) and the mode used: 0 when
    // the scientific layout was chosen. A non-zero common exponent fixes the
    // written power of ten.
    QString GetTextualRepresentation(
        double value, QString& mantissa, QString& exponent, NumericOutputFormatMode& modeUsed) const;
    bool IsConversionNeeded(double value) const;

    // Output mode and digit counts. The count setters clamp to 1..15
    // (scientific digits, significant figures) or 0..15 (fixed and
    // engineering decimals) and return false when they had to.
    void SetNumericOutputFormatMode(NumericOutputFormatMode mode);
    NumericOutputFormatMode GetNumericOutputFormatMode() const { return mOutputMode; }
    bool SetScientificNotationDigitsCount(int digits);
    bool SetFixedPrecision(int decimals);
    bool SetSignificantFigures(int figures);
    bool SetEngineeringNotationDecimals(int decimals);
    int GetScientificNotationDigitsCount() const { return mScientificDigits; }
    int GetFixedPrecision() const { return mFixedDecimals; }
    int GetSignificantFigures() const { return mSignificantFigures; }
    int GetEngineeringNotationDecimals() const { return mEngineeringDecimals; }
    // The count of the current mode; false and 0 for the modes without one.
    bool SetDisplayDigitsCount(int digits);
    int GetDisplayDigitsCount() const;
    bool IncrementCurrentDisplayDigitsCount();
    bool DecrementCurrentDisplayDigitsCount();
    bool IncrementSpecifiedDisplayDigitsCount(NumericOutputFormatMode mode);
    bool DecrementSpecifiedDisplayDigitsCount(NumericOutputFormatMode mode);
    void SetDefaultPrecision();

    // Exponent appearance.
    void SetSuperscriptExponent(bool superscript);
    bool GetSuperscriptExponent() const { return mSuperscriptExponent; }
    void SetExponentFormat(ScientificNotationExponentFormatMode format);
    ScientificNotationExponentFormatMode GetExponentFormat() const { return mExponentFormat; }

    // Automatic switch to scientific notation at or beyond the two exponents.
    void SetAllowAutoTransitionToScientificNotation(bool allow);
    bool GetAllowAutoTransitionToScientificNotation() const { return mAllowAutoScientific; }
    void SetScientificNotationExponentTransitionThresholds(int lower, int upper);
    void SetScientificNotationExponentLowerTransitionThreshold(int lower);
    void SetScientificNotationExponentUpperTransitionThreshold(int upper);
    void SetSymmetricalScientificNotationExponentTransitionThresholds(int exponent);
    void GetScientificNotationExponentTransitionThresholds(int& lower, int& upper) const;
    int GetLowerScientificTransitionThresholdExponent() const { return mLowerTransitionExponent; }
    int GetUpperScientificTransitionThresholdExponent() const { return mUpperTransitionExponent; }

    // Zero band: values within it (limits included) show as zero when on.
    void SetAllowZeroThresholdDetection(bool allow);
    bool GetAllowZeroThresholdDetection() const { return mAllowZeroThreshold; }
    void SetZeroLevelThresholds(double lower, double upper);
    void SetZeroLevelLowerThreshold(double lower);
    void SetZeroLevelUpperThreshold(double upper);
    void SetSymmetricalZeroLevelThresholds(double threshold, bool scaleByCommonExponent);
    void GetZeroLevelThresholds(double& lower, double& upper) const;
    double GetZeroLevelLowerThreshold() const { return mZeroLowerThreshold; }
    double GetZeroLevelUpperThreshold() const { return mZeroUpperThreshold; }

    // Range validation; each setter applies the held value again.
    void SetPerformRangeValidation(bool perform);
    void SetPerformRangeValidation(bool perform, RangeValidationActions action);
    void SetRangeValidationAction(RangeValidationActions action);
    void GetRangeValidationSettings(bool& perform, RangeValidationActions& action) const;
    bool GetPerformRangeValidation() const { return mPerformRangeValidation; }
    RangeValidationActions GetRangeValidationAction() const { return mRangeValidationAction; }
    void SetAllowedRanges(double a, double b);
    void SetAllowedRangeLower(double lower);
    void SetAllowedRangeUpper(double upper);
    void SetSymmetricalValidRange(double range);
    void GetAllowedRanges(double& lower, double& upper) const;
    double GetAllowedRangeLower() const { return mRangeLower; }
    double GetAllowedRangeUpper() const { return mRangeUpper; }

    // Accuracy shown after a plus-minus sign.
    void SetShowAccuracy(bool show);
    bool GetShowAccuracy() const { return mShowAccuracy; }
    void SetAccuracy(double accuracy);
    double GetAccuracy() const { return mAccuracy; }

    // Layout of negative numbers, 0 to 4: "(d)", "-d", "- d", "d-", "d -".
    void SetNegativeNumberLayout(int layout);
    int GetNegativeNumberLayout() const { return mNegativeNumberLayout; }

    // Date-time output.
    void SetDateTimeFormat(DateTimeFormat::Enum format);
    DateTimeFormat::Enum GetDateTimeFormat() const { return mDateTimeFormat; }
    void SetPerformDateTimeDeltaFormatting(bool delta);
    bool GetPerformDateTimeDeltaFormatting() const { return mDateTimeDelta; }

    void SetSubstituteNationalizedDigits(bool substitute);
    bool GetSubstituteNationalizedDigits() const { return mSubstituteNativeDigits; }
    void setIgnoreGlobalValues(bool ignore) { mIgnoreGlobalValues = ignore; }
    bool GetIgnoreGlobalValues() const { return mIgnoreGlobalValues; }

    // A power of ten an owner imposes on all the numbers it shows (a meter's
    // labels share one multiplier). Used by the split output only.
    void SetCommonExponent(int exponent);
    int GetCommonExponent() const { return mCommonExponent; }

    // Shared texts.
    static void UpdateCurrentLocaleSettings();
    static void UpdateCurrentDecimalPoint();
    static void UpdateCurrentGroupingFormatAndSeparator();
    static void UpdateDateTimeFormatsAndSeparators();
    static QString ConstructDateLocaleDefaultFormatString();
    static QString ConstructDateTimeLocaleDefaultFormatString();
    static void SetNonNumericResultStrings(
        const QString& positiveInfinity, const QString& negativeInfinity, const QString& notANumber);
    // Fills the signs, exponent forms and non-numeric result texts from the
    // interface language's numbered texts and re-reads the locale texts;
    // called once at start-up after the texts are loaded.
    static void LoadNumberedTexts();
    static QString GetDecimalPoint() { return mDecimalPoint; }
    static QString GetThousandsSeparator() { return mGroupingSeparator; }
    static QString GetPositiveSign() { return mPositiveSign; }
    static QString GetNegativeSign() { return mNegativeSign; }
    static QString GetTimeSeparator() { return mHoursMinutesSeperator; }
    static QString GetDateSeparator() { return mDateSeparator; }
    static QString GetMultiplicationStarSign() { return mMultiplicationStarSign; }
    static QString GetMultiplicationXSign() { return mMultiplicationXSign; }
    static QString GetScientificStar10ToTheFormat() { return mScientificStar10ToTheFormat; }
    static QString GetScientificX10ToTheFormat() { return mScientificX10ToTheFormat; }
    static QString GetScientificEToTheFormat() { return mScientificENotationFormat; }
    static QString GetExponentiationSign() { return mExponentionSign; }
    static QString GetScientificExponentSign() { return mScientificExponentSign; }

    // Text assembly from a digit layout.
    QString ConstructString(const NumberTokens& tokens, const FormatControls& controls) const;
    QString ConvertToSuperscript(int exponent) const;
    QChar ConvertSuperScript(QChar digit) const;
    void ConstructExponentString(QString& text, int exponent) const;
    // The split conversion behind the const text operations.
    QString Convert(QString& mantissa, QString& exponent, NumericOutputFormatMode& modeUsed, double value,
        bool useGivenValue, bool split) const;

    // Date-time, latitude/longitude and plain outputs.
    QString ConvertToDateTime(double value) const;
    QString ConvertToDateTimeDelta(double value) const;
    QString ConvertLatitudeLongitude(double value) const;
    QString NumberToString(double value, int precision, bool compact) const;

    // Integers and doubles in the interface language's conventions.
    static QString IntegerToString(int value, bool minusInFront, bool showPlus);
    static QString DoubleToString(
        double value, bool trimTrailingZeros, int decimals, bool signInFront, bool allowScientific);
    static void SubstituteNativeDigits(QString& text);
    static void CheckSubstituteNativeDigits(QString& text);
    static void SubstituteArabicForIndicDigits(QString& text);

    // Text to number. Every output pointer may be null. The value read up to
    // a failure is returned together with the error flag; an empty text
    // gives 0 without an error.
    static double StringToNumber(const QString& text, const QString& decimalPoint, bool* error, int* decimals,
        int* exponent, bool* scientific, int* mantissaDigits, bool* incompleteExponent,
        ScientificNotationExponentFormatMode* form);
    static double StringToNumber(const QString& text, bool* error, int* decimals = nullptr,
        int* exponent = nullptr, bool* scientific = nullptr, int* mantissaDigits = nullptr,
        bool* incompleteExponent = nullptr, ScientificNotationExponentFormatMode* form = nullptr);
    static bool CanConvertStringToNumber(const QString& text);
    // The decimals a number text shows, trailing zeros not counted.
    static int GetPrecisionOfString(const QString& text);
    // For 8-bit (UTF-8) texts of the calculator's scanner. On true, *result
    // holds a new text the caller releases with delete[].
    static bool SubstituteNativeDigits(const char* text, char** result);
    static bool ContainsNonNativeDigits(const char* text);

    // Splits a value for display; the zero flag is set within [lower, upper].
    static NumberTokens Tokenize(double value, double zeroLower, double zeroUpper);

private:
    // The text of the held displayed value with the formatter's own settings.
    QString ConvertHeldValue() const;
    // The text of NaN, infinity and the date-time and latitude/longitude
    // modes; false when the value takes a digit layout instead.
    bool ConvertSpecialValue(const NumberTokens& tokens, double value, QString& text) const;
    // Chooses and applies the digit layout of modes 0 to 3; true when the
    // scientific layout was chosen.
    bool ChooseLayout(
        NumberTokens& tokens, FormatControls& controls, double value, bool forceScientific) const;
    void ApplyScientificLayout(NumberTokens& tokens, FormatControls& controls, int decimals) const;
    void ApplyFixedLayout(NumberTokens& tokens, FormatControls& controls, double value, int decimals) const;
    void ApplySignificantLayout(NumberTokens& tokens, FormatControls& controls, int figures) const;
    void ApplyEngineeringLayout(NumberTokens& tokens, FormatControls& controls, int decimals) const;
    void ApplyCommonExponent(
        NumberTokens& tokens, FormatControls& controls, const NumberTokens& unrounded) const;
    void ReapplyNumericValue() { SetNumericValue(mNumericValue); }
    void MarkStale() { mTextStale = true; }

    NumberTokens mTokens;
    double mNumericValue = 0.0;
    bool mSuperscriptExponent = true;
    bool mTextStale = true;
    NumericOutputFormatMode mOutputMode = FixedDecimalsOutput;
    int mSignificantFigures = 3;
    int mFixedDecimals = 2;
    int mScientificDigits = 3;
    int mEngineeringDecimals = 3;
    bool mShowAccuracy = false;
    bool mAllowAutoScientific = true;
    int mLowerTransitionExponent = -4;
    int mUpperTransitionExponent = 7;
    ScientificNotationExponentFormatMode mExponentFormat = ExponentX10Notation;
    int mNegativeNumberLayout = 1;
    DateTimeFormat::Enum mDateTimeFormat = DateTimeFormat::LocaleDateTime;
    bool mDateTimeDelta = false;
    bool mIgnoreGlobalValues = false;
    bool mAllowZeroThreshold = false;
    double mZeroLowerThreshold = -0.0;
    double mZeroUpperThreshold = 0.0;
    bool mPerformRangeValidation = false;
    RangeValidationActions mRangeValidationAction = RangeShowMarker;
    double mRangeLower = -DefaultRangeLimit;
    double mRangeUpper = DefaultRangeLimit;
    double mAccuracy = 0.0;
    int mRangeStatus = 0;
    bool mSubstituteNativeDigits = false;
    QString mCachedText;
    double mDisplayedValue = 0.0;
    int mCommonExponent = 0;
};
