#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/calculations/ICalculationThreadOwner.h"
#include "datarepository/interfaces/ICalculationMeasurement.h"
#include "datarepository/sources/ZDataAssociationContainer.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

class IDiagramScene;
class ZCalculationThread;
class ZDataAssociation;
class ZDataSetTransactionRecord;
class ZExpressionChangedEventArgs;
struct ZExpressionDataDependencyInfo;

namespace ZData {
class IDataBundlenD;
class IRepository;
class ManualSamplingTargetsChangedEventArgs;
class ZBundleDataChangedEventArgs;
class ZInputUnitChangedEventArgs;
class ZDataChangedEventArgs;
class ZDataSetAddedEventArgs;
class ZDataSetDeletedEventArgs;
class ZDataSetUndeletedEventArgs;
} // namespace ZData

// The data measurement (type 1007) whose values a calculator expression
// computes. The calculator attaches the expression (and keeps it); the
// measurement then reads the expression's dependencies, decides which data
// sets it holds (one per run the dependencies share, or a single set when
// every dependency names its data set) and computes each of them on a
// calculation thread of its own, through an n-input bundle over the
// dependencies' data sets. Changes of the inputs become work orders for the
// changed rows only. Saved are the data sets' attributes, not their values:
// an opened calculation computes them again once its expression is attached,
// under the data sets' saved identifiers and names. A user's edits of a
// computed data set (deleted or excluded points, offsets) are saved with it
// and survive every recomputation: they are taken out before the values are
// computed again and replayed once the new values are complete. Main thread
// only.
class ZCalculationMeasurement : public ZDataMeasurementFace<ZDataMeasurement, ZData::ICalculationMeasurement>,
                                public ICalculationThreadOwner,
                                public ZData::IDataBundleOwner,
                                public ZDataAssociationContainer
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using IndependentType = ZData::IndependentVariableType::Enum;

    // Status of a data set of the calculation.
    enum DataSetStatus { Computed = 0, Edited = 1, Snapshot = 2, Prediction = 3 };

    // The names single and model data sets get when nothing better is known.
    static void SetModelDataSetDefaultName(const QString& name);
    static void SetSetDataSetDefaultName(const QString& name);
    static QString GetModelDataSetDefaultName();
    static QString GetSetDataSetDefaultName();

    explicit ZCalculationMeasurement(const ExperimentUID& id);
    // Stops every computation and lets go of its bundles before the data sets go.
    ~ZCalculationMeasurement() override;

    // ---- The calculation face ----
    void SetCalculationExpression(
        ZCalculationSupport::ICalculationExpression* expression, bool first, bool second) override;
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() const override;
    void NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore) override;
    void NotifyExpressionTextChanged() override;
    void SetRestoringCalculation(bool restoring) override;
    bool GetRestoringCalculation() const override;
    void GetCalculationDependecyTokens(bool recursive, bool sensorsOnly, QList<ZDataToken>& tokens) override;
    void ReevaluateExpression(bool keepDataSetEvents) override;
    void AbortExpressionEvaluation() override;
    void NotifyDepenciesChanged() override;
    int AddCalculationReference() override;
    int RemoveCalculationReference() override;
    // The first calculation bundle draws its inputs and adapter chains.
    void ShowBundleDiagram(IDiagramScene* scene) override;

    // ---- Bundle owner and thread owner ----
    QString GetBundleOwnerDescription() const override;
    bool RequiresZeroOffsetHandling() const override;
    bool CanDoDataSourceReplacement() const override;
    bool OnWorkOrderCompleted(
        ZData::IDataBundlenD* bundle, ZDataSet* set, ZData::ZDataIndex start, ZData::ZDataIndex end) override;

    // Follows the expression's changes: replaced, invalidated, restored or
    // reconfigured expressions are analysed and computed again.
    void OnExpressionChanged(
        ZCalculationSupport::ICalculationExpression& expression, ZExpressionChangedEventArgs& args);
    // A change of a calculation bundle's inputs becomes work orders.
    void OnBundleDataChanged(ZData::IDataBundle& bundle, ZData::ZBundleDataChangedEventArgs& args);
    // A dependency's base unit changed under its bundle input: the expression
    // is told, and the dependency reads the new unit from then on.
    void OnInputBaseUnitChanged(ZData::IDataBundle& bundle, ZData::ZInputUnitChangedEventArgs& args);
    // Unit changes hold back the evaluation of the calculations that depend on this one.
    void SetCustomUnit(const QString& text, bool flag) override;
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit,
        bool alsoDefault, bool flag) override;
    void SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Enum type, const QString& text, bool flag) override;
    // ---- Following the dependencies (one association per dependency) ----
    // A dependency's new data set (a run being recorded) gets its calculated
    // data set once every dependency that follows runs has it; user-entered
    // sets move the calculated sets they are matched to.
    void NotifyDataSetAdded(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args) override;
    // A deleted dependency data set takes the calculated one with it.
    void NotifyDataSetDeleted(ZDataAssociation& association, ZData::ZDataSetDeletedEventArgs& args) override;
    // A dependency data set that comes back brings its calculated set back.
    void NotifyDataSetUndeleted(
        ZDataAssociation& association, ZData::ZDataSetUndeletedEventArgs& args) override;
    // A new run of a named run took its place: the dependency reads it.
    void NotifyDataSetReplaced(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args) override;
    void NotifyDataSetsTrackRunsChanged(
        ZDataAssociation& association, ZData::ZDataSetsTrackRunsChangedEventArgs& args) override;
    void NotifyDataSetSingletonValueChanged(
        ZDataAssociation& association, ZData::ZDataSetSingletonValueChangedEventArgs& args) override;
    // Trials are followed only by parameter calculations.
    void NotifyTrialAdded(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialDeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialUndeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    // A deleted dependency takes every calculated set with it (kept when
    // the deletion is); its return computes them again.
    void NotifyDataSourceDeleted(
        ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataSourceUndeleted(
        ZDataAssociation& association, ZData::ZDataSourceUndeletedEventArgs& args) override;
    // A new value of a single-value dependency recomputes the sets that use it.
    void NotifyDataChanged(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args) override;
    void NotifyBaseUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyDefaultUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyDataSetCleared(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args) override;
    // Frames of a dependency's set frame the calculated set of the same run.
    void NotifyFrameStarted(ZDataAssociation& association, ZDataSet& set) override;
    void NotifyFrameEnded(ZDataAssociation& association, ZDataSet& set) override;

    // New manual-sampling targets: the preview rows of the set being
    // recorded go with the next change of its inputs.
    void OnManualSamplingTargetsChanged(
        ZData::IRepository& repository, const ZData::ManualSamplingTargetsChangedEventArgs& args);

    // A computed data set with deleted or excluded points or an offset
    // becomes Edited; once its edits are undone it is Computed again.
    void OnDataValuesHaveChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args);

    // Recomputes rows first to last of the data set through the bundle on
    // the calling thread; false when there is nothing to compute with.
    bool ModifyDataSetOverRange(
        ZDataSet* set, ZData::IDataBundlenD* bundle, unsigned int first, unsigned int last);

    // ---- Inspection ----
    int GetMasterDependencyIndex() const { return mMasterDependencyIndex; }
    // The bundle input that carries time (-1: none), and the dependency it
    // stands for (the dependency count when the measurement added it).
    int GetIndependentInputIndex() const { return mIndependentInputIndex; }
    int GetIndependentDependencyIndex() const { return mIndependentDependencyIndex; }
    // How the calculation bundles align their inputs.
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const { return mAlignmentMode; }
    bool AlignsNonRunTrackedUserData() const { return mAlignsNonRunTrackedUserData; }
    bool RunAlignsNonRunTrackedUserData() const { return mRunAlignsNonRunTrackedUserData; }
    // The data set of each dependency that feeds the calculated data set.
    QList<ExperimentUID> GetDependencyDataSetIDs(const ExperimentUID& setID) const;
    int GetDataSetStatus(const ExperimentUID& setID) const { return mDataSetStatus.value(setID, Computed); }
    // True while no data set of the calculation has work left.
    bool IsCalculationIdle() const;
    ZCalculationThread* GetCalculationThread(const ExperimentUID& setID) const;
    // True when the data set's orders are computed on the main thread as they come.
    bool IsProcessedImmediately(const ExperimentUID& setID) const;
    // True while edits of the data set wait to be replayed onto its new values.
    bool HasEditsToReapply(const ExperimentUID& setID) const;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override;
    int GetDataSourceCategory() override;
    ZData::DataType::Enum GetDataType() override;
    bool IsCalculated() override;
    bool IsUserCreated() override;
    bool SupportsDataSets() override;
    bool SupportsRuns() override;
    bool IsDiscreteData() override;
    double GetResolution() override;
    bool IsTimerBased(bool& timerBased) override;
    bool ExpectsOneValuePerDataSet() override;
    bool DataSetsTrackRuns() override;
    IndependentType GetIndependentVariableType() override;
    bool CanSetCustomUnit() override;
    bool CanChangeGenericType() override;
    bool CanChangeBaseUnit() override;
    QString GetDataSourceNameQualifier() override;
    bool GetShowDataSourceNameQualifier() override;
    void SetShowDataSourceNameQualifier(bool show) override;
    void ResetDefaults() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override;
    void SetTearDownBegun() override;

    // ---- Data sets ----
    // Computed data sets are recomputed, never recovered or resumed.
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    // A run starts: its calculated set (once every dependency has the run)
    // becomes the collecting set. A calculation another one refers to
    // computes it as the points arrive, so that the other sees them at once.
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void StopCollectingData(double stopTime) override;
    void RecoverDataSet(const ExperimentUID& setID) override;
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;
    ExperimentUID AddSpecialDataSet(DataGroup group, unsigned int number, const ExperimentUID& setID,
        const QString& name, ZData::IndependentVariableType::Enum type, bool readOnly,
        IDataStorage* independent, IDataStorage* dependent, double zeroOffset) override;
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID& setID, const QString& pattern, unsigned int number, IndependentType type) override;
    // Every data set, computed or not (kept recoverable when keep).
    virtual void RemoveAllDataSets(bool keep = false);

    // The data-source attributes, "DataGroup", "MeasurementIndVarType", the
    // attributes of every computed data set ("DataSetAttributes") and whole
    // snapshot sets ("DataSet", "CalcDataType" 2); never computed values.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

