#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/doubles/TestRepository.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeInterface.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUuid>
#include <functional>

namespace RepositoryHardwareTestNs {

// A hardware measurement with a fresh identifier, on the given sensor.
void Identify(FakeMeasurement& measurement, FakeSensor* sensor = nullptr)
{
    measurement.mEUID = ExperimentUID(QUuid::createUuid());
    measurement.mSensor = sensor;
    if (sensor)
        sensor->mMeasurements.append(&measurement);
}

// The sensor measurement mirroring a hardware measurement.
TestSensorMeasurementSource* MirrorOf(FakeMeasurement& measurement)
{
    auto* source = new TestSensorMeasurementSource(measurement.GetEUID());
    source->mHardwareMeasurement = &measurement;
    source->mSensor = measurement.mSensor;
    return source;
}

// An independent master that also writes "<label>:begin" and "<label>:end"
// into a log shared with the other masters, to show the order of the calls.
class OrderedMaster : public TestIndependentSource
{
public:
    OrderedMaster(QStringList& sharedLog, const QString& label, ZData::IndependentMeasurementType::Enum type)
        : TestIndependentSource(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::Time, type)
        , mSharedLog(sharedLog)
        , mLabel(label)
    { }
    void BeginBatchAddRemove() override
    {
        TestIndependentSource::BeginBatchAddRemove();
        mSharedLog.append(mLabel + QStringLiteral(":begin"));
    }
    void EndBatchAddRemove() override
    {
        TestIndependentSource::EndBatchAddRemove();
        mSharedLog.append(mLabel + QStringLiteral(":end"));
    }

private:
    QStringList& mSharedLog;
    QString mLabel;
};

// A started repository that follows the fake hub.
class RepositoryHardwareTest : public ::testing::Test
{
public:
    void SetUp() override { Repository().Startup(); }

    TestRepository& Repository() { return mScope.Repository(); }
    FakeHub& Hub() { return mScope.Hub(); }
    template<class Source> Source* Add(Source* source)
    {
        EXPECT_TRUE(Repository().Install(source));
        return source;
    }
    bool AskCanRemoveMeasurement(FakeMeasurement& measurement, bool previousAnswer)
    {
        Drovek::MeasurementQueryEventArgs query(&measurement, previousAnswer);
        Hub().CanRemoveMeasurement.Fire(Hub(), query);
        return query.mAnswer;
    }
    bool AskCanRemoveSensor(FakeSensor& sensor, bool previousAnswer)
    {
        Drovek::SensorQueryEventArgs query(&sensor);
        query.mAnswer = previousAnswer;
        Hub().CanRemoveSensor.Fire(Hub(), query);
        return query.mAnswer;
    }

    RepositoryTestScope mScope;
};

TEST_F(RepositoryHardwareTest, MeasurementMayGoUnlessItsLiveSourceIsReferencedOrHoldsDataSets)
{
    struct Case
    {
        const char* label;
        // Makes the source for the measurement (or none) in the repository.
        std::function<void(RepositoryHardwareTest&, FakeMeasurement&)> arrange;
        bool previousAnswer;
        bool answer;
    };
    const Case cases[] = {
        { "no data source", [](RepositoryHardwareTest&, FakeMeasurement&) {}, false, true },
        { "plain sensor measurement",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) { t.Add(MirrorOf(m)); }, false, true },
        { "shown in a display",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) {
                t.Add(MirrorOf(m))->AddMeasurementReference();
            },
            true, false },
        { "recorded run",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) { t.Add(MirrorOf(m))->AddRun(1); }, true,
            false },
        { "only the automatic data set",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) {
                TestSensorMeasurementSource* source = t.Add(MirrorOf(m));
                source->mAutoSetIDs.insert(source->AddRun(1)->GetDataSetID());
            },
            true, false },
        { "deleted source only",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) {
                TestSensorMeasurementSource* source = t.Add(MirrorOf(m));
                source->AddMeasurementReference();
                source->SetDeleted(true);
            },
            false, true },
        { "data sets of a kind that is no data measurement",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) {
                t.Add(new TestMeasurementSource(m.GetEUID(), ZData::DataSourceType::Frequency))->AddRun(1);
            },
            false, true },
        { "referenced kind that is no data measurement",
            [](RepositoryHardwareTest& t, FakeMeasurement& m) {
                t.Add(new TestMeasurementSource(m.GetEUID(), ZData::DataSourceType::Frequency))
                    ->AddMeasurementReference();
            },
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMeasurement measurement;
        Identify(measurement);
        c.arrange(*this, measurement);
        EXPECT_EQ(AskCanRemoveMeasurement(measurement, c.previousAnswer), c.answer);
    }
}

