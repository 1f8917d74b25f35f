// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

QString ZDataRepository::GetNamingConventionName(ZData::IDataSource*) { return QString(); }
void ZDataRepository::AddMeasurementReference(const ZDataToken&) { }
void ZDataRepository::RemoveMeasurementReference(const ZDataToken&) { }
void ZDataRepository::SetAutoReferenceSensorMeasurements(bool) { }
ZData::IDataSource* ZDataRepository::FindDataSource(const QString&, ZData::NamingConventionID::Enum) const { return nullptr; }
bool ZDataRepository::CheckDuplicateMeasurementName(const QString&, ZData::NamingConventionID::Enum) const { return false; }
bool ZDataRepository::CheckDuplicateMeasurementNameWithID(const QString&, ZData::NamingConventionID::Enum, const ExperimentUID&) const { return false; }
bool ZDataRepository::CheckDuplicateMeasurementName(const QString&, ZData::NamingConventionID::Enum, bool, bool) const { return false; }
