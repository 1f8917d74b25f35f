#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataSource.h"
#include "interface/api/ISensor.h"

#include <QVector>

namespace ZDataRepositoryChannelIDsNs {

// Sensor identifiers of the programmable control device.
constexpr int kControlDeviceSensorID = 2501;
constexpr int kControlDeviceSecondSensorID = 2502;

bool IsControlDeviceSensor(const Drovek::ISensor* sensor)
{
    const int id = sensor->GetSensorID();
    return id == kControlDeviceSensorID || id == kControlDeviceSecondSensorID;
}

// The hardware sensor behind a sensor measurement's face, or null.
Drovek::ISensor* SensorOf(ZData::IDataSource* face)
{
    if (!face || !ZData::DataSourceType::IsSensorMeasurement(face->GetDataSourceType()))
        return nullptr;
    auto* measurement = dynamic_cast<ZData::ISensorMeasurement*>(face);
    return measurement ? measurement->GetSensor() : nullptr;
}

bool IsSensorMeasurement(ZDataSource* source)
{
    return ZData::DataSourceType::IsSensorMeasurement(source->GetDataSourceType());
}

// The live sensor measurements whose long name (or qualified long name,
// while shown) equals the text.
QList<ZDataSource*> MatchingLongName(const QList<ZDataSource*>& sensors, const QString& name)
{
    QList<ZDataSource*> result;
    for (ZDataSource* sensor : sensors)
        if (sensor->MatchesLongName(name))
            result.append(sensor);
    return result;
}

} // namespace ZDataRepositoryChannelIDsNs

bool DataSourcesBelongToDravinSensors(ZData::IDataSource* a, ZData::IDataSource* b)
{
    using namespace ZDataRepositoryChannelIDsNs;
    Drovek::ISensor* sensorA = SensorOf(a);
    Drovek::ISensor* sensorB = SensorOf(b);
    if (!sensorA || !sensorB || sensorA == sensorB)
        return false;
    if (!IsControlDeviceSensor(sensorA) || !IsControlDeviceSensor(sensorB))
        return false;
    // Both must be attached, each to its own interface.
    Drovek::IInterface* interfaceA = sensorA->GetInterface();
    Drovek::IInterface* interfaceB = sensorB->GetInterface();
    return interfaceA && interfaceB && interfaceA != interfaceB;
}

void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelID()
{
    if (d->mResetting)
        return;

    QList<ZDataSource*> sensors;
    QList<ZDataSource*> others;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted())
            continue;
        if (ZDataRepositoryChannelIDsNs::IsSensorMeasurement(source))
            sensors.append(source);
        else
            others.append(source);
    }

    // Each generic type is decided once: its entries are cleared when done.
    QVector<bool> decided(sensors.size(), false);
    for (int i = 0; i < sensors.size(); ++i) {
        if (decided[i])
            continue;
        ZDataSource* current = sensors[i];
        const ZData::GenericMeasurementType::Enum generic = current->GetGenericMeasurementType();
        const QString qualifier = current->GetDataSourceNameQualifier();

        // A partner that a channel identifier tells apart from this one.
        bool partnerFound = false;
        for (int j = 0; j < sensors.size() && !partnerFound; ++j) {
            ZDataSource* other = sensors[j];
            if (decided[j] || other->GetGenericMeasurementType() != generic)
                continue;
            partnerFound = DataSourcesBelongToDravinSensors(FaceOf(current), FaceOf(other))
                || other->GetDataSourceNameQualifier() != qualifier;
        }

        for (int j = 0; j < sensors.size(); ++j) {
            ZDataSource* other = sensors[j];
            if (decided[j] || other->GetGenericMeasurementType() != generic)
                continue;
            bool show = partnerFound;
            if (!show) {
                for (ZDataSource* nonSensor : others) {
                    if (other->MatchesLongName(nonSensor->GetLongName())) {
                        show = true;
                        break;
                    }
                }
            }
            other->SetShowDataSourceNameQualifier(show);
            decided[j] = true;
        }
    }
}

void ZDataRepository::DetermineWhichMeasurementsNeedToShowSymbolChannelID()
{
    if (d->mResetting)
        return;

    const QList<ZDataSource*> sensors = LiveSensorMeasurements();
    for (int i = 0; i < sensors.size(); ++i) {
        ZDataSource* current = sensors[i];
        const QString qualifier = current->GetDataSourceNameQualifier();
        const QString symbol = current->GetSymbolName();
        bool matched = false;
        for (int j = 0; j < sensors.size(); ++j) {
            if (j == i)
                continue;
            ZDataSource* other = sensors[j];
            if (other->GetDataSourceNameQualifier() != qualifier && other->GetSymbolName() == symbol) {
                other->SetShowSymbolQualifierName(true);
                matched = true;
            }
        }
        current->SetShowSymbolQualifierName(matched);
    }
}

void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(ZDataSource* source)
{
    if (d->mResetting || !source || ZDataRepositoryChannelIDsNs::IsSensorMeasurement(source))
        return;

    const QList<ZDataSource*> matching
        = ZDataRepositoryChannelIDsNs::MatchingLongName(LiveSensorMeasurements(), source->GetLongName());
    // A single match no longer collides with anything; several still collide with each other.
    const bool show = matching.size() > 1;
    for (ZDataSource* sensor : matching)
        sensor->SetShowDataSourceNameQualifier(show);
}

void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(ZDataSource* source)
{
    if (d->mResetting || !source || ZDataRepositoryChannelIDsNs::IsSensorMeasurement(source))
        return;

    const QList<ZDataSource*> matching
        = ZDataRepositoryChannelIDsNs::MatchingLongName(LiveSensorMeasurements(), source->GetLongName());
    for (ZDataSource* sensor : matching)
        sensor->SetShowDataSourceNameQualifier(true);
}

void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
    ZDataSource* source, const QString& previousName, const QString& newName)
{
    if (d->mResetting || !source || ZDataRepositoryChannelIDsNs::IsSensorMeasurement(source))
        return;

    QList<ZDataSource*> matchingPrevious;
    QList<ZDataSource*> matchingNew;
    for (ZDataSource* sensor : LiveSensorMeasurements()) {
        if (sensor->MatchesLongName(previousName))
            matchingPrevious.append(sensor);
        if (sensor->MatchesLongName(newName))
            matchingNew.append(sensor);
    }
    const bool previousStillCollides = matchingPrevious.size() > 1;
    for (ZDataSource* sensor : matchingPrevious)
        sensor->SetShowDataSourceNameQualifier(previousStillCollides);
    for (ZDataSource* sensor : matchingNew)
        sensor->SetShowDataSourceNameQualifier(true);
}
