#pragma once

#include "calculator/engine/CalcEnumerations.h"

#include <QVector>

struct symbol;
struct symlist;

// An ordered set of symbol references, kept in insertion order: the symbols an
// expression depends on, those a loaded expression still waits for, the groups
// re-evaluated after a change. Elements are compared by address. The array
// does not own the symbols, except that DeleteAllSymbols frees them.
class ZCalcSymbolArray
{
public:
    ZCalcSymbolArray() = default;
    ~ZCalcSymbolArray() = default;
    // An empty array that then receives every element of other, in order.
    ZCalcSymbolArray(const ZCalcSymbolArray& other);
    // Appends every element of other, in order, keeping what this array holds
    // and not skipping duplicates: empty the target first (ClearSymbols) for a
    // copy. Assigning an array to itself changes nothing.
    ZCalcSymbolArray& operator=(const ZCalcSymbolArray& other);

    // Appends, unless the array already holds the symbol; always true.
    bool AddSymbol(symbol* sym);
    // Appends the symbols as given, without looking for duplicates: for
    // callers that already know none of them is held (long dependency
    // chains, where the check would cost a search per symbol).
    void AppendDistinctSymbols(const QVector<symbol*>& symbols);
    // Inserts at the front, unless the array already holds the symbol; always
    // true.
    bool PrependSymbol(symbol* sym);
    // With newSymbol already held: removes oldSymbol (the RemoveSymbol
    // answer). Otherwise replaces the first oldSymbol in place; false when
    // oldSymbol is absent.
    bool ReplaceSymbol(symbol* oldSymbol, symbol* newSymbol);
    bool ContainsSymbol(symbol* sym) const;
    // Removes the first occurrence; false when absent.
    bool RemoveSymbol(symbol* sym);
    // Removes the first symbol whose name equals name byte for byte.
    bool RemoveNamedSymbol(const char* name);
    // Removes count symbols from start; nothing unless the whole run lies in
    // the array.
    void RemoveSymbols(int start, int count);

    int GetSymbolCount() const;
    // Null for an index outside the array.
    symbol* operator[](int index) const;
    bool IsEmpty() const;
    // The first symbol of the kind; kSymbolData finds the first multi-value
    // symbol (kinds 5 to 11). Null when none.
    symbol* FindSymbolByType(ZCalcParserLib::SymbolType type) const;
    // True when every symbol of the list is held and the list (duplicates
    // counted) is as long as the array.
    bool MatchesSymbolList(const symlist* list) const;

    // Empties the array; the symbols live on.
    void ClearSymbols();
    // Frees every listed symbol (its name, and by kind its definition tree
    // and dependency list), last to first, then empties the array. A symbol
    // listed twice is freed once.
    void DeleteAllSymbols();
    // A new linked list, one cell per element in array order; null when the
    // array is empty. The caller owns the cells, not the symbols.
    symlist* GenerateSymbolList() const;

private:
    QVector<symbol*> mSymbols;
};
