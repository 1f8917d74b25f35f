#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/scope/ZCalcSymbolDependencyMap.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <initializer_list>

namespace CalcSymbolDependencyMapTestNs {

using ZCalcParserLib::kNodeAssignment;

// A scope's table whose calculations are assignments reading other symbols.
class CalcSymbolDependencyMapTest : public ::testing::Test
{
protected:
    symbol* Measurement(const char* name)
    {
        bool created = false;
        symbol* sym = table.Lookup(name, true, created);
        sym->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
        return sym;
    }
    // name = an assignment reading the inputs, in list order.
    symbol* Calculation(const char* name, std::initializer_list<symbol*> inputs)
    {
        bool created = false;
        symbol* sym = table.Lookup(name, true, created);
        sym->symbolType = ZCalcParserLib::kSymbolValue;
        if (sym->definition == nullptr)
            sym->definition = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
        symlist** tail = &sym->dependencies;
        for (symbol* input : inputs) {
            *tail = new symlist();
            (*tail)->sym = input;
            tail = &(*tail)->next;
        }
        return sym;
    }
    static QStringList Names(const ZCalcSymbolArray& symbols)
    {
        QStringList names;
        for (int i = 0; i < symbols.GetSymbolCount(); ++i)
            names << QString::fromUtf8(symbols[i]->name);
        return names;
    }

