#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/bundles/ZDataBundle2D.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/selections/ZSelectionManager.h"
#include "datarepository/selections/ZSelectionScope.h"
#include "datarepository/selections/ZSelectionSet.h"
#include "doubles/FakeSelectionManager.h"
#include "doubles/TestBundleOwner.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace DataBundle2DTestNs {

using Error = ZData::DataError;
using Found = ZData::ZFindNearestPointEventArgs;

class DataBundle2DTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mXy.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    // A sensor of those values whose run belongs to the recording every
    // sensor of the test shares, so the two inputs match their runs.
    LvTest::CachedBundleMeasurement* Sensor(const QVector<double>& numbers)
    {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet(numbers, mRun);
        return sensor;
    }
    ZDataBundle2D& Xy()
    {
        if (!mXy)
            mXy = std::make_unique<ZDataBundle2D>(nullptr);
        return *mXy;
    }
    // x and y on sensors of those values, aligned row by row.
    ZDataBundle2D& Aligned(const QVector<double>& xs, const QVector<double>& ys)
    {
        ZDataBundle2D& bundle = Xy();
        bundle.SetAlignmentMode(ZData::ZAlignmentMode::Index);
        bundle.ConnectInputToData(0, Sensor(xs)->Token());
        bundle.ConnectInputToData(1, Sensor(ys)->Token());
        const unsigned int rows = unsigned(std::min(xs.size(), ys.size()));
        EXPECT_TRUE(LvTest::SpinUntil(
            [&] { return bundle.IsAlignmentComplete() && bundle.GetAlignedDataSize() == rows; }, 10000));
        return bundle;
    }

    std::unique_ptr<ZDataBundle2D> mXy;
    const ExperimentUID mRun { QUuid::createUuid() };
};

TEST_F(DataBundle2DTest, ANewBundleHasTwoUnconnectedInputsAndGraphDefaults)
{
    ZData::IDataBundle2D& face = Xy();
    EXPECT_EQ(face.GetBundleType(), unsigned(ZData::BundleType::TwoInput));
    EXPECT_EQ(face.GetNumberOfInputs(), 2u);
    EXPECT_FALSE(face.IsInputConnectedToDataSource(0));
    EXPECT_EQ(face.GetGenericTokenMode(), 3u);
    EXPECT_TRUE(face.GetUsePreviewData());
    EXPECT_EQ(face.GetPreviewWindowSize(), 25u);
    EXPECT_EQ(face.AddDataInput(ZDataToken::EMPTY_TOKEN), -1);
    // Neither input has a source: nothing to take the natural independent from.
    EXPECT_EQ(face.ConnectToNaturalIndependent(), std::numeric_limits<unsigned int>::max());
    ZDataValue x;
    ZDataValue y;
    EXPECT_EQ(face.GetCurrentPreviewPoint(x, y), Error::ValueNotFound);
}

TEST_F(DataBundle2DTest, RangeReadsStopAtTheShorterInput)
{
    ZData::IDataBundle2D& face = Aligned({ 0, 1, 2, 3, 4 }, { 10, 11, 12, 13, 14, 15, 16, 17 });
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    unsigned int count = 10;
    ASSERT_EQ(face.GetDataPointRangeAtIndex(3, count, xs, ys), Error::NoError);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(xs.size(), 2);
    ASSERT_EQ(ys.size(), 2);
    EXPECT_DOUBLE_EQ(xs.at(1).GetNumber(), 4.0);
    EXPECT_DOUBLE_EQ(ys.at(1).GetNumber(), 14.0);
    count = 10;
    EXPECT_EQ(face.GetDataPointRangeAtIndex(5, count, xs, ys), Error::InvalidIndex);
    ZDataValue x;
    ZDataValue y;
    ASSERT_EQ(face.GetCurrentDataPoint(x, y), Error::NoError);
    EXPECT_DOUBLE_EQ(y.GetNumber(), 14.0);
}

