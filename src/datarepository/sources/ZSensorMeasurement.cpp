#include "datarepository/sources/ZSensorMeasurement.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/text/QStringHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"
#include "interface/api/HardwareCollections.h"
#include "interface/api/ICalibration.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

#include <QDomElement>

namespace ZSensorMeasurementNs {

// The sensor and measurement that together make the user-defined custom
// measurement, and the sensor that is the custom timer.
constexpr int CustomSensorID = 20165;
constexpr int CustomMeasurementID = 5;
constexpr int CustomTimerSensorID = 21000;
constexpr ZData::GenericMeasurementType::Enum CustomGenericType = ZData::GenericMeasurementType::Enum(1000);

using ColorDelegate = ZTwoArgDelegate<ZSensorMeasurement, ZSensorMeasurement, Drovek::IMeasurement&,
    Drovek::MeasurementPreferredColorChangedEventArgs&>;
using DigitsDelegate = ZTwoArgDelegate<ZSensorMeasurement, ZSensorMeasurement, Drovek::IMeasurement&,
    Drovek::MeasurementNumFmtDigitsCountChangedEventArgs&>;

} // namespace ZSensorMeasurementNs

ZSensorMeasurement::ZSensorMeasurement()
    : ZDataMeasurementFace<ZDataMeasurement, ZData::ISensorMeasurement>(ZData::NullDataSourceID)
{
    mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
}

ZSensorMeasurement::ZSensorMeasurement(const ExperimentUID& id)
    : ZDataMeasurementFace<ZDataMeasurement, ZData::ISensorMeasurement>(id)
{
    mDataGroup = ZData::DataParameter::DataGroup::Run;
}

ZSensorMeasurement::ZSensorMeasurement(const ExperimentUID& id, const ExperimentUID& realID)
    : ZDataMeasurementFace<ZDataMeasurement, ZData::ISensorMeasurement>(id)
    , mRealSensorMeasurementID(realID)
{
    mDataGroup = ZData::DataParameter::DataGroup::Run;
}

ZSensorMeasurement::~ZSensorMeasurement()
{
    ClearDataSetList();
    // A source destroyed while bound must not stay subscribed to the hardware.
    DisconnectFromMeasurement();
    RaiseFinalDeletedEvent();
}

// ---------------------------------------------------------------- kind

ZData::DataSourceType::Enum ZSensorMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::SensorMeasurement;
}
int ZSensorMeasurement::GetDataSourceCategory()
{
    return 1;
}
ZData::DataType::Enum ZSensorMeasurement::GetDataType()
{
    return ZData::DataType::Numbers;
}
ZData::BufferStorageType::Enum ZSensorMeasurement::GetBufferStorageType()
{
    return ZData::BufferStorageType::Numeric;
}
bool ZSensorMeasurement::DataSetsTrackRuns()
{
    return true;
}
bool ZSensorMeasurement::IsCalculated()
{
    return false;
}
bool ZSensorMeasurement::IsDiscreteData()
{
    return false;
}
bool ZSensorMeasurement::SupportsDataSets()
{
    return true;
}
bool ZSensorMeasurement::SupportsRuns()
{
    return true;
}
bool ZSensorMeasurement::ExpectsOneValuePerDataSet()
{
    return false;
}
double ZSensorMeasurement::GetResolution()
{
    return GetMeasurementResolution();
}
bool ZSensorMeasurement::CanSetCustomUnit()
{
    return IsUserDefinedCustomMeasurement();
}
bool ZSensorMeasurement::CanChangeGenericType()
{
    return IsUserDefinedCustomMeasurement();
}
bool ZSensorMeasurement::CanChangeBaseUnit()
{
    return IsUserDefinedCustomMeasurement();
}

bool ZSensorMeasurement::IsTimerBased(bool& special)
{
    special = false;
    Drovek::ISensor* sensor = BoundSensor();
    if (!sensor)
        return false;
    special = sensor->GetSensorID() == ZSensorMeasurementNs::CustomTimerSensorID;
    return sensor->IsPhotogateTimerSensor();
}

// ---------------------------------------------------------------- hardware