    ZCalcSymbolContainer table;
};

TEST_F(CalcSymbolDependencyMapTest, ElementsFollowAssignmentsAndDataSourceCounterparts)
{
    symbol* a = Measurement("A");
    symbol* b = Measurement("B");
    symbol* c = Calculation("C", { a, b });
    symbol* d = Calculation("D", { c });
    // A data-source symbol fed by D's calculation.
    symbol* source = Measurement("[D]");
    source->scope = ZCalcParserLib::kScopeRepository;
    source->counterpart = d;
    symbol* e = Calculation("E", { source });

    ZCalcSymbolDependencyMap map;
    map.AddDependency(nullptr, true);
    map.AddDependency(a, true); // no dependencies
    bool created = false;
    symbol* sine = table.Lookup("sin", true, created);
    sine->symbolType = ZCalcParserLib::kSymbolFunction;
    sine->functionType = ZCalcParserLib::kFuncSin;
    sine->argumentCount = 1;
    map.AddDependency(sine, true);
    EXPECT_EQ(map.GetDependencyCount(), 0);

    map.AddDependency(c, true);
    map.AddDependency(d, true);
    map.AddDependency(e, true);
    map.AddDependency(c, true); // once per symbol
    ASSERT_EQ(map.GetDependencyCount(), 3);
    EXPECT_EQ(Names(map.GetElement(0)->directDependencies), QStringList({ "A", "B" }));
    EXPECT_TRUE(map.GetElement(0)->indirectDependencies.IsEmpty());
    EXPECT_EQ(Names(map.GetElement(1)->directDependencies), QStringList({ "C" }));
    EXPECT_EQ(Names(map.GetElement(1)->indirectDependencies), QStringList({ "A", "B" }));
    EXPECT_EQ(Names(map.GetElement(2)->indirectDependencies), QStringList({ "D", "C", "A", "B" }));
    EXPECT_EQ(map.GetDependencySymbol(3), nullptr);
    EXPECT_EQ(map.GetDependencySymbol(-1), nullptr);

    bool notSole = false;
    EXPECT_TRUE(map.OwnsDependencyOnSymbol(0, a, notSole));
    EXPECT_TRUE(notSole);
    EXPECT_TRUE(map.OwnsDependencyOnSymbol(1, a, notSole));
    EXPECT_TRUE(notSole);
    EXPECT_TRUE(map.OwnsDependencyOnSymbol(1, c, notSole));
    EXPECT_FALSE(notSole); // reads C and nothing else
    EXPECT_FALSE(map.OwnsDependencyOnSymbol(0, d, notSole));
    EXPECT_FALSE(map.OwnsDependencyOnSymbol(7, a, notSole));
    EXPECT_TRUE(map.HasDependentSymbol(b));
    EXPECT_FALSE(map.HasDependentSymbol(e));

    ZCalcSymbolArray set;
    set.AddSymbol(a);
    bool partial = false;
    EXPECT_TRUE(map.OwnsDependenciesInSymbolArray(0, set, partial));
    EXPECT_TRUE(partial); // B is not in the set
    set.AddSymbol(b);
    EXPECT_TRUE(map.OwnsDependenciesInSymbolArray(c, set, partial));
    EXPECT_FALSE(partial);
    EXPECT_TRUE(map.OwnsDependenciesInSymbolArray(d, set, partial)); // through C
    EXPECT_TRUE(partial);
    partial = true;
    EXPECT_FALSE(map.OwnsDependenciesInSymbolArray(a, set, partial)); // no element
    EXPECT_TRUE(partial); // untouched
}

TEST_F(CalcSymbolDependencyMapTest, CyclesAreMarkedOrLeftOut)
{
    // x = y + 1, y = x + 1; z reads x; w reads itself.
    symbol* x = Calculation("X", {});
    symbol* y = Calculation("Y", { x });
    Calculation("X", { y });
    symbol* z = Calculation("Z", { x });
    symbol* w = Calculation("W", {});
    Calculation("W", { w });
    symbol* a = Measurement("A");
    symbol* fine = Calculation("F", { a });

    ZCalcSymbolDependencyMap excluded;
    for (symbol* sym : { x, y, z, w, fine })
        excluded.AddDependency(sym, true);
    EXPECT_FALSE(excluded.ContainsDependency(x, false));
    EXPECT_FALSE(excluded.ContainsDependency(y, false));
    EXPECT_FALSE(excluded.ContainsDependency(w, false));
    // z reads the cycle but is not part of it.
    EXPECT_TRUE(excluded.ContainsDependency(z, false));
    EXPECT_TRUE(excluded.ContainsDependency(fine, false));

    ZCalcSymbolDependencyMap marked(&table, false);
    for (symbol* sym : { x, y, w }) {
        int index = -1;
        for (int i = 0; i < marked.GetDependencyCount(); ++i) {
            if (marked.GetDependencySymbol(i) == sym)
                index = i;
        }
        ASSERT_GE(index, 0) << sym->name;
        EXPECT_TRUE(marked.IsCircular(index)) << sym->name;
    }
    ZCalcSymbolArray dependents;
    int ready = 0;
    EXPECT_TRUE(marked.FindDependentSymbols(x, dependents, ready));
    EXPECT_TRUE(dependents.ContainsSymbol(y));
    EXPECT_TRUE(dependents.ContainsSymbol(z));

    // A change of A never reaches the cycle in the ordered evaluation.
    QStringList order;
    excluded.EvaluateDependentsInOrder(a, [&](symbol* sym) { order << QString::fromUtf8(sym->name); });
    EXPECT_EQ(order, QStringList({ "F" }));
}

TEST_F(CalcSymbolDependencyMapTest, DependentsComeReadyFirst)
{
    symbol* a = Measurement("A");
    symbol* b = Measurement("B");
    symbol* c = Calculation("C", { a, b });
    symbol* e = Calculation("E", { a });
    symbol* f = Calculation("F", { a });

    ZCalcSymbolDependencyMap map;
    for (symbol* sym : { c, e, f })
        map.AddDependency(sym, true);
    ZCalcSymbolArray out;
    int ready = -1;
    EXPECT_TRUE(map.FindDependentSymbols(a, out, ready));
    EXPECT_EQ(Names(out), QStringList({ "F", "E", "C" }));
    EXPECT_EQ(ready, 2);
    ZCalcSymbolArray none;
    EXPECT_FALSE(map.FindDependentSymbols(c, none, ready));
    EXPECT_EQ(ready, 0);

    // Reordering keeps the candidates that read anything done, ready first.
    ZCalcSymbolArray done;
    done.AddSymbol(b);
    ZCalcSymbolArray candidates;
    for (symbol* sym : { e, c, f })
        candidates.AddSymbol(sym);
    ZCalcSymbolArray next;
    map.ReorderSymbolsByDependencies(done, candidates, next, ready);
    EXPECT_EQ(Names(next), QStringList({ "C" })); // E and F read nothing done
    EXPECT_EQ(ready, 0); // C still waits for A
    done.AddSymbol(a);
    next.ClearSymbols();
    map.ReorderSymbolsByDependencies(done, candidates, next, ready);
    EXPECT_EQ(Names(next), QStringList({ "F", "C", "E" }));
    EXPECT_EQ(ready, 3);
}

TEST_F(CalcSymbolDependencyMapTest, WavesFollowTheEnumerationOrder)
{
    // C = A + B and E = A + C.
    symbol* a = Measurement("A");
    symbol* b = Measurement("B");
    symbol* c = Calculation("C", { a, b });
    symbol* e = Calculation("E", { a, c });

    struct Case
    {
        bool cFirst;
        QStringList order;
    };
    for (const Case& test : { Case { true, { "C", "E" } }, Case { false, { "E", "C" } } }) {
        ZCalcSymbolDependencyMap map;
        map.AddDependency(test.cFirst ? c : e, true);
        map.AddDependency(test.cFirst ? e : c, true);
        QStringList order;
        map.EvaluateDependentsInOrder(a, [&](symbol* sym) { order << QString::fromUtf8(sym->name); });
        EXPECT_EQ(order, test.order);
    }
}

TEST_F(CalcSymbolDependencyMapTest, LongChainEvaluatesInDependencyOrder)
{
    // s1 = root + 1, s2 = s1 + 1, ... enumerated in reverse; every link is
    // evaluated once, after the one it reads, without deep recursion.
    symbol* root = Measurement("root");
    constexpr int kLength = 300;
    QVector<symbol*> chain;
    symbol* previous = root;
    for (int i = 0; i < kLength; ++i) {
        previous = Calculation(QByteArray("s").append(QByteArray::number(i)).constData(), { previous });
        chain.append(previous);
    }
    ZCalcSymbolDependencyMap map;
    for (int i = kLength - 1; i >= 0; --i)
        map.AddDependency(chain[i], true);
    EXPECT_EQ(map.GetElement(0)->indirectDependencies.GetSymbolCount(), kLength - 1);

    QVector<symbol*> order;
    map.EvaluateDependentsInOrder(root, [&](symbol* sym) { order.append(sym); });
    EXPECT_EQ(order, chain);
}

TEST_F(CalcSymbolDependencyMapTest, OrderedEvaluationFollowsTheWavesOfTheMap)
{
    // A layered graph of calculations over one input, each reading one to
    // three earlier symbols; the ordered evaluation must give the waves that
    // FindDependentSymbols and ReorderSymbolsByDependencies give.
    symbol* root = Measurement("root");
    QVector<symbol*> symbols { root };
    unsigned int seed = 7;
    auto next = [&seed](unsigned int bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int i = 0; i < 60; ++i) {
        std::initializer_list<symbol*> none {};
        symbol* sym = Calculation(QByteArray("c").append(QByteArray::number(i)).constData(), none);
        const unsigned int inputs = 1 + next(3);
        symlist** tail = &sym->dependencies;
        QSet<symbol*> chosen;
        for (unsigned int k = 0; k < inputs; ++k) {
            symbol* input = symbols[int(next(unsigned(symbols.size())))];
            if (chosen.contains(input))
                continue;
            chosen.insert(input);
            *tail = new symlist();
            (*tail)->sym = input;
            tail = &(*tail)->next;
        }
        symbols.append(sym);
    }
    ZCalcSymbolDependencyMap map;
    for (int i = symbols.size() - 1; i > 0; --i)
        map.AddDependency(symbols[i], true);

    QVector<symbol*> expected;
    ZCalcSymbolArray done;
    done.AddSymbol(root);
    ZCalcSymbolArray wave;
    int ready = 0;
    map.FindDependentSymbols(root, wave, ready);
    while (!wave.IsEmpty()) {
        if (ready == wave.GetSymbolCount()) {
            for (int i = 0; i < wave.GetSymbolCount(); ++i)
                expected.append(wave[i]);
            break;
        }
        const int take = ready > 0 ? ready : 1;
        for (int i = 0; i < take; ++i) {
            expected.append(wave[i]);
            done.AddSymbol(wave[i]);
        }
        wave.RemoveSymbols(0, take);
        if (wave.GetSymbolCount() <= 1) {
            if (wave.GetSymbolCount() == 1)
                expected.append(wave[0]);
            break;
        }
        ZCalcSymbolArray following;
        map.ReorderSymbolsByDependencies(done, wave, following, ready);
        wave.ClearSymbols();
        wave = following;
    }
    ASSERT_GT(expected.size(), 10);

    QVector<symbol*> order;
    map.EvaluateDependentsInOrder(root, [&](symbol* sym) { order.append(sym); });
    EXPECT_EQ(order, expected);
}

TEST_F(CalcSymbolDependencyMapTest, EvaluationRequestsAndElementCopies)
{
    symbol* a = Measurement("A");
    symbol* c = Calculation("C", { a });
    ZCalcSymbolDependencyMap map;
    map.AddDependency(c, true);
    EXPECT_FALSE(map.SymbolRequestsEvaluation(0));
    EXPECT_FALSE(map.ContainsDependency(a, true));
    EXPECT_TRUE(map.ContainsDependency(c, true));
    EXPECT_TRUE(map.SymbolRequestsEvaluation(0));
    EXPECT_FALSE(map.SymbolRequestsEvaluation(1));

    ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement copy(*map.GetElement(0));
    EXPECT_EQ(copy.sym, c);
    EXPECT_TRUE(copy.directDependencies.ContainsSymbol(a));
    EXPECT_FALSE(copy.requestsEvaluation);

    map.ClearDependencies();
    EXPECT_EQ(map.GetDependencyCount(), 0);
}

} // namespace CalcSymbolDependencyMapTestNs
