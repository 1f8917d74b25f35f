#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZInterpolationResultArgs.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

#include <QDomElement>
#include <QList>

#include <type_traits>

// The shared middle of every bundle kind: ZDataBundle (which does the work)
// joined to a consumer interface (IDataBundle or one derived from it), one
// object. Every interface operation is answered by ZDataBundle's operation of
// the same name, or by reading or writing one bundle setting; every raise
// hook raises the interface's event with the interface as sender. A kind
// derives from this, answers GetBundleType and overrides only what it does
// differently.
//
// A raise hook first drops its event while the bundle connects an input (for
// the events the connecting flag holds back), then when nobody subscribed,
// and otherwise raises it synchronously. Nothing is queued.
//
// Destruction: the kind's destructor runs its own clean-up first; this
// destructor then runs the remaining stages (each runs once, so a kind may
// run them itself in its own order): the bundle's first clean-up stage, the
// bundle-deleted event, removal of every input. The events go next, then the
// ZDataBundle part.
template<class Interface = ZData::IDataBundle>
class ZDataBundleInterfaceForwarder : public ZDataBundle, public Interface
{
    static_assert(std::is_base_of<ZData::IDataBundle, Interface>::value,
        "the interface must be the bundle interface or derive from it");

public:
    explicit ZDataBundleInterfaceForwarder(ZData::IDataBundleOwner* owner)
        : ZDataBundle(owner)
    { }
    ~ZDataBundleInterfaceForwarder() override
    {
        if (!IsCleanUpDone())
            _InitialDestructorCleanup();
        RaiseDataBundleDeletedEvent();
        if (!AreInputsRemoved())
            _RemoveAllDataInputs();
    }

    ZData::IDataBundle* GetIDataBundleInterface() override { return this; }

    // A buffered input dropped rows past lastGoodRow: align again from there.
    void NotifyBufferedDataRolledBack(ZDataInput&, int lastGoodRow) override
    {
        RealignAfterBufferedRollBack(lastGoodRow);
    }

    // ---- ISavable ----
    void Save(QDomElement& element) override { ZDataBundle::Save(element); }
    void Open(QDomElement& element) override { ZDataBundle::Open(element); }

    // ---- Identity and settings ----
    ExperimentUID GetBundleID() const override { return ZDataBundle::GetBundleID(); }
    bool HasNoInputs() const override { return ZDataBundle::HasNoInputs(); }
    bool IsDiscreteData() const override { return ZDataBundle::IsDiscreteData(); }
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const override { return ZDataBundle::GetAlignmentMode(); }
    void SetAlignmentMode(ZData::ZAlignmentMode::Enum mode) override { ZDataBundle::SetAlignmentMode(mode); }
    unsigned int GetRowExtentMode() const override { return ZDataBundle::GetRowExtentMode(); }
    void SetRowExtentMode(unsigned int mode) override { ZDataBundle::SetRowExtentMode(mode); }
    unsigned int GetGenericTokenMode() const override { return ZDataBundle::GetGenericTokenMode(); }
    void SetGenericTokenMode(unsigned int mode) override { ZDataBundle::SetGenericTokenMode(mode); }
    bool ContainsMatch(const ZDataToken& token, ZData::MatchCriteria::Enum criteria) const override
    {
        return ZDataBundle::ContainsMatch(token, criteria);
    }
    void SyncTokenUnit(ZDataToken& token) const override { ZDataBundle::SyncTokenUnit(token); }
    void SetLockAllInputs(bool lock) override { ZDataBundle::SetLockAllInputs(lock); }
    bool IsTrackingLatestDataSetForAllInputs() const override
    {
        return ZDataBundle::IsTrackingLatestDataSetForAllInputs();
    }
    void RespondToNewDataSets(bool respond) override { ZDataBundle::RespondToNewDataSets(respond); }
    void RespondToManualSampling(bool respond) override { ZDataBundle::RespondToManualSampling(respond); }
    void RespondToNewCalibrationRunsOnly(bool only) override
    {
        ZDataBundle::RespondToNewCalibrationRunsOnly(only);
    }
    bool IsRespondingToNewDataSets() const override { return ZDataBundle::IsRespondingToNewDataSets(); }
    bool IsRespondingToManualSampling() const override { return ZDataBundle::IsRespondingToManualSampling(); }
    bool IsChangeFromReplayTransition() const override { return ZDataBundle::IsChangeFromReplayTransition(); }
    bool WerePreviewAdaptersReset() const override { return ZDataBundle::WerePreviewAdaptersReset(); }
    void SetInformationOnly(bool informationOnly) override
    {
        ZDataBundle::SetInformationOnly(informationOnly);
    }
    bool IsInformationOnly() const override { return ZDataBundle::IsInformationOnly(); }
    void SetPreviewWindowSize(unsigned int rows) override { ZDataBundle::SetPreviewWindowSize(rows); }
    unsigned int GetPreviewWindowSize() const override { return ZDataBundle::GetPreviewWindowSize(); }
    void SetUsePreviewData(bool use) override { ZDataBundle::SetUsePreviewData(use); }
    bool GetUsePreviewData() const override { return ZDataBundle::GetUsePreviewData(); }
    void SetUserEnteredDataPreview(bool preview) override { ZDataBundle::SetUserEnteredDataPreview(preview); }
    bool GetUserEnteredDataPreview() const override { return ZDataBundle::GetUserEnteredDataPreview(); }
    void SetDataAccessDuringReplay(bool allow) override { ZDataBundle::SetDataAccessDuringReplay(allow); }
    bool GetDataAccessDuringReplay() const override { return ZDataBundle::GetDataAccessDuringReplay(); }
    bool IsActivelyCollectingData() const override { return ZDataBundle::IsActivelyCollectingData(); }
    bool IsActivelyReplayingData() const override { return ZDataBundle::IsActivelyReplayingData(); }

