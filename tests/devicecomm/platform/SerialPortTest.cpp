#include "devicecomm/platform/SerialPort.h"

#include "doubles/DeviceCommLogCapture.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <termios.h>
#include <unistd.h>

namespace SerialPortTestNs {

// A pseudo-terminal pair: the port opens the terminal side by its node name,
// the test plays the device on the controlling side.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        mMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (mMaster >= 0 && grantpt(mMaster) == 0 && unlockpt(mMaster) == 0)
            mNodeName = QString::fromLocal8Bit(ptsname(mMaster)).mid(5); // without "/dev/"
    }
    ~PseudoTerminal() { CloseMaster(); }
    void CloseMaster()
    {
        if (mMaster >= 0)
            ::close(mMaster);
        mMaster = -1;
    }
    bool Write(const QByteArray& bytes)
    {
        return ::write(mMaster, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray ReadAvailable(int expected)
    {
        QByteArray all;
        LvTest::SpinUntil([&] {
            char buffer[64];
            const ssize_t count = ::read(mMaster, buffer, sizeof buffer);
            if (count > 0)
                all.append(buffer, int(count));
            return all.size() >= expected;
        });
        return all;
    }
    const QString& NodeName() const { return mNodeName; }

private:
    int mMaster = -1;
    QString mNodeName;
};

class RecordingReceiver : public ISerialPortEvents
{
public:
    void OnRecvData(const void* data, int length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.append(static_cast<const char*>(data), length);
    }
    void OnRecvError(int error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.append(error);
    }
    QByteArray Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    QVector<int> Errors()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return errors;
    }

    std::mutex mutex;
    QByteArray received;
    QVector<int> errors;
};

TEST(SerialPortTest, OpenKeepsTheNameWhateverTheOutcome)
{
    SerialPort port;
    EXPECT_FALSE(port.OpenPort()); // no name yet
    EXPECT_FALSE(port.OpenPort(QStringLiteral("lorvanta-no-such-node")));
    EXPECT_EQ(port.GetPortName(), QStringLiteral("lorvanta-no-such-node"));
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_FALSE(port.OpenPort(QStringLiteral("../etc/passwd")));
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_FALSE(port.SetParams(9600, ISerialPort::ParityNone, 8, 1));
    int got = 7;
    char buffer[4];
    EXPECT_FALSE(port.ReadData(buffer, 4, &got, 0));
    EXPECT_EQ(got, 7);
    EXPECT_FALSE(port.WriteData("x", 1));

    SerialPort named(QStringLiteral("VID_1A86&PID_7523"), QStringLiteral("ttyUSB9"));
    EXPECT_EQ(named.GetDeviceID(), QStringLiteral("VID_1A86&PID_7523"));
    EXPECT_EQ(named.GetPortName(), QStringLiteral("ttyUSB9"));
}

TEST(SerialPortTest, LineSettingsFollowTheArguments)
{
    struct Case
    {
        int parity;
        int dataBits;
        int stopBits;
        tcflag_t size;
        tcflag_t parityFlags;
        bool twoStops;
    };
    const Case cases[] = {
        { 0, 8, 1, CS8, 0, false },
        { 2, 7, 2, CS7, PARENB | PARODD, true },
        { 1, 6, 1, CS5, PARENB, false },
        { 3, 8, 1, CS8, PARENB, false },
        { 4, 8, 1, CS8, PARENB, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parity * 100 + c.dataBits);
        const tcflag_t flags
            = SerialPort::ControlFlags(ISerialPort::Parity(c.parity), c.dataBits, c.stopBits);
        EXPECT_EQ(flags & CSIZE, c.size);
        EXPECT_EQ(flags & (PARENB | PARODD), c.parityFlags);
        EXPECT_EQ((flags & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(flags & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
    }

    // A pseudo-terminal keeps 8 data bits whatever it is told, but takes the
    // speed and raw mode.
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.NodeName().isEmpty());
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(terminal.NodeName()));
    ASSERT_TRUE(port.SetParams(19200, ISerialPort::ParityNone, 8, 1));
    const QByteArray path = QByteArray("/dev/") + terminal.NodeName().toLocal8Bit();
    const int check = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(check, 0);
    termios settings {};
    ASSERT_EQ(tcgetattr(check, &settings), 0);
    ::close(check);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(cfgetispeed(&settings), speed_t(B19200));
    EXPECT_FALSE(port.SetParams(12345, ISerialPort::ParityNone, 8, 1));
}

TEST(SerialPortTest, ReceiveThreadHandsOverBytesAndWritesGoOut)
{
    PseudoTerminal terminal;
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(terminal.NodeName()));
    ASSERT_TRUE(port.SetParams(9600, ISerialPort::ParityNone, 8, 1));
    RecordingReceiver receiver;
    ASSERT_TRUE(port.StartRecvThread(&receiver));

    const QByteArray reading("ST,+00012.34 g\r\n");
    ASSERT_TRUE(terminal.Write(reading));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return receiver.Received() == reading; }));

    EXPECT_TRUE(port.WriteData("T\r\n", 3));
    EXPECT_EQ(terminal.ReadAvailable(3), QByteArray("T\r\n"));

    EXPECT_TRUE(port.StopRecvThread());
    EXPECT_TRUE(port.IsPortOpen()); // a stop reports nothing and keeps the port
    EXPECT_TRUE(receiver.Errors().isEmpty());
    port.ClosePort();
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_TRUE(port.GetPortName().isEmpty());
}

TEST(SerialPortTest, DeviceGoneClosesThePortAndReportsError1)
{
    LvTest::DeviceCommLogCapture log;
    PseudoTerminal terminal;
    SerialPort port;
    ASSERT_TRUE(port.OpenPort(terminal.NodeName()));
    RecordingReceiver receiver;
    ASSERT_TRUE(port.StartRecvThread(&receiver));
    terminal.CloseMaster(); // reads now fail with an I/O error
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !receiver.Errors().isEmpty(); }));
    EXPECT_EQ(receiver.Errors(), QVector<int> { 1 });
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_EQ(log.Count(QStringLiteral("Serial thread recv failed")), 1);
    port.StopRecvThread();
}

} // namespace SerialPortTestNs
