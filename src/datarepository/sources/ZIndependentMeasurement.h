#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/sources/ZDataAssociationContainer.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <QList>
#include <QMap>
#include <QRecursiveMutex>

class DataSetCache;
class ZDataAssociation;
class ZDataBundle;

namespace ZData {
class IIndependentMeasurement;
}

// A deferred create-and-fill of one independent data set, queued while the
// measurement's event firing is suspended (pending kinds RecoverDataSet and
// StartCollecting of ZIndependentMeasurement).
class ZPendingCreateAndFillDataSetAction : public ZEventArgs
{
public:
    ZPendingCreateAndFillDataSetAction(const ExperimentUID& id, ZData::DataParameter::DataGroup::Enum group,
        unsigned int number, bool recovered, bool live)
        : mDataSetID(id)
        , mDataGroup(group)
        , mGroupNumber(number)
        , mRecovered(recovered)
        , mLive(live)
    { }

    ExperimentUID mDataSetID;
    ZData::DataParameter::DataGroup::Enum mDataGroup;
    unsigned int mGroupNumber;
    bool mRecovered;
    // True for live collection, false for logged data.
    bool mLive;
};

// The base of the measurements that supply other measurements' x-axis
// values (elapsed time, date-time, index, wavelength). It records nothing:
// through one data association per followed measurement it keeps, for every
// data set of those measurements, a read-only data set of its own with the
// same identifier, group and number, whose values are the followed sets'
// independent values merged into one ascending column. Regular, compatible
// sets give interval storage (no per-point memory); anything else gives
// buffered storage filled through a work buffer (DataSetCache).
//
// A master belongs to the repository and follows every associated
// measurement; a proxy serves one bundle, takes names, units and formatter
// from its master and may be pinned to one data set. Concrete kinds add the
// ZData::IIndependentMeasurement face through ZIndependentMeasurementFace
// and call _InitialDestructorCleanup first in their destructor. Main thread only.
class ZIndependentMeasurement : public ZDataMeasurement, public ZDataAssociationContainer
{
public:
    // Pending-action kinds beyond those of ZDataMeasurement.
    enum PendingKind : int { RecoverDataSetAction = 3, StartCollectingAction = 4 };

    // Filter of an association's data sets: the ordinary sets and bit 4.
    static constexpr ZData::DataSetFilter::Enum sOthersDataSetFilter = ZData::DataSetFilter::Enum(5);
    // Filter of the measurement's own sets: every set.
    static constexpr ZData::DataSetFilter::Enum sMyDataSetFilter = ZData::DataSetFilter::All;

    // Values per read and write block, and the window of a work buffer.
    static constexpr unsigned int BlockSize = 100000;

    // master null makes a master; bundle is the bundle a proxy serves (not owned).
    ZIndependentMeasurement(const ExperimentUID& id, ZData::IndependentMeasurementType::Enum type,
        bool firstFlag, bool newAssociationDriver, ZIndependentMeasurement* master, ZDataBundle* bundle);
    // Drops what _InitialDestructorCleanup left: associations and work buffers.
    ~ZIndependentMeasurement() override;

    // The independent-variable type that the sets of a measurement of this type carry.
    static ZData::IndependentVariableType::Enum VariableTypeOf(ZData::IndependentMeasurementType::Enum type);