Drovek::ISensor* ZSensorMeasurement::BoundSensor() const
{
    return mMeasurement ? mMeasurement->GetSensor() : nullptr;
}
Drovek::ISensor* ZSensorMeasurement::GetSensor()
{
    return BoundSensor();
}
Drovek::IMeasurement* ZSensorMeasurement::GetHardwareMeasurement()
{
    return mMeasurement;
}

bool ZSensorMeasurement::CanCollectData()
{
    Drovek::ISensor* sensor = BoundSensor();
    return sensor && sensor->IsSensorConnected() && sensor->IsSensorEnabledAndOn() && mMeasurement->IsValid()
        && mMeasurement->IsEnabled();
}

bool ZSensorMeasurement::IsISEMeasurement()
{
    return mMeasurement && mMeasurement->IsISE();
}

double ZSensorMeasurement::GetMeasurementResolution()
{
    return mMeasurement ? mMeasurement->GetResolution() : ZData::MaxMeasurementResolution;
}

void ZSensorMeasurement::LinkHardwareEvents(bool subscribe)
{
    const ZSensorMeasurementNs::ColorDelegate color(
        this, &ZSensorMeasurement::OnMeasurementPreferredColorChanged);
    const ZSensorMeasurementNs::DigitsDelegate digits(
        this, &ZSensorMeasurement::OnMeasurementNumFmtDigitsCountChanged);
    // Removing first keeps a handler from being added twice.
    mMeasurement->PreferredColorChanged.RemoveDelegate(color);
    mMeasurement->NumFmtDigitsCountChanged.RemoveDelegate(digits);
    if (subscribe) {
        mMeasurement->PreferredColorChanged.AddDelegate(color);
        mMeasurement->NumFmtDigitsCountChanged.AddDelegate(digits);
    }
}

bool ZSensorMeasurement::ConnectToMeasurement(Drovek::IMeasurement* measurement)
{
    if (!measurement || mMeasurement)
        return false;
    ZData::IRepository* repository = ZData::Repository();
    const int unitFormat = repository ? int(repository->GetUnitFormatForDefaultUnits()) : -1;
    mMeasurement = measurement;

    mBaseUnit = measurement->GetUnitType();
    if (mBaseUnit == ZData::UnitType::Enum(0))
        SetShowUnits(false);
    mDefaultUnit = measurement->GetDefaultUnitType();
    if (unitFormat != -1) {
        if (Drovek::ISensor* sensor = measurement->GetSensor()) {
            mDefaultUnit = unitFormat == ZData::UnitFormat::USCustomary
                ? ZUnitManager::GetDefaultUSCustomarySensorMeasurementUnit(
                    sensor->GetSensorID(), measurement->GetMeasurementID(), mDefaultUnit)
                : ZUnitManager::GetDefaultMetricSensorMeasurementUnit(
                    sensor->GetSensorID(), measurement->GetMeasurementID(), mDefaultUnit);
        }
    }
    mGenericType = measurement->GetGenericMeasurementType();

    if (!IsVirtual()) {
        // Names already present (a restored source, or one read from a file) stay.
        if (mLongName.isEmpty()) {
            mLongName = measurement->GetName();
            mMeasurementName = mLongName;
        }
        if (mShortName.isEmpty())
            mShortName = measurement->GetShortName();
        if (mSymbolName.isEmpty())
            mSymbolName = measurement->GetSymbolName();
        mVisible = measurement->IsVisible();
        mChannelIDName = measurement->GetUniqueChannelIDString();
    } else {
        mVisible = true;
        mChannelIDName.clear();
    }
    mMinimumTypicalValue = measurement->GetTypicalMinimum();
    mMaximumTypicalValue = measurement->GetTypicalMaximum();
    mUsePreferredColor = measurement->HasColorPreference();
    mPreferredColor = measurement->GetPreferredColor();
    ResetDefaults();
    LinkHardwareEvents(true);
    mQualifyWithInterfaceIDSansChannel = ShouldQualifyWithInterfaceIDSansChannel();
    return true;
}

void ZSensorMeasurement::DisconnectFromMeasurement()
{
    if (!mMeasurement)
        return;
    LinkHardwareEvents(false);
    mMeasurement = nullptr;
}

