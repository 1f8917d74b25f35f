#pragma once

#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"

// The bundle kind whose owner adds and removes inputs at any time:
// calculations, data export and tables read several measurements row by
// row through it. It starts without inputs and makes every input take a
// selection adapter. Made by the repository (CreateDataBundlenD).
class ZDataBundlenD : public ZDataBundleInterfaceForwarder<ZData::IDataBundlenD>
{
    using Forwarder = ZDataBundleInterfaceForwarder<ZData::IDataBundlenD>;

public:
    explicit ZDataBundlenD(ZData::IDataBundleOwner* owner);
    ~ZDataBundlenD() override = default;

    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    unsigned int GetBundleType() const override { return ZData::BundleType::NInput; }

    unsigned int GetMaxDataSizeOfAllInputs(bool nonPreviewOnly) const override;
    unsigned int GetNonPreviewDataSizeForInput(unsigned int input) const override;
    ZData::DataError::Enum GetCurrentDataValueForInput(unsigned int input, ZDataValue& value) const override;
    ZData::DataError::Enum GetCurrentDataValueForInput(unsigned int input, ZStringValue& text) const override;
    ZData::DataError::Enum SetDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZDataValue& value) override
    {
        return ZDataBundle::SetDataAtIndexForInput(input, index, independent, value);
    }
    ZData::DataError::Enum SetDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZStringValue& text) override
    {
        return ZDataBundle::SetDataAtIndexForInput(input, index, independent, text);
    }
    ZData::DataError::Enum InsertDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZDataValue& value) override
    {
        return ZDataBundle::InsertDataAtIndexForInput(input, index, independent, value);
    }
    ZData::DataError::Enum InsertDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZStringValue& text) override
    {
        return ZDataBundle::InsertDataAtIndexForInput(input, index, independent, text);
    }
    ZData::DataError::Enum ClearDataRangeAtIndexForInput(
        unsigned int input, unsigned int first, unsigned int last) override
    {
        return ZDataBundle::ClearDataRangeAtIndexForInput(input, first, last);
    }
    ZData::DataError::Enum DeleteDataRangeAtIndexForInput(
        unsigned int input, unsigned int first, unsigned int last) override
    {
        return ZDataBundle::DeleteDataRangeAtIndexForInput(input, first, last);
    }
    ZData::DataError::Enum DeleteData(const QList<ZData::ZInputBatchInfo>& list) override
    {
        return ZDataBundle::DeleteData(list);
    }
    bool IsInputActivelyCollectingData(unsigned int input) const override;
    bool IsInputActivelyReplayingData(unsigned int input) const override;
    bool InputHasPreviewData(unsigned int input) const override;
    bool InputHasTargetedPreviewData(unsigned int input, const ZDataToken& token) const override;
    ZData::DataError::Enum GetCurrentPreviewValue(unsigned int input, ZDataValue& value) const override;
    ZData::DataError::Enum GetCurrentPreviewValue(unsigned int input, ZStringValue& text) const override;
    void SetSelection(unsigned int input, ZSelection& selection) override
    {
        ZDataBundle::SetSelection(input, selection);
    }
    ZData::DataError::Enum ExcludeDataForInputs(const QList<ZData::ZInputBatchInfo>& list) override;
    ZData::DataError::Enum ExcludeSelectedDataForInputs(const QList<unsigned int>& inputs) override;
    bool InputHasExcludedData(unsigned int input) const override
    {
        return ZDataBundle::InputHasExcludedData(input);
    }
    bool AnyInputHasExcludedData() const override { return ZDataBundle::AnyInputHasExcludedData(); }
    bool HasExcludedDataInRangeForInput(
        unsigned int input, unsigned int first, unsigned int last) const override;
    bool HasNonExcludedDataInRangeForInput(
        unsigned int input, unsigned int first, unsigned int last) const override;
    ZData::DataError::Enum ReverseLastExclude() override { return ReverseLastIncludeExcludeTransaction(); }
    ZData::DataError::Enum IncludeDataForInputs(const QList<ZData::ZInputBatchInfo>& list) override;
    ZData::DataError::Enum IncludeAllDataForInputs(const QList<unsigned int>& inputs) override;
    ZData::DataError::Enum IncludeAllData() override { return ZDataBundle::IncludeAllData(); }
    ZData::DataError::Enum ReverseLastInclude() override { return ReverseLastIncludeExcludeTransaction(); }
    ZData::DataError::Enum DeleteSelectedDataForInputs(QList<unsigned int> inputs) override;
    ZData::DataError::Enum DeleteExcludedDataForInputs(QList<unsigned int> inputs) override;
    ZData::DataError::Enum DeleteExcludedSelectedDataForInputs(QList<unsigned int> inputs) override;
    ZData::DataError::Enum ReverseLastDeleteData() override { return ZDataBundle::ReverseLastDeleteData(); }

    void UpdateSelection(unsigned int input, ZSelection& selection, bool background) override;
    void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args) override;
    void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args) override;

private:
    // The step shared by the batch include and exclude calls.
    using RangeStep = ZData::DataError::Enum (ZDataBundle::*)(
        ZDataInput&, unsigned int, unsigned int, QVector<DataSetTransactionReversalRec>&);
    using WholeStep
        = ZData::DataError::Enum (ZDataBundle::*)(ZDataInput&, QVector<DataSetTransactionReversalRec>&);
    using PrepareStep
        = ZData::DataError::Enum (ZDataBundle::*)(ZDataInput*, QList<ZData::ZInputBatchInfo>&, bool);
    ZData::DataError::Enum ForRanges(const QList<ZData::ZInputBatchInfo>& list, RangeStep step);
    ZData::DataError::Enum ForInputs(const QList<unsigned int>& inputs, WholeStep step);
    ZData::DataError::Enum DeleteForInputs(const QList<unsigned int>& inputs, PrepareStep step);
    ZData::IDataInfo* InfoOfReadableInput(unsigned int input) const;
    template<class Args> void RaiseForMatches(ZEvent<ZData::IDataBundle&, Args&>& event, Args& args);
};
