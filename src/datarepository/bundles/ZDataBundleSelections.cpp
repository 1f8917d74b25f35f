#include "datarepository/bundles/ZDataBundle.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZSelectionAdapter.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionSet.h"
#include "datarepository/sources/IDataSource.h"

// The bundle's selection scope, its inputs' selection adapters, selection
// questions, and exclusion and inclusion of data as undoable steps.

namespace ZDataBundleSelectionsNs {

constexpr ZData::MatchCriteria::Enum kSelectionMatch
    = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);

ZSelectionAdapter* FindSelectionAdapter(ZDataInput& input)
{
    return dynamic_cast<ZSelectionAdapter*>(input.FindDataAdapter(ZData::DataAdapterType::Selection, true));
}

bool IsTimeSource(const ZDataInput* input)
{
    return input && input->GetDataSource()
           && input->GetDataSource()->GetDataSourceType() == ZData::DataSourceType::Time;
}

// The set that holds the input's own selection, or null.
ISelectionSet* OwnSet(const ZDataInput& input)
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    return manager ? manager->GetSelectionSet(input.GetSelectionSet()) : nullptr;
}

} // namespace ZDataBundleSelectionsNs

namespace ZBundleSelNs = ZDataBundleSelectionsNs;

// ---- Scope and selection adapters --------------------------------------------------------

void ZDataBundle::SetSelectionScopeID(const ExperimentUID& scopeID)
{
    if (scopeID == mSelectionScopeID)
        return;
    if (mSelectionScopeID != ZData::NullSelectionID) {
        for (ZDataInput* input : mInputs)
            RemoveInputSelectionAdapter(*input);
    }
    mSelectionScopeID = scopeID;
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return;
    if (!manager->SelectionScopeExists(scopeID))
        manager->CreateSelectionScope(scopeID);
    if (!manager->SelectionScopeExists(scopeID))
        return;
    for (ZDataInput* input : mInputs)
        CheckForSelection(*input);
}

void ZDataBundle::CheckForSelection(ZDataInput& input)
{
    RemoveInputSelectionAdapter(input);
    if (mSelectionScopeID == ZData::NullSelectionScopeID)
        return;
    ISelectionSet* set = ZBundleSelNs::OwnSet(input);
    if (set && set->GetNumberOfSelectionsInSet() > 0) {
        InsertInputSelectionAdapter(input, set);
        return;
    }
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (manager && manager->DataHasSelections(input.GetDataToken(), mSelectionScopeID))
        InsertInputSelectionAdapter(input, set);
}

void ZDataBundle::InsertInputSelectionAdapter(ZDataInput& input, ISelectionSet* set)
{
    if (ZBundleSelNs::FindSelectionAdapter(input))
        return;
    if (!set && !mForceSelectionAdapters)
        return;
    auto* adapter = new ZSelectionAdapter(input.GetSelectionSet(), input.GetDataToken(), mSelectionScopeID);
    adapter->SetTokenLookup(mForceSelectionAdapters);
    input.AddUpstreamAdapter(adapter);
    input.SetHasSelectionAdapter(true);
}

void ZDataBundle::RemoveInputSelectionAdapter(ZDataInput& input)
{
    ZSelectionAdapter* adapter = ZBundleSelNs::FindSelectionAdapter(input);
    if (!adapter)
        return;
    adapter->RemoveAdapter();
    if (adapter->IsRemovable())
        delete adapter;
    input.SetHasSelectionAdapter(false);
}

void ZDataBundle::AddSelectionAdapterForInputs()
{
    if (!mForceSelectionAdapters)
        return;
    for (ZDataInput* input : mInputs) {
        RemoveInputSelectionAdapter(*input);
        if (mSelectionScopeID != ZData::NullSelectionScopeID)
            InsertInputSelectionAdapter(*input, ZBundleSelNs::OwnSet(*input));
    }
}

ISelectionSet* ZDataBundle::GetSelectionSetFromInput(ZDataInput& input) const
{
    return ZBundleSelNs::FindSelectionAdapter(input) ? ZBundleSelNs::OwnSet(input) : nullptr;
}

// ---- Selection questions --------------------------------------------------------------------

void ZDataBundle::DeleteSelection(unsigned int, const ExperimentUID& selectionID)
{
    if (ISelectionManager::sInstance)
        ISelectionManager::sInstance->DeleteSelection(selectionID);
}

unsigned int ZDataBundle::GetNumberOfSelections(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ISelectionSet* set = input ? ZBundleSelNs::OwnSet(*input) : nullptr;
    return set ? set->GetNumberOfSelectionsInSet() : 0;
}

bool ZDataBundle::IsDataManuallySelected(unsigned int row, unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input || !input->HasSelectionAdapter())
        return false;
    ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
    return set && set->IsDataIndexSelected(row);
}

bool ZDataBundle::IsInputUsingSelections(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!input || !manager)
        return false;
    ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
    if (set && set->AnySelectionsActive())
        return true;
    for (ISelectionSet* scopeSet : manager->GetSelectionSetList(input->GetDataToken(), mSelectionScopeID)) {
        if (scopeSet && scopeSet->AnySelectionsActive())
            return true;
    }
    return false;
}

