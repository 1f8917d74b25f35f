#include "hub/HubTestScope.h"
#include "support/ZEventSpy.h"

#include "interface/hub/DrovekLifecycle.h"
#include "interface/hub/TalvoHardware.h"

#include <gtest/gtest.h>

namespace TalvoHardwareTestNs {

ZData::InterfaceType::Enum Type(int type)
{
    return ZData::InterfaceType::Enum(type);
}

const auto kNoSubType = ZData::InterfaceSubType::NoSubType;

QStringList gLogLines;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLogLines.append(message);
}

} // namespace TalvoHardwareTestNs

using TalvoHardwareTestNs::kNoSubType;
using TalvoHardwareTestNs::Type;

TEST(TalvoHardwareLifecycle, HubExistsFromStartToStop)
{
    ASSERT_EQ(Drovek::Hardware(), nullptr);
    EXPECT_FALSE(Drovek::IsDrovekSubsystemRunning());
    {
        HubTestScope scope;
        Drovek::IDrovek* hub = Drovek::Hardware();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub, &scope.Hub());
        EXPECT_TRUE(Drovek::IsDrovekSubsystemRunning());
        Drovek::StartDrovek(true); // a second start builds no second hub
        EXPECT_EQ(Drovek::Hardware(), hub);
        EXPECT_FALSE(hub->IsSampling());
        EXPECT_FALSE(hub->IsDrovekPolling());
    }
    EXPECT_EQ(Drovek::Hardware(), nullptr);
    EXPECT_EQ(TalvoHardware::Instance(), nullptr);
    EXPECT_FALSE(Drovek::IsDrovekSubsystemRunning());
    Drovek::StopDrovek(); // stopping a missing hub does nothing
}

TEST(TalvoHardwareLifecycle, ShutdownRemovesUnconnectedSensorsAndKeepsWirelessDriversAlone)
{
    QStringList removed;
    bool wiredGone = false;
    {
        HubTestScope scope;
        TalvoHardware& hub = scope.Hub();
        for (const char* name : { "first", "second" }) {
            auto* sensor = new FakeSensor;
            sensor->mName = name;
            hub.AddUnconnectedSensor(sensor);
        }
        hub.AddUnconnectedSensor(hub.GetUnconnectedSensors().first()); // never twice
        EXPECT_EQ(hub.GetUnconnectedSensors().size(), 2);
        LvTest::ZEventJournal<QString> journal;
        journal.Watch(hub.SensorRemoved,
            [](Drovek::IDrovek&, Drovek::SensorEventArgs& args) { return args.mSensor->GetName(); });
        scope.AddScripted(3, "wired")->mDestroyed = &wiredGone;
        scope.AddScripted(1100, "wireless");
        scope.TakeJournal();
        Drovek::StopDrovek();
        removed = journal.Entries();
        // Both interfaces were stopped; only the wired one lost its drivers.
        EXPECT_EQ(scope.TakeJournal(),
            QStringList({ "wired StopSampling", "wireless StopSampling", "wired SetUsbDriver" }));
    }
    EXPECT_EQ(removed, QStringList({ "first", "second" }));
    EXPECT_TRUE(wiredGone);
}

