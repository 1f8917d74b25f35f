#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/doubles/RepositoryEventLog.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace RepositoryRegistryTestNs {

using Type = ZData::DataSourceType;

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

// Writes a source's own deleted and undeleted events into a shared log
// ("own-deleted:<name>:recoverable|final", "own-undeleted:<name>"), beside the
// repository's lines, and calls the hook on each deleted event (the final one
// comes from the source's destructor, while the object is still whole).
class SourceEventListener : public ZEventHandlerHost
{
public:
    explicit SourceEventListener(RepositoryEventLog& log)
        : mLog(log)
    { }

    std::function<void(ZDataSource*, bool)> mDeletedHook;

    void Watch(ZDataSource* source)
    {
        ZData::IDataSource* face = source->GetIDataSource();
        mSources.insert(face, source);
        face->DataSourceDeletedEvent.AddDelegate(ZTwoArgDelegate<SourceEventListener, SourceEventListener,
            ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>(this, &SourceEventListener::OnDeleted));
        face->DataSourceUndeletedEvent.AddDelegate(
            ZTwoArgDelegate<SourceEventListener, SourceEventListener, ZData::IDataSource&,
                ZData::ZDataSourceUndeletedEventArgs&>(this, &SourceEventListener::OnUndeleted));
    }

    void OnDeleted(ZData::IDataSource& face, ZData::ZDataSourceDeletedEventArgs& args)
    {
        mLog.Note(QStringLiteral("own-deleted:%1:%2")
                      .arg(face.GetLongName(),
                          args.mRecoverable ? QStringLiteral("recoverable") : QStringLiteral("final")));
        if (mDeletedHook)
            mDeletedHook(mSources.value(&face), args.mRecoverable);
    }
    void OnUndeleted(ZData::IDataSource& face, ZData::ZDataSourceUndeletedEventArgs&)
    {
        mLog.Note(QStringLiteral("own-undeleted:") + face.GetLongName());
    }

private:
    RepositoryEventLog& mLog;
    QHash<ZData::IDataSource*, ZDataSource*> mSources;
};

// A repository (installed as the process-wide one, so that relationships
// between sources follow each other's deletion), an event recorder and a
// listener on the sources' own events. Sources are made by name.
class RepositoryRegistryTest : public ::testing::Test
{
protected:
    RepositoryRegistryTest()
    {
        ZData::IRepository::sInstance = &mRepo;
        mListener.mDeletedHook = [this](ZDataSource* source, bool recoverable) {
            if (mOnDeleted)
                mOnDeleted(source, recoverable);
        };
    }
    ~RepositoryRegistryTest() override
    {
        mOnDeleted = nullptr;
        mRepo.RemoveAllDataSources();
        if (ZData::IRepository::sInstance == &mRepo)
            ZData::IRepository::sInstance = nullptr;
    }

    // A named source the test still owns (until the repository takes it).
    template<class T, class... Args> T* Make(const QString& name, Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* source = owned.get();
        source->SetLongName(name);
        mIDs.insert(name, source->GetDataSourceEUID());
        mListener.Watch(source);
        mOutside.push_back(std::move(owned));
        return source;
    }
    // The repository now holds the object: the test no longer destroys it.
    void HandOver(ZDataSource* source)
    {
        for (auto& owned : mOutside)
            if (owned.get() == source)
                owned.release();
    }
    // A named source registered through _AddDataSource.
    template<class T, class... Args> T* Add(const QString& name, Args&&... args)
    {
        T* source = Make<T>(name, std::forward<Args>(args)...);
        EXPECT_TRUE(mRepo._AddDataSource(source)) << name.toStdString();
        HandOver(source);
        return source;
    }
    // A named source appended directly (kinds AddDataSource refuses, masters).
    template<class T, class... Args> T* Install(const QString& name, Args&&... args)
    {
        T* source = Make<T>(name, std::forward<Args>(args)...);
        EXPECT_TRUE(mRepo.Install(source)) << name.toStdString();
        HandOver(source);
        return source;
    }
    template<class T, class... Args>
    T* InstallMaster(TestRepository::Master which, const QString& name, Args&&... args)
    {
        T* source = Make<T>(name, std::forward<Args>(args)...);
        EXPECT_TRUE(mRepo.InstallMaster(which, source)) << name.toStdString();
        HandOver(source);
        return source;
    }

    // The identifier of a named source; a fresh one for a name never made,
    // the null identifier for "Null".
    ExperimentUID IDOf(const QString& name)
    {
        if (name == QLatin1String("Null"))
            return ExperimentUID();
        if (!mIDs.contains(name))
            mIDs.insert(name, NewID());
        return mIDs.value(name);
    }

    bool Listed(const ExperimentUID& id) const
    {
        for (ZDataSource* source : mRepo.GetDataSourceList())
            if (source->GetDataSourceEUID() == id)
                return true;
        return false;
    }

