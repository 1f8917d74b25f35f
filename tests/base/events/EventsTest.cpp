#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace EventsTestNs {

using CallLog = std::vector<std::string>;

class ChangedEventArgs : public ZEventArgs
{
public:
    explicit ChangedEventArgs(int value)
        : mValue(value)
    { }
    int mValue;
};

class Sender
{
public:
    ZEvent<Sender&, ChangedEventArgs&> Changed;
    ZEvent<int, ZNullTypelist> Counted;

    void RaiseChanged(int value)
    {
        ChangedEventArgs args(value);
        Changed.Fire(*this, args);
    }
};

class Listener : public ZEventHandlerHost
{
public:
    Listener(std::string name, CallLog& log)
        : mName(std::move(name))
        , mLog(&log)
    { }

    void OnChanged(Sender& sender, ChangedEventArgs& args)
    {
        mLog->push_back(mName + ":" + std::to_string(args.mValue));
        mLastSender = &sender;
        if (mAction)
            mAction();
    }
    void OnChangedAgain(Sender&, ChangedEventArgs& args)
    {
        mLog->push_back(mName + ".again:" + std::to_string(args.mValue));
    }
    void OnCounted(int count)
    {
        mLog->push_back(mName + "#" + std::to_string(count));
        if (mCountAction)
            mCountAction(count);
    }

    void Subscribe(Sender& sender) { sender.Changed.AddDelegate(Delegate(this, &Listener::OnChanged)); }
    void Unsubscribe(Sender& sender) { sender.Changed.RemoveDelegate(Delegate(this, &Listener::OnChanged)); }

    using Delegate = ZTwoArgDelegate<Listener, Listener, Sender&, ChangedEventArgs&>;
    using CountDelegate = ZOneArgDelegate<Listener, Listener, int>;

    std::string mName;
    CallLog* mLog;
    Sender* mLastSender = nullptr;
    std::function<void()> mAction;
    std::function<void(int)> mCountAction;
};

// Three listeners subscribed in order a, b, c; handlers can be given actions
// that change the subscriptions while the event fires.
class EventsFiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : { "a", "b", "c" }) {
            mListeners.push_back(std::make_unique<Listener>(name, mLog));
            mListeners.back()->Subscribe(mSender);
        }
    }
    Listener& At(size_t index) { return *mListeners[index]; }
    CallLog Fire(int value)
    {
        mLog.clear();
        mSender.RaiseChanged(value);
        return mLog;
    }

    CallLog mLog;
    Sender mSender;
    std::vector<std::unique_ptr<Listener>> mListeners;
};

// A handler object whose ZEventHandlerHost base does not sit at offset 0 and
// whose handlers are virtual members of a base class.
class UnrelatedBase
{
public:
    virtual ~UnrelatedBase() = default;
    double mPadding[3] = {};
};

class HandlerBase : public ZEventHandlerHost
{
public:
    virtual void OnPing(int value) { mLog.push_back("base ping " + std::to_string(value)); }
    virtual void OnPong(int value) { mLog.push_back("base pong " + std::to_string(value)); }
    CallLog mLog;
};

class OffsetHandler : public UnrelatedBase, public HandlerBase
{
public:
    void OnPing(int value) override { mLog.push_back("derived ping " + std::to_string(value)); }
};

// A host that listens to one of its own member events.
class SelfListener : public ZEventHandlerHost
{
public:
    SelfListener()
    {
        Ping.AddDelegate(ZOneArgDelegate<SelfListener, SelfListener, int>(this, &SelfListener::OnPing));
    }
    void OnPing(int value) { mSum += value; }

    ZEvent<int, ZNullTypelist> Ping;
    int mSum = 0;
};

TEST(EventsTest, HandlersRunInSubscriptionOrderAndRepeatedSubscriptionIsIgnored)
{
    CallLog log;
    Sender sender;
    Listener a("a", log), b("b", log);
    a.Subscribe(sender);
    b.Subscribe(sender);
    a.Subscribe(sender);
    EXPECT_EQ(sender.Changed.GetDelegateCount(), 2);

    sender.RaiseChanged(1);
    EXPECT_EQ(log, (CallLog { "a:1", "b:1" }));
    EXPECT_EQ(a.mLastSender, &sender);

    a.Unsubscribe(sender);
    log.clear();
    sender.RaiseChanged(2);
    EXPECT_EQ(log, (CallLog { "b:2" }));
    EXPECT_TRUE(sender.Changed.HasDelegates());
}

