#pragma once

#include "devicecomm/ble/IBLEDeviceEvents.h"
#include "devicecomm/talvo/BleConnectionInfo.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>

class IBLEDevice;
class ITalvoBLEDriverEvents;
class TalvoBLEDriverPrivate;

// The protocol driver of one wireless sensor or wireless interface: link
// attachment and packet-size negotiation, generic commands with response
// matching, device events, the sample stream of its four sensor channels,
// bulk transfers, records, logging and the device commands. Created and owned
// by its user; it refers to its link, which its scanner owns.
//
// Public operations run on the caller's thread, one at a time; the ones that
// wait for an answer block their caller for at most their time-out, so a
// silent device is always given up on. Interactive callers run Connect
// through ConnectInBackground so that the main thread never waits. Events
// reach the receiver on the link's delivery thread.
//
// Everything a device sends is outside input: a packet too short or too long
// for its kind is dropped and logged, and no packet is read past its end.
class TalvoBLEDriver : public IBLEDeviceEvents
{
public:
    static constexpr int kChannelCount = 4;
    static constexpr int kMaxResponseData = 140;
    static constexpr int kMaxBurstSize = 1024;

    TalvoBLEDriver();
    ~TalvoBLEDriver() override;
    TalvoBLEDriver(const TalvoBLEDriver&) = delete;
    TalvoBLEDriver& operator=(const TalvoBLEDriver&) = delete;

    // ---- Link attachment ----
    // Claims the named device from the platform scanner (then the dongle
    // scanner), connects it within 5 s, enables notifications and negotiates
    // the packet size. False for an empty name, an unknown device or a failed
    // connection.
    bool Connect(const QString& name);
    // Runs Connect on a worker thread and reports its result there; the
    // caller returns at once. One attempt at a time: false when one runs.
    bool ConnectInBackground(const QString& name, std::function<void(bool)> done);
    // Waits until a background connection attempt has finished.
    void WaitForBackgroundConnect();
    // Adopts an already connected link and negotiates the packet size.
    void SetBLEDriver(IBLEDevice* link);
    bool Disconnect();
    int GetInterfaceID();
    QString GetPortName() const;
    void SetEventHandler(ITalvoBLEDriverEvents* handler);
    bool IsConnected() const;
    int GetSendPacketSize() const;
    int GetRecvPacketSize() const;
    bool HasLargePackets() const;

    // ---- Command primitives (the caller of a public operation holds the
    // driver lock; tests and the operations below use them) ----
    bool SendGenericData(
        int channel, int command, const void* data, int length, bool needResponse, int timeoutMs);
    bool SendData(int channel, int characteristic, const void* data, int length, bool needResponse);
    bool RequestData(int channel, int characteristic, int size);
    bool RequestInterfaceID();
    bool EnableNotifications(int channel, int characteristic, bool enable);
    static QString GetGenericCmdName(int command);
    void DumpPacket(int, const void*, int) { }
    bool GetBleConnectionInfo(BleConnectionInfo& info);
    bool BlePacketSizeProbe(int size);
    bool SetMaxBlePacketSize(int size);

    // ---- IBLEDeviceEvents (delivery thread) ----
    void OnRecvData(int characteristicId, const void* data, int length) override;
    void OnError(int characteristicId, int code) override;
    void OnError(int code) override;
    void OnConnected() override;
    void OnDisconnected(int reason) override;

    // ---- Sample stream ----
    void OnRecvSampleData(int channel, const void* packet, int length);
    void ReadSampleData(int channel, void* destination, int capacity, int sampleSize, int& taken);
    int GetSampleDataCount(int channel) const;
    void OnRecvBurstBegin(int channel, unsigned int size);
    void OnRecvBurstEnd(int channel);
    bool AckSampleData(int channel, int sequence, unsigned int missingMap);
    bool SetSampleConfig(int channel, unsigned int periodUs, int sampleSize, bool flag);
    bool SetSampleSize(int channel, int size);
    bool ReadOneSample(int channel, void* destination, int length);
    bool StartSampling(const unsigned short* values, int count);
    bool StopSampling();
    bool SetRange(int channel, int range);
    bool SetTriggerMode(int channel, int mode, int p1, int p2, int p3, int p4);
    bool LoadFlashCalData(int channel, bool flag);
    bool EnableRawData(int channel, unsigned int mask);
    bool SetCompressionParams(int channel, bool on, int shift);

