#pragma once

#include "interface/hub/TalvoSamplingFaces.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

// An interface object the hub's factory makes in tests: it records which of
// the hub's calls reached it, in order, and answers with what the test set.
// A test journal, when given, receives one line per call with the
// interface's name.
class ScriptedInterface : public TalvoInterface
{
public:
    ScriptedInterface(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
    {
        SetInterfaceID(type);
        SetInterfaceSubType(subType);
        mName = QStringLiteral("iface%1").arg(int(type));
        ++sLive;
    }
    ~ScriptedInterface() override
    {
        --sLive;
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

    void SetName(const QString& name) { mName = name; }
    // Puts the sensor on a new port of this interface, which then owns it.
    // An empty port, as a device with ports has from the start.
    void AddPort()
    {
        auto port = std::make_unique<TalvoInterfaceChannel>();
        port->SetChannelID(GetChannelCount());
        AppendChannel(std::move(port));
    }
    // The sensor on an existing port.
    void PlaceSensorOn(int index, TalvoSensor* sensor)
    {
        TalvoInterfaceChannel* port = GetChannel(index);
        if (port == nullptr)
            return;
        port->BindSensor(sensor, 0);
        sensor->SetInterface(this);
        sensor->SetInputChannels({ port });
        mSensors.append(sensor);
    }
    void PlaceSensor(TalvoSensor* sensor)
    {
        auto port = std::make_unique<TalvoInterfaceChannel>();
        port->SetChannelID(GetChannelCount());
        TalvoInterfaceChannel* placed = port.get();
        AppendChannel(std::move(port));
        placed->BindSensor(sensor, 0);
        sensor->SetInterface(this);
        sensor->SetInputChannels({ placed });
        mSensors.append(sensor);
    }
    bool IsConnectedToHardware() override { return mConnected; }
    // The sensors the test listed, then those the interface put on its own
    // ports (as an opened file's interface does).
    Drovek::SensorCollection GetSensors() const override
    {
        Drovek::SensorCollection sensors = mSensors;
        for (Drovek::ISensor* sensor : TalvoInterface::GetSensors())
            if (!sensors.contains(sensor))
                sensors.append(sensor);
        return sensors;
    }
    QString GetSerialPortName() override { return mPortName; }
    void PollForConnections() override { Note("PollForConnections"); }
    void PollForData() override
    {
        Note("PollForData");
        if (mOnPollForData)
            mOnPollForData();
    }
    void KeepAlive() override { Note("KeepAlive"); }
    void Sleep() override { Note("Sleep"); }
    void Resume() override { Note("Resume"); }
    bool PreStartSampling() override
    {
        Note("PreStartSampling");
        return mStartAnswer;
    }
    bool StartSampling(int startValue) override
    {
        Note(QStringLiteral("StartSampling %1").arg(startValue, 0, 16));
        return mStartAnswer;
    }
    bool StopSampling() override
    {
        Note("StopSampling");
        return true;
    }
    bool SetUsbDriver(UsbDriver*) override
    {
        Note("SetUsbDriver");
        return false;
    }

    // Scripted interfaces alive in the process.
    static inline int sLive = 0;

    QStringList* mJournal = nullptr;
    bool* mDestroyed = nullptr;
    bool mConnected = true;
    bool mStartAnswer = true;
    QString mPortName;
    Drovek::SensorCollection mSensors;
    std::function<void()> mOnPollForData;

private:
    void Note(const QString& call)
    {
        if (mJournal != nullptr)
            mJournal->append(mName + ' ' + call);
    }
};

// A wireless interface whose device clock the test controls.
class ScriptedWirelessInterface final : public ScriptedInterface, public ITalvoTimeSync
{
public:
    using ScriptedInterface::ScriptedInterface;

    bool IsSynchronizingTime() const override { return mSynchronizing; }
    QDateTime GetLastTimeSync() const override { return mLastSync; }
    void DetermineTimeOffset() override
    {
        ++mSyncRequests;
        mSynchronizing = true;
    }

    bool mSynchronizing = false;
    QDateTime mLastSync;
    int mSyncRequests = 0;
};
