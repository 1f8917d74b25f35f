#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/CalcEnumerations.h"

struct symbol;

namespace ZCalcParserLib {

// The record of one edit of calculations (assign, redefine, rename, remove,
// undo). The caller hands it to the scope containers and the parser, which
// read how data sources are to be treated and write which data sources
// changed identity, which symbols were invalidated and which sources are still
// pending; the caller reads it afterwards and deletes it. Used on the main
// thread only.
class ICalculationTransactionInfo
{
public:
    ICalculationTransactionInfo() = default;
    virtual ~ICalculationTransactionInfo() = default;
    ICalculationTransactionInfo(const ICalculationTransactionInfo&) = delete;
    ICalculationTransactionInfo& operator=(const ICalculationTransactionInfo&) = delete;

    virtual void SetBehavior(PreferredSourceBehavior behavior) = 0;
    virtual void SetNameChangeBehavior(PreferredNameChangeBehavior behavior) = 0;
    virtual void SetScope(ScopeType scope) = 0;
    virtual void SetDeferSourceCreation(bool defer) = 0;
    virtual void SetScopeExpressionIndex(int index) = 0;
    virtual void SetRecylingDeletedSymbol(bool recycling) = 0;
    virtual void SetUsesPreviouslyMorphedID(bool uses) = 0;
    virtual void SetRenameIsPending(bool pending) = 0;
    virtual void SetDependentExpressionChanged(bool changed) = 0;
    // Records that a data source changed identity; returns the pair's index.
    virtual int AddSourceChange(const ExperimentUID& oldID, const ExperimentUID& newID) = 0;
    // Records an invalidated symbol with its data source; returns the index.
    virtual int AddInvalidatedSymbol(symbol* sym, const ExperimentUID& sourceID) = 0;
    // Records a data source whose creation is pending; returns the index.
    virtual int AddPendingDataSourceID(const ExperimentUID& sourceID) = 0;

    virtual PreferredSourceBehavior GetBehavior() const = 0;
    virtual PreferredNameChangeBehavior GetNameChangeBehavior() const = 0;
    virtual ScopeType GetScope() const = 0;
    virtual bool GetDeferSourceCreation() const = 0;
    virtual int GetScopeExpressionIndex() const = 0;
    virtual bool GetRecylingDeletedSymbol() const = 0;
    virtual bool GetUsesPreviouslyMorphedID() const = 0;
    virtual bool GetRenameIsPending() const = 0;
    virtual bool GetDependentExpressionChanged() const = 0;
    // True for an undo (kSourceBehaviorUndo).
    virtual bool IsAReversalTransaction() const = 0;
    virtual int NumSourcesChanged() const = 0;
    // The identities of a recorded change; the null data-source identity for
    // an index outside the records.
    virtual ExperimentUID GetOldDataSourceID(int index) const = 0;
    virtual ExperimentUID GetNewDataSourceID(int index) const = 0;
    // The identity a data source had or gets through this edit: an undo maps
    // a new identity back to the old one, any other edit an old one to the
    // new one; the null identity when the source did not change.
    virtual ExperimentUID GetCorrespondingDataSourceID(const ExperimentUID& sourceID) const = 0;
    virtual int NumInvalidatedSources() const = 0;
    // The data source recorded with the symbol's first invalidation; the null
    // identity when it is not listed.
    virtual ExperimentUID GetInvalidatedDataSourceID(symbol* sym) const = 0;
    virtual int NumPendingDataSources() const = 0;
    virtual bool OwnsPendingDataSourceID(const ExperimentUID& sourceID) const = 0;
};

} // namespace ZCalcParserLib
