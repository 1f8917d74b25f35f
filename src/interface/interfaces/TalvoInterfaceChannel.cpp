#include "interface/interfaces/TalvoInterfaceChannel.h"

#include "base/text/QStringHelper.h"
#include "hwresource/NameValuePairVector.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/ICustomTimer.h"
#include "interface/api/IDigitalInterface.h"
#include "interface/api/IDrovek.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/sensors/TalvoSensor.h"

namespace TalvoInterfaceChannelNs {

// The Portiva photogate-timer adapter; its third input is no photogate.
constexpr int kPortivaAdapterID = 266;
constexpr int kPortivaNonGateInput = 2;

} // namespace TalvoInterfaceChannelNs

TalvoInterfaceChannel::TalvoInterfaceChannel() = default;

TalvoInterfaceChannel::~TalvoInterfaceChannel() = default;

Drovek::IInterface* TalvoInterfaceChannel::GetInterface() const
{
    return mInterface;
}

Drovek::ISensor* TalvoInterfaceChannel::GetSensor() const
{
    return mSensor;
}

TalvoSensor* TalvoInterfaceChannel::GetTalvoSensor() const
{
    return dynamic_cast<TalvoSensor*>(mSensor);
}

void TalvoInterfaceChannel::SetSensor(Drovek::ISensor* sensor)
{
    mSensor = sensor;
    if (sensor != nullptr) {
        if (TalvoSensor* talvoSensor = dynamic_cast<TalvoSensor*>(sensor))
            talvoSensor->SetInterface(mInterface);
        return;
    }
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Drovek::SensorClearedEventArgs args;
        hub->SensorCleared.Fire(*hub, args);
    }
}

void TalvoInterfaceChannel::BindSensor(Drovek::ISensor* sensor, int inputIndex)
{
    mSensor = sensor;
    mSensorInputIndex = inputIndex;
}

Drovek::ISensor* TalvoInterfaceChannel::GetDigitalAdapter(int& offset) const
{
    auto* digital = dynamic_cast<KestromDigitalInterface*>(mInterface);
    if (digital == nullptr)
        return nullptr;
    return digital->GetDigitalAdapterForSensor(this, offset);
}

Drovek::IOutput* TalvoInterfaceChannel::GetOutput() const
{
    return mOutput;
}

bool TalvoInterfaceChannel::RemoveOutput()
{
    if (mOutput == nullptr)
        return false;
    mOutput->SetOutputEnabled(false);
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Drovek::OutputChangedEventArgs args(mOutput, false);
        hub->OutputRemoved.Fire(*mOutput, args);
    }
    return true;
}

bool TalvoInterfaceChannel::RestoreOutput()
{
    if (mOutput == nullptr)
        return false;
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Drovek::OutputChangedEventArgs args(mOutput, false);
        hub->OutputAdded.Fire(*mOutput, args);
    }
    mOutput->SetOutputEnabled(true);
    return true;
}

QString TalvoInterfaceChannel::GetUniqueIDString() const
{
    if (mInterface == nullptr)
        return mIDTag;
    const QString qualified = mInterface->GetQualifiedName();
    if (qualified.isEmpty())
        return mIDTag;
    if (mInterface->GetInterfaceSubType() != 0 || mIDTag.isEmpty())
        return qualified;
    const int type = mInterface->GetInterfaceType();
    if (type == 1048) {
        Drovek::IDrovek* hub = Drovek::Hardware();
        Drovek::IDigitalInterface* digital = hub != nullptr ? hub->GetDigitalInterface() : nullptr;
        if (digital == nullptr || digital->AllProbesBelongToDevice(mInterface, mSensor))
            return mIDTag;
    }
    if (type == 1057)
        return mIDTag;
    const QString format
        = ZHWResourceInfo::Instance()->GetLocalizedInterfaceName(QStringLiteral("IfChanJoin"));
    return format.arg(qualified, mIDTag);
}

QString TalvoInterfaceChannel::GetProbeName() const
{
    return mProbeName;
}

