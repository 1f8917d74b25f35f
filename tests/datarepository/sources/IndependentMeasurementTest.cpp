#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/sources/DataSetCache.h"
#include "datarepository/sources/ZDataAssociation.h"

#include <QDomDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace IndependentMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using IndependentTestSets::AddBufferedSet;
using IndependentTestSets::AddRegularSet;
using IndependentTestSets::IndependentsOf;

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

void ExpectValues(const QVector<double>& actual, const QVector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "actual size " << actual.size();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), 1e-9) << "at " << i;
}

// One followed source of a run: regular (interval > 0: start, interval,
// count) or irregular (the listed times).
struct SourceSpec
{
    double interval;
    double start;
    int count;
    QVector<double> times;
};

class IndependentMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
        mScope = std::make_unique<RepositoryTestScope>();
    }
    void TearDown() override
    {
        mIndependent.reset();
        mScope.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    FollowedTestMeasurement* NewSource(
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
    {
        auto* source = new FollowedTestMeasurement(NewID(), type);
        EXPECT_TRUE(mScope->Repository().Install(source));
        return source;
    }
    ZDataSet* AddSet(FollowedTestMeasurement& source, const ExperimentUID& run, unsigned int number,
        const SourceSpec& spec)
    {
        if (spec.interval > 0)
            return AddRegularSet(source, run, number, spec.start, spec.interval, spec.count);
        return AddBufferedSet(source, run, number, spec.times);
    }
    TestIndependentMeasurement& Independent()
    {
        if (!mIndependent)
            mIndependent = std::make_unique<TestIndependentMeasurement>();
        return *mIndependent;
    }
    static ZDataToken TokenOf(ZDataSource& source, const ExperimentUID& set = ZData::NullSetID)
    {
        return ZDataToken(
            source.GetDataSourceEUID(), set, source.GetDataSourceType(), ZData::UnitType::NoUnit);
    }
    static void Append(ZDataSet* set, double time)
    {
        ASSERT_EQ(set->AppendDataValue(ZDataValue(time), ZDataValue(1.0)), ZData::DataError::NoError);
    }

    std::unique_ptr<RepositoryTestScope> mScope;
    std::unique_ptr<TestIndependentMeasurement> mIndependent;
};

TEST_F(IndependentMeasurementTest, StorageFollowsTheRatesOfTheFollowedSets)
{
    struct Case
    {
        const char* name;
        QVector<SourceSpec> sources;
        bool regular;
        double interval;
        QVector<double> expected;
    };
    const Case cases[] = {
        { "10 Hz alone", { { 0.1, 0.0, 4, {} } }, true, 0.1, { 0.0, 0.1, 0.2, 0.3 } },
        { "10 Hz and 5 Hz on one grid", { { 0.1, 0.0, 5, {} }, { 0.2, 0.0, 3, {} } }, true, 0.1,
            { 0.0, 0.1, 0.2, 0.3, 0.4 } },
        { "the slower rate running longer", { { 0.1, 0.0, 3, {} }, { 0.2, 0.0, 4, {} } }, true, 0.1,
            { 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 } },
        { "10 Hz and 0.15 s are not multiples", { { 0.1, 0.0, 4, {} }, { 0.15, 0.0, 3, {} } }, false, 0.0,
            { 0.0, 0.1, 0.15, 0.2, 0.3 } },
        { "regular and irregular", { { 0.1, 0.0, 3, {} }, { 0.0, 0.0, 0, { 0.05, 0.12 } } }, false, 0.0,
            { 0.0, 0.05, 0.1, 0.12, 0.2 } },
        { "two irregular sources", { { 0.0, 0.0, 0, { 0.0, 0.1, 0.2 } }, { 0.0, 0.0, 0, { 0.05, 0.15 } } },
            false, 0.0, { 0.0, 0.05, 0.1, 0.15, 0.2 } },
        { "times closer than the epsilon merge",
            { { 0.0, 0.0, 0, { 0.0, 1.0 } }, { 0.0, 0.0, 0, { 1.0 + 5e-10, 2.0 } } }, false, 0.0,
            { 0.0, 1.0, 2.0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mIndependent.reset();
        const ExperimentUID run = NewID();
        QList<FollowedTestMeasurement*> sources;
        for (const SourceSpec& spec : c.sources) {
            FollowedTestMeasurement* source = NewSource();
            AddSet(*source, run, 1, spec);
            sources.append(source);
        }
        TestIndependentMeasurement& independent = Independent();
        independent.BeginBatchAddRemove();
        for (FollowedTestMeasurement* source : sources)
            independent.AddAssociation(TokenOf(*source));
        independent.EndBatchAddRemove();

        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetDataGroup(), Group::Run);
        EXPECT_EQ(set->GetDataGroupNumber(), 1u);
        EXPECT_TRUE(set->IsReadOnly());
        EXPECT_EQ(set->DependentDataHasRegularInterval(), c.regular);
        EXPECT_NEAR(independent.GetRegularInterval(), c.interval, 1e-12);
        ExpectValues(IndependentsOf(set), c.expected);
    }
}

// Three long sources, so the merge crosses each source's read block and the
// output's write-back block, with many times that lie within the epsilon of
// another source's time: the merged set equals a plain merge that takes the
// smallest time (the first source on a tie) and skips every other source's
// time within the epsilon of it.
TEST_F(IndependentMeasurementTest, LongSourcesMergeAcrossBlocksAsAPlainMergeDoes)
{
    QVector<QVector<double>> times(3);
    for (int i = 0; i < 130000; ++i)
        times[0].append(i * 0.01);
    for (int i = 0; i < 50000; ++i)
        times[1].append(i * 0.03);
    for (int i = 0; i < 140000; ++i)
        times[2].append(i * 0.0037 + (i % 3) * 2e-10);

    const ExperimentUID run = NewID();
    TestIndependentMeasurement& independent = Independent();
    independent.BeginBatchAddRemove();
    for (const QVector<double>& source : times) {
        FollowedTestMeasurement* measurement = NewSource();
        AddBufferedSet(*measurement, run, 1, source);
        independent.AddAssociation(TokenOf(*measurement));
    }
    independent.EndBatchAddRemove();

    const double epsilon = independent.GetEpsilon();
    QVector<double> expected;
    QVector<int> at(times.size(), 0);
    for (;;) {
        int smallest = -1;
        for (int i = 0; i < times.size(); ++i) {
            if (at[i] < times[i].size() && (smallest < 0 || times[i][at[i]] < times[smallest][at[smallest]]))
                smallest = i;
        }
        if (smallest < 0)
            break;
        const double next = times[smallest][at[smallest]];
        expected.append(next);
        for (int i = 0; i < times.size(); ++i) {
            if (at[i] < times[i].size() && std::fabs(next - times[i][at[i]]) < epsilon)
                ++at[i];
        }
    }
    ASSERT_GT(expected.size(), 200000);
    ASSERT_LT(expected.size(), 320000) << "the shared times are merged";

    ZDataSet* set = independent.GetDataSet(run);
    ASSERT_NE(set, nullptr);
    ASSERT_FALSE(set->DependentDataHasRegularInterval());
    const QVector<double> actual = IndependentsOf(set);
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual.at(i), expected.at(i)) << "at " << i;
}

// The number a time is ordered by: NaN for an empty or imaginary time.
double KeyOf(const ZDataValue& time)
{
    return time.IsEmpty() || time.IsImaginary() ? std::nan("") : time.GetNumber();
}

// The merge of sorted sources as the measurement defines it: the smallest
// time (the first source on a tie), every other source's time within the
// epsilon of it skipped. A time that is not a number is taken as soon as
// its source reaches it (the first such source's first) and moves only its
// own source on.
QVector<ZDataValue> PlainMerge(const QVector<QVector<ZDataValue>>& times, double epsilon)
{
    QVector<ZDataValue> merged;
    QVector<int> at(times.size(), 0);
    for (;;) {
        int smallest = -1;
        for (int i = 0; i < times.size(); ++i) {
            if (at[i] >= times[i].size())
                continue;
            const double key = KeyOf(times[i][at[i]]);
            if (std::isnan(key)) {
                smallest = i;
                break;
            }
            if (smallest < 0 || key < KeyOf(times[smallest][at[smallest]]))
                smallest = i;
        }
        if (smallest < 0)
            return merged;
        const ZDataValue next = times[smallest][at[smallest]];
        merged.append(next);
        for (int i = 0; i < times.size(); ++i) {
            if (i == smallest
                || (at[i] < times[i].size() && std::fabs(KeyOf(next) - KeyOf(times[i][at[i]])) < epsilon))
                ++at[i];
        }
    }
}

QVector<double> PlainMerge(const QVector<QVector<double>>& times, double epsilon)
{
    QVector<QVector<ZDataValue>> values;
    for (const QVector<double>& source : times) {
        values.append(QVector<ZDataValue>());
        for (double time : source)
            values.last().append(ZDataValue(time));
    }
    QVector<double> merged;
    for (const ZDataValue& value : PlainMerge(values, epsilon))
        merged.append(value.GetNumber());
    return merged;
}

// A followed set whose times are the given values, whatever their kind.
ZDataSet* AddValueSet(FollowedTestMeasurement& measurement, const ExperimentUID& run, unsigned int number,
    const QVector<ZDataValue>& times)
{
    IDataStorage* independent = IndependentTestSets::NewNumbers();
    IDataStorage* dependent = IndependentTestSets::NewNumbers();
    for (int i = 0; i < times.size(); ++i) {
        independent->AddData(times.at(i));
        dependent->AddData(ZDataValue(double(i)));
    }
    auto* set = new ZDataSet(run, number, Group::Run, false, ZData::IndependentVariableType::Time,
        independent, dependent, &measurement);
    measurement.AddDataSetToList(set);
    return set;
}

ZDataValue Imaginary(double number)
{
    ZDataValue value(number);
    value.SetFlags(ZDataValue::ImaginaryKind);
    return value;
}

// Every independent value of the set, read whole.
QVector<ZDataValue> TimesOf(ZDataSet* set)
{
    QVector<ZDataValue> values;
    unsigned int count = set->GetDataSizeFullAccess();
    if (count > 0) {
        EXPECT_EQ(set->GetIndependentDataRangeAtIndexFullAccess(0, count, values), ZData::DataError::NoError);
    }
    return values;
}

void ExpectSameTimes(const QVector<ZDataValue>& actual, const QVector<ZDataValue>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual.at(i).GetFlags(), expected.at(i).GetFlags()) << "at " << i;
        if (!std::isnan(expected.at(i).GetNumber()) || !std::isnan(actual.at(i).GetNumber())) {
            ASSERT_EQ(actual.at(i).GetNumber(), expected.at(i).GetNumber()) << "at " << i;
        }
    }
}

