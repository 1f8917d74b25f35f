#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZSmoothOperator.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZSmoothAdapter.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

// Smoothing 1,000,000 values, against a plain memory copy of the same values
// in the same iteration. "copy_pct" is copy time / smoothing time x 100;
// "slowdown" is smoothing time / copy time.
//
// Paths: 0 the root's values read in blocks without smoothing (what any read
// through a chain costs), 1 a smoothing adapter read one value per call
// (every read after the first moves the window on by one value), 2 a
// smoothing adapter read in blocks of 1,000, 3 the smoothing operator alone
// over a window the loop slides along (the arithmetic without the chain).
// The second argument is the span.

namespace SmoothBenchNs {

constexpr unsigned int kValues = 1000000;
constexpr unsigned int kBlock = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A root link over values in memory.
class MemoryRootAdapter : public ZDataAdapter
{
public:
    MemoryRootAdapter()
        : ZDataAdapter(0)
    {
        mValues.resize(kValues);
        for (unsigned int i = 0; i < kValues; ++i)
            mValues[int(i)] = ZDataValue(std::sin(i * 0.001) * 100.0 + ((i * 7919u) % 13u) * 0.1);
    }

    const QVector<ZDataValue>& Values() const { return mValues; }

    using ZDataAdapter::GetDataAtIndex;
    using ZDataAdapter::GetDataRangeAtIndex;
    unsigned int GetDataSize() override { return kValues; }
    unsigned int GetNonPreviewDataSize() override { return kValues; }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        if (index >= kValues)
            return ZData::DataError::InvalidIndex;
        value = mValues.at(int(index));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        if (first >= kValues) {
            count = 0;
            values.clear();
            return ZData::DataError::InvalidIndex;
        }
        count = std::min(count, kValues - first);
        values.resize(int(count));
        std::copy(mValues.constData() + first, mValues.constData() + first + count, values.data());
        return ZData::DataError::NoError;
    }

    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::DataSet; }
    ZAdapterToken GetAdapterToken() const override { return ZAdapterToken(); }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }

private:
    QVector<ZDataValue> mValues;
};

MemoryRootAdapter& Root()
{
    static MemoryRootAdapter root;
    return root;
}

double ReadSingle(ZData::IDataRead& read)
{
    ZDataValue value;
    double sum = 0;
    for (unsigned int index = 0; index < kValues; ++index) {
        read.GetDataAtIndex(index, value);
        sum += value.GetNumber();
    }
    return sum;
}

double ReadRange(ZData::IDataRead& read)
{
    QVector<ZDataValue> values;
    double sum = 0;
    for (unsigned int first = 0; first < kValues; first += kBlock) {
        unsigned int count = kBlock;
        read.GetDataRangeAtIndex(first, count, values);
        sum += values.isEmpty() ? 0.0 : values.last().GetNumber();
    }
    return sum;
}

// The operator as a user drives it, with the window kept by the loop.
double SmoothWithOperator(ZSmoothOperator& op, const QVector<ZDataValue>& data)
{
    const int size = data.size();
    op.NotifyDataSize(unsigned(size));
    QVector<ZDataValue> window;
    double sum = 0;
    for (int index = 0; index < size; ++index) {
        int left = 0;
        int right = 0;
        if (!op.GetNumLeftRightSuggestion(index, size, left, right))
            continue;
        window.resize(left + right + 1);
        std::copy(data.constData() + (index - left), data.constData() + (index + right + 1), window.data());
        sum += op.Smooth(index, left, right, window).GetNumber();
    }
    return sum;
}

double PlainCopy(const QVector<ZDataValue>& from, std::vector<ZDataValue>& to)
{
    std::memcpy(static_cast<void*>(to.data()), from.constData(), sizeof(ZDataValue) * size_t(from.size()));
    return to.back().GetNumber();
}

void BM_Smooth(benchmark::State& state)
{
    const int path = int(state.range(0));
    const unsigned int span = unsigned(state.range(1));
    MemoryRootAdapter& root = Root();
    ZSmoothAdapter adapter(49, span);
    adapter.AddUpstreamAdapter(&root);
    ZSmoothOperator op;
    op.SetSmoothingSpanAlgorithm(span | 1u, ZSmoothOperator::kSmoothSavitzkyGolay);

    ZDataValue check;
    if (adapter.GetDataAtIndex(500, check) != ZData::DataError::NoError) {
        state.SkipWithError("the smoothing adapter does not read");
        adapter.RemoveAdapter();
        return;
    }

    std::vector<ZDataValue> copy(kValues);
    double smoothTotal = 0;
    double copyTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        switch (path) {
        case 0:
            benchmark::DoNotOptimize(ReadRange(root));
            break;
        case 1:
            benchmark::DoNotOptimize(ReadSingle(adapter));
            break;
        case 2:
            benchmark::DoNotOptimize(ReadRange(adapter));
            break;
        default:
            benchmark::DoNotOptimize(SmoothWithOperator(op, root.Values()));
            break;
        }
        const auto smoothed = Clock::now();
        benchmark::DoNotOptimize(PlainCopy(root.Values(), copy));
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        smoothTotal += Seconds(start, smoothed);
        copyTotal += Seconds(smoothed, copied);
        state.SetIterationTime(Seconds(start, smoothed));
    }
    adapter.RemoveAdapter();
    state.counters["copy_pct"] = smoothTotal > 0 ? 100.0 * copyTotal / smoothTotal : 0.0;
    state.counters["slowdown"] = copyTotal > 0 ? smoothTotal / copyTotal : 0.0;
    state.counters["values_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

} // namespace SmoothBenchNs

BENCHMARK(SmoothBenchNs::BM_Smooth)
    ->ArgNames({ "path", "span" })
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 7, 21 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
