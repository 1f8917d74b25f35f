// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

void ZDataRepository::RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum, const QString&, const QString&,
    const ZDataValue&, ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum) { }
void ZDataRepository::RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum, const QString&, const QString&,
    const ZDataValue&, const QString&) { }
