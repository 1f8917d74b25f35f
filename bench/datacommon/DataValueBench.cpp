#include "datacommon/values/ZDataValue.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

// Data values move in and out of storage buffers and through arithmetic a
// run at a time. Each benchmark times the data-value path and a plain
// baseline over the same million values in the same loop and reports the
// ratio.

namespace DataValueBenchNs {

constexpr int kValues = 1000000;

QVector<ZDataValue> Values()
{
    QVector<ZDataValue> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i)
        values.append(ZDataValue(i % 7 == 0 ? ZDataValue::Selected : 0u, i * 0.25));
    return values;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace DataValueBenchNs

// Writing and reading back a run record by record, against one memcpy each way.
static void BM_DataValueRecordRun(benchmark::State& state)
{
    using namespace std::chrono;
    const QVector<ZDataValue> values = DataValueBenchNs::Values();
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(DataValueBenchNs::kValues) * ZDataValue::kRecordLength);
    QVector<ZDataValue> read(DataValueBenchNs::kValues);
    double recordSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state) {
        auto start = steady_clock::now();
        unsigned char* out = buffer.data();
        for (const ZDataValue& value : values)
            out += value.StoreValueInBuffer(out);
        const unsigned char* in = buffer.data();
        std::size_t left = buffer.size();
        for (ZDataValue& value : read) {
            const unsigned int used = value.RetrieveValueFromBuffer(in, left, 0.0);
            in += used;
            left -= used;
        }
        recordSeconds += DataValueBenchNs::SecondsSince(start);
        benchmark::DoNotOptimize(read.data());

        start = steady_clock::now();
        std::memcpy(buffer.data(), values.constData(), buffer.size());
        std::memcpy(read.data(), buffer.data(), buffer.size());
        copySeconds += DataValueBenchNs::SecondsSince(start);
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["records_ns_per_value"]
        = recordSeconds / state.iterations() / DataValueBenchNs::kValues * 1e9;
    state.counters["memcpy_ns_per_value"]
        = copySeconds / state.iterations() / DataValueBenchNs::kValues * 1e9;
    state.counters["ratio"] = copySeconds > 0.0 ? recordSeconds / copySeconds : 0.0;
}
BENCHMARK(BM_DataValueRecordRun)->Unit(benchmark::kMillisecond);

// Adding a run of values with their kind and attribute rules, against adding
// the plain doubles.
static void BM_DataValueSum(benchmark::State& state)
{
    using namespace std::chrono;
    const QVector<ZDataValue> values = DataValueBenchNs::Values();
    std::vector<double> numbers;
    numbers.reserve(DataValueBenchNs::kValues);
    for (const ZDataValue& value : values)
        numbers.push_back(value.GetNumber());
    double valueSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        auto start = steady_clock::now();
        ZDataValue sum(0.0);
        for (const ZDataValue& value : values)
            sum += value;
        valueSeconds += DataValueBenchNs::SecondsSince(start);
        benchmark::DoNotOptimize(sum);

        start = steady_clock::now();
        double plain = 0.0;
        for (double number : numbers)
            plain += number;
        plainSeconds += DataValueBenchNs::SecondsSince(start);
        benchmark::DoNotOptimize(plain);
    }
    state.counters["data_value_ns_per_value"]
        = valueSeconds / state.iterations() / DataValueBenchNs::kValues * 1e9;
    state.counters["double_ns_per_value"]
        = plainSeconds / state.iterations() / DataValueBenchNs::kValues * 1e9;
    state.counters["ratio"] = plainSeconds > 0.0 ? valueSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_DataValueSum)->Unit(benchmark::kMillisecond);