    // "live", "deleted" or "gone", as every lookup sees it.
    QString StateOf(const QString& name)
    {
        const ExperimentUID id = IDOf(name);
        ZData::IDataSource* live = mRepo.GetDataSource(id);
        ZData::IDataSource* deleted = mRepo.GetDeletedDataSource(id);
        EXPECT_EQ(live != nullptr, mRepo.FindDataSource(id) != nullptr) << name.toStdString();
        EXPECT_EQ(deleted != nullptr, mRepo.FindDeletedDataSource(id) != nullptr) << name.toStdString();
        if (live && !deleted && Listed(id))
            return QStringLiteral("live");
        if (deleted && !live && Listed(id))
            return QStringLiteral("deleted");
        if (!live && !deleted && !Listed(id) && !mRepo.GetSourceIndex().contains(id))
            return QStringLiteral("gone");
        return QStringLiteral("inconsistent");
    }

    QStringList Log() const { return mRecorder.Lines(); }

    RepositoryTestScope mScope;
    TestRepository& mRepo = mScope.Repository();
    RepositoryEventLog mRecorder { mRepo };
    SourceEventListener mListener { mRecorder };
    std::function<void(ZDataSource*, bool)> mOnDeleted;
    QHash<QString, ExperimentUID> mIDs;
    std::vector<std::unique_ptr<ZDataSource>> mOutside;
};

// A source whose qualified long name is told apart from its long name.
class QualifiedNameSource : public TestMeasurementSource
{
public:
    explicit QualifiedNameSource(const ExperimentUID& id)
        : TestMeasurementSource(id, ZData::DataSourceType::Calculation)
    { }
    bool mShowQualifier = false;
    bool GetShowDataSourceNameQualifier() override { return mShowQualifier; }
    QString GetQualifiedLongName() override { return GetLongName() + QStringLiteral(" (CH 1)"); }
};

enum class Op { RemoveRecoverable, RemoveForGood, Recover, Replace, Add, AddTwin };

struct Step
{
    Op op;
    const char* target;
    const char* other; // the replacement of Replace
    bool result; // ignored for Replace
    QStringList events;
    const char* states; // "Name:state ..." after the step
};

struct SequenceCase
{
    const char* name;
    std::vector<Step> steps;
};

// Each case starts from Data (1001), Calc (1007), Model (1005) and Const (a
// user constant) registered, and Extra (1010) made but not registered.
TEST_F(RepositoryRegistryTest, SequencesRaiseTheirEventsInOrderAndLeaveTheLookupsInStep)
{
    const SequenceCase cases[] = {
        { "delete, recover, recover again",
            { { Op::RemoveRecoverable, "Data", nullptr, true,
                  { "removed:Data:recoverable", "own-deleted:Data:recoverable" }, "Data:deleted Calc:live" },
                { Op::Recover, "Data", nullptr, true, { "recovered:Data", "own-undeleted:Data" },
                    "Data:live" },
                { Op::Recover, "Data", nullptr, false, {}, "Data:live" } } },
        { "delete twice, remove for good, then nothing is left to recover",
            { { Op::RemoveRecoverable, "Data", nullptr, true,
                  { "removed:Data:recoverable", "own-deleted:Data:recoverable" }, "Data:deleted" },
                { Op::RemoveRecoverable, "Data", nullptr, false, {}, "Data:deleted" },
                { Op::RemoveForGood, "Data", nullptr, true,
                    { "removed:Data:final", "own-deleted:Data:final" }, "Data:gone Calc:live" },
                { Op::Recover, "Data", nullptr, false, {}, "Data:gone" },
                { Op::RemoveForGood, "Data", nullptr, false, {}, "Data:gone" } } },
        { "a live source removed for good",
            { { Op::RemoveForGood, "Calc", nullptr, true, { "removed:Calc:final", "own-deleted:Calc:final" },
                "Calc:gone Data:live Model:live Const:live" } } },
        { "constants and model ranges are removable",
            { { Op::RemoveRecoverable, "Const", nullptr, true,
                  { "removed:Const:recoverable", "own-deleted:Const:recoverable" }, "Const:deleted" },
                { Op::RemoveRecoverable, "Model", nullptr, true,
                    { "removed:Model:recoverable", "own-deleted:Model:recoverable" },
                    "Model:deleted Const:deleted" },
                { Op::Recover, "Const", nullptr, true, { "recovered:Const", "own-undeleted:Const" },
                    "Const:live Model:deleted" } } },
        { "an added source deleted and recovered",
            { { Op::Add, "Extra", nullptr, true, { "added:Extra" }, "Extra:live" },
                { Op::Add, "Extra", nullptr, false, {}, "Extra:live" },
                { Op::RemoveRecoverable, "Extra", nullptr, true,
                    { "removed:Extra:recoverable", "own-deleted:Extra:recoverable" }, "Extra:deleted" },
                { Op::Recover, "Extra", nullptr, true, { "recovered:Extra", "own-undeleted:Extra" },
                    "Extra:live" } } },
        { "an identifier held by a deleted source cannot be added again",
            { { Op::RemoveRecoverable, "Data", nullptr, true,
                  { "removed:Data:recoverable", "own-deleted:Data:recoverable" }, "Data:deleted" },
                { Op::AddTwin, "Data", nullptr, false, {}, "Data:deleted" },
                { Op::Recover, "Data", nullptr, true, { "recovered:Data", "own-undeleted:Data" },
                    "Data:live" },
                { Op::AddTwin, "Data", nullptr, false, {}, "Data:live" } } },
        { "replace keeps both live",
            { { Op::Replace, "Calc", "Model", true, { "replaced:Calc>Calc" }, "Calc:live Model:live" } } },
        { "replace needs both live",
            { { Op::RemoveRecoverable, "Model", nullptr, true,
                  { "removed:Model:recoverable", "own-deleted:Model:recoverable" }, "Model:deleted" },
                { Op::Replace, "Calc", "Model", true, {}, "Calc:live Model:deleted" },
                { Op::Replace, "Model", "Calc", true, {}, "Calc:live Model:deleted" },
                { Op::Replace, "Calc", "Unknown", true, {}, "Calc:live" } } },
        { "unknown and null identifiers",
            { { Op::RemoveRecoverable, "Unknown", nullptr, false, {}, "Unknown:gone Data:live" },
                { Op::RemoveForGood, "Unknown", nullptr, false, {}, "Unknown:gone" },
                { Op::Recover, "Unknown", nullptr, false, {}, "Unknown:gone" },
                { Op::RemoveRecoverable, "Null", nullptr, false, {}, "Null:gone" },
                { Op::RemoveForGood, "Null", nullptr, false, {}, "Null:gone" },
                { Op::Recover, "Null", nullptr, false, {}, "Null:gone" } } },
    };

    for (const SequenceCase& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        mRepo.RemoveAllDataSources();
        mOutside.clear();
        mIDs.clear();
        Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
        Add<TestMeasurementSource>("Calc", NewID(), Type::Calculation);
        Add<TestMeasurementSource>("Model", NewID(), Type::ModelRange);
        Add<TestConstantSource>("Const", NewID());
        TestMeasurementSource* extra = Make<TestMeasurementSource>("Extra", NewID(), Type::Snapshot);
        mRecorder.Clear();

        int index = 0;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(QStringLiteral("step %1").arg(++index).toStdString());
            const ExperimentUID target = IDOf(QString::fromLatin1(step.target));
            bool result = true;
            switch (step.op) {
            case Op::RemoveRecoverable:
                result = mRepo.RemoveDataSource(target, true);
                break;
            case Op::RemoveForGood:
                result = mRepo.RemoveDataSource(target, false);
                break;
            case Op::Recover:
                result = mRepo.RecoverDataSource(target);
                break;
            case Op::Replace:
                mRepo.ReplaceDataSource(target, IDOf(QString::fromLatin1(step.other)), true);
                break;
            case Op::Add:
                result = mRepo.AddDataSource(extra);
                if (result)
                    HandOver(extra);
                break;
            case Op::AddTwin: {
                auto twin = std::make_unique<TestMeasurementSource>(target, Type::UserEnteredData);
                twin->SetLongName(QStringLiteral("Twin"));
                result = mRepo.AddDataSource(twin.get());
                if (result)
                    twin.release();
                break;
            }
            }
            if (step.op != Op::Replace) {
                EXPECT_EQ(result, step.result);
            }
            EXPECT_EQ(Log(), step.events);
            mRecorder.Clear();
            for (const QString& expectation : QString::fromLatin1(step.states).split(QLatin1Char(' '))) {
                const QStringList parts = expectation.split(QLatin1Char(':'));
                EXPECT_EQ(StateOf(parts.at(0)), parts.at(1)) << parts.at(0).toStdString();
            }
        }
    }
}