// Two long sources in the layouts the two-source walk meets: unrelated
// rates with one source going on alone, the same times, a later start, and
// times within the epsilon of the other source's. Both columns of the
// merged set hold exactly the plain merge.
TEST_F(IndependentMeasurementTest, TwoLongSourcesMergeAsAPlainMergeDoesInEveryLayout)
{
    struct Layout
    {
        const char* name;
        std::function<double(int)> first;
        int firstCount;
        std::function<double(int)> second;
        int secondCount;
    };
    const Layout layouts[] = {
        { "unrelated rates, the second going on alone", [](int i) { return i * 0.01; }, 130000,
            [](int i) { return i / 30.0; }, 45000 },
        { "the same times", [](int i) { return i * 0.01; }, 120000, [](int i) { return i * 0.01; }, 120000 },
        { "the second starting later", [](int i) { return i * 0.01; }, 110000,
            [](int i) { return 500.0 + i * 0.02; }, 40000 },
        { "times within the epsilon", [](int i) { return i * 0.01 + (i % 4) * 3e-10; }, 105000,
            [](int i) { return i * 0.02; }, 60000 },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        mIndependent.reset();
        QVector<QVector<double>> times(2);
        for (int i = 0; i < layout.firstCount; ++i)
            times[0].append(layout.first(i));
        for (int i = 0; i < layout.secondCount; ++i)
            times[1].append(layout.second(i));

        const ExperimentUID run = NewID();
        TestIndependentMeasurement& independent = Independent();
        independent.BeginBatchAddRemove();
        for (const QVector<double>& source : times) {
            FollowedTestMeasurement* measurement = NewSource();
            AddBufferedSet(*measurement, run, 1, source);
            independent.AddAssociation(TokenOf(*measurement));
        }
        independent.EndBatchAddRemove();

        const QVector<double> expected = PlainMerge(times, independent.GetEpsilon());
        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        const QVector<double> actual = IndependentsOf(set);
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual.at(i), expected.at(i)) << "at " << i;
        unsigned int count = set->GetDataSizeFullAccess();
        QVector<ZDataValue> dependents;
        ASSERT_EQ(set->GetDataRangeAtIndexFullAccess(0, count, dependents), ZData::DataError::NoError);
        ASSERT_EQ(dependents.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            ASSERT_EQ(dependents.at(i).GetNumber(), expected.at(i)) << "dependent at " << i;
    }
}

