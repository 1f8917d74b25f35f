#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CalcSymbolArrayTestNs {

using namespace ZCalcParserLib;

ExperimentUID ArraySourceUid(int n)
{
    return ExperimentUID(QUuid(static_cast<uint>(n), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

// Symbols that the test owns and frees at its end (unless a case frees them).
class OwnedSymbols
{
public:
    ~OwnedSymbols()
    {
        for (symbol* sym : mSymbols)
            ZCalcSymbolContainer::DestroySymbol(sym);
    }

    symbol* Make(const char* name, SymbolType type = kSymbolCalculation)
    {
        symbol* sym = ZCalcSymbolContainer::CreateSymbol(name);
        sym->symbolType = type;
        mSymbols.push_back(sym);
        return sym;
    }

    // The caller frees sym from now on.
    void Release(symbol* sym)
    {
        for (auto it = mSymbols.begin(); it != mSymbols.end(); ++it) {
            if (*it == sym) {
                mSymbols.erase(it);
                return;
            }
        }
    }

private:
    std::vector<symbol*> mSymbols;
};

std::string Names(const ZCalcSymbolArray& symbols)
{
    std::string text;
    for (int i = 0; i < symbols.GetSymbolCount(); ++i) {
        if (!text.empty())
            text += ' ';
        text += symbols[i] != nullptr ? symbols[i]->name : "<null>";
    }
    return text;
}

ZCalcSymbolArray ArrayOf(std::initializer_list<symbol*> symbols)
{
    ZCalcSymbolArray array;
    for (symbol* sym : symbols)
        array.AddSymbol(sym);
    return array;
}

TEST(CalcSymbolArray, AddingAndPrependingKeepOneElementPerRecord)
{
    OwnedSymbols owned;
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    symbol* c = owned.Make("c");
    symbol* twin = owned.Make("a"); // same name, another record

    ZCalcSymbolArray symbols;
    EXPECT_TRUE(symbols.IsEmpty());
    EXPECT_TRUE(symbols.AddSymbol(a));
    EXPECT_TRUE(symbols.AddSymbol(b));
    EXPECT_TRUE(symbols.AddSymbol(a));
    EXPECT_TRUE(symbols.PrependSymbol(c));
    EXPECT_TRUE(symbols.PrependSymbol(b));
    EXPECT_TRUE(symbols.AddSymbol(twin));
    EXPECT_EQ(Names(symbols), "c a b a");
    EXPECT_EQ(symbols.GetSymbolCount(), 4);
    EXPECT_FALSE(symbols.IsEmpty());
    EXPECT_EQ(symbols[3], twin);
    EXPECT_EQ(symbols[4], nullptr);
    EXPECT_EQ(symbols[-1], nullptr);
    EXPECT_TRUE(symbols.ContainsSymbol(twin));

    symbols.ClearSymbols();
    EXPECT_TRUE(symbols.IsEmpty());
    EXPECT_EQ(std::string(a->name), "a"); // cleared, not freed
}

TEST(CalcSymbolArray, ReplaceRemovesTheOldSymbolWhenTheNewOneIsHeld)
{
    OwnedSymbols owned;
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    symbol* c = owned.Make("c");
    symbol* d = owned.Make("d");

    struct Case
    {
        const char* what;
        symbol* oldSymbol;
        symbol* newSymbol;
        bool result;
        const char* after;
    };
    const Case cases[] = {
        { "replaced in place", b, d, true, "a d c" },
        { "new held: old removed", a, c, true, "b c" },
        { "new held, old absent", d, c, false, "a b c" },
        { "old absent", d, d, false, "a b c" },
        { "same symbol", b, b, true, "a c" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ZCalcSymbolArray symbols = ArrayOf({ a, b, c });
        EXPECT_EQ(symbols.ReplaceSymbol(k.oldSymbol, k.newSymbol), k.result);
        EXPECT_EQ(Names(symbols), k.after);
    }
}

TEST(CalcSymbolArray, RemovingByRecordNameAndRange)
{
    OwnedSymbols owned;
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    symbol* c = owned.Make("c");
    symbol* d = owned.Make("d");
    symbol* twin = owned.Make("b");

    ZCalcSymbolArray symbols = ArrayOf({ a, b, c, twin });
    EXPECT_TRUE(symbols.RemoveSymbol(c));
    EXPECT_FALSE(symbols.RemoveSymbol(c));
    EXPECT_FALSE(symbols.RemoveSymbol(d));
    EXPECT_TRUE(symbols.RemoveNamedSymbol("b"));
    EXPECT_EQ(symbols[1], twin); // the first of the name went
    EXPECT_FALSE(symbols.RemoveNamedSymbol("B"));
    EXPECT_FALSE(symbols.RemoveNamedSymbol(nullptr));
    EXPECT_EQ(Names(symbols), "a b");

    struct Case
    {
        int start;
        int count;
        const char* after;
    };
    const Case cases[] = {
        { 1, 2, "a d" },
        { 0, 4, "" },
        { 3, 1, "a b c" },
        { 2, 2, "a b" },
        { 4, 0, "a b c d" },
        { -1, 2, "a b c d" },
        { 1, -1, "a b c d" },
        { 3, 2, "a b c d" },
        { 1, 2147483647, "a b c d" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + "," + std::to_string(k.count));
        ZCalcSymbolArray range = ArrayOf({ a, b, c, d });
        range.RemoveSymbols(k.start, k.count);
        EXPECT_EQ(Names(range), k.after);
    }
}

TEST(CalcSymbolArray, FindingByKindTakesAnyMultiValueKindForData)
{
    OwnedSymbols owned;
    symbol* value = owned.Make("v", kSymbolValue);
    symbol* userEntered = owned.Make("u", kSymbolUserEntered);
    symbol* sensor = owned.Make("s", kSymbolSensorMeasurement);
    symbol* parameter = owned.Make("p", kSymbolParameter);

    ZCalcSymbolArray symbols = ArrayOf({ value, userEntered, sensor, parameter });
    EXPECT_EQ(symbols.FindSymbolByType(kSymbolData), userEntered);
    EXPECT_EQ(symbols.FindSymbolByType(kSymbolSensorMeasurement), sensor);
    EXPECT_EQ(symbols.FindSymbolByType(kSymbolParameter), parameter);
    EXPECT_EQ(symbols.FindSymbolByType(kSymbolModelRange), nullptr);

    ZCalcSymbolArray singles = ArrayOf({ value, parameter });
    EXPECT_EQ(singles.FindSymbolByType(kSymbolData), nullptr);
}

TEST(CalcSymbolArray, ListsAreMatchedAndGeneratedInArrayOrder)
{
    OwnedSymbols owned;
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    symbol* c = owned.Make("c");
    ZCalcSymbolArray symbols = ArrayOf({ a, b, c });

    symlist* list = symbols.GenerateSymbolList();
    std::string order;
    for (symlist* cell = list; cell != nullptr; cell = cell->next)
        order += cell->sym->name;
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(symbols.MatchesSymbolList(list));
    ZCalcNodeHelper::DestroySymbolList(list);

    ZCalcSymbolArray empty;
    EXPECT_EQ(empty.GenerateSymbolList(), nullptr);
    EXPECT_TRUE(empty.MatchesSymbolList(nullptr));
    EXPECT_FALSE(symbols.MatchesSymbolList(nullptr));

    struct Case
    {
        const char* what;
        std::vector<symbol*> list;
        bool matches;
    };
    const Case cases[] = {
        { "other order", { c, a, b }, true },
        { "one missing", { a, b }, false },
        { "duplicate counted in the length", { a, b, c, c }, false },
        { "stranger", { a, b, owned.Make("x") }, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A hand-built list may hold a symbol twice, which an array cannot.
        symlist* cells = nullptr;
        for (auto it = k.list.rbegin(); it != k.list.rend(); ++it)
            cells = new symlist { *it, cells };
        EXPECT_EQ(symbols.MatchesSymbolList(cells), k.matches);
        ZCalcNodeHelper::DestroySymbolList(cells);
    }

    // Only the list's symbols are looked for: [a, a] matches [a, b] (same
    // length) but not [a].
    symlist second { a, nullptr };
    symlist twice { a, &second };
    EXPECT_TRUE(ArrayOf({ a, b }).MatchesSymbolList(&twice));
    EXPECT_FALSE(ArrayOf({ a }).MatchesSymbolList(&twice));
}

TEST(CalcSymbolArray, CopyStartsEmptyWhileAssignmentAppends)
{
    OwnedSymbols owned;
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    const ZCalcSymbolArray source = ArrayOf({ a, b });

    ZCalcSymbolArray copy(source);
    EXPECT_EQ(Names(copy), "a b");

    ZCalcSymbolArray target = ArrayOf({ b });
    target = source;
    EXPECT_EQ(Names(target), "b a b"); // kept and not deduplicated

    target.ClearSymbols();
    target = source;
    EXPECT_EQ(Names(target), "a b");

    ZCalcSymbolArray& self = target;
    target = self;
    EXPECT_EQ(Names(target), "a b");
}

TEST(CalcSymbolArray, DeleteAllSymbolsFreesEachListedSymbolOnce)
{
    OwnedSymbols owned;
    symbol* survivor = owned.Make("survivor");

    // A data-source symbol shares its calculation's tree: the tree survives.
    ASTNode* sharedTree = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    symbol* dataSourceSymbol = ZCalcSymbolContainer::CreateSymbol("[source]");
    dataSourceSymbol->symbolType = kSymbolValue;
    dataSourceSymbol->isDataSourceSymbol = 1;
    dataSourceSymbol->definition = sharedTree;
    dataSourceSymbol->counterpart = survivor;
    survivor->counterpart = dataSourceSymbol;
    ZCalcNodeHelper::AddSymbolDependency(dataSourceSymbol, survivor);

    symbol* function = ZCalcSymbolContainer::CreateSymbol("f");
    function->symbolType = kSymbolUserFunction;
    function->definition = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    symbol* measurement = ZCalcSymbolContainer::CreateSymbol("m");
    measurement->symbolType = kSymbolSensorMeasurement;
    ZCalcNodeHelper::AddSymbolDependency(measurement, survivor);

    ZCalcSymbolArray symbols = ArrayOf({ dataSourceSymbol, function, measurement });
    ZCalcSymbolArray again = ArrayOf({ measurement });
    symbols = again; // now lists measurement twice
    ASSERT_EQ(symbols.GetSymbolCount(), 4);

    symbols.DeleteAllSymbols();
    EXPECT_TRUE(symbols.IsEmpty());
    EXPECT_EQ(survivor->counterpart, nullptr);
    EXPECT_EQ(sharedTree->nodeType, kNodeNumber);
    ZCalcNodeHelper::RecFreeCalcNode(sharedTree);
}

TEST(CalcSymbolArray, DependenciesOfATreeGoIntoTheArray)
{
    OwnedSymbols owned;
    symbol* owner = owned.Make("owner");
    symbol* x = owned.Make("x");
    symbol* y = owned.Make("y");

    auto reference = [](symbol* sym) {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
        node->left.sym = sym;
        return node;
    };
    ASTNode* sum = ZCalcNodeHelper::NewCalcNode(kNodeAdd, nullptr);
    sum->left.node = reference(y);
    ASTNode* product = ZCalcNodeHelper::NewCalcNode(kNodeMultiply, nullptr);
    product->left.node = reference(x);
    product->right.node = reference(y);
    sum->right.node = product;
    ASTNode* assignment = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
    assignment->left.sym = owner;
    assignment->right.node = sum;

    ZCalcSymbolArray symbols = ArrayOf({ x });
    EXPECT_TRUE(ZCalcNodeHelper::FindSymbolDependencies(owner, assignment, symbols));
    EXPECT_EQ(Names(symbols), "x y"); // x kept once, the target not collected
    EXPECT_TRUE(ZCalcNodeHelper::FindSymbolDependencies(owner, nullptr, symbols));
    EXPECT_EQ(symbols.GetSymbolCount(), 2);
    ZCalcNodeHelper::RecFreeCalcNode(assignment);
}

TEST(CalcSymbolArray, ArrayDependsOnASymbolThroughItsMembers)
{
    OwnedSymbols owned;
    // a uses b, b uses c; d and e use each other; the data-source symbol
    // stands for f, whose uses are its counterpart's.
    symbol* a = owned.Make("a");
    symbol* b = owned.Make("b");
    symbol* c = owned.Make("c");
    symbol* d = owned.Make("d");
    symbol* e = owned.Make("e");
    symbol* f = owned.Make("f");
    symbol* g = owned.Make("g");
    symbol* source = owned.Make("[f]", kSymbolSensorMeasurement);
    symbol* sameSource = owned.Make("[c]", kSymbolSensorMeasurement);
    source->isDataSourceSymbol = 1;
    source->counterpart = f;
    f->counterpart = source;
    c->dataSourceId = ArraySourceUid(3);
    sameSource->dataSourceId = ArraySourceUid(3);
    ZCalcNodeHelper::AddSymbolDependency(a, b);
    ZCalcNodeHelper::AddSymbolDependency(b, c);
    ZCalcNodeHelper::AddSymbolDependency(d, e);
    ZCalcNodeHelper::AddSymbolDependency(e, d);
    ZCalcNodeHelper::AddSymbolDependency(g, source);
    ZCalcNodeHelper::AddSymbolDependency(f, b);

    struct Case
    {
        const char* what;
        std::vector<symbol*> members;
        symbol* sym;
        bool directOnly;
        bool depends;
    };
    const Case cases[] = {
        { "member itself", { d, c }, c, true, true },
        { "through two lists", { d, a }, c, false, true },
        { "direct only", { d, a }, c, true, false },
        { "directOnly asks only for membership", { a }, b, true, false },
        { "cycle without it", { d, e }, c, false, false },
        { "through a data-source symbol's counterpart", { d, g }, c, false, true },
        { "same data source", { sameSource, d }, c, false, false },
        { "uses the same data source", { a }, sameSource, false, true },
        { "empty array", {}, c, false, false },
        { "null symbol", { a }, nullptr, false, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ZCalcSymbolArray symbols;
        for (symbol* member : k.members)
            symbols.AddSymbol(member);
        EXPECT_EQ(ZCalcNodeHelper::SymbolArrayDependsOnSymbol(&symbols, k.sym, k.directOnly), k.depends);
    }
    EXPECT_FALSE(ZCalcNodeHelper::SymbolArrayDependsOnSymbol(nullptr, c, false));
}

} // namespace CalcSymbolArrayTestNs
