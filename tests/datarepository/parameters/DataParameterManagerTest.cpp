#include "ParameterManagerTestSupport.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeSensor.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace DataParameterManagerTestNs {

using namespace ParameterManagerTestSupport;

using DataGroup = ZData::DataParameter::DataGroup;
using Attribute = ZData::DataParameter::Attribute;
namespace P = ZData::DataParameter;

// One event the manager raised; a row event also keeps what its row accessor
// answered during the event.
struct ParameterEvent
{
    QString event;
    ExperimentUID parameter;
    ExperimentUID row;
    unsigned int number = 0;
    QVariant oldValue;
    QVariant newValue;
    bool isRow = false;
    QVariant accessorRunName;
    unsigned int accessorResult = 99;
};

// Records what the manager raises, in order.
class EventLog : public LvTest::ZEventJournal<ParameterEvent>
{
public:
    using Entry = ParameterEvent;

    void SubscribeValues(ZData::IDataParameterControl& control)
    {
        WatchValue(control.RunParameterValueChangedEvent, "RunValue");
        WatchValue(control.TrialParameterValueChangedEvent, "TrialValue");
        WatchValue(control.RunNameChangedEvent, "RunName");
        WatchValue(control.TrialNameChangedEvent, "TrialName");
    }
    void SubscribeTrialName(ZData::IDataParameterControl& control)
    {
        WatchValue(control.TrialNameChangedEvent, "TrialName");
    }
    void SubscribeRows(ZData::IDataParameterControl& control)
    {
        WatchRow(control.RunParameterRowDeletedEvent, "RunDeleted");
        WatchRow(control.RunParameterRowRestoredEvent, "RunRestored");
        WatchRow(control.TrialParameterRowDeletedEvent, "TrialDeleted");
        WatchRow(control.TrialParameterRowRestoredEvent, "TrialRestored");
    }
    void SubscribeDefinitions(ZData::IDataParameterControl& control)
    {
        WatchGroup(control.RunParameterAddedEvent, "RunAdded");
        WatchGroup(control.TrialParameterAddedEvent, "TrialAdded");
        WatchGroup(control.DataParameterDeletedEvent, "Deleted");
        WatchGroup(control.DataParameterRestoredEvent, "Restored");
        Watch(control.DataParameterNameChangedEvent,
            [](ZData::IDataParameterControl&, ZData::ZDataParameterNameChangedEventArgs& a) {
                return Make("Renamed", a.mParameterID, {}, 0, a.mOldName, a.mNewName);
            });
    }

    QStringList Names() const
    {
        QStringList names;
        for (const Entry& e : *this)
            names << e.event;
        return names;
    }
    std::vector<Entry> Events() const { return std::vector<Entry>(begin(), end()); }

    // Values read through the row accessor during the latest row event.
    QVariant AccessorRunName() const { return LatestRow().accessorRunName; }
    unsigned int AccessorResult() const { return LatestRow().accessorResult; }

private:
    template<class Event> void WatchValue(Event& event, const char* name)
    {
        Watch(event, [name](ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs& a) {
            return Make(name, a.mParameterID, a.mRowID, a.mGroupNumber, a.mOldValue, a.mNewValue);
        });
    }
    template<class Event> void WatchRow(Event& event, const char* name)
    {
        Watch(event, [name](ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs& a) {
            Entry entry = Make(name, {}, a.mRowID, a.mGroupNumber, {}, {});
            entry.isRow = true;
            if (a.mRowAccessor)
                entry.accessorResult
                    = a.mRowAccessor->GetDataParameterRowValue(P::RunName, entry.accessorRunName);
            return entry;
        });
    }
    template<class Event> void WatchGroup(Event& event, const char* name)
    {
        Watch(event, [name](ZData::IDataParameterControl&, ZData::ZDataGroupParameterEventArgs& a) {
            return Make(name, a.mParameterID, {}, 0, {}, {});
        });
    }
    static Entry Make(const char* event, const ExperimentUID& parameter, const ExperimentUID& row,
        unsigned int number, const QVariant& oldValue, const QVariant& newValue)
    {
        Entry entry;
        entry.event = QLatin1String(event);
        entry.parameter = parameter;
        entry.row = row;
        entry.number = number;
        entry.oldValue = oldValue;
        entry.newValue = newValue;
        return entry;
    }
    Entry LatestRow() const
    {
        for (auto it = Entries().crbegin(); it != Entries().crend(); ++it)
            if (it->isRow)
                return *it;
        return Entry();
    }
};

class DataParameterManagerTest : public ManagerFixture
{
};