TEST(EventsTest, TwoMembersOfOneHostAreTwoSubscriptionsAndDestroyingTheHostEndsBoth)
{
    CallLog log;
    Sender sender;
    auto a = std::make_unique<Listener>("a", log);
    Listener b("b", log);
    a->Subscribe(sender);
    sender.Changed.AddDelegate(Listener::Delegate(a.get(), &Listener::OnChangedAgain));
    b.Subscribe(sender);

    sender.RaiseChanged(1);
    EXPECT_EQ(log, (CallLog { "a:1", "a.again:1", "b:1" }));

    a->Unsubscribe(sender);
    log.clear();
    sender.RaiseChanged(2);
    EXPECT_EQ(log, (CallLog { "a.again:2", "b:2" }));

    a.reset();
    log.clear();
    sender.RaiseChanged(3);
    EXPECT_EQ(log, (CallLog { "b:3" }));
    EXPECT_EQ(sender.Changed.GetDelegateCount(), 1);
}

TEST(EventsTest, RemovingWhatIsNotSubscribedDoesNothing)
{
    CallLog log;
    Sender sender;
    Listener a("a", log), b("b", log);
    a.Unsubscribe(sender);
    sender.RaiseChanged(1);
    EXPECT_TRUE(log.empty());

    b.Subscribe(sender);
    a.Unsubscribe(sender);
    sender.Changed.RemoveDelegate(Listener::Delegate(&b, &Listener::OnChangedAgain));
    sender.RaiseChanged(2);
    EXPECT_EQ(log, (CallLog { "b:2" }));
}

TEST(EventsTest, DelegatesCarryTheirNameAndCloneTheSubscription)
{
    CallLog log;
    Listener a("a", log), b("b", log);
    Listener::Delegate delegate(&a, &Listener::OnChanged);
    EXPECT_EQ(delegate.GetName(), QStringLiteral("Unnamed event"));
    EXPECT_EQ(delegate.GetHost(), static_cast<ZEventHandlerHost*>(&a));

    std::unique_ptr<ZTwoArgDelegateBase<Sender&, ChangedEventArgs&>> clone(delegate.Clone());
    EXPECT_TRUE(clone->IsSameSubscription(delegate));
    EXPECT_EQ(clone->GetName(), QStringLiteral("Unnamed event"));

    EXPECT_FALSE(delegate.IsSameSubscription(Listener::Delegate(&b, &Listener::OnChanged)));
    EXPECT_FALSE(delegate.IsSameSubscription(Listener::Delegate(&a, &Listener::OnChangedAgain)));
}

TEST_F(EventsFiringTest, HandlerThatRemovesItselfIsNotCalledAgainAndLaterHandlersStillRun)
{
    At(0).mAction = [this] { At(0).Unsubscribe(mSender); };
    EXPECT_EQ(Fire(1), (CallLog { "a:1", "b:1", "c:1" }));
    EXPECT_EQ(Fire(2), (CallLog { "b:2", "c:2" }));
}

TEST_F(EventsFiringTest, HandlerThatRemovesALaterHandlerPreventsItsCall)
{
    At(0).mAction = [this] { At(2).Unsubscribe(mSender); };
    EXPECT_EQ(Fire(1), (CallLog { "a:1", "b:1" }));
}

TEST_F(EventsFiringTest, DelegateAddedDuringFiringIsFirstCalledByTheNextFiring)
{
    Listener late("late", mLog);
    At(1).mAction = [&] { late.Subscribe(mSender); };
    EXPECT_EQ(Fire(1), (CallLog { "a:1", "b:1", "c:1" }));
    EXPECT_EQ(Fire(2), (CallLog { "a:2", "b:2", "c:2", "late:2" }));
}

TEST_F(EventsFiringTest, HostDestroyedDuringFiringIsSkipped)
{
    At(0).mAction = [this] { mListeners[1].reset(); };
    EXPECT_EQ(Fire(1), (CallLog { "a:1", "c:1" }));
    EXPECT_EQ(mSender.Changed.GetDelegateCount(), 2);
}

TEST_F(EventsFiringTest, SubscriptionRemovedAndMadeAgainDuringFiringWaitsForTheNextFiring)
{
    // The new host is likely to reuse the destroyed one's memory, and the
    // re-made subscription of c is a new delegate: neither may run in the
    // firing that was under way.
    At(0).mAction = [this] {
        mListeners[1].reset();
        mListeners[1] = std::make_unique<Listener>("b2", mLog);
        mListeners[1]->Subscribe(mSender);
        At(2).Unsubscribe(mSender);
        At(2).Subscribe(mSender);
    };
    EXPECT_EQ(Fire(1), (CallLog { "a:1" }));
    At(0).mAction = nullptr;
    EXPECT_EQ(Fire(2), (CallLog { "a:2", "b2:2", "c:2" }));
}

TEST_F(EventsFiringTest, HandlerExceptionEndsTheFiringAndTheEventStaysUsable)
{
    At(1).mAction = [] { throw std::runtime_error("handler failed"); };
    mLog.clear();
    EXPECT_THROW(mSender.RaiseChanged(1), std::runtime_error);
    EXPECT_EQ(mLog, (CallLog { "a:1", "b:1" }));

    At(1).mAction = nullptr;
    EXPECT_EQ(Fire(2), (CallLog { "a:2", "b:2", "c:2" }));
}

