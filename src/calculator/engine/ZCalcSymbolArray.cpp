#include "calculator/engine/ZCalcSymbolArray.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"

#include <QSet>

#include <cstring>

ZCalcSymbolArray::ZCalcSymbolArray(const ZCalcSymbolArray& other)
    : mSymbols(other.mSymbols)
{ }

ZCalcSymbolArray& ZCalcSymbolArray::operator=(const ZCalcSymbolArray& other)
{
    if (this != &other)
        mSymbols += other.mSymbols;
    return *this;
}

void ZCalcSymbolArray::AppendDistinctSymbols(const QVector<symbol*>& symbols)
{
    mSymbols += symbols;
}

bool ZCalcSymbolArray::AddSymbol(symbol* sym)
{
    if (!mSymbols.contains(sym))
        mSymbols.append(sym);
    return true;
}

bool ZCalcSymbolArray::PrependSymbol(symbol* sym)
{
    if (!mSymbols.contains(sym))
        mSymbols.prepend(sym);
    return true;
}

bool ZCalcSymbolArray::ReplaceSymbol(symbol* oldSymbol, symbol* newSymbol)
{
    if (mSymbols.contains(newSymbol))
        return RemoveSymbol(oldSymbol);
    const int index = mSymbols.indexOf(oldSymbol);
    if (index < 0)
        return false;
    mSymbols[index] = newSymbol;
    return true;
}

bool ZCalcSymbolArray::ContainsSymbol(symbol* sym) const
{
    return mSymbols.contains(sym);
}

bool ZCalcSymbolArray::RemoveSymbol(symbol* sym)
{
    const int index = mSymbols.indexOf(sym);
    if (index < 0)
        return false;
    mSymbols.remove(index);
    return true;
}

bool ZCalcSymbolArray::RemoveNamedSymbol(const char* name)
{
    if (name == nullptr)
        return false;
    for (int i = 0; i < mSymbols.size(); ++i) {
        const symbol* sym = mSymbols.at(i);
        if (sym != nullptr && sym->name != nullptr && std::strcmp(sym->name, name) == 0) {
            mSymbols.remove(i);
            return true;
        }
    }
    return false;
}

void ZCalcSymbolArray::RemoveSymbols(int start, int count)
{
    if (start < 0 || count <= 0 || static_cast<long long>(start) + count > mSymbols.size())
        return;
    mSymbols.remove(start, count);
}

int ZCalcSymbolArray::GetSymbolCount() const
{
    return mSymbols.size();
}

symbol* ZCalcSymbolArray::operator[](int index) const
{
    return index >= 0 && index < mSymbols.size() ? mSymbols.at(index) : nullptr;
}

bool ZCalcSymbolArray::IsEmpty() const
{
    return mSymbols.isEmpty();
}

symbol* ZCalcSymbolArray::FindSymbolByType(ZCalcParserLib::SymbolType type) const
{
    for (symbol* sym : mSymbols) {
        if (sym == nullptr)
            continue;
        const bool matches = type == ZCalcParserLib::kSymbolData
            ? ZCalcParserLib::IsMultiValueData(sym->symbolType)
            : sym->symbolType == type;
        if (matches)
            return sym;
    }
    return nullptr;
}

bool ZCalcSymbolArray::MatchesSymbolList(const symlist* list) const
{
    int length = 0;
    for (; list != nullptr; list = list->next) {
        if (!mSymbols.contains(list->sym))
            return false;
        ++length;
    }
    return length == mSymbols.size();
}

void ZCalcSymbolArray::ClearSymbols()
{
    mSymbols.clear();
}

void ZCalcSymbolArray::DeleteAllSymbols()
{
    // An assignment may have listed a symbol twice; it is freed only once.
    QSet<symbol*> freed;
    for (int i = mSymbols.size() - 1; i >= 0; --i) {
        symbol* sym = mSymbols.at(i);
        if (sym == nullptr || freed.contains(sym))
            continue;
        freed.insert(sym);
        ZCalcSymbolContainer::DestroySymbol(sym);
    }
    mSymbols.clear();
}

symlist* ZCalcSymbolArray::GenerateSymbolList() const
{
    symlist* head = nullptr;
    symlist** tail = &head;
    for (symbol* sym : mSymbols) {
        auto* cell = new symlist();
        cell->sym = sym;
        *tail = cell;
        tail = &cell->next;
    }
    return head;
}
