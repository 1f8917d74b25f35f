#pragma once

#include "datacommon/values/ZDataValue.h"

#include <QVector>
#include <QtGlobal>

// The arithmetic of histogram bins, kept apart from the bundle so that it
// can be checked and measured on its own. Bin k of width w covers
// [lowest + k·w, lowest + (k+1)·w); bins are centred on whole multiples of w.
namespace ZHistogramBinning {

// The most bins a histogram may have: beyond this the bins (a count and two
// buffered values each) would not fit in memory, and no display could show
// them.
constexpr unsigned int sMaxBinCount = 1u << 22;

// A width bins can have: positive and finite.
bool IsUsableBinWidth(double width);

// The lower edge of the bin that holds the smallest value.
double NaturalLowestBinValue(double smallest, double width);

// The number of bins from lowest that reach highest (at least 1); 0 when
// that number is not finite or exceeds sMaxBinCount.
unsigned int BinCount(double lowest, double highest, double width);

// The extremes of the values that are not excluded; NaN (imaginary) values
// change neither. False when no value is left.
bool FindExtremes(const ZDataValue* values, int count, double& smallest, double& largest);

// Adds every usable value (not excluded, not NaN) to its bin of counts;
// values outside the bins are not counted. Answers the largest count of a
// bin that received values, raised by offsets[bin] where offsets covers
// every bin.
quint64 CountValues(const ZDataValue* values, int count, double lowest, double width, QVector<int>& counts,
    const QVector<ZDataValue>* offsets);

} // namespace ZHistogramBinning
