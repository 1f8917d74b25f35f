#pragma once

#include "interface/api/IHardwareAsset.h"
#include "interface/api/ISensor.h"
#include "interface/hub/TalvoSamplingFaces.h"
#include "interface/macros/TalvoMacroManager.h"

#include <QPair>
#include <QVector>

#include <algorithm>
#include <climits>

class QDomElement;
class TalvoInterface;
struct DigitalEventRecord;
class TalvoMeasurement;

// The hardware layer's model of one physical sensor, built from its
// datasheet "Sensor" element. Owns its measurements and the macro manager
// that turns the raw bytes an interface hands over (ProcessData) into
// time-stamped points in each measurement's queue. Main thread only.
class TalvoSensor final : public Drovek::ISensor, public Drovek::IHardwareAsset, public ITalvoSensorSampling
{
public:
    TalvoSensor();
    ~TalvoSensor() override;
    TalvoSensor(const TalvoSensor&) = delete;
    TalvoSensor& operator=(const TalvoSensor&) = delete;

    // Always true; a sensor element without measurements gives a sensor that
    // ignores every packet.
    bool BuildFromDatasheet(QDomElement& sensorElement);
    // Seconds of a rate text: "20Hz" → 0.05, "10s" → 10, anything else 0.1.
    static double RateTextToPeriod(const QString& text);

    // ---- Sampling ----
    // False, doing nothing, when the sensor consumes no raw bytes.
    bool ProcessData(unsigned char* data, int length, bool discardData);
    void DeferDataQueueFlush(bool defer) { mMacroManager.SetDeferQueueFlush(defer); }
    void StartSampling();
    void StopSampling() { mLimitWarningSent = false; }
    void FinalizeMeasurements() { mMacroManager.Finalize(); }
    void ClearMeasurementHasReceivedDataFlags();
    void SetComplementarySensorSampleInterval(double interval);
    double ReadOneValue(TalvoMeasurement* measurement);
    void SendLimitWarning();
    void SetDecimation(int decimation) { mDecimation = decimation; }
    double GetActualSamplePeriod() const { return mSamplePeriod; }
    double GetStartTimeOffset() const { return mStartTimeOffset; }
    void SetStartTimeOffset(double seconds) { mStartTimeOffset = seconds; }
    int GetRawSampleSize() const { return mRawSampleSize; }
    // A digital adapter's record size follows its mode.
    void SetRawSampleSize(int size) { mRawSampleSize = size; }
    int GetClass() const { return mClass; }
    void SetTriggerFrameDone(bool done) { mTriggerFrameDone = done; }
    TalvoMacroManager& MacroManager() { return mMacroManager; }
    const QVector<TalvoMeasurement*>& TalvoMeasurements() const { return mMeasurements; }
    TalvoMeasurement* FindMeasurement(int measurementID) const;

    // Datasheet values the wireless interfaces configure sampling with.
    int GetMaxBurstSamples() const { return mMaxBurstSamples; }
    bool SupportsRange() const { return mSupportsRange; }
    bool GetZeroOnRead() const { return mZeroOnRead; }
    bool GetSendResetCmd() const { return mSendResetCmd; }
    // The datasheet lists command 0x41 (the sample rate sent to the sensor).
    bool SupportsCommand65() const { return mSupportsCommand65; }
    // Bytes of the validity bits the sensor answers (command 64), 0 = none.
    int GetValidityBitsSize() const { return mValidityBitsSize; }
    // The first measurement flagged as the range setting, or none.
    TalvoMeasurement* FindRangeMeasurement() const;
    // None for type 0; else the first measurement of that constant type.
    TalvoMeasurement* FindMeasurementByConstType(int type) const;
    // The measurement's position among those whose macro reads raw bytes;
    // -1 when it is not one of them.
    int GetRawMeasurementIndex(const TalvoMeasurement* measurement) const;

    void SetInterface(TalvoInterface* hardwareInterface) { mInterface = hardwareInterface; }
    TalvoInterface* GetTalvoInterface() const { return mInterface; }
    void SetMarkedDisconnected(bool disconnected) { mMarkedDisconnected = disconnected; }
    // A digital adapter the hub moved off its lists for an undo.
    void SetRemoved(bool removed) { mRemoved = removed; }
    bool IsRemoved() const { return mRemoved; }
    void SendSensorAndMeasurementAddedEvents();
    void RemoveAllMeasurements(bool keep);
    // Raises measurement-restored for every visible measurement.
    void RestoreAllMeasurements();

