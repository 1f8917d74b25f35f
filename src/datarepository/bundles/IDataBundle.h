#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/format/ZNumberFormatter.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"
#include "datarepository/selections/ZSelection.h"

#include <QList>
#include <QString>
#include <QVector>

class IDiagramScene;
class QDomElement;
class ZAdapterToken;
class ZDataAdapter;
class ZDataSymbol;
class ZDataValue;
class ZPhysicalQuantity;
class ZStringValue;
struct ZStatisticsInfo;

namespace ZData {

class ICalculationMeasurement;
class IDataInfo;
class IDataMeasurement;
class IDataSource;
class ISensorMeasurement;
class ISingleValueDataSource;
class IUserEnteredDataMeasurement;
class ZBundleDataChangedEventArgs;
class ZDataBundleDeletedEventArgs;
class ZDataStatsEventArgs;
class ZErrorOptionsChangedEventArgs;
class ZFindNearestPointEventArgs;
class ZInputAdapterChangedEventArgs;
class ZInputDataSetChangedEventArgs;
class ZInputDataSetDeletedEventArgs;
class ZInputDataSourceChangedEventArgs;
class ZInputDataSourceDeletedEventArgs;
class ZInputDataSourceReplacedEventArgs;
class ZInputDataSourceTypeChangingEventArgs;
class ZInputNumberFormatterChangedEventArgs;
class ZInputUnitChangedEventArgs;
class ZInterpolatedValuesResultArgs;
class ZProgressEventArgs;
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;

// The consumer interface of every bundle: what displays, tools and
// calculations hold. A bundle kind derives from ZDataBundle and from this
// interface (or one derived from it) and raises these events with itself as
// sender; the argument records are in ZBundleEventArgs.h. Consumers never
// delete a bundle: they give it back to the repository.
class IDataBundle : public ISavable
{
public:
    ~IDataBundle() override = default;

    // ---- Operations, in interface order. Per-input operations answer as the
    // bundle's own (InputIndexInvalid or a default for an input out of range).
    // ISavable: Save and Open write into and read from the caller's element.
    virtual ExperimentUID GetBundleID() const = 0;
    virtual bool HasNoInputs() const = 0;
    virtual bool IsDiscreteData() const = 0;
    virtual ZAlignmentMode::Enum GetAlignmentMode() const = 0;
    virtual void SetAlignmentMode(ZAlignmentMode::Enum mode) = 0;
    virtual unsigned int GetRowExtentMode() const = 0;
    virtual void SetRowExtentMode(unsigned int mode) = 0;
    virtual unsigned int GetGenericTokenMode() const = 0;
    virtual void SetGenericTokenMode(unsigned int mode) = 0;
    virtual bool ContainsMatch(const ZDataToken& token, MatchCriteria::Enum criteria) const = 0;
    virtual void SyncTokenUnit(ZDataToken& token) const = 0;
    virtual void SetLockAllInputs(bool lock) = 0;
    virtual bool IsTrackingLatestDataSetForAllInputs() const = 0;
    virtual void RespondToNewDataSets(bool respond) = 0;
    virtual void RespondToManualSampling(bool respond) = 0;
    virtual void RespondToNewCalibrationRunsOnly(bool only) = 0;
    virtual bool IsRespondingToNewDataSets() const = 0;
    virtual bool IsRespondingToManualSampling() const = 0;
    // True only while a BundleDataChangedEvent raised during a replay start
    // or stop is being delivered.
    virtual bool IsChangeFromReplayTransition() const = 0;
    // True only while a BundleDataChangedEvent that follows the removal of
    // the preview adapters is being delivered.
    virtual bool WerePreviewAdaptersReset() const = 0;
    virtual void SetInformationOnly(bool informationOnly) = 0;
    virtual bool IsInformationOnly() const = 0;
    // The preview settings are stored only; the bundle uses them when
    // recording next starts.
    virtual void SetPreviewWindowSize(unsigned int rows) = 0;
    virtual unsigned int GetPreviewWindowSize() const = 0;
    virtual void SetUsePreviewData(bool use) = 0;
    virtual bool GetUsePreviewData() const = 0;
    virtual void SetUserEnteredDataPreview(bool preview) = 0;
    virtual bool GetUserEnteredDataPreview() const = 0;
    virtual void SetDataAccessDuringReplay(bool allow) = 0;
    virtual bool GetDataAccessDuringReplay() const = 0;
    virtual bool IsActivelyCollectingData() const = 0;
    virtual bool IsActivelyReplayingData() const = 0;

