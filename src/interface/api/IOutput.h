#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"
#include "interface/api/HardwareEventArgs.h"

#include <QString>
#include <QVector>

namespace Drovek {

// One output device of an interface (signal generator, power output, an
// accessory's fan or motor): its settings, the ranges its datasheet allows
// and its on/off state. Every change goes to the owning interface, which
// speaks to the device. Main thread only.
class IOutput
{
public:
    ZEvent<IOutput&, VoltageLimitChangedEventArgs&> VoltageLimitChanged;
    ZEvent<IOutput&, RMSChangedEventArgs&> RMSChanged;
    ZEvent<IOutput&, OvercurrentChangedEventArgs&> OvercurrentChanged;

    virtual ~IOutput() = default;

    virtual IHardwareAsset* GetHardwareAsset() = 0;
    virtual IInterface* Interface() const = 0;
    virtual ExperimentUID GetEUID() = 0;
    virtual OutputDeviceType::Enum GetOutputDeviceType() const = 0;
    virtual QString GetOutputName() = 0;
    virtual QString GetQualifiedName() const = 0;
    virtual bool HasQualifiedName() const = 0;
    virtual bool IsOutputConnected() = 0;
    virtual bool IsOutputEnabled() = 0;
    virtual OutputEnabledType::Enum GetOutputEnabledType() = 0;
    virtual double GetOutputVoltage() = 0;
    virtual double GetOutputFrequency() = 0;
    virtual bool GetOutputWaveformsSupported(
        QVector<OutputWaveType::Enum>& waveforms, int& defaultIndex) const = 0;
    virtual bool GetOutputParameterSupported(OutputParameter::Enum parameter) const = 0;
    // Minimum, maximum, place value and digits of a supported parameter.
    virtual bool GetOutputParameterInfo(OutputParameter::Enum parameter, double& minimum, double& maximum,
        int& placeValue, int& digits) const = 0;
    virtual bool GetOutputParameterValue(OutputParameter::Enum parameter, double& value) const = 0;
    virtual bool GetOutputParameterPlaceValue(OutputParameter::Enum parameter, int& placeValue) const = 0;
    virtual bool GetOutputParameterDefaults(
        OutputParameter::Enum parameter, double& value, int& digits) const = 0;
    virtual bool GetOutputStatusValue(OutputStatus::Enum status, double& value) const = 0;
    virtual bool SetOutputName(const QString& name) = 0;
    virtual bool SetOutputEnabled(bool enabled) = 0;
    virtual bool SetOutputEnabledType(OutputEnabledType::Enum type) = 0;
    virtual bool SetOutputWaveform(OutputWaveType::Enum waveform) = 0;
    virtual bool SetOutputFrequency(double frequency) = 0;
    virtual bool SetOutputScale(double scale) = 0;
    virtual bool SetOutputPhase(double phase) = 0;
    virtual bool SetOutputDutyCycle(double dutyCycle) = 0;
    virtual bool SetOutputVoltage(double volts) = 0;
    virtual bool SetOutputVoltageOffset(double volts) = 0;
    virtual bool SetOutputVoltageLimit(double volts) = 0;
    virtual bool SetOutputCurrentLimitType(OutputCurrentLimitType::Enum type) = 0;
    virtual bool SetOutputSweepType(OutputSweepType::Enum type) = 0;
    virtual bool SetOutputSweepInitialFrequency(double frequency) = 0;
    virtual bool SetOutputSweepFinalFrequency(double frequency) = 0;
    virtual bool SetOutputSweepStepFrequency(double frequency) = 0;
    virtual bool SetOutputSweepDuration(double seconds) = 0;
    virtual void SetResetToZeroForAuto(bool reset) = 0;
    virtual bool GetResetToZeroForAuto() = 0;

protected:
    IOutput() = default;
};

} // namespace Drovek