    // ---- Reads ----
    ZData::DataError::Enum GetDataFromInput(
        unsigned int input, unsigned int index, ZDataValue& value) const override
    {
        return ZDataBundle::GetDataFromInput(input, index, value);
    }
    ZData::DataError::Enum GetDataFromInput(
        unsigned int input, unsigned int index, ZStringValue& text) const override
    {
        return ZDataBundle::GetDataFromInput(input, index, text);
    }
    ZData::DataError::Enum GetDataRangeAtIndexFromInput(unsigned int input, unsigned int index,
        unsigned int count, QVector<ZDataValue>& values) const override
    {
        unsigned int local = count;
        return ZDataBundle::GetDataRangeAtIndexFromInput(input, index, local, values);
    }
    ZData::DataError::Enum GetDataRangeAtIndexFromInput(unsigned int input, unsigned int index,
        unsigned int count, QVector<ZStringValue>& texts) const override
    {
        unsigned int local = count;
        return ZDataBundle::GetDataRangeAtIndexFromInput(input, index, local, texts);
    }
    // The bundle's own form expects a valid input: an input out of range is
    // answered here.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int input, unsigned int index, unsigned int count, bool& empty) const override
    {
        if (input >= GetNumberOfInputs())
            return ZData::DataError::InputIndexInvalid;
        unsigned int local = count;
        return ZDataBundle::GetDataRangeEmptyAtIndex(input, index, local, empty);
    }
    unsigned int GetAlignedDataSize() const override
    {
        return const_cast<ZDataBundleInterfaceForwarder*>(this)->ZDataBundle::GetAlignedDataSize();
    }
    unsigned int GetDataSizeForInput(unsigned int input) const override
    {
        return ZDataBundle::GetDataSizeForInput(input);
    }
    ZData::DataError::Enum FindClosestDataValueInInput(unsigned int input, ZDataValue target, bool forward,
        ZDataValue& value, ZStringValue& text, unsigned int& index, bool& more) const override
    {
        return ZDataBundle::FindClosestDataValueInInput(input, target, forward, value, text, index, more);
    }