void ZSensorMeasurement::CheckConnection()
{
    ZData::ZSensorMeasurementEventArgs args(*this);
    ZEvent<ZData::ISensorMeasurement&, ZData::ZSensorMeasurementEventArgs&>& event
        = IsSensorConnected() ? MeasurementConnected : MeasurementDisconnected;
    if (event.HasDelegates())
        event.Fire(*this, args);
}

bool ZSensorMeasurement::IsSensorConnected()
{
    Drovek::ISensor* sensor = BoundSensor();
    return sensor && sensor->IsSensorConnected();
}

bool ZSensorMeasurement::ShouldQualifyWithInterfaceIDSansChannel()
{
    Drovek::ISensor* sensor = BoundSensor();
    Drovek::IInterface* hardwareInterface = sensor ? sensor->GetInterface() : nullptr;
    if (!hardwareInterface)
        return false;
    const ZData::InterfaceType::Enum type = hardwareInterface->GetInterfaceType();
    if (!ZData::InterfaceType::IsWirelessSensorInterface(type))
        return false;
    if (type != ZData::InterfaceType::WirelessDravin)
        return true;
    for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
        if (channel && channel->GetSensor() == sensor)
            return channel->GetChannelID() > 1;
    return false;
}

bool ZSensorMeasurement::ShouldUsePortNotation()
{
    Drovek::ISensor* sensor = BoundSensor();
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (!sensor || !hub)
        return false;
    const Drovek::InterfaceChannelCollection channels = hub->FindSensorChannel(sensor);
    if (channels.isEmpty() || !channels.first())
        return false;
    Drovek::IInterface* hardwareInterface = channels.first()->GetInterface();
    return hardwareInterface && hardwareInterface->GetInterfaceType() == ZData::InterfaceType::WirelessDravin
        && channels.first()->GetChannelID() < 2;
}

bool ZSensorMeasurement::IsUserDefinedCustomMeasurement()
{
    Drovek::ISensor* sensor = BoundSensor();
    return sensor && sensor->GetSensorID() == ZSensorMeasurementNs::CustomSensorID
        && mMeasurement->GetMeasurementID() == ZSensorMeasurementNs::CustomMeasurementID;
}

// ---------------------------------------------------------------- names

QString ZSensorMeasurement::QualifyWithHardware(const QString& name, bool symbolWhenOnlyChannel)
{
    const bool port = ShouldUsePortNotation();
    Drovek::ISensor* sensor = BoundSensor();
    Drovek::IInterface* hardwareInterface = sensor ? sensor->GetInterface() : nullptr;
    if (hardwareInterface && hardwareInterface->HasQualifiedName()) {
        const QString interfaceName = hardwareInterface->GetQualifiedName();
        if (mChannelIDName.isEmpty() || mQualifyWithInterfaceIDSansChannel)
            return QStringHelper::BuildDataName(name, interfaceName, true, port);
        const QString withChannel = QStringHelper::BuildDataName(name, mChannelIDName, false, port);
        Drovek::IDrovek* hub = Drovek::Hardware();
        if (port && hub && !hub->CheckForDuplicateSensorInOtherInterface(sensor->GetSensorID()))
            return withChannel;
        return QStringHelper::BuildDataName(withChannel, interfaceName, true, port);
    }
    return QStringHelper::BuildDataName(name, mChannelIDName, symbolWhenOnlyChannel, port);
}

QString ZSensorMeasurement::GetQualifiedLongName()
{
    if (!mShowChannelIDName)
        return mLongName;
    return QualifyWithHardware(mLongName, mMeasurement && mMeasurement->IsUniqueChannelIDStringATitle());
}

QString ZSensorMeasurement::GetQualifiedShortName()
{
    if (!mShowChannelIDName)
        return mShortName;
    return QStringHelper::BuildDataName(mShortName, mChannelIDName, false, false);
}

QString ZSensorMeasurement::GetQualifiedSymbolName()
{
    if (!mShowSymbolQualifierName)
        return mSymbolName;
    return QStringHelper::BuildDataName(mSymbolName, mChannelIDName, true, false);
}

QString ZSensorMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    const bool symbol = convention == ZData::NamingConventionID::SymbolName;
    QString name = GetDataSourceName(convention);
    if (mask & 1)
        name = QualifyWithHardware(name, symbol);
    if (mask & ZData::NamingQualifierMask::Symbol)
        name = QStringHelper::BuildDataNameWithSymbol(name, mSymbolName, symbol);
    return name;
}