// A time that is empty, imaginary or not a number has no place in the
// order: it is written once, as soon as its source reaches it, and the
// merge goes on past it (it used to stop there and fill the set with it
// without end, as it did at two infinite times).
TEST_F(IndependentMeasurementTest, TimesThatAreNotNumbersAreTakenWhereTheirSourceReachesThem)
{
    const ZDataValue empty;
    const ZDataValue nan(std::nan(""));
    const double inf = std::numeric_limits<double>::infinity();
    const auto v = [](double time) { return ZDataValue(time); };
    struct Case
    {
        const char* name;
        QVector<QVector<ZDataValue>> sources;
        QVector<ZDataValue> expected;
    };
    const Case cases[] = {
        { "an empty time in the second source",
            { { v(0), v(0.1), v(0.2), v(0.3) }, { v(0.05), empty, v(0.25) } },
            { v(0), v(0.05), empty, v(0.1), v(0.2), v(0.25), v(0.3) } },
        { "an imaginary time in the first source",
            { { v(0), Imaginary(0.12), v(0.2) }, { v(0.05), v(0.15) } },
            { v(0), Imaginary(0.12), v(0.05), v(0.15), v(0.2) } },
        { "empty times in both sources", { { v(0), empty, v(0.2) }, { v(0.1), empty, v(0.3) } },
            { v(0), empty, v(0.1), empty, v(0.2), v(0.3) } },
        { "empty first times, the first source's first", { { empty, v(0.1) }, { empty, v(0), v(0.2) } },
            { empty, empty, v(0), v(0.1), v(0.2) } },
        { "a source of empty times only", { { v(0), v(0.1) }, { empty, empty } },
            { empty, empty, v(0), v(0.1) } },
        { "infinite times in both sources, which are not within the epsilon of each other",
            { { v(0), v(inf) }, { v(0.1), v(inf) } }, { v(0), v(0.1), v(inf), v(inf) } },
        { "three sources, one with a NaN time",
            { { v(0), v(0.3) }, { v(0.1), nan, v(0.4) }, { v(0.2), v(0.35) } },
            { v(0), v(0.1), nan, v(0.2), v(0.3), v(0.35), v(0.4) } },
        { "equal times, a source with an empty run and an empty time",
            { { v(0), v(0.1), v(0.2) }, {}, { v(0.1), v(0.2), empty, v(0.3) } },
            { v(0), v(0.1), v(0.2), empty, v(0.3) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mIndependent.reset();
        const ExperimentUID run = NewID();
        TestIndependentMeasurement& independent = Independent();
        independent.BeginBatchAddRemove();
        for (const QVector<ZDataValue>& times : c.sources) {
            FollowedTestMeasurement* source = NewSource();
            AddValueSet(*source, run, 1, times);
            independent.AddAssociation(TokenOf(*source));
        }
        independent.EndBatchAddRemove();

        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        ASSERT_FALSE(set->DependentDataHasRegularInterval());
        ExpectSameTimes(PlainMerge(c.sources, independent.GetEpsilon()), c.expected);
        ExpectSameTimes(TimesOf(set), c.expected);
    }
}

// Long sources with times that are not numbers here and there, so that
// such a time meets the ends of read and write blocks, with equal times
// and a source whose run is empty: the merged set equals the plain merge.
TEST_F(IndependentMeasurementTest, LongSourcesWithTimesThatAreNotNumbersMergeAsAPlainMergeDoes)
{
    struct Layout
    {
        const char* name;
        std::function<ZDataValue(int)> first;
        int firstCount;
        std::function<ZDataValue(int)> second;
        int secondCount;
        bool withEmptyRun;
    };
    const Layout layouts[] = {
        { "empty times among the first source's",
            [](int i) { return i % 7919 == 11 ? ZDataValue() : ZDataValue(i * 0.01); }, 130000,
            [](int i) { return ZDataValue(i / 30.0); }, 45000, false },
        { "imaginary times among the second source's, on the first's times",
            [](int i) { return ZDataValue(i * 0.01); }, 120000,
            [](int i) { return i % 5003 == 0 ? Imaginary(i * 0.02) : ZDataValue(i * 0.02); }, 60000, false },
        { "a third source with an empty run",
            [](int i) { return i % 16384 == 16383 ? ZDataValue() : ZDataValue(i * 0.01); }, 110000,
            [](int i) { return ZDataValue(500.0 + i * 0.02); }, 40000, true },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        mIndependent.reset();
        QVector<QVector<ZDataValue>> times(2);
        for (int i = 0; i < layout.firstCount; ++i)
            times[0].append(layout.first(i));
        for (int i = 0; i < layout.secondCount; ++i)
            times[1].append(layout.second(i));
        if (layout.withEmptyRun)
            times.insert(1, QVector<ZDataValue>());

        const ExperimentUID run = NewID();
        TestIndependentMeasurement& independent = Independent();
        independent.BeginBatchAddRemove();
        for (const QVector<ZDataValue>& source : times) {
            FollowedTestMeasurement* measurement = NewSource();
            AddValueSet(*measurement, run, 1, source);
            independent.AddAssociation(TokenOf(*measurement));
        }
        independent.EndBatchAddRemove();

        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        ExpectSameTimes(TimesOf(set), PlainMerge(times, independent.GetEpsilon()));
    }
}

// Preview times among the sources': the merged set holds the plain merge
// and counts exactly its values without the preview attribute, whichever
// part of the walk wrote them (runs of either source, equal times, one
// source going on alone, three sources) and across write blocks.
TEST_F(IndependentMeasurementTest, MergedSetsCountTheTimesWithoutThePreviewAttribute)
{
    const auto time
        = [](bool preview, double number) { return ZDataValue(preview ? ZDataValue::Preview : 0u, number); };
    struct Layout
    {
        const char* name;
        QVector<std::function<ZDataValue(int)>> sources;
        QVector<int> counts;
    };
    const Layout layouts[] = {
        { "unrelated rates, the second going on alone",
            { [&](int i) { return time(i % 3 == 0, i * 0.01); },
                [&](int i) { return time(i % 5 == 1, i / 30.0); } },
            { 130000, 45000 } },
        { "equal times, previews on the second side only",
            { [&](int i) { return time(false, i * 0.01); },
                [&](int i) { return time(i % 2 == 0, i * 0.01); } },
            { 120000, 120000 } },
        { "previews only",
            { [&](int i) { return time(true, i * 0.02); }, [&](int i) { return time(true, i * 0.03); } },
            { 110000, 60000 } },
        { "three sources",
            { [&](int i) { return time(i % 7 == 0, i * 0.01); }, [&](int i) { return time(true, i * 0.03); },
                [&](int i) { return time(false, i * 0.0037); } },
            { 50000, 20000, 60000 } },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        mIndependent.reset();
        QVector<QVector<ZDataValue>> times(layout.sources.size());
        for (int s = 0; s < layout.sources.size(); ++s) {
            for (int i = 0; i < layout.counts[s]; ++i)
                times[s].append(layout.sources[s](i));
        }

        const ExperimentUID run = NewID();
        TestIndependentMeasurement& independent = Independent();
        independent.BeginBatchAddRemove();
        for (const QVector<ZDataValue>& source : times) {
            FollowedTestMeasurement* measurement = NewSource();
            AddValueSet(*measurement, run, 1, source);
            independent.AddAssociation(TokenOf(*measurement));
        }
        independent.EndBatchAddRemove();

        const QVector<ZDataValue> expected = PlainMerge(times, independent.GetEpsilon());
        unsigned int kept = 0;
        for (const ZDataValue& value : expected)
            kept += (value.GetFlags() & ZDataValue::Preview) == 0 ? 1u : 0u;
        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        ExpectSameTimes(TimesOf(set), expected);
        EXPECT_EQ(set->GetNonPreviewDataSize(), kept);
    }
}

// A followed set over an interval storage: count times from start at the
// interval, every previewEvery-th with the preview attribute (none at 0).
ZDataSet* AddIntervalSet(FollowedTestMeasurement& measurement, const ExperimentUID& run, double start,
    double interval, int count, int previewEvery)
{
    IDataStorage* independent = ZDataRepository::CreateIntervalDataStorage(interval);
    IDataStorage* dependent = IndependentTestSets::NewNumbers();
    for (int i = 0; i < count; ++i) {
        const bool preview = previewEvery > 0 && i % previewEvery == previewEvery - 1;
        independent->AddData(ZDataValue(preview ? ZDataValue::Preview : 0u, start + i * interval));
        dependent->AddData(ZDataValue(double(i)));
    }
    auto* set = new ZDataSet(run, 1, Group::Run, false, ZData::IndependentVariableType::Time, independent,
        dependent, &measurement);
    measurement.AddDataSetToList(set);
    return set;
}

// Sources over interval storages, alone, against stored times and among
// three: the merged set holds exactly the plain merge of the times the
// sources read, whether the merge reads their values or makes them. Stored
// times on the same grid, some one bit above the interval storage's, and
// interval times with preview attributes are read as they are.
TEST_F(IndependentMeasurementTest, IntervalSourcesMergeAsThePlainMergeOfTheirReadTimes)
{
    struct Source
    {
        // An interval source when interval > 0, else stored times.
        double start;
        double interval;
        int count;
        int previewEvery;
        std::function<ZDataValue(int)> stored;
    };
    // The interval storage's own number for index i, one bit above on every
    // third index.
    const auto gridOffByOneBit = [](int i) {
        const double number = static_cast<double>(unsigned(i)) * 0.01 + 0.0;
        return ZDataValue(i % 3 == 0 ? std::nextafter(number, 1e300) : number);
    };
    struct Layout
    {
        const char* name;
        QVector<Source> sources;
    };
    const Layout layouts[] = {
        { "two interval sources at unrelated rates, the slower going on alone",
            { { 0.0, 0.01, 130000, 0, nullptr }, { 0.0, 1.0 / 30.0, 45000, 0, nullptr } } },
        { "later and unaligned starts",
            { { 12.345, 0.07, 100000, 0, nullptr }, { 0.5, 1.0 / 30.0, 60000, 0, nullptr } } },
        { "stored times one bit off the interval grid, stored first",
            { { 0.0, 0.0, 120000, 0, gridOffByOneBit }, { 0.0, 0.01, 130000, 0, nullptr } } },
        { "stored times one bit off the interval grid, interval first",
            { { 0.0, 0.01, 100000, 0, nullptr }, { 0.0, 0.0, 120000, 0, gridOffByOneBit } } },
        { "interval times with preview attributes",
            { { 0.0, 0.01, 110000, 1000, nullptr }, { 0.0, 1.0 / 30.0, 40000, 0, nullptr } } },
        { "three sources, two of them interval",
            { { 0.0, 0.01, 50000, 0, nullptr },
                { 0.0, 0.0, 20000, 0, [](int i) { return ZDataValue(i * 0.03); } },
                { 0.001, 1.0 / 70.0, 60000, 0, nullptr } } },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        mIndependent.reset();
        const ExperimentUID run = NewID();
        TestIndependentMeasurement& independent = Independent();
        QVector<QVector<ZDataValue>> times;
        independent.BeginBatchAddRemove();
        for (const Source& source : layout.sources) {
            FollowedTestMeasurement* measurement = NewSource();
            ZDataSet* set = nullptr;
            if (source.interval > 0.0) {
                set = AddIntervalSet(
                    *measurement, run, source.start, source.interval, source.count, source.previewEvery);
            } else {
                QVector<ZDataValue> values;
                for (int i = 0; i < source.count; ++i)
                    values.append(source.stored(i));
                set = AddValueSet(*measurement, run, 1, values);
            }
            times.append(TimesOf(set));
            ASSERT_EQ(times.last().size(), source.count);
            independent.AddAssociation(TokenOf(*measurement));
        }
        independent.EndBatchAddRemove();

        const QVector<ZDataValue> expected = PlainMerge(times, independent.GetEpsilon());
        unsigned int kept = 0;
        for (const ZDataValue& value : expected)
            kept += (value.GetFlags() & ZDataValue::Preview) == 0 ? 1u : 0u;
        ZDataSet* set = independent.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        ASSERT_FALSE(set->DependentDataHasRegularInterval()) << "the sources are merged";
        ExpectSameTimes(TimesOf(set), expected);
        EXPECT_EQ(set->GetNonPreviewDataSize(), kept);
    }
}

TEST_F(IndependentMeasurementTest, EachRunGetsTheStorageItsOwnRatesAllow)
{
    FollowedTestMeasurement* fast = NewSource();
    FollowedTestMeasurement* slow = NewSource();
    const ExperimentUID run1 = NewID();
    AddRegularSet(*fast, run1, 1, 0.0, 0.1, 5);
    AddRegularSet(*slow, run1, 1, 0.0, 0.2, 3);
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*fast));
    independent.AddAssociation(TokenOf(*slow));
    ASSERT_NE(independent.GetDataSet(run1), nullptr);
    EXPECT_TRUE(independent.GetDataSet(run1)->DependentDataHasRegularInterval());
    EXPECT_NEAR(independent.GetEpsilon(), 1e-9, 1e-15);

    // The slow sensor changes to 0.15 s for the second run, which starts collecting.
    const ExperimentUID run2 = NewID();
    AddRegularSet(*fast, run2, 2, 0.0, 0.1, 4);
    AddRegularSet(*slow, run2, 2, 0.0, 0.15, 3);
    EXPECT_EQ(independent.GetDataSet(run2), nullptr) << "run sets are made when collection starts";
    independent.StartCollectingData(run2, Group::Run, 2, ZData::RecordingMode::Continuous, 0, false, 0, true);
    ZDataSet* second = independent.GetDataSet(run2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->DependentDataHasRegularInterval());
    EXPECT_TRUE(second->IsCollectingData());
    EXPECT_EQ(independent.GetCurrentDataSet(), second);
    ExpectValues(IndependentsOf(second), { 0.0, 0.1, 0.15, 0.2, 0.3 });
    EXPECT_DOUBLE_EQ(independent.GetRegularInterval(), 0.0);

    // The first run keeps its interval storage and values.
    EXPECT_TRUE(independent.GetDataSet(run1)->DependentDataHasRegularInterval());
    ExpectValues(IndependentsOf(independent.GetDataSet(run1)), { 0.0, 0.1, 0.2, 0.3, 0.4 });

    independent.StopCollectingData(10.0);
    EXPECT_FALSE(second->IsCollectingData());
    EXPECT_EQ(independent.GetCurrentDataSet(), nullptr);
}

