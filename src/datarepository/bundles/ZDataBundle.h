#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/adapters/IInputOwner.h"
#include "datarepository/adapters/ZDataSetAdapterAccessMode.h"
#include "datarepository/api/MeasurementSnapshotType.h"
#include "datarepository/bundles/IBundleDetail.h"
#include "datarepository/bundles/IRecoverableDataListenerOwner.h"
#include "datarepository/bundles/ZBundleReversalRecords.h"
#include "datarepository/bundles/ZInputBatchInfo.h"
#include "datarepository/bundles/ZInterpolationMethod.h"
#include "datarepository/selections/ZSelection.h"

#include <QList>
#include <QVector>

#include <functional>
#include <memory>

class IDiagramItem;
class IDiagramScene;
class ISelectionScope;
class ISelectionSet;
class QDomElement;
class ZAdapterToken;
class ZDataAdapter;
class ZDataInput;
class ZDataValue;
class ZStringValue;
class ZInterpolationController;
class ZDataAddress;
class ZDataBundlePrivate;
class ZEventArgs;
class ZTimer;
class ZTimerElapsedEventArgs;

namespace ZData {
class DataCollectionEventArgs;
class IDataBundleOwner;
class IIndependentMeasurement;
class IRepository;
class ManualSamplingTargetsChangedEventArgs;
class ICalculationMeasurement;
class IDataInfo;
class IDataMeasurement;
class IDataSource;
class ISensorMeasurement;
class ISingleValueDataSource;
class IUserEnteredDataMeasurement;
class ZBundleDataChangedEventArgs;
class ZInputAdapterChangedEventArgs;
class ZInputDataSetChangedEventArgs;
class ZInputDataSetDeletedEventArgs;
class ZInputDataSourceChangedEventArgs;
class ZInputDataSourceDeletedEventArgs;
class ZInputDataSourceReplacedEventArgs;
class ZInputDataSourceTypeChangingEventArgs;
class ZInputUnitChangedEventArgs;
class ZInterpolatedValuesResultArgs;
class ZProgressEventArgs;
// Bundle interface: the selection hooks' argument records.
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;
} // namespace ZData

// Units, names, offsets, statistics, uncertainty and snapshots.
class ZDataSource;
class ZDataSymbol;
class ZPhysicalQuantity;
class ZUnitConverter;
struct ZStatisticsInfo;

