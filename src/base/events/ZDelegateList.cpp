#include "base/events/ZDelegateList.h"

#include "base/events/ZDelegateBase.h"
#include "base/events/ZEventHandlerHost.h"

#include <algorithm>

ZDelegateList::ZDelegateList(ZEventBase* event)
    : mEvent(event)
{ }

ZDelegateList::~ZDelegateList()
{
    DetachAll();
    // Firings still on the stack (a handler destroyed this event) must not
    // look at the list again.
    for (FireScope* scope = mInnermostFiring; scope; scope = scope->mOuter)
        scope->mList = nullptr;
}

// Out of line: the list keeps the address of this stack object only until
// the destructor takes it back out.
ZDelegateList::FireScope::FireScope(ZDelegateList& list)
    : mList(&list)
    , mOuter(list.mInnermostFiring)
{
    mCount = list.mEntries.size();
    std::uint64_t* serials = mInlineSerials;
    if (mCount > InlineSerials) {
        mHeapSerials.resize(mCount);
        serials = mHeapSerials.data();
    }
    for (size_t i = 0; i < mCount; ++i)
        serials[i] = list.mEntries[i].serial;
    mSerials = serials;
    list.mInnermostFiring = this;
}

bool ZDelegateList::Contains(const ZDelegateBase& delegate) const
{
    return std::any_of(mEntries.begin(), mEntries.end(),
        [&](const Entry& entry) { return entry.delegate->IsSameSubscription(delegate); });
}

void ZDelegateList::Append(std::unique_ptr<ZDelegateBase> delegate)
{
    if (ZEventHandlerHost* host = delegate->GetHost())
        host->AddEvent(mEvent);
    mEntries.push_back(Entry { std::move(delegate), ++mNextSerial });
}

void ZDelegateList::Remove(const ZDelegateBase& delegate)
{
    const auto match = std::find_if(mEntries.begin(), mEntries.end(),
        [&](const Entry& entry) { return entry.delegate->IsSameSubscription(delegate); });
    if (match == mEntries.end())
        return;

    const std::unique_ptr<ZDelegateBase> removed = std::move(match->delegate);
    mEntries.erase(match);
    if (ZEventHandlerHost* host = removed->GetHost()) {
        const bool hostHasOthers = std::any_of(mEntries.begin(), mEntries.end(),
            [&](const Entry& entry) { return entry.delegate->GetHost() == host; });
        if (!hostHasOthers)
            host->RemoveEvent(mEvent);
    }
}

void ZDelegateList::RemoveDelegatesOfHost(ZEventHandlerHost* host)
{
    const auto firstRemoved = std::stable_partition(mEntries.begin(), mEntries.end(),
        [&](const Entry& entry) { return entry.delegate->GetHost() != host; });
    // Deleted only once out of the live list.
    std::vector<Entry> removed(
        std::make_move_iterator(firstRemoved), std::make_move_iterator(mEntries.end()));
    mEntries.erase(firstRemoved, mEntries.end());
}

void ZDelegateList::Clear()
{
    DetachAll();
}

ZDelegateBase* ZDelegateList::FindLiveSearching(std::uint64_t serial, size_t& hint) const
{
    // The list is sorted by serial: it only grows at the end and removal keeps
    // the order.
    const auto position = std::lower_bound(mEntries.begin(), mEntries.end(), serial,
        [](const Entry& entry, std::uint64_t value) { return entry.serial < value; });
    hint = static_cast<size_t>(position - mEntries.begin());
    if (position != mEntries.end() && position->serial == serial)
        return mEntries[hint++].delegate.get();
    return nullptr;
}

void ZDelegateList::DetachAll()
{
    std::vector<Entry> entries;
    entries.swap(mEntries);
    for (const Entry& entry : entries) {
        if (ZEventHandlerHost* host = entry.delegate->GetHost())
            host->RemoveEvent(mEvent);
    }
}
