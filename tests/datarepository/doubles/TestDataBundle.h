#pragma once

#include "base/datetime/ZDateTime.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"
#include "datarepository/bundles/ZInterpolationResultArgs.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/FakeSegmentStorage.h"
#include "datarepository/doubles/TestBundleOwner.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "gui/api/ProgressCancelException.h"

#include <QPair>
#include <QStringList>
#include <QUuid>
#include <QVector>

// A concrete bundle kind for tests. Every raise hook, every operation the
// later layers of the bundle define and every input notification appends one
// line to the log, in call order; the gated hooks append nothing while the
// bundle connects an input, as a real kind's do. The log may be the test's
// own list, so that it outlives the bundle. The destructor runs the
// destruction stages as every kind does, logging each stage.
//
// Lines: "connectedSource:<i>", "disconnectedSource:<i>", "connectedSet:<i>",
// "disconnectedSet:<i>", "defaultUnit:<i>:<previous>><new>",
// "reset:<action>:<valueAction>:<reportOldRows>", "sourceChanged:<i>",
// "setChanged:<i>", "unit:<i>:<unit>", "preview:<i>", "stage:<name>",
// "dataSetAdded:<i>", and the name of any other hook.
//
// It sits on the shared interface forwarder: after logging, every hook goes
// on to the forwarder's, which raises the consumer event as every kind does.
// The names below that the forwarder also answers through the interface are
// ZDataBundle's own forms here, as the bundle's tests address them.
class TestDataBundle : public ZDataBundleInterfaceForwarder<ZData::IDataBundle>
{
    using Forwarder = ZDataBundleInterfaceForwarder<ZData::IDataBundle>;

public:
    explicit TestDataBundle(QStringList* log = nullptr, ZData::IDataBundleOwner* owner = nullptr)
        : Forwarder(owner)
        , mLog(log ? log : &mOwnLog)
    { }
    ~TestDataBundle() override
    {
        Log(QStringLiteral("stage:cleanup"));
        _InitialDestructorCleanup();
        RaiseDataBundleDeletedEvent();
        Log(QStringLiteral("stage:removeInputs"));
        _RemoveAllDataInputs();
        Log(QStringLiteral("stage:done"));
    }

    QStringList& Lines() { return *mLog; }

    // ---- Alignment and interpolation: what the consumer hooks received -----------------------
    // One bundle-data-changed event's values, in the record's field order.
    struct RowEvent
    {
        unsigned int first;
        unsigned int last;
        unsigned int mark;
        int rowChange;
        int bundleAction;
        int valueAction;
        bool flag;
        bool operator==(const RowEvent& o) const
        {
            return first == o.first && last == o.last && mark == o.mark && rowChange == o.rowChange
                && bundleAction == o.bundleAction && valueAction == o.valueAction && flag == o.flag;
        }
    };
    QVector<RowEvent> mRowEvents;
    // Progress events as (kind, value).
    QVector<QPair<int, int>> mProgress;
    // The progress handler throws ProgressCancelException once this many
    // progress events were received (-1: never).
    int mCancelAtProgressEvent = -1;
    QVector<ZData::ZInterpolatedValuesResultArgs> mInterpolationAnswers;
    void RaiseInterpolationCompletedEvent(ZData::ZInterpolatedValuesResultArgs& args) override
    {
        Log("interpolationCompleted");
        mInterpolationAnswers.append(args);
        Forwarder::RaiseInterpolationCompletedEvent(args);
    }
    using ZDataBundle::InitializeForAligningPass;
    ZInterpolationController* Controller() const { return GetInterpolationController(); }
    unsigned int LastCommonRow() const { return GetLastCommonRow(); }
    unsigned int LastReportedRow() const { return GetLastReportedRow(); }
    using ZDataBundle::IsAlignmentTimerRunning;
    void SetFramesInProgress(bool inProgress) { SetFrameInProgress(inProgress); }
    void ClearLog() { mLog->clear(); }

    using ZDataBundle::AdoptIndependentMeasurement;
    using ZDataBundle::IsBatchAddInProgress;
    using ZDataBundle::SetPreStartMode;
    using ZDataBundle::SetStatisticsDisabled;
    bool WasCleanUpDone() const { return IsCleanUpDone(); }

