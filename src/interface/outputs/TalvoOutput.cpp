#include "interface/outputs/TalvoOutput.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/text/QStringHelper.h"
#include "base/xml/DomUtils.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/interfaces/TalvoInterface.h"

#include <QDomElement>
#include <QStringList>

#include <cmath>

namespace TalvoOutputNs {

// Datasheet element names of the parameters, indexed by parameter number.
const char* const kParameterNames[] = { "Waveform", "Frequency", "DCVoltage", "Amplitude", "Percent",
    "Offset", "VoltageLimit", "CurrentLimit", "SweepType", "SweepInitFreq", "SweepFinalFreq", "SweepDuration",
    "SweepStepFreq", "Phase", "DutyCycle" };
constexpr int kParameterCount = 15;

// Waveform names as the datasheet lists them, indexed by wave type.
const char* const kWaveNames[] = { "", "Sine", "Square", "Triangle", "RampUp", "RampDown", "PosSquare",
    "PosRampUp", "PosRampDown", "DC", "External", "ModSine", "ModTriangle", "ModRampUp", "ModRampDown" };
constexpr int kWaveCount = 15;

// The sensor whose presence raises a power output's voltage limit to 10 V.
constexpr int kHighVoltageSensorID = 20129;

int ParameterOf(const QString& name)
{
    for (int index = 0; index < kParameterCount; ++index)
        if (name == QLatin1String(kParameterNames[index]))
            return index;
    return -1;
}

int WaveOf(const QString& name)
{
    for (int index = 1; index < kWaveCount; ++index)
        if (name == QLatin1String(kWaveNames[index]))
            return index;
    return -1;
}

// The decimal place of the smallest meaningful digit of a parameter.
int PlaceValue(const QDomElement& element)
{
    if (!element.hasAttribute(QStringLiteral("Step")))
        return -3;
    const double step = element.attribute(QStringLiteral("Step")).toDouble();
    const double minimum = element.attribute(QStringLiteral("Min")).toDouble();
    if (minimum <= 0.0)
        return step != 0.0 ? int(std::trunc(std::log10(std::fabs(step)))) : 0;
    if (step > 0.0 && minimum > step)
        return int(std::trunc(std::log10(step)));
    return int(std::trunc(std::log10(minimum)));
}

double ReadDouble(const QDomElement& element, const char* name, double fallback)
{
    if (!element.hasAttribute(QLatin1String(name)))
        return fallback;
    return element.attribute(QLatin1String(name)).toDouble();
}

int ReadInt(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

} // namespace TalvoOutputNs

bool IsDedicatedOutput(Drovek::OutputDeviceType::Enum type)
{
    switch (int(type)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 13:
    case 14:
    case 19:
        return true;
    default:
        return false;
    }
}

TalvoOutput::TalvoOutput(Drovek::OutputDeviceType::Enum type)
    : mOutputDeviceType(type)
    , mAccessoryConnected(IsDedicatedOutput(type))
{
    BuildFromDatasheet(type);
    mEUID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    if (mParameterInfo.contains(Drovek::OutputParameter::VoltageLimit))
        mVoltageLimit = mParameterInfo.value(Drovek::OutputParameter::VoltageLimit).mMax;
    if (mParameterInfo.contains(Drovek::OutputParameter::Amplitude)) {
        const ParameterInfo amplitude = mParameterInfo.value(Drovek::OutputParameter::Amplitude);
        if (amplitude.mMin <= 1.0 && 1.0 <= amplitude.mMax)
            mVoltage = 1.0;
    }
    if (mParameterInfo.contains(Drovek::OutputParameter::CurrentLimit))
        mCurrentLimitType = Drovek::OutputCurrentLimitType::Enum(2);
}

TalvoOutput::~TalvoOutput() = default;

void TalvoOutput::BuildFromDatasheet(Drovek::OutputDeviceType::Enum type)
{
    QDomElement element;
    if (!DatasheetManager::instance()->GetOutputDatasheet(type, element) || element.isNull())
        return;
    mName = ZHWResourceInfo::Instance()->GetLocalizedSensorName(element.attribute(QStringLiteral("NameTag")));
    mOrdinal = element.attribute(QStringLiteral("Ordinal")).toInt();
    if (!mName.isEmpty() && mOrdinal != 0)
        mName = mName.arg(QString::number(mOrdinal));

    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const int parameter = TalvoOutputNs::ParameterOf(child.tagName());
        if (parameter < 0)
            continue;
        ParameterInfo info;
        info.mMin = child.attribute(QStringLiteral("Min")).toDouble();
        info.mMax = child.attribute(QStringLiteral("Max")).toDouble();
        info.mStep = child.attribute(QStringLiteral("Step")).toDouble();
        info.mPlaceValue = TalvoOutputNs::PlaceValue(child);
        mParameterInfo.insert(Drovek::OutputParameter::Enum(parameter), info);
        if (parameter == Drovek::OutputParameter::Frequency && child.hasAttribute(QStringLiteral("Default")))
            mFrequency = child.attribute(QStringLiteral("Default")).toInt();
        if (parameter == Drovek::OutputParameter::DCVoltage && child.hasAttribute(QStringLiteral("Default")))
            mVoltage = child.attribute(QStringLiteral("Default")).toDouble();
    }

