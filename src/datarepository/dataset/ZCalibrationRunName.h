#pragma once

#include <QString>

// The name of calibration runs, with "%1" for the group number: one text for
// the whole process, set by the application and read by data sets on any
// thread.
class ZCalibrationRunName
{
public:
    ZCalibrationRunName() = delete;

    static QString GetTemplate();
    static void SetTemplate(const QString& text);
};
