#pragma once

#include "base/events/ZNullTypelist.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZOneArgEventBase.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/events/ZTwoArgEventBase.h"

// The event type that objects expose as public members:
//   ZEvent<ZTimer&, ZTimerElapsedEventArgs&>  sender and argument object;
//   ZEvent<int, ZNullTypelist>                one argument.
template<class A, class B> class ZEvent : public ZTwoArgEventBase<A, B>
{
};

template<class A> class ZEvent<A, ZNullTypelist> : public ZOneArgEventBase<A>
{
};
