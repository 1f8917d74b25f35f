#include "datarepository/bundles/ZRecoverableDataListener.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/bundles/IRecoverableDataListenerOwner.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomDocument>

namespace ZRecoverableDataListenerNs {

using Listener = ZRecoverableDataListener;
using SetUndeletedDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs&>;
using SetDeletedDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs&>;
using SourceDeletedDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;
using SourceUndeletedDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataSource&, ZData::ZDataSourceUndeletedEventArgs&>;
using TypeChangingDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataSource&, ZData::ZDataSourceTypeChangingArgs&>;
using UnitChangedDelegate
    = ZTwoArgDelegate<Listener, Listener, ZData::IDataSource&, ZData::ZUnitChangedEventArgs&>;

} // namespace ZRecoverableDataListenerNs

ZRecoverableDataListener::ZRecoverableDataListener(
    IRecoverableDataListenerOwner* owner, unsigned int inputIndex)
    : mOwner(owner)
    , mInputIndex(inputIndex)
    , mDataSetID(ZData::NullSetID)
{
    Z_ASSERT(ZAssert::IsMainThread());
}

ZRecoverableDataListener::~ZRecoverableDataListener()
{
    DisconnectFromDataSource();
    mOwner = nullptr;
    mSource = nullptr;
    mSavedState.reset();
}

ZData::IDataMeasurement* ZRecoverableDataListener::Measurement() const
{
    return dynamic_cast<ZData::IDataMeasurement*>(mSource);
}

void ZRecoverableDataListener::Listen(
    ListeningKind::Enum kind, ZData::IDataSource* source, const ExperimentUID& dataSetID, QDomDocument* state)
{
    using namespace ZRecoverableDataListenerNs;
    mKind = kind;
    DisconnectFromDataSource();
    // The listener owns the document from here on, also when it has nothing
    // to listen to.
    std::unique_ptr<QDomDocument> given(state == mSavedState.get() ? mSavedState.release() : state);
    mSavedState.reset();
    if (!source)
        return;
    mSource = source;
    mDataSetID = dataSetID;
    mSavedState = std::move(given);
    switch (kind) {
    case ListeningKind::DataSetRecovery:
        if (ZData::IDataMeasurement* measurement = Measurement()) {
            measurement->DataSetUndeletedEvent.AddDelegate(
                SetUndeletedDelegate(this, &Listener::OnDataSetUndeleted));
            measurement->DataSetDeletedEvent.AddDelegate(
                SetDeletedDelegate(this, &Listener::OnDataSetDeleted));
            source->DataSourceDeletedEvent.AddDelegate(
                SourceDeletedDelegate(this, &Listener::OnDataSourceDeleted));
        }
        break;
    case ListeningKind::DataSourceRecovery:
        source->DataSourceUndeletedEvent.AddDelegate(
            SourceUndeletedDelegate(this, &Listener::OnDataSourceUndeleted));
        source->DataSourceDeletedEvent.AddDelegate(
            SourceDeletedDelegate(this, &Listener::OnDataSourceDeleted));
        break;
    case ListeningKind::TypeChangeReversal:
        source->DataSourceTypeChangingEvent.AddDelegate(
            TypeChangingDelegate(this, &Listener::OnDataSourceTypeChanging));
        source->DataSourceDeletedEvent.AddDelegate(
            SourceDeletedDelegate(this, &Listener::OnDataSourceDeleted));
        break;
    case ListeningKind::BaseUnitChangeReversal:
        source->BaseUnitChangedEvent.AddDelegate(UnitChangedDelegate(this, &Listener::OnBaseUnitChanged));
        source->DataSourceDeletedEvent.AddDelegate(
            SourceDeletedDelegate(this, &Listener::OnDataSourceDeleted));
        break;
    case ListeningKind::None:
        break;
    }
}

void ZRecoverableDataListener::ListenForDataSetRecovery(
    ZData::IDataSource* source, const ExperimentUID& dataSetID, QDomDocument* state)
{
    Listen(ListeningKind::DataSetRecovery, source, dataSetID, state);
}

void ZRecoverableDataListener::ListenForDataSourceRecovery(
    ZData::IDataSource* source, const ExperimentUID& dataSetID, QDomDocument* state)
{
    Listen(ListeningKind::DataSourceRecovery, source, dataSetID, state);
}

void ZRecoverableDataListener::ListenForDataTypeChangeReversal(
    ZData::IDataSource* source, QDomDocument* state)
{
    Listen(ListeningKind::TypeChangeReversal, source, ZData::NullSetID, state);
}

void ZRecoverableDataListener::ListenForBaseUnitChangeReversal(
    ZData::IDataSource* source, ZData::UnitType::Enum unit)
{
    Listen(ListeningKind::BaseUnitChangeReversal, source, ZData::NullSetID, nullptr);
    if (mSource)
        mRememberedUnit = unit;
}