TEST_F(RepositoryRegistryTest, KindsThatFollowTheHardwareOrTheExperimentAreNotRemovable)
{
    struct Case
    {
        const char* name;
        Type::Enum type;
    };
    const Case cases[] = {
        { "sensor", Type::SensorMeasurement },
        { "time", Type::Time },
        { "clock", Type::ClockTimer },
        { "data timer", Type::DataTimer },
        { "index", Type::Index },
        { "frequency", Type::Frequency },
        { "wavelength", Type::Wavelength },
        { "cross-run", Type::CrossRun },
        { "audio", Type::Audio },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMeasurementSource* source
            = Install<TestMeasurementSource>(QString::fromLatin1(c.name), NewID(), c.type);
        mRecorder.Clear();
        EXPECT_FALSE(mRepo.RemoveDataSource(source->GetDataSourceEUID(), true));
        EXPECT_FALSE(mRepo.RemoveDataSource(source->GetDataSourceEUID(), false));
        EXPECT_EQ(mRepo.GetDataSource(source->GetDataSourceEUID()), source);
        EXPECT_FALSE(source->IsDeleted());
        EXPECT_TRUE(Log().isEmpty());
    }
}

TEST_F(RepositoryRegistryTest, SystemConstantsAreRefusedAndUserConstantsRemoved)
{
    TestConstantSource* system = Make<TestConstantSource>("g", NewID());
    system->mUserDefined = false;
    system->mConstantType = ZData::ConfiguredSystemConstantType::StandardGravity;
    ASSERT_TRUE(mRepo._AddDataSource(system));
    HandOver(system);
    TestConstantSource* user = Add<TestConstantSource>("k", NewID());
    mRecorder.Clear();

    EXPECT_FALSE(mRepo.RemoveDataSource(system->GetDataSourceEUID(), true));
    EXPECT_FALSE(mRepo.RemoveDataSource(system->GetDataSourceEUID(), false));
    EXPECT_EQ(mRepo.GetSingleValueDataSource(system->GetDataSourceEUID()), system);
    EXPECT_TRUE(Log().isEmpty());

    EXPECT_TRUE(mRepo.RemoveDataSource(user->GetDataSourceEUID(), true));
    EXPECT_EQ(mRepo.GetSingleValueDataSource(user->GetDataSourceEUID()), nullptr);
}

