// ZDataBundle: what the inputs report (changed data, data sets and sources),
// recovery of inputs after undone deletions and type or unit changes, the
// preview adapters and the deferred bundle tasks.

#include "base/events/ZTwoArgDelegate.h"
#include "base/xml/DomUtils.h"
#include "datacommon/adapters/ZAdapterToken.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/bundles/ZRecoverableDataListener.h"
#include "datarepository/bundles/ZUpdateAlignedDataAttributeTaskArgs.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomDocument>

#include <algorithm>
#include <cmath>

namespace ZDataBundleChangesNs {

using BundleAction = ZData::BundleDataChangeAction;
using ValueAction = ZData::DataValueChangeAction;
using SourceType = ZData::DataSourceType;
using Kind = ZRecoverableDataListener::ListeningKind;
using TaskTimerDelegate = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZTimer&, ZTimerElapsedEventArgs&>;
constexpr unsigned int kNoRow = ZDataBundle::NoRow;

SourceType::Enum TypeOf(const ZDataInput& input)
{
    ZData::IDataSource* source = input.GetDataSource();
    return source ? source->GetDataSourceType() : SourceType::Enum(0);
}

ExperimentUID SetIDOf(ZDataInput& input)
{
    ZData::IDataInfo* info = input.GetDataInfo();
    return info ? info->GetDataSetID() : ExperimentUID(ZData::NullSetID);
}

std::uint32_t IndexOf(const ZDataInput& input)
{
    return std::uint32_t(std::max(0, input.GetInputIndex()));
}

ZUnitConverterAdapter* ConverterOf(ZDataInput& input)
{
    return dynamic_cast<ZUnitConverterAdapter*>(
        input.FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
}

ZData::IRepository* Repo()
{
    return ZData::Repository();
}

// Preview tokens count as the same adapter when operation, type and the
// first two parameters agree; the value shown (third parameter) may differ.
bool SamePreviewToken(const ZAdapterToken& a, const ZAdapterToken& b)
{
    return a.GetOperation() == b.GetOperation() && a.GetAdapterType() == b.GetAdapterType()
        && a.GetParameter1() == b.GetParameter1() && a.GetParameter2() == b.GetParameter2();
}

ZAdapterToken FixedValueToken(unsigned int window)
{
    return ZAdapterToken::CreatePreviewFixedValueAdapterToken(0, window, ZDataValue(0.0));
}

ZAdapterToken FixedTextToken(unsigned int window)
{
    return ZAdapterToken::CreatePreviewFixedStringValueAdapterToken(0, window, ZStringValue(QString()));
}

// The number of rows a span of d covers at that interval, or 0 when the
// interval cannot give one.
unsigned int RowsInSpan(double span, double interval)
{
    if (!(interval > 0.0) || !std::isfinite(span / interval))
        return 0;
    const double rows = std::floor(span / interval) + 1.0;
    return rows >= double(ZDataBundle::NoRow) ? ZDataBundle::NoRow - 1 : unsigned(rows);
}

// The input's saved form inside a document of its own.
std::unique_ptr<QDomDocument> SaveInputState(ZDataBundle& bundle, ZDataInput& input)
{
    auto document = std::make_unique<QDomDocument>();
    QDomElement element
        = document->createElement(QString::fromLatin1(ZDataBundle::BundleInputSaveStateElement));
    document->appendChild(element);
    bundle.SaveInput(&input, element);
    return document;
}

void RestoreInputState(ZDataBundle& bundle, ZDataInput& input, const QDomDocument* document)
{
    if (!document)
        return;
    QDomElement element
        = document->firstChildElement(QString::fromLatin1(ZDataBundle::BundleInputSaveStateElement));
    if (!element.isNull())
        bundle.OpenInput(&input, element);
}

} // namespace ZDataBundleChangesNs

const char* const ZDataBundle::BundleInputSaveStateElement = "BundleInputSaveState";

// ---- The input's source or data set changed ---------------------------------------------------

void ZDataBundle::NotifyDataSourceChanged(
    ZDataInput& input, ZData::IDataSource* previous, bool replaced, bool flag)
{
    using namespace ZDataBundleChangesNs;
    CheckCurrentAlignmentMode();
    CheckForSelection(input);
    CheckPreviewAdaptersforInput(input);
    if (replaced) {
        ZData::ZInputDataSourceReplacedEventArgs args(IndexOf(input), input.GetDataSource(), previous, flag);
        RaiseInputDataSourceReplacedEvent(args);
    } else {
        ZData::ZInputDataSourceChangedEventArgs args(IndexOf(input), input.GetDataSource(), previous);
        RaiseInputDataSourceChangedEvent(args);
    }
}

void ZDataBundle::NotifyDataSetChanged(ZDataInput& input, ZData::IDataInfo* previous)
{
    using namespace ZDataBundleChangesNs;
    CheckCurrentAlignmentMode();
    CheckForSelection(input);
    CheckPreviewAdaptersforInput(input);
    ZData::ZInputDataSetChangedEventArgs args(IndexOf(input), SetIDOf(input), input.GetDataInfo(), previous);
    RaiseInputDataSetChangedEvent(args);
}

// ---- Values and attributes -----------------------------------------------------------------------

void ZDataBundle::NotifyDataValuesChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    const unsigned int first = args.mFirstIndex;
    const unsigned int last = args.mLastIndex;
    const bool carry = args.mReplay;
    const bool switching = args.mSwitchingFromPreStart;
    ZData::IRepository* repository = Repo();
    const bool replayChanging = repository && repository->IsReplayChanging();

