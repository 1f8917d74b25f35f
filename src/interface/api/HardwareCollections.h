#pragma once

#include <QMap>
#include <QVector>

// The hardware layer's interface classes and the collections that its
// queries return. A collection is built anew by each query, in the order of
// the hub's lists; the caller owns the collection, never the objects in it.
namespace Drovek {

class IDrovek;
class IInterface;
class IInterfaceChannel;
class ISensor;
class ISensorInfo;
class IMeasurement;
class IMeasurementInfo;
class ICalibration;
class ICalibrationInfo;
class IHardwareAsset;
class IHardwareAccessory;
class IOutput;
class IDigitalInterface;
class ICustomTimer;
class IFrameMode;
class IVideoSensor;
class IVideoMeasurement;
class IStressStrainInterface;
class ISpectrometerSettings;
struct NamedConnection;

using InterfaceCollection = QVector<IInterface*>;
using InterfaceChannelCollection = QVector<IInterfaceChannel*>;
using SensorCollection = QVector<ISensor*>;
using SensorInfoCollection = QVector<ISensorInfo*>;
using MeasurementCollection = QVector<IMeasurement*>;
using MeasurementInfoCollection = QVector<IMeasurementInfo*>;
using OutputCollection = QVector<IOutput*>;
using HardwareAccessoryCollection = QVector<IHardwareAccessory*>;
using CustomTimerCollection = QVector<ICustomTimer*>;
using VideoSensorCollection = QVector<IVideoSensor*>;
using VideoMeasurementCollection = QVector<IVideoMeasurement*>;

// Sensors with the channels each occupied, kept by undo steps that remove an
// interface together with its sensors and put them back.
using SensorChannelMap = QMap<ISensor*, InterfaceChannelCollection>;

} // namespace Drovek