TEST_F(RepositoryRegistryTest, AddRefusesNullUnknownKindsAndHeldIdentifiersAndLeavesTheObjectWithTheCaller)
{
    EXPECT_FALSE(mRepo.AddDataSource(nullptr));
    EXPECT_FALSE(mRepo._AddDataSource(nullptr));

    // A cross-run face is not one the repository turns back into its object.
    TestMeasurementSource* crossRun = Make<TestMeasurementSource>("cross", NewID(), Type::CrossRun);
    EXPECT_FALSE(mRepo.AddDataSource(crossRun));
    EXPECT_EQ(mRepo.FindDataSource(crossRun->GetDataSourceEUID()), nullptr);

    TestMeasurementSource* first = Add<TestMeasurementSource>("first", NewID(), Type::UserEnteredData);
    mRecorder.Clear();
    TestMeasurementSource* twin
        = Make<TestMeasurementSource>("twin", first->GetDataSourceEUID(), Type::Calculation);
    EXPECT_FALSE(mRepo.AddDataSource(twin));
    EXPECT_FALSE(mRepo._AddDataSource(first)); // the same object again
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(mRepo.GetDataSourceList().size(), 1);
    EXPECT_EQ(mRepo.GetDataSource(first->GetDataSourceEUID()), first);

    // The caller still owns the refused objects: they are destroyed with the
    // test's list and the repository's removal never reaches them.
    mRepo.RemoveAllDataSources();
    EXPECT_FALSE(twin->GetTearDownBegun());
    EXPECT_FALSE(crossRun->GetTearDownBegun());
}

TEST_F(RepositoryRegistryTest, NullIdentifierIsListedButNeverFound)
{
    TestMeasurementSource* anonymous
        = Make<TestMeasurementSource>("anonymous", ExperimentUID(), Type::Calculation);
    ASSERT_TRUE(mRepo._AddDataSource(anonymous));
    HandOver(anonymous);
    EXPECT_FALSE(mRepo._AddDataSource(anonymous));
    EXPECT_EQ(mRepo.GetDataSourceList().size(), 1);
    EXPECT_TRUE(mRepo.GetSourceIndex().isEmpty());
    EXPECT_EQ(mRepo.GetDataSource(ExperimentUID()), nullptr);
    EXPECT_EQ(mRepo.FindDeletedDataSource(ExperimentUID()), nullptr);
    EXPECT_EQ(mRepo.GetNumDataSources(Type::Calculation), 1);

    // Emptying the repository still destroys it.
    mRepo.RemoveAllDataSources();
    EXPECT_TRUE(mRepo.GetDataSourceList().isEmpty());
    EXPECT_EQ(Log().last(), QStringLiteral("own-deleted:anonymous:final"));
}

TEST_F(RepositoryRegistryTest, DependantsFollowRemovalAndRecovery)
{
    TestMeasurementSource* calc = Add<TestMeasurementSource>("Calc", NewID(), Type::Calculation);
    TestMeasurementSource* user = Add<TestMeasurementSource>("User", NewID(), Type::Calculation);
    TestMeasurementSource* other = Add<TestMeasurementSource>("Other", NewID(), Type::UserEnteredData);
    TestSensorMeasurementSource* sensor = Add<TestSensorMeasurementSource>("Sensor", NewID());
    const auto dependant = ZDataRelationshipType::Enum(2);
    calc->AddDataSourceRelationship(dependant, ZRelatedDataSourceType::Enum(2), user->GetDataSourceEUID());
    // A sensor measurement recorded as a dependant still cannot be removed.
    calc->AddDataSourceRelationship(dependant, ZRelatedDataSourceType::Enum(2), sensor->GetDataSourceEUID());
    // Another relationship kind is not followed.
    calc->AddDataSourceRelationship(
        ZDataRelationshipType::Enum(1), ZRelatedDataSourceType::Enum(2), other->GetDataSourceEUID());
    mRecorder.Clear();

    ASSERT_TRUE(mRepo.RemoveDataSource(calc->GetDataSourceEUID(), true));
    EXPECT_EQ(Log(),
        QStringList({ "removed:Calc:recoverable", "own-deleted:Calc:recoverable", "removed:User:recoverable",
            "own-deleted:User:recoverable" }));
    EXPECT_EQ(StateOf("User"), "deleted");
    EXPECT_EQ(StateOf("Sensor"), "live");
    EXPECT_EQ(StateOf("Other"), "live");
    mRecorder.Clear();

    ASSERT_TRUE(mRepo.RecoverDataSource(calc->GetDataSourceEUID()));
    EXPECT_EQ(Log(),
        QStringList({ "recovered:Calc", "own-undeleted:Calc", "recovered:User", "own-undeleted:User" }));
    EXPECT_EQ(StateOf("User"), "live");
    mRecorder.Clear();

    // Deleted together, then removed for good together.
    ASSERT_TRUE(mRepo.RemoveDataSource(calc->GetDataSourceEUID(), true));
    mRecorder.Clear();
    ASSERT_TRUE(mRepo.RemoveDataSource(calc->GetDataSourceEUID(), false));
    EXPECT_EQ(Log(),
        QStringList({ "removed:Calc:final", "own-deleted:Calc:final", "removed:User:final",
            "own-deleted:User:final" }));
    EXPECT_EQ(StateOf("Calc"), "gone");
    EXPECT_EQ(StateOf("User"), "gone");
    EXPECT_EQ(StateOf("Sensor"), "live");
}

