#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>

// A preview view that shows at most L values of its upstream data, each
// dependent value shifted by an offset (empty values stay empty). It sits
// right above the data-set adapter. L = 0xFFFFFFFF means no limit.
class ZPreviewFixedLengthAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 2;
    static constexpr unsigned int NoLimit = 0xFFFFFFFFu;

    // L = 0, offset 0.
    ZPreviewFixedLengthAdapter();
    ZPreviewFixedLengthAdapter(unsigned int length, double offset);

    unsigned int GetLength() const { return mLength; }
    double GetOffset() const { return mOffset; }

    // "PreviewFixedLength\nOffset=<offset>,size=<L>".
    QString GetDiagramDescription() const;

    // ---- Reads: InvalidIndex at or past L ------------------------------------
    // The smaller of the upstream size and L; 0 without upstream.
    unsigned int GetDataSize() override;
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetCurrentPreviewDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    // The shifted value as text.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // count is cut to L − first.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // A value found at or past L is emptied and answers InvalidIndex.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    // The last value shown, shifted; without upstream data NoError with the
    // value untouched.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // Independent values are not shifted.
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;

    // Relays changes that start below L, their last index cut to L − 1.
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;

    // ---- What the adapter says about itself ---------------------------------
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewFixedLength;
    }
    // Type 1014, the rank as code, parameter 1 L, parameter 2 the offset.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 2; }
    bool PreservesDataInterval() override { return true; }
    // L (unsigned integer) and the offset (double).
    void SetAdapterParameter1(const QVariant& value) override;
    void SetAdapterParameter2(const QVariant& value) override;

private:
    unsigned int mLength = 0; // L
    double mOffset = 0.0;
};
