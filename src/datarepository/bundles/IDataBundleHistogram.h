#pragma once

#include "datarepository/bundles/IDataBundle2D.h"

#include <QVector>

class ZDataValue;

namespace ZData {

// The consumer interface of the histogram bundle: an x/y bundle whose x
// values are bin positions and whose y values are counts (or fractions).
class IDataBundleHistogram : public IDataBundle2D
{
public:
    // How several data sets share the bins (saved as an integer).
    enum HistogramBiningMode : int { SideBySide = 0, Overlay = 1, Stacked = 2 };

    ~IDataBundleHistogram() override = default;

    virtual double GetBinSize() const = 0;
    // A positive, finite width; anything else is refused (false). A new
    // width lets the next binning take its range from the data again.
    virtual bool SetBinSize(double width) = 0;
    virtual HistogramBiningMode GetHistogramMode() const = 0;
    // Also clears the stacking offsets.
    virtual void SetHistogramMode(HistogramBiningMode mode) = 0;
    // Per bin, the height the bin stands on in stacked mode.
    virtual void SetOffset(QVector<ZDataValue> offsets) = 0;
    // The bin's lower edge plus one unit and its plain count.
    virtual DataError::Enum GetNonAdjustedDataPoint(unsigned int bin, ZDataValue& x, ZDataValue& y) const = 0;
    virtual void SetCompareModeCountAndIndex(unsigned int count, unsigned int index) = 0;
    virtual void ClearOffset() = 0;
    virtual void SetMinimumBinFixedValue(bool fixed) = 0;
    virtual void SetMinimumBinValue(double value) = 0;
    virtual void SetMaximumBinValue(double value) = 0;
    virtual double GetBinRangeEnd() const = 0;
    virtual double GetMaximumBinValue() const = 0;
    virtual double GetMinimumBinValue() const = 0;
    virtual double GetMaximumDataPointValue() const = 0;
    // Never above 0.
    virtual double GetMinimumDataPointValue() const = 0;
    virtual void SetDoNotBinData(bool doNot) = 0;
    virtual bool GetDoNotBinData() const = 0;
    virtual void SetStackedTotalCount(double total) = 0;
    virtual double GetStackedTotalCount() const = 0;
    virtual bool HasNaturalMinimumBinValue() const = 0;
    virtual double GetNaturalMinimumBinValue() const = 0;
    virtual bool IsMaximumBinValueSet() const = 0;
    // Bins now unless a binning runs.
    virtual void RequestBinData() = 0;
    virtual bool GetFindStackedTops() const = 0;
    virtual void SetFindStackedTops(bool find) = 0;
    // The points the nearest-point search compares: bin centres, and in
    // stacked mode the middles (tops false) or tops (tops true) of the bars.
    virtual DataError::Enum GetDataPointRangeAtIndexForHistogramNearestPoint(unsigned int first,
        unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys, bool& tops) const = 0;
    virtual DataError::Enum GetDataPointRangeAtIndexForHistogramStackedMode(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const = 0;
    // Counts are read as fractions; raises BundleDataChangedEvent.
    virtual void SetNormalization(bool normalize) = 0;
    virtual bool GetNormalization() const = 0;
};

} // namespace ZData
