#include "base/format/ZNumberFormatter.h"

#include "FormatTestTexts.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace NumberParsingTestNs {

struct Parsed
{
    double value = 0.0;
    bool error = false;
    int decimals = -1;
    int exponent = -1;
    bool scientific = false;
    int mantissaDigits = -1;
    bool incomplete = false;
    ScientificNotationExponentFormatMode form = ExponentENotation;
};

Parsed Parse(const QString& text)
{
    Parsed p;
    p.value = ZNumberFormatter::StringToNumber(
        text, &p.error, &p.decimals, &p.exponent, &p.scientific, &p.mantissaDigits, &p.incomplete, &p.form);
    return p;
}

} // namespace NumberParsingTestNs

using NumberParsingTestNs::Parse;
using NumberParsingTestNs::Parsed;

class NumberParsingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FormatTestTexts::UseEnglish()); }
};

TEST_F(NumberParsingTest, TypedTextsAndWhatTheyReport)
{
    struct Case
    {
        const char* text;
        double value;
        bool error;
        int decimals;
        int exponent;
        bool scientific;
        int mantissaDigits;
        ScientificNotationExponentFormatMode form;
    };
    const Case cases[] = {
        { "-12.50", -12.5, false, 2, 0, false, 0, ExponentNoNotation },
        { "5 678", 5678, false, 0, 0, false, 0, ExponentNoNotation },
        { " +3 ", 3, false, 0, 0, false, 0, ExponentNoNotation },
        { "12.3.4", 12.34, false, 2, 0, false, 0, ExponentNoNotation }, // a second point is ignored
        { ".5", 0.5, false, 1, 0, false, 0, ExponentNoNotation },
        { "5-", -5, false, 0, 0, false, 0, ExponentNoNotation }, // sign after the digits
        { "1.5E3", 1500, false, 1, 3, true, 2, ExponentENotation },
        { "1.5e3", 1500, false, 1, 3, true, 2, ExponentENotation },
        { "2.30E-4", 0.00023, false, 2, -4, true, 3, ExponentENotation },
        { "1.23E+7", 12300000, false, 2, 7, true, 3, ExponentENotation },
        { "2.5×10^-3", 0.0025, false, 1, -3, true, 2, ExponentX10Notation },
        { "2.35×10⁷", 23500000, false, 2, 7, true, 3, ExponentX10Notation },
        { "9.00×10⁻⁴", 0.0009, false, 2, -4, true, 3, ExponentX10Notation },
        { "1.23*10⁷", 12300000, false, 2, 7, true, 3, ExponentStar10Notation },
        { "1E400", 1e308, false, 0, 308, true, 1, ExponentENotation }, // the exponent is limited to 308
        { "", 0, false, 0, 0, false, 0, ExponentNoNotation },
        { "   ", 0, false, 0, 0, false, 0, ExponentNoNotation },
        { "12a", 12, true, 0, 0, false, 0, ExponentNoNotation }, // what was read before the error
        { "×10", 0, true, 0, 0, false, 0, ExponentX10Notation }, // the cross with 1 and 0 only
        { "4×1", 4, true, 0, 0, false, 0, ExponentX10Notation },
        { "1E2E3", 100, true, 0, 2, true, 1, ExponentENotation },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(p.value, c.value);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.decimals, c.decimals);
        EXPECT_EQ(p.exponent, c.exponent);
        EXPECT_EQ(p.scientific, c.scientific);
        EXPECT_EQ(p.mantissaDigits, c.mantissaDigits);
        EXPECT_EQ(p.form, c.form);
    }
}

TEST_F(NumberParsingTest, AnExponentMarkerWithoutDigitsIsIncomplete)
{
    Parsed p = Parse(QStringLiteral("1.5E"));
    EXPECT_TRUE(p.error);
    EXPECT_TRUE(p.incomplete);
    EXPECT_DOUBLE_EQ(p.value, 1.5);

    p = Parse(QStringLiteral("2×10"));
    EXPECT_TRUE(p.error);

    p = Parse(QStringLiteral("2×10^"));
    EXPECT_TRUE(p.error);
    EXPECT_TRUE(p.incomplete);

    // Two exponent letters without exponent digits: an error, not incomplete.
    p = Parse(QStringLiteral("1EE"));
    EXPECT_TRUE(p.error);
    EXPECT_FALSE(p.incomplete);

    p = Parse(QStringLiteral("1.5E3"));
    EXPECT_FALSE(p.incomplete);
}

