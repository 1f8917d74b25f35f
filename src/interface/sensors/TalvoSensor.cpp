#include "interface/sensors/TalvoSensor.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/DigitalEventDetector.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"

#include <QDomElement>

#include <typeinfo>

namespace TalvoSensorNs {

// The numbered text of a custom timer's default name (%1 its number).
constexpr unsigned int kCustomTimerNameText = 37001;

bool Flag(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt() != 0;
}

bool IsConstant(const TalvoMeasurement* measurement)
{
    return measurement->GetMacro() != nullptr
        && typeid(*measurement->GetMacro()) == typeid(TalvoMacroConstant);
}

} // namespace TalvoSensorNs

TalvoSensor::TalvoSensor()
    : mEUID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
    , mMacroManager(this)
{ }

TalvoSensor::~TalvoSensor()
{
    RemoveAllMeasurements(false);
}

double TalvoSensor::RateTextToPeriod(const QString& text)
{
    if (text.indexOf(QLatin1Char('z'), 1) > 0) {
        bool ok = false;
        const int hertz = text.left(text.size() - 2).toInt(&ok, 10);
        return ok && hertz != 0 ? 1.0 / hertz : 0.0;
    }
    if (text.indexOf(QLatin1Char('s'), 1) > 0)
        return text.left(text.size() - 1).toInt();
    return 0.1;
}

bool TalvoSensor::InGroup(int group) const
{
    return DatasheetManager::instance()->IsSensorInGroup(mSensorID, group);
}

