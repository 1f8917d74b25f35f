#pragma once

#include <QString>

// Receives what a serial port's receive thread reads, on that thread.
class ISerialPortEvents
{
public:
    virtual void OnRecvData(const void* data, int length) = 0;
    // A failed read closed the port; `error` is 1.
    virtual void OnRecvError(int error) = 0;

protected:
    ~ISerialPortEvents() = default;
};

// One byte-stream serial link: a serial device node or a serial bridge on a
// USB transport. An operation a port lacks keeps the default (false, empty,
// nothing done).
class ISerialPort
{
public:
    // 0 none, 2 odd, any other value even.
    enum Parity { ParityNone = 0, ParityOdd = 2, ParityEven = 1 };

    virtual ~ISerialPort() = default;

    virtual bool OpenPort(const QString& name);
    virtual bool OpenPort();
    virtual bool IsPortOpen() const;
    virtual bool SetParams(int baud, ISerialPort::Parity parity, int dataBits, int stopBits);
    virtual void ClosePort() { }
    virtual QString GetPortName() { return QString(); }
    virtual QString GetDeviceID() { return QString(); }
    virtual void FlushOutput() { }
    virtual void PurgeInput() { }
    virtual void PurgeOutput() { }
    // Reads what is there, up to `size` bytes; `got` (optional) gets the
    // count. The time-out is in milliseconds.
    virtual bool ReadData(void* buffer, int size, int* got, int timeout) = 0;
    // True only when every byte was written.
    virtual bool WriteData(const void* data, int length) = 0;
    virtual bool StartRecvThread(ISerialPortEvents* receiver);
    virtual bool StopRecvThread();
};