// The data bundle: the object through which displays, tools and calculations
// read and edit recorded data. It holds an ordered list of inputs, each the
// head of an adapter chain that ends at one data set of one source; it
// connects inputs by data token, chooses and follows their data sets, gives
// every input its default adapters (a unit converter and, on date-and-time,
// an offset), keeps its own independent measurements and follows the
// repository's recording events.
//
// Abstract: each bundle kind derives from it and from its consumer interface,
// implements the raise hooks (respecting the connecting flag, IsConnecting)
// and runs the destruction stages from its own destructor in this order:
// _InitialDestructorCleanup, its own clean-up, _RemoveAllDataInputs. Only the
// repository creates and deletes bundles. Main thread only. The kinds reach
// the bundle's state through its operations and the protected accessors.
class ZDataBundle : public IInputOwner,
                    public IRecoverableDataListenerOwner,
                    public IBundleDetail,
                    public ZEventHandlerHost
{
public:
    // The generic-token-mode bits: how a newly connected input chooses its data set.
    enum GenericTokenBits : unsigned int {
        LatestDataSetBit = 1, // a fresh input takes the source's latest data set
        BestMatchBit = 2, // with two inputs, match the other input's data set
        KeepCurrentSetBit = 4 // keep the input's current data set
    };
    // Input tracking modes: 0 stays on its data set, 3 follows the latest one.
    static constexpr int TrackingLocked = 0;
    static constexpr int TrackingLatest = 3;
    static constexpr unsigned int NoRow = 0xFFFFFFFFu;

    explicit ZDataBundle(ZData::IDataBundleOwner* owner);
    // Releases members only; the kinds run the destruction stages first.
    ~ZDataBundle() override;

    ZDataBundle(const ZDataBundle&) = delete;
    ZDataBundle& operator=(const ZDataBundle&) = delete;

    // ---- From the input owner interface ------------------------------------
    int GetOwnerGenericTokenMode() override { return int(GetGenericTokenMode()); }
    bool IsAlignmentComplete() override;

    // ---- Error-input data sets asked of the owner --------------------------
    // GetDataSetForErrorInput for that input; the null set for an index that
    // names no input.
    ExperimentUID GetErrorInputDataSet(
        int inputIndex, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token) override;

    // ---- Identity and settings ---------------------------------------------
    ExperimentUID GetBundleID() const override;
    bool HasNoInputs() const;
    // Every input discrete; true without inputs.
    bool IsDiscreteData() const;
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const;
    unsigned int GetRowExtentMode() const;
    void SetRowExtentMode(unsigned int mode);
    unsigned int GetGenericTokenMode() const;
    void SetGenericTokenMode(unsigned int mode);
    // Some input (not a replay input) shows a data set that is collecting,
    // respectively replaying.
    bool IsActivelyCollectingData() const;
    bool IsActivelyReplayingData() const;
    bool ContainsMatch(const ZDataToken& token, ZData::MatchCriteria::Enum criteria) const;
    // Gives the token the current unit of the input that matches it best
    // (same source and set, then same source, then same measurement type).
    void SyncTokenUnit(ZDataToken& token) const;
    void SetLockAllInputs(bool lock);
    bool IsTrackingLatestDataSetForAllInputs() const;
    void RespondToNewDataSets(bool respond);
    void RespondToManualSampling(bool respond);
    void RespondToNewCalibrationRunsOnly(bool only);
    bool IsRespondingToNewDataSets() const;
    bool IsRespondingToManualSampling() const;
    bool IsRespondingToNewCalibrationRunsOnly() const;
    bool IsChangeFromReplayTransition() const;
    bool WerePreviewAdaptersReset() const;
    // Passes the flag to every input, independent measurement and the time
    // input, then resets the alignment.
    void SetInformationOnly(bool informationOnly);
    bool IsInformationOnly() const;
    // Preview data: rows shown before recording starts, in a window of that many rows.
    void SetPreviewWindowSize(unsigned int rows);
    unsigned int GetPreviewWindowSize() const;
    void SetUsePreviewData(bool use);
    bool GetUsePreviewData() const;
    void SetUserEnteredDataPreview(bool preview);
    bool GetUserEnteredDataPreview() const;
    ZData::FrameMode::Enum GetFrameMode() const override;
    // Clears the owner: the repository calls it when the owner releases the bundle.
    void BundleHasBeenReleased();
    // The owner gave the bundle back; it waits for deletion.
    bool IsReleased() const;
    // ---- Bundle interface: source replacement (ZDataBundleInputs.cpp) ----
    // The repository calls it when one source takes the place of another:
    // inputs on the old source of the same generic measurement type move to
    // the replacement. Nothing without an owner (a released bundle) or when
    // the owner's CanDoDataSourceReplacement answers false.
    void ReplaceDataSource(const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag);
    // The selection hooks are declared with the selection operations below.
    // ---- End of bundle interface ----
    ZData::IDataBundleOwner* GetOwner() const;
    // True while an input is being connected: the kinds hold back the
    // gated events then.
    bool IsConnecting() const;
    bool IsBeingDestroyed() const;

    // ---- Inputs --------------------------------------------------------------
    // The new input's index, or -1 (nothing added) for an unknown or media
    // source. A token with the null source adds an unconnected input.
    virtual int AddDataInput(const ZDataToken& token);
    // Removes the input and resets the alignment; later inputs move down one.
    virtual void RemoveDataInput(unsigned int index);
    unsigned int GetNumberOfInputs() const override;
    ZDataInput* GetInput(unsigned int index) const override;
    // Between these two calls alignment is neither reset nor scheduled.
    virtual void BeginBatchAdd();
    virtual void EndBatchAdd(bool alignmentOnlyReset);

    // ---- Connection ----------------------------------------------------------
    // A token naming UseCurrentSourceID keeps the input's source.
    virtual void ConnectInputToData(unsigned int index, const ZDataToken& token);
    virtual void DisconnectInputFromData(unsigned int index);
    // Inserts the adapter into the input's chain by rank; nothing else. The
    // input owns it afterwards; out of range the caller keeps it (false).
    virtual bool AddAdapter(unsigned int index, ZDataAdapter* adapter);
    virtual void ChangeInputMeasurementConnection(unsigned int index, const ExperimentUID& sourceID);
    virtual void ChangeInputDataConnection(unsigned int index, const ExperimentUID& dataSetID);
    // The connection every other form ends in. Independent-measurement
    // sources are replaced by the bundle's own of the same kind.
    virtual void ConnectInputToData(ZDataInput* input, ZData::IDataSource* source,
        const ExperimentUID& dataSetID, bool useDataSetAsGiven, bool raiseEvents, bool connectFlag,
        bool changeFlag);

    // ---- Per-input queries (false, null, 0 or a default out of range) -------
    bool IsInputEmpty(unsigned int index) const;
    bool IsInputDiscreteData(unsigned int index) const;
    bool IsInputARunTrackedMeasurement(unsigned int index) const;
    bool IsInputConnectedToDataSource(unsigned int index) const;
    bool IsInputConnectedToData(unsigned int index) const;
    bool AtLeastOneInputConnectedToData() const;
    ZData::DataSourceType::Enum GetSourceTypeOfInput(unsigned int index) const;
    ZData::ISensorMeasurement* GetSensorMeasurementAccess(unsigned int index) const;
    ZData::IUserEnteredDataMeasurement* GetUserEnteredDataMeasurementAccess(unsigned int index) const;
    ZData::ICalculationMeasurement* GetCalculationMeasurementAccess(unsigned int index) const;
    ZData::ISingleValueDataSource* GetSingleValueAccess(unsigned int index) const;
    ZData::IDataMeasurement* GetDataMeasurementAccess(unsigned int index) const;
    ZData::IDataSource* GetDataSourceAccess(unsigned int index) const;
    ZData::IDataInfo* GetInputDataInfo(unsigned int index) const;
    // The first input, in order, whose token the repository matches; null
    // for a token with the null source.
    ZDataInput* FindMatchingInput(const ZDataToken& token, ZData::MatchCriteria::Enum criteria) const;

    // ---- Data-set tracking ----------------------------------------------------
    void LockInputDataSetTracking(unsigned int index);
    void UnlockInputDataSetTracking(unsigned int index);
    bool IsInputTrackingDataSets(unsigned int index) const;
    void SetLatestDataSetTrackingModeForInput(unsigned int index, int mode);
    // -1 out of range.
    int GetLatestDataSetTrackingModeForInput(unsigned int index) const;
    void SetAllInputsTrackingModeForLatestDataSet(int mode);
    int GetAllInputsTrackingModeForLatestDataSet() const;
    ExperimentUID ChooseDataSetID(
        ZDataInput* input, ZData::IDataSource* source, const ExperimentUID& requested, bool noLatest);
    ExperimentUID GetBestMatchDataSetIDForInput(const ZDataInput* input, ZData::IDataSource* source);

    // ---- Number formatters ------------------------------------------------------
    void SetNumberFormatterForInput(unsigned int index, const ZNumberFormatter& formatter);
    ZNumberFormatter GetCurrentNumberFormatterForInput(unsigned int index) const;
    // The source's formatter.
    ZNumberFormatter GetDefaultNumberFormatterForInput(unsigned int index) const;
    void SetDefaultNumberFormatterForInput(unsigned int index);
    bool IsInputUsingDefaultFormatter(unsigned int index) const;

    // ---- Independent measurements -------------------------------------------------
    // The bundle's own measurement of that kind, or null when the bundle holds
    // none and the repository cannot make one.
    virtual ZData::IIndependentMeasurement* CreateIndependentMeasurement(
        ZData::IndependentMeasurementType::Enum kind);
    ZData::IIndependentMeasurement* FindIndepedentMeasurementInList(
        ZData::IndependentMeasurementType::Enum kind) const;
    // The bundle holds a measurement of elapsed time or date and time.
    bool HasTimeIndependentMeasurement() const;
    const QList<ZData::IIndependentMeasurement*>& GetIndependentMeasurements() const;
    // The input on the bundle's own time measurement (the bundle keeps it; no owner of its own).
    ZDataInput* GetTimeInput() const;
    // Inputs that prefer time alignment, not counting the first of them that
    // shows the time measurement itself.
    unsigned int GetNumberOfTimeAlignedInputs() const;

    // ---- Default adapters --------------------------------------------------------
    void CheckDateTimeOffsetAdapter(ZDataInput& input);
    void InsertInputDefaultUnitConverter(ZDataInput& input);
    void RemoveInputUnitConverter(ZDataInput& input);

    // ---- Data access and statistics -----------------------------------------------
    ZDataSetAdapterAccessMode::Enum GetCurrentDataAccessMode() const;
    void SetAllInputsDataAccessMode(ZDataSetAdapterAccessMode::Enum mode);
    void SetAllInputsToCurrentDataAccessMode() { SetAllInputsDataAccessMode(GetCurrentDataAccessMode()); }
    void SetDataAccessDuringReplay(bool replay);
    bool GetDataAccessDuringReplay() const;
    void KillAllStatistics();
    // Every input finished its frame; true without inputs.
    bool AllInputFramesHaveCompleted() const;

    // ---- Data-collection state (a copy of the repository's) ---------------------
    const ZData::DataCollectionEventArgs& GetDataCollectionState() const;
    const QVector<ZDataAddress>& GetManualSamplingTargets() const;
    const ZDataAddress& GetCurrentManualSamplingTarget() const;

    // ---- Repository and measurement events ---------------------------------------------
    void OnRepositoryStartedRecordingData(
        ZData::IRepository& repository, ZData::DataCollectionEventArgs& args);
    void OnRepositoryStoppedRecordingData(
        ZData::IRepository& repository, ZData::DataCollectionEventArgs& args);
    void OnManualSamplingTargetsChanged(
        ZData::IRepository& repository, const ZData::ManualSamplingTargetsChangedEventArgs& args);
    void OnIndependentMeasurementDeleted(
        ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);

    // ---- Operations the later layers of the bundle define -------------------------------
    // Alignment: clears the aligned rows and schedules them again (defined with
    // the alignment operations; virtual so that test kinds can observe it).
    virtual void ResetAlignment(ZData::BundleDataChangeAction::Enum action,
        ZData::DataValueChangeAction::Enum valueAction, bool reportOldRows);
    // Change propagation: the input's source or data set changed.
    virtual void NotifyDataSourceChanged(
        ZDataInput& input, ZData::IDataSource* previous, bool replaced, bool flag);
    virtual void NotifyDataSetChanged(ZDataInput& input, ZData::IDataInfo* previous);
    // Preview adapters of one input, kept in step with the recording mode.
    virtual void CheckPreviewAdaptersforInput(ZDataInput& input);
    // Refreshes the selections the kind keeps over its inputs, after an
    // aligning task flagged TaskUpdateSelections; nothing here.
    virtual void UpdateSelections() { }
    // Units: the input shows its values in that unit (defined with the
    // units and names operations below).
    virtual void SetUnitForInput(ZDataInput& input, ZData::UnitType::Enum unit);

    // ---- Raise hooks: each kind raises its consumer event ---------------------------------
    virtual void RaiseBundleDataChangedEvent(ZData::ZBundleDataChangedEventArgs& args) = 0;
    virtual void RaiseAlignmentProgressChangedEvent(ZData::ZProgressEventArgs& args) = 0;
    virtual void RaiseBaseUnitChangedEvent(ZDataInput& input, ZData::ZInputUnitChangedEventArgs& args) = 0;
    virtual void RaiseDefaultUnitChangedEvent(ZDataInput& input, ZData::ZInputUnitChangedEventArgs& args) = 0;
    virtual void RaiseInputTrackedNewDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) = 0;
    virtual void RaiseInputDataSetDeletedEvent(ZData::ZInputDataSetDeletedEventArgs& args) = 0;
    virtual void RaiseInputDataSetRecoveredEvent(ZData::ZInputDataSetChangedEventArgs& args) = 0;
    virtual void RaiseInputConnectedToDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) = 0;
    virtual void RaiseInputDisconnectedFromDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) = 0;
    virtual void RaiseInputConnectedToDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) = 0;
    virtual void RaiseInputDisconnectedFromDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) = 0;
    virtual void RaiseInputDataSourceDeletedEvent(ZData::ZInputDataSourceDeletedEventArgs& args) = 0;
    virtual void RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args) = 0;
    virtual void RaiseInputDataSourceChangingEvent(ZData::ZInputDataSourceTypeChangingEventArgs& args) = 0;
    virtual void RaiseInputDataSourceChangedEvent(ZData::ZInputDataSourceChangedEventArgs& args) = 0;
    virtual void RaiseInputDataSourceReplacedEvent(ZData::ZInputDataSourceReplacedEventArgs& args) = 0;
    virtual void RaiseInputDataSetChangedEvent(ZData::ZInputDataSetChangedEventArgs& args) = 0;
    virtual void RaiseStatisticsChanged(ZData::ZDataStatsEventArgs& args) = 0;
    virtual void RaiseInputNumberFormatterChangedEvent(ZData::ZInputNumberFormatterChangedEventArgs& args)
        = 0;
    virtual void RaiseInputAdapterChangedEvent(ZData::ZInputAdapterChangedEventArgs& args) = 0;
    virtual void RaiseErrorOptionsChangedEvent(ZData::ZErrorOptionsChangedEventArgs& args) = 0;

    // ---- Saved form, adapter tokens and diagram -----------------------------------------
    // Applies an add, remove, edit or add-or-edit token to the input's
    // adapter of the token's type; false (nothing changed but the input's
    // statistics stopped) when the action does not apply.
    virtual bool ProcessAdapterToken(unsigned int index, const ZAdapterToken& token);
    // The token of the input's adapter of that type; false and the empty
    // token when there is none.
    virtual bool QueryAdapterToken(
        unsigned int index, ZData::DataAdapterType::Enum type, ZAdapterToken& token);
    // A new adapter built from the token, owned by the caller; null for a
    // type tokens do not build.
    static ZDataAdapter* CreateAdapterFromToken(const ZAdapterToken& token);
    // The bundle's settings, then one "BundleInput" element per input.
    // Open restores the settings of inputs the owner has already added.
    virtual void Save(QDomElement& element);
    virtual void Open(QDomElement& element);
    void SaveInput(ZDataInput* input, QDomElement& element);
    void OpenInput(ZDataInput* input, QDomElement& element);
    // The same for the input with that index; nothing out of range.
    void SaveInputContext(unsigned int index, QDomElement& element);
    void RestoreInputContext(unsigned int index, QDomElement& element);
    // Shows the fixed preview value of the input that the manual-sampling
    // target names: the target index + 1 on the index measurement, else the
    // value the input reads at the target index.
    void SetAdapterManualSampleTargetValue(const ZDataAddress& address);
    // Diagnostic drawing of the inputs and their adapter chains.
    void ShowBundleDiagram(IDiagramScene* scene, unsigned int colour);
    static void ShowBundlesDiagram(
        IDiagramScene* scene, const QList<ZDataBundle*>& bundles, const QList<unsigned int>& colours);
    void ConstructBundleDiagram(IDiagramScene* scene, IDiagramItem* parent, unsigned int colour);
    // The saved attribute names of the bundle and its inputs.
    static const char* const BundleInputElement;
    static const char* const DataAdapterElement;

    // ---- Alignment and interpolation --------------------------------------------------------
    // Rows are aligned on the main thread in timed passes (1 ms timer, pass
    // budget in ms) that work through a queue of aligning tasks; each pass
    // that produces rows raises a bundle-data-changed event.
    struct AligningTask
    {
        unsigned int mFirstRow = NoRow;
        unsigned int mLastRow = NoRow;
        ZData::BundleDataChangeAction::Enum mBundleAction = ZData::BundleDataChangeAction::Undefined;
        ZData::DataValueChangeAction::Enum mValueAction = ZData::DataValueChangeAction::Undefined;
        unsigned int mFlags = 0;
        bool mStarted = false;
        unsigned int mResetRow = NoRow;
    };
    // Task flag bits.
    enum AligningTaskFlags : unsigned int {
        TaskFromReplayTransition = 1,
        TaskRollBackFirst = 2,
        TaskPreviewAdaptersReset = 4,
        TaskUpdateSelections = 8,
        TaskEventFlag = 16
    };
    static constexpr unsigned int sCompleteAlignmentChunk = 10000;

    void SetAlignmentMode(ZData::ZAlignmentMode::Enum mode);
    ZData::ZAlignmentMode::Enum GetEffectiveAlignmentMode() const;
    bool RequiresRealignment() const;
    void SetFrameMode(ZData::FrameMode::Enum mode) override;
    void AddAligningTask(unsigned int first, unsigned int last, ZData::BundleDataChangeAction::Enum action,
        ZData::DataValueChangeAction::Enum valueAction, unsigned int resetRow, unsigned int flags);
    void AddAligningTask(unsigned int first, unsigned int last, ZData::BundleDataChangeAction::Enum action,
        ZData::DataValueChangeAction::Enum valueAction)
    {
        AddAligningTask(first, last, action, valueAction, NoRow, 0);
    }
    void ClearAligningTasks();
    const QList<AligningTask>& GetAligningTasks() const;
    void EndAligningData();
    void AlignData();
    void CompleteScheduledAlignement();
    void PauseAlignment();
    void ResumeAlignment(bool flag);
    bool IsAlignmentPaused() const;
    // Aligns up to count rows at once in chunks, raising progress events
    // when asked and count is large; a progress handler cancels by throwing
    // ProgressCancelException, which reaches the caller anew.
    void CompleteAlignment(unsigned int count, bool showProgress);
    bool GetCompleteAlignmentInfo(unsigned int count, unsigned int& maxRows, unsigned int& totalRows);
    unsigned int GetAlignedDataSize();
    unsigned int GetMaxDataSizeOfAllInputs(bool nonPreviewOnly);
    unsigned int GetLastBundleAlignedIndex() const;
    double GetCurrentAligningInterval() override;
    double _GetCurrentAligningInterval() const;
    double GetAligningSampleRate() override;
    void CheckCurrentAlignmentMode();
    void PrepareTimeAlignedInputs();
    void CheckCurrentAligningInput();
    ZDataInput* GetAligningInput() const;
    ZDataInput* GetAligningInputForInterpolation() const;
    void CreateOrClearAllAlignedStorage();
    void RemoveAllAlignedStorage();
    ZDataSetAdapterAccessMode::Enum GetAlignmentDataAccessMode() const;
    double GetPassTimeBudget() const;
    void OnAlignmentTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);

    // Interpolated values of a y input where an x input takes a value; the
    // answer comes as the interpolation-completed event.
    void RequestInterpolatedValuesForInputAt(ZData::InterpolationMethod::Enum method, ZDataInput* yInput,
        ZDataInput* xInput, const ZDataValue& value);
    void CancelInterpolatedValuesRequest();
    // Cancels a request that reads the input and waits until no worker pass
    // reads it any more; call before the input is reconnected, removed or deleted.
    void CancelInterpolationForInput(ZDataInput* input);
    void OnInterpolationCompleted(
        ZInterpolationController& controller, ZData::ZInterpolatedValuesResultArgs& args);
    void OnInterpolationControllerRequestDeletion(ZInterpolationController& controller);
    bool HasInterpolationController() const;
    virtual void RaiseInterpolationCompletedEvent(ZData::ZInterpolatedValuesResultArgs& args) = 0;

    // ---- Units, names, offsets, statistics, uncertainty and snapshots --------------------
    // Per-input operations: an input index out of range changes nothing and
    // answers the value named in each comment (a default value when none is named).
    // InputIndexInvalid out of range; else the virtual form, which does
    // nothing without a unit converter or when the unit is shown already.
    ZData::DataError::Enum SetUnitForInput(unsigned int index, ZData::UnitType::Enum unit);
    // -1 out of range.
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int index) const;
    // The unit and its text: the source's own default-unit text for a custom
    // unit (text untouched without source), else the unit's localized name.
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int index, QString& text) const;
    // Mask bit 1 adds the source's qualifier to a custom name, bit 4 the
    // quick-calculation decoration when the input has such an adapter.
    QString GetQualifiedSourceNameForInput(unsigned int index, ZData::NamingConventionID::Enum convention,
        ZData::NamingQualifierMask::Enum mask) const;
    QString GetQualifiedCustomNameForInput(
        unsigned int index, const QString& name, ZData::NamingQualifierMask::Enum mask) const;
    QString GetQualifiedUnitNameForInput(unsigned int index, ZData::NamingQualifierMask::Enum mask) const;
    bool GetDataSymbolForInput(unsigned int index, ZDataSymbol& symbol) const;
    // The span of the input's smoothing adapter; 0 without one.
    unsigned int GetSmoothingValueForInput(unsigned int index) const;

    // The input's token, naming the repository's shared independent
    // measurement in place of the bundle's private one.
    ZDataToken GetPersistableDataTokenForInput(unsigned int index) const;
    ZDataToken GetPersistableDataTokenForInput(ZDataInput& input) const;
    // The source without a data set (the shared independent measurement for
    // an independent source), in the input's current unit.
    ZDataToken GetGeneralDataTokenForInput(unsigned int index) const;

    ZStatisticsInfo GetStatistics(unsigned int index) const;
    // The input's statistics computed at once into the list (valid index
    // required); an input without statistics leaves the list untouched.
    void GetImmediateStats(unsigned int index, QList<ZPhysicalQuantity>& statistics) const;
    void RequestStatisticsEvent(unsigned int index) const;
    void RecalculateStats(unsigned int index) const;
    // Once only: every input's statistics are deleted and stay off.
    void DisableBundleStatistics();
    // Nothing for an index out of range.
    void DoNotCalculateStats(unsigned int index, bool doNot);

    // A constant (experimental constant or immediate calculation).
    bool InputIsSingleValueType(unsigned int index) const;
    // A data measurement; also true for an input without source.
    bool InputIsMeasurementType(unsigned int index) const;
    bool IsInputConnectedToDateTime(unsigned int index) const;
    // The offset of the input's date-time offset adapter; 0 without one.
    double GetDateTimeToRelativeTimeConversion(unsigned int index) const;

    // Offsets are given in the input's display unit. NoDataConnection for an
    // input without data; otherwise the repository's answer.
    int OffsetInputData(unsigned int index, double offset);
    int OffsetInputDataByDelta(unsigned int index, double delta);
    bool CanOffsetInputData(unsigned int index) const;
    double GetCurrentOffsetValueForInput(unsigned int index) const;

    // Error uncertainty: each forwards to the input.
    void InitializeUncertainty(unsigned int index);
    void SetErrorUncertaintyDataToken(
        unsigned int index, ZData::ErrorUncertaintyValue::Enum side, ZDataToken token);
    // The data set the input's error input of that side should read for the token.
    ExperimentUID GetDataSetForErrorInput(
        unsigned int index, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token) const;
    ZDataToken GetDefaultErrorUncertaintyDataToken(
        unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const;
    ZData::ErrorUncertaintyType::Enum GetDefaultErrorUncertaintyType(unsigned int index) const;
    double GetDefaultErrorUncertainty(unsigned int index, ZData::ErrorUncertaintyType::Enum type,
        ZData::ErrorUncertaintyValue::Enum side) const;
    double GetErrorUncertainty(unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const;
    void SetErrorUncertainty(unsigned int index, ZData::ErrorUncertaintyValue::Enum side, double amount);
    ZDataToken GetErrorUncertaintyDataToken(
        unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const;
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType(unsigned int index) const;
    void SetErrorUncertaintyType(unsigned int index, ZData::ErrorUncertaintyType::Enum type);
    double GetErrorUncertaintyValueAtIndexFromInput(
        unsigned int index, unsigned int row, ZData::ErrorUncertaintyValue::Enum side) const;
    ZNumberFormatter GetNumberFormatterForInputError(unsigned int index) const;
    ZNumberFormatter GetNumberFormatterForInputError(
        unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const;
    void SetNumberFormatterForInputError(unsigned int index, ZNumberFormatter formatter);
    void SetErrorVisibility(unsigned int index, bool visible);
    bool GetErrorVisibility(unsigned int index) const;

    // Saves the rows of two inputs as a new pair of data sets of the
    // source's two snapshot measurements of that kind (made on first use):
    // the second input's values (plus offset) in relationship kind 0, the
    // first input's in kind 1. The set id comes back in setID. The result
    // is a data error: InvalidValue for kind 0, a read or append failure,
    // InvalidIndex when the second input has fewer rows than the first,
    // StorageBufferError when a set could not be made. A failed append
    // leaves both sets empty.
    ZData::DataError::Enum SaveSnapshotData(ExperimentUID& setID, ZData::MeasurementSnapshotType::Enum kind,
        unsigned int number, const QString& setNameFormat, ZDataSource& source, double offset,
        const ZDataInput& first, const ZDataInput& second, const ZUnitConverter* firstConverter,
        const ZUnitConverter* secondConverter);
    // ---- Change propagation and data recovery ----------------------------------------------
    // What the inputs report (ZDataBundleChanges.cpp). None of them does heavy
    // work inside the notification: data changes become aligning tasks.
    void NotifyDataSetAdded(ZDataInput& input, ZData::ZDataSetAddedEventArgs& args) override;
    // A recoverable deletion saves the input's state and leaves a listener behind.
    void NotifyDataSetDeleted(ZDataInput& input, ZData::ZDataSetDeletedEventArgs& args) override;
    void NotifyBaseUnitChanged(ZDataInput& input, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyDataSourceDeleted(ZDataInput& input, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataSourceTypeChanging(ZDataInput& input, ZData::ZDataSourceTypeChangingArgs& args) override;
    void NotifyDataValuesChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args) override;
    void NotifyDataAttributeChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args) override;
    void NotifyFrameStarted(ZDataInput& input) override;
    void NotifyFrameDone(ZDataInput& input) override;
    void NotifyUsageDataTypeChanged(ZDataInput& input, ZData::ZDataTypeChangedEventArgs& args) override;
    void NotifyStatisticsChanged(ZDataInput& input, ZData::ZDataStatsEventArgs& args) override;
    void NotifyNumberFormatterChanged(
        ZDataInput& input, ZData::ZInputNumberFormatterChangedEventArgs& args) override;
    void NotifyMeasurementDataSetSingletonValueChanged(
        ZDataInput& input, ZData::ZDataSetSingletonValueChangedEventArgs& args) override;
    void NotifyMeasurementIndependentVariableTypeChanged(
        ZDataInput& input, ZData::ZIndependentVariableTypeChangedEventArgs& args) override;
    void NotifyErrorOptionsChanged(ZDataInput& input, ZData::ZErrorOptionsChangedEventArgs& args) override;
    void GetListOfIndependentTypeMeasurements(QList<ZData::IIndependentMeasurement*>& list) override;

    // The listener calls back; each call ends with the listener removed from
    // the list and deleted.
    void NotifyDataSetRecovered(
        ZRecoverableDataListener& listener, ZData::ZDataSetUndeletedEventArgs& args) override;
    void NotifyRecoverableDataSetPermanentlyDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSetDeletedEventArgs& args) override;
    void NotifyDataSourceRecovered(
        ZRecoverableDataListener& listener, ZData::ZDataSourceUndeletedEventArgs& args) override;
    void NotifyRecoverableDataSourcePermanentlyDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataTypeChangeReversal(
        ZRecoverableDataListener& listener, ZData::ZDataSourceTypeChangingArgs& args) override;
    void NotifyBaseUnitChangeReversal(
        ZRecoverableDataListener& listener, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyRecoverableDataListenerDataSourceDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args) override;

    // Listener bookkeeping: for each input and kind only the newest listener
    // reacts; -1 when there is none.
    int GetCurrentListenerIndex(int kind, unsigned int inputIndex) const;
    void SuspendCurrentListener(int kind, unsigned int inputIndex);
    void RestoreCurrentListener(int kind, unsigned int inputIndex);
    // Takes the first entry equal to the listener out of the list and deletes it.
    void RemoveRecoverableListenerFromList(const ZRecoverableDataListener& listener);
    // A snapshot of the listeners; the bundle owns them.
    QList<ZRecoverableDataListener*> GetRecoverableListeners() const;
    // The input's token; for an input waiting for its source or data set to
    // come back (resolvePending), the token it will get back.
    ZDataToken GetDataTokenForInput(unsigned int index, bool resolvePending = false) const;
    // The name of the element that holds an input's saved state.
    static const char* const BundleInputSaveStateElement;

    // Preview adapters.
    void RemovePreviewAdapterForInput(ZDataInput& input);
    void RemoveAllPreviewAdapters();
    bool AllInputsHaveNoPreviewAdapters() const;
    bool BothInputsAreDataParametersOrIndex() const;
    // The row of the repository's first manual-sampling target, 0 without one.
    int GetBestSamplingTargetIndex() const;

    // Deferred work, one task per tick of the 10 ms task timer.
    struct BundleTask
    {
        enum Enum : int {
            RaiseSelectionEvent = 1,
            RaiseSelectionRemovalEvent = 2,
            DeleteInterpolationController = 3
        };
        // Takes args (may be null).
        BundleTask(Enum kind, ZEventArgs* args)
            : mKind(kind)
            , mArgs(args)
        { }
        ~BundleTask();
        BundleTask(const BundleTask&) = delete;
        BundleTask& operator=(const BundleTask&) = delete;
        Enum mKind;
        std::unique_ptr<ZEventArgs> mArgs;
    };
    // The task owns args from here on (the raw pointer hands it over).
    void AddBundleTask(BundleTask::Enum kind, ZEventArgs* args);
    void PerformOneTask(BundleTask* task);
    void OnTaskTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    int GetNumberOfBundleTasks() const;

protected:
    // Destruction: the remaining listeners and queued tasks go.
    void DeleteRecoverableListenersAndTasks();
    // ---- End of change propagation and data recovery ---------------------------------------

public:
    // ---- Reading and editing through the bundle; selections and excluded data -------------
    // Per-input reads and edits forward to the input; an input index out of
    // range gives InputIndexInvalid (0 for the size) and touches nothing.
    using DataSetTransactionReversalRec = ZDataSetTransactionReversalRec;
    ZData::DataError::Enum GetDataFromInput(unsigned int index, unsigned int row, ZDataValue& value) const;
    ZData::DataError::Enum GetDataFromInput(unsigned int index, unsigned int row, ZStringValue& text) const;
    ZData::DataError::Enum GetDataRangeAtIndexFromInput(
        unsigned int index, unsigned int row, unsigned int& count, QVector<ZDataValue>& values) const;
    ZData::DataError::Enum GetDataRangeAtIndexFromInput(
        unsigned int index, unsigned int row, unsigned int& count, QVector<ZStringValue>& texts) const;
    ZData::DataError::Enum GetCurrentDataFromInput(unsigned int index, ZDataValue& value) const;
    ZData::DataError::Enum GetCurrentDataFromInput(unsigned int index, ZStringValue& text) const;
    unsigned int GetDataSizeForInput(unsigned int index) const;
    // The caller passes a valid input index.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int index, unsigned int first, unsigned int& count, bool& empty) const;
    ZData::DataError::Enum SetDataAtIndexForInput(
        unsigned int index, unsigned int row, const ZDataValue& independent, const ZDataValue& value);
    ZData::DataError::Enum SetDataAtIndexForInput(
        unsigned int index, unsigned int row, const ZDataValue& independent, const ZStringValue& text);
    ZData::DataError::Enum InsertDataAtIndexForInput(
        unsigned int index, unsigned int row, const ZDataValue& independent, const ZDataValue& value);
    ZData::DataError::Enum InsertDataAtIndexForInput(
        unsigned int index, unsigned int row, const ZDataValue& independent, const ZStringValue& text);
    ZData::DataError::Enum ClearDataRangeAtIndexForInput(
        unsigned int index, unsigned int first, unsigned int last);
    // A deletion the bundle cannot take back (see DeleteData for one it can).
    ZData::DataError::Enum DeleteDataRangeAtIndexForInput(
        unsigned int index, unsigned int first, unsigned int last);
    bool IsInputDataEditable(unsigned int index) const;
    bool IsInputDataSortedAsceding(unsigned int index) const;
    // Both values are made empty first.
    ZData::DataError::Enum GetTypicalDataRangeForInput(unsigned int index, ZDataValue& low, ZDataValue& high);
    ZData::DataError::Enum GetDefaultDataRangeForInput(unsigned int index, ZDataValue& low, ZDataValue& high);
    ZData::DataError::Enum GetDataRangeForInput(
        unsigned int index, ZDataValue& low, ZDataValue& high, bool& empty);
    // The usable value nearest to the target above it (forward) or below
    // it; row -1 and empty values when there is none.
    ZData::DataError::Enum FindClosestDataValueInInput(unsigned int index, ZDataValue target, bool forward,
        ZDataValue& value, ZStringValue& text, unsigned int& row, bool& more) const;
    // Deletes the listed ranges of several inputs as one undoable step
    // (every range of one data once, highest first). The result is the
    // first failure (InvalidOperation ignored); failed ranges keep going.
    ZData::DataError::Enum DeleteData(const QList<ZData::ZInputBatchInfo>& list);
    // Takes back the newest DeleteData step through the inputs that show
    // its data now; the first failure (TransactionIDNotFound ignored).
    ZData::DataError::Enum ReverseLastDeleteData();
    // Appends one entry per run of excluded values of the input. A failed
    // read adds nothing and is returned, leaving the list as it was.
    ZData::DataError::Enum PrepareBatchInfoListToDeleteExcludedDataForInput(
        ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly);
    bool HasDeleteDataToReverse() const;

    // Selection scope and the inputs' selection adapters.
    const ExperimentUID& GetSelectionScopeID() const;
    void SetSelectionScopeID(const ExperimentUID& scopeID);
    bool GetForceSelectionAdapters() const;
    void SetForceSelectionAdapters(bool force);
    void AddSelectionAdapterForInputs();
    void CheckForSelection(ZDataInput& input);
    void InsertInputSelectionAdapter(ZDataInput& input, ISelectionSet* set);
    void RemoveInputSelectionAdapter(ZDataInput& input);
    // The input's own selection set, only while its chain has a selection adapter.
    ISelectionSet* GetSelectionSetFromInput(ZDataInput& input) const;
    // Selection questions (false or 0 for an input index out of range).
    void DeleteSelection(unsigned int index, const ExperimentUID& selectionID);
    unsigned int GetNumberOfSelections(unsigned int index) const;
    bool IsDataManuallySelected(unsigned int row, unsigned int index) const;
    bool IsInputUsingSelections(unsigned int index) const;
    bool AnyInputHasSelections() override;
    bool IsDataWithinSameSelectionSegment(
        const ZDataToken& token, const ExperimentUID& dataSetID, unsigned int a, unsigned int b) const;
    bool TimeValueIsSelected(ZDataInput* input, unsigned int row) const;

    // Exclusion and inclusion: rows are turned into data-set indexes; on
    // success the transaction is appended to the vector.
    ZData::DataError::Enum ExcludeDataForInput(ZDataInput& input, unsigned int first, unsigned int last,
        QVector<DataSetTransactionReversalRec>& records);
    ZData::DataError::Enum IncludeDataForInput(ZDataInput& input, unsigned int first, unsigned int last,
        QVector<DataSetTransactionReversalRec>& records);
    ZData::DataError::Enum IncludeAllDataForInput(
        ZDataInput& input, QVector<DataSetTransactionReversalRec>& records);
    // Files the records of one exclusion or inclusion step for reversal
    // (nothing for an empty vector).
    void PushIncludeExcludeTransaction(const QVector<DataSetTransactionReversalRec>& records);
    // Includes every input's data as one undoable step; the first failure.
    ZData::DataError::Enum IncludeAllData();
    // Takes back the newest exclusion or inclusion step; the first failure
    // (TransactionIDNotFound ignored), TransactionIDNotFound without a step.
    ZData::DataError::Enum ReverseLastIncludeExcludeTransaction();
    bool InputHasExcludedData(unsigned int index) const;
    bool AnyInputHasExcludedData() const;
    bool HasExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last);
    bool HasNonExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last);

public:
    // ---- Selections of the inputs, selection events and selection tasks -------------------
    // The selection events passed on to the consumers (from the task queue;
    // a deleted selection also at once, see OnSelectionScopeDeleted).
    virtual void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args) = 0;
    virtual void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args) = 0;
    virtual void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args) = 0;
    virtual void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args) = 0;
    virtual void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args) = 0;

    // A new selection for the input in the bundle's scope, whose set the
    // bundle then follows; NullSelectionID for a null scope, an input index
    // out of range or no selection manager.
    ExperimentUID CreateSelection(unsigned int index);
    // A new selection of that range for the input, owned by this bundle;
    // an empty one when none could be created.
    ZSelection AddSelection(unsigned int index, unsigned int first, unsigned int last);
    ZSelection AddSelection(unsigned int index, const ZDataValue& begin, const ZDataValue& end);
    // The whole range.
    ZSelection AddSelection(unsigned int index);
    // What the three forms share; shape gives the new selection its range.
    ZSelection AddShapedSelection(unsigned int index, const std::function<void(ZSelection&)>& shape);
    // Stores the selection for the input (creating one when the manager does
    // not know its EUID); the given selection records this bundle as owner.
    void SetSelection(unsigned int index, ZSelection& selection);
    // Replaces every selection with the selection's EUID; an active index
    // selection is first turned from aligned rows into the input's data-set
    // indexes where the bundle aligns by time.
    void UpdateSelection(unsigned int index, ZSelection& selection, bool background);
    // The user's selections of the input's own set; empty out of range.
    ZSelectionList GetSelectionList(unsigned int index) const;
    // Whether the manager knows a selection with that EUID.
    bool IsSelectionInList(const ZSelection& selection) const;
    // (-1, -1) unless a is an index selection; else a's ordered range,
    // widened by b's when b is not empty.
    void GetCombinedOrderedIndexes(
        unsigned int& first, unsigned int& last, const ZSelection& a, const ZSelection& b) const;
    // Excludes the index selections of the input's set, marking each as
    // excluded; stops at the first failure and returns it.
    ZData::DataError::Enum ExcludeSelectedDataForInput(
        ZDataInput& input, QVector<DataSetTransactionReversalRec>& records);
    // Entries for the selections of the input's set (only the internal ones
    // with internalOnly): their ordered index ranges, the runs of excluded
    // values inside them, or the runs of values not excluded. A failed read
    // ends the scan and is returned; entries already added stay.
    ZData::DataError::Enum PrepareBatchInfoListToDeleteSelectedDataForInput(
        ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly);
    ZData::DataError::Enum PrepareBatchInfoListToDeleteExcludedSelectedDataForInput(
        ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly);
    ZData::DataError::Enum PrepareBatchInfoListToDeleteOnlySelectedDataForInput(
        ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly);
    // The selection the bundle keeps for its consumers.
    const ZSelection& GetBundleSelection() const;
    void SetBundleSelection(const ZSelection& selection);

    // Events of the sets the bundle created a selection in, and of its scope.
    void OnSelectionAdded(ISelectionSet& set, ZData::ZSelectionEventArgs& args);
    void OnSelectionUpdated(ISelectionSet& set, ZData::ZSelectionUpdatedEventArgs& args);
    void OnSelectionActivationChanged(ISelectionSet& set, ZData::ZSelectionEventArgs& args);
    void OnSelectionDeleted(ISelectionSet& set, ZData::ZSelectionEventArgs& args);
    void OnSelectionScopeAdded(ISelectionScope& scope, ZData::ZSelectionEventArgs& args);
    void OnSelectionScopeUpdated(ISelectionScope& scope, ZData::ZSelectionUpdatedEventArgs& args);
    void OnSelectionScopeActivationChanged(ISelectionScope& scope, ZData::ZSelectionEventArgs& args);
    void OnSelectionScopeDeleted(ISelectionScope& scope, ZData::ZSelectionEventArgs& args);

