#include "StorageTestSupport.h"
#include "app/api/IWorkspace.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZInterpolationController.h"
#include "datarepository/bundles/ZInterpolationHelper.h"
#include "datarepository/dataset/ZDataSet.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "gui/api/ProgressCancelException.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace DataBundleAlignmentTestNs {

using RowEvent = TestDataBundle::RowEvent;
constexpr unsigned int kNone = ZDataBundle::NoRow;

// Evenly spaced times from first; the steps used are exact binary fractions
// so that equal times compare equal.
QVector<double> Times(unsigned int count, double step, double first = 0.0)
{
    QVector<double> times;
    for (unsigned int i = 0; i < count; ++i)
        times.append(first + step * i);
    return times;
}

QVector<ZDataValue> Values(const QVector<double>& numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

// Every input's value is a straight line in time, so an interpolated value
// equals the line as well.
double LineA(double t)
{
    return 10.0 * t;
}
double LineB(double t)
{
    return 2.0 * t + 100.0;
}

class WorkspaceDouble : public IWorkspace
{
public:
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    void TaskStarted(ZProgressTask*) override { }
    void TaskCompleted(ZProgressTask*) override { }
    void TaskUpdated(ZProgressTask*) override { }
    void RemoveProgressDialog() override { ++mDialogsRemoved; }
    int mDialogsRemoved = 0;
};

// Aligned rows live in storage files under a private staging folder.
class DataBundleAlignmentTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }

    // With filed, the run is on the storages a recording makes (records in
    // mapped files) rather than on the tests' in-memory doubles.
    BundleMeasurement* AddSensor(const QVector<double>& times, double (*line)(double), bool filed = false)
    {
        auto* sensor = new BundleMeasurement();
        mScope.Repository().Install(sensor);
        QVector<double> numbers;
        for (double t : times)
            numbers.append(line(t));
        if (filed)
            EXPECT_NE(sensor->AddFiledRunSet(1, Values(times), Values(numbers), mRun), nullptr);
        else
            sensor->AddTimedRunSet(1, Values(times), Values(numbers), mRun);
        return sensor;
    }
    // The bundle's own time measurement, recording the rows' times.
    void AdoptTime(TestDataBundle& bundle, const QVector<double>& times)
    {
        auto* time = new BundleTimeMeasurement();
        mScope.Repository().Install(time);
        time->AddTimedRunSet(1, Values(times), Values(times), mRun);
        bundle.AdoptIndependentMeasurement(time);
        // The time input shows the run the sensors recorded.
        bundle.ConnectInputToData(bundle.GetTimeInput(), static_cast<ZData::IIndependentMeasurement*>(time),
            mRun, true, false, false, false);
    }
    static void AlignNow(TestDataBundle& bundle, ZData::ZAlignmentMode::Enum mode)
    {
        bundle.SetAlignmentMode(mode);
        // Only the reset's own task: the connections' tasks would align first.
        bundle.ClearAligningTasks();
        bundle.ResetAlignment(
            ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined, false);
        bundle.mRowEvents.clear();
        bundle.CompleteScheduledAlignement();
    }
    static ZDataValue Row(TestDataBundle& bundle, unsigned int input, unsigned int row)
    {
        ZDataValue value;
        bundle.GetInput(input)->GetDataAtIndex(row, value);
        return value;
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    const ExperimentUID mRun { QUuid::createUuid() };
};

// ---- Time alignment -------------------------------------------------------------------------

TEST_F(DataBundleAlignmentTest, TimeAlignmentOfTwoInputsAtDifferentRates)
{
    struct Case
    {
        const char* name;
        QVector<double> aTimes;
        QVector<double> bTimes;
        unsigned int commonRows;
    };
    QVector<double> gapped = Times(3, 1.0);
    gapped << Times(3, 1.0, 6.0);
    const Case cases[] = {
        { "equal rates", Times(10, 1.0), Times(10, 1.0), 10 },
        { "b at half the rate", Times(20, 0.5), Times(10, 1.0), 19 },
        { "a at half the rate", Times(10, 1.0), Times(20, 0.5), 10 },
        { "unrelated rates", Times(12, 0.75), Times(8, 1.25), 12 },
        { "gap in b", Times(9, 1.0), gapped, 9 },
        { "b ends early", Times(10, 1.0), Times(5, 1.0), 5 },
        { "b starts late", Times(10, 1.0), Times(6, 1.0, 4.0), 10 },
    };
    for (const ZData::ZAlignmentMode::Enum mode :
        { ZData::ZAlignmentMode::Time_Interpolated, ZData::ZAlignmentMode::Time_Interleaved }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1, mode %2").arg(QLatin1String(c.name)).arg(int(mode)).toStdString());
            TestDataBundle bundle;
            const bool interleaved = mode == ZData::ZAlignmentMode::Time_Interleaved;
            if (interleaved)
                AdoptTime(bundle, c.aTimes);
            ASSERT_EQ(bundle.AddDataInput(AddSensor(c.aTimes, LineA)->Token()), 0);
            ASSERT_EQ(bundle.AddDataInput(AddSensor(c.bTimes, LineB)->Token()), 1);
            AlignNow(bundle, mode);

            ASSERT_EQ(bundle.GetEffectiveAlignmentMode(), mode);
            EXPECT_TRUE(bundle.IsAlignmentComplete());
            EXPECT_EQ(bundle.GetAlignedDataSize(), c.commonRows);
            ASSERT_EQ(bundle.mRowEvents.size(), 1);
            EXPECT_EQ(bundle.mRowEvents.first(),
                (RowEvent { 0, c.commonRows - 1, c.commonRows - 1, 1, 8, 0, false }));
            for (unsigned int r = 0; r < c.commonRows; ++r) {
                const double t = c.aTimes.at(int(r));
                SCOPED_TRACE(t);
                EXPECT_DOUBLE_EQ(Row(bundle, 0, r).GetNumber(), LineA(t));
                const ZDataValue b = Row(bundle, 1, r);
                const bool sampled = c.bTimes.contains(t);
                if (sampled) {
                    EXPECT_DOUBLE_EQ(b.GetNumber(), LineB(t));
                } else if (interleaved) {
                    EXPECT_TRUE(b.IsEmpty());
                } else {
                    EXPECT_NEAR(b.GetNumber(), LineB(t), 1e-9);
                    EXPECT_NE(b.GetFlags() & ZDataValue::KeepAsValue, 0u);
                }
            }
        }
    }
}