TEST_F(IndependentMeasurementTest, AppendedPointsMergeIntoABufferedSet)
{
    FollowedTestMeasurement* a = NewSource();
    FollowedTestMeasurement* b = NewSource();
    const ExperimentUID run = NewID();
    ZDataSet* setA = AddBufferedSet(*a, run, 1, { 0.0, 0.1, 0.2 });
    ZDataSet* setB = AddBufferedSet(*b, run, 1, { 0.05, 0.15 });
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*a));
    independent.AddAssociation(TokenOf(*b));
    ZDataSet* set = independent.GetDataSet(run);
    ASSERT_NE(set, nullptr);

    Append(setA, 0.3);
    Append(setB, 0.25);
    ExpectValues(IndependentsOf(set), { 0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3 });
    // A late point of one sensor lands between the points of the other, once.
    Append(setB, 0.12);
    Append(setA, 0.12 + 1e-10);
    Append(setB, -0.5);
    ExpectValues(IndependentsOf(set), { -0.5, 0.0, 0.05, 0.1, 0.12, 0.15, 0.2, 0.25, 0.3 });
    ASSERT_NE(independent.GetDataSetCache(run), nullptr);
    EXPECT_FALSE(independent.GetDataSetCache(run)->IsDirty()) << "each batch ends flushed";
}

