#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"

#include "FormatTestTexts.h"
#include "support/OwnProcess.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace NumberFormatterTestNs {

// Texts compare as UTF-8 so that a failure prints readably.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

enum class Language { English, German, Arabic };

bool Use(Language language)
{
    switch (language) {
    case Language::German:
        return FormatTestTexts::UseFixtureLanguage(
            QStringLiteral("dex"), QLocale(QLocale::English, QLocale::UnitedStates));
    case Language::Arabic:
        return FormatTestTexts::UseFixtureLanguage(
            QStringLiteral("arx"), QLocale(QLocale::Arabic, QLocale::Egypt));
    default:
        return FormatTestTexts::UseEnglish();
    }
}

const char* NameOf(Language language)
{
    switch (language) {
    case Language::German:
        return "German";
    case Language::Arabic:
        return "Arabic";
    default:
        return "English";
    }
}

} // namespace NumberFormatterTestNs

using NumberFormatterTestNs::Language;
using NumberFormatterTestNs::Utf8;

class NumberFormatterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FormatTestTexts::UseEnglish()); }
};

// Every mode with its digit count, in three interface languages: decimal
// point or comma, European or Arabic-Indic digits, the automatic switch to
// scientific notation and its superscript times-ten form.
TEST(NumberFormatterTableTest, ModesAndLanguages)
{
    struct Case
    {
        Language language;
        NumericOutputFormatMode mode;
        int digits;
        double value;
        const char* text;
    };
    const Case cases[] = {
        // Fixed decimals (the default: 2 decimals, switch below 1e-3 and from 1e7).
        { Language::English, FixedDecimalsOutput, 2, 3.14159, "3.14" },
        { Language::English, FixedDecimalsOutput, 2, 123.456, "123.46" },
        { Language::English, FixedDecimalsOutput, 2, 2345678, "2345678.00" },
        { Language::English, FixedDecimalsOutput, 2, 9999999, "9999999.00" },
        { Language::English, FixedDecimalsOutput, 2, 10000000, "1.00×10⁷" },
        { Language::English, FixedDecimalsOutput, 2, 23456789, "2.35×10⁷" },
        { Language::English, FixedDecimalsOutput, 2, 0.001, "0.00" },
        { Language::English, FixedDecimalsOutput, 2, 0.0009, "9.00×10⁻⁴" },
        { Language::English, FixedDecimalsOutput, 2, 0.05, "0.05" },
        { Language::English, FixedDecimalsOutput, 2, 0.004, "0.00" },
        { Language::English, FixedDecimalsOutput, 2, 0.096, "0.10" },
        { Language::English, FixedDecimalsOutput, 2, 0.0, "0.00" },
        { Language::English, FixedDecimalsOutput, 2, -5, "-5.00" },
        { Language::English, FixedDecimalsOutput, 2, -0.001, "0.00" }, // no digit other than 0: no sign
        { Language::English, FixedDecimalsOutput, 0, 2.5, "3" },
        { Language::English, FixedDecimalsOutput, 4, -0.00125, "-0.0013" },
        // Scientific notation.
        { Language::English, ScientificNotationOutput, 3, 12300000, "1.23×10⁷" },
        { Language::English, ScientificNotationOutput, 3, 0.0, "0.00×10⁰" },
        { Language::English, ScientificNotationOutput, 2, 0.00023, "2.3×10⁻⁴" },
        { Language::English, ScientificNotationOutput, 3, 9.996, "1.00×10¹" },
        { Language::English, ScientificNotationOutput, 1, -42, "-4×10¹" },
        // Significant figures.
        { Language::English, SignificantFiguresOutput, 3, 45678, "45700" },
        { Language::English, SignificantFiguresOutput, 3, 0.0234567, "0.0235" },
        { Language::English, SignificantFiguresOutput, 3, 12.345, "12.3" },
        { Language::English, SignificantFiguresOutput, 3, 123.4, "123" },
        { Language::English, SignificantFiguresOutput, 3, 9.996, "10.0" },
        { Language::English, SignificantFiguresOutput, 3, 99960, "100000" },
        { Language::English, SignificantFiguresOutput, 3, 123456789, "1.23×10⁸" },
        // Engineering notation (never switched).
        { Language::English, EngineeringNotationOutput, 3, 2345.67, "2.346×10³" },
        { Language::English, EngineeringNotationOutput, 3, 12.5, "12.500" },
        { Language::English, EngineeringNotationOutput, 3, 1, "1.000" },
        { Language::English, EngineeringNotationOutput, 3, 999.9999, "1.000×10³" },
        { Language::English, EngineeringNotationOutput, 3, 0.001, "1.000×10⁻³" },
        { Language::English, EngineeringNotationOutput, 3, 0.05, "50.000×10⁻³" },
        { Language::English, EngineeringNotationOutput, 1, 0.5, "500.0×10⁻³" },
        { Language::English, EngineeringNotationOutput, 2, 1.5e10, "15.00×10⁹" },
        // Decimal comma.
        { Language::German, FixedDecimalsOutput, 2, 3.14159, "3,14" },
        { Language::German, FixedDecimalsOutput, 2, -1234.5, "-1234,50" },
        { Language::German, FixedDecimalsOutput, 2, 23456789, "2,35×10⁷" },
        { Language::German, ScientificNotationOutput, 3, 12300000, "1,23×10⁷" },
        { Language::German, SignificantFiguresOutput, 3, 0.0234567, "0,0235" },
        { Language::German, EngineeringNotationOutput, 3, 0.05, "50,000×10⁻³" },
        // Arabic-Indic digits with the Arabic decimal separator; the base 10
        // of the power is written in native digits too.
        { Language::Arabic, FixedDecimalsOutput, 2, 3.14159, "٣٫١٤" },
        { Language::Arabic, FixedDecimalsOutput, 2, -5, "-٥٫٠٠" },
        { Language::Arabic, FixedDecimalsOutput, 2, 23456789, "٢٫٣٥×١٠⁷" },
        { Language::Arabic, SignificantFiguresOutput, 3, 0.0234567, "٠٫٠٢٣٥" },
        { Language::Arabic, EngineeringNotationOutput, 3, 2345.67, "٢٫٣٤٦×١٠³" },
    };

    Language current = Language::English;
    bool loaded = false;
    for (const Case& c : cases) {
        if (!loaded || c.language != current) {
            ASSERT_TRUE(NumberFormatterTestNs::Use(c.language)) << NumberFormatterTestNs::NameOf(c.language);
            current = c.language;
            loaded = true;
        }
        SCOPED_TRACE(std::string(NumberFormatterTestNs::NameOf(c.language)) + " " + c.text);
        ZNumberFormatter formatter(0.0, c.mode, c.digits);
        EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(c.value)), c.text);
    }
}

