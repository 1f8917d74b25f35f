#pragma once

#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/doubles/TestCalculationExpression.h"

#include <QThread>
#include <QVector>

#include <atomic>
#include <functional>

// A calculation over two input columns evaluated point by point, as the
// calculator's expressions are, without a bundle: the value at index i is
// combine(a[i], b[i]) with i as independent value; indices beyond the
// columns answer 5. A test may answer for chosen indices itself (answerAt),
// and may hold the evaluation of one index until a condition holds. Counts
// the evaluations and the most threads seen evaluating at once. The columns
// must not change while a thread evaluates.
class PointwiseCalculationExpression : public TestCalculationExpression
{
public:
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD*, QVector<ZDataValue>*,
        bool, ZDataPoint2D& point) override
    {
        const int inside = ++mActive;
        int seen = mMostActive.load();
        while (inside > seen && !mMostActive.compare_exchange_weak(seen, inside)) { }
        ++mPointEvaluations;
        if (mHoldAt && index == mHoldIndex) {
            mHolding = true;
            while (!mHoldAt())
                QThread::yieldCurrentThread();
        }
        int32_t answer = 0;
        if (mAnswerAt)
            answer = mAnswerAt(index, point);
        else if (index >= unsigned(mA.size()) || index >= unsigned(mB.size()))
            answer = 5;
        else
            point = ZDataPoint2D(
                ZDataValue(double(index)), ZDataValue(mCombine(mA[int(index)], mB[int(index)])));
        --mActive;
        return answer;
    }

    QVector<double> mA;
    QVector<double> mB;
    std::function<double(double, double)> mCombine = [](double a, double b) { return a + b; };
    // When set, answers for every index in place of the columns.
    std::function<int32_t(unsigned int, ZDataPoint2D&)> mAnswerAt;
    // When set, the evaluation of mHoldIndex waits until it answers true.
    std::function<bool()> mHoldAt;
    unsigned int mHoldIndex = 0;
    std::atomic<bool> mHolding { false };

    std::atomic<int> mActive { 0 };
    std::atomic<int> mMostActive { 0 };
    std::atomic<long long> mPointEvaluations { 0 };
};
