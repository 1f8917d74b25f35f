#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"

#include <QString>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

// Formatting a million numbers per mode, as tables and axes do on every
// redraw, against QString::number(value, 'g', 6) over the same numbers in the
// same loop.

namespace NumberFormatterBenchNs {

constexpr int kNumbers = 1000000;

// Numbers of both signs spread over magnitudes from 1e-6 to 1e9, so that the
// automatic switch to scientific notation is taken for a part of them.
const QVector<double>& Numbers()
{
    static const QVector<double> numbers = [] {
        QVector<double> values;
        values.reserve(kNumbers);
        std::mt19937_64 generator(20240305);
        std::uniform_real_distribution<double> exponent(-6.0, 9.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < kNumbers; ++i) {
            const double magnitude = std::pow(10.0, exponent(generator));
            values.append(unit(generator) < 0.3 ? -magnitude : magnitude);
        }
        return values;
    }();
    return numbers;
}

// The English texts, as the application sets them from its string file.
void UseEnglishTexts()
{
    ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    locale.SetApplicationDecimalPoint(QStringLiteral("."));
    locale.SetApplicationDateComponentOrder(QStringLiteral("MM_DD_YYYY"));
    locale.SetApplicationNumericDateSeparator(QStringLiteral("/"));
    ZNumberFormatter::UpdateCurrentLocaleSettings();
    ZNumberFormatter::mPositiveSign = QStringLiteral("+");
    ZNumberFormatter::mNegativeSign = QStringLiteral("-");
    ZNumberFormatter::mMultiplicationXSign = QString(QChar(0x00D7));
    ZNumberFormatter::mMultiplicationStarSign = QStringLiteral("*");
    ZNumberFormatter::mExponentionSign = QStringLiteral("^");
    ZNumberFormatter::mScientificExponentSign = QStringLiteral("E");
    ZNumberFormatter::mScientificX10ToTheFormat
        = QStringLiteral("%1") + QChar(0x00D7) + QStringLiteral("10%2");
    ZNumberFormatter::mScientificStar10ToTheFormat = QStringLiteral("%1*10%2");
    ZNumberFormatter::mScientificENotationFormat = QStringLiteral("%1E%2");
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FormatAllNumbers(benchmark::State& state, NumericOutputFormatMode mode, int digits)
{
    UseEnglishTexts();
    const QVector<double>& numbers = Numbers();
    ZNumberFormatter formatter(0.0, mode, digits);
    double baselineSeconds = 0.0;
    double formatterSeconds = 0.0;
    for (auto _ : state) {
        long long characters = 0;
        auto start = std::chrono::steady_clock::now();
        for (double value : numbers)
            characters += QString::number(value, 'g', 6).size();
        baselineSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(characters);

        start = std::chrono::steady_clock::now();
        for (double value : numbers)
            characters += formatter.GetTextualRepresentation(value).size();
        formatterSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(characters);
    }
    const double formatted = static_cast<double>(state.iterations()) * numbers.size();
    state.counters["formatter_ns_per_number"] = formatterSeconds / formatted * 1e9;
    state.counters["qstring_number_ns_per_number"] = baselineSeconds / formatted * 1e9;
    state.counters["ratio"] = baselineSeconds > 0.0 ? formatterSeconds / baselineSeconds : 0.0;
}

} // namespace NumberFormatterBenchNs

static void BM_FormatFixedDecimals(benchmark::State& state)
{
    NumberFormatterBenchNs::FormatAllNumbers(state, FixedDecimalsOutput, 2);
}
BENCHMARK(BM_FormatFixedDecimals)->Unit(benchmark::kMillisecond);

static void BM_FormatSignificantFigures(benchmark::State& state)
{
    NumberFormatterBenchNs::FormatAllNumbers(state, SignificantFiguresOutput, 4);
}
BENCHMARK(BM_FormatSignificantFigures)->Unit(benchmark::kMillisecond);

static void BM_FormatScientific(benchmark::State& state)
{
    NumberFormatterBenchNs::FormatAllNumbers(state, ScientificNotationOutput, 3);
}
BENCHMARK(BM_FormatScientific)->Unit(benchmark::kMillisecond);

static void BM_FormatEngineering(benchmark::State& state)
{
    NumberFormatterBenchNs::FormatAllNumbers(state, EngineeringNotationOutput, 3);
}
BENCHMARK(BM_FormatEngineering)->Unit(benchmark::kMillisecond);

// A redraw that asks again for the value a cell already shows.
static void BM_FormatSameValueAgain(benchmark::State& state)
{
    NumberFormatterBenchNs::UseEnglishTexts();
    ZNumberFormatter formatter;
    formatter.GetTextualRepresentation(3.14159);
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.GetTextualRepresentation(3.14159));
}
BENCHMARK(BM_FormatSameValueAgain);