protected:
    // Shared by the set and scope handlers; set is null for a scope event.
    void HandleSelectionAdded(ISelectionSet* set, ZData::ZSelectionEventArgs& args);
    void HandleSelectionUpdated(ISelectionSet* set, ZData::ZSelectionUpdatedEventArgs& args);
    void HandleSelectionActivationChanged(ZData::ZSelectionEventArgs& args);
    void HandleSelectionDeleted(ISelectionSet* set, bool scopeEvent, ZData::ZSelectionEventArgs& args);
    // The inputs whose token matches the selection's (source and data set).
    QList<ZDataInput*> InputsMatchingSelection(const ZSelection& selection) const;
    void SubscribeToSelectionSet(ISelectionSet& set);
    void SubscribeToSelectionScope(const ExperimentUID& scopeID);
    void UnsubscribeFromSelectionScope(const ExperimentUID& scopeID);
    // ---- End of selections of the inputs -----------------------------------------------------

protected:
    // The task to work on (deletions are handled here first), or null.
    AligningTask* InitializeForAligningPass();
    void AlignDataByIndex(bool commonRows);
    void AlignDataByTime(bool interleaved, bool commonRows);
    void RollBackAlignmentTo(unsigned int row);
    void RaiseRowsChanged(unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum rowChange,
        const AligningTask& task);
    // Cancels every interpolation and waits for its acknowledgement; deletes
    // the controllers (destruction).
    void DeleteInterpolationControllers();
    void OnRetiredControllerTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);