TEST_F(NumberFormatterTest, NonNumericValuesGiveTheSharedTexts)
{
    ZNumberFormatter formatter;
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(std::numeric_limits<double>::quiet_NaN())), "NaN");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(std::numeric_limits<double>::infinity())), "Infinity");
    EXPECT_EQ(
        Utf8(formatter.GetTextualRepresentation(-std::numeric_limits<double>::infinity())), "-Infinity");
    // Tokenizing: 1e308 and beyond count as infinite, below 1e-307 as zero.
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-1.5e308)), "-Infinity");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-1e-310)), "0.00");

    ZNumberFormatter::SetNonNumericResultStrings(
        QStringLiteral("+inf"), QStringLiteral("-inf"), QStringLiteral("?"));
    ZNumberFormatter other;
    EXPECT_EQ(Utf8(other.GetTextualRepresentation(std::numeric_limits<double>::quiet_NaN())), "?");
}

TEST_F(NumberFormatterTest, PowersOfTenKeepTheirExponent)
{
    // 10^k read from its decimal text: the split never lands one power too low.
    ZNumberFormatter formatter(0.0, ScientificNotationOutput, 3);
    formatter.SetSuperscriptExponent(false);
    formatter.SetExponentFormat(ExponentENotation);
    for (int k = -300; k <= 300; ++k) {
        const QString expected
            = QStringLiteral("1.00E") + (k > 0 ? QStringLiteral("+") : QString()) + QString::number(k);
        const double value = QStringLiteral("1e%1").arg(k).toDouble();
        EXPECT_EQ(formatter.GetTextualRepresentation(value), expected) << k;
    }
}