// Inputs long enough to span several read blocks and stores of the aligned
// rows, against a plain reference of what each row must hold: the first
// input's rows are its own samples; the second's are its sample at the same
// time, or else the straight line through its samples either side
// (interpolated) or an empty value (interleaved). Every bit of every row
// must match, flags included.
TEST_F(DataBundleAlignmentTest, LongInputsAlignEveryRowAsThePlainReferenceDoes)
{
    constexpr unsigned int kPoints = 25000;
    // Irregular but rising steps of whole 1/64ths, the same on every run.
    QVector<double> irregular;
    double t = 0.0;
    quint32 seed = 12345u;
    for (unsigned int i = 0; i < kPoints; ++i) {
        irregular.append(t);
        seed = seed * 1664525u + 1013904223u;
        t += double(1 + (seed >> 28)) / 64.0;
    }
    struct Case
    {
        const char* name;
        QVector<double> aTimes;
        QVector<double> bTimes;
    };
    const Case cases[] = {
        { "same times", Times(kPoints, 0.25), Times(kPoints, 0.25) },
        { "half a step later", Times(kPoints, 0.25), Times(kPoints, 0.25, 0.125) },
        { "other rate", Times(kPoints, 0.25), Times(kPoints, 0.375) },
        { "irregular times", Times(kPoints, 0.25), irregular },
    };
    // Filed sources answer each block's search for a time from their files.
    for (const bool filed : { false, true })
        for (const ZData::ZAlignmentMode::Enum mode :
            { ZData::ZAlignmentMode::Time_Interpolated, ZData::ZAlignmentMode::Time_Interleaved }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1, mode %2, filed %3")
                                 .arg(QLatin1String(c.name))
                                 .arg(int(mode))
                                 .arg(int(filed))
                                 .toStdString());
                TestDataBundle bundle;
                const bool interleaved = mode == ZData::ZAlignmentMode::Time_Interleaved;
                if (interleaved)
                    AdoptTime(bundle, c.aTimes);
                ASSERT_EQ(bundle.AddDataInput(AddSensor(c.aTimes, LineA, filed)->Token()), 0);
                ASSERT_EQ(bundle.AddDataInput(AddSensor(c.bTimes, LineB, filed)->Token()), 1);
                AlignNow(bundle, mode);

                // Rows run while the second input has samples at or after them.
                const double bLast = c.bTimes.last();
                unsigned int expectedRows = 0;
                while (expectedRows < kPoints && c.aTimes.at(int(expectedRows)) <= bLast)
                    ++expectedRows;
                ASSERT_TRUE(bundle.IsAlignmentComplete());
                ASSERT_EQ(bundle.GetAlignedDataSize(), expectedRows);

                int next = 0; // the second input's first sample at or after the row's time
                unsigned int mismatches = 0;
                for (unsigned int r = 0; r < expectedRows && mismatches < 5; ++r) {
                    const double at = c.aTimes.at(int(r));
                    const ZDataValue a = Row(bundle, 0, r);
                    ZDataValue expected(LineA(at));
                    if (a.GetFlags() != expected.GetFlags() || a.GetNumber() != expected.GetNumber()) {
                        ADD_FAILURE() << "row " << r << " of the first input";
                        ++mismatches;
                    }
                    while (c.bTimes.at(next) < at)
                        ++next;
                    const double x1 = c.bTimes.at(next);
                    if (x1 == at) {
                        expected = ZDataValue(LineB(at));
                    } else if (interleaved) {
                        expected = ZDataValue();
                    } else if (next == 0) {
                        expected = ZInterpolationHelper::DoLinearInterpolation(ZDataValue(at),
                            ZDataValue(c.bTimes.at(0)), ZDataValue(c.bTimes.at(1)),
                            ZDataValue(LineB(c.bTimes.at(0))), ZDataValue(LineB(c.bTimes.at(1))));
                    } else {
                        const double x0 = c.bTimes.at(next - 1);
                        expected = ZInterpolationHelper::DoLinearInterpolation(ZDataValue(at), ZDataValue(x0),
                            ZDataValue(x1), ZDataValue(LineB(x0)), ZDataValue(LineB(x1)));
                    }
                    const ZDataValue b = Row(bundle, 1, r);
                    if (b.GetFlags() != expected.GetFlags()
                        || (!expected.IsEmpty() && b.GetNumber() != expected.GetNumber())) {
                        ADD_FAILURE() << "row " << r << " of the second input: " << b.GetNumber() << " flags "
                                      << b.GetFlags() << ", expected " << expected.GetNumber() << " flags "
                                      << expected.GetFlags();
                        ++mismatches;
                    }
                }
            }
        }
}