TEST_F(RepositoryRegistryTest, LiveDependantsGoForGoodWithTheirSource)
{
    TestMeasurementSource* calc = Add<TestMeasurementSource>("Calc", NewID(), Type::Calculation);
    TestMeasurementSource* first = Add<TestMeasurementSource>("First", NewID(), Type::Calculation);
    TestMeasurementSource* second
        = Add<TestMeasurementSource>("Second", NewID(), Type::RunParameterCalculation);
    const auto dependant = ZDataRelationshipType::Enum(2);
    calc->AddDataSourceRelationship(dependant, ZRelatedDataSourceType::Enum(0), second->GetDataSourceEUID());
    calc->AddDataSourceRelationship(dependant, ZRelatedDataSourceType::Enum(0), first->GetDataSourceEUID());
    mRecorder.Clear();

    ASSERT_TRUE(mRepo.RemoveDataSource(calc->GetDataSourceEUID(), false));
    // Dependants go in the order they were recorded.
    EXPECT_EQ(Log(),
        QStringList({ "removed:Calc:final", "own-deleted:Calc:final", "removed:Second:final",
            "own-deleted:Second:final", "removed:First:final", "own-deleted:First:final" }));
    EXPECT_TRUE(mRepo.GetDataSourceList().isEmpty());
    EXPECT_TRUE(mRepo.GetSourceIndex().isEmpty());
}

TEST_F(RepositoryRegistryTest, RecoveryRestoresTheRunParametersOfTheMeasurementsRuns)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ASSERT_NE(parameters, nullptr);
    TestMeasurementSource* data = Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
    FakeDataInfo* run = data->AddRun(1, QStringLiteral("Run 1"));
    FakeDataInfo* notARun = data->AddDataSet(ZData::DataParameter::DataGroup::Run, 2);
    notARun->isRun = false;
    const ExperimentUID runID = run->GetDataSetID();
    const ExperimentUID otherID = notARun->GetDataSetID();
    parameters->CreateRunParameterSet(runID);
    parameters->CreateRunParameterSet(otherID);

    ASSERT_TRUE(mRepo.RemoveDataSource(data->GetDataSourceEUID(), true));
    // Deleting a measurement's runs is its own business; here they go by hand.
    parameters->DeleteRunParameterSet(runID, true);
    parameters->DeleteRunParameterSet(otherID, true);
    ASSERT_FALSE(parameters->RunParameterSetExists(runID));

    ASSERT_TRUE(mRepo.RecoverDataSource(data->GetDataSourceEUID()));
    EXPECT_TRUE(parameters->RunParameterSetExists(runID));
    EXPECT_FALSE(parameters->RunParameterSetExists(otherID));
}

TEST_F(RepositoryRegistryTest, RecoveryWithoutParameterManagerStillRecovers)
{
    TestMeasurementSource* data = Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
    data->AddRun(1);
    ASSERT_TRUE(mRepo.RemoveDataSource(data->GetDataSourceEUID(), true));
    ZDataParameterManager::Stop();
    EXPECT_TRUE(mRepo.RecoverDataSource(data->GetDataSourceEUID()));
    EXPECT_EQ(StateOf("Data"), "live");
    ZDataParameterManager::Start();
}

TEST_F(RepositoryRegistryTest, MastersAreAssociatedWithAddedAndRecoveredSourcesInOrder)
{
    using Master = TestRepository::Master;
    // Masters installed out of order; the repository's order is time,
    // date-time, index, wavelength, and the data timer is not a master.
    auto* wavelength = InstallMaster<TestIndependentSource>(Master::Wavelength, "Wavelength", NewID(),
        Type::Wavelength, ZData::IndependentMeasurementType::Enum(0));
    auto* time = InstallMaster<TestIndependentSource>(Master::Time, "Time", NewID());
    auto* timer = InstallMaster<TestIndependentSource>(Master::DataTimer, "Timer", NewID(), Type::DataTimer);

    EXPECT_EQ(mRepo.IndependentMasters(), (QList<ZData::IIndependentMeasurement*> { time, wavelength }));
    EXPECT_EQ(mRepo.TimeMasters(), QList<ZData::IIndependentMeasurement*> { time });

    auto* dateTime = InstallMaster<TestIndependentSource>(Master::DateTime, "DateTime", NewID());
    auto* index = InstallMaster<TestIndependentSource>(Master::Index, "Index", NewID(), Type::Index);
    EXPECT_EQ(mRepo.IndependentMasters(),
        (QList<ZData::IIndependentMeasurement*> { time, dateTime, index, wavelength }));
    EXPECT_EQ(mRepo.TimeMasters(), (QList<ZData::IIndependentMeasurement*> { time, dateTime }));

    TestMeasurementSource* data = Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
    const QString added = QStringLiteral("add:") + TestIndependentSource::TokenText(data->GetDataToken());
    for (TestIndependentSource* master : { time, dateTime, index, wavelength })
        EXPECT_EQ(master->mLog, QStringList { added });
    EXPECT_TRUE(timer->mLog.isEmpty());

    // Deleting tells the masters nothing; recovering associates again.
    ASSERT_TRUE(mRepo.RemoveDataSource(data->GetDataSourceEUID(), true));
    ASSERT_TRUE(mRepo.RecoverDataSource(data->GetDataSourceEUID()));
    for (TestIndependentSource* master : { time, dateTime, index, wavelength })
        EXPECT_EQ(master->mLog, (QStringList { added, added }));

    // A refused add associates nothing.
    TestMeasurementSource* twin
        = Make<TestMeasurementSource>("Twin", data->GetDataSourceEUID(), Type::Calculation);
    EXPECT_FALSE(mRepo._AddDataSource(twin));
    EXPECT_EQ(time->mLog.size(), 2);

    EXPECT_EQ(TestRepository::MasterToken(time), time->GetDataToken());
    EXPECT_EQ(TestRepository::MasterToken(nullptr), ZDataToken());
}