TEST_F(DataBundle2DTest, PredictionAppendsCheckTheirInputFirst)
{
    ZData::IDataBundle2D& face = Aligned({ 0, 1 }, { 2, 3 });
    QVector<ZDataValue> three(3, ZDataValue(1.0));
    QVector<ZDataValue> four(4, ZDataValue(1.0));
    QVector<ZDataValue> none;
    EXPECT_EQ(face.AppendPredictionData(three, four), Error::InvalidValue);
    EXPECT_EQ(face.AppendPredictionData(none, none), Error::NoError);
    EXPECT_EQ(face.ReverseLastPredictionDataAppend(), Error::NoError);
    // A run is not a prediction set.
    EXPECT_EQ(face.AppendPredictionData(ZDataValue(1.0), ZDataValue(2.0)), Error::InvalidOperation);
    EXPECT_EQ(face.DeleteCurrentPredictionDataSets(), Error::InvalidOperation);
    EXPECT_EQ(face.GetDataSizeForInput(1), 2u);
}

TEST_F(DataBundle2DTest, ExclusionOfTheSelectionIsOneUndoableStep)
{
    ZData::IDataBundle2D& face = Aligned({ 0, 1, 2, 3 }, { 4, 5, 6, 7 });
    EXPECT_TRUE(face.CanDeleteData());
    EXPECT_TRUE(face.CanExcludeData());
    EXPECT_FALSE(face.HasExcludedData());
    EXPECT_EQ(face.ExcludeCurrentSelection(), Error::NoError);
    EXPECT_EQ(face.DeleteExcludedData(), Error::NoError);
    EXPECT_EQ(face.GetAlignedDataSize(), 4u);
}

// ---- Selections ---------------------------------------------------------------------------------

// Keeps the result each update hands to the manager.
class ResultRecordingManager : public FakeSelectionManager
{
public:
    void UpdateSelection(
        const ZSelection& selection, bool background, bool notify, ZSelectionResult& result) override
    {
        results.append(result);
        FakeSelectionManager::UpdateSelection(selection, background, notify, result);
    }
    QVector<ZSelectionResult> results;
};

