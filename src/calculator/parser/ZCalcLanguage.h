#pragma once

#include <QString>

// Operator and keyword texts the calculator library shares; the scanner's
// patterns use the same spellings. Each is made once, on first use.
namespace ZCalcLanguage {

const QString& EqualText(); // "=="
const QString& NotEqualText(); // "<>"
const QString& LessEqualText(); // "<="
const QString& GreaterEqualText(); // ">="
const QString& RangeText(); // " .. ", the range operator as expressions are written back
const QString& IfText(); // "if"
const QString& ThenText(); // "then"
const QString& ElseText(); // "else"
const QString& UnitOpenText(); // " ("
const QString& UnitCloseText(); // ")"
const QString& BracketsText(); // "[]"
const QString& ReservedCharacters(); // "[]()+-*/^=..."

} // namespace ZCalcLanguage
