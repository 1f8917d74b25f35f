#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>

// A preview view that shows n kept values followed by W copies of one fixed
// value (the value being previewed), in place of the data set's own preview
// values. It sits right above the data-set adapter. Its size S is n + W
// while the fixed value is not empty, else n. The fixed value carries the
// preview attribute; kept-region values that carry it read as empty.
// Lookups by independent value and independent reads are not offered.
class ZPreviewDataFixedValueAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 1;

    // n = W = 0, the fixed value empty.
    ZPreviewDataFixedValueAdapter();
    ZPreviewDataFixedValueAdapter(unsigned int keptValues, unsigned int windowSize, const ZDataValue& value);

    unsigned int GetNumberOfKeptValues() const { return mKeptValues; }
    unsigned int GetWindowSize() const { return mWindowSize; }
    const ZDataValue& GetFixedDataValue() const { return mValue; }

    // Nothing when the value equals the present one; otherwise the new value
    // is shown and, when somebody listens, the view's changed indexes are
    // announced as Modified.
    void SetFixedDataValue(const ZDataValue& value);
    // Nothing when n does not change; otherwise, unless silent, the changed
    // indexes are announced as Modified.
    void SetNumberOfKeptValues(unsigned int keptValues, bool silent);
    // No event.
    void SetAdapterWindowSize(unsigned int windowSize);

    // "PreviewFixedValue\nValue=<value>,size=<S>" (NaN for an imaginary value).
    QString GetDiagramDescription() const;

    // ---- Reads -----------------------------------------------------------------
    unsigned int GetDataSize() override { return mSize; }
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    // Below n the upstream value; up to S the fixed value; InvalidIndex past.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // InvalidIndex for first 0xFFFFFFFF or at or past S; count comes back as
    // the number of values delivered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The fixed value.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    // InvalidOperation.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;

    // Relays upstream changes of the kept region only (and every change that
    // carries the second flag).
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;
    void InsertAdapter(ZDataAdapter* upstream) override;

    // ---- What the adapter says about itself ---------------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewFixedValue;
    }
    // Type 1013, the rank as code, parameters n, W and the value (a double).
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 3; }
    bool PreservesDataInterval() override { return true; }
    // n (silently), W, and the fixed value as a number.
    void SetAdapterParameter1(const QVariant& value) override;
    void SetAdapterParameter2(const QVariant& value) override;
    void SetAdapterParameter3(const QVariant& value) override;

private:
    void RecomputeSize();
    // Announces view indexes first … last as Modified when somebody listens.
    void RaiseModified(unsigned int first, unsigned int last);

    unsigned int mKeptValues = 0; // n
    unsigned int mWindowSize = 0; // W
    ZDataValue mValue; // V, with the preview attribute when not empty
    unsigned int mSize = 0; // S
};
