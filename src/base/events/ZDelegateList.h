#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ZDelegateBase;
class ZEventBase;
class ZEventHandlerHost;

// The ordered list of owned delegates behind the one- and two-argument events,
// and the bookkeeping shared by both: the hosts' event sets and safe firing.
//
// Each delegate gets a serial number when it joins the list; the list stays
// sorted by it. A firing snapshots the serials, not the pointers, so a
// delegate deleted during the firing can never be mistaken for a new one that
// happens to reuse its address. Single-threaded, like the events themselves.
class ZDelegateList
{
public:
    // Out of line, like the destructor: the delegates' type is complete only there.
    explicit ZDelegateList(ZEventBase* event);
    ~ZDelegateList();

    ZDelegateList(const ZDelegateList&) = delete;
    ZDelegateList& operator=(const ZDelegateList&) = delete;

    int Count() const { return static_cast<int>(mEntries.size()); }

    // Whether a delegate with the same host and handler is in the list.
    bool Contains(const ZDelegateBase& delegate) const;

    // Appends the delegate and records the event in the delegate's host.
    void Append(std::unique_ptr<ZDelegateBase> delegate);

    // Deletes the first delegate with the same host and handler; the host
    // forgets the event when that was its last delegate in the list.
    void Remove(const ZDelegateBase& delegate);

    // Deletes every delegate of the host without touching its event set.
    void RemoveDelegatesOfHost(ZEventHandlerHost* host);

    // Deletes every delegate; each host forgets the event.
    void Clear();

    // One firing: walks a snapshot of the list and hands out, in order, the
    // delegates still in the live list. It hands out nothing more once the
    // list itself has been destroyed (a handler destroyed the event).
    class FireScope
    {
    public:
        explicit FireScope(ZDelegateList& list);
        ~FireScope()
        {
            if (mList)
                mList->mInnermostFiring = mOuter;
        }
        FireScope(const FireScope&) = delete;
        FireScope& operator=(const FireScope&) = delete;

        ZDelegateBase* Next()
        {
            while (mList && mNext < mCount) {
                if (ZDelegateBase* delegate = mList->FindLive(mSerials[mNext++], mHint))
                    return delegate;
            }
            return nullptr;
        }

    private:
        friend class ZDelegateList;

        // A firing of a short list keeps its snapshot in place, without a heap
        // allocation; a longer one spills to the heap.
        static constexpr size_t InlineSerials = 16;

        ZDelegateList* mList;
        FireScope* mOuter;
        std::uint64_t mInlineSerials[InlineSerials];
        std::vector<std::uint64_t> mHeapSerials;
        const std::uint64_t* mSerials = mInlineSerials;
        size_t mCount = 0;
        size_t mNext = 0;
        // Where the next delegate probably sits in the live list.
        size_t mHint = 0;
    };

private:
    struct Entry
    {
        std::unique_ptr<ZDelegateBase> delegate;
        std::uint64_t serial;
    };

    // The live delegate with the serial, or null. `hint` is the position to
    // try first; it is moved past the delegate found.
    ZDelegateBase* FindLive(std::uint64_t serial, size_t& hint) const
    {
        if (hint < mEntries.size() && mEntries[hint].serial == serial)
            return mEntries[hint++].delegate.get();
        return FindLiveSearching(serial, hint);
    }
    ZDelegateBase* FindLiveSearching(std::uint64_t serial, size_t& hint) const;
    void DetachAll();

    ZEventBase* mEvent;
    std::vector<Entry> mEntries;
    std::uint64_t mNextSerial = 0;
    // Firings in progress on this list, innermost first (a handler may fire
    // the same event again).
    FireScope* mInnermostFiring = nullptr;
};
