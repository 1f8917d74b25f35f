#pragma once

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "interface/hub/TalvoHardware.h"

#include "doubles/TestDatasheetLibrary.h"

#include "doubles/SimBLEDevice.h"
#include "doubles/SimBLEScanner.h"
#include "doubles/SimTalvoDevice.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <utility>

class BLEInterface;

// A started hub with the real wireless interfaces, a small sensor library
// in a temporary resource folder, the main thread's message queue, a
// simulated radio with one simulated wireless temperature sensor
// ("Temp 000-001", type 1025) and the test's clocks. Stops everything when
// the scope ends.
class WirelessTestScope
{
public:
    // The library: a sensor 9001 (2-byte raw counts, 0.01 per count, in
    // the group a device reports as 221), a wireless sensor 1025 with one
    // channel reporting 9001, a wireless adapter 1024 with three
    // plug-detecting ports, and the extra sensors and interfaces given.
    explicit WirelessTestScope(
        const QByteArray& extraSensors = QByteArray(), const QByteArray& extraInterfaces = QByteArray());
    ~WirelessTestScope();
    WirelessTestScope(const WirelessTestScope&) = delete;
    WirelessTestScope& operator=(const WirelessTestScope&) = delete;

    TalvoHardware& Hub();
    SimTalvoDevice& Device() { return *mDevice; }
    SimBLEScanner& Scanner() { return *mScanner; }
    // Advertises a device and makes its interface through the hub, as the
    // connect dialog does; none when the hub refuses it.
    BLEInterface* AddDevice(SimTalvoDevice& device);
    // Connects the interface to its device and waits for the worker to
    // report back; then runs one connection poll.
    bool Connect(BLEInterface& wireless, const QString& name);
    void Advance(quint64 milliseconds);
    quint64 Now() const;
    // Generic commands the device received since the last call.
    QVector<int> TakeCommands();
    // The writes of one command since the last call for that command, each
    // with its channel
    // (the API channel + 1, 0 for the device) and payload (command removed).
    struct CommandWrite
    {
        int mChannel = 0;
        QByteArray mData;
    };
    // The scope's own device unless another is given.
    QVector<CommandWrite> TakeCommandWrites(int command, SimTalvoDevice* device = nullptr);

private:
    TestDatasheetLibrary mLibrary;
    _ThreadWithMessageQueueQT mMainQueue;
    std::unique_ptr<SimTalvoDevice> mDevice;
    SimBLEScanner* mScanner = nullptr;
    int mSeenCommands = 0;
    std::map<std::pair<const SimTalvoDevice*, int>, int> mSeenWrites;
};
