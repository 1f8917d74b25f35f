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

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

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

// The wave procedure on the elements' full lists, as the map answered it
// when every element held everything it reaches.
QVector<symbol*> ReferenceWaves(const ZCalcSymbolDependencyMap& map, symbol* changed)
{
    auto element = [&](symbol* sym) -> const ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement* {
        for (int i = 0; i < map.GetDependencyCount(); ++i) {
            if (map.GetDependencySymbol(i) == sym)
                return map.GetElement(i);
        }
        return nullptr;
    };
    QVector<symbol*> order;
    QSet<symbol*> done { changed };
    QVector<symbol*> ready;
    QVector<symbol*> rest;
    for (int i = 0; i < map.GetDependencyCount(); ++i) {
        const auto* e = map.GetElement(i);
        if (e->directDependencies.ContainsSymbol(changed))
            (e->directDependencies.GetSymbolCount() > 1 ? rest : ready).append(e->sym);
        else if (!e->directDependencies.IsEmpty() && e->indirectDependencies.ContainsSymbol(changed))
            rest.append(e->sym);
    }
    while (true) {
        QVector<symbol*> wave(ready.crbegin(), ready.crend());
        wave += rest;
        if (wave.isEmpty())
            break;
        if (ready.size() == wave.size()) {
            order += wave;
            break;
        }
        const int take = ready.isEmpty() ? 1 : ready.size();
        for (int i = 0; i < take; ++i) {
            order.append(wave[i]);
            done.insert(wave[i]);
        }
        wave.remove(0, take);
        if (wave.size() <= 1) {
            order += wave;
            break;
        }
        ready.clear();
        rest.clear();
        for (symbol* candidate : qAsConst(wave)) {
            const auto* e = element(candidate);
            int held = 0;
            for (int i = 0; i < e->directDependencies.GetSymbolCount(); ++i)
                held += done.contains(e->directDependencies[i]) ? 1 : 0;
            bool reads = held > 0;
            for (symbol* d : qAsConst(done))
                reads = reads || e->indirectDependencies.ContainsSymbol(d);
            if (reads)
                (held < e->directDependencies.GetSymbolCount() ? rest : ready).append(candidate);
        }
    }
    return order;
}

TEST_F(CalcSymbolDependencyMapTest, DiamondsAndTiesKeepTheWaveOrder)
{
    // B = A, C = A, D = B + C, E = D + X: ties are evaluated in reverse
    // order of enumeration, and E, which also reads the unchanged X, waits
    // until nothing else is ready.
    symbol* a = Measurement("A");
    symbol* x = Measurement("X");
    symbol* b = Calculation("B", { a });
    symbol* c = Calculation("C", { a });
    symbol* d = Calculation("D", { b, c });
    symbol* e = Calculation("E", { d, x });
    symbol* f = Calculation("F", { a });

    struct Case
    {
        std::initializer_list<symbol*> enumeration;
        QStringList order;
    };
    const Case cases[] = {
        { { b, c, d, e, f }, { "F", "C", "B", "D", "E" } },
        { { e, d, f, c, b }, { "B", "C", "F", "D", "E" } },
        { { d, b, e, c }, { "C", "B", "D", "E" } },
    };
    for (const Case& test : cases) {
        ZCalcSymbolDependencyMap map;
        for (symbol* sym : test.enumeration)
            map.AddDependency(sym, true);
        QStringList order;
        map.EvaluateDependentsInOrder(a, [&](symbol* sym) { order << QString::fromUtf8(sym->name); });
        EXPECT_EQ(order, test.order);
        QVector<symbol*> expected;
        for (const QString& name : test.order)
            expected.append(table.Lookup(name.toUtf8().constData()));
        EXPECT_EQ(ReferenceWaves(map, a), expected);
    }
}

