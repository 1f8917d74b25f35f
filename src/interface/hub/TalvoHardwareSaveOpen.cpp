#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoHardwareSaveOpenNs {

constexpr int sSectionVersion = 1;
constexpr int sDigitalTimerType = 15;

// An attribute as an integer; 0 when it is missing or no number.
int ReadInt(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

bool HasDatasheet(int sensorID)
{
    DatasheetManager* library = DatasheetManager::instance();
    if (library == nullptr)
        return false;
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    return library->GetDatasheet(sensorID, element);
}

} // namespace TalvoHardwareSaveOpenNs

int TalvoHardware::Save(QDomElement& section)
{
    namespace Ns = TalvoHardwareSaveOpenNs;
    QDomDocument document = section.ownerDocument();
    section.setAttribute(QStringLiteral("Version"), Ns::sSectionVersion);
    section.setAttribute(QStringLiteral("VirtualWirelessSensorIndex"), mVirtualWirelessSensorIndex);

    QDomElement settings = document.createElement(QStringLiteral("DrovekSettings"));
    mDerivativeSettings.Save(settings);
    section.appendChild(settings);

    QDomElement unconnected = document.createElement(QStringLiteral("UnconnectedSensor"));
    for (Drovek::ISensor* sensor : qAsConst(mUnconnectedSensors))
        if (auto* talvo = dynamic_cast<TalvoSensor*>(sensor)) {
            QDomElement sensorElement = document.createElement(QStringLiteral("Sensor"));
            talvo->Save(sensorElement);
            unconnected.appendChild(sensorElement);
        }
    section.appendChild(unconnected);

    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
        if (hardwareInterface == nullptr || !hardwareInterface->IsMatchable())
            continue;
        QDomElement element = document.createElement(QStringLiteral("Interface"));
        hardwareInterface->Save(element);
        section.appendChild(element);
    }
    if (mTalvoDigitalInterface != nullptr) {
        QDomElement element = document.createElement(QStringLiteral("Interface"));
        mTalvoDigitalInterface->Save(element);
        section.appendChild(element);
    }
    return 0;
}

void TalvoHardware::OnAdapterOpened(TalvoSensor* adapter)
{
    if (adapter != nullptr && !mOpenedAdapters.contains(adapter))
        mOpenedAdapters.append(adapter);
}

void TalvoHardware::ReportOpenProblem(const QString& problem)
{
    qCWarning(lcInterface).noquote() << "Hardware section:" << problem;
    mOpenProblems.append(problem);
}

// The sensors of the current hardware leave with their measurements; the
// opened section brings its own.
void TalvoHardware::DetachSensorsForOpen()
{
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
        for (int index = 0; index < hardwareInterface->GetChannelCount(); ++index) {
            TalvoSensor* sensor = hardwareInterface->GetChannel(index)->GetTalvoSensor();
            if (sensor == nullptr)
                continue;
            sensor->RemoveAllMeasurements(false);
            if (SensorRemoved.HasDelegates()) {
                Drovek::SensorEventArgs args(sensor);
                SensorRemoved.Fire(*this, args);
            }
            if (adapters != nullptr && hardwareInterface != mKestromDigitalInterface
                && sensor->IsDigitalAdapter())
                adapters->RemoveAdapter(sensor);
            // A sensor on several ports is let go by each and deleted once.
            for (int other = index; other < hardwareInterface->GetChannelCount(); ++other)
                if (hardwareInterface->GetChannel(other)->GetTalvoSensor() == sensor)
                    hardwareInterface->GetChannel(other)->BindSensor(nullptr, 0);
            if (hardwareInterface != mKestromDigitalInterface)
                delete sensor;
        }
    }
}

void TalvoHardware::OpenUnconnectedSensors(const QDomElement& section)
{
    namespace Ns = TalvoHardwareSaveOpenNs;
    const QDomElement unconnected = section.firstChildElement(QStringLiteral("UnconnectedSensor"));
    if (unconnected.isNull()) {
        ReportOpenProblem(QStringLiteral("the list of sensors on no interface is missing"));
        return;
    }
    const QString tag = QStringLiteral("Sensor");
    for (QDomElement element = unconnected.firstChildElement(tag); !element.isNull();
         element = element.nextSiblingElement(tag)) {
        const int sensorID = Ns::ReadInt(element, "ID");
        TalvoSensor* sensor = Ns::HasDatasheet(sensorID) ? CreateSensor(sensorID) : nullptr;
        if (sensor == nullptr) {
            ReportOpenProblem(QStringLiteral("sensor %1 is unknown and was left out").arg(sensorID));
            continue;
        }
        sensor->SetSpecialSettings();
        if (sensor->IsDigitalAdapter())
            if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true)))
                adapters->AddAdapter(sensor, 0);
        sensor->Open(element);
        sensor->SetMarkedDisconnected(true);
        AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
        if (sensor->IsDigitalAdapter())
            OnAdapterOpened(sensor);
        sensor->SendSensorAndMeasurementAddedEvents();
    }
}