    // ---- Settings a test checks after opening ----
    using ZDataBundle::SetEffectiveAlignmentMode;
    using ZDataBundle::SetRequestedAlignmentMode;

    // ---- The bundle detail view ------------------------------------------------------------
    unsigned int GetBundleType() const override { return ZData::BundleType::NInput; }
    // ZDataBundle's own forms (row first, then input; counts passed by reference).
    using ZDataBundle::GetDataRangeAtIndexFromInput;
    using ZDataBundle::GetDataRangeEmptyAtIndex;
    using ZDataBundle::IsDataManuallySelected;

    // ---- Later layers ---------------------------------------------------------------------
    void ResetAlignment(ZData::BundleDataChangeAction::Enum action,
        ZData::DataValueChangeAction::Enum valueAction, bool reportOldRows) override
    {
        Log(QStringLiteral("reset:%1:%2:%3").arg(int(action)).arg(int(valueAction)).arg(int(reportOldRows)));
        ZDataBundle::ResetAlignment(action, valueAction, reportOldRows);
    }
    // Change propagation: logged, then the bundle's own behaviour.
    void NotifyDataSourceChanged(
        ZDataInput& input, ZData::IDataSource* previous, bool replaced, bool flag) override
    {
        Log(QStringLiteral("sourceChanged:%1").arg(input.GetInputIndex()));
        ZDataBundle::NotifyDataSourceChanged(input, previous, replaced, flag);
    }
    void NotifyDataSetChanged(ZDataInput& input, ZData::IDataInfo* previous) override
    {
        Log(QStringLiteral("setChanged:%1").arg(input.GetInputIndex()));
        ZDataBundle::NotifyDataSetChanged(input, previous);
    }
    void CheckPreviewAdaptersforInput(ZDataInput& input) override
    {
        Log(QStringLiteral("preview:%1").arg(input.GetInputIndex()));
        ZDataBundle::CheckPreviewAdaptersforInput(input);
    }

    // ---- Units, names and snapshots --------------------------------------------------------
    // Logs "unit:<i>:<unit>"; with mRealUnitChanges the bundle's own unit
    // change follows (off by default, so that connection tests see only the call).
    bool mRealUnitChanges = false;
    using Forwarder::SetUnitForInput;
    void SetUnitForInput(ZDataInput& input, ZData::UnitType::Enum unit) override
    {
        Log(QStringLiteral("unit:%1:%2").arg(input.GetInputIndex()).arg(int(unit)));
        if (mRealUnitChanges)
            ZDataBundle::SetUnitForInput(input, unit);
    }
    using ZDataBundle::IsStatisticsDisabled;

