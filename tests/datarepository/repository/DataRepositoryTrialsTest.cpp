#include "ParameterManagerTestSupport.h"
#include "StorageTestSupport.h"
#include "doubles/FakeSegmentStorage.h"
#include "doubles/TestDataMeasurement.h"
#include "doubles/TestRepository.h"
#include "support/ZEventSpy.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

namespace RepositoryTrialsTestNs {

using Group = ZData::DataParameter::DataGroup;
using Type = ZData::DataSourceType;
using ParameterManagerTestSupport::AddRun;
using ParameterManagerTestSupport::Id;
using TrialArgs = ZData::TrialEventArgs;

// One trial event: its line, "<event>:<number>:<recoverable 0|1>" or
// "moved:<run>:<from>><to>"; for a trial line the trial's identifier and
// whether the trial's number was in the table at that moment.
struct TrialEvent
{
    QString line;
    ExperimentUID trialID;
    bool existed = false;
};

// Hears the repository's trial events, in order.
class TrialEvents : public LvTest::ZEventJournal<TrialEvent>
{
public:
    using Repo = ZData::IRepository;

    explicit TrialEvents(ZDataRepository& repository)
    {
        const auto trialLine = [&repository](const char* name) {
            return [&repository, name](Repo& sender, TrialArgs& args) {
                EXPECT_EQ(&sender, static_cast<Repo*>(&repository));
                EXPECT_EQ(args.mReserved, nullptr);
                return TrialEvent { QStringLiteral("%1:%2:%3")
                                        .arg(QLatin1String(name))
                                        .arg(args.mTrialNumber)
                                        .arg(int(args.mRecoverable)),
                    args.mTrialID, repository.DoesTrialExist(args.mTrialNumber) };
            };
        };
        Watch(repository.TrialAdded, trialLine("added"));
        Watch(repository.PreTrialDeleted, trialLine("predeleted"));
        Watch(repository.TrialDeleted, trialLine("deleted"));
        Watch(repository.TrialUndeleted, trialLine("undeleted"));
        Watch(repository.CurrentTrialChanged, trialLine("current"));
        Watch(
            repository.RunMovedToTrial, [&repository](Repo& sender, ZData::ZRunMovedToTrialEventArgs& args) {
                EXPECT_EQ(&sender, static_cast<Repo*>(&repository));
                TrialEvent event;
                event.line = QStringLiteral("moved:%1:%2>%3")
                                 .arg(args.mRunNumber)
                                 .arg(args.mPreviousTrialNumber)
                                 .arg(args.mNewTrialNumber);
                return event;
            });
    }

    // The lines heard since the last call, joined by ", "; the events stay
    // readable through Taken() until the next call.
    std::string Take()
    {
        mTaken = TakeAll();
        QStringList lines;
        for (const TrialEvent& event : mTaken)
            lines << event.line;
        return lines.join(QStringLiteral(", ")).toStdString();
    }
    const QList<TrialEvent>& Taken() const { return mTaken; }

private:
    QList<TrialEvent> mTaken;
};

class RepositoryTrialsTest : public LvTest::StorageStagingFixture
{
protected:
    TestRepository& Repo() { return mScope.Repository(); }
    ZDataParameterManager& Parameters() { return *ZDataParameterManager::Instance(); }

    // A data measurement of the kind, registered in the repository (which owns it).
    TestDataMeasurement* AddMeasurement(Type::Enum type, const QString& name, bool tracksRuns = true)
    {
        auto* measurement = new TestDataMeasurement(ExperimentUID(QUuid::createUuid()), type);
        measurement->SetLongName(name);
        measurement->mDataSetsTrackRuns = tracksRuns;
        EXPECT_TRUE(Repo().Install(measurement));
        return measurement;
    }
    // A set with `count` points under the identifier, in the measurement's list.
    // The storages are handed out when asked for.
    static ZDataSet* AddSet(ZDataMeasurement& measurement, const ExperimentUID& id, Group::Enum group,
        unsigned int number, unsigned int count = 0, FakeSegmentStorage** independentOut = nullptr,
        FakeSegmentStorage** dependentOut = nullptr)
    {
        auto* independent = new FakeSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        if (independentOut)
            *independentOut = independent;
        if (dependentOut)
            *dependentOut = dependent;
        independent->Fill(count);
        dependent->Fill(count, 10.0);
        auto* set = new ZDataSet(id, number, group, false, ZData::IndependentVariableType::Time, independent,
            dependent, &measurement);
        measurement.AddDataSetToList(set);
        return set;
    }
    // Counts the measurement's announced set deletions and recoveries.
    struct SetEvents : LvTest::ZEventJournal<QString>
    {
        explicit SetEvents(ZData::IDataMeasurement& face)
        {
            Watch(face.DataSetDeletedEvent,
                [](ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs& args) {
                    return QString::fromLatin1(args.mRecoverable ? "deleted:recoverable" : "deleted:final");
                });
            Watch(
                face.DataSetUndeletedEvent, [](ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs&) {
                    return QStringLiteral("recovered");
                });
        }
    };