TEST_F(CalcSymbolDependencyMapTest, RandomScopesAnswerAsTheirFullLists)
{
    // Scopes whose calculations read any symbol, so that cycles form through
    // assignments, through data sources fed by calculations and through
    // calculations kept without an assignment tree; every answer of the map
    // must be the one its elements' full lists give.
    unsigned int seed = 11;
    auto next = [&seed](unsigned int bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 12; ++round) {
        ZCalcSymbolContainer scope;
        auto make = [&](const QByteArray& name) {
            bool created = false;
            return scope.Lookup(name.constData(), true, created);
        };
        QVector<symbol*> all;
        QVector<symbol*> calculations;
        for (int i = 0; i < 3; ++i) {
            symbol* input = make("in" + QByteArray::number(i));
            input->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
            all.append(input);
        }
        const int count = 20 + round * 3;
        for (int i = 0; i < count; ++i) {
            symbol* sym = make("c" + QByteArray::number(i));
            sym->symbolType = ZCalcParserLib::kSymbolValue;
            if (next(8) != 0)
                sym->definition = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
            calculations.append(sym);
            all.append(sym);
            if (next(4) == 0) {
                symbol* source = make("[c" + QByteArray::number(i) + "]");
                source->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
                source->scope = ZCalcParserLib::kScopeRepository;
                source->counterpart = sym;
                all.append(source);
            }
        }
        // Mostly earlier symbols, now and then any symbol at all.
        for (int i = 0; i < calculations.size(); ++i) {
            symbol* sym = calculations[i];
            const int reach = next(10) == 0 ? all.size() : std::max(1, all.indexOf(sym));
            symlist** tail = &sym->dependencies;
            for (unsigned int k = 0, inputs = 1 + next(3); k < inputs; ++k) {
                *tail = new symlist();
                (*tail)->sym = all[int(next(unsigned(reach)))];
                tail = &(*tail)->next;
            }
        }

        // Whether sym reaches itself, by a plain walk of the expansion rules.
        auto reachesItself = [](symbol* sym) {
            QVector<symbol*> queue;
            QSet<symbol*> seen;
            for (symlist* cell = sym->dependencies; cell != nullptr; cell = cell->next)
                queue.append(cell->sym);
            for (int i = 0; i < queue.size(); ++i) {
                symbol* d = queue[i];
                if (d == sym)
                    return true;
                if (seen.contains(d))
                    continue;
                seen.insert(d);
                if (d->definition != nullptr && d->definition->nodeType == kNodeAssignment) {
                    for (symlist* cell = d->dependencies; cell != nullptr; cell = cell->next)
                        queue.append(cell->sym);
                } else if (d->scope == ZCalcParserLib::kScopeRepository && d->counterpart != nullptr) {
                    queue.append(d->counterpart);
                }
            }
            return false;
        };

        for (bool exclude : { true, false }) {
            SCOPED_TRACE(testing::Message() << "round " << round << (exclude ? " excluded" : " marked"));
            ZCalcSymbolDependencyMap map(&scope, exclude);
            ZCalcSymbolDependencyMap oneByOne;
            for (symbol* sym = scope.NextSymbol(nullptr); sym != nullptr; sym = scope.NextSymbol(sym))
                oneByOne.AddDependency(sym, exclude);
            ASSERT_EQ(map.GetDependencyCount(), oneByOne.GetDependencyCount());
            for (int i = 0; i < map.GetDependencyCount(); ++i) {
                ASSERT_EQ(map.GetDependencySymbol(i), oneByOne.GetDependencySymbol(i));
                EXPECT_EQ(map.IsCircular(i), oneByOne.IsCircular(i));
            }
            for (symbol* sym : qAsConst(calculations)) {
                const bool circular = reachesItself(sym);
                EXPECT_EQ(map.ContainsDependency(sym, false), !(exclude && circular)) << sym->name;
            }

            for (symbol* changed : qAsConst(all)) {
                // What the full lists say.
                QVector<symbol*> dependents;
                QVector<symbol*> readyFirst;
                for (int i = 0; i < map.GetDependencyCount(); ++i) {
                    const auto* e = map.GetElement(i);
                    if (e->directDependencies.ContainsSymbol(changed)) {
                        if (e->directDependencies.GetSymbolCount() > 1)
                            dependents.append(e->sym);
                        else
                            readyFirst.prepend(e->sym);
                    } else if (!e->directDependencies.IsEmpty()
                        && e->indirectDependencies.ContainsSymbol(changed)) {
                        dependents.append(e->sym);
                    }
                }
                ZCalcSymbolArray found;
                int ready = -1;
                EXPECT_EQ(map.FindDependentSymbols(changed, found, ready),
                    !dependents.isEmpty() || !readyFirst.isEmpty());
                EXPECT_EQ(ready, readyFirst.size());
                QVector<symbol*> foundList;
                for (int i = 0; i < found.GetSymbolCount(); ++i)
                    foundList.append(found[i]);
                EXPECT_EQ(foundList, readyFirst + dependents) << changed->name;
                EXPECT_EQ(map.HasDependentSymbol(changed), !foundList.isEmpty());

                QVector<symbol*> order;
                map.EvaluateDependentsInOrder(changed, [&](symbol* sym) { order.append(sym); });
                EXPECT_EQ(order, ReferenceWaves(map, changed)) << changed->name;
            }
        }
    }
}

