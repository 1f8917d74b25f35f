#include "datarepository/sources/ZDataSource.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"
#include "hwresource/api/IHWResourceInfo.h"

namespace ZDataSourceNs {

using DeletedDelegate
    = ZTwoArgDelegate<ZDataSource, ZDataSource, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;
using UndeletedDelegate
    = ZTwoArgDelegate<ZDataSource, ZDataSource, ZData::IDataSource&, ZData::ZDataSourceUndeletedEventArgs&>;

// NaN never equals anything, so a NaN value always counts as a change.
bool ValueChanged(double previous, double current)
{
    return !(previous == current);
}

} // namespace ZDataSourceNs

ZDataSource::ZDataSource()
    : mIdentifier(ZData::NullDataSourceID)
    , mReplacedByID(ZData::NullDataSourceID)
    , mReplacesID(ZData::NullDataSourceID)
{
    mNumberFormatter.SetDefaultPrecision();
    // In the base constructor this is the base version.
    ZDataSource::ResetDefaults();
}

ZDataSource::~ZDataSource()
{
    // Remaining subscriptions on related sources go with the handler host.
    mRelationships.clear();
    mSuspendedRelationships.clear();
}

void ZDataSource::RaiseFinalDeletedEvent()
{
    ZData::IDataSource* face = GetIDataSource();
    if (face && face->DataSourceDeletedEvent.HasDelegates()) {
        ZData::ZDataSourceDeletedEventArgs args(face, false);
        RaiseSourceDeletedEvent(args);
    }
}

ZDataToken ZDataSource::GetDataToken()
{
    return ZDataToken(mIdentifier, ZData::NullSetID, GetDataSourceType(), GetDefaultUnit());
}

ExperimentUID ZDataSource::GetDataSourceEUID()
{
    return mIdentifier;
}
ZData::GenericMeasurementType::Enum ZDataSource::GetGenericMeasurementType()
{
    return mGenericType;
}
bool ZDataSource::IsUserCreated()
{
    return false;
}

ZData::DataParameter::DataGroup::Enum ZDataSource::GetDefaultDataGroup()
{
    return ZData::DataParameter::DataGroup::NoGroup;
}

bool ZDataSource::GetVisible()
{
    return mVisible;
}

void ZDataSource::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    ZData::ZVisibilityChangedEventArgs args(mVisible, visible);
    mVisible = visible;
    RaiseVisibilityChangedEvent(args);
}

void ZDataSource::SetInternal(bool internal)
{
    mInternal = internal;
    mVisible = !internal;
}

QString ZDataSource::GetCustomGenericMeasurementTypeString()
{
    return mCustomGenericTypeText;
}

void ZDataSource::SetCustomGenericMeasurementTypeString(const QString& text)
{
    mCustomGenericTypeText = text;
    // Displays refresh the type name on a unit event.
    if (mGenericType == ZData::GenericMeasurementType::Custom) {
        ZData::ZUnitChangedEventArgs args(mDefaultUnit, mDefaultUnit, false);
        RaiseDefaultUnitChangedEvent(args);
    }
}

QString ZDataSource::GetDataSourceName(ZData::NamingConventionID::Enum convention)
{
    switch (convention) {
    case ZData::NamingConventionID::ShortName:
        return GetShortName();
    case ZData::NamingConventionID::LongName:
        return GetLongName();
    case ZData::NamingConventionID::SymbolName:
        return GetSymbolName();
    case ZData::NamingConventionID::MeasurementName:
        return GetMeasurementName();
    default:
        return GetGenericName();
    }
}

QString ZDataSource::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    QString name = GetDataSourceName(convention);
    if (mask & ZData::NamingQualifierMask::Symbol)
        name = QStringHelper::BuildDataNameWithSymbol(
            name, GetSymbolName(), convention == ZData::NamingConventionID::SymbolName);
    return name;
}

QString ZDataSource::GetGenericName()
{
    if (mGenericType == ZData::GenericMeasurementType::Custom)
        return mCustomGenericTypeText;
    return IHWResourceInfo::LocalizedGenericMeasurementNameOrEmpty(mGenericType);
}

QString ZDataSource::GetMeasurementName()
{
    return mMeasurementName;
}
void ZDataSource::SetMeasurementName(const QString& name)
{
    mMeasurementName = name;
}
QString ZDataSource::GetLongName()
{
    return mLongName;
}
QString ZDataSource::GetQualifiedLongName()
{
    return mLongName;
}

