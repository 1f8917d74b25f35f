#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

namespace TalvoSensorSettingsNs {

bool IsRotary(int sensorID)
{
    return sensorID == 23013 || sensorID == 21131;
}

// The first measurement macro of the list from `from` whose measurement's
// name contains the text; none when there is none.
TalvoMeasurementMacro* FindByName(
    const QVector<TalvoMeasurementMacro*>& macros, int from, const QString& text, bool calibrationOnly)
{
    for (int index = std::max(from, 0); index < macros.size(); ++index) {
        TalvoMeasurementMacro* macro = macros[index];
        if (macro->GetMeasurement() == nullptr || !macro->GetMeasurement()->GetName().contains(text))
            continue;
        if (calibrationOnly && dynamic_cast<TalvoMacroSimpleCal*>(macro) == nullptr)
            continue;
        return macro;
    }
    return nullptr;
}

} // namespace TalvoSensorSettingsNs

void TalvoSensor::SetSpecialSettings()
{
    SetGainSettingsForSensor();
    SetResolutionSettings();
    SetLinearScaleSettings();
}

void TalvoSensor::SetResolutionSettings()
{
    if (TalvoSensorSettingsNs::IsRotary(mSensorID)) {
        mHasResolution = true;
        mResolution = 360;
    }
}

void TalvoSensor::SetGainSettingsForSensor()
{
    mGainList.clear();
    const int interfaceType = mInterface != nullptr ? mInterface->GetInterfaceType() : 0;
    if (interfaceType == 10) {
        TalvoInterfaceChannel* channel = mInterface->GetSensorChannel(this);
        if (channel == nullptr)
            return;
        if (mInterface->GetChannelIndex(channel) == 2) {
            mHasGain = true;
            mMaxGain = 1;
            mGainList = { 1 };
            mGainIndex = 0;
        } else if (int(channel->GetChannelType()) == 2) {
            mHasGain = true;
            mMaxGain = 10;
            mGainList = { 1, 10 };
            mGainIndex = std::min(mGainIndex, 1);
        }
        return;
    }
    if (IsKVAnalogSensor()) {
        mHasGain = true;
        mMaxGain = 100;
        mGainList = { 1, 10, 100 };
        if (interfaceType == 13) {
            mMaxGain = 1000;
            mGainList.append(1000);
        }
    } else if (IsKestromSensor() && (mSensorID == 235 || mSensorID == 243)) {
        mHasGain = true;
        mGainChannelCount = 2;
        mMaxGain = 100;
        mGainList = { 1, 10, 100 };
    }
}

void TalvoSensor::SetLinearScaleSettings()
{
    SetRotationDistance(0.15);
    if (mSensorID == 1131 || TalvoSensorSettingsNs::IsRotary(mSensorID)) {
        mHasLinearScale = true;
        mLinearScaleTable.append(
            { { 0, 0.0789 }, { 1, 0.03 }, { 2, 0.09 }, { 3, 0.15 }, { 4, 0.175 }, { 5, 0.0 } });
    }
}

void TalvoSensor::SetResolution(int resolution)
{
    if (!TalvoSensorSettingsNs::IsRotary(mSensorID))
        return;
    mResolution = resolution;
    if (TalvoMeasurementMacro* macro = mMacroManager.FindMacro(11))
        macro->SetParam(0, 360.0 / double(resolution));
}

void TalvoSensor::SetRotationDistance(double distance)
{
    if (mSensorID != 1131 && mSensorID != 2047 && !TalvoSensorSettingsNs::IsRotary(mSensorID))
        return;
    mRotationDistance = distance;
    if (mSensorID == 2047) {
        if (TalvoMeasurement* linear = FindMeasurementByConstType(3))
            linear->SetConstantValue(distance);
        return;
    }
    if (TalvoMeasurementMacro* macro = mMacroManager.FindMacro(7))
        macro->SetParam(0, mSensorID == 1131 ? distance : distance / 360.0);
}

int TalvoSensor::GetCurrentLinearScaleType() const
{
    for (const auto& entry : mLinearScaleTable)
        if (entry.second == mRotationDistance)
            return entry.first;
    return 5;
}

void TalvoSensor::SetAnalogSensorGain(int, int)
{
    const QVector<TalvoMeasurementMacro*>& macros = mMacroManager.Macros();
    if (IsKVAnalogSensor()) {
        const QString gainName = mGainIndex == 1 ? QStringLiteral("V10X")
            : mGainIndex == 2                    ? QStringLiteral("V100X")
                                                 : QStringLiteral("V1X");
        TalvoMeasurementMacro* voltage = nullptr;
        TalvoMeasurementMacro* gain = nullptr;
        for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
            if (voltage == nullptr && measurement->GetName().contains(QLatin1String("Voltage")))
                voltage = measurement->GetMacro();
            if (gain == nullptr && measurement->GetName().contains(gainName))
                gain = measurement->GetMacro();
        }
        if (voltage != nullptr && gain != nullptr && !voltage->GetInputs().isEmpty())
            voltage->SetInput(0, gain);
        return;
    }
    if (!IsKestromSensor() || (mSensorID != 235 && mSensorID != 243))
        return;
    const int count = mMeasurements.size();
    for (int channel = 1; channel <= 2; ++channel) {
        const int index = channel == 1 ? mGainIndex : mGainIndex2;
        const QString suffix = index == 1 ? QStringLiteral("10x")
            : index == 2                  ? QStringLiteral("100x")
                                          : QStringLiteral("1x");
        const QString gainText = QString::number(channel) + suffix;
        TalvoMeasurementMacro* voltage = TalvoSensorSettingsNs::FindByName(
            macros, channel == 1 ? 0 : count / 2, QStringLiteral("Voltage %1").arg(channel), true);
        TalvoMeasurementMacro* gain = TalvoSensorSettingsNs::FindByName(macros, 0, gainText, false);
        if (voltage != nullptr && gain != nullptr && !voltage->GetInputs().isEmpty())
            voltage->SetInput(0, gain);
    }
}

bool TalvoSensor::SetSelectMacroInput(int index)
{
    bool found = false;
    for (TalvoMeasurementMacro* macro : mMacroManager.Macros())
        if (auto* select = dynamic_cast<TalvoMacroSelect*>(macro)) {
            select->SetIndex(index);
            found = true;
        }
    return found;
}
