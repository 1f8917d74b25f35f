#include "calculator/parser/ZCalcLanguage.h"

#define LORVANTA_CALC_LANGUAGE_TEXT(function, text)                                                          \
    const QString& ZCalcLanguage::function()                                                                 \
    {                                                                                                        \
        static const QString value = QStringLiteral(text);                                                   \
        return value;                                                                                        \
    }

LORVANTA_CALC_LANGUAGE_TEXT(EqualText, "==")
LORVANTA_CALC_LANGUAGE_TEXT(NotEqualText, "<>")
LORVANTA_CALC_LANGUAGE_TEXT(LessEqualText, "<=")
LORVANTA_CALC_LANGUAGE_TEXT(GreaterEqualText, ">=")
LORVANTA_CALC_LANGUAGE_TEXT(RangeText, " .. ")
LORVANTA_CALC_LANGUAGE_TEXT(IfText, "if")
LORVANTA_CALC_LANGUAGE_TEXT(ThenText, "then")
LORVANTA_CALC_LANGUAGE_TEXT(ElseText, "else")
LORVANTA_CALC_LANGUAGE_TEXT(UnitOpenText, " (")
LORVANTA_CALC_LANGUAGE_TEXT(UnitCloseText, ")")
LORVANTA_CALC_LANGUAGE_TEXT(BracketsText, "[]")
LORVANTA_CALC_LANGUAGE_TEXT(ReservedCharacters, "[]()+-*/^=...")

#undef LORVANTA_CALC_LANGUAGE_TEXT
