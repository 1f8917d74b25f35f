#include "datarepository/bundles/ZNearestDataPointHistogram.h"

#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundleHistogram.h"

#include <limits>

std::unique_ptr<ZNearestDataPointThread> ZNearestDataPointHistogram::CreateWorker() const
{
    return std::make_unique<ZNearestDataPointHistogramThread>();
}

ZData::ZFindNearestPointEventArgs ZNearestDataPointHistogram::MakeEventArgs(
    const NearestDataPointFoundArgs& args) const
{
    ZData::ZFindNearestPointEventArgs eventArgs(args.mIndex, args.mX, args.mY, args.mFound, args.mFlag,
        args.mX, args.mY, args.mExtra1, args.mExtra2, false, false);
    auto* histogram = dynamic_cast<ZData::IDataBundleHistogram*>(GetBundle());
    if (args.mMiddleOfStackedBar && histogram) {
        ZDataValue x;
        ZDataValue count;
        histogram->GetNonAdjustedDataPoint(unsigned(args.mIndex), x, count);
        eventArgs.mValueY
            = count.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : count.GetNumber();
    }
    return eventArgs;
}

void ZNearestDataPointHistogramThread::CalculateNearestDataPoint()
{
    ZData::IDataBundle2D* bundle = GetBundle();
    Request request = GetRequest();
    NearestDataPointFoundArgs report = mStored;
    report.mFlag = request.mFlag;
    report.mFound = report.mHasSmallerX = report.mHasLargerX = report.mMiddleOfStackedBar = false;
    if (!bundle) {
        Report(report);
        return;
    }
    unsigned int n = bundle->GetAlignedDataSize();
    if (n == std::numeric_limits<unsigned int>::max())
        return;
    if (request.mFlag || MustEndWithoutReport())
        return;

    Best best;
    best.mDistance = std::numeric_limits<double>::max();
    bool topMatch = false;
    bool stacked = false;
    unsigned int first = 0;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    QVector<ZDataValue> xsTop;
    QVector<ZDataValue> ysTop;
    while (n > 0) {
        if (MustEndWithoutReport())
            return;
        auto* histogram = dynamic_cast<ZData::IDataBundleHistogram*>(bundle);
        if (!histogram) {
            Report(report);
            return;
        }
        unsigned int count = std::min(n, sSliceRows);
        bool tops = false;
        if (histogram->GetDataPointRangeAtIndexForHistogramNearestPoint(first, count, xs, ys, tops)
            != ZData::DataError::NoError) {
            SetRetry();
            return;
        }
        stacked = histogram->GetHistogramMode() == ZData::IDataBundleHistogram::Stacked;
        tops = stacked && histogram->GetFindStackedTops();
        if (tops) {
            unsigned int topCount = count;
            bool topFlag = true;
            if (histogram->GetDataPointRangeAtIndexForHistogramNearestPoint(
                    first, topCount, xsTop, ysTop, topFlag)
                != ZData::DataError::NoError) {
                SetRetry();
                return;
            }
        }
        if (count == 0)
            break;
        request = GetRequest();
        for (unsigned int i = 0; i < count; ++i) {
            if (i % sFlagCheckRows == 0) {
                if (MustEndWithoutReport())
                    return;
                if (IsInterrupted()) {
                    Report(report);
                    return;
                }
            }
            const int before = best.mFound ? best.mIndex : -1;
            const double previous = best.mDistance;
            if (i < unsigned(xs.size()) && i < unsigned(ys.size())) {
                bool compare = true;
                if (stacked) {
                    ZDataValue x;
                    ZDataValue c;
                    histogram->GetNonAdjustedDataPoint(first + i, x, c);
                    compare = !(c.GetNumber() == 0.0);
                }
                if (compare) {
                    ScanSlice(xs.constData() + i, ys.constData() + i, first + i, 1, request, false, best);
                    if (best.mDistance < previous)
                        topMatch = false;
                }
            }
            if (tops && i < unsigned(xsTop.size()) && i < unsigned(ysTop.size())) {
                const double beforeTop = best.mDistance;
                ScanSlice(xsTop.constData() + i, ysTop.constData() + i, first + i, 1, request, false, best);
                if (best.mDistance < beforeTop)
                    topMatch = true;
            }
            if (best.mFound && (best.mIndex != before || best.mDistance < previous)) {
                mStored.mIndex = report.mIndex = best.mIndex;
                mStored.mX = report.mX = best.mX;
                mStored.mY = report.mY = best.mY;
            }
        }
        first += count;
        n -= count;
        PauseBetweenSlices();
    }
    report.mMiddleOfStackedBar = stacked && !topMatch && best.mFound;
    Report(report);
}