TEST_F(NumberFormatterTest, ZeroBandShowsSmallValuesAsUnsignedZero)
{
    ZNumberFormatter formatter;
    formatter.SetAllowZeroThresholdDetection(true);
    formatter.SetZeroLevelThresholds(-0.001, 0.001);

    struct Case
    {
        NumericOutputFormatMode mode;
        int digits;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { FixedDecimalsOutput, 2, 0.0004, "0.00" },
        { FixedDecimalsOutput, 2, -0.0004, "0.00" },
        { FixedDecimalsOutput, 2, 0.001, "0.00" }, // the limits belong to the band
        { FixedDecimalsOutput, 0, -0.001, "0" },
        { FixedDecimalsOutput, 2, -0.011, "-0.01" }, // outside the band
        { ScientificNotationOutput, 3, -0.0005, "0.00" },
        { SignificantFiguresOutput, 4, 0.0002, "0.000" },
        { EngineeringNotationOutput, 3, 0.0009, "0.000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formatter.SetNumericOutputFormatMode(c.mode);
        formatter.SetDisplayDigitsCount(c.digits);
        EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(c.value)), c.text);
    }

    formatter.SetAllowZeroThresholdDetection(false);
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(2);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-0.0004)), "-4.00×10⁻⁴");

    // A symmetric band, scaled by the common exponent when asked.
    formatter.SetCommonExponent(-3);
    formatter.SetSymmetricalZeroLevelThresholds(-2.0, true);
    double lower = 0;
    double upper = 0;
    formatter.GetZeroLevelThresholds(lower, upper);
    EXPECT_DOUBLE_EQ(lower, -0.002);
    EXPECT_DOUBLE_EQ(upper, 0.002);
    formatter.SetSymmetricalZeroLevelThresholds(-2.0, false);
    formatter.GetZeroLevelThresholds(lower, upper);
    EXPECT_EQ(lower, -2.0);
    EXPECT_EQ(upper, 2.0);
}

TEST_F(NumberFormatterTest, AutomaticSwitchFollowsTheTransitionExponents)
{
    ZNumberFormatter formatter;
    formatter.SetScientificNotationExponentTransitionThresholds(-3, 3);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(999.0)), "999.00");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(1000.0)), "1.00×10³");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(0.011)), "0.01");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(0.0099)), "9.90×10⁻³");

    formatter.SetAllowAutoTransitionToScientificNotation(false);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(12345.0)), "12345.00");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(0.0099)), "0.01");

    formatter.SetSymmetricalScientificNotationExponentTransitionThresholds(-5);
    EXPECT_EQ(formatter.GetLowerScientificTransitionThresholdExponent(), -5);
    EXPECT_EQ(formatter.GetUpperScientificTransitionThresholdExponent(), 5);
}

TEST_F(NumberFormatterTest, SignLayoutsExponentFormsAndAccuracy)
{
    ZNumberFormatter formatter;
    struct LayoutCase
    {
        int layout;
        const char* text;
    };
    const LayoutCase layouts[] = {
        { 0, "(5.00)" },
        { 1, "-5.00" },
        { 2, "- 5.00" },
        { 3, "5.00-" },
        { 4, "5.00 -" },
    };
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.text);
        formatter.SetNegativeNumberLayout(c.layout);
        EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-5.0)), c.text);
    }
    formatter.SetNegativeNumberLayout(1);

    formatter.SetNumericOutputFormatMode(ScientificNotationOutput);
    struct ExponentCase
    {
        ScientificNotationExponentFormatMode format;
        bool superscript;
        double value;
        const char* text;
    };
    const ExponentCase exponents[] = {
        { ExponentX10Notation, true, 12300000, "1.23×10⁷" },
        { ExponentX10Notation, false, 12300000, "1.23×10^7" },
        { ExponentX10Notation, false, 0.00023, "2.30×10^-4" },
        { ExponentStar10Notation, true, 12300000, "1.23*10⁷" },
        { ExponentENotation, false, 12300000, "1.23E+7" },
        { ExponentENotation, false, 0.00023, "2.30E-4" },
        { ExponentENotation, false, 1.5, "1.50E0" },
        { ExponentNoNotation, true, 12300000, "1.23" },
    };
    for (const ExponentCase& c : exponents) {
        SCOPED_TRACE(c.text);
        formatter.SetExponentFormat(c.format);
        formatter.SetSuperscriptExponent(c.superscript);
        EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(c.value)), c.text);
    }

    ZNumberFormatter accurate;
    accurate.SetShowAccuracy(true);
    accurate.SetAccuracy(0.0123);
    EXPECT_EQ(Utf8(accurate.GetTextualRepresentation(5.0)), "5.00 ± 0.012");
}