    // Reads.
    virtual DataError::Enum GetDataFromInput(
        unsigned int input, unsigned int index, ZDataValue& value) const = 0;
    virtual DataError::Enum GetDataFromInput(
        unsigned int input, unsigned int index, ZStringValue& text) const = 0;
    // The count the bundle reports back is not returned to the caller.
    virtual DataError::Enum GetDataRangeAtIndexFromInput(
        unsigned int input, unsigned int index, unsigned int count, QVector<ZDataValue>& values) const = 0;
    virtual DataError::Enum GetDataRangeAtIndexFromInput(
        unsigned int input, unsigned int index, unsigned int count, QVector<ZStringValue>& texts) const = 0;
    virtual DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int input, unsigned int index, unsigned int count, bool& empty) const = 0;
    virtual unsigned int GetAlignedDataSize() const = 0;
    virtual unsigned int GetDataSizeForInput(unsigned int input) const = 0;
    virtual DataError::Enum FindClosestDataValueInInput(unsigned int input, ZDataValue target, bool forward,
        ZDataValue& value, ZStringValue& text, unsigned int& index, bool& more) const = 0;

    // Inputs and their connections.
    virtual void BeginBatchAdd() = 0;
    virtual void EndBatchAdd(bool alignmentOnlyReset) = 0;
    // The new input's index; -1 (all bits set) when nothing was added.
    virtual int AddDataInput(const ZDataToken& token) = 0;
    virtual void RemoveDataInput(unsigned int input) = 0;
    virtual unsigned int GetNumberOfInputs() const = 0;
    virtual void ConnectInputToData(unsigned int input, const ZDataToken& token) = 0;
    virtual void DisconnectInputFromData(unsigned int input) = 0;
    // True when the input took the adapter (and owns it); on false the
    // caller still owns it.
    virtual bool AddAdapter(unsigned int input, ZDataAdapter* adapter) = 0;
    virtual bool ProcessAdapterToken(unsigned int input, const ZAdapterToken& token) = 0;
    virtual bool QueryAdapterToken(
        unsigned int input, DataAdapterType::Enum type, ZAdapterToken& token) const = 0;
    virtual void ChangeInputMeasurementConnection(unsigned int input, const ExperimentUID& sourceID) = 0;
    virtual void ChangeInputDataConnection(unsigned int input, const ExperimentUID& dataSetID) = 0;
    virtual bool IsInputEmpty(unsigned int input) const = 0;
    virtual bool IsInputDiscreteData(unsigned int input) const = 0;
    virtual void LockInputDataSetTracking(unsigned int input) = 0;
    virtual void UnlockInputDataSetTracking(unsigned int input) = 0;
    virtual bool IsInputTrackingDataSets(unsigned int input) const = 0;
    // Tracking modes: 0 stays on its data set, 3 follows the latest one.
    virtual void SetLatestDataSetTrackingModeForInput(unsigned int input, int mode) = 0;
    virtual int GetLatestDataSetTrackingModeForInput(unsigned int input) const = 0;
    virtual void SetAllInputsTrackingModeForLatestDataSet(int mode) = 0;
    virtual int GetAllInputsTrackingModeForLatestDataSet() const = 0;
    virtual bool IsInputARunTrackedMeasurement(unsigned int input) const = 0;
    virtual bool IsInputConnectedToDataSource(unsigned int input) const = 0;
    virtual bool IsInputConnectedToData(unsigned int input) const = 0;
    virtual bool IsInputDataEditable(unsigned int input) const = 0;
    virtual bool IsInputDataSortedAsceding(unsigned int input) const = 0;
    virtual DataError::Enum GetTypicalDataRangeForInput(unsigned int input, ZDataValue& low, ZDataValue& high)
        = 0;
    // The source's default display range in the input's unit.
    virtual DataError::Enum GetDefaultDataRangeForInput(unsigned int input, ZDataValue& low, ZDataValue& high)
        = 0;
    virtual DataError::Enum GetDataRangeForInput(
        unsigned int input, ZDataValue& low, ZDataValue& high, bool& empty)
        = 0;
    virtual ZDataToken GetDataTokenForInput(unsigned int input) const = 0;
    virtual ZDataToken GetPersistableDataTokenForInput(unsigned int input) const = 0;
    virtual ZDataToken GetDataTokenForInput(unsigned int input, bool resolvePending) const = 0;
    virtual ZDataToken GetGeneralDataTokenForInput(unsigned int input) const = 0;

