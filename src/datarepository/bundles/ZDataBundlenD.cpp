#include "datarepository/bundles/ZDataBundlenD.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

ZDataBundlenD::ZDataBundlenD(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
{
    ZDataBundle::SetForceSelectionAdapters(true);
}

ZDataBundle* ZDataBundlenD::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundlenD(owner);
}

unsigned int ZDataBundlenD::GetMaxDataSizeOfAllInputs(bool nonPreviewOnly) const
{
    return const_cast<ZDataBundlenD*>(this)->ZDataBundle::GetMaxDataSizeOfAllInputs(nonPreviewOnly);
}

unsigned int ZDataBundlenD::GetNonPreviewDataSizeForInput(unsigned int input) const
{
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    return target ? target->GetNonPreviewDataSize() : 0;
}

ZData::DataError::Enum ZDataBundlenD::GetCurrentDataValueForInput(unsigned int input, ZDataValue& value) const
{
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    return target ? target->GetCurrentDataValue(value) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundlenD::GetCurrentDataValueForInput(
    unsigned int input, ZStringValue& text) const
{
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    return target ? target->GetCurrentDataValue(text) : ZData::DataError::InputIndexInvalid;
}

ZData::IDataInfo* ZDataBundlenD::InfoOfReadableInput(unsigned int input) const
{
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    if (!target || target->IsInfoOnly())
        return nullptr;
    return target->GetDataInfo();
}

bool ZDataBundlenD::IsInputActivelyCollectingData(unsigned int input) const
{
    ZData::IDataInfo* info = InfoOfReadableInput(input);
    return info && info->IsCollectingData();
}

bool ZDataBundlenD::IsInputActivelyReplayingData(unsigned int input) const
{
    ZData::IDataInfo* info = InfoOfReadableInput(input);
    return info && info->IsReplaying();
}

bool ZDataBundlenD::InputHasPreviewData(unsigned int input) const
{
    ZData::IDataInfo* info = InfoOfReadableInput(input);
    return info && info->IsCollectingPreviewData();
}

bool ZDataBundlenD::InputHasTargetedPreviewData(unsigned int input, const ZDataToken& token) const
{
    return InputHasPreviewData(input) && GetInput(input)->MatchesToken(token);
}

ZData::DataError::Enum ZDataBundlenD::GetCurrentPreviewValue(unsigned int input, ZDataValue& value) const
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || !ZData::RecordingMode::IsPreviewMode(repository->GetCollectionRecordingMode()))
        return ZData::DataError::ValueNotFound;
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    return target ? target->ZDataAdapter::GetCurrentPreviewDataValue(value)
                  : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundlenD::GetCurrentPreviewValue(unsigned int input, ZStringValue& text) const
{
    text = ZStringValue();
    if (!ZData::RecordingMode::IsPreviewMode(GetDataCollectionState().mRecordingMode))
        return ZData::DataError::ValueNotFound;
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    return target ? target->GetCurrentPreviewDataValue(text) : ZData::DataError::InputIndexInvalid;
}

bool ZDataBundlenD::HasExcludedDataInRangeForInput(
    unsigned int input, unsigned int first, unsigned int last) const
{
    return const_cast<ZDataBundlenD*>(this)->ZDataBundle::HasExcludedDataInRangeForInput(input, first, last);
}

bool ZDataBundlenD::HasNonExcludedDataInRangeForInput(
    unsigned int input, unsigned int first, unsigned int last) const
{
    return const_cast<ZDataBundlenD*>(this)->ZDataBundle::HasNonExcludedDataInRangeForInput(
        input, first, last);
}

ZData::DataError::Enum ZDataBundlenD::ForRanges(const QList<ZData::ZInputBatchInfo>& list, RangeStep step)
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    for (const ZData::ZInputBatchInfo& entry : list) {
        if (entry.mInputIndex < 0 || unsigned(entry.mInputIndex) >= ZDataBundle::GetNumberOfInputs()) {
            result = ZData::DataError::InputIndexInvalid;
            continue;
        }
        result = (this->*step)(
            *GetInput(unsigned(entry.mInputIndex)), entry.mFirstIndex, entry.mLastIndex, records);
    }
    // One step for the whole call, so one reversal takes it all back.
    PushIncludeExcludeTransaction(records);
    return result;
}

ZData::DataError::Enum ZDataBundlenD::ForInputs(const QList<unsigned int>& inputs, WholeStep step)
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    for (unsigned int input : inputs) {
        if (input >= ZDataBundle::GetNumberOfInputs()) {
            result = ZData::DataError::InputIndexInvalid;
            continue;
        }
        result = (this->*step)(*GetInput(input), records);
    }
    PushIncludeExcludeTransaction(records);
    return result;
}

ZData::DataError::Enum ZDataBundlenD::DeleteForInputs(const QList<unsigned int>& inputs, PrepareStep step)
{
    QList<ZData::ZInputBatchInfo> list;
    for (unsigned int input : inputs)
        if (input < ZDataBundle::GetNumberOfInputs())
            (this->*step)(GetInput(input), list, false);
    return list.isEmpty() ? ZData::DataError::NoError : ZDataBundle::DeleteData(list);
}

ZData::DataError::Enum ZDataBundlenD::ExcludeDataForInputs(const QList<ZData::ZInputBatchInfo>& list)
{
    return ForRanges(list, &ZDataBundle::ExcludeDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::IncludeDataForInputs(const QList<ZData::ZInputBatchInfo>& list)
{
    return ForRanges(list, &ZDataBundle::IncludeDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::ExcludeSelectedDataForInputs(const QList<unsigned int>& inputs)
{
    return ForInputs(inputs, &ZDataBundle::ExcludeSelectedDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::IncludeAllDataForInputs(const QList<unsigned int>& inputs)
{
    return ForInputs(inputs, &ZDataBundle::IncludeAllDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::DeleteSelectedDataForInputs(QList<unsigned int> inputs)
{
    return DeleteForInputs(inputs, &ZDataBundle::PrepareBatchInfoListToDeleteSelectedDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::DeleteExcludedDataForInputs(QList<unsigned int> inputs)
{
    return DeleteForInputs(inputs, &ZDataBundle::PrepareBatchInfoListToDeleteExcludedDataForInput);
}

ZData::DataError::Enum ZDataBundlenD::DeleteExcludedSelectedDataForInputs(QList<unsigned int> inputs)
{
    return DeleteForInputs(inputs, &ZDataBundle::PrepareBatchInfoListToDeleteExcludedSelectedDataForInput);
}

void ZDataBundlenD::UpdateSelection(unsigned int input, ZSelection& selection, bool background)
{
    selection.SetOwnerBundle(this);
    ZDataBundle::UpdateSelection(input, selection, background);
}

template<class Args>
void ZDataBundlenD::RaiseForMatches(ZEvent<ZData::IDataBundle&, Args&>& event, Args& args)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return;
    const auto criteria
        = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        if (repository->CompareTokens(
                GetInput(input)->GetDataToken(), args.mSelection.GetDataToken(), criteria)
            && event.HasDelegates())
            event.Fire(*this, args);
}

void ZDataBundlenD::RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionAddedEvent, args);
}

void ZDataBundlenD::RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args)
{
    RaiseForMatches(SelectionUpdatedEvent, args);
}

void ZDataBundlenD::RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionActivatedEvent, args);
}

void ZDataBundlenD::RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionDeactivatedEvent, args);
}

void ZDataBundlenD::RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionDeletedEvent, args);
}
