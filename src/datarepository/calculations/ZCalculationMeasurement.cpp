#include "datarepository/calculations/ZCalculationMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationServices.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/calculations/ZCalculationThread.h"
#include "datarepository/calculations/ZCalculationWorkPlan.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/ZDataAssociation.h"
#include "datarepository/sources/ZIndependentMeasurement.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZEvaluationCache.h"
#include "datarepository/storage/ZModelRangeCache.h"

#include <QDomDocument>
#include <QDomElement>

namespace ZCalculationMeasurementNs {

const QString kDataGroup = QStringLiteral("DataGroup");
const QString kIndVarType = QStringLiteral("MeasurementIndVarType");
const QString kDataSetAttributes = QStringLiteral("DataSetAttributes");
const QString kDataSet = QStringLiteral("DataSet");
const QString kCalcDataType = QStringLiteral("CalcDataType");
const QString kDataSetTransactions = QStringLiteral("DataSetTransactions");

// Data sets of these groups are never computed from.
bool IsCrossRunGroup(int group)
{
    return group == 14 || group == 15;
}

using ExpressionHandler = ZTwoArgDelegate<ZCalculationMeasurement, ZCalculationMeasurement,
    ZCalculationSupport::ICalculationExpression&, ZExpressionChangedEventArgs&>;
using BundleHandler = ZTwoArgDelegate<ZCalculationMeasurement, ZCalculationMeasurement, ZData::IDataBundle&,
    ZData::ZBundleDataChangedEventArgs&>;
using UnitHandler = ZTwoArgDelegate<ZCalculationMeasurement, ZCalculationMeasurement, ZData::IDataBundle&,
    ZData::ZInputUnitChangedEventArgs&>;
using TargetsHandler = ZTwoArgDelegate<ZCalculationMeasurement, ZCalculationMeasurement, ZData::IRepository&,
    const ZData::ManualSamplingTargetsChangedEventArgs&>;

// Suspends the evaluation of the calculations that depend on this one for
// as long as it lives (a unit of the calculation is changing).
class DependentEvaluationSuspension
{
public:
    DependentEvaluationSuspension(
        ZCalculationSupport::ICalculationExpression* expression, const ExperimentUID& id)
        : mExpression(expression)
        , mID(id)
    {
        if (mExpression)
            mExpression->SuspendDependentExpressionEvaluation(mID, true);
    }
    ~DependentEvaluationSuspension()
    {
        if (mExpression)
            mExpression->SuspendDependentExpressionEvaluation(mID, false);
    }
    DependentEvaluationSuspension(const DependentEvaluationSuspension&) = delete;
    DependentEvaluationSuspension& operator=(const DependentEvaluationSuspension&) = delete;

private:
    ZCalculationSupport::ICalculationExpression* mExpression;
    ExperimentUID mID;
};

// Counts a notification under way for as long as it runs.
class NotificationScope
{
public:
    explicit NotificationScope(int& depth)
        : mDepth(depth)
    {
        ++mDepth;
    }
    ~NotificationScope() { --mDepth; }
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;

private:
    int& mDepth;
};
using ValuesHandler = ZTwoArgDelegate<ZCalculationMeasurement, ZCalculationMeasurement, ZDataSet&,
    ZData::ZDataChangedEventArgs&>;

ValuesHandler EditHandler(ZCalculationMeasurement* calculation)
{
    return ValuesHandler(calculation, &ZCalculationMeasurement::OnDataValuesHaveChanged);
}

using HeldEditMap = std::map<ExperimentUID, std::unique_ptr<ZDataSetTransactionRecord>>;

// Moves the older edits into `into`, in front of the edits `into` already
// holds for the same data set, so that they are replayed in the order made.
void MergeOlderEdits(HeldEditMap& into, HeldEditMap& older)
{
    for (auto& entry : older) {
        if (!entry.second || entry.second->IsEmpty())
            continue;
        std::unique_ptr<ZDataSetTransactionRecord>& target = into[entry.first];
        if (!target || target->IsEmpty()) {
            target = std::move(entry.second);
            continue;
        }
        ZDataSet::TransactionStack records = entry.second->TakeTransactionRecord();
        ZDataSet::TransactionStack newer = target->TakeTransactionRecord();
        for (auto& record : newer)
            records.push_back(std::move(record));
        target->SetTransactionRecord(std::move(records));
    }
    older.clear();
}

// Tells the calculation's readers that its independent variable changed.
void RaiseIndependentTypeChange(ZData::ICalculationMeasurement& calculation,
    ZData::IndependentVariableType::Enum from, ZData::IndependentVariableType::Enum to)
{
    if (from == to || !calculation.IndependentVariableTypeChangedEvent.HasDelegates())
        return;
    ZData::ZIndependentVariableTypeChangedEventArgs args(from, to);
    calculation.IndependentVariableTypeChangedEvent.Fire(calculation, args);
}

// Whether the time measurement holds the times of the measurement's runs:
// it follows the measurement (recorded kinds and calculations the
// repository registered), and a calculation reads time itself (else its
// times would only be its own row numbers).
bool IsTimedBy(ZData::IDataMeasurement* time, ZData::IDataMeasurement* measurement)
{
    auto* follower = dynamic_cast<ZIndependentMeasurement*>(ZDataSource::FromHeldFace(time));
    auto* followed = dynamic_cast<ZDataMeasurement*>(ZDataSource::FromHeldFace(measurement));
    if (!follower || !followed)
        return false;
    if (auto* calculation = dynamic_cast<ZCalculationMeasurement*>(followed)) {
        if (calculation->GetIndependentInputIndex() < 0)
            return false;
    }
    for (int i = 0; i < follower->GetNumberOfAssociations(); ++i) {
        ZDataAssociation* association = follower->GetAssociation(i);
        if (association && association->GetActualMeasurement() == followed)
            return true;
    }
    return false;
}

} // namespace ZCalculationMeasurementNs

struct ZCalculationMeasurement::NonEvaluatedDataSetRecord
{
    // Snapshot sets taken out, to be recovered.
    QList<ExperimentUID> snapshots;
    // Edits of edited sets, to be replayed onto their new values.
    ZCalculationMeasurementNs::HeldEditMap edits;
};

QString ZCalculationMeasurement::sModelDataSetDefaultName = QStringLiteral("!Model!");
QString ZCalculationMeasurement::sSetDataSetDefaultName = QStringLiteral("!Set!");

void ZCalculationMeasurement::SetModelDataSetDefaultName(const QString& name)
{
    sModelDataSetDefaultName = name;
}
void ZCalculationMeasurement::SetSetDataSetDefaultName(const QString& name)
{
    sSetDataSetDefaultName = name;
}
QString ZCalculationMeasurement::GetModelDataSetDefaultName()
{
    return sModelDataSetDefaultName;
}
QString ZCalculationMeasurement::GetSetDataSetDefaultName()
{
    return sSetDataSetDefaultName;
}

// ---- Construction ----

ZCalculationMeasurement::ZCalculationMeasurement(const ExperimentUID& id)
    : ZDataMeasurementFace(id)
{
    mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    mNumberFormatter.SetFixedPrecision(2);
}

ZCalculationMeasurement::~ZCalculationMeasurement()
{
    // What follows is announced now: the object will not be there to deliver a queue.
    mEventsSuspended = false;
    ReleaseAllCalculationProcessingInfo();
    if (mFollowsManualSampling) {
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ManualSamplingTargetsChanged.RemoveDelegate(ZCalculationMeasurementNs::TargetsHandler(
                this, &ZCalculationMeasurement::OnManualSamplingTargetsChanged));
        mFollowsManualSampling = false;
    }
    ClearIndependentDataDependency();
    RemoveAllDataAssociations();
    mRetiredAssociations.clear();
    UnsubscribeFromExpression();
    mExpression = nullptr;
    ReleaseDataSetEvents();
    ClearDataSetList();
    RaiseFinalDeletedEvent();
    mDataSetStatus.clear();
}

// ---- The calculation face ----

void ZCalculationMeasurement::SubscribeToExpression()
{
    if (mExpression)
        mExpression->ExpressionChangedEvent.AddDelegate(ZCalculationMeasurementNs::ExpressionHandler(
            this, &ZCalculationMeasurement::OnExpressionChanged));
}

void ZCalculationMeasurement::UnsubscribeFromExpression()
{
    if (mExpression)
        mExpression->ExpressionChangedEvent.RemoveDelegate(ZCalculationMeasurementNs::ExpressionHandler(
            this, &ZCalculationMeasurement::OnExpressionChanged));
}

void ZCalculationMeasurement::SetCalculationExpression(
    ZCalculationSupport::ICalculationExpression* expression, bool, bool)
{
    const IndependentType previousType = GetIndependentVariableType();
    // The same expression again is not subscribed again, but everything is computed anew.
    ReleaseAllCalculationProcessingInfo();
    ClearIndependentDataDependency();
    if (expression != mExpression) {
        UnsubscribeFromExpression();
        mExpression = expression;
        SubscribeToExpression();
    }
    if (mExpression)
        mExpression->GetNumberFormatterHint(mNumberFormatter);
    RecomputeCalculations();
    if (CalculationExpressionChangedEvent.HasDelegates())
        CalculationExpressionChangedEvent.Fire(*this);
    ZCalculationMeasurementNs::RaiseIndependentTypeChange(*this, previousType, GetIndependentVariableType());
}

void ZCalculationMeasurement::DetachCalculationExpression()
{
    ReleaseAllCalculationProcessingInfo();
    ClearIndependentDataDependency();
    UnsubscribeFromExpression();
    mExpression = nullptr;
}

ZCalculationSupport::ICalculationExpression* ZCalculationMeasurement::GetCalculationExpression() const
{
    return mExpression;
}

void ZCalculationMeasurement::NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore)
{
    RaiseDataSourceTypeChangingFor(sourceID, restore);
}

void ZCalculationMeasurement::NotifyExpressionTextChanged()
{
    if (ExpressionTextChangedEvent.HasDelegates())
        ExpressionTextChangedEvent.Fire(*this);
}

void ZCalculationMeasurement::SetRestoringCalculation(bool restoring)
{
    mRestoringCalculation = restoring;
}

bool ZCalculationMeasurement::GetRestoringCalculation() const
{
    return mRestoringCalculation;
}