TEST(DataParameterManagerLifeCycleTest, StartInstallsOneManagerAndStopRemovesIt)
{
    EXPECT_EQ(ZDataParameterManager::Instance(), nullptr);
    ZDataParameterManager::Start();
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ZData::DataParameterControl(), manager);
    EXPECT_EQ(ZData::RunParameterControl(), manager);
    ZDataParameterManager::Start();
    EXPECT_EQ(ZDataParameterManager::Instance(), manager);
    ZDataParameterManager::Stop();
    EXPECT_EQ(ZDataParameterManager::Instance(), nullptr);
    EXPECT_EQ(ZData::DataParameterControl(), nullptr);
    ZDataParameterManager::Stop(); // a second stop is harmless
}

TEST_F(DataParameterManagerTest, ResultCodesOfEachOperation)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID run1 = AddRun(m, 1, trial1);
    AddRun(m, 2, trial1);
    const ExperimentUID unknown = Id(0x9999);
    const ExperimentUID mass = Id(0x500);
    ASSERT_EQ(m.AddRunParameter(mass, "Mass", Attribute::UserParameter), 0u);

    struct Case
    {
        const char* what;
        std::function<unsigned int()> call;
        unsigned int expected;
    };
    auto set = [&m](unsigned int number, ExperimentUID parameter, QVariant value) {
        return m.SetRunParameterValue(number, parameter, value);
    };
    auto force = [&m](ExperimentUID row, ExperimentUID parameter, QVariant value) {
        return m.ForceSetDataParameterValue(row, parameter, value);
    };
    unsigned int previousTrial = 0;
    const Case cases[] = {
        { "set run name", [&] { return set(1, P::RunName, "A"); }, 0 },
        { "unforced run number is read-only", [&] { return set(1, P::RunNumber, 7u); }, 4 },
        { "unforced start time is read-only", [&] { return set(1, P::RunStartTime, QDateTime()); }, 4 },
        { "unforced set of an undefined parameter", [&] { return set(1, unknown, 1); }, 4 },
        { "unknown run number", [&] { return set(99, P::RunName, "A"); }, 5 },
        { "forced duplicate run number", [&] { return force(run1, P::RunNumber, 2u); }, 8 },
        { "forced empty run number", [&] { return force(run1, P::RunNumber, QVariant()); }, 7 },
        { "forced set of an unknown parameter", [&] { return force(run1, unknown, 1); }, 6 },
        { "forced set of an unknown row", [&] { return force(unknown, P::RunName, "x"); }, 5 },
        { "data value of an unknown parameter",
            [&] {
                QVariant v(1);
                return m.SetDataParameterValue(1, unknown, v);
            },
            6 },
        { "data value of a trial parameter",
            [&] {
                QVariant v("T");
                return m.SetDataParameterValue(1, P::TrialName, v);
            },
            0 },
        { "unknown trial number",
            [&] {
                QVariant v("T");
                return m.SetTrialParameterValue(9, P::TrialName, v);
            },
            5 },
        { "unforced trial number is read-only",
            [&] {
                QVariant v(5u);
                return m.SetTrialParameterValue(1, P::TrialNumber, v);
            },
            4 },
        { "read of an unknown trial",
            [&] {
                QVariant v;
                return m.GetTrialParameterValue(v, 9, P::TrialName);
            },
            5 },
        { "read of an unknown run parameter",
            [&] {
                QVariant v;
                return m.GetRunParameterValue(v, 1, unknown);
            },
            6 },
        { "rename unknown", [&] { return m.SetDataParameterName(unknown, "x"); }, 6 },
        { "rename to the same name", [&] { return m.SetDataParameterName(mass, "Mass"); }, 6 },
        { "rename", [&] { return m.SetDataParameterName(mass, "Weight"); }, 0 },
        { "name of unknown",
            [&] {
                QString n;
                return m.GetDataParameterName(unknown, n);
            },
            6 },
        { "attributes of unknown",
            [&] {
                Attribute::Enum a;
                return m.GetDataParameterAttributes(unknown, a);
            },
            6 },
        { "add defined run parameter",
            [&] { return m.AddRunParameter(mass, "Mass", Attribute::UserParameter); }, 3 },
        { "add defined trial parameter",
            [&] { return m.AddTrialParameter(P::TrialName, "N", Attribute::None); }, 3 },
        { "preset of unknown",
            [&] {
                QVariant v(1);
                return m.PresetDataParameterValue(unknown, trial1, v);
            },
            6 },
        { "no preset yet",
            [&] {
                QVariant v;
                return m.RetrieveDataParameterValue(mass, trial1, v);
            },
            10 },
        { "list of a group without parameters",
            [&] {
                QList<ExperimentUID> l;
                return m.GetDataParameterList(DataGroup::UserEnteredData, l);
            },
            5 },
        { "delete built-in", [&] { return m.DeleteDataParameter(P::RunNumber, true); }, 6 },
        { "delete unknown", [&] { return m.DeleteDataParameter(unknown, true); }, 6 },
        { "recover never deleted", [&] { return m.RecoverDataParameter(mass); }, 6 },
        { "set attribute of unknown",
            [&] { return m.SetDataParameterAttribute(unknown, Attribute::Numeric); }, 6 },
        { "move to unknown trial", [&] { return m.ReassignRunToTrial(1, 9, previousTrial); }, 6 },
        { "move to its own trial", [&] { return m.ReassignRunToTrial(1, 1, previousTrial); }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    EXPECT_EQ(previousTrial, 1u);

    // The refused number sets left both runs as they were.
    EXPECT_EQ(m.GetListOfRunParameterIDs(), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(m.GetCorrespondingRunNumber(run1), 1u);

    ZData::DataParameter::DataGroup::Enum group = DataGroup::Run;
    QString name;
    Attribute::Enum attributes = Attribute::None;
    EXPECT_EQ(m.GetDataParameterInfo(unknown, group, name, attributes), 6u);
    EXPECT_EQ(group, DataGroup::NoGroup);
    EXPECT_EQ(m.GetDataParameterInfo(mass, group, name, attributes), 0u);
    EXPECT_EQ(group, DataGroup::Run);
    EXPECT_EQ(name, "Weight");
}

TEST_F(DataParameterManagerTest, QueriesWithoutGroupsAnswerNeutrally)
{
    // A manager that was never reset has no groups.
    ZDataParameterManager bare;
    QVariant value("x");
    EXPECT_EQ(bare.SetRunParameterValue(1, P::RunName, value), 1u);
    EXPECT_EQ(bare.SetTrialParameterValue(1, P::TrialName, value), 1u);
    EXPECT_EQ(bare.GetRunParameterValue(value, 1, P::RunName), 1u);
    EXPECT_EQ(bare.AddRunParameter(Id(1), "x", Attribute::UserParameter), 1u);
    EXPECT_EQ(bare.GetNumberOfParameterSets(), 0u);
    EXPECT_TRUE(bare.GetUniqueRunGroupID(1).isNull());
    EXPECT_EQ(bare.GetNextAvailableTrialNumber(), 1u);
    EXPECT_TRUE(bare.SimpleANDQuery({}).isEmpty());
    // Only the started manager is the process-wide one.
    EXPECT_EQ(ZData::DataParameterControl(), mManager);
}

TEST_F(DataParameterManagerTest, RunsAndTrialsResolveByNumber)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial3 = AddTrial(m, 3);
    const ExperimentUID run4 = AddRun(m, 4, trial1);
    AddRun(m, 2, trial3);
    EXPECT_EQ(m.GetListOfRunParameterIDs(), QVector<unsigned int>({ 2, 4 }));
    EXPECT_EQ(m.GetListOfTrialNumbers(), QVector<unsigned int>({ 1, 3 }));
    EXPECT_EQ(m.GetNumberOfParameterSets(), 2u);
    // A run row counts from its creation, before it has a number.
    m.CreateRunParameterSet(ExperimentUID(QUuid::createUuid()));
    EXPECT_EQ(m.GetNumberOfParameterSets(), 3u);
    EXPECT_EQ(m.GetListOfRunParameterIDs(), QVector<unsigned int>({ 2, 4 }));
    EXPECT_EQ(m.GetUniqueRunGroupID(4), run4);
    EXPECT_TRUE(m.GetUniqueRunGroupID(5).isNull());
    EXPECT_EQ(m.GetTrialID(3), trial3);
    EXPECT_EQ(m.GetCorrespondingTrialNumber(trial3), 3u);
    EXPECT_EQ(m.GetCorrespondingRunNumber(run4), 4u);
    EXPECT_TRUE(m.RunParameterSetExists(4u));
    EXPECT_FALSE(m.RunParameterSetExists(5u));
    EXPECT_TRUE(m.RunParameterSetExists(run4));
    EXPECT_EQ(m.GetMaxAvailableTrialNumber(), 3u);
    EXPECT_EQ(m.GetNextAvailableTrialNumber(), 4u);
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(4), 1u);
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(2), 3u);
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(7), 0u);

    QList<ZData::QueryParameter> query { { P::RunName, QVariant("Run 4") } };
    EXPECT_EQ(m.SimpleANDQuery(query), QList<unsigned int>({ 4 }));
    EXPECT_EQ(m.SimpleANDQuery({}), QList<unsigned int>({ 2, 4 }));
}

