#include "devicecomm/serial/ISerialPort.h"

bool ISerialPort::OpenPort(const QString&)
{
    return false;
}

bool ISerialPort::OpenPort()
{
    return false;
}

bool ISerialPort::IsPortOpen() const
{
    return false;
}

bool ISerialPort::SetParams(int, ISerialPort::Parity, int, int)
{
    return false;
}

bool ISerialPort::StartRecvThread(ISerialPortEvents*)
{
    return false;
}

bool ISerialPort::StopRecvThread()
{
    return false;
}