bool TalvoSensor::BuildFromDatasheet(QDomElement& sensorElement)
{
    mSensorID = sensorElement.attribute(QStringLiteral("ID")).toInt();
    mName = ZHWResourceInfo::Instance()->GetLocalizedSensorName(mSensorID);
    const QString datasheetName = sensorElement.attribute(QStringLiteral("Name"));
    if ((mName.isEmpty() || mName.startsWith(QLatin1Char('?'))) && !datasheetName.isEmpty())
        mName = datasheetName;
    mIconFileName = ZHWResourceInfo::Instance()->GetSensorIconFileName(mSensorID);
    mClass = sensorElement.attribute(QStringLiteral("Class")).toInt();
    mNumInputs = sensorElement.attribute(QStringLiteral("NumInputs"), QStringLiteral("1")).toInt();
    mIsDigitalCounter = TalvoSensorNs::Flag(sensorElement, "IsDigitalCounter");
    mSupportsTareCmd = TalvoSensorNs::Flag(sensorElement, "SupportsTareCmd");
    mIsPhotogateTimer = TalvoSensorNs::Flag(sensorElement, "IsPhotogateTimer");
    mIsKestromSensorCached = InGroup(3);
    mSupportsZeroOnStart = TalvoSensorNs::Flag(sensorElement, "SupportsZeroOnStart");
    mFirstSampleAtT1 = TalvoSensorNs::Flag(sensorElement, "FirstSampleAtT1");
    mSupportsRange = TalvoSensorNs::Flag(sensorElement, "SupportsRange");

    mDefaultSamplePeriod = RateTextToPeriod(sensorElement.attribute(QStringLiteral("DefaultRate")));
    mSamplePeriod = mDefaultSamplePeriod;
    mFastestSamplePeriod = RateTextToPeriod(sensorElement.attribute(QStringLiteral("MaxRate")));
    mSlowestSamplePeriod
        = RateTextToPeriod(sensorElement.attribute(QStringLiteral("MinRate"), QStringLiteral("0s")));
    mFastestBurstSamplePeriod
        = RateTextToPeriod(sensorElement.attribute(QStringLiteral("MaxBurstRate"), QStringLiteral("0s")));
    if (mFastestBurstSamplePeriod == 0.0)
        mFastestBurstSamplePeriod = mFastestSamplePeriod;
    mRequestedSamplePeriod = mSamplePeriod;
    mMaxBurstSamples = sensorElement.attribute(QStringLiteral("MaxBurstSamples")).toInt();
    mModel = sensorElement.attribute(QStringLiteral("Model"));
    const int gain = sensorElement.attribute(QStringLiteral("Gain")).toInt();
    mGainIndex = gain == 10 ? 1 : gain == 100 ? 2 : gain == 1000 ? 3 : 0;
    mSendResetCmd = TalvoSensorNs::Flag(sensorElement, "SendResetCmd");
    mZeroOnRead = TalvoSensorNs::Flag(sensorElement, "ZeroOnRead");

    mHasOffsetZeroMeasurement = false;
    RemoveAllMeasurements(false);
    for (QDomElement child = sensorElement.firstChildElement(QStringLiteral("Measurement")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Measurement"))) {
        auto* measurement = new TalvoMeasurement;
        measurement->SetSensor(this);
        measurement->BuildFromDatasheet(child);
        mMeasurements.append(measurement);
        if (IsDigitalAdapter() && mSensorID != 266 && mSensorID != 2055)
            measurement->SetInternal(true);
        if (measurement->IsOffsetZero())
            mHasOffsetZeroMeasurement = true;
    }
    mZeroOnStart = TalvoSensorNs::Flag(sensorElement, "ZeroOnStart");
    mSupportsTrigger
        = sensorElement.attribute(QStringLiteral("SupportsTrigger"), QStringLiteral("0")).toUInt() != 0;

    mValidityBitsSize = 0;
    mSupportsCommand65 = false;
    for (QDomElement child = sensorElement.firstChildElement(QStringLiteral("SupportedCmd")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("SupportedCmd"))) {
        const int id = child.attribute(QStringLiteral("ID")).toInt();
        if (id == 64) {
            mValidityBitsSize
                = static_cast<unsigned char>(child.attribute(QStringLiteral("Size")).toInt() & 0xFF);
            for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
                measurement->SetValid(false);
        } else if (id == 65) {
            mSupportsCommand65 = true;
        }
    }
    mMacroManager.BuildMacroList(mMeasurements);
    mRawSampleSize = mMacroManager.GetRawSampleSize();

    if (InGroup(6)) {
        mHasGain = true;
        mGainChannelCount = 1;
        mMaxGain = 100;
    } else if (IsKestromSensor() && (mSensorID == 235 || mSensorID == 243)) {
        mHasGain = true;
        mGainChannelCount = 2;
        mMaxGain = 100;
    }
    if (InGroup(22))
        mTurnedOn = false;
    IdentifyDefaultMeasurement(TalvoSensorNs::Flag(sensorElement, "NoDefaultMeas"));
    IdentifyPreferredMeasurement();
    return true;
}

bool TalvoSensor::IdentifyDefaultMeasurement(bool noDefault)
{
    for (const TalvoMeasurement* measurement : qAsConst(mMeasurements))
        if (measurement->IsDefaultMeasurement())
            return true;
    if (noDefault || mMeasurements.isEmpty())
        return noDefault;
    QVector<TalvoMeasurement*> visible;
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
        if (!measurement->IsInternal())
            visible.append(measurement);
    if (visible.isEmpty())
        return false;
    const bool second
        = (mSensorID >= 20000 && mSensorID <= 20299) || (mSensorID >= 30000 && mSensorID <= 30099);
    (second && visible.size() > 1 ? visible[1] : visible[0])->SetIsDefault(true);
    return true;
}

bool TalvoSensor::IdentifyPreferredMeasurement()
{
    for (const TalvoMeasurement* measurement : qAsConst(mMeasurements))
        if (measurement->IsPreferredMeasurement())
            return true;
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (!measurement->IsInternal()) {
            measurement->SetIsPreferred(true);
            return true;
        }
    }
    return false;
}

bool TalvoSensor::ProcessData(unsigned char* data, int length, bool discardData)
{
    if (mRawSampleSize == 0)
        return false;
    if (data == nullptr || length <= 0)
        return true;
    const int samples = length / mRawSampleSize;
    if (mDecimation <= 0) {
        mMacroManager.ComputeMacros(data, length, mSamplePeriod,
            mStartTimeOffset + double(mSampleCount) * mSamplePeriod, discardData);
        mSampleCount += samples;
        return true;
    }
    for (int index = 0; index < samples; ++index) {
        if (mDecimationPhase == 0) {
            mMacroManager.ComputeMacros(data + index * mRawSampleSize, mRawSampleSize, mSamplePeriod,
                mStartTimeOffset + double(mSampleCount) * mSamplePeriod, discardData);
            ++mSampleCount;
        }
        if (++mDecimationPhase >= mDecimation)
            mDecimationPhase = 0;
    }
    return true;
}

