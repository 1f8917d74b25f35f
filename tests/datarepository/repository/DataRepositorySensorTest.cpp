#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/RepositoryEventLog.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUuid>
#include <functional>

namespace RepositorySensorTestNs {

// Writes "<long name>:connected" or ":disconnected" for each connection check it hears.
void Follow(LvTest::ZEventJournal<QString>& log, ZData::ISensorMeasurement& measurement)
{
    log.Watch(measurement.MeasurementConnected,
        [](ZData::ISensorMeasurement& m, ZData::ZSensorMeasurementEventArgs&) {
            return m.GetLongName() + QStringLiteral(":connected");
        });
    log.Watch(measurement.MeasurementDisconnected,
        [](ZData::ISensorMeasurement& m, ZData::ZSensorMeasurementEventArgs&) {
            return m.GetLongName() + QStringLiteral(":disconnected");
        });
}

// A started repository following the fake hub, and one sensor with one
// hardware measurement ("Temperature") that the test plugs and unplugs.
class RepositorySensorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mHardware.mEUID = ExperimentUID(QUuid::createUuid());
        mHardware.mSensor = &mSensor;
        mHardware.mName = QStringLiteral("Temperature");
        mHardware.mShortName = QStringLiteral("Temp");
        mHardware.mUnitType = ZData::UnitType::Enum(5);
        mSensor.mMeasurements.append(&mHardware);
        Repository().Startup();
    }

    TestRepository& Repository() { return mScope.Repository(); }
    FakeHub& Hub() { return mScope.Hub(); }
    ExperimentUID ID() const { return mHardware.GetEUID(); }

    void Plug(bool restore, Drovek::IMeasurement* hardware = nullptr)
    {
        Drovek::MeasurementAddedEventArgs args(hardware ? hardware : &mHardware, restore);
        Hub().MeasurementAdded.Fire(Hub(), args);
    }
    void Unplug(bool keep)
    {
        Drovek::MeasurementRemovedEventArgs args(&mHardware, keep);
        Hub().MeasurementRemoved.Fire(Hub(), args);
    }
    // The real sensor measurement plugged in, with a virtual copy named "Copy".
    ZData::ISensorMeasurement* PlugWithCopy(ExperimentUID& copyID)
    {
        Plug(false);
        ZData::ISensorMeasurement* real = Repository().GetSensorMeasurement(ID());
        EXPECT_NE(real, nullptr);
        const ZDataToken token = Repository().AddVirtualSensorMeasurement(real, QStringLiteral("Copy"));
        copyID = token.GetDataSourceID();
        return real;
    }
    int SourcesWithID(const ExperimentUID& id)
    {
        int count = 0;
        for (ZDataSource* source : mScope.Repository().GetDataSourceList())
            count += source->GetDataSourceEUID() == id ? 1 : 0;
        return count;
    }

    // The hardware outlives the repository, whose sources unbind from it as they go.
    FakeSensor mSensor;
    FakeMeasurement mHardware;
    RepositoryTestScope mScope;
};

TEST_F(RepositorySensorTest, PluggedMeasurementGetsASensorMeasurementBoundToIt)
{
    RepositoryEventLog recorder(Repository());
    Plug(false);

    ZData::ISensorMeasurement* measurement = Repository().GetSensorMeasurement(ID());
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->GetHardwareMeasurement(), &mHardware);
    EXPECT_EQ(measurement->GetSensor(), &mSensor);
    EXPECT_EQ(measurement->GetLongName(), QStringLiteral("Temperature"));
    EXPECT_EQ(measurement->GetShortName(), QStringLiteral("Temp"));
    EXPECT_EQ(measurement->GetBaseUnit(), ZData::UnitType::Enum(5));
    EXPECT_EQ(measurement->GetMeasurementReferenceCount(), 0);
    EXPECT_EQ(recorder.Lines(), QStringList({ "added:Temperature" }));
}

TEST_F(RepositorySensorTest, AutoReferenceGivesTheNewSourceOneReference)
{
    Repository().SetAutoReferenceSensorMeasurements(true);
    Plug(false);
    ASSERT_NE(Repository().GetSensorMeasurement(ID()), nullptr);
    EXPECT_EQ(Repository().GetSensorMeasurement(ID())->GetMeasurementReferenceCount(), 1);
}