void ZCalculationMeasurement::GetCalculationDependecyTokens(
    bool recursive, bool sensorsOnly, QList<ZDataToken>& tokens)
{
    for (int i = 0; i < mDependencies.size(); ++i) {
        ZData::IDataMeasurement* measurement = DependencyMeasurement(i);
        if (!measurement)
            continue;
        const ZData::DataSourceType::Enum type = measurement->GetDataSourceType();
        ZDataToken token;
        if (recursive && type == ZData::DataSourceType::Calculation) {
            if (auto* calculation = dynamic_cast<ZData::ICalculationMeasurement*>(measurement))
                calculation->GetCalculationDependecyTokens(true, sensorsOnly, tokens);
            continue;
        }
        if (sensorsOnly && type != ZData::DataSourceType::SensorMeasurement)
            continue;
        const ExperimentUID named = mDependencies.at(i).dataSetId;
        if (named == ZData::NullSetID) {
            token = measurement->GetDataToken();
        } else {
            ZData::IDataInfo* info = measurement->GetDataInfo(named);
            if (!info)
                continue;
            token = ZDataToken(measurement->GetDataSourceEUID(), named, type, measurement->GetDefaultUnit());
        }
        if (!token.GetDataSourceID().isNull() && !tokens.contains(token))
            tokens.append(token);
    }
}

void ZCalculationMeasurement::ReevaluateExpression(bool keepDataSetEvents)
{
    if (mCalculationProcessingInfo.empty()) {
        RecomputeCalculations(keepDataSetEvents);
        return;
    }
    QList<ExperimentUID> ids;
    for (const auto& entry : mCalculationProcessingInfo)
        ids.append(entry.first);
    for (const ExperimentUID& id : qAsConst(ids))
        RecomputeDataSet(id);
}

void ZCalculationMeasurement::AbortExpressionEvaluation()
{
    for (auto& entry : mCalculationProcessingInfo) {
        if (entry.second.thread)
            entry.second.thread->StopWorkerThread(true);
    }
}

void ZCalculationMeasurement::NotifyDepenciesChanged()
{
    ReleaseAllCalculationProcessingInfo();
    RecomputeCalculations();
}

int ZCalculationMeasurement::AddCalculationReference()
{
    return ++mCalculationReferenceCount;
}

void ZCalculationMeasurement::ShowBundleDiagram(IDiagramScene* scene)
{
    if (!scene)
        return;
    for (const auto& entry : mCalculationProcessingInfo) {
        if (entry.second.bundle) {
            // Every input is drawn, in the bundle's own colours.
            entry.second.bundle->ShowBundleDiagram(scene, 0u);
            return;
        }
    }
}

int ZCalculationMeasurement::RemoveCalculationReference()
{
    // A count of 0 stays 0; the answer tells the caller it had nothing to remove.
    if (mCalculationReferenceCount <= 0) {
        mCalculationReferenceCount = 0;
        return 0;
    }
    return --mCalculationReferenceCount;
}

void ZCalculationMeasurement::OnExpressionChanged(
    ZCalculationSupport::ICalculationExpression& expression, ZExpressionChangedEventArgs& args)
{
    if (&expression != mExpression || args.mChangeType == ZExpressionChangedEventArgs::kChangeAssignedSymbol)
        return;
    // A configuration change recomputes when asked to, and when the timer
    // mode changed (the bundles then align by index, or by time again).
    if (args.mChangeType == ZExpressionChangedEventArgs::kChangeConfiguration && !args.mRequiresReevaluation
        && expression.GetExpressionTimerMode() == mExpressionTimerMode)
        return;
    const IndependentType previousType = GetIndependentVariableType();
    // Snapshot sets stay out of the recomputation and edits are replayed
    // onto the new values.
    RemoveNonEvaluatedDataSets(true);
    ReleaseAllCalculationProcessingInfo();
    RecomputeCalculations();
    RestoreNonEvaluatedDataSets();
    if (CalculationChangedEvent.HasDelegates())
        CalculationChangedEvent.Fire(*this);
    ZCalculationMeasurementNs::RaiseIndependentTypeChange(*this, previousType, GetIndependentVariableType());
}

// ---- Bundle owner and thread owner ----

QString ZCalculationMeasurement::GetBundleOwnerDescription() const
{
    return QStringLiteral("Calculation ") + mLongName;
}
bool ZCalculationMeasurement::RequiresZeroOffsetHandling() const
{
    return false;
}
bool ZCalculationMeasurement::CanDoDataSourceReplacement() const
{
    return true;
}

bool ZCalculationMeasurement::OnWorkOrderCompleted(
    ZData::IDataBundlenD*, ZDataSet* set, ZData::ZDataIndex, ZData::ZDataIndex)
{
    if (!set)
        return false;
    // While an expression change is under way, edits may still be handed to this set.
    if (!mNonEvaluatedDataSetStack.empty())
        return false;
    // An ordinary calculation wants no further calls once its data set holds
    // results; one with edits to replay, once they are replayed.
    return ApplyHeldEditsIfReady(set);
}

// ---- Analysis ----

ZData::IDataMeasurement* ZCalculationMeasurement::DependencyMeasurement(int index) const
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || index < 0 || index >= mDependencies.size())
        return nullptr;
    return repository->GetDataMeasurement(mDependencies.at(index).sourceId);
}

void ZCalculationMeasurement::RecomputeCalculations(bool keepEdited)
{
    const bool tracked = mDataSetsTrackRuns;
    // A model over a model range is evaluated where it is read: one data set
    // over the range, nothing to compute.
    if (IsModelOverRange() || IsFiniteModel()) {
        if (IsFiniteModel())
            ConstructFiniteDataSet();
        else
            ConstructModelCalculation();
        if (tracked != mDataSetsTrackRuns && DataSetsTrackRunsChangedEvent.HasDelegates()) {
            ZData::ZDataSetsTrackRunsChangedEventArgs args(mDataSetsTrackRuns);
            RaiseDataSetsTrackRunsChangedEvent(args);
        }
        return;
    }
    AnalyzeExpressionDependencies();
    // An import still creating the inputs: computed once it asks again.
    if (!IsComputationDelayed()) {
        QList<DataSetInfo> sets;
        IdentifyOldDataSetsToCompute(sets);
        PrepareDataSetsForComputation(sets, keepEdited);
    }
    if (tracked != mDataSetsTrackRuns && DataSetsTrackRunsChangedEvent.HasDelegates()) {
        ZData::ZDataSetsTrackRunsChangedEventArgs args(mDataSetsTrackRuns);
        RaiseDataSetsTrackRunsChangedEvent(args);
    }
}

void ZCalculationMeasurement::AnalyzeExpressionDependencies()
{
    ClearIndependentDataDependency();
    mAlignmentMode = ZData::ZAlignmentMode::Index;
    mDependencies.clear();
    mFixedDependencyDataSetIDs.clear();
    mMasterDependencyIndex = -1;
    mIndependentVariableType = 2;
    mExpressionTimerMode = false;
    mAlignsNonRunTrackedUserData = false;
    mRunAlignsNonRunTrackedUserData = false;
    mDependencyDataSetIDMap.clear();
    mCorrespondingUEDDataSetIDs.clear();
    mSingleValueDependencyCount = 0;
    RemoveAllDataAssociations();
    int runTracked = 0;
    int nextInput = 0;
    // Dependencies that do not follow runs and hold several data sets, and of
    // them those with user-entered data.
    int nonRunMultiSet = 0;
    int userEntered = 0;
    bool masterFollowsRuns = false;
    if (!mExpression || !mExpression->IsExpressionValid(false)) {
        mDataSetsTrackRuns = false;
        return;
    }
    mExpressionTimerMode = mExpression->GetExpressionTimerMode();
    mExpression->GetExpressionDataDependencies(mDependencies);
    bool allTime = !mDependencies.isEmpty();
    for (int j = 0; j < mDependencies.size(); ++j) {
        ZExpressionDataDependencyInfo& dependency = mDependencies[j];
        ExperimentUID fixed = ZData::NullSetID;
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        // One value per data set: handed to the expression beside the bundle.
        const ZData::DataSetFilter::Enum filter = measurement
            ? GetPreferredDependencyDataSetFilter(measurement)
            : ZData::DataSetFilter::AllButAuto;
        if (measurement && measurement->ExpectsOneValuePerDataSet() && (filter & 0x10000) == 0) {
            dependency.inputIndex = -2;
            ++mSingleValueDependencyCount;
            mFixedDependencyDataSetIDs.append(fixed);
            continue;
        }
        if (!measurement && dependency.dataSetId == ZData::NullSetID) {
            // Not created yet: what an import under way will make of it.
            ZData::DataSourceType::Enum type = ZData::DataSourceType::Enum(0);
            int count = 0;
            bool tracks = false;
            if (ImportedDependencyInfo(dependency.sourceId, type, count, tracks)) {
                if (tracks) {
                    ++runTracked;
                    if (!masterFollowsRuns) {
                        masterFollowsRuns = true;
                        mMasterDependencyIndex = j;
                    }
                } else if (count > 1) {
                    ++nonRunMultiSet;
                    if (ZData::DataSourceType::IsUserEnteredDataMeasurement(type))
                        ++userEntered;
                }
                if (mMasterDependencyIndex < 0 && count != 1)
                    mMasterDependencyIndex = j;
            }
        }
        if (measurement && dependency.dataSetId == ZData::NullSetID) {
            QList<ExperimentUID> ids;
            measurement->GetDataSetIDList(ids, filter);
            if (measurement->DataSetsTrackRuns()) {
                ++runTracked;
                // The first dependency that follows runs leads.
                if (!masterFollowsRuns) {
                    masterFollowsRuns = true;
                    mMasterDependencyIndex = j;
                }
            } else if (ids.size() > 1) {
                ++nonRunMultiSet;
                if (ZData::DataSourceType::IsUserEnteredDataMeasurement(measurement->GetDataSourceType())) {
                    ++userEntered;
                    if (mMasterDependencyIndex < 0)
                        mMasterDependencyIndex = j;
                } else {
                    // Sets that can be matched only by identifier lead.
                    mMasterDependencyIndex = j;
                }
            } else if (ids.size() == 1) {
                fixed = ids.first();
            }
        }
        if (measurement && measurement->GetIndependentVariableType() != ZData::IndependentVariableType::Time)
            allTime = false;
        mFixedDependencyDataSetIDs.append(fixed);
        dependency.inputIndex = nextInput++;
    }
    // Time-based dependencies give the calculation time as its independent
    // variable, read from a time input aligned with the others by time.
    if (allTime && !mExpressionTimerMode && mSingleValueDependencyCount < mDependencies.size()) {
        mIndependentVariableType = 1;
        IdentifyIndependentDataDependency(nextInput);
    }
    // User-entered sets that do not follow runs are matched set by set when
    // nothing follows runs, else matched to the runs.
    mAlignsNonRunTrackedUserData = runTracked == 0 && nonRunMultiSet > 0 && userEntered == nonRunMultiSet;
    if (mSingleValueDependencyCount == mDependencies.size()) {
        // Only single values: one computed value per run of the first that
        // has runs (a trial parameter has one value per trial).
        mDataSetsTrackRuns = true;
        mMasterDependencyIndex = 0;
        for (int j = mDependencies.size() - 1; j >= 0; --j) {
            if (!IsTrialParameterDependencyForNonTrialParameterCalculation(j))
                mMasterDependencyIndex = j;
        }
    } else if (nonRunMultiSet > 0 && userEntered != nonRunMultiSet) {
        mDataSetsTrackRuns = false;
    } else {
        mDataSetsTrackRuns = runTracked > 0;
        mRunAlignsNonRunTrackedUserData = runTracked > 0 && nonRunMultiSet > 0;
    }
    mExpression->DataDependencyInputIndicesReady(mDependencies);
    AddDataAssociations();
}