    // ---- The independent-measurement face ----
    virtual ZData::IIndependentMeasurement* GetIndependentMeasurementInterface() = 0;
    virtual ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType();
    virtual void AddAssociation(const ZDataToken& token);
    virtual void RemoveAssociation(const ZDataToken& token);
    virtual void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID);
    virtual void BeginBatchAddRemove();
    virtual void EndBatchAddRemove();
    virtual void SetInformationOnly(bool informationOnly);
    virtual bool IsInformationOnly();
    virtual bool IsMasterMeasurement();
    virtual double GetResolution();

    // ---- ZDataAssociationContainer ----
    void NotifyBaseUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyDefaultUnitChanged(ZDataAssociation& association, ZData::ZUnitChangedEventArgs& args) override;
    void NotifyDataSetAdded(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args) override;
    void NotifyDataSetDeleted(ZDataAssociation& association, ZData::ZDataSetDeletedEventArgs& args) override;
    void NotifyDataSetUndeleted(
        ZDataAssociation& association, ZData::ZDataSetUndeletedEventArgs& args) override;
    void NotifyDataSetReplaced(ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args) override;
    void NotifyDataSetsTrackRunsChanged(
        ZDataAssociation& association, ZData::ZDataSetsTrackRunsChangedEventArgs& args) override;
    void NotifyDataSetSingletonValueChanged(
        ZDataAssociation& association, ZData::ZDataSetSingletonValueChangedEventArgs& args) override;
    void NotifyTrialAdded(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialDeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyTrialUndeleted(ZDataAssociation& association, ZData::TrialEventArgs& args) override;
    void NotifyDataSourceDeleted(
        ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataSourceUndeleted(
        ZDataAssociation& association, ZData::ZDataSourceUndeletedEventArgs& args) override;
    void NotifyDataChanged(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args) override;
    void NotifyDataSetCleared(
        ZDataAssociation& association, ZDataSet& set, ZData::ZDataChangedEventArgs& args) override;
    void NotifyFrameStarted(ZDataAssociation& association, ZDataSet& set) override;
    void NotifyFrameEnded(ZDataAssociation& association, ZDataSet& set) override;

    // ---- Hooks for the concrete kinds ----
    virtual void AboutToAddAssociation(ZDataAssociation& association);
    virtual void AssociationRemoved(ZDataAssociation& association, bool quiet);
    virtual void CreatedNewDataSet(ZDataSet& set, unsigned int number);

    // ---- Associations and the own data sets ----
    // Removes the association at the index (quiet is passed to AssociationRemoved); re-evaluates in every
    // case.
    virtual void RemoveAssociation(int index, bool quiet);
    // Makes the own data sets mirror the followed ones: deletes the unwanted,
    // creates or re-stores the wanted, refreshes the epsilon and refills.
    virtual void EvaluateAssociations();
    // Creates the set, or re-stores an existing one when its storage kind or
    // interval must change (keep: an irregular existing set keeps its storages).
    virtual void CreateDataSet(
        const ExperimentUID& id, DataGroup group, unsigned int number, const QString& name, bool keep);
    // Clears the own set with that identifier and fills it from scratch.
    virtual void FillDataSet(const ExperimentUID& id);
    // Brings the target up to date from the independent value start onward (empty: from the beginning).
    virtual void UpdateDataSet(ZDataSet* target, ZDataValue& start);
    // Whether the larger of the two intervals is a whole multiple of the smaller.
    virtual bool IsMultiple(double a, double b);
    // Adds the source's appended points first..last to the target.
    virtual void InsertDataIntoDataSet(
        ZDataSet& target, ZDataSet& source, unsigned int first, unsigned int last);
    // The index at which value belongs in the buffered set, or 0xFFFFFFFF;
    // exists: the value is already there; append: it belongs after the last value.
    virtual unsigned int FindInsertPoint(
        DataSetCache* cache, ZDataValue& value, unsigned int hint, bool& exists, bool& append);
    // The finest interval of the own regular sets, never above 1e-8.
    virtual double _GetResolution();
    // The largest accuracy among the followed measurements, unless the user set one.
    virtual void ResetAccuracy();
    // Stores the accuracy unless the user set one.
    virtual void _SetDefaultAccuracy(double accuracy);
    // True when no association is inside a frame (also with none).
    virtual bool AllAssociationFramesHaveCompleted();
    virtual void RemoveAllDataSetCaches();
    virtual void RemoveDataSetCacheFromList(ExperimentUID id);
    // True when some association follows every set or is pinned to this one.
    virtual bool ADataAssociationReferencesThisDataSet(ExperimentUID id);

    // ---- Names, units and formatter: a proxy's come from its master ----
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetGenericName() override;
    QString GetMeasurementName() override;
    QString GetLongName() override;
    QString GetQualifiedLongName() override;
    void SetLongName(const QString& name) override;
    QString GetShortName() override;
    QString GetQualifiedShortName() override;
    void SetShortName(const QString& name) override;
    QString GetSymbolName() override;
    void SetSymbolName(const QString& name) override;
    void SetShowMeasurementSymbol(bool show) override;
    bool GetShowMeasurementSymbol() override;
    QString GetDefaultUnitString() override;
    ZData::UnitType::Enum GetBaseUnit() override;
    ZData::UnitType::Enum GetDefaultUnit() override;
    void SetDefaultUnit(ZData::UnitType::Enum unit) override;
    bool GetListOfValidUnits(QList<ZData::UnitInfo>& list) override;
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;
    ZNumberFormatter GetNumberFormatter() override;

    // ---- Accuracy ----
    double GetDefaultAccuracy() override;
    // Marks the accuracy as set by the user, then stores it.
    void SetDefaultAccuracy(double accuracy) override;
    void ResetDefaults() override;
    bool IsAccuracyExplicitlySet() const { return mAccuracyExplicitlySet; }

    // ---- Measurement answers ----
    ZData::BufferStorageType::Enum GetBufferStorageType() override;
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override;
    bool HasRegularInterval() override;
    double GetRegularInterval() override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    double GetIndependentVariableDefaultAccuracy() override;
    // The pending sample-rate change, consumed by the next data change.
    bool GetCurrentDataSetState() override;
    void UpdateCurrentDataSet() override;
    virtual void UpdateCurrentDataSet(bool sampleRateChanged);

    // ---- Collection, replay, recovery ----
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void StopCollectingData(double stopTime) override;
    void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control) override;
    void StopDataReplay() override;
    void RecoverDataSet(const ExperimentUID& setID) override;
    void NotifyPendingAction(ZPendingActionItem* item) override;
    bool PendingActionItemsAreEqual(ZPendingActionItem* a, ZPendingActionItem* b) override;

    // Drops the set's work buffer before the set goes.
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;

    // A proxy saves nothing; a master the source attributes and "UsingGlobalDefaultAccuracy".
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // ---- Inspection ----
    ZIndependentMeasurement* GetMaster() const { return mMaster; }
    ZDataBundle* GetBundle() const { return mBundle; }
    bool GetFirstConstructionFlag() const { return mFirstConstruction; }
    int GetNumberOfAssociations() const { return mAssociations.size(); }
    ZDataAssociation* GetAssociation(int index) const;
    ExperimentUID GetOwnDataSetID() const { return mOwnDataSetID; }
    unsigned int GetOwnGroupNumber() const { return mOwnGroupNumber; }
    double GetEpsilon() const { return mEpsilon; }
    bool IsBatching() const { return mBatchAddRemove; }
    // The work buffer of the set, or null.
    DataSetCache* GetDataSetCache(const ExperimentUID& id) const;

protected:
    // The concrete destructors call this first: stops queuing, drops the work
    // buffers and the data sets, removes every association quietly.
    void _InitialDestructorCleanup();
    DataSetCache* FindOrCreateDataSetCache(ZDataSet& set);
    bool IsProxy() const { return mMaster != nullptr; }
    // The own set with the source set's identifier and, for a proxy pinned to
    // the source set, its own data set.
    QList<ZDataSet*> TargetsOf(ZDataAssociation& association, ZDataSet& source);
    // The data measurement behind a face, for the kinds the repository holds.
    static ZDataMeasurement* ActualOf(ZData::IDataMeasurement* face);

    ZData::IndependentMeasurementType::Enum mIndependentType;
    bool mFirstConstruction;
    bool mNewAssociationDriver;
    bool mBatchAddRemove = false;
    bool mInformationOnly = false;
    ZIndependentMeasurement* mMaster;
    ZDataBundle* mBundle;
    ExperimentUID mOwnDataSetID = ZData::NullSetID;
    unsigned int mOwnGroupNumber = 0;
    QList<ZDataAssociation*> mAssociations;
    double mRegularInterval = 0.0;
    bool mSampleRateChangePending = false;
    double mEpsilon = ZData::MaxMeasurementResolution / 10.0;
    bool mAccuracyExplicitlySet = false;
    QMap<ExperimentUID, DataSetCache*> mDataSetCaches;
    // Calculated sets announce their new values on their calculation
    // threads, one thread per run: the work buffers and the following of
    // the sources' changes are taken one announcement at a time.
    mutable QRecursiveMutex mDataChangeLock;

private:
    // False when there is no association to fill from.
    bool CreateAndFillForPendingAction(const ZPendingCreateAndFillDataSetAction& action);
    // The run parameter "RecordingMode" of the automatic run.
    void WriteOwnRecordingMode(ZData::RecordingMode::Enum mode);
    ZData::DataError::Enum UpdateCopyPath(ZDataSet& target, bool ownSet);
    ZData::DataError::Enum UpdateIntervalPath(ZDataSet& target, const QList<ZDataSet*>& sources);
    ZData::DataError::Enum UpdateSingleSourcePath(
        ZDataSet& target, ZDataSet& source, const ZDataValue& start, QString& message);
    ZData::DataError::Enum UpdateMergePath(
        ZDataSet& target, const QList<ZDataSet*>& sources, ZDataValue start, QString& message);
};
