#include "calculator/doubles/FakeCalculationServices.h"
#include "datarepository/BundleEditTestSupport.h"
#include "datarepository/doubles/BundleSumExpression.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/calculations/ZCalculationThread.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestCalculationExpression.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"
#include "gui/api/IDiagramScene.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace CalculationMeasurementTestNs {

// Runs with their own numbers, as a recording makes them.
class RunSensor : public LvTest::CachedBundleMeasurement
{
public:
    ZDataSet* AddRun(unsigned int number, const QVector<double>& numbers, const ExperimentUID& id)
    {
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
        auto* set = new ZDataSet(id, number, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, independent, dependent, this);
        AddDataSetToList(set);
        return set;
    }
    void Remove(const ExperimentUID& id) { DeleteDataSetFromList(id, true); }
};

// A calculation over sensors of the real repository, computed through real
// n-input bundles on calculation threads.
class CalculationMeasurementTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mCalculation.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    RunSensor* NewSensor()
    {
        auto* sensor = new RunSensor();
        mScope.Repository().Install(sensor);
        return sensor;
    }
    void Depend(LvTest::CachedBundleMeasurement* sensor, const ExperimentUID& named = ZData::NullSetID)
    {
        ZExpressionDataDependencyInfo dependency;
        dependency.sourceId = sensor->GetDataSourceEUID();
        dependency.dataSetId = named;
        mExpression.mDependencies.append(dependency);
    }
    ZCalculationMeasurement& Calculation()
    {
        if (!mCalculation)
            mCalculation = std::make_unique<ZCalculationMeasurement>(ExperimentUID(QUuid::createUuid()));
        return *mCalculation;
    }
    QList<ExperimentUID> DataSetIDs()
    {
        QList<ExperimentUID> ids;
        Calculation().GetDataSetIDList(ids, ZData::DataSetFilter::All);
        return ids;
    }
    static QVector<double> Values(ZDataSet* set)
    {
        QVector<double> numbers;
        if (!set)
            return numbers;
        for (unsigned int i = 0; i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetDataAtIndex(i, value);
            numbers.append(value.GetNumber());
        }
        return numbers;
    }
    bool ValuesBecome(const ExperimentUID& setID, const QVector<double>& expected)
    {
        const bool reached
            = LvTest::SpinUntil([&] { return Values(Calculation().GetDataSet(setID)) == expected; });
        EXPECT_EQ(Values(Calculation().GetDataSet(setID)), expected);
        return reached;
    }

    BundleSumExpression mExpression;
    std::unique_ptr<ZCalculationMeasurement> mCalculation;
    const ExperimentUID mRun1 { QUuid::createUuid() };
    const ExperimentUID mRun2 { QUuid::createUuid() };
};

TEST_F(CalculationMeasurementTest, AnExpressionWithoutDependenciesHasNoDataSets)
{
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(DataSetIDs().isEmpty());
    EXPECT_FALSE(Calculation().DataSetsTrackRuns());
    EXPECT_EQ(Calculation().GetDataSourceType(), ZData::DataSourceType::Calculation);
}

TEST_F(CalculationMeasurementTest, EveryRunTheDependenciesShareGetsOneComputedDataSet)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddCachedRunSet({ 1, 2, 3 }, mRun1);
    b->AddCachedRunSet({ 10, 20, 30 }, mRun1);
    // Only a has the second run: the calculation cannot compute it.
    a->AddRun(2, { 5, 5 }, mRun2);
    Depend(a);
    Depend(b);

    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(Calculation().DataSetsTrackRuns());
    EXPECT_EQ(Calculation().GetMasterDependencyIndex(), 0);
    ASSERT_EQ(DataSetIDs(), QList<ExperimentUID>({ mRun1 }));
    ZDataSet* set = Calculation().GetDataSet(mRun1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataGroup(), ZData::DataParameter::DataGroup::Run);
    EXPECT_TRUE(ValuesBecome(mRun1, { 11, 22, 33 }));
    EXPECT_EQ(Calculation().GetDataSet(mRun2), nullptr);
}