// What a row at time at holds for an input sampled at the rising times on
// line: the sample at that time, or else the line through the samples either
// side (the first two before the first sample) when interpolated, or an
// empty value when interleaved.
ZDataValue ExpectedRow(const QVector<double>& times, double (*line)(double), double at, bool interleaved)
{
    const int next = int(std::lower_bound(times.cbegin(), times.cend(), at) - times.cbegin());
    if (next < times.size() && times.at(next) == at)
        return ZDataValue(line(at));
    if (interleaved)
        return ZDataValue();
    const int x1 = std::max(next, 1);
    const double t0 = times.at(x1 - 1);
    const double t1 = times.at(x1);
    return ZInterpolationHelper::DoLinearInterpolation(
        ZDataValue(at), ZDataValue(t0), ZDataValue(t1), ZDataValue(line(t0)), ZDataValue(line(t1)));
}

// Layouts where runs of rows aligned block by block meet rows the inputs'
// blocks cannot answer: a gap in the second input across its block end, an
// input ending inside a block (common rows stop there), an input starting
// later (rows before its first sample), and row times that step back
// (interleaved, the bundle's time input leading). Every row must equal the
// plain reference bit for bit.
TEST_F(DataBundleAlignmentTest, RunsOfRowsAroundGapsBlockEndsAndBackwardTimesMatchThePlainReference)
{
    constexpr unsigned int kPoints = 25000;
    QVector<double> gapped = Times(9990, 0.25);
    gapped << Times(kPoints - 10600, 0.25, 0.25 * 10600);
    QVector<double> backward = Times(12000, 0.25);
    backward << Times(20, 0.25, 0.25 * 11960) << Times(kPoints - 12000, 0.25, 0.25 * 11980 + 0.125);
    struct Case
    {
        const char* name;
        QVector<double> aTimes;
        QVector<double> bTimes;
        QVector<double> rowTimes; // interleaved: the time input's; empty: the first input's
        bool interpolatedToo;
    };
    const Case cases[] = {
        { "gap in b across its block end", Times(kPoints, 0.25), gapped, {}, true },
        { "b ends inside a block", Times(kPoints, 0.25), Times(17345, 0.25), {}, true },
        { "b starts later, between rows", Times(kPoints, 0.25), Times(kPoints, 0.25, 250.125), {}, true },
        { "row times step back", Times(kPoints, 0.25), Times(kPoints, 0.375), backward, false },
    };
    for (const ZData::ZAlignmentMode::Enum mode :
        { ZData::ZAlignmentMode::Time_Interpolated, ZData::ZAlignmentMode::Time_Interleaved }) {
        for (const Case& c : cases) {
            const bool interleaved = mode == ZData::ZAlignmentMode::Time_Interleaved;
            if (!interleaved && !c.interpolatedToo)
                continue;
            SCOPED_TRACE(
                QStringLiteral("%1, mode %2").arg(QLatin1String(c.name)).arg(int(mode)).toStdString());
            const QVector<double>& rowTimes = c.rowTimes.isEmpty() ? c.aTimes : c.rowTimes;
            TestDataBundle bundle;
            if (interleaved)
                AdoptTime(bundle, rowTimes);
            ASSERT_EQ(bundle.AddDataInput(AddSensor(c.aTimes, LineA)->Token()), 0);
            ASSERT_EQ(bundle.AddDataInput(AddSensor(c.bTimes, LineB)->Token()), 1);
            AlignNow(bundle, mode);

            // Common rows end at the first row after either input's last sample.
            const double lastSample = std::min(c.aTimes.last(), c.bTimes.last());
            unsigned int expectedRows = 0;
            while (expectedRows < unsigned(rowTimes.size()) && rowTimes.at(int(expectedRows)) <= lastSample)
                ++expectedRows;
            ASSERT_TRUE(bundle.IsAlignmentComplete());
            ASSERT_EQ(bundle.GetAlignedDataSize(), expectedRows);

            unsigned int mismatches = 0;
            for (unsigned int r = 0; r < expectedRows && mismatches < 5; ++r) {
                const double at = rowTimes.at(int(r));
                for (unsigned int input = 0; input < 2; ++input) {
                    const ZDataValue expected = input == 0 ? ExpectedRow(c.aTimes, LineA, at, interleaved)
                                                           : ExpectedRow(c.bTimes, LineB, at, interleaved);
                    const ZDataValue got = Row(bundle, input, r);
                    if (got.GetFlags() != expected.GetFlags()
                        || (!expected.IsEmpty() && got.GetNumber() != expected.GetNumber())) {
                        ADD_FAILURE() << "row " << r << " of input " << input << ": " << got.GetNumber()
                                      << " flags " << got.GetFlags() << ", expected " << expected.GetNumber()
                                      << " flags " << expected.GetFlags();
                        ++mismatches;
                    }
                }
            }
        }
    }
}