TEST_F(IndependentMeasurementTest, AppendedPointsMoveTheEndsOfAnIntervalSet)
{
    FollowedTestMeasurement* fast = NewSource();
    FollowedTestMeasurement* slow = NewSource();
    const ExperimentUID run = NewID();
    ZDataSet* fastSet = AddRegularSet(*fast, run, 1, 0.0, 0.1, 5);
    AddRegularSet(*slow, run, 1, 0.0, 0.2, 3);
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*fast));
    independent.AddAssociation(TokenOf(*slow));
    Append(fastSet, 0.5);
    Append(fastSet, 0.6);
    ZDataSet* set = independent.GetDataSet(run);
    EXPECT_TRUE(set->DependentDataHasRegularInterval());
    ExpectValues(IndependentsOf(set), { 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 });
}

TEST_F(IndependentMeasurementTest, ModifiedAndClearedSourcesRebuildTheSet)
{
    FollowedTestMeasurement* a = NewSource();
    FollowedTestMeasurement* b = NewSource();
    const ExperimentUID run = NewID();
    ZDataSet* setA = AddBufferedSet(*a, run, 1, { 0.0, 0.1, 0.2 });
    ZDataSet* setB = AddBufferedSet(*b, run, 1, { 0.05 });
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*a));
    independent.AddAssociation(TokenOf(*b));
    ZDataSet* set = independent.GetDataSet(run);

    ASSERT_EQ(setA->ModifyDataAtIndex(1, ZDataValue(0.12), ZDataValue(1.0)), ZData::DataError::NoError);
    ExpectValues(IndependentsOf(set), { 0.0, 0.05, 0.12, 0.2 });
    ASSERT_EQ(setA->ModifyDataAtIndex(0, ZDataValue(0.01), ZDataValue(1.0)), ZData::DataError::NoError);
    ExpectValues(IndependentsOf(set), { 0.01, 0.05, 0.12, 0.2 });

    setB->ClearAllData();
    setA->ClearAllData();
    EXPECT_TRUE(IndependentsOf(set).isEmpty());
}