// The calculation services of an import under way: asked to wait, the
// calculation computes nothing until it is evaluated again; a dependency the
// import has still to create is analysed from what the import reports.
TEST_F(CalculationMeasurementTest, AnImportUnderWayDelaysAndDescribesTheInputs)
{
    FakeCalculationServices services;
    mScope.Repository().RegisterCalculationServices(&services);
    RunSensor* a = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    Depend(a);
    services.mDelayed.insert(Calculation().GetDataSourceEUID());
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(DataSetIDs().isEmpty());

    services.mDelayed.clear();
    Calculation().NotifyDepenciesChanged();
    EXPECT_EQ(DataSetIDs(), QList<ExperimentUID>({ mRun1 }));
    EXPECT_TRUE(ValuesBecome(mRun1, { 1, 2 }));

    // A second input that does not exist yet: the import says it follows runs.
    const ExperimentUID pending(QUuid::createUuid());
    ZExpressionDataDependencyInfo imported;
    imported.sourceId = pending;
    mExpression.mDependencies.prepend(imported);
    services.mImportTypes.insert(pending, ZData::DataSourceType::SensorMeasurement);
    Calculation().NotifyDepenciesChanged();
    EXPECT_TRUE(Calculation().DataSetsTrackRuns());
    EXPECT_EQ(Calculation().GetMasterDependencyIndex(), 0);

    // Without the import's answer the missing input leads nothing.
    services.mImportTypes.clear();
    Calculation().NotifyDepenciesChanged();
    EXPECT_EQ(Calculation().GetMasterDependencyIndex(), 1);
    mScope.Repository().RegisterCalculationServices(nullptr);
}

TEST_F(CalculationMeasurementTest, InputChangesAreRecomputedOnTheCalculationThread)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    ZDataSet* runA = a->AddCachedRunSet({ 1, 2 }, mRun1);
    ZDataSet* runB = b->AddCachedRunSet({ 10, 20 }, mRun1);
    Depend(a);
    Depend(b);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 11, 22 }));

    // Recording: both inputs grow, the calculated set follows.
    runA->AppendDataValue(ZDataValue(2.0), ZDataValue(3.0));
    runB->AppendDataValue(ZDataValue(2.0), ZDataValue(30.0));
    EXPECT_TRUE(ValuesBecome(mRun1, { 11, 22, 33 }));

    // An edited input value recomputes its row.
    ASSERT_EQ(runA->SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(100.0)), ZData::DataError::NoError);
    EXPECT_TRUE(ValuesBecome(mRun1, { 110, 22, 33 }));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
}

TEST_F(CalculationMeasurementTest, ARunBeingRecordedIsComputedAsItsPointsArriveAndGoesWithItsInputs)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddRun(1, { 1 }, mRun1);
    b->AddRun(1, { 2 }, mRun1);
    Depend(a);
    Depend(b);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 3 }));

    // A new run starts in both sensors; only then can the calculation compute it.
    ZDataSet* runA = a->AddRun(2, {}, mRun2);
    EXPECT_EQ(Calculation().GetDataSet(mRun2), nullptr);
    ZDataSet* runB = b->AddRun(2, {}, mRun2);
    ASSERT_NE(Calculation().GetDataSet(mRun2), nullptr);
    EXPECT_EQ(Calculation().GetDataSet(mRun2)->GetDataGroupNumber(), 2u);
    QVector<double> expected;
    for (int i = 0; i < 5; ++i) {
        runA->AppendDataValue(ZDataValue(double(i)), ZDataValue(double(i)));
        runB->AppendDataValue(ZDataValue(double(i)), ZDataValue(10.0));
        expected.append(10.0 + i);
    }
    EXPECT_TRUE(ValuesBecome(mRun2, expected));
    // The first run was not computed again meanwhile.
    EXPECT_TRUE(ValuesBecome(mRun1, { 3 }));

    b->Remove(mRun2);
    EXPECT_EQ(Calculation().GetDataSet(mRun2), nullptr);
    EXPECT_EQ(Calculation().GetCalculationThread(mRun2), nullptr);
    EXPECT_NE(Calculation().GetDataSet(mRun1), nullptr);
}

TEST_F(CalculationMeasurementTest, ANewRunOfTheDependenciesGetsItsDataSetWhenTheExpressionChanges)
{
    RunSensor* a = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1, 2 }));
    ZDataSet* first = Calculation().GetDataSet(mRun1);
    ASSERT_NE(first, nullptr);

    a->AddRun(2, { 7 }, mRun2);
    ZExpressionChangedEventArgs args(0, true, false);
    mExpression.ExpressionChangedEvent.Fire(mExpression, args);
    EXPECT_TRUE(ValuesBecome(mRun2, { 7 }));
    // The existing data set is kept (readers holding it stay valid) and computed again.
    EXPECT_EQ(Calculation().GetDataSet(mRun1), first);
    EXPECT_TRUE(ValuesBecome(mRun1, { 1, 2 }));
}