// What a row at time at holds for an input with the rising times and values
// given, times within the comparison tolerance counting as the same: the
// sample there, or else the line through the samples either side (the
// first two before the first sample) when interpolated, or an empty value
// when interleaved.
ZDataValue ExpectedRowWithin(
    const QVector<double>& times, const QVector<ZDataValue>& values, double at, bool interleaved)
{
    const double tolerance = ZInterpolationHelper::sEpsilon;
    const auto below = [&](double t) { return t < at && !(at - t < tolerance); };
    const int next = int(std::partition_point(times.cbegin(), times.cend(), below) - times.cbegin());
    if (next < times.size() && std::fabs(times.at(next) - at) < tolerance)
        return values.at(next);
    if (interleaved)
        return ZDataValue();
    const int x1 = std::max(next, 1);
    return ZInterpolationHelper::DoLinearInterpolation(ZDataValue(at), ZDataValue(times.at(x1 - 1)),
        ZDataValue(times.at(x1)), values.at(x1 - 1), values.at(x1));
}

// The second input's times equal the rows' times, or lie within the
// comparison tolerance of them on either side (ties: found, not
// interpolated), or just beyond it (interpolated), in bands, and some of
// its values are empty, also across the 10,000-row read blocks and stores.
// Aligned in one pass, in the chunks of a forced alignment (runs cut at
// chunk ends) and by timed passes (which stop at their budget), every row
// must equal the plain reference bit for bit and the row events must
// follow each other without gaps. Ties stay clear of the rows where a
// block ends: there the input asks its upstream, whose search in the test
// storage takes only equal times.
TEST_F(DataBundleAlignmentTest, TiesWithinTheToleranceEmptyValuesChunksAndTimedPassesMatchThePlainReference)
{
    constexpr int kPoints = 25000;
    const QVector<double> aTimes = Times(kPoints, 0.25);
    QVector<double> bTimes = aTimes;
    struct Band
    {
        int first;
        int end;
        double shift;
    };
    const Band bands[] = { { 1000, 2500, 4e-10 }, { 2500, 4000, -4e-10 }, { 4000, 5500, 2e-9 },
        { 10500, 12000, 4e-10 }, { 12000, 13500, -4e-10 }, { 13500, 15000, 2e-9 } };
    for (const Band& band : bands) {
        for (int i = band.first; i < band.end; ++i)
            bTimes[i] += band.shift;
    }
    QVector<ZDataValue> aValues;
    QVector<ZDataValue> bValues;
    for (int i = 0; i < kPoints; ++i) {
        aValues.append(ZDataValue(LineA(aTimes.at(i))));
        const bool empty = i % 97 == 0 || (i >= 9995 && i < 10005) || (i >= 19890 && i < 20010);
        bValues.append(empty ? ZDataValue() : ZDataValue(LineB(bTimes.at(i))));
    }
    enum class Way { OnePass, Chunks, TimedPasses };
    for (const ZData::ZAlignmentMode::Enum mode :
        { ZData::ZAlignmentMode::Time_Interpolated, ZData::ZAlignmentMode::Time_Interleaved }) {
        for (const Way way : { Way::OnePass, Way::Chunks, Way::TimedPasses }) {
            const bool interleaved = mode == ZData::ZAlignmentMode::Time_Interleaved;
            SCOPED_TRACE(QStringLiteral("mode %1, way %2").arg(int(mode)).arg(int(way)).toStdString());
            TestDataBundle bundle;
            if (interleaved)
                AdoptTime(bundle, aTimes);
            auto* a = new BundleMeasurement();
            mScope.Repository().Install(a);
            a->AddTimedRunSet(1, Values(aTimes), aValues, mRun);
            auto* b = new BundleMeasurement();
            mScope.Repository().Install(b);
            b->AddTimedRunSet(1, Values(bTimes), bValues, mRun);
            ASSERT_EQ(bundle.AddDataInput(a->Token()), 0);
            ASSERT_EQ(bundle.AddDataInput(b->Token()), 1);
            switch (way) {
            case Way::OnePass:
                AlignNow(bundle, mode);
                break;
            case Way::Chunks:
                bundle.SetAlignmentMode(mode);
                bundle.ClearAligningTasks();
                bundle.mRowEvents.clear();
                bundle.CompleteAlignment(unsigned(kPoints), false);
                break;
            case Way::TimedPasses:
                bundle.mRowEvents.clear();
                bundle.SetAlignmentMode(mode);
                ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 60000));
                break;
            }

            ASSERT_EQ(bundle.GetAlignedDataSize(), unsigned(kPoints));
            unsigned int next = 0;
            for (const RowEvent& e : bundle.mRowEvents) {
                if (e.rowChange == int(ZData::DataValueChangeAction::Deleted))
                    continue;
                EXPECT_EQ(e.first, next);
                next = e.last + 1;
            }
            EXPECT_EQ(next, unsigned(kPoints));

            unsigned int mismatches = 0;
            for (int r = 0; r < kPoints && mismatches < 5; ++r) {
                const double at = aTimes.at(r);
                for (unsigned int input = 0; input < 2; ++input) {
                    const ZDataValue expected = input == 0
                        ? ExpectedRowWithin(aTimes, aValues, at, interleaved)
                        : ExpectedRowWithin(bTimes, bValues, at, interleaved);
                    const ZDataValue got = Row(bundle, input, unsigned(r));
                    if (got.GetFlags() != expected.GetFlags()
                        || (!expected.IsEmpty() && got.GetNumber() != expected.GetNumber())) {
                        ADD_FAILURE() << "row " << r << " of input " << input << ": " << got.GetNumber()
                                      << " flags " << got.GetFlags() << ", expected " << expected.GetNumber()
                                      << " flags " << expected.GetFlags();
                        ++mismatches;
                    }
                }
            }
        }
    }
}