    const QDomElement waveform = element.firstChildElement(QStringLiteral("Waveform"));
    if (!waveform.isNull()) {
        const QString defaultName = waveform.attribute(QStringLiteral("Default"));
        const QStringList parts = waveform.attribute(QStringLiteral("Waveforms")).split(QLatin1Char(','));
        for (const QString& part : parts) {
            const int wave = TalvoOutputNs::WaveOf(part);
            if (wave > 0)
                mWaveformsSupported.append(Drovek::OutputWaveType::Enum(wave));
            if (!mWaveformsSupported.isEmpty() && !defaultName.isEmpty() && defaultName == part) {
                mDefaultWaveformIndex = mWaveformsSupported.size() - 1;
                mWaveform = mWaveformsSupported.last();
            }
        }
    }
    if (mWaveform == Drovek::OutputWaveType::None && !mWaveformsSupported.isEmpty()) {
        mDefaultWaveformIndex = 0;
        mWaveform = mWaveformsSupported.first();
    }
}

Drovek::IInterface* TalvoOutput::Interface() const
{
    return mInterface;
}

QString TalvoOutput::GetQualifiedName() const
{
    if (mInterface == nullptr)
        return mName;
    return QStringHelper::BuildDataName(mName, mInterface->GetQualifiedName(), true, false);
}

bool TalvoOutput::HasQualifiedName() const
{
    return mInterface != nullptr && !mInterface->GetQualifiedName().isEmpty();
}

bool TalvoOutput::GetOutputWaveformsSupported(
    QVector<Drovek::OutputWaveType::Enum>& waveforms, int& defaultIndex) const
{
    waveforms = mWaveformsSupported;
    defaultIndex = mDefaultWaveformIndex;
    return true;
}

bool TalvoOutput::GetOutputParameterSupported(Drovek::OutputParameter::Enum parameter) const
{
    return mParameterInfo.contains(parameter);
}

bool TalvoOutput::GetOutputParameterInfo(Drovek::OutputParameter::Enum parameter, double& minimum,
    double& maximum, int& placeValue, int& digits) const
{
    const auto found = mParameterInfo.constFind(parameter);
    if (found == mParameterInfo.constEnd())
        return false;
    minimum = found->mMin;
    maximum = found->mMax;
    placeValue = found->mPlaceValue;
    digits = found->mDigits;
    return true;
}