protected:
    struct DataSetInfo
    {
        ExperimentUID id;
        DataGroup group;
        unsigned int number;
    };
    // The data sets the calculation computes, appended to sets. A subclass
    // may compute into data sets it finds elsewhere (see GetDataSet).
    virtual void IdentifyOldDataSetsToCompute(QList<DataSetInfo>& sets);
    // Stops following the expression without computing anything again
    // (for a subclass that owns its expression and is going away).
    void DetachCalculationExpression();
    // The computed data sets the calculation holds, which a new list of data
    // sets to compute replaces; every data set of the list unless a subclass
    // keeps data sets of its own beside them.
    virtual void GetDataSetInfoList(QList<DataSetInfo>& sets);
    // The filter a dependency's data sets are listed by; a subclass may read
    // other data sets of a dependency than its runs (per-trial data sets).
    virtual ZData::DataSetFilter::Enum GetPreferredDependencyDataSetFilter(
        ZData::IDataMeasurement* dependency) const;
    // The independent-variable type the analysis gave the computed data sets.
    int GetCalculationIndependentVariableType() const { return mIndependentVariableType; }
    void SetCalculationIndependentVariableType(int type) { mIndependentVariableType = type; }

    // Data-set list with the edit subscription.
    void AddEvaluatedDataSetToList(ZDataSet* set);
    void RecoverEvaluatedDataSet(const ExperimentUID& setID);
    void DeleteEvaluatedDataSetFromList(const ExperimentUID& setID, bool keep);