// The order a change of sym is evaluated in.
QVector<symbol*> OrderOf(const ZCalcSymbolDependencyMap& map, symbol* changed)
{
    QVector<symbol*> order;
    map.EvaluateDependentsInOrder(changed, [&](symbol* sym) { order.append(sym); });
    return order;
}

// The names of what a change of sym reaches, sorted.
QStringList DependentNames(const ZCalcSymbolDependencyMap& map, symbol* changed)
{
    QStringList names;
    for (symbol* sym : OrderOf(map, changed))
        names << QString::fromUtf8(sym->name);
    names.sort();
    return names;
}

TEST_F(CalcSymbolDependencyMapTest, AKeptMapIsCurrentUntilSomethingItReadChanges)
{
    // C = A + B, D = C, E = [D], where the data source [D] (held by another
    // table, as the repository's symbols are) is fed by D's calculation.
    symbol* a = Measurement("A");
    symbol* b = Measurement("B");
    symbol* g = Measurement("G");
    symbol* c = Calculation("C", { a, b });
    symbol* d = Calculation("D", { c });
    ZCalcSymbolContainer repository;
    bool created = false;
    symbol* source = repository.Lookup("[D]", true, created);
    source->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
    source->scope = ZCalcParserLib::kScopeRepository;
    source->counterpart = d;
    symbol* e = Calculation("E", { source });
    symbol* f = nullptr;

    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        symbol* changed;
        QStringList before; // what a change of it reaches before and after
        QStringList after;
    };
    const Case cases[] = {
        { "a dependency added", [&] { ZCalcNodeHelper::AddSymbolDependency(e, g); },
            [&] { ZCalcNodeHelper::RemoveSymbolDependency(e, g); }, g, {}, { "E" } },
        { "a dependency removed", [&] { ZCalcNodeHelper::RemoveSymbolDependency(d, c); },
            [&] { ZCalcNodeHelper::AddSymbolDependency(d, c); }, a, { "C", "D", "E" }, { "C" } },
        // [D] leads to D, which no longer leads on.
        { "no longer an assignment", [&] { d->definition->nodeType = ZCalcParserLib::kNodeBadAssignment; },
            [&] { d->definition->nodeType = kNodeAssignment; }, a, { "C", "D", "E" }, { "C", "D" } },
        { "a source fed by another calculation", [&] { source->counterpart = c; },
            [&] { source->counterpart = d; }, d, { "E" }, {} },
        // D still feeds [D], but is no calculation of the scope.
        { "a symbol taken out of the table", [&] { table.RemoveSymbol(d); }, [&] { table.AddSymbol(d); }, a,
            { "C", "D", "E" }, { "C", "E" } },
        { "a new symbol in the table", [&] { f = Calculation("F", { a }); },
            [&] { ZCalcSymbolContainer::DestroySymbol(table.RemoveSymbol(f)); }, a, { "C", "D", "E" },
            { "C", "D", "E", "F" } },
        { "a calculation turned into a function",
            [&] { c->symbolType = ZCalcParserLib::kSymbolUserFunction; },
            [&] { c->symbolType = ZCalcParserLib::kSymbolValue; }, a, { "C", "D", "E" }, { "D", "E" } },
        // C = A + B + E closes C -> E -> [D] -> D -> C: all three drop out,
        // and come back once it is broken.
        { "a cycle formed", [&] { ZCalcNodeHelper::AddSymbolDependency(c, e); },
            [&] { ZCalcNodeHelper::RemoveSymbolDependency(c, e); }, a, { "C", "D", "E" }, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ZCalcSymbolDependencyMap kept(&table, true);
        ASSERT_TRUE(kept.IsCurrent(&table));
        ASSERT_EQ(DependentNames(kept, test.changed), test.before);
        test.change();
        EXPECT_FALSE(kept.IsCurrent(&table));
        ZCalcSymbolDependencyMap changed(&table, true);
        EXPECT_TRUE(changed.IsCurrent(&table));
        EXPECT_EQ(DependentNames(changed, test.changed), test.after);
        test.undo();
        EXPECT_FALSE(changed.IsCurrent(&table));
        EXPECT_EQ(DependentNames(ZCalcSymbolDependencyMap(&table, true), test.changed), test.before);
    }

    // Only a map built in one go from a table can tell.
    ZCalcSymbolDependencyMap oneByOne;
    oneByOne.AddDependency(c, true);
    EXPECT_FALSE(oneByOne.IsCurrent(&table));
    ZCalcSymbolDependencyMap twice(&table, true);
    twice.AddDependencies(&table, true);
    EXPECT_FALSE(twice.IsCurrent(&table));
    ZCalcSymbolDependencyMap cleared(&table, true);
    cleared.ClearDependencies();
    EXPECT_FALSE(cleared.IsCurrent(&table));
    EXPECT_FALSE(ZCalcSymbolDependencyMap(&table, true).IsCurrent(nullptr));
    // An empty table gives an empty map, current until a calculation comes.
    ZCalcSymbolContainer empty;
    ZCalcSymbolDependencyMap none(&empty, true);
    EXPECT_TRUE(none.IsCurrent(&empty));
    EXPECT_FALSE(none.IsCurrent(&table));
}