    if (d->mEffectiveAlignmentMode == ZData::ZAlignmentMode::Undefined) {
        if (last == kNoRow || last < first)
            return;
        d->mChangeFromReplayTransition = false;
        ZData::ZBundleDataChangedEventArgs changed(first, last, last, ValueAction::Modified,
            BundleAction::MeasurementDataChanged, ValueAction::Modified, false);
        RaiseBundleDataChangedEvent(changed);
        d->mLastReportedRow = last;
        return;
    }

    const SourceType::Enum type = TypeOf(input);
    if ((input.GetDataSource() && !SourceType::IsDataMeasurement(type))
        || ValueAction::IsAttributeChange(args.mAction)) {
        if (switching) {
            RemoveAllPreviewAdapters();
            d->mPreviewAdaptersReset = true;
        }
        d->mChangeFromReplayTransition = replayChanging;
        ZData::ZBundleDataChangedEventArgs changed(first, last, d->mLastCommonRow, args.mAction,
            BundleAction::MeasurementDataChanged, args.mAction, carry);
        RaiseBundleDataChangedEvent(changed);
        d->mChangeFromReplayTransition = false;
        d->mPreviewAdaptersReset = false;
        return;
    }

    // New or changed data of a measurement: realign from the first row it touches.
    d->mAlignmentComplete = false;
    const int lastAligned = input.GetLastAlignedIndex();
    const unsigned int next = unsigned(lastAligned + 1);
    const unsigned int lastBundleRow = GetLastBundleAlignedIndex();
    const bool deletion = args.mAction == ValueAction::Deleted;
    unsigned int firstRow = 0;
    if (lastAligned >= 0) {
        const unsigned int reference = input.GetReferenceIndex(unsigned(lastAligned), false);
        if (reference != kNoRow && reference < first) {
            firstRow = next;
        } else if (reference != kNoRow) {
            const unsigned int aligned = input.GetAlignedIndex(first);
            firstRow = std::min(next, aligned == kNoRow ? 0u : aligned);
        } else {
            firstRow = deletion ? std::min(first, next) : next;
        }
    }

    ValueAction::Enum valueAction = args.mAction;
    unsigned int resetRow = kNoRow;
    bool rollBack = false;
    if (deletion) {
        AddAligningTask(firstRow, last, BundleAction::MeasurementDataChanged, ValueAction::Deleted, kNoRow,
            carry ? unsigned(TaskEventFlag) : 0u);
        valueAction = ValueAction::Modified;
    } else {
        rollBack = lastBundleRow != kNoRow && lastBundleRow >= firstRow;
        if (rollBack)
            resetRow = firstRow - 1; // NoRow for row 0: roll back everything
        if (valueAction == ValueAction::Appended && d->mFrameInProgress)
            valueAction = ValueAction::Modified;
    }

    unsigned int flags = replayChanging ? unsigned(TaskFromReplayTransition) : 0u;
    if (rollBack)
        flags |= TaskRollBackFirst;
    if (switching) {
        input.SetPreviewDataSeen(true);
        flags |= TaskRollBackFirst | TaskPreviewAdaptersReset;
        valueAction = ValueAction::Modified;
        firstRow = 0;
        resetRow = kNoRow;
    }
    if (carry)
        flags |= TaskEventFlag;
    AddAligningTask(firstRow, last, BundleAction::MeasurementDataChanged, valueAction, resetRow, flags);
}

void ZDataBundle::NotifyDataAttributeChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(input);
    ZData::ZBundleDataChangedEventArgs changed(args.mFirstIndex, args.mLastIndex, d->mLastCommonRow,
        args.mAction, BundleAction::MeasurementDataChanged, args.mAction, args.mReplay);
    RaiseBundleDataChangedEvent(changed);
}

// ---- Frames ---------------------------------------------------------------------------------------

void ZDataBundle::NotifyFrameStarted(ZDataInput& input)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(input);
    d->mAllFramesComplete = false;
    d->mFrameInProgress = true;
    ResetAlignment(BundleAction::Undefined, ValueAction::Undefined, false);
    SetAllInputsToCurrentDataAccessMode();
}

void ZDataBundle::NotifyFrameDone(ZDataInput& input)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(input);
    if (!AllInputFramesHaveCompleted()) {
        d->mAllFramesComplete = false;
        return;
    }
    d->mAllFramesComplete = true;
    d->mFrameInProgress = false;
    for (ZDataInput* each : qAsConst(d->mInputs))
        each->SetLastAlignedIndex(-1);
    AddAligningTask(0, kNoRow, BundleAction::MeasurementDataChanged,
        d->mFrameMode != ZData::FrameMode::Off ? ValueAction::FrameComplete : ValueAction::Modified, kNoRow,
        0);
    CompleteScheduledAlignement();
    SetAllInputsToCurrentDataAccessMode();
}