void ZCalculationMeasurement::IdentifyIndependentDataDependency(int& nextInput)
{
    ZData::IRepository* repository = ZData::Repository();
    const ZDataToken time = repository ? repository->GetTimeDataToken() : ZDataToken();
    // A repository without its time measurement has no time to align by.
    ZData::IDataMeasurement* timeMeasurement
        = time.GetDataSourceID().isNull() ? nullptr : repository->GetDataMeasurement(time.GetDataSourceID());
    if (!timeMeasurement)
        return;
    // Nor has a calculation led by a measurement whose runs it does not
    // time, or by a data set it names (named sets of several runs share no
    // time: they are matched row by row).
    const int master = qMax(0, mMasterDependencyIndex);
    if (master >= mDependencies.size() || mDependencies.at(master).dataSetId != ZData::NullSetID
        || !ZCalculationMeasurementNs::IsTimedBy(timeMeasurement, DependencyMeasurement(master)))
        return;
    mIndependentSourceID = time.GetDataSourceID();
    int found = -1;
    for (int j = 0; j < mDependencies.size() && found < 0; ++j) {
        const ZExpressionDataDependencyInfo& dependency = mDependencies.at(j);
        if (dependency.sourceId == mIndependentSourceID && dependency.dataSetId == ZData::NullSetID
            && dependency.inputIndex >= 0)
            found = j;
    }
    if (found < 0) {
        // The measurement adds the time input itself, after the others.
        mIndependentInputIndex = nextInput++;
        mIndependentDependencyIndex = mDependencies.size();
        mFixedDependencyDataSetIDs.append(ZData::NullSetID);
    } else {
        // Time is one of the expression's own inputs.
        mIndependentInputIndex = mDependencies.at(found).inputIndex;
        if (mDependencies.at(found).isIndependent)
            mIndependentDependencyIndex = found;
    }
    mExpression->IndependentDataDependencyIdentified(
        mIndependentDependencyIndex, mIndependentSourceID, unsigned(mIndependentInputIndex));
    mAlignmentMode = ZData::ZAlignmentMode::Time_Interpolated;
}

void ZCalculationMeasurement::ClearIndependentDataDependency()
{
    if (mExpression && mIndependentInputIndex >= 0)
        mExpression->ClearIndependentDataDependency(
            mIndependentDependencyIndex, mIndependentSourceID, unsigned(mIndependentInputIndex));
    mIndependentInputIndex = -1;
    mIndependentDependencyIndex = -1;
    mIndependentSourceID = ExperimentUID();
}

bool ZCalculationMeasurement::IsComputationDelayed()
{
    ZData::IRepository* repository = ZData::Repository();
    ZCalculationSupport::ICalculationServices* services
        = repository ? repository->GetCalculationServices() : nullptr;
    return services && services->GetDelayComputation(GetDataSourceEUID());
}

bool ZCalculationMeasurement::ImportedDependencyInfo(
    const ExperimentUID& sourceID, ZData::DataSourceType::Enum& type, int& count, bool& tracksRuns) const
{
    ZData::IRepository* repository = ZData::Repository();
    ZCalculationSupport::ICalculationServices* services
        = repository ? repository->GetCalculationServices() : nullptr;
    return services && services->GetImportRepositoryDataSourceInfo(sourceID, type, count, tracksRuns);
}

void ZCalculationMeasurement::AddDataAssociations()
{
    RemoveAllDataAssociations();
    for (int j = 0; j < mDependencies.size(); ++j) {
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        const ZExpressionDataDependencyInfo& dependency = mDependencies.at(j);
        if (!measurement || dependency.sourceId == GetDataSourceEUID())
            continue;
        auto association = std::make_unique<ZDataAssociation>(this);
        if (dependency.dataSetId != ZData::NullSetID) {
            association->SetSpecificDataSetID(dependency.dataSetId);
            ZData::IDataInfo* info = measurement->GetDataInfo(dependency.dataSetId);
            if (info && info->GetDataGroup() == ZData::DataParameter::DataGroup::Run)
                association->SetSpecificRunNumber(info->GetDataGroupNumber());
        }
        association->SetMeasurement(measurement);
        mDataAssociations.push_back(std::move(association));
        mAssociationDependencies.append(j);
    }
}

void ZCalculationMeasurement::RemoveAllDataAssociations()
{
    while (!mDataAssociations.empty()) {
        std::unique_ptr<ZDataAssociation> association = std::move(mDataAssociations.back());
        mDataAssociations.pop_back();
        association->ClearMeasurement();
        mRetiredAssociations.push_back(std::move(association));
    }
    mAssociationDependencies.clear();
    // One whose notification is under way is deleted later.
    if (mNotificationDepth == 0)
        mRetiredAssociations.clear();
}

int ZCalculationMeasurement::DependencyIndexOf(const ZDataAssociation& association) const
{
    for (std::size_t i = 0; i < mDataAssociations.size(); ++i) {
        if (mDataAssociations[i].get() == &association)
            return mAssociationDependencies.value(int(i), -1);
    }
    return -1;
}

void ZCalculationMeasurement::NotifyDataSetAdded(
    ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (DependencyIndexOf(association) < 0 || ZCalculationMeasurementNs::IsCrossRunGroup(args.mDataGroup))
        return;
    // Data sets already being computed go on, unless their inputs changed;
    // only new ones are prepared.
    RealignWithDependencies();
}

void ZCalculationMeasurement::NotifyDataSetDeleted(
    ZDataAssociation& association, ZData::ZDataSetDeletedEventArgs& args)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (GetTearDownBegun() || DependencyIndexOf(association) < 0)
        return;
    // A run takes the calculated run with it, recoverably when it is.
    if (GetDataSet(args.mDataSetID) && GetDataSetStatus(args.mDataSetID) != Snapshot
        && GetDataSetStatus(args.mDataSetID) != Prediction) {
        ReleaseCalculationProcessingInfo(args.mDataSetID);
        if (ZDataSet* set = GetDataSet(args.mDataSetID))
            set->ClearAllData();
        DeleteEvaluatedDataSetFromList(args.mDataSetID, args.mRecoverable);
        if (mCurrentDataSet && !mDataSets.contains(mCurrentDataSet->GetDataSetID()))
            mCurrentDataSet = nullptr;
    }
    // Data sets matched to the deleted one by number follow.
    RealignWithDependencies();
}

void ZCalculationMeasurement::NotifyDataSetUndeleted(
    ZDataAssociation& association, ZData::ZDataSetUndeletedEventArgs&)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (DependencyIndexOf(association) >= 0)
        RealignWithDependencies();
}

void ZCalculationMeasurement::NotifyDataSetReplaced(
    ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    const int index = DependencyIndexOf(association);
    if (index < 0 || !mExpression || GetTearDownBegun())
        return;
    ZExpressionDataDependencyInfo& dependency = mDependencies[index];
    mExpression->DataDependencyDataSetChanged(
        index, dependency.sourceId, dependency.dataSetId, args.mDataSetID);
    dependency.dataSetId = args.mDataSetID;
    // Every set reads the new run from scratch.
    ReleaseAllCalculationProcessingInfo();
    if (IsComputationDelayed())
        return;
    QList<DataSetInfo> sets;
    IdentifyOldDataSetsToCompute(sets);
    PrepareDataSetsForComputation(sets, false);
}

void ZCalculationMeasurement::NotifyDataSetsTrackRunsChanged(
    ZDataAssociation& association, ZData::ZDataSetsTrackRunsChangedEventArgs&)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (DependencyIndexOf(association) < 0 || GetTearDownBegun())
        return;
    ReleaseAllCalculationProcessingInfo();
    RecomputeCalculations();
}

void ZCalculationMeasurement::NotifyDataSetSingletonValueChanged(
    ZDataAssociation& association, ZData::ZDataSetSingletonValueChangedEventArgs& args)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    const int index = DependencyIndexOf(association);
    if (index < 0 || !mExpression || mDependencies.at(index).inputIndex != -2)
        return;
    QList<ExperimentUID> sets { args.mDataSetID };
    // A trial's value is read by each of its runs.
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (control && IsTrialParameterDependencyForNonTrialParameterCalculation(index)) {
        sets.clear();
        const unsigned int trial = control->GetCorrespondingTrialNumber(args.mDataSetID);
        for (unsigned int run : control->GetCorrespondingRunNumbersForTrialNumber(trial)) {
            const ExperimentUID runID = control->GetUniqueRunGroupID(run);
            if (!runID.isNull())
                sets.append(runID);
        }
    }
    for (const ExperimentUID& id : qAsConst(sets)) {
        if (mCalculationProcessingInfo.find(id) != mCalculationProcessingInfo.end())
            RecomputeDataSet(id);
    }
}

void ZCalculationMeasurement::NotifyTrialAdded(ZDataAssociation&, ZData::TrialEventArgs&) { }
void ZCalculationMeasurement::NotifyTrialDeleted(ZDataAssociation&, ZData::TrialEventArgs&) { }
void ZCalculationMeasurement::NotifyTrialUndeleted(ZDataAssociation&, ZData::TrialEventArgs&) { }

void ZCalculationMeasurement::NotifyDataSourceDeleted(
    ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (DependencyIndexOf(association) < 0 || GetTearDownBegun())
        return;
    ReleaseAllCalculationProcessingInfo();
    RemoveAllDataSets(args.mRecoverable);
    // A source deleted for good is not followed any more; one kept for
    // recovery is, so that its return brings the calculation back.
    if (!args.mRecoverable)
        association.ClearMeasurement();
}