TEST_F(DataParameterManagerTest, TrialRunListTakesANumberOnlyOnceAndOnlyWhenTheSetSucceeds)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID run1 = AddRun(m, 1, trial1);
    const ExperimentUID run2 = AddRun(m, 2, trial1);

    QVariant same(1u);
    EXPECT_EQ(m.ForceSetDataParameterValue(run1, P::RunNumber, same), 0u); // unchanged value
    QVariant taken(1u);
    EXPECT_EQ(m.ForceSetDataParameterValue(run2, P::RunNumber, taken), 8u);
    QVariant empty;
    EXPECT_EQ(m.ForceSetDataParameterValue(run2, P::RunNumber, empty), 7u);

    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(m.GetCorrespondingRunCountForTrialNumber(1), 2u);

    // A run whose trial is unknown goes to trial 1; one whose trial is
    // explicitly null joins none.
    const ExperimentUID stray = AddRun(m, 5, Id(0x7777));
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(5), 1u);
    const ExperimentUID loose = AddRun(m, 6, ExperimentUID());
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(6), 0u);
    Q_UNUSED(stray)
    Q_UNUSED(loose)

    // A rebuild drops runs whose trial is unknown.
    m.ReconstructTrialNumberToRunNumberMap();
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(5), 0u);

    // A newly numbered trial starts with no runs.
    AddTrial(m, 2);
    EXPECT_TRUE(m.GetCorrespondingRunNumbersForTrialNumber(2).isEmpty());
}

