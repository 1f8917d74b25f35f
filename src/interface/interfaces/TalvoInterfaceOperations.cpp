// The second part of the interface's operations: what the hub's polls and
// sampling call, the sensor-memory commands and the output settings, whose
// base versions answer "not supported", and the identity setters, the
// preferred colour and the mutually exclusive sensors.
#include "interface/interfaces/TalvoInterface.h"

#include "interface/api/HardwareEventArgs.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

void TalvoInterface::KeepAlive() { }

void TalvoInterface::PollForData() { }

bool TalvoInterface::PreStartSampling()
{
    return true;
}

bool TalvoInterface::StartSampling(int)
{
    return true;
}

bool TalvoInterface::SetCurrentRange(int, int)
{
    return false;
}

double TalvoInterface::ReadOneValue(TalvoMeasurement*)
{
    return 0.0;
}

unsigned int TalvoInterface::GetValidityBits(TalvoSensor*)
{
    return 0xFFFFFFFFu;
}

double TalvoInterface::ValidateSamplePeriod(TalvoSensor*, double period, bool)
{
    return period;
}

bool TalvoInterface::GetPossibleSensors(int, NameValuePairVector&)
{
    return false;
}

bool TalvoInterface::CanAutoAddSensor(int, int)
{
    return true;
}

void TalvoInterface::OnSensorAddedOrRemoved() { }

void TalvoInterface::OnInterfaceRestored() { }

Drovek::SensorCollection TalvoInterface::GetSensorsWithAssociatedSampleRates(const Drovek::ISensor*) const
{
    return {};
}

bool TalvoInterface::GetOutputStatusValue(TalvoOutput*, Drovek::OutputStatus::Enum, double&) const
{
    return false;
}

bool TalvoInterface::SetOutputEnabled(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputAutoEnable(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputWaveform(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputFrequency(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputDutyCycle(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputPhase(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputScale(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputVoltage(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputVoltageOffset(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputVoltageLimit(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputCurrentLimitType(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputSweepType(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputSweepInitialFrequency(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputSweepFinalFrequency(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputSweepStepFrequency(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetOutputSweepDuration(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::ResetExpansionPortOutputs()
{
    return false;
}

bool TalvoInterface::CanAppendOutputChannels() const
{
    return false;
}

bool TalvoInterface::RemoveOutput(TalvoOutput*)
{
    return false;
}

bool TalvoInterface::SetAccessory(Drovek::AccessoryDeviceType::Enum)
{
    return false;
}

bool TalvoInterface::AddAccessory(Drovek::AccessoryDeviceType::Enum)
{
    return false;
}

bool TalvoInterface::RemoveAccessory(Drovek::AccessoryDeviceType::Enum)
{
    return false;
}

void TalvoInterface::OpenChannelInfo(unsigned int, QDomElement&) { }

void TalvoInterface::SaveChannelInfo(unsigned int, QDomElement&) { }

bool TalvoInterface::SetUsbDriver(UsbDriver*)
{
    return false;
}

ISerialPort* TalvoInterface::GetSerialDriver()
{
    return nullptr;
}

bool TalvoInterface::SetSerialDriver(ISerialPort*)
{
    return false;
}

void TalvoInterface::ResetInterface()
{
    // RemoveSensor clears every port of a sensor it removes, so a sensor on
    // several ports goes once.
    for (int index = 0; index < mChannels->size(); ++index)
        RemoveSensor(mChannels->at(index), false, false, nullptr);
    DeleteChannels();
}

bool TalvoInterface::ReadSensorFactoryCalData(int, int, QVector<double>&)
{
    return false;
}

bool TalvoInterface::ReadSensorDatasheet(int, QDomElement&)
{
    return false;
}

bool TalvoInterface::CanWriteSensorIDToSensor(int)
{
    return false;
}

int TalvoInterface::ReadSensorIDFromSensor(int)
{
    return 0;
}

bool TalvoInterface::WriteSensorIDToSensor(int, int)
{
    return false;
}

bool TalvoInterface::TareSensor(int)
{
    return false;
}

bool TalvoInterface::ReadRawUserCalDataFromSensor(int, int, void*)
{
    return false;
}

bool TalvoInterface::WriteRawUserCalDataToSensor(int, int, const void*)
{
    return false;
}

bool TalvoInterface::RemoveUserCalForChannel(int)
{
    return false;
}

bool TalvoInterface::ReadSpiDataFromSensor(int, int, void*)
{
    return false;
}

bool TalvoInterface::WriteSpiDataToSensor(int, int, const void*)
{
    return false;
}

bool TalvoInterface::ReadOneSpiSampleFromSensor(int, int, void*)
{
    return false;
}

bool TalvoInterface::ReadConstantValueFromSensor(double&)
{
    return false;
}

bool TalvoInterface::WriteConstantValueToSensor(double)
{
    return false;
}

bool TalvoInterface::RemoveConstantValueFromSensor()
{
    return false;
}

bool TalvoInterface::SetDigitalAdapterMode(TalvoSensor*, int, int)
{
    return false;
}

int TalvoInterface::GetPortIndex(TalvoSensor*)
{
    return -1;
}

bool TalvoInterface::SupportsHardwareTrigger(const TalvoMeasurement*, bool*)
{
    return false;
}

bool TalvoInterface::GetPreferredMeasurementColor(ZColor& color) const
{
    color = mPreferredMeasurementColor;
    return mPreferredMeasurementColor.GetARGB() != 0;
}

void TalvoInterface::SetPreferredMeasurementColor(ZColor color)
{
    mPreferredMeasurementColor = color;
    TalvoSensorVector sensors;
    GetConnectedSensors(sensors);
    for (TalvoSensor* sensor : qAsConst(sensors))
        for (TalvoMeasurement* measurement : sensor->TalvoMeasurements())
            if (!measurement->IsInternal())
                measurement->SetPreferredColorPreference(true, color);
}

void TalvoInterface::OnSensorTurnedOn(Drovek::IDrovek&, Drovek::SensorEventArgs& args)
{
    if (!mSensorsMutuallyExclusive || args.mSensor == nullptr || args.mSensor->GetInterface() != this)
        return;
    for (TalvoInterfaceChannel* channel : qAsConst(*mChannels)) {
        Drovek::ISensor* sensor = channel->GetSensor();
        if (sensor != nullptr && sensor != args.mSensor)
            sensor->SetSensorTurnedOn(false);
    }
}

bool TalvoInterface::IsChannelConnectedToHardware(TalvoInterfaceChannel*)
{
    return true;
}
