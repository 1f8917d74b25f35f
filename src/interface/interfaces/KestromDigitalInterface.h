#pragma once

#include "interface/interfaces/TalvoInterface.h"

#include <QVector>

// The hub's one virtual interface of the digital adapters plugged into
// Kestrom ports: every known adapter gets a slot and, per slot, one digital
// input port per adapter input, so probes and digital sensors sit on them
// like on any port. A removed adapter leaves its slot and ports for the next
// adapter with as many inputs. Has no device of its own. Main thread only.
class KestromDigitalInterface final : public TalvoInterface
{
public:
    // Per-input decoding state of an adapter's data.
    struct DigitalAdapterInput
    {
        unsigned char mReserved = 0;
        bool mIsCounter = false;
        int mCountSum = 0;
        int mCountsPerValue = 0;
        int mCountsGathered = 0;
    };

    // One adapter's place: its ports are mFirstChannel .. + inputs - 1.
    struct DigitalAdapterSlot
    {
        // Not owned; none for a slot kept for a later adapter.
        TalvoSensor* mAdapter = nullptr;
        double mTimeBase = 0.0;
        double mLastCountTime = 0.0;
        int mLastLevels = -1;
        // The Kestrom port carrying the adapter (-1 on none).
        int mPort = -1;
        int mFirstChannel = 0;
        int mEntriesPerRecord = 0;
        int mRecordSize = 0;
        QVector<DigitalAdapterInput> mInputs;
    };

    KestromDigitalInterface();
    ~KestromDigitalInterface() override;

    // Inputs an adapter of that sensor ID offers; 0 for no adapter.
    static int AdapterInputCount(int sensorID);

    bool ConnectToHardware(const QString& deviceName) override;
    bool IsConnectedToHardware() override;
    bool KeepDisconnectedInterface() override;
    void OnSensorAddedOrRemoved() override;
    bool Open(QDomElement& interfaceElement) override;
    bool Save(QDomElement& interfaceElement) override;
    void ResetInterface() override;
    int GetPortIndex(TalvoSensor* sensor) override;
    // Removes, through the hub, every sensor on the adapter's inputs.
    virtual void RemoveTimersForDigitalAdapter(Drovek::ISensor* adapter);

    // Gives the adapter the first free slot of its input count, or a new
    // slot with new ports. False for no adapter or one already placed.
    bool AddAdapter(TalvoSensor* adapter, int port);
    bool AddAdapterAtPosition(TalvoSensor* adapter, int slot);
    void UpdateUniqueChannelIDStrings();
    // Empties the adapter's slot; its ports stay.
    void RemoveAdapter(TalvoSensor* adapter);
    int CountAdapters() const;
    int CountAllAdapters() const;
    TalvoSensor* GetAdapterAtIndex(int slot) const;
    TalvoSensor* GetAdapterAtChannel(int channel, int& input) const;
    TalvoSensor* GetDigitalAdapterForSensor(const Drovek::IInterfaceChannel* channel) const;
    TalvoSensor* GetDigitalAdapterForSensor(const Drovek::IInterfaceChannel* channel, int& input) const;
    Drovek::InterfaceChannelCollection GetChannelsForDigitalAdapter(const TalvoSensor* adapter) const;
    TalvoInterfaceChannel* GetInputChannel(const TalvoSensor* adapter, int input) const;
    int GetAdapterIndex(const TalvoSensor* adapter) const;
    // Destroys every slot, the sensors on the ports and the ports.
    void ClearAllInputs();
    void ClearChannel(TalvoSensor* sensor);
    // Sets the photogate spacing of the photogate-timer adapters' sensors
    // from the adapters' factory calibration (0.015 m when none is read).
    void UpdateFactoryCalibrations();
    // The spacing the photogate-timer adapter's memory holds; false, spacing
    // untouched, when none is read or it is out of range.
    bool ReadPortivaCal(TalvoSensor* adapter, double& spacing);

    // ---- Adapter data ----
    // Sends each adapter its mode and resets every slot's decoding state.
    bool PreStartSampling() override;
    // Decodes the adapter's records into digital events and counts; false
    // when the adapter has no slot, the slot is empty or does not fit.
    bool ProcessData(TalvoSensor* adapter, unsigned char* data, int length, bool oneValue);
    double ReadOneValue(TalvoMeasurement* measurement) override;
    // Follows the inputs' plug states through the adapters' validity bits.
    void PollForConnections() override;
    bool IsConnectedToChannel(Drovek::IInterfaceChannel* channel) override;
    bool IsSensorConnected(Drovek::IInterfaceChannel* channel) override;
    bool GetPossibleSensors(int channelID, NameValuePairVector& sensors) override;
    bool CanRemoveAdapter(const TalvoSensor* adapter) const;
    bool HasProbeUnassociatedWithAdapter(const TalvoSensor* adapter) const;
    TalvoInterfaceChannel* GetFreeChannel() const;
    const QVector<DigitalAdapterSlot>& GetSlots() const { return mAdapterSlots; }

private:
    bool SlotFits(const DigitalAdapterSlot& slot) const;
    void DecodeTwoInputRecords(
        DigitalAdapterSlot& slot, const unsigned char* data, int length, bool oneValue);
    void DecodePortivaRecords(DigitalAdapterSlot& slot, const unsigned char* data, int length);
    void DecodeFourInputEntries(DigitalAdapterSlot& slot, const unsigned char* data, int length);
    // Adds one count to a counting input and hands the sum on when due.
    void GatherCount(DigitalAdapterSlot& slot, int input, int count);
    void SendEvent(double time, int count, int channel, unsigned char state);
    void AppendDigitalChannels(int count);

    QVector<DigitalAdapterSlot> mAdapterSlots;
};
