// The engine's reactions to the hub's events: hardware errors, interfaces
// coming and going, and the sensor and channel events it forwards to its
// settings sets.
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/ZExperimentControlLog.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

#include <QDebug>

namespace ZExperimentControlHardwareNs {

// Sensors the settings sets keep no settings for: the hub's retained
// expansion-port sensor and a sensor kind without rate of its own.
constexpr int ExpansionPortSensor = 33002;
constexpr int UnratedSensor = 21000;

// The hub's error names, as the log prints them.
QString HardwareErrorName(int code)
{
    static const char* const names[] = { "Ok", "GeneralError", "DataReadError", "DataOverflowError",
        "BadParameterValue", "FailedToStartSampling" };
    if (code < 0 || code >= static_cast<int>(sizeof(names) / sizeof(names[0])))
        return ZData::BadValueName();
    return QString::fromLatin1(names[code]);
}

constexpr int DataReadError = 2;
constexpr int DataOverflowError = 3;

} // namespace ZExperimentControlHardwareNs

template<class Call> void ZExperimentControl::ForEachListenedSet(Call call)
{
    // A handler may change the collection: walk the ids of this moment.
    const QList<unsigned int> ids = mSettings.keys();
    for (unsigned int id : ids)
        if (ZExperimentSettings* settings = id != 0 ? FindSettings(id) : nullptr)
            call(*settings);
}

void ZExperimentControl::SubscribeToHub()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return;
    using ExperimentControlEvents::Subscribe;
    Subscribe(hub->HardwareError, this, &ZExperimentControl::OnDrovekError);
    Subscribe(hub->SensorAdded, this, &ZExperimentControl::OnSensorAdded);
    Subscribe(hub->SensorRemoved, this, &ZExperimentControl::OnSensorRemoved);
    Subscribe(hub->SensorRestored, this, &ZExperimentControl::OnSensorRestored);
    Subscribe(hub->SensorConnected, this, &ZExperimentControl::OnSensorConnected);
    Subscribe(hub->SensorDisconnected, this, &ZExperimentControl::OnSensorDisconnected);
    Subscribe(hub->SensorTurnedOn, this, &ZExperimentControl::OnSensorTurnedOn);
    Subscribe(hub->SensorTurnedOff, this, &ZExperimentControl::OnSensorTurnedOff);
    Subscribe(hub->InterfaceAdded, this, &ZExperimentControl::OnInterfaceAdded);
    Subscribe(hub->InterfaceRemoved, this, &ZExperimentControl::OnInterfaceRemoved);
    Subscribe(hub->InterfaceConnected, this, &ZExperimentControl::OnInterfaceConnected);
    Subscribe(hub->InterfaceDisconnected, this, &ZExperimentControl::OnInterfaceDisconnected);
    Subscribe(hub->CanRemoveSensor, this, &ZExperimentControl::OnCanRemoveSensor);
    Subscribe(hub->DataBuffersFlushed, this, &ZExperimentControl::OnDataBuffersFlushed);
    Subscribe(hub->DownloadLoggedDataQuery, this, &ZExperimentControl::OnDownloadLoggedDataQuery);
    Subscribe(hub->VideoSensorAdded, this, &ZExperimentControl::OnVideoSensorAdded);
    Subscribe(hub->VideoSensorRemoved, this, &ZExperimentControl::OnVideoSensorRemoved);
    Subscribe(hub->VideoSensorRestored, this, &ZExperimentControl::OnVideoSensorRestored);
    Subscribe(hub->VideoSensorConnected, this, &ZExperimentControl::OnVideoSensorConnected);
    Subscribe(hub->VideoSensorDisconnected, this, &ZExperimentControl::OnVideoSensorDisconnected);
    Subscribe(hub->ChannelPlugged, this, &ZExperimentControl::OnChannelPluged);
    Subscribe(hub->ChannelUnplugged, this, &ZExperimentControl::OnChannelUnpluged);
    Subscribe(hub->DigitalEvent, this, &ZExperimentControl::OnDigitalEvent);
}

