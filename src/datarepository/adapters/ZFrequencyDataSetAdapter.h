#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

// The root of an input's chain over the frequency measurement: the
// independent variable of spectra. The measurement answers the point reads
// itself (it keeps no storage); ranges, independent values and index searches
// are the chain's defaults, and edits of single points are refused. The
// measurement creates the adapter over its read face and the input owns it;
// the measurement is not owned.
class ZFrequencyDataSetAdapter : public ZDataAdapter
{
public:
    explicit ZFrequencyDataSetAdapter(ZData::IDataRead* measurement);

    // Forgets the measurement: reads then give the defaults.
    void DisconnectFromDataSet();

    // ---- Reads answered by the measurement ---------------------------------
    // Without a measurement: null, 0 or NoDataConnection. Every other read,
    // ranges and index searches included, is the chain's default (a root has
    // no upstream neighbour).
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    ZData::IDataInfo* GetDataInfo() override;
    unsigned int GetDataSize() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;

    // ---- What the adapter says about itself ---------------------------------
    // Not copied: only the measurement makes its roots.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    // Operation none, type 1000, the rank as code, no parameters.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

    // ---- Chain building: a root takes no upstream neighbour ---------------------
    void AddUpstreamAdapter(ZDataAdapter* adapter) override;
    // Detaches the downstream neighbour.
    void RemoveAdapter() override;

    // ---- Edits of single points: InvalidOperation; the rest, exclusions
    // included: NoDataConnection.
    using ZDataAdapter::AppendDataValue;
    using ZDataAdapter::InsertDataAtIndex;
    using ZDataAdapter::ModifyDataAtIndex;
    using ZDataAdapter::SetDataAtIndex;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum SetDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZStringValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZDataValue& dependent) override;
    ZData::DataError::Enum AppendDataValue(
        const ZDataValue& independent, const ZStringValue& dependent) override;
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
    ZData::DataError::Enum ClearDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;

private:
    ZData::IDataRead* mMeasurement = nullptr;
};
