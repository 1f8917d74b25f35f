#include "gui/undo/ZDataUndoRenameCommands.h"

#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

ZDataUndoRenameCommand::ZDataUndoRenameCommand(const QString& text, const QString& newName)
    : mNewName(newName)
{
    setText(text);
}

ZDataUndoRenameIDataInfo::ZDataUndoRenameIDataInfo(
    const QString& text, const QString& newName, ZData::IDataInfo* info)
    : ZDataUndoRenameCommand(text, newName)
    , mInfo(info)
{
    if (mInfo)
        mOldName = mInfo->GetName();
}

void ZDataUndoRenameIDataInfo::undo()
{
    if (mInfo)
        mInfo->SetName(mOldName);
}

void ZDataUndoRenameIDataInfo::redo()
{
    if (mInfo)
        mInfo->SetName(mNewName);
}

ZDataUndoRenameIDataMeasurement::ZDataUndoRenameIDataMeasurement(const QString& text, const QString& newName,
    ZData::IDataSource* source, ZData::NamingConventionID::Enum convention)
    : ZDataUndoRenameCommand(text, newName)
    , mSource(source)
    , mConvention(convention)
{
    if (!mSource)
        return;
    switch (mConvention) {
    case ZData::NamingConventionID::ShortName:
        mOldName = mSource->GetShortName();
        break;
    case ZData::NamingConventionID::LongName:
        mOldName = mSource->GetLongName();
        break;
    case ZData::NamingConventionID::SymbolName:
        mOldName = mSource->GetSymbolName();
        break;
    default:
        break;
    }
}

void ZDataUndoRenameIDataMeasurement::SetName(const QString& name)
{
    if (!mSource)
        return;
    switch (mConvention) {
    case ZData::NamingConventionID::ShortName:
        mSource->SetShortName(name);
        break;
    case ZData::NamingConventionID::LongName:
        mSource->SetLongName(name);
        break;
    case ZData::NamingConventionID::SymbolName:
        mSource->SetSymbolName(name);
        break;
    default:
        break;
    }
}

void ZDataUndoRenameIDataMeasurement::undo()
{
    SetName(mOldName);
}

void ZDataUndoRenameIDataMeasurement::redo()
{
    SetName(mNewName);
}

ZDataUndoRenameUnit::ZDataUndoRenameUnit(
    const QString& text, const QString& newUnit, ZData::IDataSource* source)
    : ZDataUndoRenameCommand(text, newUnit)
    , mSource(source)
{
    if (mSource)
        mOldName = mSource->GetDefaultUnitString();
}

// The flag reaches the unit-changed events: true while undoing.
void ZDataUndoRenameUnit::undo()
{
    if (mSource)
        mSource->SetCustomUnit(mOldName, true);
}

void ZDataUndoRenameUnit::redo()
{
    if (mSource)
        mSource->SetCustomUnit(mNewName, false);
}

ZDataUndoRenameISensor::ZDataUndoRenameISensor(
    const QString& text, const QString& newName, Drovek::ISensor* sensor)
    : ZDataUndoRenameCommand(text, newName)
{
    if (sensor) {
        mSensorID = sensor->GetEUID();
        mOldName = sensor->GetName();
    }
}

void ZDataUndoRenameISensor::Apply(const QString& name)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* sensor = hub && mSensorID != ExperimentUID::Null ? hub->GetSensor(mSensorID) : nullptr;
    if (sensor)
        sensor->SetName(name);
}

void ZDataUndoRenameISensor::undo()
{
    Apply(mOldName);
}

void ZDataUndoRenameISensor::redo()
{
    Apply(mNewName);
}

ZDataUndoRenameIVideoSensor::ZDataUndoRenameIVideoSensor(
    const QString& text, const QString& newName, Drovek::IVideoSensor* sensor)
    : ZDataUndoRenameCommand(text, newName)
    , mSensor(sensor)
{
    if (mSensor)
        mOldName = mSensor->GetName();
}

void ZDataUndoRenameIVideoSensor::undo()
{
    if (mSensor)
        mSensor->SetName(mOldName);
}

void ZDataUndoRenameIVideoSensor::redo()
{
    if (mSensor)
        mSensor->SetName(mNewName);
}
