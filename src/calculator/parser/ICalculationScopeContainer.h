#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/CalcEnumerations.h"

struct symbol;

namespace ZCalculationSupport {
class ICalculationExpression;
} // namespace ZCalculationSupport

namespace ZCalcParserLib {

class ICalculationExpressionAccess;
class ICalculationTransactionInfo;

// The calculations of one scope as the calculation manager, the parser
// driver and the calculator page address them: slots in display order, the
// scope's symbols, and the list of slots changed since the last delivery.
// Main thread.
class ICalculationScopeContainer
{
public:
    ICalculationScopeContainer() = default;
    virtual ~ICalculationScopeContainer() = default;
    ICalculationScopeContainer(const ICalculationScopeContainer&) = delete;
    ICalculationScopeContainer& operator=(const ICalculationScopeContainer&) = delete;

    virtual ScopeType GetScopeType() = 0;
    // The scope's own symbol of that name (none is made); null when absent.
    virtual symbol* LookupSymbol(const char* name) = 0;
    // Null outside the slot list.
    virtual ZCalculationSupport::ICalculationExpression* GetExpression(int index) = 0;
    virtual ICalculationExpressionAccess* GetExpressionAccess(int index) = 0;
    virtual int NumSymbols() = 0;
    virtual int NumExpressions() = 0;
    // True outside the slot list or when the slot holds no valid tree.
    virtual bool IsExpressionEmpty(int index) = 0;
    // The first slot whose expression has no tree; -1 when none.
    virtual int GetEmptyExpressionIndex() = 0;
    // 0 when a slot was inserted (or appended for a negative index), 1 when
    // the index lies beyond the last slot.
    virtual int InsertEmptyExpression(int index) = 0;
    // Places slot from before slot to; the new index, -1 when refused.
    virtual int MoveExpression(int from, int to) = 0;
    // Removes the slot's calculation and, unless it is the only one, the
    // slot; false outside the list.
    virtual bool RemoveExpression(int index, bool keepDataSource, ICalculationTransactionInfo* transaction)
        = 0;
    virtual int GetDataSourceExpressionIndex(const ExperimentUID& id) = 0;
    // The slot that assigns the symbol; isDefinition tells whether it holds
    // the symbol's definition (else a failed assignment). -1 when none.
    virtual int GetAssignmentExpressionIndex(symbol* sym, bool includeBadAssignments, bool& isDefinition) = 0;
    // Angle unit and timer mode of a slot; the decimal comma never changes
    // this way.
    virtual bool SetExpressionConfiguration(
        int index, const ExpressionConfigurationInfo& info, bool isReversal)
        = 0;
    // The slots changed since the last delivery, read while the modified
    // event is raised.
    virtual int NumModifiedExpressions() = 0;
    virtual int GetModifiedExpressionIndex(int k) = 0;
    // Empties the scope; with removeDataSources the calculations' data
    // sources leave the repository too.
    virtual void FreeScopedResources(bool removeDataSources) = 0;
};

} // namespace ZCalcParserLib
