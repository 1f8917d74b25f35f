#include "datarepository/BundleEditTestSupport.h"
#include "datarepository/doubles/BundleSumExpression.h"
#include "support/SpinUntil.h"

#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace CalculationUserEnteredAlignmentTestNs {

using Group = ZData::DataParameter::DataGroup;

// Runs numbered as a recording makes them.
class NumberedRunSensor : public LvTest::CachedBundleMeasurement
{
public:
    ExperimentUID AddRun(unsigned int number, const QVector<double>& numbers)
    {
        const ExperimentUID id(QUuid::createUuid());
        auto* independent = new ZDataCache(true);
        auto* dependent = new ZDataCache(true);
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (int i = 0; i < numbers.size(); ++i) {
            times.append(ZDataValue(double(i)));
            values.append(ZDataValue(numbers.at(i)));
        }
        independent->AddDataRange(times);
        dependent->AddDataRange(values);
        AddDataSetToList(new ZDataSet(id, number, Group::Run, false, ZData::IndependentVariableType::Time,
            independent, dependent, this));
        return id;
    }
};

// Calculations over user-entered data whose sets do not follow runs,
// computed through real bundles and threads in the real repository.
class CalculationUserEnteredAlignmentTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mCalculation.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    ZUserEnteredDataMeasurement* NewUserEntered()
    {
        auto* measurement = new ZUserEnteredDataMeasurement(ExperimentUID(QUuid::createUuid()),
            ZData::BufferStorageType::Numeric, ZUserEnteredDataMeasurement::RowIndexIndependent, false, true);
        mScope.Repository().Install(measurement);
        return measurement;
    }
    // Set `number` of the measurement, holding the values.
    static ExperimentUID AddSet(
        ZUserEnteredDataMeasurement* measurement, unsigned int number, const QVector<double>& numbers)
    {
        ExperimentUID id;
        measurement->CreateUEDDataSet(id, QStringLiteral("Entry %1").arg(number), number);
        ZDataSet* set = measurement->GetDataSet(id);
        EXPECT_NE(set, nullptr);
        for (int i = 0; set && i < numbers.size(); ++i)
            set->AppendDataValue(ZDataValue(double(i)), ZDataValue(numbers.at(i)));
        return id;
    }
    NumberedRunSensor* NewSensor()
    {
        auto* sensor = new NumberedRunSensor();
        mScope.Repository().Install(sensor);
        return sensor;
    }
    void Depend(ZDataMeasurement* measurement)
    {
        ZExpressionDataDependencyInfo dependency;
        dependency.sourceId = measurement->GetDataSourceEUID();
        mExpression.mDependencies.append(dependency);
    }
    ZCalculationMeasurement& Calculation()
    {
        if (!mCalculation)
            mCalculation = std::make_unique<ZCalculationMeasurement>(ExperimentUID(QUuid::createUuid()));
        return *mCalculation;
    }
    ZDataSet* CalculatedSet(Group::Enum group, unsigned int number)
    {
        QList<ExperimentUID> ids;
        Calculation().GetDataSetIDList(ids, ZData::DataSetFilter::All);
        for (const ExperimentUID& id : qAsConst(ids)) {
            ZDataSet* set = Calculation().GetDataSet(id);
            if (set && set->GetDataGroup() == group && set->GetDataGroupNumber() == number)
                return set;
        }
        return nullptr;
    }
    static QVector<double> Values(ZDataSet* set)
    {
        QVector<double> numbers;
        for (unsigned int i = 0; set && i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetDataAtIndex(i, value);
            numbers.append(value.GetNumber());
        }
        return numbers;
    }
    // The values of the calculated set of that group and number become `expected`.
    bool Becomes(Group::Enum group, unsigned int number, const QVector<double>& expected)
    {
        const bool reached
            = LvTest::SpinUntil([&] { return Values(CalculatedSet(group, number)) == expected; });
        EXPECT_EQ(Values(CalculatedSet(group, number)), expected) << "set " << number;
        return reached;
    }
    unsigned int SetCount() { return Calculation().GetNumberOfDataSets(ZData::DataSetFilter::All); }

    BundleSumExpression mExpression;
    std::unique_ptr<ZCalculationMeasurement> mCalculation;
};