TEST(TalvoHardwareOperations, SimpleAccessorsAnswerWhatWasSet)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    Drovek::IDrovek& drovek = hub;

    EXPECT_FALSE(drovek.GetAlwaysFalse());
    const ExperimentUID measurement(QUuid::createUuid());
    EXPECT_TRUE(drovek.SetRecordOnceMeasurement(measurement));
    EXPECT_EQ(drovek.GetRecordOnceMeasurement(), measurement);
    EXPECT_TRUE(drovek.ClearRecordOnceMeasurement());
    EXPECT_TRUE(drovek.GetRecordOnceMeasurement().isNull());

    drovek.SetConnectedViaUSBString("Connected via USB");
    drovek.SetDisconnectedString("Disconnected");
    drovek.SetPortivaFormatString("%1 (%2)");
    EXPECT_EQ(drovek.GetConnectedViaUSBString(), "Connected via USB");
    EXPECT_EQ(drovek.GetDisconnectedString(), "Disconnected");
    EXPECT_EQ(drovek.GetPortivaFormatString(), "%1 (%2)");

    IDerivativeSettings& settings = drovek.GetDerivativeSettings();
    EXPECT_EQ(settings.GetAlgorithm(), 0);
    EXPECT_EQ(settings.GetSpan(), 5);
    EXPECT_FALSE(settings.GetIsAdaptive());
    ZDerivativeSettings wanted;
    wanted.SetAlgorithm(2);
    wanted.SetSpan(9);
    wanted.SetIsAdaptive(true);
    drovek.SetDerivativeSettings(wanted);
    EXPECT_EQ(&drovek.GetDerivativeSettings(), &settings); // same object, new values
    EXPECT_EQ(settings.GetAlgorithm(), 2);
    EXPECT_EQ(settings.GetSpan(), 9);
    EXPECT_TRUE(settings.GetIsAdaptive());

    EXPECT_EQ(drovek.GetVideoServices(), nullptr);
    auto* services = reinterpret_cast<TalvoVideo::IVideoServices*>(&wanted);
    drovek.SetVideoServices(services);
    EXPECT_EQ(drovek.GetVideoServices(), services);
    drovek.SetVideoServices(nullptr);

    ExperimentUID device(QUuid::createUuid());
    drovek.SetTempAVDeviceID(device);
    EXPECT_EQ(drovek.GetTempAVDeviceID(), device);

    EXPECT_NE(drovek.GetTriggerState(), nullptr);
    EXPECT_EQ(drovek.GetTriggerState(), drovek.GetTriggerState());
    drovek.SetNewDataSuppressed(true);
    EXPECT_TRUE(hub.IsNewDataSuppressed());
    EXPECT_EQ(drovek.GetSensor(33002), nullptr); // no expansion-port sensor made yet
    EXPECT_FALSE(drovek.HasKestromDigitalInterface());
}

TEST(TalvoHardwareOperations, QueriesFollowTheListsInOrder)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ScriptedInterface* first = scope.AddScripted(3, "first");
    ScriptedInterface* second = scope.AddScripted(5, "second");
    first->mPortName = "port A";
    second->mPortName = "port B";
    FakeSensor onFirst;
    onFirst.mSensorID = 40;
    onFirst.mEUID = ExperimentUID(QUuid::createUuid());
    first->mSensors = { &onFirst };
    auto* loose = new FakeSensor;
    loose->mSensorID = 40;
    hub.AddUnconnectedSensor(loose);

    EXPECT_EQ(hub.GetInterfaces(), Drovek::InterfaceCollection({ first, second }));
    EXPECT_EQ(hub.GetSensors(), Drovek::SensorCollection({ loose, &onFirst }));
    EXPECT_EQ(hub.GetConnectedSensors(), Drovek::SensorCollection({ &onFirst }));
    EXPECT_EQ(hub.GetSensor(40), loose); // unconnected sensors come first
    EXPECT_EQ(hub.GetSensor(onFirst.GetEUID()), &onFirst);
    EXPECT_EQ(hub.GetInterface(second->GetEUID()), second);
    EXPECT_EQ(hub.GetInterface(ExperimentUID(QUuid::createUuid())), nullptr);
    EXPECT_EQ(hub.GetInterfaceViaName("port B"), second);
    EXPECT_EQ(hub.GetInterfaceViaName("second"), nullptr); // port names only
    first->mSensors.clear();
}

TEST(TalvoHardwareFactory, RejectsInterfacesThatClashWithTheCurrentFamily)
{
    struct Case
    {
        int type;
        int current;
        bool skipRejection;
        bool autoDetecting;
        bool created;
    };
    const Case cases[] = {
        { 9, 3, false, false, false }, // TS7 under the Kestrom family
        { 9, 10, false, false, false }, // TS7 under a TS5
        { 9, 3, true, false, true },
        { 9, 3, false, true, true },
        { 9, 0, false, false, true },
        { 10, 9, false, false, false }, // TS5 under a TS7
        { 10, 5, false, false, false },
        { 13, 9, false, false, false }, // any other kind under the older series
        { 3, 10, false, false, false },
        { 3, 5, false, false, true },
        { 1100, 3, false, false, true },
    };
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    TalvoHardwareTestNs::gLogLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&TalvoHardwareTestNs::CaptureLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 current %2").arg(c.type).arg(c.current).toStdString());
        hub.SetCurrentInterfaceType(Type(c.current));
        hub.SetAutoDetecting(c.autoDetecting);
        const int liveBefore = ScriptedInterface::sLive;
        TalvoInterface* created = hub.CreateInterface(Type(c.type), kNoSubType, c.skipRejection);
        if (created == nullptr) {
            EXPECT_FALSE(c.created);
            EXPECT_EQ(ScriptedInterface::sLive, liveBefore); // the rejected object is gone
            continue;
        }
        EXPECT_TRUE(c.created);
        EXPECT_EQ(created->GetInterfaceType(), c.type);
        delete created;
    }
    qInstallMessageHandler(previous);
    hub.SetAutoDetecting(false);
    EXPECT_TRUE(TalvoHardwareTestNs::gLogLines.contains(
        "Reject interface - current hardware type: 3 interface being deleted: 2")); // a TS7
    EXPECT_TRUE(TalvoHardwareTestNs::gLogLines.contains(
        "Reject interface - current hardware type: 9 interface being deleted: 3")); // an Ostrel
}