TEST_F(CalculationMeasurementTest, NamedDataSetsGiveOneSingleDataSetOrNoneWhenOneIsMissing)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    b->AddCachedRunSet({ 3, 4 }, mRun2);
    Depend(a, mRun1);
    Depend(b, mRun2);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_EQ(DataSetIDs().size(), 1);
    const ExperimentUID single = DataSetIDs().first();
    EXPECT_NE(single, mRun1);
    ASSERT_NE(Calculation().GetDataSet(single), nullptr);
    EXPECT_EQ(Calculation().GetDataSet(single)->GetDataGroup(),
        ZData::DataParameter::DataGroup::MixedDataCalculation);
    EXPECT_TRUE(ValuesBecome(single, { 4, 6 }));

    // Attached again, the single set keeps its identifier.
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_EQ(DataSetIDs(), QList<ExperimentUID>({ single }));

    mExpression.mDependencies[1].dataSetId = ExperimentUID(QUuid::createUuid());
    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_TRUE(DataSetIDs().isEmpty());
}

TEST_F(CalculationMeasurementTest, SavedAttributesComeBackAndAreComputedWhenTheExpressionIsAttached)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddCachedRunSet({ 1, 2, 3 }, mRun1);
    b->AddCachedRunSet({ 1, 1, 1 }, mRun1);
    Depend(a);
    Depend(b);
    Calculation().SetLongName(QStringLiteral("Sum"));
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 2, 3, 4 }));

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    Calculation().Save(element);
    // Values are not saved: they are computed again.
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("DataSetAttributes")).size(), 1);
    EXPECT_TRUE(element.elementsByTagName(QStringLiteral("DataSet")).isEmpty());
    const ExperimentUID id = Calculation().GetDataSourceEUID();
    mCalculation.reset();

    mCalculation = std::make_unique<ZCalculationMeasurement>(ExperimentUID());
    Calculation().Open(element);
    EXPECT_EQ(Calculation().GetDataSourceEUID(), id);
    EXPECT_EQ(Calculation().GetLongName(), QStringLiteral("Sum"));
    ZDataSet* opened = Calculation().GetDataSet(mRun1);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetDataSize(), 0u);

    Calculation().SetCalculationExpression(&mExpression, true, false);
    EXPECT_EQ(Calculation().GetDataSet(mRun1), opened);
    EXPECT_EQ(opened->GetDataGroup(), ZData::DataParameter::DataGroup::Run);
    EXPECT_EQ(opened->GetDataGroupNumber(), 1u);
    EXPECT_TRUE(ValuesBecome(mRun1, { 2, 3, 4 }));
}

TEST_F(CalculationMeasurementTest, DestroyingTheCalculationWhileItComputesWaitsForItsThreads)
{
    RunSensor* a = NewSensor();
    a->AddCachedRunSet(Count(20000), mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    mCalculation.reset();
    // The threads have ended: nothing evaluates any more.
    const long long evaluated = mExpression.mPointEvaluations;
    QCoreApplication::processEvents();
    EXPECT_EQ(mExpression.mPointEvaluations, evaluated);
}

TEST_F(CalculationMeasurementTest, ReferenceCountNeverGoesBelowZero)
{
    EXPECT_EQ(Calculation().RemoveCalculationReference(), 0);
    EXPECT_EQ(Calculation().AddCalculationReference(), 1);
    EXPECT_EQ(Calculation().RemoveCalculationReference(), 0);
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

// Consumers of a bundle reach a calculation input through its calculation face.
TEST_F(CalculationMeasurementTest, ABundleHandsOutTheCalculationOfAnInput)
{
    RunSensor* a = NewSensor();
    a->AddRun(1, { 1, 2 }, mRun1);
    auto* calculation = new ZCalculationMeasurement(ExperimentUID(QUuid::createUuid()));
    ASSERT_TRUE(mScope.Repository().Install(calculation));
    Depend(a);
    calculation->SetCalculationExpression(&mExpression, true, false);

    ZData::IDataBundlenD* bundle = mScope.Repository().CreateDataBundlenD(calculation);
    ASSERT_NE(bundle, nullptr);
    ASSERT_EQ(bundle->AddDataInput(calculation->GetDataToken()), 0);
    ASSERT_EQ(bundle->AddDataInput(a->Token(mRun1)), 1);
    EXPECT_EQ(bundle->GetCalculationMeasurementAccess(0),
        static_cast<ZData::ICalculationMeasurement*>(calculation));
    EXPECT_EQ(bundle->GetCalculationMeasurementAccess(1), nullptr);
    EXPECT_EQ(bundle->GetCalculationMeasurementAccess(7), nullptr);
    mScope.Repository().ReleaseBundleInterface(bundle);
    calculation->SetCalculationExpression(nullptr, true, false);
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

using Error = ZData::DataError;

// A computed run of 1..6 with rows 1 and 2 deleted (kept for undo) and row 0
// excluded by the user.
class EditedCalculationTest : public CalculationMeasurementTest
{
protected:
    ZDataSet* ComputeAndEdit()
    {
        RunSensor* a = NewSensor();
        a->AddCachedRunSet({ 1, 2, 3, 4, 5, 6 }, mRun1);
        Depend(a);
        Calculation().SetCalculationExpression(&mExpression, true, false);
        if (!ValuesBecome(mRun1, { 1, 2, 3, 4, 5, 6 })
            || !LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }))
            return nullptr;
        ZDataSet* set = Calculation().GetDataSet(mRun1);
        EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Computed);
        EXPECT_EQ(set->_DeleteDataRange(mDeletion, 1, 2, true, false, false), Error::NoError);
        EXPECT_EQ(set->ExcludeDataRange(mExclusion, 0, 0), Error::NoError);
        EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Edited);
        return set;
    }
    void ChangeExpression(double scale)
    {
        mExpression.mScale = scale;
        ZExpressionChangedEventArgs args(ZExpressionChangedEventArgs::kChangeExpressionReplaced, true, false);
        mExpression.ExpressionChangedEvent.Fire(mExpression, args);
    }
    bool EditsReplayed()
    {
        return LvTest::SpinUntil([&] { return !Calculation().HasEditsToReapply(mRun1); });
    }

    ExperimentUID mDeletion;
    ExperimentUID mExclusion;
};

