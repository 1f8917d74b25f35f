#pragma once

#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalculationGrammarDriver.h"

// The scanner's entry point, which the generated grammar declares only for
// itself; the scan and parse benches call it directly.
int yylex(yy::CalculationParser::value_type* value, yy::location* location,
    ZCalcParserLib::ICalculationGrammarDriver& driver);

namespace CalcBenchText {

// The scan and parse benches' expression: 200 bytes of UTF-8 (the
// superscript two is two bytes).
inline constexpr const char* kExpression
    = "y = 2.5*sin(alpha*[Temperature (K)]) + max(a, b)^2 - sqrt(abs(c - 1.25e3))/(1 + exp(-d/4)) + "
      "avg([Position, Run 1])*ln(10) - 3x\xC2\xB2 + cos(beta)*tan(gamma) + (e + f)*(g - h)/(k + 1) - "
      "0.5*m*v^2 + q + 1.5";

} // namespace CalcBenchText
