#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/numeric/ZDerivativeSettings.h"
#include "devicecomm/api/ISerialPortEventHandler.h"
#include "devicecomm/api/UsbDriverEventHandler.h"
#include "interface/api/IDrovek.h"
#include "interface/hub/TalvoTriggerState.h"

#include <QDateTime>
#include <QMap>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVector>

#include <memory>

class ISerialPort;
class TalvoDigitalInterface;
class TalvoInterface;
class TalvoOutput;
class TalvoSensor;
class ZTimer;
class ZTimerElapsedEventArgs;

// The kinds of interface object the hub's factory creates, each for its
// interface types. The library of each kind registers its maker; a type
// whose kind has none registered creates nothing.
struct TalvoInterfaceKind
{
    enum Enum : int {
        KestromDigital = 0, // type 1
        Kestrom, // 3, 4, 5, 7, 8, 16, 17, 21, 25, 26, 28
        HXR, // 6
        TS7, // 9
        TS5, // 10
        DFG, // 11
        OO, // 12, 20, 27
        Ostrel, // 13, 22
        Computer, // 14, its channels created for type 14
        Ohaus, // 18, 29
        OnBoard, // 23
        StandardBLE, // 24
        StressStrain, // 30
        BLE, // 1024 to 1279
        Count
    };
};

