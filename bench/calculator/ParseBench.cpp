#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/meassymref.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cstring>

int yylex(yy::CalculationParser::value_type* value, yy::location* location,
    ZCalcParserLib::ICalculationGrammarDriver& driver);

// The editor parses an expression again on every keystroke: one 200-byte
// expression parsed into a staged tree (names, functions, measurement
// references resolved), 100,000 times. The baseline is scanning the same text
// into tokens with the same driver, so "ratio" is the cost of a whole parse
// over the scan alone.

namespace ParseBenchNs {

// 200 bytes of UTF-8 (the superscript two is two bytes).
const char* const kExpression
    = "y = 2.5*sin(alpha*[Temperature (K)]) + max(a, b)^2 - sqrt(abs(c - 1.25e3))/(1 + exp(-d/4)) + "
      "avg([Position, Run 1])*ln(10) - 3x\xC2\xB2 + cos(beta)*tan(gamma) + (e + f)*(g - h)/(k + 1) - "
      "0.5*m*v^2 + q + 1.5";

struct ParseBenchSetup
{
    ParseBenchSetup()
    {
        parser.SetFunctionInfo(&functionInfo);
        parser.AddStandardFunctions();
        parser.SetSymbolLookup(&lookup);
        auto& temperature = lookup.AddMeasurement("Temperature");
        temperature.units = { { "K", 8 } };
        temperature.defaultUnit = 8;
        auto& position = lookup.AddMeasurement("Position");
        position.runs["Run 1"] = ExperimentUID(QUuid::createUuid());
    }

    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
};

double ScanNanoseconds(ParseBenchSetup& setup, int rounds)
{
    const QByteArray input = QByteArray(kExpression) + '\n';
    yy::CalculationParser::value_type value;
    yy::location location;
    long tokens = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        setup.parser.GetScanner().SetInput(input);
        location = yy::location();
        while (true) {
            value.text = nullptr;
            const int token = yylex(&value, &location, setup.parser);
            if (token == 0)
                break;
            if (token >= 259 && token <= 261)
                delete[] value.text;
            if (token == 266 && value.measurement) {
                delete[] value.measurement->nameNode;
                delete value.measurement;
            }
            ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    setup.parser.GetScanner().ClearInput();
    return std::chrono::duration<double, std::nano>(elapsed).count() / rounds;
}

} // namespace ParseBenchNs

static void BM_ParseFromString200Bytes(benchmark::State& state)
{
    ParseBenchNs::ParseBenchSetup setup;
    if (std::strlen(ParseBenchNs::kExpression) != 200) {
        state.SkipWithError("the expression is not 200 bytes long");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        setup.parser.ParseFromString(ParseBenchNs::kExpression, false);
        benchmark::DoNotOptimize(setup.parser.GetStagedRoot());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!setup.parser.GetStagedRoot()
        || setup.parser.GetStagedRoot()->nodeType != ZCalcParserLib::kNodeAssignment)
        state.SkipWithError("the expression did not parse");
    const double parseNs
        = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
    const double scanNs = ParseBenchNs::ScanNanoseconds(setup, 10000);
    state.counters["parseNs"] = parseNs;
    state.counters["scanNs"] = scanNs;
    state.counters["ratio"] = scanNs > 0 ? parseNs / scanNs : 0.0;
}
BENCHMARK(BM_ParseFromString200Bytes)->Iterations(100000)->Unit(benchmark::kMicrosecond);