Drovek::ChannelType::Enum TalvoInterfaceChannel::GetChannelType() const
{
    return mChannelType;
}

int TalvoInterfaceChannel::GetDigitalProbeID() const
{
    return mDigitalProbeID;
}

int TalvoInterfaceChannel::GetChannelID() const
{
    return mChannelID;
}

int TalvoInterfaceChannel::GetSensorDisplayOrder() const
{
    return mSensorDisplayOrder;
}

bool TalvoInterfaceChannel::IsSensorOrProbeConnected()
{
    return mInterface != nullptr && mInterface->IsSensorConnected(this);
}

bool TalvoInterfaceChannel::GetPossibleSensors(NameValuePairVector& sensors)
{
    return mInterface != nullptr && mInterface->GetPossibleSensors(mChannelID, sensors);
}

bool TalvoInterfaceChannel::GetValidSensors(QVector<int>& sensorIDs, QStringList& names)
{
    if (mInterface == nullptr)
        return false;
    NameValuePairVector pairs;
    const bool result = mInterface->GetPossibleSensors(mChannelID, pairs);
    for (const NameValuePair& pair : pairs) {
        sensorIDs.append(pair.mValue);
        names.append(pair.mName);
    }
    return result;
}

Drovek::ISensor* TalvoInterfaceChannel::AddSensor(int sensorID)
{
    if (mInterface == nullptr)
        return nullptr;
    return mInterface->AddSensor(this, sensorID, false);
}

void TalvoInterfaceChannel::SetDigitalProbeID(int probeID)
{
    if (probeID == mDigitalProbeID)
        return;
    mDigitalProbeID = probeID;
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (probeID != 0) {
        const QString name = ZHWResourceInfo::Instance()->GetLocalizedSensorName(probeID);
        mProbeName = QStringHelper::BuildDataName(name, GetUniqueIDString(), false, false);
        if (auto* digital = dynamic_cast<KestromDigitalInterface*>(mInterface)) {
            int offset = 0;
            TalvoSensor* adapter = digital->GetAdapterAtChannel(mChannelID, offset);
            if (adapter != nullptr && adapter->GetSensorID() == TalvoInterfaceChannelNs::kPortivaAdapterID
                && offset != TalvoInterfaceChannelNs::kPortivaNonGateInput && hub != nullptr)
                mProbeName = hub->GetPortivaFormatString().arg(mProbeName);
        }
    } else {
        mProbeName.clear();
    }
    if (hub != nullptr) {
        Drovek::ProbeEventArgs args(probeID, this);
        hub->ProbeChanged.Fire(*hub, args);
    }
    if (mInterface != nullptr)
        mInterface->OnSensorAddedOrRemoved();
}

void TalvoInterfaceChannel::SetProbe(int probeID, const QString& probeName)
{
    mDigitalProbeID = probeID;
    mProbeName = probeName;
}

bool TalvoInterfaceChannel::IsPlugDetected() const
{
    return mPlugged;
}

void TalvoInterfaceChannel::SetPlugDetected(bool plugged)
{
    mPlugged = plugged;
}

bool TalvoInterfaceChannel::CanWriteSensorIDToSensor()
{
    return mInterface != nullptr && mInterface->CanWriteSensorIDToSensor(mChannelID);
}

int TalvoInterfaceChannel::ReadSensorIDFromSensor()
{
    if (mInterface == nullptr)
        return -1;
    return mInterface->ReadSensorIDFromSensor(mChannelID);
}

bool TalvoInterfaceChannel::WriteSensorIDToSensor(int sensorID)
{
    return mInterface != nullptr && mInterface->WriteSensorIDToSensor(mChannelID, sensorID);
}

bool TalvoInterfaceChannel::AddCustomTimerMeasurement(Drovek::ICustomTimer* timer)
{
    if (!mCustomTimers.contains(timer))
        mCustomTimers.append(timer);
    return true;
}

Drovek::CustomTimerCollection& TalvoInterfaceChannel::GetCustomerTimers()
{
    return mCustomTimers;
}