void ZCalculationMeasurement::NotifyDataSourceUndeleted(
    ZDataAssociation& association, ZData::ZDataSourceUndeletedEventArgs&)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    if (DependencyIndexOf(association) < 0 || GetTearDownBegun())
        return;
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (!DependencyMeasurement(j))
            return;
    }
    ReleaseAllCalculationProcessingInfo();
    RecomputeCalculations();
}

void ZCalculationMeasurement::NotifyDataChanged(
    ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs&)
{
    ZCalculationMeasurementNs::NotificationScope scope(mNotificationDepth);
    const int index = DependencyIndexOf(association);
    if (index < 0 || !mExpression || GetTearDownBegun())
        return;
    // A new range: the model covers it.
    if (IsModelOverRange()) {
        ConstructModelCalculation();
        return;
    }
    if (mDependencies.at(index).inputIndex != -2)
        return;
    // Bundle inputs reach the calculation through its bundles; a single
    // value is read again by every set that uses it.
    const ExperimentUID changed = set.GetDataSetID();
    QList<ExperimentUID> users;
    for (const auto& entry : mCalculationProcessingInfo) {
        if (DependencyDataSetID(index, entry.first) == changed)
            users.append(entry.first);
    }
    for (const ExperimentUID& id : qAsConst(users))
        RecomputeDataSet(id);
}

void ZCalculationMeasurement::NotifyBaseUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) { }
void ZCalculationMeasurement::NotifyDefaultUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) { }
void ZCalculationMeasurement::NotifyDataSetCleared(
    ZDataAssociation&, ZDataSet&, ZData::ZDataChangedEventArgs&)
{ }

void ZCalculationMeasurement::NotifyFrameStarted(ZDataAssociation& association, ZDataSet& set)
{
    if (DependencyIndexOf(association) < 0)
        return;
    if (ZDataSet* own = GetDataSet(set.GetDataSetID()))
        own->StartDataFrame();
}

void ZCalculationMeasurement::NotifyFrameEnded(ZDataAssociation& association, ZDataSet& set)
{
    if (DependencyIndexOf(association) < 0)
        return;
    // The frame ends once every dependency has completed its own.
    for (const auto& other : mDataAssociations) {
        if (!other->mFrameComplete)
            return;
    }
    if (ZDataSet* own = GetDataSet(set.GetDataSetID()))
        own->EndDataFrame();
}

bool ZCalculationMeasurement::ModifyDataSetOverRange(
    ZDataSet* set, ZData::IDataBundlenD* bundle, unsigned int first, unsigned int last)
{
    if (!set || !bundle || !mExpression || first > last)
        return false;
    // An immediate thread evaluates under the expression's lock and writes
    // the rows in place, here and now.
    ZCalculationThread thread(mLongName, true, nullptr);
    if (!thread.StartWorkerThread(
            mExpression, bundle, ConstructDataValueVectorIfNecessary(set->GetDataSetID()), set))
        return false;
    thread.OnNewWorkOrder(ZData::DataValueChangeAction::Modified, first, last, false, mExpressionTimerMode);
    return true;
}

bool ZCalculationMeasurement::IsModelOverRange() const
{
    bool withoutStep = false;
    bool unbounded = false;
    return mExpression && mExpression->IsModel(withoutStep, unbounded) && (withoutStep || unbounded);
}

bool ZCalculationMeasurement::IsFiniteModel() const
{
    bool withoutStep = false;
    bool unbounded = false;
    return mExpression && mExpression->IsModel(withoutStep, unbounded) && !withoutStep && !unbounded;
}

void ZCalculationMeasurement::ConstructFiniteDataSet()
{
    AnalyzeExpressionDependencies();
    mDataGroup = ZData::DataParameter::DataGroup::Model;
    mDataSetsTrackRuns = false;
    const ExperimentUID setID = GetDependencyDataSetID();
    if (setID == ZData::NullSetID) {
        RemoveAllDataSets();
        return;
    }
    IDataStorage* independent = ZDataStorageFactory::CreateIntervalDataStorage(1.0);
    IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, 0, 1.0, true, false);
    if (!independent || !dependent) {
        delete independent;
        delete dependent;
        RemoveAllDataSets();
        return;
    }
    PrepareOneDataSet(setID, independent, dependent);
    // Computed from its one dependency's set like any data set.
    mFixedDependencyDataSetIDs = { setID };
    if (ZDataSet* set = GetDataSet(setID)) {
        if (PrepareCalculationDataBundle(set))
            StartComputingDataSet(setID);
    }
}

ExperimentUID ZCalculationMeasurement::GetDependencyDataSetID() const
{
    if (mDependencies.size() != 1)
        return ZData::NullSetID;
    if (mDependencies.first().dataSetId != ZData::NullSetID)
        return mDependencies.first().dataSetId;
    ZData::IDataMeasurement* measurement = DependencyMeasurement(0);
    if (!measurement)
        return ZData::NullSetID;
    QList<ExperimentUID> ids;
    measurement->GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
    return ids.size() == 1 ? ids.first() : ZData::NullSetID;
}

void ZCalculationMeasurement::ConstructModelCalculation()
{
    AnalyzeExpressionDependencies();
    mDataGroup = ZData::DataParameter::DataGroup::Model;
    mDataSetsTrackRuns = false;
    if (mDependencies.size() != 1 || !ConstructModelDataSet(mDependencies.first().sourceId))
        RemoveAllDataSets();
}

bool ZCalculationMeasurement::ConstructModelDataSet(const ExperimentUID& sourceID)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement = repository ? repository->GetDataMeasurement(sourceID) : nullptr;
    if (!measurement)
        return false;
    const ZData::DataSourceType::Enum type = measurement->GetDataSourceType();
    if (type != ZData::DataSourceType::ModelRange && type != ZData::DataSourceType::Calculation)
        return false;
    auto* common = dynamic_cast<ZData::ICommonCalculationSource*>(measurement);
    ZCalculationSupport::ICalculationExpression* range
        = common ? common->GetCalculationExpression() : nullptr;
    bool boundsOnly = false;
    bool unbounded = false;
    if (!range || !range->IsModelRange(boundsOnly, unbounded))
        return false;
    bool stepForm = false;
    double first = 0.0;
    double last = 0.0;
    double step = 0.0;
    int count = 0;
    if (!range->GetExpressionModelRangeInfo(stepForm, first, last, step, count))
        return false;
    return ConstructModelDataSet(qMin(first, last), qMax(first, last));
}

bool ZCalculationMeasurement::ConstructModelDataSet(double minimum, double maximum)
{
    mDataGroup = ZData::DataParameter::DataGroup::Model;
    // The model set carries the identifier of the range set it covers.
    const ExperimentUID setID = GetDependencyDataSetID();
    if (setID == ZData::NullSetID || !mExpression)
        return false;
    PrepareOneDataSet(setID, new ZModelRangeCache(minimum, maximum), new ZEvaluationCache(mExpression));
    return true;
}

void ZCalculationMeasurement::PrepareOneDataSet(
    const ExperimentUID& setID, IDataStorage* independent, IDataStorage* dependent)
{
    ReleaseAllCalculationProcessingInfo();
    const QList<ExperimentUID> ids = mDataSets.keys();
    for (const ExperimentUID& id : ids) {
        if (id != setID) {
            mDataSetStatus.remove(id);
            DeleteEvaluatedDataSetFromList(id, false);
        }
    }
    if (!GetDataSet(setID) && GetDeletedDataInfo(setID))
        RecoverEvaluatedDataSet(setID);
    ZDataSet* set = GetDataSet(setID);
    if (set) {
        // Readers holding the set see the new model at once.
        set->ClearAllData();
        set->ReplaceStorage(dependent, independent);
        set->SetUpdatingData(false);
    } else {
        set = new ZDataSet(setID, 1, mDataGroup, true, IndependentType(mIndependentVariableType), independent,
            dependent, this);
        if (mDataGroup == ZData::DataParameter::DataGroup::Model)
            set->SetName(sModelDataSetDefaultName);
        AddEvaluatedDataSetToList(set);
    }
    mCurrentDataSet = set;
}

void ZCalculationMeasurement::RecomputeDataSet(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    if (!set)
        return;
    // A fresh pair: the old thread's results must not land on the new values.
    ReleaseCalculationProcessingInfo(setID);
    HoldEditsForRecomputation(set);
    set->ClearAllData();
    if (PrepareCalculationDataBundle(set))
        StartComputingDataSet(setID);
}

QVector<ZDataValue> ZCalculationMeasurement::ConstructDataValueVectorIfNecessary(
    const ExperimentUID& setID) const
{
    QVector<ZDataValue> values;
    if (mSingleValueDependencyCount == 0)
        return values;
    values.resize(mDependencies.size());
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (mDependencies.at(j).inputIndex != -2)
            continue;
        // A failed read leaves an empty value, never a stale one.
        ZDataValue value;
        if (GetDataSetValue(mDependencies.at(j).sourceId, DependencyDataSetID(j, setID), value))
            values[j] = value;
    }
    return values;
}

bool ZCalculationMeasurement::GetDataSetValue(
    const ExperimentUID& sourceID, const ExperimentUID& setID, ZDataValue& value) const
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement = repository ? repository->GetDataMeasurement(sourceID) : nullptr;
    ExperimentUID readID = setID;
    // A run reads a trial parameter's value of its trial (unless this
    // calculation gives one value per trial itself).
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (measurement && control
        && ZData::DataSourceType::IsTrialParameterDataSource(measurement->GetDataSourceType())
        && !ZData::DataSourceType::IsTrialParameterDataSource(
            const_cast<ZCalculationMeasurement*>(this)->GetDataSourceType())) {
        const unsigned int run = control->GetCorrespondingRunNumber(setID);
        const unsigned int trial = run != 0 ? control->GetCorrespondingTrialNumberForRunNumber(run) : 0;
        if (trial != 0)
            readID = control->GetTrialID(trial);
    }
    ZData::IDataRead* read = measurement ? measurement->GetData(readID) : nullptr;
    if (!read || read->GetDataSize() == 0)
        return false;
    return read->GetDataAtIndex(0, value) == ZData::DataError::NoError;
}

bool ZCalculationMeasurement::IsTrialParameterDependencyForNonTrialParameterCalculation(int index) const
{
    if (index < 0 || index >= mDependencies.size() || mDependencies.at(index).inputIndex != -2
        || ZData::DataSourceType::IsTrialParameterDataSource(
            const_cast<ZCalculationMeasurement*>(this)->GetDataSourceType()))
        return false;
    ZData::IDataMeasurement* measurement = DependencyMeasurement(index);
    return measurement && ZData::DataSourceType::IsTrialParameterDataSource(measurement->GetDataSourceType());
}

