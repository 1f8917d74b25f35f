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
#include <ctime>
#include <memory>
#include <vector>

// A change of one input spreading through a scope of 1,000 calculations:
// a chain (a1 = a0 + 1, a2 = a1 + 1, ...) and a fan-out (d_i = r * i), each
// against evaluating the same calculations once in dependency order in a
// plain loop in the same run; "ratio" is propagation time over loop time
// (the goal is at most 3). Both must give every calculation its new value:
// evaluation keeps each node's value, references included, until the tree
// is reset, so the loop resets each tree as a changed input does before
// evaluating it, and a run whose values are wrong stops with an error.
// "cpu_ratio" is the same ratio in the thread's processor time, which
// others' load on a shared machine disturbs less.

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

// The value the last calculation must have for a0 = value.
double Expected(bool chain, double value)
{
    return chain ? value + kCount : value * kCount;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the calling thread.
double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void Run(benchmark::State& state, bool chain)
{
    Scope scope(chain);
    double propagationSeconds = 0.0;
    double loopSeconds = 0.0;
    double propagationCpu = 0.0;
    double loopCpu = 0.0;
    double value = 1.0;
    for (auto _ : state) {
        value += 1.0;
        scope.root->value = value;
        double cpu = ThreadSeconds();
        auto start = std::chrono::steady_clock::now();
        scope.container.SymbolModified(scope.root, ZCalcScopeContainer::kModificationRedefined, nullptr);
        propagationSeconds += Seconds(start);
        propagationCpu += ThreadSeconds() - cpu;
        if (scope.container.GetScopedExpression(kCount)->GetExpressionValue() != Expected(chain, value)) {
            state.SkipWithError("propagation left a wrong value");
            break;
        }

        // The same calculations, once each, in dependency order.
        value += 1.0;
        scope.root->value = value;
        cpu = ThreadSeconds();
        start = std::chrono::steady_clock::now();
        ZCalcValidator reset;
        for (int i = 1; i <= kCount; ++i) {
            ZCalcExpression* expression = scope.container.GetScopedExpression(i)->GetCalcExpression();
            reset.UnevaluateExpression(expression->root, true);
            expression->OnEvaluate();
        }
        loopSeconds += Seconds(start);
        loopCpu += ThreadSeconds() - cpu;
        if (scope.container.GetScopedExpression(kCount)->GetExpressionValue() != Expected(chain, value)) {
            state.SkipWithError("the plain loop left a wrong value");
            break;
        }
    }
    state.counters["us_per_change"] = 1e6 * propagationSeconds / double(state.iterations());
    state.counters["loop_us"] = 1e6 * loopSeconds / double(state.iterations());
    state.counters["ratio"] = propagationSeconds / loopSeconds;
    state.counters["cpu_ratio"] = propagationCpu / loopCpu;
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