TEST_F(CalculationUserEnteredAlignmentTest, SetsAreMatchedByNumberAndFollowTheUserEnteredSets)
{
    ZUserEnteredDataMeasurement* a = NewUserEntered();
    ZUserEnteredDataMeasurement* b = NewUserEntered();
    AddSet(a, 1, { 1, 2 });
    const ExperimentUID a2 = AddSet(a, 2, { 3, 4 });
    AddSet(a, 3, { 5, 6 });
    AddSet(b, 1, { 10, 10 });
    AddSet(b, 2, { 20, 20 });
    Depend(a);
    Depend(b);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(Calculation().AlignsNonRunTrackedUserData());
    EXPECT_FALSE(Calculation().DataSetsTrackRuns());

    // Number 3 has no partner in b: no calculated set for it.
    EXPECT_EQ(SetCount(), 2u);
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 1, { 11, 12 }));
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 2, { 23, 24 }));
    EXPECT_EQ(CalculatedSet(Group::UserEnteredData, 3), nullptr);
    // Named after the master's set it is computed from.
    EXPECT_EQ(CalculatedSet(Group::UserEnteredData, 2)->GetName(), QStringLiteral("Entry 2"));

    AddSet(b, 3, { 30, 30 });
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 3, { 35, 36 }));

    // Deleting a's set 2 takes the calculated set 2 with it; recovering brings it back.
    const ExperimentUID calculated2 = CalculatedSet(Group::UserEnteredData, 2)->GetDataSetID();
    a->DeleteUEDDataSet(a2, true);
    EXPECT_EQ(CalculatedSet(Group::UserEnteredData, 2), nullptr);
    EXPECT_EQ(SetCount(), 2u);
    a->RecoverUEDDataSet(a2);
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 2, { 23, 24 }));
    EXPECT_EQ(CalculatedSet(Group::UserEnteredData, 2)->GetDataSetID(), calculated2);
}

TEST_F(CalculationUserEnteredAlignmentTest, RunsUseTheUserEnteredSetOfTheirNumberOrTheLatestBeforeIt)
{
    NumberedRunSensor* sensor = NewSensor();
    ZUserEnteredDataMeasurement* entered = NewUserEntered();
    QList<ExperimentUID> runs;
    for (unsigned int n = 1; n <= 4; ++n)
        runs.append(sensor->AddRun(n, { double(n), double(n) }));
    const ExperimentUID u1 = AddSet(entered, 1, { 100, 100 });
    const ExperimentUID u2 = AddSet(entered, 2, { 200, 200 });
    Depend(sensor);
    Depend(entered);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(Calculation().RunAlignsNonRunTrackedUserData());
    EXPECT_TRUE(Calculation().DataSetsTrackRuns());
    EXPECT_EQ(Calculation().GetMasterDependencyIndex(), 0);

    // Runs 2 to 4 use set 2, run 1 uses set 1; the calculated runs keep the runs' identifiers.
    EXPECT_EQ(SetCount(), 4u);
    EXPECT_EQ(Calculation().GetDependencyDataSetIDs(runs.at(0)), QList<ExperimentUID>({ runs.at(0), u1 }));
    EXPECT_EQ(Calculation().GetDependencyDataSetIDs(runs.at(3)), QList<ExperimentUID>({ runs.at(3), u2 }));
    EXPECT_TRUE(Becomes(Group::Run, 1, { 101, 101 }));
    EXPECT_TRUE(Becomes(Group::Run, 3, { 203, 203 }));
    EXPECT_EQ(CalculatedSet(Group::Run, 4)->GetDataSetID(), runs.at(3));

    // A new set 3 takes over runs 3 and 4; runs 1 and 2 keep theirs.
    const ExperimentUID u3 = AddSet(entered, 3, { 300, 300 });
    EXPECT_TRUE(Becomes(Group::Run, 3, { 303, 303 }));
    EXPECT_TRUE(Becomes(Group::Run, 4, { 304, 304 }));
    EXPECT_TRUE(Becomes(Group::Run, 2, { 202, 202 }));
    EXPECT_EQ(Calculation().GetDependencyDataSetIDs(runs.at(3)), QList<ExperimentUID>({ runs.at(3), u3 }));

    // Without set 1, run 1 has no set: the latest (3) was entered for a later run.
    entered->DeleteUEDDataSet(u1, true);
    EXPECT_EQ(CalculatedSet(Group::Run, 1), nullptr);
    EXPECT_EQ(SetCount(), 3u);
    entered->RecoverUEDDataSet(u1);
    EXPECT_TRUE(Becomes(Group::Run, 1, { 101, 101 }));
    EXPECT_EQ(CalculatedSet(Group::Run, 1)->GetDataSetID(), runs.at(0));

    // Deleting the last set hands runs 3 and 4 back to set 2.
    entered->DeleteUEDDataSet(u3, true);
    EXPECT_TRUE(Becomes(Group::Run, 4, { 204, 204 }));
    EXPECT_TRUE(Becomes(Group::Run, 3, { 203, 203 }));
    EXPECT_TRUE(Becomes(Group::Run, 1, { 101, 101 }));
}