TEST_F(NumberParsingTest, NullOutputsAndTheSharedDecimalPoint)
{
    EXPECT_DOUBLE_EQ(ZNumberFormatter::StringToNumber(QStringLiteral("7.25"), nullptr), 7.25);
    EXPECT_DOUBLE_EQ(ZNumberFormatter::StringToNumber(QStringLiteral("7,25"), QStringLiteral(","), nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        7.25);
    EXPECT_TRUE(ZNumberFormatter::CanConvertStringToNumber(QStringLiteral("-1.5E-3")));
    EXPECT_TRUE(ZNumberFormatter::CanConvertStringToNumber(QString()));
    EXPECT_FALSE(ZNumberFormatter::CanConvertStringToNumber(QStringLiteral("1,5")));
    EXPECT_FALSE(ZNumberFormatter::CanConvertStringToNumber(QStringLiteral("abc")));
}

TEST_F(NumberParsingTest, PrecisionOfAText)
{
    struct Case
    {
        const char* text;
        int decimals;
    };
    const Case cases[] = {
        { "1.2500", 2 },
        { "1.000", 0 },
        { "12", 0 },
        { "12.", 0 },
        { ".5", 1 },
        { "", 0 },
        { "1.5E3", 3 }, // counted up to the last character that is not a zero
        { "0.0100", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZNumberFormatter::GetPrecisionOfString(QString::fromUtf8(c.text)), c.decimals);
    }
}

TEST_F(NumberParsingTest, EightBitTextsForTheCalculator)
{
    char* result = reinterpret_cast<char*>(1);
    EXPECT_FALSE(ZNumberFormatter::SubstituteNativeDigits("12.5", &result));
    EXPECT_EQ(result, nullptr); // European numerals leave the text as it is
    EXPECT_FALSE(ZNumberFormatter::SubstituteNativeDigits(nullptr, &result));
    EXPECT_FALSE(ZNumberFormatter::SubstituteNativeDigits("1", nullptr));

    EXPECT_FALSE(ZNumberFormatter::ContainsNonNativeDigits("12.5"));
    EXPECT_FALSE(ZNumberFormatter::ContainsNonNativeDigits(""));
    EXPECT_FALSE(ZNumberFormatter::ContainsNonNativeDigits(nullptr));
    EXPECT_TRUE(ZNumberFormatter::ContainsNonNativeDigits("12,5"));
    EXPECT_TRUE(ZNumberFormatter::ContainsNonNativeDigits("-1"));
}

TEST(NumberParsingLanguageTest, NativeDigitsAndTheArabicDecimalSeparator)
{
    ASSERT_TRUE(
        FormatTestTexts::UseFixtureLanguage(QStringLiteral("arx"), QLocale(QLocale::Arabic, QLocale::Egypt)));
    bool error = true;
    int decimals = 0;
    EXPECT_DOUBLE_EQ(ZNumberFormatter::StringToNumber(QString::fromUtf8("-١٢٫٥"), &error, &decimals), -12.5);
    EXPECT_FALSE(error);
    EXPECT_EQ(decimals, 1);
    EXPECT_EQ(ZNumberFormatter::GetPrecisionOfString(QString::fromUtf8("١٫٢٥٠")), 2);

    EXPECT_TRUE(ZNumberFormatter::ContainsNonNativeDigits("12.5"));
    EXPECT_FALSE(ZNumberFormatter::ContainsNonNativeDigits("١٢٫٥"));

    char* result = nullptr;
    ASSERT_TRUE(ZNumberFormatter::SubstituteNativeDigits("x=12.5", &result));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result), "x=١٢٫٥");
    delete[] result;
}

