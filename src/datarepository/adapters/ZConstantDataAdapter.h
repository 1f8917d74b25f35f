#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

namespace ZData {
class IDataSource;
class ISingleValueDataSource;
class ZDataSourceDeletedEventArgs;
class ZSingleValueChangedEventArgs;
} // namespace ZData

// The root of an input's chain over a single-value source (a constant): it
// shows the value as a data set of exactly one point, at index 0 with
// independent value 0, and writes edits of that point back into the source
// when the source lets users edit it. A change of the value is passed down
// the chain as a modification of point 0. The source creates the adapter
// and the input owns it; the source is not owned, and the adapter forgets
// it when the source is deleted (reads then answer NoDataConnection).
class ZConstantDataAdapter : public ZDataAdapter
{
public:
    // Rank 0; subscribes to the source's deleted and value-changed events.
    explicit ZConstantDataAdapter(ZData::ISingleValueDataSource* source);
    ~ZConstantDataAdapter() override;

    // Unsubscribes from the source and forgets it.
    void DisconnectFromDataSource();
    ZData::ISingleValueDataSource* GetDataSource() const { return mSource; }

    // ---- Reads of the one point ----------------------------------------------
    // Index (or first index) other than 0, or an independent value other than
    // 0: InvalidIndex. Without a source: size 0 and NoDataConnection.
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // count comes back as 1 whatever was asked.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The independent value matches 0 within the usual 1e-9 tolerance.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // InvalidOperation: a single point has no curve to evaluate.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    // No index (0xFFFFFFFF).
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue& value) override;

    // ---- What the adapter says about itself ---------------------------------
    // Not copied: only the source makes its root.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    // Operation none, type 1001, the rank as code, no parameters.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

    // ---- Edits ----------------------------------------------------------------
    // Set and modify write the dependent value into the source: index other
    // than 0 DataIsReadOnly; a source users may not edit InvalidIndex; a text
    // that is no usable number InvalidValue (the constant stays as it was);
    // otherwise the source's answer. Adding, removing, clearing and
    // excluding points: InvalidOperation. The rest: NoDataConnection.
    using ZDataAdapter::AppendDataValue;
    using ZDataAdapter::InsertDataAtIndex;
    using ZDataAdapter::ModifyDataAtIndex;
    using ZDataAdapter::SetDataAtIndex;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum ClearDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;

    // ---- Source events ----------------------------------------------------------
    // Raises this adapter's data-changed event: point 0 modified.
    void OnDataValueChanged(ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args);
    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);

private:
    // NoError when the point at the index may be written.
    ZData::DataError::Enum CheckWritablePoint(unsigned int index);

    ZData::ISingleValueDataSource* mSource = nullptr;
};
