#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

namespace ZData {
class IDataParameterReferenceMeasurementAccess;
} // namespace ZData

// The root of a chain over one run's or one trial's parameter value: a data
// set of exactly one point, read through the owning parameter source each
// time (nothing is cached), so the chain always shows the current value.
// Edits are refused. The access is not owned and must outlive the adapter
// unless DisconnectFromDataSet has been called; without it every read
// answers NoDataConnection.
class ZDataParameterBaseAdapter : public ZDataAdapter
{
public:
    ZDataParameterBaseAdapter();
    explicit ZDataParameterBaseAdapter(ZData::IDataParameterReferenceMeasurementAccess* access);
    ~ZDataParameterBaseAdapter() override;

    // Forgets the access; reads then answer NoDataConnection.
    void DisconnectFromDataSet() { mAccess = nullptr; }
    ZData::IDataParameterReferenceMeasurementAccess* GetAccess() const { return mAccess; }

    // ---- Reads ------------------------------------------------------------
    using ZDataAdapter::GetCurrentDataValue;
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    // The one value, whatever the position asked for.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;

    // ---- What the adapter says about itself ---------------------------------
    // Not copied: only the owner hands these out.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override;
    // Operation none, type 1000, the rank as code: the token of a data-set root.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }
    // A root never takes an upstream adapter.
    void AddUpstreamAdapter(ZDataAdapter* adapter) override;
    // Detaches the downstream neighbour; nothing is reconnected.
    void RemoveAdapter() override;

    // ---- Edits: InvalidOperation ----------------------------------------------
    // The rest of the edit interface keeps the forwarding behaviour and so
    // answers NoDataConnection.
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
    ZData::DataError::Enum ExcludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum IncludeDataRange(
        ExperimentUID& id, unsigned int first, unsigned int last) override;
    ZData::DataError::Enum ReverseIncludeExcludeTransaction(const ExperimentUID& id) override;

protected:
    ZData::IDataParameterReferenceMeasurementAccess* mAccess = nullptr;
};

// The value of one parameter for one run or one trial (by number). The
// position and the independent value of a read are ignored: there is only
// the one point.
class ZDataParameterNumberAdapter : public ZDataParameterBaseAdapter
{
public:
    ZDataParameterNumberAdapter() = default;
    ZDataParameterNumberAdapter(ZData::IDataParameterReferenceMeasurementAccess* access, unsigned int number);

    // Sets access and number on an adapter built empty.
    void Initialize(ZData::IDataParameterReferenceMeasurementAccess* access, unsigned int number);
    unsigned int GetNumber() const { return mNumber; }

    using ZDataParameterBaseAdapter::GetDataAtIndex;
    using ZDataParameterBaseAdapter::GetDataByIndependentVar;
    using ZDataParameterBaseAdapter::GetDataRangeAtIndex;
    ZData::IDataInfo* GetDataInfo() override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // Appends the value count times (count is left as it is); a refused read
    // appends nothing and passes its code on.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // Sets index to 0 when there is an access.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;

protected:
    virtual ZData::IDataInfo* ReadInfo() const = 0;
    virtual ZData::DataError::Enum ReadValue(ZDataValue& value) const = 0;
    virtual ZData::DataError::Enum ReadValue(ZStringValue& value) const = 0;

    unsigned int mNumber = 0;
};

// A run's value of a parameter.
class ZDataParameterMeasurementRunAdapter : public ZDataParameterNumberAdapter
{
public:
    using ZDataParameterNumberAdapter::ZDataParameterNumberAdapter;

protected:
    ZData::IDataInfo* ReadInfo() const override;
    ZData::DataError::Enum ReadValue(ZDataValue& value) const override;
    ZData::DataError::Enum ReadValue(ZStringValue& value) const override;
};

// A trial's value of a parameter.
class ZDataParameterMeasurementTrialAdapter : public ZDataParameterNumberAdapter
{
public:
    using ZDataParameterNumberAdapter::ZDataParameterNumberAdapter;

protected:
    ZData::IDataInfo* ReadInfo() const override;
    ZData::DataError::Enum ReadValue(ZDataValue& value) const override;
    ZData::DataError::Enum ReadValue(ZStringValue& value) const override;
};