TEST_F(DataBundle2DTest, AnIndexSelectionReportsItsStartEndAndMiddlePoints)
{
    ResultRecordingManager manager;
    ZDataBundle2D& bundle = Aligned({ 0, 1, 2, 3, 4 }, { 10, 11, 12, 13, 14 });
    const ZDataToken token = bundle.GetInput(1)->GetDataToken();
    struct Case
    {
        const char* name;
        unsigned int first;
        unsigned int last;
        int count;
        double firstY;
        double midY;
        double lastY;
    };
    const Case cases[] = {
        { "one row", 2, 2, 1, 12, 12, 12 },
        { "three rows", 3, 1, 1, 11, 12, 13 },
        { "past the data", 7, 9, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZSelection selection(ExperimentUID(QUuid::createUuid()), token);
        selection.SetIndexRange(c.first, c.last);
        bundle.UpdateSelection(1, selection, false);
        ASSERT_FALSE(manager.results.isEmpty());
        const ZSelectionResult& result = manager.results.last();
        EXPECT_EQ(result.mCount, c.count);
        EXPECT_EQ(selection.IsEmpty(), c.count == 0);
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(result.mFirstY.GetNumber(), c.firstY);
        EXPECT_DOUBLE_EQ(result.mMidpointY.GetNumber(), c.midY);
        EXPECT_DOUBLE_EQ(result.mLastY.GetNumber(), c.lastY);
        EXPECT_DOUBLE_EQ(result.mMidpointX.GetNumber(), c.midY - 10.0);
    }
}

TEST_F(DataBundle2DTest, ASelectionIsAnnouncedOncePerMatchingInput)
{
    LvTest::CachedBundleMeasurement* shared = Sensor({ 1, 2, 3 });
    ZDataBundle2D& bundle = Xy();
    bundle.ConnectInputToData(0, shared->Token());
    bundle.ConnectInputToData(1, shared->Token());
    LvTest::ZEventSpy added(bundle.SelectionAddedEvent);
    ZData::ZSelectionEventArgs both(
        ZSelection(ExperimentUID(QUuid::createUuid()), bundle.GetInput(0)->GetDataToken()),
        ZSelection::EMPTY_SELECTION);
    bundle.RaiseSelectionAddedEvent(both);
    EXPECT_EQ(added.Count(), 2);
    ZData::ZSelectionEventArgs neither(
        ZSelection(ExperimentUID(QUuid::createUuid()), Sensor({ 4 })->Token(mRun)),
        ZSelection::EMPTY_SELECTION);
    bundle.RaiseSelectionAddedEvent(neither);
    EXPECT_EQ(added.Count(), 2);
}

// ---- Selections over both inputs, worked out by the selection manager ---------------------------

class DataBundle2DRangeTest : public DataBundle2DTest
{
protected:
    struct Range
    {
        unsigned int begin;
        unsigned int end;
        bool operator==(const Range& other) const { return begin == other.begin && end == other.end; }
    };

    // x runs 0 .. 9 and y = 10 x, in the bundle's selection scope.
    ZDataBundle2D& Graph()
    {
        ZDataBundle2D& bundle
            = Aligned({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90 });
        bundle.SetSelectionScopeID(mScopeID);
        return bundle;
    }
    // The index ranges the worker derived in the set of the selection.
    QVector<Range> Derived(const ExperimentUID& selectionID) const
    {
        QVector<Range> ranges;
        ZSelectionSet* set = mManager.FindSelectionSet(selectionID);
        ZSelectionList list;
        if (set)
            set->GetListOfAllSelections(list);
        for (const ZSelection& selection : qAsConst(list)) {
            if (!selection.IsInternal() || selection.GetSelectionType() != ZSelection::IndexRange)
                continue;
            Range range { 0, 0 };
            selection.GetOrderedIndexRange(range.begin, range.end);
            ranges.append(range);
        }
        return ranges;
    }
    // Waits until both selections' sets hold exactly those derived ranges.
    bool BothDerive(const ZSelection& a, const ZSelection& b, const QVector<Range>& ranges) const
    {
        return LvTest::SpinUntil(
            [&] { return Derived(a.GetID()) == ranges && Derived(b.GetID()) == ranges; }, 10000);
    }
    // An x range of [x0, x1] with y unlimited, as a graph's selection tool adds it.
    void Select(ZDataBundle2D& bundle, double x0, double x1, ZSelection& a, ZSelection& b)
    {
        ZDataValue fromX(x0), toX(x1), fromY(-1000.0), toY(1000.0);
        bundle.AddSelections(0, fromX, toX, a, 1, fromY, toY, b);
        ASSERT_NE(a.GetID(), ZData::NullSelectionID);
        ASSERT_NE(b.GetID(), ZData::NullSelectionID);
    }

    ZSelectionManager mManager;
    const ExperimentUID mScopeID { QUuid::createUuid() };
};

TEST_F(DataBundle2DRangeTest, ValueRangesOnXAndYBecomeIndexRangesOnBothInputs)
{
    ZDataBundle2D& bundle = Graph();
    ZSelection a;
    ZSelection b;
    Select(bundle, 2.0, 4.0, a, b);
    ZSelectionSet* setB = mManager.FindSelectionSet(b.GetID());
    ASSERT_NE(setB, nullptr);
    LvTest::ZEventSpy<ISelectionSet&, ZData::ZSelectionUpdatedEventArgs&, ZSelectionResult> results(
        setB->SelectionUpdatedEvent,
        [](ISelectionSet&, ZData::ZSelectionUpdatedEventArgs& args) { return args.mResult; });
    LvTest::ZEventSpy updated(bundle.SelectionUpdatedEvent);

    EXPECT_TRUE(BothDerive(a, b, { { 2, 4 } }));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return results.Count() > 0 && updated.Count() > 0; }, 10000));
    EXPECT_EQ(results.At(0).mCount, 3);
    EXPECT_EQ(results.At(0).mFirstIndex, 2);
    EXPECT_EQ(results.At(0).mMidpointIndex, 3);
    EXPECT_DOUBLE_EQ(results.At(0).mMidpointY.GetNumber(), 30.0);
    // The user's ranges stay as they were given.
    ZDataValue begin;
    ZDataValue end;
    mManager.GetSelection(a.GetID()).GetDataRange(begin, end);
    EXPECT_DOUBLE_EQ(begin.GetNumber(), 2.0);
    EXPECT_DOUBLE_EQ(end.GetNumber(), 4.0);

    // Moving only the x range is worked out again, as is a refresh of the
    // alignment after the derived rows were lost.
    a.SetDataRange(ZDataValue(5.0), ZDataValue(7.0));
    bundle.UpdateSelections(0, a, 1, b, false);
    EXPECT_TRUE(BothDerive(a, b, { { 5, 7 } }));
    for (const ZSelection& selection : { a, b })
        mManager.FindSelectionSet(selection.GetID())->DeleteInternalSelections(selection.GetID());
    bundle.UpdateSelections();
    EXPECT_TRUE(BothDerive(a, b, { { 5, 7 } }));
}