void ZExperimentControl::UnsubscribeFromHub()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return;
    using ExperimentControlEvents::Unsubscribe;
    Unsubscribe(hub->HardwareError, this, &ZExperimentControl::OnDrovekError);
    Unsubscribe(hub->SensorAdded, this, &ZExperimentControl::OnSensorAdded);
    Unsubscribe(hub->SensorRemoved, this, &ZExperimentControl::OnSensorRemoved);
    Unsubscribe(hub->SensorRestored, this, &ZExperimentControl::OnSensorRestored);
    Unsubscribe(hub->SensorConnected, this, &ZExperimentControl::OnSensorConnected);
    Unsubscribe(hub->SensorDisconnected, this, &ZExperimentControl::OnSensorDisconnected);
    Unsubscribe(hub->SensorTurnedOn, this, &ZExperimentControl::OnSensorTurnedOn);
    Unsubscribe(hub->SensorTurnedOff, this, &ZExperimentControl::OnSensorTurnedOff);
    Unsubscribe(hub->InterfaceAdded, this, &ZExperimentControl::OnInterfaceAdded);
    Unsubscribe(hub->InterfaceRemoved, this, &ZExperimentControl::OnInterfaceRemoved);
    Unsubscribe(hub->InterfaceConnected, this, &ZExperimentControl::OnInterfaceConnected);
    Unsubscribe(hub->InterfaceDisconnected, this, &ZExperimentControl::OnInterfaceDisconnected);
    Unsubscribe(hub->CanRemoveSensor, this, &ZExperimentControl::OnCanRemoveSensor);
    Unsubscribe(hub->DataBuffersFlushed, this, &ZExperimentControl::OnDataBuffersFlushed);
    Unsubscribe(hub->DownloadLoggedDataQuery, this, &ZExperimentControl::OnDownloadLoggedDataQuery);
    Unsubscribe(hub->VideoSensorAdded, this, &ZExperimentControl::OnVideoSensorAdded);
    Unsubscribe(hub->VideoSensorRemoved, this, &ZExperimentControl::OnVideoSensorRemoved);
    Unsubscribe(hub->VideoSensorRestored, this, &ZExperimentControl::OnVideoSensorRestored);
    Unsubscribe(hub->VideoSensorConnected, this, &ZExperimentControl::OnVideoSensorConnected);
    Unsubscribe(hub->VideoSensorDisconnected, this, &ZExperimentControl::OnVideoSensorDisconnected);
    Unsubscribe(hub->ChannelPlugged, this, &ZExperimentControl::OnChannelPluged);
    Unsubscribe(hub->ChannelUnplugged, this, &ZExperimentControl::OnChannelUnpluged);
    Unsubscribe(hub->DigitalEvent, this, &ZExperimentControl::OnDigitalEvent);
}

void ZExperimentControl::OnDrovekError(Drovek::IDrovek& hub, Drovek::ErrorEventArgs& args)
{
    const QString name = ZExperimentControlHardwareNs::HardwareErrorName(args.mErrorCode);
    qCDebug(lcExperimentControl) << "ExperimentControl: Hardware error " << args.mErrorCode << "( " << name
                                 << " ) detected.";
    mLastHardwareError = args.mErrorCode;
    if (mState == State::Waiting || mState == State::Recording) {
        if (args.mStopCollection) {
            StopActivity();
            if (mState == State::Idle)
                return;
        }
        ExperimentControls::ZExperimentControlErrorEventArgs error(Error::HardwareError, args.mErrorCode,
            QStringLiteral("Hardware error detected: \"") + name + QLatin1Char('"'));
        ExperimentControlError.Fire(*this, error);
    } else if (mState == State::Monitoring) {
        if (args.mErrorCode == ZExperimentControlHardwareNs::DataReadError
            || args.mErrorCode == ZExperimentControlHardwareNs::DataOverflowError)
            hub.StartSampling(false);
    }
}

void ZExperimentControl::OnSensorAdded(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    if (sensor == nullptr || sensor->GetSensorID() == ZExperimentControlHardwareNs::ExpansionPortSensor
        || sensor->GetSensorID() == ZExperimentControlHardwareNs::UnratedSensor)
        return;
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorAdded(sensor); });
}

void ZExperimentControl::OnSensorRemoved(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    // The runs that only this sensor filled leave the run list with it. A
    // file being opened replaces the live sensors before its data are read,
    // when every run of the file would look empty: its runs stay.
    if (sensor != nullptr && !hub.IsOpeningFile() && !mRemovedHardwareRuns.contains(sensor->GetEUID())) {
        QMap<unsigned int, ExperimentUID> runs;
        UpdateRunList(false, &runs);
        mRemovedHardwareRuns.insert(sensor->GetEUID(), runs);
    }
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorRemoved(sensor); });
}

void ZExperimentControl::OnSensorRestored(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    RestoreHardwareRuns(sensor != nullptr ? sensor->GetEUID() : ExperimentUID());
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorRestored(sensor); });
}

void ZExperimentControl::OnSensorConnected(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorConnected(sensor); });
}

void ZExperimentControl::OnSensorReconnected(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorReconnected(sensor); });
}

void ZExperimentControl::OnSensorDisconnected(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    if (GetIsSampling())
        StopActivity();
    UpdateRunList(false, nullptr);
    Drovek::ISensor* sensor = args.mSensor;
    ForEachListenedSet([sensor](ZExperimentSettings& settings) { settings.OnSensorDisconnected(sensor); });
}

void ZExperimentControl::OnSensorTurnedOn(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    ForEachListenedSet(
        [sensor](ZExperimentSettings& settings) { settings.OnSensorTurnedOnOrOff(sensor, true); });
}

void ZExperimentControl::OnSensorTurnedOff(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    Drovek::ISensor* sensor = args.mSensor;
    ForEachListenedSet(
        [sensor](ZExperimentSettings& settings) { settings.OnSensorTurnedOnOrOff(sensor, false); });
}

