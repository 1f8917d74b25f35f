#pragma once

#include "interface/api/IInterfaceChannel.h"

#include <utility>

// A port whose interface, sensor, label and numbers a test sets; it keeps the
// sensor, probe and custom timers it is given and answers false, 0 or none
// for the rest.
class FakeInterfaceChannel final : public Drovek::IInterfaceChannel
{
public:
    Drovek::IInterface* mInterface = nullptr;
    Drovek::ISensor* mSensor = nullptr;
    QString mLabel;
    int mChannelID = 1;
    Drovek::ChannelType::Enum mChannelType = Drovek::ChannelType::SensorPort;
    int mDigitalProbeID = 0;
    bool mPlugged = true;
    Drovek::CustomTimerCollection mCustomTimers;

    Drovek::IInterface* GetInterface() const override { return mInterface; }
    Drovek::ISensor* GetSensor() const override { return mSensor; }
    void SetSensor(Drovek::ISensor* sensor) override { mSensor = sensor; }
    Drovek::ISensor* GetDigitalAdapter(int& offset) const override
    {
        offset = 0;
        return nullptr;
    }
    Drovek::IOutput* GetOutput() const override { return nullptr; }
    bool RemoveOutput() override { return false; }
    bool RestoreOutput() override { return false; }
    QString GetUniqueIDString() const override { return mLabel; }
    QString GetProbeName() const override { return {}; }
    Drovek::ChannelType::Enum GetChannelType() const override { return mChannelType; }
    int GetDigitalProbeID() const override { return mDigitalProbeID; }
    int GetChannelID() const override { return mChannelID; }
    int GetSensorDisplayOrder() const override { return -1; }
    bool IsSensorOrProbeConnected() override
    {
        return mPlugged && (mSensor != nullptr || mDigitalProbeID != 0);
    }
    bool GetValidSensors(QVector<int>&, QStringList&) override { return false; }
    Drovek::ISensor* AddSensor(int) override { return nullptr; }
    void SetDigitalProbeID(int probeID) override { mDigitalProbeID = probeID; }
    bool IsPlugDetected() const override { return mPlugged; }
    void SetPlugDetected(bool plugged) override { mPlugged = plugged; }
    bool CanWriteSensorIDToSensor() override { return false; }
    int ReadSensorIDFromSensor() override { return -1; }
    bool WriteSensorIDToSensor(int) override { return false; }
    bool AddCustomTimerMeasurement(Drovek::ICustomTimer* timer) override
    {
        if (!mCustomTimers.contains(timer))
            mCustomTimers.append(timer);
        return true;
    }
    Drovek::CustomTimerCollection& GetCustomerTimers() override { return mCustomTimers; }
    bool RemoveCustomTimerMeasurement(Drovek::ICustomTimer* timer) override
    {
        return mCustomTimers.removeOne(timer);
    }
    void ClearCustomTimers() override { mCustomTimers.clear(); }
    bool HasCustomTimers() const override { return !mCustomTimers.isEmpty(); }
    bool IsOstrelExpansionPortChannel() const override { return false; }
    bool IsOstrelExpansionPortAnalogChannel() const override { return false; }
    bool IsOstrelExpansionPortDigitalChannel() const override { return false; }
    void SwapCustomTimers(Drovek::IInterfaceChannel* from) override
    {
        if (from != nullptr)
            std::swap(mCustomTimers, from->GetCustomerTimers());
    }
    bool IsAnalogMinMaxVoltageChannel() const override { return mChannelID >= 41 && mChannelID <= 44; }
    bool IsVisibleAnalogChannel() const override { return false; }
    bool HasChannelQualifier() const override { return false; }
};
