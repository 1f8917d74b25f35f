// A settings set, its sensor settings and its conditions in the engine's
// section of the experiment file.
#include "experimentcontrol/ExperimentControlFileFormat.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/settings/ZSensorSettings.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

#include <limits>

namespace ZExperimentSettingsFileNs {

namespace Format = ExperimentControlFileFormat;

// Sensor kinds that never get sensor settings.
constexpr int ExpansionPortSensor = 33002;
constexpr int CustomTimerSensor = 21000;

QString ToolModeName(int mode)
{
    switch (mode) {
    case ExperimentControls::ToolMode::Undefined:
        return QStringLiteral("Undefined");
    case ExperimentControls::ToolMode::Record:
        return QStringLiteral("Record");
    case ExperimentControls::ToolMode::Playback:
        return QStringLiteral("Playback");
    case ExperimentControls::ToolMode::Calibrate:
        return QStringLiteral("Calibrate");
    case ExperimentControls::ToolMode::DataLogging:
        return QStringLiteral("DataLogging");
    default:
        return ZData::BadValueName();
    }
}

ExperimentControls::ToolMode::Enum ReadToolMode(const QString& text)
{
    for (int mode = -1; mode <= 3; ++mode)
        if (text == ToolModeName(mode))
            return ExperimentControls::ToolMode::Enum(mode);
    return ExperimentControls::ToolMode::Record;
}

// An imaginary value writes "nan".
QString RateNumber(const SamplingRate& rate)
{
    return rate.IsImaginary() ? Format::Real(std::numeric_limits<double>::quiet_NaN())
                              : Format::Real(rate.ToDouble());
}

SamplingRate ReadRate(const QString& value, const QString& units, ZData::UnitType::Enum emptyUnit)
{
    const ZData::UnitType::Enum unit = units.isEmpty() ? emptyUnit : ZData::UnitType::Enum(units.toInt());
    return SamplingRate(Format::ReadReal(value), unit);
}

QDomElement Child(QDomElement& parent, const QString& name)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    parent.appendChild(child);
    return child;
}

void AddValue(QDomElement& parent, const QString& name, const QString& value)
{
    Child(parent, name).setAttribute(QStringLiteral("Value"), value);
}

} // namespace ZExperimentSettingsFileNs

ZData::RecordingMode::Enum ZExperimentSettings::ReadRecordingMode(
    const QString& text, ZData::RecordingMode::Enum fallback)
{
    for (int mode = 0; mode < 6; ++mode)
        if (text == ZData::RecordingMode::names[mode])
            return ZData::RecordingMode::Enum(mode);
    // Other texts read as numbers (a word reads as 0).
    const uint number = text.toUInt();
    return number < 6 ? ZData::RecordingMode::Enum(number) : fallback;
}

