#include "calculator/scope/ZCalcSymbolDependencyMap.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"

#include <QPair>
#include <QSet>

#include <algorithm>

namespace ZCalcSymbolDependencyMapNs {

bool IsAssignment(const symbol* sym)
{
    return sym->symbolType != ZCalcParserLib::kSymbolFunction && sym->definition != nullptr
        && sym->definition->nodeType == ZCalcParserLib::kNodeAssignment;
}

// What reading d brings in besides d: an assignment's own dependencies, or
// the calculation that feeds a data source.
template<typename F> void ForEachExpansion(symbol* d, F&& f)
{
    // A built-in function keeps other data in the definition and dependency
    // fields.
    if (d == nullptr || d->symbolType == ZCalcParserLib::kSymbolFunction)
        return;
    if (d->definition != nullptr && d->definition->nodeType == ZCalcParserLib::kNodeAssignment) {
        for (symlist* cell = d->dependencies; cell != nullptr; cell = cell->next) {
            if (cell->sym != nullptr)
                f(cell->sym);
        }
    } else if (d->scope == ZCalcParserLib::kScopeRepository && d->counterpart != nullptr) {
        f(d->counterpart);
    }
}

bool CanHoldElement(const symbol* sym)
{
    return sym != nullptr && sym->symbolType != ZCalcParserLib::kSymbolFunction
        && sym->symbolType != ZCalcParserLib::kSymbolUserFunction && sym->dependencies != nullptr;
}

// Marks in a trace; no symbol lives at these addresses.
constexpr quintptr kTraceEnd = 1;
constexpr quintptr kTraceNoElement = 2;
constexpr quintptr kTraceElement = 3;
constexpr quintptr kTraceAssignment = 4;
constexpr quintptr kTraceSource = 5;
constexpr quintptr kTraceFunction = 6;
constexpr quintptr kTraceSkip = 7;

// Which branch of ForEachExpansion a symbol takes.
quintptr ExpansionKind(const symbol* d)
{
    if (d->symbolType == ZCalcParserLib::kSymbolFunction)
        return kTraceFunction;
    if (IsAssignment(d))
        return kTraceAssignment;
    if (d->scope == ZCalcParserLib::kScopeRepository && d->counterpart != nullptr)
        return kTraceSource;
    return kTraceElement;
}

} // namespace ZCalcSymbolDependencyMapNs

// The symbols reachable from the elements, with the expansion edges in both
// directions and each element's direct dependencies as node numbers.
struct ZCalcSymbolDependencyMap::Graph
{
    QHash<symbol*, int> ids;
    QVector<symbol*> nodes;
    QVector<int> succStart { 0 };
    QVector<int> succ;
    QVector<int> predStart;
    QVector<int> pred;
    QVector<int> direct; // node of each entry of the map's direct list

    int Add(symbol* sym)
    {
        auto it = ids.find(sym);
        if (it != ids.end())
            return it.value();
        ids.insert(sym, nodes.size());
        nodes.append(sym);
        return nodes.size() - 1;
    }

    int Id(symbol* sym) const { return ids.value(sym, -1); }

    // Every root, what it reads and everything reached from there.
    void Build(const QVector<symbol*>& roots)
    {
        ids.reserve(2 * roots.size());
        nodes.reserve(2 * roots.size());
        for (symbol* root : roots) {
            Add(root);
            for (symlist* cell = root->dependencies; cell != nullptr; cell = cell->next) {
                if (cell->sym != nullptr)
                    Add(cell->sym);
            }
        }
        for (int i = 0; i < nodes.size(); ++i) {
            ZCalcSymbolDependencyMapNs::ForEachExpansion(nodes[i], [&](symbol* s) { succ.append(Add(s)); });
            succStart.append(succ.size());
        }
        const int n = nodes.size();
        predStart.fill(0, n + 1);
        for (int s : qAsConst(succ))
            ++predStart[s + 1];
        for (int i = 0; i < n; ++i)
            predStart[i + 1] += predStart[i];
        pred.resize(succ.size());
        QVector<int> fill = predStart;
        for (int v = 0; v < n; ++v) {
            for (int e = succStart[v]; e < succStart[v + 1]; ++e)
                pred[fill[succ[e]]++] = v;
        }
    }

