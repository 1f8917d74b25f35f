#include "interface/wireless/BLEInterface.h"

#include "hwresource/DatasheetManager.h"
#include "hwresource/NameValuePairVector.h"
#include "interface/ZInterfaceLog.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

namespace BLEInterfaceDetectionNs {

// The generic ID under which a device reports a sensor of datasheet group 4.
constexpr int kGenericSensorID = 221;

quint32 Bit(int channel)
{
    return channel >= 0 && channel < 32 ? 1u << channel : 0u;
}

} // namespace BLEInterfaceDetectionNs

// Delivery thread: only the records change.
void BLEInterface::OnRecvSensorID(int channel, int sensorId)
{
    {
        QMutexLocker locker(&d->mRecordLock);
        if (channel < 0 || channel >= d->mSensorIDs.size())
            return;
        d->mSensorPresent[channel] = sensorId != 0 ? 1 : 0;
        const quint32 bit = BLEInterfaceDetectionNs::Bit(channel);
        if (sensorId != 0 || (d->mManualSensorMask & bit) == 0) {
            const int old = d->mSensorIDs.at(channel);
            d->mSensorIDs[channel] = sensorId;
            const bool wasManual = (d->mManualSensorMask & bit) != 0;
            d->mManualSensorMask &= ~bit;
            if (wasManual && sensorId == old)
                d->mSensorReconnectMask |= bit;
        }
    }
    qCDebug(lcInterface, "Sensor ID: %d", sensorId);
}

QVector<int> BLEInterface::GetSensorIDs() const
{
    QMutexLocker locker(&d->mRecordLock);
    return d->mSensorIDs;
}

void BLEInterface::AddOrRemoveSensors(bool fromConnect)
{
    const int type = GetInterfaceType();
    TalvoSensor* lastAdded = nullptr;
    for (int index = 0;; ++index) {
        int reported = 0;
        int present = -1;
        {
            QMutexLocker locker(&d->mRecordLock);
            if (index >= d->mSensorIDs.size() || index >= ChannelCount())
                break;
            reported = d->mSensorIDs.at(index);
            present = d->mSensorPresent.at(index);
        }
        TalvoInterfaceChannel* channel = GetChannel(index);
        if (present >= 0)
            channel->SetPlugDetected(present == 1);
        TalvoSensor* sensor = channel->GetTalvoSensor();
        TalvoSensor* heldAtStart = sensor;
        const int current = sensor != nullptr ? sensor->GetSensorID() : 0;

        if (reported == BLEInterfaceDetectionNs::kGenericSensorID && current != 0
            && DatasheetManager::instance()->IsSensorInGroup(current, 4)) {
            reported = current;
            QMutexLocker locker(&d->mRecordLock);
            d->mSensorIDs[index] = current;
        }

        if (current == reported) {
            if (sensor != nullptr && sensor->IsSensorMarkedAsDisconnected() && reported != 0) {
                sensor->SetMarkedDisconnected(false);
                bool queried = false;
                OnAutoDetectSensorAdded(index, reported, queried, false, false);
                for (int other = 0; other < ChannelCount(); ++other)
                    SetCurrentRange(other, GetCurrentRangeIndex(other));
            }
        } else {
            if (!(reported != 0 && current == 0) && sensor != nullptr
                && !sensor->IsSensorMarkedAsDisconnected()) {
                OnAutoDetectSensorRemoved(index);
                if (channel->GetTalvoSensor() == sensor)
                    sensor->SetMarkedDisconnected(true);
            }
            if (reported != 0) {
                if (TalvoSensor* held = channel->GetTalvoSensor())
                    held->SetMarkedDisconnected(false);
                const bool requested = type == 1024 || (type == 1057 && index <= 2);
                bool queried = false;
                OnAutoDetectSensorAdded(index, reported, queried, !requested, requested && !fromConnect);
                if (TalvoSensor* added = channel->GetTalvoSensor()) {
                    if (added->IsDigitalAdapter())
                        added->SetSamplePeriod(added->GetSamplePeriod(true));
                    RestoreUserCalsFromDevice();
                    RestoreConstantsFromDevice();
                    SetCurrentRange(index, GetCurrentRangeIndex(index));
                    lastAdded = added;
                } else {
                    QMutexLocker locker(&d->mRecordLock);
                    d->mSensorIDs[index] = 0;
                }
            }
        }

        // The wired sensor behind the adapter is polled on every pass while
        // it is still on its port (a destroyed one is on none) and reported.
        if (type == 1024 && heldAtStart != nullptr && channel->GetTalvoSensor() == heldAtStart) {
            bool reportedNow = false;
            {
                QMutexLocker locker(&d->mRecordLock);
                reportedNow = d->mSensorIDs.at(index) != 0;
            }
            if (reportedNow)
                heldAtStart->PollForValidityChanges();
        }
    }
    if (lastAdded != nullptr && AreSensorsMutuallyExclusive()) {
        for (int index = 0; index < ChannelCount(); ++index)
            if (TalvoSensor* sensor = SensorAt(index))
                sensor->SetSensorTurnedOn(index == 0);
    }
}

