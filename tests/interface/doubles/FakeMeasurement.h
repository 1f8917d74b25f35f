#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/api/IMeasurement.h"

#include <QVector>

// A measurement whose answers a test sets in the public members and whose
// samples the test sends by hand, as the hub's data poll would: each Send
// raises NewData with this measurement as sender. Settings it is given are
// stored and read back; every other operation answers false, 0 or none.
class FakeMeasurement : public Drovek::IMeasurement, public Drovek::IDataStreamProvider
{
public:
    QString mName;
    QString mShortName;
    QString mSymbolName;
    QString mChannelText;
    int mMeasurementID = 0;
    ZData::GenericMeasurementType::Enum mGenericType = ZData::GenericMeasurementType::Unknown;
    ExperimentUID mEUID;
    Drovek::ISensor* mSensor = nullptr;
    Drovek::ICalibration* mCalibration = nullptr;
    ZData::UnitType::Enum mUnitType = ZData::UnitType::Enum(0);
    ZData::UnitType::Enum mDefaultUnitType = ZData::UnitType::Enum(-1);
    bool mVisible = true;
    bool mValid = true;
    bool mDisabled = false;
    bool mInternal = false;
    double mRegularTimeInterval = 0.0;
    double mMinimum = -10.0;
    double mMaximum = 10.0;
    double mPrecision = 2.0;
    bool mHasColorPreference = false;
    ZColor mPreferredColor;

    // One block of (time, value) points through NewData.
    void SendBlock(const QVector<ZPointEx<double>>& points)
    {
        QVector<ZPointEx<double>> block = points;
        Drovek::ZNewDataEventArgs args(block.isEmpty() ? nullptr : block.data(), block.size(), this);
        NewData.Fire(*this, args);
    }

    // Changes the colour wish and raises PreferredColorChanged with the old
    // and new values.
    void SetPreferredColorPreference(bool hasPreference, ZColor color)
    {
        Drovek::MeasurementPreferredColorChangedEventArgs args(
            this, mHasColorPreference, hasPreference, mPreferredColor, color);
        mHasColorPreference = hasPreference;
        mPreferredColor = color;
        PreferredColorChanged.Fire(*this, args);
    }

    QString GetName() const override { return mName; }
    QString GetShortName() const override { return mShortName; }
    QString GetSymbolName() const override { return mSymbolName; }
    QString GetUniqueChannelIDString() const override { return mChannelText; }
    QString GetDescription() const override { return {}; }
    QString GetCustomName() const override { return mName; }
    bool IsUniqueChannelIDStringATitle() const override { return false; }
    int GetMeasurementID() const override { return mMeasurementID; }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() const override { return mGenericType; }
    QString GetMeasurementTypeName() const override { return {}; }
    ExperimentUID GetEUID() const override { return mEUID; }
    Drovek::IDataStreamProvider* GetDataStreamProvider() override { return this; }

    void SetName(const QString& name) override { mName = name; }
    Drovek::ISensor* GetSensor() const override { return mSensor; }
    ZData::UnitType::Enum GetUnitType() const override { return mUnitType; }
    ZData::UnitType::Enum GetIndependentUnitType() const override { return ZData::UnitType::Enum(0); }
    ZData::UnitType::Enum GetDefaultUnitType() const override { return mDefaultUnitType; }
    bool GetSelectableUnitTypes(QVector<ZData::UnitType::Enum>& units) const override
    {
        units.clear();
        return true;
    }
    bool IsVisible() const override { return mVisible; }
    bool IsValid() const override { return mValid; }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() const override
    {
        return ZData::IndependentVariableType::Time;
    }
    bool HasRegularTimeInterval() const override { return mRegularTimeInterval > 0.0; }
    double GetRegularTimeInterval() const override { return mRegularTimeInterval; }
    bool IsFirstValueOnInterval() const override { return true; }
    double GetIndependentVariableDefaultAccuracy() const override { return 0.0; }
    double GetMinimum() const override { return mMinimum; }
    double GetMaximum() const override { return mMaximum; }
    double GetTypicalMinimum() const override { return mMinimum; }
    double GetTypicalMaximum() const override { return mMaximum; }
    double GetResolution() const override { return 1e-6; }
    double GetPrecision() const override { return mPrecision; }
    double GetAccuracy() const override { return 1.0; }
    int GetOutputFormatMode() const override { return 1; }
    void SetConstantValue(double value) override { mConstantValue = value; }
    double GetConstantValue() override { return mConstantValue; }
    double GetDefaultConstantValue() override { return 0.0; }
    int GetConstantType() const override { return 0; }
    void RestoreConstantValue() override { mConstantValue = 0.0; }
    bool GetConstantValues(QStringList&, QVector<double>&, bool&) const override { return false; }
    bool IsRangeSetting() const override { return false; }
    bool IsConstantEditable() const override { return true; }
    bool SetSmoothing(int) override { return false; }
    void SetDisabled(bool disabled) override { mDisabled = disabled; }
    bool IsEnabled() const override { return !mDisabled; }
    bool IsInternal() const override { return mInternal; }
    bool IsISE() const override { return false; }
    bool IsDefaultMeasurement() const override { return false; }
    bool IsPreferredMeasurement() const override { return false; }
    bool HasColorPreference() const override { return mHasColorPreference; }
    ZColor GetPreferredColor() const override { return mPreferredColor; }
    double GetOffsetZeroValue() const override { return 0.0; }
    void SetOffsetZeroValue(double) override { }
    int GetKestromMeasType() const override { return -1; }
    double ReadOneValue() override { return 0.0; }
    Drovek::ICalibration* GetCalibrationInfo() override { return mCalibration; }
    Drovek::IMeasurement* GetInputMeasurement() const override { return nullptr; }
    bool GetSupportsHardwareTrigger(bool* supported) override
    {
        if (supported)
            *supported = false;
        return false;
    }
    bool GetCanSupportHardwareTrigger() const override { return false; }
    Drovek::ICalibration* GetCalibration() override { return mCalibration; }

private:
    double mConstantValue = 0.0;
};
