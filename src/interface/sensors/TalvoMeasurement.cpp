#include "interface/sensors/TalvoMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/macros/TalvoCalibrationData.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomElement>

#include <typeinfo>

namespace TalvoMeasurementNs {

bool Flag(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt() != 0;
}

bool Missing(const QString& text)
{
    return text.isEmpty() || text.startsWith(QLatin1Char('?'));
}

} // namespace TalvoMeasurementNs

TalvoMeasurement::TalvoMeasurement()
    : mEUID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
{ }

TalvoMeasurement::~TalvoMeasurement()
{
    delete mMacro;
}

void TalvoMeasurement::BuildAsCustomTimer(TalvoSensor* sensor, int measurementID, const QString& name)
{
    mSensor = sensor;
    mGenericMeasurementType = ZData::GenericMeasurementType::Enum(1);
    mMeasurementID = measurementID;
    mUnitType = ZData::UnitType::Enum(256);
    mDefaultUnitType = ZData::UnitType::Enum(256);
    mVisible = true;
    mName = name;
    delete mMacro;
    mMacro = new TalvoMacroCustomTimer(this);
    mMacro->DataQueue().SetMeasurement(this);
    if (TalvoHardware::Instance() != nullptr)
        mMacro->DataQueue().SetTriggerState(&TalvoHardware::Instance()->TriggerState());
}