TEST_F(NumberFormatterTest, RangeValidationMarksClampsOrHidesOutOfRangeValues)
{
    ZNumberFormatter formatter;
    formatter.SetAllowedRanges(10.0, 0.0); // stored in order
    double lower = 0;
    double upper = 0;
    formatter.GetAllowedRanges(lower, upper);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 10.0);

    // The status is kept even while validation is off.
    formatter.SetNumericValue(12.0);
    EXPECT_EQ(formatter.GetRangeStatus(), 2);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(12.0)), "12.00");

    formatter.SetPerformRangeValidation(true, RangeShowMarker);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(12.0)), "12.00 >");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-1.0)), "-1.00 <");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(5.0)), "5.00");

    formatter.SetRangeValidationAction(RangeShowAsterisks);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(12.0)), "***");

    formatter.SetRangeValidationAction(RangeClampToLimit);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(12.0)), "10.00");
    EXPECT_EQ(formatter.GetNumericValue(), 12.0);
    EXPECT_EQ(formatter.GetDisplayedNumericValue(), 10.0);
    EXPECT_EQ(formatter.GetRangeStatus(), 2);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-3.0)), "0.00");
    EXPECT_EQ(formatter.GetRangeStatus(), 3);

    // Range setters re-apply the held value.
    formatter.SetAllowedRangeLower(-5.0);
    EXPECT_EQ(formatter.GetDisplayedNumericValue(), -3.0);
    EXPECT_EQ(formatter.GetRangeStatus(), 0);
}

TEST_F(NumberFormatterTest, AllowedRangeSettersKeepLowerBelowUpperAndWithinTheLimit)
{
    ZNumberFormatter formatter;
    formatter.SetAllowedRanges(0.0, 3.0);
    formatter.SetAllowedRangeLower(5.0); // not below the upper limit: ignored
    EXPECT_EQ(formatter.GetAllowedRangeLower(), 0.0);
    formatter.SetAllowedRangeLower(-2.0);
    EXPECT_EQ(formatter.GetAllowedRangeLower(), -2.0);
    formatter.SetAllowedRangeUpper(-4.0);
    EXPECT_EQ(formatter.GetAllowedRangeUpper(), 3.0);

    formatter.SetAllowedRangeUpper(std::numeric_limits<double>::infinity());
    EXPECT_EQ(formatter.GetAllowedRangeUpper(), ZNumberFormatter::DefaultRangeLimit);
    formatter.SetAllowedRangeLower(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(formatter.GetAllowedRangeLower(), -ZNumberFormatter::DefaultRangeLimit);
    formatter.SetAllowedRanges(-1e308, 1e308);
    EXPECT_EQ(formatter.GetAllowedRangeLower(), -ZNumberFormatter::DefaultRangeLimit);
    EXPECT_EQ(formatter.GetAllowedRangeUpper(), ZNumberFormatter::DefaultRangeLimit);
    formatter.SetSymmetricalValidRange(-7.0);
    EXPECT_EQ(formatter.GetAllowedRangeLower(), -7.0);
    EXPECT_EQ(formatter.GetAllowedRangeUpper(), 7.0);
}

TEST_F(NumberFormatterTest, DigitCountsAreClampedWithAFalseResult)
{
    ZNumberFormatter formatter;
    EXPECT_FALSE(formatter.SetFixedPrecision(20));
    EXPECT_EQ(formatter.GetFixedPrecision(), 15);
    EXPECT_FALSE(formatter.SetSignificantFigures(0));
    EXPECT_EQ(formatter.GetSignificantFigures(), 1);
    EXPECT_FALSE(formatter.SetScientificNotationDigitsCount(-3));
    EXPECT_EQ(formatter.GetScientificNotationDigitsCount(), 1);
    EXPECT_FALSE(formatter.SetEngineeringNotationDecimals(-1));
    EXPECT_EQ(formatter.GetEngineeringNotationDecimals(), 0);
    EXPECT_TRUE(formatter.SetEngineeringNotationDecimals(15));
    EXPECT_TRUE(formatter.SetFixedPrecision(0));

    // Increment and decrement stop at the limits of each count.
    EXPECT_TRUE(formatter.IncrementCurrentDisplayDigitsCount());
    EXPECT_EQ(formatter.GetFixedPrecision(), 1);
    EXPECT_TRUE(formatter.DecrementCurrentDisplayDigitsCount());
    EXPECT_FALSE(formatter.DecrementCurrentDisplayDigitsCount());
    EXPECT_EQ(formatter.GetFixedPrecision(), 0);
    EXPECT_FALSE(formatter.IncrementSpecifiedDisplayDigitsCount(EngineeringNotationOutput));
    EXPECT_EQ(formatter.GetEngineeringNotationDecimals(), 15);
    EXPECT_FALSE(formatter.DecrementSpecifiedDisplayDigitsCount(SignificantFiguresOutput));
    EXPECT_EQ(formatter.GetSignificantFigures(), 1);

    // Modes without a count.
    formatter.SetNumericOutputFormatMode(DateTimeOutput);
    EXPECT_FALSE(formatter.SetDisplayDigitsCount(4));
    EXPECT_EQ(formatter.GetDisplayDigitsCount(), 0);
    EXPECT_FALSE(formatter.IncrementCurrentDisplayDigitsCount());

    formatter.SetDefaultPrecision();
    EXPECT_EQ(formatter.GetSignificantFigures(), 3);
    EXPECT_EQ(formatter.GetFixedPrecision(), 2);
    EXPECT_EQ(formatter.GetScientificNotationDigitsCount(), 3);
    EXPECT_EQ(formatter.GetEngineeringNotationDecimals(), 3);
}

TEST_F(NumberFormatterTest, CachedTextIsReusedUntilValueOrSettingsChange)
{
    ZNumberFormatter formatter;
    EXPECT_TRUE(formatter.IsConversionNeeded(2.5));
    const QString first = formatter.GetTextualRepresentation(2.5);
    EXPECT_EQ(Utf8(first), "2.50");
    EXPECT_FALSE(formatter.IsConversionNeeded(2.5));
    EXPECT_TRUE(formatter.IsConversionNeeded(2.6));
    EXPECT_EQ(formatter.GetTextualRepresentation(2.5), first);
    EXPECT_EQ(formatter.FormatString(2.5), first);

    formatter.SetFixedPrecision(3);
    EXPECT_TRUE(formatter.IsConversionNeeded(2.5));
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(2.5)), "2.500");
    // The zero band changes the text of a held value too.
    formatter.SetAllowZeroThresholdDetection(true);
    formatter.SetZeroLevelThresholds(-3.0, 3.0);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(2.5)), "0.000");
}