TEST_F(RepositoryRegistryTest, RemoveAllGoesInGroupsAndClearsEveryMasterFirst)
{
    using Master = TestRepository::Master;
    // Registration order mixes the groups on purpose.
    auto* data = Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
    auto* time = InstallMaster<TestIndependentSource>(Master::Time, "Time", NewID());
    auto* calc = Add<TestMeasurementSource>("Calc", NewID(), Type::Calculation);
    auto* index = InstallMaster<TestIndependentSource>(Master::Index, "Index", NewID(), Type::Index);
    auto* proxy = Install<TestIndependentSource>(
        "Proxy", NewID(), Type::Time, ZData::IndependentMeasurementType::ElapsedTime, false);
    Install<TestMeasurementSource>("CrossRun", NewID(), Type::CrossRun);
    Add<TestConstantSource>("Const", NewID());
    auto* timer = InstallMaster<TestIndependentSource>(Master::DataTimer, "Timer", NewID(), Type::DataTimer);
    auto* dateTime = InstallMaster<TestIndependentSource>(Master::DateTime, "DateTime", NewID());
    Add<TestMeasurementSource>("ParamCalc", NewID(), Type::TrialParameterCalculation);
    auto* wavelength
        = InstallMaster<TestIndependentSource>(Master::Wavelength, "Wavelength", NewID(), Type::Wavelength);
    Add<TestSensorMeasurementSource>("Sensor", NewID());
    Add<TestMeasurementSource>("Deleted", NewID(), Type::Calculation);
    ASSERT_TRUE(mRepo.RemoveDataSource(IDOf("Deleted"), true));
    (void)data;
    (void)calc;

    // At each destruction: tear-down was announced, and no master member
    // still names the object.
    QStringList faults;
    mOnDeleted = [&](ZDataSource* source, bool recoverable) {
        if (recoverable || !source)
            return;
        const QString name = source->GetLongName();
        if (!source->GetTearDownBegun())
            faults.append(name + QStringLiteral(": no tear-down"));
        for (Master which :
            { Master::Time, Master::DateTime, Master::Index, Master::Wavelength, Master::DataTimer })
            if (mRepo.GetMaster(which) == source)
                faults.append(name + QStringLiteral(": still a master"));
        // Proxies and masters are told to batch their changes before any removal.
        auto* independent = dynamic_cast<TestIndependentSource*>(source);
        if (independent && independent != timer && !independent->mLog.contains(QStringLiteral("begin")))
            faults.append(name + QStringLiteral(": no batch"));
    };
    mRecorder.Clear();

    mRepo.RemoveAllDataSources();

    QStringList removed;
    for (const QString& line : Log())
        if (line.startsWith(QLatin1String("removed:")))
            removed.append(line.section(QLatin1Char(':'), 1, 1));
    EXPECT_EQ(removed,
        QStringList({ "CrossRun", "Calc", "ParamCalc", "Deleted", "Timer", "Time", "DateTime", "Proxy",
            "Data", "Index", "Const", "Wavelength", "Sensor" }));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    for (const QString& line : Log()) {
        if (line.startsWith(QLatin1String("removed:"))) {
            EXPECT_TRUE(line.endsWith(QLatin1String(":final"))) << line.toStdString();
        }
    }

    EXPECT_TRUE(mRepo.GetDataSourceList().isEmpty());
    EXPECT_TRUE(mRepo.GetSourceIndex().isEmpty());
    for (Master which :
        { Master::Time, Master::DateTime, Master::Index, Master::Wavelength, Master::DataTimer })
        EXPECT_EQ(mRepo.GetMaster(which), nullptr);
    EXPECT_TRUE(mRepo.IndependentMasters().isEmpty());
    (void)time;
    (void)index;
    (void)proxy;
    (void)dateTime;
    (void)wavelength;
}