    // ---- On an interface's ports ----
    void SetInputChannels(const Drovek::InterfaceChannelCollection& channels) { mInputChannels = channels; }
    void AppendInputChannel(Drovek::IInterfaceChannel* channel) { mInputChannels.append(channel); }
    // Every validity bit counts as changed, so each measurement takes the
    // state its bit reports; nothing for a sensor without validity bits.
    void InitMeasurementValidity();
    // Applies changes of the interface's validity bits to the measurements.
    void PollForValidityChanges();
    // Every measurement is valid while every probe on the sensor's input
    // ports is connected; the events are raised on every call.
    void UpdateTimerMeasurementValidity();
    // The settings that follow from the sensor's place on an interface.
    // Gains, resolution and linear scale by sensor model and interface;
    // run once the sensor sits on its channels.
    void SetSpecialSettings();
    void SetResolutionSettings();
    void SetGainSettingsForSensor();
    void SetLinearScaleSettings();
    // Points the voltage measurements at the selected gain's raw input;
    // the arguments are not used.
    void SetAnalogSensorGain(int channel, int gain);
    // Every select macro takes that input; false when there is none.
    bool SetSelectMacroInput(int index);
    // Measurements calibrated by factory coefficients stored in the sensor.
    int GetNumFactoryCalibrations() const;
    // Four coefficients per calibration; true when exactly count applied.
    bool ApplyFactoryCalibrations(int count, const double* coefficients);
    // Both stored periods (requested and actual) become period.
    void ResetSamplePeriods(double period) { mRequestedSamplePeriod = mSamplePeriod = period; }
    // Lets the event detectors of the macros find their ports again.
    void ResolveDetectorChannels(bool force);
    bool IsDigitalCounter() const { return mIsDigitalCounter; }
    // Reads the name and identity of a saved "Sensor" element.
    void OpenBasicAttributes(QDomElement& sensorElement);

    // ---- Digital events and custom timers ----
    // Runs the macros once with the record as the current digital event.
    bool ProcessDigitalEvent(DigitalEventRecord& record);
    // A new timer measurement ("Custom Timer #" and its ID when name is
    // empty); with notify the hub hears of it.
    TalvoMeasurement* CreateCustomTimerMeasurement(const QString& name, bool notify);
    // False when the measurement is not this sensor's; with keep it stays,
    // hidden, for a restore.
    bool RemoveCustomTimerMeasurement(TalvoMeasurement* measurement, bool keep);
    bool RestoreCustomTimerMeasurement(TalvoMeasurement* measurement);

    // ITalvoSensorSampling
    bool IsTakingPartInBurst() const override { return IsSensorConnected() && mEnabled && mTurnedOn; }
    bool IsFrameComplete() const override { return mTriggerFrameDone; }