// ---- Other notifications ------------------------------------------------------------------------------

void ZDataBundle::NotifyUsageDataTypeChanged(ZDataInput& input, ZData::ZDataTypeChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    if (ZUnitConverterAdapter* converter = ConverterOf(input))
        converter->SetDataType(ZData::DataType::Enum(args.mNewDataType));
}

void ZDataBundle::NotifyStatisticsChanged(ZDataInput& input, ZData::ZDataStatsEventArgs& args)
{
    Q_UNUSED(input);
    RaiseStatisticsChanged(args);
}

void ZDataBundle::NotifyNumberFormatterChanged(
    ZDataInput& input, ZData::ZInputNumberFormatterChangedEventArgs& args)
{
    Q_UNUSED(input);
    RaiseInputNumberFormatterChangedEvent(args);
}

void ZDataBundle::NotifyErrorOptionsChanged(ZDataInput& input, ZData::ZErrorOptionsChangedEventArgs& args)
{
    Q_UNUSED(input);
    RaiseErrorOptionsChangedEvent(args);
}

void ZDataBundle::NotifyMeasurementDataSetSingletonValueChanged(
    ZDataInput& input, ZData::ZDataSetSingletonValueChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(args);
    unsigned int last = 0;
    if (ZData::IDataInfo* info = input.GetDataInfo()) {
        ZData::IDataRead* read = info->GetDataRead();
        const unsigned int size = read ? read->GetDataSize() : 0;
        last = size == 0 ? 0 : size - 1;
    }
    ZData::ZBundleDataChangedEventArgs changed(0, last, 0, ValueAction::Modified,
        BundleAction::MeasurementDataChanged, ValueAction::Modified, false);
    RaiseBundleDataChangedEvent(changed);
}

void ZDataBundle::NotifyMeasurementIndependentVariableTypeChanged(
    ZDataInput& input, ZData::ZIndependentVariableTypeChangedEventArgs& args)
{
    if (d->mInformationOnly)
        return;
    // The variable types share their codes with the independent measurement
    // kinds they stand for (1: elapsed time).
    const int oldType = int(args.mOldType);
    const int newType = int(args.mNewType);
    const ZDataToken token = input.GetDataToken();
    for (ZData::IIndependentMeasurement* measurement : qAsConst(d->mIndependentMeasurements)) {
        const int kind = int(measurement->GetIndependentMeasurementType());
        if (kind == oldType && kind != newType)
            measurement->RemoveAssociation(token);
        else if (kind == newType && kind != oldType)
            measurement->AddAssociation(token);
    }
}

void ZDataBundle::GetListOfIndependentTypeMeasurements(QList<ZData::IIndependentMeasurement*>& list)
{
    list = d->mIndependentMeasurements;
}

// ---- Data sets added and deleted -------------------------------------------------------------------------

void ZDataBundle::NotifyDataSetAdded(ZDataInput& input, ZData::ZDataSetAddedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    using Group = ZData::DataParameter::DataGroup;
    const Group::Enum group = args.mDataGroup;
    const bool ordinary = d->mRespondToNewDataSets && !d->mRespondToNewCalibrationRunsOnly
        && (Group::IsRunLike(group)
            || (!input.IsConnectedToData() && (group == Group::UserEnteredData || group == Group::Model)));
    const bool calibration = d->mRespondToNewCalibrationRunsOnly && group == Group::CalibrationRun;
    if (!ordinary && !calibration)
        return;
    const int tracking = input.GetTrackingMode();
    if (tracking == 1 || tracking == TrackingLatest) {
        ZData::IDataInfo* previous = input.GetDataInfo();
        ConnectInputToData(&input, input.GetDataSource(), args.mDataSetID, true, false, false, false);
        if (input.GetDataInfo() != previous) {
            ZData::ZInputDataSetChangedEventArgs tracked(
                IndexOf(input), args.mDataSetID, input.GetDataInfo(), previous);
            RaiseInputTrackedNewDataSetEvent(tracked);
        }
    } else if (input.GetPendingDataSetID() != ZData::NullSetID) {
        const ExperimentUID pending = input.GetPendingDataSetID();
        ConnectInputToData(&input, input.GetDataSource(), pending, true, false, false, false);
    }
}