bool TalvoOutput::GetOutputParameterValue(Drovek::OutputParameter::Enum parameter, double& value) const
{
    if (!mParameterInfo.contains(parameter)) {
        value = 1.0;
        return false;
    }
    switch (parameter) {
    case Drovek::OutputParameter::Waveform:
        value = mWaveform;
        break;
    case Drovek::OutputParameter::Frequency:
        value = mFrequency;
        break;
    case Drovek::OutputParameter::DCVoltage:
    case Drovek::OutputParameter::Amplitude:
        value = mVoltage;
        break;
    case Drovek::OutputParameter::Percent:
        value = mScale;
        break;
    case Drovek::OutputParameter::Offset:
        value = mVoltageOffset;
        break;
    case Drovek::OutputParameter::VoltageLimit:
        value = mVoltageLimit;
        break;
    case Drovek::OutputParameter::CurrentLimit:
        value = mCurrentLimitType;
        break;
    case Drovek::OutputParameter::SweepType:
        value = mSweepType;
        break;
    case Drovek::OutputParameter::SweepInitFreq:
        value = mSweepInitialFrequency;
        break;
    case Drovek::OutputParameter::SweepFinalFreq:
        value = mSweepFinalFrequency;
        break;
    case Drovek::OutputParameter::SweepDuration:
        value = mSweepDuration;
        break;
    case Drovek::OutputParameter::SweepStepFreq:
        value = mSweepStepFrequency;
        break;
    case Drovek::OutputParameter::Phase:
        value = mPhase;
        break;
    case Drovek::OutputParameter::DutyCycle:
        value = mDutyCycle;
        break;
    }
    return true;
}

bool TalvoOutput::GetOutputParameterPlaceValue(Drovek::OutputParameter::Enum, int& placeValue) const
{
    placeValue = 0;
    return true;
}

bool TalvoOutput::GetOutputParameterDefaults(Drovek::OutputParameter::Enum, double& value, int& digits) const
{
    value = 1.0;
    digits = 0;
    return true;
}

bool TalvoOutput::GetOutputStatusValue(Drovek::OutputStatus::Enum status, double& value) const
{
    if (mInterface == nullptr)
        return false;
    return mInterface->GetOutputStatusValue(const_cast<TalvoOutput*>(this), status, value);
}

bool TalvoOutput::SetOutputName(const QString& name)
{
    Drovek::OutputNameChangedEventArgs args(this, mName, name);
    mName = name;
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->OutputNameChanged.Fire(*this, args);
    return true;
}

bool TalvoOutput::SetOutputEnabled(bool enabled)
{
    mEnabled = enabled;
    if (mInterface == nullptr)
        return false;
    const bool result = mInterface->SetOutputEnabled(this);
    mEnabled = enabled && result;
    Drovek::OutputChangedEventArgs args(this, mEnabled);
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->OutputEnabledChanged.Fire(*this, args);
    return result;
}

bool TalvoOutput::SetOutputEnabledType(Drovek::OutputEnabledType::Enum type)
{
    const Drovek::OutputEnabledType::Enum previous = mEnabledType;
    mEnabledType = type;
    switch (type) {
    case Drovek::OutputEnabledType::Off:
        return SetOutputEnabled(false);
    case Drovek::OutputEnabledType::On:
        return SetOutputEnabled(true);
    case Drovek::OutputEnabledType::Automatic:
        if (previous == Drovek::OutputEnabledType::Off)
            return SetOutputEnabled(false);
        if (previous == Drovek::OutputEnabledType::On) {
            Drovek::IDrovek* hub = Drovek::Hardware();
            if (hub != nullptr && hub->IsSampling())
                return false;
            return SetOutputEnabled(false);
        }
        return false;
    default:
        return false;
    }
}

bool TalvoOutput::Send(bool (TalvoInterface::*operation)(TalvoOutput*))
{
    if (mInterface == nullptr)
        return false;
    if (!mEnabled)
        return true;
    return (mInterface->*operation)(this);
}

bool TalvoOutput::SetOutputWaveform(Drovek::OutputWaveType::Enum waveform)
{
    mWaveform = waveform;
    LimitVoltages();
    return Send(&TalvoInterface::SetOutputWaveform);
}

bool TalvoOutput::SetOutputFrequency(double frequency)
{
    mFrequency = frequency;
    return Send(&TalvoInterface::SetOutputFrequency);
}

bool TalvoOutput::SetOutputScale(double scale)
{
    mScale = scale;
    return Send(&TalvoInterface::SetOutputScale);
}

bool TalvoOutput::SetOutputPhase(double phase)
{
    mPhase = phase;
    return Send(&TalvoInterface::SetOutputPhase);
}

