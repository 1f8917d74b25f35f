// Which measurements of a sensor are shown and valid: timer measurements by
// the probes on the sensor's ports and by the timing configuration, and
// measurements switched on and off by the user; and moving the sensor to
// other ports.
#include "base/events/ZEventArgs.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoSensorAvailabilityNs {

// The bit of the measurement mask a datasheet "MeasType" stands for.
int KindBit(const QString& kind)
{
    if (kind == QLatin1String("Time"))
        return 1;
    if (kind == QLatin1String("Speed") || kind == QLatin1String("Velocity"))
        return 2;
    if (kind == QLatin1String("Acceleration"))
        return 4;
    return 0;
}

void RaiseMeasurement(ZEvent<Drovek::IDrovek&, Drovek::MeasurementEventArgs&>& event, TalvoHardware& hub,
    TalvoMeasurement* measurement)
{
    Drovek::MeasurementEventArgs args(measurement);
    event.Fire(hub, args);
}

void RaiseAdded(TalvoHardware& hub, TalvoMeasurement* measurement, bool restore)
{
    Drovek::MeasurementAddedEventArgs args(measurement, restore);
    hub.MeasurementAdded.Fire(hub, args);
}

void RaiseRemoved(TalvoHardware& hub, TalvoMeasurement* measurement, bool keep)
{
    Drovek::MeasurementRemovedEventArgs args(measurement, keep);
    hub.MeasurementRemoved.Fire(hub, args);
}

} // namespace TalvoSensorAvailabilityNs

void TalvoSensor::UpdateTimerMeasurementValidity()
{
    bool valid = true;
    for (Drovek::IInterfaceChannel* channel : qAsConst(mInputChannels))
        if (channel != nullptr && channel->GetDigitalProbeID() != 0 && !channel->IsSensorOrProbeConnected())
            valid = false;
    TalvoHardware* hub = TalvoHardware::Instance();
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        measurement->SetValid(valid);
        if (hub == nullptr || measurement->IsInternal())
            continue;
        TalvoSensorAvailabilityNs::RaiseMeasurement(
            valid ? hub->MeasurementValid : hub->MeasurementInvalid, *hub, measurement);
    }
}

void TalvoSensor::SetUKTimingConfiguration(
    ZData::UKTimingConfigurationType::Enum type, ZData::UKTimingConfigurationEnableMeasurementMask::Enum mask)
{
    namespace Ns = TalvoSensorAvailabilityNs;
    mUKTimingConfigurationType = type;
    mUKTimingMeasMask = mask;
    // The configurations are bits 0 to 31 of the datasheet's masks; "none"
    // shows and hides nothing.
    if (type < ZData::UKTimingConfigurationType::First || type > ZData::UKTimingConfigurationType::Last)
        return;
    QDomDocument document;
    QDomElement datasheet = document.createElement(QStringLiteral("Sensor"));
    if (!DatasheetManager::instance()->GetDatasheet(mSensorID, datasheet))
        return;
    TalvoHardware* hub = TalvoHardware::Instance();
    const quint32 configBit = 1u << unsigned(type);
    for (QDomElement element = datasheet.firstChildElement(QStringLiteral("Measurement")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Measurement"))) {
        bool ok = false;
        const int position = element.attribute(QStringLiteral("ID")).toInt(&ok);
        if (!ok || position < 0 || position >= mMeasurements.size()
            || !element.hasAttribute(QStringLiteral("UKTimingMask")))
            continue;
        TalvoMeasurement* measurement = mMeasurements.at(position);
        const quint32 configurations = element.attribute(QStringLiteral("UKTimingMask")).toUInt(&ok, 0);
        if (ok && (configurations & configBit) != 0) {
            const int kindBit = Ns::KindBit(element.attribute(QStringLiteral("MeasType")));
            if (measurement->IsInternal() && (kindBit & int(mask)) != 0) {
                measurement->SetInternal(false);
                measurement->SetVisible(true);
                if (hub != nullptr && !hub->IsOpening())
                    Ns::RaiseAdded(*hub, measurement, false);
            }
        } else if (!measurement->IsInternal()) {
            measurement->SetInternal(true);
            measurement->SetVisible(false);
            if (hub != nullptr)
                Ns::RaiseRemoved(*hub, measurement, false);
        }
    }
}

bool TalvoSensor::ConfigureSensorMeasurmentEnabled(
    int measurementID, bool enabled, bool visible, bool restore, bool keep)
{
    namespace Ns = TalvoSensorAvailabilityNs;
    TalvoMeasurement* measurement = nullptr;
    for (TalvoMeasurement* candidate : qAsConst(mMeasurements))
        if (candidate->GetMeasurementID() == measurementID)
            measurement = candidate;
    if (measurement == nullptr)
        return false;
    const bool wasInternal = measurement->IsInternal();
    measurement->SetInternal(!visible);
    measurement->SetVisible(visible);
    measurement->SetDisabled(!enabled);
    if (measurement->IsISE())
        measurement->SetIsDefault(visible);
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return true;
    if (enabled && visible) {
        if (restore)
            Ns::RaiseMeasurement(hub->MeasurementRestored, *hub, measurement);
        else if (wasInternal)
            Ns::RaiseAdded(*hub, measurement, true);
    } else if (!enabled && !visible) {
        Ns::RaiseRemoved(*hub, measurement, keep);
    }
    return true;
}

bool TalvoSensor::ReassignInputChannels(
    Drovek::InterfaceChannelCollection& from, Drovek::InterfaceChannelCollection& to)
{
    if (from.isEmpty() || from.size() != to.size())
        return false;
    Drovek::InterfaceChannelCollection moved = mInputChannels;
    Drovek::InterfaceChannelCollection left(mInputChannels.size(), nullptr);
    for (int position = 0; position < mInputChannels.size(); ++position) {
        if (!from.contains(mInputChannels.at(position)))
            continue;
        // Pairs are taken by the position of the sensor's own port.
        if (position >= from.size() || dynamic_cast<TalvoInterfaceChannel*>(from.at(position)) == nullptr
            || dynamic_cast<TalvoInterfaceChannel*>(to.at(position)) == nullptr)
            return false;
        moved[position] = to.at(position);
        left[position] = from.at(position);
    }
    for (int position = 0; position < moved.size(); ++position) {
        if (moved.at(position) == mInputChannels.at(position))
            continue;
        auto* target = static_cast<TalvoInterfaceChannel*>(moved.at(position));
        auto* source = static_cast<TalvoInterfaceChannel*>(left.at(position));
        const int probeID = source != nullptr ? source->GetDigitalProbeID() : 0;
        target->BindSensor(this, position);
        if (probeID != 0)
            target->SetDigitalProbeID(probeID);
        if (source != nullptr) {
            source->BindSensor(nullptr, 0);
            source->SetDigitalProbeID(0);
        }
    }
    mInputChannels = moved;
    UpdateTimerMeasurementValidity();
    return true;
}