    // ---- Bulk transfers, flash, records and logging ----
    bool StartBurstXfer(bool read, int size, int chunkSize);
    bool WriteBurstData(int index, const void* data, int length);
    bool BurstXferDone(int value);
    int GetRecommendedBurstSize(bool read) const;
    bool DoBurstWriteTransfer(const void* data, int size);
    bool DoBurstReadTransfer(void* data, int size);
    int VendorRequestIn(int request, int value, int index, void* data, int length, int* received);
    int VendorRequestOut(int request, int value, int index, const void* data, int length);
    bool EraseFlash(int address, int length, int area);
    bool XferBurstRam(bool fromFlash, int area, int address, int size, int* result);
    bool InstallFirmware(int value);
    bool UnlockUpgrade(int value);
    bool SendJTAGBit(bool tms, bool tdi, bool* tdo);
    bool SendJTAGBits(int count, const unsigned char* tms, const unsigned char* tdi, unsigned char* tdo);
    bool WriteNVR(int record, const void* data, int count);
    bool ReadNVR(int record, void* data, int count, int& received);
    bool DeleteNVR(int record);
    bool StartLogging(qint64 startTime, bool flag);
    bool StopLogging();
    bool DeleteLoggedData();
    bool EraseLogMemory();
    bool GetLogStatus(bool& logging, bool& startFlag, int& count, int& capacity);
    // The checksum of a burst block: one's complement of the 16-bit byte sum.
    static quint16 BurstChecksum(const void* data, int size);

    // ---- Device commands ----
    bool SendNop();
    bool RequestSensorID(int channel);
    bool RequestSensorID_WFC(int channel, int timeoutMs);
    bool RequestBatteryInfo();
    bool ForceDisconnectFromDevice();
    bool PowerOffDevice();
    bool SetLeds(int leds);
    bool TestWatchdog();
    bool TestReset();
    bool AckEvent(int value);
    bool GetFirmwareVersion(int& major, int& minor, QString* text);
    int GetFirmwareGeneration();
    QString GetDeviceName(int part);
    bool SetDeviceName(const QString& name);
    bool Locate();
    bool SyncStartScan(const QString& name);
    bool SyncStopScan();
    bool SyncReadScanTStamps(bool second, QVector<unsigned int>& stamps);
    bool SyncReadSysTStamp(unsigned int* first, unsigned int* second);
    bool SyncStartSyncEvents(int value1, int value2, int value3);
    bool LightSourceSetParam(int parameter, int value);
    bool LightSourceSetParam(int parameter, const void* data, int length);
    bool LightSourceStartData();
    bool StartLocalCal(int channel);
    bool StopLocalCal(int channel);
    bool SaveLocalCal(int channel);
    int GetGpsSatCount();
    bool IsGpsCommunicating();
    bool DisplayRelease();
    bool DisplayClear();
    bool DisplayFill();
    bool DisplaySetPixel(int x, int y, bool on);
    bool DisplayDrawText(int x, int y, int font, const char* text);
    bool DravinExecuteTalvocode(bool a, bool b);
    bool DravinGetTalvocodeStatus(bool& running, int& code, bool& flag);
    bool DravinSetAccessoryLEDs(int a, int b);