ExperimentUID ZCalculationMeasurement::DependencyDataSetID(int index, const ExperimentUID& setID) const
{
    const ExperimentUID named = mDependencies.at(index).dataSetId;
    if (named != ZData::NullSetID)
        return named;
    if (index < mFixedDependencyDataSetIDs.size() && mFixedDependencyDataSetIDs.at(index) != ZData::NullSetID)
        return mFixedDependencyDataSetIDs.at(index);
    // Matched to user-entered sets: the set the alignment chose.
    if (setID != ZData::NullSetID) {
        const auto entry = mDependencyDataSetIDMap.constFind(setID);
        if (entry != mDependencyDataSetIDMap.cend() && index < entry.value().size()
            && entry.value().at(index) != ZData::NullSetID)
            return entry.value().at(index);
    }
    return setID;
}

QList<ExperimentUID> ZCalculationMeasurement::GetDependencyDataSetIDs(const ExperimentUID& setID) const
{
    QList<ExperimentUID> ids;
    for (int j = 0; j < mDependencies.size(); ++j)
        ids.append(DependencyDataSetID(j, setID));
    return ids;
}

ExperimentUID ZCalculationMeasurement::GetUnassociatedDataSetID()
{
    for (ZDataSet* set : qAsConst(mDataSets)) {
        if (set->GetDataGroup() == ZData::DataParameter::DataGroup::MixedDataCalculation)
            return set->GetDataSetID();
    }
    for (int i = mDeletedDataSets.size() - 1; i >= 0; --i) {
        if (mDeletedDataSets.at(i)->GetDataGroup() == ZData::DataParameter::DataGroup::MixedDataCalculation)
            return mDeletedDataSets.at(i)->GetDataSetID();
    }
    return ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
}

void ZCalculationMeasurement::IdentifyOldDataSetsToCompute(QList<DataSetInfo>& sets)
{
    mDependencyDataSetIDMap.clear();
    mCorrespondingUEDDataSetIDs.clear();
    if (!mExpression || mDependencies.isEmpty())
        return;
    // A named data set that does not exist leaves the calculation without data sets.
    for (int j = 0; j < mDependencies.size(); ++j) {
        const ExperimentUID named = mDependencies.at(j).dataSetId;
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        if (named != ZData::NullSetID && (!measurement || !measurement->GetDataInfo(named)))
            return;
    }
    bool allFixed = true;
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (DependencyDataSetID(j, ZData::NullSetID) == ZData::NullSetID)
            allFixed = false;
    }
    if (allFixed) {
        sets.append({ GetUnassociatedDataSetID(), ZData::DataParameter::DataGroup::MixedDataCalculation, 1 });
        return;
    }
    const int master = mMasterDependencyIndex < 0 ? 0 : mMasterDependencyIndex;
    if (mAlignsNonRunTrackedUserData) {
        ConstructDataSetInfoAndDependencyDataSetIDMapForNRTUED(master, sets);
        return;
    }
    if (mDataSetsTrackRuns && mRunAlignsNonRunTrackedUserData) {
        ConstructDataSetInfoAndDependencyDataSetIDMapForRunsAndNRTUED(master, sets);
        return;
    }
    ZData::IDataMeasurement* leader = DependencyMeasurement(master);
    if (!leader)
        return;
    QList<ExperimentUID> ids;
    // Runs: only the runs every run-following dependency has.
    if (mDataSetsTrackRuns)
        ids = FindCommonRuns(master);
    else
        leader->GetDataSetIDList(ids, GetPreferredDependencyDataSetFilter(leader));
    for (const ExperimentUID& id : qAsConst(ids)) {
        ZData::IDataInfo* info = leader->GetDataInfo(id);
        if (!info || ZCalculationMeasurementNs::IsCrossRunGroup(info->GetDataGroup()))
            continue;
        sets.append({ id, DataGroup(info->GetDataGroup()), info->GetDataGroupNumber() });
    }
}

// ---- Data sets ----

IDataStorage* ZCalculationMeasurement::NewBufferStorage(ZData::BufferStorageType::Enum type)
{
    return ZDataStorageFactory::CreateBufferDataStorage(type, 0, 1e-9, true, false);
}

void ZCalculationMeasurement::PrepareDataSetsForComputation(const QList<DataSetInfo>& sets, bool keepEdited)
{
    // Computed data sets that are no longer wanted go, recoverably (their
    // edits go with them); snapshot and prediction sets stay, and so do
    // edited sets when keepEdited.
    QList<ExperimentUID> unwanted;
    QList<DataSetInfo> held;
    GetDataSetInfoList(held);
    for (const DataSetInfo& heldInfo : qAsConst(held)) {
        const ExperimentUID id = heldInfo.id;
        bool wanted = false;
        for (const DataSetInfo& info : sets)
            wanted = wanted || info.id == id;
        const int status = GetDataSetStatus(id);
        if (!wanted && (status == Computed || (status == Edited && !keepEdited)))
            unwanted.append(id);
    }
    for (int i = unwanted.size() - 1; i >= 0; --i) {
        ReleaseCalculationProcessingInfo(unwanted.at(i));
        if (ZDataSet* set = GetDataSet(unwanted.at(i)))
            set->ClearAllData();
        DeleteEvaluatedDataSetFromList(unwanted.at(i), true);
    }
    for (const DataSetInfo& info : sets) {
        const int status = GetDataSetStatus(info.id);
        if (status == Snapshot || status == Prediction || (status == Edited && keepEdited)
            || mCalculationProcessingInfo.find(info.id) != mCalculationProcessingInfo.end())
            continue;
        ZDataSet* set = RestoreOrCreateDataSet(info);
        if (!set || !PrepareCalculationDataBundle(set))
            continue;
        StartComputingDataSet(info.id);
    }
    if (mDataSets.isEmpty())
        mCurrentDataSet = nullptr;
}

ZData::DataSetFilter::Enum ZCalculationMeasurement::GetPreferredDependencyDataSetFilter(
    ZData::IDataMeasurement*) const
{
    return ZData::DataSetFilter::AllButAuto;
}

void ZCalculationMeasurement::GetDataSetInfoList(QList<DataSetInfo>& sets)
{
    sets.clear();
    for (ZDataSet* set : qAsConst(mDataSets))
        sets.append({ set->GetDataSetID(), DataGroup(set->GetDataGroup()), set->GetDataGroupNumber() });
}

void ZCalculationMeasurement::NameDataSet(ZDataSet* set, const DataSetInfo& info)
{
    if (info.group == ZData::DataParameter::DataGroup::Run)
        return;
    ZData::IDataMeasurement* leader = DependencyMeasurement(mMasterDependencyIndex);
    // Matched set by set: the name of the master's set it is computed from.
    ZData::IDataInfo* source
        = leader ? leader->GetDataInfo(DependencyDataSetID(mMasterDependencyIndex, info.id)) : nullptr;
    if (!source && leader)
        source = leader->GetDataInfo(info.group, info.number);
    set->SetName(source ? source->GetName() : sSetDataSetDefaultName);
}

ZDataSet* ZCalculationMeasurement::RestoreOrCreateDataSet(const DataSetInfo& info)
{
    if (!GetDataSet(info.id) && GetDeletedDataInfo(info.id))
        RecoverEvaluatedDataSet(info.id);
    if (ZDataSet* existing = GetDataSet(info.id)) {
        // Its edits are replayed once it holds its new values.
        HoldEditsForRecomputation(existing);
        existing->ClearAllData();
        if (!IsHoldingEdits(info.id))
            mDataSetStatus.remove(info.id);
        // A data set of another measurement is written into, not followed.
        if (mDataSets.value(info.id) == existing) {
            RestoreDataSetEvents(existing);
            mCurrentDataSet = existing;
        }
        return existing;
    }
    IDataStorage* dependent = NewBufferStorage(GetBufferStorageType());
    IDataStorage* independent = mIndependentVariableType == 2 ? ZDataStorageFactory::CreateIndexDataStorage()
                                                              : NewBufferStorage(GetBufferStorageType());
    if (!dependent || !independent) {
        delete dependent;
        delete independent;
        qCWarning(lcDataRepository) << "Calculation" << mLongName << ": no storage for a data set";
        return nullptr;
    }
    auto* set = new ZDataSet(info.id, info.number, info.group, true,
        IndependentType(mIndependentVariableType), independent, dependent, this);
    NameDataSet(set, info);
    AddEvaluatedDataSetToList(set);
    mCurrentDataSet = set;
    return set;
}

bool ZCalculationMeasurement::PrepareCalculationDataBundle(ZDataSet* set)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || !mExpression)
        return false;
    const ExperimentUID id = set->GetDataSetID();
    ReleaseCalculationProcessingInfo(id);
    ZData::IDataBundlenD* bundle = repository->CreateDataBundlenD(this);
    if (!bundle)
        return false;
    // The time input added by the measurement reads the times of the
    // master's data set; the time measurement must hold them.
    const ZDataToken time = repository->GetTimeDataToken();
    ZData::IDataMeasurement* timeMeasurement
        = time.GetDataSourceID().isNull() ? nullptr : repository->GetDataMeasurement(time.GetDataSourceID());
    const int master = qBound(0, mMasterDependencyIndex, mDependencies.size() - 1);
    const ExperimentUID masterSet = mDependencies.isEmpty() ? id : DependencyDataSetID(master, id);
    const bool addTime = mIndependentInputIndex >= 0 && mIndependentDependencyIndex == mDependencies.size()
        && timeMeasurement && timeMeasurement->GetDataInfo(masterSet);
    // Inputs over time are aligned by time, unless the expression runs on a timer.
    const bool byTime = !mExpressionTimerMode && mAlignmentMode == ZData::ZAlignmentMode::Time_Interpolated
        && (addTime || mIndependentDependencyIndex != mDependencies.size());
    bundle->SetAlignmentMode(
        byTime ? ZData::ZAlignmentMode::Time_Interpolated : ZData::ZAlignmentMode::Index);
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (mDependencies.at(j).inputIndex == -2)
            continue;
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        const ZDataToken token = measurement
            ? ZDataToken(measurement->GetDataSourceEUID(), DependencyDataSetID(j, id),
                measurement->GetDataSourceType(), measurement->GetDefaultUnit())
            : ZDataToken(mDependencies.at(j).sourceId, DependencyDataSetID(j, id),
                ZData::DataSourceType::Enum(0), ZData::UnitType::NoUnit);
        // Each input stays on its data set; it must not move to a newer run.
        const int input = bundle->AddDataInput(token);
        if (input >= 0)
            bundle->LockInputDataSetTracking(unsigned(input));
    }
    if (addTime) {
        const int input = bundle->AddDataInput(
            ZDataToken(time.GetDataSourceID(), masterSet, time.GetDataSourceType(), time.GetUnitType()));
        if (input >= 0) {
            bundle->ChangeInputDataConnection(unsigned(input), masterSet);
            bundle->LockInputDataSetTracking(unsigned(input));
            if (input != mIndependentInputIndex) {
                // The expression reads time where the bundle put it.
                mExpression->ClearIndependentDataDependency(
                    mIndependentDependencyIndex, mIndependentSourceID, unsigned(mIndependentInputIndex));
                mIndependentInputIndex = input;
                mExpression->IndependentDataDependencyIdentified(
                    mIndependentDependencyIndex, mIndependentSourceID, unsigned(mIndependentInputIndex));
            }
        }
    }
    bundle->BundleDataChangedEvent.AddDelegate(
        ZCalculationMeasurementNs::BundleHandler(this, &ZCalculationMeasurement::OnBundleDataChanged));
    bundle->BaseUnitChangedEvent.AddDelegate(
        ZCalculationMeasurementNs::UnitHandler(this, &ZCalculationMeasurement::OnInputBaseUnitChanged));
    ProcessingInfo& info = mCalculationProcessingInfo[id];
    info.bundle = bundle;
    info.immediate = ShouldProcessImmediately(id);
    info.thread = std::make_unique<ZCalculationThread>(mLongName, info.immediate, this);
    return true;
}