TEST_F(DataParameterManagerTest, ParameterListFollowsTheIdListAndNeverShowsTheTrialLink)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID runUser = Id(0x600);
    const ExperimentUID trialUser = Id(0x601);
    m.AddRunParameter(runUser, "Angle", Attribute::UserParameter);
    m.AddTrialParameter(trialUser, "Height", Attribute::UserParameter);

    QList<ExperimentUID> list;
    EXPECT_EQ(m.GetDataParameterList(DataGroup::Run, list), 0u);
    EXPECT_EQ(list,
        QList<ExperimentUID>({ P::RunNumber, P::RunName, P::RunStartTime, P::RunStopTime,
            P::RecordingStartTime, P::SampleRates, P::RecordingMode, P::RunComment, runUser }));
    EXPECT_EQ(m.GetDataParameterList(DataGroup::Trial, list), 0u);
    EXPECT_EQ(list, QList<ExperimentUID>({ P::TrialNumber, P::TrialName, trialUser }));
    EXPECT_EQ(m.GetDataParameterList(DataGroup::NoGroup, list), 0u);
    EXPECT_EQ(list.size(), 12);
    EXPECT_FALSE(list.contains(P::TrialID));
    EXPECT_TRUE(m.IsDataParameterPresent(P::TrialID));

    // Reset forgets the added parameters.
    m.Reset();
    EXPECT_EQ(m.GetDataParameterList(DataGroup::Trial, list), 0u);
    EXPECT_EQ(list, QList<ExperimentUID>({ P::TrialNumber, P::TrialName }));
}

TEST_F(DataParameterManagerTest, DefinitionEventsAndAttributes)
{
    ZDataParameterManager& m = *mManager;
    EventLog log;
    log.SubscribeDefinitions(m);
    const ExperimentUID user = Id(0x700);
    m.AddRunParameter(user, "Angle", Attribute::UserParameter);
    m.AddTrialParameter(Id(0x701), "Height", Attribute::UserParameter);
    EXPECT_EQ(m.SetDataParameterName(user, "Tilt"), 0u);
    EXPECT_EQ(m.SetDataParameterAttribute(user, Attribute::Numeric), 0u);
    Attribute::Enum attributes = Attribute::None;
    m.GetDataParameterAttributes(user, attributes);
    EXPECT_EQ(attributes, Attribute::UserParameter | Attribute::Numeric);
    EXPECT_EQ(m.ClearDataParameterAttribute(user, Attribute::Numeric), 0u);
    m.GetDataParameterAttributes(user, attributes);
    EXPECT_EQ(attributes, Attribute::UserParameter);

    EXPECT_EQ(m.DeleteDataParameter(user, true), 0u);
    EXPECT_FALSE(m.IsDataParameterPresent(user));
    EXPECT_EQ(m.RecoverDataParameter(user), 0u);
    EXPECT_TRUE(m.IsDataParameterPresent(user));
    EXPECT_EQ(m.DeleteDataParameter(user, false), 0u);
    EXPECT_EQ(m.RecoverDataParameter(user), 6u);

    EXPECT_EQ(
        log.Names(), QStringList({ "RunAdded", "TrialAdded", "Renamed", "Deleted", "Restored", "Deleted" }));
    EXPECT_EQ(log.Events()[2].oldValue, "Angle");
    EXPECT_EQ(log.Events()[2].newValue, "Tilt");

    // Subscribers survive a reset and hear the built-ins being defined again.
    log.Clear();
    m.Reset();
    EXPECT_EQ(log.Names().count("RunAdded"), 9);
    EXPECT_EQ(log.Names().count("TrialAdded"), 2);
}