void ZDataSource::SetLongName(const QString& name)
{
    if (name == mLongName)
        return;
    ZData::ZNameChangedEventArgs args(mLongName, name, ZData::ZNameChangedEventArgs::LongName);
    mLongName = name;
    if (ZData::IRepository* repository = ZData::Repository())
        repository->DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
            this, args.mPrevious, name);
    RaiseNameChangedEvent(args);
}

QString ZDataSource::GetShortName()
{
    return mShortName;
}
QString ZDataSource::GetQualifiedShortName()
{
    return mShortName;
}

void ZDataSource::SetShortName(const QString& name)
{
    if (name == mShortName)
        return;
    ZData::ZNameChangedEventArgs args(mShortName, name, ZData::ZNameChangedEventArgs::ShortName);
    mShortName = name;
    RaiseNameChangedEvent(args);
}

QString ZDataSource::GetSymbolName()
{
    return mSymbolName;
}

void ZDataSource::SetSymbolName(const QString& name)
{
    if (name == mSymbolName)
        return;
    ZData::ZNameChangedEventArgs args(mSymbolName, name, ZData::ZNameChangedEventArgs::SymbolName);
    mSymbolName = name;
    RaiseNameChangedEvent(args);
    if (ZData::IRepository* repository = ZData::Repository())
        repository->DetermineWhichMeasurementsNeedToShowSymbolChannelID();
}

QString ZDataSource::GetQualifiedSymbolName()
{
    return mSymbolName;
}

void ZDataSource::SetShowMeasurementSymbol(bool show)
{
    if (show == mShowMeasurementSymbol)
        return;
    mShowMeasurementSymbol = show;
    ZData::ZShowMeasurementSymbolArgs args(show);
    RaiseShowMeasurementChangedEvent(args);
}

bool ZDataSource::GetShowMeasurementSymbol()
{
    return mShowMeasurementSymbol;
}
void ZDataSource::SetDataSourceNameQualifier(const QString&) { }
QString ZDataSource::GetDataSourceNameQualifier()
{
    return QString();
}
void ZDataSource::SetShowDataSourceNameQualifier(bool) { }
bool ZDataSource::GetShowDataSourceNameQualifier()
{
    return false;
}
void ZDataSource::SetShowSymbolQualifierName(bool) { }
bool ZDataSource::GetShowSymbolQualifierName()
{
    return false;
}
ZData::NamingConventionID::Enum ZDataSource::GetNamingConvention()
{
    return mNamingConvention;
}

void ZDataSource::SetNamingConvention(ZData::NamingConventionID::Enum convention)
{
    if (convention == mNamingConvention)
        return;
    ZData::ZNamingConventionEventArgs args(convention, mNamingConvention);
    mNamingConvention = convention;
    RaiseNamingConventionChangedEvent(args);
}

void ZDataSource::SetShowUnits(bool show)
{
    if (show == mShowUnits)
        return;
    mShowUnits = show;
    ZData::ZMeasurementShowUnitsArgs args(show);
    RaiseShowUnitsChangedEvent(args);
}

bool ZDataSource::GetShowUnits()
{
    return mShowUnits;
}
double ZDataSource::GetDefaultAccuracy()
{
    return mDefaultAccuracy;
}

void ZDataSource::SetDefaultAccuracy(double accuracy)
{
    const bool changed = ZDataSourceNs::ValueChanged(mDefaultAccuracy, accuracy);
    mDefaultAccuracy = accuracy;
    if (changed)
        DefaultErrorValuesChanged();
}

double ZDataSource::GetMinimumTypicalValue()
{
    return mMinimumTypicalValue;
}
void ZDataSource::SetMinimumTypicalValue(double value)
{
    mMinimumTypicalValue = value;
}
double ZDataSource::GetMaximumTypicalValue()
{
    return mMaximumTypicalValue;
}
void ZDataSource::SetMaximumTypicalValue(double value)
{
    mMaximumTypicalValue = value;
}

