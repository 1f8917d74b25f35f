#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/sources/ZDataSource.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IInterface.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

// The handlers of the hardware hub's events: the hub asks whether a sensor
// or measurement may go, announces batches of measurement changes and
// renamed channels, and a cart that changed colour.

namespace ZDataRepositoryHardwareNs {

// Recorded data sets hold a data measurement in the experiment; a source
// without the measurement face has none to lose.
bool HoldsDataSets(ZData::IDataMeasurement* measurement)
{
    return measurement && measurement->GetNumberOfDataSets(ZData::DataSetFilter::All) > 0;
}

} // namespace ZDataRepositoryHardwareNs

void ZDataRepository::OnCanRemoveMeasurement(Drovek::IDrovek&, Drovek::MeasurementQueryEventArgs& query)
{
    ZDataSource* source = query.mMeasurement ? FindDataSource(query.mMeasurement->GetEUID()) : nullptr;
    if (!source) {
        query.mAnswer = true;
        return;
    }
    if (source->GetMeasurementReferenceCount() > 0) {
        query.mAnswer = false;
        return;
    }
    if (IsRepositoryDataMeasurement(source->GetDataSourceType()))
        query.mAnswer = !ZDataRepositoryHardwareNs::HoldsDataSets(FaceAs<ZData::IDataMeasurement>(source));
    else
        query.mAnswer = true;
}

void ZDataRepository::OnCanRemoveSensor(Drovek::IDrovek&, Drovek::SensorQueryEventArgs& query)
{
    if (!query.mSensor)
        return;
    // Internal measurements count too: a source of any of them would lose its sensor.
    const Drovek::MeasurementCollection measurements = query.mSensor->Measurements(true);
    if (measurements.isEmpty())
        return;
    long long references = 0;
    for (Drovek::IMeasurement* measurement : measurements) {
        ZDataSource* source = measurement ? FindDataSource(measurement->GetEUID()) : nullptr;
        if (!source)
            continue;
        references += source->GetMeasurementReferenceCount();
        if (IsRepositoryDataMeasurement(source->GetDataSourceType())
            && ZDataRepositoryHardwareNs::HoldsDataSets(FaceAs<ZData::IDataMeasurement>(source))) {
            query.mAnswer = false;
            return;
        }
    }
    // Another listener's refusal stands.
    query.mAnswer = references <= 0 && query.mAnswer;
}

// The time masters re-evaluate their associations once at the end of a
// batch instead of once per measurement.
void ZDataRepository::OnBeginAddingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&)
{
    for (ZData::IIndependentMeasurement* master : TimeMasters())
        master->BeginBatchAddRemove();
}

void ZDataRepository::OnEndAddingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&)
{
    for (ZData::IIndependentMeasurement* master : TimeMasters())
        master->EndBatchAddRemove();
}

void ZDataRepository::OnBeginRemovingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&)
{
    for (ZData::IIndependentMeasurement* master : TimeMasters())
        master->BeginBatchAddRemove();
}

void ZDataRepository::OnEndRemovingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&)
{
    for (ZData::IIndependentMeasurement* master : TimeMasters())
        master->EndBatchAddRemove();
}

// Sources follow measurements, not sensors: a new sensor announces each of
// its measurements separately.
void ZDataRepository::OnSensorAdded(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }

void ZDataRepository::OnSensorChannelIDNameChanged(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    if (!sensor)
        return;
    for (ZDataSource* source : LiveSensorMeasurements()) {
        ZData::ISensorMeasurement* measurement = FaceAs<ZData::ISensorMeasurement>(source);
        if (!measurement || measurement->GetSensor() != sensor)
            continue;
        Drovek::IMeasurement* hardware = measurement->GetHardwareMeasurement();
        if (!hardware)
            continue;
        const QString channel = hardware->GetUniqueChannelIDString();
        if (!channel.isEmpty()) {
            source->SetDataSourceNameQualifier(channel);
        } else if (Drovek::IInterface* hardwareInterface = sensor->GetInterface();
                   hardwareInterface && hardwareInterface->HasQualifiedName()) {
            source->SetDataSourceNameQualifier(hardwareInterface->GetQualifiedName());
        }
    }
    DetermineWhichMeasurementsNeedToShowChannelID();
    DetermineWhichMeasurementsNeedToShowSymbolChannelID();
}

// Video sources follow the video measurements, not their sensors.
void ZDataRepository::OnVideoSensorAdded(Drovek::IDrovek&, Drovek::VideoSensorEventArgs&) { }
void ZDataRepository::OnVideoSensorRemoved(Drovek::IDrovek&, Drovek::VideoSensorRemovedEventArgs&) { }
void ZDataRepository::OnVideoSensorRestored(Drovek::IDrovek&, Drovek::VideoSensorEventArgs&) { }
void ZDataRepository::OnVideoSensorConnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&) { }
void ZDataRepository::OnVideoSensorDisconnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&) { }

void ZDataRepository::OnInterfaceSubtypeChanged(
    Drovek::IDrovek&, Drovek::InterfaceSubtypeChangedEventArgs& args)
{
    // A cart's measurements take the cart's colour, unless the user chose
    // another colour or data already shows in the old one.
    Drovek::IInterface* cart = args.mInterface;
    if (!cart || cart->GetInterfaceType() != ZData::InterfaceType::Kinecart
        || args.mOldSubType == ZData::InterfaceSubType::NoSubType)
        return;

    QList<ZDataSource*> cartMeasurements;
    ZColor commonColor;
    for (ZDataSource* source : LiveSensorMeasurements()) {
        ZData::ISensorMeasurement* measurement = FaceAs<ZData::ISensorMeasurement>(source);
        Drovek::IMeasurement* hardware = measurement ? measurement->GetHardwareMeasurement() : nullptr;
        Drovek::ISensor* sensor = hardware ? hardware->GetSensor() : nullptr;
        if (!sensor || sensor->GetInterface() != cart)
            continue;
        if (measurement->HasData() || !source->GetUsePreferredColor())
            return;
        if (cartMeasurements.isEmpty())
            commonColor = source->GetPreferredColor();
        else if (source->GetPreferredColor() != commonColor)
            return;
        cartMeasurements.append(source);
    }
    if (cartMeasurements.isEmpty())
        return;

    ZColor newColor;
    if (args.mOldSubType == ZData::InterfaceSubType::RedKinecart
        && commonColor == ZColor(ZData::KinecartColorRed)
        && args.mNewSubType == ZData::InterfaceSubType::BlueKinecart)
        newColor = ZColor(ZData::KinecartColorBlue);
    else if (args.mOldSubType == ZData::InterfaceSubType::BlueKinecart
        && commonColor == ZColor(ZData::KinecartColorBlue)
        && args.mNewSubType == ZData::InterfaceSubType::RedKinecart)
        newColor = ZColor(ZData::KinecartColorRed);
    else
        return;
    for (ZDataSource* source : cartMeasurements)
        source->SetPreferredColor(newColor);
}