TEST_F(DataParameterManagerTest, SystemNamesReachTheGroupsAtTheNextReset)
{
    ZDataParameterManager& m = *mManager;
    EXPECT_EQ(m.GetSystemParameterName(P::RunStartTime), "!Start Time!");
    EXPECT_EQ(m.GetSystemParameterName(P::TrialID), "!TrialID!");
    EXPECT_EQ(m.GetSystemParameterName(Id(1)), QString());
    m.SetSystemParameterName(P::RunStartTime, "Start");
    m.SetSystemParameterName(Id(1), "ignored");
    EXPECT_EQ(m.GetSystemParameterName(Id(1)), QString());
    QString name;
    m.GetDataParameterName(P::RunStartTime, name);
    EXPECT_EQ(name, "!Start Time!");
    m.Reset();
    m.GetDataParameterName(P::RunStartTime, name);
    EXPECT_EQ(name, "Start");
}

TEST_F(DataParameterManagerTest, ValueEventsCarryTheRowNumberAndNameEventsFollow)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial2 = AddTrial(m, 2);
    AddRun(m, 3, trial2);
    EventLog log;
    log.SubscribeValues(m);

    QVariant name("Falling ball");
    EXPECT_EQ(m.SetRunParameterValue(3, P::RunName, name), 0u);
    QVariant again("Falling ball");
    EXPECT_EQ(m.SetRunParameterValue(3, P::RunName, again), 0u); // unchanged: no event
    QVariant trialName("Heavy");
    EXPECT_EQ(m.SetTrialParameterValue(2, P::TrialName, trialName), 0u);

    ASSERT_EQ(log.Names(), QStringList({ "RunValue", "RunName", "TrialValue", "TrialName" }));
    EXPECT_EQ(log.Events()[0].number, 3u);
    EXPECT_EQ(log.Events()[0].oldValue, "Run 3");
    EXPECT_EQ(log.Events()[0].newValue, "Falling ball");
    EXPECT_EQ(log.Events()[2].number, 2u);
    EXPECT_EQ(log.Events()[2].row, trial2);
}

TEST_F(DataParameterManagerTest, TrialNameEventWithoutValueSubscriberStillGetsTheTrialNumber)
{
    ZDataParameterManager& m = *mManager;
    AddTrial(m, 4);
    EventLog log;
    log.SubscribeTrialName(m);
    QVariant name("Cold");
    m.SetTrialParameterValue(4, P::TrialName, name);
    ASSERT_EQ(log.Names(), QStringList({ "TrialName" }));
    EXPECT_EQ(log.Events()[0].number, 4u);
}

TEST_F(DataParameterManagerTest, DelayedEventsArriveLaterOnePerExpiryInOrder)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial1);
    const ExperimentUID mass = Id(0x800);
    m.AddRunParameter(mass, "Mass", Attribute::UserParameter);
    EventLog log;
    log.SubscribeValues(m);

    QVariant first(1.5);
    QVariant second(2.5);
    QVariant preset(9.0);
    EXPECT_EQ(m.SetDataParameterValueWithDelay(2, mass, first), 0u);
    EXPECT_EQ(m.SetDataParameterValueWithDelay(1, mass, second), 0u);
    EXPECT_EQ(m.PresetDataParameterValueWithDelay(mass, trial1, preset), 0u);
    EXPECT_TRUE(log.Events().empty()); // nothing inside the setting calls

    // The values themselves are there at once.
    QVariant value("NoFormat");
    m.GetRunParameterValue(value, 2, mass);
    EXPECT_EQ(value, 1.5);

    ASSERT_TRUE(LvTest::SpinUntil([&] { return log.Events().size() >= 3; }));
    LvTest::SpinFor(20);
    ASSERT_EQ(log.Events().size(), 3u);
    EXPECT_EQ(log.Events()[0].number, 2u);
    EXPECT_EQ(log.Events()[0].newValue, 1.5);
    EXPECT_EQ(log.Events()[1].number, 1u);
    EXPECT_EQ(log.Events()[1].newValue, 2.5);
    // A preset has no row, so its event carries no run number.
    EXPECT_TRUE(log.Events()[2].row.isNull());
    EXPECT_EQ(log.Events()[2].number, 0u);
    EXPECT_EQ(log.Events()[2].newValue, 9.0);
}

TEST_F(DataParameterManagerTest, PendingEventsDieWithTheManager)
{
    ZDataParameterManager& m = *mManager;
    AddRun(m, 1, AddTrial(m, 1));
    EventLog log;
    log.SubscribeValues(m);
    QVariant name("late");
    m.SetDataParameterValueWithDelay(1, P::RunName, name);
    ZDataParameterManager::Stop();
    LvTest::SpinFor(20);
    EXPECT_TRUE(log.Events().empty());
    ZDataParameterManager::Start(); // for the fixture's stop
}

