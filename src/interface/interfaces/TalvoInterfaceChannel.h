#pragma once

#include "interface/api/IInterfaceChannel.h"

#include <QString>
#include <QVector>

class NameValuePairVector;
class TalvoInterface;
class TalvoOutput;
class TalvoSensor;

// One port of an interface: where one sensor (or one input of a sensor with
// several inputs), one output or one digital probe is attached. The
// interface creates and owns its channels; a channel holds its sensor,
// output and custom timers without owning them, forwards every hardware
// question to its interface and raises the hub's events when its probe,
// sensor or output changes. Main thread only.
class TalvoInterfaceChannel final : public Drovek::IInterfaceChannel
{
public:
    TalvoInterfaceChannel();
    ~TalvoInterfaceChannel() override;
    TalvoInterfaceChannel(const TalvoInterfaceChannel&) = delete;
    TalvoInterfaceChannel& operator=(const TalvoInterfaceChannel&) = delete;

    // Drovek::IInterfaceChannel.
    Drovek::IInterface* GetInterface() const override;
    Drovek::ISensor* GetSensor() const override;
    // Tells a sensor its interface; none raises the hub's sensor-cleared event.
    void SetSensor(Drovek::ISensor* sensor) override;
    Drovek::ISensor* GetDigitalAdapter(int& offset) const override;
    Drovek::IOutput* GetOutput() const override;
    // Disables the output and raises output-removed; the output stays here.
    bool RemoveOutput() override;
    // Raises output-added, then enables the output.
    bool RestoreOutput() override;
    QString GetUniqueIDString() const override;
    QString GetProbeName() const override;
    Drovek::ChannelType::Enum GetChannelType() const override;
    int GetDigitalProbeID() const override;
    int GetChannelID() const override;
    int GetSensorDisplayOrder() const override;
    bool IsSensorOrProbeConnected() override;
    bool GetValidSensors(QVector<int>& sensorIDs, QStringList& names) override;
    Drovek::ISensor* AddSensor(int sensorID) override;
    // A changed probe gets its name, raises probe-changed and tells the
    // interface; the same probe again does nothing.
    void SetDigitalProbeID(int probeID) override;
    bool IsPlugDetected() const override;
    void SetPlugDetected(bool plugged) override;
    bool CanWriteSensorIDToSensor() override;
    int ReadSensorIDFromSensor() override;
    bool WriteSensorIDToSensor(int sensorID) override;
    bool AddCustomTimerMeasurement(Drovek::ICustomTimer* timer) override;
    Drovek::CustomTimerCollection& GetCustomerTimers() override;
    bool RemoveCustomTimerMeasurement(Drovek::ICustomTimer* timer) override;
    void ClearCustomTimers() override;
    bool HasCustomTimers() const override;
    bool IsOstrelExpansionPortChannel() const override;
    bool IsOstrelExpansionPortAnalogChannel() const override;
    bool IsOstrelExpansionPortDigitalChannel() const override;
    // Moves the probe and the custom timers of another port onto this one.
    void SwapCustomTimers(Drovek::IInterfaceChannel* from) override;
    bool IsAnalogMinMaxVoltageChannel() const override;
    bool IsVisibleAnalogChannel() const override;
    bool HasChannelQualifier() const override;

    bool GetPossibleSensors(NameValuePairVector& sensors);
    bool IsKVAnalogOutput() const;

    // What the interface sets when it builds or changes its ports; these
    // raise no events.
    TalvoInterface* GetTalvoInterface() const { return mInterface; }
    void SetInterface(TalvoInterface* owner) { mInterface = owner; }
    void SetChannelID(int id) { mChannelID = id; }
    void SetChannelType(Drovek::ChannelType::Enum type) { mChannelType = type; }
    void SetSensorDisplayOrder(int order) { mSensorDisplayOrder = order; }
    bool HasPlugDetect() const { return mPlugDetect; }
    void SetPlugDetect(bool detect) { mPlugDetect = detect; }
    bool HasIDTag() const { return mHasIDTag; }
    QString GetIDTag() const { return mIDTag; }
    // The port's label; isQualifier when it came from the channel qualifier.
    void SetIDTag(const QString& tag, bool isQualifier);
    void SetNoIDTag();
    QString GetName() const { return mName; }
    void SetName(const QString& name) { mName = name; }
    TalvoSensor* GetTalvoSensor() const;
    TalvoOutput* GetTalvoOutput() const { return mOutput; }
    // The output on the port; not owned here (the interface destroys it).
    void SetOutput(TalvoOutput* output) { mOutput = output; }
    int GetSensorInputIndex() const { return mSensorInputIndex; }
    // Puts a sensor (or none) on the port as input inputIndex, silently.
    void BindSensor(Drovek::ISensor* sensor, int inputIndex);
    // Sets the probe and its name as saved, without the probe event.
    void SetProbe(int probeID, const QString& probeName);

private:
    int mChannelID = 0;
    int mSensorDisplayOrder = -1;
    bool mPlugDetect = false;
    bool mPlugged = false;
    bool mHasIDTag = true;
    bool mIDTagIsQualifier = false;
    int mDigitalProbeID = 0;
    int mSensorInputIndex = 0;
    Drovek::ISensor* mSensor = nullptr;
    TalvoOutput* mOutput = nullptr;
    TalvoInterface* mInterface = nullptr;
    Drovek::ChannelType::Enum mChannelType = Drovek::ChannelType::Other;
    QString mIDTag;
    QString mProbeName;
    QString mName;
    Drovek::CustomTimerCollection mCustomTimers;
};

// An interface's ordered ports; a port's position is its channel index.
// The owning interface deletes the channels it holds.
class TalvoInterfaceChannels : public QVector<TalvoInterfaceChannel*>
{
public:
    // The first port whose sensor is the sensor; none for none.
    TalvoInterfaceChannel* FindChannel(const TalvoSensor* sensor) const;
};