TEST_F(RepositorySensorTest, NoHardwareMeasurementMakesNoSource)
{
    RepositoryEventLog recorder(Repository());
    const int before = Repository().GetDataSourceList().size();
    Drovek::MeasurementAddedEventArgs args(nullptr, false);
    Hub().MeasurementAdded.Fire(Hub(), args);
    EXPECT_EQ(Repository().GetDataSourceList().size(), before);
    EXPECT_TRUE(recorder.Lines().isEmpty());
}

TEST_F(RepositorySensorTest, VirtualSensorMeasurementMirrorsTheRealOnesHardware)
{
    ExperimentUID copyID;
    ZData::ISensorMeasurement* real = PlugWithCopy(copyID);
    ZData::ISensorMeasurement* copy = Repository().GetSensorMeasurement(copyID);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copyID, ID());
    EXPECT_EQ(copy->GetHardwareMeasurement(), &mHardware);
    EXPECT_EQ(copy->GetLongName(), QStringLiteral("Copy"));
    auto* copySource = dynamic_cast<ZSensorMeasurement*>(copy);
    ASSERT_NE(copySource, nullptr);
    EXPECT_EQ(copySource->GetRealSensorMeasurementID(), ID());
    EXPECT_NE(real, copy);

    EXPECT_TRUE(Repository().AddVirtualSensorMeasurement(nullptr, QStringLiteral("None")).GetDataSourceID()
        == ExperimentUID::Null);
}

TEST_F(RepositorySensorTest, UnpluggedAndRestoredMeasurementComesBackAsTheSameSources)
{
    // The hub restores either through a measurement added with restore, or
    // through its restored event.
    const std::function<void(RepositorySensorTest&)> restores[] = {
        [](RepositorySensorTest& t) { t.Plug(true); },
        [](RepositorySensorTest& t) { t.Hub().RaiseMeasurement(t.Hub().MeasurementRestored, &t.mHardware); },
    };
    for (const auto& restore : restores) {
        ExperimentUID copyID;
        ZData::ISensorMeasurement* real = PlugWithCopy(copyID);
        ZData::ISensorMeasurement* copy = Repository().GetSensorMeasurement(copyID);
        ASSERT_NE(copy, nullptr);
        RepositoryEventLog recorder(Repository());

        Unplug(true);
        EXPECT_EQ(Repository().GetDataSource(ID()), nullptr);
        EXPECT_EQ(Repository().GetDataSource(copyID), nullptr);
        EXPECT_EQ(Repository().GetDeletedDataSource(ID()), real);
        EXPECT_EQ(Repository().GetDeletedDataSource(copyID), copy);
        EXPECT_EQ(real->GetHardwareMeasurement(), nullptr);
        EXPECT_EQ(copy->GetHardwareMeasurement(), nullptr);
        EXPECT_EQ(
            recorder.Lines(), QStringList({ "removed:Copy:recoverable", "removed:Temperature:recoverable" }));

        recorder.Clear();
        restore(*this);
        EXPECT_EQ(Repository().GetSensorMeasurement(ID()), real);
        EXPECT_EQ(Repository().GetSensorMeasurement(copyID), copy);
        EXPECT_EQ(real->GetHardwareMeasurement(), &mHardware);
        EXPECT_EQ(copy->GetHardwareMeasurement(), &mHardware);
        EXPECT_EQ(recorder.Lines(), QStringList({ "recovered:Temperature", "recovered:Copy" }));

        // Once more: the copy is still known to the real one after its recovery.
        recorder.Clear();
        Unplug(false);
        EXPECT_EQ(recorder.Lines(), QStringList({ "removed:Copy:final", "removed:Temperature:final" }));
        EXPECT_EQ(SourcesWithID(ID()), 0);
        EXPECT_EQ(SourcesWithID(copyID), 0);
    }
}