TEST_F(DataParameterManagerTest, FirstRunOfATrialTakesThePresetsEvenReadOnlyOnes)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID mass = Id(0x900);
    const ExperimentUID label = Id(0x901);
    const ExperimentUID noPreset = Id(0x902);
    m.AddRunParameter(mass, "Mass", Attribute::UserParameter);
    m.AddRunParameter(label, "Label", Attribute::Enum(Attribute::UserParameter | Attribute::ReadOnly));
    m.AddRunParameter(noPreset, "Other", Attribute::UserParameter);
    QVariant massPreset(0.25);
    QVariant labelPreset("A");
    EXPECT_EQ(m.PresetDataParameterValue(mass, trial1, massPreset), 0u);
    EXPECT_EQ(m.PresetDataParameterValue(label, trial1, labelPreset), 0u);
    QVariant read;
    EXPECT_EQ(m.RetrieveDataParameterValue(mass, trial1, read), 0u);
    EXPECT_EQ(read, 0.25);

    AddRun(m, 1, trial1);
    m.AssignUserRunParameterValues(1, 0, trial1);
    QVariant value("NoFormat");
    EXPECT_EQ(m.GetRunParameterValue(value, 1, mass), 0u);
    EXPECT_EQ(value, 0.25);
    value = "NoFormat";
    m.GetRunParameterValue(value, 1, label);
    EXPECT_EQ(value, "A");
    value = "NoFormat";
    m.GetRunParameterValue(value, 1, noPreset);
    EXPECT_FALSE(value.isValid());

    // The second run of the trial takes nothing, not even the previous
    // run's values.
    AddRun(m, 2, trial1);
    m.AssignUserRunParameterValues(2, 1, trial1);
    value = "NoFormat";
    m.GetRunParameterValue(value, 2, mass);
    EXPECT_FALSE(value.isValid());
}

TEST_F(DataParameterManagerTest, CopyingUserValuesSkipsReadOnlyParameters)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial1);
    const ExperimentUID mass = Id(0xA00);
    const ExperimentUID locked = Id(0xA01);
    const ExperimentUID height = Id(0xA02);
    m.AddRunParameter(mass, "Mass", Attribute::UserParameter);
    m.AddRunParameter(locked, "Locked", Attribute::Enum(Attribute::UserParameter | Attribute::ReadOnly));
    m.AddTrialParameter(height, "Height", Attribute::UserParameter);
    QVariant v1(3.0);
    m.SetRunParameterValue(1, mass, v1);
    QVariant v2("x");
    m.ForceSetDataParameterValue(m.GetUniqueRunGroupID(1), locked, v2);
    QVariant v3(1.2);
    m.SetTrialParameterValue(1, height, v3);

    EventLog log;
    log.SubscribeValues(m);
    m.CopyUserRunParameterValues(2, 1);
    m.CopyUserTrialParameterValues(2, 1);
    m.CopyUserRunParameterValues(2, 77); // unknown source: nothing

    QVariant value("NoFormat");
    m.GetRunParameterValue(value, 2, mass);
    EXPECT_EQ(value, 3.0);
    value = "NoFormat";
    m.GetRunParameterValue(value, 2, locked);
    EXPECT_FALSE(value.isValid());
    m.GetTrialParameterValue(value, 2, height);
    EXPECT_EQ(value, 1.2);
    EXPECT_EQ(log.Names(), QStringList({ "RunValue", "TrialValue" }));
    Q_UNUSED(trial2)
}

TEST_F(DataParameterManagerTest, MovingARunToAnotherTrial)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial1);
    EventLog log;
    log.SubscribeValues(m);

    unsigned int previous = 0;
    EXPECT_EQ(m.ReassignRunToTrial(2, 2, previous), 0u);
    EXPECT_EQ(previous, 1u);
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1 }));
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(2), QVector<unsigned int>({ 2 }));
    ASSERT_EQ(log.Names(), QStringList({ "RunValue" }));
    EXPECT_EQ(log.Events()[0].parameter, P::TrialID);
    EXPECT_EQ(log.Events()[0].newValue, trial2.toString());

    EXPECT_EQ(m.ReassignRunToTrial(2, 2, previous), 3u);
    EXPECT_EQ(previous, 2u);
    EXPECT_EQ(m.ReassignRunToTrial(9, 1, previous), 5u);
    EXPECT_EQ(previous, 0u);
}

