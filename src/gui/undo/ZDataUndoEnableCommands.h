#pragma once

#include "base/application/ExperimentUID.h"

#include <QUndoCommand>

namespace Drovek {
class ISensor;
class IVideoSensor;
} // namespace Drovek

// Base of the undoable sensor on/off switches: the new state given, the old
// one captured by the subclass when it is made. Never merges.
class ZDataUndoEnableCommand : public QUndoCommand
{
public:
    ZDataUndoEnableCommand(const QString& text, bool newState);

protected:
    bool mNewState;
    bool mOldState = false;
};

// Turns a hardware sensor on or off. The sensor is found by its identifier in
// the hub at every undo and redo; one that is gone is left alone.
class ZDataUndoEnableISensor : public ZDataUndoEnableCommand
{
public:
    ZDataUndoEnableISensor(const QString& text, bool newState, Drovek::ISensor* sensor);
    void undo() override;
    void redo() override;

private:
    void Apply(bool on);
    ExperimentUID mSensorID;
};

// Turns a video sensor on or off; the sensor must outlive the command.
class ZDataUndoEnableIVideoSensor : public ZDataUndoEnableCommand
{
public:
    ZDataUndoEnableIVideoSensor(const QString& text, bool newState, Drovek::IVideoSensor* sensor);
    void undo() override;
    void redo() override;

private:
    Drovek::IVideoSensor* mSensor;
};
