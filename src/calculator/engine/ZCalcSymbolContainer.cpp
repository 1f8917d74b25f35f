#include "calculator/engine/ZCalcSymbolContainer.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QSet>

#include <cstdio>
#include <cstring>

namespace ZCalcSymbolContainerNs {

// Byte equality of two names of one length. Names are short: a plain loop
// costs less than a library call and the registers it needs saved.
inline bool SameBytes(const char* a, const char* b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace ZCalcSymbolContainerNs

ZCalcSymbolContainer::~ZCalcSymbolContainer()
{
    ClearSymbols();
}

int ZCalcSymbolContainer::GetNumSymbols() const
{
    return mTable.size();
}

symbol* ZCalcSymbolContainer::Lookup(const char* name)
{
    if (name == nullptr || mIndex.empty())
        return nullptr;
    // One pass gives both the length and the hash; nothing is copied, and
    // concurrent lookups only read.
    uint32_t hash = kNameHashStart;
    const char* end = name;
    for (; *end != '\0'; ++end)
        hash = NameHashStep(hash, static_cast<unsigned char>(*end));
    return Lookup(name, static_cast<size_t>(end - name), hash);
}

symbol* ZCalcSymbolContainer::Lookup(const char* name, size_t length, uint32_t hash)
{
    if (name == nullptr || mIndex.empty())
        return nullptr;
    const int slot = FindIndexSlot(name, static_cast<uint32_t>(length), hash);
    return slot >= 0 ? mIndex[static_cast<size_t>(slot)].sym : nullptr;
}

uint32_t ZCalcSymbolContainer::IndexHash(const char* bytes, uint32_t length)
{
    uint32_t hash = kNameHashStart;
    for (uint32_t i = 0; i < length; ++i)
        hash = NameHashStep(hash, static_cast<unsigned char>(bytes[i]));
    return hash;
}

int ZCalcSymbolContainer::FindIndexSlot(const char* bytes, uint32_t length, uint32_t hash) const
{
    using ZCalcSymbolContainerNs::SameBytes;
    if (mIndex.empty())
        return -1;
    const size_t mask = mIndex.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const IndexSlot& slot = mIndex[at];
        if (slot.key == nullptr)
            return -1;
        if (slot.hash == hash && slot.length == length && SameBytes(slot.key, bytes, length))
            return static_cast<int>(at);
    }
}

void ZCalcSymbolContainer::IndexInsert(const QByteArray& storedKey, symbol* sym)
{
    const auto length = static_cast<uint32_t>(storedKey.size());
    const uint32_t hash = IndexHash(storedKey.constData(), length);
    const int existing = FindIndexSlot(storedKey.constData(), length, hash);
    if (existing >= 0) {
        IndexSlot& slot = mIndex[static_cast<size_t>(existing)];
        slot.key = storedKey.constData();
        slot.sym = sym;
        return;
    }
    // At most a quarter of the slots in use keeps probe runs short (most
    // lookups of a parse miss, and a miss walks the whole run). The table
    // already holds the new entry, so a rebuild takes it in too.
    if (static_cast<size_t>(mTable.size()) * 4 > mIndex.size()) {
        size_t slotCount = 16;
        while (static_cast<size_t>(mTable.size()) * 4 > slotCount)
            slotCount *= 2;
        RebuildIndex(slotCount);
        return;
    }
    const size_t mask = mIndex.size() - 1;
    size_t at = hash & mask;
    while (mIndex[at].key != nullptr)
        at = (at + 1) & mask;
    mIndex[at] = { storedKey.constData(), length, hash, sym };
}

void ZCalcSymbolContainer::IndexRemove(const QByteArray& key)
{
    const auto length = static_cast<uint32_t>(key.size());
    const int found = FindIndexSlot(key.constData(), length, IndexHash(key.constData(), length));
    if (found < 0)
        return;
    // Linear probing without markers: later slots of the run move back into
    // the hole unless their home lies between the hole and them.
    const size_t mask = mIndex.size() - 1;
    size_t hole = static_cast<size_t>(found);
    for (size_t at = (hole + 1) & mask; mIndex[at].key != nullptr; at = (at + 1) & mask) {
        const size_t home = mIndex[at].hash & mask;
        const bool homeBetween = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (homeBetween)
            continue;
        mIndex[hole] = mIndex[at];
        hole = at;
    }
    mIndex[hole] = IndexSlot();
}

void ZCalcSymbolContainer::RebuildIndex(size_t slotCount)
{
    mIndex.assign(slotCount, IndexSlot());
    const size_t mask = slotCount - 1;
    for (auto it = mTable.constBegin(); it != mTable.constEnd(); ++it) {
        const QByteArray& key = it.key();
        const auto length = static_cast<uint32_t>(key.size());
        const uint32_t hash = IndexHash(key.constData(), length);
        size_t at = hash & mask;
        while (mIndex[at].key != nullptr)
            at = (at + 1) & mask;
        mIndex[at] = { key.constData(), length, hash, it.value() };
    }
}

symbol* ZCalcSymbolContainer::Lookup(const char* name, bool create, bool& created)
{
    if (name == nullptr)
        return nullptr;
    if (symbol* found = Lookup(name)) {
        created = false;
        return found;
    }
    if (!create)
        return nullptr;
    symbol* made = AddSymbol(CreateSymbol(name));
    created = made != nullptr;
    return made;
}

symbol* ZCalcSymbolContainer::Lookup(const ExperimentUID& dataSourceId)
{
    for (auto it = mTable.constBegin(); it != mTable.constEnd(); ++it) {
        if (it.value()->dataSourceId == dataSourceId)
            return it.value();
    }
    return nullptr;
}

symbol* ZCalcSymbolContainer::LookupPartial(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    size_t best = 0;
    symbol* match = nullptr;
    for (auto it = mTable.constBegin(); it != mTable.constEnd(); ++it) {
        const QByteArray& key = it.key();
        size_t shared = 0;
        while (shared < length && shared < static_cast<size_t>(key.size())
            && key[static_cast<int>(shared)] == name[shared])
            ++shared;
        if (shared > best) {
            best = shared;
            match = it.value();
            std::printf("Found a partial match with %s\n", key.constData());
        }
    }
    return match;
}

symbol* ZCalcSymbolContainer::CreateSymbol(const char* name)
{
    auto* sym = new symbol();
    PrepareSymbol(sym, name);
    return sym;
}

void ZCalcSymbolContainer::PrepareSymbol(symbol* sym, const char* name)
{
    if (sym == nullptr)
        return;
    sym->symbolType = ZCalcParserLib::kSymbolUndefined;
    sym->scope = ZCalcParserLib::kScopeNone;
    sym->flags = 0;
    sym->name = ZCalcParserLib::DuplicateCalcText(name);
    sym->languageId = 0;
    sym->isDataSourceSymbol = 0;
    sym->counterpart = nullptr;
    sym->value = 0.0;
    sym->definition = nullptr;
    sym->dependencies = nullptr;
    sym->dataSourceId = ZData::NullDataSourceID;
}

symbol* ZCalcSymbolContainer::AddSymbol(symbol* sym)
{
    if (sym == nullptr || sym->name == nullptr)
        return nullptr;
    const QByteArray key(sym->name);
    symbol* held = mTable.value(key, nullptr);
    if (held == sym)
        return sym;
    if (held != nullptr) {
        IndexRemove(key);
        mTable.remove(key);
        DestroyHeld(held);
    }
    const auto stored = mTable.insert(key, sym);
    IndexInsert(stored.key(), sym);
    return sym;
}

symbol* ZCalcSymbolContainer::RemoveSymbol(symbol* sym)
{
    if (sym == nullptr)
        return nullptr;
    return RemoveSymbol(sym->name);
}

symbol* ZCalcSymbolContainer::RemoveSymbol(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const QByteArray key(name);
    IndexRemove(key);
    return mTable.take(key);
}

symbol* ZCalcSymbolContainer::RemoveSymbol(const ExperimentUID& dataSourceId)
{
    for (auto it = mTable.begin(); it != mTable.end(); ++it) {
        if (it.value()->dataSourceId == dataSourceId) {
            symbol* sym = it.value();
            IndexRemove(it.key());
            mTable.erase(it);
            return sym;
        }
    }
    return nullptr;
}

void ZCalcSymbolContainer::DeleteSymbol(symbol* sym, bool freeIfAbsent)
{
    if (sym == nullptr)
        return;
    // Only the entry that holds this very symbol goes: another symbol of the
    // same name stays held rather than being lost.
    const QByteArray key(sym->name != nullptr ? sym->name : "");
    if (sym->name != nullptr && mTable.value(key, nullptr) == sym) {
        IndexRemove(key);
        mTable.remove(key);
        DestroyHeld(sym);
    } else if (freeIfAbsent) {
        DestroyHeld(sym);
    }
}

void ZCalcSymbolContainer::DestroySymbol(symbol* sym)
{
    if (sym == nullptr)
        return;
    FreeSymbolData(sym);
    delete sym;
}

void ZCalcSymbolContainer::FreeSymbolData(symbol* sym)
{
    using namespace ZCalcParserLib;
    if (sym == nullptr)
        return;
    switch (sym->symbolType) {
    case kSymbolModelRange:
    case kSymbolSensorMeasurement:
    case kSymbolTimeMeasurement:
    case kSymbolCalculation:
    case kSymbolUserEntered:
    case kSymbolOtherMeasurement:
        ZCalcNodeHelper::DestroySymbolList(sym->dependencies);
        sym->dependencies = nullptr;
        break;
    case kSymbolParameter:
    case kSymbolValue:
    case kSymbolVariable:
    case kSymbolFitParameter:
        // A data-source symbol's tree belongs to the calculation it mirrors.
        if (sym->isDataSourceSymbol == 0) {
            ZCalcNodeHelper::RecFreeCalcNode(sym->definition);
            sym->definition = nullptr;
        }
        ZCalcNodeHelper::DestroySymbolList(sym->dependencies);
        sym->dependencies = nullptr;
        break;
    case kSymbolUserFunction:
        ZCalcNodeHelper::RecFreeCalcNode(sym->definition);
        sym->definition = nullptr;
        ZCalcNodeHelper::DestroySymbolList(sym->dependencies);
        sym->dependencies = nullptr;
        break;
    default:
        break;
    }
    FreeCalcText(sym->name);
    sym->name = nullptr;
    if (sym->counterpart != nullptr && sym->counterpart->counterpart == sym)
        sym->counterpart->counterpart = nullptr;
    sym->counterpart = nullptr;
}

void ZCalcSymbolContainer::ClearSymbols()
{
    const QList<symbol*> held = mTable.values();
    mIndex.clear();
    mTable.clear();
    // The held symbols go in the hash's order, and one may link to another
    // (even one way, or round a ring): those links are dropped before any
    // symbol is freed, so that freeing one never reads a sibling already
    // gone. Links out to other tables' symbols are still cleared at their far
    // end as each symbol is freed.
    const QSet<symbol*> going(held.cbegin(), held.cend());
    for (symbol* sym : held) {
        if (sym->counterpart != nullptr && going.contains(sym->counterpart))
            sym->counterpart = nullptr;
    }
    for (symbol* sym : held)
        DestroyHeld(sym);
}

void ZCalcSymbolContainer::GetSymbolDataSourceIDs(QList<ExperimentUID>& ids) const
{
    for (auto it = mTable.constBegin(); it != mTable.constEnd(); ++it) {
        if (it.value()->dataSourceId != ZData::NullDataSourceID)
            ids.append(it.value()->dataSourceId);
    }
}

symbol* ZCalcSymbolContainer::NextSymbol(symbol* previous)
{
    if (previous == nullptr) {
        mWalkSnapshot.clear();
        mWalkSnapshot.reserve(mTable.size());
        for (auto it = mTable.constBegin(); it != mTable.constEnd(); ++it)
            mWalkSnapshot.append(it.value());
        mWalkNext = 0;
    } else if (previous != mWalkLast) {
        return nullptr;
    }
    mWalkLast = nullptr;
    while (mWalkNext < mWalkSnapshot.size()) {
        symbol* sym = mWalkSnapshot[mWalkNext++];
        if (sym != nullptr) {
            mWalkLast = sym;
            return sym;
        }
    }
    return nullptr;
}

int ZCalcSymbolContainer::ListSymbols(unsigned int max)
{
    const int limit = max == 0 ? mTable.size() : static_cast<int>(qMin<unsigned int>(max, 0x7FFFFFFF));
    std::printf("Inside listSymbols; find up to %d symbols\n", limit);
    int printed = 0;
    for (auto it = mTable.constBegin(); it != mTable.constEnd() && printed < limit; ++it) {
        const symbol* sym = it.value();
        if (sym->name == nullptr)
            continue;
        // The definition field as a 32-bit number: a built-in function's
        // number, the low bits of a tree pointer otherwise.
        int32_t definitionBits = 0;
        std::memcpy(&definitionBits, &sym->definition, sizeof definitionBits);
        std::printf("%3d: %s ( stype = %d, ftype = %d, value = %f ) ref:", printed, sym->name,
            static_cast<int>(sym->symbolType), definitionBits, sym->value);
        // A built-in function keeps an argument count where others keep a list.
        if (sym->symbolType != ZCalcParserLib::kSymbolFunction) {
            for (const symlist* element = sym->dependencies; element != nullptr; element = element->next)
                std::printf("%s ",
                    element->sym != nullptr && element->sym->name != nullptr ? element->sym->name : "");
        }
        std::printf("\n");
        ++printed;
    }
    std::fflush(stdout);
    return printed;
}

char* ZCalcSymbolContainer::GetConvertedSymbol(const char* typed, ZCalcParserLib::DelimiterUse& use)
{
    use = ZCalcParserLib::kDelimiterNotNeeded;
    if (typed == nullptr)
        return nullptr;
    if (typed[0] == '"') {
        const size_t length = std::strlen(typed);
        if (length < 2 || typed[length - 1] != '"' || std::strchr(typed, '_') != nullptr)
            return nullptr;
        char* inner = ZCalcParserLib::DuplicateCalcText(typed + 1, static_cast<int>(length - 2));
        use = static_cast<ZCalcParserLib::DelimiterUse>(ZCalcParserLib::NameRequiresDelimiter(inner));
        return inner;
    }
    // One pass over a plain name: its first underscore, whether another
    // follows, and whether a blank comes after the first byte.
    const char* underscore = nullptr;
    bool secondUnderscore = false;
    bool blank = false;
    for (const char* p = typed; *p != '\0'; ++p) {
        if (*p == '_') {
            secondUnderscore = underscore != nullptr;
            if (underscore == nullptr)
                underscore = p;
            else
                break;
        } else if (*p == ' ' && p != typed) {
            blank = true;
        }
    }
    if (underscore == nullptr || secondUnderscore) {
        if (blank || (secondUnderscore && std::strchr(typed + 1, ' ') != nullptr))
            use = ZCalcParserLib::kDelimiterNeeded;
        return nullptr;
    }
    for (const char* p = underscore + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return nullptr;
    }
    // Each digit after the underscore becomes its subscript, U+2080 + d.
    QByteArray converted(typed, static_cast<int>(underscore - typed));
    for (const char* p = underscore + 1; *p != '\0'; ++p) {
        converted.append(static_cast<char>(0xE2));
        converted.append(static_cast<char>(0x82));
        converted.append(static_cast<char>(0x80 + (*p - '0')));
    }
    return ZCalcParserLib::DuplicateCalcText(converted.constData(), converted.size());
}

void ZCalcSymbolContainer::ForgetInWalk(symbol* sym)
{
    for (symbol*& entry : mWalkSnapshot) {
        if (entry == sym)
            entry = nullptr;
    }
}

void ZCalcSymbolContainer::DestroyHeld(symbol* sym)
{
    ForgetInWalk(sym);
    DestroySymbol(sym);
}