void TalvoSensor::StartSampling()
{
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
        measurement->StartSampling();
    mTriggerFrameDone = false;
    mMacroManager.SetZeroOnStart(mZeroOnStart);
    mMacroManager.Reset();
    mSampleCount = mFirstSampleAtT1 ? 1 : 0;
    mDecimationPhase = 0;
    mLimitWarningSent = false;
}

void TalvoSensor::ClearMeasurementHasReceivedDataFlags()
{
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
        measurement->ClearHasReceivedData();
}

void TalvoSensor::SetComplementarySensorSampleInterval(double interval)
{
    mMacroManager.SetComplementarySensorSampleInterval(interval);
}

double TalvoSensor::ReadOneValue(TalvoMeasurement*)
{
    // Single reads need the interface's read command, which no interface
    // family offers yet.
    return 0.0;
}

void TalvoSensor::SendLimitWarning()
{
    if (mLimitWarningSent)
        return;
    mLimitWarningSent = true;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (mInterface == nullptr || hub == nullptr)
        return;
    const int type = int(mInterface->GetInterfaceType());
    const int code = type == 1059 ? 7 : type == 1072 ? 9 : type == 1060 ? 8 : 1;
    Drovek::ErrorEventArgs args(code, ZData::InterfaceType::Enum(type));
    hub->HardwareError.Fire(*hub, args);
}

TalvoMeasurement* TalvoSensor::FindMeasurement(int measurementID) const
{
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->GetMeasurementID() == measurementID)
            return measurement;
    return nullptr;
}

void TalvoSensor::SendSensorAndMeasurementAddedEvents()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return;
    Drovek::SensorEventArgs sensorArgs(this);
    hub->SensorAdded.Fire(*hub, sensorArgs);
    hub->BeginAddingMeasurements.Fire(*hub, sensorArgs);
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (measurement->IsInternal())
            continue;
        Drovek::MeasurementAddedEventArgs args(measurement, false);
        hub->MeasurementAdded.Fire(*hub, args);
    }
    hub->EndAddingMeasurements.Fire(*hub, sensorArgs);
}

void TalvoSensor::RemoveAllMeasurements(bool keep)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (hub != nullptr) {
            Drovek::MeasurementRemovedEventArgs args(measurement, keep);
            hub->MeasurementRemoved.Fire(*hub, args);
        }
    }
    if (keep)
        return;
    const QVector<TalvoMeasurement*> measurements = mMeasurements;
    mMeasurements.clear();
    mMacroManager.BuildMacroList(mMeasurements);
    qDeleteAll(measurements);
}

void TalvoSensor::SetName(const QString& name)
{
    if (name == mName)
        return;
    mName = name;
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        Drovek::SensorEventArgs args(this);
        hub->SensorNameChanged.Fire(*hub, args);
    }
}

Drovek::MeasurementInfoCollection TalvoSensor::MeasurementsInfo() const
{
    Drovek::MeasurementInfoCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (!measurement->IsInternal() && !TalvoSensorNs::IsConstant(measurement))
            result.append(measurement);
    return result;
}

Drovek::MeasurementInfoCollection TalvoSensor::GetConstants() const
{
    Drovek::MeasurementInfoCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (TalvoSensorNs::IsConstant(measurement) && !measurement->IsConstantHidden())
            result.append(measurement);
    return result;
}

double TalvoSensor::GetFastestSamplePeriod(bool, bool frameMode)
{
    if (InGroup(6) || mSensorID == 20300 || mSensorID == 20302)
        return 1e-07;
    return frameMode ? mFastestBurstSamplePeriod : mFastestSamplePeriod;
}