TEST_F(EditedCalculationTest, EditsAreReplayedOntoTheValuesOfAChangedExpression)
{
    ZDataSet* set = ComputeAndEdit();
    ASSERT_NE(set, nullptr);

    ChangeExpression(10.0);
    ASSERT_TRUE(EditsReplayed());
    EXPECT_TRUE(ValuesBecome(mRun1, { 10, 40, 50, 60 }));
    EXPECT_EQ(Calculation().GetDataSet(mRun1), set);
    EXPECT_TRUE(set->HasExcludedDataInRange(0, 0));
    EXPECT_FALSE(set->HasExcludedDataInRange(1, 3));
    EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Edited);

    // The replayed edits can be undone, and the deleted rows come back with
    // the values of the changed expression.
    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(mExclusion), Error::NoError);
    EXPECT_EQ(set->RecoverDeletedDataBlock(mDeletion), Error::NoError);
    EXPECT_EQ(Values(set), QVector<double>({ 10, 20, 30, 40, 50, 60 }));
    EXPECT_FALSE(set->HasExcludedData());
    EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Computed);

    // Attaching the expression again keeps edits too.
    ASSERT_EQ(set->_DeleteDataRange(mDeletion, 5, 5, true, false, false), Error::NoError);
    mExpression.mScale = 2.0;
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(EditsReplayed());
    EXPECT_TRUE(ValuesBecome(mRun1, { 2, 4, 6, 8, 10 }));
}

// Runs only posted events (finished calculation orders land) until the
// condition holds; timers, and so the bundles' alignment, do not run.
bool LandOrdersUntil(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::sendPostedEvents();
        QThread::yieldCurrentThread();
    }
    return true;
}

TEST_F(EditedCalculationTest, HeldEditsWaitForTheRowsTheBundleHasStillToAlign)
{
    ZDataSet* set = ComputeAndEdit();
    ASSERT_NE(set, nullptr);

    // The new bundle has not aligned when the first order's rows land: the
    // rows it reports later are computed again, so the edits wait for them.
    ChangeExpression(10.0);
    ASSERT_TRUE(LandOrdersUntil([&] { return Values(set) == QVector<double>({ 10, 20, 30, 40, 50, 60 }); }));
    EXPECT_TRUE(Calculation().HasEditsToReapply(mRun1));

    ASSERT_TRUE(EditsReplayed());
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    EXPECT_EQ(Values(set), QVector<double>({ 10, 40, 50, 60 }));
    EXPECT_TRUE(set->HasExcludedDataInRange(0, 0));
}

TEST_F(EditedCalculationTest, EditsAreSavedAndReplayedAfterOpening)
{
    ASSERT_NE(ComputeAndEdit(), nullptr);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    Calculation().Save(element);
    ASSERT_EQ(element.elementsByTagName(QStringLiteral("DataSetTransactions")).size(), 1);
    mCalculation.reset();

    mCalculation = std::make_unique<ZCalculationMeasurement>(ExperimentUID());
    Calculation().Open(element);
    EXPECT_TRUE(Calculation().HasEditsToReapply(mRun1));
    EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Edited);

    // Saved again before the expression is attached: the edits are not lost.
    QDomDocument again;
    QDomElement reopened = again.createElement(QStringLiteral("DataSource"));
    again.appendChild(reopened);
    Calculation().Save(reopened);
    EXPECT_EQ(reopened.elementsByTagName(QStringLiteral("TransactionRecord")).size(),
        element.elementsByTagName(QStringLiteral("TransactionRecord")).size());
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("TransactionRecord")).size(), 2);

    ChangeExpression(1.0);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(EditsReplayed());
    EXPECT_TRUE(ValuesBecome(mRun1, { 1, 4, 5, 6 }));
    ZDataSet* set = Calculation().GetDataSet(mRun1);
    EXPECT_TRUE(set->HasExcludedDataInRange(0, 0));
    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(mExclusion), Error::NoError);
    EXPECT_EQ(set->RecoverDeletedDataBlock(mDeletion), Error::NoError);
    EXPECT_EQ(Values(set), QVector<double>({ 1, 2, 3, 4, 5, 6 }));
}