bool TalvoOutput::SetOutputDutyCycle(double dutyCycle)
{
    mDutyCycle = dutyCycle;
    return Send(&TalvoInterface::SetOutputDutyCycle);
}

bool TalvoOutput::SetOutputVoltage(double volts)
{
    mVoltage = volts;
    LimitVoltages();
    return Send(&TalvoInterface::SetOutputVoltage);
}

bool TalvoOutput::SetOutputVoltageOffset(double volts)
{
    mVoltageOffset = volts;
    LimitVoltages();
    return Send(&TalvoInterface::SetOutputVoltageOffset);
}

bool TalvoOutput::SetOutputVoltageLimit(double volts)
{
    mVoltageLimit = volts;
    LimitVoltages();
    return Send(&TalvoInterface::SetOutputVoltageLimit);
}

bool TalvoOutput::SetOutputCurrentLimitType(Drovek::OutputCurrentLimitType::Enum type)
{
    mCurrentLimitType = type;
    return Send(&TalvoInterface::SetOutputCurrentLimitType);
}

bool TalvoOutput::SetOutputSweepType(Drovek::OutputSweepType::Enum type)
{
    mSweepType = type;
    return Send(&TalvoInterface::SetOutputSweepType);
}

bool TalvoOutput::SetOutputSweepInitialFrequency(double frequency)
{
    mSweepInitialFrequency = frequency;
    return Send(&TalvoInterface::SetOutputSweepInitialFrequency);
}

bool TalvoOutput::SetOutputSweepFinalFrequency(double frequency)
{
    mSweepFinalFrequency = frequency;
    return Send(&TalvoInterface::SetOutputSweepFinalFrequency);
}

bool TalvoOutput::SetOutputSweepStepFrequency(double frequency)
{
    mSweepStepFrequency = frequency;
    return Send(&TalvoInterface::SetOutputSweepStepFrequency);
}

bool TalvoOutput::SetOutputSweepDuration(double seconds)
{
    mSweepDuration = seconds;
    return Send(&TalvoInterface::SetOutputSweepDuration);
}

Drovek::AccessoryDeviceType::Enum TalvoOutput::GetAccessoryDeviceType() const
{
    if (mOutputDeviceType == Drovek::OutputDeviceType::CartFan)
        return Drovek::AccessoryDeviceType::Enum(1);
    if (mOutputDeviceType == Drovek::OutputDeviceType::CartMotor)
        return Drovek::AccessoryDeviceType::Enum(4);
    return Drovek::AccessoryDeviceType::None;
}

unsigned int TalvoOutput::AddReference()
{
    return ++mReferenceCount;
}

unsigned int TalvoOutput::RemoveReference()
{
    if (mReferenceCount == 0)
        return 0;
    return --mReferenceCount;
}

unsigned int TalvoOutput::GetReferenceCount()
{
    return mReferenceCount;
}

void TalvoOutput::LimitVoltages()
{
    const double limit = mVoltageLimit;
    if (mWaveform == Drovek::OutputWaveType::Enum(9)) {
        if (mVoltage > 0.0 && mVoltage > limit)
            mVoltage = limit;
        else if (mVoltage < 0.0 && -mVoltage > limit)
            mVoltage = -limit;
        return;
    }
    if (mVoltageOffset >= 0.0 && mVoltageOffset + mVoltage > limit)
        mVoltageOffset = limit > mVoltage ? limit - mVoltage : 0.0;
    else if (mVoltageOffset < 0.0 && mVoltage - mVoltageOffset > limit)
        mVoltageOffset = limit > mVoltage ? mVoltage - limit : 0.0;
    if (mVoltage > limit)
        mVoltage = limit;
}

void TalvoOutput::ResetToZeroForAuto()
{
    SetOutputVoltage(0.0);
}

bool TalvoOutput::ChangeOutputVoltageLimit(double limit, bool notify)
{
    const auto found = mParameterInfo.find(Drovek::OutputParameter::VoltageLimit);
    if (found == mParameterInfo.end())
        return false;
    found->mMax = limit;
    if (notify) {
        Drovek::VoltageLimitChangedEventArgs args(limit);
        VoltageLimitChanged.Fire(*this, args);
    }
    return true;
}

