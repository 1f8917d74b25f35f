#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ConditionTesterAdapter.h"
#include "datarepository/adapters/SoftTriggerAdapter.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"
#include "datarepository/bundles/ZFrameControl.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "doubles/TestCondition.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace ZDataBundleInterfaceTestNs {

using Error = ZData::DataError;

// One event the interface delivered: the name it was subscribed under, the
// sender, the argument object and whether the bundle was connecting then.
struct Delivery
{
    QString name;
    const ZData::IDataBundle* sender;
    const void* args;
    bool whileConnecting;
};

// Records every delivery of the events it is subscribed to: the event's
// name, the sender, the argument's address and whether the bundle was
// connecting an input at the time.
class EventRecorder : public LvTest::ZEventJournal<Delivery>
{
public:
    using Delivery = ZDataBundleInterfaceTestNs::Delivery;

    template<class Args> void Subscribe(ZEvent<ZData::IDataBundle&, Args&>& event, const QString& name)
    {
        Watch(event, [this, name](ZData::IDataBundle& sender, Args& args) {
            const bool connecting = mConnecting && mConnecting();
            return Delivery { name, &sender, &args, connecting };
        });
    }

    // Every event of the interface except the two histogram ones.
    void SubscribeAll(ZData::IDataBundle& face)
    {
        Subscribe(face.DataBundleDeletedEvent, "deleted");
        Subscribe(face.InputDataSourceDeletedEvent, "sourceDeleted");
        Subscribe(face.InputDataSourceChangingEvent, "sourceChanging");
        Subscribe(face.InputDataSourceChangedEvent, "sourceChanged");
        Subscribe(face.InputDataSourceReplacedEvent, "sourceReplaced");
        Subscribe(face.InputDataSetChangedEvent, "setChanged");
        Subscribe(face.BaseUnitChangedEvent, "baseUnit");
        Subscribe(face.DefaultUnitChangedEvent, "defaultUnit");
        Subscribe(face.BundleDataChangedEvent, "data");
        Subscribe(face.AlignmentProgressChangedEvent, "progress");
        Subscribe(face.StatisticsChangedEvent, "statistics");
        Subscribe(face.ErrorOptionsChangedEvent, "errorOptions");
        Subscribe(face.InputConnectedToDataSourceEvent, "connectedSource");
        Subscribe(face.InputDisconnectedFromDataSourceEvent, "disconnectedSource");
        Subscribe(face.InputConnectedToDataSetEvent, "connectedSet");
        Subscribe(face.InputDisconnectedFromDataSetEvent, "disconnectedSet");
        Subscribe(face.InputTrackedNewDataSetEvent, "trackedNewSet");
        Subscribe(face.InputDataSetDeletedEvent, "setDeleted");
        Subscribe(face.InputDataSetRecoveredEvent, "setRecovered");
        Subscribe(face.InputDataSourceRecoveredEvent, "sourceRecovered");
        Subscribe(face.InputNumberFormatterChangedEvent, "formatter");
        Subscribe(face.InputAdapterChangedEvent, "adapter");
        Subscribe(face.SelectionAddedEvent, "selectionAdded");
        Subscribe(face.SelectionUpdatedEvent, "selectionUpdated");
        Subscribe(face.SelectionActivatedEvent, "selectionActivated");
        Subscribe(face.SelectionDeactivatedEvent, "selectionDeactivated");
        Subscribe(face.SelectionDeletedEvent, "selectionDeleted");
        Subscribe(face.InterpolationCompletedEvent, "interpolation");
    }

    std::function<bool()> mConnecting;
};

// The test kind with the connecting flag in the test's hands.
class GateBundle : public TestDataBundle
{
public:
    using TestDataBundle::RaiseDataBundleDeletedEvent;
    using TestDataBundle::TestDataBundle;
    using ZDataBundle::SetConnecting;
};