TEST_F(EditedCalculationTest, EditsWaitUntilTheNewValuesReachTheRowsTheyTouch)
{
    RunSensor* a = NewSensor();
    ZDataSet* input = a->AddCachedRunSet({ 1, 2, 3, 4, 5, 6 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1, 2, 3, 4, 5, 6 }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    ZDataSet* set = Calculation().GetDataSet(mRun1);
    ASSERT_EQ(set->_DeleteDataRange(mDeletion, 4, 4, true, false, false), Error::NoError);

    // The input now holds 3 points: the deletion of row 4 waits for more.
    ExperimentUID cut;
    ASSERT_EQ(input->_DeleteDataRange(cut, 3, 5, false, false, true), Error::NoError);
    ChangeExpression(1.0);
    EXPECT_TRUE(ValuesBecome(mRun1, { 1, 2, 3 }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    EXPECT_TRUE(Calculation().HasEditsToReapply(mRun1));
    EXPECT_EQ(Calculation().GetDataSetStatus(mRun1), ZCalculationMeasurement::Edited);
}

TEST_F(EditedCalculationTest, ASnapshotSetSurvivesAnExpressionChange)
{
    RunSensor* a = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1, 2 }));
    auto* independent = new ZDataCache(true);
    auto* dependent = new ZDataCache(true);
    QVector<ZDataValue> times { ZDataValue(0.0) };
    QVector<ZDataValue> values { ZDataValue(42.0) };
    independent->AddDataRange(times);
    dependent->AddDataRange(values);
    const ExperimentUID snapshot = Calculation().AddSpecialDataSet(
        ZData::DataParameter::DataGroup::FFTSnapshot, 1, ExperimentUID(QUuid::createUuid()),
        QStringLiteral("Snap"), ZData::IndependentVariableType::Time, true, independent, dependent, 0.0);
    ASSERT_FALSE(snapshot.isNull());
    EXPECT_EQ(Calculation().GetDataSetStatus(snapshot), ZCalculationMeasurement::Snapshot);

    ChangeExpression(3.0);
    EXPECT_TRUE(ValuesBecome(mRun1, { 3, 6 }));
    ASSERT_NE(Calculation().GetDataSet(snapshot), nullptr);
    EXPECT_EQ(Values(Calculation().GetDataSet(snapshot)), QVector<double>({ 42 }));
    EXPECT_EQ(Calculation().GetDataSetStatus(snapshot), ZCalculationMeasurement::Snapshot);
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

TEST_F(CalculationMeasurementTest, ARangeIsRecomputedOnTheCallingThread)
{
    RunSensor* a = NewSensor();
    a->AddCachedRunSet({ 1, 2, 3 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1, 2, 3 }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    ZDataSet* set = Calculation().GetDataSet(mRun1);
    ZData::IDataBundlenD* bundle = mScope.Repository().CreateDataBundlenD(&Calculation());
    ASSERT_NE(bundle, nullptr);
    ASSERT_EQ(bundle->AddDataInput(a->Token(mRun1)), 0);

    mExpression.mScale = 10.0;
    EXPECT_TRUE(Calculation().ModifyDataSetOverRange(set, bundle, 1, 2));
    // Written before the call returns; row 0 is left as it was.
    EXPECT_EQ(Values(set), QVector<double>({ 1, 20, 30 }));
    EXPECT_FALSE(Calculation().ModifyDataSetOverRange(set, bundle, 2, 1));
    EXPECT_FALSE(Calculation().ModifyDataSetOverRange(nullptr, bundle, 0, 1));
    mScope.Repository().ReleaseBundleInterface(bundle);
}

// A dependency's base unit changing under its input is passed to the
// expression only within the same unit category, and read from then on.
TEST_F(CalculationMeasurementTest, ABaseUnitChangeOfAnInputIsPassedToTheExpression)
{
    RunSensor* a = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    Depend(a);
    mExpression.mDependencies[0].unit = ZData::UnitType::Meters;
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ZData::IDataBundlenD* bundle = mScope.Repository().CreateDataBundlenD(&Calculation());
    ASSERT_NE(bundle, nullptr);
    ASSERT_EQ(bundle->AddDataInput(a->Token(mRun1)), 0);

    ZData::ZInputUnitChangedEventArgs otherCategory(
        0, ZData::UnitType::Milliseconds, ZData::UnitType::Meters);
    Calculation().OnInputBaseUnitChanged(*bundle, otherCategory);
    EXPECT_TRUE(mExpression.mUnitChanges.isEmpty());
    ZData::ZInputUnitChangedEventArgs unknownInput(5, ZData::UnitType::Meters, ZData::UnitType::Centimeters);
    Calculation().OnInputBaseUnitChanged(*bundle, unknownInput);
    EXPECT_TRUE(mExpression.mUnitChanges.isEmpty());

    ZData::ZInputUnitChangedEventArgs change(0, ZData::UnitType::Meters, ZData::UnitType::Centimeters);
    Calculation().OnInputBaseUnitChanged(*bundle, change);
    ASSERT_EQ(mExpression.mUnitChanges.size(), 1);
    EXPECT_EQ(mExpression.mUnitChanges.at(0),
        QVector<int>({ 0, ZData::UnitType::Meters, ZData::UnitType::Meters, ZData::UnitType::Centimeters }));
    // The next change starts from the new unit.
    ZData::ZInputUnitChangedEventArgs back(0, ZData::UnitType::Centimeters, ZData::UnitType::Meters);
    Calculation().OnInputBaseUnitChanged(*bundle, back);
    ASSERT_EQ(mExpression.mUnitChanges.size(), 2);
    EXPECT_EQ(mExpression.mUnitChanges.at(1).at(2), int(ZData::UnitType::Centimeters));
    mScope.Repository().ReleaseBundleInterface(bundle);
}

// While the calculation's own unit changes, the calculations that depend on
// it (subscribers of its unit event) are held back; without them nothing is asked.
TEST_F(CalculationMeasurementTest, AUnitChangeHoldsBackDependentCalculations)
{
    Calculation().SetCalculationExpression(&mExpression, true, false);
    Calculation().SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Unknown, ZData::UnitType::Meters, true, false);
    EXPECT_TRUE(mExpression.mSuspensions.isEmpty());

    LvTest::ZEventSpy units(Calculation().BaseUnitChangedEvent);
    Calculation().SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Unknown, ZData::UnitType::Centimeters, true, false);
    Calculation().SetCustomUnit(QStringLiteral("furlong"), false);
    Calculation().SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Custom, QStringLiteral("parsec"), false);
    EXPECT_EQ(mExpression.mSuspensions, QList<bool>({ true, false, true, false, true, false }));
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