    // Units, names and number formats.
    virtual DataError::Enum SetUnitForInput(unsigned int input, UnitType::Enum unit) = 0;
    virtual UnitType::Enum GetCurrentUnitForInput(unsigned int input) const = 0;
    virtual UnitType::Enum GetCurrentUnitForInput(unsigned int input, QString& text) const = 0;
    virtual QString GetQualifiedSourceNameForInput(
        unsigned int input, NamingConventionID::Enum convention, NamingQualifierMask::Enum mask) const = 0;
    virtual QString GetQualifiedCustomNameForInput(
        unsigned int input, const QString& name, NamingQualifierMask::Enum mask) const = 0;
    virtual QString GetQualifiedUnitNameForInput(
        unsigned int input, NamingQualifierMask::Enum mask) const = 0;
    virtual bool GetDataSymbolForInput(unsigned int input, ZDataSymbol& symbol) const = 0;
    virtual unsigned int GetSmoothingValueForInput(unsigned int input) const = 0;
    virtual void SetNumberFormatterForInput(unsigned int input, const ZNumberFormatter& formatter) = 0;
    virtual ZNumberFormatter GetCurrentNumberFormatterForInput(unsigned int input) const = 0;
    virtual ZNumberFormatter GetDefaultNumberFormatterForInput(unsigned int input) const = 0;
    virtual void SetDefaultNumberFormatterForInput(unsigned int input) = 0;
    virtual bool IsInputUsingDefaultFormatter(unsigned int input) const = 0;

    // Statistics, offsets and sources.
    virtual ZStatisticsInfo GetStatistics(unsigned int input) const = 0;
    virtual void GetImmediateStats(unsigned int input, QList<ZPhysicalQuantity>& statistics) const = 0;
    virtual void RequestStatisticsEvent(unsigned int input) const = 0;
    virtual void RecalculateStats(unsigned int input) const = 0;
    virtual void DisableBundleStatistics() = 0;
    virtual void DoNotCalculateStats(unsigned int input, bool doNot) = 0;
    virtual bool InputIsSingleValueType(unsigned int input) const = 0;
    virtual bool InputIsMeasurementType(unsigned int input) const = 0;
    virtual int OffsetInputData(unsigned int input, double offset) = 0;
    virtual int OffsetInputDataByDelta(unsigned int input, double delta) = 0;
    virtual bool CanOffsetInputData(unsigned int input) const = 0;
    virtual double GetCurrentOffsetValueForInput(unsigned int input) const = 0;
    virtual bool IsInputConnectedToDateTime(unsigned int input) const = 0;
    virtual double GetDateTimeToRelativeTimeConversion(unsigned int input) const = 0;
    virtual DataSourceType::Enum GetSourceTypeOfInput(unsigned int input) const = 0;
    virtual ISensorMeasurement* GetSensorMeasurementAccess(unsigned int input) const = 0;
    virtual IUserEnteredDataMeasurement* GetUserEnteredDataMeasurementAccess(unsigned int input) const = 0;
    // The input's calculation (type 1007), else null.
    virtual ICalculationMeasurement* GetCalculationMeasurementAccess(unsigned int input) const = 0;
    virtual IDataMeasurement* GetDataMeasurementAccess(unsigned int input) const = 0;
    virtual ISingleValueDataSource* GetSingleValueAccess(unsigned int input) const = 0;
    virtual IDataSource* GetDataSourceAccess(unsigned int input) const = 0;
    virtual IDataInfo* GetInputDataInfo(unsigned int input) const = 0;
    virtual void SaveInputContext(unsigned int input, QDomElement& element) = 0;
    virtual void RestoreInputContext(unsigned int input, QDomElement& element) = 0;

