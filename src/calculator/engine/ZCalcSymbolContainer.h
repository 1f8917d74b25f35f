#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/symbol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

// The table that owns symbols by name (the name's UTF-8 bytes). Symbols taken
// out with RemoveSymbol belong to the caller until inserted again or freed with
// DestroySymbol. Used from one thread.
class ZCalcSymbolContainer
{
public:
    ZCalcSymbolContainer() = default;
    ~ZCalcSymbolContainer();
    ZCalcSymbolContainer(const ZCalcSymbolContainer&) = delete;
    ZCalcSymbolContainer& operator=(const ZCalcSymbolContainer&) = delete;

    int GetNumSymbols() const;

    symbol* Lookup(const char* name);
    // The same for a name whose length and hash are known (its bytes need no
    // NUL): a caller that passes over the name anyway hashes it in the same
    // loop, from kNameHashStart with one NameHashStep per byte.
    symbol* Lookup(const char* name, size_t length, uint32_t hash);
    // The hash a name is found by: FNV-1a of its bytes, one step per byte.
    static constexpr uint32_t kNameHashStart = 2166136261u;
    static uint32_t NameHashStep(uint32_t hash, unsigned char byte) { return (hash ^ byte) * 16777619u; }
    // With create, a missing name gets a new inserted symbol; created tells
    // which (left alone when nothing is found or made).
    symbol* Lookup(const char* name, bool create, bool& created);
    // The first symbol, in table order, standing for the data source.
    symbol* Lookup(const ExperimentUID& dataSourceId);
    // The symbol whose name shares the longest leading run of bytes with name.
    symbol* LookupPartial(const char* name);

    // A new symbol with initial values and a copy of the name; not inserted.
    static symbol* CreateSymbol(const char* name);
    // Gives an existing record the initial values and a copy of the name.
    static void PrepareSymbol(symbol* sym, const char* name);
    // Inserts under the symbol's name, freeing another symbol held under it;
    // null for a null symbol or one without a name.
    symbol* AddSymbol(symbol* sym);
    // Take an entry out and return its symbol, not freed; null when absent.
    symbol* RemoveSymbol(symbol* sym);
    symbol* RemoveSymbol(const char* name);
    symbol* RemoveSymbol(const ExperimentUID& dataSourceId);
    // Removes and frees; a symbol whose name is not in the table is freed only
    // with freeIfAbsent.
    void DeleteSymbol(symbol* sym, bool freeIfAbsent);
    // Frees a symbol's data and record without touching any table.
    static void DestroySymbol(symbol* sym);
    // Frees what a symbol owns by its kind, its name, and the counterpart's
    // link back to it.
    static void FreeSymbolData(symbol* sym);
    void ClearSymbols();

    void GetSymbolDataSourceIDs(QList<ExperimentUID>& ids) const;

    // Ordered walk over a snapshot of the table: null starts a walk; the
    // symbol returned last continues it; anything else gives null.
    symbol* NextSymbol(symbol* previous);

    // Prints up to max symbols (all when 0) to the standard output; returns
    // how many were printed.
    int ListSymbols(unsigned int max);

    // The stored form of a typed name (quotes removed, _digits as subscript
    // digits), a new text the caller frees; null when none is needed or the
    // name is malformed. use tells whether the name must be quoted.
    static char* GetConvertedSymbol(const char* typed, ZCalcParserLib::DelimiterUse& use);

private:
    // A symbol this table frees leaves the walk snapshot, so a walk never
    // hands out a freed record.
    void ForgetInWalk(symbol* sym);
    void DestroyHeld(symbol* sym);

    // The name index: every entry of mTable, found by its bytes without
    // building a key. Slots point at the bytes of the table's own keys, which
    // stay in place while their entry exists, so each change of mTable updates
    // the index in the same step (remove before the key goes).
    struct IndexSlot
    {
        const char* key = nullptr;
        uint32_t length = 0;
        uint32_t hash = 0;
        symbol* sym = nullptr;
    };
    static uint32_t IndexHash(const char* bytes, uint32_t length);
    int FindIndexSlot(const char* bytes, uint32_t length, uint32_t hash) const;
    void IndexInsert(const QByteArray& storedKey, symbol* sym);
    void IndexRemove(const QByteArray& key);
    void RebuildIndex(size_t slotCount);

    QHash<QByteArray, symbol*> mTable;
    std::vector<IndexSlot> mIndex;
    // The table's symbols, in table order, when the current walk started.
    QVector<symbol*> mWalkSnapshot;
    int mWalkNext = 0;
    symbol* mWalkLast = nullptr;
};