    // ---- Inputs and connections ----
    void BeginBatchAdd() override { ZDataBundle::BeginBatchAdd(); }
    void EndBatchAdd(bool alignmentOnlyReset) override { ZDataBundle::EndBatchAdd(alignmentOnlyReset); }
    int AddDataInput(const ZDataToken& token) override { return ZDataBundle::AddDataInput(token); }
    void RemoveDataInput(unsigned int input) override { ZDataBundle::RemoveDataInput(input); }
    unsigned int GetNumberOfInputs() const override { return ZDataBundle::GetNumberOfInputs(); }
    using ZDataBundle::ConnectInputToData;
    void ConnectInputToData(unsigned int input, const ZDataToken& token) override
    {
        ZDataBundle::ConnectInputToData(input, token);
    }
    void DisconnectInputFromData(unsigned int input) override { ZDataBundle::DisconnectInputFromData(input); }
    bool AddAdapter(unsigned int input, ZDataAdapter* adapter) override
    {
        return ZDataBundle::AddAdapter(input, adapter);
    }
    bool ProcessAdapterToken(unsigned int input, const ZAdapterToken& token) override
    {
        return ZDataBundle::ProcessAdapterToken(input, token);
    }
    using ZDataBundle::QueryAdapterToken;
    bool QueryAdapterToken(
        unsigned int input, ZData::DataAdapterType::Enum type, ZAdapterToken& token) const override
    {
        // The bundle's form is virtual and not const; bundles are never const objects.
        return const_cast<ZDataBundleInterfaceForwarder*>(this)->QueryAdapterToken(input, type, token);
    }
    void ChangeInputMeasurementConnection(unsigned int input, const ExperimentUID& sourceID) override
    {
        ZDataBundle::ChangeInputMeasurementConnection(input, sourceID);
    }
    void ChangeInputDataConnection(unsigned int input, const ExperimentUID& dataSetID) override
    {
        ZDataBundle::ChangeInputDataConnection(input, dataSetID);
    }
    bool IsInputEmpty(unsigned int input) const override { return ZDataBundle::IsInputEmpty(input); }
    bool IsInputDiscreteData(unsigned int input) const override
    {
        return ZDataBundle::IsInputDiscreteData(input);
    }
    void LockInputDataSetTracking(unsigned int input) override
    {
        ZDataBundle::LockInputDataSetTracking(input);
    }
    void UnlockInputDataSetTracking(unsigned int input) override
    {
        ZDataBundle::UnlockInputDataSetTracking(input);
    }
    bool IsInputTrackingDataSets(unsigned int input) const override
    {
        return ZDataBundle::IsInputTrackingDataSets(input);
    }
    void SetLatestDataSetTrackingModeForInput(unsigned int input, int mode) override
    {
        ZDataBundle::SetLatestDataSetTrackingModeForInput(input, mode);
    }
    int GetLatestDataSetTrackingModeForInput(unsigned int input) const override
    {
        return ZDataBundle::GetLatestDataSetTrackingModeForInput(input);
    }
    void SetAllInputsTrackingModeForLatestDataSet(int mode) override
    {
        ZDataBundle::SetAllInputsTrackingModeForLatestDataSet(mode);
    }
    int GetAllInputsTrackingModeForLatestDataSet() const override
    {
        return ZDataBundle::GetAllInputsTrackingModeForLatestDataSet();
    }
    bool IsInputARunTrackedMeasurement(unsigned int input) const override
    {
        return ZDataBundle::IsInputARunTrackedMeasurement(input);
    }
    bool IsInputConnectedToDataSource(unsigned int input) const override
    {
        return ZDataBundle::IsInputConnectedToDataSource(input);
    }
    bool IsInputConnectedToData(unsigned int input) const override
    {
        return ZDataBundle::IsInputConnectedToData(input);
    }
    bool IsInputDataEditable(unsigned int input) const override
    {
        return ZDataBundle::IsInputDataEditable(input);
    }
    bool IsInputDataSortedAsceding(unsigned int input) const override
    {
        return ZDataBundle::IsInputDataSortedAsceding(input);
    }
    ZData::DataError::Enum GetTypicalDataRangeForInput(
        unsigned int input, ZDataValue& low, ZDataValue& high) override
    {
        return ZDataBundle::GetTypicalDataRangeForInput(input, low, high);
    }
    ZData::DataError::Enum GetDefaultDataRangeForInput(
        unsigned int input, ZDataValue& low, ZDataValue& high) override
    {
        return ZDataBundle::GetDefaultDataRangeForInput(input, low, high);
    }
    ZData::DataError::Enum GetDataRangeForInput(
        unsigned int input, ZDataValue& low, ZDataValue& high, bool& empty) override
    {
        return ZDataBundle::GetDataRangeForInput(input, low, high, empty);
    }
    ZDataToken GetDataTokenForInput(unsigned int input) const override
    {
        return ZDataBundle::GetDataTokenForInput(input, false);
    }
    using ZDataBundle::GetPersistableDataTokenForInput;
    ZDataToken GetPersistableDataTokenForInput(unsigned int input) const override
    {
        return ZDataBundle::GetPersistableDataTokenForInput(input);
    }
    ZDataToken GetDataTokenForInput(unsigned int input, bool resolvePending) const override
    {
        return ZDataBundle::GetDataTokenForInput(input, resolvePending);
    }
    ZDataToken GetGeneralDataTokenForInput(unsigned int input) const override
    {
        return ZDataBundle::GetGeneralDataTokenForInput(input);
    }