    // Error uncertainty.
    virtual void InitializeUncertainty(unsigned int input) = 0;
    virtual double GetErrorUncertaintyValueAtIndexFromInput(
        unsigned int input, unsigned int index, ErrorUncertaintyValue::Enum side) const = 0;
    virtual double GetDefaultErrorUncertainty(
        unsigned int input, ErrorUncertaintyType::Enum type, ErrorUncertaintyValue::Enum side) const = 0;
    virtual double GetErrorUncertainty(unsigned int input, ErrorUncertaintyValue::Enum side) const = 0;
    virtual void SetErrorUncertainty(unsigned int input, ErrorUncertaintyValue::Enum side, double amount) = 0;
    virtual ZDataToken GetErrorUncertaintyDataToken(
        unsigned int input, ErrorUncertaintyValue::Enum side) const = 0;
    virtual void SetErrorUncertaintyDataToken(
        unsigned int input, ErrorUncertaintyValue::Enum side, ZDataToken token)
        = 0;
    virtual ZDataToken GetDefaultErrorUncertaintyDataToken(
        unsigned int input, ErrorUncertaintyValue::Enum side) const = 0;
    virtual ErrorUncertaintyType::Enum GetDefaultErrorUncertaintyType(unsigned int input) const = 0;
    virtual ErrorUncertaintyType::Enum GetErrorUncertaintyType(unsigned int input) const = 0;
    virtual void SetErrorUncertaintyType(unsigned int input, ErrorUncertaintyType::Enum type) = 0;
    virtual ZNumberFormatter GetNumberFormatterForInputError(unsigned int input) const = 0;
    virtual ZNumberFormatter GetNumberFormatterForInputError(
        unsigned int input, ErrorUncertaintyValue::Enum side) const = 0;
    virtual void SetNumberFormatterForInputError(unsigned int input, ZNumberFormatter formatter) = 0;
    virtual void SetErrorVisibility(unsigned int input, bool visible) = 0;
    virtual bool GetErrorVisibility(unsigned int input) = 0;

    // Alignment.
    virtual void PauseAlignment() = 0;
    virtual void ResumeAlignment(bool flag) = 0;
    virtual bool GetCompleteAlignmentInfo(unsigned int count, unsigned int& maxRows, unsigned int& totalRows)
        = 0;
    // A progress handler cancels by throwing ProgressCancelException, which
    // reaches the caller.
    virtual void CompleteAlignment(unsigned int count, bool showProgress) = 0;
    virtual bool IsAlignmentComplete() const = 0;
    // The last row announced to consumers; -1 (all bits set) after a reset.
    virtual unsigned int GetLastAlignedIndex() const = 0;

    // Diagnostics.
    virtual void ShowBundleDiagram(IDiagramScene* scene, unsigned int colour) const = 0;
    virtual void ShowBundlesDiagram(IDiagramScene* scene, const QList<IDataBundle*>& bundles,
        const QList<unsigned int>& colours) const = 0;