int TalvoSensor::SetSamplePeriod(double period)
{
    if (mSensorID == 23008) {
        mRequestedSamplePeriod = mSamplePeriod = 1.0;
        return 0;
    }
    TalvoHardware* hub = TalvoHardware::Instance();
    const bool frameMode = hub != nullptr && hub->TriggerState().GetMode() != ZData::TriggerMode::Enum(0);
    if (!frameMode && IsSampling())
        return 1;
    mRequestedSamplePeriod = period;
    if (IsKestromSensor()) {
        const double fastest = frameMode ? mFastestBurstSamplePeriod : mFastestSamplePeriod;
        if (mRequestedSamplePeriod < fastest)
            mRequestedSamplePeriod = fastest;
    }
    // No interface validates periods yet: the requested period is taken.
    mSamplePeriod = mRequestedSamplePeriod;
    if (mInterface != nullptr && hub != nullptr) {
        Drovek::SensorEventArgs args(this);
        hub->SensorSamplePeriodChanged.Fire(*hub, args);
    }
    if (frameMode && hub != nullptr)
        hub->TriggerState().RestartSampling();
    return 0;
}

bool TalvoSensor::IsSensorConnected() const
{
    if (mMarkedDisconnected)
        return false;
    if (mInterface == nullptr)
        return mSensorID == 21000;
    bool carried = false;
    for (Drovek::IInterfaceChannel* channel : mInputChannels) {
        if (channel == nullptr || channel->GetSensor() != this)
            continue;
        carried = true;
        if (!mInterface->IsSensorConnected(channel))
            return false;
    }
    return carried;
}

bool TalvoSensor::HasChangeSign() const
{
    for (const TalvoMeasurement* measurement : mMeasurements)
        if (measurement->GetMacro() != nullptr && measurement->GetMacro()->CanChangeSign())
            return true;
    return false;
}

void TalvoSensor::SetChangeSign(bool changeSign)
{
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
        if (measurement->GetMacro() != nullptr && measurement->GetMacro()->CanChangeSign())
            measurement->GetMacro()->SetChangeSign(changeSign);
}

bool TalvoSensor::GetChangeSign() const
{
    for (const TalvoMeasurement* measurement : mMeasurements)
        if (measurement->GetMacro() != nullptr && measurement->GetMacro()->CanChangeSign())
            return measurement->GetMacro()->GetChangeSign();
    return false;
}

bool TalvoSensor::ZeroAccumulatingSensor()
{
    if (mInterface == nullptr || mMeasurements.isEmpty())
        return false;
    return true;
}

bool TalvoSensor::ZeroSensor()
{
    if (mInterface == nullptr || mMeasurements.isEmpty())
        return false;
    if (mZeroOnRead)
        ZeroAccumulatingSensor();
    TalvoHardware* hub = TalvoHardware::Instance();
    if (mHasOffsetZeroMeasurement && hub != nullptr && hub->IsSampling())
        mMacroManager.ZeroMacros();
    return true;
}

bool TalvoSensor::IsDigitalAdapter() const
{
    return mSensorID == 266 || mSensorID == 1128 || mSensorID == 1129 || mSensorID == 2055;
}

bool TalvoSensor::IsKVAnalogSensor() const
{
    return InGroup(6);
}

bool TalvoSensor::IsKestromSensor() const
{
    return InGroup(3);
}

bool TalvoSensor::IsOnboardSensor() const
{
    return InGroup(22);
}

bool TalvoSensor::CanChangeSampleRate() const
{
    return !IsDigitalAdapter() && !mIsPhotogateTimer && !InGroup(16) && !InGroup(13);
}

Drovek::IInterface* TalvoSensor::GetInterface() const
{
    return mInterface;
}

Drovek::MeasurementCollection TalvoSensor::Measurements(bool includeInternal) const
{
    Drovek::MeasurementCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (includeInternal || !measurement->IsInternal())
            result.append(measurement);
    return result;
}

Drovek::MeasurementCollection TalvoSensor::ISEMeasurements() const
{
    Drovek::MeasurementCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->IsISE())
            result.append(measurement);
    return result;
}

Drovek::MeasurementCollection TalvoSensor::DefaultMeasurements() const
{
    Drovek::MeasurementCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->IsDefaultMeasurement())
            result.append(measurement);
    return result;
}

Drovek::MeasurementCollection TalvoSensor::PreferredMeasurements() const
{
    Drovek::MeasurementCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->IsPreferredMeasurement())
            result.append(measurement);
    return result;
}

Drovek::MeasurementCollection TalvoSensor::Constants() const
{
    Drovek::MeasurementCollection result;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (TalvoSensorNs::IsConstant(measurement) && !measurement->IsConstantHidden())
            result.append(measurement);
    return result;
}