    // ---- Units, names and number formats ----
    using ZDataBundle::SetUnitForInput;
    ZData::DataError::Enum SetUnitForInput(unsigned int input, ZData::UnitType::Enum unit) override
    {
        return ZDataBundle::SetUnitForInput(input, unit);
    }
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int input) const override
    {
        return ZDataBundle::GetCurrentUnitForInput(input);
    }
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int input, QString& text) const override
    {
        return ZDataBundle::GetCurrentUnitForInput(input, text);
    }
    QString GetQualifiedSourceNameForInput(unsigned int input, ZData::NamingConventionID::Enum convention,
        ZData::NamingQualifierMask::Enum mask) const override
    {
        return ZDataBundle::GetQualifiedSourceNameForInput(input, convention, mask);
    }
    QString GetQualifiedCustomNameForInput(
        unsigned int input, const QString& name, ZData::NamingQualifierMask::Enum mask) const override
    {
        return ZDataBundle::GetQualifiedCustomNameForInput(input, name, mask);
    }
    QString GetQualifiedUnitNameForInput(
        unsigned int input, ZData::NamingQualifierMask::Enum mask) const override
    {
        return ZDataBundle::GetQualifiedUnitNameForInput(input, mask);
    }
    bool GetDataSymbolForInput(unsigned int input, ZDataSymbol& symbol) const override
    {
        return ZDataBundle::GetDataSymbolForInput(input, symbol);
    }
    unsigned int GetSmoothingValueForInput(unsigned int input) const override
    {
        return ZDataBundle::GetSmoothingValueForInput(input);
    }
    void SetNumberFormatterForInput(unsigned int input, const ZNumberFormatter& formatter) override
    {
        const ZNumberFormatter copy(formatter);
        ZDataBundle::SetNumberFormatterForInput(input, copy);
    }
    ZNumberFormatter GetCurrentNumberFormatterForInput(unsigned int input) const override
    {
        return ZDataBundle::GetCurrentNumberFormatterForInput(input);
    }
    ZNumberFormatter GetDefaultNumberFormatterForInput(unsigned int input) const override
    {
        return ZDataBundle::GetDefaultNumberFormatterForInput(input);
    }
    void SetDefaultNumberFormatterForInput(unsigned int input) override
    {
        ZDataBundle::SetDefaultNumberFormatterForInput(input);
    }
    bool IsInputUsingDefaultFormatter(unsigned int input) const override
    {
        return ZDataBundle::IsInputUsingDefaultFormatter(input);
    }

    // ---- Statistics, offsets and sources ----
    ZStatisticsInfo GetStatistics(unsigned int input) const override
    {
        return ZDataBundle::GetStatistics(input);
    }
    void GetImmediateStats(unsigned int input, QList<ZPhysicalQuantity>& statistics) const override
    {
        if (input < GetNumberOfInputs())
            ZDataBundle::GetImmediateStats(input, statistics);
    }
    void RequestStatisticsEvent(unsigned int input) const override
    {
        ZDataBundle::RequestStatisticsEvent(input);
    }
    void RecalculateStats(unsigned int input) const override { ZDataBundle::RecalculateStats(input); }
    void DisableBundleStatistics() override { ZDataBundle::DisableBundleStatistics(); }
    // The bundle's own form expects a valid input.
    void DoNotCalculateStats(unsigned int input, bool doNot) override
    {
        if (input < GetNumberOfInputs())
            ZDataBundle::DoNotCalculateStats(input, doNot);
    }
    bool InputIsSingleValueType(unsigned int input) const override
    {
        return ZDataBundle::InputIsSingleValueType(input);
    }
    bool InputIsMeasurementType(unsigned int input) const override
    {
        return ZDataBundle::InputIsMeasurementType(input);
    }
    int OffsetInputData(unsigned int input, double offset) override
    {
        return ZDataBundle::OffsetInputData(input, offset);
    }
    int OffsetInputDataByDelta(unsigned int input, double delta) override
    {
        return ZDataBundle::OffsetInputDataByDelta(input, delta);
    }
    bool CanOffsetInputData(unsigned int input) const override
    {
        return ZDataBundle::CanOffsetInputData(input);
    }
    double GetCurrentOffsetValueForInput(unsigned int input) const override
    {
        return ZDataBundle::GetCurrentOffsetValueForInput(input);
    }
    bool IsInputConnectedToDateTime(unsigned int input) const override
    {
        return ZDataBundle::IsInputConnectedToDateTime(input);
    }
    double GetDateTimeToRelativeTimeConversion(unsigned int input) const override
    {
        return ZDataBundle::GetDateTimeToRelativeTimeConversion(input);
    }
    ZData::DataSourceType::Enum GetSourceTypeOfInput(unsigned int input) const override
    {
        return ZDataBundle::GetSourceTypeOfInput(input);
    }
    ZData::ISensorMeasurement* GetSensorMeasurementAccess(unsigned int input) const override
    {
        return ZDataBundle::GetSensorMeasurementAccess(input);
    }
    ZData::IUserEnteredDataMeasurement* GetUserEnteredDataMeasurementAccess(unsigned int input) const override
    {
        return ZDataBundle::GetUserEnteredDataMeasurementAccess(input);
    }
    ZData::ICalculationMeasurement* GetCalculationMeasurementAccess(unsigned int input) const override
    {
        return ZDataBundle::GetCalculationMeasurementAccess(input);
    }
    ZData::IDataMeasurement* GetDataMeasurementAccess(unsigned int input) const override
    {
        return ZDataBundle::GetDataMeasurementAccess(input);
    }
    ZData::ISingleValueDataSource* GetSingleValueAccess(unsigned int input) const override
    {
        return ZDataBundle::GetSingleValueAccess(input);
    }
    ZData::IDataSource* GetDataSourceAccess(unsigned int input) const override
    {
        return ZDataBundle::GetDataSourceAccess(input);
    }
    ZData::IDataInfo* GetInputDataInfo(unsigned int input) const override
    {
        return ZDataBundle::GetInputDataInfo(input);
    }
    void SaveInputContext(unsigned int input, QDomElement& element) override
    {
        ZDataBundle::SaveInputContext(input, element);
    }
    void RestoreInputContext(unsigned int input, QDomElement& element) override
    {
        ZDataBundle::RestoreInputContext(input, element);
    }

    // ---- Error uncertainty ----
    void InitializeUncertainty(unsigned int input) override { ZDataBundle::InitializeUncertainty(input); }
    double GetErrorUncertaintyValueAtIndexFromInput(
        unsigned int input, unsigned int index, ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetErrorUncertaintyValueAtIndexFromInput(input, index, side);
    }
    double GetDefaultErrorUncertainty(unsigned int input, ZData::ErrorUncertaintyType::Enum type,
        ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetDefaultErrorUncertainty(input, type, side);
    }
    double GetErrorUncertainty(unsigned int input, ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetErrorUncertainty(input, side);
    }
    void SetErrorUncertainty(
        unsigned int input, ZData::ErrorUncertaintyValue::Enum side, double amount) override
    {
        ZDataBundle::SetErrorUncertainty(input, side, amount);
    }
    ZDataToken GetErrorUncertaintyDataToken(
        unsigned int input, ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetErrorUncertaintyDataToken(input, side);
    }
    void SetErrorUncertaintyDataToken(
        unsigned int input, ZData::ErrorUncertaintyValue::Enum side, ZDataToken token) override
    {
        ZDataBundle::SetErrorUncertaintyDataToken(input, side, token);
    }
    ZDataToken GetDefaultErrorUncertaintyDataToken(
        unsigned int input, ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetDefaultErrorUncertaintyDataToken(input, side);
    }
    ZData::ErrorUncertaintyType::Enum GetDefaultErrorUncertaintyType(unsigned int input) const override
    {
        return ZDataBundle::GetDefaultErrorUncertaintyType(input);
    }
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType(unsigned int input) const override
    {
        return ZDataBundle::GetErrorUncertaintyType(input);
    }
    void SetErrorUncertaintyType(unsigned int input, ZData::ErrorUncertaintyType::Enum type) override
    {
        ZDataBundle::SetErrorUncertaintyType(input, type);
    }
    ZNumberFormatter GetNumberFormatterForInputError(unsigned int input) const override
    {
        return ZDataBundle::GetNumberFormatterForInputError(input);
    }
    ZNumberFormatter GetNumberFormatterForInputError(
        unsigned int input, ZData::ErrorUncertaintyValue::Enum side) const override
    {
        return ZDataBundle::GetNumberFormatterForInputError(input, side);
    }
    void SetNumberFormatterForInputError(unsigned int input, ZNumberFormatter formatter) override
    {
        ZDataBundle::SetNumberFormatterForInputError(input, formatter);
    }
    void SetErrorVisibility(unsigned int input, bool visible) override
    {
        ZDataBundle::SetErrorVisibility(input, visible);
    }
    bool GetErrorVisibility(unsigned int input) override { return ZDataBundle::GetErrorVisibility(input); }

    // ---- Alignment ----
    void PauseAlignment() override { ZDataBundle::PauseAlignment(); }
    void ResumeAlignment(bool flag) override { ZDataBundle::ResumeAlignment(flag); }
    bool GetCompleteAlignmentInfo(unsigned int count, unsigned int& maxRows, unsigned int& totalRows) override
    {
        return ZDataBundle::GetCompleteAlignmentInfo(count, maxRows, totalRows);
    }
    void CompleteAlignment(unsigned int count, bool showProgress) override
    {
        ZDataBundle::CompleteAlignment(count, showProgress);
    }
    using ZDataBundle::IsAlignmentComplete;
    bool IsAlignmentComplete() const override
    {
        return const_cast<ZDataBundleInterfaceForwarder*>(this)->ZDataBundle::IsAlignmentComplete();
    }
    unsigned int GetLastAlignedIndex() const override { return GetLastReportedRow(); }

    // ---- Diagnostics ----
    void ShowBundleDiagram(IDiagramScene* scene, unsigned int colour) const override
    {
        const_cast<ZDataBundleInterfaceForwarder*>(this)->ZDataBundle::ShowBundleDiagram(scene, colour);
    }
    // Bundles that are not ZDataBundles (none exist) are left out.
    void ShowBundlesDiagram(IDiagramScene* scene, const QList<ZData::IDataBundle*>& bundles,
        const QList<unsigned int>& colours) const override
    {
        QList<ZDataBundle*> own;
        QList<unsigned int> ownColours;
        for (int i = 0; i < bundles.size(); ++i) {
            if (auto* bundle = dynamic_cast<ZDataBundle*>(bundles.at(i))) {
                own.append(bundle);
                ownColours.append(i < colours.size() ? colours.at(i) : 0u);
            }
        }
        ZDataBundle::ShowBundlesDiagram(scene, own, ownColours);
    }

    // ---- Selections ----
    void SetSelectionScopeID(const ExperimentUID& scopeID) override
    {
        ZDataBundle::SetSelectionScopeID(scopeID);
    }
    bool IsSelectionInList(ZSelection selection) override
    {
        return ZDataBundle::IsSelectionInList(selection);
    }
    // The bundle's own value-range form stays callable with temporaries.
    using ZDataBundle::AddSelection;
    ZSelection AddSelection(unsigned int input, unsigned int first, unsigned int last) override
    {
        return ZDataBundle::AddSelection(input, first, last);
    }
    ZSelection AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end) override
    {
        const ZDataValue first = begin;
        const ZDataValue last = end;
        return ZDataBundle::AddSelection(input, first, last);
    }
    ZSelection AddSelection(unsigned int input) override { return ZDataBundle::AddSelection(input); }
    void UpdateSelection(unsigned int input, ZSelection& selection, bool background) override
    {
        ZDataBundle::UpdateSelection(input, selection, background);
    }
    ZSelectionList GetSelectionList(unsigned int input) const override
    {
        return ZDataBundle::GetSelectionList(input);
    }
    void DeleteSelection(unsigned int input, const ExperimentUID& selectionID) override
    {
        ZDataBundle::DeleteSelection(input, selectionID);
    }
    using ZDataBundle::AnyInputHasSelections;
    bool AnyInputHasSelections() const override
    {
        return const_cast<ZDataBundleInterfaceForwarder*>(this)->ZDataBundle::AnyInputHasSelections();
    }
    unsigned int GetNumberOfSelections(unsigned int input) const override
    {
        return ZDataBundle::GetNumberOfSelections(input);
    }
    // The bundle's own form takes the row first, then the input.
    bool IsDataManuallySelected(unsigned int input, unsigned int index) const override
    {
        return ZDataBundle::IsDataManuallySelected(index, input);
    }
    bool IsInputUsingSelections(unsigned int input) const override
    {
        return ZDataBundle::IsInputUsingSelections(input);
    }
    ExperimentUID GetSelectionScopeID() const override { return ZDataBundle::GetSelectionScopeID(); }
    bool IsDataWithinSameSelectionSegment(
        ZDataToken token, const ExperimentUID& dataSetID, unsigned int a, unsigned int b) const override
    {
        return ZDataBundle::IsDataWithinSameSelectionSegment(token, dataSetID, a, b);
    }
    void SetForceSelectionAdapters(bool force) override { ZDataBundle::SetForceSelectionAdapters(force); }
    bool GetForceSelectionAdapters() const override { return ZDataBundle::GetForceSelectionAdapters(); }
    void AddSelectionAdapterForInputs() override { ZDataBundle::AddSelectionAdapterForInputs(); }

    void SetFrameMode(ZData::FrameMode::Enum mode) override { ZDataBundle::SetFrameMode(mode); }
    ZData::FrameMode::Enum GetFrameMode() const override { return ZDataBundle::GetFrameMode(); }

    // ---- Raise hooks ----
    void RaiseBundleDataChangedEvent(ZData::ZBundleDataChangedEventArgs& args) override
    {
        Raise(this->BundleDataChangedEvent, args, true);
    }
    void RaiseAlignmentProgressChangedEvent(ZData::ZProgressEventArgs& args) override
    {
        Raise(this->AlignmentProgressChangedEvent, args, false);
    }
    void RaiseBaseUnitChangedEvent(ZDataInput&, ZData::ZInputUnitChangedEventArgs& args) override
    {
        Raise(this->BaseUnitChangedEvent, args, true);
    }
    void RaiseDefaultUnitChangedEvent(ZDataInput&, ZData::ZInputUnitChangedEventArgs& args) override
    {
        Raise(this->DefaultUnitChangedEvent, args, true);
    }
    void RaiseInputTrackedNewDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Raise(this->InputTrackedNewDataSetEvent, args, false);
    }
    void RaiseInputDataSetDeletedEvent(ZData::ZInputDataSetDeletedEventArgs& args) override
    {
        Raise(this->InputDataSetDeletedEvent, args, false);
    }
    void RaiseInputDataSetRecoveredEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Raise(this->InputDataSetRecoveredEvent, args, false);
    }
    void RaiseInputConnectedToDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Raise(this->InputConnectedToDataSourceEvent, args, false);
    }
    void RaiseInputDisconnectedFromDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Raise(this->InputDisconnectedFromDataSourceEvent, args, false);
    }
    void RaiseInputConnectedToDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Raise(this->InputConnectedToDataSetEvent, args, false);
    }
    void RaiseInputDisconnectedFromDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Raise(this->InputDisconnectedFromDataSetEvent, args, false);
    }
    void RaiseInputDataSourceDeletedEvent(ZData::ZInputDataSourceDeletedEventArgs& args) override
    {
        Raise(this->InputDataSourceDeletedEvent, args, false);
    }
    void RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Raise(this->InputDataSourceRecoveredEvent, args, false);
    }
    void RaiseInputDataSourceChangingEvent(ZData::ZInputDataSourceTypeChangingEventArgs& args) override
    {
        Raise(this->InputDataSourceChangingEvent, args, false);
    }
    void RaiseInputDataSourceChangedEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Raise(this->InputDataSourceChangedEvent, args, false);
    }
    void RaiseInputDataSourceReplacedEvent(ZData::ZInputDataSourceReplacedEventArgs& args) override
    {
        Raise(this->InputDataSourceReplacedEvent, args, false);
    }
    void RaiseInputDataSetChangedEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Raise(this->InputDataSetChangedEvent, args, false);
    }
    void RaiseStatisticsChanged(ZData::ZDataStatsEventArgs& args) override
    {
        Raise(this->StatisticsChangedEvent, args, true);
    }
    void RaiseInputNumberFormatterChangedEvent(ZData::ZInputNumberFormatterChangedEventArgs& args) override
    {
        Raise(this->InputNumberFormatterChangedEvent, args, true);
    }
    void RaiseInputAdapterChangedEvent(ZData::ZInputAdapterChangedEventArgs& args) override
    {
        Raise(this->InputAdapterChangedEvent, args, true);
    }
    void RaiseErrorOptionsChangedEvent(ZData::ZErrorOptionsChangedEventArgs& args) override
    {
        Raise(this->ErrorOptionsChangedEvent, args, false);
    }
    void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args) override
    {
        Raise(this->SelectionAddedEvent, args, false);
    }
    void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args) override
    {
        Raise(this->SelectionUpdatedEvent, args, false);
    }
    void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args) override
    {
        Raise(this->SelectionActivatedEvent, args, false);
    }
    void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args) override
    {
        Raise(this->SelectionDeactivatedEvent, args, false);
    }
    void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args) override
    {
        Raise(this->SelectionDeletedEvent, args, false);
    }
    void RaiseInterpolationCompletedEvent(ZData::ZInterpolatedValuesResultArgs& args) override
    {
        Raise(this->InterpolationCompletedEvent, args, false);
    }

protected:
    // Raises the bundle-deleted event with the interface as sender and
    // argument, at most once in the bundle's life; nothing without subscribers.
    void RaiseDataBundleDeletedEvent()
    {
        if (mDeletedEventRaised || !mRaiseDeletedEvent)
            return;
        mDeletedEventRaised = true;
        if (!this->DataBundleDeletedEvent.HasDelegates())
            return;
        ZData::IDataBundle& face = *this;
        ZData::ZDataBundleDeletedEventArgs args(&face);
        this->DataBundleDeletedEvent.Fire(face, args);
    }
    // The histogram kind, which never raises the bundle-deleted event, clears it.
    bool mRaiseDeletedEvent = true;

    // The hook rule: the connecting gate (for gated events), then the
    // subscribers, then the event with the interface as sender.
    template<class Args> void Raise(ZEvent<ZData::IDataBundle&, Args&>& event, Args& args, bool gated)
    {
        if (gated && IsConnecting())
            return;
        if (!event.HasDelegates())
            return;
        event.Fire(static_cast<ZData::IDataBundle&>(*this), args);
    }

private:
    bool mDeletedEventRaised = false;
};
