#include "datacommon/enums/ZInterfaceEnums.h"

// Name tables, filled during static initialisation.

const QString ZData::InterfaceType::names[18] = {
    QStringLiteral("None"),
    QStringLiteral("DigitalAdapter"),
    QStringLiteral("AnalogAdapter"),
    QStringLiteral("Tamsor"),
    QStringLiteral("Gravon"),
    QStringLiteral("Vantrek"),
    QStringLiteral("HXR"),
    QStringLiteral("FulgoLink"),
    QStringLiteral("FulgoVesk"),
    QStringLiteral("TS7"),
    QStringLiteral("TS5"),
    QStringLiteral("DigitalFunctionGenerator"),
    QStringLiteral("OceanOptics"),
    QStringLiteral("Ostrel"),
    QStringLiteral("Computer"),
    QStringLiteral("DigitalInterface"),
    QStringLiteral("FulgoLink Air"),
    QStringLiteral("Pellion2"),
};

const QString ZData::InterfaceSubType::names[3] = {
    QStringLiteral("None"),
    QStringLiteral("RedKinecart"),
    QStringLiteral("BlueKinecart"),
};