void ZDataSource::ResetDefaults()
{
    // The generic bounds stay as they are.
    mMinimumTypicalValue = 0;
    mMaximumTypicalValue = 10;
    mDefaultAccuracy = 1e-6;
    mNumberFormatter.SetDefaultPrecision();
    mSpecificMinimumUncertainty = 0;
    mSpecificMaximumUncertainty = 0;
    mPercentMinimumUncertainty = 0;
    mPercentMaximumUncertainty = 0;
    mMinimumErrorToken = ZDataToken();
    mMaximumErrorToken = ZDataToken();
    mErrorUncertaintyType = ZData::ErrorUncertaintyType::Default;
}

ZData::ErrorUncertaintyType::Enum ZDataSource::GetErrorUncertaintyType()
{
    return mErrorUncertaintyType;
}

void ZDataSource::SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type)
{
    const bool changed = type != mErrorUncertaintyType;
    mErrorUncertaintyType = type;
    if (changed)
        DefaultErrorValuesChanged();
}

double ZDataSource::GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type)
{
    switch (type) {
    case ZData::ErrorUncertaintyType::Default:
        return mDefaultAccuracy;
    case ZData::ErrorUncertaintyType::Percent:
        return mPercentMinimumUncertainty;
    case ZData::ErrorUncertaintyType::Specific:
        return mSpecificMinimumUncertainty;
    default:
        return mGenericMinimumUncertainty;
    }
}

void ZDataSource::SetMinimumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type)
{
    double previous = 0;
    if (type == ZData::ErrorUncertaintyType::Specific) {
        previous = mSpecificMinimumUncertainty;
        mSpecificMinimumUncertainty = value;
    } else if (type == ZData::ErrorUncertaintyType::Percent) {
        previous = mPercentMinimumUncertainty;
        mPercentMinimumUncertainty = value;
    }
    mGenericMinimumUncertainty = value;
    if (ZDataSourceNs::ValueChanged(previous, value))
        DefaultErrorValuesChanged();
}

double ZDataSource::GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type)
{
    switch (type) {
    case ZData::ErrorUncertaintyType::Specific:
        return mSpecificMaximumUncertainty;
    case ZData::ErrorUncertaintyType::Percent:
        return mPercentMaximumUncertainty;
    default:
        return mGenericMaximumUncertainty;
    }
}

void ZDataSource::SetMaximumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type)
{
    double previous = 0;
    if (type == ZData::ErrorUncertaintyType::Specific) {
        previous = mSpecificMaximumUncertainty;
        mSpecificMaximumUncertainty = value;
    } else if (type == ZData::ErrorUncertaintyType::Percent) {
        previous = mPercentMaximumUncertainty;
        mPercentMaximumUncertainty = value;
    }
    mGenericMaximumUncertainty = value;
    if (ZDataSourceNs::ValueChanged(previous, value))
        DefaultErrorValuesChanged();
}

ZDataToken ZDataSource::GetMinimumErrorUncertaintyDataToken()
{
    return mMinimumErrorToken;
}

void ZDataSource::SetMininumErrorUncertaintyDataToken(const ZDataToken& token)
{
    const bool changed = !(token == mMinimumErrorToken);
    mMinimumErrorToken = token;
    if (changed)
        DefaultErrorValuesChanged();
}

ZDataToken ZDataSource::GetMaximumErrorUncertaintyDataToken()
{
    return mMaximumErrorToken;
}

void ZDataSource::SetMaximumErrorUncertaintyDataToken(const ZDataToken& token)
{
    const bool changed = !(token == mMaximumErrorToken);
    mMaximumErrorToken = token;
    if (changed)
        DefaultErrorValuesChanged();
}

void ZDataSource::DefaultErrorValuesChanged()
{
    // Constants keep their error settings to themselves.
    if (GetDataSourceType() == ZData::DataSourceType::ExperimentalConstant)
        return;
    ZData::ZErrorChangedEventArgs args;
    RaiseDefaultErrorChangedEvent(args);
}

