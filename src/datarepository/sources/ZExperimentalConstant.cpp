#include "datarepository/sources/ZExperimentalConstant.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomElement>

ZExperimentalConstant::ZExperimentalConstant()
    : ZExperimentalConstant(ZData::NullDataSourceID, false)
{ }

ZExperimentalConstant::ZExperimentalConstant(const ExperimentUID& id, bool userDefined)
    : mUserDefined(userDefined)
{
    mIdentifier = id;
}

ZExperimentalConstant::~ZExperimentalConstant()
{
    RaiseFinalDeletedEvent();
}

ZData::DataSourceType::Enum ZExperimentalConstant::GetDataSourceType()
{
    return ZData::DataSourceType::ExperimentalConstant;
}

int ZExperimentalConstant::GetDataSourceCategory()
{
    return 0;
}
ZData::DataType::Enum ZExperimentalConstant::GetDataType()
{
    return ZData::DataType::Numbers;
}
bool ZExperimentalConstant::IsUserCreated()
{
    return mUserDefined;
}

ZData::DataParameter::DataGroup::Enum ZExperimentalConstant::GetDefaultDataGroup()
{
    return ZData::DataParameter::DataGroup::ExperimentalConstants;
}

bool ZExperimentalConstant::CanSetCustomUnit()
{
    return false;
}
bool ZExperimentalConstant::CanChangeGenericType()
{
    return false;
}
bool ZExperimentalConstant::CanChangeBaseUnit()
{
    return false;
}
bool ZExperimentalConstant::DataSetsTrackRuns()
{
    return false;
}
bool ZExperimentalConstant::IsCalculated()
{
    return false;
}
bool ZExperimentalConstant::IsDiscreteData()
{
    return true;
}
bool ZExperimentalConstant::IsTimerBased(bool&)
{
    return false;
}
bool ZExperimentalConstant::SupportsDataSets()
{
    return false;
}
bool ZExperimentalConstant::SupportsRuns()
{
    return false;
}
bool ZExperimentalConstant::ExpectsOneValuePerDataSet()
{
    return false;
}
double ZExperimentalConstant::GetResolution()
{
    return 1e-8;
}

bool ZExperimentalConstant::IsUserDefined()
{
    return mUserDefined;
}
ZData::ConfiguredSystemConstantType::Enum ZExperimentalConstant::GetConstantType()
{
    return mConstantType;
}

void ZExperimentalConstant::SetConstantType(ZData::ConfiguredSystemConstantType::Enum type)
{
    mConstantType = type;
}

bool ZExperimentalConstant::IsDataEditable()
{
    return mUserDefined;
}

void ZExperimentalConstant::Save(QDomElement& element)
{
    ZSingleValueDataSource::Save(element);
    element.setAttribute(QStringLiteral("ConstantType"), qlonglong(mConstantType));
    DomUtils::WriteBool(element, QStringLiteral("IsUserDefined"), mUserDefined);
}

void ZExperimentalConstant::Open(QDomElement& element)
{
    ZSingleValueDataSource::Open(element);
    DomUtils::ReadBool(element, QStringLiteral("IsUserDefined"), mUserDefined);
    mConstantType = ZData::ConfiguredSystemConstantType::Enum(
        element.attribute(QStringLiteral("ConstantType")).toInt());
}

ZData::ISingleValueDataSource* ZExperimentalConstant::GetISingleValueDataSource()
{
    return this;
}

ZData::DataError::Enum ZExperimentalConstant::SetDataValue(const ZDataValue& value)
{
    return ZSingleValueDataSource::SetDataValue(value);
}

ZData::DataError::Enum ZExperimentalConstant::SetDataValueInDefaultUnit(const ZDataValue& value)
{
    return ZSingleValueDataSource::SetDataValueInDefaultUnit(value);
}

ZData::DataError::Enum ZExperimentalConstant::SetDataValueInSpecifiedUnit(
    const ZDataValue& value, ZData::UnitType::Enum unit)
{
    return ZSingleValueDataSource::SetDataValueInSpecifiedUnit(value, unit);
}

ZData::DataError::Enum ZExperimentalConstant::GetDataValue(ZDataValue& value)
{
    return ZSingleValueDataSource::GetDataValue(value);
}

ZData::DataError::Enum ZExperimentalConstant::GetDataValueInDefaultUnit(ZDataValue& value)
{
    return ZSingleValueDataSource::GetDataValueInDefaultUnit(value);
}

ZData::DataError::Enum ZExperimentalConstant::GetDataValueInSpecifiedUnit(
    ZDataValue& value, ZData::UnitType::Enum unit)
{
    return ZSingleValueDataSource::GetDataValueInSpecifiedUnit(value, unit);
}

void ZExperimentalConstant::SetDataSymbol(const ZDataSymbol& symbol)
{
    ZSingleValueDataSource::SetDataSymbol(symbol);
}
ZDataSymbol ZExperimentalConstant::GetDataSymbol()
{
    return ZSingleValueDataSource::GetDataSymbol();
}

void ZExperimentalConstant::RaiseDataValueChangedEvent(ZData::ZSingleValueChangedEventArgs& args)
{
    FireFaceEvent(DataValueChangedEvent, args);
}

void ZExperimentalConstant::RaiseSingleDataValueDataSymbolChangedEvent(
    ZData::ZDataSymbolChangedEventArgs& args)
{
    FireFaceEvent(DataSymbolChangedEvent, args);
}
