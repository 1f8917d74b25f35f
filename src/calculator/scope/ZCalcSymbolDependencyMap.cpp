#include "calculator/scope/ZCalcSymbolDependencyMap.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <memory>

namespace ZCalcSymbolDependencyMapNs {

// The closure of one symbol while its element is built; the sets mirror the
// two arrays so that membership stays cheap on long chains.
struct Walk
{
    ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement& element;
    QSet<symbol*>& direct;
    QSet<symbol*>& indirect;
    QVector<symbol*> indirectOrder;

    void AddIndirect(symbol* sym)
    {
        if (sym == nullptr || direct.contains(sym) || indirect.contains(sym))
            return;
        indirect.insert(sym);
        indirectOrder.append(sym);
    }

    // What reading d brings in besides d: an assignment's own dependencies,
    // or the calculation that feeds a data source.
    void Expand(symbol* d)
    {
        // A built-in function keeps other data in the definition and
        // dependency fields.
        if (d == nullptr || d->symbolType == ZCalcParserLib::kSymbolFunction)
            return;
        if (d->definition != nullptr && d->definition->nodeType == ZCalcParserLib::kNodeAssignment) {
            for (symlist* cell = d->dependencies; cell != nullptr; cell = cell->next)
                AddIndirect(cell->sym);
        } else if (d->scope == ZCalcParserLib::kScopeRepository && d->counterpart != nullptr) {
            AddIndirect(d->counterpart);
        }
    }
};

} // namespace ZCalcSymbolDependencyMapNs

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
    for (symbol* sym = symbols->NextSymbol(nullptr); sym != nullptr; sym = symbols->NextSymbol(sym))
        AddDependency(sym, excludeCircular);
}

void ZCalcSymbolDependencyMap::AddDependency(symbol* sym, bool excludeCircular)
{
    if (sym == nullptr || sym->symbolType == ZCalcParserLib::kSymbolFunction
        || sym->symbolType == ZCalcParserLib::kSymbolUserFunction || sym->dependencies == nullptr
        || IndexOf(sym) >= 0)
        return;

    auto element = std::make_unique<ZCalcSymbolDependencyElement>();
    element->sym = sym;
    ZCalcSymbolDependencyMapNs::Walk walk { *element, element->directSet, element->indirectSet, {} };
    for (symlist* cell = sym->dependencies; cell != nullptr; cell = cell->next) {
        if (cell->sym != nullptr && !walk.direct.contains(cell->sym)) {
            walk.direct.insert(cell->sym);
            element->directDependencies.AddSymbol(cell->sym);
        }
    }

    bool circular = walk.direct.contains(sym);
    if (!circular) {
        for (int i = 0; i < element->directDependencies.GetSymbolCount(); ++i)
            walk.Expand(element->directDependencies[i]);
        // The indirect list grows while it is walked; a cycle is any path
        // back to the symbol itself.
        for (int i = 0; i < walk.indirectOrder.size(); ++i) {
            if (walk.indirect.contains(sym)) {
                circular = true;
                break;
            }
            walk.Expand(walk.indirectOrder[i]);
        }
        if (!circular && walk.indirect.contains(sym))
            circular = true;
    }

    if (circular && excludeCircular)
        return;
    element->indirectDependencies.AppendDistinctSymbols(walk.indirectOrder);
    element->circular = circular;
    mIndex.insert(sym, mElements.size());
    mElements.append(element.release());
}

bool ZCalcSymbolDependencyMap::ContainsDependency(symbol* sym, bool requestEvaluation)
{
    const int index = IndexOf(sym);
    if (index < 0)
        return false;
    if (requestEvaluation)
        mElements[index]->requestsEvaluation = true;
    return true;
}

void ZCalcSymbolDependencyMap::ClearDependencies()
{
    qDeleteAll(mElements);
    mElements.clear();
    mIndex.clear();
}

int ZCalcSymbolDependencyMap::GetDependencyCount() const
{
    return mElements.size();
}

const ZCalcSymbolDependencyMap::ZCalcSymbolDependencyElement* ZCalcSymbolDependencyMap::GetElement(
    int index) const
{
    return index >= 0 && index < mElements.size() ? mElements[index] : nullptr;
}

symbol* ZCalcSymbolDependencyMap::GetDependencySymbol(int index) const
{
    const ZCalcSymbolDependencyElement* element = GetElement(index);
    return element != nullptr ? element->sym : nullptr;
}