void ZCalculationMeasurement::StartComputingDataSet(const ExperimentUID& setID)
{
    auto found = mCalculationProcessingInfo.find(setID);
    if (found == mCalculationProcessingInfo.end() || !found->second.bundle)
        return;
    // Only single values: the one value of the set.
    if (found->second.bundle->GetNumberOfInputs() == 0) {
        if (mSingleValueDependencyCount > 0)
            HandleDataSetDataChanged(setID, ZData::DataValueChangeAction::Modified, 0, 0, false);
        return;
    }
    // Every row that may be computable now; rows the bundle aligns later are
    // reported to OnBundleDataChanged. Interleaved times can align more rows
    // than the longest input has; rows not aligned yet end the order early.
    ZData::IDataBundlenD* bundle = found->second.bundle;
    const unsigned int size = qMax(bundle->GetAlignedDataSize(), bundle->GetMaxDataSizeOfAllInputs(false));
    if (size == 0)
        return;
    HandleDataSetDataChanged(setID, ZData::DataValueChangeAction::Appended, 0, size - 1, false);
}

void ZCalculationMeasurement::OnBundleDataChanged(
    ZData::IDataBundle& bundle, ZData::ZBundleDataChangedEventArgs& args)
{
    if (GetTearDownBegun() || args.mFlag)
        return;
    ExperimentUID setID;
    bool found = false;
    for (const auto& entry : mCalculationProcessingInfo) {
        if (static_cast<ZData::IDataBundle*>(entry.second.bundle) == &bundle) {
            setID = entry.first;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Undefined;
    switch (args.mBundleAction) {
    case ZData::BundleDataChangeAction::MeasurementDataChanged:
        action = args.mValueAction;
        break;
    case ZData::BundleDataChangeAction::UserRequested:
        action = ZData::DataValueChangeAction::Appended;
        break;
    case ZData::BundleDataChangeAction::UnitChanged:
        action = ZData::DataValueChangeAction::Modified;
        break;
    case ZData::BundleDataChangeAction::InputAddedRemoved:
    case ZData::BundleDataChangeAction::InputChangedDataConnection:
    case ZData::BundleDataChangeAction::AlignmentModeChanged:
    case ZData::BundleDataChangeAction::AdapterChanged:
    case ZData::BundleDataChangeAction::FrameModeChanged:
    case ZData::BundleDataChangeAction::BundleOpened:
        // The bundle aligned its rows anew (a fresh bundle aligns after its
        // inputs were connected, while the first order may already have been
        // evaluated against no aligned rows): the rows it reports are
        // computed as they come, or nothing would ever compute them.
        action = args.mRowChange == ZData::DataValueChangeAction::FrameComplete
            ? ZData::DataValueChangeAction::Appended
            : args.mRowChange;
        break;
    default:
        return;
    }
    HandleDataSetDataChanged(setID, action, args.mFirstRow, args.mLastRow, false);
}

void ZCalculationMeasurement::OnInputBaseUnitChanged(
    ZData::IDataBundle& bundle, ZData::ZInputUnitChangedEventArgs& args)
{
    if (!mExpression || GetTearDownBegun())
        return;
    const int input = int(args.mInputIndex);
    for (int j = 0; j < mDependencies.size(); ++j) {
        ZExpressionDataDependencyInfo& dependency = mDependencies[j];
        if (dependency.inputIndex != input)
            continue;
        ZData::IDataInfo* info = bundle.GetInputDataInfo(args.mInputIndex);
        if (info && info->GetDataToken().GetDataSourceID() != dependency.sourceId)
            return;
        // Only a unit of the same category (bits 8 to 15) is followed.
        if (((unsigned(dependency.unit) >> 8) & 0xFFu) != ((unsigned(args.mPreviousUnit) >> 8) & 0xFFu))
            return;
        mExpression->OnDataDependencyBaseUnitChanged(unsigned(j), dependency.sourceId, args.mPreviousUnit,
            ZData::UnitType::Enum(dependency.unit), args.mNewUnit);
        dependency.unit = int32_t(args.mNewUnit);
        return;
    }
}

void ZCalculationMeasurement::SetCustomUnit(const QString& text, bool flag)
{
    const bool suspend = mExpression && BaseUnitChangedEvent.HasDelegates();
    ZCalculationMeasurementNs::DependentEvaluationSuspension scope(
        suspend ? mExpression : nullptr, GetDataSourceEUID());
    ZDataMeasurement::SetCustomUnit(text, flag);
}

void ZCalculationMeasurement::SetGenericTypeAndBaseUnit(
    ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit, bool alsoDefault, bool flag)
{
    const bool suspend = mExpression && BaseUnitChangedEvent.HasDelegates();
    ZCalculationMeasurementNs::DependentEvaluationSuspension scope(
        suspend ? mExpression : nullptr, GetDataSourceEUID());
    ZDataMeasurement::SetGenericTypeAndBaseUnit(type, unit, alsoDefault, flag);
}

void ZCalculationMeasurement::SetGenericTypeAndCustomUnit(
    ZData::GenericMeasurementType::Enum type, const QString& text, bool flag)
{
    const bool suspend = mExpression && BaseUnitChangedEvent.HasDelegates();
    ZCalculationMeasurementNs::DependentEvaluationSuspension scope(
        suspend ? mExpression : nullptr, GetDataSourceEUID());
    ZDataMeasurement::SetGenericTypeAndCustomUnit(type, text, flag);
}

void ZCalculationMeasurement::HandleDataSetDataChanged(const ExperimentUID& setID,
    ZData::DataValueChangeAction::Enum action, unsigned int first, unsigned int last, bool realigning)
{
    ZDataSet* set = GetDataSet(setID);
    auto found = mCalculationProcessingInfo.find(setID);
    if (!set || !mExpression || found == mCalculationProcessingInfo.end() || !found->second.bundle
        || !found->second.thread)
        return;
    ZCalculationThread& thread = *found->second.thread;
    const bool removal = action == ZData::DataValueChangeAction::Deleted
        || action == ZData::DataValueChangeAction::Attribute_Preview;
    thread.StartWorkerThread(mExpression, found->second.bundle,
        removal ? QVector<ZDataValue>() : ConstructDataValueVectorIfNecessary(setID), set);
    // New manual-sampling targets: the preview rows of the set being
    // recorded belong to the old targets and go first.
    if (mManualSamplingTargetsChanged) {
        mManualSamplingTargetsChanged = false;
        ZDataSet* collecting = mCurrentDataSet;
        const auto entry = collecting ? mCalculationProcessingInfo.find(collecting->GetDataSetID())
                                      : mCalculationProcessingInfo.end();
        if (!realigning && entry != mCalculationProcessingInfo.end() && entry->second.thread
            && (collecting->IsCollectingData() || collecting->IsUpdatingData())) {
            const unsigned int kept = collecting->GetNonPreviewDataSize();
            if (entry->second.thread.get() != &thread)
                entry->second.thread->StartWorkerThread(
                    mExpression, entry->second.bundle, QVector<ZDataValue>(), collecting);
            entry->second.thread->OnNewWorkOrder(ZData::DataValueChangeAction::Deleted, kept,
                kept + sPreviewWindowSize - 1, false, mExpressionTimerMode);
        }
    }
    // Lossy expressions (smoothing, derivatives) depend on every earlier point.
    bool lossy = false;
    unsigned long leading = 0;
    unsigned long trailing = 0;
    if (mExpression->IsLossyCalculation(lossy, leading, trailing) && lossy)
        first = 0;
    unsigned long span = 0;
    if (!mExpression->UsesSpanOfData(span))
        span = 0;
    const unsigned int size = set->GetDataSize();
    // New data that changes earlier results (a running total, say): the
    // whole set is computed again.
    unsigned int from = first;
    if (!removal && mExpression->LosslessCalculationRequiresRecalculationFromIndex(setID, first, from)) {
        first = 0;
        if (size > 0)
            last = qMax(last, size - 1);
    }
    const unsigned int lastIndex = size == 0 ? 0 : size - 1;
    // Appended results must join the data set's end: rows the bundle
    // reported while they could not be computed yet (an input was still
    // shorter) are computed with the new ones.
    if (action == ZData::DataValueChangeAction::Appended && first > size)
        first = size;
    ZCalculationWorkPlan::SendChange(
        thread, action, first, last, span, lastIndex, realigning, mExpressionTimerMode);
}

void ZCalculationMeasurement::ReleaseCalculationProcessingInfo(const ExperimentUID& setID)
{
    auto found = mCalculationProcessingInfo.find(setID);
    if (found == mCalculationProcessingInfo.end())
        return;
    // The thread reads the bundle: it ends before the bundle goes.
    if (found->second.thread)
        found->second.thread->StopWorkerThread(true);
    found->second.thread.reset();
    ZData::IDataBundlenD* bundle = found->second.bundle;
    mCalculationProcessingInfo.erase(found);
    if (bundle) {
        bundle->BundleDataChangedEvent.RemoveDelegate(
            ZCalculationMeasurementNs::BundleHandler(this, &ZCalculationMeasurement::OnBundleDataChanged));
        bundle->BaseUnitChangedEvent.RemoveDelegate(
            ZCalculationMeasurementNs::UnitHandler(this, &ZCalculationMeasurement::OnInputBaseUnitChanged));
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ReleaseBundleInterface(bundle);
    }
}

void ZCalculationMeasurement::ReleaseAllCalculationProcessingInfo()
{
    while (!mCalculationProcessingInfo.empty())
        ReleaseCalculationProcessingInfo(mCalculationProcessingInfo.begin()->first);
}

bool ZCalculationMeasurement::IsCalculationIdle() const
{
    for (const auto& entry : mCalculationProcessingInfo) {
        if (entry.second.thread && entry.second.thread->GetCalcInProgress())
            return false;
    }
    return true;
}

ZCalculationThread* ZCalculationMeasurement::GetCalculationThread(const ExperimentUID& setID) const
{
    auto found = mCalculationProcessingInfo.find(setID);
    return found == mCalculationProcessingInfo.end() ? nullptr : found->second.thread.get();
}

void ZCalculationMeasurement::ResumeCollectingData(const ExperimentUID&, ZData::RecordingMode::Enum) { }

void ZCalculationMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    if (!DataSetsTrackRuns())
        return;
    ZDataMeasurement::StartCollectingData(runID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    ZData::IRepository* repository = ZData::Repository();
    if (repository && !mFollowsManualSampling) {
        repository->ManualSamplingTargetsChanged.AddDelegate(ZCalculationMeasurementNs::TargetsHandler(
            this, &ZCalculationMeasurement::OnManualSamplingTargetsChanged));
        mFollowsManualSampling = true;
    }
    if (!mExpression || GetTearDownBegun())
        return;
    RealignWithDependencies();
    ZDataSet* set = GetDataSet(runID);
    if (!set)
        return;
    mCurrentDataSet = set;
    // Readers wait for a set being filled.
    if (live)
        set->SetCollectingData(true);
    else
        set->SetUpdatingData(true);
    if (ShouldProcessImmediately(runID) && !IsProcessedImmediately(runID))
        RecomputeDataSet(runID);
}

void ZCalculationMeasurement::StopCollectingData(double stopTime)
{
    if (!DataSetsTrackRuns())
        return;
    if (mFollowsManualSampling) {
        if (ZData::IRepository* repository = ZData::Repository())
            repository->ManualSamplingTargetsChanged.RemoveDelegate(ZCalculationMeasurementNs::TargetsHandler(
                this, &ZCalculationMeasurement::OnManualSamplingTargetsChanged));
        mFollowsManualSampling = false;
    }
    mManualSamplingTargetsChanged = false;
    if (mCurrentDataSet) {
        mCurrentDataSet->SetCollectingData(false);
        mCurrentDataSet->StopDoubleBuffering();
        // Later changes of the run are computed on a calculation thread again.
        ZDataSet* set = mCurrentDataSet;
        ZDataMeasurement::StopCollectingData(stopTime);
        if (IsProcessedImmediately(set->GetDataSetID())) {
            ReleaseCalculationProcessingInfo(set->GetDataSetID());
            if (PrepareCalculationDataBundle(set))
                StartComputingDataSet(set->GetDataSetID());
        }
        return;
    }
    ZDataMeasurement::StopCollectingData(stopTime);
}

void ZCalculationMeasurement::OnManualSamplingTargetsChanged(
    ZData::IRepository&, const ZData::ManualSamplingTargetsChangedEventArgs&)
{
    mManualSamplingTargetsChanged = true;
}

bool ZCalculationMeasurement::ShouldProcessImmediately(const ExperimentUID& setID)
{
    return mCalculationReferenceCount > 0 && DataSetsTrackRuns() && mCurrentDataSet
        && mCurrentDataSet->GetDataSetID() == setID && mCurrentDataSet->IsCollectingData();
}

bool ZCalculationMeasurement::IsProcessedImmediately(const ExperimentUID& setID) const
{
    const auto found = mCalculationProcessingInfo.find(setID);
    return found != mCalculationProcessingInfo.end() && found->second.immediate;
}
void ZCalculationMeasurement::RecoverDataSet(const ExperimentUID&) { }

void ZCalculationMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum)
{
    ReleaseCalculationProcessingInfo(setID);
    if (ZDataSet* set = GetDataSet(setID))
        set->ClearAllData();
    mDataSetStatus.remove(setID);
    if (!keep && mRestoreRecord)
        mRestoreRecord->edits.erase(setID);
    DeleteEvaluatedDataSetFromList(setID, keep);
    if (mCurrentDataSet && !mDataSets.contains(mCurrentDataSet->GetDataSetID()))
        mCurrentDataSet = nullptr;
}

ExperimentUID ZCalculationMeasurement::AddSpecialDataSet(DataGroup group, unsigned int number,
    const ExperimentUID& setID, const QString& name, ZData::IndependentVariableType::Enum type, bool readOnly,
    IDataStorage* independent, IDataStorage* dependent, double zeroOffset)
{
    const ExperimentUID id = ZDataMeasurement::AddSpecialDataSet(
        group, number, setID, name, type, readOnly, independent, dependent, zeroOffset);
    if (!id.isNull() && ZData::DataParameter::DataGroup::IsSnapshotData(group))
        mDataSetStatus.insert(id, Snapshot);
    return id;
}

ZDataSet* ZCalculationMeasurement::CreatePredictionDataSet(
    ExperimentUID& setID, const QString& pattern, unsigned int number, IndependentType type)
{
    ZDataSet* set = ZDataMeasurement::CreatePredictionDataSet(setID, pattern, number, type);
    if (set && !setID.isNull())
        mDataSetStatus.insert(setID, Prediction);
    return set;
}

void ZCalculationMeasurement::RemoveAllDataSets(bool keep)
{
    ReleaseAllCalculationProcessingInfo();
    // Every group: single sets and matched sets are not runs.
    const QList<ExperimentUID> ids = mDataSets.keys();
    for (int i = ids.size() - 1; i >= 0; --i) {
        if (!keep)
            mDataSetStatus.remove(ids.at(i));
        DeleteEvaluatedDataSetFromList(ids.at(i), keep);
    }
    if (!keep)
        mRestoreRecord.reset();
    mCurrentDataSet = nullptr;
}

void ZCalculationMeasurement::SetTearDownBegun()
{
    ZDataSource::SetTearDownBegun();
    AbortExpressionEvaluation();
}

// ---- What this kind is ----

ZData::DataSourceType::Enum ZCalculationMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::Calculation;
}
int ZCalculationMeasurement::GetDataSourceCategory()
{
    return 1;
}
ZData::DataType::Enum ZCalculationMeasurement::GetDataType()
{
    return ZData::DataType::Numbers;
}
bool ZCalculationMeasurement::IsCalculated()
{
    return true;
}
bool ZCalculationMeasurement::IsUserCreated()
{
    return false;
}
bool ZCalculationMeasurement::SupportsDataSets()
{
    return true;
}
bool ZCalculationMeasurement::SupportsRuns()
{
    return true;
}
bool ZCalculationMeasurement::IsDiscreteData()
{
    return true;
}
double ZCalculationMeasurement::GetResolution()
{
    return ZData::MaxMeasurementResolution;
}
bool ZCalculationMeasurement::IsTimerBased(bool& timerBased)
{
    timerBased = mExpressionTimerMode;
    return mExpressionTimerMode;
}
bool ZCalculationMeasurement::ExpectsOneValuePerDataSet()
{
    return mExpression && mExpression->IsSingleValuePerDataSetCalculation();
}
bool ZCalculationMeasurement::DataSetsTrackRuns()
{
    return mDataSetsTrackRuns && !mDependencies.isEmpty();
}
ZCalculationMeasurement::IndependentType ZCalculationMeasurement::GetIndependentVariableType()
{
    return mExpressionTimerMode ? IndependentType(2) : IndependentType(mIndependentVariableType);
}
bool ZCalculationMeasurement::CanSetCustomUnit()
{
    return true;
}
bool ZCalculationMeasurement::CanChangeGenericType()
{
    return true;
}
bool ZCalculationMeasurement::CanChangeBaseUnit()
{
    return true;
}
QString ZCalculationMeasurement::GetDataSourceNameQualifier()
{
    return QString();
}
bool ZCalculationMeasurement::GetShowDataSourceNameQualifier()
{
    return false;
}
void ZCalculationMeasurement::SetShowDataSourceNameQualifier(bool) { }
void ZCalculationMeasurement::ResetDefaults() { }
ZData::BufferStorageType::Enum ZCalculationMeasurement::GetBufferStorageType()
{
    return ZData::BufferStorageType::Numeric;
}