void ZDataBundle::NotifyDataSetDeleted(ZDataInput& input, ZData::ZDataSetDeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    ZData::IDataInfo* info = input.GetDataInfo();
    if (!info)
        return;
    const ExperimentUID setID = info->GetDataSetID();
    if (args.mRecoverable) {
        auto listener = std::make_unique<ZRecoverableDataListener>(this, IndexOf(input));
        listener->ListenForDataSetRecovery(
            input.GetDataSource(), setID, SaveInputState(*this, input).release());
        d->mRecoverableListeners.append(std::move(listener));
    }
    ZData::ZInputDataSetDeletedEventArgs deleted(IndexOf(input), setID, info, args.mRecoverable);
    RaiseInputDataSetDeletedEvent(deleted);

    ExperimentUID next = ZData::NullSetID;
    if (input.GetTrackingMode() == TrackingLatest) {
        if (ZData::IDataMeasurement* measurement = input.GetDataMeasurement())
            next = measurement->GetLatestDataSetID(ZData::DataParameter::DataGroup::Run);
        // The deleted set may still be the latest run while the deletion can be undone.
        if (next == setID)
            next = ZData::NullSetID;
    }
    ConnectInputToData(&input, input.GetDataSource(), next, true, false, false, false);
}

// ---- Sources deleted or changing
// ---------------------------------------------------------------------------

void ZDataBundle::NotifyDataSourceDeleted(ZDataInput& input, ZData::ZDataSourceDeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    ZData::IDataSource* source = input.GetDataSource();
    if (!source)
        return;
    if (args.mRecoverable) {
        auto listener = std::make_unique<ZRecoverableDataListener>(this, IndexOf(input));
        listener->ListenForDataSourceRecovery(source, SetIDOf(input), SaveInputState(*this, input).release());
        d->mRecoverableListeners.append(std::move(listener));
    }
    ConnectInputToData(&input, nullptr, ZData::NullSetID, true, false, false, false);
    ZData::ZInputDataSourceDeletedEventArgs deleted(IndexOf(input), source, args.mRecoverable);
    RaiseInputDataSourceDeletedEvent(deleted);
}

void ZDataBundle::NotifyDataSourceTypeChanging(ZDataInput& input, ZData::ZDataSourceTypeChangingArgs& args)
{
    using namespace ZDataBundleChangesNs;
    // A reversal is the listener's to handle.
    if (args.mFlag)
        return;
    ZData::IRepository* repository = Repo();
    ZData::IDataSource* replacement
        = repository ? repository->GetDataSource(args.mToken.GetDataSourceID()) : nullptr;
    const unsigned int index = IndexOf(input);
    auto listener = std::make_unique<ZRecoverableDataListener>(this, index);
    listener->ListenForDataTypeChangeReversal(replacement, SaveInputState(*this, input).release());
    SuspendCurrentListener(Kind::TypeChangeReversal, index);
    d->mRecoverableListeners.append(std::move(listener));

    ZData::IDataSource* previous = input.GetDataSource();
    const ExperimentUID previousSetID = SetIDOf(input);
    ConnectInputToData(&input, replacement, args.mToken.GetDataSetID(), false, true, false, false);
    ZData::ZInputDataSourceTypeChangingEventArgs changing(
        index, previous, replacement, SetIDOf(input), previousSetID);
    RaiseInputDataSourceChangingEvent(changing);
}

void ZDataBundle::NotifyBaseUnitChanged(ZDataInput& input, ZData::ZUnitChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    if (args.mFlag)
        return;
    ZUnitConverterAdapter* converter = ConverterOf(input);
    if (!converter)
        return;
    const unsigned int index = IndexOf(input);
    ZUnitConverter& units = converter->mUnitConverter;
    auto listener = std::make_unique<ZRecoverableDataListener>(this, index);
    listener->ListenForBaseUnitChangeReversal(input.GetDataSource(), units.GetOutUnit());
    SuspendCurrentListener(Kind::BaseUnitChangeReversal, index);
    d->mRecoverableListeners.append(std::move(listener));

    const ZData::UnitType::Enum oldIn = units.GetInUnit();
    const ZData::UnitType::Enum oldOut = units.GetOutUnit();
    units.SetInUnit(args.mNew);
    // Across unit groups the old display unit means nothing any more; within
    // a group it stays, unless it simply followed the base unit.
    if (!ZUnitManager::UnitsAreInSameGroup(args.mPrevious, args.mNew) || oldOut == oldIn)
        units.SetOutUnit(args.mNew);
    const ZData::UnitType::Enum newIn = units.GetInUnit();
    const ZData::UnitType::Enum newOut = units.GetOutUnit();
    constexpr auto kUnsetUnit = ZData::UnitType::Enum(32768);
    if (newOut != oldOut || (oldIn == kUnsetUnit && oldOut == kUnsetUnit)) {
        ZData::ZInputUnitChangedEventArgs changed(index, oldOut, newOut);
        RaiseDefaultUnitChangedEvent(input, changed);
    }
    if (newIn != oldIn) {
        ZData::ZInputUnitChangedEventArgs changed(index, oldIn, newIn);
        RaiseBaseUnitChangedEvent(input, changed);
    }
    if (input.IsConnectedToData())
        ResetAlignment(BundleAction::UnitChanged, ValueAction::Undefined, false);
}

// ---- Recovery: the listener calls back
// -----------------------------------------------------------------------