TEST_F(NumberFormatterTest, CopiesCarrySettingsButNotTheValue)
{
    ZNumberFormatter source(7.25);
    source.SetNumericOutputFormatMode(SignificantFiguresOutput);
    source.SetSignificantFigures(5);
    source.SetAllowZeroThresholdDetection(true);
    source.SetZeroLevelThresholds(-1.0, 1.0);
    source.SetAccuracy(0.5);
    source.SetCommonExponent(3);
    source.GetTextualRepresentation(7.25);

    ZNumberFormatter copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.GetNumericValue(), 0.0);
    EXPECT_EQ(copy.GetCommonExponent(), 3);
    EXPECT_EQ(Utf8(copy.GetTextualRepresentation()), "0.0000"); // 0 lies in the copied zero band

    ZNumberFormatter assigned(42.0);
    assigned = source;
    EXPECT_TRUE(assigned == source);
    EXPECT_FALSE(assigned != source);
    EXPECT_EQ(assigned.GetNumericValue(), 42.0);
    EXPECT_EQ(Utf8(assigned.GetTextualRepresentation()), "42.000");

    // The common exponent, the value and the cache take no part in equality.
    assigned.SetCommonExponent(0);
    assigned.SetNumericValue(1.0);
    EXPECT_TRUE(assigned == source);
    assigned.SetZeroLevelUpperThreshold(2.0);
    EXPECT_FALSE(assigned == source);
    assigned.Assign(source);
    EXPECT_TRUE(assigned == source);
    assigned.SetNegativeNumberLayout(3);
    EXPECT_FALSE(assigned == source);
    assigned = source;
    assigned.setIgnoreGlobalValues(true); // only stored
    EXPECT_TRUE(assigned == source);

    assigned.Initialize();
    EXPECT_TRUE(assigned == ZNumberFormatter());
    EXPECT_EQ(assigned.GetNumericValue(), 0.0);
}

TEST_F(NumberFormatterTest, ConstTextOfAGivenValueUsesTheLanguagesExponentForm)
{
    ZNumberFormatter formatter(3.0);
    const ZNumberFormatter& constant = formatter;
    EXPECT_EQ(Utf8(constant.GetTextualRepresentation(23456789.0)), "2.35E+7");
    EXPECT_EQ(Utf8(constant.GetTextualRepresentation(1.5)), "1.50");
    EXPECT_EQ(formatter.GetNumericValue(), 3.0);
    EXPECT_EQ(Utf8(constant.GetTextualRepresentation()), "3.00");

    // Range markers follow the held value's status, not the given value's.
    formatter.SetAllowedRanges(0.0, 1.0);
    formatter.SetPerformRangeValidation(true, RangeShowMarker);
    EXPECT_EQ(Utf8(constant.GetTextualRepresentation(0.5)), "0.50 >");
}

