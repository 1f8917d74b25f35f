#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"

#include <QString>
#include <QUndoCommand>

namespace ZData {
class IDataInfo;
class IDataSource;
} // namespace ZData
namespace Drovek {
class ISensor;
class IVideoSensor;
} // namespace Drovek

// Base of the undoable renames: the new name given, the old name captured by
// the subclass when it is made. Undo applies the old name, redo the new one;
// the push itself performs the rename. Renames never merge.
class ZDataUndoRenameCommand : public QUndoCommand
{
public:
    ZDataUndoRenameCommand(const QString& text, const QString& newName);

protected:
    QString mNewName;
    QString mOldName;
};

// Renames a data item (a data set's information). The item must outlive the
// command.
class ZDataUndoRenameIDataInfo : public ZDataUndoRenameCommand
{
public:
    ZDataUndoRenameIDataInfo(const QString& text, const QString& newName, ZData::IDataInfo* info);
    void undo() override;
    void redo() override;

private:
    ZData::IDataInfo* mInfo;
};

// Renames a data source under one naming convention: short (1), long (2) or
// symbol (3) name; any other convention makes a command that does nothing.
class ZDataUndoRenameIDataMeasurement : public ZDataUndoRenameCommand
{
public:
    ZDataUndoRenameIDataMeasurement(const QString& text, const QString& newName, ZData::IDataSource* source,
        ZData::NamingConventionID::Enum convention);
    void undo() override;
    void redo() override;
    // Sets the name under the stored convention.
    void SetName(const QString& name);

private:
    ZData::IDataSource* mSource;
    ZData::NamingConventionID::Enum mConvention;
};

// Gives a data source a custom unit text; undo puts back the unit text it
// showed before.
class ZDataUndoRenameUnit : public ZDataUndoRenameCommand
{
public:
    ZDataUndoRenameUnit(const QString& text, const QString& newUnit, ZData::IDataSource* source);
    void undo() override;
    void redo() override;

private:
    ZData::IDataSource* mSource;
};

// Renames a hardware sensor. The sensor is found by its identifier in the hub
// at every undo and redo; one that is gone is left alone.
class ZDataUndoRenameISensor : public ZDataUndoRenameCommand
{
public:
    ZDataUndoRenameISensor(const QString& text, const QString& newName, Drovek::ISensor* sensor);
    void undo() override;
    void redo() override;

private:
    void Apply(const QString& name);
    ExperimentUID mSensorID;
};

// Renames a video sensor, which must outlive the command.
class ZDataUndoRenameIVideoSensor : public ZDataUndoRenameCommand
{
public:
    ZDataUndoRenameIVideoSensor(const QString& text, const QString& newName, Drovek::IVideoSensor* sensor);
    void undo() override;
    void redo() override;

private:
    Drovek::IVideoSensor* mSensor;
};