TEST_F(IndependentMeasurementTest, AssociationsAreCheckedBeforeTheyAreAdded)
{
    struct Case
    {
        const char* name;
        ZData::DataSourceType::Enum type;
        ZData::IndependentVariableType::Enum variableType;
        bool stateFlag;
        bool accepted;
    };
    const Case cases[] = {
        { "sensor", ZData::DataSourceType::SensorMeasurement, ZData::IndependentVariableType::Time, false,
            true },
        { "calculation", ZData::DataSourceType::Calculation, ZData::IndependentVariableType::Time, false,
            true },
        { "user-entered data", ZData::DataSourceType::UserEnteredData, ZData::IndependentVariableType::Time,
            false, false },
        { "time measurement for a master", ZData::DataSourceType::Time, ZData::IndependentVariableType::Time,
            false, false },
        { "other independent variable", ZData::DataSourceType::SensorMeasurement,
            ZData::IndependentVariableType::None, false, false },
        { "measurement state flag", ZData::DataSourceType::SensorMeasurement,
            ZData::IndependentVariableType::Time, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mIndependent.reset();
        FollowedTestMeasurement* source = NewSource(c.type);
        source->mIndependentType = c.variableType;
        source->SetStateFlag(c.stateFlag);
        AddRegularSet(*source, NewID(), 1, 0.0, 0.1, 3);
        Independent().AddAssociation(TokenOf(*source));
        EXPECT_EQ(Independent().GetNumberOfAssociations(), c.accepted ? 1 : 0);
        EXPECT_EQ(Independent().GetNumberOfDataSets(ZData::DataSetFilter::All), c.accepted ? 1u : 0u);
    }

    SCOPED_TRACE("unknown and self");
    Independent().AddAssociation(ZDataToken(
        NewID(), ZData::NullSetID, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::NoUnit));
    EXPECT_EQ(Independent().GetNumberOfAssociations(), 0);
}

TEST_F(IndependentMeasurementTest, AProxyFollowsItsMasterButTimeNeverFollowsDateTime)
{
    auto* master = new TestIndependentMeasurement(NewID());
    ASSERT_TRUE(mScope->Repository().Install(master));
    auto* dateTime = new TestIndependentMeasurement(NewID(), ZData::IndependentMeasurementType::DateTime);
    ASSERT_TRUE(mScope->Repository().Install(dateTime));
    FollowedTestMeasurement* sensor = NewSource();
    const ExperimentUID run = NewID();
    AddRegularSet(*sensor, run, 3, 0.0, 0.5, 3);
    master->AddAssociation(TokenOf(*sensor));
    master->SetLongName(QStringLiteral("Time"));
    ASSERT_NE(master->GetDataSet(run), nullptr);

    mIndependent = std::make_unique<TestIndependentMeasurement>(
        NewID(), ZData::IndependentMeasurementType::ElapsedTime, master);
    TestIndependentMeasurement& proxy = *mIndependent;
    EXPECT_FALSE(proxy.IsMasterMeasurement());
    EXPECT_EQ(proxy.GetLongName(), QStringLiteral("Time"));
    proxy.AddAssociation(TokenOf(*dateTime));
    EXPECT_EQ(proxy.GetNumberOfAssociations(), 0);
    proxy.AddAssociation(TokenOf(*master));
    EXPECT_EQ(proxy.GetNumberOfAssociations(), 1);
    ASSERT_NE(proxy.GetDataSet(run), nullptr);
    ExpectValues(IndependentsOf(proxy.GetDataSet(run)), { 0.0, 0.5, 1.0 });
    EXPECT_EQ(proxy.GetDataSet(run)->GetDataGroupNumber(), 3u);
}

TEST_F(IndependentMeasurementTest, APinnedProxyMirrorsThePinnedRunInItsOwnSet)
{
    FollowedTestMeasurement* sensor = NewSource();
    const ExperimentUID run1 = NewID();
    const ExperimentUID run2 = NewID();
    AddRegularSet(*sensor, run1, 1, 0.0, 0.5, 3);
    AddRegularSet(*sensor, run2, 2, 0.0, 0.25, 2);
    TestIndependentMeasurement master;
    mIndependent = std::make_unique<TestIndependentMeasurement>(
        NewID(), ZData::IndependentMeasurementType::ElapsedTime, &master);
    TestIndependentMeasurement& proxy = *mIndependent;
    const ExperimentUID own = NewID();
    proxy.SetOwnDataSet(own, 0xFFFFFFFEu);
    proxy.AddAssociation(TokenOf(*sensor, run1));
    ZDataSet* ownSet = proxy.GetDataSet(own);
    ASSERT_NE(ownSet, nullptr);
    EXPECT_EQ(ownSet->GetDataGroup(), Group::Run);
    ExpectValues(IndependentsOf(ownSet), { 0.0, 0.5, 1.0 });
    EXPECT_EQ(proxy.GetDataSet(run2), nullptr) << "a pinned association wants its run alone";

    proxy.UpdateAssociationDataSet(TokenOf(*sensor, run1), run2);
    ExpectValues(IndependentsOf(proxy.GetDataSet(own)), { 0.0, 0.25 });
    EXPECT_EQ(proxy.GetDataSet(run1), nullptr);
    EXPECT_NE(proxy.GetDataSet(run2), nullptr);
}

TEST_F(IndependentMeasurementTest, OneEvaluationPerBatchAndRemovalEvaluatesAgain)
{
    const ExperimentUID run = NewID();
    QList<FollowedTestMeasurement*> sources;
    for (int i = 0; i < 3; ++i) {
        sources.append(NewSource());
        AddRegularSet(*sources.last(), run, 1, 0.0, 0.1 * (i + 1), 3);
    }
    TestIndependentMeasurement& independent = Independent();
    independent.BeginBatchAddRemove();
    for (FollowedTestMeasurement* source : sources)
        independent.AddAssociation(TokenOf(*source));
    EXPECT_EQ(independent.mEvaluations, 0);
    EXPECT_EQ(independent.GetDataSet(run), nullptr);
    independent.EndBatchAddRemove();
    EXPECT_EQ(independent.mEvaluations, 1);
    EXPECT_EQ(independent.GetNumberOfAssociations(), 3);
    ExpectValues(IndependentsOf(independent.GetDataSet(run)), { 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 });

    independent.RemoveAssociation(TokenOf(*sources.last()));
    EXPECT_EQ(independent.mEvaluations, 2);
    EXPECT_EQ(independent.GetNumberOfAssociations(), 2);
    ExpectValues(IndependentsOf(independent.GetDataSet(run)), { 0.0, 0.1, 0.2, 0.3, 0.4 });
    independent.RemoveAssociation(99, false);
    EXPECT_EQ(independent.mEvaluations, 3) << "an index out of range only re-evaluates";
}

TEST_F(IndependentMeasurementTest, AFollowedSourceThatGoesTakesItsAssociationAlong)
{
    FollowedTestMeasurement* a = NewSource();
    FollowedTestMeasurement* b = NewSource();
    const ExperimentUID run = NewID();
    AddBufferedSet(*a, run, 1, { 0.0, 0.3 });
    AddBufferedSet(*b, run, 1, { 0.1 });
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*a));
    independent.AddAssociation(TokenOf(*b));
    ZData::ZDataSourceDeletedEventArgs deleted(b, true);
    b->RaiseSourceDeletedEvent(deleted);
    EXPECT_EQ(independent.GetNumberOfAssociations(), 1);
    ExpectValues(IndependentsOf(independent.GetDataSet(run)), { 0.0, 0.3 });
}