void ZSensorMeasurement::SetDataSourceNameQualifier(const QString& qualifier)
{
    if (qualifier == mChannelIDName)
        return;
    mChannelIDName = qualifier;
    RaiseQualifierNameChangedEvent();
}

QString ZSensorMeasurement::GetDataSourceNameQualifier()
{
    return mChannelIDName;
}

void ZSensorMeasurement::SetShowDataSourceNameQualifier(bool show)
{
    mShowChannelIDName = show;
    RaiseQualifierNameChangedEvent();
}

bool ZSensorMeasurement::GetShowDataSourceNameQualifier()
{
    return mShowChannelIDName;
}

void ZSensorMeasurement::SetShowSymbolQualifierName(bool show)
{
    if (show == mShowSymbolQualifierName)
        return;
    const QString before = GetQualifiedSymbolName();
    mShowSymbolQualifierName = show;
    ZData::ZNameChangedEventArgs args(
        before, GetQualifiedSymbolName(), ZData::ZNameChangedEventArgs::SymbolName);
    RaiseNameChangedEvent(args);
}

bool ZSensorMeasurement::GetShowSymbolQualifierName()
{
    return mShowSymbolQualifierName;
}

bool ZSensorMeasurement::MatchesLongName(const QString& name)
{
    return (mShowChannelIDName && name == GetQualifiedLongName()) || name == mLongName;
}

bool ZSensorMeasurement::MatchesShortName(const QString& name)
{
    return (mShowChannelIDName && name == GetQualifiedShortName()) || name == mShortName;
}

bool ZSensorMeasurement::MatchesSymbolName(const QString& name)
{
    return (mShowChannelIDName && name == GetQualifiedSymbolName()) || name == mSymbolName;
}

// ---------------------------------------------------------------- units and types

void ZSensorMeasurement::SetCustomGenericMeasurementTypeString(const QString& text)
{
    if (!IsUserDefinedCustomMeasurement())
        return;
    ZDataSource::SetCustomGenericMeasurementTypeString(text);
    if (Drovek::ICalibration* calibration = mMeasurement->GetCalibration())
        calibration->SetGenericMeasurementType(ZSensorMeasurementNs::CustomGenericType, text);
}

void ZSensorMeasurement::SetCustomUnit(const QString& text, bool notify)
{
    if (!IsUserDefinedCustomMeasurement())
        return;
    ZDataSource::SetCustomUnit(text, notify);
    if (Drovek::ICalibration* calibration = mMeasurement->GetCalibration())
        calibration->SetCustomCalibrationUnit(text);
}

void ZSensorMeasurement::SetGenericTypeAndBaseUnit(
    ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit, bool alsoDefault, bool flag)
{
    if (!IsUserDefinedCustomMeasurement())
        return;
    if (Drovek::ICalibration* calibration = mMeasurement->GetCalibration()) {
        calibration->SetGenericMeasurementType(type, QString());
        calibration->SetCalibrationUnitType(unit);
    }
    ZDataSource::SetGenericTypeAndBaseUnit(type, unit, alsoDefault, flag);
}

void ZSensorMeasurement::SetGenericTypeAndCustomUnit(
    ZData::GenericMeasurementType::Enum type, const QString& text, bool flag)
{
    if (!IsUserDefinedCustomMeasurement())
        return;
    ZDataSource::SetGenericTypeAndCustomUnit(type, text, flag);
    if (Drovek::ICalibration* calibration = mMeasurement->GetCalibration()) {
        calibration->SetGenericMeasurementType(type, QString());
        calibration->SetCustomCalibrationUnit(text);
    }
}

void ZSensorMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    if (formatter.GetNumericOutputFormatMode() != mNumberFormatter.GetNumericOutputFormatMode())
        mUserChangedOutputFormatMode = true;
    else if (formatter.GetDisplayDigitsCount() != mNumberFormatter.GetDisplayDigitsCount())
        mUserChangedDigitsCount = true;
    ZDataMeasurement::SetNumberFormatter(formatter);
}