void ZDataBundle::NotifyDataSetRecovered(
    ZRecoverableDataListener& listener, ZData::ZDataSetUndeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(args);
    if (ZDataInput* input = GetInput(listener.GetInputIndex())) {
        ZData::IDataInfo* previous = input->GetDataInfo();
        RestoreInputState(*this, *input, listener.GetSavedInputState());
        if (input->GetDataInfo() != previous) {
            ZData::ZInputDataSetChangedEventArgs recovered(
                IndexOf(*input), SetIDOf(*input), input->GetDataInfo(), previous);
            RaiseInputDataSetRecoveredEvent(recovered);
        }
    }
    RemoveRecoverableListenerFromList(listener);
}

void ZDataBundle::NotifyRecoverableDataSetPermanentlyDeleted(
    ZRecoverableDataListener& listener, ZData::ZDataSetDeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    if (ZDataInput* input = GetInput(listener.GetInputIndex())) {
        ZData::ZInputDataSetDeletedEventArgs deleted(IndexOf(*input), args.mDataSetID, args.mDataSet, false);
        RaiseInputDataSetDeletedEvent(deleted);
    }
    RemoveRecoverableListenerFromList(listener);
}

void ZDataBundle::NotifyDataSourceRecovered(
    ZRecoverableDataListener& listener, ZData::ZDataSourceUndeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    Q_UNUSED(args);
    if (ZDataInput* input = GetInput(listener.GetInputIndex())) {
        ZData::IDataSource* previous = input->GetDataSource();
        RestoreInputState(*this, *input, listener.GetSavedInputState());
        if (input->GetDataSource() != previous) {
            const ExperimentUID setID = SetIDOf(*input);
            if (setID != ZData::NullSetID) {
                // Time inputs left without data follow the recovered run.
                for (ZDataInput* other : qAsConst(d->mInputs)) {
                    if (TypeOf(*other) == SourceType::Time && !other->IsConnectedToData())
                        ConnectInputToData(other, other->GetDataSource(), setID, true, false, false, false);
                }
            }
            ZData::ZInputDataSourceChangedEventArgs recovered(
                IndexOf(*input), input->GetDataSource(), previous);
            RaiseInputDataSourceRecoveredEvent(recovered);
        }
    }
    RemoveRecoverableListenerFromList(listener);
}

void ZDataBundle::NotifyRecoverableDataSourcePermanentlyDeleted(
    ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    if (ZDataInput* input = GetInput(listener.GetInputIndex())) {
        ZData::ZInputDataSourceDeletedEventArgs deleted(IndexOf(*input), args.mSource, false);
        RaiseInputDataSourceDeletedEvent(deleted);
    }
    RemoveRecoverableListenerFromList(listener);
}

void ZDataBundle::NotifyDataTypeChangeReversal(
    ZRecoverableDataListener& listener, ZData::ZDataSourceTypeChangingArgs& args)
{
    using namespace ZDataBundleChangesNs;
    const unsigned int index = listener.GetInputIndex();
    ZDataInput* input = GetInput(index);
    if (!input) {
        RemoveRecoverableListenerFromList(listener);
        return;
    }
    if (args.mFlag) {
        ZData::IRepository* repository = Repo();
        ZData::IDataSource* named
            = repository ? repository->GetDataSource(args.mToken.GetDataSourceID()) : nullptr;
        ZData::IDataSource* previous = input->GetDataSource();
        const ExperimentUID previousSetID = SetIDOf(*input);
        RestoreInputState(*this, *input, listener.GetSavedInputState());
        ZData::ZInputDataSourceTypeChangingEventArgs changing(
            index, previous, named, SetIDOf(*input), previousSetID);
        RaiseInputDataSourceChangingEvent(changing);
    }
    RemoveRecoverableListenerFromList(listener);
    RestoreCurrentListener(Kind::TypeChangeReversal, index);
}

void ZDataBundle::NotifyBaseUnitChangeReversal(
    ZRecoverableDataListener& listener, ZData::ZUnitChangedEventArgs& args)
{
    using namespace ZDataBundleChangesNs;
    const unsigned int index = listener.GetInputIndex();
    ZDataInput* input = GetInput(index);
    if (!input) {
        RemoveRecoverableListenerFromList(listener);
        return;
    }
    if (args.mFlag) {
        if (ZUnitConverterAdapter* converter = ConverterOf(*input)) {
            ZUnitConverter& units = converter->mUnitConverter;
            const ZData::UnitType::Enum oldIn = units.GetInUnit();
            const ZData::UnitType::Enum oldOut = units.GetOutUnit();
            units.SetInUnit(args.mNew);
            units.SetOutUnit(listener.GetRememberedUnit());
            if (units.GetOutUnit() != oldOut) {
                ZData::ZInputUnitChangedEventArgs changed(index, ZData::UnitType::NoUnit, units.GetOutUnit());
                RaiseDefaultUnitChangedEvent(*input, changed);
            }
            if (units.GetInUnit() != oldIn) {
                ZData::ZInputUnitChangedEventArgs changed(index, oldIn, units.GetInUnit());
                RaiseBaseUnitChangedEvent(*input, changed);
            }
        }
        if (input->IsConnectedToData())
            ResetAlignment(BundleAction::UnitChanged, ValueAction::Undefined, false);
    }
    RemoveRecoverableListenerFromList(listener);
    RestoreCurrentListener(Kind::BaseUnitChangeReversal, index);
}

