#pragma once

#include "calculator/engine/ICalculationTransactionInfo.h"

#include <QVector>

// The one implementation of the transaction record. The calculation manager
// creates it for a caller, who deletes it after the edit. The paired lists
// (old and new identities; invalidated symbols and their identities) always
// have the same length.
class ZCalcTransactionInfo : public ZCalcParserLib::ICalculationTransactionInfo
{
public:
    explicit ZCalcTransactionInfo(ZCalcParserLib::PreferredSourceBehavior behavior);
    ~ZCalcTransactionInfo() override = default;

    void SetBehavior(ZCalcParserLib::PreferredSourceBehavior behavior) override;
    void SetNameChangeBehavior(ZCalcParserLib::PreferredNameChangeBehavior behavior) override;
    void SetScope(ZCalcParserLib::ScopeType scope) override;
    void SetDeferSourceCreation(bool defer) override;
    void SetScopeExpressionIndex(int index) override;
    void SetRecylingDeletedSymbol(bool recycling) override;
    void SetUsesPreviouslyMorphedID(bool uses) override;
    void SetRenameIsPending(bool pending) override;
    void SetDependentExpressionChanged(bool changed) override;
    int AddSourceChange(const ExperimentUID& oldID, const ExperimentUID& newID) override;
    int AddInvalidatedSymbol(symbol* sym, const ExperimentUID& sourceID) override;
    int AddPendingDataSourceID(const ExperimentUID& sourceID) override;

    ZCalcParserLib::PreferredSourceBehavior GetBehavior() const override;
    ZCalcParserLib::PreferredNameChangeBehavior GetNameChangeBehavior() const override;
    ZCalcParserLib::ScopeType GetScope() const override;
    bool GetDeferSourceCreation() const override;
    int GetScopeExpressionIndex() const override;
    bool GetRecylingDeletedSymbol() const override;
    bool GetUsesPreviouslyMorphedID() const override;
    bool GetRenameIsPending() const override;
    bool GetDependentExpressionChanged() const override;
    bool IsAReversalTransaction() const override;
    int NumSourcesChanged() const override;
    ExperimentUID GetOldDataSourceID(int index) const override;
    ExperimentUID GetNewDataSourceID(int index) const override;
    ExperimentUID GetCorrespondingDataSourceID(const ExperimentUID& sourceID) const override;
    int NumInvalidatedSources() const override;
    ExperimentUID GetInvalidatedDataSourceID(symbol* sym) const override;
    int NumPendingDataSources() const override;
    bool OwnsPendingDataSourceID(const ExperimentUID& sourceID) const override;

private:
    ZCalcParserLib::PreferredSourceBehavior mBehavior;
    ZCalcParserLib::PreferredNameChangeBehavior mNameChangeBehavior = ZCalcParserLib::kNameChangeDefault;
    ZCalcParserLib::ScopeType mScope = ZCalcParserLib::kScopeNone;
    bool mDeferSourceCreation = false;
    int mScopeExpressionIndex = -1;
    bool mRecyclingDeletedSymbol = false;
    bool mUsesPreviouslyMorphedID = false;
    bool mRenameIsPending = false;
    bool mDependentExpressionChanged = false;
    QVector<ExperimentUID> mOldSourceIDs;
    QVector<ExperimentUID> mNewSourceIDs;
    QVector<symbol*> mInvalidatedSymbols;
    QVector<ExperimentUID> mInvalidatedSourceIDs;
    QVector<ExperimentUID> mPendingSourceIDs;
};