TEST_F(RepositoryHardwareTest, SensorMayGoWhenItsSourcesHoldNoReferencesNorDataSetsAndNoOneElseRefused)
{
    FakeSensor sensor;
    FakeMeasurement position, velocity, unmirrored, internal;
    Identify(position, &sensor);
    Identify(velocity, &sensor);
    Identify(unmirrored, &sensor);
    Identify(internal, &sensor);
    internal.mInternal = true;
    TestSensorMeasurementSource* positionSource = Add(MirrorOf(position));
    TestSensorMeasurementSource* velocitySource = Add(MirrorOf(velocity));
    TestSensorMeasurementSource* internalSource = Add(MirrorOf(internal));

    EXPECT_TRUE(AskCanRemoveSensor(sensor, true));
    // Another listener's refusal stands.
    EXPECT_FALSE(AskCanRemoveSensor(sensor, false));

    velocitySource->AddMeasurementReference();
    EXPECT_FALSE(AskCanRemoveSensor(sensor, true));
    velocitySource->RemoveMeasurementReference();

    // A source of an internal measurement would lose its sensor as well.
    internalSource->AddMeasurementReference();
    EXPECT_FALSE(AskCanRemoveSensor(sensor, true));
    internalSource->RemoveMeasurementReference();

    positionSource->AddRun(1);
    EXPECT_FALSE(AskCanRemoveSensor(sensor, true));

    // Deleted sources hold nothing back.
    positionSource->SetDeleted(true);
    EXPECT_TRUE(AskCanRemoveSensor(sensor, true));
}

TEST_F(RepositoryHardwareTest, SensorQueryWithoutMeasurementsKeepsThePreviousAnswer)
{
    FakeSensor bare;
    EXPECT_TRUE(AskCanRemoveSensor(bare, true));
    EXPECT_FALSE(AskCanRemoveSensor(bare, false));

    Drovek::SensorQueryEventArgs noSensor(nullptr);
    noSensor.mAnswer = false;
    Hub().CanRemoveSensor.Fire(Hub(), noSensor);
    EXPECT_FALSE(noSensor.mAnswer);
}

TEST_F(RepositoryHardwareTest, MeasurementBatchesReachTheTimeMastersInOrder)
{
    QStringList log;
    auto* time
        = new OrderedMaster(log, QStringLiteral("time"), ZData::IndependentMeasurementType::ElapsedTime);
    auto* dateTime
        = new OrderedMaster(log, QStringLiteral("datetime"), ZData::IndependentMeasurementType::DateTime);
    auto* index = new OrderedMaster(log, QStringLiteral("index"), ZData::IndependentMeasurementType::Index);
    // Installed in another order than they are called.
    ASSERT_TRUE(Repository().InstallMaster(TestRepository::Master::DateTime, dateTime));
    ASSERT_TRUE(Repository().InstallMaster(TestRepository::Master::Index, index));
    ASSERT_TRUE(Repository().InstallMaster(TestRepository::Master::Time, time));
    FakeSensor sensor;

    Hub().RaiseSensor(Hub().BeginAddingMeasurements, &sensor);
    Hub().RaiseSensor(Hub().EndAddingMeasurements, &sensor);
    Hub().RaiseSensor(Hub().BeginRemovingMeasurements, &sensor);
    Hub().RaiseSensor(Hub().EndRemovingMeasurements, &sensor);

    const QStringList once = { QStringLiteral("time:begin"), QStringLiteral("datetime:begin"),
        QStringLiteral("time:end"), QStringLiteral("datetime:end") };
    EXPECT_EQ(log, once + once);
    // The masters write into the log until the repository destroys them.
    mScope.DestroyRepository();
}

TEST_F(RepositoryHardwareTest, MeasurementBatchesSkipAnAbsentMaster)
{
    auto* time = new TestIndependentSource();
    ASSERT_TRUE(Repository().InstallMaster(TestRepository::Master::Time, time));
    FakeSensor sensor;

    Hub().RaiseSensor(Hub().BeginRemovingMeasurements, &sensor);
    Hub().RaiseSensor(Hub().EndRemovingMeasurements, &sensor);
    EXPECT_EQ(time->mLog, QStringList({ QStringLiteral("begin"), QStringLiteral("end") }));

    // Without any master the events change nothing.
    Repository().RemoveAllDataSources();
    Hub().RaiseSensor(Hub().BeginAddingMeasurements, &sensor);
    Hub().RaiseSensor(Hub().EndAddingMeasurements, &sensor);
}