// Another calculation refers to this one: the run being recorded is computed
// as its points arrive, on the main thread, and on a calculation thread again
// once the recording stops.
TEST_F(CalculationMeasurementTest, AReferencedCalculationComputesTheRecordedRunAtOnce)
{
    RunSensor* a = NewSensor();
    a->AddRun(1, { 1 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1 }));
    Calculation().AddCalculationReference();

    ZDataSet* recorded = a->AddRun(2, {}, mRun2);
    Calculation().StartCollectingData(mRun2, ZData::DataParameter::DataGroup::Run, 2,
        ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    ZDataSet* set = Calculation().GetDataSet(mRun2);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsCollectingData());
    EXPECT_TRUE(Calculation().IsProcessedImmediately(mRun2));
    EXPECT_FALSE(Calculation().IsProcessedImmediately(mRun1));
    recorded->AppendDataValue(ZDataValue(0.0), ZDataValue(7.0));
    recorded->AppendDataValue(ZDataValue(1.0), ZDataValue(8.0));
    EXPECT_TRUE(ValuesBecome(mRun2, { 7, 8 }));

    Calculation().StopCollectingData(2.0);
    EXPECT_FALSE(set->IsCollectingData());
    EXPECT_FALSE(Calculation().IsProcessedImmediately(mRun2));
    ASSERT_EQ(recorded->SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(70.0)), ZData::DataError::NoError);
    EXPECT_TRUE(ValuesBecome(mRun2, { 70, 8 }));
}