void ZDataBundle::NotifyRecoverableDataListenerDataSourceDeleted(
    ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args)
{
    Q_UNUSED(args);
    RemoveRecoverableListenerFromList(listener);
}

// ---- Listener bookkeeping
// ----------------------------------------------------------------------------------

int ZDataBundle::GetCurrentListenerIndex(int kind, unsigned int inputIndex) const
{
    for (int i = d->mRecoverableListeners.size() - 1; i >= 0; --i) {
        const ZRecoverableDataListener* listener = d->mRecoverableListeners.at(i);
        if (int(listener->GetListeningKind()) == kind && listener->GetInputIndex() == inputIndex)
            return i;
    }
    return -1;
}

void ZDataBundle::SuspendCurrentListener(int kind, unsigned int inputIndex)
{
    const int i = GetCurrentListenerIndex(kind, inputIndex);
    if (i >= 0)
        d->mRecoverableListeners.at(i)->SuspendListening();
}

void ZDataBundle::RestoreCurrentListener(int kind, unsigned int inputIndex)
{
    const int i = GetCurrentListenerIndex(kind, inputIndex);
    if (i >= 0)
        d->mRecoverableListeners.at(i)->RestoreListening();
}

void ZDataBundle::RemoveRecoverableListenerFromList(const ZRecoverableDataListener& listener)
{
    for (int i = 0; i < d->mRecoverableListeners.size(); ++i) {
        if (d->mRecoverableListeners.at(i) == &listener) {
            d->mRecoverableListeners.takeAt(i).reset();
            return;
        }
    }
}

void ZDataBundle::DeleteRecoverableListenersAndTasks()
{
    // Newest listener first.
    while (!d->mRecoverableListeners.isEmpty())
        d->mRecoverableListeners.takeLast().reset();
    d->mTaskTimer.Stop();
    d->mBundleTasks.clear();
}

ZDataToken ZDataBundle::GetDataTokenForInput(unsigned int index, bool resolvePending) const
{
    using namespace ZDataBundleChangesNs;
    ZDataInput* input = GetInput(index);
    if (!input)
        return ZDataToken::EMPTY_TOKEN;
    const ZDataToken token = input->GetDataToken();
    if (!resolvePending)
        return token;
    if (token.GetDataSourceID() == ZData::NullDataSourceID) {
        const int i = GetCurrentListenerIndex(Kind::DataSourceRecovery, index);
        if (i >= 0)
            return d->mRecoverableListeners.at(i)->GetDataToken(token.GetUnitType());
    } else if (token.GetDataSetID() == ZData::NullSetID) {
        for (const ZRecoverableDataListener* listener : d->mRecoverableListeners) {
            if (listener->GetListeningKind() == Kind::DataSetRecovery && listener->GetInputIndex() == index
                && listener->GetDataToken(ZData::UnitType::NoUnit).GetDataSourceID()
                    == token.GetDataSourceID())
                return listener->GetDataToken(token.GetUnitType());
        }
    }
    return token;
}

// ---- Preview adapters
// --------------------------------------------------------------------------------------------