void ZSensorMeasurement::ResetDefaults()
{
    if (!mMeasurement) {
        ZDataSource::ResetDefaults();
        return;
    }
    mDefaultAccuracy = mMeasurement->GetAccuracy();
    mMinimumTypicalValue = mMeasurement->GetTypicalMinimum();
    mMaximumTypicalValue = mMeasurement->GetTypicalMaximum();
    const int mode = mMeasurement->GetOutputFormatMode();
    mNumberFormatter.SetNumericOutputFormatMode(
        mode >= 4 || mode < 0 ? FixedDecimalsOutput : NumericOutputFormatMode(mode));
    mNumberFormatter.SetDisplayDigitsCount(int(mMeasurement->GetPrecision()));
    mGenericMinimumUncertainty = 0;
    mGenericMaximumUncertainty = 0;
    mSpecificMinimumUncertainty = 0;
    mSpecificMaximumUncertainty = 0;
    mPercentMinimumUncertainty = 0;
    mPercentMaximumUncertainty = 0;
    mErrorUncertaintyType = ZData::ErrorUncertaintyType::Enum(0);
    mMinimumErrorToken = ZDataToken::EMPTY_TOKEN;
    mMaximumErrorToken = ZDataToken::EMPTY_TOKEN;
}

// ---------------------------------------------------------------- time base and ranges

ZData::IndependentVariableType::Enum ZSensorMeasurement::GetIndependentVariableType()
{
    return mMeasurement ? mMeasurement->GetIndependentVariableType()
                        : ZData::IndependentVariableType::Enum(0);
}

ZData::IndependentVariableType::Enum ZSensorMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return GetIndependentVariableType();
}

ZData::IndependentVariableType::Enum ZSensorMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID& setID, ExperimentUID&)
{
    ZDataSet* set = GetDataSet(setID);
    if (!set)
        return ZData::IndependentVariableType::Enum(0);
    if (set->GetRecordingMode() == ZData::RecordingMode::Manual)
        return ZData::IndependentVariableType::Enum(2);
    return set->GetIndependentVariableType();
}

bool ZSensorMeasurement::IsStartValueOnInterval(const ExperimentUID&)
{
    return mMeasurement && mMeasurement->IsFirstValueOnInterval();
}

bool ZSensorMeasurement::HasRegularInterval()
{
    if (!mMeasurement || mRecordingMode == ZData::RecordingMode::Manual)
        return false;
    return mMeasurement->HasRegularTimeInterval();
}

double ZSensorMeasurement::GetRegularInterval()
{
    if (!mMeasurement || mRecordingMode == ZData::RecordingMode::Manual)
        return 0.0;
    return mMeasurement->GetRegularTimeInterval();
}

double ZSensorMeasurement::GetIndependentVariableDefaultAccuracy()
{
    return mMeasurement ? mMeasurement->GetIndependentVariableDefaultAccuracy() : mDefaultAccuracy;
}

bool ZSensorMeasurement::GetSensorTimingFlag()
{
    Drovek::ISensor* sensor = BoundSensor();
    return sensor && !sensor->IsPhotogateTimerSensor();
}

ZData::DataError::Enum ZSensorMeasurement::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    if (!mMeasurement)
        return ZData::DataError::NoDataConnection;
    minimum = ZDataValue(mMeasurement->GetMinimum());
    maximum = ZDataValue(mMeasurement->GetMaximum());
    return ZData::DataError::Enum(0);
}

// ---------------------------------------------------------------- collecting

ZData::DataError::Enum ZSensorMeasurement::KeepCurrentDataValue(unsigned int index, ZDataValue& value)
{
    if (mRecordingMode != ZData::RecordingMode::Manual)
        return ZData::DataError::InvalidOperation;
    if (!mCurrentDataSet)
        return ZData::DataError::UnitializedStorage;
    return mCurrentDataSet->KeepCurrentPreviewValue(index, value);
}

// ---------------------------------------------------------------- persistence

