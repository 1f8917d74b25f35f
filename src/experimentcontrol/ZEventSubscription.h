#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZTwoArgDelegate.h"

// Subscribing and unsubscribing a member function of a handler host to a
// two-argument event without spelling out the delegate type.
namespace ExperimentControlEvents {

template<class T, class C, class A, class B>
void Subscribe(ZEvent<A, B>& event, T* host, void (C::*method)(A, B))
{
    event.AddDelegate(ZTwoArgDelegate<T, C, A, B>(host, method));
}

template<class T, class C, class A, class B>
void Unsubscribe(ZEvent<A, B>& event, T* host, void (C::*method)(A, B))
{
    event.RemoveDelegate(ZTwoArgDelegate<T, C, A, B>(host, method));
}

} // namespace ExperimentControlEvents
