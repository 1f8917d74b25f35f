#pragma once

#include "doubles/FakeMeasurement.h"
#include "doubles/FakeSensor.h"
#include "doubles/ScriptedBLEScanner.h"
#include "doubles/ScriptedInterface.h"

#include "interface/hub/TalvoHardware.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

// A started hub for one test: interfaces of every kind are made as scripted
// interfaces that write their calls into Journal(), the platform radio is a
// scripted scanner, and the hub's millisecond clock and the wall clock are
// the test's, advanced by Advance(). The hub stops when the scope ends.
class HubTestScope
{
public:
    HubTestScope();
    ~HubTestScope();
    HubTestScope(const HubTestScope&) = delete;
    HubTestScope& operator=(const HubTestScope&) = delete;

    TalvoHardware& Hub();
    ScriptedBLEScanner& Scanner() { return *mScanner; }
    QStringList& Journal();
    // Takes and clears the journal.
    QStringList TakeJournal();
    // Every interface the factory made, in order.
    QVector<ScriptedInterface*>& Made();
    ScriptedInterface* AddScripted(int type, const QString& name);
    void Advance(quint64 milliseconds);
    quint64 Now() const;

private:
    ScriptedBLEScanner* mScanner = nullptr;
};

// A sensor that takes part in triggered bursts.
class BurstSensor : public FakeSensor, public ITalvoSensorSampling
{
public:
    bool IsTakingPartInBurst() const override { return mTakesPart; }
    bool IsFrameComplete() const override { return mFrameComplete; }
    bool mTakesPart = true;
    bool mFrameComplete = false;
};

// A measurement whose data queue the hub's data poll drives.
class QueuedMeasurement : public FakeMeasurement, public ITalvoMeasurementSampling
{
public:
    bool HasReceivedData() const override { return mReceivedData; }
    void OnTrigger() override { ++mTriggers; }
    bool mReceivedData = false;
    int mTriggers = 0;
};
