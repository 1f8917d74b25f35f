#include "interface/interfaces/DigitalEventDetector.h"

#include "interface/ZInterfaceLog.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

DigitalEventDetector::DigitalEventDetector() = default;

void DigitalEventDetector::Init()
{
    mTests.clear();
    mStep = 0;
    mStart = mEnd = mElapsed = 0.0;
    mChained = false;
    mN = true;
    mAnyChannel = false;
    mDirectionRule = 0;
    mDistinctChannels = 0;
    mStopCount = 0;
    mRestartCount = 0;
    mCompletions = 0;
    mResultKind = 0;
    mTimeKind = 0;
    mReportParity = 0;
}

bool DigitalEventDetector::SetTests(const QString& tests)
{
    Init();
    const QString text = tests.toUpper();
    // A trailing letter without its value character is ignored.
    for (int index = 0; index + 1 < text.size(); index += 2) {
        const QChar letter = text.at(index);
        const QChar valueChar = text.at(index + 1);
        const int value
            = valueChar == QLatin1Char('*') ? -1 : valueChar.unicode() - QLatin1Char('0').unicode();
        switch (letter.toLatin1()) {
        case 'A':
            mRestartCount = value;
            break;
        case 'B':
            AddTest(1, value);
            break;
        case 'C':
            AddTest(3, value);
            break;
        case 'G':
            mDirectionRule = unsigned(value);
            break;
        case 'I':
            mReportParity = unsigned(value);
            break;
        case 'K':
            mChained = value != 0;
            break;
        case 'N':
            mN = value != 0;
            break;
        case 'Q':
            mAnyChannel = value != 0;
            break;
        case 'S':
            mStopCount = value;
            break;
        case 'T':
            mTimeKind = unsigned(value);
            break;
        case 'U':
            AddTest(2, value);
            break;
        case 'Y':
            mResultKind = unsigned(value);
            break;
        case 'Z':
            AddTest(sBlockedOrUnblocked, value);
            break;
        default:
            qCDebug(lcInterface, "SetTests: Unrecognized test '%c'", letter.toLatin1());
            break;
        }
    }
    return true;
}

void DigitalEventDetector::AddTest(int state, int channelNumber)
{
    mTests.append(Test { state, channelNumber, nullptr, true });
}

void DigitalEventDetector::AddTest(int state, TalvoInterfaceChannel* channel)
{
    mTests.append(Test { state, channel != nullptr ? channel->GetChannelID() : 0, channel, true });
}

bool DigitalEventDetector::GetTest(int index, int& state, Drovek::IInterfaceChannel*& channel) const
{
    if (index < 0 || index >= mTests.size())
        return false;
    state = mTests.at(index).mState;
    channel = mTests.at(index).mChannel;
    return true;
}

bool DigitalEventDetector::RemoveTest(int index)
{
    if (index < 0 || index >= mTests.size())
        return false;
    mTests.removeAt(index);
    return true;
}

bool DigitalEventDetector::ResolveChannels(bool force)
{
    TalvoSensor* sensor = mMeasurement != nullptr ? mMeasurement->GetTalvoSensor() : nullptr;
    for (Test& test : mTests) {
        if (mAnyChannel) {
            test.mChannel = nullptr;
            test.mEnabled = false;
            continue;
        }
        if (sensor == nullptr || (test.mChannel != nullptr && !force))
            continue;
        const Drovek::InterfaceChannelCollection inputs = sensor->GetInputChannels();
        if (test.mChannelNumber < 0)
            test.mChannel = nullptr;
        else if (test.mChannelNumber < inputs.size())
            test.mChannel = dynamic_cast<TalvoInterfaceChannel*>(inputs.at(test.mChannelNumber));
    }
    return true;
}

void DigitalEventDetector::UpdateInterfaceChannel(int channelNumber, Drovek::IInterfaceChannel* channel)
{
    auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
    if (port == nullptr)
        return;
    for (Test& test : mTests)
        if (test.mChannelNumber == channelNumber) {
            test.mChannel = port;
            test.mChannelNumber = port->GetChannelID();
        }
}

void DigitalEventDetector::Restart()
{
    mStep = 0;
    mCompletions = 0;
    mDistinctChannels = 0;
    mStart = mEnd = mElapsed = 0.0;
    if (mAnyChannel)
        for (Test& test : mTests) {
            test.mChannel = nullptr;
            test.mEnabled = false;
        }
}

bool DigitalEventDetector::HoldsChannel(const TalvoInterfaceChannel* channel) const
{
    for (const Test& test : mTests)
        if (test.mChannel == channel)
            return true;
    return false;
}

bool DigitalEventDetector::TestEvent(const DigitalEventRecord& record)
{
    if (mStopCount != 0 && mCompletions >= mStopCount)
        return false;
    const int count = mTests.size();
    if (count == 0 || (mChained && count == 1))
        return false;
    if (mStep >= count)
        mStep = 0;

    if (record.state == DigitalEventRecord::CountReport) {
        const Test& current = mTests.at(mStep);
        mEnd = record.time;
        mResultValue = record.count;
        return current.mState == 3 && current.mChannel == record.channel;
    }
    if (record.state != DigitalEventRecord::Blocked && record.state != DigitalEventRecord::Unblocked)
        return false;

    if (mRestartCount != 0 && mCompletions >= mRestartCount)
        Restart();
    if (mAnyChannel && record.state == DigitalEventRecord::Blocked && record.channel != nullptr
        && !HoldsChannel(record.channel)) {
        for (Test& test : mTests)
            if (test.mChannelNumber == mDistinctChannels) {
                test.mChannel = record.channel;
                test.mEnabled = true;
            }
        ++mDistinctChannels;
    }
    const Test& current = mTests.at(mStep);
    const bool stateMatches = current.mState == sBlockedOrUnblocked || current.mState == int(record.state);
    if (!stateMatches || !current.mEnabled
        || (current.mChannel != nullptr && current.mChannel != record.channel))
        return false;
    if (mStep == 0)
        mStart = record.time;
    if (++mStep < count)
        return false;

    mStep = 0;
    mEnd = record.time;
    mElapsed = mEnd - mStart;
    ++mCompletions;
    if (mDirectionRule != 0 && count >= 2) {
        const TalvoInterfaceChannel* firstChannel = mTests.first().mChannel;
        const TalvoInterfaceChannel* lastChannel = mTests.last().mChannel;
        const int high = firstChannel != nullptr ? firstChannel->GetChannelID() : 0;
        const int low = lastChannel != nullptr ? lastChannel->GetChannelID() : 0;
        if ((mDirectionRule == 1 && low < high) || (mDirectionRule == 2 && high < low))
            mElapsed = -mElapsed;
    }
    switch (mResultKind) {
    case 0:
        mResultValue = mElapsed;
        break;
    case 1:
        mResultValue = mEnd;
        break;
    case 2:
        mResultValue = mStart;
        break;
    case 3:
        mResultValue = mCompletions;
        break;
    case 4:
        mResultValue = record.state == DigitalEventRecord::Blocked ? 1.0 : 0.0;
        break;
    case 5:
        mResultValue = (mStart + mEnd) * 0.5;
        break;
    default:
        mResultValue = 0.0;
        break;
    }
    if (mChained)
        TestEvent(record);
    if (mReportParity == 0)
        return true;
    return ((mReportParity ^ unsigned(mCompletions)) & 1u) != 0;
}

double DigitalEventDetector::GetEventTime() const
{
    if (mTimeKind == 1)
        return mStart;
    if (mTimeKind == 2)
        return (mStart + mEnd) * 0.5;
    return mEnd;
}