    // ISensorInfo
    void SetName(const QString& name) override;
    QString GetName() const override { return mName; }
    QString GetQualifiedName() const override { return mName; }
    int GetSensorID() const override { return mSensorID; }
    // Sensors of the wired digital (motion) family, whose rate a digital
    // adapter follows.
    static bool IsDigitalMotionSensorID(int sensorID);
    ExperimentUID GetEUID() const override { return mEUID; }
    QString GetIconFileName() const override { return mIconFileName; }
    QString GetUniqueChannelIDString() const override { return GetUniqueChannelIDString(nullptr); }
    QString GetModel() const override { return mModel; }
    Drovek::MeasurementInfoCollection MeasurementsInfo() const override;
    Drovek::MeasurementInfoCollection GetConstants() const override;
    Drovek::SensorCollection GetSensorsWithAssociatedSampleRates() const override { return {}; }
    int GetSampleCount() const override { return int(std::min<qint64>(mSampleCount, INT_MAX)); }
    QVector<double> GetSamplePeriods() const override { return {}; }
    bool IsKestromSensorCached() const override { return mIsKestromSensorCached; }
    double GetSlowestSamplePeriod() override { return mSlowestSamplePeriod; }
    double GetFastestSamplePeriod(bool validate, bool frameMode) override;
    double GetSamplePeriod(bool actual) override { return actual ? mSamplePeriod : mRequestedSamplePeriod; }
    double GetDefaultSamplePeriod() override { return mDefaultSamplePeriod; }
    int SetSamplePeriod(double period) override;
    bool IsDefaultSensorForInterface() override { return mInterface != nullptr; }
    bool IsSensorConnected() const override;
    bool IsSensorMarkedAsDisconnected() const override { return mMarkedDisconnected; }
    bool IsSensorEnabled() const override { return mEnabled; }
    bool IsSensorTurnedOn() const override { return mTurnedOn; }
    bool IsSensorEnabledAndOn() const override { return mEnabled && mTurnedOn; }
    bool DoesSensorPreventSampling() override { return false; }
    bool SupportsCalibration() const override { return mSupportsCalibration; }
    bool SupportsPolynomialCalibration() const override { return mSupportsPolynomialCalibration; }
    Drovek::InterfaceChannelCollection GetInputChannels() const override { return mInputChannels; }
    bool HasGain() const override { return mHasGain; }
    void SetGainIndex(int index) override { mGainIndex = index; }
    int GetGainIndex() const override { return mGainIndex; }
    void SetGainIndex2(int index) override { mGainIndex2 = index; }
    int GetGainIndex2() const override { return mGainIndex2; }
    int GetMaxGain() const override { return mMaxGain; }
    int GetGainChannelCount() const override { return mGainChannelCount; }
    bool HasResolution() const override { return mHasResolution; }
    int GetResolution() const override { return mResolution; }
    // Rotary sensors pass the resolution and the distance per rotation into
    // their macros; other sensors ignore both.
    void SetResolution(int resolution) override;
    double GetRotationDistance() const override { return mRotationDistance; }
    void SetRotationDistance(double distance) override;
    // The table entry of the current distance; 5 when none matches.
    int GetCurrentLinearScaleType() const override;
    bool HasLinearScale() const override { return mHasLinearScale; }
    ZData::UKTimingConfigurationType::Enum GetUKTimingConfigurationType() const override
    {
        return mUKTimingConfigurationType;
    }
    ZData::UKTimingConfigurationEnableMeasurementMask::Enum GetUKTimingMeasMask() const override
    {
        return mUKTimingMeasMask;
    }
    // Shows the timer measurements the datasheet puts in the configuration
    // (by their kind in the mask) and hides the others.
    void SetUKTimingConfiguration(ZData::UKTimingConfigurationType::Enum type,
        ZData::UKTimingConfigurationEnableMeasurementMask::Enum mask) override;
    bool SupportsZeroOnStart() const override { return mSupportsZeroOnStart; }
    void SetZeroOnStart(bool on) override { mZeroOnStart = on; }
    bool GetZeroOnStart() const override { return mZeroOnStart; }
    bool HasChangeSign() const override;
    void SetChangeSign(bool changeSign) override;
    bool GetChangeSign() const override;
    bool ZeroAccumulatingSensor() override;
    bool ZeroSensor() override;
    bool UnzeroSensor() override { return mMacroManager.UnzeroMacros(); }
    bool IsDigitalAdapter() const override;
    bool IsAnalogAdapter() const override { return mSensorID == 221; }
    bool IsPhotogateTimerSensor() const override { return mIsPhotogateTimer; }
    bool IsKVAnalogSensor() const override;
    bool IsKestromSensor() const override;
    bool IsOnboardSensor() const override;
    bool CanChangeSampleRate() const override;
    int GetNumInputs() const override { return mNumInputs; }
    int GetSensorDisplayOrder() const override { return -1; }
    bool IsFirstSensorInOrder() const override { return true; }
    bool SupportsTrigger() const override { return mSupportsTrigger; }