void TalvoHardware::OpenInterfaceElement(QDomElement& element, TalvoInterface*& stressStrain)
{
    namespace Ns = TalvoHardwareSaveOpenNs;
    const int type = Ns::ReadInt(element, "Type");
    const int subType = Ns::ReadInt(element, "SubType");
    if (type == Ns::sDigitalTimerType) {
        GetTalvoDigitalInterface()->Open(element);
        return;
    }
    // Sensors without a datasheet here cannot be built: report each; the
    // interface leaves their ports empty.
    const QString channelTag = QStringLiteral("Channel");
    for (QDomElement channel = element.firstChildElement(channelTag); !channel.isNull();
         channel = channel.nextSiblingElement(channelTag)) {
        const QDomElement sensorElement = channel.firstChildElement(QStringLiteral("Sensor"));
        if (!sensorElement.isNull() && !Ns::HasDatasheet(Ns::ReadInt(sensorElement, "ID")))
            ReportOpenProblem(QStringLiteral("sensor %1 is unknown and was left out")
                                  .arg(sensorElement.attribute(QStringLiteral("ID"))));
    }
    bool known = false;
    KindOfType(ZData::InterfaceType::Enum(type), &known);
    TalvoInterface* created = known
        ? CreateInterface(ZData::InterfaceType::Enum(type), ZData::InterfaceSubType::Enum(subType), true)
        : nullptr;
    if (created == nullptr) {
        ReportOpenProblem(
            QStringLiteral("an interface of type %1 cannot be opened here and was left out").arg(type));
        return;
    }
    // The interface's identity first, so that listeners of the added event
    // see the saved one; then its channels and sensors.
    created->BasicOpen(element);
    if (created != mKestromDigitalInterface)
        AddInterface(created);
    if (type != 1 && type != 2 && type != 11 && type != 14)
        mCurrentInterfaceType = ZData::InterfaceType::Enum(type);
    created->Open(element);
    for (int index = 0; index < created->GetChannelCount(); ++index)
        if (TalvoSensor* sensor = created->GetChannel(index)->GetTalvoSensor();
            sensor != nullptr && sensor->IsDigitalAdapter())
            OnAdapterOpened(sensor);
    if (type >= 1024 && type <= 1279) {
        if (type == 1057 && created->GetSensors().isEmpty())
            RemoveInterface(created, true, false);
        return;
    }
    if (type == 30)
        stressStrain = created;
}

int TalvoHardware::Open(QDomElement& section)
{
    namespace Ns = TalvoHardwareSaveOpenNs;
    mOpenProblems.clear();
    if (section.isNull()) {
        ReportOpenProblem(QStringLiteral("the file has no hardware section; the hardware stays as it is"));
        return 0;
    }
    mOpening = true;
    mOpenedAdapters.clear();
    mFileVersion = Ns::ReadInt(section, "Version");
    if (section.hasAttribute(QStringLiteral("VirtualWirelessSensorIndex"))) {
        const int index = Ns::ReadInt(section, "VirtualWirelessSensorIndex");
        mVirtualWirelessSensorIndex = index >= 1 && index <= 999 ? index : 1;
    }

    DetachSensorsForOpen();
    for (TalvoInterface* hardwareInterface : QVector<TalvoInterface*>(mInterfaces))
        if (hardwareInterface != mKestromDigitalInterface)
            RemoveInterface(hardwareInterface, true, false);
    if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface))
        adapters->ClearAllInputs();

    OpenUnconnectedSensors(section);

    QDomElement settings = section.firstChildElement(QStringLiteral("DrovekSettings"));
    if (settings.isNull())
        ReportOpenProblem(QStringLiteral("the derivative settings are missing"));
    else
        mDerivativeSettings.Open(settings);

    TalvoInterface* stressStrain = nullptr;
    const QString tag = QStringLiteral("Interface");
    for (QDomElement element = section.firstChildElement(tag); !element.isNull();
         element = element.nextSiblingElement(tag))
        OpenInterfaceElement(element, stressStrain);

    HardwareOpened.Fire(*this);

    for (TalvoSensor* adapter : QVector<TalvoSensor*>(mOpenedAdapters)) {
        if (!adapter->IsUnconfiguredAdapter())
            continue;
        if (mFileConfiguration) {
            RemoveSensor(adapter, false, nullptr);
        } else if (UnconfiguredAdapterOpened.HasDelegates()) {
            Drovek::SensorEventArgs args(adapter);
            UnconfiguredAdapterOpened.Fire(*this, args);
        }
    }
    mOpenedAdapters.clear();
    mOpening = false;
    return 0;
}