void ZSensorMeasurement::Save(QDomElement& element)
{
    ZDataMeasurement::Save(element);
    element.setAttribute(QStringLiteral("ChannelIDName"), mChannelIDName);
    DomUtils::WriteBool(element, QStringLiteral("ShowChannelIDName"), mShowChannelIDName);
    DomUtils::WriteBool(element, QStringLiteral("UserChangedOutputFormatMode"), mUserChangedOutputFormatMode);
    DomUtils::WriteBool(element, QStringLiteral("UserChangedDigitsCount"), mUserChangedDigitsCount);
    // Only a bound measurement has hardware names to differ from.
    if (mMeasurement) {
        if (mLongName != mMeasurement->GetName())
            DomUtils::WriteBool(element, QStringLiteral("LongNameDiffers"), true);
        if (mShortName != mMeasurement->GetShortName())
            DomUtils::WriteBool(element, QStringLiteral("ShortNameDiffers"), true);
        if (mSymbolName != mMeasurement->GetSymbolName())
            DomUtils::WriteBool(element, QStringLiteral("SymbolNameDiffers"), true);
    }
    if (IsVirtual())
        element.setAttribute(QStringLiteral("RealSensorMeasurementID"), mRealSensorMeasurementID.toString());
}

void ZSensorMeasurement::Open(QDomElement& element)
{
    const ZData::GenericMeasurementType::Enum genericType = mGenericType;
    const ZData::UnitType::Enum baseUnit = mBaseUnit;
    ZDataMeasurement::Open(element);

    Drovek::ISensor* sensor = BoundSensor();
    Drovek::IInterface* hardwareInterface = sensor ? sensor->GetInterface() : nullptr;
    if (!hardwareInterface || !hardwareInterface->HasVirtualDeviceName())
        SetDataSourceNameQualifier(element.attribute(QStringLiteral("ChannelIDName")));
    DomUtils::ReadBool(element, QStringLiteral("ShowChannelIDName"), mShowChannelIDName);
    if (!DomUtils::ReadBool(
            element, QStringLiteral("UserChangedOutputFormatMode"), mUserChangedOutputFormatMode)
        && mMeasurement && mMeasurement->GetOutputFormatMode() != FixedDecimalsOutput)
        mUserChangedOutputFormatMode = true;
    if (!DomUtils::ReadBool(element, QStringLiteral("UserChangedDigitsCount"), mUserChangedDigitsCount)
        && mMeasurement && int(mMeasurement->GetPrecision()) != mNumberFormatter.GetDisplayDigitsCount())
        mUserChangedDigitsCount = true;
    const QString realID = element.attribute(QStringLiteral("RealSensorMeasurementID"));
    if (!realID.isEmpty())
        mRealSensorMeasurementID = ExperimentUID(QUuid(realID));

    if (!IsUserDefinedCustomMeasurement()) {
        if (!IsVirtual())
            mGenericType = genericType;
        return;
    }
    if (mBaseUnit != baseUnit) {
        ZData::ZUnitChangedEventArgs args(baseUnit, mBaseUnit, false);
        RaiseBaseUnitChangedEvent(args);
    }
    if (Drovek::ICalibration* calibration = mMeasurement->GetCalibration()) {
        calibration->SetGenericMeasurementType(mGenericType, mCustomGenericTypeText);
        if (mBaseUnit == ZData::UnitType::Enum(0x8000) && mCustomUnitText && !mCustomUnitText->isEmpty())
            calibration->SetCustomCalibrationUnit(*mCustomUnitText);
        else
            calibration->SetCalibrationUnitType(mBaseUnit);
    }
}

// ---------------------------------------------------------------- hardware events

void ZSensorMeasurement::OnMeasurementPreferredColorChanged(
    Drovek::IMeasurement&, Drovek::MeasurementPreferredColorChangedEventArgs& args)
{
    if (args.mMeasurement != mMeasurement || !mMeasurement || mUsePreferredColor)
        return;
    SetUsePreferredColor(args.mNewHasPreference);
    SetPreferredColor(args.mNewColor);
}

void ZSensorMeasurement::OnMeasurementNumFmtDigitsCountChanged(
    Drovek::IMeasurement&, Drovek::MeasurementNumFmtDigitsCountChangedEventArgs& args)
{
    if (mUserChangedOutputFormatMode || mUserChangedDigitsCount)
        return;
    mNumberFormatter.SetDisplayDigitsCount(args.mDigitsCount);
}

void ZSensorMeasurement::_NotifyDataReadFilterChanged(const ExperimentUID& setID)
{
    ZDataSet* set = mDataSets.value(setID, nullptr);
    if (IsReferenceDataSet(set))
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(this, set);
}