TEST_F(CalcSymbolDependencyMapTest, AKeptMapGivesTheOrdersOfAFreshOne)
{
    // A map kept while it is current and rebuilt when it is not, through a
    // run of random changes of lists, kinds, data sources and table entries,
    // must order every change exactly as a map built afresh does.
    unsigned int seed = 29;
    auto next = [&seed](unsigned int bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    ZCalcSymbolContainer repository;
    QVector<symbol*> all;
    QVector<symbol*> calculations;
    QVector<symbol*> sources;
    for (int i = 0; i < 3; ++i)
        all.append(Measurement(QByteArray("in" + QByteArray::number(i)).constData()));
    for (int i = 0; i < 24; ++i) {
        symbol* sym = Calculation(QByteArray("c" + QByteArray::number(i)).constData(), {});
        ZCalcNodeHelper::AddSymbolDependency(sym, all[int(next(unsigned(all.size())))]);
        calculations.append(sym);
        all.append(sym);
        if (i % 4 == 0) {
            bool created = false;
            symbol* source = repository.Lookup(
                QByteArray("[c" + QByteArray::number(i) + "]").constData(), true, created);
            source->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
            source->scope = ZCalcParserLib::kScopeRepository;
            source->counterpart = sym;
            sources.append(source);
            all.append(source);
        }
    }

    QVector<symbol*> outOfTable;
    auto kept = std::make_unique<ZCalcSymbolDependencyMap>(&table, true);
    int rebuilt = 0;
    for (int step = 0; step < 300; ++step) {
        symbol* sym = calculations[int(next(unsigned(calculations.size())))];
        symbol* other = all[int(next(unsigned(all.size())))];
        const unsigned int change = next(8);
        switch (change) {
        case 0:
            ZCalcNodeHelper::AddSymbolDependency(sym, other);
            break;
        case 1:
            if (sym->dependencies != nullptr && sym->dependencies->next != nullptr)
                ZCalcNodeHelper::RemoveSymbolDependency(sym, sym->dependencies->sym);
            break;
        case 2:
            sym->definition->nodeType = sym->definition->nodeType == kNodeAssignment
                ? ZCalcParserLib::kNodeBadAssignment
                : kNodeAssignment;
            break;
        case 3:
            sources[int(next(unsigned(sources.size())))]->counterpart = sym;
            break;
        case 4:
            if (outOfTable.isEmpty() || next(2) == 0) {
                if (table.RemoveSymbol(sym) != nullptr)
                    outOfTable.append(sym);
            } else {
                table.AddSymbol(outOfTable.takeLast());
            }
            break;
        case 5:
            sym->symbolType = sym->symbolType == ZCalcParserLib::kSymbolValue
                ? ZCalcParserLib::kSymbolUserFunction
                : ZCalcParserLib::kSymbolValue;
            break;
        default:
            break; // nothing changed: the kept map must stay current
        }
        SCOPED_TRACE(testing::Message() << "step " << step << " change " << change);
        if (change >= 6) {
            ASSERT_TRUE(kept->IsCurrent(&table));
        }
        if (!kept->IsCurrent(&table)) {
            kept = std::make_unique<ZCalcSymbolDependencyMap>(&table, true);
            ++rebuilt;
        }
        const ZCalcSymbolDependencyMap fresh(&table, true);
        for (symbol* changed : qAsConst(all))
            ASSERT_EQ(OrderOf(*kept, changed), OrderOf(fresh, changed)) << changed->name;
    }
    EXPECT_GT(rebuilt, 0);
    for (symbol* sym : qAsConst(outOfTable))
        table.AddSymbol(sym);
    for (symbol* sym : qAsConst(calculations)) {
        sym->definition->nodeType = kNodeAssignment;
        sym->symbolType = ZCalcParserLib::kSymbolValue;
    }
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
