#pragma once

#include <QVector>

class TalvoMeasurement;
class TalvoMeasurementMacro;
class TalvoSensor;
struct DigitalEventRecord;

using TalvoMeasurementVector = QVector<TalvoMeasurement*>;

// The macros of one sensor's measurements in dependency order: runs them on
// every raw sample of a packet, flushes the measurement queues once per
// packet, and offers the sensor-wide reset, zeroing and one-shot mode.
// Main thread only; not re-entrant.
class TalvoMacroManager
{
public:
    explicit TalvoMacroManager(TalvoSensor* sensor = nullptr)
        : mSensor(sensor)
    { }

    // False when an input names no macro (the list stays unordered) or when
    // macros form a cycle (those are left out and never computed).
    bool BuildMacroList(const TalvoMeasurementVector& measurements);
    TalvoMeasurementMacro* FindMacro(int measurementID) const;
    void Reset();
    // Drains the derivatives, then flushes every queue.
    void Finalize();
    // The zero-on-start flag of every rotary-position macro; false without one.
    void SetZeroOnStart(bool on);
    bool GetZeroOnStart() const;
    void ComputeMacros(unsigned char* data, int length, double period, double startTime, bool discard);
    // Runs the macros once with the record as the current digital event:
    // the timing-test macros test it, the macros computed from theirs
    // follow, and the raw kinds (which have no bytes) are left out.
    void ComputeMacros(DigitalEventRecord& record);
    void SetDeferQueueFlush(bool defer);
    void SetOneShotMode(bool on);
    bool ZeroMacros();
    bool UnzeroMacros();
    void SetComplementarySensorSampleInterval(double interval);
    int GetRawSampleSize() const;
    bool GetAffectedMacrosFromValidityBits(int bits, TalvoMeasurementVector& affected) const;
    const QVector<TalvoMeasurementMacro*>& Macros() const { return mMacros; }

private:
    void FlushQueues();

    TalvoSensor* mSensor = nullptr;
    QVector<TalvoMeasurementMacro*> mMacros;
    bool mDeferQueueFlush = false;
};