// The hardware hub: the one process-wide object that owns every interface
// and the sensors on none, polls the devices on main-thread timers and tells
// the rest of the program everything through the events of Drovek::IDrovek,
// raised synchronously with the hub as sender. The timers only hand over
// what the device layers' own threads collected; no tick blocks on a device.
// Reached through Drovek::Hardware() between StartDrovek and StopDrovek.
class TalvoHardware final : public Drovek::IDrovek,
                            public UsbDriverEventHandler,
                            public ISerialPortEventHandler,
                            public ZEventHandlerHost
{
public:
    using InterfaceMaker = TalvoInterface* (*)(ZData::InterfaceType::Enum, ZData::InterfaceSubType::Enum);
    using TickClock = quint64 (*)();

    // Polling periods in milliseconds.
    static constexpr int sConnectionPollInterval = 1000;
    static constexpr int sDataPollInterval = 50;
    static constexpr int sOnBoardInterval = 1000;
    static constexpr int sForegroundInterval = 15000;
    static constexpr int sBackgroundInterval = 240000;
    // Background activity ends this long after the application went away.
    static constexpr quint64 sBackgroundActivityPeriod = 3300000;
    // A wireless interface is synchronised again after this many seconds.
    static constexpr qint64 sTimeSyncPeriodSeconds = 301;

    explicit TalvoHardware(bool timerMode);
    ~TalvoHardware() override;
    TalvoHardware(const TalvoHardware&) = delete;
    TalvoHardware& operator=(const TalvoHardware&) = delete;

    static TalvoHardware* Instance();
    // Logs the open-file limit, then Initialize.
    static void Start(bool timerMode);
    // Builds the hub once; a second call does nothing.
    static void Initialize(bool timerMode);
    static void Stop();

    // The maker of one kind of interface; none unregisters it.
    static void RegisterInterfaceMaker(TalvoInterfaceKind::Enum kind, InterfaceMaker maker);
    static TalvoInterfaceKind::Enum KindOfType(ZData::InterfaceType::Enum type, bool* known);
    // The monotonic millisecond clock of keep-alives and the background
    // deadline; none restores the system clock.
    static void SetTickClock(TickClock clock);
    static quint64 TickCount();

    // Interface families as the hub counts them.
    static bool IsKestromType(ZData::InterfaceType::Enum type);
    static bool IsKVInterface(ZData::InterfaceType::Enum type);

    // The process-wide texts interfaces use in their port names.
    static QString GetDisconnectedText();
    static QString GetConnectedViaUSBText();

    // Drovek::IDrovek.
    bool GetAlwaysFalse() override;
    int StartSampling(bool restart) override;
    int StopSampling(bool raiseFlushed, bool restart) override;
    bool IsSampling() override;
    QDateTime GetStartTime() override;
    bool SetRecordOnceMeasurement(ExperimentUID measurementID) override;
    bool ClearRecordOnceMeasurement() override;
    ExperimentUID GetRecordOnceMeasurement() override;
    bool ExportLoggedData(const Drovek::SensorCollection& sensors, bool all) override;
    bool CanPerformBLETimesync() override;
    bool QueryInterfaceSupported(ZData::InterfaceType::Enum type) override;
    Drovek::IInterface* AddInterface(
        ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType) override;
    Drovek::IInterface* AddInterface(
        Drovek::IInterface* hardwareInterface, Drovek::SensorChannelMap sensors) override;
    Drovek::IInterface* AddInterfaceIfNotExists(ZData::InterfaceType::Enum type,
        ZData::InterfaceSubType::Enum subType, const QString& name, bool tryMatch, bool matcherFlag) override;
    Drovek::IOutput* AddOutputToInterface(
        Drovek::OutputDeviceType::Enum type, Drovek::IInterface* hardwareInterface) override;
    bool AddAccessoryToInterface(
        Drovek::AccessoryDeviceType::Enum type, Drovek::IInterface* hardwareInterface) override;
    bool RemoveAccessoryFromInterface(
        Drovek::AccessoryDeviceType::Enum type, Drovek::IInterface* hardwareInterface) override;
    void RemoveInterface(Drovek::IInterface* hardwareInterface, bool disconnect, bool keep) override;
    void RemoveInterface(
        Drovek::IInterface* hardwareInterface, Drovek::SensorChannelMap sensors, bool keep) override;
    Drovek::ISensor* AddDisconnectedSensor(int sensorID) override;
    Drovek::ISensor* AddSensor(QDomElement& sensorElement) override;
    bool DisconnectSensor(Drovek::ISensor* sensor, bool keep, Drovek::IInterfaceChannel* channel) override;
    bool RemoveSensor(Drovek::ISensor* sensor, bool keep, Drovek::IInterfaceChannel* channel) override;
    bool DeleteRemovedSensor(ExperimentUID sensorID) override;
    bool RestoreSensor(Drovek::ISensor* sensor) override;
    bool RestoreSensor(Drovek::ISensor* sensor, Drovek::IInterface* hardwareInterface,
        Drovek::InterfaceChannelCollection channels) override;
    Drovek::IVideoSensor* AddVideoSensor(ExperimentUID& cameraID, bool connected, bool announce) override;
    Drovek::IVideoSensor* AddVideoSnapshotSensor(
        ExperimentUID& cameraID, bool connected, bool announce) override;
    bool RemoveVideoSensor(const ExperimentUID& sensorID, bool keep) override;
    bool RestoreVideoSensor(Drovek::IVideoSensor* sensor, ExperimentUID& cameraID,
        ExperimentUID& microphoneID, ExperimentUID& compressorID) override;
    Drovek::IVideoSensor* FindDeletedVideoSensor(const ExperimentUID& sensorID) override;
    Drovek::IVideoSensor* FindVideoSensor(const ExperimentUID& sensorID) override;
    ExperimentUID GetTempAVDeviceID() override;
    void SetTempAVDeviceID(ExperimentUID& deviceID) override;
    bool RemoveOutput(Drovek::IOutput* output, bool keep) override;
    bool DeleteRemovedOutput(ExperimentUID outputID) override;
    bool RestoreOutput(Drovek::IOutput* output) override;
    Drovek::InterfaceCollection GetInterfaces() override;
    Drovek::IDigitalInterface* GetDigitalInterface() override;
    bool HasKestromDigitalInterface() override;
    Drovek::SensorCollection GetSensors() override;
    bool AllSensorsTurnedOff() override;
    bool ValidateSensorExistence(ExperimentUID sensorID, Drovek::ISensor* sensor) override;
    Drovek::SensorCollection GetConnectedSensors() override;
    Drovek::SensorCollection GetSensorsEnabledAndOn() override;
    Drovek::SensorCollection GetConnectedSensorsNoDigitalAdapters() override;
    Drovek::SensorCollection GetSensorsNoDigitalAdapters() override;
    Drovek::SensorCollection GetSensorsNoDigitalAdaptersNoFixedSampleRates() override;
    Drovek::SensorCollection GetUnconnectedSensors() override;
    Drovek::ISensor* GetSensor(ExperimentUID sensorID) override;
    Drovek::ISensor* GetSensor(int sensorID) override;
    Drovek::IMeasurement* GetMeasurement(ExperimentUID measurementID) override;
    Drovek::IOutput* GetOutput(ExperimentUID outputID) override;
    Drovek::IInterface* GetInterface(ExperimentUID interfaceID) override;
    Drovek::IInterface* GetInterfaceViaName(const QString& serialPortName) override;
    Drovek::VideoSensorCollection GetAllVideoSensors() override;
    Drovek::VideoSensorCollection GetConnectedVideoSensors() override;
    Drovek::VideoSensorCollection GetVisibleVideoSensors() override;
    Drovek::MeasurementCollection GetMeasurements() override;
    Drovek::IFrameMode* GetTriggerState() override;
    void SetNewDataSuppressed(bool suppressed) override;
    void CheckForSerialDevices() override;
    void SetOpenFileConfiguration(bool opening, bool configuration) override;
    void SetSaveFileConfiguration(bool configuration) override;
    void ClearOpenSaveFileConfiguration() override;
    int Open(QDomElement& section) override;
    int Save(QDomElement& section) override;
    bool IsOpeningFile() const override { return mOpening; }
    void ResetDrovek() override;
    bool CheckDuplicateSensorName(const QString& name) override;
    bool CheckForDuplicateSensors(const int& sensorID) override;
    bool CheckForDuplicateSensorInOtherInterface(const int& sensorID) override;
    bool IsKestromSelected() override;
    Drovek::IInterfaceChannel* GetFreeInterfacePort(Drovek::ChannelType::Enum type) override;
    Drovek::IInterfaceChannel* GetFreeDigitalAdapterChannel() override;
    Drovek::InterfaceChannelCollection FindSensorChannel(Drovek::ISensor* sensor) override;
    Drovek::InterfaceChannelCollection FindSensorChannel(int sensorID) override;
    bool IsExpansionPortActive() override;
    void SetOutputVoltage(Drovek::IInterface* hardwareInterface, double volts) override;
    bool IsTimerConstantEditable(
        QVector<Drovek::IInterfaceChannel*> channels, int first, int second, double& value) override;
    Drovek::InterfaceChannelCollection GetChannelsForCustomTimer(Drovek::ICustomTimer* timer) override;
    Drovek::IInterfaceChannel* GetChannelForOutput(Drovek::IOutput* output) override;
    Drovek::OutputCollection GetOutputsForDeviceType(
        Drovek::OutputDeviceType::Enum type, Drovek::InterfaceCollection& interfaces) override;
    void DeleteTalvoDigitalInterface() override;
    void SetDefaultUnitsName(const QString& text) override;
    void SetEmptyCalibrationNameFormat(const QString& format) override;
    void SetConnectedViaUSBString(const QString& text) override;
    void SetDisconnectedString(const QString& text) override;
    void SetPortivaFormatString(const QString& format) override;
    QString GetConnectedViaUSBString() override;
    QString GetDisconnectedString() override;
    QString GetPortivaFormatString() override;
    void GetSoundSupportedSampleRates(QVector<int>& rates) override;
    void GetSerialPortStrings(
        Drovek::IInterface* hardwareInterface, QVector<Drovek::NamedConnection>& connections) override;
    bool HasBluetoothDongle() override;
    bool StartBluetoothDiscovery() override;
    bool StopBluetoothDiscovery() override;
    bool IsBLEOnAndAuthorized() override;
    void PairBluetoothDevice(const QString& name) override;
    bool AttachToConnectedBluetoothDevices() override;
    bool DetachFromConnectedBluetoothDevices() override;
    bool RequiresBluetoothDiscoveryWhenNotSampling() override;
    bool DoInterfaceTimeSync() override;
    bool GetHasExpansionPortOutputEnabled() override;
    bool RegisterCalibratableDevice(const QString& name) override;
    bool UnregisterCalibratableDevice(const QString& name) override;
    bool IsCalibratableDeviceRegistered(const QString& name) override;
    void PollForConnections() override;
    void StartPolling() override;
    void StopPolling() override;
    bool IsDrovekPolling() override;
    bool RemoveSensorAndClearAllChannels(Drovek::ISensor* sensor, bool keep) override;
    bool RemoveTimersFromDigitalAdapter(Drovek::IInterfaceChannel* channel) override;
    Drovek::ISensor* AddUnconnectedSensor(int sensorID) override;
    void OnDriverCreatedForInterface(Drovek::IInterface* hardwareInterface, bool created) override;
    TalvoVideo::IVideoServices* GetVideoServices() override;
    void SetVideoServices(TalvoVideo::IVideoServices* services) override;
    void Sleep() override;
    void Resume() override;
    IDerivativeSettings& GetDerivativeSettings() override;
    void SetDerivativeSettings(const IDerivativeSettings& settings) override;

    // Device arrivals and removals from the device managers.
    bool OnDeviceAdded(UsbDriver* driver) override;
    bool OnDeviceRemoved(UsbDriver* driver) override;
    void OnDeviceReady(UsbDriver* driver) override;
    bool OnDeviceAdded(ISerialPort* port) override;
    bool OnDeviceRemoved(ISerialPort* port) override;
    // Raises connected or disconnected for the sensors and plugged or
    // unplugged for the ports (with a sensor or custom timers).
    void SetSensorConnected(TalvoInterface* hardwareInterface, bool connected);
    // Whether the newly connected interface may be used; asks the
    // application when its device holds logged data.
    bool OnTestConnectForLoggedData(TalvoInterface* hardwareInterface, bool pollFirst, bool& asked);

    // ---- Interface identity (qualifier strings shown after the names) ----
    struct QualifyReason
    {
        enum Enum : int { Added = 0, Removed = 1, DriverCreated = 2, CartColourKnown = 3 };
    };
    // Letters for wired interfaces, device IDs for wireless sensors, colour
    // words or numbers for carts; only changed qualifiers are stored unless
    // force is set.
    void GenerateUniqueInterfaceIDStrings(QualifyReason::Enum reason, bool force);
    void GenerateUniqueInterfaceIDStringsForKinecarts();
    void GenerateUniqueInterfaceIDStringsForKinecarts(const QVector<TalvoInterface*>& carts, bool several);
    // Stores the qualifier and tells the owners of names built from it.
    void SetAndNotifyInterfaceQualifierStringChanged(
        TalvoInterface* hardwareInterface, const QString& qualifier);
    // "xxx-NNN" from the virtual name counter (1..999); advance moves it on.
    QString GenerateNewVirtualWirelessQualifierString(bool advance);
    int GetVirtualWirelessNameCounter() const { return mVirtualWirelessSensorIndex; }
    void SetVirtualWirelessNameCounter(int counter) { mVirtualWirelessSensorIndex = counter; }
    QVector<TalvoInterface*> GetInterfacesOfType(ZData::InterfaceType::Enum type, bool onlyUnconnected) const;
    TalvoInterface* GetBestKinecartMatch(ZData::InterfaceSubType::Enum subType, const QString& name,
        Drovek::AccessoryDeviceType::Enum accessory) const;
    // Preferred measurement colours once a red and a blue cart are present.
    void HandleAddedKinecartPreferredColor(TalvoInterface* hardwareInterface);

    // ---- Interface family (the current interface type) ----
    // Types 1, 2, 11 and 14 never become the current type.
    void SetCurrentInterface(ZData::InterfaceType::Enum type);
    Drovek::ChannelType::Enum GetCurrentChannelType() const;
    bool KestromToKV(ZData::InterfaceType::Enum type) const;
    bool KVToKestrom(ZData::InterfaceType::Enum type) const;
    bool UnchangedKVInterface(ZData::InterfaceType::Enum type) const;
    int GetInterfaceCount(ZData::InterfaceType::Enum type) const;
    TalvoInterface* GetInterfaceOfType(ZData::InterfaceType::Enum type) const;
    // Chooses the current type at start-up from what is plugged in and the
    // family used last (1 Kestrom, 2 TS5, 3 TS7).
    void AutoDetectInterface(int lastUsed);
    // Empties the hub of its interfaces for a switch of family; sensors that
    // stay go to the unconnected list.
    void ResetTalvoInterfaces();
    // The device managers forget every device and announce them again.
    void ResetUsbDrivers();
    void ResetBleScanner();
    // The USB-to-serial bridge ports the hub made, in arrival order.
    const QVector<ISerialPort*>& GetSerialBridgePorts() const { return mSerialBridges; }
    // The older analog interface type answering on the port: 9, 10 or 0.
    ZData::InterfaceType::Enum DetectTalvoSerialDevice(ISerialPort* port);

    // ---- Adding and removing interfaces ----
    // As AddUnconnectedInterface, then a device no interface holds that fits
    // is announced again so that it attaches.
    TalvoInterface* AddInterfaceAndRedetect(
        ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType, bool virtualName);
    bool RemoveInterfaceFromRemovedInterfaceList(TalvoInterface* hardwareInterface);
    bool IsOnRemovedInterfaceList(const TalvoInterface* hardwareInterface) const;
    void SendOutputAdded(TalvoInterface* hardwareInterface);
    void GetUnassignedUsbDrivers(QVector<UsbDriver*>& drivers);
    bool RedetectUnusedTalvoUsbDevice(TalvoInterface* hardwareInterface);

    // ---- Sensor bookkeeping ----
    // With disconnect the sensor keeps its measurements and goes to the
    // unconnected list; with keep it waits on the removed list for an undo.
    bool RemoveSensor(
        Drovek::ISensor* sensor, bool keep, bool disconnect, Drovek::IInterfaceChannel* channel);
    bool IsSensorInUnconnectedList(int sensorID) const;
    // Takes a digital adapter off the adapters' interface; false when that
    // interface is not listed or does not hold it.
    bool RemoveDigitalAdapter(Drovek::ISensor* sensor);
    // Takes every digital adapter of the unconnected list off the list and
    // off the adapters' interface (before a switch to the older family).
    void RemoveDigitalAdaptersFromDisplacedList();
    bool IsSensorInConnectedList(TalvoSensor* sensor) const;
    QVector<double> GetSamplingPeriods();

    // Creates an interface object by type, in no list. Unless skipRejection
    // is set or the type is being detected, one that clashes with the
    // current interface family is deleted and none returned.
    TalvoInterface* CreateInterface(
        ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType, bool skipRejection);
    // Appends an interface the hub then owns; false for none or type 1.
    bool AddInterface(TalvoInterface* hardwareInterface);
    // With virtualName a wireless sensor interface gets the next virtual
    // device name.
    TalvoInterface* AddUnconnectedInterface(ZData::InterfaceType::Enum type,
        ZData::InterfaceSubType::Enum subType, bool skipTypeCheck, bool virtualName = false);
    // The virtual interface of the digital adapters, created on first use.
    TalvoInterface* GetKestromDigitalInterface(bool addToList);
    // Puts a sensor the hub then owns on the unconnected list, once.
    void AddUnconnectedSensor(Drovek::ISensor* sensor);
    // A new sensor built from the library datasheet of the ID (none when the
    // library lacks it) or from a datasheet "Sensor" element; not listed.
    TalvoSensor* CreateSensor(int sensorID);
    TalvoSensor* CreateSensor(QDomElement& sensorElement);
    // Spreads the start times of connected sensors of a nonzero class.
    void StaggerInterferingSensors();
    // Points of each measurement queue while sampling.
    static constexpr int sQueueSize = 0x4000;

    // ---- Sensor bookkeeping the interfaces use ----
    // A sensor on a port that is not connected and matches the ID (221: an
    // older analog sensor on a Kestrom-family interface), with its place.
    TalvoSensor* FindDisconnectedSensorMatch(int sensorID, int& interfaceIndex, int& channelIndex) const;
    // Clears that port's sensor silently; the sensor is untouched.
    void RemoveDisconnectedSensor(int interfaceIndex, int channelIndex);
    // Takes the first unconnected sensor that matches the ID off the list.
    TalvoSensor* FindDisconnectedSensor(int sensorID);
    // Takes the first unconnected sensor of that ID off the list.
    TalvoSensor* RemoveUnconnectedSensor(int sensorID);
    bool RemoveUnconnectedSensor(TalvoSensor* sensor);
    // Keeps a removed sensor with its ports for an undo.
    bool MoveSensorToRemovedList(TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels);
    bool RemoveSensorFromRemovedList(TalvoSensor* sensor);
    bool IsOnRemovedList(const TalvoSensor* sensor) const;
    // True unless a listener of the sensor-support query says no.
    bool QuerySensorSupported(int sensorID);
    // Re-spreads the sampling of the sensors and tells every interface.
    void OnSensorAddedOrRemoved();
    // Drops the interfaces that lost their device and do not keep themselves.
    void FindAndRemoveDisconnectedInterfaces();
    // The one digital-timer interface, created on first use.
    TalvoDigitalInterface* GetTalvoDigitalInterface();
    // Inside a start, stop or data poll of the hub.
    bool IsBusy() const { return mTickBusy; }
    bool IsSaveFileConfiguration() const { return mFileConfiguration; }

    bool GetAllInterfaces(QVector<TalvoInterface*>& interfaces) const;
    void GetAllSensors(Drovek::SensorCollection& sensors) const;
    void GetConnectedSensors(Drovek::SensorCollection& sensors) const;
    void GetAllMeasurements(Drovek::MeasurementCollection& measurements) const;
    Drovek::InterfaceCollection GetMatchableInterfaces(ZData::InterfaceType::Enum type, bool onlyUnconnected);
    Drovek::SensorCollection GetMatchableSensors();
    TalvoInterface* FindComputerInterface();
    TalvoInterface* InitAVInterface();
    bool HasTalvoDigitalInterface() const;
    bool IsInBackground();
    bool IsActiveInBackground();
    bool InitForConnections();
    void DoDebugAction();

    ZData::InterfaceType::Enum GetCurrentInterfaceType() const { return mCurrentInterfaceType; }
    void SetCurrentInterfaceType(ZData::InterfaceType::Enum type) { mCurrentInterfaceType = type; }
    bool IsAutoDetecting() const { return mAutoDetecting; }
    void SetAutoDetecting(bool detecting) { mAutoDetecting = detecting; }
    bool IsNewDataSuppressed() const { return mNewDataSuppressed; }
    bool IsOpening() const { return mOpening; }
    // The "Version" of the hardware section being (or last) opened.
    int GetFileVersion() const { return mFileVersion; }
    // Digital adapters read while opening, announced once the section is read.
    void OnAdapterOpened(TalvoSensor* adapter);
    // What the last Open skipped of the section, for the user; sensors and
    // measurements add theirs while it runs.
    const QStringList& GetOpenProblems() const { return mOpenProblems; }
    QStringList* OpenProblems() { return &mOpenProblems; }
    bool IsPollingAfterOpen() const { return mPollingAfterOpen; }
    void SetPollingAfterOpen(bool polling) { mPollingAfterOpen = polling; }
    TalvoInterface* GetConnectingInterface() const { return mConnectingInterface; }
    void SetConnectingInterface(TalvoInterface* hardwareInterface)
    {
        mConnectingInterface = hardwareInterface;
    }
    TalvoTriggerState& TriggerState() { return mTriggerState; }

    // The ticks. A tick that arrives while another runs is dropped.
    void OnConnectionTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnDataTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnAddOnBoardSensorInterfaceTimer(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void PollForData();
    void PollForInterfaces();
    void KeepAlive();
    void CheckBLEDevices();
    void DoBackgroundTick();

    // The polling timers, none before the first StartPolling.
    ZTimer* ConnectionTimer() const { return mConnectionTimer.get(); }
    ZTimer* DataTimer() const { return mDataTimer.get(); }
    ZTimer* OnBoardTimer() const { return mOnBoardTimer.get(); }

private:
    void InitializeInstance();
    void ExitInstance();
    void KillTimers();
    void DoBackgroundActivityFinish();
    void KeepAliveLocked();
    void ResetUnconnectedSensorList();
    void ResetRemovedInterfaceList();
    void DeleteKestromDigitalInterface();
    void HandleTrigger(const Drovek::MeasurementCollection& measurements);
    void HandleBurstCompletion(const Drovek::MeasurementCollection& measurements);
    void HandleRecordOnce(const Drovek::MeasurementCollection& measurements);
    void ReportOpenProblem(const QString& problem);
    void DeleteRemovedOutputs();
    void DetachSensorsForOpen();
    void OpenUnconnectedSensors(const QDomElement& section);
    void OpenInterfaceElement(QDomElement& element, TalvoInterface*& stressStrain);

    bool mRunning = false;
    bool mClearingInterfaces = false;
    QVector<TalvoInterface*> mInterfaces;
    QVector<TalvoInterface*> mRemovedInterfaces;
    QVector<Drovek::ISensor*> mUnconnectedSensors;
    QMap<Drovek::ISensor*, Drovek::InterfaceChannelCollection> mRemovedSensors;
    // Digital adapters taken off for undo, with their adapter slot.
    QMap<TalvoSensor*, int> mDisplacedAdapters;
    // The hub's own ports of USB-to-serial bridges; owned.
    QVector<ISerialPort*> mSerialBridges;
    // Outputs removed for an undo, with the channel each was on (or none).
    QMap<TalvoOutput*, Drovek::IInterfaceChannel*> mRemovedOutputs;
    Drovek::ISensor* mRetainedSensor = nullptr;
    QStringList mCalibratableDevices;
    TalvoInterface* mKestromDigitalInterface = nullptr;
    std::unique_ptr<TalvoDigitalInterface> mTalvoDigitalInterface;
    ZDerivativeSettings mDerivativeSettings;
    bool mSampling = false;
    bool mNewDataSuppressed = false;
    bool mTickBusy = false;
    TalvoTriggerState mTriggerState;
    ExperimentUID mRecordOnceMeasurement;
    TalvoInterface* mConnectingInterface = nullptr;
    std::unique_ptr<ZTimer> mConnectionTimer;
    std::unique_ptr<ZTimer> mDataTimer;
    std::unique_ptr<ZTimer> mOnBoardTimer;
    // Held by the polls and through shutdown; recursive because event
    // handlers raised under it may call back into the hub.
    QRecursiveMutex mPollLock;
    QDateTime mStartTime;
    ZData::InterfaceType::Enum mCurrentInterfaceType = ZData::InterfaceType::Enum(0);
    bool mOpening = false;
    int mFileVersion = 1;
    QVector<TalvoSensor*> mOpenedAdapters;
    QStringList mOpenProblems;
    bool mOpeningFileConfiguration = false;
    bool mFileConfiguration = false;
    bool mAutoDetecting = false;
    bool mPollingAfterOpen = false;
    int mPollCount = 0;
    TalvoVideo::IVideoServices* mVideoServices = nullptr;
    bool mInBackground = false;
    bool mActiveInBackground = false;
    quint64 mBackgroundDeadline = 0;
    quint64 mNextKeepAlive = 0;
    bool mTimeSyncPending = false;
    int mVirtualWirelessSensorIndex = 1;
    QRecursiveMutex mBackgroundLock;
    ExperimentUID mTempAVDeviceID;
};