Drovek::ISensor* BLEInterface::AddSensor(
    const Drovek::InterfaceChannelCollection& channels, int sensorID, bool byHand, bool restoring)
{
    Drovek::ISensor* added = TalvoInterface::AddSensor(channels, sensorID, false, restoring);
    if (restoring)
        return added;
    QMutexLocker locker(&d->mRecordLock);
    for (Drovek::IInterfaceChannel* channel : channels) {
        const int index = GetChannelIndex(channel);
        if (index < 0 || index >= d->mSensorIDs.size())
            continue;
        d->mSensorIDs[index] = sensorID;
        if (byHand)
            d->mManualSensorMask |= BLEInterfaceDetectionNs::Bit(index);
    }
    return added;
}

bool BLEInterface::RemoveSensor(
    Drovek::IInterfaceChannel* channel, bool keep, bool disconnect, Drovek::IInterfaceChannel* probeChannel)
{
    const int index = GetChannelIndex(channel);
    {
        QMutexLocker locker(&d->mRecordLock);
        if (channel == nullptr || index < 0 || index >= d->mSensorIDs.size())
            return false;
        const int type = GetInterfaceType();
        if (type == 1024 || type == 1057) {
            d->mSensorIDs[index] = 0;
            d->mManualSensorMask &= ~BLEInterfaceDetectionNs::Bit(index);
        }
    }
    return TalvoInterface::RemoveSensor(channel, keep, disconnect, probeChannel);
}

bool BLEInterface::RemoveSensor(
    Drovek::IInterfaceChannel* channel, Drovek::ISensor* replacement, bool undoable)
{
    const int index = GetChannelIndex(channel);
    {
        QMutexLocker locker(&d->mRecordLock);
        if (channel == nullptr || index < 0 || index >= d->mSensorIDs.size())
            return false;
        const int type = GetInterfaceType();
        if (type == 1024 || type == 1057) {
            d->mSensorIDs[index] = 0;
            d->mManualSensorMask &= ~BLEInterfaceDetectionNs::Bit(index);
        }
    }
    return TalvoInterface::RemoveSensor(channel, replacement, undoable);
}

bool BLEInterface::RestoreSensor(TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels)
{
    if (GetInterfaceType() == 1057 && channels.size() == 1 && sensor != nullptr) {
        const int index = GetChannelIndex(channels.first());
        QMutexLocker locker(&d->mRecordLock);
        if (index >= 0 && index < d->mSensorIDs.size())
            d->mSensorIDs[index] = sensor->GetSensorID();
    }
    return TalvoInterface::RestoreSensor(sensor, channels);
}

bool BLEInterface::GetPossibleSensors(int channelID, NameValuePairVector& sensors)
{
    const int type = GetInterfaceType();
    int size = 0;
    {
        QMutexLocker locker(&d->mRecordLock);
        size = d->mSensorIDs.size();
    }
    if (type == 1057) {
        if (channelID == 0 || channelID == 1)
            DatasheetManager::instance()->GetSensorSummary(28, sensors);
        else if (channelID == 2)
            DatasheetManager::instance()->GetSensorSummary(29, sensors);
    } else if (type == 1024 && channelID >= 0 && channelID < size) {
        TalvoSensor* sensor = SensorAt(channelID);
        DatasheetManager::instance()->GetSensorSummary(
            sensor != nullptr && sensor->IsAnalogAdapter() ? 6 : 1, sensors);
    }
    return true;
}