TEST_F(IndependentMeasurementTest, DeletedRunsGoAndComeBack)
{
    FollowedTestMeasurement* sensor = NewSource();
    const ExperimentUID run = NewID();
    AddBufferedSet(*sensor, run, 4, { 0.0, 0.2, 0.7 });
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*sensor));
    ASSERT_NE(independent.GetDataSet(run), nullptr);

    sensor->DeleteDataSetFromList(run, true);
    EXPECT_EQ(independent.GetDataSet(run), nullptr);
    EXPECT_GE(independent.FindIndexOfDeletedDataSet(run), 0);

    sensor->RecoverDeletedDataSet(run);
    independent.RecoverDataSet(run);
    ZDataSet* recovered = independent.GetDataSet(run);
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->GetDataGroupNumber(), 4u);
    ExpectValues(IndependentsOf(recovered), { 0.0, 0.2, 0.7 });

    independent.RecoverDataSet(NewID());
    EXPECT_EQ(independent.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u)
        << "an unknown set is not made up";
}

TEST_F(IndependentMeasurementTest, SnapshotSetsAreMadeWhenAnnouncedWithTheirName)
{
    FollowedTestMeasurement* sensor = NewSource();
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*sensor));
    const ExperimentUID snapshot = NewID();
    AddBufferedSet(*sensor, snapshot, 1, { 1.0, 2.0 }, Group::Enum(8));
    ASSERT_NE(independent.GetDataSet(snapshot), nullptr);
    ExpectValues(IndependentsOf(independent.GetDataSet(snapshot)), { 1.0, 2.0 });
    sensor->DeleteDataSetFromList(snapshot, false);
    EXPECT_EQ(independent.GetDataSet(snapshot), nullptr);
    EXPECT_LT(independent.FindIndexOfDeletedDataSet(snapshot), 0) << "a final deletion is final here too";

    const ExperimentUID named = NewID();
    IDataStorage* independentStorage = IndependentTestSets::NewNumbers();
    IDataStorage* dependentStorage = IndependentTestSets::NewNumbers();
    independentStorage->AddData(ZDataValue(3.0));
    dependentStorage->AddData(ZDataValue(1.0));
    auto* set = new ZDataSet(named, 2, Group::Enum(8), false, ZData::IndependentVariableType::Time,
        independentStorage, dependentStorage, sensor);
    set->SetName(QStringLiteral("Snap"));
    sensor->AddDataSetToList(set);
    ASSERT_NE(independent.GetDataSet(named), nullptr);
    EXPECT_EQ(independent.GetDataSet(named)->GetName(), QStringLiteral("Snap"));
    ExpectValues(IndependentsOf(independent.GetDataSet(named)), { 3.0 });
}

TEST_F(IndependentMeasurementTest, InformationOnlyKeepsNoRunSets)
{
    FollowedTestMeasurement* sensor = NewSource();
    const ExperimentUID run = NewID();
    AddRegularSet(*sensor, run, 1, 0.0, 0.1, 3);
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*sensor));
    independent.SetInformationOnly(true);
    EXPECT_TRUE(independent.IsInformationOnly());
    EXPECT_EQ(independent.GetDataSet(run), nullptr);
    const ExperimentUID next = NewID();
    AddRegularSet(*sensor, next, 2, 0.0, 0.1, 3);
    independent.StartCollectingData(next, Group::Run, 2, ZData::RecordingMode::Continuous, 0, false, 0, true);
    EXPECT_EQ(independent.GetDataSet(next), nullptr);

    independent.SetInformationOnly(false);
    EXPECT_NE(independent.GetDataSet(run), nullptr);
    EXPECT_NE(independent.GetDataSet(next), nullptr);
}

TEST_F(IndependentMeasurementTest, CollectionStartedWhileSuspendedIsQueuedOnce)
{
    FollowedTestMeasurement* sensor = NewSource();
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*sensor));
    const ExperimentUID run = NewID();
    AddRegularSet(*sensor, run, 1, 0.0, 0.1, 3);

    independent.SuspendEventFiring();
    independent.StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Continuous, 0, false, 0, true);
    independent.StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Continuous, 0, false, 0, true);
    EXPECT_EQ(independent.GetNumberOfPendingActionItems(), 1);
    EXPECT_EQ(independent.GetDataSet(run), nullptr);

    ZPendingActionItem a(ZIndependentMeasurement::StartCollectingAction,
        new ZPendingCreateAndFillDataSetAction(run, Group::Run, 1, false, true));
    ZPendingActionItem b(ZIndependentMeasurement::StartCollectingAction,
        new ZPendingCreateAndFillDataSetAction(run, Group::Run, 1, false, false));
    ZPendingActionItem recover(ZIndependentMeasurement::RecoverDataSetAction,
        new ZPendingCreateAndFillDataSetAction(run, Group::Run, 1, false, true));
    EXPECT_TRUE(independent.PendingActionItemsAreEqual(&a, &b));
    EXPECT_FALSE(independent.PendingActionItemsAreEqual(&a, &recover));

    independent.ResumeEventFiring();
    ZDataSet* set = independent.GetDataSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsCollectingData());
    ExpectValues(IndependentsOf(set), { 0.0, 0.1, 0.2 });
}

