#include "datacommon/enums/ZRecordingEnums.h"

#include <iterator>

// Name tables, filled during static initialisation, and their lookups.

const QString ZData::FrameMode::names[3] = {
    QStringLiteral("Off"),
    QStringLiteral("CompleteFrame"),
    QStringLiteral("AsDataIsAvailable"),
};

const QString ZData::RecordingMode::names[6] = {
    QStringLiteral("None"),
    QStringLiteral("Continuous"),
    QStringLiteral("Manual"),
    QStringLiteral("FastMonitor"),
    QStringLiteral("PreStart"),
    QStringLiteral("CreateEmptyRun"),
};

const QString ZData::TriggerMode::names[7] = {
    QStringLiteral("None"),
    QStringLiteral("Immediate"),
    QStringLiteral("PositiveEdge"),
    QStringLiteral("NegativeEdge"),
    QStringLiteral("IsAbove"),
    QStringLiteral("IsBelow"),
    QStringLiteral("Equals"),
};

QString ZData::BadValueName()
{
    return QStringLiteral("***Bad value***");
}

QString ZData::RecordingMode::Name(int value)
{
    return value >= 0 && value < int(std::size(names)) ? names[value] : BadValueName();
}

QString ZData::TriggerMode::Name(int value)
{
    return value >= 0 && value < int(std::size(names)) ? names[value] : BadValueName();
}