// The smallest kind: everything from the forwarder, including destruction.
class PlainKind : public ZDataBundleInterfaceForwarder<>
{
public:
    explicit PlainKind(ZData::IDataBundleOwner* owner = nullptr, bool raiseDeleted = true)
        : ZDataBundleInterfaceForwarder<>(owner)
    {
        mRaiseDeletedEvent = raiseDeleted;
    }
    unsigned int GetBundleType() const override { return ZData::BundleType::NInput; }
    ExperimentUID GetErrorInputDataSet(int, ZData::ErrorUncertaintyValue::Enum, const ZDataToken&) override
    {
        return ZData::NullSetID;
    }
    void NotifyBufferedDataRolledBack(ZDataInput&, int) override { }
};

class ZDataBundleInterfaceTest : public ::testing::Test
{
protected:
    BundleMeasurement* AddMeasurement()
    {
        auto* measurement = new BundleMeasurement();
        mScope.Repository().Install(measurement);
        measurement->AddRunSet(1, 4, 0, mRun);
        return measurement;
    }
    static ZData::IDataSource* Face(BundleMeasurement* m) { return static_cast<ZData::IDataMeasurement*>(m); }

    RepositoryTestScope mScope;
    const ExperimentUID mRun { QUuid::createUuid() };
};

// ---- Raise hooks: gate, then subscribers, then the event ----------------------------------

struct HookCase
{
    const char* name;
    bool gated;
    // Subscribes the recorder to the hook's event.
    std::function<void(ZData::IDataBundle&, EventRecorder&)> subscribe;
    // Calls the hook with an argument object of its own; true when the
    // recorder's last delivery carried exactly that object.
    std::function<bool(GateBundle&, EventRecorder&)> raise;
};

template<class Args> bool DeliveredWith(EventRecorder& recorder, const Args& args, int before)
{
    return recorder.Count() == before + 1 && recorder.Last().args == &args;
}