// What a row at time at holds for an input with the rising times and values
// given, flags included: the sample there, or else the general linear
// interpolation of the samples either side (the first two before the first
// sample) when interpolated, or an empty value when interleaved.
ZDataValue ExpectedRowOf(const QVector<ZDataValue>& times, const QVector<ZDataValue>& values,
    const ZDataValue& at, bool interleaved)
{
    const double tolerance = ZInterpolationHelper::sEpsilon;
    const double t = at.GetNumber();
    const auto below
        = [&](const ZDataValue& x) { return x.GetNumber() < t && !(t - x.GetNumber() < tolerance); };
    const int next = int(std::partition_point(times.cbegin(), times.cend(), below) - times.cbegin());
    if (next < times.size() && std::fabs(times.at(next).GetNumber() - t) < tolerance)
        return values.at(next);
    if (interleaved)
        return ZDataValue();
    const int x1 = std::max(next, 1);
    return ZInterpolationHelper::DoLinearInterpolation(
        at, times.at(x1 - 1), times.at(x1), values.at(x1 - 1), values.at(x1));
}

// Values and times that carry attribute bits, text and imaginary values, in
// bands on both sides of the 10,000-row read blocks: rows found and rows
// interpolated between them (the second input at another rate) must equal
// the general interpolation and the samples bit for bit, flags included.
TEST_F(DataBundleAlignmentTest, FlagsAndKindsOfValuesAndTimesMatchThePlainReference)
{
    constexpr int kPoints = 25000;
    struct Band
    {
        const char* name;
        bool onTimes; // else on the values
        int input;
        int first;
        int end;
        quint32 setFlags; // replaces the attribute bits
        quint32 kind;
    };
    const Band bands[] = {
        { "selected values", false, 1, 1000, 2000, ZDataValue::Selected, ZDataValue::RealKind },
        { "preview values", false, 1, 2000, 3000, ZDataValue::Preview, ZDataValue::RealKind },
        { "excluded negative-root values", false, 1, 3000, 4000,
            ZDataValue::Excluded | ZDataValue::NegativeRoot, ZDataValue::RealKind },
        { "text values", false, 1, 4000, 5000, 0, ZDataValue::TextKind },
        { "imaginary values", false, 1, 5000, 5500, 0, ZDataValue::ImaginaryKind },
        { "values kept as values", false, 1, 5500, 6000, ZDataValue::KeepAsValue, ZDataValue::RealKind },
        { "selected times", true, 1, 6000, 7000, ZDataValue::Selected, ZDataValue::RealKind },
        { "excluded preview times", true, 1, 7000, 7500, ZDataValue::Excluded | ZDataValue::Preview,
            ZDataValue::RealKind },
        { "selected values across a block end", false, 1, 9900, 10100, ZDataValue::Selected,
            ZDataValue::RealKind },
        { "text times across a block end", true, 1, 9950, 10050, 0, ZDataValue::TextKind },
        { "selected row times", true, 0, 13000, 14000, ZDataValue::Selected, ZDataValue::RealKind },
        { "excluded row values", false, 0, 14000, 15000, ZDataValue::Excluded, ZDataValue::RealKind },
    };
    const QVector<double> aNumbers = Times(kPoints, 0.25);
    const QVector<double> bNumbers = Times(kPoints, 0.375);
    QVector<ZDataValue> times[2] = { Values(aNumbers), Values(bNumbers) };
    QVector<ZDataValue> values[2];
    for (int i = 0; i < kPoints; ++i) {
        values[0].append(ZDataValue(LineA(aNumbers.at(i))));
        values[1].append(ZDataValue(LineB(bNumbers.at(i))));
    }
    for (const Band& band : bands) {
        QVector<ZDataValue>& target = band.onTimes ? times[band.input] : values[band.input];
        for (int i = band.first; i < band.end; ++i)
            target[i].SetFlags(band.setFlags | band.kind);
    }

    for (const ZData::ZAlignmentMode::Enum mode :
        { ZData::ZAlignmentMode::Time_Interpolated, ZData::ZAlignmentMode::Time_Interleaved }) {
        const bool interleaved = mode == ZData::ZAlignmentMode::Time_Interleaved;
        SCOPED_TRACE(int(mode));
        TestDataBundle bundle;
        if (interleaved)
            AdoptTime(bundle, aNumbers);
        for (int input = 0; input < 2; ++input) {
            auto* sensor = new BundleMeasurement();
            mScope.Repository().Install(sensor);
            sensor->AddTimedRunSet(1, times[input], values[input], mRun);
            ASSERT_EQ(bundle.AddDataInput(sensor->Token()), input);
        }
        AlignNow(bundle, mode);

        ASSERT_TRUE(bundle.IsAlignmentComplete());
        ASSERT_EQ(bundle.GetAlignedDataSize(), unsigned(kPoints));
        unsigned int mismatches = 0;
        for (int r = 0; r < kPoints && mismatches < 5; ++r) {
            // Interleaved rows take their times from the bundle's time input.
            const ZDataValue at = interleaved ? ZDataValue(aNumbers.at(r)) : times[0].at(r);
            for (int input = 0; input < 2; ++input) {
                const ZDataValue expected = ExpectedRowOf(times[input], values[input], at, interleaved);
                const ZDataValue got = Row(bundle, unsigned(input), unsigned(r));
                if (got.GetFlags() != expected.GetFlags()
                    || (!expected.IsEmpty() && got.GetNumber() != expected.GetNumber())) {
                    ADD_FAILURE() << "row " << r << " of input " << input << ": " << got.GetNumber()
                                  << " flags " << got.GetFlags() << ", expected " << expected.GetNumber()
                                  << " flags " << expected.GetFlags();
                    ++mismatches;
                }
            }
        }
    }
}