TEST(TalvoHardwareFactory, CreatesByTypeRangeAndSetsKindMarkers)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    EXPECT_EQ(hub.CreateInterface(Type(1500), kNoSubType, true), nullptr);
    EXPECT_EQ(hub.CreateInterface(Type(2), kNoSubType, true), nullptr);
    EXPECT_EQ(hub.CreateInterface(Type(19), kNoSubType, true), nullptr);
    EXPECT_TRUE(scope.Made().isEmpty());

    struct Case
    {
        int type;
        bool fileManager;
        bool choosable;
        bool flashLED;
    };
    const Case cases[] = { { 6, true, false, false }, { 9, false, true, false }, { 13, false, true, false },
        { 22, false, true, false }, { 1051, false, true, false }, { 1073, false, true, false },
        { 3, false, false, true }, { 4, false, false, true }, { 1100, false, false, false },
        { 5, false, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<TalvoInterface> created(hub.CreateInterface(Type(c.type), kNoSubType, true));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->HasFileManager(), c.fileManager);
        EXPECT_EQ(created->IsChoosableInterface(), c.choosable);
        EXPECT_EQ(created->CanFlashPortLED(), c.flashLED);
    }
    EXPECT_TRUE(hub.GetInterfaces().isEmpty()); // the factory lists nothing
}

TEST(TalvoHardwareFactory, ComputerInterfaceNeedsVideoServices)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    EXPECT_EQ(hub.CreateInterface(Type(14), kNoSubType, true), nullptr);
    EXPECT_EQ(hub.InitAVInterface(), nullptr);
    EXPECT_TRUE(hub.GetInterfaces().isEmpty());

    int services = 0;
    hub.SetVideoServices(reinterpret_cast<TalvoVideo::IVideoServices*>(&services));
    TalvoInterface* computer = hub.InitAVInterface();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(hub.InitAVInterface(), computer); // once
    EXPECT_EQ(hub.FindComputerInterface(), computer);
    EXPECT_EQ(hub.GetInterfaces(), Drovek::InterfaceCollection({ computer }));
}

TEST(TalvoHardwareFactory, AddingByTypeSetsTheCurrentTypeAndRaisesInterfaceAdded)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::ZEventSpy added(hub.InterfaceAdded, [](Drovek::IDrovek&, Drovek::InterfaceEventArgs& args) {
        return args.mInterface->GetInterfaceType();
    });
    hub.AddInterface(Type(13), kNoSubType);
    EXPECT_EQ(hub.GetCurrentInterfaceType(), 13);
    hub.AddInterface(Type(11), kNoSubType); // the function generator never becomes current
    EXPECT_EQ(hub.GetCurrentInterfaceType(), 13);
    EXPECT_TRUE(hub.IsKestromSelected());
    EXPECT_EQ(added.Records(), QList<ZData::InterfaceType::Enum>({ Type(13), Type(11) }));

    // The digital adapters' interface is reached only through its own access.
    EXPECT_FALSE(hub.AddInterface(hub.GetKestromDigitalInterface(false)));
    EXPECT_TRUE(hub.HasKestromDigitalInterface());
    EXPECT_EQ(hub.GetInterfaces().size(), 2);
    hub.GetKestromDigitalInterface(true);
    EXPECT_EQ(hub.GetInterfaces().size(), 3);
}

TEST(TalvoHardwareFactory, DeviceFindsItsInterfaceByPortNameOrAFreeOne)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ScriptedInterface* busy = scope.AddScripted(1100, "busy");
    busy->mPortName = "101-202";
    EXPECT_EQ(hub.AddInterfaceIfNotExists(Type(1100), kNoSubType, "101-202", false, false), busy);
    Drovek::IInterface* other = hub.AddInterfaceIfNotExists(Type(1100), kNoSubType, "303-404", false, false);
    EXPECT_NE(other, busy);
    EXPECT_EQ(hub.GetInterfaces().size(), 2);
    static_cast<ScriptedInterface*>(other)->mConnected = false;
    EXPECT_EQ(hub.AddInterfaceIfNotExists(Type(1100), kNoSubType, "505-606", false, false), other);
}