TEST_F(DataParameterManagerTest, PreviousRunNumber)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    const ExperimentUID trial3 = AddTrial(m, 3);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial2);
    AddRun(m, 3, trial1);
    AddRun(m, 4, trial3);

    struct Case
    {
        unsigned int run;
        ExperimentUID trial;
        unsigned int previous;
        bool found;
    };
    const Case cases[] = {
        { 1, trial1, 0, false }, // the first run has none
        { 5, Id(0x4444), 4, false }, // unknown trial: the number before
        { 5, trial1, 3, true }, // the trial's last run
        { 3, trial1, 1, true }, // already the last: the one before it
        { 4, trial3, 3, false }, // the only run of its trial
        { 9, trial2, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        unsigned int previous = 12345;
        EXPECT_EQ(m.GetPreviousRunNumber(c.run, c.trial, previous), c.found);
        EXPECT_EQ(previous, c.previous);
    }
}

TEST_F(DataParameterManagerTest, DeletedRunStaysReadableDuringItsEventAndThenIsGone)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID run1 = AddRun(m, 1, trial1, "Kept");
    const ExperimentUID run2 = AddRun(m, 2, trial1, "Dropped");
    EventLog log;
    log.SubscribeRows(m);

    m.DeleteRunParameterSet(run2, false);
    ASSERT_EQ(log.Names(), QStringList({ "RunDeleted" }));
    EXPECT_EQ(log.Events()[0].number, 2u);
    EXPECT_EQ(log.AccessorResult(), 0u);
    EXPECT_EQ(log.AccessorRunName(), "Dropped");
    EXPECT_FALSE(m.RunParameterSetExists(run2));
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1 }));

    // Recoverable deletion and recovery bring back the row and its number.
    m.DeleteRunParameterSet(run1, true);
    EXPECT_EQ(log.AccessorRunName(), "Kept");
    EXPECT_FALSE(m.RunParameterSetExists(1u));
    EXPECT_TRUE(m.GetCorrespondingRunNumbersForTrialNumber(1).isEmpty());
    m.RecoverRunParameterSet(run1);
    EXPECT_TRUE(m.RunParameterSetExists(1u));
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1 }));
    QVariant name("NoFormat");
    m.GetRunParameterValue(name, 1, P::RunName);
    EXPECT_EQ(name, "Kept");
    EXPECT_EQ(log.Names(), QStringList({ "RunDeleted", "RunDeleted", "RunRestored" }));
    EXPECT_EQ(log.Events()[2].number, 1u);

    // Recovering with nothing put aside still tells the handlers; deleting
    // a row that does not exist tells nobody.
    m.RecoverRunParameterSet(run2);
    m.DeleteRunParameterSet(Id(0x5555), false);
    EXPECT_EQ(log.Names(), QStringList({ "RunDeleted", "RunDeleted", "RunRestored", "RunRestored" }));
    EXPECT_FALSE(m.RunParameterSetExists(run2));
}

TEST_F(DataParameterManagerTest, DeletingARowForGoodWhileAnOlderOneIsPutAsideReadsTheRightRow)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID run = AddRun(m, 1, trial1, "Old");
    m.DeleteRunParameterSet(run, true);
    // The same run written again while the old row waits for undo.
    AddRun(m, 1, trial1, "New");
    EventLog log;
    log.SubscribeRows(m);

    m.DeleteRunParameterSet(run, false);
    EXPECT_EQ(log.AccessorRunName(), "New");
    EXPECT_FALSE(m.RunParameterSetExists(run));

    // The row put aside earlier is untouched and comes back.
    m.RecoverRunParameterSet(run);
    EXPECT_EQ(log.AccessorRunName(), "Old");
    QVariant name("NoFormat");
    EXPECT_EQ(m.GetRunParameterValue(name, 1, P::RunName), 0u);
    EXPECT_EQ(name, "Old");
}

TEST_F(DataParameterManagerTest, DeletingATrialKeepsTheMapUntilTheNextRebuild)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial2);
    EventLog log;
    log.SubscribeRows(m);

    m.DeleteTrialParameterSet(trial2, true);
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(2), 2u);
    EXPECT_TRUE(m.GetTrialID(2).isNull());
    m.RecoverTrialParameterSet(trial2);
    EXPECT_EQ(m.GetTrialID(2), trial2);
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(2), 2u);

    m.DeleteTrialParameterSet(trial2, false);
    m.ReconstructTrialNumberToRunNumberMap();
    EXPECT_EQ(m.GetCorrespondingTrialNumberForRunNumber(2), 0u);

    ASSERT_EQ(log.Names(), QStringList({ "TrialDeleted", "TrialRestored", "TrialDeleted" }));
    for (const auto& entry : log.Events()) {
        EXPECT_EQ(entry.row, trial2);
        EXPECT_EQ(entry.number, 0u);
    }
    EXPECT_EQ(log.AccessorResult(), 99u); // trial rows come without an accessor
}