TEST_F(DataBundleAlignmentTest, RowExtentBeyondCommonRowsFollowsTheLongerInput)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(10, 1.0), LineA)->Token());
    bundle.AddDataInput(AddSensor(Times(4, 1.0), LineB)->Token());
    bundle.SetRowExtentMode(0);
    AlignNow(bundle, ZData::ZAlignmentMode::Time_Interpolated);

    EXPECT_EQ(bundle.GetAlignedDataSize(), 4u);
    ASSERT_FALSE(bundle.mRowEvents.isEmpty());
    EXPECT_EQ(bundle.mRowEvents.last().last, 9u);
    EXPECT_EQ(bundle.mRowEvents.last().mark, 3u);
    EXPECT_EQ(bundle.GetInput(0)->GetDataSize(), 10u);
    EXPECT_EQ(bundle.GetInput(1)->GetDataSize(), 4u);
    EXPECT_EQ(bundle.GetLastBundleAlignedIndex(), 9u);
}

TEST_F(DataBundleAlignmentTest, EffectiveModeNeedsTwoTimeAlignedInputs)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(5, 1.0), LineA)->Token());
    bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    EXPECT_EQ(bundle.GetAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);
    EXPECT_EQ(bundle.GetEffectiveAlignmentMode(), ZData::ZAlignmentMode::Index);
    EXPECT_FALSE(bundle.RequiresRealignment());

    // A second sensor switches to time at the next reset.
    bundle.AddDataInput(AddSensor(Times(5, 1.0), LineB)->Token());
    EXPECT_EQ(bundle.GetEffectiveAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);
    EXPECT_TRUE(bundle.RequiresRealignment());
    EXPECT_EQ(bundle.GetAligningInput(), bundle.GetInput(0));
    EXPECT_DOUBLE_EQ(bundle.GetCurrentAligningInterval(), 1.0);
    EXPECT_DOUBLE_EQ(bundle.GetAligningSampleRate(), 0.0);

    // With complete frames the time inputs are not counted.
    TestDataBundle framed;
    framed.SetFrameMode(ZData::FrameMode::CompleteFrame);
    framed.AddDataInput(AddSensor(Times(5, 1.0), LineA)->Token());
    framed.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    EXPECT_EQ(framed.GetEffectiveAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);
}

// ---- Index alignment ------------------------------------------------------------------------

TEST_F(DataBundleAlignmentTest, IndexAlignmentWithUnequalLengthsAndRowExtents)
{
    struct Case
    {
        unsigned int rowExtent;
        unsigned int lastRow;
    };
    const Case cases[] = { { 1, 5 }, { 0, 9 }, { 2, 9 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowExtent);
        TestDataBundle bundle;
        bundle.AddDataInput(AddSensor(Times(10, 1.0), LineA)->Token());
        bundle.AddDataInput(AddSensor(Times(6, 1.0), LineB)->Token());
        bundle.SetRowExtentMode(c.rowExtent);
        AlignNow(bundle, ZData::ZAlignmentMode::Index);
        EXPECT_EQ(bundle.GetAlignedDataSize(), 6u);
        ASSERT_EQ(bundle.mRowEvents.size(), 1);
        EXPECT_EQ(bundle.mRowEvents.first(), (RowEvent { 0, c.lastRow, 5, 1, 8, 0, false }));
        EXPECT_EQ(bundle.GetLastBundleAlignedIndex(), c.rowExtent == 1 ? 5u : 9u);
        // Index rows read straight through: no aligned storage.
        EXPECT_FALSE(bundle.GetInput(0)->HasBufferedStorage());
    }
}

TEST_F(DataBundleAlignmentTest, TheTimerAlignsNewRowsAndReportsOnlyTheNewOnes)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(8, 1.0), LineA)->Token());
    bundle.AddDataInput(AddSensor(Times(8, 1.0), LineB)->Token());
    bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    bundle.mRowEvents.clear();
    bundle.ResetAlignment(
        ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined, true);
    EXPECT_FALSE(bundle.IsAlignmentComplete());
    EXPECT_TRUE(bundle.IsAlignmentTimerRunning());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 10000));
    EXPECT_FALSE(bundle.IsAlignmentTimerRunning());
    EXPECT_EQ(bundle.GetAlignedDataSize(), 8u);
    ASSERT_FALSE(bundle.mRowEvents.isEmpty());
    EXPECT_EQ(bundle.mRowEvents.last().last, 7u);

    // A reset that reports its old rows announces their deletion first.
    bundle.mRowEvents.clear();
    bundle.ResetAlignment(
        ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined, true);
    ASSERT_EQ(bundle.mRowEvents.size(), 1);
    EXPECT_EQ(bundle.mRowEvents.first(), (RowEvent { 0, 7, 8, 4, 1, 4, false }));
    bundle.CompleteScheduledAlignement();
    EXPECT_EQ(bundle.mRowEvents.last(), (RowEvent { 0, 7, 7, 1, 8, 0, false }));
}