// New manual-sampling targets while a run is recorded: the preview row the
// old targets left in the calculated run goes with the next change, even
// one that computes no row near it.
TEST_F(CalculationMeasurementTest, NewManualSamplingTargetsTakeThePreviewRowOfTheRecordedRun)
{
    RunSensor* a = NewSensor();
    a->AddRun(1, { 1 }, mRun1);
    Depend(a);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_TRUE(ValuesBecome(mRun1, { 1 }));
    ZDataSet* recorded = a->AddRun(2, {}, mRun2);
    Calculation().StartCollectingData(mRun2, ZData::DataParameter::DataGroup::Run, 2,
        ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    recorded->AppendDataValue(ZDataValue(0.0), ZDataValue(7.0));
    recorded->AppendDataValue(ZDataValue(1.0), ZDataValue(8.0));
    ASSERT_TRUE(ValuesBecome(mRun2, { 7, 8 }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    ZDataSet* set = Calculation().GetDataSet(mRun2);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->_ModifyDataRangeAtIndex(
                  2, { ZDataValue(2.0) }, { ZDataValue(ZDataValue::Preview, 9.0) }, true, true),
        ZData::DataError::NoError);
    ASSERT_EQ(set->GetNonPreviewDataSize(), 2u);

    // A change without new targets leaves the preview row alone.
    ASSERT_EQ(recorded->SetDataAtIndex(1, ZDataValue(1.0), ZDataValue(80.0)), ZData::DataError::NoError);
    ASSERT_TRUE(ValuesBecome(mRun2, { 7, 80, 9 }));

    ZData::ManualSamplingTargetsChangedEventArgs targets({}, {});
    mScope.Repository().ManualSamplingTargetsChanged.Fire(mScope.Repository(), targets);
    ASSERT_EQ(recorded->SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(70.0)), ZData::DataError::NoError);
    EXPECT_TRUE(ValuesBecome(mRun2, { 70, 80 }));

    // After the run, new targets change nothing of it.
    Calculation().StopCollectingData(2.0);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    ASSERT_EQ(set->_ModifyDataRangeAtIndex(
                  2, { ZDataValue(2.0) }, { ZDataValue(ZDataValue::Preview, 9.0) }, true, true),
        ZData::DataError::NoError);
    mScope.Repository().ManualSamplingTargetsChanged.Fire(mScope.Repository(), targets);
    ASSERT_EQ(recorded->SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(71.0)), ZData::DataError::NoError);
    EXPECT_TRUE(ValuesBecome(mRun2, { 71, 80, 9 }));
}

// Counts the nodes a diagram gets.
class CountingDiagramScene : public IDiagramScene
{
public:
    struct Node final : IDiagramItem
    {
        void SetItemColor(int, int, int, int) override { }
        void SetItemBorderColor(int, int, int, int) override { }
        void SetItemColor(unsigned int) override { }
        void SetItemBorderColor(unsigned int) override { }
    };
    IDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent) override
    {
        return AddDiagramItem(level, shape, QString(), parent);
    }
    IDiagramItem* AddDiagramItem(int, DiagramShapes::Enum, const QString& label, IDiagramItem*) override
    {
        mLabels.append(label);
        mNodes.push_back(std::make_unique<Node>());
        return mNodes.back().get();
    }
    IDiagramItem* AddDiagramItemConnection(IDiagramItem* child, IDiagramItem*) override { return child; }
    QStringList mLabels;
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST_F(CalculationMeasurementTest, TheBundleDiagramShowsTheFirstCalculationBundle)
{
    CountingDiagramScene scene;
    Calculation().ShowBundleDiagram(&scene);
    EXPECT_TRUE(scene.mLabels.isEmpty());
    Calculation().ShowBundleDiagram(nullptr);

    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddCachedRunSet({ 1, 2 }, mRun1);
    b->AddCachedRunSet({ 3, 4 }, mRun1);
    a->AddRun(2, { 5 }, mRun2);
    b->AddRun(2, { 6 }, mRun2);
    Depend(a);
    Depend(b);
    Calculation().SetCalculationExpression(&mExpression, true, false);
    ASSERT_EQ(DataSetIDs().size(), 2);
    static_cast<ZData::ICalculationMeasurement&>(Calculation()).ShowBundleDiagram(&scene);
    // One bundle (of the two), with both of its inputs.
    ASSERT_FALSE(scene.mLabels.isEmpty());
    EXPECT_EQ(scene.mLabels.filter(QStringLiteral("Bundle(")).size(), 1);
    EXPECT_GE(scene.mLabels.size(), 3);
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

// y = 2x over the range of its one dependency, evaluated where it is read.
class DoublingModelExpression : public TestCalculationExpression
{
public:
    DoublingModelExpression()
    {
        mEvaluate = [](ZDataValue x, ZDataValue& y) {
            y = ZDataValue(2.0 * x.GetNumber());
            return 0;
        };
    }
    bool IsModel(bool& withoutStep, bool& unbounded) override
    {
        withoutStep = true;
        unbounded = false;
        return true;
    }
};

TEST_F(CalculationMeasurementTest, AModelOverARangeIsOneSetEvaluatedWhereItIsRead)
{
    TestCalculationExpression rangeExpression;
    rangeExpression.DefineSteps(0.0, 4.0, 4);
    auto* range = new ZModelRangeMeasurement(ExperimentUID(QUuid::createUuid()));
    ASSERT_TRUE(mScope.Repository().Install(range));
    range->SetCalculationExpression(&rangeExpression, true, false);
    const ExperimentUID rangeSet = range->GetRangeDataSetID();
    ASSERT_FALSE(rangeSet.isNull());

    DoublingModelExpression model;
    ZExpressionDataDependencyInfo x;
    x.sourceId = range->GetDataSourceEUID();
    model.mDependencies.append(x);
    Calculation().SetCalculationExpression(&model, true, false);
    EXPECT_FALSE(Calculation().DataSetsTrackRuns());
    ASSERT_EQ(DataSetIDs(), QList<ExperimentUID>({ rangeSet }));
    ZDataSet* set = Calculation().GetDataSet(rangeSet);
    EXPECT_EQ(set->GetDataGroup(), ZData::DataParameter::DataGroup::Model);
    EXPECT_EQ(set->GetName(), ZCalculationMeasurement::GetModelDataSetDefaultName());
    // No calculation thread: nothing is computed ahead, values are evaluated when read.
    EXPECT_EQ(Calculation().GetCalculationThread(rangeSet), nullptr);
    EXPECT_EQ(model.mEvaluateCalls, 0);
    EXPECT_EQ(set->GetDataSize(), 0u);

    // A new range keeps the model set (readers hold it).
    range->SetModelRange(0.0, 8.0, 2);
    EXPECT_EQ(Calculation().GetDataSet(rangeSet), set);
    EXPECT_EQ(DataSetIDs().size(), 1);

    // A range with another dependency count leaves no model.
    model.mDependencies.append(x);
    Calculation().SetCalculationExpression(&model, true, false);
    EXPECT_TRUE(DataSetIDs().isEmpty());
    Calculation().SetCalculationExpression(nullptr, true, false);
    range->SetCalculationExpression(nullptr, true, false);
}

} // namespace CalculationMeasurementTestNs

