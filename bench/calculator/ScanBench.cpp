#include "CalcBenchText.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalculationGrammarDriver.h"
#include "calculator/parser/ZCalcScanner.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cstring>
#include <vector>

// The calculator scanner on its own: the parse bench's 200-byte expression
// scanned into tokens 100,000 times with a driver that answers every lookup
// with nothing, so only the scanner's work (and the calls the grammar's
// interface makes it do) is measured. "ratioToMinimal" is its cost over a
// minimal hand-written tokenizer of the same text (the reference), which
// records each token's kind and span and copies nothing.

namespace ScanBenchNs {

using CalcBenchText::kExpression;

// A driver that keeps the sign state and answers nothing else.
class SilentDriver : public ZCalcParserLib::ICalculationGrammarDriver
{
public:
    ZCalcScanner& GetScanner() override { return scanner; }
    bool GetUsesDecimalComma() override { return false; }
    bool GetInterpretTokenAsUnaryPlusIsOk() override { return false; }
    bool GetInterpretTokenAsUnaryOperatorIsOk() override { return signAllowed; }
    void SetInterpretNextTokenAsUnaryOperatorIsOk(bool allowed, int) override { signAllowed = allowed; }
    void FoundOpenParen(int) override { }
    void FoundCloseParen(int) override { }
    void SetLocationSpan(unsigned, unsigned, unsigned, unsigned) override { }
    void SetErrorSpan(unsigned, unsigned, unsigned, unsigned) override { }
    void ReportLexicalError(
        ZCalcParserLib::ExpressionValidity, char*, unsigned, unsigned, unsigned, unsigned) override
    { }
    void ReportToken(int, char*, int) override { }
    void ReportLexicalErrorToken(
        ZCalcParserLib::ExpressionValidity, char*, int, unsigned, unsigned, unsigned, unsigned) override
    { }
    meassymref* LookupMeasurement(const char*) override { return nullptr; }
    symbol* LookupFunction(const char*) override { return nullptr; }
    bool IsUserFunctionSymbol(symbol*) override { return false; }
    symbol* LookupSymbol(const char*, ZCalcParserLib::ScopeType, bool) override { return nullptr; }
    ZCalcParserLib::ScopeType GetCurrentScope() override { return ZCalcParserLib::ScopeType(0); }
    symbol* LookupName(const char*, bool& isFunction) override
    {
        isFunction = false;
        return nullptr;
    }
    ASTNode* CreateNewNode(ZCalcParserLib::NodeType, ASTNode*, ASTNode*) override { return nullptr; }
    ASTNode* CreateEmptyParameter() override { return nullptr; }
    ASTNode* CreateNewRef(symbol*) override { return nullptr; }
    ASTNode* CreateNewMeasRef(meassymref*) override { return nullptr; }
    ASTNode* CreateNewNumber(char*, bool, bool) override { return nullptr; }
    ASTNode* CreateNewInfinityNode(char*) override { return nullptr; }
    ASTNode* CreateNewQuantity(ASTNode*) override { return nullptr; }
    ASTNode* CreateNewComparison(ZCalcParserLib::NodeType, ASTNode*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewAssignment(symbol*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewFunctionCall(symbol*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewFunctionDeclaration(symbol*, symlist*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewBranchNode(ASTNode*, ASTNode*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewModelRange(ASTNode*, ASTNode*) override { return nullptr; }
    ASTNode* CreateNewModelRange(ASTNode*, ASTNode*, ASTNode*, bool) override { return nullptr; }
    symbol* CreateEmptySymbol() override { return nullptr; }
    symlist* CreateNewSymbolList(symbol*, symlist*) override { return nullptr; }
    void ExpressionComplete(ASTNode*) override { }

    ZCalcScanner scanner;
    bool signAllowed = true;
};

// The reference: blanks skipped, names, numbers, bracketed texts, the
// two-byte superscript and one-byte operators, each token's kind and span
// recorded in a vector kept between runs.
struct MinimalToken
{
    char kind;
    int start;
    int length;
};

int MinimalTokenize(const char* text, int length, std::vector<MinimalToken>& tokens)
{
    tokens.clear();
    const auto isName = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '.';
    };
    int at = 0;
    while (at < length) {
        const char c = text[at];
        const int start = at;
        char kind = c;
        if (c == ' ') {
            ++at;
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            while (at < length && isName(text[at]))
                ++at;
            kind = 'a';
        } else if (c >= '0' && c <= '9') {
            while (at < length && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.'))
                ++at;
            if (at < length && text[at] == 'e')
                for (++at; at < length && text[at] >= '0' && text[at] <= '9'; ++at) { }
            kind = 'n';
        } else if (c == '[') {
            while (at < length && text[at] != ']')
                ++at;
            ++at;
        } else if (static_cast<unsigned char>(c) == 0xC2) {
            at += 2;
        } else {
            ++at;
        }
        tokens.push_back({ kind, start, at - start });
    }
    return static_cast<int>(tokens.size());
}

} // namespace ScanBenchNs

static void BM_ScanFromString200Bytes(benchmark::State& state)
{
    ScanBenchNs::SilentDriver driver;
    const QByteArray input = QByteArray(ScanBenchNs::kExpression) + '\n';
    yy::CalculationParser::value_type value;
    yy::location location;
    long tokens = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        driver.scanner.SetInput(input);
        driver.signAllowed = true;
        location = yy::location();
        while (true) {
            value.text = nullptr;
            const int token = yylex(&value, &location, driver);
            if (token == 0)
                break;
            if (token >= 259 && token <= 261)
                delete[] value.text;
            ++tokens;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(tokens);
    const double scanNs
        = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());

    std::vector<ScanBenchNs::MinimalToken> minimalTokens;
    minimalTokens.reserve(256);
    const int length = static_cast<int>(std::strlen(ScanBenchNs::kExpression));
    constexpr int kRounds = 100000;
    int counted = 0;
    const auto minimalStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        counted = ScanBenchNs::MinimalTokenize(ScanBenchNs::kExpression, length, minimalTokens);
        benchmark::DoNotOptimize(minimalTokens.data());
    }
    const double minimalNs
        = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - minimalStart).count()
        / kRounds;
    state.counters["scanNs"] = scanNs;
    state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
    state.counters["minimalTokenizerNs"] = minimalNs;
    state.counters["minimalTokens"] = counted;
    state.counters["ratioToMinimal"] = minimalNs > 0 ? scanNs / minimalNs : 0.0;
}
BENCHMARK(BM_ScanFromString200Bytes)->Iterations(100000)->Unit(benchmark::kMicrosecond);