void ZExperimentSettings::Save(QDomElement& element)
{
    namespace Ns = ZExperimentSettingsFileNs;
    namespace Format = ExperimentControlFileFormat;
    Ns::AddValue(element, QStringLiteral("RecordingMode"), ZData::RecordingMode::Name(mRecordingMode));
    Ns::AddValue(element, QStringLiteral("UseCommonSamplingRate"), Format::Flag(mUseCommonSamplingRate));
    QDomElement common = Ns::Child(element, QStringLiteral("CommonSamplingRate"));
    common.setAttribute(QStringLiteral("Value"), Ns::RateNumber(mCommonSamplingRate));
    common.setAttribute(QStringLiteral("Units"), QString::number(mCommonSamplingRate.GetUnit()));
    Ns::AddValue(element, QStringLiteral("TargetSensor"), mTargetSensor.toString());
    QDomElement runs = Ns::Child(element, QStringLiteral("PlaybackRuns"));
    runs.setAttribute(QStringLiteral("Value"), QString::number(mPlaybackRun.GetValue()));
    for (auto it = mPlaybackPositions.cbegin(); it != mPlaybackPositions.cend(); ++it) {
        QDomElement run = Ns::Child(runs, QStringLiteral("PlaybackRun"));
        run.setAttribute(QStringLiteral("Id"), QString::number(it.key()));
        run.setAttribute(QStringLiteral("Position"), Format::Real(it.value()));
    }
    Ns::AddValue(element, QStringLiteral("PlaybackSpeed"), QString::number(mPlaybackSpeed));
    Ns::AddValue(element, QStringLiteral("PlaybackRepeat"), Format::Flag(mPlaybackRepeat));
    Ns::AddValue(element, QStringLiteral("ToolMode"), Ns::ToolModeName(mToolMode));
    Ns::Child(element, QStringLiteral("ActiveSensorSettings"))
        .setAttribute(QStringLiteral("SensorUid"), mActiveSensor.toString());
    QDomElement conditions = Ns::Child(element, QStringLiteral("StartStopConditions"));
    QDomElement start = Ns::Child(conditions, QStringLiteral("StartCondition"));
    mStartCondition->Save(start);
    QDomElement stop = Ns::Child(conditions, QStringLiteral("StopCondition"));
    mStopCondition->Save(stop);
    QDomElement sensors = Ns::Child(element, QStringLiteral("SensorSettingsCollection"));
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mSensorSettings)) {
        QDomElement child = Ns::Child(sensors, QStringLiteral("SensorSettings"));
        if (auto* sensorSettings = dynamic_cast<ZSensorSettings*>(settings))
            sensorSettings->Save(child);
    }
}

void ZExperimentSettings::Open(QDomElement& element)
{
    namespace Ns = ZExperimentSettingsFileNs;
    namespace Format = ExperimentControlFileFormat;
    const QString value = QStringLiteral("Value");
    QDomElement child = element.firstChildElement(QStringLiteral("RecordingMode"));
    if (!child.isNull())
        mRecordingMode = ReadRecordingMode(child.attribute(value), mRecordingMode);
    child = element.firstChildElement(QStringLiteral("UseCommonSamplingRate"));
    if (!child.isNull())
        mUseCommonSamplingRate = Format::ReadFlag(child.attribute(value));
    child = element.firstChildElement(QStringLiteral("CommonSamplingRate"));
    if (!child.isNull()) {
        const QString number = child.attribute(value);
        if (number.isEmpty())
            mCommonSamplingRate = SamplingRate(0.0, ZData::UnitType::Seconds);
        else
            mCommonSamplingRate
                = Ns::ReadRate(number, child.attribute(QStringLiteral("Units")), ZData::UnitType::Unitless);
    }
    child = element.firstChildElement(QStringLiteral("TargetSensor"));
    mTargetSensor
        = child.isNull() ? ExperimentUID() : ExperimentUID(Format::ReadUuid(child.attribute(value)));
    child = element.firstChildElement(QStringLiteral("PlaybackSpeed"));
    if (!child.isNull())
        mPlaybackSpeed = child.attribute(value).toInt();
    child = element.firstChildElement(QStringLiteral("PlaybackRepeat"));
    if (!child.isNull())
        mPlaybackRepeat = Format::ReadFlag(child.attribute(value));
    child = element.firstChildElement(QStringLiteral("PlaybackRuns"));
    unsigned int playbackRun = child.isNull() ? 0u : Format::ReadUnsigned(child.attribute(value));
    if (playbackRun == 0 && ZExperimentControl::Exists()) {
        const QList<unsigned int> live = ZExperimentControl::Instance()->GetRunIDs();
        if (!live.isEmpty())
            playbackRun = live.last();
    }
    mPlaybackRun = Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, playbackRun);
    for (QDomElement run = child.firstChildElement(QStringLiteral("PlaybackRun")); !run.isNull();
         run = run.nextSiblingElement(QStringLiteral("PlaybackRun")))
        mPlaybackPositions.insert(Format::ReadUnsigned(run.attribute(QStringLiteral("Id"))),
            Format::ReadReal(run.attribute(QStringLiteral("Position"))));
    child = element.firstChildElement(QStringLiteral("ToolMode"));
    mToolMode
        = child.isNull() ? ExperimentControls::ToolMode::Record : Ns::ReadToolMode(child.attribute(value));
    child = element.firstChildElement(QStringLiteral("StartStopConditions"));
    if (!child.isNull()) {
        QDomElement start = child.firstChildElement(QStringLiteral("StartCondition"));
        if (!start.isNull())
            mStartCondition->Open(start);
        QDomElement stop = child.firstChildElement(QStringLiteral("StopCondition"));
        if (!stop.isNull())
            mStopCondition->Open(stop);
    }
    OpenSensorSettings(element.firstChildElement(QStringLiteral("SensorSettingsCollection")));
    if (mUseCommonSamplingRate) {
        mActiveSensor = ExperimentUID();
    } else {
        child = element.firstChildElement(QStringLiteral("ActiveSensorSettings"));
        if (!child.isNull())
            mActiveSensor = ExperimentUID(Format::ReadUuid(child.attribute(QStringLiteral("SensorUid"))));
    }
}

