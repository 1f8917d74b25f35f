// The interface's element of the experiment file: its identity and one
// "Channel" element per port with the port's probe, its sensor (or the port
// that already carries the same sensor) and its output. Sensors are matched
// back to ports by the saved index alone.
#include "interface/interfaces/TalvoInterface.h"

#include "datacommon/naming/SensorNumberFactory.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoInterfaceSaveOpenNs {

int ReadInt(const QDomElement& element, const char* name, int missing)
{
    if (!element.hasAttribute(QLatin1String(name)))
        return missing;
    return element.attribute(QLatin1String(name)).toInt();
}

} // namespace TalvoInterfaceSaveOpenNs

bool TalvoInterface::Save(QDomElement& interfaceElement)
{
    interfaceElement.setAttribute(QStringLiteral("Type"), int(mInterfaceType));
    interfaceElement.setAttribute(QStringLiteral("SubType"), int(mInterfaceSubType));
    interfaceElement.setAttribute(QStringLiteral("EUID"), mEUID.toString());
    QDomDocument document = interfaceElement.ownerDocument();
    for (int index = 0; index < mChannels->size(); ++index) {
        QDomElement channelElement = document.createElement(QStringLiteral("Channel"));
        SaveChannels(unsigned(index), channelElement);
        interfaceElement.appendChild(channelElement);
    }
    return true;
}

void TalvoInterface::SaveChannels(unsigned int index, QDomElement& channelElement)
{
    if (index >= unsigned(mChannels->size()))
        return;
    TalvoInterfaceChannel* port = mChannels->at(int(index));
    channelElement.setAttribute(QStringLiteral("Index"), index);
    if (port->GetDigitalProbeID() != 0) {
        channelElement.setAttribute(QStringLiteral("ProbeID"), port->GetDigitalProbeID());
        if (!port->GetProbeName().isEmpty())
            channelElement.setAttribute(QStringLiteral("ProbeName"), port->GetProbeName());
    }
    QDomDocument document = channelElement.ownerDocument();
    TalvoSensor* sensor = port->GetTalvoSensor();
    TalvoHardware* hub = TalvoHardware::Instance();
    const bool skipped = sensor != nullptr && hub != nullptr && hub->IsSaveFileConfiguration()
        && sensor->IsDigitalAdapter() && sensor->IsUnconfiguredAdapter();
    if (sensor != nullptr && !skipped) {
        int first = -1;
        for (int earlier = 0; earlier < int(index) && first < 0; ++earlier)
            if (mChannels->at(earlier)->GetSensor() == sensor)
                first = earlier;
        if (first < 0) {
            QDomElement sensorElement = document.createElement(QStringLiteral("Sensor"));
            sensor->Save(sensorElement);
            channelElement.appendChild(sensorElement);
        } else {
            channelElement.setAttribute(QStringLiteral("DuplicateSensorIndex"), first);
        }
    }
    if (TalvoOutput* output = port->GetTalvoOutput()) {
        QDomElement outputElement = document.createElement(QStringLiteral("Output"));
        output->Save(outputElement);
        channelElement.appendChild(outputElement);
    }
    SaveChannelInfo(index, channelElement);
}

void TalvoInterface::BasicOpen(QDomElement& interfaceElement)
{
    // Text that is no UUID gives the null identity.
    mEUID = ExperimentUID(QUuid(interfaceElement.attribute(QStringLiteral("EUID"))));
    if (interfaceElement.hasAttribute(QStringLiteral("SubType")))
        mInterfaceSubType
            = ZData::InterfaceSubType::Enum(interfaceElement.attribute(QStringLiteral("SubType")).toInt());
}

bool TalvoInterface::Open(QDomElement& interfaceElement)
{
    namespace Ns = TalvoInterfaceSaveOpenNs;
    BasicOpen(interfaceElement);
    const QString channelTag = QStringLiteral("Channel");
    for (QDomElement channelElement = interfaceElement.firstChildElement(channelTag);
         !channelElement.isNull(); channelElement = channelElement.nextSiblingElement(channelTag)) {
        const int index = Ns::ReadInt(channelElement, "Index", -1);
        QDomElement outputElement = channelElement.firstChildElement(QStringLiteral("Output"));
        bool appended = false;
        if (index == mChannels->size() && CanAppendOutputChannels() && !outputElement.isNull()) {
            const int type = outputElement.attribute(QStringLiteral("ID")).toInt();
            if (type != 0)
                appended = AppendOutputChannel(Drovek::OutputDeviceType::Enum(type), false);
        }
        if (index < 0 || index >= mChannels->size())
            continue;
        TalvoInterfaceChannel* port = mChannels->at(index);
        port->SetProbe(
            Ns::ReadInt(channelElement, "ProbeID", 0), channelElement.attribute(QStringLiteral("ProbeName")));

        QDomElement sensorElement = channelElement.firstChildElement(QStringLiteral("Sensor"));
        if (!sensorElement.isNull() && port->GetSensor() == nullptr) {
            Drovek::InterfaceChannelCollection ports { port };
            for (QDomElement other = interfaceElement.firstChildElement(channelTag); !other.isNull();
                 other = other.nextSiblingElement(channelTag)) {
                if (Ns::ReadInt(other, "DuplicateSensorIndex", -1) != index)
                    continue;
                const int further = Ns::ReadInt(other, "Index", -1);
                if (further < 0 || further >= mChannels->size())
                    continue;
                TalvoInterfaceChannel* next = mChannels->at(further);
                next->SetProbe(Ns::ReadInt(other, "ProbeID", 0), next->GetProbeName());
                ports.append(next);
            }
            const int sensorID = sensorElement.attribute(QStringLiteral("ID")).toInt();
            if (auto* sensor = dynamic_cast<TalvoSensor*>(AddSensor(ports, sensorID, true, true))) {
                sensor->Open(sensorElement);
                SensorNumberFactory::Instance()->AddSensorName(sensor->GetName());
                sensor->SendSensorAndMeasurementAddedEvents();
            }
        }
        if (!outputElement.isNull())
            if (TalvoOutput* output = port->GetTalvoOutput()) {
                output->Open(outputElement);
                if (appended)
                    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
                        Drovek::OutputChangedEventArgs args(output, true);
                        hub->OutputAdded.Fire(*output, args);
                    }
            }
        OpenChannelInfo(unsigned(index), channelElement);
    }
    return true;
}