TEST(EventsTest, EventDestroyedDuringItsOwnFiringEndsTheFiring)
{
    CallLog log;
    auto sender = std::make_unique<Sender>();
    Listener a("a", log), b("b", log);
    a.Subscribe(*sender);
    b.Subscribe(*sender);
    a.mAction = [&] { sender.reset(); };

    sender->RaiseChanged(1);
    EXPECT_EQ(log, (CallLog { "a:1" }));
    EXPECT_EQ(sender, nullptr);
}

TEST(EventsTest, NestedFiringCallsEachLevelInOrder)
{
    CallLog log;
    Sender sender;
    Listener a("a", log), b("b", log);
    sender.Counted.AddDelegate(Listener::CountDelegate(&a, &Listener::OnCounted));
    sender.Counted.AddDelegate(Listener::CountDelegate(&b, &Listener::OnCounted));
    a.mCountAction = [&](int count) {
        if (count == 1)
            sender.Counted.Fire(2);
    };

    sender.Counted.Fire(1);
    EXPECT_EQ(log, (CallLog { "a#1", "a#2", "b#2", "b#1" }));
}

TEST(EventsTest, DestroyingEventsAndHostsInEitherOrderLeavesNoTrace)
{
    CallLog log;
    auto sender = std::make_unique<Sender>();
    auto a = std::make_unique<Listener>("a", log);
    a->Subscribe(*sender);
    sender->Counted.AddDelegate(Listener::CountDelegate(a.get(), &Listener::OnCounted));

    // The event goes first: the host must not reach back into it.
    sender.reset();
    a.reset();

    // A host subscribed to its own member event: the member goes first.
    auto self = std::make_unique<SelfListener>();
    self->Ping.Fire(4);
    EXPECT_EQ(self->mSum, 4);
    Sender other;
    Listener b("b", log);
    self->Ping.AddDelegate(Listener::CountDelegate(&b, &Listener::OnCounted));
    self.reset();

    // The host outlives an event that is gone; a new event is unaffected.
    b.Subscribe(other);
    log.clear();
    other.RaiseChanged(5);
    EXPECT_EQ(log, (CallLog { "b:5" }));
}

TEST(EventsTest, RemoveAllDelegatesDetachesEveryHost)
{
    CallLog log;
    Sender sender;
    auto a = std::make_unique<Listener>("a", log);
    Listener b("b", log);
    a->Subscribe(sender);
    b.Subscribe(sender);

    sender.Changed.RemoveAllDelegates();
    sender.RaiseChanged(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(sender.Changed.HasDelegates());

    a.reset();
    b.Subscribe(sender);
    sender.RaiseChanged(2);
    EXPECT_EQ(log, (CallLog { "b:2" }));
}

TEST(EventsTest, HandlersAtABaseOffsetDispatchVirtuallyAndKeepTheirIdentity)
{
    ZEvent<int, ZNullTypelist> event;
    OffsetHandler handler;
    using Delegate = ZOneArgDelegate<OffsetHandler, HandlerBase, int>;
    event.AddDelegate(Delegate(&handler, &HandlerBase::OnPing));
    event.AddDelegate(Delegate(&handler, &HandlerBase::OnPong));
    event.AddDelegate(Delegate(&handler, &HandlerBase::OnPing));
    EXPECT_EQ(event.GetDelegateCount(), 2);

    event.Fire(7);
    EXPECT_EQ(handler.mLog, (CallLog { "derived ping 7", "base pong 7" }));

    event.RemoveDelegate(Delegate(&handler, &HandlerBase::OnPing));
    handler.mLog.clear();
    event.Fire(8);
    EXPECT_EQ(handler.mLog, (CallLog { "base pong 8" }));
}

TEST(EventsTest, CopyOfAHostHasNoSubscriptions)
{
    CallLog log;
    Sender sender;
    Listener a("a", log);
    a.Subscribe(sender);
    {
        Listener copy(a);
        copy.mName = "copy";
        sender.RaiseChanged(1);
    }
    sender.RaiseChanged(2);
    EXPECT_EQ(log, (CallLog { "a:1", "a:2" }));
    EXPECT_EQ(sender.Changed.GetDelegateCount(), 1);
}

TEST(EventsTest, DelegateWithoutObjectCallsNothing)
{
    Sender sender;
    sender.Changed.AddDelegate(Listener::Delegate(nullptr, &Listener::OnChanged));
    EXPECT_EQ(sender.Changed.GetDelegateCount(), 1);
    sender.RaiseChanged(1);
    sender.Changed.RemoveDelegate(Listener::Delegate(nullptr, &Listener::OnChanged));
    EXPECT_FALSE(sender.Changed.HasDelegates());
}

} // namespace EventsTestNs