void ZDataSource::CopyErrorProperties(ZDataSource* target)
{
    if (!target || target == this)
        return;
    const bool differed = ZDataSourceNs::ValueChanged(target->mDefaultAccuracy, mDefaultAccuracy)
        || ZDataSourceNs::ValueChanged(target->mGenericMinimumUncertainty, mGenericMinimumUncertainty)
        || ZDataSourceNs::ValueChanged(target->mGenericMaximumUncertainty, mGenericMaximumUncertainty)
        || ZDataSourceNs::ValueChanged(target->mSpecificMinimumUncertainty, mSpecificMinimumUncertainty)
        || ZDataSourceNs::ValueChanged(target->mSpecificMaximumUncertainty, mSpecificMaximumUncertainty)
        || ZDataSourceNs::ValueChanged(target->mPercentMinimumUncertainty, mPercentMinimumUncertainty)
        || ZDataSourceNs::ValueChanged(target->mPercentMaximumUncertainty, mPercentMaximumUncertainty)
        || target->mErrorUncertaintyType != mErrorUncertaintyType
        || ZDataSourceNs::ValueChanged(target->mMinimumTypicalValue, mMinimumTypicalValue)
        || ZDataSourceNs::ValueChanged(target->mMaximumTypicalValue, mMaximumTypicalValue)
        || !(target->mMinimumErrorToken == mMinimumErrorToken)
        || !(target->mMaximumErrorToken == mMaximumErrorToken);
    target->mDefaultAccuracy = mDefaultAccuracy;
    target->mGenericMinimumUncertainty = mGenericMinimumUncertainty;
    target->mGenericMaximumUncertainty = mGenericMaximumUncertainty;
    target->mSpecificMinimumUncertainty = mSpecificMinimumUncertainty;
    target->mSpecificMaximumUncertainty = mSpecificMaximumUncertainty;
    target->mPercentMinimumUncertainty = mPercentMinimumUncertainty;
    target->mPercentMaximumUncertainty = mPercentMaximumUncertainty;
    target->mErrorUncertaintyType = mErrorUncertaintyType;
    target->mMinimumTypicalValue = mMinimumTypicalValue;
    target->mMaximumTypicalValue = mMaximumTypicalValue;
    target->mMinimumErrorToken = mMinimumErrorToken;
    target->mMaximumErrorToken = mMaximumErrorToken;
    if (differed) {
        ZData::ZErrorChangedEventArgs args;
        target->RaiseDefaultErrorChangedEvent(args);
    }
}

QString ZDataSource::GetDefaultUnitString()
{
    if (mCustomUnitText)
        return *mCustomUnitText;
    return IHWResourceInfo::LocalizedUnitNameOrEmpty(mDefaultUnit);
}

ZData::UnitType::Enum ZDataSource::GetBaseUnit()
{
    return mBaseUnit;
}
ZData::UnitType::Enum ZDataSource::GetDefaultUnit()
{
    return mDefaultUnit;
}

void ZDataSource::SetDefaultUnit(ZData::UnitType::Enum unit)
{
    if (unit == mDefaultUnit)
        return;
    ZData::ZUnitChangedEventArgs args(mDefaultUnit, unit, false);
    if (mDefaultUnit == ZData::UnitType::CustomUnit)
        mCustomUnitText.reset();
    if (mBaseUnit == ZData::UnitType::CustomUnit) {
        mBaseUnit = unit;
        RaiseBaseUnitChangedEvent(args);
    }
    mDefaultUnit = unit;
    RaiseDefaultUnitChangedEvent(args);
}

void ZDataSource::SetCustomUnit(const QString& text, bool flag)
{
    if (CanSetCustomUnit())
        _SetCustomUnit(text, true, flag);
}

void ZDataSource::_SetCustomUnit(const QString& text, bool notify, bool flag)
{
    if (mCustomUnitText && *mCustomUnitText == text)
        return;
    if (!mCustomUnitText)
        mCustomUnitText = std::make_unique<QString>();
    *mCustomUnitText = text;
    if (notify) {
        ZData::ZUnitChangedEventArgs args(mBaseUnit, mDefaultUnit, flag);
        RaiseBaseUnitChangedEvent(args);
        RaiseDefaultUnitChangedEvent(args);
    }
}

bool ZDataSource::GetListOfValidUnits(QList<ZData::UnitInfo>& list)
{
    list.clear();
    if (mDefaultUnit == ZData::UnitType::CustomUnit && mCustomUnitText) {
        list.append(ZData::UnitInfo { ZData::UnitType::CustomUnit, *mCustomUnitText });
        return true;
    }
    return ZUnitManager::GetUnitInfoListForMeasurement(mDefaultUnit, list);
}