TEST_F(RepositoryHardwareTest, RenamedChannelBecomesTheQualifierOfTheSensorsLiveMeasurements)
{
    FakeInterface hardwareInterface;
    hardwareInterface.mQualifiedName = QStringLiteral("Cart 7");
    FakeSensor sensor, otherSensor;
    sensor.mInterface = &hardwareInterface;
    FakeMeasurement channelled, unchannelled, other, deleted;
    Identify(channelled, &sensor);
    Identify(unchannelled, &sensor);
    Identify(deleted, &sensor);
    Identify(other, &otherSensor);
    channelled.mChannelText = QStringLiteral("CH 3");
    deleted.mChannelText = QStringLiteral("CH 4");
    other.mChannelText = QStringLiteral("CH 5");

    TestSensorMeasurementSource* channelledSource = Add(MirrorOf(channelled));
    TestSensorMeasurementSource* unchannelledSource = Add(MirrorOf(unchannelled));
    TestSensorMeasurementSource* otherSource = Add(MirrorOf(other));
    TestSensorMeasurementSource* deletedSource = Add(MirrorOf(deleted));
    deletedSource->SetDeleted(true);
    // Bound to the sensor but not (any more) to a hardware measurement.
    TestSensorMeasurementSource* unboundSource = Add(new TestSensorMeasurementSource());
    unboundSource->mSensor = &sensor;
    for (TestSensorMeasurementSource* source :
        { channelledSource, unchannelledSource, otherSource, deletedSource, unboundSource })
        source->mQualifier = QStringLiteral("old");

    // The interface offers no qualified name: the measurement without a channel keeps its qualifier.
    Hub().RaiseSensor(Hub().SensorChannelIDNameChanged, &sensor);
    EXPECT_EQ(channelledSource->mQualifier, QStringLiteral("CH 3"));
    EXPECT_EQ(unchannelledSource->mQualifier, QStringLiteral("old"));
    EXPECT_EQ(otherSource->mQualifier, QStringLiteral("old"));
    EXPECT_EQ(deletedSource->mQualifier, QStringLiteral("old"));
    EXPECT_EQ(unboundSource->mQualifier, QStringLiteral("old"));

    hardwareInterface.mHasQualifiedName = true;
    channelled.mChannelText = QStringLiteral("CH 1");
    Hub().RaiseSensor(Hub().SensorChannelIDNameChanged, &sensor);
    EXPECT_EQ(channelledSource->mQualifier, QStringLiteral("CH 1"));
    EXPECT_EQ(unchannelledSource->mQualifier, QStringLiteral("Cart 7"));
    EXPECT_EQ(otherSource->mQualifier, QStringLiteral("old"));
    EXPECT_EQ(unboundSource->mQualifier, QStringLiteral("old"));
}

// A cart on the hub with two measurements whose sources follow their
// preferred colour, red, and hold no data.
struct CartRig
{
    explicit CartRig(TestRepository& repository)
    {
        cart.mType = ZData::InterfaceType::Kinecart;
        sensor.mInterface = &cart;
        Identify(position, &sensor);
        Identify(velocity, &sensor);
        for (FakeMeasurement* measurement : { &position, &velocity }) {
            TestSensorMeasurementSource* source = MirrorOf(*measurement);
            source->SetUsePreferredColor(true);
            source->SetPreferredColor(ZColor(ZData::KinecartColorRed));
            EXPECT_TRUE(repository.Install(source));
            sources.append(source);
        }
    }

    FakeInterface cart;
    FakeSensor sensor;
    FakeMeasurement position, velocity;
    QList<TestSensorMeasurementSource*> sources;
};