QVector<HookCase> HookCases()
{
    using namespace ZData;
    const ExperimentUID set(QUuid::createUuid());
    auto sub = [](auto member) {
        return
            [member](IDataBundle& face, EventRecorder& r) { r.Subscribe(face.*member, QStringLiteral("e")); };
    };
    return {
        { "data", true, sub(&IDataBundle::BundleDataChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZBundleDataChangedEventArgs a(0, 1, 1, DataValueChangeAction::Appended,
                    BundleDataChangeAction::UserRequested, DataValueChangeAction::Appended, false);
                b.RaiseBundleDataChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "progress", false, sub(&IDataBundle::AlignmentProgressChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZProgressEventArgs a(0, 5);
                b.RaiseAlignmentProgressChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "baseUnit", true, sub(&IDataBundle::BaseUnitChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputUnitChangedEventArgs a(0, UnitType::Meters, UnitType::Centimeters);
                b.RaiseBaseUnitChangedEvent(*b.GetInput(0), a);
                return DeliveredWith(r, a, n);
            } },
        { "defaultUnit", true, sub(&IDataBundle::DefaultUnitChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputUnitChangedEventArgs a(0, UnitType::Meters, UnitType::Centimeters);
                b.RaiseDefaultUnitChangedEvent(*b.GetInput(0), a);
                return DeliveredWith(r, a, n);
            } },
        { "trackedNewSet", false, sub(&IDataBundle::InputTrackedNewDataSetEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetChangedEventArgs a(0, set, nullptr, nullptr);
                b.RaiseInputTrackedNewDataSetEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "setDeleted", false, sub(&IDataBundle::InputDataSetDeletedEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetDeletedEventArgs a(0, set, nullptr, true);
                b.RaiseInputDataSetDeletedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "setRecovered", false, sub(&IDataBundle::InputDataSetRecoveredEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetChangedEventArgs a(0, set, nullptr, nullptr);
                b.RaiseInputDataSetRecoveredEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "connectedSource", false, sub(&IDataBundle::InputConnectedToDataSourceEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceChangedEventArgs a(0, nullptr, nullptr);
                b.RaiseInputConnectedToDataSourceEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "disconnectedSource", false, sub(&IDataBundle::InputDisconnectedFromDataSourceEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceChangedEventArgs a(0, nullptr, nullptr);
                b.RaiseInputDisconnectedFromDataSourceEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "connectedSet", false, sub(&IDataBundle::InputConnectedToDataSetEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetChangedEventArgs a(0, set, nullptr, nullptr);
                b.RaiseInputConnectedToDataSetEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "disconnectedSet", false, sub(&IDataBundle::InputDisconnectedFromDataSetEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetChangedEventArgs a(0, set, nullptr, nullptr);
                b.RaiseInputDisconnectedFromDataSetEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "sourceDeleted", false, sub(&IDataBundle::InputDataSourceDeletedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceDeletedEventArgs a(0, nullptr, true);
                b.RaiseInputDataSourceDeletedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "sourceRecovered", false, sub(&IDataBundle::InputDataSourceRecoveredEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceChangedEventArgs a(0, nullptr, nullptr);
                b.RaiseInputDataSourceRecoveredEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "sourceChanging", false, sub(&IDataBundle::InputDataSourceChangingEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceTypeChangingEventArgs a(0, nullptr, nullptr, set, set);
                b.RaiseInputDataSourceChangingEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "sourceChanged", false, sub(&IDataBundle::InputDataSourceChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceChangedEventArgs a(0, nullptr, nullptr);
                b.RaiseInputDataSourceChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "sourceReplaced", false, sub(&IDataBundle::InputDataSourceReplacedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSourceReplacedEventArgs a(0, nullptr, nullptr, true);
                b.RaiseInputDataSourceReplacedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "setChanged", false, sub(&IDataBundle::InputDataSetChangedEvent),
            [set](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputDataSetChangedEventArgs a(0, set, nullptr, nullptr);
                b.RaiseInputDataSetChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "statistics", true, sub(&IDataBundle::StatisticsChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZDataStatsEventArgs a(ZStatisticsInfo(), false);
                b.RaiseStatisticsChanged(a);
                return DeliveredWith(r, a, n);
            } },
        { "formatter", true, sub(&IDataBundle::InputNumberFormatterChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputNumberFormatterChangedEventArgs a(0, ZNumberFormatter(), ZNumberFormatter(), true);
                b.RaiseInputNumberFormatterChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "adapter", true, sub(&IDataBundle::InputAdapterChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInputAdapterChangedEventArgs a(0, DataAdapterType::Offset, ZAdapterToken(), ZAdapterToken());
                b.RaiseInputAdapterChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "errorOptions", false, sub(&IDataBundle::ErrorOptionsChangedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZErrorOptionsChangedEventArgs a(0, true, false, ErrorUncertaintyValue::Maximum, 0.0, 0);
                b.RaiseErrorOptionsChangedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "selectionAdded", false, sub(&IDataBundle::SelectionAddedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZSelectionEventArgs a { ZSelection(), ZSelection() };
                b.RaiseSelectionAddedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "selectionUpdated", false, sub(&IDataBundle::SelectionUpdatedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZSelectionUpdatedEventArgs a { ZSelection(), ZSelection(), ZSelectionResult() };
                b.RaiseSelectionUpdatedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "selectionActivated", false, sub(&IDataBundle::SelectionActivatedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZSelectionEventArgs a { ZSelection(), ZSelection() };
                b.RaiseSelectionActivatedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "selectionDeactivated", false, sub(&IDataBundle::SelectionDeactivatedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZSelectionEventArgs a { ZSelection(), ZSelection() };
                b.RaiseSelectionDeactivatedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "selectionDeleted", false, sub(&IDataBundle::SelectionDeletedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZSelectionEventArgs a { ZSelection(), ZSelection() };
                b.RaiseSelectionDeletedEvent(a);
                return DeliveredWith(r, a, n);
            } },
        { "interpolation", false, sub(&IDataBundle::InterpolationCompletedEvent),
            [](GateBundle& b, EventRecorder& r) {
                const int n = r.Count();
                ZInterpolatedValuesResultArgs a;
                b.RaiseInterpolationCompletedEvent(a);
                return DeliveredWith(r, a, n);
            } },
    };
}

TEST_F(ZDataBundleInterfaceTest, EachHookChecksTheGateThenItsSubscribersThenRaisesWithTheInterfaceAsSender)
{
    for (const HookCase& c : HookCases()) {
        SCOPED_TRACE(c.name);
        GateBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(ZDataToken()), 0);
        ZData::IDataBundle& face = bundle;
        EventRecorder recorder;

        // Nobody listens: nothing is delivered, and subscribing later replays nothing.
        EXPECT_FALSE(c.raise(bundle, recorder));
        c.subscribe(face, recorder);
        EXPECT_TRUE(recorder.IsEmpty());

        EXPECT_TRUE(c.raise(bundle, recorder));
        EXPECT_EQ(recorder.Last().sender, &face);

        // While an input is being connected only the gated events are dropped.
        bundle.SetConnecting(true);
        EXPECT_EQ(c.raise(bundle, recorder), !c.gated);
        bundle.SetConnecting(false);
        EXPECT_EQ(recorder.Count(), c.gated ? 1 : 2);
    }
}

TEST_F(ZDataBundleInterfaceTest, ConnectingAnInputDeliversItsConnectionEventsButNoGatedOne)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->SetUnits(ZData::UnitType::Meters, ZData::UnitType::Centimeters);
    TestDataBundle bundle;
    EventRecorder recorder;
    recorder.SubscribeAll(bundle);
    recorder.mConnecting = [&] { return bundle.IsConnecting(); };

    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);

    const QStringList gated { "baseUnit", "defaultUnit", "data", "statistics", "formatter", "adapter" };
    bool sawSource = false;
    bool sawSet = false;
    for (const EventRecorder::Delivery& d : recorder) {
        SCOPED_TRACE(d.name.toStdString());
        EXPECT_FALSE(gated.contains(d.name) && d.whileConnecting);
        EXPECT_EQ(d.sender, static_cast<ZData::IDataBundle*>(&bundle));
        sawSource = sawSource || d.name == QLatin1String("connectedSource");
        sawSet = sawSet || d.name == QLatin1String("connectedSet");
    }
    EXPECT_TRUE(sawSource);
    EXPECT_TRUE(sawSet);
    EXPECT_FALSE(bundle.IsConnecting());
}

// ---- Destruction ---------------------------------------------------------------------------

TEST_F(ZDataBundleInterfaceTest, DestroyingAKindRaisesTheDeletedEventExactlyOnceWithItsOwnInterface)
{
    struct Case
    {
        const char* name;
        std::function<ZDataBundle*()> make;
        int expected;
    };
    const Case cases[] = {
        // Runs the destruction stages itself; the forwarder's then do nothing.
        { "test kind", [] { return new TestDataBundle(); }, 1 },
        // Leaves every stage to the forwarder.
        { "plain kind", [] { return new PlainKind(); }, 1 },
        // A kind that never raises it (as the histogram bundle).
        { "silent kind", [] { return new PlainKind(nullptr, false); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleMeasurement* sensor = AddMeasurement();
        ZDataBundle* bundle = c.make();
        ZData::IDataBundle* face = bundle->GetIDataBundleInterface();
        ASSERT_EQ(face->AddDataInput(sensor->Token()), 0);
        EventRecorder recorder;
        recorder.Subscribe(face->DataBundleDeletedEvent, "deleted");
        const ZData::IDataBundle* argument = nullptr;
        int argumentChecks = 0;
        struct ArgumentCheck : ZEventHandlerHost
        {
            const ZData::IDataBundle** argument;
            int* count;
            void On(ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs& args)
            {
                *argument = args.mBundle;
                ++*count;
            }
        } check;
        check.argument = &argument;
        check.count = &argumentChecks;
        face->DataBundleDeletedEvent.AddDelegate(ZTwoArgDelegate<ArgumentCheck, ArgumentCheck,
            ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs&>(&check, &ArgumentCheck::On));

        delete bundle;

        EXPECT_EQ(recorder.Count(), c.expected);
        EXPECT_EQ(argumentChecks, c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(recorder.First().sender, face);
            EXPECT_EQ(argument, face);
        }
    }
}

TEST_F(ZDataBundleInterfaceTest, TheDeletedEventIsRaisedOnceEvenWhenAKindAsksAgain)
{
    auto bundle = std::make_unique<GateBundle>();
    EventRecorder recorder;
    recorder.Subscribe(bundle->DataBundleDeletedEvent, "deleted");
    bundle->RaiseDataBundleDeletedEvent();
    bundle->RaiseDataBundleDeletedEvent();
    bundle.reset();
    EXPECT_EQ(recorder.Count(), 1);
}

// ---- Creation, release and source replacement -------------------------------------------------

class ZDataBundleLifecycleThroughRepositoryTest : public ZDataBundleInterfaceTest
{
protected:
    void SetUp() override
    {
        TestDataBundleFactoryLog().clear();
        ZDataRepository::RegisterDataBundleKind(ZData::BundleType::NInput, &MakeTestDataBundle);
        mScope.Repository().Startup();
    }
    void TearDown() override { ZDataRepository::RegisterDataBundleKind(ZData::BundleType::NInput, nullptr); }

    TestBundleOwner mOwner;
};

TEST_F(ZDataBundleLifecycleThroughRepositoryTest, AnInputFollowsAReplacedSourceOnlyWhileItsOwnerAllows)
{
    struct Case
    {
        const char* name;
        bool allow;
        bool release;
        bool follows;
        int questions;
    };
    const Case cases[] = {
        // Asked by the repository and by the direct call.
        { "owner allows", true, false, true, 2 },
        { "owner refuses", false, false, false, 2 },
        // Released: the owner is null and never asked again.
        { "released", true, true, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleMeasurement* old = AddMeasurement();
        BundleMeasurement* replacement = AddMeasurement();
        mOwner.mAllowReplacement = c.allow;
        mOwner.mReplacementQuestions = 0;
        ZData::IDataBundle* face = mScope.Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->AddDataInput(old->Token()), 0);
        EventRecorder recorder;
        recorder.Subscribe(face->InputDataSourceReplacedEvent, "replaced");
        auto* bundle = dynamic_cast<ZDataBundle*>(face);
        if (c.release)
            mScope.Repository().ReleaseBundleInterface(face);

        mScope.Repository().ReplaceDataSource(
            old->GetDataSourceEUID(), replacement->GetDataSourceEUID(), false);
        // Asked directly too: a released bundle keeps its input all the same.
        bundle->ReplaceDataSource(old->GetDataSourceEUID(), replacement->GetDataSourceEUID(), false);

        EXPECT_EQ(face->GetDataSourceAccess(0), c.follows ? Face(replacement) : Face(old));
        EXPECT_EQ(recorder.Count(), c.follows ? 1 : 0);
        EXPECT_EQ(mOwner.mReplacementQuestions, c.questions);
        if (!c.release)
            mScope.Repository().ReleaseBundleInterface(face);
    }
    ASSERT_TRUE(LvTest::SpinUntil(
        [] { return TestDataBundleFactoryLog().count(QStringLiteral("stage:done")) == 3; }));
}

TEST_F(ZDataBundleLifecycleThroughRepositoryTest,
    AReleasedBundleRaisesItsDeletedEventOnceWhenTheRepositoryDeletesIt)
{
    ZData::IDataBundle* face = mScope.Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ASSERT_NE(face, nullptr);
    EventRecorder recorder;
    recorder.Subscribe(face->DataBundleDeletedEvent, "deleted");
    mScope.Repository().ReleaseBundleInterface(face);
    mScope.Repository().ReleaseBundleInterface(face);
    EXPECT_TRUE(recorder.IsEmpty());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !recorder.IsEmpty(); }));
    EXPECT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.First().sender, face);
}

TEST_F(ZDataBundleLifecycleThroughRepositoryTest, AFrameControlLinksABundleThroughItsInterface)
{
    ZData::IDataBundle* face = mScope.Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ASSERT_NE(face, nullptr);
    IBundleDetail* detail = mScope.Repository().GetIBundleDetailInterface(face);
    TestDataBundle foreign;
    {
        ZFrameControl control;
        control.SetFrameMode(ZData::FrameMode::CompleteFrame);
        control.AddLinkedBundle(static_cast<ZData::IDataBundle*>(nullptr));
        // Not held by the repository: ignored.
        control.AddLinkedBundle(static_cast<ZData::IDataBundle*>(&foreign));
        EXPECT_FALSE(control.IsLinked(&foreign));
        EXPECT_EQ(foreign.GetFrameMode(), ZData::FrameMode::Off);

        control.AddLinkedBundle(face);
        EXPECT_TRUE(control.IsLinked(detail));
        EXPECT_EQ(face->GetFrameMode(), ZData::FrameMode::CompleteFrame);
        QList<ZData::IDataBundle*> linked;
        control.GetLinkedBundleList(linked);
        EXPECT_EQ(linked, QList<ZData::IDataBundle*>({ face }));
    }
    // The control let it go when it went.
    EXPECT_EQ(face->GetFrameMode(), ZData::FrameMode::Off);
    mScope.Repository().ReleaseBundleInterface(face);
}

// ---- Conditions tested through a bundle ------------------------------------------------------

QVector<ZDataValue> Numbers(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

TEST_F(ZDataBundleLifecycleThroughRepositoryTest, AConditionTestsNewDataThroughItsPrivateBundle)
{
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    ZDataSet* run = sensor->AddTimedRunSet(1, Numbers({ 0, 1 }), Numbers({ 1, 2 }), mRun);
    TestCondition condition(TestCondition::Kind::AtOrAbove, 5.0);

    // The condition's own one-input bundle, with the tester in input 0.
    ZData::IDataBundle* face = mScope.Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->AddDataInput(sensor->Token(mRun)), 0);
    ASSERT_TRUE(face->AddAdapter(0, new ConditionTesterAdapter(condition)));

    run->AppendDataValue(ZDataValue(2.0), ZDataValue(4.0));
    EXPECT_TRUE(condition.triggerTimes.isEmpty());
    run->AppendDataValue(ZDataValue(3.0), ZDataValue(6.0));
    run->AppendDataValue(ZDataValue(4.0), ZDataValue(3.0));

    EXPECT_EQ(condition.tested, (QVector<double> { 4.0, 6.0, 3.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 3.0 }));
    // What the bundle reads is the data, untouched by the tester.
    ZDataValue value;
    ASSERT_EQ(face->GetDataFromInput(0, 3, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 6.0);

    // Released with its chain: the tester goes with the bundle.
    mScope.Repository().ReleaseBundleInterface(face);
    ASSERT_TRUE(
        LvTest::SpinUntil([] { return TestDataBundleFactoryLog().contains(QStringLiteral("stage:done")); }));
    run->AppendDataValue(ZDataValue(5.0), ZDataValue(9.0));
    EXPECT_EQ(condition.triggerTimes.size(), 1);
}

TEST_F(ZDataBundleLifecycleThroughRepositoryTest, ASoftTriggerFiresItsConditionThroughALinkedBundle)
{
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    ZDataSet* run = sensor->AddTimedRunSet(1, Numbers({ 0 }), Numbers({ 1 }), mRun);
    TestCondition condition(TestCondition::Kind::RisesAbove, 5.0);
    ZData::IDataBundle* face = mScope.Repository().CreateDataBundle(ZData::BundleType::NInput, &mOwner);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->AddDataInput(sensor->Token(mRun)), 0);
    {
        ZFrameControl control;
        control.AddLinkedBundle(face);
        control.SetTrigger(face, 0, condition);
        ASSERT_NE(mScope.Repository().GetIBundleDetailInterface(face)->GetInput(0)->FindDataAdapter(
                      ZData::DataAdapterType::SoftTrigger, true),
            nullptr);

        run->AppendDataValue(ZDataValue(1.0), ZDataValue(2.0));
        run->AppendDataValue(ZDataValue(2.0), ZDataValue(4.0));
        EXPECT_TRUE(condition.triggerTimes.isEmpty());
        run->AppendDataValue(ZDataValue(3.0), ZDataValue(7.0));
        EXPECT_EQ(condition.triggerTimes, (QVector<double> { 3.0 }));
    }
    mScope.Repository().ReleaseBundleInterface(face);
}

// ---- Forwarding ---------------------------------------------------------------------------------

TEST_F(ZDataBundleInterfaceTest, OperationsThroughTheInterfaceAnswerAsTheBundleDoes)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    TestDataBundle bundle;
    ZData::IDataBundle& face = bundle;
    const ZData::IDataBundle& constFace = bundle;
    EXPECT_TRUE(face.HasNoInputs());
    ASSERT_EQ(face.AddDataInput(a->Token()), 0);
    ASSERT_EQ(face.AddDataInput(b->Token()), 1);
    bundle.CompleteAlignment(100, false);

    EXPECT_FALSE(face.HasNoInputs());
    EXPECT_EQ(face.GetNumberOfInputs(), 2u);
    // The identity a caller keys the bundle by: its own, and not another bundle's.
    TestDataBundle other;
    EXPECT_FALSE(face.GetBundleID().isNull());
    EXPECT_NE(face.GetBundleID(), static_cast<ZData::IDataBundle&>(other).GetBundleID());
    EXPECT_EQ(face.GetBundleType(), unsigned(ZData::BundleType::NInput));
    EXPECT_EQ(face.GetDataSourceAccess(1), Face(b));
    // The input's token names the source and the run it shows.
    const ZDataToken shown = face.GetDataTokenForInput(1);
    EXPECT_EQ(shown.GetDataSourceID(), b->Token().GetDataSourceID());
    EXPECT_EQ(shown.GetDataSetID(), mRun);
    // Both runs have four rows, all aligned.
    EXPECT_EQ(face.GetAlignedDataSize(), 4u);
    EXPECT_EQ(face.GetLastAlignedIndex(), 3u);

    // Reads: the run's values (10, 11, 12, 13), and one answer for an input out of range.
    ZDataValue read;
    ASSERT_EQ(face.GetDataFromInput(1, 2, read), Error::NoError);
    EXPECT_EQ(read.GetNumber(), 12.0);
    QVector<ZDataValue> values;
    EXPECT_EQ(face.GetDataRangeAtIndexFromInput(0, 1, 2, values), Error::NoError);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].GetNumber(), 11.0);
    EXPECT_EQ(values[1].GetNumber(), 12.0);
    bool empty = true;
    EXPECT_EQ(face.GetDataRangeEmptyAtIndex(0, 0, 2, empty), Error::NoError);
    EXPECT_FALSE(empty);

    struct OutOfRange
    {
        const char* name;
        std::function<Error::Enum()> call;
    };
    ZDataValue value;
    ZStringValue text;
    QVector<ZStringValue> texts;
    ZDataValue low;
    ZDataValue high;
    const OutOfRange reads[] = {
        { "value", [&] { return face.GetDataFromInput(2, 0, value); } },
        { "text", [&] { return face.GetDataFromInput(2, 0, text); } },
        { "values", [&] { return face.GetDataRangeAtIndexFromInput(2, 0, 1, values); } },
        { "texts", [&] { return face.GetDataRangeAtIndexFromInput(2, 0, 1, texts); } },
        { "empty", [&] { return face.GetDataRangeEmptyAtIndex(2, 0, 1, empty); } },
        { "typical range", [&] { return face.GetTypicalDataRangeForInput(2, low, high); } },
        { "unit", [&] { return face.SetUnitForInput(2, ZData::UnitType::Meters); } },
    };
    for (const OutOfRange& c : reads) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), Error::InputIndexInvalid);
    }
    EXPECT_EQ(face.GetDataSizeForInput(2), 0u);
    EXPECT_EQ(face.GetDataSourceAccess(2), nullptr);
    face.DoNotCalculateStats(2, true);

    // An adapter the bundle does not take stays the caller's.
    auto offset = std::make_unique<ZAdapterOffset>(ZData::DataAdapterType::Offset, 1.0);
    EXPECT_FALSE(face.AddAdapter(2, offset.get()));
    // A const caller still reaches the bundle's adapter tokens.
    ZAdapterToken token;
    EXPECT_TRUE(constFace.QueryAdapterToken(0, ZData::DataAdapterType::UnitConverter, token));
    EXPECT_FALSE(constFace.QueryAdapterToken(2, ZData::DataAdapterType::UnitConverter, token));
}

TEST_F(ZDataBundleInterfaceTest, SettingsRaiseNothingAndShapeWhatTheBundleDoesNext)
{
    // Two runs of different lengths, so that the row extent shows.
    BundleMeasurement* a = AddMeasurement();
    auto* longer = new BundleMeasurement();
    mScope.Repository().Install(longer);
    longer->AddRunSet(1, 6, 0, mRun);
    BundleMeasurement* later = AddMeasurement();

    struct Case
    {
        const char* name;
        unsigned int rowExtent;
        unsigned int genericTokenMode;
        bool usePreview;
        // What the bundle does next: the last row it reports once the longer run joins,
        // whether a later input without a named run connects to the latest
        // one, whether a recording start consults the preview adapters.
        unsigned int lastReportedRow;
        bool laterInputConnected;
        bool previewChecked;
    };
    const Case cases[] = {
        { "the defaults: common rows, latest run, no preview", 1, ZDataBundle::LatestDataSetBit, false, 3,
            true, false },
        { "every row", 2, ZDataBundle::LatestDataSetBit, false, 5, true, false },
        { "no run chosen for a new input", 1, 0, false, 3, false, false },
        { "preview data", 1, ZDataBundle::LatestDataSetBit, true, 3, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataBundle bundle;
        ZData::IDataBundle& face = bundle;
        ASSERT_EQ(face.AddDataInput(a->Token(mRun)), 0);
        bundle.CompleteAlignment(100, false);
        EventRecorder recorder;
        recorder.SubscribeAll(face);
        bundle.ClearLog();

        // Setting raises nothing and aligns nothing again.
        face.SetRowExtentMode(c.rowExtent);
        face.SetGenericTokenMode(c.genericTokenMode);
        face.SetUsePreviewData(c.usePreview);
        face.SetPreviewWindowSize(7);
        face.SetUserEnteredDataPreview(true);
        face.SetForceSelectionAdapters(true);
        EXPECT_TRUE(recorder.IsEmpty());
        EXPECT_TRUE(bundle.Lines().filter(QStringLiteral("reset:")).isEmpty());
        EXPECT_TRUE(bundle.GetAligningTasks().isEmpty());
        // A caller reads back what it set.
        EXPECT_EQ(face.GetPreviewWindowSize(), 7u);
        EXPECT_TRUE(face.GetUserEnteredDataPreview());
        EXPECT_TRUE(face.GetForceSelectionAdapters());

        // The saved form carries the generic token mode.
        QDomDocument document;
        QDomElement saved = document.createElement(QStringLiteral("Bundle"));
        face.Save(saved);
        EXPECT_EQ(
            saved.attribute(QStringLiteral("BundleGenericTokenMode")), QString::number(c.genericTokenMode));

        ASSERT_EQ(face.AddDataInput(longer->Token(mRun)), 1);
        bundle.CompleteAlignment(100, false);
        EXPECT_EQ(face.GetLastAlignedIndex(), c.lastReportedRow);

        ASSERT_EQ(face.AddDataInput(later->Token()), 2);
        EXPECT_EQ(face.IsInputConnectedToData(2), c.laterInputConnected);

        bundle.ClearLog();
        ZData::DataCollectionEventArgs started(
            ZData::RecordingMode::Manual, ZData::RecordingMode::None, 0.0, false, mRun, false);
        mScope.Repository().StartedRecordingData.Fire(mScope.Repository(), started);
        EXPECT_EQ(bundle.Lines().contains(QStringLiteral("preview:0")), c.previewChecked);
    }
}

} // namespace ZDataBundleInterfaceTestNs