TEST_F(RepositorySensorTest, RemovalWithoutKeepDestroysTheSourceAndItsCopies)
{
    ExperimentUID copyID;
    PlugWithCopy(copyID);
    RepositoryEventLog recorder(Repository());
    Unplug(false);
    EXPECT_EQ(recorder.Lines(), QStringList({ "removed:Copy:final", "removed:Temperature:final" }));
    EXPECT_EQ(Repository().GetDeletedDataSource(ID()), nullptr);
    EXPECT_EQ(Repository().GetDeletedDataSource(copyID), nullptr);

    // Neither a restore nor a second removal finds anything to act on.
    recorder.Clear();
    Hub().RaiseMeasurement(Hub().MeasurementRestored, &mHardware);
    Unplug(true);
    EXPECT_TRUE(recorder.Lines().isEmpty());
}

TEST_F(RepositorySensorTest, AddingWithoutRestoreReplacesAKeptDeletedSourceForGood)
{
    ExperimentUID copyID;
    PlugWithCopy(copyID);
    Unplug(true);
    RepositoryEventLog recorder(Repository());

    Plug(false);
    EXPECT_EQ(recorder.Lines(),
        QStringList({ "removed:Copy:final", "removed:Temperature:final", "added:Temperature" }));
    EXPECT_EQ(SourcesWithID(ID()), 1);
    EXPECT_EQ(SourcesWithID(copyID), 0);
    EXPECT_EQ(Repository().GetDeletedDataSource(ID()), nullptr);
    ZData::ISensorMeasurement* fresh = Repository().GetSensorMeasurement(ID());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetHardwareMeasurement(), &mHardware);
}

TEST_F(RepositorySensorTest, HubReportsMakeTheBoundSourcesRecheckTheirConnection)
{
    ExperimentUID copyID;
    ZData::ISensorMeasurement* real = PlugWithCopy(copyID);
    LvTest::ZEventJournal<QString> log;
    Follow(log, *real);
    Follow(log, *Repository().GetSensorMeasurement(copyID));

    FakeMeasurement stranger;
    stranger.mEUID = ExperimentUID(QUuid::createUuid());
    FakeSensor otherSensor;

    struct Case
    {
        const char* label;
        std::function<void(RepositorySensorTest&)> report;
        bool connected;
        QStringList expected;
    };
    const Case cases[] = {
        { "measurement valid",
            [](RepositorySensorTest& t) { t.Hub().RaiseMeasurement(t.Hub().MeasurementValid, &t.mHardware); },
            true, { "Temperature:connected", "Copy:connected" } },
        { "measurement invalid",
            [](RepositorySensorTest& t) {
                t.Hub().RaiseMeasurement(t.Hub().MeasurementInvalid, &t.mHardware);
            },
            false, { "Temperature:disconnected", "Copy:disconnected" } },
        { "another measurement",
            [&stranger](
                RepositorySensorTest& t) { t.Hub().RaiseMeasurement(t.Hub().MeasurementValid, &stranger); },
            true, {} },
        { "sensor connected",
            [](RepositorySensorTest& t) { t.Hub().RaiseSensor(t.Hub().SensorConnected, &t.mSensor); }, true,
            { "Temperature:connected", "Copy:connected" } },
        { "sensor disconnected",
            [](RepositorySensorTest& t) { t.Hub().RaiseSensor(t.Hub().SensorDisconnected, &t.mSensor); },
            false, { "Temperature:disconnected", "Copy:disconnected" } },
        { "another sensor",
            [&otherSensor](
                RepositorySensorTest& t) { t.Hub().RaiseSensor(t.Hub().SensorDisconnected, &otherSensor); },
            false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mSensor.mConnected = c.connected;
        log.Clear();
        c.report(*this);
        EXPECT_EQ(log.Entries(), c.expected);
    }
}

TEST_F(RepositorySensorTest, ShutdownStopsFollowingTheHubsMeasurements)
{
    Repository().Shutdown();
    EXPECT_FALSE(Hub().MeasurementAdded.HasDelegates());
    EXPECT_FALSE(Hub().MeasurementRemoved.HasDelegates());
    EXPECT_FALSE(Hub().MeasurementRestored.HasDelegates());
    EXPECT_FALSE(Hub().MeasurementValid.HasDelegates());
    EXPECT_FALSE(Hub().MeasurementInvalid.HasDelegates());
    EXPECT_FALSE(Hub().SensorConnected.HasDelegates());
    EXPECT_FALSE(Hub().SensorDisconnected.HasDelegates());
}

} // namespace RepositorySensorTestNs