protected:
    // ---- Framing -----------------------------------------------------------------------
    // Raises the detail view's BundleDeletedEvent once, in the first
    // destruction stage (or from the base destructor when a kind skipped
    // that stage), so that holders of the view such as a frame control
    // forget the bundle. Handlers only forget it: they call nothing on it.
    void RaiseBundleDetailDeletedEvent();

    // Rows past lastGoodRow (-1: every row) of a buffered input were dropped:
    // queues an aligning task that rolls back to that row first.
    void RealignAfterBufferedRollBack(int lastGoodRow);

    // Makes an input for this bundle (not yet in the list) with that index
    // and the bundle's tracking mode and information-only flag.
    std::unique_ptr<ZDataInput> CreateInput(unsigned int index);
    // Nothing out of range: later inputs move down one, the input's
    // statistics are killed, it is disconnected and deleted.
    virtual void _RemoveDataInput(unsigned int index);
    // First destruction stage: timers, repository events and independent
    // measurements let go.
    void _InitialDestructorCleanup();
    // Last destruction stage: every input and the time input removed.
    void _RemoveAllDataInputs();
    // Files a measurement the repository made for this bundle: subscribes to
    // its deletion, associates the inputs' sources and, for time kinds,
    // connects the time input to it.
    void AdoptIndependentMeasurement(ZData::IIndependentMeasurement* measurement);

    // ---- State for the bundle kinds ------------------------------------------------------
    ZInterpolationController* GetInterpolationController() const;
    unsigned int GetLastCommonRow() const;
    unsigned int GetLastReportedRow() const;
    bool IsAlignmentTimerRunning() const;
    bool IsFrameInProgress() const;
    void SetFrameInProgress(bool inProgress);
    int GetPreStartMode() const;
    void SetPreStartMode(int mode);
    bool IsStatisticsDisabled() const;
    void SetStatisticsDisabled(bool disabled);
    bool IsBatchAddInProgress() const;
    // The connecting flag (IsConnecting) as a kind holds it while it connects an input itself.
    void SetConnecting(bool connecting);
    // The destruction stages already run (each runs once).
    bool IsCleanUpDone() const;
    bool AreInputsRemoved() const;
    // Sets the modes as they are, without the checks SetAlignmentMode makes
    // (a kind restoring its own state).
    void SetEffectiveAlignmentMode(ZData::ZAlignmentMode::Enum mode);
    void SetRequestedAlignmentMode(ZData::ZAlignmentMode::Enum mode);

private:
    ZDataInput* InputAt(unsigned int index) const;
    void SubscribeToRepository();
    void UnsubscribeFromRepository();

    // Every field of the bundle (ZDataBundlePrivate.h, read by the bundle's
    // own source files only); created in the constructor, never null.
    std::unique_ptr<ZDataBundlePrivate> d;
};
