#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <memory>
#include <vector>

// A change of one input spreading through a scope of 1,000 calculations:
// a chain (a1 = a0 + 1, a2 = a1 + 1, ...) and a fan-out (d_i = r * i), each
// against evaluating the same calculations once in dependency order in a
// plain loop in the same run; "ratio" is propagation time over loop time
// (the goal is at most 3).

namespace ScopePropagationBenchNs {

constexpr int kCount = 1000;

// The parser finds and makes the calculator scope's names in the container.
class ScopeLookup : public LvTest::FakeCalcSymbolLookup
{
public:
    symbol* FindSymbol(const char* name, ZCalcParserLib::ScopeType scope) override
    {
        return scope == ZCalcParserLib::kScopeCalculator ? container->LookupSymbol(name)
                                                         : FakeCalcSymbolLookup::FindSymbol(name, scope);
    }
    symbol* AddSymbol(const char* name, ZCalcParserLib::ScopeType scope) override
    {
        return scope == ZCalcParserLib::kScopeCalculator ? container->AddNewSymbol(name)
                                                         : FakeCalcSymbolLookup::AddSymbol(name, scope);
    }
    ZCalcScopeContainer* container = nullptr;
};

struct Scope
{
    explicit Scope(bool chain)
    {
        lookup.container = &container;
        parser.SetFunctionInfo(&functionInfo);
        parser.AddStandardFunctions();
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(ZCalcParserLib::kScopeCalculator);
        container.SetOwner(&parser);
        Add("a0 = 1");
        for (int i = 1; i <= kCount; ++i) {
            const QByteArray text = chain
                ? "a" + QByteArray::number(i) + " = a" + QByteArray::number(i - 1) + " + 1"
                : "d" + QByteArray::number(i) + " = a0 * " + QByteArray::number(i);
            Add(text.constData());
        }
        root = container.LookupSymbol("a0");
    }
    void Add(const char* text)
    {
        parser.ParseFromString(text, false);
        auto* expression = new ZCalcExpression(ZCalcParserLib::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(parser.GetStagedRoot()), ZCalcParserLib::kValidityIncomplete);
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, true);
        int stored = -1;
        container.SetNewExpression(expression, stored);
    }

    ZCalcFunctionInfo functionInfo;
    ScopeLookup lookup;
    ZCalcParser parser;
    ZCalcScopeContainer container { ZCalcParserLib::kScopeCalculator, false };
    symbol* root = nullptr;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, bool chain)
{
    Scope scope(chain);
    double propagationSeconds = 0.0;
    double loopSeconds = 0.0;
    double value = 1.0;
    for (auto _ : state) {
        value += 1.0;
        scope.root->value = value;
        auto start = std::chrono::steady_clock::now();
        scope.container.SymbolModified(scope.root, ZCalcScopeContainer::kModificationRedefined, nullptr);
        propagationSeconds += Seconds(start);

        // The same calculations, once each, in dependency order.
        value += 1.0;
        scope.root->value = value;
        start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kCount; ++i)
            scope.container.GetScopedExpression(i)->GetCalcExpression()->OnEvaluate();
        loopSeconds += Seconds(start);
    }
    const double last = scope.container.GetScopedExpression(kCount)->GetExpressionValue();
    benchmark::DoNotOptimize(last);
    state.counters["us_per_change"] = 1e6 * propagationSeconds / double(state.iterations());
    state.counters["loop_us"] = 1e6 * loopSeconds / double(state.iterations());
    state.counters["ratio"] = propagationSeconds / loopSeconds;
}

void BM_ChainOf1000(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_ChainOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FanOutOf1000(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_FanOutOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace ScopePropagationBenchNs
