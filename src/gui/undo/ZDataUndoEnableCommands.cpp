#include "gui/undo/ZDataUndoEnableCommands.h"

#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

ZDataUndoEnableCommand::ZDataUndoEnableCommand(const QString& text, bool newState)
    : mNewState(newState)
{
    setText(text);
}

ZDataUndoEnableISensor::ZDataUndoEnableISensor(const QString& text, bool newState, Drovek::ISensor* sensor)
    : ZDataUndoEnableCommand(text, newState)
{
    if (sensor) {
        mSensorID = sensor->GetEUID();
        mOldState = sensor->IsSensorTurnedOn();
    }
}

void ZDataUndoEnableISensor::Apply(bool on)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::ISensor* sensor = hub && mSensorID != ExperimentUID::Null ? hub->GetSensor(mSensorID) : nullptr;
    if (sensor)
        sensor->SetSensorTurnedOn(on);
}

void ZDataUndoEnableISensor::undo()
{
    Apply(mOldState);
}

void ZDataUndoEnableISensor::redo()
{
    Apply(mNewState);
}

ZDataUndoEnableIVideoSensor::ZDataUndoEnableIVideoSensor(
    const QString& text, bool newState, Drovek::IVideoSensor* sensor)
    : ZDataUndoEnableCommand(text, newState)
    , mSensor(sensor)
{
    if (mSensor)
        mOldState = mSensor->IsSensorTurnedOn();
}

void ZDataUndoEnableIVideoSensor::undo()
{
    if (mSensor)
        mSensor->SetSensorTurnedOn(mOldState);
}

void ZDataUndoEnableIVideoSensor::redo()
{
    if (mSensor)
        mSensor->SetSensorTurnedOn(mNewState);
}