    // Strongly connected components (Tarjan, without recursion): the size
    // of each node's component.
    QVector<int> ComponentSizes() const
    {
        const int n = nodes.size();
        QVector<int> index(n, -1);
        QVector<int> low(n, 0);
        QVector<char> onStack(n, 0);
        QVector<int> component(n, -1);
        QVector<int> sizes;
        QVector<int> stack;
        QVector<QPair<int, int>> calls; // node, next edge
        int counter = 0;
        for (int root = 0; root < n; ++root) {
            if (index[root] >= 0)
                continue;
            calls.append({ root, succStart[root] });
            index[root] = low[root] = counter++;
            stack.append(root);
            onStack[root] = 1;
            while (!calls.isEmpty()) {
                const int v = calls.last().first;
                int& edge = calls.last().second;
                if (edge < succStart[v + 1]) {
                    const int w = succ[edge++];
                    if (index[w] < 0) {
                        index[w] = low[w] = counter++;
                        stack.append(w);
                        onStack[w] = 1;
                        calls.append({ w, succStart[w] });
                    } else if (onStack[w]) {
                        low[v] = std::min(low[v], index[w]);
                    }
                    continue;
                }
                calls.removeLast();
                if (!calls.isEmpty()) {
                    const int parent = calls.last().first;
                    low[parent] = std::min(low[parent], low[v]);
                }
                if (low[v] != index[v])
                    continue;
                const int id = sizes.size();
                int size = 0;
                int w = -1;
                do {
                    w = stack.takeLast();
                    onStack[w] = 0;
                    component[w] = id;
                    ++size;
                } while (w != v);
                sizes.append(size);
            }
        }
        QVector<int> result(n);
        for (int v = 0; v < n; ++v)
            result[v] = sizes[component[v]];
        return result;
    }

    // Flags the nodes that reach one of the flagged ones, walking the edges
    // backwards.
    void SpreadBackwards(QVector<char>& flags, QVector<int> queue) const
    {
        for (int i = 0; i < queue.size(); ++i) {
            const int v = queue[i];
            for (int e = predStart[v]; e < predStart[v + 1]; ++e) {
                const int u = pred[e];
                if (!flags[u]) {
                    flags[u] = 1;
                    queue.append(u);
                }
            }
        }
    }
};

