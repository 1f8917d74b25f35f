#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"

#include <memory>

class IRecoverableDataListenerOwner;
class QDomDocument;

namespace ZData {
class IDataMeasurement;
class IDataSource;
class ZDataSetDeletedEventArgs;
class ZDataSetUndeletedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceTypeChangingArgs;
class ZDataSourceUndeletedEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// What a bundle leaves on a data source when one of its inputs loses its
// data to an undoable step (a deleted data set or source, a type or base-unit
// change): it keeps the input's saved state and waits for the step to be
// undone or made permanent, then calls the bundle back. Owned by the bundle's
// list of recoverable listeners; main thread only.
class ZRecoverableDataListener : public ZEventHandlerHost
{
public:
    struct ListeningKind
    {
        enum Enum : int {
            None = 0,
            DataSetRecovery = 1,
            DataSourceRecovery = 2,
            TypeChangeReversal = 3,
            BaseUnitChangeReversal = 4
        };
    };

    ZRecoverableDataListener(IRecoverableDataListenerOwner* owner, unsigned int inputIndex);
    // Unsubscribes and deletes the saved state.
    ~ZRecoverableDataListener() override;

    ZRecoverableDataListener(const ZRecoverableDataListener&) = delete;
    ZRecoverableDataListener& operator=(const ZRecoverableDataListener&) = delete;

    // Each takes the document (may be null). Only a measurement is listened
    // to for data-set recovery.
    void ListenForDataSetRecovery(
        ZData::IDataSource* source, const ExperimentUID& dataSetID, QDomDocument* state);
    void ListenForDataSourceRecovery(
        ZData::IDataSource* source, const ExperimentUID& dataSetID, QDomDocument* state);
    void ListenForDataTypeChangeReversal(ZData::IDataSource* source, QDomDocument* state);
    void ListenForBaseUnitChangeReversal(ZData::IDataSource* source, ZData::UnitType::Enum unit);
    // For type and base-unit reversal only: an older listener of the same
    // input stops (and later resumes) reacting while a newer one waits.
    void SuspendListening();
    void RestoreListening();
    void DisconnectFromDataSource();

    // The source's token with the awaited data set and the given unit (the
    // remembered one for -1); the empty token when idle.
    ZDataToken GetDataToken(ZData::UnitType::Enum unit) const;

    ListeningKind::Enum GetListeningKind() const { return mKind; }
    unsigned int GetInputIndex() const { return mInputIndex; }
    ZData::IDataSource* GetDataSource() const { return mSource; }
    const ExperimentUID& GetDataSetID() const { return mDataSetID; }
    ZData::UnitType::Enum GetRememberedUnit() const { return mRememberedUnit; }
    // The input's saved state, a document holding one "BundleInputSaveState"
    // element; null for base-unit listeners.
    QDomDocument* GetSavedInputState() const { return mSavedState.get(); }

    void OnDataSetUndeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetUndeletedEventArgs& args);
    void OnDataSetDeleted(ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args);
    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDataSourceUndeleted(ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs& args);
    void OnDataSourceTypeChanging(ZData::IDataSource& source, ZData::ZDataSourceTypeChangingArgs& args);
    void OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);

private:
    // Stores source, set and document, then subscribes as the kind asks.
    void Listen(ListeningKind::Enum kind, ZData::IDataSource* source, const ExperimentUID& dataSetID,
        QDomDocument* state);
    ZData::IDataMeasurement* Measurement() const;

    IRecoverableDataListenerOwner* mOwner = nullptr;
    ListeningKind::Enum mKind = ListeningKind::None;
    unsigned int mInputIndex = 0;
    ZData::IDataSource* mSource = nullptr;
    ExperimentUID mDataSetID;
    std::unique_ptr<QDomDocument> mSavedState;
    ZData::UnitType::Enum mRememberedUnit = ZData::UnitType::NoUnit;
};
