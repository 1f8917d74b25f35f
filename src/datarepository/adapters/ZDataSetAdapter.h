#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataSetAdapterAccessMode.h"

#include <map>
#include <memory>

class ZDataSet;
class ZDataSetReadAccess;

namespace ZData {
class ZDataSetDeletedEventArgs;
}

// The root of an input's chain when the input shows a measurement's data
// set (rank 0). Reads go through the current read view (ordinary contents,
// last completed frame, or every point during replay); edits and the
// range-empty test go to the set directly. The set's change, frame and
// cleared events become the chain's events; when the set is deleted the
// adapter lets go of it. Made by the measurement that owns the set and
// owned by the input.
class ZDataSetAdapter : public ZDataAdapter
{
public:
    // Subscribes to the set's events (when there is a set) and starts with
    // the ordinary view.
    explicit ZDataSetAdapter(ZDataSet* dataSet);
    ~ZDataSetAdapter() override;

    // Makes the view of that mode current, creating it on first use; views
    // are kept until the adapter goes. Another value leaves no view, so
    // reads answer the defaults until a valid mode is set.
    void SetDataAccessMode(ZDataSetAdapterAccessMode::Enum mode);
    // Unsubscribes from the set and forgets it here and in every view;
    // nothing when there is no set.
    void DisconnectFromDataSet();

    using ZDataAdapter::OnDataValuesChanged;
    using ZDataAdapter::OnFrameBegin;
    using ZDataAdapter::OnFrameEnd;

    // ---- Reads through the current view ----------------------------------
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // From the set itself in the ordinary view; the other views as their
    // range reads answer.
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain) override;
    // From the set itself, whatever the view.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& value) override;

    // ---- What a data-set root says about itself ----------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override;
    unsigned int GetAdapterParameterCount() override;
    bool PreservesDataInterval() override;

    // A root takes no upstream link.
    void AddUpstreamAdapter(ZDataAdapter* adapter) override;
    // Lets go of the downstream neighbour; there is nothing upstream to join.
    void RemoveAdapter() override;

    // ---- Edits go to the set (NoDataConnection without one) ----------------
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum SetDataByOrderedIndependentValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents,
        const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        unsigned int first, const QVector<ZDataValue>& dependents) override;
    ZData::DataError::Enum ClearDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum ClearDataRangeAtIndex(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ClearAllData() override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery) override;
    ZData::DataError::Enum RecoverDeletedDataBlock(const ExperimentUID& id) override;
    ZData::DataError::Enum ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;

protected:
    // Handlers of the set's five events.
    void OnDataValuesChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args);
    void OnFrameBegin(ZDataSet& set);
    void OnFrameEnd(ZDataSet& set);
    void OnDataSetDeleted(ZDataSet& set, ZData::ZDataSetDeletedEventArgs& args);
    void OnDataSetCleared(ZDataSet& set, ZData::ZDataChangedEventArgs& args);

    // The set read and edited; null after it was deleted or when made
    // without one.
    ZDataSet* mDataSet = nullptr;
    // Serves the reads; null only after an unknown mode was asked for.
    ZDataSetReadAccess* mCurrentView = nullptr;
    // At most one view per mode.
    std::map<ZDataSetAdapterAccessMode::Enum, std::unique_ptr<ZDataSetReadAccess>> mViews;
};
