#pragma once

#include <QChar>
#include <QString>

// Named characters shared by the text editors, unit and number output and the
// calculator's name rules, and three strings of characters offered for
// insertion. All members are static; the class has no instances.
class QCharHelper
{
public:
    QCharHelper() = delete;

    // Operators of the rich-text name editor.
    static constexpr QChar SUPERSCRIPT_OPERATOR { u'^' };
    static constexpr QChar SUBSCRIPT_OPERATOR { u'_' };
    static constexpr QChar NAMED_SYMBOL_OPERATOR { u'~' };

    static constexpr QChar UNICODE_SUBSCRIPT_ZERO { 0x2080 };
    static constexpr QChar UNICODE_SUBSCRIPT_ONE { 0x2081 };
    static constexpr QChar UNICODE_SUBSCRIPT_TWO { 0x2082 };
    static constexpr QChar UNICODE_SUBSCRIPT_THREE { 0x2083 };
    static constexpr QChar UNICODE_SUBSCRIPT_FOUR { 0x2084 };
    static constexpr QChar UNICODE_SUPERSCRIPT_MINUS { 0x207B };
    static constexpr QChar UNICODE_SUPERSCRIPT_PLUS { 0x207A };

    static constexpr QChar UNICODE_DEGREE_SIGN { 0x00B0 };
    static constexpr QChar UNICODE_PLUS_MINUS_SIGN { 0x00B1 };
    static constexpr QChar UNICODE_MICRO_SIGN { 0x00B5 };
    static constexpr QChar UNICODE_MASCULINE_ORDINAL_INDICATOR { 0x00BA };
    static constexpr QChar UNICODE_HORIZONTAL_ELLIPSES { 0x2026 };
    // The arrow drawn by this name points left (U+2190); kept as the rest of
    // the program expects it.
    static constexpr QChar UNICODE_RIGHTWARDS_ARROW { 0x2190 };
    static constexpr QChar UNICODE_INFINITY { 0x221E };
    static constexpr QChar UNICODE_CLOCKWISE_OPEN_CIRCLE_ARROW { 0x21BB };
    static constexpr QChar UNICODE_LESS_THAN_OR_EQUAL_SIGN { 0x2264 };
    static constexpr QChar UNICODE_GREATER_THAN_OR_EQUAL_SIGN { 0x2265 };

    // Greek small letters, one per code point from U+03B1 to U+03C9;
    // SIGMA2 is the final sigma.
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_ALPHA { 0x03B1 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_BETA { 0x03B2 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_GAMMA { 0x03B3 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_DELTA { 0x03B4 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_EPSILON { 0x03B5 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_ZETA { 0x03B6 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_ETA { 0x03B7 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_THETA { 0x03B8 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_IOTA { 0x03B9 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_KAPPA { 0x03BA };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_LAMBDA { 0x03BB };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_MU { 0x03BC };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_NU { 0x03BD };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_XI { 0x03BE };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_OMICRON { 0x03BF };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_PI { 0x03C0 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_RHO { 0x03C1 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_SIGMA2 { 0x03C2 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_SIGMA { 0x03C3 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_TAU { 0x03C4 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_UPSILON { 0x03C5 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_PHI { 0x03C6 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_CHI { 0x03C7 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_PSI { 0x03C8 };
    static constexpr QChar UNICODE_GREEK_SMALL_LETTER_OMEGA { 0x03C9 };

    // Greek capital letters from U+0391 to U+03A9 in the same order; SIGMA2
    // is U+03A2, a code point with no character, kept so the two runs match.
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_ALPHA { 0x0391 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_BETA { 0x0392 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_GAMMA { 0x0393 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_DELTA { 0x0394 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_EPSILON { 0x0395 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_ZETA { 0x0396 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_ETA { 0x0397 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_THETA { 0x0398 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_IOTA { 0x0399 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_KAPPA { 0x039A };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_LAMBDA { 0x039B };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_MU { 0x039C };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_NU { 0x039D };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_XI { 0x039E };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_OMICRON { 0x039F };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_PI { 0x03A0 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_RHO { 0x03A1 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_SIGMA2 { 0x03A2 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_SIGMA { 0x03A3 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_TAU { 0x03A4 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_UPSILON { 0x03A5 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_PHI { 0x03A6 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_CHI { 0x03A7 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_PSI { 0x03A8 };
    static constexpr QChar UNICODE_GREEK_CAPITAL_LETTER_OMEGA { 0x03A9 };

    // Subscript digits 0-9, subscript letters and subscript signs (29).
    static const QString UNICODE_SUBSCRIPT_LETTERS;
    // Superscript digits 0-9 and superscript plus and minus (12).
    static const QString UNICODE_SUPERSCRIPT_LETTERS;
    // Signs, arrows and symbols offered in the symbol picker (24).
    static const QString UNICODE_SPECIAL_LETTERS;
};
