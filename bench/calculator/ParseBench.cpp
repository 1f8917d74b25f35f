#include "doubles/FakeCalcSymbolLookup.h"

#include "CalcBenchText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/meassymref.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

// The editor parses an expression again on every keystroke: one 200-byte
// expression parsed into a staged tree (names, functions, measurement
// references resolved), 100,000 times. "ratio" is the cost of a whole parse
// over scanning the same text into tokens with the same driver;
// "ratioToMinimal" is its cost over a minimal hand-written tokenizer and
// recursive-descent parser of the same text (the reference).

namespace ParseBenchNs {

using CalcBenchText::kExpression;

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

// The reference: a minimal hand-written tokenizer and recursive-descent
// parser of the same text, building a plain tree of nodes in one vector
// (numbers, names with their text, bracketed references, calls, binary and
// unary operators, superscript powers, implicit products). It resolves
// nothing and checks nothing beyond the shape: the least any parser of the
// text has to do.
class MinimalParser
{
public:
    struct Node
    {
        char kind;
        int left;
        int right;
        double number;
        int textStart;
        int textLength;
    };

    int Parse(const char* text, int length)
    {
        mText = text;
        mLength = length;
        mAt = 0;
        mNodes.clear();
        return Statement();
    }
    std::size_t NodeCount() const { return mNodes.size(); }

private:
    int Add(char kind, int left, int right, double number = 0.0, int start = 0, int length = 0)
    {
        mNodes.push_back({ kind, left, right, number, start, length });
        return static_cast<int>(mNodes.size()) - 1;
    }
    void SkipBlanks()
    {
        while (mAt < mLength && mText[mAt] == ' ')
            ++mAt;
    }
    char Peek()
    {
        SkipBlanks();
        return mAt < mLength ? mText[mAt] : '\0';
    }
    static bool IsNameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    int Statement()
    {
        const int target = Primary();
        if (Peek() == '=') {
            ++mAt;
            return Add('=', target, Expression());
        }
        return target;
    }
    int Expression()
    {
        int left = Term();
        for (char c = Peek(); c == '+' || c == '-'; c = Peek()) {
            ++mAt;
            left = Add(c, left, Term());
        }
        return left;
    }
    int Term()
    {
        int left = Power();
        for (;;) {
            const char c = Peek();
            if (c == '*' || c == '/') {
                ++mAt;
                left = Add(c, left, Power());
            } else if (IsNameByte(c) || c == '(' || c == '[') {
                left = Add('.', left, Power()); // implicit product
            } else {
                return left;
            }
        }
    }
    int Power()
    {
        int base = Unary();
        if (Peek() == '^') {
            ++mAt;
            return Add('^', base, Unary());
        }
        if (mAt + 1 < mLength && static_cast<unsigned char>(mText[mAt]) == 0xC2
            && static_cast<unsigned char>(mText[mAt + 1]) == 0xB2) {
            mAt += 2;
            base = Add('^', base, Add('n', -1, -1, 2.0));
        }
        return base;
    }
    int Unary()
    {
        if (Peek() == '-') {
            ++mAt;
            return Add('~', Unary(), -1);
        }
        return Primary();
    }
    int Primary()
    {
        const char c = Peek();
        if (c == '(') {
            ++mAt;
            const int inner = Expression();
            if (Peek() == ')')
                ++mAt;
            return Add('(', inner, -1);
        }
        if (c == '[') {
            const int start = mAt;
            while (mAt < mLength && mText[mAt] != ']')
                ++mAt;
            ++mAt;
            return Add('[', -1, -1, 0.0, start, mAt - start);
        }
        if (c >= '0' && c <= '9') {
            char* end = nullptr;
            const double number = std::strtod(mText + mAt, &end);
            const int start = mAt;
            mAt = static_cast<int>(end - mText);
            return Add('n', -1, -1, number, start, mAt - start);
        }
        const int start = mAt;
        while (mAt < mLength && (IsNameByte(mText[mAt]) || (mText[mAt] >= '0' && mText[mAt] <= '9')))
            ++mAt;
        const int name = Add('a', -1, -1, 0.0, start, mAt - start);
        if (Peek() != '(')
            return name;
        ++mAt;
        int arguments = Expression();
        while (Peek() == ',') {
            ++mAt;
            arguments = Add(',', arguments, Expression());
        }
        if (Peek() == ')')
            ++mAt;
        return Add('f', name, arguments);
    }

    const char* mText = nullptr;
    int mLength = 0;
    int mAt = 0;
    std::vector<Node> mNodes;
};

double MinimalParserNanoseconds(int rounds, std::size_t& nodes)
{
    MinimalParser parser;
    const int length = static_cast<int>(std::strlen(kExpression));
    int root = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        root = parser.Parse(kExpression, length);
        benchmark::DoNotOptimize(root);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    nodes = parser.NodeCount();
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
    std::size_t minimalNodes = 0;
    const double minimalNs = ParseBenchNs::MinimalParserNanoseconds(100000, minimalNodes);
    state.counters["parseNs"] = parseNs;
    state.counters["scanNs"] = scanNs;
    state.counters["ratio"] = scanNs > 0 ? parseNs / scanNs : 0.0;
    state.counters["minimalParserNs"] = minimalNs;
    state.counters["minimalNodes"] = static_cast<double>(minimalNodes);
    state.counters["ratioToMinimal"] = minimalNs > 0 ? parseNs / minimalNs : 0.0;
}
BENCHMARK(BM_ParseFromString200Bytes)->Iterations(100000)->Unit(benchmark::kMicrosecond);