void ZDataBundle::CheckPreviewAdaptersforInput(ZDataInput& input)
{
    using namespace ZDataBundleChangesNs;
    if (!d->mUsePreviewData)
        return;
    const ExperimentUID& runID = d->mDataCollectionState.mRunGroupID;
    auto installToken = [this](ZDataInput& target, const ZAdapterToken& token) {
        ZAdapterToken present = ZAdapterToken::EMPTY_TOKEN;
        if (target.GetPreviewAdapterType() != 0) {
            if (ZDataAdapter* adapter
                = target.FindDataAdapter(ZData::DataAdapterType::Enum(target.GetPreviewAdapterType()), true))
                present = adapter->GetAdapterToken();
        }
        if (SamePreviewToken(token, present))
            return;
        RemovePreviewAdapterForInput(target);
        ZDataAdapter* adapter = CreateAdapterFromToken(token);
        if (!adapter)
            return;
        target.AddUpstreamAdapter(adapter);
        target.SetPreviewAdapterType(int(token.GetAdapterType()));
        if (token.GetAdapterType() == ZData::DataAdapterType::PreviewFixedValue
            || token.GetAdapterType() == ZData::DataAdapterType::PreviewFixedStringValue)
            target.SetAlignedByTime(false);
    };

    switch (d->mDataCollectionState.mRecordingMode) {
    case ZData::RecordingMode::PreStart: {
        ZData::IDataInfo* info = input.GetDataInfo();
        if (input.IsInfoOnly() || !info || !info->IsCollectingPreviewData()) {
            RemovePreviewAdapterForInput(input);
            return;
        }
        ZData::IDataSource* source = input.GetDataSource();
        const SourceType::Enum type = TypeOf(input);
        const ExperimentUID setID = info->GetDataSetID();
        bool onThisRun = setID == runID;
        if ((type == SourceType::Time && setID == ZData::AutoSetID) || type == SourceType::Index)
            onThisRun = std::any_of(d->mInputs.cbegin(), d->mInputs.cend(),
                [&runID](ZDataInput* each) { return SetIDOf(*each) == runID; });
        // An input on another run keeps whatever it has.
        if (!onThisRun)
            return;
        const double span = d->mDataCollectionState.mCountdownTime;
        const bool timeType = source && int(source->GetGenericMeasurementType()) == 1;
        ZAdapterToken token;
        if (d->mDataCollectionState.mCountdownOn && span > 0.0) {
            if (timeType)
                token = ZAdapterToken::CreatePreviewFixedLengthAdapterToken(kNoRow, -span);
        } else if (type == SourceType::Index) {
            token = FixedValueToken(d->mPreviewWindowSize);
        } else if (span == 0.0) {
            if (timeType)
                token = FixedValueToken(d->mPreviewWindowSize);
            else if (SourceType::IsDataMeasurement(type))
                token = ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(0, d->mPreviewWindowSize);
        } else if (span > 0.0) {
            if (timeType && input.DependentDataHasRegularInterval()) {
                const unsigned int rows = RowsInSpan(span, input.GetDependentDataInterval());
                if (rows != 0)
                    token = ZAdapterToken::CreatePreviewFixedLengthAdapterToken(rows, -span);
            } else if (SourceType::IsDataMeasurement(type) && !input.IsInfoOnly()
                && info->IndependentDataHasRegularInterval()) {
                const unsigned int rows = RowsInSpan(span, info->GetIndependentDataInterval());
                if (rows != 0)
                    token = ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(0, rows);
            }
        }
        if (token.GetAdapterType() != 0)
            installToken(input, token);
        return;
    }
    case ZData::RecordingMode::Manual: {
        if (!d->mInputs.isEmpty()) {
            if (!std::all_of(d->mInputs.cbegin(), d->mInputs.cend(),
                    [](ZDataInput* each) { return each->IsConnectedToData(); }))
                return;
            const bool hasTime = std::any_of(d->mInputs.cbegin(), d->mInputs.cend(),
                [](ZDataInput* each) { return TypeOf(*each) == SourceType::Time; });
            if (hasTime && !d->mUserEnteredDataPreview) {
                RemoveAllPreviewAdapters();
                return;
            }
        }
        const bool collecting
            = std::any_of(d->mInputs.cbegin(), d->mInputs.cend(), [&runID](ZDataInput* each) {
                  ZData::IDataInfo* info = each->GetDataInfo();
                  return !each->IsInfoOnly() && info && info->IsCollectingPreviewData()
                      && info->GetDataSetID() == runID;
              });
        if (!collecting) {
            RemoveAllPreviewAdapters();
            return;
        }
        bool anyFixed = false;
        for (ZDataInput* each : qAsConst(d->mInputs)) {
            const SourceType::Enum type = TypeOf(*each);
            ZAdapterToken token;
            bool fixed = false;
            if (type == SourceType::UserEnteredData) {
                token = each->GetDataSource()->GetDataType() == ZData::DataType::Text
                    ? FixedTextToken(d->mPreviewWindowSize)
                    : FixedValueToken(d->mPreviewWindowSize);
                fixed = true;
            } else if (type == SourceType::Index) {
                token = FixedValueToken(d->mPreviewWindowSize);
                fixed = true;
            } else if (SourceType::IsDataMeasurement(type)) {
                token = ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(0, d->mPreviewWindowSize);
            }
            if (fixed) {
                anyFixed = true;
                int row = d->mCurrentManualSamplingTarget.mIndex;
                if (row == -1)
                    row = GetBestSamplingTargetIndex();
                d->mCurrentManualSamplingTarget = ZDataAddress(each->GetDataToken(), row);
            }
            if (token.GetAdapterType() != 0)
                installToken(*each, token);
        }
        if (anyFixed)
            SetAdapterManualSampleTargetValue(d->mCurrentManualSamplingTarget);
        return;
    }
    default:
        return;
    }
}

void ZDataBundle::RemovePreviewAdapterForInput(ZDataInput& input)
{
    const int type = input.GetPreviewAdapterType();
    if (type != 0) {
        input.SetPreviewAdapterType(0);
        if (ZDataAdapter* adapter = input.FindDataAdapter(ZData::DataAdapterType::Enum(type), true)) {
            // A worker pass may be reading through the adapter.
            CancelInterpolationForInput(&input);
            adapter->RemoveAdapter();
            input.RemoveAdapterForErrorInputs(ZData::DataAdapterType::Enum(type));
            delete adapter;
        }
    }
    input.SetPreviewDataSeen(false);
}

