#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"

#include "datacommon/enums/ZDataConstants.h"

#include <QByteArray>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace CalcSymbolTableTestNs {

using namespace ZCalcParserLib;

ExperimentUID SourceUid(int n)
{
    return ExperimentUID(QUuid(static_cast<uint>(n), 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

std::string Converted(const char* typed, DelimiterUse& use)
{
    char* text = ZCalcSymbolContainer::GetConvertedSymbol(typed, use);
    std::string result = text != nullptr ? text : "<null>";
    FreeCalcText(text);
    return result;
}

// The lookup by length and hash, of the name's bytes followed by another
// byte rather than a NUL.
symbol* LookupBytes(ZCalcSymbolContainer& table, const std::string& name)
{
    const std::string bytes = name + "#";
    uint32_t hash = ZCalcSymbolContainer::kNameHashStart;
    for (const char c : name)
        hash = ZCalcSymbolContainer::NameHashStep(hash, static_cast<unsigned char>(c));
    return table.Lookup(bytes.data(), name.size(), hash);
}

TEST(CalcSymbolTable, NewSymbolsStartWithInitialValues)
{
    symbol* sym = ZCalcSymbolContainer::CreateSymbol("mass");
    EXPECT_STREQ(sym->name, "mass");
    EXPECT_EQ(sym->symbolType, kSymbolUndefined);
    EXPECT_EQ(sym->scope, kScopeNone);
    EXPECT_EQ(sym->flags, 0u);
    EXPECT_EQ(sym->languageId, 0);
    EXPECT_EQ(sym->isDataSourceSymbol, 0);
    EXPECT_EQ(sym->counterpart, nullptr);
    EXPECT_EQ(sym->value, 0.0);
    EXPECT_EQ(sym->definition, nullptr);
    EXPECT_EQ(sym->dependencies, nullptr);
    EXPECT_EQ(sym->dataSourceId, ZData::NullDataSourceID);

    sym->symbolType = kSymbolFitParameter;
    sym->SetFitParameterIndex(7);
    EXPECT_EQ(sym->GetFitParameterIndex(), 7u);
    ZCalcSymbolContainer::DestroySymbol(sym);

    symbol record;
    ZCalcSymbolContainer::PrepareSymbol(&record, "t");
    EXPECT_STREQ(record.name, "t");
    ZCalcSymbolContainer::FreeSymbolData(&record);
    EXPECT_EQ(record.name, nullptr);
}

TEST(CalcSymbolTable, LookupWithCreationMakesOneSymbolPerName)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* x = table.Lookup("x", true, created);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(table.Lookup("x", true, created), x);
    EXPECT_FALSE(created);
    EXPECT_EQ(table.Lookup("x"), x);
    EXPECT_EQ(table.GetNumSymbols(), 1);

    created = true;
    EXPECT_EQ(table.Lookup("y", false, created), nullptr);
    EXPECT_TRUE(created); // left alone when nothing is found or made
    EXPECT_EQ(table.Lookup(nullptr, true, created), nullptr);
    EXPECT_EQ(table.Lookup(static_cast<const char*>(nullptr)), nullptr);
    // Names are UTF-8 bytes: letters outside ASCII are keys like any other.
    symbol* theta = table.Lookup("\xCE\xB8", true, created);
    EXPECT_EQ(table.Lookup("\xCE\xB8"), theta);
    EXPECT_EQ(table.GetNumSymbols(), 2);
}

TEST(CalcSymbolTable, LookupsFromSeveralThreadsEachFindTheirOwnName)
{
    // Reading a table that no thread changes is safe from any number of
    // threads: each lookup's key is its own.
    ZCalcSymbolContainer table;
    bool created = false;
    std::vector<std::string> names;
    std::vector<symbol*> symbols;
    for (int i = 0; i < 4; ++i) {
        names.push_back("name" + std::to_string(i) + std::string(static_cast<size_t>(i) * 7, 'x'));
        symbols.push_back(table.Lookup(names.back().c_str(), true, created));
    }
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20000; ++round) {
                if (table.Lookup(names[static_cast<size_t>(i)].c_str()) != symbols[static_cast<size_t>(i)])
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(CalcSymbolTable, LookupsFollowEveryKindOfChangeThroughGrowthAndRemovals)
{
    // Random additions, replacements and each way of taking entries out,
    // checked after every step against a plain map of what the table holds:
    // growth, runs of names sharing a slot, and removals from inside runs.
    ZCalcSymbolContainer table;
    std::map<std::string, symbol*> held;
    std::mt19937 random(56);
    auto nameOf = [&](int n) {
        // Short names and long ones, some empty, some sharing prefixes.
        return n % 7 == 0 ? std::string()
                          : "n" + std::to_string(n) + std::string(static_cast<size_t>(n % 5) * 3, 'q');
    };
    int nextSource = 1;
    for (int step = 0; step < 6000; ++step) {
        const std::string name = nameOf(static_cast<int>(random() % 400));
        const unsigned action = random() % 10;
        SCOPED_TRACE(
            testing::Message() << "step " << step << " action " << action << " name '" << name << "'");
        if (action < 4) {
            symbol* sym = ZCalcSymbolContainer::CreateSymbol(name.c_str());
            sym->dataSourceId = SourceUid(nextSource++);
            ASSERT_EQ(table.AddSymbol(sym), sym);
            held[name] = sym; // a replaced symbol was freed by the table
        } else if (action == 4) {
            symbol* taken = table.RemoveSymbol(name.c_str());
            const auto found = held.find(name);
            ASSERT_EQ(taken, found != held.end() ? found->second : nullptr);
            if (taken != nullptr) {
                held.erase(found);
                ZCalcSymbolContainer::DestroySymbol(taken);
            }
        } else if (action == 5) {
            const auto found = held.find(name);
            if (found != held.end()) {
                table.DeleteSymbol(found->second, false);
                held.erase(found);
            }
        } else if (action == 6) {
            const auto found = held.find(name);
            if (found != held.end()) {
                symbol* taken = table.RemoveSymbol(found->second->dataSourceId);
                ASSERT_EQ(taken, found->second);
                held.erase(found);
                ZCalcSymbolContainer::DestroySymbol(taken);
            }
        } else if (action == 7 && step % 1500 == 0) {
            table.ClearSymbols();
            held.clear();
        }
        ASSERT_EQ(table.GetNumSymbols(), static_cast<int>(held.size()));
        for (int n = 0; n < 400; n += 13) {
            const std::string probe = nameOf(n);
            const auto found = held.find(probe);
            ASSERT_EQ(table.Lookup(probe.c_str()), found != held.end() ? found->second : nullptr) << probe;
            ASSERT_EQ(LookupBytes(table, probe), found != held.end() ? found->second : nullptr) << probe;
        }
        ASSERT_EQ(table.Lookup(name.c_str()), held.count(name) ? held[name] : nullptr);
    }
    for (const auto& entry : held)
        EXPECT_EQ(table.Lookup(entry.first.c_str()), entry.second) << entry.first;
    EXPECT_EQ(table.Lookup("n1qqqx"), nullptr);
    EXPECT_EQ(table.Lookup(static_cast<const char*>(nullptr)), nullptr);
}

TEST(CalcSymbolTable, AddingASecondSymbolOfANameReplacesAndFreesTheFirst)
{
    ZCalcSymbolContainer table;
    symbol* first = table.AddSymbol(ZCalcSymbolContainer::CreateSymbol("x"));
    symbol* counterpart = ZCalcSymbolContainer::CreateSymbol("[x]");
    first->counterpart = counterpart;
    counterpart->counterpart = first;

    EXPECT_EQ(table.AddSymbol(first), first); // already held: nothing happens
    EXPECT_EQ(table.GetNumSymbols(), 1);
    symbol* second = ZCalcSymbolContainer::CreateSymbol("x");
    EXPECT_EQ(table.AddSymbol(second), second);
    EXPECT_EQ(table.Lookup("x"), second);
    EXPECT_EQ(table.GetNumSymbols(), 1);
    EXPECT_EQ(counterpart->counterpart, nullptr); // the freed one's link is cleared
    ZCalcSymbolContainer::DestroySymbol(counterpart);

    EXPECT_EQ(table.AddSymbol(nullptr), nullptr);
    symbol nameless;
    EXPECT_EQ(table.AddSymbol(&nameless), nullptr);
}

TEST(CalcSymbolTable, LookupAndRemovalByDataSource)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* a = table.Lookup("a", true, created);
    symbol* b = table.Lookup("b", true, created);
    table.Lookup("c", true, created);
    a->dataSourceId = SourceUid(1);
    b->dataSourceId = SourceUid(2);

    EXPECT_EQ(table.Lookup(SourceUid(2)), b);
    EXPECT_EQ(table.Lookup(SourceUid(3)), nullptr);
    QList<ExperimentUID> ids;
    table.GetSymbolDataSourceIDs(ids);
    EXPECT_EQ(
        QSet<ExperimentUID>(ids.begin(), ids.end()), (QSet<ExperimentUID> { SourceUid(1), SourceUid(2) }));

    EXPECT_EQ(table.RemoveSymbol(SourceUid(1)), a);
    EXPECT_EQ(table.Lookup("a"), nullptr);
    EXPECT_EQ(table.RemoveSymbol(SourceUid(1)), nullptr);
    ZCalcSymbolContainer::DestroySymbol(a); // removed symbols are the caller's

    EXPECT_EQ(table.RemoveSymbol("b"), b);
    EXPECT_EQ(table.RemoveSymbol(b), nullptr);
    EXPECT_EQ(table.AddSymbol(b), b); // and may be inserted again
    EXPECT_EQ(table.RemoveSymbol(b), b);
    ZCalcSymbolContainer::DestroySymbol(b);
    EXPECT_EQ(table.RemoveSymbol(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(table.GetNumSymbols(), 1);
}

TEST(CalcSymbolTable, DeleteSymbolFreesOnlyWhatItMayFree)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* held = table.Lookup("held", true, created);
    table.DeleteSymbol(held, false);
    EXPECT_EQ(table.Lookup("held"), nullptr);

    // Not in the table: freed only on request (a leak checker sees the other).
    symbol* loose = ZCalcSymbolContainer::CreateSymbol("loose");
    table.DeleteSymbol(loose, true);

    // Another record of a held name leaves the held symbol in place.
    symbol* kept = table.Lookup("k", true, created);
    symbol* twin = ZCalcSymbolContainer::CreateSymbol("k");
    table.DeleteSymbol(twin, false);
    EXPECT_EQ(table.Lookup("k"), kept);
    table.DeleteSymbol(twin, true);
    EXPECT_EQ(table.Lookup("k"), kept);
    table.DeleteSymbol(nullptr, true);
}

TEST(CalcSymbolTable, LookupPartialTakesTheLongestSharedPrefix)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* velocity = table.Lookup("velocity", true, created);
    table.Lookup("voltage", true, created);
    table.Lookup("mass", true, created);

    testing::internal::CaptureStdout();
    EXPECT_EQ(table.LookupPartial("vel"), velocity);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Each better candidate is announced, in table order: voltage (one shared
    // byte) only when it comes before velocity (three).
    EXPECT_NE(printed.find("Found a partial match with velocity\n"), std::string::npos);
    const bool voltageSeenFirst = printed.find("voltage") != std::string::npos;
    if (voltageSeenFirst)
        EXPECT_EQ(printed, "Found a partial match with voltage\nFound a partial match with velocity\n");
    else
        EXPECT_EQ(printed, "Found a partial match with velocity\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(table.LookupPartial("xyz"), nullptr);
    EXPECT_EQ(table.LookupPartial(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(CalcSymbolTable, WalkReadsASnapshotAndContinuesOnlyFromTheLastSymbol)
{
    ZCalcSymbolContainer table;
    EXPECT_EQ(table.NextSymbol(nullptr), nullptr);
    bool created = false;
    for (const char* name : { "a", "b", "c", "d" })
        table.Lookup(name, true, created);

    symbol* first = table.NextSymbol(nullptr);
    ASSERT_NE(first, nullptr);
    symbol* second = table.NextSymbol(first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.NextSymbol(first), nullptr); // not the last one returned
    symbol* third = table.NextSymbol(second);
    EXPECT_NE(third, nullptr);
    EXPECT_NE(third, first);

    // Inserting and removing during a walk does not disturb it; a symbol this
    // table frees during the walk is skipped, never handed out.
    QSet<QByteArray> walked;
    symbol* victim = nullptr;
    int steps = 0;
    for (symbol* sym = table.NextSymbol(nullptr); sym != nullptr; sym = table.NextSymbol(sym)) {
        walked.insert(sym->name);
        if (steps++ == 0) {
            table.Lookup("inserted", true, created);
            for (const char* name : { "a", "b", "c", "d" }) {
                if (table.Lookup(name) != sym) {
                    victim = table.Lookup(name);
                    break;
                }
            }
            walked.insert(victim->name);
            table.DeleteSymbol(victim, false);
        }
    }
    EXPECT_EQ(walked, (QSet<QByteArray> { "a", "b", "c", "d" }));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(table.GetNumSymbols(), 4); // inserted is there for the next walk
}

TEST(CalcSymbolTable, ConvertingTypedNames)
{
    struct Case
    {
        const char* typed;
        const char* stored;
        DelimiterUse use;
    };
    const Case cases[] = {
        { "x_12", "x\xE2\x82\x81\xE2\x82\x82", kDelimiterNotNeeded },
        { "x_", "x", kDelimiterNotNeeded },
        { "x_1a", "<null>", kDelimiterNotNeeded },
        { "\"a b\"", "a b", kDelimiterNeeded },
        { "\"a-b\"", "a-b", kDelimiterNeededForOperator },
        { "\"ab\"", "ab", kDelimiterNotNeeded },
        { "\"a_b\"", "<null>", kDelimiterNotNeeded },
        { "\"ab", "<null>", kDelimiterNotNeeded },
        { "\"", "<null>", kDelimiterNotNeeded },
        { "plain", "<null>", kDelimiterNotNeeded },
        { "two words", "<null>", kDelimiterNeeded },
        { " lead", "<null>", kDelimiterNotNeeded }, // a blank counts only after the first byte
        { "a_b_1", "<null>", kDelimiterNotNeeded },
        { "a b_c_d", "<null>", kDelimiterNeeded },
        { "a_b_c d", "<null>", kDelimiterNeeded }, // the blank after a second underscore
        { "a_1 2", "<null>", kDelimiterNotNeeded },
        { "a _1", "a \xE2\x82\x81", kDelimiterNotNeeded },
        { nullptr, "<null>", kDelimiterNotNeeded },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "<null>");
        DelimiterUse use = kDelimiterNeededForOperator;
        EXPECT_EQ(Converted(c.typed, use), c.stored);
        EXPECT_EQ(use, c.use);
    }
}

TEST(CalcSymbolTable, FreeingSymbolDataFollowsTheKind)
{
    // Each kind frees what it owns; a leak checker catches what it misses.
    // Data-source value symbols keep their tree, which belongs elsewhere.
    ASTNode* shared = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    symbol* other = ZCalcSymbolContainer::CreateSymbol("other");

    symbol* dataSourceValue = ZCalcSymbolContainer::CreateSymbol("[k]");
    dataSourceValue->symbolType = kSymbolValue;
    dataSourceValue->isDataSourceSymbol = 1;
    dataSourceValue->definition = shared;
    ZCalcNodeHelper::AddSymbolDependency(dataSourceValue, other);
    ZCalcSymbolContainer::FreeSymbolData(dataSourceValue);
    EXPECT_EQ(dataSourceValue->definition, shared);
    EXPECT_EQ(dataSourceValue->dependencies, nullptr);
    EXPECT_EQ(dataSourceValue->name, nullptr);
    delete dataSourceValue;

    struct Case
    {
        SymbolType kind;
        bool freesTree;
    };
    const Case cases[] = {
        { kSymbolParameter, true },
        { kSymbolValue, true },
        { kSymbolUserFunction, true },
        { kSymbolCalculation, false },
        { kSymbolSensorMeasurement, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        symbol* sym = ZCalcSymbolContainer::CreateSymbol("s");
        sym->symbolType = c.kind;
        ASTNode* tree = ZCalcNodeHelper::NewCalcNode(kNodeAdd, nullptr);
        tree->left.node = ZCalcNodeHelper::NewCalcNode(kNodeEmptyParameter, nullptr);
        sym->definition = tree;
        ZCalcNodeHelper::AddSymbolDependency(sym, other);
        ZCalcSymbolContainer::FreeSymbolData(sym);
        EXPECT_EQ(sym->dependencies, nullptr);
        EXPECT_EQ(sym->definition == nullptr, c.freesTree);
        if (!c.freesTree)
            ZCalcNodeHelper::RecFreeCalcNode(tree);
        delete sym;
    }

    // A built-in function keeps a number and a count in those fields.
    symbol* function = ZCalcSymbolContainer::CreateSymbol("sin");
    function->symbolType = kSymbolFunction;
    function->functionType = kFuncSin;
    function->argumentCount = 1;
    ZCalcSymbolContainer::DestroySymbol(function);

    ZCalcNodeHelper::FreeCalcNode(shared);
    ZCalcSymbolContainer::DestroySymbol(other);
    ZCalcSymbolContainer::FreeSymbolData(nullptr);
    ZCalcSymbolContainer::DestroySymbol(nullptr);
}

TEST(CalcSymbolTable, ClearingFreesSymbolsThatLinkToEachOther)
{
    // Held symbols linked round a ring, each to the next: whatever order the
    // table frees them in, the last one freed links to one already gone. A
    // held symbol linked both ways with a symbol of another table still has
    // that symbol's link cleared.
    struct Case
    {
        const char* text;
        int ringLength;
    };
    const Case cases[] = {
        { "linked to itself", 1 },
        { "two linked both ways", 2 },
        { "three linked one way round", 3 },
        { "eight linked one way round", 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZCalcSymbolContainer table;
        bool created = false;
        std::vector<symbol*> ring;
        for (int i = 0; i < c.ringLength; ++i)
            ring.push_back(table.Lookup(("s" + std::to_string(i)).c_str(), true, created));
        for (int i = 0; i < c.ringLength; ++i)
            ring[static_cast<size_t>(i)]->counterpart = ring[static_cast<size_t>((i + 1) % c.ringLength)];
        symbol* local = table.Lookup("t", true, created);
        symbol* outside = ZCalcSymbolContainer::CreateSymbol("[t]");
        local->counterpart = outside;
        outside->counterpart = local;

        table.ClearSymbols();
        EXPECT_EQ(table.GetNumSymbols(), 0);
        EXPECT_EQ(table.Lookup("s0"), nullptr);
        EXPECT_EQ(table.Lookup("t"), nullptr);
        EXPECT_EQ(table.NextSymbol(nullptr), nullptr);
        EXPECT_EQ(outside->counterpart, nullptr);
        EXPECT_STREQ(outside->name, "[t]");
        ZCalcSymbolContainer::DestroySymbol(outside);

        // The cleared table takes new symbols again.
        symbol* again = table.Lookup("s0", true, created);
        EXPECT_TRUE(created);
        EXPECT_EQ(table.Lookup("s0"), again);
        EXPECT_EQ(table.GetNumSymbols(), 1);
    }
}

TEST(CalcSymbolTable, ListSymbolsPrintsUpToTheLimit)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* a = table.Lookup("a", true, created);
    a->symbolType = kSymbolCalculation;
    a->value = 1.5;
    symbol* b = table.Lookup("b", true, created);
    ZCalcNodeHelper::AddSymbolDependency(a, b);
    symbol* sinF = table.Lookup("sin", true, created);
    sinF->symbolType = kSymbolFunction;
    sinF->functionType = kFuncSin;
    sinF->argumentCount = 1;

    testing::internal::CaptureStdout();
    EXPECT_EQ(table.ListSymbols(0), 3);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Inside listSymbols; find up to 3 symbols\n", 0), 0u);
    EXPECT_NE(printed.find(": a ( stype = 9, ftype = 0, value = 1.500000 ) ref:b \n"), std::string::npos);
    EXPECT_NE(printed.find(": sin ( stype = 12, ftype = 11, value = 0.000000 ) ref:\n"), std::string::npos);
    EXPECT_NE(printed.find("  0: "), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_EQ(table.ListSymbols(2), 2);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Inside listSymbols; find up to 2 symbols\n", 0), 0u);
}

} // namespace CalcSymbolTableTestNs
