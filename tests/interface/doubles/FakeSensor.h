#pragma once

#include "datacommon/enums/ZInterfaceEnums.h"
#include "interface/api/IHardwareAsset.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

// A sensor whose answers a test sets in the public members; settings it is
// given are stored and read back, every other operation answers false, 0,
// none or empty and changes nothing.
class FakeSensor : public Drovek::ISensor, public Drovek::IHardwareAsset
{
public:
    int mSensorID = 0;
    ExperimentUID mEUID;
    QString mName;
    QString mChannelText;
    Drovek::IInterface* mInterface = nullptr;
    Drovek::MeasurementCollection mMeasurements;
    Drovek::InterfaceChannelCollection mInputChannels;
    double mSamplePeriod = 0.5;
    bool mConnected = true;
    bool mEnabled = true;
    bool mTurnedOn = true;
    bool mPhotogateTimer = false;
    bool mOnboard = false;
    bool mDigitalAdapter = false;
    bool mOstrelExpansionPort = false;
    bool mSampling = false;
    unsigned int mReferenceCount = 0;

    void SetName(const QString& name) override { mName = name; }
    QString GetName() const override { return mName; }
    QString GetQualifiedName() const override { return mName; }
    int GetSensorID() const override { return mSensorID; }
    ExperimentUID GetEUID() const override { return mEUID; }
    QString GetIconFileName() const override { return {}; }
    QString GetUniqueChannelIDString() const override { return mChannelText; }
    QString GetModel() const override { return {}; }
    Drovek::MeasurementInfoCollection MeasurementsInfo() const override
    {
        Drovek::MeasurementInfoCollection result;
        for (Drovek::IMeasurement* measurement : mMeasurements)
            result.append(measurement);
        return result;
    }
    Drovek::MeasurementInfoCollection GetConstants() const override { return {}; }
    Drovek::SensorCollection GetSensorsWithAssociatedSampleRates() const override { return {}; }
    int GetSampleCount() const override { return 0; }
    QVector<double> GetSamplePeriods() const override { return {}; }
    bool IsKestromSensorCached() const override { return false; }
    double GetSlowestSamplePeriod() override { return 0.0; }
    double GetFastestSamplePeriod(bool, bool) override { return 0.0; }
    double GetSamplePeriod(bool) override { return mSamplePeriod; }
    double GetDefaultSamplePeriod() override { return mSamplePeriod; }
    int SetSamplePeriod(double period) override
    {
        if (mSampling)
            return 1;
        mSamplePeriod = period;
        return 0;
    }
    bool IsDefaultSensorForInterface() override { return false; }
    bool IsSensorConnected() const override { return mConnected; }
    bool IsSensorMarkedAsDisconnected() const override { return !mConnected; }
    bool IsSensorEnabled() const override { return mEnabled; }
    bool IsSensorTurnedOn() const override { return mTurnedOn; }
    bool IsSensorEnabledAndOn() const override { return mEnabled && mTurnedOn; }
    bool DoesSensorPreventSampling() override { return false; }
    bool SupportsCalibration() const override { return false; }
    bool SupportsPolynomialCalibration() const override { return false; }
    Drovek::InterfaceChannelCollection GetInputChannels() const override { return mInputChannels; }
    bool HasGain() const override { return false; }
    void SetGainIndex(int) override { }
    int GetGainIndex() const override { return 0; }
    void SetGainIndex2(int) override { }
    int GetGainIndex2() const override { return 0; }
    int GetMaxGain() const override { return 0; }
    int GetGainChannelCount() const override { return 0; }
    bool HasResolution() const override { return false; }
    int GetResolution() const override { return 0; }
    void SetResolution(int) override { }
    double GetRotationDistance() const override { return 0.0; }
    void SetRotationDistance(double) override { }
    int GetCurrentLinearScaleType() const override { return 0; }
    bool HasLinearScale() const override { return false; }
    ZData::UKTimingConfigurationType::Enum GetUKTimingConfigurationType() const override
    {
        return ZData::UKTimingConfigurationType::None;
    }
    ZData::UKTimingConfigurationEnableMeasurementMask::Enum GetUKTimingMeasMask() const override
    {
        return ZData::UKTimingConfigurationEnableMeasurementMask::None;
    }
    void SetUKTimingConfiguration(ZData::UKTimingConfigurationType::Enum,
        ZData::UKTimingConfigurationEnableMeasurementMask::Enum) override
    { }
    bool SupportsZeroOnStart() const override { return false; }
    void SetZeroOnStart(bool) override { }
    bool GetZeroOnStart() const override { return false; }
    bool HasChangeSign() const override { return false; }
    void SetChangeSign(bool) override { }
    bool GetChangeSign() const override { return false; }
    bool ZeroAccumulatingSensor() override { return false; }
    bool ZeroSensor() override { return false; }
    bool UnzeroSensor() override { return false; }
    bool IsDigitalAdapter() const override { return mDigitalAdapter; }
    bool IsAnalogAdapter() const override { return false; }
    bool IsPhotogateTimerSensor() const override { return mPhotogateTimer; }
    bool IsKVAnalogSensor() const override { return false; }
    bool IsKestromSensor() const override { return false; }
    bool IsOnboardSensor() const override { return mOnboard; }
    bool CanChangeSampleRate() const override { return true; }
    int GetNumInputs() const override { return 1; }
    int GetSensorDisplayOrder() const override { return -1; }
    bool IsFirstSensorInOrder() const override { return true; }
    bool SupportsTrigger() const override { return false; }

