#pragma once

#include "interface/api/HardwareCollections.h"

#include <QString>
#include <QVector>

class TalvoInterfaceChannel;
class TalvoMeasurement;
struct DigitalEventRecord;

// Recognises a sequence of digital events for one measurement (gate 1
// blocked, then gate 2 blocked, ...): each completed sequence yields a time
// and a value. The sequence comes from a short test text (datasheet timers)
// or is built test by test (custom timers). Owned by the measurement's
// macro. Main thread only; TestEvent allocates nothing.
class DigitalEventDetector
{
public:
    // Matches state 1 or 2.
    static constexpr int sBlockedOrUnblocked = -1;

    DigitalEventDetector();

    TalvoMeasurement* GetMeasurement() const { return mMeasurement; }
    void SetMeasurement(TalvoMeasurement* measurement) { mMeasurement = measurement; }

    // Removes the tests and clears every setting and counter.
    void Init();
    // Init, then reads letter/value pairs ("B0B1", "B*U*Y0"); always true.
    bool SetTests(const QString& tests);
    void AddTest(int state, int channelNumber);
    void AddTest(int state, TalvoInterfaceChannel* channel);
    bool GetTest(int index, int& state, Drovek::IInterfaceChannel*& channel) const;
    bool RemoveTest(int index);
    int GetTestCount() const { return mTests.size(); }
    // Binds tests to the input ports of the measurement's sensor.
    bool ResolveChannels(bool force);
    void UpdateInterfaceChannel(int channelNumber, Drovek::IInterfaceChannel* channel);
    void Restart();
    // True when the event completes a sequence to report, or is a count
    // report the current test accepts.
    bool TestEvent(const DigitalEventRecord& record);
    double GetEventTime() const;
    double GetResultValue() const { return mResultValue; }
    double GetElapsed() const { return mElapsed; }
    int GetCompletions() const { return mCompletions; }

private:
    struct Test
    {
        int mState = 0;
        int mChannelNumber = -1;
        TalvoInterfaceChannel* mChannel = nullptr;
        bool mEnabled = true;
    };

    bool HoldsChannel(const TalvoInterfaceChannel* channel) const;

    TalvoMeasurement* mMeasurement = nullptr;
    QVector<Test> mTests;
    int mStep = 0;
    double mStart = 0.0;
    double mEnd = 0.0;
    double mElapsed = 0.0;
    bool mChained = false;
    bool mN = true;
    bool mAnyChannel = false;
    unsigned int mDirectionRule = 0;
    int mDistinctChannels = 0;
    int mStopCount = 0;
    int mRestartCount = 0;
    int mCompletions = 0;
    unsigned int mResultKind = 0;
    unsigned int mTimeKind = 0;
    unsigned int mReportParity = 0;
    double mResultValue = 0.0;
};