// Records the values put, or checks them against a recorded trace.
class ZCalcSymbolDependencyMap::Trace
{
public:
    explicit Trace(QVector<quintptr>* record)
        : mRecord(record)
    { }
    explicit Trace(const QVector<quintptr>& check)
        : mCheck(&check)
    { }
    bool Put(quintptr value)
    {
        if (mRecord != nullptr) {
            mRecord->append(value);
            return true;
        }
        return mNext < mCheck->size() && (*mCheck)[mNext++] == value;
    }
    bool Put(const symbol* sym) { return Put(reinterpret_cast<quintptr>(sym)); }
    // Records a skip, or whether the recorded trace has one here.
    bool Skipped(bool skip)
    {
        if (mRecord != nullptr) {
            if (skip)
                mRecord->append(ZCalcSymbolDependencyMapNs::kTraceSkip);
            return skip;
        }
        if (mNext < mCheck->size() && (*mCheck)[mNext] == ZCalcSymbolDependencyMapNs::kTraceSkip) {
            ++mNext;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return mRecord != nullptr || mNext == mCheck->size(); }

private:
    QVector<quintptr>* mRecord = nullptr;
    const QVector<quintptr>* mCheck = nullptr;
    int mNext = 0;
};

ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement::ZCalcSymbolDependencyElement(
    const ZCalcSymbolDependencyElement& other)
    : sym(other.sym)
    , directDependencies(other.directDependencies)
    , indirectDependencies(other.indirectDependencies)
    , circular(other.circular)
    , directSet(other.directSet)
    , indirectSet(other.indirectSet)
{ }

ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement&
ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement::operator=(const ZCalcSymbolDependencyElement& other)
{
    if (this == &other)
        return *this;
    sym = other.sym;
    directDependencies.ClearSymbols();
    directDependencies = other.directDependencies;
    indirectDependencies.ClearSymbols();
    indirectDependencies = other.indirectDependencies;
    requestsEvaluation = false;
    circular = other.circular;
    directSet = other.directSet;
    indirectSet = other.indirectSet;
    return *this;
}

ZCalcSymbolDependencyMap::ZCalcSymbolDependencyMap() = default;

ZCalcSymbolDependencyMap::ZCalcSymbolDependencyMap(ZCalcSymbolContainer* symbols, bool excludeCircular)
{
    AddDependencies(symbols, excludeCircular);
}

ZCalcSymbolDependencyMap::~ZCalcSymbolDependencyMap()
{
    ClearDependencies();
}

void ZCalcSymbolDependencyMap::AddDependencies(ZCalcSymbolContainer* symbols, bool excludeCircular)
{
    if (symbols == nullptr)
        return;
    QVector<symbol*> roots = mSymbols;
    const int held = roots.size();
    // Only a map built in one go from a table can tell whether it is current.
    const bool traced = held == 0 && mTrace.isEmpty();
    mTrace.clear();
    mWaveOrders.clear();
    for (symbol* sym = symbols->NextSymbol(nullptr); sym != nullptr; sym = symbols->NextSymbol(sym)) {
        if (ZCalcSymbolDependencyMapNs::CanHoldElement(sym) && IndexOf(sym) < 0)
            roots.append(sym);
    }
    if (traced) {
        Trace trace(&mTrace);
        TraceTable(symbols, trace);
    }
    if (roots.size() == held)
        return;

    // One graph over the held elements and the candidates answers both the
    // cycle test here and the later questions about this map.
    auto graph = std::make_unique<Graph>();
    graph->Build(roots);
    const QVector<int> componentSizes = graph->ComponentSizes();
    mIndex.reserve(roots.size());

    for (int r = held; r < roots.size(); ++r) {
        symbol* sym = roots[r];
        const int start = mDirect.size();
        const int count = AppendDirect(sym);
        const auto direct = mDirect.cbegin() + start;
        bool circular = std::find(direct, direct + count, sym) != direct + count;
        if (!circular) {
            const int id = graph->Id(sym);
            if (ZCalcSymbolDependencyMapNs::IsAssignment(sym)) {
                // What it reads is what it expands to: it reaches itself
                // exactly when it sits in a cycle.
                circular = componentSizes[id] > 1;
            } else {
                QVector<char> flags(graph->nodes.size(), 0);
                flags[id] = 1;
                graph->SpreadBackwards(flags, { id });
                for (int k = 0; k < count && !circular; ++k)
                    circular = flags[graph->Id(mDirect[start + k])] != 0;
            }
        }
        if (circular && excludeCircular) {
            mDirect.resize(start);
            continue;
        }
        AppendElement(sym, circular);
    }

    graph->direct.reserve(mDirect.size());
    for (symbol* d : qAsConst(mDirect))
        graph->direct.append(graph->Id(d));
    if (traced) {
        // An assignment of the table expands to the list traced with it.
        QVector<char> tableAssignments(graph->nodes.size(), 0);
        for (symbol* root : qAsConst(roots)) {
            if (ZCalcSymbolDependencyMapNs::IsAssignment(root))
                tableAssignments[graph->Id(root)] = 1;
        }
        Trace trace(&mTrace);
        TraceNodes(graph->nodes, &tableAssignments, trace);
    }
    mGraph = std::move(graph);
}

bool ZCalcSymbolDependencyMap::TraceTable(ZCalcSymbolContainer* symbols, Trace& trace)
{
    using namespace ZCalcSymbolDependencyMapNs;
    for (symbol* sym = symbols->NextSymbol(nullptr); sym != nullptr; sym = symbols->NextSymbol(sym)) {
        if (!trace.Put(sym))
            return false;
        if (!CanHoldElement(sym)) {
            if (!trace.Put(kTraceNoElement))
                return false;
            continue;
        }
        if (!trace.Put(IsAssignment(sym) ? kTraceAssignment : kTraceElement))
            return false;
        for (symlist* cell = sym->dependencies; cell != nullptr; cell = cell->next) {
            if (cell->sym != nullptr && !trace.Put(cell->sym))
                return false;
        }
        if (!trace.Put(kTraceEnd))
            return false;
    }
    return trace.Put(kTraceEnd);
}

bool ZCalcSymbolDependencyMap::TraceNodes(
    const QVector<symbol*>& nodes, const QVector<char>* skip, Trace& trace)
{
    // Each node after the elements' own was reached from an earlier one, so
    // a node is read only once what leads to it has been found unchanged.
    using namespace ZCalcSymbolDependencyMapNs;
    for (int i = 0; i < nodes.size(); ++i) {
        if (trace.Skipped(skip != nullptr && (*skip)[i] != 0))
            continue;
        symbol* node = nodes[i];
        if (!trace.Put(ExpansionKind(node)))
            return false;
        bool same = true;
        ForEachExpansion(node, [&](symbol* s) { same = same && trace.Put(s); });
        if (!same || !trace.Put(kTraceEnd))
            return false;
    }
    return true;
}

bool ZCalcSymbolDependencyMap::IsCurrent(ZCalcSymbolContainer* symbols) const
{
    if (symbols == nullptr || mTrace.isEmpty())
        return false;
    Trace trace(mTrace);
    if (!TraceTable(symbols, trace))
        return false;
    if (mGraph && !TraceNodes(mGraph->nodes, nullptr, trace))
        return false;
    return trace.AtEnd();
}

void ZCalcSymbolDependencyMap::AddDependency(symbol* sym, bool excludeCircular)
{
    if (!ZCalcSymbolDependencyMapNs::CanHoldElement(sym) || IndexOf(sym) >= 0)
        return;
    mTrace.clear();
    mWaveOrders.clear();
    const int start = mDirect.size();
    const QVector<symbol*> direct = mDirect.mid(start, AppendDirect(sym));
    bool circular = direct.contains(sym);
    if (!circular) {
        // Whether anything it reads leads back to it.
        QSet<symbol*> seen(direct.cbegin(), direct.cend());
        QVector<symbol*> queue = direct;
        for (int i = 0; i < queue.size() && !circular; ++i) {
            ZCalcSymbolDependencyMapNs::ForEachExpansion(queue[i], [&](symbol* s) {
                if (s == sym)
                    circular = true;
                if (!seen.contains(s)) {
                    seen.insert(s);
                    queue.append(s);
                }
            });
        }
    }
    if (circular && excludeCircular) {
        mDirect.resize(start);
        return;
    }
    AppendElement(sym, circular);
    mGraph.reset();
}

int ZCalcSymbolDependencyMap::AppendDirect(const symbol* sym)
{
    const int start = mDirect.size();
    QSet<symbol*> seen; // only for long lists
    for (symlist* cell = sym->dependencies; cell != nullptr; cell = cell->next) {
        symbol* d = cell->sym;
        if (d == nullptr)
            continue;
        const int count = mDirect.size() - start;
        if (count < 16) {
            if (std::find(mDirect.cbegin() + start, mDirect.cend(), d) != mDirect.cend())
                continue;
        } else {
            if (seen.isEmpty())
                seen = QSet<symbol*>(mDirect.cbegin() + start, mDirect.cend());
            if (seen.contains(d))
                continue;
            seen.insert(d);
        }
        mDirect.append(d);
    }
    return mDirect.size() - start;
}

void ZCalcSymbolDependencyMap::AppendElement(symbol* sym, bool circular)
{
    mIndex.insert(sym, mSymbols.size());
    mSymbols.append(sym);
    mCircular.append(circular ? 1 : 0);
    mRequests.append(0);
    mDirectStart.append(mDirect.size());
    mFilled.append(nullptr);
}

const ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement* ZCalcSymbolDependencyMap::Filled(
    int index) const
{
    if (index < 0 || index >= mSymbols.size())
        return nullptr;
    if (mFilled[index] != nullptr)
        return mFilled[index];
    auto element = std::make_unique<ZCalcSymbolDependencyElement>();
    symbol* sym = mSymbols[index];
    element->sym = sym;
    element->circular = mCircular[index] != 0;
    element->requestsEvaluation = mRequests[index] != 0;
    const QVector<symbol*> directList = mDirect.mid(mDirectStart[index], DirectCount(index));
    element->directDependencies.AppendDistinctSymbols(directList);
    QSet<symbol*>& direct = element->directSet;
    QSet<symbol*>& indirect = element->indirectSet;
    direct = QSet<symbol*>(directList.cbegin(), directList.cend());
    if (!direct.contains(sym)) {
        // The walk of the element's reach in breadth order; for a symbol
        // that reaches itself it stops where the walk first comes back to
        // it.
        QVector<symbol*> order;
        auto add = [&](symbol* s) {
            if (direct.contains(s) || indirect.contains(s))
                return;
            indirect.insert(s);
            order.append(s);
        };
        for (symbol* d : directList)
            ZCalcSymbolDependencyMapNs::ForEachExpansion(d, add);
        for (int i = 0; i < order.size(); ++i) {
            if (indirect.contains(sym))
                break;
            ZCalcSymbolDependencyMapNs::ForEachExpansion(order[i], add);
        }
        element->indirectDependencies.AppendDistinctSymbols(order);
    }
    mFilled[index] = element.release();
    return mFilled[index];
}

const ZCalcSymbolDependencyMap::Graph& ZCalcSymbolDependencyMap::EnsureGraph() const
{
    if (!mGraph) {
        auto graph = std::make_unique<Graph>();
        graph->Build(mSymbols);
        graph->direct.reserve(mDirect.size());
        for (symbol* d : qAsConst(mDirect))
            graph->direct.append(graph->Id(d));
        mGraph = std::move(graph);
    }
    return *mGraph;
}

QVector<char> ZCalcSymbolDependencyMap::ReachersOf(const ZCalcSymbolArray& targets) const
{
    const Graph& graph = EnsureGraph();
    QVector<char> flags(graph.nodes.size(), 0);
    QVector<int> queue;
    for (int i = 0; i < targets.GetSymbolCount(); ++i) {
        const int id = targets[i] != nullptr ? graph.Id(targets[i]) : -1;
        if (id >= 0 && !flags[id]) {
            flags[id] = 1;
            queue.append(id);
        }
    }
    graph.SpreadBackwards(flags, queue);
    return flags;
}

QVector<char> ZCalcSymbolDependencyMap::ReachersOf(symbol* target) const
{
    const Graph& graph = EnsureGraph();
    QVector<char> flags(graph.nodes.size(), 0);
    const int id = target != nullptr ? graph.Id(target) : -1;
    if (id >= 0) {
        flags[id] = 1;
        graph.SpreadBackwards(flags, { id });
    }
    return flags;
}

bool ZCalcSymbolDependencyMap::ReadsAny(int index, const QVector<char>& reachers) const
{
    const Graph& graph = EnsureGraph();
    for (int e = mDirectStart[index]; e < mDirectStart[index + 1]; ++e) {
        if (reachers[graph.direct[e]])
            return true;
    }
    return false;
}

bool ZCalcSymbolDependencyMap::ContainsDependency(symbol* sym, bool requestEvaluation)
{
    const int index = IndexOf(sym);
    if (index < 0)
        return false;
    if (requestEvaluation) {
        mRequests[index] = 1;
        if (mFilled[index] != nullptr)
            mFilled[index]->requestsEvaluation = true;
    }
    return true;
}

void ZCalcSymbolDependencyMap::ClearDependencies()
{
    qDeleteAll(mFilled);
    mFilled.clear();
    mSymbols.clear();
    mCircular.clear();
    mRequests.clear();
    mDirectStart = { 0 };
    mDirect.clear();
    mIndex.clear();
    mGraph.reset();
    mTrace.clear();
    mWaveOrders.clear();
}

int ZCalcSymbolDependencyMap::GetDependencyCount() const
{
    return mSymbols.size();
}

const ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement* ZCalcSymbolDependencyMap::GetElement(
    int index) const
{
    return Filled(index);
}

symbol* ZCalcSymbolDependencyMap::GetDependencySymbol(int index) const
{
    return index >= 0 && index < mSymbols.size() ? mSymbols[index] : nullptr;
}

bool ZCalcSymbolDependencyMap::SymbolRequestsEvaluation(int index) const
{
    return index >= 0 && index < mSymbols.size() && mRequests[index] != 0;
}

bool ZCalcSymbolDependencyMap::IsCircular(int index) const
{
    return index >= 0 && index < mSymbols.size() && mCircular[index] != 0;
}

bool ZCalcSymbolDependencyMap::OwnsDependencyOnSymbol(int index, symbol* sym, bool& notSole) const
{
    notSole = false;
    const ZCalcSymbolDependencyElement* element = Filled(index);
    if (element == nullptr)
        return false;
    if (element->directSet.contains(sym)) {
        notSole = element->directDependencies.GetSymbolCount() > 1;
        return true;
    }
    if (element->directDependencies.IsEmpty())
        return false;
    notSole = true;
    return element->indirectSet.contains(sym);
}

bool ZCalcSymbolDependencyMap::OwnsDependenciesInSymbolArray(
    int index, const ZCalcSymbolArray& symbols, bool& partial) const
{
    partial = false;
    const ZCalcSymbolDependencyElement* element = Filled(index);
    if (element == nullptr)
        return false;
    int held = 0;
    const int count = symbols.GetSymbolCount();
    for (int i = 0; i < count; ++i) {
        if (element->directSet.contains(symbols[i]))
            ++held;
    }
    partial = held < element->directDependencies.GetSymbolCount();
    if (held > 0)
        return true;
    if (element->indirectDependencies.IsEmpty())
        return false;
    for (int i = 0; i < count; ++i) {
        if (element->indirectSet.contains(symbols[i]))
            return true;
    }
    return false;
}

bool ZCalcSymbolDependencyMap::OwnsDependenciesInSymbolArray(
    symbol* sym, const ZCalcSymbolArray& symbols, bool& partial) const
{
    const int index = IndexOf(sym);
    if (index < 0)
        return false;
    return OwnsDependenciesInSymbolArray(index, symbols, partial);
}

bool ZCalcSymbolDependencyMap::HasDependentSymbol(symbol* sym) const
{
    if (mSymbols.isEmpty())
        return false;
    const QVector<char> reachers = ReachersOf(sym);
    bool notSole = false;
    for (int i = 0; i < mSymbols.size(); ++i) {
        // An element in a cycle keeps the reach its own walk found.
        if (mCircular[i] ? OwnsDependencyOnSymbol(i, sym, notSole) : ReadsAny(i, reachers))
            return true;
    }
    return false;
}

bool ZCalcSymbolDependencyMap::FindDependentSymbols(symbol* sym, ZCalcSymbolArray& out, int& readyCount) const
{
    readyCount = 0;
    if (mSymbols.isEmpty())
        return false;
    const QVector<char> reachers = ReachersOf(sym);
    bool found = false;
    bool notSole = false;
    for (int i = 0; i < mSymbols.size(); ++i) {
        if (mCircular[i]) {
            if (!OwnsDependencyOnSymbol(i, sym, notSole))
                continue;
        } else {
            if (!ReadsAny(i, reachers))
                continue;
            notSole = DirectCount(i) > 1 || mDirect[mDirectStart[i]] != sym;
        }
        found = true;
        if (notSole) {
            out.AddSymbol(mSymbols[i]);
        } else {
            out.PrependSymbol(mSymbols[i]);
            ++readyCount;
        }
    }
    return found;
}

void ZCalcSymbolDependencyMap::ReorderSymbolsByDependencies(const ZCalcSymbolArray& done,
    const ZCalcSymbolArray& candidates, ZCalcSymbolArray& out, int& readyCount) const
{
    readyCount = 0;
    if (mSymbols.isEmpty())
        return;
    const QVector<char> reachers = ReachersOf(done);
    QSet<symbol*> doneSet;
    for (int i = 0; i < done.GetSymbolCount(); ++i)
        doneSet.insert(done[i]);
    bool partial = false;
    for (int i = 0; i < candidates.GetSymbolCount(); ++i) {
        symbol* candidate = candidates[i];
        const int index = IndexOf(candidate);
        if (index < 0)
            continue;
        if (mCircular[index]) {
            if (!OwnsDependenciesInSymbolArray(index, done, partial))
                continue;
        } else {
            if (!ReadsAny(index, reachers))
                continue;
            int held = 0;
            for (int e = mDirectStart[index]; e < mDirectStart[index + 1]; ++e)
                held += doneSet.contains(mDirect[e]) ? 1 : 0;
            partial = held < DirectCount(index);
        }
        if (partial) {
            out.AddSymbol(candidate);
        } else {
            out.PrependSymbol(candidate);
            ++readyCount;
        }
    }
}

void ZCalcSymbolDependencyMap::ShowDependencyMapDiagram(IDiagramScene*) const { }

int ZCalcSymbolDependencyMap::IndexOf(symbol* sym) const
{
    return sym != nullptr ? mIndex.value(sym, -1) : -1;
}

void ZCalcSymbolDependencyMap::EvaluateDependentsInOrder(
    symbol* changed, const std::function<void(symbol*)>& evaluate) const
{
    // A copy: evaluate may ask this map for another order.
    const QVector<symbol*> order = DependentsInOrder(changed);
    for (symbol* sym : order)
        evaluate(sym);
}

QVector<symbol*> ZCalcSymbolDependencyMap::DependentsInOrder(symbol* changed) const
{
    if (mSymbols.isEmpty())
        return {};
    auto it = mWaveOrders.constFind(changed);
    if (it == mWaveOrders.constEnd()) {
        const QVector<int> indexes = WaveOrder(changed);
        QVector<symbol*> order;
        order.reserve(indexes.size());
        for (int index : indexes)
            order.append(mSymbols[index]);
        it = mWaveOrders.insert(changed, order);
    }
    return it.value();
}

QVector<int> ZCalcSymbolDependencyMap::WaveOrder(symbol* changed) const
{
    // The waves of FindDependentSymbols and ReorderSymbolsByDependencies,
    // found without rescanning: each candidate counts its direct inputs not
    // yet done, and a wave is the candidates whose count reached zero since
    // the last one. The rest keep their order from wave to wave.
    QVector<int> order;
    if (mSymbols.isEmpty())
        return order;
    const Graph& graph = EnsureGraph();
    const QVector<char> reachers = ReachersOf(changed);
    QVector<int> candidates; // element indices, in map order
    for (int i = 0; i < mSymbols.size(); ++i) {
        bool notSole = false;
        if (mCircular[i] ? OwnsDependencyOnSymbol(i, changed, notSole) : ReadsAny(i, reachers))
            candidates.append(i);
    }
    const int count = candidates.size();
    if (count == 0)
        return order;
    order.reserve(count);

    // The candidates reading each node directly.
    QVector<int> readersStart(graph.nodes.size() + 1, 0);
    for (int p = 0; p < count; ++p) {
        const int i = candidates[p];
        for (int e = mDirectStart[i]; e < mDirectStart[i + 1]; ++e)
            ++readersStart[graph.direct[e] + 1];
    }
    for (int v = 0; v < graph.nodes.size(); ++v)
        readersStart[v + 1] += readersStart[v];
    QVector<int> readers(readersStart.last());
    QVector<int> missing(count);
    {
        QVector<int> fill = readersStart;
        for (int p = 0; p < count; ++p) {
            const int i = candidates[p];
            missing[p] = mDirectStart[i + 1] - mDirectStart[i];
            for (int e = mDirectStart[i]; e < mDirectStart[i + 1]; ++e)
                readers[fill[graph.direct[e]]++] = p;
        }
    }

    QVector<char> pending(count, 1);
    int pendingCount = count;
    int first = 0; // no pending candidate before it
    QVector<int> ready;
    QVector<int> nextReady;
    // The changed symbol can itself be a candidate when it sits in a cycle;
    // each node is settled once.
    QVector<char> settled(graph.nodes.size(), 0);
    auto settle = [&](int node, QVector<int>& into) {
        if (node < 0 || settled[node])
            return;
        settled[node] = 1;
        for (int e = readersStart[node]; e < readersStart[node + 1]; ++e) {
            const int p = readers[e];
            if (pending[p] && --missing[p] == 0)
                into.append(p);
        }
    };
    auto take = [&](int p) {
        pending[p] = 0;
        --pendingCount;
        order.append(candidates[p]);
        return mSymbols[candidates[p]];
    };
    settle(graph.Id(changed), ready);

    while (pendingCount > 0) {
        // Ready candidates go first, in reverse order of their place.
        std::sort(ready.begin(), ready.end());
        const bool last = ready.size() == pendingCount;
        nextReady.clear();
        if (!ready.isEmpty()) {
            for (int r = ready.size() - 1; r >= 0; --r) {
                symbol* sym = take(ready[r]);
                if (!last)
                    settle(graph.Id(sym), nextReady);
            }
        } else {
            // Without a ready candidate the first one goes anyway, so each
            // wave makes progress.
            while (!pending[first])
                ++first;
            settle(graph.Id(take(first)), nextReady);
        }
        if (last)
            return order;
        if (pendingCount <= 1) {
            for (int p = first; pendingCount > 0; ++p) {
                if (pending[p])
                    take(p);
            }
            return order;
        }
        ready.swap(nextReady);
    }
    return order;
}