bool TalvoMeasurement::BuildFromDatasheet(QDomElement& element)
{
    const QDomElement sensorElement = element.parentNode().toElement();
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    const QString symbolTag = element.attribute(QStringLiteral("SymbolTag"));
    const QString shortNameTag = element.attribute(QStringLiteral("ShortNameTag"));
    const QString nameTag = element.attribute(QStringLiteral("NameTag"));
    mMeasurementID = element.attribute(QStringLiteral("ID")).toInt();
    const bool sensorHasName = !sensorElement.attribute(QStringLiteral("Name")).isEmpty();

    mName = texts->GetLocalizedSensorMeasurementName(nameTag);
    if (TalvoMeasurementNs::Missing(mName) && sensorHasName)
        mName = element.attribute(QStringLiteral("Name"));
    mShortName = texts->GetLocalizedSensorMeasurementName(shortNameTag);
    if (TalvoMeasurementNs::Missing(mShortName) && sensorHasName)
        mShortName = element.attribute(QStringLiteral("ShortName"));
    if (mShortName.isEmpty())
        mShortName = mName;
    if (!symbolTag.isEmpty())
        mSymbolName = texts->GetLocalizedMeasurementSymbolName(symbolTag);
    mDescription = texts->GetLocalizedDescription(element.attribute(QStringLiteral("Description")));

    DatasheetManager* library = DatasheetManager::instance();
    mIndependentUnitType = library->GetUnitTypeFromUnitTag(
        element.attribute(QStringLiteral("IndUnitType"), QStringLiteral("s")));
    mUnitType = library->GetUnitTypeFromUnitTag(element.attribute(QStringLiteral("UnitType")));

    if (element.hasAttribute(QStringLiteral("IsISE")))
        mIsISE = TalvoMeasurementNs::Flag(element, "IsISE");
    if (element.hasAttribute(QStringLiteral("IsDefaultMeas")))
        mIsDefault = TalvoMeasurementNs::Flag(element, "IsDefaultMeas");
    if (element.hasAttribute(QStringLiteral("IsPreferredMeas")))
        mIsPreferred = TalvoMeasurementNs::Flag(element, "IsPreferredMeas");
    mInternal
        = TalvoMeasurementNs::Flag(element, "Internal") || TalvoMeasurementNs::Flag(element, "InternalUnit");
    mVisible = TalvoMeasurementNs::Flag(element, "Visible");
    mValidateCalInput = TalvoMeasurementNs::Flag(element, "ValidateCalInput");
    mConstantHidden = TalvoMeasurementNs::Flag(element, "Hidden");
    mIsPhotogateSpacing = TalvoMeasurementNs::Flag(element, "IsPhotogateSpacing");
    mStoreValueOnSensor = TalvoMeasurementNs::Flag(element, "StoreValueOnSensor");
    mOffsetZero = TalvoMeasurementNs::Flag(element, "OffsetZero");
    mOrdinal = element.attribute(QStringLiteral("Ordinal")).toInt();

    delete mMacro;
    mMacro = TalvoMeasurementMacro::BuildMacroFromDatasheet(element, this);
    mMacro->DataQueue().SetMeasurement(this);
    if (TalvoHardware::Instance() != nullptr)
        mMacro->DataQueue().SetTriggerState(&TalvoHardware::Instance()->TriggerState());
    mMacro->SetCanChangeSign(TalvoMeasurementNs::Flag(element, "CanChangeSign"));
    if (mOffsetZero) {
        auto* calibration = new TalvoCalibrationData;
        calibration->SetCal(0.0, 1.0, 0.0, 1.0);
        calibration->SetCal(1.0, 0.0);
        mMacro->SetCalibration(calibration);
    }
    const QStringList calType
        = element.attribute(QStringLiteral("UserCalType")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (calType.size() >= 2 && calType[0] == QLatin1String("Polynomial")) {
        auto* polyCal = new TalvoPolynomialOffsetCalibrationData(mMacro);
        polyCal->SetIndependentMeasurementID(calType[1].toInt());
        mMacro->SetPolyCal(polyCal);
    } else if (!calType.isEmpty() && calType[0] == QLatin1String("Ysi")) {
        mUsesYsiCal = true;
    } else if (!calType.isEmpty() && calType[0] == QLatin1String("Constant")) {
        mUsesConstantCal = true;
    }
    const QString ordinal = QString::number(mOrdinal);
    mName.replace(QLatin1String("%1"), ordinal);
    mShortName.replace(QLatin1String("%1"), ordinal);
    mSymbolName.replace(QLatin1String("%1"), ordinal);

    if (!mInternal || mIsISE)
        library->GetSelectableUnitTypesFromUnitTag(element.attribute(QStringLiteral("UnitType")),
            element.attribute(QStringLiteral("UnitGroup")), mSelectableUnitTypes, mDefaultUnitType);
    if (element.hasAttribute(QStringLiteral("DefaultUnit")))
        mDefaultUnitType = library->GetUnitTypeFromUnitTag(element.attribute(QStringLiteral("DefaultUnit")));

    mHasWarningLimits = element.hasAttribute(QStringLiteral("WarningLimitMin"))
        || element.hasAttribute(QStringLiteral("WarningLimitMax"));
    mWarningLimitMin
        = element.attribute(QStringLiteral("WarningLimitMin"), QStringLiteral("-1e+50")).toDouble();
    mWarningLimitMax
        = element.attribute(QStringLiteral("WarningLimitMax"), QStringLiteral("1e+50")).toDouble();

    if (typeid(*mMacro) == typeid(TalvoMacroSimpleCal))
        static_cast<TalvoMacroSimpleCal*>(mMacro)->StoreStandardPoints();

    mMinimum = element.attribute(QStringLiteral("Minimum")).toDouble();
    mMaximum = element.attribute(QStringLiteral("Maximum")).toDouble();
    mTypicalMinimum = element.hasAttribute(QStringLiteral("TypicalMin"))
        ? element.attribute(QStringLiteral("TypicalMin")).toDouble()
        : mMinimum;
    mTypicalMaximum = element.hasAttribute(QStringLiteral("TypicalMax"))
        ? element.attribute(QStringLiteral("TypicalMax")).toDouble()
        : mMaximum;

    const QString values = element.attribute(QStringLiteral("Values"));
    if (!values.isEmpty()) {
        const QStringList parts = values.split(QLatin1Char(':'));
        for (int index = 0; index < parts.size(); index += 2) {
            mConstantNames.append(texts->GetLocalizedSensorMeasurementName(parts[index]));
            if (index + 1 < parts.size())
                mConstantValues.append(parts[index + 1].toDouble());
        }
    }
    const QString rangeDigits = element.attribute(QStringLiteral("RangeSettingsDigitsCounts"));
    if (!rangeDigits.isEmpty()) {
        const QStringList parts = rangeDigits.split(QLatin1Char('|'));
        if (parts.size() == 2) {
            mRangeMeasurementID = parts[0].toInt();
            for (const QString& digits : parts[1].split(QLatin1Char(':')))
                mRangeDigits.append(digits.toInt());
        }
    }
    mHasCustom = TalvoMeasurementNs::Flag(element, "HasCustom");
    if (mHasCustom && element.hasAttribute(QStringLiteral("CustomNameTag")))
        mCustomName
            = texts->GetLocalizedSensorMeasurementName(element.attribute(QStringLiteral("CustomNameTag")));
    mIsRange = TalvoMeasurementNs::Flag(element, "IsRange");
    static const char* const constTypes[]
        = { "SpeedOfSound", "Declination", "RMSLinear", "RMSResolution", "TDSConst", "Salinity" };
    const QString constType = element.attribute(QStringLiteral("ConstType"));
    mConstantType = 0;
    for (int index = 0; index < 6; ++index)
        if (constType == QLatin1String(constTypes[index]))
            mConstantType = index + 1;
    mCalibrationID = element.attribute(QStringLiteral("CalibrationID")).toInt();
    if (!element.attribute(QStringLiteral("OutputFormatMode")).isEmpty())
        mOutputFormatMode = element.attribute(QStringLiteral("OutputFormatMode")).toInt();
    if (!element.attribute(QStringLiteral("Precision")).isEmpty())
        mPrecision = element.attribute(QStringLiteral("Precision")).toInt();
    mAccuracy = element.attribute(QStringLiteral("Accuracy")).toDouble();
    if (!element.attribute(QStringLiteral("MeasType")).isEmpty())
        mGenericMeasurementType = ZData::GenericMeasurementType::Enum(
            library->GetGenericMeasurementTypeFromTag(element.attribute(QStringLiteral("MeasType"))));
    if (!element.attribute(QStringLiteral("IndMeasType")).isEmpty())
        mIndependentMeasurementType = ZData::GenericMeasurementType::Enum(
            library->GetGenericMeasurementTypeFromTag(element.attribute(QStringLiteral("IndMeasType"))));
    if (element.hasAttribute(QStringLiteral("PreferredColor"))) {
        mHasColorPreference = true;
        bool ok = false;
        const unsigned int argb = element.attribute(QStringLiteral("PreferredColor")).toUInt(&ok, 0);
        mPreferredColor = ok ? ZColor(argb) : ZColor();
    }
    if (element.hasAttribute(QStringLiteral("SupportsTrigger"))) {
        bool ok = false;
        const unsigned int supports = element.attribute(QStringLiteral("SupportsTrigger")).toUInt(&ok, 0);
        mCanSupportHardwareTrigger = ok && supports != 0;
    }
    if (auto* constant = dynamic_cast<TalvoMacroConstant*>(mMacro))
        mDefaultConstantValue = constant->GetValue();
    return true;
}

QString TalvoMeasurement::GetUniqueChannelIDString() const
{
    return mSensor != nullptr ? mSensor->GetUniqueChannelIDString(this) : QString();
}

bool TalvoMeasurement::IsUniqueChannelIDStringATitle() const
{
    return mSensor != nullptr && mSensor->IsUniqueChannelIDStringATitle(this);
}

QString TalvoMeasurement::GetMeasurementTypeName() const
{
    if (int(mGenericMeasurementType) == 1000)
        return mCustomTypeName;
    return ZHWResourceInfo::Instance()->GetLocalizedGenericMeasurementName(int(mGenericMeasurementType));
}

void TalvoMeasurement::SetName(const QString& name)
{
    if (name == mName)
        return;
    mName = name;
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        Drovek::MeasurementEventArgs args(this);
        hub->MeasurementNameChanged.Fire(*hub, args);
    }
}

