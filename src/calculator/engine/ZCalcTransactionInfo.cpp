#include "calculator/engine/ZCalcTransactionInfo.h"

#include "datacommon/enums/ZDataConstants.h"

ZCalcTransactionInfo::ZCalcTransactionInfo(ZCalcParserLib::PreferredSourceBehavior behavior)
    : mBehavior(behavior)
{ }

void ZCalcTransactionInfo::SetBehavior(ZCalcParserLib::PreferredSourceBehavior behavior)
{
    mBehavior = behavior;
}

void ZCalcTransactionInfo::SetNameChangeBehavior(ZCalcParserLib::PreferredNameChangeBehavior behavior)
{
    mNameChangeBehavior = behavior;
}

void ZCalcTransactionInfo::SetScope(ZCalcParserLib::ScopeType scope)
{
    mScope = scope;
}

void ZCalcTransactionInfo::SetDeferSourceCreation(bool defer)
{
    mDeferSourceCreation = defer;
}

void ZCalcTransactionInfo::SetScopeExpressionIndex(int index)
{
    mScopeExpressionIndex = index;
}

void ZCalcTransactionInfo::SetRecylingDeletedSymbol(bool recycling)
{
    mRecyclingDeletedSymbol = recycling;
}

void ZCalcTransactionInfo::SetUsesPreviouslyMorphedID(bool uses)
{
    mUsesPreviouslyMorphedID = uses;
}

void ZCalcTransactionInfo::SetRenameIsPending(bool pending)
{
    mRenameIsPending = pending;
}

void ZCalcTransactionInfo::SetDependentExpressionChanged(bool changed)
{
    mDependentExpressionChanged = changed;
}

int ZCalcTransactionInfo::AddSourceChange(const ExperimentUID& oldID, const ExperimentUID& newID)
{
    mOldSourceIDs.append(oldID);
    mNewSourceIDs.append(newID);
    return mOldSourceIDs.size() - 1;
}

int ZCalcTransactionInfo::AddInvalidatedSymbol(symbol* sym, const ExperimentUID& sourceID)
{
    mInvalidatedSymbols.append(sym);
    mInvalidatedSourceIDs.append(sourceID);
    return mInvalidatedSymbols.size() - 1;
}

int ZCalcTransactionInfo::AddPendingDataSourceID(const ExperimentUID& sourceID)
{
    mPendingSourceIDs.append(sourceID);
    return mPendingSourceIDs.size() - 1;
}

ZCalcParserLib::PreferredSourceBehavior ZCalcTransactionInfo::GetBehavior() const
{
    return mBehavior;
}

ZCalcParserLib::PreferredNameChangeBehavior ZCalcTransactionInfo::GetNameChangeBehavior() const
{
    return mNameChangeBehavior;
}

ZCalcParserLib::ScopeType ZCalcTransactionInfo::GetScope() const
{
    return mScope;
}

bool ZCalcTransactionInfo::GetDeferSourceCreation() const
{
    return mDeferSourceCreation;
}

int ZCalcTransactionInfo::GetScopeExpressionIndex() const
{
    return mScopeExpressionIndex;
}

bool ZCalcTransactionInfo::GetRecylingDeletedSymbol() const
{
    return mRecyclingDeletedSymbol;
}

bool ZCalcTransactionInfo::GetUsesPreviouslyMorphedID() const
{
    return mUsesPreviouslyMorphedID;
}

bool ZCalcTransactionInfo::GetRenameIsPending() const
{
    return mRenameIsPending;
}

bool ZCalcTransactionInfo::GetDependentExpressionChanged() const
{
    return mDependentExpressionChanged;
}

bool ZCalcTransactionInfo::IsAReversalTransaction() const
{
    return mBehavior == ZCalcParserLib::kSourceBehaviorUndo;
}

int ZCalcTransactionInfo::NumSourcesChanged() const
{
    return mOldSourceIDs.size();
}

ExperimentUID ZCalcTransactionInfo::GetOldDataSourceID(int index) const
{
    return index >= 0 && index < mOldSourceIDs.size() ? mOldSourceIDs.at(index) : ZData::NullDataSourceID;
}

ExperimentUID ZCalcTransactionInfo::GetNewDataSourceID(int index) const
{
    return index >= 0 && index < mNewSourceIDs.size() ? mNewSourceIDs.at(index) : ZData::NullDataSourceID;
}

ExperimentUID ZCalcTransactionInfo::GetCorrespondingDataSourceID(const ExperimentUID& sourceID) const
{
    // An undo maps the current identity back to the earlier one.
    const bool reversal = IsAReversalTransaction();
    const QVector<ExperimentUID>& searched = reversal ? mNewSourceIDs : mOldSourceIDs;
    const QVector<ExperimentUID>& answered = reversal ? mOldSourceIDs : mNewSourceIDs;
    const int index = searched.indexOf(sourceID);
    return index >= 0 ? answered.at(index) : ZData::NullDataSourceID;
}

int ZCalcTransactionInfo::NumInvalidatedSources() const
{
    return mInvalidatedSymbols.size();
}

ExperimentUID ZCalcTransactionInfo::GetInvalidatedDataSourceID(symbol* sym) const
{
    const int index = mInvalidatedSymbols.indexOf(sym);
    return index >= 0 ? mInvalidatedSourceIDs.at(index) : ZData::NullDataSourceID;
}

int ZCalcTransactionInfo::NumPendingDataSources() const
{
    return mPendingSourceIDs.size();
}

bool ZCalcTransactionInfo::OwnsPendingDataSourceID(const ExperimentUID& sourceID) const
{
    return mPendingSourceIDs.contains(sourceID);
}
