#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"

#include <QList>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace LvTest {

// What a spy keeps of a sender or an argument by default: a reference becomes
// a pointer to the object (senders are compared by identity), anything else
// is copied.
template<class T>
using ZEventSpyStored
    = std::conditional_t<std::is_lvalue_reference_v<T>, std::remove_reference_t<T>*, std::decay_t<T>>;

// The default record of a two-argument firing: the sender and a copy of the
// argument object as it was during the firing.
template<class A, class B> struct ZEventSpyRecord
{
    ZEventSpyStored<A> sender;
    std::decay_t<B> args;
};

namespace ZEventSpyNs {

template<class T> ZEventSpyStored<T> Store(T&& value)
{
    if constexpr (std::is_lvalue_reference_v<T>)
        return &value;
    else
        return std::forward<T>(value);
}

// The default record type: the sender and argument object of a two-argument
// event, the argument of a one-argument event (kept as ZEventSpyStored).
template<class A, class B> struct DefaultRecord
{
    using type = ZEventSpyRecord<A, B>;
};
template<class A> struct DefaultRecord<A, ZNullTypelist>
{
    using type = ZEventSpyStored<A>;
};

// The record type that a projection makes of a firing.
template<class A, class B, class Projection> struct ProjectedRecord
{
    using type = std::decay_t<std::invoke_result_t<Projection&, A, B>>;
};
template<class A, class Projection> struct ProjectedRecord<A, ZNullTypelist, Projection>
{
    using type = std::decay_t<std::invoke_result_t<Projection&, A>>;
};

} // namespace ZEventSpyNs

// The recorded firings of a spy, oldest first.
template<class Record> class ZEventSpyRecords : public ZEventHandlerHost
{
public:
    ZEventSpyRecords() = default;
    ZEventSpyRecords(const ZEventSpyRecords&) = delete;
    ZEventSpyRecords& operator=(const ZEventSpyRecords&) = delete;

    int Count() const { return mRecords.size(); }
    bool IsEmpty() const { return mRecords.isEmpty(); }
    const Record& At(int index) const { return mRecords.at(index); }
    const Record& First() const { return mRecords.first(); }
    const Record& Last() const { return mRecords.last(); }
    const QList<Record>& Records() const { return mRecords; }
    typename QList<Record>::const_iterator begin() const { return mRecords.cbegin(); }
    typename QList<Record>::const_iterator end() const { return mRecords.cend(); }

    // Forgets what was recorded; the subscription stays.
    void Clear() { mRecords.clear(); }
    // Returns what was recorded and forgets it.
    QList<Record> TakeAll() { return std::exchange(mRecords, {}); }

protected:
    void Append(Record record) { mRecords.append(std::move(record)); }

private:
    QList<Record> mRecords;
};

// Subscribes to one of the project's events and records every firing, in
// order, for a test to inspect; destroying the spy (or the event) ends the
// subscription. The types come from the event:
//
//   LvTest::ZEventSpy added(repository.DataSourceAdded);   // sender and a copy of the args
//   LvTest::ZEventSpy names(repository.DataSourceAdded,    // or only what the test needs
//       [](IRepository&, ZDataSourceEventArgs& args) { return args.mSource->GetLongName(); });
//
// A one-argument event (ZEvent<A, ZNullTypelist>) records its argument (a
// pointer for a reference, else a copy), or what the projection makes of it. The projection runs inside
// the firing, so it sees what the event's other handlers see.
template<class A, class B, class Record = typename ZEventSpyNs::DefaultRecord<A, B>::type>
class ZEventSpy : public ZEventSpyRecords<Record>
{
public:
    using Projection = std::function<Record(A, B)>;

    explicit ZEventSpy(ZEvent<A, B>& event)
        : ZEventSpy(event, [](A a, B b) {
            return Record { ZEventSpyNs::Store<A>(std::forward<A>(a)), std::decay_t<B>(b) };
        })
    { }
    ZEventSpy(ZEvent<A, B>& event, Projection projection)
        : mEvent(event)
        , mProjection(std::move(projection))
    {
        mEvent.AddDelegate(Handler(this, &ZEventSpy::OnFired));
    }