void ZDataSource::SetGenericTypeAndBaseUnit(
    ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit, bool alsoDefault, bool flag)
{
    if (CanChangeGenericType() && CanChangeBaseUnit())
        _SetGenericTypeAndBaseUnit(type, unit, alsoDefault, true, flag);
}

void ZDataSource::_SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum type,
    ZData::UnitType::Enum unit, bool alsoDefault, bool notify, bool flag)
{
    mCustomUnitText.reset();
    ZData::IDataSource* face = GetIDataSource();
    const ZData::GenericMeasurementType::Enum previousType = mGenericType;
    const ZData::UnitType::Enum previousBase = mBaseUnit;
    mGenericType = type;
    if (unit != mBaseUnit) {
        mBaseUnit = unit;
        const ZData::UnitType::Enum previousDefault = mDefaultUnit;
        const bool defaultChanged = alsoDefault && unit != mDefaultUnit;
        if (defaultChanged)
            mDefaultUnit = unit;
        if (notify) {
            ZData::ZUnitChangedEventArgs baseArgs(previousBase, unit, flag);
            RaiseBaseUnitChangedEvent(baseArgs);
            if (defaultChanged) {
                ZData::ZUnitChangedEventArgs defaultArgs(previousDefault, unit, flag);
                RaiseDefaultUnitChangedEvent(defaultArgs);
            }
        }
    }
    // Fired even when only the generic type changed.
    ZData::IRepository* repository = ZData::Repository();
    if (repository && repository->DataSourceGenericTypeUnitChanged.HasDelegates()) {
        ZData::ZDataSourceGenericTypeUnitChangedArgs args(face, previousType, previousBase);
        repository->DataSourceGenericTypeUnitChanged.Fire(*repository, args);
    }
}

void ZDataSource::SetGenericTypeAndCustomUnit(
    ZData::GenericMeasurementType::Enum type, const QString& text, bool flag)
{
    if (CanChangeGenericType() && CanSetCustomUnit())
        _SetGenericTypeAndCustomUnit(type, text, true, flag);
}

void ZDataSource::_SetGenericTypeAndCustomUnit(
    ZData::GenericMeasurementType::Enum type, const QString& text, bool notify, bool flag)
{
    mGenericType = type;
    _SetCustomUnit(text, notify, flag);
}

void ZDataSource::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    if (formatter == mNumberFormatter)
        return;
    ZData::ZNumberFormatterChangedEventArgs args(mNumberFormatter, formatter);
    mNumberFormatter = formatter;
    RaiseDefaultNumberFormatterEvent(args);
}

ZNumberFormatter ZDataSource::GetNumberFormatter()
{
    return mNumberFormatter;
}
int ZDataSource::AddMeasurementReference()
{
    return ++mMeasurementReferenceCount;
}

int ZDataSource::RemoveMeasurementReference()
{
    if (mMeasurementReferenceCount > 0)
        --mMeasurementReferenceCount;
    return mMeasurementReferenceCount;
}

int ZDataSource::GetMeasurementReferenceCount()
{
    return mMeasurementReferenceCount;
}
bool ZDataSource::DataSetCreationFollowsRuns()
{
    return DataSetsTrackRuns();
}
bool ZDataSource::DataSetDeletionFollowsRuns()
{
    return DataSetsTrackRuns();
}
bool ZDataSource::NewDataSetCopiesPriorDataSet()
{
    return DataSetsTrackRuns();
}
bool ZDataSource::HasStopTime()
{
    return mHasStopTime;
}
bool ZDataSource::HasReceivedStopTime()
{
    return mHasReceivedStopTime;
}
bool ZDataSource::MatchesLongName(const QString& name)
{
    return name == mLongName;
}
bool ZDataSource::MatchesShortName(const QString& name)
{
    return name == mShortName;
}
bool ZDataSource::MatchesSymbolName(const QString& name)
{
    return name == mSymbolName;
}
void ZDataSource::SetTearDownBegun()
{
    mTearDownBegun = true;
}
bool ZDataSource::GetUsePreferredColor()
{
    return mUsePreferredColor;
}
void ZDataSource::SetUsePreferredColor(bool use)
{
    mUsePreferredColor = use;
}
ZColor ZDataSource::GetPreferredColor()
{
    return mPreferredColor;
}
void ZDataSource::SetPreferredColor(const ZColor& color)
{
    mPreferredColor = color;
}
void ZDataSource::SetCustomColor(const ExperimentUID&, const ZColor&) { }

