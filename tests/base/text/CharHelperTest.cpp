#include "base/text/QCharHelper.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace CharHelperTestNs {

std::vector<int> CodePoints(const QString& text)
{
    std::vector<int> codes;
    for (QChar character : text)
        codes.push_back(character.unicode());
    return codes;
}

} // namespace CharHelperTestNs

// The three strings feed pickers and the calculator's character tables; their
// order and contents are fixed.
TEST(CharHelperTest, InsertableCharacterStrings)
{
    // clang-format off
    const std::vector<int> subscripts = {
        0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085, 0x2086, 0x2087, 0x2088, 0x2089,
        0x2090, 0x2091, 0x1D62, 0x2092, 0x1D63, 0x1D64, 0x1D65, 0x2093, 0x2094, 0x1D66,
        0x1D67, 0x1D68, 0x1D69, 0x1D6A, 0x208A, 0x208B, 0x208C, 0x208D, 0x208E,
    };
    const std::vector<int> superscripts = {
        0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079, 0x207A, 0x207B,
    };
    const std::vector<int> specials = {
        0x00B1, 0x00B0, 0x0394, 0x2126, 0x00B5, 0x2191, 0x2193, 0x2192, 0x2190, 0x21C6, 0x221E, 0x2211,
        0x03C0, '>',    0x2265, '<',    0x2264, 0x221A, 0x2245, 0x222B, 0x225F, 0x2260, 0x222E, 0x221D,
    };
    // clang-format on
    EXPECT_EQ(QCharHelper::UNICODE_SUBSCRIPT_LETTERS.size(), 29);
    EXPECT_EQ(QCharHelper::UNICODE_SUPERSCRIPT_LETTERS.size(), 12);
    EXPECT_EQ(QCharHelper::UNICODE_SPECIAL_LETTERS.size(), 24);
    EXPECT_EQ(CharHelperTestNs::CodePoints(QCharHelper::UNICODE_SUBSCRIPT_LETTERS), subscripts);
    EXPECT_EQ(CharHelperTestNs::CodePoints(QCharHelper::UNICODE_SUPERSCRIPT_LETTERS), superscripts);
    EXPECT_EQ(CharHelperTestNs::CodePoints(QCharHelper::UNICODE_SPECIAL_LETTERS), specials);
}

// Both Greek runs are one constant per code point in alphabet order, the
// final-sigma slot included; a skipped or doubled letter shifts the rest.
TEST(CharHelperTest, GreekLettersRunWithoutGaps)
{
    const QChar smallLetters[] = {
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_ALPHA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_BETA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_GAMMA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_DELTA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_EPSILON,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_ZETA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_ETA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_THETA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_IOTA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_KAPPA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_LAMBDA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_MU,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_NU,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_XI,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_OMICRON,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_PI,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_RHO,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_SIGMA2,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_SIGMA,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_TAU,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_UPSILON,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_PHI,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_CHI,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_PSI,
        QCharHelper::UNICODE_GREEK_SMALL_LETTER_OMEGA,
    };
    const QChar capitalLetters[] = {
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_ALPHA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_BETA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_GAMMA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_DELTA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_EPSILON,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_ZETA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_ETA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_THETA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_IOTA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_KAPPA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_LAMBDA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_MU,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_NU,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_XI,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_OMICRON,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_PI,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_RHO,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_SIGMA2,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_SIGMA,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_TAU,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_UPSILON,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_PHI,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_CHI,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_PSI,
        QCharHelper::UNICODE_GREEK_CAPITAL_LETTER_OMEGA,
    };
    static_assert(sizeof(smallLetters) / sizeof(QChar) == 25, "25 small Greek letters");
    static_assert(sizeof(capitalLetters) / sizeof(QChar) == 25, "25 capital Greek letters");
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(smallLetters[i].unicode(), 0x03B1 + i);
        EXPECT_EQ(capitalLetters[i].unicode(), 0x0391 + i);
    }
    EXPECT_EQ(QCharHelper::UNICODE_RIGHTWARDS_ARROW.unicode(), 0x2190);
}