TEST_F(DataParameterManagerTest, SampleRatesAndRecordingModesAreFormattedForDisplay)
{
    ZDataParameterManager& m = *mManager;
    FakeHub hub;
    hub.Install();
    FakeSensor force;
    force.mEUID = Id(0xB00);
    force.mName = "Force";
    FakeSensor motion;
    motion.mEUID = Id(0xB01);
    motion.mName = "Motion";
    hub.mSensors << &force << &motion;

    const ExperimentUID run = AddRun(m, 1, AddTrial(m, 1));
    QVariantMap periods;
    periods.insert(force.mEUID.toString(), 0.001);
    periods.insert(motion.mEUID.toString(), 2.0);
    periods.insert(Id(0xB02).toString(), 0.5); // not connected: left out
    QVariant rates(periods);
    ASSERT_EQ(m.ForceSetDataParameterValue(run, P::SampleRates, rates), 0u);
    QVariant mode(static_cast<int>(ZData::RecordingMode::Manual));
    ASSERT_EQ(m.ForceSetDataParameterValue(run, P::RecordingMode, mode), 0u);

    const QString forceRate
        = SamplingRate(0.001, ZData::UnitType::Seconds).FormatSamplingRate(FixedDecimalsOutput, 2);
    const QString motionRate
        = SamplingRate(2.0, ZData::UnitType::Seconds).FormatSamplingRate(FixedDecimalsOutput, 2);
    // The map holds periods: a millisecond shows as a frequency, two
    // seconds as a period.
    EXPECT_TRUE(forceRate.startsWith("1.00")) << forceRate.toStdString();
    EXPECT_TRUE(motionRate.startsWith("2.00")) << motionRate.toStdString();

    QVariant value;
    EXPECT_EQ(m.GetRunParameterValue(value, 1, P::SampleRates), 0u);
    EXPECT_EQ(value.toString(), QStringLiteral("Force: %1;Motion: %2").arg(forceRate, motionRate));

    m.SetSensorSampleRateFormat("%1 at %2");
    value = QVariant();
    m.GetRunParameterValue(value, 1, P::SampleRates);
    EXPECT_EQ(value.toString(), QStringLiteral("Force at %1;Motion at %2").arg(forceRate, motionRate));
    m.SetSensorSampleRateFormat("%1: %2");

    value = "NoFormat";
    m.GetRunParameterValue(value, 1, P::SampleRates);
    EXPECT_EQ(value.toMap(), periods);

    value = QVariant();
    m.GetRunParameterValue(value, 1, P::RecordingMode);
    EXPECT_EQ(value.toInt(), 2); // no name given yet
    m.SetRecordingModeName(ZData::RecordingMode::Manual, "Manual entry");
    value = QVariant();
    m.GetRunParameterValue(value, 1, P::RecordingMode);
    EXPECT_EQ(value, "Manual entry");
    // Through the data-parameter read too, and raw on request.
    value = QVariant();
    m.GetDataParameterValue(P::RecordingMode, 1, value);
    EXPECT_EQ(value, "Manual entry");
    value = "NoFormat";
    m.GetDataParameterValue(P::RecordingMode, 1, value);
    EXPECT_EQ(value.toInt(), 2);
    ZDataParameterManager::sRecordingModeNames.clear();
}

TEST_F(DataParameterManagerTest, NumericCheckNamesTheOffendingRunOrPreset)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    AddRun(m, 1, trial1);
    AddRun(m, 2, trial1);
    const ExperimentUID mass = Id(0xC00);
    m.AddRunParameter(mass, "Mass", Attribute::UserParameter);
    QVariant a("1.25");
    QVariant b("heavy");
    m.SetRunParameterValue(1, mass, a);
    m.SetRunParameterValue(2, mass, b);
    unsigned int offending = 0;
    EXPECT_FALSE(m.DetermineIfDataParameterIsNumeric(mass, offending));
    EXPECT_EQ(offending, 2u);

    QVariant fixed("2.5");
    m.SetRunParameterValue(2, mass, fixed);
    EXPECT_TRUE(m.DetermineIfDataParameterIsNumeric(mass, offending));
    EXPECT_EQ(m.DetermineMaximumPrecisionOfDataParameter(mass), 2);

    // A preset counts only while its trial has no runs.
    QVariant presetText("lots");
    m.PresetDataParameterValue(mass, trial2, presetText);
    EXPECT_FALSE(m.DetermineIfDataParameterIsNumeric(mass, offending));
    EXPECT_EQ(offending, 4294967295u);
    m.PresetDataParameterValue(mass, trial1, presetText);
    QVariant clear;
    m.PresetDataParameterValue(mass, trial2, clear);
    EXPECT_TRUE(m.DetermineIfDataParameterIsNumeric(mass, offending));

    EXPECT_TRUE(m.DetermineIfDataParameterIsNumeric(Id(0xC01), offending));
    EXPECT_EQ(m.DetermineMaximumPrecisionOfDataParameter(Id(0xC01)), 0);
}

} // namespace DataParameterManagerTestNs
