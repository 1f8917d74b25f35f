#pragma once

class ZRecoverableDataListener;

namespace ZData {
class ZDataSetDeletedEventArgs;
class ZDataSetUndeletedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceTypeChangingArgs;
class ZDataSourceUndeletedEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// What a recoverable-data listener calls on the bundle that left it behind:
// the deleted data set or source came back or is gone for good, or a type or
// base-unit change was reversed. Calls come on the main thread, with the
// listener first. The owner is never deleted through this interface.
class IRecoverableDataListenerOwner
{
public:
    virtual void NotifyDataSetRecovered(
        ZRecoverableDataListener& listener, ZData::ZDataSetUndeletedEventArgs& args)
        = 0;
    virtual void NotifyRecoverableDataSetPermanentlyDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSetDeletedEventArgs& args)
        = 0;
    virtual void NotifyDataSourceRecovered(
        ZRecoverableDataListener& listener, ZData::ZDataSourceUndeletedEventArgs& args)
        = 0;
    virtual void NotifyRecoverableDataSourcePermanentlyDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args)
        = 0;
    virtual void NotifyDataTypeChangeReversal(
        ZRecoverableDataListener& listener, ZData::ZDataSourceTypeChangingArgs& args)
        = 0;
    virtual void NotifyBaseUnitChangeReversal(
        ZRecoverableDataListener& listener, ZData::ZUnitChangedEventArgs& args)
        = 0;
    virtual void NotifyRecoverableDataListenerDataSourceDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSourceDeletedEventArgs& args)
        = 0;

protected:
    IRecoverableDataListenerOwner() = default;
    IRecoverableDataListenerOwner(const IRecoverableDataListenerOwner&) = default;
    IRecoverableDataListenerOwner& operator=(const IRecoverableDataListenerOwner&) = default;
    virtual ~IRecoverableDataListenerOwner() = default;
};
