#include "devicecomm/platform/SerialPort.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/platform/QtSerialPortEnumerator.h"

#include <QSerialPortInfo>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace SerialPortNs {

speed_t SpeedFor(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

} // namespace SerialPortNs

SerialPort::SerialPort(const QString& deviceId, const QString& portName)
    : mDeviceId(deviceId)
    , mPortName(portName)
{ }

SerialPort::~SerialPort()
{
    StopRecvThread();
    ClosePort();
}

bool SerialPort::OpenPort(const QString& name)
{
    const QString path = QStringLiteral("/dev/") + name;
    std::lock_guard<std::mutex> lock(mPortMutex);
    mPortName = name;
    qCDebug(lcDeviceComm) << "Opening Com Port" << path;
    if (mDescriptor.load() != -1)
        return true;
    // A name that climbs out of /dev is no device node of ours.
    if (name.isEmpty() || name.contains(QStringLiteral(".."))) {
        qCDebug(lcDeviceComm) << "Failed to open Com Port" << path;
        return false;
    }
    const int descriptor = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        qCDebug(lcDeviceComm) << "Failed to open Com Port" << path;
        return false;
    }
    mDescriptor = descriptor;
    return true;
}

bool SerialPort::OpenPort()
{
    QString name;
    {
        std::lock_guard<std::mutex> lock(mPortMutex);
        name = mPortName;
    }
    if (name.isEmpty())
        return false;
    return OpenPort(name);
}

QString SerialPort::GetPortName()
{
    std::lock_guard<std::mutex> lock(mPortMutex);
    return mPortName;
}

bool SerialPort::SetParams(int baud, ISerialPort::Parity parity, int dataBits, int stopBits)
{
    const int descriptor = mDescriptor.load();
    if (descriptor == -1)
        return false;
    // Raw mode: no input, output or local processing, every control
    // character 0, so reads return at once with what is there.
    termios settings {};
    settings.c_cflag = ControlFlags(parity, dataBits, stopBits);
    const speed_t speed = SerialPortNs::SpeedFor(baud);
    if (speed == B0)
        return false;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    return tcsetattr(descriptor, TCSANOW, &settings) == 0;
}

unsigned int SerialPort::ControlFlags(ISerialPort::Parity parity, int dataBits, int stopBits)
{
    tcflag_t control = 0;
    if (parity == ParityOdd)
        control |= PARENB | PARODD;
    else if (parity != ParityNone)
        control |= PARENB;
    control |= dataBits == 8 ? CS8 : dataBits == 7 ? CS7 : CS5;
    if (stopBits == 2)
        control |= CSTOPB;
    // Linux serial drivers drop input without the receiver enabled, and a
    // port without modem lines would wait for carrier.
    control |= CREAD | CLOCAL;
    return control;
}

void SerialPort::ClosePort()
{
    std::lock_guard<std::mutex> lock(mPortMutex);
    const int descriptor = mDescriptor.load();
    if (descriptor == -1)
        return;
    mPortName.clear();
    tcflush(descriptor, TCIOFLUSH);
    ::close(descriptor);
    mDescriptor = -1;
}

void SerialPort::PurgeInput()
{
    const int descriptor = mDescriptor.load();
    if (descriptor != -1)
        tcflush(descriptor, TCIFLUSH);
}

bool SerialPort::ReadData(void* buffer, int size, int* got, int)
{
    std::lock_guard<std::mutex> lock(mPortMutex);
    const int descriptor = mDescriptor.load();
    if (descriptor == -1 || buffer == nullptr || size < 0)
        return false;
    const ssize_t count = ::read(descriptor, buffer, size_t(size));
    if (count < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            if (got != nullptr)
                *got = 0;
            return true;
        }
        qCDebug(lcDeviceComm) << "Serial Port Read Error:" << errno;
        return false;
    }
    if (got != nullptr)
        *got = int(count);
    return true;
}

bool SerialPort::WriteData(const void* data, int length)
{
    std::lock_guard<std::mutex> lock(mPortMutex);
    const int descriptor = mDescriptor.load();
    if (descriptor == -1 || length < 0 || (data == nullptr && length > 0))
        return false;
    const ssize_t written = ::write(descriptor, data, size_t(length));
    if (written != length) {
        qCDebug(lcDeviceComm) << "Serial Port Write Error:" << (written < 0 ? errno : 0);
        return false;
    }
    return true;
}

bool SerialPort::StartRecvThread(ISerialPortEvents* receiver)
{
    if (mThread.joinable())
        StopRecvThread();
    mReceiver = receiver;
    mStop = false;
    mThread = std::thread([this] { ReceiveLoop(); });
    return true;
}

bool SerialPort::StopRecvThread()
{
    mStop = true;
    // The loop waits at most 100 ms for input, so it ends promptly.
    if (mThread.joinable())
        mThread.join();
    mReceiver = nullptr;
    return true;
}

bool SerialPort::ClearErrors(bool* error)
{
    if (error != nullptr)
        *error = false;
    return false;
}

void SerialPort::ReceiveLoop()
{
    unsigned char buffer[100];
    qCDebug(lcDeviceComm) << "Start Recv Thread on" << GetPortName();
    while (!mStop) {
        // Waits for input instead of spinning on empty reads; a hang-up or
        // error wakes it too, and the read then reports the failure.
        const int descriptor = mDescriptor.load();
        bool hungUp = false;
        if (descriptor != -1) {
            pollfd waitFor { descriptor, POLLIN, 0 };
            if (::poll(&waitFor, 1, 100) > 0)
                hungUp = (waitFor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        }
        int got = 0;
        const bool read = ReadData(buffer, sizeof buffer, &got, 100);
        // A device that left the bus hangs the line up: once its last bytes
        // are read, that counts as a failed read.
        if (!read || (hungUp && got == 0)) {
            qCDebug(lcDeviceComm) << "Serial thread recv failed: err=" << errno;
            ClosePort();
            if (ISerialPortEvents* receiver = mReceiver.load())
                receiver->OnRecvError(1);
            return;
        }
        if (got > 0) {
            if (ISerialPortEvents* receiver = mReceiver.load())
                receiver->OnRecvData(buffer, got);
        }
    }
}

void SerialPort::GetAvailablePortNames(QStringList& names)
{
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
}

QString SerialPort::GetBluegigaSerialPortName()
{
    QStringList nodes;
    QtSerialPortEnumerator().FindPorts(0x2458, 0x0001, nodes);
    for (const QString& node : nodes) {
        if (!node.isEmpty())
            return node;
    }
    return QString();
}