TEST_F(NumberFormatterTest, SplitOutputGivesMantissaAndPowerApart)
{
    ZNumberFormatter formatter(0.0, ScientificNotationOutput, 2);
    QString mantissa;
    QString exponent;
    NumericOutputFormatMode used = FixedDecimalsOutput;
    const QString whole = formatter.GetTextualRepresentation(0.00023, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "2.3");
    EXPECT_EQ(Utf8(exponent), "10⁻⁴");
    EXPECT_EQ(used, ScientificNotationOutput);
    EXPECT_EQ(Utf8(whole), "2.3E-4");

    // Without a power of ten the exponent text stays as the caller passed it.
    ZNumberFormatter fixed;
    exponent = QStringLiteral("unchanged");
    fixed.GetTextualRepresentation(12.5, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "12.50");
    EXPECT_EQ(Utf8(exponent), "unchanged");
    EXPECT_EQ(used, FixedDecimalsOutput);

    // The automatic switch reports mode 0.
    fixed.GetTextualRepresentation(-12345678.0, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "-1.23");
    EXPECT_EQ(Utf8(exponent), "10⁷");
    EXPECT_EQ(used, ScientificNotationOutput);
}

TEST_F(NumberFormatterTest, CommonExponentFixesThePowerOfTheSplitOutput)
{
    // A meter's labels all written with 10³: the mantissa is the value in
    // thousands with the mode's decimals, rounded at its last digit.
    ZNumberFormatter formatter;
    formatter.SetCommonExponent(3);
    struct Case
    {
        double value;
        const char* mantissa;
    };
    const Case cases[] = {
        { 4567.0, "4.57" },
        { 45678.0, "45.68" },
        { 456.0, "0.46" },
        { 45.6, "0.05" },
        { -1999.0, "-2.00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mantissa);
        QString mantissa;
        QString exponent;
        NumericOutputFormatMode used = FixedDecimalsOutput;
        formatter.GetTextualRepresentation(c.value, mantissa, exponent, used);
        EXPECT_EQ(Utf8(mantissa), c.mantissa);
        EXPECT_EQ(Utf8(exponent), "10³");
        EXPECT_EQ(used, ScientificNotationOutput);
    }

    // Significant figures keep their count of digits.
    ZNumberFormatter significant(0.0, SignificantFiguresOutput, 3);
    significant.SetCommonExponent(-3);
    QString mantissa;
    QString exponent;
    NumericOutputFormatMode used = FixedDecimalsOutput;
    significant.GetTextualRepresentation(0.0123456, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "12.3");
    EXPECT_EQ(Utf8(exponent), "10⁻³");
    significant.GetTextualRepresentation(1.23456, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "1230");

    // Fixed mode inside the zero band: a plain zero with the fixed decimals.
    formatter.SetAllowZeroThresholdDetection(true);
    formatter.SetZeroLevelThresholds(-1.0, 1.0);
    formatter.GetTextualRepresentation(0.5, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "0.00");
}

TEST(NumberFormatterLanguageTest, SplitOutputUsesTimesTenWhereTheLanguageWritesOnlyThat)
{
    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::Arabic));
    ZNumberFormatter formatter(0.0, ScientificNotationOutput, 2);
    const ZNumberFormatter& constant = formatter;
    QString mantissa;
    QString exponent;
    NumericOutputFormatMode used = FixedDecimalsOutput;
    const QString whole = constant.GetTextualRepresentation(0.00023, mantissa, exponent, used);
    EXPECT_EQ(Utf8(mantissa), "٢٫٣");
    EXPECT_EQ(Utf8(exponent), "١٠⁻⁴");
    EXPECT_EQ(Utf8(whole), "٢٫٣×١٠⁻⁴");
}

TEST_F(NumberFormatterTest, SuperscriptHelpers)
{
    ZNumberFormatter formatter;
    EXPECT_EQ(Utf8(formatter.ConvertToSuperscript(0)), "⁰");
    EXPECT_EQ(Utf8(formatter.ConvertToSuperscript(-123)), "⁻¹²³");
    EXPECT_EQ(Utf8(formatter.ConvertToSuperscript(INT_MIN)), "⁻²¹⁴⁷⁴⁸³⁶⁴⁸");
    EXPECT_EQ(formatter.ConvertSuperScript(QLatin1Char('7')), QChar(0x2077));
    EXPECT_EQ(formatter.ConvertSuperScript(QLatin1Char('x')), QChar(0));
    QString text = QStringLiteral("10");
    formatter.ConstructExponentString(text, -45);
    EXPECT_EQ(Utf8(text), "10⁻⁴⁵");
}