// ---- Saving ----

void ZCalculationMeasurement::Save(QDomElement& element)
{
    using namespace ZCalculationMeasurementNs;
    ZDataSource::Save(element);
    element.setAttribute(kDataGroup, qlonglong(GetDefaultDataGroup()));
    element.setAttribute(kIndVarType, mIndependentVariableType);
    QDomDocument document = element.ownerDocument();
    for (ZDataSet* set : qAsConst(mDataSets)) {
        if (!set->IsSaved())
            continue;
        const int status = GetDataSetStatus(set->GetDataSetID());
        if (status == Prediction)
            continue;
        if (status == Snapshot) {
            QDomElement whole = document.createElement(kDataSet);
            element.appendChild(whole);
            set->Save(whole);
            whole.setAttribute(kCalcDataType, int(Snapshot));
            continue;
        }
        QDomElement attributes = document.createElement(kDataSetAttributes);
        element.appendChild(attributes);
        set->SaveAttributes(attributes);
        // The user's edits, also those still waiting to be replayed.
        ZDataSetTransactionRecord* held = HeldEdits(set->GetDataSetID());
        if (status == Edited || held) {
            QDomElement transactions = document.createElement(kDataSetTransactions);
            attributes.appendChild(transactions);
            if (held)
                set->SaveTransactions(transactions, *held);
            else
                set->SaveTransactions(transactions);
        }
    }
}

