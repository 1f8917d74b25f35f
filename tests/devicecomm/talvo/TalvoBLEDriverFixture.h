#pragma once

#include "devicecomm/ble/IBLEScanner.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "doubles/RecordingDriverEvents.h"
#include "doubles/SimBLEDevice.h"
#include "doubles/SimBLEScanner.h"
#include "doubles/SimTalvoDevice.h"

#include <gtest/gtest.h>

#include <memory>

// A driver, its event receiver and one simulated wireless sensor listed by
// the platform scanner. The driver goes before the scanner, which deletes
// the link.
class TalvoBLEDriverFixture : public ::testing::Test
{
protected:
    static constexpr const char* kName = "Sim 000-001";

    void SetUp() override
    {
        scanner = new SimBLEScanner(); // owned by the scanner registration
        IBLEScanner::SetInstance(scanner);
        link = scanner->Advertise(sim);
        driver = std::make_unique<TalvoBLEDriver>();
        driver->SetEventHandler(&events);
    }

    void TearDown() override
    {
        driver.reset();
        IBLEScanner::FreeInstance();
    }

    bool Connect() { return driver->Connect(QString::fromLatin1(kName)); }

    // Bytes the host wrote to a characteristic identifier, in order.
    QVector<QByteArray> Sent(int characteristicId) const
    {
        QVector<QByteArray> out;
        for (const auto& w : sim.WritesTo(characteristicId))
            out.append(w.mBytes);
        return out;
    }

    static QByteArray Bytes(std::initializer_list<int> values)
    {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    }

    SimTalvoDevice sim { QStringLiteral("Sim 000-001>1") };
    RecordingDriverEvents events;
    SimBLEScanner* scanner = nullptr;
    SimBLEDevice* link = nullptr;
    std::unique_ptr<TalvoBLEDriver> driver;
};
