#pragma once

#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Records a wireless driver's events as texts ("SensorID 0 2001"), from
// whatever thread they arrive on.
class RecordingDriverEvents : public ITalvoBLEDriverEvents
{
public:
    QStringList Events() const
    {
        QMutexLocker lock(&mMutex);
        return mEvents;
    }
    void Clear()
    {
        QMutexLocker lock(&mMutex);
        mEvents.clear();
    }

    void OnRecvBatteryInfo(int value, int percent, bool low, bool flag1, bool flag2) override
    {
        Add(QStringLiteral("Battery %1 %2 %3 %4 %5").arg(value).arg(percent).arg(low).arg(flag1).arg(flag2));
    }
    void OnRecvSensorID(int channel, int sensorId) override
    {
        Add(QStringLiteral("SensorID %1 %2").arg(channel).arg(sensorId));
    }
    void OnSyncDone() override { Add(QStringLiteral("SyncDone")); }
    void OnInterfaceConnected() override { Add(QStringLiteral("Connected")); }
    void OnInterfaceDisconnected(int reason) override { Add(QStringLiteral("Disconnected %1").arg(reason)); }
    void OnInterfaceRemoved() override { Add(QStringLiteral("Removed")); }
    void OnAccessoryDetected(bool attached) override { Add(QStringLiteral("Accessory %1").arg(attached)); }
    void OnError(int characteristicId, int code) override
    {
        Add(QStringLiteral("Error %1 %2").arg(characteristicId).arg(code));
    }
    void OnError(int code) override { Add(QStringLiteral("LinkError %1").arg(code)); }
    void OnBurstBegin(int channel, int size) override
    {
        Add(QStringLiteral("BurstBegin %1 %2").arg(channel).arg(size));
    }
    void OnBurstEnd(int channel) override { Add(QStringLiteral("BurstEnd %1").arg(channel)); }
    void OnTalvocodeEvent(int value1, int value2) override
    {
        Add(QStringLiteral("Talvocode %1 %2").arg(value1).arg(value2));
    }
    void OnMeltTempEvent(int value) override { Add(QStringLiteral("MeltTemp %1").arg(value)); }
    void OnGMEvent(int value) override { Add(QStringLiteral("GM %1").arg(value)); }
    void OnOverload() override { Add(QStringLiteral("Overload")); }

private:
    void Add(const QString& text)
    {
        QMutexLocker lock(&mMutex);
        mEvents.append(text);
    }

    mutable QMutex mMutex;
    QStringList mEvents;
};
