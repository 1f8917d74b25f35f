#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "interface/api/ICalibration.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/api/IMeasurement.h"
#include "interface/hub/TalvoSamplingFaces.h"

#include <QStringList>
#include <QVector>

class QDomElement;
class TalvoMeasurementMacro;
class TalvoSensor;

// One measurement of a sensor, built from its datasheet "Measurement"
// element. Owns its macro; the macro's queue hands it blocks of computed
// points, which it checks against the warning limits and passes on through
// NewData in one event per block. Main thread only.
class TalvoMeasurement final : public Drovek::IMeasurement,
                               public Drovek::ICalibration,
                               public Drovek::IDataStreamProvider,
                               public ITalvoMeasurementSampling,
                               public ZEventHandlerHost
{
public:
    TalvoMeasurement();
    ~TalvoMeasurement() override;
    TalvoMeasurement(const TalvoMeasurement&) = delete;
    TalvoMeasurement& operator=(const TalvoMeasurement&) = delete;

    // IMeasurementInfo
    QString GetName() const override { return mName; }
    QString GetShortName() const override { return mShortName; }
    QString GetSymbolName() const override { return mSymbolName; }
    QString GetUniqueChannelIDString() const override;
    QString GetDescription() const override { return mDescription; }
    QString GetCustomName() const override { return mCustomName.isEmpty() ? mName : mCustomName; }
    bool IsUniqueChannelIDStringATitle() const override;
    int GetMeasurementID() const override { return mMeasurementID; }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() const override
    {
        return mGenericMeasurementType;
    }
    QString GetMeasurementTypeName() const override;
    ExperimentUID GetEUID() const override { return mEUID; }
    Drovek::IDataStreamProvider* GetDataStreamProvider() override { return this; }

    // IMeasurement
    void SetName(const QString& name) override;
    Drovek::ISensor* GetSensor() const override;
    ZData::UnitType::Enum GetUnitType() const override { return mUnitType; }
    ZData::UnitType::Enum GetIndependentUnitType() const override { return mIndependentUnitType; }
    ZData::UnitType::Enum GetDefaultUnitType() const override { return mDefaultUnitType; }
    bool GetSelectableUnitTypes(QVector<ZData::UnitType::Enum>& units) const override;
    bool IsVisible() const override { return mVisible; }
    bool IsValid() const override { return mValid; }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() const override;
    bool HasRegularTimeInterval() const override;
    double GetRegularTimeInterval() const override;
    bool IsFirstValueOnInterval() const override;
    double GetIndependentVariableDefaultAccuracy() const override;
    double GetMinimum() const override { return mMinimum; }
    double GetMaximum() const override { return mMaximum; }
    double GetTypicalMinimum() const override { return mTypicalMinimum; }
    double GetTypicalMaximum() const override { return mTypicalMaximum; }
    double GetResolution() const override { return mResolution; }
    double GetPrecision() const override { return double(mPrecision); }
    double GetAccuracy() const override { return mAccuracy; }
    int GetOutputFormatMode() const override { return mOutputFormatMode; }
    void SetConstantValue(double value) override;
    double GetConstantValue() override;
    double GetDefaultConstantValue() override { return mDefaultConstantValue; }
    int GetConstantType() const override { return mConstantType; }
    void RestoreConstantValue() override;
    bool GetConstantValues(QStringList& names, QVector<double>& values, bool& hasCustom) const override;
    bool IsRangeSetting() const override { return mIsRange; }
    bool IsConstantEditable() const override;
    bool SetSmoothing(int movingAverageLength) override;
    void SetDisabled(bool disabled) override { mDisabled = disabled; }
    bool IsEnabled() const override { return !mDisabled; }
    bool IsInternal() const override { return mInternal; }
    bool IsISE() const override { return mIsISE; }
    bool IsDefaultMeasurement() const override { return mIsDefault; }
    bool IsPreferredMeasurement() const override { return mIsPreferred; }
    bool HasColorPreference() const override { return mHasColorPreference; }
    ZColor GetPreferredColor() const override { return mPreferredColor; }
    double GetOffsetZeroValue() const override;
    void SetOffsetZeroValue(double value) override;
    int GetKestromMeasType() const override;
    double ReadOneValue() override;
    // This measurement when it can be calibrated in any way; none otherwise.
    Drovek::ICalibration* GetCalibrationInfo() override;
    Drovek::IMeasurement* GetInputMeasurement() const override;
    bool GetSupportsHardwareTrigger(bool* supported) override;
    bool GetCanSupportHardwareTrigger() const override { return mCanSupportHardwareTrigger; }
    Drovek::ICalibration* GetCalibration() override;

    // ICalibrationInfo
    unsigned int GetSupportedCalibrationFlags() override;
    int GetPreferredCalibrationType() override;
    bool GetCalibrationPoint1(double& raw, double& calibrated) override;
    bool GetCalibrationPoint2(double& raw, double& calibrated) override;
    bool GetStandardCalibrationPoints(
        double& raw1, double& calibrated1, double& raw2, double& calibrated2) override;
    bool CanStoreCalibration() override;
    double ReadMeasurementValue() override { return ReadOneValue(); }
    Drovek::IMeasurement* GetMeasurement() override { return this; }
    QString GetMeasurementUnitName(bool ofInput) override;
    int GetCurrentInstrumentCalibration() override;
    bool CalibrationCoefficientsDisabled() override;
    int EnumerateInstrumentCalibrations(QList<int>& ids) override;
    int EnumerateExperimentCalibrations(QList<int>& ids) override;
    bool GetCalibrationName(int id, QString& name) override;
    bool GetCalibrationCoefficients(int id, QList<double>& coefficients) override;
    bool GetCalibrationUnits(
        int id, ZData::UnitType::Enum& independentUnit, ZData::UnitType::Enum& dependentUnit) override;
    bool GetCalibrationCreationTime(int id, QDateTime& created) override;

    // ICalibration
    bool SetCalibrationPoint1(double raw, double calibrated) override;
    bool SetCalibrationPoint2(double raw, double calibrated) override;
    bool RestoreFactoryDefault() override;
    bool StoreCalibration() override;
    bool DeleteCalibration() override;
    bool DisableCalibrationCoefficients() override;
    bool RestoreCalibrationCoefficients() override;
    int AddExperimentCalibration(const QString& name, const QList<double>& coefficients,
        ZData::UnitType::Enum independentUnit, ZData::UnitType::Enum dependentUnit, const QDateTime& created,
        bool makeActive, int requestedID) override;
    bool ChooseInstrumentCalibration(int id) override;
    bool RenameInstrumentCalibration(int id, const QString& name) override;
    int DeleteInstrumentCalibration(int id) override;
    bool StoreInstrumentCalibration(int sourceID, int slot) override;
    void SetGenericMeasurementType(
        ZData::GenericMeasurementType::Enum type, const QString& customTypeName) override;
    void SetCalibrationUnitType(ZData::UnitType::Enum unit) override { mUnitType = unit; }
    void SetCustomCalibrationUnit(const QString& unitName) override { mCustomUnitName = unitName; }
    bool HasSelectedInputCalibration() override;
    QString GetSelectedInputRangeString() override;
    Drovek::ICalibration* GetSelectedInputCalibration() override;

    // The four instrument slots as the 488-byte record of sensor memory.
    static constexpr int sCalibrationRecordSize = 488;
    bool StoreInstrumentCalibrationsToSensor();
    bool RetrieveInstrumentCalibrationsFromSensor();
    // The name of an empty instrument slot; "%1" is the slot.
    static void SetEmptyCalibrationFormat(const QString& format);

    // ITalvoMeasurementSampling
    bool HasReceivedData() const override { return mHasReceivedData; }
    void OnTrigger() override;

    bool BuildFromDatasheet(QDomElement& element);
    // A user-defined timer measurement of the sensor: elapsed seconds from
    // a custom-timer macro, which the measurement then owns.
    void BuildAsCustomTimer(TalvoSensor* sensor, int measurementID, const QString& name);
    bool StartSampling();
    // A block of contiguous points from the queue (or an interface); valid
    // only during the call.
    void OnReceiveData(ZPointEx<double>* points, int count);
    void ClearHasReceivedData() { mHasReceivedData = false; }
    void SetSensor(TalvoSensor* sensor) { mSensor = sensor; }
    TalvoSensor* GetTalvoSensor() const { return mSensor; }
    TalvoMeasurementMacro* GetMacro() const { return mMacro; }
    void SetInternal(bool internal) { mInternal = internal; }
    void SetValid(bool valid) { mValid = valid; }
    // The user's changes to the measurement, as the "Measurement" element
    // of its sensor in the hardware section. Open takes problems with the
    // element's outside input into problems when given.
    bool Save(QDomElement& element) const;
    bool Open(QDomElement& element, QStringList* problems = nullptr);
    void SetVisible(bool visible) { mVisible = visible; }
    void SetIsDefault(bool isDefault) { mIsDefault = isDefault; }
    void SetIsPreferred(bool isPreferred) { mIsPreferred = isPreferred; }
    bool IsOffsetZero() const { return mOffsetZero; }
    bool IsPhotogateSpacing() const { return mIsPhotogateSpacing; }
    bool IsConstantHidden() const { return mConstantHidden; }
    void SetHasColorPreference(bool hasPreference);
    void SetPreferredColor(ZColor color);
    void SetPreferredColorPreference(bool hasPreference, ZColor color);
    void SetHasRegularTimeInterval(bool regular);
    bool HasWarningLimits() const { return mHasWarningLimits; }

private:
    void RaiseColorChanged(bool newHasPreference, ZColor newColor);

    int mMeasurementID = 0;
    ZData::GenericMeasurementType::Enum mGenericMeasurementType = ZData::GenericMeasurementType::Enum(0);
    ZData::GenericMeasurementType::Enum mIndependentMeasurementType = ZData::GenericMeasurementType::Enum(1);
    ExperimentUID mEUID;
    QString mName;
    QString mCustomUnitName;
    QString mShortName;
    QString mSymbolName;
    QString mDescription;
    QString mCustomTypeName;
    QString mCustomName;
    TalvoSensor* mSensor = nullptr;
    TalvoMeasurementMacro* mMacro = nullptr;
    int mOrdinal = 0;
    bool mValid = true;
    bool mIsISE = false;
    bool mIsDefault = false;
    bool mIsPreferred = false;
    bool mInternal = false;
    bool mVisible = false;
    bool mOffsetZero = false;
    bool mDisabled = false;
    bool mHasReceivedData = false;
    bool mUsesYsiCal = false;
    bool mUsesConstantCal = false;
    bool mConstantHidden = false;
    bool mIsPhotogateSpacing = false;
    bool mStoreValueOnSensor = false;
    bool mValidateCalInput = false;
    double mMinimum = -10.0;
    double mMaximum = 10.0;
    double mTypicalMinimum = -10.0;
    double mTypicalMaximum = 10.0;
    bool mIsRange = false;
    int mConstantType = 0;
    QStringList mConstantNames;
    QVector<double> mConstantValues;
    QVector<int> mRangeDigits;
    int mRangeMeasurementID = -1;
    bool mHasCustom = false;
    int mCalibrationID = 0;
    double mResolution = 1e-6;
    double mAccuracy = 1.0;
    int mPrecision = 2;
    int mOutputFormatMode = 1;
    ZData::UnitType::Enum mUnitType = ZData::UnitType::Enum(0);
    ZData::UnitType::Enum mIndependentUnitType = ZData::UnitType::Enum(0);
    ZData::UnitType::Enum mDefaultUnitType = ZData::UnitType::Enum(-1);
    QVector<ZData::UnitType::Enum> mSelectableUnitTypes;
    bool mHasColorPreference = false;
    ZColor mPreferredColor;
    bool mHasWarningLimits = false;
    double mWarningLimitMin = -1e50;
    double mWarningLimitMax = 1e50;
    bool mCanSupportHardwareTrigger = false;
    double mDefaultConstantValue = 0.0;
    // Copied from the hub's new-data suppression when sampling starts.
    bool mIgnoreNewData = false;
};