Drovek::ISensor* TalvoMeasurement::GetSensor() const
{
    return mSensor;
}

bool TalvoMeasurement::GetSelectableUnitTypes(QVector<ZData::UnitType::Enum>& units) const
{
    units = mSelectableUnitTypes;
    return true;
}

ZData::IndependentVariableType::Enum TalvoMeasurement::GetIndependentVariableType() const
{
    return ZData::IndependentVariableType::Enum(int(mIndependentMeasurementType) == 91 ? 6 : 1);
}

bool TalvoMeasurement::HasRegularTimeInterval() const
{
    return mMacro != nullptr && mMacro->HasRegularTimeInterval();
}

void TalvoMeasurement::SetHasRegularTimeInterval(bool regular)
{
    if (mMacro != nullptr)
        mMacro->SetHasRegularTimeInterval(regular);
}

double TalvoMeasurement::GetRegularTimeInterval() const
{
    if (mMacro == nullptr || mSensor == nullptr)
        return 0.0;
    if (mSensor->GetSensorID() == 23008 && mMeasurementID == 0) {
        const Drovek::MeasurementCollection constants = mSensor->Constants();
        if (!constants.isEmpty())
            return constants.first()->GetConstantValue();
    }
    return mMacro->HasRegularTimeInterval() ? mSensor->GetActualSamplePeriod() : 0.0;
}

bool TalvoMeasurement::IsFirstValueOnInterval() const
{
    if (mSensor != nullptr && mSensor->GetStartTimeOffset() != 0.0)
        return false;
    if (mMacro == nullptr)
        return true;
    if (!mMacro->GetInputs().isEmpty())
        return false;
    return mMacro->IsFirstValueOnInterval();
}

double TalvoMeasurement::GetIndependentVariableDefaultAccuracy() const
{
    return mSensor != nullptr ? mSensor->GetActualSamplePeriod() / 100.0 : 0.0;
}

