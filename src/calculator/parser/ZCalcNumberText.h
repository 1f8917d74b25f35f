#pragma once

#include <QString>

// Number texts of the calculator language: the scanner's number and
// superscript texts and their values. Returned texts are new[] arrays owned
// by the caller.
namespace ZCalcNumberText {

// A copy of a scanned number text; null for null.
char* utf8ToNumString(const char* text);
// The ASCII number written by superscript digits: a leading superscript
// minus or plus becomes "-" or "+", each superscript digit its digit, other
// characters are dropped. Null for null.
char* superscriptToNumString(const char* text);
// The value of a number text: non-ASCII digits and the Arabic decimal
// separator are read as ASCII digits and "."; with the decimal comma "," is
// the decimal mark; the leading part that forms a number counts (0 for none).
double utf8ToFloat(const char* text, bool decimalComma);
double utf8ToFloat(const QString& text, bool decimalComma);

} // namespace ZCalcNumberText
