#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

// The sensor measurements that mirror the hub's measurements: created when
// a measurement appears, kept as deleted (with their virtual copies) while
// it is unplugged, recovered when it comes back, destroyed when it goes for
// good.

namespace ZDataRepositorySensorsNs {

ZSensorMeasurement* AsSensorMeasurement(ZDataSource* source)
{
    return source && source->GetDataSourceType() == ZData::DataSourceType::SensorMeasurement
        ? dynamic_cast<ZSensorMeasurement*>(source)
        : nullptr;
}

// The identifiers of the real measurement's virtual copies. A copy deleted
// together with it sits among the suspended relationships, so both lists count.
QVector<ExperimentUID> VirtualCopyIDs(ZDataSource* real)
{
    QVector<ExperimentUID> ids = real->GetRelatedDataSourceIDs(
        ZDataRelationshipType::VirtualCopy, ZRelatedDataSourceType::VirtualSensorMeasurement);
    for (const ExperimentUID& id : real->GetRelatedDataSourceIDs(ZDataRelationshipType::VirtualCopy, true))
        if (!ids.contains(id))
            ids.append(id);
    return ids;
}

} // namespace ZDataRepositorySensorsNs

ZDataToken ZDataRepository::AddVirtualSensorMeasurement(ZData::ISensorMeasurement* real, const QString& name)
{
    ZDataSource* realSource = real ? GetActualDataSource(real) : nullptr;
    if (!realSource)
        return ZDataToken();
    auto* copy = new ZSensorMeasurement(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), realSource->GetDataSourceEUID());
    copy->ConnectToMeasurement(real->GetHardwareMeasurement());
    copy->SetLongName(name);
    if (!_AddDataSource(copy)) {
        delete copy;
        return ZDataToken();
    }
    realSource->AddDataSourceRelationship(ZDataRelationshipType::VirtualCopy,
        ZRelatedDataSourceType::VirtualSensorMeasurement, copy->GetDataSourceEUID());
    return copy->GetDataToken();
}

void ZDataRepository::OnMeasurementAdded(Drovek::IDrovek& hub, Drovek::MeasurementAddedEventArgs& args)
{
    Drovek::IMeasurement* hardware = args.mMeasurement;
    if (!hardware)
        return;
    const ExperimentUID id = hardware->GetEUID();
    if (ZDataSource* deleted = FindDeletedDataSource(id)) {
        if (args.mRestore) {
            Drovek::MeasurementEventArgs restored(hardware);
            OnMeasurementRestored(hub, restored);
            return;
        }
        // One identifier names one source: the deleted one and its deleted
        // virtual copies go for good before the new one takes the identifier.
        // The copies go first: the real one listens to them.
        const QVector<ExperimentUID> copies = ZDataRepositorySensorsNs::VirtualCopyIDs(deleted);
        for (const ExperimentUID& copy : copies)
            RemoveDeletedDataSource(copy);
        RemoveDeletedDataSource(id);
    }

    auto* measurement = new ZSensorMeasurement(id);
    if (!measurement->ConnectToMeasurement(hardware)) {
        delete measurement;
        return;
    }
    if (d->registry.mAutoReferenceSensorMeasurements)
        measurement->AddMeasurementReference();
    if (!AppendSource(measurement)) {
        delete measurement;
        return;
    }
    DetermineWhichMeasurementsNeedToShowChannelID();
    DetermineWhichMeasurementsNeedToShowSymbolChannelID();
    RaiseDataSourceAdded(measurement);
    AddIndpendentMeasurementAssociation(measurement->GetDataToken());
}

void ZDataRepository::OnMeasurementRestored(Drovek::IDrovek&, Drovek::MeasurementEventArgs& args)
{
    Drovek::IMeasurement* hardware = args.mMeasurement;
    if (!hardware)
        return;
    const ExperimentUID id = hardware->GetEUID();
    ZSensorMeasurement* real = ZDataRepositorySensorsNs::AsSensorMeasurement(FindDeletedDataSource(id));
    if (!real)
        return;
    real->ConnectToMeasurement(hardware);
    RecoverDataSource(id);
    for (const ExperimentUID& copyID : ZDataRepositorySensorsNs::VirtualCopyIDs(real)) {
        ZSensorMeasurement* copy
            = ZDataRepositorySensorsNs::AsSensorMeasurement(FindDeletedDataSource(copyID));
        if (!copy)
            continue;
        copy->ConnectToMeasurement(hardware);
        RecoverDataSource(copyID);
    }
}

void ZDataRepository::OnMeasurementRemoved(Drovek::IDrovek&, Drovek::MeasurementRemovedEventArgs& args)
{
    Drovek::IMeasurement* hardware = args.mMeasurement;
    ZDataSource* source = hardware ? FindDataSource(hardware->GetEUID()) : nullptr;
    if (source) {
        QVector<ExperimentUID> ids = source->GetRelatedDataSourceIDs(
            ZDataRelationshipType::VirtualCopy, ZRelatedDataSourceType::VirtualSensorMeasurement);
        ids.append(source->GetDataSourceEUID());
        const QList<ZData::IIndependentMeasurement*> masters = TimeMasters();
        for (const ExperimentUID& id : ids) {
            ZDataSource* live = FindDataSource(id);
            if (!live)
                continue;
            // The run's set ends at the unplug: left collecting it would stay
            // on the hardware's stream and take the next run's samples.
            ZSensorMeasurement* measurement = ZDataRepositorySensorsNs::AsSensorMeasurement(live);
            if (measurement && IsCollectingData())
                measurement->StopCollectingData(d->runs.mStopTime);
            const ZDataToken token = live->GetDataToken();
            for (ZData::IIndependentMeasurement* master : masters)
                master->RemoveAssociation(token);
            if (args.mKeep) {
                RemoveDataSourceFromList(id, true);
                if (measurement)
                    measurement->DisconnectFromMeasurement();
            }
        }
        if (!args.mKeep)
            for (const ExperimentUID& id : ids)
                RemoveDataSourceFromList(id, false);
    }
    DetermineWhichMeasurementsNeedToShowChannelID();
    DetermineWhichMeasurementsNeedToShowSymbolChannelID();
}

void ZDataRepository::OnMeasurementValid(Drovek::IDrovek&, Drovek::MeasurementEventArgs& args)
{
    CheckSensorMeasurementConnections(args.mMeasurement);
}

void ZDataRepository::OnMeasurementInvalid(Drovek::IDrovek&, Drovek::MeasurementEventArgs& args)
{
    CheckSensorMeasurementConnections(args.mMeasurement);
}

void ZDataRepository::CheckSensorMeasurementConnections(Drovek::IMeasurement* hardware)
{
    if (!hardware)
        return;
    // Deleted ones too; the list is copied because a listener may change it.
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        ZSensorMeasurement* measurement = ZDataRepositorySensorsNs::AsSensorMeasurement(source);
        if (measurement && measurement->GetHardwareMeasurement() == hardware)
            measurement->CheckConnection();
    }
}

void ZDataRepository::OnSensorConnectedOrDisconnected(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    if (!args.mSensor)
        return;
    for (ZDataSource* source : LiveSensorMeasurements()) {
        ZSensorMeasurement* measurement = ZDataRepositorySensorsNs::AsSensorMeasurement(source);
        if (measurement && measurement->GetSensor() == args.mSensor)
            measurement->CheckConnection();
    }
}