// What the formatter writes reads back as the value it shows, in every mode
// and in each interface language.
TEST(NumberParsingLanguageTest, FormattedTextsParseBack)
{
    struct Language
    {
        const char* code;
        QLocale system;
    };
    const Language languages[] = {
        { "enu", QLocale(QLocale::English, QLocale::UnitedStates) },
        { "dex", QLocale(QLocale::English, QLocale::UnitedStates) },
        { "arx", QLocale(QLocale::Arabic, QLocale::Egypt) },
    };
    struct Mode
    {
        NumericOutputFormatMode mode;
        int digits;
    };
    const Mode modes[] = {
        { FixedDecimalsOutput, 2 },
        { FixedDecimalsOutput, 6 },
        { ScientificNotationOutput, 4 },
        { SignificantFiguresOutput, 5 },
        { EngineeringNotationOutput, 3 },
    };
    const double values[] = { 0.0, 1.0, -2.5, 3.14159265, 123456.789, -0.000123456, 6.02214076e23,
        -1.602176634e-19, 9999.5, 1e-4, 42.0 };

    for (const Language& language : languages) {
        const QString code = QString::fromLatin1(language.code);
        ASSERT_TRUE(code == QLatin1String("enu")
                ? FormatTestTexts::UseEnglish()
                : FormatTestTexts::UseFixtureLanguage(code, language.system));
        for (const Mode& mode : modes) {
            for (bool superscript : { true, false }) {
                ZNumberFormatter formatter(0.0, mode.mode, mode.digits);
                formatter.SetSuperscriptExponent(superscript);
                for (double value : values) {
                    const QString text = formatter.GetTextualRepresentation(value);
                    SCOPED_TRACE(std::string(language.code) + " " + text.toStdString());
                    bool error = true;
                    int decimals = 0;
                    const double parsed = ZNumberFormatter::StringToNumber(text, &error, &decimals);
                    EXPECT_FALSE(error);
                    // Within half a unit of the last digit shown, whatever the layout.
                    const double tolerance
                        = 0.51 * std::pow(10.0, -mode.digits) * std::max(1.0, 10.0 * std::fabs(value));
                    EXPECT_NEAR(parsed, value, tolerance);
                    // Parsing the same text twice gives the same value: the
                    // formatter writes it again unchanged.
                    EXPECT_EQ(formatter.GetTextualRepresentation(parsed), text);
                }
            }
        }
    }
}

// Texts from outside never crash the parser and never leave it reading past
// their end; random mixes of the characters it treats specially included.
TEST_F(NumberParsingTest, ArbitraryInputIsReadSafely)
{
    const QString alphabet
        = QString::fromUtf8("0123456789.,+-Ee×*^⁻⁺⁰¹²³ \t٠١٫%()x") + QChar(0xD800) + QChar(0);
    QRandomGenerator random(20240305);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = static_cast<int>(random.bounded(14));
        for (int i = 0; i < length; ++i)
            text += alphabet.at(static_cast<int>(random.bounded(alphabet.size())));
        bool error = false;
        bool incomplete = false;
        int decimals = -1;
        int exponent = 0;
        const double value = ZNumberFormatter::StringToNumber(
            text, &error, &decimals, &exponent, nullptr, nullptr, &incomplete, nullptr);
        EXPECT_GE(decimals, 0);
        EXPECT_LE(std::abs(exponent), 308);
        EXPECT_FALSE(std::isnan(value)) << text.toStdString();
        if (incomplete) {
            EXPECT_TRUE(error);
        }
        ZNumberFormatter::GetPrecisionOfString(text);
        ZNumberFormatter::ContainsNonNativeDigits(text.toUtf8().constData());
    }

    // Very long digit runs neither overflow nor lose the scale.
    const QString manyDigits = QString(400, QLatin1Char('9'));
    bool error = true;
    EXPECT_TRUE(std::isinf(ZNumberFormatter::StringToNumber(manyDigits, &error)));
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(
        ZNumberFormatter::StringToNumber(
            QStringLiteral("0.") + QString(330, QLatin1Char('0')) + QStringLiteral("1E300"), &error),
        1e-31);
    EXPECT_DOUBLE_EQ(
        ZNumberFormatter::StringToNumber(QStringLiteral("1E") + QString(50, QLatin1Char('9')), &error),
        1e308);
    const double tiny
        = ZNumberFormatter::StringToNumber(QStringLiteral("1E-") + QString(50, QLatin1Char('9')), &error);
    EXPECT_GT(tiny, 0.0);
    EXPECT_LT(tiny, 1e-307);
}