bool TalvoInterfaceChannel::RemoveCustomTimerMeasurement(Drovek::ICustomTimer* timer)
{
    return mCustomTimers.removeOne(timer);
}

void TalvoInterfaceChannel::ClearCustomTimers()
{
    mCustomTimers.clear();
}

bool TalvoInterfaceChannel::HasCustomTimers() const
{
    return !mCustomTimers.isEmpty();
}

bool TalvoInterfaceChannel::IsOstrelExpansionPortChannel() const
{
    return IsOstrelExpansionPortAnalogChannel() || IsOstrelExpansionPortDigitalChannel();
}

bool TalvoInterfaceChannel::IsOstrelExpansionPortAnalogChannel() const
{
    if (mInterface == nullptr || mInterface->GetInterfaceType() != 13
        || mChannelType != Drovek::ChannelType::OlderAnalogInput)
        return false;
    switch (mChannelID) {
    case 8:
    case 9:
    case 10:
    case 45:
    case 46:
    case 47:
        return true;
    default:
        return false;
    }
}

bool TalvoInterfaceChannel::IsOstrelExpansionPortDigitalChannel() const
{
    return mInterface != nullptr && mInterface->GetInterfaceType() == 13
        && mChannelType == Drovek::ChannelType::OlderDigitalInput && mChannelID >= 27 && mChannelID <= 34;
}

void TalvoInterfaceChannel::SwapCustomTimers(Drovek::IInterfaceChannel* from)
{
    if (from == nullptr)
        return;
    if (const int probe = from->GetDigitalProbeID(); probe != 0) {
        SetDigitalProbeID(probe);
        from->SetDigitalProbeID(0);
    }
    const Drovek::CustomTimerCollection timers = from->GetCustomerTimers();
    from->ClearCustomTimers();
    const int fromID = from->GetChannelID();
    Drovek::IDrovek* hub = Drovek::Hardware();
    for (Drovek::ICustomTimer* timer : timers) {
        mCustomTimers.append(timer);
        if (timer != nullptr)
            timer->UpdateInterfaceChannel(fromID, this);
        if (hub != nullptr) {
            Drovek::ChannelSwappedEventArgs args(from, this);
            hub->ChannelSwapped.Fire(*hub, args);
        }
    }
}

bool TalvoInterfaceChannel::IsAnalogMinMaxVoltageChannel() const
{
    return mChannelID >= 41 && mChannelID <= 44;
}

bool TalvoInterfaceChannel::IsVisibleAnalogChannel() const
{
    if (mInterface == nullptr)
        return false;
    const int type = mInterface->GetInterfaceType();
    if (type == 9 || type == 10)
        return mChannelType == Drovek::ChannelType::OlderAnalogInput && !IsKVAnalogOutput();
    if (type == 13)
        return mChannelID >= 4 && mChannelID <= 7;
    if (type == 22)
        return mChannelID == 2 || mChannelID == 3;
    return false;
}

bool TalvoInterfaceChannel::HasChannelQualifier() const
{
    return mIDTagIsQualifier;
}

bool TalvoInterfaceChannel::IsKVAnalogOutput() const
{
    return mChannelType == Drovek::ChannelType::OlderAnalogInput && mName.contains(QLatin1String("Output"));
}

void TalvoInterfaceChannel::SetIDTag(const QString& tag, bool isQualifier)
{
    mIDTag = tag;
    mHasIDTag = true;
    mIDTagIsQualifier = isQualifier;
}

void TalvoInterfaceChannel::SetNoIDTag()
{
    mHasIDTag = false;
    mIDTagIsQualifier = false;
}

TalvoInterfaceChannel* TalvoInterfaceChannels::FindChannel(const TalvoSensor* sensor) const
{
    if (sensor == nullptr)
        return nullptr;
    for (TalvoInterfaceChannel* channel : *this)
        if (channel != nullptr && channel->GetSensor() == sensor)
            return channel;
    return nullptr;
}