private:
    struct ProcessingInfo
    {
        ZData::IDataBundlenD* bundle = nullptr;
        std::unique_ptr<ZCalculationThread> thread;
        // Orders are computed on the main thread as they come.
        bool immediate = false;
    };
    // Snapshot sets taken out and edits held while an expression change
    // recomputes the data sets.
    struct NonEvaluatedDataSetRecord;

    void SubscribeToExpression();
    void UnsubscribeFromExpression();
    // Analyses the dependencies again and brings the data sets in line.
    // keepEdited: edited data sets keep their values and are not computed again.
    void RecomputeCalculations(bool keepEdited = false);
    void AnalyzeExpressionDependencies();
    // Time as the independent variable: the input that carries it is found
    // among the dependencies or added, and the expression is told.
    void IdentifyIndependentDataDependency(int& nextInput);
    // The expression forgets the time dependency it was told of.
    void ClearIndependentDataDependency();
    // The calculation services ask to wait (an import is creating the inputs).
    bool IsComputationDelayed();
    // What the calculation services know of a dependency an import will create.
    bool ImportedDependencyInfo(
        const ExperimentUID& sourceID, ZData::DataSourceType::Enum& type, int& count, bool& tracksRuns) const;
    ExperimentUID GetUnassociatedDataSetID();
    ZData::IDataMeasurement* DependencyMeasurement(int index) const;
    // The data set of dependency index the calculation's data set reads.
    ExperimentUID DependencyDataSetID(int index, const ExperimentUID& setID) const;
    void PrepareDataSetsForComputation(const QList<DataSetInfo>& sets, bool keepEdited);
    ZDataSet* RestoreOrCreateDataSet(const DataSetInfo& info);
    void NameDataSet(ZDataSet* set, const DataSetInfo& info);
    bool PrepareCalculationDataBundle(ZDataSet* set);
    void StartComputingDataSet(const ExperimentUID& setID);
    void HandleDataSetDataChanged(const ExperimentUID& setID, ZData::DataValueChangeAction::Enum action,
        unsigned int first, unsigned int last, bool realigning);
    // One association per dependency (not for a reference to itself).
    void AddDataAssociations();
    // The associations stop following at once; they are deleted once no
    // notification of theirs is under way.
    void RemoveAllDataAssociations();
    // The dependency an association follows, or -1.
    int DependencyIndexOf(const ZDataAssociation& association) const;
    // A model over a model range: one data set over the range whose values
    // the expression gives where they are read (an evaluation cache).
    bool IsModelOverRange() const;
    // A model of finitely many points (both model flags clear): one set,
    // computed from its one dependency's set.
    bool IsFiniteModel() const;
    void ConstructFiniteDataSet();
    // The one dependency's named set, else its only set; NullSetID otherwise.
    ExperimentUID GetDependencyDataSetID() const;
    void ConstructModelCalculation();
    bool ConstructModelDataSet(const ExperimentUID& sourceID);
    bool ConstructModelDataSet(double minimum, double maximum);
    // Every other data set goes; the set (made, recovered or reused) takes the storages.
    void PrepareOneDataSet(const ExperimentUID& setID, IDataStorage* independent, IDataStorage* dependent);
    // Every calculated data set is computed again from scratch.
    void RecomputeDataSet(const ExperimentUID& setID);
    // Referred to by another calculation, following runs, and the set is
    // the one being recorded.
    bool ShouldProcessImmediately(const ExperimentUID& setID);
    // The values of the single-value dependencies for the data set (empty
    // values for bundle inputs); empty without single-value dependencies.
    QVector<ZDataValue> ConstructDataValueVectorIfNecessary(const ExperimentUID& setID) const;
    // The first value of the dependency's data set; false when it has none.
    bool GetDataSetValue(const ExperimentUID& sourceID, const ExperimentUID& setID, ZDataValue& value) const;
    // A trial parameter read by a calculation that does not give one value
    // per trial: each run reads the value of its trial.
    bool IsTrialParameterDependencyForNonTrialParameterCalculation(int index) const;
    void ReleaseCalculationProcessingInfo(const ExperimentUID& setID);
    void ReleaseAllCalculationProcessingInfo();
    static IDataStorage* NewBufferStorage(ZData::BufferStorageType::Enum type);

    void RestoreDataSetEvents(ZDataSet* set);
    void ReleaseDataSetEvents();
    bool IsDataSetEvaluated(const ExperimentUID& setID, bool otherwise) const;

    // First phase of an expression change: snapshot sets go (kept when
    // keep) and the edits of edited sets are taken out. Answers whether a
    // snapshot set went.
    bool RemoveNonEvaluatedDataSets(bool keep);
    // Second phase: the snapshot sets come back and the held edits wait for
    // the recomputed values. Answers whether there was anything.
    bool RestoreNonEvaluatedDataSets();
    // The edits of a data set about to be computed again are held for replay.
    void HoldEditsForRecomputation(ZDataSet* set);
    // Replays the held edits of the data set once its new values are
    // complete (long enough, nothing still to land). True when nothing is
    // left to replay for it.
    bool ApplyHeldEditsIfReady(ZDataSet* set);
    void ApplyHeldEditsOfIdleDataSets();
    ZDataSetTransactionRecord* HeldEdits(const ExperimentUID& setID) const;
    // Held for replay, or taken out by an expression change under way.
    bool IsHoldingEdits(const ExperimentUID& setID) const;

    // ---- Alignment with user-entered data that do not follow runs ----
    // The common runs of the run-following dependencies, starting from the
    // master's runs.
    QList<ExperimentUID> FindCommonRuns(int master) const;
    // Set by set: one data set per data set of the master, each fed by the
    // dependencies' sets with the same group number.
    void ConstructDataSetInfoAndDependencyDataSetIDMapForNRTUED(int index, QList<DataSetInfo>& sets);
    // By run: each common run, fed by each user-entered dependency's set of
    // the run's number, else its latest set not numbered above it.
    void ConstructDataSetInfoAndDependencyDataSetIDMapForRunsAndNRTUED(int index, QList<DataSetInfo>& sets);
    // The calculated set for group and number (NullSetID when a dependency lacks it).
    ExperimentUID ConstructNewDependencyDataSetIDMapEntry(DataGroup group, unsigned int number);
    bool ConstructNewDependencyDataSetIDMapEntryWithRuns(
        const ExperimentUID& run, DataGroup group, unsigned int number);
    // Dependency index (a user-entered one that does not follow runs) now holds n sets.
    bool NonRunTrackedDependencyTransitionedToNDataSets(
        ZData::IDataMeasurement* measurement, int index, int n) const;
    // A dependency went from one data set to several or back: the analysis no longer holds.
    bool DependencyShapeChanged() const;
    // After a dependency's data set came, went or came back: data sets are
    // added, removed, and computed again where their inputs changed.
    void RealignWithDependencies();

    // Preview rows of a set being recorded, and rows deleted when the
    // manual-sampling targets change.
    static constexpr unsigned int sPreviewWindowSize = 1;
    static QString sModelDataSetDefaultName;
    static QString sSetDataSetDefaultName;

    ZCalculationSupport::ICalculationExpression* mExpression = nullptr;
    std::map<ExperimentUID, ProcessingInfo> mCalculationProcessingInfo;
    QMap<ExperimentUID, int> mDataSetStatus;
    std::vector<std::unique_ptr<NonEvaluatedDataSetRecord>> mNonEvaluatedDataSetStack;
    // Edits waiting for their data sets' new values.
    std::unique_ptr<NonEvaluatedDataSetRecord> mRestoreRecord;
    QList<ZExpressionDataDependencyInfo> mDependencies;
    QList<ExperimentUID> mFixedDependencyDataSetIDs;
    std::vector<std::unique_ptr<ZDataAssociation>> mDataAssociations;
    // The dependency index each association follows.
    QVector<int> mAssociationDependencies;
    std::vector<std::unique_ptr<ZDataAssociation>> mRetiredAssociations;
    // Notifications under way (an association must outlive its own).
    int mNotificationDepth = 0;
    // Dependencies that give one value per data set (input index -2).
    int mSingleValueDependencyCount = 0;
    int mIndependentVariableType = 2;
    int mMasterDependencyIndex = -1;
    int mCalculationReferenceCount = 0;
    bool mDataSetsTrackRuns = true;
    bool mAlignsNonRunTrackedUserData = false;
    bool mRunAlignsNonRunTrackedUserData = false;
    // Calculated set -> the set each dependency feeds it with (both alignments).
    QMap<ExperimentUID, QList<ExperimentUID>> mDependencyDataSetIDMap;
    // User-entered dependency source -> its set serving later runs.
    QMap<ExperimentUID, ExperimentUID> mCorrespondingUEDDataSetIDs;
    bool mRestoringCalculation = false;
    bool mExpressionTimerMode = false;
    // Time as independent variable: its bundle input, the dependency it
    // stands for, and the time measurement.
    int mIndependentInputIndex = -1;
    int mIndependentDependencyIndex = -1;
    ExperimentUID mIndependentSourceID;
    ZData::ZAlignmentMode::Enum mAlignmentMode = ZData::ZAlignmentMode::Index;
    // Set by the repository's manual-sampling event while recording.
    bool mManualSamplingTargetsChanged = false;
    bool mFollowsManualSampling = false;
};