void TalvoMeasurement::SetConstantValue(double value)
{
    auto* constant = dynamic_cast<TalvoMacroConstant*>(mMacro);
    if (constant == nullptr)
        return;
    // Limits apply only when the datasheet gives a range.
    constant->SetValue(mMinimum < mMaximum ? qBound(mMinimum, value, mMaximum) : value);
}

double TalvoMeasurement::GetConstantValue()
{
    auto* constant = dynamic_cast<TalvoMacroConstant*>(mMacro);
    return constant != nullptr ? constant->GetValue() : 0.0;
}

void TalvoMeasurement::RestoreConstantValue()
{
    SetConstantValue(mDefaultConstantValue);
}

bool TalvoMeasurement::GetConstantValues(QStringList& names, QVector<double>& values, bool& hasCustom) const
{
    names = mConstantNames;
    values = mConstantValues;
    hasCustom = mHasCustom;
    return !mConstantValues.isEmpty();
}

bool TalvoMeasurement::IsConstantEditable() const
{
    return dynamic_cast<const TalvoMacroConstant*>(mMacro) != nullptr;
}

bool TalvoMeasurement::SetSmoothing(int movingAverageLength)
{
    return mMacro != nullptr && mMacro->SetSmoothing(movingAverageLength);
}

double TalvoMeasurement::GetOffsetZeroValue() const
{
    return mMacro != nullptr ? mMacro->GetZeroOffset() : 0.0;
}

void TalvoMeasurement::SetOffsetZeroValue(double value)
{
    if (mMacro != nullptr && mMacro->GetCalibration() != nullptr)
        mMacro->SetZeroOffset(value);
}

int TalvoMeasurement::GetKestromMeasType() const
{
    return mMacro != nullptr ? mMacro->GetKestromMeasType() : -1;
}

double TalvoMeasurement::ReadOneValue()
{
    if (mSensor == nullptr)
        return 0.0;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub != nullptr && hub->IsSampling())
        return mMacro != nullptr ? mMacro->GetPoint().y() : 0.0;
    return mSensor->ReadOneValue(this);
}

Drovek::IMeasurement* TalvoMeasurement::GetInputMeasurement() const
{
    if (mMacro == nullptr || mMacro->GetInputs().isEmpty() || mMacro->GetInputs().first() == nullptr)
        return nullptr;
    return mMacro->GetInputs().first()->GetMeasurement();
}

bool TalvoMeasurement::GetSupportsHardwareTrigger(bool* supported)
{
    if (supported != nullptr)
        *supported = false;
    // The interfaces do not offer hardware triggering yet.
    return false;
}

void TalvoMeasurement::OnTrigger()
{
    if (mMacro != nullptr)
        mMacro->DataQueue().OnTrigger();
}

bool TalvoMeasurement::StartSampling()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    mIgnoreNewData = hub != nullptr && hub->IsNewDataSuppressed();
    mHasReceivedData = false;
    return true;
}

void TalvoMeasurement::OnReceiveData(ZPointEx<double>* points, int count)
{
    if (mHasWarningLimits && mSensor != nullptr && count > 0) {
        for (int index = 0; index < count; ++index) {
            const double value = points[index].y();
            if (value > mWarningLimitMax || value < mWarningLimitMin) {
                mSensor->SendLimitWarning();
                break;
            }
        }
    }
    if (mInternal || !mValid || mDisabled || mIgnoreNewData)
        return;
    if (count > 0)
        mHasReceivedData = true;
    if (NewData.HasDelegates()) {
        Drovek::ZNewDataEventArgs args(points, count, this);
        NewData.Fire(*this, args);
    }
}

void TalvoMeasurement::RaiseColorChanged(bool newHasPreference, ZColor newColor)
{
    Drovek::MeasurementPreferredColorChangedEventArgs args(
        this, mHasColorPreference, newHasPreference, mPreferredColor, newColor);
    mHasColorPreference = newHasPreference;
    mPreferredColor = newColor;
    if (PreferredColorChanged.HasDelegates())
        PreferredColorChanged.Fire(*this, args);
}

void TalvoMeasurement::SetHasColorPreference(bool hasPreference)
{
    RaiseColorChanged(hasPreference, mPreferredColor);
}

void TalvoMeasurement::SetPreferredColor(ZColor color)
{
    RaiseColorChanged(mHasColorPreference, color);
}

void TalvoMeasurement::SetPreferredColorPreference(bool hasPreference, ZColor color)
{
    RaiseColorChanged(hasPreference, color);
}