bool ZCalcSymbolDependencyMap::SymbolRequestsEvaluation(int index) const
{
    const ZCalcSymbolDependencyElement* element = GetElement(index);
    return element != nullptr && element->requestsEvaluation;
}

bool ZCalcSymbolDependencyMap::IsCircular(int index) const
{
    const ZCalcSymbolDependencyElement* element = GetElement(index);
    return element != nullptr && element->circular;
}

bool ZCalcSymbolDependencyMap::OwnsDependencyOnSymbol(int index, symbol* sym, bool& notSole) const
{
    notSole = false;
    const ZCalcSymbolDependencyElement* element = GetElement(index);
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
    const ZCalcSymbolDependencyElement* element = GetElement(index);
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
    bool notSole = false;
    for (int i = 0; i < mElements.size(); ++i) {
        if (OwnsDependencyOnSymbol(i, sym, notSole))
            return true;
    }
    return false;
}

bool ZCalcSymbolDependencyMap::FindDependentSymbols(symbol* sym, ZCalcSymbolArray& out, int& readyCount) const
{
    readyCount = 0;
    bool found = false;
    bool notSole = false;
    for (int i = 0; i < mElements.size(); ++i) {
        if (!OwnsDependencyOnSymbol(i, sym, notSole))
            continue;
        found = true;
        if (notSole) {
            out.AddSymbol(mElements[i]->sym);
        } else {
            out.PrependSymbol(mElements[i]->sym);
            ++readyCount;
        }
    }
    return found;
}

void ZCalcSymbolDependencyMap::ReorderSymbolsByDependencies(const ZCalcSymbolArray& done,
    const ZCalcSymbolArray& candidates, ZCalcSymbolArray& out, int& readyCount) const
{
    readyCount = 0;
    bool partial = false;
    for (int i = 0; i < candidates.GetSymbolCount(); ++i) {
        symbol* candidate = candidates[i];
        if (!OwnsDependenciesInSymbolArray(candidate, done, partial))
            continue;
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
    // The waves are those of FindDependentSymbols and
    // ReorderSymbolsByDependencies, kept in plain vectors with a set of the
    // symbols done, so a long chain costs no search through lists.
    QVector<symbol*> done { changed };
    QSet<symbol*> doneSet { changed };
    QVector<symbol*> ready;
    QVector<symbol*> rest;
    bool notSole = false;
    for (int i = 0; i < mElements.size(); ++i) {
        if (OwnsDependencyOnSymbol(i, changed, notSole))
            (notSole ? rest : ready).append(mElements[i]->sym);
    }
    // Ready symbols come first, in reverse order of discovery.
    QVector<symbol*> wave;
    auto nextWave = [&] {
        wave.clear();
        std::copy(ready.crbegin(), ready.crend(), std::back_inserter(wave));
        wave += rest;
        return static_cast<int>(ready.size());
    };
    int readyCount = nextWave();
    while (!wave.isEmpty()) {
        if (readyCount == wave.size()) {
            for (symbol* sym : qAsConst(wave))
                evaluate(sym);
            return;
        }
        // Without a ready candidate the first one goes anyway, so each wave
        // makes progress.
        const int take = readyCount > 0 ? readyCount : 1;
        for (int i = 0; i < take; ++i) {
            evaluate(wave[i]);
            done.append(wave[i]);
            doneSet.insert(wave[i]);
        }
        wave.remove(0, take);
        if (wave.size() <= 1) {
            if (wave.size() == 1)
                evaluate(wave[0]);
            return;
        }
        ready.clear();
        rest.clear();
        for (symbol* candidate : qAsConst(wave)) {
            const ZCalcSymbolDependencyElement* element = GetElement(IndexOf(candidate));
            if (element == nullptr)
                continue;
            const int directCount = element->directDependencies.GetSymbolCount();
            int held = 0;
            for (int i = 0; i < directCount; ++i) {
                if (doneSet.contains(element->directDependencies[i]))
                    ++held;
            }
            // The changed symbol, done first, is what every dependent reads.
            bool reads = held > 0;
            for (int i = 0; !reads && i < done.size() && !element->indirectSet.isEmpty(); ++i)
                reads = element->indirectSet.contains(done[i]);
            if (reads)
                (held < directCount ? rest : ready).append(candidate);
        }
        readyCount = nextWave();
    }
}
