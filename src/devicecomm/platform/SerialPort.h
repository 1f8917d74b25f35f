#pragma once

#include "devicecomm/serial/ISerialPort.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

// A serial device node of the system ("/dev/" + port name), opened read-write
// and non-blocking, in raw mode, with a receive thread that hands what it
// reads to its receiver. Open, close, read and write hold the port mutex, so
// a close waits for a read in progress.
class SerialPort : public ISerialPort
{
public:
    SerialPort() = default;
    SerialPort(const QString& deviceId, const QString& portName);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens "/dev/" + name; the name is kept whatever the outcome.
    bool OpenPort(const QString& name) override;
    bool OpenPort() override;
    bool IsPortOpen() const override { return mDescriptor.load() != -1; }
    bool SetParams(int baud, ISerialPort::Parity parity, int dataBits, int stopBits) override;
    void ClosePort() override;
    QString GetPortName() override;
    QString GetDeviceID() override { return mDeviceId; }
    void PurgeInput() override;
    // Reads without blocking: 0 bytes when nothing waits. False for a closed
    // port or a read error.
    bool ReadData(void* buffer, int size, int* got, int timeout) override;
    bool WriteData(const void* data, int length) override;
    bool StartRecvThread(ISerialPortEvents* receiver) override;
    bool StopRecvThread() override;

    bool ClearErrors(bool* error);
    bool WaitTransmitEmpty() { return IsPortOpen(); }
    bool WaitByteReceived() { return IsPortOpen(); }

    // The terminal control flags of the line settings: parity 0 none, 2 odd,
    // else even; 8 or 7 data bits, any other count 5; 2 or 1 stop bits.
    static unsigned int ControlFlags(ISerialPort::Parity parity, int dataBits, int stopBits);

    // The serial device nodes of the system, as names under "/dev".
    static void GetAvailablePortNames(QStringList& names);
    // The node of the USB Bluetooth LE dongle (2458:0001); empty when it is
    // not plugged in.
    static QString GetBluegigaSerialPortName();

private:
    void ReceiveLoop();

    std::atomic<ISerialPortEvents*> mReceiver { nullptr };
    std::mutex mPortMutex;
    QString mDeviceId;
    QString mPortName;
    std::atomic<int> mDescriptor { -1 };
    std::atomic<bool> mStop { false };
    std::thread mThread;
};