void ZExperimentSettings::OpenSensorSettings(QDomElement element)
{
    Clear();
    if (element.isNull())
        return;
    Drovek::IDrovek* hub = Drovek::Hardware();
    for (QDomElement child = element.firstChildElement(QStringLiteral("SensorSettings")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("SensorSettings"))) {
        const QString text = child.attribute(QStringLiteral("SensorUid"));
        if (text.isEmpty() || hub == nullptr)
            continue;
        const ExperimentUID id(ExperimentControlFileFormat::ReadUuid(text));
        Drovek::ISensor* sensor = hub->GetSensor(id);
        if (sensor == nullptr || sensor->GetSensorID() == ZExperimentSettingsFileNs::ExpansionPortSensor
            || sensor->GetSensorID() == ZExperimentSettingsFileNs::CustomTimerSensor)
            continue;
        auto* settings = new ZSensorSettings(mID, sensor);
        if (ExperimentControls::ISensorSettings* old = mSensorSettings.take(id)) {
            UnwatchSensorSettings(static_cast<ZSensorSettings*>(old));
            delete old;
        }
        mSensorSettings.insert(id, settings);
        settings->Open(child);
    }
    for (ExperimentControls::ISensorSettings* settings : qAsConst(mSensorSettings)) {
        auto* sensorSettings = static_cast<ZSensorSettings*>(settings);
        WatchSensorSettings(sensorSettings);
        AdjustCommonSamplingRate(CommonRateAdjustmentReason::SensorAdded, sensorSettings->GetSensorinfo());
    }
}

void ZSensorSettings::Save(QDomElement& element)
{
    namespace Ns = ZExperimentSettingsFileNs;
    element.setAttribute(QStringLiteral("SamplingRate"), Ns::RateNumber(mSamplingRate));
    element.setAttribute(QStringLiteral("Units"), QString::number(mSamplingRate.GetUnit()));
    element.setAttribute(QStringLiteral("TrueSamplingRate"), Ns::RateNumber(mTrueSamplingRate));
    element.setAttribute(QStringLiteral("TrueUnits"), QString::number(mTrueSamplingRate.GetUnit()));
    element.setAttribute(QStringLiteral("SensorUid"),
        mSensor != nullptr ? mSensor->GetEUID().toString() : ExperimentUID().toString());
}

void ZSensorSettings::Open(QDomElement& element)
{
    namespace Ns = ZExperimentSettingsFileNs;
    mConnected = mSensor != nullptr && mSensor->IsSensorConnected();
    mSamplingRate = Ns::ReadRate(element.attribute(QStringLiteral("SamplingRate")),
        element.attribute(QStringLiteral("Units")), ZData::UnitType::Seconds);
    mTrueSamplingRate = Ns::ReadRate(element.attribute(QStringLiteral("TrueSamplingRate")),
        element.attribute(QStringLiteral("TrueUnits")), ZData::UnitType::Seconds);
}