bool ZDataBundle::AnyInputHasSelections()
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return false;
    for (ZDataInput* input : mInputs) {
        ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
        if (set && set->GetNumberOfSelectionsInSet() > 0)
            return true;
        if (manager->DataHasSelections(input->GetDataToken(), mSelectionScopeID))
            return true;
    }
    return false;
}

bool ZDataBundle::IsDataWithinSameSelectionSegment(const ZDataToken& token, const ExperimentUID& dataSetID,
                                                   unsigned int a, unsigned int b) const
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return false;
    if (mForceSelectionAdapters)
        return manager->IsDataWithinSameSelectionSegment(token, mSelectionScopeID, a, b);
    return manager->IsDataWithinSameSelectionSegment(dataSetID, a, b);
}

bool ZDataBundle::TimeValueIsSelected(ZDataInput* input, unsigned int row) const
{
    if (!input)
        return false;
    const ExperimentUID givenSet = input->GetDataToken().GetDataSetID();
    for (ZDataInput* other : mInputs) {
        if (ZBundleSelNs::IsTimeSource(other))
            continue;
        if (givenSet != ZData::AutoSetID && other->GetDataToken().GetDataSetID() != givenSet)
            continue;
        ZDataValue value;
        if (other->GetDataAtIndex(row, value) == ZData::DataError::NoError
            && (value.GetFlags() & ZDataValue::Selected) != 0)
            return true;
    }
    return false;
}

// ---- Exclusion and inclusion ------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::ExcludeDataForInput(ZDataInput& input, unsigned int first, unsigned int last,
                                                        QVector<DataSetTransactionReversalRec>& records)
{
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.ExcludeData(
        transactionID, input.GetReferenceIndex(first, true), input.GetReferenceIndex(last, false));
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::IncludeDataForInput(ZDataInput& input, unsigned int first, unsigned int last,
                                                        QVector<DataSetTransactionReversalRec>& records)
{
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.IncludeData(
        transactionID, input.GetReferenceIndex(first, true), input.GetReferenceIndex(last, false));
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::IncludeAllDataForInput(ZDataInput& input,
                                                           QVector<DataSetTransactionReversalRec>& records)
{
    const unsigned int size = input.GetDataSize();
    // An input without values has nothing to include.
    if (size == 0)
        return ZData::DataError::NoError;
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.IncludeData(transactionID, 0, size - 1);
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

void ZDataBundle::PushIncludeExcludeTransaction(const QVector<DataSetTransactionReversalRec>& records)
{
    if (records.isEmpty())
        return;
    ZBundleReversalStep step;
    step.mStepID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    step.mRecords = records;
    mIncludeExcludeReversalRecords.append(step);
}

ZData::DataError::Enum ZDataBundle::IncludeAllData()
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum firstFailure = ZData::DataError::NoError;
    for (ZDataInput* input : mInputs) {
        const ZData::DataError::Enum result = IncludeAllDataForInput(*input, records);
        // Inputs that cannot be edited (time, index) answer InvalidOperation
        // and do not fail the step.
        if (firstFailure == ZData::DataError::NoError && result != ZData::DataError::NoError
            && result != ZData::DataError::InvalidOperation)
            firstFailure = result;
    }
    PushIncludeExcludeTransaction(records);
    return firstFailure;
}

ZData::DataError::Enum ZDataBundle::ReverseLastIncludeExcludeTransaction()
{
    if (mIncludeExcludeReversalRecords.isEmpty())
        return ZData::DataError::TransactionIDNotFound;
    ZBundleReversalStep step = mIncludeExcludeReversalRecords.takeLast();
    for (int i = step.mRecords.size() - 1; i >= 0; --i) {
        DataSetTransactionReversalRec& record = step.mRecords[i];
        if (ZDataInput* input = FindMatchingInput(record.mDataToken, ZBundleSelNs::kSelectionMatch))
            record.mResult = input->ReverseIncludeExcludeTransaction(record.mTransactionID);
    }
    for (int i = step.mRecords.size() - 1; i >= 0; --i) {
        const ZData::DataError::Enum result = step.mRecords.at(i).mResult;
        if (result != ZData::DataError::NoError && result != ZData::DataError::TransactionIDNotFound)
            return result;
    }
    return ZData::DataError::NoError;
}

bool ZDataBundle::InputHasExcludedData(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->HasExcludedData();
}

bool ZDataBundle::AnyInputHasExcludedData() const
{
    for (ZDataInput* input : mInputs) {
        if (input->HasExcludedData())
            return true;
    }
    return false;
}

bool ZDataBundle::HasExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    return input
           && input->HasExcludedDataInRange(input->GetReferenceIndex(first, true), input->GetReferenceIndex(last, false));
}

bool ZDataBundle::HasNonExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    return input
           && input->HasNonExcludedDataInRange(input->GetReferenceIndex(first, true),
                                               input->GetReferenceIndex(last, false));
}