    // ---- Raise hooks ----------------------------------------------------------------------
    void RaiseBundleDataChangedEvent(ZData::ZBundleDataChangedEventArgs& args) override
    {
        Gated("bundleDataChanged");
        mRowEvents.append(RowEvent { args.mFirstRow, args.mLastRow, args.mRowMark, int(args.mRowChange),
            int(args.mBundleAction), int(args.mValueAction), args.mFlag });
        Forwarder::RaiseBundleDataChangedEvent(args);
    }
    void RaiseAlignmentProgressChangedEvent(ZData::ZProgressEventArgs& args) override
    {
        Log("alignmentProgress");
        mProgress.append(qMakePair(int(args.mKind), int(args.mValue)));
        Forwarder::RaiseAlignmentProgressChangedEvent(args);
        if (mCancelAtProgressEvent >= 0 && mProgress.size() > mCancelAtProgressEvent)
            throw ProgressCancelException();
    }
    void RaiseBaseUnitChangedEvent(ZDataInput& input, ZData::ZInputUnitChangedEventArgs& args) override
    {
        Gated("baseUnit");
        Forwarder::RaiseBaseUnitChangedEvent(input, args);
    }
    void RaiseDefaultUnitChangedEvent(ZDataInput& input, ZData::ZInputUnitChangedEventArgs& args) override
    {
        Gated(QStringLiteral("defaultUnit:%1:%2>%3")
                  .arg(args.mInputIndex)
                  .arg(int(args.mPreviousUnit))
                  .arg(int(args.mNewUnit)));
        Forwarder::RaiseDefaultUnitChangedEvent(input, args);
    }
    void RaiseInputTrackedNewDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Log("trackedNewSet");
        Forwarder::RaiseInputTrackedNewDataSetEvent(args);
    }
    void RaiseInputDataSetDeletedEvent(ZData::ZInputDataSetDeletedEventArgs& args) override
    {
        Log("setDeleted");
        Forwarder::RaiseInputDataSetDeletedEvent(args);
    }
    void RaiseInputDataSetRecoveredEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Log("setRecovered");
        Forwarder::RaiseInputDataSetRecoveredEvent(args);
    }
    void RaiseInputConnectedToDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Log(QStringLiteral("connectedSource:%1").arg(args.mInputIndex));
        Forwarder::RaiseInputConnectedToDataSourceEvent(args);
    }
    void RaiseInputDisconnectedFromDataSourceEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Log(QStringLiteral("disconnectedSource:%1").arg(args.mInputIndex));
        Forwarder::RaiseInputDisconnectedFromDataSourceEvent(args);
    }
    void RaiseInputConnectedToDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Log(QStringLiteral("connectedSet:%1").arg(args.mInputIndex));
        Forwarder::RaiseInputConnectedToDataSetEvent(args);
    }
    void RaiseInputDisconnectedFromDataSetEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Log(QStringLiteral("disconnectedSet:%1").arg(args.mInputIndex));
        Forwarder::RaiseInputDisconnectedFromDataSetEvent(args);
    }
    void RaiseInputDataSourceDeletedEvent(ZData::ZInputDataSourceDeletedEventArgs& args) override
    {
        Log("sourceDeleted");
        Forwarder::RaiseInputDataSourceDeletedEvent(args);
    }
    void RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Log("sourceRecovered");
        Forwarder::RaiseInputDataSourceRecoveredEvent(args);
    }
    void RaiseInputDataSourceChangingEvent(ZData::ZInputDataSourceTypeChangingEventArgs& args) override
    {
        Log("sourceChanging");
        Forwarder::RaiseInputDataSourceChangingEvent(args);
    }
    void RaiseInputDataSourceChangedEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        Log("sourceEvent");
        Forwarder::RaiseInputDataSourceChangedEvent(args);
    }
    void RaiseInputDataSourceReplacedEvent(ZData::ZInputDataSourceReplacedEventArgs& args) override
    {
        Log("sourceReplaced");
        Forwarder::RaiseInputDataSourceReplacedEvent(args);
    }
    void RaiseInputDataSetChangedEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        Log("setEvent");
        Forwarder::RaiseInputDataSetChangedEvent(args);
    }
    void RaiseStatisticsChanged(ZData::ZDataStatsEventArgs& args) override
    {
        Gated("statistics");
        Forwarder::RaiseStatisticsChanged(args);
    }
    void RaiseInputNumberFormatterChangedEvent(ZData::ZInputNumberFormatterChangedEventArgs& args) override
    {
        Gated("numberFormatter");
        Forwarder::RaiseInputNumberFormatterChangedEvent(args);
    }
    void RaiseInputAdapterChangedEvent(ZData::ZInputAdapterChangedEventArgs& args) override
    {
        Gated("adapter");
        Forwarder::RaiseInputAdapterChangedEvent(args);
    }
    void RaiseErrorOptionsChangedEvent(ZData::ZErrorOptionsChangedEventArgs& args) override
    {
        Log("errorOptions");
        Forwarder::RaiseErrorOptionsChangedEvent(args);
    }

    // ---- Selection events: "selection<Added|Updated|Activated|Deactivated|Deleted>",
    // the selections raised kept in order (updates also keep their result count).
    void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args) override
    {
        LogSelection("selectionAdded", args);
        Forwarder::RaiseSelectionAddedEvent(args);
    }
    void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args) override
    {
        mRaisedResultCounts.append(args.mResult.mCount);
        LogSelection("selectionUpdated", args);
        Forwarder::RaiseSelectionUpdatedEvent(args);
    }
    void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args) override
    {
        LogSelection("selectionActivated", args);
        Forwarder::RaiseSelectionActivatedEvent(args);
    }
    void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args) override
    {
        LogSelection("selectionDeactivated", args);
        Forwarder::RaiseSelectionDeactivatedEvent(args);
    }
    void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args) override
    {
        LogSelection("selectionDeleted", args);
        Forwarder::RaiseSelectionDeletedEvent(args);
    }
    QVector<ZSelection> mRaisedSelections;
    QVector<int> mRaisedResultCounts;
    void LogSelection(const char* line, const ZData::ZSelectionEventArgs& args)
    {
        mRaisedSelections.append(args.mSelection);
        Log(line);
    }
    // ---- End of selection events

    // ---- Input notifications: logged where named, then the bundle's own behaviour ---------------
    void NotifyDataSetAdded(ZDataInput& input, ZData::ZDataSetAddedEventArgs& args) override
    {
        Log(QStringLiteral("dataSetAdded:%1").arg(input.GetInputIndex()));
        ZDataBundle::NotifyDataSetAdded(input, args);
    }
    void NotifyDataSetDeleted(ZDataInput& input, ZData::ZDataSetDeletedEventArgs& args) override
    {
        Log("dataSetDeleted");
        ZDataBundle::NotifyDataSetDeleted(input, args);
    }
    void NotifyBaseUnitChanged(ZDataInput& input, ZData::ZUnitChangedEventArgs& args) override
    {
        Log("baseUnitChanged");
        ZDataBundle::NotifyBaseUnitChanged(input, args);
    }
    void NotifyDataSourceDeleted(ZDataInput& input, ZData::ZDataSourceDeletedEventArgs& args) override
    {
        Log("dataSourceDeleted");
        ZDataBundle::NotifyDataSourceDeleted(input, args);
    }
    void NotifyDataSourceTypeChanging(ZDataInput& input, ZData::ZDataSourceTypeChangingArgs& args) override
    {
        Log("typeChanging");
        ZDataBundle::NotifyDataSourceTypeChanging(input, args);
    }
    void NotifyNumberFormatterChanged(
        ZDataInput& input, ZData::ZInputNumberFormatterChangedEventArgs& args) override
    {
        Log("formatterChanged");
        ZDataBundle::NotifyNumberFormatterChanged(input, args);
    }
    void NotifyBufferedDataRolledBack(ZDataInput&, int) override { }