// ---- The task queue -------------------------------------------------------------------------

TEST_F(DataBundleAlignmentTest, QueuedTasksMergeAndDeletionsGoFirst)
{
    using BA = ZData::BundleDataChangeAction;
    using VA = ZData::DataValueChangeAction;
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(30, 1.0), LineA)->Token());
    bundle.CompleteScheduledAlignement();
    bundle.mRowEvents.clear();

    // Three bursts of appended rows make one task.
    bundle.AddAligningTask(10, 19, BA::MeasurementDataChanged, VA::Appended);
    bundle.AddAligningTask(20, 29, BA::MeasurementDataChanged, VA::Appended);
    bundle.AddAligningTask(0, 9, BA::MeasurementDataChanged, VA::Appended);
    ASSERT_EQ(bundle.GetAligningTasks().size(), 1);
    EXPECT_EQ(bundle.GetAligningTasks().first().mFirstRow, 0u);
    EXPECT_EQ(bundle.GetAligningTasks().first().mLastRow, 29u);

    // A deletion goes before them and merges with the next deletion.
    bundle.AddAligningTask(25, 26, BA::MeasurementDataChanged, VA::Deleted);
    bundle.AddAligningTask(27, 28, BA::MeasurementDataChanged, VA::Deleted);
    ASSERT_EQ(bundle.GetAligningTasks().size(), 2);
    EXPECT_EQ(bundle.GetAligningTasks().first().mValueAction, VA::Deleted);
    EXPECT_EQ(bundle.GetAligningTasks().first().mFirstRow, 25u);
    EXPECT_EQ(bundle.GetAligningTasks().first().mLastRow, 28u);

    // A different action is a task of its own; a deletion never absorbs one.
    bundle.AddAligningTask(0, kNone, BA::UnitChanged, VA::Undefined);
    EXPECT_EQ(bundle.GetAligningTasks().size(), 3);

    bundle.CompleteScheduledAlignement();
    EXPECT_TRUE(bundle.GetAligningTasks().isEmpty());
    ASSERT_GE(bundle.mRowEvents.size(), 2);
    // The deletion's own event first, rolled back to row 24.
    EXPECT_EQ(bundle.mRowEvents.at(0), (RowEvent { 25, 28, 24, 4, 1, 4, false }));
    EXPECT_EQ(bundle.mRowEvents.at(1), (RowEvent { 25, 29, 29, 1, 1, 1, false }));
}

TEST_F(DataBundleAlignmentTest, PausedBundlesNeitherResetNorQueue)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(5, 1.0), LineA)->Token());
    bundle.CompleteScheduledAlignement();
    bundle.PauseAlignment();
    bundle.AddAligningTask(
        0, 4, ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined);
    EXPECT_TRUE(bundle.GetAligningTasks().isEmpty());
    bundle.mRowEvents.clear();
    bundle.ResumeAlignment(false);
    EXPECT_FALSE(bundle.IsAlignmentPaused());
    // Resuming resets: the old rows are reported deleted and a task is queued.
    ASSERT_EQ(bundle.mRowEvents.size(), 1);
    EXPECT_EQ(bundle.mRowEvents.first().rowChange, 4);
    EXPECT_EQ(bundle.GetAligningTasks().size(), 1);

    TestDataBundle empty;
    empty.PauseAlignment();
    empty.ResumeAlignment(true);
    EXPECT_FALSE(empty.IsAlignmentPaused());
    EXPECT_TRUE(empty.GetAligningTasks().isEmpty());
}

// ---- Forced alignment with progress -----------------------------------------------------------

