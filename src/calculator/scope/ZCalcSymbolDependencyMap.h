#pragma once

#include "calculator/engine/ZCalcSymbolArray.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <functional>
#include <memory>

class IDiagramScene;
class ZCalcSymbolContainer;
struct symbol;

// An index over the symbols of one scope: for each symbol, the symbols it
// reads directly and those it reaches through assignments and the
// calculations feeding data sources, and whether it reaches itself. It
// orders the dependents of a changed symbol into waves that can be evaluated
// one after the other. Never owns symbols.
//
// Only the direct edges are stored; what a symbol reaches indirectly is found
// by walking them backwards from the symbol asked about, and an element's
// indirect list is filled only when the element itself is asked for.
//
// A map built from a whole table can be kept across changes: IsCurrent
// tells whether the table still gives the same map, and the evaluation order
// found for a changed symbol is kept for the next change of it.
class ZCalcSymbolDependencyMap
{
public:
    struct ZCalcSymbolDependencyElement
    {
        ZCalcSymbolDependencyElement() = default;
        // Copies the symbol, both lists and circular; the copy has no
        // evaluation request.
        ZCalcSymbolDependencyElement(const ZCalcSymbolDependencyElement& other);
        ZCalcSymbolDependencyElement& operator=(const ZCalcSymbolDependencyElement& other);

        symbol* sym = nullptr;
        ZCalcSymbolArray directDependencies;
        ZCalcSymbolArray indirectDependencies;
        bool requestsEvaluation = false;
        bool circular = false;
        // The two lists as sets, for lookups in long chains.
        QSet<symbol*> directSet;
        QSet<symbol*> indirectSet;
    };

    ZCalcSymbolDependencyMap();
    ZCalcSymbolDependencyMap(ZCalcSymbolContainer* symbols, bool excludeCircular);
    ~ZCalcSymbolDependencyMap();
    ZCalcSymbolDependencyMap(const ZCalcSymbolDependencyMap&) = delete;
    ZCalcSymbolDependencyMap& operator=(const ZCalcSymbolDependencyMap&) = delete;

    // One element per symbol of the table, in the table's walk order.
    void AddDependencies(ZCalcSymbolContainer* symbols, bool excludeCircular);
    // Nothing for a null symbol, a function, a symbol without dependencies
    // or one already held. A symbol that reaches itself is left out with
    // excludeCircular, else kept and marked circular.
    void AddDependency(symbol* sym, bool excludeCircular);
    // Whether the symbol has an element; requestEvaluation marks it.
    bool ContainsDependency(symbol* sym, bool requestEvaluation);
    void ClearDependencies();
    // Whether AddDependencies into an empty map would now build this map
    // from symbols: the table holds the same symbols in the same order, and
    // their kinds and dependency lists, and those of everything they reach,
    // are unchanged. Reads only what the map found when it was built, and
    // costs in proportion to it. False for a map built any other way.
    bool IsCurrent(ZCalcSymbolContainer* symbols) const;

    int GetDependencyCount() const;
    symbol* GetDependencySymbol(int index) const;
    bool SymbolRequestsEvaluation(int index) const;
    bool IsCircular(int index) const;
    // The element with both lists; the indirect list is walked when the
    // element is first asked for, from the symbols as they are then.
    const ZCalcSymbolDependencyElement* GetElement(int index) const;

    // Whether element index reads sym; notSole is false when it reads sym
    // directly and nothing else.
    bool OwnsDependencyOnSymbol(int index, symbol* sym, bool& notSole) const;
    // Whether element index reads any symbol of the array; partial when a
    // direct dependency is not in it.
    bool OwnsDependenciesInSymbolArray(int index, const ZCalcSymbolArray& symbols, bool& partial) const;
    bool OwnsDependenciesInSymbolArray(symbol* sym, const ZCalcSymbolArray& symbols, bool& partial) const;
    bool HasDependentSymbol(symbol* sym) const;
    // Appends the dependents of sym to out: those reading sym alone in front
    // (readyCount of them), the others after, in map order.
    bool FindDependentSymbols(symbol* sym, ZCalcSymbolArray& out, int& readyCount) const;
    // The candidates that read anything of done: those whose direct
    // dependencies are all done in front (readyCount of them), the others
    // after, in candidate order.
    void ReorderSymbolsByDependencies(const ZCalcSymbolArray& done, const ZCalcSymbolArray& candidates,
        ZCalcSymbolArray& out, int& readyCount) const;
    void ShowDependencyMapDiagram(IDiagramScene* scene) const;

    // Calls evaluate for every dependent of changed in an order in which
    // each comes after the calculations it reads, wave by wave, in the order
    // FindDependentSymbols and ReorderSymbolsByDependencies give; the waves'
    // work lists live on the heap, whatever the length of the chain. The
    // first call for a symbol costs in proportion to the symbols and direct
    // edges of the map; the order is kept for later calls. Symbols in a
    // cycle have no element with excludeCircular and are never reached.
    void EvaluateDependentsInOrder(symbol* changed, const std::function<void(symbol*)>& evaluate) const;
    // The symbols EvaluateDependentsInOrder calls, in its order.
    QVector<symbol*> DependentsInOrder(symbol* changed) const;

private:
    struct Graph;

    int IndexOf(symbol* sym) const;
    // Appends sym's dependency list without repeats to mDirect; the count.
    int AppendDirect(const symbol* sym);
    void AppendElement(symbol* sym, bool circular);
    int DirectCount(int index) const { return mDirectStart[index + 1] - mDirectStart[index]; }
    // The element with its indirect list filled.
    const ZCalcSymbolDependencyElement* Filled(int index) const;
    const Graph& EnsureGraph() const;
    // The elements in the order EvaluateDependentsInOrder calls them.
    QVector<int> WaveOrder(symbol* changed) const;
    // Appends (record) or compares against mTrace (check) what building
    // reads of the table and of the graph's nodes; when recording, skip
    // flags the nodes whose expansion the table's part already holds.
    class Trace;
    static bool TraceTable(ZCalcSymbolContainer* symbols, Trace& trace);
    static bool TraceNodes(const QVector<symbol*>& nodes, const QVector<char>* skip, Trace& trace);
    // Per node of the graph: whether it reaches one of targets (itself
    // included).
    QVector<char> ReachersOf(const ZCalcSymbolArray& targets) const;
    QVector<char> ReachersOf(symbol* target) const;
    // Whether element index reads a symbol flagged in reachers.
    bool ReadsAny(int index, const QVector<char>& reachers) const;

    // The elements, kept flat: symbol, flags and direct dependencies (those
    // of element i are mDirect[mDirectStart[i] .. mDirectStart[i + 1])).
    QVector<symbol*> mSymbols;
    QVector<char> mCircular;
    QVector<char> mRequests;
    QVector<int> mDirectStart { 0 };
    QVector<symbol*> mDirect;
    // Element structures, made when asked for (owned).
    mutable QVector<ZCalcSymbolDependencyElement*> mFilled;
    QHash<symbol*, int> mIndex; // element of each symbol
    mutable std::unique_ptr<Graph> mGraph; // rebuilt on demand after a change
    // What building read, for IsCurrent; empty unless the map was built by
    // one AddDependencies into an empty map.
    QVector<quintptr> mTrace;
    // Evaluation order per changed symbol, kept while the map is unchanged.
    mutable QHash<symbol*, QVector<symbol*>> mWaveOrders;
};