TEST_F(CalculationUserEnteredAlignmentTest, ASecondUserEnteredSetTurnsAFixedSetIntoMatchedSets)
{
    ZUserEnteredDataMeasurement* a = NewUserEntered();
    ZUserEnteredDataMeasurement* b = NewUserEntered();
    AddSet(a, 1, { 1 });
    AddSet(a, 2, { 2 });
    AddSet(b, 1, { 10 });
    Depend(a);
    Depend(b);
    // b's only set serves every set of a.
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_EQ(SetCount(), 2u);
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 2, { 12 }));

    // Once b has two sets they are matched by number.
    AddSet(b, 2, { 20 });
    EXPECT_TRUE(Calculation().AlignsNonRunTrackedUserData());
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 2, { 22 }));
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 1, { 11 }));
}

} // namespace CalculationUserEnteredAlignmentTestNs

namespace CalculationUserEnteredAlignmentTestNs {

// The mean of the first input over the whole data set: one value per set.
class MeanExpression : public BundleSumExpression
{
public:
    int32_t OnEvaluate(const ExperimentUID&, unsigned int, ZData::IDataBundlenD* bundle, QVector<ZDataValue>*,
        bool, ZDataPoint2D& point) override
    {
        if (!bundle || bundle->GetNumberOfInputs() == 0)
            return 4;
        const unsigned int size = bundle->GetDataSizeForInput(0);
        if (size == 0)
            return 3;
        double sum = 0.0;
        for (unsigned int i = 0; i < size; ++i) {
            ZDataValue value;
            bundle->GetDataFromInput(0, i, value);
            sum += value.GetNumber();
        }
        point = ZDataPoint2D(ZDataValue(0.0), ZDataValue(sum / size));
        return 2;
    }
    bool IsSingleValuePerDataSetCalculation() override { return true; }
};

// The first input less the single value handed for dependency 1; with
// mFromIndex set, new data at any index recompute from there (a running result).
class LessSingleValueExpression : public BundleSumExpression
{
public:
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* values, bool, ZDataPoint2D& point) override
    {
        ZDataValue x;
        if (!bundle || index >= bundle->GetDataSizeForInput(0)
            || bundle->GetDataFromInput(0, index, x) != ZData::DataError::NoError)
            return 5;
        const double less = values && values->size() > 1 ? values->at(1).GetNumber() : 0.0;
        point = ZDataPoint2D(ZDataValue(double(index)), ZDataValue(x.GetNumber() - less));
        return 0;
    }
};

TEST_F(CalculationUserEnteredAlignmentTest, ASingleValueDependencyIsHandedBesideTheBundleAndFollowed)
{
    NumberedRunSensor* sensor = NewSensor();
    sensor->AddRun(1, { 1, 2, 3, 6 });
    const ExperimentUID run = sensor->AddRun(2, { 5, 5 });
    MeanExpression meanExpression;
    ZExpressionDataDependencyInfo x;
    x.sourceId = sensor->GetDataSourceEUID();
    meanExpression.mDependencies.append(x);
    auto* mean = new ZCalculationMeasurement(ExperimentUID(QUuid::createUuid()));
    ASSERT_TRUE(mScope.Repository().Install(mean));
    mean->SetCalculationExpression(&meanExpression, true, false);
    ASSERT_TRUE(mean->ExpectsOneValuePerDataSet());

    LessSingleValueExpression less;
    less.mDependencies.append(x);
    ZExpressionDataDependencyInfo average;
    average.sourceId = mean->GetDataSourceEUID();
    less.mDependencies.append(average);
    Calculation().SetCalculationExpression(&less, true, false);
    EXPECT_TRUE(Becomes(Group::Run, 1, { -2, -1, 0, 3 }));
    EXPECT_TRUE(Becomes(Group::Run, 2, { 0, 0 }));

    // A new value changes the mean; the calculation reads it again.
    ASSERT_EQ(sensor->GetDataSet(run)->SetDataAtIndex(1, ZDataValue(1.0), ZDataValue(9.0)),
        ZData::DataError::NoError);
    EXPECT_TRUE(Becomes(Group::Run, 2, { -2, 2 }));
    EXPECT_TRUE(Becomes(Group::Run, 1, { -2, -1, 0, 3 }));

    Calculation().SetCalculationExpression(nullptr, true, false);
    mean->SetCalculationExpression(nullptr, true, false);
}

TEST_F(CalculationUserEnteredAlignmentTest, ADeletedDependencyTakesTheSetsAlongAndItsReturnBringsThemBack)
{
    ZUserEnteredDataMeasurement* entered = NewUserEntered();
    AddSet(entered, 1, { 4, 5 });
    Depend(entered);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_EQ(SetCount(), 1u);
    ZDataSet* single = CalculatedSet(Group::MixedDataCalculation, 1);
    ASSERT_NE(single, nullptr);
    const ExperimentUID id = single->GetDataSetID();
    EXPECT_TRUE(Becomes(Group::MixedDataCalculation, 1, { 4, 5 }));

    ASSERT_TRUE(mScope.Repository().RemoveDataSource(entered->GetDataSourceEUID(), true));
    EXPECT_EQ(SetCount(), 0u);
    ASSERT_TRUE(mScope.Repository().RecoverDataSource(entered->GetDataSourceEUID()));
    EXPECT_TRUE(Becomes(Group::MixedDataCalculation, 1, { 4, 5 }));
    EXPECT_EQ(CalculatedSet(Group::MixedDataCalculation, 1)->GetDataSetID(), id);
}