    // ISensor
    Drovek::IHardwareAsset* GetHardwareAsset() override { return this; }
    Drovek::IInterface* GetInterface() const override;
    Drovek::MeasurementCollection Measurements(bool includeInternal) const override;
    Drovek::MeasurementCollection ISEMeasurements() const override;
    Drovek::MeasurementCollection DefaultMeasurements() const override;
    Drovek::MeasurementCollection PreferredMeasurements() const override;
    Drovek::MeasurementCollection Constants() const override;
    Drovek::IMeasurement* GetMeasurement(ExperimentUID id) const override;
    Drovek::IMeasurement* GetMeasurement(int measurementID) const override;
    QByteArray GetCalibration() const override { return {}; }
    bool SetCalibration(const QByteArray&) override { return false; }
    void SetSensorEnabled(bool enabled) override { mEnabled = enabled; }
    void SetSensorTurnedOn(bool on) override;
    bool CanRemoveSensor() override;
    bool IsSampling() const override;
    bool IsOstrelExpansionPortSensor() const override { return false; }
    bool IsOstrelExpansionPortDigitalSensor() const override { return false; }
    void SetNotRemovable(bool notRemovable) override { mNotRemovable = notRemovable; }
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
    // Moves the sensor from the ports of from to those of to, position by
    // position; false, nothing changed, for lists that do not pair up.
    bool ReassignInputChannels(
        Drovek::InterfaceChannelCollection& from, Drovek::InterfaceChannelCollection& to) override;
    void RemoveInputChannel(Drovek::IInterfaceChannel* channel) override
    {
        mInputChannels.removeOne(channel);
    }
    bool ConfigureSensorMeasurmentEnabled(
        int measurementID, bool enabled, bool visible, bool restore, bool keep) override;
    bool Open(QDomElement& sensorElement) override;
    bool Save(QDomElement& sensorElement) override;
    unsigned int AddReference() override { return ++mReferenceCount; }
    unsigned int RemoveReference() override
    {
        if (mReferenceCount > 0)
            --mReferenceCount;
        return mReferenceCount;
    }
    unsigned int GetReferenceCount() override { return mReferenceCount; }
    QString GetUniqueChannelIDString(const Drovek::IMeasurement* measurement) const override;
    bool IsUniqueChannelIDStringATitle(const Drovek::IMeasurement*) const override { return false; }
    ExperimentUID GetAVDeviceID() const override { return {}; }
    void SetAVDeviceID(const ExperimentUID&) override { }
    int GetSensorIDForAsset() const override { return mSensorID; }
    QString GetNameForAsset() const override { return mName; }
    bool IsUnconfiguredAdapter() const override { return false; }
    QList<int> GetGainList() const override { return mGainList; }

private:
    bool InGroup(int group) const;
    bool IdentifyDefaultMeasurement(bool noDefault);
    bool IdentifyPreferredMeasurement();

    unsigned int mReferenceCount = 0;
    int mSensorID = 0;
    ExperimentUID mEUID;
    QString mName;
    QString mModel;
    QString mIconFileName;
    int mClass = 0;
    bool mIsKestromSensorCached = false;
    double mSamplePeriod = 0.5;
    double mDefaultSamplePeriod = 0.5;
    double mRequestedSamplePeriod = 0.5;
    double mSlowestSamplePeriod = 0.0;
    double mFastestSamplePeriod = 0.5;
    double mFastestBurstSamplePeriod = 0.5;
    double mStartTimeOffset = 0.0;
    int mRawSampleSize = 0;
    // 64-bit: a 32-bit count wraps after about six hours at 100 kHz and the
    // stamps computed from it would turn negative.
    qint64 mSampleCount = 0;
    int mDecimation = 0;
    int mDecimationPhase = 0;
    unsigned char mValidityBitsSize = 0;
    unsigned int mLastValidityBits = 0xFFFFFFFFu;
    int mNumInputs = 1;
    int mMaxBurstSamples = 0;
    TalvoInterface* mInterface = nullptr;
    QVector<TalvoMeasurement*> mMeasurements;
    TalvoMacroManager mMacroManager;
    Drovek::InterfaceChannelCollection mInputChannels;
    bool mIsDigitalCounter = false;
    bool mIsPhotogateTimer = false;
    bool mSupportsCommand65 = false;
    bool mSupportsTrigger = false;
    bool mTriggerFrameDone = false;
    bool mSupportsCalibration = false;
    bool mSupportsPolynomialCalibration = false;
    bool mSupportsTareCmd = false;
    bool mFirstSampleAtT1 = false;
    bool mSupportsRange = false;
    bool mHasGain = false;
    bool mHasResolution = false;
    bool mHasLinearScale = false;
    bool mSupportsZeroOnStart = false;
    int mGainIndex = 0;
    int mGainIndex2 = 0;
    int mGainChannelCount = 0;
    int mMaxGain = 0;
    QList<int> mGainList;
    QVector<QPair<int, double>> mLinearScaleTable;
    int mResolution = 0;
    double mRotationDistance = 0.0;
    bool mRemoved = false;
    bool mZeroOnStart = true;
    bool mZeroOnRead = false;
    bool mHasOffsetZeroMeasurement = false;
    bool mSendResetCmd = false;
    bool mNotRemovable = false;
    bool mMarkedDisconnected = false;
    ZData::UKTimingConfigurationType::Enum mUKTimingConfigurationType
        = ZData::UKTimingConfigurationType::None;
    ZData::UKTimingConfigurationEnableMeasurementMask::Enum mUKTimingMeasMask
        = ZData::UKTimingConfigurationEnableMeasurementMask::None;
    bool mEnabled = true;
    bool mTurnedOn = true;
    bool mLimitWarningSent = false;
};