TEST_F(RepositoryRegistryTest, CountingSkipsDeletedAndHiddenSources)
{
    Add<TestMeasurementSource>("A", NewID(), Type::Calculation);
    Add<TestMeasurementSource>("B", NewID(), Type::Calculation)->SetVisible(false);
    Add<TestMeasurementSource>("C", NewID(), Type::Calculation);
    Add<TestMeasurementSource>("D", NewID(), Type::Calculation);
    Add<TestMeasurementSource>("E", NewID(), Type::UserEnteredData);
    ASSERT_TRUE(mRepo.RemoveDataSource(IDOf("C"), true));

    EXPECT_EQ(mRepo.GetNumDataSources(Type::Calculation), 2);
    EXPECT_EQ(mRepo.GetNumDataSources(Type::UserEnteredData), 1);
    EXPECT_EQ(mRepo.GetNumDataSources(Type::SensorMeasurement), 0);
    ASSERT_TRUE(mRepo.RecoverDataSource(IDOf("C")));
    EXPECT_EQ(mRepo.GetNumDataSources(Type::Calculation), 3);
}

TEST_F(RepositoryRegistryTest, KindLookupsAnswerOnlyTheirKindsAndOnlyLiveSources)
{
    auto* data = Add<TestMeasurementSource>("Data", NewID(), Type::UserEnteredData);
    auto* sensor = Add<TestSensorMeasurementSource>("Sensor", NewID());
    auto* constant = Add<TestConstantSource>("Const", NewID());
    auto* immediate = Add<TestMeasurementSource>("Immediate", NewID(), Type::ImmediateCalculation);
    auto* video = Add<TestMeasurementSource>("Video", NewID(), Type::VideoFile);
    auto* index = Install<TestIndependentSource>("Index", NewID(), Type::Index);
    FakeDataInfo* set = data->AddRun(1);
    FakeDataInfo* videoSet = video->AddRun(1);

    EXPECT_EQ(mRepo.GetDataMeasurement(data->GetDataSourceEUID()), data);
    EXPECT_EQ(mRepo.GetDataMeasurement(sensor->GetDataSourceEUID()), sensor);
    EXPECT_EQ(mRepo.GetDataMeasurement(video->GetDataSourceEUID()), video);
    EXPECT_EQ(mRepo.GetDataMeasurement(index->GetDataSourceEUID()), index);
    EXPECT_EQ(mRepo.GetDataMeasurement(constant->GetDataSourceEUID()), nullptr);

    EXPECT_EQ(mRepo.GetSensorMeasurement(sensor->GetDataSourceEUID()), sensor);
    EXPECT_EQ(mRepo.GetSensorMeasurement(data->GetDataSourceEUID()), nullptr);

    EXPECT_EQ(mRepo.GetSingleValueDataSource(constant->GetDataSourceEUID()), constant);
    // An immediate calculation is single-valued by kind; this double has no such face.
    EXPECT_EQ(mRepo.GetSingleValueDataSource(immediate->GetDataSourceEUID()), nullptr);
    EXPECT_EQ(mRepo.GetSingleValueDataSource(data->GetDataSourceEUID()), nullptr);

    EXPECT_EQ(mRepo.GetDataMeasurementDataSetInfo(data->GetDataSourceEUID(), set->GetDataSetID()), set);
    EXPECT_EQ(mRepo.GetDataMeasurementDataSetInfo(data->GetDataSourceEUID(), NewID()), nullptr);
    // Video holds data sets but is not a data measurement for this question.
    EXPECT_EQ(
        mRepo.GetDataMeasurementDataSetInfo(video->GetDataSourceEUID(), videoSet->GetDataSetID()), nullptr);

    EXPECT_EQ(mRepo.LiveSensorMeasurements(), QList<ZDataSource*> { sensor });

    ASSERT_TRUE(mRepo.RemoveDataSource(data->GetDataSourceEUID(), true));
    EXPECT_EQ(mRepo.GetDataMeasurement(data->GetDataSourceEUID()), nullptr);
    EXPECT_EQ(mRepo.GetDataMeasurementDataSetInfo(data->GetDataSourceEUID(), set->GetDataSetID()), nullptr);
    EXPECT_EQ(mRepo.GetDeletedDataSource(data->GetDataSourceEUID()), data);
}