void ZRecoverableDataListener::SuspendListening()
{
    using namespace ZRecoverableDataListenerNs;
    if (!mSource)
        return;
    if (mKind == ListeningKind::TypeChangeReversal)
        mSource->DataSourceTypeChangingEvent.RemoveDelegate(
            TypeChangingDelegate(this, &Listener::OnDataSourceTypeChanging));
    else if (mKind == ListeningKind::BaseUnitChangeReversal)
        mSource->BaseUnitChangedEvent.RemoveDelegate(UnitChangedDelegate(this, &Listener::OnBaseUnitChanged));
}

void ZRecoverableDataListener::RestoreListening()
{
    using namespace ZRecoverableDataListenerNs;
    if (!mSource)
        return;
    // Removed first so that a listener restored twice still reacts once.
    SuspendListening();
    if (mKind == ListeningKind::TypeChangeReversal)
        mSource->DataSourceTypeChangingEvent.AddDelegate(
            TypeChangingDelegate(this, &Listener::OnDataSourceTypeChanging));
    else if (mKind == ListeningKind::BaseUnitChangeReversal)
        mSource->BaseUnitChangedEvent.AddDelegate(UnitChangedDelegate(this, &Listener::OnBaseUnitChanged));
}

void ZRecoverableDataListener::DisconnectFromDataSource()
{
    using namespace ZRecoverableDataListenerNs;
    if (!mSource)
        return;
    if (ZData::IDataMeasurement* measurement = Measurement()) {
        measurement->DataSetUndeletedEvent.RemoveDelegate(
            SetUndeletedDelegate(this, &Listener::OnDataSetUndeleted));
        measurement->DataSetDeletedEvent.RemoveDelegate(
            SetDeletedDelegate(this, &Listener::OnDataSetDeleted));
    }
    mSource->DataSourceDeletedEvent.RemoveDelegate(
        SourceDeletedDelegate(this, &Listener::OnDataSourceDeleted));
    mSource->DataSourceUndeletedEvent.RemoveDelegate(
        SourceUndeletedDelegate(this, &Listener::OnDataSourceUndeleted));
    mSource->DataSourceTypeChangingEvent.RemoveDelegate(
        TypeChangingDelegate(this, &Listener::OnDataSourceTypeChanging));
    mSource->BaseUnitChangedEvent.RemoveDelegate(UnitChangedDelegate(this, &Listener::OnBaseUnitChanged));
    mSource = nullptr;
}

ZDataToken ZRecoverableDataListener::GetDataToken(ZData::UnitType::Enum unit) const
{
    if (!mSource)
        return ZDataToken::EMPTY_TOKEN;
    ZDataToken token = mSource->GetDataToken();
    token.SetDataSetID(mDataSetID);
    token.SetUnitType(unit == ZData::UnitType::NoUnit ? mRememberedUnit : unit);
    return token;
}

// ---- Handlers: each may end with this listener deleted by its owner -------------------------

void ZRecoverableDataListener::OnDataSetUndeleted(
    ZData::IDataMeasurement& measurement, ZData::ZDataSetUndeletedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner && args.mDataSetID == mDataSetID)
        mOwner->NotifyDataSetRecovered(*this, args);
}

void ZRecoverableDataListener::OnDataSetDeleted(
    ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args)
{
    Q_UNUSED(measurement);
    if (mOwner && args.mDataSetID == mDataSetID && !args.mRecoverable)
        mOwner->NotifyRecoverableDataSetPermanentlyDeleted(*this, args);
}

void ZRecoverableDataListener::OnDataSourceDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    Q_UNUSED(source);
    if (!mOwner || args.mRecoverable)
        return;
    if (mKind == ListeningKind::DataSourceRecovery)
        mOwner->NotifyRecoverableDataSourcePermanentlyDeleted(*this, args);
    else
        mOwner->NotifyRecoverableDataListenerDataSourceDeleted(*this, args);
}

void ZRecoverableDataListener::OnDataSourceUndeleted(
    ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs& args)
{
    Q_UNUSED(source);
    if (mOwner)
        mOwner->NotifyDataSourceRecovered(*this, args);
}

void ZRecoverableDataListener::OnDataSourceTypeChanging(
    ZData::IDataSource& source, ZData::ZDataSourceTypeChangingArgs& args)
{
    Q_UNUSED(source);
    if (mOwner && args.mFlag)
        mOwner->NotifyDataTypeChangeReversal(*this, args);
}

void ZRecoverableDataListener::OnBaseUnitChanged(
    ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args)
{
    Q_UNUSED(source);
    if (mOwner && args.mFlag)
        mOwner->NotifyBaseUnitChangeReversal(*this, args);
}