Drovek::IMeasurement* TalvoSensor::GetMeasurement(ExperimentUID id) const
{
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->GetEUID() == id)
            return measurement;
    return nullptr;
}

Drovek::IMeasurement* TalvoSensor::GetMeasurement(int measurementID) const
{
    return FindMeasurement(measurementID);
}

void TalvoSensor::SetSensorTurnedOn(bool on)
{
    if (on == mTurnedOn)
        return;
    mTurnedOn = on;
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        Drovek::SensorEventArgs args(this);
        (on ? hub->SensorTurnedOn : hub->SensorTurnedOff).Fire(*hub, args);
    }
}

bool TalvoSensor::CanRemoveSensor()
{
    if (mNotRemovable || mReferenceCount != 0)
        return false;
    return !mIsPhotogateTimer;
}

bool TalvoSensor::IsSampling() const
{
    TalvoHardware* hub = TalvoHardware::Instance();
    return IsSensorConnected() && hub != nullptr && hub->IsSampling();
}

QString TalvoSensor::GetUniqueChannelIDString(const Drovek::IMeasurement*) const
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub != nullptr) {
        const Drovek::SensorCollection unconnected = hub->GetUnconnectedSensors();
        const int position = unconnected.indexOf(const_cast<TalvoSensor*>(this));
        if (position >= 0)
            return ZHWResourceInfo::Instance()
                ->GetLocalizedInterfaceName(QStringLiteral("NoChannelID"))
                .arg(position + 1);
    }
    // The ports' own texts joined in input order.
    QString text;
    for (int index = 0; index < mInputChannels.size(); ++index) {
        const Drovek::IInterfaceChannel* channel = mInputChannels.at(index);
        const QString next = channel != nullptr ? channel->GetUniqueIDString() : QString();
        text = index == 0 ? next
                          : ZHWResourceInfo::Instance()
                                ->GetLocalizedInterfaceName(QStringLiteral("MultiChanJoin"))
                                .arg(text, next);
    }
    return text;
}

void TalvoSensor::RestoreAllMeasurements()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return;
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (measurement->IsInternal())
            continue;
        Drovek::MeasurementEventArgs args(measurement);
        hub->MeasurementRestored.Fire(*hub, args);
    }
}

void TalvoSensor::InitMeasurementValidity()
{
    if (mValidityBitsSize == 0 || mInterface == nullptr)
        return;
    mLastValidityBits = ~mInterface->GetValidityBits(this);
    PollForValidityChanges();
}

void TalvoSensor::PollForValidityChanges()
{
    if (mInterface == nullptr || mValidityBitsSize == 0 || !IsSensorConnected())
        return;
    const unsigned int bits = mInterface->GetValidityBits(this);
    if (bits == mLastValidityBits)
        return;
    TalvoHardware* hub = TalvoHardware::Instance();
    const auto apply = [&](unsigned int changed, bool valid) {
        TalvoMeasurementVector affected;
        mMacroManager.GetAffectedMacrosFromValidityBits(int(changed), affected);
        for (TalvoMeasurement* measurement : qAsConst(affected)) {
            measurement->SetVisible(valid);
            measurement->SetValid(valid);
            if (hub == nullptr || measurement->IsInternal())
                continue;
            Drovek::MeasurementEventArgs args(measurement);
            (valid ? hub->MeasurementValid : hub->MeasurementInvalid).Fire(*hub, args);
        }
    };
    apply(mLastValidityBits & ~bits, false);
    apply(bits & ~mLastValidityBits, true);
    mLastValidityBits = bits;
}

// Gains and linear scales are chosen by the sensor-settings work; the
// rotary sensors' resolution is fixed here.
int TalvoSensor::GetNumFactoryCalibrations() const
{
    int count = 0;
    for (TalvoMeasurement* measurement : mMeasurements) {
        const auto* macro = dynamic_cast<const TalvoMacroSimpleCal*>(measurement->GetMacro());
        if (macro != nullptr && macro->IsFactory())
            ++count;
    }
    return count;
}