TEST(RepositoryHardwareCartTest, CartMeasurementsChangeColourWithTheCartOnlyWhenAllStillShowItsOldColour)
{
    using SubType = ZData::InterfaceSubType;
    const unsigned int red = ZData::KinecartColorRed;
    const unsigned int blue = ZData::KinecartColorBlue;
    struct Case
    {
        const char* label;
        SubType::Enum from;
        SubType::Enum to;
        std::function<void(CartRig&)> arrange;
        unsigned int expectedFirst;
        unsigned int expectedSecond;
    };
    const auto asIs = [](CartRig&) {};
    const auto allBlue = [](CartRig& rig) {
        for (TestSensorMeasurementSource* source : rig.sources)
            source->SetPreferredColor(ZColor(ZData::KinecartColorBlue));
    };
    const Case cases[] = {
        { "red to blue", SubType::RedKinecart, SubType::BlueKinecart, asIs, blue, blue },
        { "blue to red", SubType::BlueKinecart, SubType::RedKinecart, allBlue, red, red },
        { "red to none", SubType::RedKinecart, SubType::NoSubType, asIs, red, red },
        { "from none", SubType::NoSubType, SubType::BlueKinecart, asIs, red, red },
        { "red to red", SubType::RedKinecart, SubType::RedKinecart, asIs, red, red },
        { "red cart whose measurements are blue", SubType::RedKinecart, SubType::BlueKinecart, allBlue, blue,
            blue },
        { "one holds data", SubType::RedKinecart, SubType::BlueKinecart,
            [](CartRig& rig) { rig.sources[1]->mHasData = true; }, red, red },
        { "one ignores its preferred colour", SubType::RedKinecart, SubType::BlueKinecart,
            [](CartRig& rig) { rig.sources[1]->SetUsePreferredColor(false); }, red, red },
        { "colours differ", SubType::RedKinecart, SubType::BlueKinecart,
            [](CartRig& rig) { rig.sources[1]->SetPreferredColor(ZColor(0xFF00FF00u)); }, red, 0xFF00FF00u },
        { "another interface type", SubType::RedKinecart, SubType::BlueKinecart,
            [](CartRig& rig) { rig.cart.mType = ZData::InterfaceType::Enum(1028); }, red, red },
        // Deleted sources are not asked.
        { "deleted one holds data", SubType::RedKinecart, SubType::BlueKinecart,
            [](CartRig& rig) {
                rig.sources[1]->mHasData = true;
                rig.sources[1]->SetDeleted(true);
            },
            blue, red },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RepositoryTestScope scope;
        scope.Repository().Startup();
        CartRig rig(scope.Repository());
        // A measurement on another interface changes nothing and stops nothing.
        FakeInterface otherInterface;
        FakeSensor otherSensor;
        otherSensor.mInterface = &otherInterface;
        FakeMeasurement otherMeasurement;
        Identify(otherMeasurement, &otherSensor);
        TestSensorMeasurementSource* otherSource = MirrorOf(otherMeasurement);
        otherSource->mHasData = true;
        otherSource->SetPreferredColor(ZColor(ZData::KinecartColorRed));
        ASSERT_TRUE(scope.Repository().Install(otherSource));
        c.arrange(rig);

        Drovek::InterfaceSubtypeChangedEventArgs args(&rig.cart, c.from, c.to);
        scope.Hub().InterfaceSubtypeChanged.Fire(scope.Hub(), args);

        EXPECT_EQ(rig.sources[0]->GetPreferredColor().GetARGB(), c.expectedFirst);
        EXPECT_EQ(rig.sources[1]->GetPreferredColor().GetARGB(), c.expectedSecond);
        EXPECT_EQ(otherSource->GetPreferredColor().GetARGB(), red);
    }
}

TEST(RepositoryHardwareCartTest, CartWithoutSourcesChangesNothing)
{
    RepositoryTestScope scope;
    scope.Repository().Startup();
    FakeInterface cart;
    cart.mType = ZData::InterfaceType::Kinecart;
    TestSensorMeasurementSource* unrelated = new TestSensorMeasurementSource();
    unrelated->SetUsePreferredColor(true);
    unrelated->SetPreferredColor(ZColor(ZData::KinecartColorRed));
    ASSERT_TRUE(scope.Repository().Install(unrelated));

    Drovek::InterfaceSubtypeChangedEventArgs args(
        &cart, ZData::InterfaceSubType::RedKinecart, ZData::InterfaceSubType::BlueKinecart);
    scope.Hub().InterfaceSubtypeChanged.Fire(scope.Hub(), args);
    EXPECT_EQ(unrelated->GetPreferredColor().GetARGB(), ZData::KinecartColorRed);

    Drovek::InterfaceSubtypeChangedEventArgs noInterface(
        nullptr, ZData::InterfaceSubType::RedKinecart, ZData::InterfaceSubType::BlueKinecart);
    scope.Hub().InterfaceSubtypeChanged.Fire(scope.Hub(), noInterface);
    EXPECT_EQ(unrelated->GetPreferredColor().GetARGB(), ZData::KinecartColorRed);
}

} // namespace RepositoryHardwareTestNs
