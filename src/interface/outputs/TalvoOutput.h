#pragma once

#include "interface/api/IHardwareAccessory.h"
#include "interface/api/IHardwareAsset.h"
#include "interface/api/IOutput.h"

#include <QMap>

class QDomElement;
class TalvoInterface;

// True for the output types built into their interface and present from
// the start.
bool IsDedicatedOutput(Drovek::OutputDeviceType::Enum type);

// One output device of an interface (signal generator, power output, an
// accessory's fan or motor): its settings, the ranges its datasheet allows
// and its on/off state. Every change goes to the owning interface, which
// speaks to the device; without an interface the settings are only kept.
// Owned by the channel's interface or by whoever took it off its port.
// Main thread only.
class TalvoOutput final : public Drovek::IOutput,
                          public Drovek::IHardwareAccessory,
                          public Drovek::IHardwareAsset
{
public:
    explicit TalvoOutput(Drovek::OutputDeviceType::Enum type);
    ~TalvoOutput() override;
    TalvoOutput(const TalvoOutput&) = delete;
    TalvoOutput& operator=(const TalvoOutput&) = delete;

    // Drovek::IOutput.
    Drovek::IHardwareAsset* GetHardwareAsset() override { return this; }
    Drovek::IInterface* Interface() const override;
    ExperimentUID GetEUID() override { return mEUID; }
    Drovek::OutputDeviceType::Enum GetOutputDeviceType() const override { return mOutputDeviceType; }
    QString GetOutputName() override { return mName; }
    QString GetQualifiedName() const override;
    bool HasQualifiedName() const override;
    bool IsOutputConnected() override { return mAccessoryConnected; }
    bool IsOutputEnabled() override { return mEnabled; }
    Drovek::OutputEnabledType::Enum GetOutputEnabledType() override { return mEnabledType; }
    double GetOutputVoltage() override { return mVoltage; }
    double GetOutputFrequency() override { return mFrequency; }
    bool GetOutputWaveformsSupported(
        QVector<Drovek::OutputWaveType::Enum>& waveforms, int& defaultIndex) const override;
    bool GetOutputParameterSupported(Drovek::OutputParameter::Enum parameter) const override;
    bool GetOutputParameterInfo(Drovek::OutputParameter::Enum parameter, double& minimum, double& maximum,
        int& placeValue, int& digits) const override;
    bool GetOutputParameterValue(Drovek::OutputParameter::Enum parameter, double& value) const override;
    bool GetOutputParameterPlaceValue(
        Drovek::OutputParameter::Enum parameter, int& placeValue) const override;
    bool GetOutputParameterDefaults(
        Drovek::OutputParameter::Enum parameter, double& value, int& digits) const override;
    bool GetOutputStatusValue(Drovek::OutputStatus::Enum status, double& value) const override;
    bool SetOutputName(const QString& name) override;
    bool SetOutputEnabled(bool enabled) override;
    bool SetOutputEnabledType(Drovek::OutputEnabledType::Enum type) override;
    bool SetOutputWaveform(Drovek::OutputWaveType::Enum waveform) override;
    bool SetOutputFrequency(double frequency) override;
    bool SetOutputScale(double scale) override;
    bool SetOutputPhase(double phase) override;
    bool SetOutputDutyCycle(double dutyCycle) override;
    bool SetOutputVoltage(double volts) override;
    bool SetOutputVoltageOffset(double volts) override;
    bool SetOutputVoltageLimit(double volts) override;
    bool SetOutputCurrentLimitType(Drovek::OutputCurrentLimitType::Enum type) override;
    bool SetOutputSweepType(Drovek::OutputSweepType::Enum type) override;
    bool SetOutputSweepInitialFrequency(double frequency) override;
    bool SetOutputSweepFinalFrequency(double frequency) override;
    bool SetOutputSweepStepFrequency(double frequency) override;
    bool SetOutputSweepDuration(double seconds) override;
    void SetResetToZeroForAuto(bool reset) override { mResetToZeroForAuto = reset; }
    bool GetResetToZeroForAuto() override { return mResetToZeroForAuto; }

    // Drovek::IHardwareAccessory and Drovek::IHardwareAsset (one count).
    Drovek::AccessoryDeviceType::Enum GetAccessoryDeviceType() const override;
    Drovek::IHardwareAsset* GetHardwareAssetInterface() override { return this; }
    Drovek::IOutput* GetOutputInterface() override { return this; }
    Drovek::IInterface* GetAccessoryOwner() const override { return Interface(); }
    bool IsAccessoryConnected() const override { return mAccessoryConnected; }
    unsigned int AddReference() override;
    unsigned int RemoveReference() override;
    unsigned int GetReferenceCount() override;

    TalvoInterface* GetTalvoInterface() const { return mInterface; }
    void SetInterface(TalvoInterface* owner) { mInterface = owner; }
    int GetOrdinal() const { return mOrdinal; }
    void SetOrdinal(int ordinal) { mOrdinal = ordinal; }
    void SetAccessoryConnected(bool connected) { mAccessoryConnected = connected; }
    double GetOutputVoltageOffset() const { return mVoltageOffset; }
    double GetOutputVoltageLimit() const { return mVoltageLimit; }
    Drovek::OutputWaveType::Enum GetOutputWaveform() const { return mWaveform; }

    // Keeps the signal within plus or minus the voltage limit.
    void LimitVoltages();
    // Sets 0 V (an automatic start that begins at 0 V).
    void ResetToZeroForAuto();
    // Changes the datasheet's maximum of the voltage limit; false when the
    // output has no voltage limit.
    bool ChangeOutputVoltageLimit(double limit, bool notify);
    bool Save(QDomElement& outputElement);
    bool Open(QDomElement& outputElement);

private:
    struct ParameterInfo
    {
        double mMin = 0.0;
        double mMax = 0.0;
        double mStep = 0.0;
        int mPlaceValue = 0;
        int mDigits = 5;
    };

    void BuildFromDatasheet(Drovek::OutputDeviceType::Enum type);
    // The interface's answer for this output, or the enabled-state rule.
    bool Send(bool (TalvoInterface::*operation)(TalvoOutput*));

    TalvoInterface* mInterface = nullptr;
    QString mName;
    ExperimentUID mEUID;
    Drovek::OutputDeviceType::Enum mOutputDeviceType;
    QVector<Drovek::OutputWaveType::Enum> mWaveformsSupported;
    QMap<Drovek::OutputParameter::Enum, ParameterInfo> mParameterInfo;
    int mDefaultWaveformIndex = 0;
    bool mResetToZeroForAuto = false;
    bool mAccessoryConnected = false;
    bool mEnabled = false;
    int mOrdinal = 0;
    Drovek::OutputEnabledType::Enum mEnabledType = Drovek::OutputEnabledType::Off;
    Drovek::OutputWaveType::Enum mWaveform = Drovek::OutputWaveType::None;
    double mFrequency = 1000.0;
    double mDutyCycle = 50.0;
    double mPhase = 0.0;
    double mScale = 0.0;
    double mVoltage = 0.0;
    double mVoltageOffset = 0.0;
    double mVoltageLimit = 1000.0;
    Drovek::OutputCurrentLimitType::Enum mCurrentLimitType = Drovek::OutputCurrentLimitType::None;
    Drovek::OutputSweepType::Enum mSweepType = Drovek::OutputSweepType::None;
    double mSweepInitialFrequency = 10.0;
    double mSweepFinalFrequency = 100.0;
    double mSweepStepFrequency = 0.0;
    double mSweepDuration = 5.0;
    unsigned int mReferenceCount = 0;
};