bool TalvoSensor::ApplyFactoryCalibrations(int count, const double* coefficients)
{
    if (coefficients == nullptr || count < 0)
        return false;
    int applied = 0;
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (applied >= count)
            break;
        auto* macro = dynamic_cast<TalvoMacroSimpleCal*>(measurement->GetMacro());
        if (macro == nullptr || !macro->IsFactory())
            continue;
        const double* points = coefficients + 4 * applied;
        macro->SetPoints(points[0], points[1], points[2], points[3]);
        ++applied;
    }
    return applied == count;
}

void TalvoSensor::ResolveDetectorChannels(bool force)
{
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements))
        if (TalvoMeasurementMacro* macro = measurement->GetMacro())
            if (DigitalEventDetector* detector = macro->GetEventDetector())
                detector->ResolveChannels(force);
}

void TalvoSensor::OpenBasicAttributes(QDomElement& sensorElement)
{
    mSensorID = sensorElement.attribute(QStringLiteral("ID")).toInt();
    mEUID = ExperimentUID(QUuid(sensorElement.attribute(QStringLiteral("EUID"))));
    mName = sensorElement.attribute(QStringLiteral("Name"));
}

bool TalvoSensor::Save(QDomElement& sensorElement)
{
    sensorElement.setAttribute(QStringLiteral("ID"), mSensorID);
    DomUtils::WriteDouble(sensorElement, QStringLiteral("SamplePeriod"), mSamplePeriod);
    sensorElement.setAttribute(QStringLiteral("Name"), mName);
    sensorElement.setAttribute(QStringLiteral("EUID"), mEUID.toString());
    sensorElement.setAttribute(QStringLiteral("SensorGain"), mGainIndex);
    sensorElement.setAttribute(QStringLiteral("SensorResolution"), mResolution);
    DomUtils::WriteDouble(sensorElement, QStringLiteral("DistanceForFullRotation"), mRotationDistance);
    DomUtils::WriteBool(sensorElement, QStringLiteral("SensorZeroOnStart"), mZeroOnStart);
    DomUtils::WriteBool(sensorElement, QStringLiteral("UserTurnedSensorOn"), mTurnedOn);
    QDomDocument document = sensorElement.ownerDocument();
    for (TalvoMeasurement* measurement : qAsConst(mMeasurements)) {
        if (measurement->IsISE() && measurement->IsEnabled() && !measurement->IsInternal())
            sensorElement.setAttribute(QStringLiteral("ConfiguredISEID"), measurement->GetMeasurementID());
        QDomElement measurementElement = document.createElement(QStringLiteral("Measurement"));
        measurement->Save(measurementElement);
        sensorElement.appendChild(measurementElement);
    }
    return true;
}

