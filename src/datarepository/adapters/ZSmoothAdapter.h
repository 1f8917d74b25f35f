#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZCalcDataSpan.h"
#include "datacommon/values/ZSmoothOperator.h"
#include "datarepository/adapters/ZDataAdapter.h"

#include <QMutex>
#include <QVector>

// The link of a bundle input's chain that returns smoothed values: each value
// read is replaced by a Savitzky-Golay estimate (order 4) over a window of
// span neighbouring values, pushed inward at both ends of the data. Data of
// two values or fewer pass through unsmoothed; shorter data than the span
// are smoothed over the largest odd window they hold.
//
// Made from adapter tokens of type 1010; the rank comes with the token.
// Evaluation, preview reads, texts and every edit pass through unsmoothed.
// Smoothed reads may come from several threads: one mutex makes each
// exclusive, because the operator's span in use, its end-window weights and
// the window of upstream values it keeps change during a read.
class ZSmoothAdapter : public ZDataAdapter
{
public:
    static constexpr unsigned int kDefaultSpan = 5;

    // Span 5.
    explicit ZSmoothAdapter(unsigned int rank);
    // Span 5, then SetSpan(span).
    ZSmoothAdapter(unsigned int rank, unsigned int span);
    // Waits, without a time limit, for a smoothed read in progress.
    ~ZSmoothAdapter() override;

    // Ignored for s <= 1; an even s becomes s + 1. A span the operator cannot
    // take (too wide to hold its coefficients) leaves the span as it was.
    void SetSpan(unsigned int s);
    unsigned int GetSpan() const;
    unsigned int GetHalfSpan() const;

    // ---- Smoothed reads -------------------------------------------------------
    using ZDataAdapter::GetCurrentDataValue;
    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataByIndependentVar;
    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    // Values whose window does not fit the data stay as read; the result is
    // the code of the last failed window read, else 0.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    // Upstream finds the index; the value there is read smoothed.
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override;
    // UndefinedResult without values; else the smoothed last value.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;

    // A change moves the smoothed values up to half a span either side of
    // it: the range is widened to match (within the data) and raised on.
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override;
    // A new upstream neighbour reads other values: the window kept goes.
    void InsertAdapter(ZDataAdapter* upstream) override;

    // ---- What the adapter says about itself ---------------------------------
    // Smoothing adapters are not copied: null.
    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::Smooth; }
    // Type 1010, the rank as code, parameter 1 the span.
    ZAdapterToken GetAdapterToken() const override;
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 1; }
    bool PreservesDataInterval() override { return false; }
    // SetSpan with the value when it is a whole number within 0 ... 2^32 - 1.
    void SetAdapterParameter1(const QVariant& value) override;

    // ---- Saved form: the rank, then "Count" = the span. Opening applies a
    // "Count" that reads as an unsigned number and ignores anything else.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    static const char* const CountAttribute;

private:
    // Under mMutex. The smoothed value at index of n values, whose raw value
    // is given; the raw value stays when no window fits.
    ZData::DataError::Enum SmoothAt(unsigned int index, unsigned int n, ZDataValue& value);
    // Under mMutex. Makes the window cache hold first ... last, reading from
    // upstream only what it lacks; the read's code, 0 when nothing was read.
    ZData::DataError::Enum RetrieveDataValuesForSmoothing(unsigned int first, unsigned int last);
    // Under mMutex: forgets the window of upstream values kept.
    void DiscardWindow();

    unsigned int mSpan = kDefaultSpan; // always odd
    unsigned int mHalfSpan = kDefaultSpan / 2;
    ZSmoothOperator mSmoothOperator; // Savitzky-Golay, order 4
    ZCalcDataSpan mWindowCache; // up to mSpan consecutive upstream values
    QVector<ZDataValue> mUpstreamRead; // reused buffer of window reads
    mutable QMutex mMutex;
};