TEST(NumberFormatterLanguageTest, IntegerAndDoubleTextsFollowTheLanguage)
{
    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::English));
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(-5, false, false)), "-5");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(7, false, true)), "+7");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(0, true, true)), "0");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(INT_MIN, false, false)), "-2147483648");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(2.5, true, 3, false, false)), "2.5");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(3.0, true, 3, false, false)), "3");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(-0.125, true, 6, false, true)), "-0.125");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(2.5, false, 3, false, false)), "2.500");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(0.0, true, 3, false, false)), "0");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(1e10, true, 6, false, true)), "1.000000×10¹⁰");
    EXPECT_EQ(
        Utf8(ZNumberFormatter::DoubleToString(0.5, true, 40, false, false)), "0.5"); // 15 decimals at most

    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::German));
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(2.5, true, 3, false, false)), "2,5");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(4.0, true, 2, true, false)), "4");

    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::Arabic));
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(-5, false, false)), "٥-");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(-5, true, false)), "-٥");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(INT_MIN, true, false)), "٢١٤٧٤٨٣٦٤٨-");
    EXPECT_EQ(Utf8(ZNumberFormatter::IntegerToString(12, false, true)), "١٢+");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(2.5, true, 3, false, false)), "٢٫٥");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(-2.5, true, 3, false, false)), "٢٫٥-");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(-2.5, true, 3, true, false)), "-٢٫٥");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(-3.0, true, 2, true, false)), "-٣");
    EXPECT_EQ(Utf8(ZNumberFormatter::DoubleToString(0.0, true, 2, true, false)), "٠");
}

TEST(NumberFormatterLanguageTest, RightToLeftLanguageWithEuropeanDigitsMarksTheMinusSign)
{
    // The minus sign in front is marked left to right.
    ASSERT_TRUE(FormatTestTexts::UseFixtureLanguage(
        QStringLiteral("arx"), QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(
        ZNumberFormatter::IntegerToString(-5, false, false), QString(QChar(0x200E)) + QStringLiteral("-5"));
    EXPECT_EQ(ZNumberFormatter::DoubleToString(-2.5, true, 3, true, false),
        QString(QChar(0x200E)) + QStringLiteral("-2") + QChar(0x066B) + QStringLiteral("5"));
}

TEST(NumberFormatterLanguageTest, NativeDigitSubstitution)
{
    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::English));
    QString text = QStringLiteral("12.5");
    ZNumberFormatter::CheckSubstituteNativeDigits(text);
    EXPECT_EQ(Utf8(text), "12.5");
    EXPECT_FALSE(ZNumberFormatter().GetSubstituteNationalizedDigits());

    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::Arabic));
    text = QStringLiteral("x12.5");
    ZNumberFormatter::SubstituteNativeDigits(text);
    EXPECT_EQ(Utf8(text), "x١٢٫٥");
    text = QStringLiteral("0.9");
    ZNumberFormatter::SubstituteArabicForIndicDigits(text);
    EXPECT_EQ(Utf8(text), "٠٫٩");

    // A formatter can be told not to substitute.
    ZNumberFormatter formatter;
    EXPECT_TRUE(formatter.GetSubstituteNationalizedDigits());
    formatter.SetSubstituteNationalizedDigits(false);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(1.5)), "1٫50");
}

TEST_F(NumberFormatterTest, LatitudeAndLongitudeInDegreesAndMinutes)
{
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(LatitudeLongitudeOutput);
    struct Case
    {
        double lower;
        double upper;
        int decimals;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { -90, 90, 2, 45.5, "N 45°30.00" },
        { -90, 90, 2, -12.25, "S 12°15.00" },
        { -90, 90, 2, 3.1, "N 3°06.00" },
        { -90, 90, 2, 0.0, "N 0°00.00" },
        // Rounded minutes carry into the degrees.
        { -90, 90, 2, 45.99999, "N 46°00.00" },
        { -90, 90, 0, -10.9999, "S 11°00" },
        { -90, 90, 2, 10.1666666, "N 10°10.00" },
        { -180, 180, 1, -122.5, "W 122°30.0" },
        { -180, 180, 3, 179.0005, "E 179°00.030" },
        { -1000, 1000, 2, 5.5, "+ 5°30.00" },
        { -1000, 1000, 2, -5.5, "- 5°30.00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formatter.SetAllowedRanges(c.lower, c.upper);
        formatter.SetFixedPrecision(c.decimals);
        EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(c.value)), c.text);
    }
}