void ZCalculationMeasurement::Open(QDomElement& element)
{
    using namespace ZCalculationMeasurementNs;
    ZDataSource::Open(element);
    mDataGroup = DataGroup(element.attribute(kDataGroup).toInt(nullptr, 10));
    bool ok = false;
    const int type = element.attribute(kIndVarType).toInt(&ok, 10);
    mIndependentVariableType = ok && (type == 1 || type == 2) ? type : 2;
    ReleaseAllCalculationProcessingInfo();
    ReleaseDataSetEvents();
    ClearDataSetList();
    mDataSetStatus.clear();
    mNonEvaluatedDataSetStack.clear();
    mRestoreRecord.reset();

    // Computed sets come back empty under their identifiers and names; the
    // expression, attached again by the calculator, fills them.
    for (QDomElement child = element.firstChildElement(kDataSetAttributes); !child.isNull();
         child = child.nextSiblingElement(kDataSetAttributes)) {
        IDataStorage* independent = NewBufferStorage(GetBufferStorageType());
        IDataStorage* dependent = NewBufferStorage(GetBufferStorageType());
        if (!independent || !dependent) {
            delete independent;
            delete dependent;
            continue;
        }
        auto* set = new ZDataSet(
            ZData::NullSetID, 0, mDataGroup, true, IndependentType(2), independent, dependent, this);
        set->OpenAttributes(child);
        // A set without a readable identifier could be neither matched nor saved again.
        if (set->GetDataSetID().isNull() || GetDataSet(set->GetDataSetID())) {
            qCWarning(lcDataRepository)
                << "Calculation" << mLongName << ": a saved data set without a usable identifier is left out";
            delete set;
            continue;
        }
        // Saved edits are replayed once the values are computed again.
        QDomElement transactions = child.firstChildElement(kDataSetTransactions);
        if (!transactions.isNull())
            set->OpenTransactions(transactions);
        AddEvaluatedDataSetToList(set);
        if (set->HasTransaction()) {
            mDataSetStatus.insert(set->GetDataSetID(), Edited);
            HoldEditsForRecomputation(set);
        }
    }
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        auto* set = new ZDataSet(this);
        set->Open(child);
        if (set->GetDataSetID().isNull() || GetDataSet(set->GetDataSetID())) {
            delete set;
            continue;
        }
        mDataSetStatus.insert(
            set->GetDataSetID(), child.attribute(kCalcDataType, QStringLiteral("1")).toInt());
        AddEvaluatedDataSetToList(set);
    }
}

// ---- Edited data sets ----

void ZCalculationMeasurement::AddEvaluatedDataSetToList(ZDataSet* set)
{
    AddDataSetToList(set);
    RestoreDataSetEvents(set);
}

void ZCalculationMeasurement::RecoverEvaluatedDataSet(const ExperimentUID& setID)
{
    RecoverDeletedDataSet(setID);
    if (ZDataSet* set = GetDataSet(setID))
        RestoreDataSetEvents(set);
}

void ZCalculationMeasurement::DeleteEvaluatedDataSetFromList(const ExperimentUID& setID, bool keep)
{
    if (ZDataSet* set = GetDataSet(setID))
        set->DataSetValuesChanged.RemoveDelegate(ZCalculationMeasurementNs::EditHandler(this));
    DeleteDataSetFromList(setID, keep);
}

void ZCalculationMeasurement::RestoreDataSetEvents(ZDataSet* set)
{
    // A second subscription of the same handler is ignored by the event.
    if (set)
        set->DataSetValuesChanged.AddDelegate(ZCalculationMeasurementNs::EditHandler(this));
}

void ZCalculationMeasurement::ReleaseDataSetEvents()
{
    for (ZDataSet* set : qAsConst(mDataSets))
        set->DataSetValuesChanged.RemoveDelegate(ZCalculationMeasurementNs::EditHandler(this));
    for (ZDataSet* set : qAsConst(mDeletedDataSets))
        set->DataSetValuesChanged.RemoveDelegate(ZCalculationMeasurementNs::EditHandler(this));
}

bool ZCalculationMeasurement::IsDataSetEvaluated(const ExperimentUID& setID, bool otherwise) const
{
    const auto found = mDataSetStatus.constFind(setID);
    return found == mDataSetStatus.constEnd() ? otherwise : found.value() == Computed;
}

void ZCalculationMeasurement::OnDataValuesHaveChanged(ZDataSet& set, ZData::ZDataChangedEventArgs&)
{
    const ExperimentUID id = set.GetDataSetID();
    const int status = GetDataSetStatus(id);
    if (status == Snapshot || status == Prediction)
        return;
    const bool edited = set.HasTransaction()
        && (set.HasExcludedData() || set.HasDeletedData() || set.HasOffsetTransaction());
    if (edited)
        mDataSetStatus.insert(id, Edited);
    else if (!IsHoldingEdits(id))
        mDataSetStatus.remove(id);
}

bool ZCalculationMeasurement::RemoveNonEvaluatedDataSets(bool keep)
{
    auto record = std::make_unique<NonEvaluatedDataSetRecord>();
    bool removed = false;
    const QList<ZDataSet*> sets = mDataSets.values();
    for (ZDataSet* set : sets) {
        const ExperimentUID id = set->GetDataSetID();
        const int status = GetDataSetStatus(id);
        if (status == Snapshot) {
            DeleteEvaluatedDataSetFromList(id, keep);
            removed = true;
            if (keep)
                record->snapshots.append(id);
            else
                mDataSetStatus.remove(id);
        } else if (status == Edited && keep && set->HasTransaction()) {
            auto held = std::make_unique<ZDataSetTransactionRecord>();
            set->AcquireDataSetTransactionRecord(*held);
            record->edits[id] = std::move(held);
        }
    }
    // Edits still waiting from an earlier recomputation are not dropped:
    // they were made first and are replayed first.
    if (mRestoreRecord) {
        ZCalculationMeasurementNs::MergeOlderEdits(record->edits, mRestoreRecord->edits);
        mRestoreRecord.reset();
    }
    mNonEvaluatedDataSetStack.push_back(std::move(record));
    return removed;
}

bool ZCalculationMeasurement::RestoreNonEvaluatedDataSets()
{
    if (mNonEvaluatedDataSetStack.empty())
        return false;
    std::unique_ptr<NonEvaluatedDataSetRecord> record = std::move(mNonEvaluatedDataSetStack.back());
    mNonEvaluatedDataSetStack.pop_back();
    const bool any = record && (!record->snapshots.isEmpty() || !record->edits.empty());
    if (!record)
        return false;
    for (const ExperimentUID& id : qAsConst(record->snapshots))
        RecoverEvaluatedDataSet(id);
    record->snapshots.clear();
    if (mRestoreRecord)
        ZCalculationMeasurementNs::MergeOlderEdits(mRestoreRecord->edits, record->edits);
    else
        mRestoreRecord = std::move(record);
    if (mNonEvaluatedDataSetStack.empty())
        ApplyHeldEditsOfIdleDataSets();
    return any;
}

void ZCalculationMeasurement::HoldEditsForRecomputation(ZDataSet* set)
{
    if (!set || !set->HasTransaction())
        return;
    ZCalculationMeasurementNs::HeldEditMap fresh;
    auto held = std::make_unique<ZDataSetTransactionRecord>();
    set->AcquireDataSetTransactionRecord(*held);
    fresh[set->GetDataSetID()] = std::move(held);
    if (!mRestoreRecord)
        mRestoreRecord = std::make_unique<NonEvaluatedDataSetRecord>();
    ZCalculationMeasurementNs::MergeOlderEdits(fresh, mRestoreRecord->edits);
    mRestoreRecord->edits = std::move(fresh);
    mDataSetStatus.insert(set->GetDataSetID(), Edited);
}

ZDataSetTransactionRecord* ZCalculationMeasurement::HeldEdits(const ExperimentUID& setID) const
{
    if (!mRestoreRecord)
        return nullptr;
    const auto found = mRestoreRecord->edits.find(setID);
    return found == mRestoreRecord->edits.end() || !found->second || found->second->IsEmpty()
        ? nullptr
        : found->second.get();
}

bool ZCalculationMeasurement::HasEditsToReapply(const ExperimentUID& setID) const
{
    return HeldEdits(setID) != nullptr;
}

bool ZCalculationMeasurement::IsHoldingEdits(const ExperimentUID& setID) const
{
    if (HeldEdits(setID))
        return true;
    for (const auto& record : mNonEvaluatedDataSetStack) {
        if (record && record->edits.find(setID) != record->edits.end())
            return true;
    }
    return false;
}

bool ZCalculationMeasurement::ApplyHeldEditsIfReady(ZDataSet* set)
{
    ZDataSetTransactionRecord* held = set ? HeldEdits(set->GetDataSetID()) : nullptr;
    if (!held)
        return true;
    const ExperimentUID id = set->GetDataSetID();
    // Replaying deletions moves rows: nothing may land after it. Rows the
    // bundle has still to align would come as further orders.
    auto found = mCalculationProcessingInfo.find(id);
    if (found != mCalculationProcessingInfo.end()
        && ((found->second.thread && found->second.thread->HasPendingWorkOrders())
            || (found->second.bundle && !found->second.bundle->IsAlignmentComplete())))
        return false;
    if (set->GetDataSize() < held->GetRequiredDataSizeToProcess())
        return false;
    std::unique_ptr<ZDataSetTransactionRecord> owned = std::move(mRestoreRecord->edits[id]);
    mRestoreRecord->edits.erase(id);
    if (mRestoreRecord->edits.empty())
        mRestoreRecord.reset();
    // Edits the user made on the new values before the replay follow the held ones.
    if (set->HasTransaction()) {
        ZDataSetTransactionRecord own;
        set->AcquireDataSetTransactionRecord(own);
        ZDataSet::TransactionStack records = owned->TakeTransactionRecord();
        for (auto& record : own.TakeTransactionRecord())
            records.push_back(std::move(record));
        owned->SetTransactionRecord(std::move(records));
    }
    set->ApplyDataSetTransactionRecord(*owned);
    // An offset alone announces no rows: the status is brought in line here.
    ZData::ZDataChangedEventArgs args(0, 0, ZData::DataValueChangeAction::Modified);
    OnDataValuesHaveChanged(*set, args);
    return true;
}

void ZCalculationMeasurement::ApplyHeldEditsOfIdleDataSets()
{
    if (!mRestoreRecord)
        return;
    QList<ExperimentUID> ids;
    for (const auto& entry : mRestoreRecord->edits)
        ids.append(entry.first);
    for (const ExperimentUID& id : qAsConst(ids)) {
        if (ZDataSet* set = GetDataSet(id))
            ApplyHeldEditsIfReady(set);
    }
}