namespace CalculationMeasurementTestNs {

// Reads its inputs only on rows the bundle has aligned, as the calculator's
// expressions do (a row beyond them answers 5). The first evaluation notes
// the aligned size it saw and tells the test it happened.
class AlignedRowsExpression : public BundleSumExpression
{
public:
    int32_t OnEvaluate(const ExperimentUID& set, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* values, bool timerMode, ZDataPoint2D& point) override
    {
        const unsigned int aligned = bundle ? bundle->GetAlignedDataSize() : 0;
        const int32_t answer = index >= aligned
            ? 5
            : BundleSumExpression::OnEvaluate(set, index, bundle, values, timerMode, point);
        if (!mFirstEvaluationSeen.exchange(true)) {
            mAlignedAtFirstEvaluation = aligned;
            mFirstEvaluation.release();
        }
        return answer;
    }

    std::atomic<bool> mFirstEvaluationSeen { false };
    std::atomic<unsigned int> mAlignedAtFirstEvaluation { 0 };
    QSemaphore mFirstEvaluation;
};

class CalculationAlignmentOrderTest : public CalculationMeasurementTest
{
protected:
    AlignedRowsExpression mAligned;
};

// A new calculation's first order may be evaluated before its bundle has
// aligned a row (the bundle aligns on the main thread's event loop): the
// rows the bundle aligns afterwards must still be computed.
TEST_F(CalculationAlignmentOrderTest, RowsAlignedAfterTheFirstOrderWasEvaluatedAreComputed)
{
    RunSensor* a = NewSensor();
    RunSensor* b = NewSensor();
    a->AddCachedRunSet({ 1, 2, 3 }, mRun1);
    b->AddCachedRunSet({ 10, 20, 30 }, mRun1);
    Depend(a);
    Depend(b);
    mAligned.mDependencies = mExpression.mDependencies;

    Calculation().SetCalculationExpression(&mAligned, true, false);
    // The event loop does not run before the worker has evaluated the first
    // order, so the bundle cannot have aligned: that order computes nothing.
    ASSERT_TRUE(mAligned.mFirstEvaluation.tryAcquire(1, 5000));
    EXPECT_EQ(mAligned.mAlignedAtFirstEvaluation.load(), 0u);

    EXPECT_TRUE(ValuesBecome(mRun1, { 11, 22, 33 }));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Calculation().IsCalculationIdle(); }));
    EXPECT_TRUE(ValuesBecome(mRun1, { 11, 22, 33 }));
}

} // namespace CalculationMeasurementTestNs