TEST(NumberFormatterLanguageTest, LatitudeWithNativeDigits)
{
    ASSERT_TRUE(NumberFormatterTestNs::Use(Language::Arabic));
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(LatitudeLongitudeOutput);
    formatter.SetAllowedRanges(-90, 90);
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(45.5)), "N ٤٥°٣٠٫٠٠");
}

TEST_F(NumberFormatterTest, PlainNumberTextForDegrees)
{
    const ZNumberFormatter formatter;
    struct Case
    {
        double value;
        int precision;
        bool compact;
        const char* text;
    };
    const Case cases[] = {
        { 45, 0, false, "45" },
        { 0, 0, false, "0" },
        { 3.14159, 2, false, "3.14" },
        { 0.5, 2, false, "0.50" },
        { 9.999, 2, false, "10.00" },
        { -0.001, 2, false, "0.00" }, // no minus before all-zero digits
        { -2.5, 1, false, "-2.5" },
        { 123456789, 0, false, "123456789" },
        { 123456789, 0, true, "1.2346e8" },
        { 1.5e10, 2, false, "1.5000e10" },
        { 1.23456789e12, 2, false, "1.2345e12" }, // the fourth decimal is cut
        { 0.0005, 2, true, "5.0000e-4" },
        { 1e-310, 2, true, "0" },
        { 1e300, 0, false, "1.0000e300" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8(formatter.NumberToString(c.value, c.precision, c.compact)), c.text);
    }
    EXPECT_EQ(Utf8(formatter.NumberToString(std::numeric_limits<double>::quiet_NaN(), 2, false)), "NaN");
    EXPECT_EQ(
        Utf8(formatter.NumberToString(-std::numeric_limits<double>::infinity(), 2, false)), "-Infinity");
    // A precision beyond 50 decimals is limited to 50.
    EXPECT_EQ(formatter.NumberToString(1.0, 500, false).size(), 52);
}

TEST_F(NumberFormatterTest, SharedTextsComeFromTheLanguage)
{
    EXPECT_EQ(Utf8(ZNumberFormatter::GetDecimalPoint()), ".");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetThousandsSeparator()), ",");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetTimeSeparator()), ":");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetDateSeparator()), "/");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetPositiveSign()), "+");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetNegativeSign()), "-");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetMultiplicationXSign()), "×");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetMultiplicationStarSign()), "*");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetExponentiationSign()), "^");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetScientificExponentSign()), "E");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetScientificEToTheFormat()), "%1E%2");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetScientificX10ToTheFormat()), "%1×10%2");
    EXPECT_EQ(Utf8(ZNumberFormatter::GetScientificStar10ToTheFormat()), "%1*10%2");
}

TEST(NumberFormatterStartupTest, FirstFormatterBuildsTheLocaleTextsAndEmptyFormsWriteNothing)
{
    if (LvTest::RunInOwnProcess())
        return;
    // Before the application loads its numbered texts.
    ZNumberFormatter::sDateTimeFormatStrings.clear();
    ZNumberFormatter::mScientificX10ToTheFormat.clear();
    ZNumberFormatter::mNegativeSign.clear();
    ZLocaleSettings::sLocaleSettingsInstance.SetApplicationDecimalPoint(QStringLiteral("."));
    ZNumberFormatter formatter;
    EXPECT_EQ(ZNumberFormatter::sDateTimeFormatStrings.size(), 9);
    EXPECT_EQ(Utf8(ZNumberFormatter::GetDecimalPoint()), ".");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(-1.5)), "1.50");
    EXPECT_EQ(Utf8(formatter.GetTextualRepresentation(1e9)), "");
}

// Before any language is chosen (no texts, no locale) a number still writes
// and reads back with a decimal point rather than turning 2.5 into 25.
TEST(NumberFormatterBeforeStartUpTest, NumbersKeepTheirDecimalPoint)
{
    if (LvTest::RunInOwnProcess())
        return;
    ZNumberFormatter::UpdateCurrentLocaleSettings();
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(2);
    const QString text = formatter.GetTextualRepresentation(2.5);
    EXPECT_EQ(text, QStringLiteral("2.50"));
    bool error = true;
    EXPECT_DOUBLE_EQ(ZNumberFormatter::StringToNumber(text, &error), 2.5);
    EXPECT_FALSE(error);
}