bool ZDataSource::HasDataSourceRelationships(ZDataRelationshipType::Enum type) const
{
    for (const Relationship& entry : mRelationships)
        if (entry.type == type)
            return true;
    return false;
}

bool ZDataSource::HasDataSourceRelationships(
    ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType) const
{
    for (const Relationship& entry : mRelationships)
        if (entry.type == type && entry.relatedType == relatedType)
            return true;
    return false;
}

void ZDataSource::AddDataSourceRelationship(
    ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType, const ExperimentUID& id)
{
    const Relationship entry { type, relatedType, id };
    if (mRelationships.contains(entry))
        return;
    mRelationships.append(entry);
    ZData::IRepository* repository = ZData::Repository();
    if (ZData::IDataSource* related = repository ? repository->GetDataSource(id) : nullptr)
        related->DataSourceDeletedEvent.AddDelegate(
            ZDataSourceNs::DeletedDelegate(this, &ZDataSource::OnRelatedDataSourceDeleted));
}

QVector<ExperimentUID> ZDataSource::GetRelatedDataSourceIDs(
    ZDataRelationshipType::Enum type, bool suspended) const
{
    QVector<ExperimentUID> ids;
    for (const Relationship& entry : suspended ? mSuspendedRelationships : mRelationships)
        if (entry.type == type)
            ids.append(entry.id);
    return ids;
}

QVector<ExperimentUID> ZDataSource::GetRelatedDataSourceIDs(
    ZDataRelationshipType::Enum type, ZRelatedDataSourceType::Enum relatedType) const
{
    QVector<ExperimentUID> ids;
    for (const Relationship& entry : mRelationships)
        if (entry.type == type && entry.relatedType == relatedType)
            ids.append(entry.id);
    return ids;
}

void ZDataSource::OnRelatedDataSourceDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    const ExperimentUID id = source.GetDataSourceEUID();
    for (int i = 0; i < mRelationships.size(); ++i) {
        if (mRelationships.at(i).id != id)
            continue;
        const Relationship entry = mRelationships.takeAt(i);
        if (args.mRecoverable) {
            mSuspendedRelationships.append(entry);
            source.DataSourceUndeletedEvent.AddDelegate(
                ZDataSourceNs::UndeletedDelegate(this, &ZDataSource::OnRelatedDataSourceUndeleted));
        }
        return;
    }
    if (!args.mRecoverable) {
        for (int i = 0; i < mSuspendedRelationships.size(); ++i) {
            if (mSuspendedRelationships.at(i).id == id) {
                mSuspendedRelationships.removeAt(i);
                return;
            }
        }
    }
}

void ZDataSource::OnRelatedDataSourceUndeleted(
    ZData::IDataSource& source, ZData::ZDataSourceUndeletedEventArgs&)
{
    const ExperimentUID id = source.GetDataSourceEUID();
    for (int i = 0; i < mSuspendedRelationships.size(); ++i) {
        if (mSuspendedRelationships.at(i).id == id) {
            mRelationships.append(mSuspendedRelationships.takeAt(i));
            break;
        }
    }
    source.DataSourceUndeletedEvent.RemoveDelegate(
        ZDataSourceNs::UndeletedDelegate(this, &ZDataSource::OnRelatedDataSourceUndeleted));
}

ZDataSource* ZDataSource::FromHeldFace(ZData::IDataSource* face)
{
    if (!face)
        return nullptr;
    const ZData::DataSourceType::Enum type = face->GetDataSourceType();
    const bool held = type == ZData::DataSourceType::ExperimentalConstant
        || type == ZData::DataSourceType::ImmediateCalculation || type == ZData::DataSourceType::VideoFile
        || type == ZData::DataSourceType::VideoSnapshot || ZData::DataSourceType::IsDataMeasurement(type);
    return held ? dynamic_cast<ZDataSource*>(face) : nullptr;
}

void ZDataSource::RaiseDataSourceTypeChangingFor(const ExperimentUID& sourceID, bool restore)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source = repository ? repository->GetDataSource(sourceID) : nullptr;
    if (!source)
        return;
    ZData::ZDataSourceTypeChangingArgs args(source->GetDataSourceType(), source->GetDataToken(), restore);
    RaiseDataSourceTypeChangingEvent(args);
}
