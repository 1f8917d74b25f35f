// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

#include "interface/api/HardwareEventArgs.h"

void ZDataRepository::OnCanRemoveMeasurement(Drovek::IDrovek&, Drovek::MeasurementQueryEventArgs&) { }
void ZDataRepository::OnCanRemoveSensor(Drovek::IDrovek&, Drovek::SensorQueryEventArgs&) { }
void ZDataRepository::OnBeginAddingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnEndAddingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnBeginRemovingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnEndRemovingMeasurementsHandler(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnSensorAdded(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnSensorChannelIDNameChanged(Drovek::IDrovek&, Drovek::SensorEventArgs&) { }
void ZDataRepository::OnVideoSensorAdded(Drovek::IDrovek&, Drovek::VideoSensorEventArgs&) { }
void ZDataRepository::OnVideoSensorRemoved(Drovek::IDrovek&, Drovek::VideoSensorRemovedEventArgs&) { }
void ZDataRepository::OnVideoSensorRestored(Drovek::IDrovek&, Drovek::VideoSensorEventArgs&) { }
void ZDataRepository::OnVideoSensorConnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&) { }
void ZDataRepository::OnVideoSensorDisconnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&) { }
void ZDataRepository::OnInterfaceSubtypeChanged(Drovek::IDrovek&, Drovek::InterfaceSubtypeChangedEventArgs&) { }
