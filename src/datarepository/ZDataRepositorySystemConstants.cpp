#include "datarepository/ZDataRepository.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

// Registration keeps every record as given, duplicates included, and never
// touches the current experiment: the next reset or opened experiment uses it.

void ZDataRepository::RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum type,
    const QString& name, const QString& symbol, const ZDataValue& value,
    ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit)
{
    RegisteredSystemConstant record;
    record.type = type;
    record.name = name;
    record.symbol = symbol;
    record.value = value;
    record.unitType = unit;
    record.genericType = generic;
    mRegisteredSystemConstants.append(record);
}

void ZDataRepository::RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum type,
    const QString& name, const QString& symbol, const ZDataValue& value, const QString& customUnit)
{
    RegisteredSystemConstant record;
    record.type = type;
    record.name = name;
    record.symbol = symbol;
    record.value = value;
    record.unitType = ZData::UnitType::CustomUnit;
    record.genericType = ZData::GenericMeasurementType::Custom;
    record.customUnit = customUnit;
    mRegisteredSystemConstants.append(record);
}
