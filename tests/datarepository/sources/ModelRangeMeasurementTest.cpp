#include "doubles/FakeRepository.h"
#include "doubles/TestCalculationExpression.h"
#include "doubles/TestRepository.h"
#include "support/ZEventSpy.h"

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ModelRangeMeasurementTestNs {

using ZData::IModelRangeMeasurement;

// One line per event of the model range's faces, in the order raised; a
// sender other than the measurement's own face is marked.
class ModelRangeEventLog : public LvTest::ZEventJournal<QString>
{
public:
    explicit ModelRangeEventLog(ZModelRangeMeasurement& range)
        : mFace(&range)
        , mAdded(mFace->DataSetAddedEvent,
              [](ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs& args) { return args.mDataSetID; })
        , mTypeChanging(mFace->DataSourceTypeChangingEvent,
              [](ZData::IDataSource&, ZData::ZDataSourceTypeChangingArgs& args) { return args.mToken; })
    {
        IModelRangeMeasurement* face = mFace;
        Watch(mFace->DataSetAddedEvent,
            [face](ZData::IDataMeasurement& sender, ZData::ZDataSetAddedEventArgs& args) {
                return QStringLiteral("added:%1%2").arg(args.mGroupNumber).arg(Mark(&sender == face));
            });
        Watch(mFace->DataSetDeletedEvent,
            [face](ZData::IDataMeasurement& sender, ZData::ZDataSetDeletedEventArgs& args) {
                return QStringLiteral("set-deleted:%1%2").arg(args.mRecoverable).arg(Mark(&sender == face));
            });
        Watch(mFace->DataSourceDeletedEvent,
            [face](ZData::IDataSource& sender, ZData::ZDataSourceDeletedEventArgs& args) {
                return QStringLiteral("source-deleted:%1%2")
                    .arg(args.mRecoverable)
                    .arg(Mark(&sender == face && args.mSource == static_cast<ZData::IDataSource*>(face)));
            });
        Watch(mFace->DataSourceTypeChangingEvent,
            [face](ZData::IDataSource& sender, ZData::ZDataSourceTypeChangingArgs& args) {
                return QStringLiteral("type-changing:%1:%2%3")
                    .arg(int(args.mType))
                    .arg(args.mFlag)
                    .arg(Mark(&sender == face));
            });
        Watch(mFace->CalculationExpressionChangedEvent, [face](ZData::ICommonCalculationSource& sender) {
            return QStringLiteral("expression%1").arg(Mark(&sender == face));
        });
        Watch(mFace->ExpressionTextChangedEvent, [face](ZData::ICommonCalculationSource& sender) {
            return QStringLiteral("text%1").arg(Mark(&sender == face));
        });
        Watch(mFace->ModelRangeChangedEvent, [face](IModelRangeMeasurement& sender) {
            return QStringLiteral("range%1").arg(Mark(&sender == face));
        });
    }

    QStringList Lines() const { return Entries(); }
    // The identifier of every set added, in order.
    std::vector<ExperimentUID> AddedIDs() const
    {
        return std::vector<ExperimentUID>(mAdded.begin(), mAdded.end());
    }
    // The token of the latest type change heard; a null token before any.
    ZDataToken ChangingToken() const { return mTypeChanging.IsEmpty() ? ZDataToken() : mTypeChanging.Last(); }

private:
    static QString Mark(bool ownSender)
    {
        return ownSender ? QString() : QStringLiteral(" (foreign sender)");
    }

    IModelRangeMeasurement* mFace;
    LvTest::ZEventSpy<ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&, ExperimentUID> mAdded;
    LvTest::ZEventSpy<ZData::IDataSource&, ZData::ZDataSourceTypeChangingArgs&, ZDataToken> mTypeChanging;
};

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

std::vector<double> DependentValues(ZData::IDataRead& read)
{
    std::vector<double> values;
    for (unsigned int i = 0; i < read.GetDataSize(); ++i) {
        ZDataValue value;
        if (read.GetDataAtIndex(i, value) != ZData::DataError::NoError)
            break;
        values.push_back(value.ToDouble());
    }
    return values;
}

std::vector<double> IndependentValues(ZData::IDataRead& read)
{
    std::vector<double> values;
    for (unsigned int i = 0; i < read.GetDataSize(); ++i) {
        ZDataValue value;
        if (read.GetIndependentValueAtIndex(i, value) != ZData::DataError::NoError)
            break;
        values.push_back(value.ToDouble());
    }
    return values;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "point " << i;
}

std::vector<double> Indexes(size_t count)
{
    std::vector<double> indexes;
    for (size_t i = 0; i < count; ++i)
        indexes.push_back(double(i));
    return indexes;
}

// The range set's read face, or null when the measurement has none.
ZData::IDataRead* RangeRead(ZModelRangeMeasurement& range)
{
    return static_cast<IModelRangeMeasurement&>(range).GetData(range.GetRangeDataSetID());
}

QDomElement SavedElement(QDomDocument& document, ZModelRangeMeasurement& range)
{
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    range.Save(element);
    return element;
}

TEST(ModelRangeMeasurementTest, AnswersAsACalculatedRangeThroughItsFace)
{
    ZModelRangeMeasurement range(NewID());
    IModelRangeMeasurement& face = range;
    EXPECT_EQ(face.GetDataSourceType(), ZData::DataSourceType::ModelRange);
    EXPECT_EQ(face.GetDataSourceCategory(), 1);
    EXPECT_EQ(face.GetDataType(), ZData::DataType::Numbers);
    EXPECT_EQ(face.GetDefaultDataGroup(), ZData::DataParameter::DataGroup::NaturalIndependent);
    EXPECT_TRUE(face.IsCalculated());
    EXPECT_FALSE(face.IsUserCreated());
    EXPECT_TRUE(face.SupportsDataSets());
    EXPECT_FALSE(face.SupportsRuns());
    EXPECT_TRUE(face.IsDiscreteData());
    EXPECT_EQ(face.GetResolution(), ZData::MaxMeasurementResolution);
    bool timerBased = false;
    EXPECT_FALSE(face.IsTimerBased(timerBased));
    EXPECT_FALSE(face.ExpectsOneValuePerDataSet());
    EXPECT_FALSE(face.DataSetsTrackRuns());
    EXPECT_TRUE(face.CanSetCustomUnit());
    EXPECT_TRUE(face.CanChangeGenericType());
    EXPECT_TRUE(face.CanChangeBaseUnit());
    face.SetShowDataSourceNameQualifier(true);
    EXPECT_FALSE(face.GetShowDataSourceNameQualifier());
    EXPECT_TRUE(face.GetDataSourceNameQualifier().isEmpty());
    EXPECT_EQ(face.GetNumberFormatter().GetNumericOutputFormatMode(), FixedDecimalsOutput);
    EXPECT_EQ(face.GetNumberFormatter().GetFixedPrecision(), 2);

    ExperimentUID source;
    EXPECT_EQ(range.GetIndependentVariableType(), ZModelRangeMeasurement::RangeIndependentType);
    EXPECT_EQ(range.GetNaturalIndependentVariableType(source), ZModelRangeMeasurement::RangeIndependentType);
    EXPECT_EQ(range.GetNaturalIndependentVariableType(NewID(), source),
        ZModelRangeMeasurement::RangeIndependentType);
    EXPECT_TRUE(range.HasRegularInterval());
    EXPECT_TRUE(range.IsStartValueOnInterval(NewID()));
    EXPECT_EQ(range.GetRegularInterval(), 1.0);
    EXPECT_EQ(range.GetIndependentVariableDefaultAccuracy(), 0.0);
    EXPECT_EQ(range.GetBufferStorageType(), ZData::BufferStorageType::Numeric);
    EXPECT_EQ(range.GetAggregateDataSetOwner(), nullptr);
    EXPECT_EQ(face.GetCalculationExpression(), nullptr);
    EXPECT_FALSE(face.GetRestoringCalculation());
    face.SetRestoringCalculation(true);
    EXPECT_TRUE(face.GetRestoringCalculation());

    // No data set until a range is set.
    EXPECT_EQ(face.GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    EXPECT_FALSE(range.GetRangeDataSetID().isNull());
    EXPECT_EQ(range.GetRangeDataSetNumber(), 1u);
}

TEST(ModelRangeMeasurementTest, EachFormBuildsTheRangeDataSet)
{
    struct Case
    {
        const char* what;
        void (*set)(ZModelRangeMeasurement&);
        std::vector<double> values;
        bool incrementFlag;
    };
    const Case cases[] = {
        { "steps", [](ZModelRangeMeasurement& r) { r.SetModelRange(0.0, 10.0, 5); }, { 0, 2, 4, 6, 8, 10 },
            false },
        { "increment", [](ZModelRangeMeasurement& r) { r.SetModelRange(0.0, 10.0, 2.5); },
            { 0, 2.5, 5, 7.5, 10 }, true },
        { "bounds", [](ZModelRangeMeasurement& r) { r.SetModelRangeBounds(0.0, 10.0); }, { 10 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZModelRangeMeasurement range(NewID());
        ModelRangeEventLog log(range);
        c.set(range);

        EXPECT_EQ(range.IsIncrementRange(), c.incrementFlag);
        ZDataSet* set = range.GetDataSet(range.GetRangeDataSetID());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetName(), QStringLiteral("!Range!"));
        EXPECT_EQ(set->GetDataGroupNumber(), 1u);
        EXPECT_EQ(set->GetDataGroup(), ZData::DataParameter::DataGroup::NaturalIndependent);
        EXPECT_TRUE(set->IsReadOnly());
        EXPECT_EQ(set->GetIndependentVariableType(), ZModelRangeMeasurement::RangeIndependentType);
        ExpectValues(DependentValues(*set), c.values);
        // Every point has its index as independent value, not only the first.
        ExpectValues(IndependentValues(*set), Indexes(c.values.size()));
        EXPECT_EQ(log.Lines(), QStringList { QStringLiteral("added:1") });
    }
}

TEST(ModelRangeMeasurementTest, ANewRangeKeepsTheSetAndReplacesItsValues)
{
    ZModelRangeMeasurement range(NewID());
    ModelRangeEventLog log(range);
    range.SetModelRange(0.0, 10.0, 5);
    ZData::IDataRead* heldRead = RangeRead(range);
    ASSERT_NE(heldRead, nullptr);
    ZData::IDataInfo* heldInfo = range.GetDataInfo(range.GetRangeDataSetID());
    heldInfo->SetName(QStringLiteral("x values"));

    range.SetModelRange(0.0, 1.0, 0.25);
    EXPECT_TRUE(range.IsIncrementRange());
    range.SetModelRange(-1.0, 1.0, 4);
    EXPECT_FALSE(range.IsIncrementRange());

    EXPECT_EQ(range.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    EXPECT_EQ(RangeRead(range), heldRead);
    EXPECT_EQ(heldInfo->GetName(), QStringLiteral("x values"));
    ExpectValues(DependentValues(*heldRead), { -1, -0.5, 0, 0.5, 1 });
    ExpectValues(IndependentValues(*heldRead), Indexes(5));
    EXPECT_EQ(log.Lines(), QStringList { QStringLiteral("added:1") });
}

TEST(ModelRangeMeasurementTest, DeletedRangeSetIsGoneForGoodAndTheNextRangeMakesItAgain)
{
    ZModelRangeMeasurement range(NewID());
    ModelRangeEventLog log(range);
    range.SetModelRange(0.0, 10.0, 5);
    const ExperimentUID id = range.GetRangeDataSetID();

    range.DeleteDataSet(id, true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(range.GetDataSet(id), nullptr);
    EXPECT_EQ(range.GetDeletedDataInfo(id), nullptr);

    range.SetModelRange(0.0, 1.0, 1);
    ASSERT_NE(range.GetDataSet(id), nullptr);
    ExpectValues(DependentValues(*range.GetDataSet(id)), { 0, 1 });
    EXPECT_EQ(log.Lines(),
        (QStringList {
            QStringLiteral("added:1"), QStringLiteral("set-deleted:0"), QStringLiteral("added:1") }));
    EXPECT_EQ(log.AddedIDs(), (std::vector<ExperimentUID> { id, id }));
}

TEST(ModelRangeMeasurementTest, RecordingRequestsChangeNothing)
{
    ZModelRangeMeasurement range(NewID());
    range.SetModelRange(0.0, 10.0, 5);
    const ExperimentUID run = NewID();
    range.StartCollectingData(run, ZData::DataParameter::DataGroup::Run, 1, ZData::RecordingMode::Enum(1),
        0.0, false, ZData::MaxTimeValue, true);
    range.StopCollectingData(1.0);
    range.StartDataReplay(range.GetRangeDataSetID(), nullptr);
    ExperimentUID prediction;
    EXPECT_EQ(range.CreatePredictionDataSet(
                  prediction, QStringLiteral("P %1"), 1, ZData::IndependentVariableType::Time),
        nullptr);
    range.CreateCrossRunDataSet();

    EXPECT_EQ(range.GetRecordingMode(), ZData::RecordingMode::None);
    EXPECT_FALSE(range.IsReplaying());
    EXPECT_EQ(range.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    ExpectValues(DependentValues(*RangeRead(range)), { 0, 2, 4, 6, 8, 10 });
}

class ModelRangeExpressionTest : public ::testing::Test
{
protected:
    TestCalculationExpression mExpression;
    ZModelRangeMeasurement mRange { NewID() };
    ModelRangeEventLog mLog { mRange };
};

TEST_F(ModelRangeExpressionTest, AttachingReadsTheRangeFormatAndAnnouncesIt)
{
    mExpression.DefineSteps(0.0, 1.0, 4);
    mExpression.mHintDecimals = 3;
    mRange.SetCalculationExpression(&mExpression, true, false);

    EXPECT_EQ(mRange.GetCalculationExpression(), &mExpression);
    ZDataSet* set = mRange.GetDataSet(mRange.GetRangeDataSetID());
    ASSERT_NE(set, nullptr);
    ExpectValues(DependentValues(*set), { 0, 0.25, 0.5, 0.75, 1 });
    EXPECT_EQ(mRange.GetCurrentDataSet(), set);
    EXPECT_FALSE(mRange.IsIncrementRange());
    EXPECT_EQ(mRange.GetNumberFormatter().GetFixedPrecision(), 3);
    EXPECT_EQ(mLog.Lines(),
        (QStringList { QStringLiteral("added:1"), QStringLiteral("expression"), QStringLiteral("range") }));
    EXPECT_EQ(mExpression.ExpressionChangedEvent.GetDelegateCount(), 1);

    // Attaching the same expression again reads its new values; the subscription stays single.
    mExpression.DefineIncrement(0.0, 2.0, 0.5);
    mRange.SetCalculationExpression(&mExpression, true, true);
    ExpectValues(DependentValues(*set), { 0, 0.5, 1, 1.5, 2 });
    EXPECT_TRUE(mRange.IsIncrementRange());
    EXPECT_EQ(mExpression.ExpressionChangedEvent.GetDelegateCount(), 1);
    EXPECT_EQ(mLog.Lines().mid(3), (QStringList { QStringLiteral("expression"), QStringLiteral("range") }));
}

TEST_F(ModelRangeExpressionTest, UpdateFollowsTheExpressionsRange)
{
    mExpression.DefineIncrement(0.0, 10.0, 0.5);
    mRange.SetCalculationExpression(&mExpression, true, false);
    ZData::IDataRead* read = RangeRead(mRange);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDataSize(), 21u);

    mExpression.DefineIncrement(0.0, 20.0, 0.5);
    mRange.UpdateModelRange();
    EXPECT_EQ(RangeRead(mRange), read);
    EXPECT_EQ(read->GetDataSize(), 41u);
    ExpectValues(IndependentValues(*read), Indexes(41));

    mExpression.DefineSteps(5.0, 6.0, 2);
    mRange.UpdateModelRange();
    ExpectValues(DependentValues(*read), { 5, 5.5, 6 });

    // An expression that is no model range leaves the range as it was.
    mExpression.DefineNoRange();
    mRange.UpdateModelRange();
    ExpectValues(DependentValues(*read), { 5, 5.5, 6 });
    EXPECT_EQ(mRange.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
}

TEST_F(ModelRangeExpressionTest, BoundsRangeIsContinuousAndLeavesTheCurrentSet)
{
    EXPECT_TRUE(mRange.IsDiscreteData());
    mExpression.DefineBounds(0.0, 10.0);
    mRange.SetCalculationExpression(&mExpression, true, false);

    EXPECT_FALSE(mRange.IsDiscreteData());
    ExpectValues(DependentValues(*RangeRead(mRange)), { 10 });
    EXPECT_EQ(mRange.GetCurrentDataSet(), nullptr);
    EXPECT_FALSE(mRange.IsIncrementRange());

    mExpression.DefineSteps(0.0, 10.0, 2);
    EXPECT_TRUE(mRange.IsDiscreteData());
}

TEST_F(ModelRangeExpressionTest, ConfigurationChangeRebuildsOnlyWhenTheFormSwitches)
{
    mExpression.DefineIncrement(0.0, 10.0, 0.5);
    mRange.SetCalculationExpression(&mExpression, true, false);
    ZData::IDataRead* read = RangeRead(mRange);

    // Same form, new values: the handler leaves them to UpdateModelRange.
    mExpression.DefineIncrement(0.0, 20.0, 0.5);
    mExpression.RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration);
    EXPECT_EQ(read->GetDataSize(), 21u);

    // Other kinds of change are not this handler's business.
    mExpression.DefineSteps(0.0, 10.0, 5);
    for (int kind : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(kind);
        mExpression.RaiseChanged(kind);
        EXPECT_EQ(read->GetDataSize(), 21u);
        EXPECT_TRUE(mRange.IsIncrementRange());
    }

    // Switching from increment to steps rebuilds the range.
    mExpression.RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration);
    ExpectValues(DependentValues(*read), { 0, 2, 4, 6, 8, 10 });
    EXPECT_FALSE(mRange.IsIncrementRange());
    EXPECT_EQ(mRange.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
}

TEST_F(ModelRangeExpressionTest, AnotherExpressionTakesOverTheSubscription)
{
    TestCalculationExpression other;
    mExpression.DefineSteps(0.0, 1.0, 1);
    other.DefineIncrement(0.0, 3.0, 1.0);
    mRange.SetCalculationExpression(&mExpression, true, false);
    mRange.SetCalculationExpression(&other, true, false);

    EXPECT_EQ(mExpression.ExpressionChangedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(other.ExpressionChangedEvent.GetDelegateCount(), 1);
    ExpectValues(DependentValues(*RangeRead(mRange)), { 0, 1, 2, 3 });

    // Detaching keeps the range; the measurement answers as one without expression.
    other.DefineBounds(0.0, 1.0);
    mRange.SetCalculationExpression(nullptr, true, false);
    EXPECT_EQ(other.ExpressionChangedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(mRange.GetCalculationExpression(), nullptr);
    EXPECT_TRUE(mRange.IsDiscreteData());
    ExpectValues(DependentValues(*RangeRead(mRange)), { 0, 1, 2, 3 });
}

TEST_F(ModelRangeExpressionTest, TextChangeAndMorphingAreAnnounced)
{
    FakeRepository repository;
    ZModelRangeMeasurement target(NewID());
    repository.mLive.insert(target.GetDataSourceEUID(), &static_cast<IModelRangeMeasurement&>(target));

    mRange.NotifyExpressionTextChanged();
    mRange.NotifyCalculationMorphing(target.GetDataSourceEUID(), true);
    mRange.NotifyCalculationMorphing(NewID(), false);

    EXPECT_EQ(mLog.Lines(), (QStringList { QStringLiteral("text"), QStringLiteral("type-changing:1005:1") }));
    EXPECT_EQ(mLog.ChangingToken().GetDataSourceID(), target.GetDataSourceEUID());
}

TEST(ModelRangeMeasurementTest, DestructionLeavesTheExpressionAndAnnouncesItself)
{
    TestCalculationExpression expression;
    expression.DefineSteps(0.0, 1.0, 1);
    auto range = std::make_unique<ZModelRangeMeasurement>(NewID());
    ModelRangeEventLog log(*range);
    range->SetCalculationExpression(&expression, true, false);
    range->SuspendEventFiring();
    range.reset();

    EXPECT_EQ(expression.ExpressionChangedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(log.Lines().mid(3),
        (QStringList { QStringLiteral("set-deleted:0"), QStringLiteral("source-deleted:0") }));
}

TEST(ModelRangeMeasurementTest, SaveWritesTheGroupAndSetAttributesOnly)
{
    ZModelRangeMeasurement range(NewID());
    range.SetLongName(QStringLiteral("x"));
    range.SetModelRange(2.0, 4.0, 0.5);
    QDomDocument document;
    QDomElement element = SavedElement(document, range);

    EXPECT_EQ(element.attribute(QStringLiteral("DataGroup")), QStringLiteral("7"));
    QDomElement attributes = element.firstChildElement(QStringLiteral("DataSetAttributes"));
    ASSERT_FALSE(attributes.isNull());
    EXPECT_EQ(attributes.attribute(QStringLiteral("DataSetID")), range.GetRangeDataSetID().toString());
    // No values, no range parameters and no data-set elements of the measurement base.
    const QString text = document.toString();
    EXPECT_FALSE(text.contains(QStringLiteral("2.5")));
    EXPECT_FALSE(text.contains(QStringLiteral("Increment"), Qt::CaseInsensitive));
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("DataSet")).count(), 0);

    ZModelRangeMeasurement empty(NewID());
    QDomDocument emptyDocument;
    QDomElement emptyElement = SavedElement(emptyDocument, empty);
    EXPECT_TRUE(emptyElement.firstChildElement(QStringLiteral("DataSetAttributes")).isNull());
}

TEST(ModelRangeMeasurementTest, OpenRestoresTheSetWithAPlaceholderUntilTheExpressionReturns)
{
    // Outlives the measurement it is attached to, as the calculator's expressions do.
    TestCalculationExpression expression;
    ZModelRangeMeasurement range(NewID());
    range.SetLongName(QStringLiteral("x"));
    range.SetModelRange(2.0, 4.0, 0.5);
    range.GetDataInfo(range.GetRangeDataSetID())->SetName(QStringLiteral("angles"));
    QDomDocument document;
    QDomElement element = SavedElement(document, range);

    ZModelRangeMeasurement opened(ZData::NullDataSourceID);
    ModelRangeEventLog log(opened);
    opened.Open(element);

    EXPECT_EQ(opened.GetDataSourceEUID(), range.GetDataSourceEUID());
    EXPECT_EQ(opened.GetLongName(), QStringLiteral("x"));
    EXPECT_EQ(opened.GetDefaultDataGroup(), ZData::DataParameter::DataGroup::NaturalIndependent);
    EXPECT_EQ(opened.GetRangeDataSetID(), range.GetRangeDataSetID());
    EXPECT_EQ(opened.GetRangeDataSetNumber(), 1u);
    ZDataSet* set = opened.GetDataSet(range.GetRangeDataSetID());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), QStringLiteral("angles"));
    ExpectValues(DependentValues(*set), { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    ExpectValues(IndependentValues(*set), Indexes(11));

    expression.DefineIncrement(2.0, 4.0, 0.5);
    opened.SetCalculationExpression(&expression, true, true);
    EXPECT_EQ(opened.GetDataSet(range.GetRangeDataSetID()), set);
    ExpectValues(DependentValues(*set), { 2, 2.5, 3, 3.5, 4 });
    EXPECT_EQ(log.Lines().first(), QStringLiteral("added:1"));
    EXPECT_EQ(log.Lines().count(QStringLiteral("added:1")), 1);
}

TEST(ModelRangeMeasurementTest, OpenWithoutSetAttributesOrGroupGivesNoSet)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    ZModelRangeMeasurement(NewID()).Save(element);
    element.removeAttribute(QStringLiteral("DataGroup"));

    ZModelRangeMeasurement opened(NewID());
    opened.SetModelRange(0.0, 1.0, 1);
    opened.Open(element);
    EXPECT_EQ(opened.GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    EXPECT_EQ(int(opened.GetDefaultDataGroup()), 0);

    // Attributes without a readable set identifier make no set either.
    QDomElement attributes = document.createElement(QStringLiteral("DataSetAttributes"));
    attributes.setAttribute(QStringLiteral("DataSetID"), QStringLiteral("not an identifier"));
    element.appendChild(attributes);
    const ExperimentUID before = opened.GetRangeDataSetID();
    opened.Open(element);
    EXPECT_EQ(opened.GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    EXPECT_EQ(opened.GetRangeDataSetID(), before);
    opened.SetModelRange(0.0, 1.0, 1);
    EXPECT_NE(opened.GetDataSet(before), nullptr);
}

TEST(ModelRangeRepositoryTest, CreateModelRangeNamesAndRangesTheNewSource)
{
    RepositoryTestScope scope(false);
    std::unique_ptr<IModelRangeMeasurement> made(
        scope.Repository().CreateModelRange(QStringLiteral("x"), 0.0, 10.0, 5));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLongName(), QStringLiteral("x"));
    EXPECT_FALSE(made->GetDataSourceEUID().isNull());
    EXPECT_EQ(scope.Repository().GetDataSource(made->GetDataSourceEUID()), nullptr);
    ASSERT_EQ(made->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    ExperimentUID latest = made->GetLatestDataSetID();
    ExpectValues(DependentValues(*made->GetData(latest)), { 0, 2, 4, 6, 8, 10 });

    for (int steps : { 0, -3 }) {
        SCOPED_TRACE(steps);
        std::unique_ptr<IModelRangeMeasurement> unranged(
            scope.Repository().CreateModelRange(QStringLiteral("y"), 0.0, 1.0, steps));
        EXPECT_EQ(unranged->GetLongName(), QStringLiteral("y"));
        EXPECT_EQ(unranged->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
    }
}

// The calculator registers the range it made; the repository then owns it
// and hands it out as a data measurement like any other.
TEST(ModelRangeRepositoryTest, CreatedRangeCanBeRegistered)
{
    RepositoryTestScope scope(false);
    IModelRangeMeasurement* made = scope.Repository().CreateModelRange(QStringLiteral("x"), 0.0, 1.0, 2);
    ASSERT_TRUE(scope.Repository().AddDataSource(made));
    const ExperimentUID id = made->GetDataSourceEUID();
    EXPECT_EQ(scope.Repository().GetDataSource(id), static_cast<ZData::IDataSource*>(made));
    EXPECT_EQ(scope.Repository().GetDataMeasurement(id), static_cast<ZData::IDataMeasurement*>(made));
    EXPECT_EQ(dynamic_cast<IModelRangeMeasurement*>(scope.Repository().GetDataSource(id)), made);
}

TEST(ModelRangeRepositoryTest, RangeSetNameComesFromTheRepositorysSetting)
{
    RepositoryTestScope scope(false);
    const QString previous = ZModelRangeMeasurement::GetRangeDataSetDefaultName();
    scope.Repository().SetCalculationRangeDataSetDefaultName(QStringLiteral("Range"));
    ZModelRangeMeasurement range(NewID());
    range.SetModelRangeBounds(0.0, 1.0);
    EXPECT_EQ(ZModelRangeMeasurement::GetRangeDataSetDefaultName(), QStringLiteral("Range"));
    EXPECT_EQ(range.GetDataSet(range.GetRangeDataSetID())->GetName(), QStringLiteral("Range"));
    ZModelRangeMeasurement::SetRangeDataSetDefaultName(previous);
}

} // namespace ModelRangeMeasurementTestNs
