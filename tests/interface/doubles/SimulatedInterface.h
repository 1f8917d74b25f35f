#pragma once

#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QSet>
#include <QVector>

#include <cstring>

// A device-less interface of the interface base, built from its library
// entry like every real family: the test plays the device (plugging and
// unplugging sensors, the datasheet and factory calibration stored in a
// sensor, refusals) and reads what the base sent to the device.
class SimulatedInterface : public TalvoInterface
{
public:
    SimulatedInterface(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
    {
        SetInterfaceID(type);
        SetInterfaceSubType(subType);
        mBuilt = BuildFromDatasheet(type);
    }
    // Destroys the ports here, so the 0 V sent for outputs reaches this class.
    ~SimulatedInterface() override { DeleteChannels(); }

    static TalvoInterface* Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
    {
        return new SimulatedInterface(type, subType);
    }

    // The device reports a sensor on the port (plugged in) or the port empty.
    bool Plug(int channel, int sensorID)
    {
        if (TalvoInterfaceChannel* port = GetChannel(channel))
            port->SetPlugDetected(true);
        mQueried = false;
        return OnAutoDetectSensorAdded(channel, sensorID, mQueried, false, true);
    }
    bool Unplug(int channel)
    {
        if (TalvoInterfaceChannel* port = GetChannel(channel))
            port->SetPlugDetected(false);
        return OnAutoDetectSensorRemoved(channel);
    }

    bool IsConnectedToHardware() override { return mConnected; }
    bool CanAutoAddSensor(int, int sensorID) override { return !mRefused.contains(sensorID); }
    bool ReadSensorDatasheet(int channel, QDomElement& sensorElement) override
    {
        if (!mStoredDatasheets.contains(channel))
            return false;
        QDomDocument stored;
        stored.setContent(mStoredDatasheets.value(channel));
        const QDomElement source = stored.documentElement();
        const QDomNamedNodeMap attributes = source.attributes();
        for (int index = 0; index < attributes.count(); ++index)
            sensorElement.setAttribute(attributes.item(index).nodeName(), attributes.item(index).nodeValue());
        for (QDomElement child = source.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            sensorElement.appendChild(sensorElement.ownerDocument().importNode(child, true));
        return true;
    }
    bool ReadSensorFactoryCalData(int channel, int count, QVector<double>& values) override
    {
        ++mFactoryReads;
        if (!mFactoryCal.contains(channel) || mFactoryCal.value(channel).size() < 4 * count)
            return false;
        values = mFactoryCal.value(channel);
        return true;
    }
    // The user calibration area of each port's sensor memory.
    bool ReadRawUserCalDataFromSensor(int channel, int length, void* data) override
    {
        const QByteArray stored = mUserCal.value(channel);
        if (length < 0 || stored.size() < length)
            return false;
        std::memcpy(data, stored.constData(), size_t(length));
        return true;
    }
    bool WriteRawUserCalDataToSensor(int channel, int length, const void* data) override
    {
        ++mUserCalWrites;
        if (length > 0 && data != nullptr)
            mUserCal[channel] = QByteArray(static_cast<const char*>(data), length);
        return true;
    }
    bool SetOutputEnabled(TalvoOutput*) override { return mOutputAccepts; }
    bool SetOutputVoltage(TalvoOutput* output) override
    {
        mVoltsSent.append(output->GetOutputVoltage());
        return true;
    }
    bool CanAppendOutputChannels() const override { return mCanAppend; }

    bool mBuilt = false;
    bool mConnected = true;
    bool mQueried = false;
    bool mOutputAccepts = true;
    bool mCanAppend = false;
    int mFactoryReads = 0;
    QSet<int> mRefused;
    QMap<int, QString> mStoredDatasheets;
    QMap<int, QVector<double>> mFactoryCal;
    QVector<double> mVoltsSent;
    QMap<int, QByteArray> mUserCal;
    int mUserCalWrites = 0;
};
