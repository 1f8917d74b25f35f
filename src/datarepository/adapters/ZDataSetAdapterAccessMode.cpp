#include "datarepository/adapters/ZDataSetAdapterAccessMode.h"

const QString ZDataSetAdapterAccessMode::names[3] = {
    QStringLiteral("DataSetAccess"),
    QStringLiteral("CompletedBufferAccess"),
    QStringLiteral("FullReplayAccess"),
};