TEST_F(IndependentMeasurementTest, ManualRunsAreCopiedFromTheSlowestManualSet)
{
    FollowedTestMeasurement* fast = NewSource();
    FollowedTestMeasurement* slow = NewSource();
    const ExperimentUID run = NewID();
    ZDataSet* fastSet = AddBufferedSet(*fast, run, 1, { 0.0, 1.0, 2.0 });
    ZDataSet* slowSet = AddBufferedSet(*slow, run, 1, { 0.0, 5.0 });
    fast->mSampleRatesHz.insert(run, 10.0);
    slow->mSampleRatesHz.insert(run, 2.0);
    // The run was recorded manually.
    FakeDataParameterControl parameters;
    parameters.AddRun(1, run);
    parameters.PutValue(1, ZData::DataParameter::RecordingMode, int(ZData::RecordingMode::Manual));
    ASSERT_EQ(fastSet->GetRecordingMode(), ZData::RecordingMode::Manual);

    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*fast));
    independent.AddAssociation(TokenOf(*slow));
    EXPECT_FALSE(independent.GetAssociation(0)->mFollowCollectedData);
    EXPECT_TRUE(independent.GetAssociation(1)->mFollowCollectedData);
    ZDataSet* set = independent.GetDataSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->DependentDataHasRegularInterval());

    independent.StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Manual, 0, false, 0, true);
    ExpectValues(IndependentsOf(set), { 0.0, 5.0 });
    Append(slowSet, 6.0);
    ExpectValues(IndependentsOf(set), { 0.0, 5.0, 6.0 });
}

TEST_F(IndependentMeasurementTest, AccuracyIsTheLargestFollowedUnlessSetByTheUser)
{
    FollowedTestMeasurement* a = NewSource();
    FollowedTestMeasurement* b = NewSource();
    a->mIndependentAccuracy = 0.01;
    b->mIndependentAccuracy = 0.05;
    TestIndependentMeasurement& independent = Independent();
    independent.AddAssociation(TokenOf(*a));
    independent.AddAssociation(TokenOf(*b));
    EXPECT_DOUBLE_EQ(independent.GetDefaultAccuracy(), 0.05);
    independent.RemoveAssociation(TokenOf(*b));
    EXPECT_DOUBLE_EQ(independent.GetDefaultAccuracy(), 0.01);

    independent.SetDefaultAccuracy(0.5);
    independent.AddAssociation(TokenOf(*b));
    EXPECT_DOUBLE_EQ(independent.GetDefaultAccuracy(), 0.5);
    EXPECT_TRUE(independent.IsAccuracyExplicitlySet());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    independent.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("UsingGlobalDefaultAccuracy")), QStringLiteral("1"));

    independent.ResetDefaults();
    EXPECT_FALSE(independent.IsAccuracyExplicitlySet());
    EXPECT_DOUBLE_EQ(independent.GetDefaultAccuracy(), 0.05);

    TestIndependentMeasurement opened;
    opened.Open(element);
    EXPECT_TRUE(opened.IsAccuracyExplicitlySet());

    TestIndependentMeasurement proxy(NewID(), ZData::IndependentMeasurementType::ElapsedTime, &opened);
    EXPECT_TRUE(proxy.IsAccuracyExplicitlySet()) << "a proxy starts with its master's flag";
    QDomElement proxyElement = document.createElement(QStringLiteral("DataSource"));
    proxy.Save(proxyElement);
    EXPECT_TRUE(proxyElement.attributes().isEmpty()) << "a proxy saves nothing";
}

TEST_F(IndependentMeasurementTest, IntervalsAreMultiplesWithinTheMeasurementEpsilon)
{
    struct Case
    {
        double a;
        double b;
        bool multiple;
    };
    const Case cases[] = {
        { 0.1, 0.2, true },
        { 0.2, 0.1, true },
        { 0.1, 0.15, false },
        { 0.1, 0.1, true },
        { 0.001, 0.1, true },
        { 0.3, 0.1, true },
        { 0.25, 0.1, false },
        { 0.0, 0.1, false },
    };
    TestIndependentMeasurement& independent = Independent();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(independent.IsMultiple(c.a, c.b), c.multiple);
    }
}

TEST_F(IndependentMeasurementTest, TypesMapToTheirIndependentVariable)
{
    using Kind = ZData::IndependentMeasurementType;
    EXPECT_EQ(
        ZIndependentMeasurement::VariableTypeOf(Kind::ElapsedTime), ZData::IndependentVariableType::Time);
    EXPECT_EQ(ZIndependentMeasurement::VariableTypeOf(Kind::DateTime), ZData::IndependentVariableType::Time);
    EXPECT_EQ(int(ZIndependentMeasurement::VariableTypeOf(Kind::Index)), 2);
    EXPECT_EQ(int(ZIndependentMeasurement::VariableTypeOf(Kind::Wavelength)), 6);
    EXPECT_EQ(ZIndependentMeasurement::VariableTypeOf(Kind::None), ZData::IndependentVariableType::None);
    TestIndependentMeasurement wavelength(NewID(), Kind::Wavelength);
    EXPECT_EQ(
        wavelength.GetIndependentMeasurementInterface()->GetIndependentMeasurementType(), Kind::Wavelength);
    EXPECT_TRUE(wavelength.IsMasterMeasurement());
    EXPECT_DOUBLE_EQ(wavelength.GetResolution(), 1e-8);
}

} // namespace IndependentMeasurementTestNs