    // Selections.
    virtual void SetSelectionScopeID(const ExperimentUID& scopeID) = 0;
    virtual bool IsSelectionInList(ZSelection selection) = 0;
    virtual ZSelection AddSelection(unsigned int input, unsigned int first, unsigned int last) = 0;
    virtual ZSelection AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end) = 0;
    virtual ZSelection AddSelection(unsigned int input) = 0;
    virtual void UpdateSelection(unsigned int input, ZSelection& selection, bool background) = 0;
    virtual void DeleteSelection(unsigned int input, const ExperimentUID& selectionID) = 0;
    virtual bool AnyInputHasSelections() const = 0;
    virtual unsigned int GetNumberOfSelections(unsigned int input) const = 0;
    virtual ZSelectionList GetSelectionList(unsigned int input) const = 0;
    // Whether row index of the input lies in one of its active selections.
    virtual bool IsDataManuallySelected(unsigned int input, unsigned int index) const = 0;
    virtual bool IsInputUsingSelections(unsigned int input) const = 0;
    virtual ExperimentUID GetSelectionScopeID() const = 0;
    virtual bool IsDataWithinSameSelectionSegment(
        ZDataToken token, const ExperimentUID& dataSetID, unsigned int a, unsigned int b) const = 0;
    // Stored only: every input gets a selection adapter even before a
    // selection set exists, from the next check on.
    virtual void SetForceSelectionAdapters(bool force) = 0;
    virtual bool GetForceSelectionAdapters() const = 0;
    virtual void AddSelectionAdapterForInputs() = 0;

    virtual void SetFrameMode(FrameMode::Enum mode) = 0;
    virtual FrameMode::Enum GetFrameMode() const = 0;
    // The kind code (BundleType).
    virtual unsigned int GetBundleType() const = 0;

    // ---- Events, in the order they are built ----

    ZEvent<IDataBundle&, ZDataBundleDeletedEventArgs&> DataBundleDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceDeletedEventArgs&> InputDataSourceDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceTypeChangingEventArgs&> InputDataSourceChangingEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDataSourceChangedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceReplacedEventArgs&> InputDataSourceReplacedEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDataSetChangedEvent;
    ZEvent<IDataBundle&, ZInputUnitChangedEventArgs&> BaseUnitChangedEvent;
    ZEvent<IDataBundle&, ZInputUnitChangedEventArgs&> DefaultUnitChangedEvent;
    ZEvent<IDataBundle&, ZBundleDataChangedEventArgs&> BundleDataChangedEvent;
    ZEvent<IDataBundle&, ZProgressEventArgs&> AlignmentProgressChangedEvent;
    ZEvent<IDataBundle&, ZDataStatsEventArgs&> StatisticsChangedEvent;
    ZEvent<IDataBundle&, ZFindNearestPointEventArgs&> FindNearestPointCompleteEvent;
    ZEvent<IDataBundle&, ZErrorOptionsChangedEventArgs&> ErrorOptionsChangedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputConnectedToDataSourceEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDisconnectedFromDataSourceEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputConnectedToDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDisconnectedFromDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputTrackedNewDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetDeletedEventArgs&> InputDataSetDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDataSetRecoveredEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDataSourceRecoveredEvent;
    ZEvent<IDataBundle&, ZInputNumberFormatterChangedEventArgs&> InputNumberFormatterChangedEvent;
    ZEvent<IDataBundle&, ZInputAdapterChangedEventArgs&> InputAdapterChangedEvent;
    // The histogram's lowest and highest bin values.
    ZEvent<IDataBundle&, double&> HistogramMinimumBinValueChangedEvent;
    ZEvent<IDataBundle&, double&> HistogramMaximumBinValueChangedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionAddedEvent;
    ZEvent<IDataBundle&, ZSelectionUpdatedEventArgs&> SelectionUpdatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionActivatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionDeactivatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionDeletedEvent;
    ZEvent<IDataBundle&, ZInterpolatedValuesResultArgs&> InterpolationCompletedEvent;
};

// Whoever asks the repository for a bundle. The bundle keeps the owner until
// the owner releases it (then asks it nothing more); it never deletes the owner.
class IDataBundleOwner
{
public:
    virtual ~IDataBundleOwner() = default;
    // A short text naming the owner, for diagnostics.
    virtual QString GetBundleOwnerDescription() const = 0;
    // Asked by the x/y bundle when it decides whether to add an offset adapter.
    virtual bool RequiresZeroOffsetHandling() const = 0;
    // Asked before the bundle follows a data-source replacement; false keeps
    // the inputs on the replaced source.
    virtual bool CanDoDataSourceReplacement() const = 0;
};

} // namespace ZData
