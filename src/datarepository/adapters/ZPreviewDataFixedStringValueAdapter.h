#pragma once

#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>

// The text form of the fixed-value preview view: n kept texts followed by W
// copies of one fixed text, for text measurements. Its size S is n + W
// while the text is not empty, else n. Only the text reads are its own;
// numeric reads pass straight through.
class ZPreviewDataFixedStringValueAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 4;

    // n = W = 0, the fixed text empty.
    ZPreviewDataFixedStringValueAdapter();
    ZPreviewDataFixedStringValueAdapter(
        unsigned int keptValues, unsigned int windowSize, const ZStringValue& value);

    unsigned int GetNumberOfKeptValues() const { return mKeptValues; }
    unsigned int GetWindowSize() const { return mWindowSize; }
    const ZStringValue& GetFixedDataValue() const { return mValue; }

    // Nothing for the same text (and emptiness); otherwise the new text is
    // shown and, when somebody listens, the changed indexes are announced.
    void SetFixedDataValue(const ZStringValue& value);
    // Nothing when n does not change; otherwise, unless silent, the changed
    // indexes are announced as Modified.
    void SetNumberOfKeptValues(unsigned int keptValues, bool silent);
    // No event.
    void SetAdapterWindowSize(unsigned int windowSize);

    // "PreviewFixedStringValue\nValue=<text>,size=<S>".
    QString GetDiagramDescription() const;

    // ---- Text reads ----------------------------------------------------------
    unsigned int GetDataSize() override { return mSize; }
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    // Below n the upstream text; up to S the fixed text; InvalidIndex past.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // InvalidIndex for first 0xFFFFFFFF or at or past S; count comes back as
    // the number of texts delivered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // The fixed text.
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // InvalidOperation.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;

    // Relays upstream changes of the kept region only (and every change that
    // carries the second flag).
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;
    void InsertAdapter(ZDataAdapter* upstream) override;

    // ---- What the adapter says about itself ---------------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewFixedStringValue;
    }
    // Type 1016, the rank as code, parameters n, W and the text.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 3; }
    bool PreservesDataInterval() override { return true; }
    // n (silently), W, and the fixed text.
    void SetAdapterParameter1(const QVariant& value) override;
    void SetAdapterParameter2(const QVariant& value) override;
    void SetAdapterParameter3(const QVariant& value) override;

private:
    void RecomputeSize();
    void RaiseModified(unsigned int first, unsigned int last);

    unsigned int mKeptValues = 0; // n
    unsigned int mWindowSize = 0; // W
    ZStringValue mValue; // with the preview attribute when not empty
    unsigned int mSize = 0; // S
};