TEST_F(RepositoryRegistryTest, ActualDataSourceOnlyForTheKindsTheRepositoryHolds)
{
    struct Case
    {
        Type::Enum type;
        bool held;
    };
    const Case cases[] = {
        { Type::ExperimentalConstant, true },
        { Type::ImmediateCalculation, true },
        { Type::VideoFile, true },
        { Type::Audio, false },
        { Type::VideoSnapshot, true },
        { Type::SensorMeasurement, true },
        { Type::Index, true },
        { Type::TrialParameterCalculation, true },
        { Type::CrossRun, false },
        { Type::Enum(0), false },
        { Type::Enum(99), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TestMeasurementSource* source = Make<TestMeasurementSource>("S", NewID(), c.type);
        EXPECT_EQ(ZDataRepository::GetActualDataSource(source), c.held ? source : nullptr);
    }
    EXPECT_EQ(ZDataRepository::GetActualDataSource(nullptr), nullptr);
}

TEST_F(RepositoryRegistryTest, ReplacementTakesOverNamesAndDisplaySettings)
{
    auto* old = Add<TestMeasurementSource>("Speed", NewID(), Type::Calculation);
    old->SetShortName(QStringLiteral("v"));
    old->SetSymbolName(QStringLiteral("v1"));
    old->SetNamingConvention(ZData::NamingConventionID::ShortName);
    old->SetShowMeasurementSymbol(true);
    old->SetShowUnits(false);
    old->SetDefaultAccuracy(0.25);
    auto* replacement = Add<QualifiedNameSource>("Other", NewID());
    replacement->mShowQualifier = true;
    mRecorder.Clear();

    mRepo.ReplaceDataSource(old->GetDataSourceEUID(), replacement->GetDataSourceEUID(), true);

    EXPECT_EQ(replacement->GetLongName(), QStringLiteral("Speed"));
    EXPECT_EQ(replacement->GetShortName(), QStringLiteral("v"));
    EXPECT_EQ(replacement->GetSymbolName(), QStringLiteral("v1"));
    EXPECT_EQ(replacement->GetNamingConvention(), ZData::NamingConventionID::ShortName);
    EXPECT_TRUE(replacement->GetShowMeasurementSymbol());
    EXPECT_FALSE(replacement->GetShowUnits());
    EXPECT_DOUBLE_EQ(replacement->GetDefaultAccuracy(), 0.25);
    EXPECT_EQ(replacement->GetReplacesDataSourceID(), old->GetDataSourceEUID());
    EXPECT_EQ(old->GetReplacedByDataSourceID(), replacement->GetDataSourceEUID());
    EXPECT_EQ(mRepo.GetDataSource(old->GetDataSourceEUID()), old);

    ASSERT_EQ(mRecorder.Replacements().size(), 1);
    const RepositoryEventLog::Replacement event = mRecorder.Replacements().first();
    EXPECT_EQ(event.replaced, old->GetDataSourceEUID());
    EXPECT_EQ(event.replacing, replacement->GetDataSourceEUID());
    EXPECT_TRUE(event.flag);
    // The qualifier is shown, so the name carries it.
    EXPECT_EQ(event.replacingName, QStringLiteral("Speed (CH 1)"));

    replacement->mShowQualifier = false;
    mRepo.ReplaceDataSource(old->GetDataSourceEUID(), replacement->GetDataSourceEUID(), false);
    ASSERT_EQ(mRecorder.Replacements().size(), 2);
    EXPECT_EQ(mRecorder.Replacements().last().replacingName, QStringLiteral("Speed"));
    EXPECT_FALSE(mRecorder.Replacements().last().flag);
}

TEST_F(RepositoryRegistryTest, CrossRunCleanUpRemovesOnlyLiveCrossRunSources)
{
    Install<TestMeasurementSource>("CrossRun", NewID(), Type::CrossRun);
    Add<TestMeasurementSource>("Calc", NewID(), Type::Calculation);
    mRecorder.Clear();

    mRepo.CleanUpCrossRunFromList(IDOf("Calc"), true);
    EXPECT_EQ(StateOf("Calc"), "live");
    EXPECT_TRUE(Log().isEmpty());

    mRepo.CleanUpCrossRunFromList(IDOf("CrossRun"), true);
    EXPECT_EQ(StateOf("CrossRun"), "gone");
    EXPECT_EQ(Log(), QStringList({ "removed:CrossRun:final", "own-deleted:CrossRun:final" }));
}

TEST_F(RepositoryRegistryTest, RemovingFromTheListDirectlyDeletesOrDestroysTheSourceItMarks)
{
    Add<TestMeasurementSource>("Sensorish", NewID(), Type::SensorMeasurement);
    mRecorder.Clear();
    // The list operation does not ask whether the kind may be removed.
    mRepo.RemoveDataSourceFromList(IDOf("Sensorish"), true);
    EXPECT_EQ(StateOf("Sensorish"), "deleted");
    mRepo.RemoveDataSourceFromList(IDOf("Sensorish"), true);
    EXPECT_EQ(StateOf("Sensorish"), "deleted");
    mRepo.RemoveDataSourceFromList(IDOf("Sensorish"), false);
    EXPECT_EQ(StateOf("Sensorish"), "gone");
    EXPECT_EQ(Log(),
        QStringList({ "removed:Sensorish:recoverable", "own-deleted:Sensorish:recoverable",
            "removed:Sensorish:final", "own-deleted:Sensorish:final" }));
    EXPECT_FALSE(mRepo.RemoveDeletedDataSource(IDOf("Sensorish")));
}

TEST_F(RepositoryRegistryTest, TakeSourceKeepsTheIndexInStep)
{
    auto* a = Add<TestMeasurementSource>("A", NewID(), Type::Calculation);
    auto* b = Add<TestMeasurementSource>("B", NewID(), Type::Calculation);
    mRepo.TakeSource(a);
    EXPECT_EQ(mRepo.GetDataSourceList(), QList<ZDataSource*> { b });
    EXPECT_FALSE(mRepo.GetSourceIndex().contains(a->GetDataSourceEUID()));
    mRepo.TakeSource(a); // not held: nothing
    EXPECT_EQ(mRepo.GetSourceIndex().size(), 1);
    // Taken out, it can come back.
    EXPECT_TRUE(mRepo.AppendSource(a));
    EXPECT_EQ(mRepo.GetDataSourceList(), (QList<ZDataSource*> { b, a }));
}

} // namespace RepositoryRegistryTestNs