    RepositoryTestScope mScope { false };
};

// ---- Faces and accessors ----

TEST_F(RepositoryTrialsTest, AccessorsReachTheRepositoryThroughItsFaces)
{
    EXPECT_EQ(ZData::RepositoryTrialControl(), static_cast<ZData::IRepositoryTrialControl*>(&Repo()));
    EXPECT_EQ(ZData::RepositoryRunControl(), static_cast<ZData::IRepositoryRunControl*>(&Repo()));
    mScope.DestroyRepository();
    EXPECT_EQ(ZData::RepositoryTrialControl(), nullptr);
    EXPECT_EQ(ZData::RepositoryRunControl(), nullptr);
}

// ---- Trials ----

TEST_F(RepositoryTrialsTest, AddTrialMakesTheRowAnnouncesItAndRefusesATakenNumber)
{
    TrialEvents events(Repo());
    ZData::IRepositoryTrialControl& trials = Repo();

    const ExperimentUID first = trials.AddTrial(1, QStringLiteral("Cold"));
    ASSERT_NE(first, ZData::NullUniqueGroupID);
    EXPECT_EQ(Parameters().GetTrialID(1), first);
    QVariant name;
    Parameters().GetTrialParameterValue(name, 1, ZData::DataParameter::TrialName);
    EXPECT_EQ(name.toString(), QStringLiteral("Cold"));
    EXPECT_EQ(events.Take(), "added:1:0");
    ASSERT_EQ(events.Taken().size(), 1);
    EXPECT_EQ(events.Taken().at(0).trialID, first);
    EXPECT_TRUE(events.Taken().at(0).existed);

    // A number in use: nothing is made and nothing is announced.
    const QVector<unsigned int> before = Parameters().GetListOfTrialNumbers();
    EXPECT_EQ(trials.AddTrial(1, QStringLiteral("Again")), ZData::NullUniqueGroupID);
    EXPECT_EQ(Parameters().GetListOfTrialNumbers(), before);
    EXPECT_EQ(Parameters().GetTrialID(1), first);
    EXPECT_EQ(events.Take(), "");

    EXPECT_TRUE(trials.DoesTrialExist(1));
    EXPECT_FALSE(trials.DoesTrialExist(2));
}

TEST_F(RepositoryTrialsTest, NewTrialTakesTheUserValuesOfTheHighestTrial)
{
    const ExperimentUID angle(QUuid::createUuid());
    ASSERT_EQ(Parameters().AddTrialParameter(
                  angle, QStringLiteral("Angle"), ZData::DataParameter::Attribute::UserParameter),
        0u);
    // The first trial has no trial before it to copy from.
    ASSERT_NE(Repo().AddTrial(1, QStringLiteral("One")), ZData::NullUniqueGroupID);
    QVariant none;
    Parameters().GetTrialParameterValue(none, 1, angle);
    EXPECT_TRUE(none.toString().isEmpty());

    QVariant thirty(30);
    ASSERT_EQ(Parameters().SetTrialParameterValue(1, angle, thirty), 0u);
    ASSERT_NE(Repo().AddTrial(5, QStringLiteral("Five")), ZData::NullUniqueGroupID);
    QVariant copied;
    Parameters().GetTrialParameterValue(copied, 5, angle);
    EXPECT_EQ(copied.toString(), QStringLiteral("30"));
    QVariant ownName;
    Parameters().GetTrialParameterValue(ownName, 5, ZData::DataParameter::TrialName);
    EXPECT_EQ(ownName.toString(), QStringLiteral("Five"));
}

TEST_F(RepositoryTrialsTest, DeleteTrialAnnouncesAroundTheDeletionAndRecoverTrialBringsItBack)
{
    ZData::IRepositoryTrialControl& trials = Repo();
    const ExperimentUID trial = trials.AddTrial(2, QStringLiteral("Warm"));
    TrialEvents events(Repo());

    trials.DeleteTrial(7, true); // no such trial
    EXPECT_EQ(events.Take(), "");

    trials.DeleteTrial(2, true);
    EXPECT_EQ(events.Take(), "predeleted:2:1, deleted:2:1");
    ASSERT_EQ(events.Taken().size(), 2);
    EXPECT_TRUE(events.Taken().at(0).existed);
    EXPECT_FALSE(events.Taken().at(1).existed);
    EXPECT_EQ(events.Taken().at(0).trialID, trial);
    EXPECT_EQ(events.Taken().at(1).trialID, trial);
    EXPECT_FALSE(trials.DoesTrialExist(2));

    trials.RecoverTrial(ZData::NullUniqueGroupID);
    EXPECT_EQ(events.Take(), "");
    trials.RecoverTrial(trial);
    EXPECT_EQ(events.Take(), "undeleted:2:0");
    EXPECT_TRUE(trials.DoesTrialExist(2));

    // Deleted for good: nothing can bring it back, and nothing is announced.
    trials.DeleteTrial(2, false);
    EXPECT_EQ(events.Take(), "predeleted:2:0, deleted:2:0");
    trials.RecoverTrial(trial);
    EXPECT_FALSE(trials.DoesTrialExist(2));
}

TEST_F(RepositoryTrialsTest, PermanentlyDeleteTrialEndsARecoverableDeletionWithoutEvents)
{
    ZData::IRepositoryTrialControl& trials = Repo();
    const ExperimentUID trial = trials.AddTrial(3, QStringLiteral("Three"));
    trials.DeleteTrial(3, true);
    TrialEvents events(Repo());
    trials.PermanentlyDeleteTrial(ZData::NullUniqueGroupID);
    trials.PermanentlyDeleteTrial(trial);
    EXPECT_EQ(events.Take(), "");
    Parameters().RecoverTrialParameterSet(trial);
    EXPECT_FALSE(trials.DoesTrialExist(3));
}

TEST_F(RepositoryTrialsTest, CurrentTrialChangesOnlyToAnExistingTrialAndIsAnnouncedEachTime)
{
    ZData::IRepositoryTrialControl& trials = Repo();
    EXPECT_EQ(trials.GetCurrentTrial(), 0u);
    const ExperimentUID one = trials.AddTrial(1, QStringLiteral("One"));
    trials.AddTrial(2, QStringLiteral("Two"));
    TrialEvents events(Repo());

    trials.SetCurrentTrial(9);
    EXPECT_EQ(trials.GetCurrentTrial(), 0u);
    EXPECT_EQ(events.Take(), "");

    trials.SetCurrentTrial(1);
    trials.SetCurrentTrial(1);
    EXPECT_EQ(events.Take(), "current:1:0, current:1:0");
    EXPECT_EQ(trials.GetCurrentTrial(), 1u);
    EXPECT_EQ(Repo().GetCurrentTrialID(), one);

    trials.SetCurrentTrial(2);
    trials.SetCurrentTrial(5);
    EXPECT_EQ(trials.GetCurrentTrial(), 2u);

    // Deleting the current trial leaves it current; its number cannot be read.
    trials.DeleteTrial(2, true);
    EXPECT_NE(Repo().GetCurrentTrialID(), ZData::NullUniqueGroupID);
    EXPECT_EQ(trials.GetCurrentTrial(), 0u);
}

TEST_F(RepositoryTrialsTest, MoveRunToTrialMovesTheRunOrReportsWhyNot)
{
    ZData::IRepositoryTrialControl& trials = Repo();
    const ExperimentUID one = trials.AddTrial(1, QStringLiteral("One"));
    trials.AddTrial(2, QStringLiteral("Two"));
    AddRun(Parameters(), 4, one);
    Parameters().ReconstructTrialNumberToRunNumberMap();
    TrialEvents events(Repo());

    EXPECT_EQ(trials.MoveRunToTrial(4, 2), 0);
    EXPECT_EQ(events.Take(), "moved:4:1>2");
    EXPECT_EQ(Parameters().GetCorrespondingTrialNumberForRunNumber(4), 2u);
    EXPECT_EQ(Parameters().GetCorrespondingRunNumbersForTrialNumber(2), QVector<unsigned int> { 4 });

    struct Case
    {
        unsigned int run;
        unsigned int trial;
        int code;
    };
    const Case cases[] = {
        { 4, 2, ZData::DataError::DataIsReadOnly }, // already there
        { 4, 8, ZData::DataError::InputIndexInvalid }, // no such trial
        { 9, 1, ZData::DataError::ValueNotFound }, // no such run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(trials.MoveRunToTrial(c.run, c.trial), c.code);
    }
    EXPECT_EQ(events.Take(), "");
    EXPECT_EQ(Parameters().GetCorrespondingTrialNumberForRunNumber(4), 2u);
}

// ---- Runs ----

TEST_F(RepositoryTrialsTest, RecoverableRunDeletionTakesTheRunFromEverySourceThatFollowsRuns)
{
    const ExperimentUID run = AddRun(Parameters(), 1, ZData::NullUniqueGroupID);
    const ExperimentUID other = AddRun(Parameters(), 2, ZData::NullUniqueGroupID);
    TestDataMeasurement* sensor = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
    TestDataMeasurement* keeper = AddMeasurement(Type::Calculation, QStringLiteral("Kept"), false);
    TestDataMeasurement* gone = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Gone"));
    AddSet(*sensor, run, Group::Run, 1, 3);
    AddSet(*sensor, other, Group::Run, 2, 3);
    AddSet(*keeper, run, Group::Run, 1, 3);
    AddSet(*gone, run, Group::Run, 1, 3);
    gone->SetDeleted(true);
    SetEvents sensorEvents(*sensor);

    ZData::IRepositoryRunControl& runs = Repo();
    runs.DeleteDataRun(Group::Run, 7, true, ZData::DeleteRunReason::UserDeletedRun); // no such run
    EXPECT_NE(sensor->GetDataSet(run), nullptr);

    runs.DeleteDataRun(Group::Run, 1, true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_FALSE(Parameters().RunParameterSetExists(1u));
    EXPECT_EQ(sensor->GetDataSet(run), nullptr);
    EXPECT_NE(sensor->GetDeletedDataInfo(run), nullptr);
    EXPECT_NE(sensor->GetDataSet(other), nullptr);
    EXPECT_NE(keeper->GetDataSet(run), nullptr);
    EXPECT_NE(gone->GetDataSet(run), nullptr);
    // The held-back event arrives once the deletion is complete.
    EXPECT_FALSE(sensor->EventsSuspended());
    EXPECT_EQ(sensorEvents.Entries(), QStringList { "deleted:recoverable" });

    runs.RecoverDataRun(run);
    EXPECT_TRUE(Parameters().RunParameterSetExists(1u));
    EXPECT_NE(sensor->GetDataSet(run), nullptr);
    EXPECT_EQ(sensor->GetDeletedDataInfo(run), nullptr);
    EXPECT_FALSE(sensor->EventsSuspended());
    EXPECT_EQ(sensorEvents.Entries(), (QStringList { "deleted:recoverable", "recovered" }));
}

TEST_F(RepositoryTrialsTest, PermanentRunDeletionCannotBeUndone)
{
    struct Case
    {
        const char* how;
        bool byNumber;
    };
    const Case cases[] = { { "by identifier", false }, { "by number", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const ExperimentUID run = AddRun(Parameters(), 1, ZData::NullUniqueGroupID);
        TestDataMeasurement* sensor = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
        AddSet(*sensor, run, Group::Run, 1, 2);
        SetEvents events(*sensor);

        if (c.byNumber)
            Repo().DeleteDataRun(Group::Run, 1, false, ZData::DeleteRunReason::UserDeletedRun);
        else
            Repo().DeleteDataRun(run, ZData::DeleteRunReason::UserDeletedRun);
        EXPECT_EQ(events.Entries(), QStringList { "deleted:final" });
        EXPECT_EQ(sensor->GetDeletedDataInfo(run), nullptr);

        Repo().RecoverDataRun(run);
        EXPECT_EQ(sensor->GetDataSet(run), nullptr);
        EXPECT_FALSE(Parameters().RunParameterSetExists(1u));
        Repo().RemoveDataSourceFromList(sensor->GetDataSourceEUID(), false);
    }
}

TEST_F(RepositoryTrialsTest, CalibrationRunsAreDeletedAndRecoveredLikeOtherRuns)
{
    const ExperimentUID run = AddRun(Parameters(), 3, ZData::NullUniqueGroupID);
    TestDataMeasurement* sensor = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
    AddSet(*sensor, run, Group::CalibrationRun, 3, 2);
    Repo().DeleteCalibrationDataRun(run, true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(sensor->GetDataSet(run), nullptr);
    Repo().RecoverCalibrationDataRun(run);
    EXPECT_NE(sensor->GetDataSet(run), nullptr);
    EXPECT_TRUE(Parameters().RunParameterSetExists(3u));
}

TEST_F(RepositoryTrialsTest, UserTableThatKeepsItsSetsNamesTheRunsSetAfterTheRun)
{
    const ExperimentUID run = AddRun(Parameters(), 1, ZData::NullUniqueGroupID, QStringLiteral("Pendulum A"));
    const ZDataToken token
        = Repo().AddUserEnteredData(QStringLiteral("Notes"), ZData::DataType::Numbers, true);
    auto* table = dynamic_cast<ZUserEnteredDataMeasurement*>(Repo().FindDataSource(token.GetDataSourceID()));
    ASSERT_NE(table, nullptr);
    table->SetDataSetDeletionFollowsRuns(false);
    ASSERT_TRUE(table->DataSetsTrackRuns());
    ZDataSet* set = AddSet(*table, run, Group::Run, 1, 2);

    Repo().DeleteDataRun(Group::Run, 1, true, ZData::DeleteRunReason::UserDeletedRun);
    ASSERT_EQ(table->GetDataSet(run), set);
    EXPECT_EQ(set->GetName(), QStringLiteral("Pendulum A"));

    // A table whose deletion follows runs loses the set instead.
    table->SetDataSetDeletionFollowsRuns(true);
    const ExperimentUID second = AddRun(Parameters(), 2, ZData::NullUniqueGroupID);
    AddSet(*table, second, Group::Run, 2, 2);
    Repo().DeleteDataRun(Group::Run, 2, true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(table->GetDataSet(second), nullptr);
}

TEST_F(RepositoryTrialsTest, RunDataQueriesLookOnlyAtTheKindsThatRecordRuns)
{
    const ExperimentUID run = AddRun(Parameters(), 1, ZData::NullUniqueGroupID);
    TestDataMeasurement* sensor = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
    TestDataMeasurement* table = AddMeasurement(Type::UserEnteredData, QStringLiteral("Notes"));
    TestDataMeasurement* program = AddMeasurement(Type::SenseAndControl, QStringLiteral("Output"));
    ZData::IRepositoryRunControl& runs = Repo();

    // A user table's full set counts for neither query.
    AddSet(*table, run, Group::Run, 1, 5);
    EXPECT_FALSE(runs.DoesRunDataSetExist(Group::Run, 1));
    EXPECT_FALSE(runs.DoesRunDataExistInAnySet(Group::Run, 1));

    // An empty sensor set exists but holds no data.
    AddSet(*sensor, run, Group::Run, 1, 0);
    EXPECT_TRUE(runs.DoesRunDataSetExist(Group::Run, 1));
    EXPECT_FALSE(runs.DoesRunDataExistInAnySet(Group::Run, 1));
    EXPECT_FALSE(runs.DoesRunDataSetExist(Group::Run, 2));
    EXPECT_FALSE(runs.DoesRunDataSetExist(Group::CalibrationRun, 1));

    // A program's output with values is data of the run, though not a recorded set.
    AddSet(*program, run, Group::Run, 1, 2);
    EXPECT_TRUE(runs.DoesRunDataExistInAnySet(Group::Run, 1));

    // Deleted sources are not asked.
    program->SetDeleted(true);
    sensor->SetDeleted(true);
    EXPECT_FALSE(runs.DoesRunDataSetExist(Group::Run, 1));
    EXPECT_FALSE(runs.DoesRunDataExistInAnySet(Group::Run, 1));
}

// ---- Data sets of a whole group ----

TEST_F(RepositoryTrialsTest, SnapshotSetsAreDeletedAndRecoveredAcrossMeasurements)
{
    const ExperimentUID snapshot(QUuid::createUuid());
    TestDataMeasurement* force = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
    TestDataMeasurement* motion = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Motion"));
    TestDataMeasurement* other = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Other"));
    AddSet(*force, snapshot, Group::FFTSnapshot, 1, 2);
    AddSet(*motion, snapshot, Group::FFTSnapshot, 1, 2);
    // The same identifier in another group is not part of the snapshot.
    AddSet(*other, snapshot, Group::Run, 1, 2);
    SetEvents forceEvents(*force);

    // Groups whose sets are not deleted together are left alone.
    Repo().DeleteDataSets(Group::Run, snapshot, true);
    EXPECT_NE(force->GetDataSet(snapshot), nullptr);
    EXPECT_NE(other->GetDataSet(snapshot), nullptr);

    Repo().DeleteDataSets(Group::FFTSnapshot, snapshot, true);
    EXPECT_EQ(force->GetDataSet(snapshot), nullptr);
    EXPECT_EQ(motion->GetDataSet(snapshot), nullptr);
    EXPECT_NE(other->GetDataSet(snapshot), nullptr);
    EXPECT_FALSE(force->EventsSuspended());
    EXPECT_EQ(forceEvents.Entries(), QStringList { "deleted:recoverable" });

    Repo().RecoverDataSets(Group::Run, snapshot);
    EXPECT_EQ(force->GetDataSet(snapshot), nullptr);
    Repo().RecoverDataSets(Group::FFTSnapshot, snapshot);
    EXPECT_NE(force->GetDataSet(snapshot), nullptr);
    EXPECT_NE(motion->GetDataSet(snapshot), nullptr);

    // The short form deletes for good.
    Repo().DeleteDataSets(Group::FFTSnapshot, snapshot);
    EXPECT_EQ(force->GetDeletedDataInfo(snapshot), nullptr);
    Repo().RecoverDataSets(Group::FFTSnapshot, snapshot);
    EXPECT_EQ(force->GetDataSet(snapshot), nullptr);
    EXPECT_NE(other->GetDataSet(snapshot), nullptr);
}

// ---- Offsets ----

TEST_F(RepositoryTrialsTest, OffsetsReachOnlyASetOfALiveDataMeasurement)
{
    const ExperimentUID setID(QUuid::createUuid());
    TestDataMeasurement* sensor = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Force"));
    FakeSegmentStorage* independent = nullptr;
    FakeSegmentStorage* dependent = nullptr;
    AddSet(*sensor, setID, Group::Run, 1, 3, &independent, &dependent);
    const ExperimentUID sensorID = sensor->GetDataSourceEUID();

    EXPECT_EQ(Repo().OffsetIndependentData(sensorID, setID, 2.5), 0);
    EXPECT_EQ(Repo().OffsetDependentData(sensorID, setID, -1.0), 0);
    EXPECT_DOUBLE_EQ(independent->Offset(), 2.5);
    EXPECT_DOUBLE_EQ(dependent->Offset(), -1.0);

    auto* index = new TestDataSource(ExperimentUID(QUuid::createUuid()), Type::Index);
    ASSERT_TRUE(Repo().Install(index));
    TestDataMeasurement* deleted = AddMeasurement(Type::SensorMeasurement, QStringLiteral("Gone"));
    AddSet(*deleted, setID, Group::Run, 1, 3);
    deleted->SetDeleted(true);

    struct Case
    {
        const char* what;
        ExperimentUID source;
        ExperimentUID set;
    };
    const Case cases[] = {
        { "unknown source", ExperimentUID(QUuid::createUuid()), setID },
        { "not a data measurement", index->GetDataSourceEUID(), setID },
        { "deleted source", deleted->GetDataSourceEUID(), setID },
        { "unknown set", sensorID, ExperimentUID(QUuid::createUuid()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Repo().OffsetIndependentData(c.source, c.set, 1.0), ZData::DataError::InvalidValue);
        EXPECT_EQ(Repo().OffsetDependentData(c.source, c.set, 1.0), ZData::DataError::InvalidValue);
    }
}

} // namespace RepositoryTrialsTestNs