bool TalvoSensor::Open(QDomElement& sensorElement)
{
    mSamplePeriod = sensorElement.attribute(QStringLiteral("SamplePeriod")).toDouble();
    mEUID = ExperimentUID(QUuid(sensorElement.attribute(QStringLiteral("EUID"))));
    if (ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile())
        mName = sensorElement.attribute(QStringLiteral("Name"));
    mGainIndex = sensorElement.attribute(QStringLiteral("SensorGain")).toInt();
    // A missing or non-positive resolution would make the rotary factor
    // 360 / resolution infinite: the built resolution stays.
    if (const int resolution = sensorElement.attribute(QStringLiteral("SensorResolution")).toInt();
        resolution > 0)
        mResolution = resolution;
    mRotationDistance = sensorElement.attribute(QStringLiteral("DistanceForFullRotation")).toDouble();
    DomUtils::ReadBool(sensorElement, QStringLiteral("SensorZeroOnStart"), mZeroOnStart);
    if (sensorElement.hasAttribute(QStringLiteral("UserTurnedSensorOn")))
        DomUtils::ReadBool(sensorElement, QStringLiteral("UserTurnedSensorOn"), mTurnedOn);
    if (mSensorID == 1128 || mSensorID == 1129)
        mSamplePeriod = mDefaultSamplePeriod;
    // Files before version 1 had no zero-on-start choice but for a few sensors.
    const TalvoHardware* hub = TalvoHardware::Instance();
    if (hub != nullptr && hub->GetFileVersion() <= 0 && mSensorID != 131 && mSensorID != 206
        && mSensorID != 208 && mSensorID != 1131)
        mZeroOnStart = false;
    SetResolution(mResolution);
    SetRotationDistance(mRotationDistance);
    const QString tag = QStringLiteral("Measurement");
    for (QDomElement child = sensorElement.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        if (TalvoMeasurement* measurement = FindMeasurement(child.attribute(QStringLiteral("ID")).toInt()))
            measurement->Open(child, hub != nullptr ? TalvoHardware::Instance()->OpenProblems() : nullptr);
    return true;
}

bool TalvoSensor::ProcessDigitalEvent(DigitalEventRecord& record)
{
    mMacroManager.ComputeMacros(record);
    return true;
}

TalvoMeasurement* TalvoSensor::CreateCustomTimerMeasurement(const QString& name, bool notify)
{
    const int measurementID = mMeasurements.size() + 1;
    auto* measurement = new TalvoMeasurement;
    QString timerName = name;
    if (timerName.isEmpty()) {
        const ZResourceManager& texts = ZResourceManager::sInstance;
        const QString format = texts.HasStringResource(TalvoSensorNs::kCustomTimerNameText)
            ? texts.LoadStringResource(TalvoSensorNs::kCustomTimerNameText)
            : QStringLiteral("Custom Timer #%1");
        timerName = format.arg(measurementID);
    }
    measurement->BuildAsCustomTimer(this, measurementID, timerName);
    mMeasurements.append(measurement);
    TalvoHardware* hub = TalvoHardware::Instance();
    if (notify && hub != nullptr) {
        Drovek::SensorEventArgs sensorArgs(this);
        hub->BeginAddingMeasurements.Fire(*hub, sensorArgs);
        Drovek::MeasurementAddedEventArgs args(measurement, false);
        hub->MeasurementAdded.Fire(*hub, args);
        hub->EndAddingMeasurements.Fire(*hub, sensorArgs);
    }
    mMacroManager.BuildMacroList(mMeasurements);
    return measurement;
}

bool TalvoSensor::RemoveCustomTimerMeasurement(TalvoMeasurement* measurement, bool keep)
{
    if (measurement == nullptr || !mMeasurements.contains(measurement))
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (keep) {
        if (measurement->IsInternal())
            return true;
        measurement->SetInternal(true);
        if (hub != nullptr) {
            Drovek::MeasurementRemovedEventArgs args(measurement, true);
            hub->MeasurementRemoved.Fire(*hub, args);
        }
        return true;
    }
    if (hub != nullptr) {
        Drovek::MeasurementRemovedEventArgs args(measurement, false);
        hub->MeasurementRemoved.Fire(*hub, args);
    }
    mMeasurements.removeOne(measurement);
    mMacroManager.BuildMacroList(mMeasurements);
    delete measurement;
    return true;
}

bool TalvoSensor::RestoreCustomTimerMeasurement(TalvoMeasurement* measurement)
{
    if (measurement == nullptr || !mMeasurements.contains(measurement))
        return false;
    if (measurement->IsInternal()) {
        measurement->SetInternal(false);
        if (TalvoHardware* hub = TalvoHardware::Instance()) {
            Drovek::MeasurementEventArgs args(measurement);
            hub->MeasurementRestored.Fire(*hub, args);
        }
    }
    return true;
}

TalvoMeasurement* TalvoSensor::FindRangeMeasurement() const
{
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->IsRangeSetting())
            return measurement;
    return nullptr;
}

TalvoMeasurement* TalvoSensor::FindMeasurementByConstType(int type) const
{
    if (type == 0)
        return nullptr;
    for (TalvoMeasurement* measurement : mMeasurements)
        if (measurement->GetConstantType() == type)
            return measurement;
    return nullptr;
}

int TalvoSensor::GetRawMeasurementIndex(const TalvoMeasurement* measurement) const
{
    int position = 0;
    for (const TalvoMeasurement* candidate : mMeasurements) {
        const TalvoMeasurementMacro* macro = candidate->GetMacro();
        if (macro == nullptr || !macro->IsRawDataMacro())
            continue;
        if (candidate == measurement)
            return position;
        ++position;
    }
    return -1;
}

bool TalvoSensor::IsDigitalMotionSensorID(int sensorID)
{
    switch (sensorID) {
    case 1130:
    case 1131:
    case 2047:
    case 2048:
    case 21130:
    case 21131:
    case 23012:
    case 23013:
        return true;
    default:
        return false;
    }
}