void ZExperimentControl::OnInterfaceAdded(Drovek::IDrovek&, Drovek::InterfaceEventArgs& args)
{
    Drovek::IInterface* hardwareInterface = args.mInterface;
    mInterfaceConnections.insert(hardwareInterface, false);
    if (hardwareInterface != nullptr)
        ForEachListenedSet([hardwareInterface](ZExperimentSettings& settings) {
            settings.OnInterfaceAdded(*hardwareInterface);
        });
}

void ZExperimentControl::OnInterfaceRemoved(Drovek::IDrovek&, Drovek::InterfaceRemovedEventArgs& args)
{
    Drovek::IInterface* hardwareInterface = args.mInterface;
    mInterfaceConnections.remove(hardwareInterface);
    if (hardwareInterface != nullptr)
        ForEachListenedSet([hardwareInterface](ZExperimentSettings& settings) {
            settings.OnInterfaceRemoved(*hardwareInterface);
        });
}

void ZExperimentControl::OnInterfaceConnected(Drovek::IDrovek&, Drovek::InterfaceEventArgs& args)
{
    mInterfaceConnections.insert(args.mInterface, true);
    ExperimentControls::ZExperimentControlEventArgs changed = SettingsEventArgs();
    InterfaceConnectionChanged.Fire(*this, changed);
}

void ZExperimentControl::OnInterfaceDisconnected(Drovek::IDrovek&, Drovek::InterfaceEventArgs& args)
{
    mInterfaceConnections.insert(args.mInterface, false);
    if (GetIsSampling()) {
        StopActivity();
        return;
    }
    ExperimentControls::ZExperimentControlEventArgs changed = SettingsEventArgs();
    InterfaceConnectionChanged.Fire(*this, changed);
}

void ZExperimentControl::OnCanRemoveSensor(Drovek::IDrovek&, Drovek::SensorQueryEventArgs&)
{
    // The engine has no objection to a sensor's removal.
}

void ZExperimentControl::OnDataBuffersFlushed(Drovek::IDrovek&, ZEventArgs&)
{
    ForceIdle();
}

void ZExperimentControl::OnVideoSensorAdded(Drovek::IDrovek&, Drovek::VideoSensorEventArgs&)
{
    ExperimentControls::ZVideoSensorEventArgs args;
    VideoSensorAdded.Fire(*this, args);
}

void ZExperimentControl::OnVideoSensorRemoved(Drovek::IDrovek&, Drovek::VideoSensorRemovedEventArgs& removed)
{
    if (removed.mSensor != nullptr) {
        QMap<unsigned int, ExperimentUID> runs;
        UpdateRunList(false, &runs);
        mRemovedHardwareRuns.insert(removed.mSensor->GetEUID(), runs);
    }
    ExperimentControls::ZVideoSensorEventArgs args;
    VideoSensorRemoved.Fire(*this, args);
}

void ZExperimentControl::OnVideoSensorRestored(Drovek::IDrovek&, Drovek::VideoSensorEventArgs& restored)
{
    RestoreHardwareRuns(restored.mSensor != nullptr ? restored.mSensor->GetEUID() : ExperimentUID());
    ExperimentControls::ZVideoSensorEventArgs args;
    VideoSensorRestored.Fire(*this, args);
}

void ZExperimentControl::OnVideoSensorConnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&)
{
    UpdateRunList(true, nullptr);
    ExperimentControls::ZVideoSensorConnectionEventArgs args;
    VideoSensorConnected.Fire(*this, args);
}

void ZExperimentControl::OnVideoSensorDisconnected(Drovek::IDrovek&, Drovek::VideoSensorConnectionEventArgs&)
{
    UpdateRunList(false, nullptr);
    ExperimentControls::ZVideoSensorConnectionEventArgs args;
    VideoSensorDisconnected.Fire(*this, args);
}

void ZExperimentControl::OnChannelPluged(Drovek::IDrovek&, Drovek::ChannelEventArgs& args)
{
    Drovek::IInterfaceChannel* channel = args.mChannel;
    if (channel != nullptr)
        ForEachListenedSet([channel](ZExperimentSettings& settings) { settings.OnChannelPluged(*channel); });
}

void ZExperimentControl::OnChannelUnpluged(Drovek::IDrovek&, Drovek::ChannelEventArgs& args)
{
    Drovek::IInterfaceChannel* channel = args.mChannel;
    if (channel != nullptr)
        ForEachListenedSet(
            [channel](ZExperimentSettings& settings) { settings.OnChannelUnpluged(*channel); });
}

void ZExperimentControl::OnDigitalEvent(Drovek::IDrovek&, Drovek::DigitalEventArgs&)
{
    // The engine itself does nothing with a digital event.
}

void ZExperimentControl::RestoreHardwareRuns(const ExperimentUID& hardware)
{
    if (!hardware.isNull() && mRemovedHardwareRuns.contains(hardware)) {
        QMap<unsigned int, ExperimentUID> runs = mRemovedHardwareRuns.take(hardware);
        UpdateRunList(true, &runs);
    } else {
        UpdateRunList(true, nullptr);
    }
}