TEST_F(DataBundle2DRangeTest, ARangeWithoutSelectionIsCreatedOnItsInput)
{
    ZDataBundle2D& bundle = Graph();
    ZSelection a;
    ZSelection b;
    Select(bundle, 2.0, 4.0, a, b);
    ASSERT_TRUE(BothDerive(a, b, { { 2, 4 } }));
    // A new x range, not yet known to the manager, gets a selection of its own.
    ZSelection fresh;
    fresh.SetActive(true);
    fresh.SetDataRange(ZDataValue(8.0), ZDataValue(9.0));
    bundle.UpdateSelections(0, fresh, 1, b, false);
    ASSERT_NE(fresh.GetID(), ZData::NullSelectionID);
    EXPECT_EQ(fresh.GetOwnerBundle(), &bundle);
    EXPECT_TRUE(BothDerive(fresh, b, { { 8, 9 } }));
}

TEST_F(DataBundle2DRangeTest, ADeactivatedPairLosesItsRowsAndTheChangeReachesSetsScopeAndConsumers)
{
    ZDataBundle2D& bundle = Graph();
    ZSelection a;
    ZSelection b;
    Select(bundle, 2.0, 4.0, a, b);
    ASSERT_TRUE(BothDerive(a, b, { { 2, 4 } }));
    ZSelectionSet* setA = mManager.FindSelectionSet(a.GetID());
    ZSelectionSet* setB = mManager.FindSelectionSet(b.GetID());
    LvTest::ZEventSpy activationA(setA->SelectionActivationChangedEvent);
    LvTest::ZEventSpy activationB(setB->SelectionActivationChangedEvent);
    LvTest::ZEventSpy deactivated(bundle.SelectionDeactivatedEvent);

    b.SetActive(false);
    bundle.UpdateSelections(0, a, 1, b, false);
    EXPECT_EQ(activationB.Count(), 1);
    EXPECT_EQ(activationA.Count(), 1);
    EXPECT_TRUE(Derived(a.GetID()).isEmpty());
    EXPECT_TRUE(Derived(b.GetID()).isEmpty());
    EXPECT_FALSE(mManager.GetSelection(b.GetID()).IsActive());
    EXPECT_TRUE(setB->ContainsSelection(b.GetID()));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return deactivated.Count() > 0; }, 10000));

    ZSelectionScope* scope = mManager.FindSelectionScope(mScopeID);
    ASSERT_NE(scope, nullptr);
    LvTest::ZEventSpy scopeActivation(scope->SelectionActivationChangedEvent);
    bundle.SelectionActivationChanged(b);
    EXPECT_EQ(scopeActivation.Count(), 1);
}

// ---- Nearest data point -----------------------------------------------------------------------

TEST_F(DataBundle2DTest, TheNearestPointIsFoundOnAWorkerAndTiesGoToTheFirstRow)
{
    ZData::IDataBundle2D& face = Aligned({ 0, 1, 2, 3, 4 }, { 0, 5, 0, 5, 0 });
    LvTest::ZEventSpy found(face.FindNearestPointCompleteEvent);
    struct Case
    {
        const char* name;
        double x;
        double y;
        double scaleY;
        int index;
        bool smaller;
        bool larger;
    };
    const Case cases[] = {
        { "exact", 3.0, 5.0, 1.0, 3, true, true },
        { "tie between rows 1 and 3", 2.0, 5.0, 1.0, 1, true, true },
        { "y ignored: nearest in x", 3.9, 100.0, 0.0, 4, true, false },
        { "leftmost", -5.0, 0.0, 1.0, 0, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = found.Count();
        face.StartFindNearestDataPoint(c.x, c.y, 1.0, c.scaleY, false);
        ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == before + 1; }));
        const Found& args = found.Last().args;
        EXPECT_TRUE(args.mFound);
        EXPECT_EQ(args.mIndex, c.index);
        EXPECT_DOUBLE_EQ(args.mPositionX, double(c.index));
        EXPECT_EQ(args.mHasSmallerX, c.smaller);
        EXPECT_EQ(args.mHasLargerX, c.larger);
        EXPECT_EQ(found.Last().sender, &face);
    }
    // A request with the flag set is answered by nobody.
    face.StartFindNearestDataPoint(1.0, 1.0, 1.0, 1.0, true);
    LvTest::SpinFor(100);
    EXPECT_EQ(found.Count(), 4);
    // A stopped search starts again with a new worker.
    face.StopFindNearestDataPoint();
    face.StartFindNearestDataPoint(2.0, 0.0, 1.0, 1.0, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == 5; }));
    EXPECT_EQ(found.Last().args.mIndex, 2);
}

