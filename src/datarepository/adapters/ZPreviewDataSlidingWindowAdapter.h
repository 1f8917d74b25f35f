#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QString>

// A preview view that shows n kept values followed by a window of the W
// most recent values of a data set that holds kept values first and preview
// values after them. It sits right above the data-set adapter. The window
// is placed at each update: K0 = the kept size K, M = K + W (the largest
// size) and offset = T − M (0 when the total size T is smaller); view index
// i ≥ n reads upstream index i + offset. Kept-region values that carry the
// preview attribute read as empty.
class ZPreviewDataSlidingWindowAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int DefaultRank = 3;

    ZPreviewDataSlidingWindowAdapter();
    ZPreviewDataSlidingWindowAdapter(unsigned int keptValues, unsigned int windowSize);

    unsigned int GetNumberOfKeptValues() const { return mKeptValues; }
    unsigned int GetWindowSize() const { return mWindowSize; }
    unsigned int GetWindowOffset() const { return mOffset; }
    unsigned int GetLargestSize() const { return mLargestSize; }

    // Each places the window again; the first only when n changes.
    void SetNumberOfKeptValues(unsigned int keptValues);
    void SetAdapterWindowSize(unsigned int windowSize);
    // Reads T and K from upstream and places the window.
    void SetWindowSizeAndOffset();

    // "PreviewSlidingWindow\nOffset=<offset>,size=<largest size>".
    QString GetDiagramDescription() const;

    // ---- Reads -----------------------------------------------------------------
    // T + n − K for the current sizes, at most M; 0 without upstream.
    unsigned int GetDataSize() override;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& value) override;
    // InvalidIndex for first 0xFFFFFFFF or at or past M; count comes back as
    // the number of values delivered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // The upstream lookup moved into the window; ValueNotFound (index
    // 0xFFFFFFFF, value empty) for an upstream index before the window.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZStringValue& value) override;

    // Places the window, then relays the change in view indexes.
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;
    // Linking places the window over the new upstream data.
    void InsertAdapter(ZDataAdapter* upstream) override;

    // ---- What the adapter says about itself ---------------------------------
    // Same parameters and window.
    ZDataAdapter* CopyAdapter() override;
    ZData::DataAdapterType::Enum GetAdapterType() const override
    {
        return ZData::DataAdapterType::PreviewSlidingWindow;
    }
    // Type 1015, the rank as code, parameter 1 n, parameter 2 W.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 2; }
    bool PreservesDataInterval() override { return true; }
    // n and W, as unsigned integers.
    void SetAdapterParameter1(const QVariant& value) override;
    void SetAdapterParameter2(const QVariant& value) override;

private:
    // Upstream index of view index i ≥ n; false when it would pass the last
    // possible index.
    bool WindowIndex(unsigned int index, unsigned int& upstreamIndex) const;
    template<typename Value, typename Read>
    ZData::DataError::Enum ReadSingle(unsigned int index, Value& value, Read read);
    template<typename Read>
    ZData::DataError::Enum ReadRange(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values, Read read);

    unsigned int mKeptValues = 0; // n
    unsigned int mWindowSize = 0; // W
    unsigned int mKeptAtUpdate = 0; // K0
    unsigned int mLargestSize = 0; // M = K0 + W
    unsigned int mOffset = 0; // T − M at the last update, 0 when T < M
};
