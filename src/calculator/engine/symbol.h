#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"

#include <cstdint>

// A named thing an expression can refer to: a calculation, a repository
// measurement or constant, a user or built-in function, a function parameter,
// a curve-fit parameter or variable. The symbol table that holds a symbol owns
// it (ZCalcSymbolContainer); a symbol owns its name, and by kind its
// definition tree and its dependency list.
struct symbol
{
    ZCalcParserLib::SymbolType symbolType = ZCalcParserLib::kSymbolUndefined;
    // ScopeType of the table the symbol belongs to; kScopeNone when new.
    ZCalcParserLib::ScopeType scope = ZCalcParserLib::kScopeNone;
    // The name's DelimiterUse: 0 when it can be written plainly.
    uint32_t flags = 0;
    char* name = nullptr; // owned; the key under which the table holds the symbol
    // For function names: the language of the name (0 = built-in English).
    uint16_t languageId = 0;
    uint8_t isDataSourceSymbol = 0;
    // The linked symbol in the other table (data-source symbol and scope
    // symbol of the same calculation point at each other).
    symbol* counterpart = nullptr;
    // Current value of single-value symbols; for kSymbolFitParameter the low
    // 32 bits hold the parameter's index (SetFitParameterIndex).
    double value = 0.0;
    union {
        ASTNode* definition; // defining tree (owned by kind)
        ZCalcParserLib::FuncType functionType; // kSymbolFunction: the built-in function
    };
    union {
        symlist* dependencies; // symbols this one uses (elements owned)
        int32_t argumentCount; // kSymbolFunction: number of arguments
    };
    ExperimentUID dataSourceId; // the data source the symbol stands for or feeds

    symbol()
        : definition(nullptr)
        , dependencies(nullptr)
    { }

    // The fit-parameter index kept in the low 32 bits of value.
    uint32_t GetFitParameterIndex() const;
    void SetFitParameterIndex(uint32_t index);
};