    // ---- Sensor-specific commands (CUSTOM_CMD sub-commands) ----
    bool ColorimeterSetParam(int parameter, int value);
    bool FuncGenSetWaveform(int waveform);
    bool FuncGenSetFrequency(int frequency);
    bool FuncGenSetVoltage(int voltage);
    bool FuncGenSetOutputEnable(bool on);
    bool FuncGenSetOffsetDAC(int value);
    bool FuncGenSetLimitDAC(int value);
    bool FuncGenSetMDAC(int value);
    bool FuncGenSetMeasSrc(int source);
    bool FuncGenSetDutyCycle(unsigned int dutyCycle);
    bool FuncGenSetOffsetPWM(unsigned char value);
    bool FuncGenSetOCPosTrim(unsigned char value);
    bool FuncGenSetOCNegTrim(unsigned char value);
    bool FuncGenSetGain(bool high);
    int FuncGenGetFpgaVersion();
    bool FuncGenGetOvercurrent();
    bool FuncGenSetRawDAC(int value);
    bool MireloSetLED(int index, int value);
    bool MireloSetLEDs(int pattern, int brightness);
    bool MireloSetSoundFrequency(int frequency);
    bool DravinGetAccessoryID(int* a, int* b, int* c);
    bool DravinSetServoPWM(bool on1, int a1, int b1, int c1, bool on2, int a2, int b2, int c2);
    bool DravinSetStepper(bool on1, int a1, int b1, int c1, bool on2, int a2, int b2, int c2);
    bool DravinSetSignals(int a, int b, const unsigned char* bytes);
    bool DravinGetStepperInfo(int& a, int& b, int& c, int& d);
    bool DravinStopAccessories();
    bool DravinSetSoundFrequency(int frequency);
    bool EnableDravinAccessoryCheck(bool on);
    bool ResetDravinI2CSwitch();
    bool DravinGetServoInfo(bool& a, bool& b);
    bool DravinGetI2CPins(bool& a, bool& b);
    int SoilMoistureGetProbeID();
    bool GMSetVoltage(int a, int b);
    bool GMEnableBeeper(bool on);
    bool GMGetStatus(bool* flag, int* value);
    bool STEMMotorControl(int motor, int value);
    bool ForcePlatformZeroBeams();
    bool ForcePlatformSetTriggerOffsets(int a, int b, int c, int d);
    bool MeltTempSetLampIntensity(int value, bool flag);
    bool MeltTempSetHeater(int value);
    bool MeltTempSetFan(int value);
    bool MeltTempSetTemperature(int value);
    bool MeltTempCalibrate();
    bool MeltTempSetRamp(int a, int b);
    bool MeltTempCooldown(int value);
    bool MeltTempCancel();
    int MeltTempGetLampIntensity();
    bool AirQualityO3ZeroCal(bool flag);
    bool EthanolOnePercentCal(bool flag);
    bool ChargeSensorDischarge();
    double GetMotionSensorTemperature();
    int DoDropCounterCal();
    int GetPortivaStatus();
    bool SetPortivaMode(int mode);
    bool SetRMSLEDOffWhileNotSampling(bool on);
    bool ConfigBallisticCart(int type, bool flag, int value);
    bool ConfigVisualVector(int mode, double a, double b);
    bool EnableKinecartAccessoryCheck(bool on);
    int GetKinecartAccelerometerInfo();
    int GetWeatherMagFieldSensor();

    // ---- Accessory port, wired-sensor SPI and the probe serial tunnel ----
    int SetAccessoryPort(int port);
    bool XferAccessoryCmd(unsigned char* buffer, int length);
    bool XferAccessoryCmd(int channel, int address, const void* write, int writeLength, void* read,
        int readLength, int burstLength);
    bool IsSpiSensorDetected();
    bool XferSingleKestromSpiData(
        int channel, const void* write, int writeLength, void* read, int readLength);
    bool XferKestromSpiData(int channel, const void* write, int writeLength, void* read, int readLength);
    bool XferCO2ProbeRawCmd(int sub, const unsigned char* data, int length);
    bool CO2ProbeSetBaudRate(int baud);
    bool CO2FlushData();
    bool CO2ProbePowerOn();
    bool CO2ProbePowerOff();
    bool CO2ResumeSampling();
    bool CO2WriteData(const void* data, int length, bool deferred);
    bool CO2ReadData(void* data, int capacity, int* received);
    bool CO2WriteRam(const void* data, int length);
    bool CO2XferRamToUart(int count);
    bool CO2ProbeCalZero();
    bool CO2ProbeCalSpan(int span);
    bool CO2ProbeGetFWVersion(int* version);
    double ODOGetPressure();
    bool ODOGetVersions(int& hardware, int& firmware, QString& serial);
    bool ODOReadSample(double& a, double& b);
    bool ODOGetUserCal(double& a, double& b);
    bool ODOGetCapCoefficients(double* coefficients);
    bool ODOSetCapCoefficients(const double* coefficients);

    // Result of the last time synchronisation, -1 until one finished.
    int GetSyncOffset() const;
    int GetSyncMax() const;

private:
    friend class TalvoBLEDriverPrivate;
    std::unique_ptr<TalvoBLEDriverPrivate> d;
};
