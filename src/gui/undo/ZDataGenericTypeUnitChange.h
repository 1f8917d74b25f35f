#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QString>
#include <QUndoCommand>

namespace ZData {
class IDataSource;
}

// Changes a data source's generic measurement type with its unit. A unit
// type of CustomUnit means the custom unit text under the custom generic type.
// It has no text of its own: callers push it inside a macro that has one. The
// source must outlive the command.
class ZDataGenericTypeUnitChange : public QUndoCommand
{
public:
    ZDataGenericTypeUnitChange(ZData::IDataSource* source, ZData::GenericMeasurementType::Enum newType,
        ZData::UnitType::Enum newUnit, QString newCustomUnit);
    void undo() override;
    void redo() override;

private:
    ZData::IDataSource* mSource;
    ZData::GenericMeasurementType::Enum mNewType;
    ZData::UnitType::Enum mNewUnit;
    QString mNewCustomUnit;
    ZData::GenericMeasurementType::Enum mOldType = ZData::GenericMeasurementType::Unknown;
    ZData::UnitType::Enum mOldUnit = ZData::UnitType::Enum(0);
    QString mOldUnitText;
};