void ZDataBundle::RemoveAllPreviewAdapters()
{
    for (ZDataInput* input : qAsConst(d->mInputs))
        RemovePreviewAdapterForInput(*input);
    if (d->mTimeInput && d->mTimeInput->GetPreviewAdapterType() != 0) {
        const int type = d->mTimeInput->GetPreviewAdapterType();
        d->mTimeInput->SetPreviewAdapterType(0);
        if (ZDataAdapter* adapter
            = d->mTimeInput->FindDataAdapter(ZData::DataAdapterType::Enum(type), true)) {
            adapter->RemoveAdapter();
            delete adapter;
        }
        d->mTimeInput->SetPreviewDataSeen(false);
    }
    PrepareTimeAlignedInputs();
}

bool ZDataBundle::AllInputsHaveNoPreviewAdapters() const
{
    return std::all_of(d->mInputs.cbegin(), d->mInputs.cend(),
        [](ZDataInput* input) { return input->GetPreviewAdapterType() == 0; });
}

bool ZDataBundle::BothInputsAreDataParametersOrIndex() const
{
    using namespace ZDataBundleChangesNs;
    if (d->mInputs.size() != 2)
        return false;
    return std::all_of(d->mInputs.cbegin(), d->mInputs.cend(), [](ZDataInput* input) {
        const SourceType::Enum type = TypeOf(*input);
        return SourceType::IsDataParameterDataSource(type) || type == SourceType::Index;
    });
}

int ZDataBundle::GetBestSamplingTargetIndex() const
{
    using namespace ZDataBundleChangesNs;
    ZData::IRepository* repository = Repo();
    if (!repository)
        return 0;
    const QVector<ZDataAddress> targets = repository->GetManualSamplingTargets();
    return targets.isEmpty() ? 0 : targets.first().mIndex;
}

// ---- The bundle task queue
// -------------------------------------------------------------------------------------------

ZDataBundle::BundleTask::~BundleTask() = default;

void ZDataBundle::AddBundleTask(BundleTask::Enum kind, ZEventArgs* args)
{
    using namespace ZDataBundleChangesNs;
    std::unique_ptr<ZEventArgs> owned(args);
    if (d->mBeingDestroyed)
        return;
    if (kind == BundleTask::RaiseSelectionRemovalEvent) {
        // One removal of the same selection rows is enough.
        const auto* added = dynamic_cast<ZUpdateAlignedDataAttributeTaskArgs*>(args);
        for (const BundleTask* queued : qAsConst(d->mBundleTasks)) {
            const auto* other = queued->mKind == BundleTask::RaiseSelectionRemovalEvent
                ? dynamic_cast<const ZUpdateAlignedDataAttributeTaskArgs*>(queued->mArgs.get())
                : nullptr;
            if (added && other && other->mDataToken == added->mDataToken && other->mFirst == added->mFirst
                && other->mLast == added->mLast && other->mEvent == added->mEvent)
                return;
        }
    }
    d->mBundleTasks.append(std::make_unique<BundleTask>(kind, owned.release()));
    if (!d->mTaskTimerSubscribed) {
        d->mTaskTimer.Elapsed.AddDelegate(TaskTimerDelegate(this, &ZDataBundle::OnTaskTimerElapsed));
        d->mTaskTimerSubscribed = true;
    }
    d->mTaskTimer.Start();
}

void ZDataBundle::OnTaskTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
    if (d->mBundleTasks.isEmpty()) {
        d->mTaskTimer.Stop();
        return;
    }
    const std::unique_ptr<BundleTask> task = d->mBundleTasks.takeFirst();
    PerformOneTask(task.get());
    if (d->mBundleTasks.isEmpty())
        d->mTaskTimer.Stop();
}

void ZDataBundle::PerformOneTask(BundleTask* task)
{
    if (!task)
        return;
    auto* selectionArgs = dynamic_cast<ZUpdateAlignedDataAttributeTaskArgs*>(task->mArgs.get());
    switch (task->mKind) {
    case BundleTask::RaiseSelectionEvent:
        if (!selectionArgs || !selectionArgs->mEventArgs)
            break;
        if (selectionArgs->mEvent == BundleSelectionEvent::Added)
            RaiseSelectionAddedEvent(*selectionArgs->mEventArgs);
        else if (selectionArgs->mEvent == BundleSelectionEvent::Updated) {
            if (auto* updated
                = dynamic_cast<ZData::ZSelectionUpdatedEventArgs*>(selectionArgs->mEventArgs.get()))
                RaiseSelectionUpdatedEvent(*updated);
        } else if (selectionArgs->mEvent == BundleSelectionEvent::Activated)
            RaiseSelectionActivatedEvent(*selectionArgs->mEventArgs);
        break;
    case BundleTask::RaiseSelectionRemovalEvent:
        if (!selectionArgs || !selectionArgs->mEventArgs)
            break;
        if (selectionArgs->mEvent == BundleSelectionEvent::Deactivated)
            RaiseSelectionDeactivatedEvent(*selectionArgs->mEventArgs);
        else if (selectionArgs->mEvent == BundleSelectionEvent::Deleted)
            RaiseSelectionDeletedEvent(*selectionArgs->mEventArgs);
        break;
    case BundleTask::DeleteInterpolationController:
        // Cancels the worker and waits for it before the controller goes.
        DeleteInterpolationControllers();
        break;
    }
}
