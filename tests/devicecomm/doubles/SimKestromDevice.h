#pragma once

#include "doubles/ScriptedUsbBus.h"

#include <QByteArray>
#include <QMap>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>

namespace LvTest {

// The device side of a wired sensor interface on a scripted USB bus: it
// answers the vendor requests of the wired protocol (plain control
// transfers, or command frames on its command endpoints once the host asks
// for them), keeps per-port sensors, configuration and sensor memory, and
// streams 0xC3 records of a synthetic signal when the test asks it to.
// Every request the host made is logged. Thread-safe: the host's reader
// thread reads the stream while the main thread sends requests.
class SimKestromDevice
{
public:
    static constexpr int kCommandIn = 0x84;
    static constexpr int kCommandOut = 0x04;

    struct Port
    {
        int sensorID = 0;
        bool plugged = false;
        // Validity bytes of request 0xC6 value 64.
        QByteArray validity;
        // Sensor-memory areas by number (1 factory calibration, 197 user
        // calibration).
        QMap<int, QByteArray> areas;
        // Set by the host's sample configuration.
        int period = 0;
        int sampleSize = 2;
        bool milliseconds = true;
        quint16 startWord = 0xFFFF;
        qint64 nextSample = 0;
    };

    // One request as the device understood it.
    struct Request
    {
        bool in = false;
        int request = 0;
        int value = 0;
        int index = 0;
        QByteArray data;
        int length = 0;
    };

    // Plugs a device of the maker's vendor ID with `ports` sensor ports.
    SimKestromDevice(ScriptedUsbBus& bus, int productID, int ports, bool commandEndpoints);

    std::shared_ptr<ScriptedUsbDevice> Usb() const { return mUsb; }
    void PlugSensor(int port, int sensorID);
    void UnplugSensor(int port);
    void SetValidity(int port, const QByteArray& bytes);
    void SetArea(int port, int area, const QByteArray& bytes);
    QByteArray Area(int port, int area) const;
    void SetFirmwareVersion(int major, int minor);
    void SetBattery(int percent, bool charging, bool full);
    // The logger's logged files: datasheet files (each starts with a
    // sensor ID) and run files.
    void SetLogFiles(const QVector<QByteArray>& datasheets, const QVector<QByteArray>& runs);
    // The raw value of sample `index` of a port; a ramp of counts unless set.
    void SetSignal(std::function<int(int port, qint64 index)> signal);
    // The capture status end index and the block a triggered capture reads.
    void SetCapture(qint32 endIndex, const QByteArray& block);
    // Queues `count` samples of every started port as one record each.
    void EmitSamples(int count);
    // Queues raw stream bytes (records the test built itself).
    void EmitRaw(const QByteArray& bytes);
    bool IsStreaming() const;
    Port PortState(int port) const;
    QVector<Request> Requests() const;
    // The requests of one number since the last call for it.
    QVector<Request> TakeRequests(int request);

private:
    int AnswerIn(const Request& request, QByteArray& reply);
    bool AnswerOut(const Request& request);
    void OnBulkOut(int endpoint, const QByteArray& bytes);
    QByteArray Sample(int port, qint64 index, int size) const;

    std::shared_ptr<ScriptedUsbDevice> mUsb;
    bool mCommandEndpoints = false;
    mutable std::recursive_mutex mMutex;
    QVector<Port> mPorts;
    QVector<Request> mRequests;
    QMap<int, int> mTaken;
    int mMajor = 2;
    int mMinor = 0;
    QByteArray mBattery;
    QVector<QByteArray> mDatasheetFiles;
    QVector<QByteArray> mRunFiles;
    QMap<int, int> mFilePositions;
    std::function<int(int, qint64)> mSignal;
    qint32 mCaptureEnd = 0;
    QByteArray mCaptureBlock;
    bool mCaptureRequested = false;
    // A command frame whose data is still to come.
    bool mAwaitingData = false;
    Request mPending;
    quint16 mPendingSequence = 0;
};

} // namespace LvTest