    // Stops recording; what was recorded stays.
    void Unsubscribe() { mEvent.RemoveDelegate(Handler(this, &ZEventSpy::OnFired)); }

private:
    using Handler = ZTwoArgDelegate<ZEventSpy, ZEventSpy, A, B>;

    void OnFired(A a, B b) { this->Append(mProjection(std::forward<A>(a), std::forward<B>(b))); }

    ZEvent<A, B>& mEvent;
    Projection mProjection;
};

template<class A, class Record> class ZEventSpy<A, ZNullTypelist, Record> : public ZEventSpyRecords<Record>
{
public:
    using Projection = std::function<Record(A)>;

    explicit ZEventSpy(ZEvent<A, ZNullTypelist>& event)
        : ZEventSpy(event, [](A a) { return Record(ZEventSpyNs::Store<A>(std::forward<A>(a))); })
    { }
    ZEventSpy(ZEvent<A, ZNullTypelist>& event, Projection projection)
        : mEvent(event)
        , mProjection(std::move(projection))
    {
        mEvent.AddDelegate(Handler(this, &ZEventSpy::OnFired));
    }

    // Stops recording; what was recorded stays.
    void Unsubscribe() { mEvent.RemoveDelegate(Handler(this, &ZEventSpy::OnFired)); }

private:
    using Handler = ZOneArgDelegate<ZEventSpy, ZEventSpy, A>;

    void OnFired(A a) { this->Append(mProjection(std::forward<A>(a))); }

    ZEvent<A, ZNullTypelist>& mEvent;
    Projection mProjection;
};

template<class A, class B> ZEventSpy(ZEvent<A, B>&) -> ZEventSpy<A, B>;
template<class A, class B, class F>
ZEventSpy(ZEvent<A, B>&, F) -> ZEventSpy<A, B, typename ZEventSpyNs::ProjectedRecord<A, B, F>::type>;

// One ordered record of the firings of several events, each made into an
// entry by the projection given when watching it: for a test that checks the
// order across events ("added:a", "removed:a", "added:b").
//
//   LvTest::ZEventJournal<QString> journal;
//   journal.Watch(repository.DataSourceAdded, [](IRepository&, ZDataSourceEventArgs& args) {
//       return QStringLiteral("added:") + args.mSource->GetLongName(); });
template<class Entry> class ZEventJournal
{
public:
    ZEventJournal() = default;
    ZEventJournal(const ZEventJournal&) = delete;
    ZEventJournal& operator=(const ZEventJournal&) = delete;

    // Records every later firing of the event, as describe(arguments...) makes it.
    template<class A, class B, class Describe> void Watch(ZEvent<A, B>& event, Describe describe)
    {
        auto append = [this, describe](auto&&... args) {
            mEntries.append(describe(std::forward<decltype(args)>(args)...));
            return true;
        };
        mSpies.push_back(std::make_unique<ZEventSpy<A, B, bool>>(event, append));
    }

    int Count() const { return mEntries.size(); }
    bool IsEmpty() const { return mEntries.isEmpty(); }
    const Entry& At(int index) const { return mEntries.at(index); }
    const Entry& First() const { return mEntries.first(); }
    const Entry& Last() const { return mEntries.last(); }
    const QList<Entry>& Entries() const { return mEntries; }
    typename QList<Entry>::const_iterator begin() const { return mEntries.cbegin(); }
    typename QList<Entry>::const_iterator end() const { return mEntries.cend(); }

    // Adds an entry of the test's own between the heard ones.
    void Append(Entry entry) { mEntries.append(std::move(entry)); }

    // Forgets what was recorded; the subscriptions stay.
    void Clear() { mEntries.clear(); }
    // Returns what was recorded and forgets it.
    QList<Entry> TakeAll() { return std::exchange(mEntries, {}); }

private:
    // Declared before the spies: they go first, so no firing reaches a
    // destroyed list.
    QList<Entry> mEntries;
    std::vector<std::unique_ptr<ZEventHandlerHost>> mSpies;
};

} // namespace LvTest