    Drovek::IHardwareAsset* GetHardwareAsset() override { return this; }
    Drovek::IInterface* GetInterface() const override { return mInterface; }
    Drovek::MeasurementCollection Measurements(bool includeInternal) const override
    {
        Drovek::MeasurementCollection result;
        for (Drovek::IMeasurement* measurement : mMeasurements)
            if (includeInternal || !measurement->IsInternal())
                result.append(measurement);
        return result;
    }
    Drovek::MeasurementCollection ISEMeasurements() const override { return {}; }
    Drovek::MeasurementCollection DefaultMeasurements() const override { return {}; }
    Drovek::MeasurementCollection PreferredMeasurements() const override { return {}; }
    Drovek::MeasurementCollection Constants() const override { return {}; }
    Drovek::IMeasurement* GetMeasurement(ExperimentUID id) const override
    {
        for (Drovek::IMeasurement* measurement : mMeasurements)
            if (measurement->GetEUID() == id)
                return measurement;
        return nullptr;
    }
    Drovek::IMeasurement* GetMeasurement(int measurementID) const override
    {
        for (Drovek::IMeasurement* measurement : mMeasurements)
            if (measurement->GetMeasurementID() == measurementID)
                return measurement;
        return nullptr;
    }
    QByteArray GetCalibration() const override { return {}; }
    bool SetCalibration(const QByteArray&) override { return false; }
    void SetSensorEnabled(bool enabled) override { mEnabled = enabled; }
    void SetSensorTurnedOn(bool on) override { mTurnedOn = on; }
    bool CanRemoveSensor() override { return mReferenceCount == 0; }
    bool IsSampling() const override { return mSampling; }
    bool IsOstrelExpansionPortSensor() const override { return mOstrelExpansionPort; }
    bool IsOstrelExpansionPortDigitalSensor() const override { return false; }
    void SetNotRemovable(bool) override { }
    bool SetODOCapCoefficients(const QByteArray&, Drovek::ODOCapCoeffErrorCode::Enum& code) override
    {
        code = Drovek::ODOCapCoeffErrorCode::WrongSensor;
        return false;
    }
    bool SetAirQualityOzoneSensitivity(const QString&, Drovek::O3CalErrorCode::Enum& code) override
    {
        code = Drovek::O3CalErrorCode::WrongSensorOrChecksum;
        return false;
    }
    bool GetAirQualityOzoneSensitivity(QString&) override { return false; }
    bool ReassignInputChannels(
        Drovek::InterfaceChannelCollection&, Drovek::InterfaceChannelCollection&) override
    {
        return false;
    }
    void RemoveInputChannel(Drovek::IInterfaceChannel* channel) override
    {
        mInputChannels.removeOne(channel);
    }
    bool ConfigureSensorMeasurmentEnabled(int measurementID, bool, bool, bool, bool) override
    {
        return GetMeasurement(measurementID) != nullptr;
    }
    bool Open(QDomElement&) override { return true; }
    bool Save(QDomElement&) override { return true; }
    unsigned int AddReference() override { return ++mReferenceCount; }
    unsigned int RemoveReference() override
    {
        if (mReferenceCount > 0)
            --mReferenceCount;
        return mReferenceCount;
    }
    unsigned int GetReferenceCount() override { return mReferenceCount; }
    QString GetUniqueChannelIDString(const Drovek::IMeasurement*) const override { return mChannelText; }
    bool IsUniqueChannelIDStringATitle(const Drovek::IMeasurement*) const override { return false; }
    ExperimentUID GetAVDeviceID() const override { return {}; }
    void SetAVDeviceID(const ExperimentUID&) override { }
    int GetSensorIDForAsset() const override { return mSensorID; }
    QString GetNameForAsset() const override { return mName; }
    bool IsUnconfiguredAdapter() const override { return false; }
    QList<int> GetGainList() const override { return {}; }
};