TEST_F(DataBundleAlignmentTest, CompleteAlignmentAnnouncesStepsAndAlignsInChunks)
{
    struct Case
    {
        unsigned int count;
        bool show;
        QVector<QPair<int, int>> progress;
    };
    const Case cases[] = {
        { 5000, true, {} },
        { 25000, false, {} },
        { 25000, true, { { 1, 4 }, { 2, 1 }, { 2, 1 }, { 2, 1 }, { 2, 1 }, { 3, 0 } } },
        { 20000, true, { { 1, 3 }, { 2, 1 }, { 2, 1 }, { 2, 1 }, { 3, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TestDataBundle bundle;
        bundle.AddDataInput(AddSensor(Times(25000, 0.5), LineA)->Token());
        bundle.AddDataInput(AddSensor(Times(25000, 0.5), LineB)->Token());
        bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
        bundle.ClearAligningTasks();
        bundle.mProgress.clear();
        bundle.CompleteAlignment(c.count, c.show);
        EXPECT_EQ(bundle.mProgress, c.progress);
        EXPECT_EQ(bundle.GetAlignedDataSize(), c.count);
    }
}

TEST_F(DataBundleAlignmentTest, CancellingCompleteAlignmentLeavesTheRestToLaterPasses)
{
    WorkspaceDouble workspace;
    IWorkspace::sInstance = &workspace;
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(30000, 0.5), LineA)->Token());
    bundle.AddDataInput(AddSensor(Times(30000, 0.5), LineB)->Token());
    bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    bundle.ClearAligningTasks();
    bundle.mProgress.clear();
    // Start, step count, first step, first chunk's step: the user cancels
    // when the second chunk reports.
    bundle.mCancelAtProgressEvent = 4;
    EXPECT_THROW(bundle.CompleteAlignment(30000, true), ProgressCancelException);
    IWorkspace::sInstance = nullptr;
    EXPECT_EQ(workspace.mDialogsRemoved, 1);
    EXPECT_EQ(bundle.mProgress.first(), qMakePair(0, 4));
    EXPECT_EQ(bundle.mProgress.size(), 5);
    EXPECT_EQ(bundle.GetAlignedDataSize(), 20000u);

    // The rows aligned so far stay; a later call aligns the rest.
    bundle.mCancelAtProgressEvent = -1;
    bundle.CompleteAlignment(30000, false);
    EXPECT_TRUE(bundle.IsAlignmentComplete());
    EXPECT_EQ(bundle.GetAlignedDataSize(), 30000u);
    EXPECT_DOUBLE_EQ(Row(bundle, 1, 29999).GetNumber(), LineB(29999 * 0.5));
}

TEST_F(DataBundleAlignmentTest, ATimedPassStopsAtItsBudgetAndContinuesLater)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(40000, 0.5), LineA)->Token());
    bundle.AddDataInput(AddSensor(Times(20000, 1.0), LineB)->Token());
    bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    bundle.mRowEvents.clear();
    EXPECT_DOUBLE_EQ(bundle.GetPassTimeBudget(), 10.0);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 60000));
    EXPECT_EQ(bundle.GetAlignedDataSize(), 39999u);
    // Row events follow each other without gaps or overlaps.
    unsigned int next = 0;
    for (const RowEvent& e : bundle.mRowEvents) {
        EXPECT_EQ(e.first, next);
        next = e.last + 1;
    }
    EXPECT_EQ(next, 39999u);
}

// ---- Interpolation requests -------------------------------------------------------------------

TEST_F(DataBundleAlignmentTest, InterpolationAnswersReachTheConsumerAndIdleControllersGo)
{
    TestDataBundle bundle;
    bundle.AddDataInput(AddSensor(Times(10, 1.0), LineA)->Token());
    bundle.AddDataInput(AddSensor(Times(10, 1.0), LineB)->Token());
    EXPECT_FALSE(bundle.HasInterpolationController());
    bundle.RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Linear, bundle.GetInput(1), bundle.GetInput(0), ZDataValue(25.0));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !bundle.mInterpolationAnswers.isEmpty(); }, 10000));
    const ZData::ZInterpolatedValuesResultArgs& answer = bundle.mInterpolationAnswers.first();
    EXPECT_EQ(answer.mError, ZData::DataError::NoError);
    ASSERT_EQ(answer.mValues.size(), 1);
    EXPECT_NEAR(answer.mValues.first().GetNumber(), LineB(2.5), 1e-9);

    // The controller's deletion request is served after its handler returned.
    ASSERT_NE(bundle.Controller(), nullptr);
    bundle.Controller()->SelfTerminate();
    EXPECT_FALSE(bundle.HasInterpolationController());
    bundle.RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::PreviousValue, bundle.GetInput(1), bundle.GetInput(0), ZDataValue(25.0));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.mInterpolationAnswers.size() == 2; }, 10000));
    EXPECT_DOUBLE_EQ(bundle.mInterpolationAnswers.last().mValues.value(0).GetNumber(), LineB(2.0));
}

TEST_F(DataBundleAlignmentTest, RemovingAnInputCancelsTheInterpolationThatReadsIt)
{
    // Unsorted x data go to the worker thread.
    TestDataBundle bundle;
    QVector<double> times = Times(20000, 1.0);
    auto* wave = new BundleMeasurement();
    mScope.Repository().Install(wave);
    QVector<double> numbers;
    for (double t : times)
        numbers.append(std::fmod(t, 7.0));
    wave->AddTimedRunSet(1, Values(times), Values(numbers), mRun);
    bundle.AddDataInput(wave->Token());
    bundle.AddDataInput(AddSensor(times, LineB)->Token());
    for (int round = 0; round < 3; ++round) {
        bundle.RequestInterpolatedValuesForInputAt(
            ZData::InterpolationMethod::Linear, bundle.GetInput(1), bundle.GetInput(0), ZDataValue(3.5));
        bundle.CancelInterpolationForInput(bundle.GetInput(0));
    }
    bundle.RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Linear, bundle.GetInput(1), bundle.GetInput(0), ZDataValue(3.5));
    // Removing the x input waits for the pass to let go; its answer never comes.
    bundle.RemoveDataInput(0);
    LvTest::SpinUntil([] { return false; }, 200);
    EXPECT_TRUE(bundle.mInterpolationAnswers.isEmpty());
    EXPECT_EQ(bundle.GetNumberOfInputs(), 1u);
}

} // namespace DataBundleAlignmentTestNs
