#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IExperimentalConstant.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZExperimentalConstant.h"
#include "datarepository/sources/ZSingleValueDataSource.h"

#include <QSet>

// ---- Experimental constants ----

ZDataToken ZDataRepository::AddNewSingleValueDataSource(
    const QString& name, ZSingleValueDataSource* source, const ZDataValue& value)
{
    if (!source)
        return ZDataToken();
    const ZDataToken token = source->GetDataToken();
    source->SetLongName(name);
    source->SetMeasurementName(name);
    source->SetDataValue(value);
    if (!AppendSource(source)) {
        // An identifier appears once in the list; the object is ours to drop.
        delete source;
        return ZDataToken();
    }
    RaiseDataSourceAdded(source);
    return token;
}

ZDataToken ZDataRepository::AddExperimentalConstant(
    const QString& name, const ZDataValue& value, bool userConstant)
{
    auto* constant = new ZExperimentalConstant(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), userConstant);
    return AddNewSingleValueDataSource(name, constant, value);
}

ZDataToken ZDataRepository::AddExperimentalConstant(
    const QString& name, const ZDataValue& value, bool userConstant, const QString& unit)
{
    auto* constant = new ZExperimentalConstant(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), userConstant);
    // Callers may not change a constant's unit, so the unit is given as it
    // is made, before anyone can listen.
    constant->_SetCustomUnit(unit, false, false);
    return AddNewSingleValueDataSource(name, constant, value);
}

// ---- Registered system constants in the experiment ----

void ZDataRepository::AddRegisteredSystemConstants()
{
    // A deleted system constant can come back with an undo, so it keeps its
    // kind from being added again.
    QSet<int> present;
    for (ZDataSource* source : qAsConst(d->registry.mDataSources)) {
        if (source->GetDataSourceType() != ZData::DataSourceType::ExperimentalConstant)
            continue;
        ZData::IExperimentalConstant* constant = FaceAs<ZData::IExperimentalConstant>(source);
        if (constant && !constant->IsUserDefined())
            present.insert(constant->GetConstantType());
    }
    // Records are copied: adding a constant may run code that registers more.
    QList<RegisteredSystemConstant> records = d->mRegisteredSystemConstants;
    for (RegisteredSystemConstant& record : records)
        if (!present.contains(record.type))
            AddRegisteredSystemConstant(record);
}

void ZDataRepository::AddRegisteredSystemConstant(RegisteredSystemConstant& record)
{
    auto* constant
        = new ZExperimentalConstant(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), false);
    constant->SetConstantType(record.type);
    if (!record.symbol.isEmpty())
        constant->SetSymbolName(record.symbol);
    if (record.unitType == ZData::UnitType::CustomUnit)
        constant->_SetGenericTypeAndCustomUnit(record.genericType, record.customUnit, false, false);
    else
        constant->_SetGenericTypeAndBaseUnit(record.genericType, record.unitType, true, false, false);
    AddNewSingleValueDataSource(record.name, constant, record.value);
}

void ZDataRepository::RemoveRegisteredSystemConstants()
{
    QVector<ExperimentUID> systemConstants;
    for (ZDataSource* source : qAsConst(d->registry.mDataSources)) {
        if (source->GetDataSourceType() != ZData::DataSourceType::ExperimentalConstant)
            continue;
        ZData::IExperimentalConstant* constant = FaceAs<ZData::IExperimentalConstant>(source);
        if (constant && !constant->IsUserDefined())
            systemConstants.append(source->GetDataSourceEUID());
    }
    for (const ExperimentUID& id : qAsConst(systemConstants))
        RemoveDataSourceFromList(id, false);
}

void ZDataRepository::ResetRegisteredSystemConstantNames(ZExperimentalConstant* constant)
{
    if (!constant)
        return;
    const ZData::ConfiguredSystemConstantType::Enum type = constant->GetConstantType();
    for (const RegisteredSystemConstant& record : qAsConst(d->mRegisteredSystemConstants)) {
        if (record.type != type)
            continue;
        constant->SetMeasurementName(record.name);
        constant->SetLongName(record.name);
        constant->SetSymbolName(record.symbol);
        return;
    }
}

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
    d->mRegisteredSystemConstants.append(record);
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
    d->mRegisteredSystemConstants.append(record);
}