// New data that changes earlier results is computed from where the
// expression says, to the end of the set.
class FromIndexExpression : public BundleSumExpression
{
public:
    bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID&, unsigned int, unsigned int& from) override
    {
        from = 0;
        return true;
    }
};

TEST_F(CalculationUserEnteredAlignmentTest, AnExpressionCanAskForRecomputationFromAnEarlierIndex)
{
    NumberedRunSensor* sensor = NewSensor();
    const ExperimentUID run = sensor->AddRun(1, { 1, 2, 3 });
    FromIndexExpression expression;
    ZExpressionDataDependencyInfo x;
    x.sourceId = sensor->GetDataSourceEUID();
    expression.mDependencies.append(x);
    Calculation().SetCalculationExpression(&expression, true, false);
    ASSERT_TRUE(Becomes(Group::Run, 1, { 1, 2, 3 }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    const long long before = expression.mPointEvaluations;

    // One appended point: every point is evaluated again.
    sensor->GetDataSet(run)->AppendDataValue(ZDataValue(3.0), ZDataValue(4.0));
    EXPECT_TRUE(Becomes(Group::Run, 1, { 1, 2, 3, 4 }));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return expression.mPointEvaluations - before >= 4; }));
    Calculation().SetCalculationExpression(nullptr, true, false);
}

} // namespace CalculationUserEnteredAlignmentTestNs

namespace CalculationUserEnteredAlignmentTestNs {

TEST_F(CalculationUserEnteredAlignmentTest, MatchedSetsKeepTheirIdentifiersThroughSaveAndOpen)
{
    ZUserEnteredDataMeasurement* a = NewUserEntered();
    ZUserEnteredDataMeasurement* b = NewUserEntered();
    AddSet(a, 1, { 1 });
    AddSet(a, 2, { 2 });
    AddSet(b, 1, { 10 });
    AddSet(b, 2, { 20 });
    Depend(a);
    Depend(b);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(Becomes(Group::UserEnteredData, 2, { 22 }));
    const ExperimentUID second = CalculatedSet(Group::UserEnteredData, 2)->GetDataSetID();

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    Calculation().Save(element);
    mCalculation.reset();
    mCalculation = std::make_unique<ZCalculationMeasurement>(ExperimentUID());
    Calculation().Open(element);
    ZDataSet* opened = Calculation().GetDataSet(second);
    ASSERT_NE(opened, nullptr);

    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_EQ(SetCount(), 2u);
    EXPECT_EQ(CalculatedSet(Group::UserEnteredData, 2), opened);
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 2, { 22 }));
    EXPECT_TRUE(Becomes(Group::UserEnteredData, 1, { 11 }));
}

} // namespace CalculationUserEnteredAlignmentTestNs

namespace CalculationUserEnteredAlignmentTestNs {

// A model of finitely many points.
class FiniteModelExpression : public BundleSumExpression
{
public:
    bool IsModel(bool& withoutStep, bool& unbounded) override
    {
        withoutStep = false;
        unbounded = false;
        return true;
    }
};

TEST_F(CalculationUserEnteredAlignmentTest, AFiniteModelIsOneModelSetComputedFromItsDependencysSet)
{
    ZUserEnteredDataMeasurement* entered = NewUserEntered();
    const ExperimentUID only = AddSet(entered, 1, { 1, 2, 3 });
    FiniteModelExpression model;
    ZExpressionDataDependencyInfo x;
    x.sourceId = entered->GetDataSourceEUID();
    model.mDependencies.append(x);
    Calculation().SetCalculationExpression(&model, true, false);
    ASSERT_EQ(SetCount(), 1u);
    ZDataSet* set = Calculation().GetDataSet(only);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataGroup(), Group::Model);
    EXPECT_TRUE(Becomes(Group::Model, 1, { 1, 2, 3 }));
    // It follows its set's values.
    entered->GetDataSet(only)->AppendDataValue(ZDataValue(3.0), ZDataValue(4.0));
    EXPECT_TRUE(Becomes(Group::Model, 1, { 1, 2, 3, 4 }));
    Calculation().SetCalculationExpression(nullptr, true, false);
}

} // namespace CalculationUserEnteredAlignmentTestNs