bool TalvoOutput::Save(QDomElement& element)
{
    element.setAttribute(QStringLiteral("ID"), int(mOutputDeviceType));
    element.setAttribute(QStringLiteral("EUID"), mEUID.toString());
    element.setAttribute(QStringLiteral("OutputName"), mName);
    element.setAttribute(QStringLiteral("Enabled"), mEnabled ? 1 : 0);
    element.setAttribute(QStringLiteral("WaveType"), int(mWaveform));
    element.setAttribute(QStringLiteral("Frequency"), mFrequency);
    element.setAttribute(QStringLiteral("Phase"), mPhase);
    element.setAttribute(QStringLiteral("Scale"), mScale);
    element.setAttribute(QStringLiteral("DCVoltage"), mVoltage);
    element.setAttribute(QStringLiteral("DCOffset"), mVoltageOffset);
    element.setAttribute(QStringLiteral("DCLimit"), mVoltageLimit);
    element.setAttribute(QStringLiteral("CurrentLimitType"), int(mCurrentLimitType));
    element.setAttribute(QStringLiteral("SweepType"), int(mSweepType));
    element.setAttribute(QStringLiteral("SweepInitFrequency"), mSweepInitialFrequency);
    element.setAttribute(QStringLiteral("SweepFinalFrequency"), mSweepFinalFrequency);
    element.setAttribute(QStringLiteral("SweepStepFrequency"), mSweepStepFrequency);
    element.setAttribute(QStringLiteral("SweepDuration"), mSweepDuration);
    return true;
}

bool TalvoOutput::Open(QDomElement& element)
{
    mEUID = ExperimentUID(QUuid(element.attribute(QStringLiteral("EUID"))));
    if (element.hasAttribute(QStringLiteral("OutputName")))
        mName = element.attribute(QStringLiteral("OutputName"));
    mEnabled = false;
    if (mOutputDeviceType == Drovek::OutputDeviceType::Enum(5))
        mEnabled = TalvoOutputNs::ReadInt(element, "Enabled") != 0;
    mWaveform = Drovek::OutputWaveType::Enum(TalvoOutputNs::ReadInt(element, "WaveType"));
    mFrequency = TalvoOutputNs::ReadDouble(element, "Frequency", 1.0);
    mPhase = TalvoOutputNs::ReadDouble(element, "Phase", 0.0);
    mScale = TalvoOutputNs::ReadDouble(element, "Scale", 0.0);
    mVoltage = TalvoOutputNs::ReadDouble(element, "DCVoltage", 0.0);
    mVoltageOffset = TalvoOutputNs::ReadDouble(element, "DCOffset", 0.0);
    mVoltageLimit = TalvoOutputNs::ReadDouble(element, "DCLimit", 0.0);
    mCurrentLimitType
        = Drovek::OutputCurrentLimitType::Enum(TalvoOutputNs::ReadInt(element, "CurrentLimitType"));
    mSweepType = Drovek::OutputSweepType::Enum(TalvoOutputNs::ReadInt(element, "SweepType"));
    mSweepInitialFrequency = TalvoOutputNs::ReadDouble(element, "SweepInitFrequency", 0.0);
    mSweepFinalFrequency = TalvoOutputNs::ReadDouble(element, "SweepFinalFrequency", 0.0);
    mSweepStepFrequency = TalvoOutputNs::ReadDouble(element, "SweepStepFrequency", 0.0);
    mSweepDuration = TalvoOutputNs::ReadDouble(element, "SweepDuration", 0.0);

    if (mOutputDeviceType == Drovek::OutputDeviceType::Enum(4) && mInterface != nullptr) {
        for (Drovek::ISensor* sensor : mInterface->GetSensors())
            if (sensor != nullptr && sensor->GetSensorID() == TalvoOutputNs::kHighVoltageSensorID) {
                ChangeOutputVoltageLimit(10.0, false);
                break;
            }
    }
    Drovek::OutputChangedEventArgs args(this, mEnabled);
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->OutputEnabledChanged.Fire(*this, args);
    return true;
}