TEST_F(DataBundle2DTest, AnExcludedRowIsNeverTheNearest)
{
    ZDataBundle2D& bundle = Aligned({ 0, 1, 2 }, { 0, 1, 2 });
    QVector<ZDataBundle::DataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(1), 1, 1, records), Error::NoError);
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        ZDataValue x;
        ZDataValue y;
        bundle.GetDataPoint(1, x, y);
        return (y.GetFlags() & ZDataValue::Excluded) != 0;
    }));
    LvTest::ZEventSpy found(bundle.FindNearestPointCompleteEvent);
    bundle.StartFindNearestDataPoint(1.1, 1.1, 1.0, 1.0, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == 1; }));
    EXPECT_NE(found.Last().args.mIndex, 1);
}

TEST_F(DataBundle2DTest, DeletingABundleWhileItsSearchRunsWaitsForTheWorker)
{
    QVector<double> xs;
    for (int i = 0; i < 60000; ++i)
        xs.append(i);
    ZDataBundle2D& bundle = Aligned(xs, xs);
    LvTest::ZEventSpy found(bundle.FindNearestPointCompleteEvent);
    // Six slices with pauses between them: the search is still reading when the bundle goes.
    bundle.StartFindNearestDataPoint(59999.0, 59999.0, 1.0, 1.0, false);
    mXy.reset();
    LvTest::SpinFor(100);
    EXPECT_EQ(found.Count(), 0);
}

TEST_F(DataBundle2DTest, ACompletedFrameInterruptsTheSearchWhichReportsNothingFound)
{
    QVector<double> xs;
    for (int i = 0; i < 60000; ++i)
        xs.append(i);
    ZDataBundle2D& bundle = Aligned(xs, xs);
    LvTest::ZEventSpy found(bundle.FindNearestPointCompleteEvent);
    bundle.StartFindNearestDataPoint(59999.0, 59999.0, 1.0, 1.0, false);
    ZData::ZBundleDataChangedEventArgs frame(0, 0, 0, ZData::DataValueChangeAction::FrameComplete,
        ZData::BundleDataChangeAction::MeasurementDataChanged, ZData::DataValueChangeAction::FrameComplete,
        false);
    bundle.RaiseBundleDataChangedEvent(frame);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == 1; }));
    EXPECT_FALSE(found.Last().args.mFound);
    EXPECT_FALSE(found.Last().args.mHasLargerX);
    LvTest::SpinFor(100);
    EXPECT_EQ(found.Count(), 1);
}

TEST_F(DataBundle2DTest, AnAnswerForAReleasedBundleIsDropped)
{
    TestBundleOwner owner;
    ZData::IDataBundle2D* face = mScope.Repository().CreateDataBundle2D(&owner);
    ASSERT_NE(face, nullptr);
    face->SetAlignmentMode(ZData::ZAlignmentMode::Index);
    face->ConnectInputToData(0, Sensor({ 0, 1, 2 })->Token());
    face->ConnectInputToData(1, Sensor({ 0, 1, 2 })->Token());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return face->GetAlignedDataSize() == 3u; }, 10000));
    LvTest::ZEventSpy found(face->FindNearestPointCompleteEvent);
    face->StartFindNearestDataPoint(1.0, 1.0, 1.0, 1.0, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == 1; }));
    face->StartFindNearestDataPoint(2.0, 2.0, 1.0, 1.0, false);
    mScope.Repository().ReleaseBundleInterface(face);
    LvTest::SpinFor(100);
    EXPECT_EQ(found.Count(), 1);
}

} // namespace DataBundle2DTestNs
