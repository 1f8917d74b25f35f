#include "datacommon/enums/ZRecordingEnums.h"

// Name tables, filled during static initialisation.

const QString ZData::FrameMode::names[3] = {
    QStringLiteral("Off"),
    QStringLiteral("CompleteFrame"),
    QStringLiteral("AsDataIsAvailable"),
};