private:
    void Log(const QString& line) { mLog->append(line); }
    void Log(const char* line) { mLog->append(QString::fromLatin1(line)); }
    // A hook the connecting flag holds back.
    void Gated(const QString& line)
    {
        if (!IsConnecting())
            Log(line);
    }
    void Gated(const char* line) { Gated(QString::fromLatin1(line)); }

    QStringList mOwnLog;
    QStringList* mLog;
};

// Ascending times that can be looked up (the plain fake storage finds nothing).
class TimedSegmentStorage : public FakeSegmentStorage
{
public:
    using FakeSegmentStorage::GetIndexOfData;
    unsigned int GetIndexOfData(const ZDataValue& value) override
    {
        unsigned int low = 0;
        unsigned int high = GetDataSize();
        ZDataValue probe;
        while (low < high) {
            const unsigned int middle = low + (high - low) / 2;
            GetDataAtIndex(middle, probe);
            if (probe.GetNumber() < value.GetNumber())
                low = middle + 1;
            else
                high = middle;
        }
        if (low == GetDataSize())
            return NoIndex;
        GetDataAtIndex(low, probe);
        return probe.GetNumber() == value.GetNumber() ? low : NoIndex;
    }
};

// A real data measurement (sensor type by default) whose runs a test adds
// with their values, units and start time.
template<class Face = ZData::IDataMeasurement> class BundleMeasurementOf : public TestDataMeasurementOf<Face>
{
public:
    explicit BundleMeasurementOf(ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : TestDataMeasurementOf<Face>(ExperimentUID(QUuid::createUuid()), type)
    { }

    void SetUnits(ZData::UnitType::Enum base, ZData::UnitType::Enum shown)
    {
        this->mBaseUnit = base;
        this->mDefaultUnit = shown;
    }
    // A run of count time-stamped values; startMs is its start time. Runs
    // of one recording share their identifier across measurements.
    ZDataSet* AddRunSet(unsigned int number, unsigned int count = 3, qint64 startMs = 0,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
    {
        auto* independent = new FakeSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        independent->Fill(count);
        dependent->Fill(count, 10.0);
        auto* set = new ZDataSet(id, number, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, independent, dependent, this);
        if (startMs != 0)
            set->SetStartTimeToUse(ZDateTime::FromMSecsSinceEpoch(startMs));
        this->AddDataSetToList(set);
        return set;
    }
    // A run whose rows have the given times and values (alignment tests).
    ZDataSet* AddTimedRunSet(unsigned int number, QVector<ZDataValue> times, QVector<ZDataValue> values,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
    {
        auto* independent = new TimedSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        independent->AddDataRange(times);
        dependent->AddDataRange(values);
        auto* set = new ZDataSet(id, number, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, independent, dependent, this);
        this->AddDataSetToList(set);
        return set;
    }
    // The same on the storages a recording makes (records in mapped files)
    // rather than on the in-memory doubles; null if a storage refused the rows.
    ZDataSet* AddFiledRunSet(unsigned int number, QVector<ZDataValue> times, QVector<ZDataValue> values,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
    {
        IDataStorage* independent = ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 0, 1e-9, false, false);
        IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 0, 1e-9, false, false);
        const bool stored = independent->AddDataRange(times) == ZData::DataError::NoError
            && dependent->AddDataRange(values) == ZData::DataError::NoError;
        auto* set = new ZDataSet(id, number, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, independent, dependent, this);
        this->AddDataSetToList(set);
        return stored ? set : nullptr;
    }
    ZDataToken Token(const ExperimentUID& setID = ZData::NullSetID) const
    {
        return ZDataToken(this->mIdentifier, setID, this->mType, ZData::UnitType::NoUnit);
    }
};

using BundleMeasurement = BundleMeasurementOf<ZData::IDataMeasurement>;

// The time measurement (type 1002) as a real measurement, elapsed time or
// date and time. It logs association changes and batch brackets in mLog:
// "add", "begin", "end", "infoOnly:<0|1>".
class BundleTimeMeasurement : public BundleMeasurementOf<ZData::IIndependentMeasurement>
{
public:
    explicit BundleTimeMeasurement(
        ZData::IndependentMeasurementType::Enum kind = ZData::IndependentMeasurementType::ElapsedTime)
        : BundleMeasurementOf<ZData::IIndependentMeasurement>(ZData::DataSourceType::Time)
        , mKind(kind)
    { }

    ZData::IndependentMeasurementType::Enum mKind;
    bool mInformationOnly = false;
    QStringList mLog;

    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override { return mKind; }
    void AddAssociation(const ZDataToken&) override { mLog.append(QStringLiteral("add")); }
    void RemoveAssociation(const ZDataToken&) override { mLog.append(QStringLiteral("remove")); }
    void UpdateAssociationDataSet(const ZDataToken&, const ExperimentUID&) override { }
    void BeginBatchAddRemove() override { mLog.append(QStringLiteral("begin")); }
    void EndBatchAddRemove() override { mLog.append(QStringLiteral("end")); }
    void SetInformationOnly(bool informationOnly) override
    {
        mInformationOnly = informationOnly;
        mLog.append(QStringLiteral("infoOnly:%1").arg(int(informationOnly)));
    }
    bool IsInformationOnly() override { return mInformationOnly; }
    bool IsMasterMeasurement() override { return false; }
};

// ---- Bundle factories ----
// The test kind as the repository makes it: a test registers
// MakeTestDataBundle for a kind code; every bundle so made logs into the one
// shared list below (which outlives the bundles).
inline QStringList& TestDataBundleFactoryLog()
{
    static QStringList log;
    return log;
}
inline ZDataBundle* MakeTestDataBundle(ZData::IDataBundleOwner* owner)
{
    return new TestDataBundle(&TestDataBundleFactoryLog(), owner);
}
