// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

ZDataToken ZDataRepository::GetDataToken(const ExperimentUID&, const ExperimentUID&) const { return ZDataToken(); }
ZDataToken ZDataRepository::GetDataToken(const ExperimentUID&, const ExperimentUID&, ZData::UnitType::Enum) const { return ZDataToken(); }
ZDataToken ZDataRepository::GetDataToken(const ExperimentUID&, const QString&, ZData::UnitType::Enum) const { return ZDataToken(); }
ZDataToken ZDataRepository::GetTimeDataToken() const { return ZDataToken(); }
ZDataToken ZDataRepository::GetDateTimeDataToken() const { return ZDataToken(); }
ZDataToken ZDataRepository::GetIndexDataToken() const { return ZDataToken(); }
ZDataToken ZDataRepository::GetWavelengthDataToken() const { return ZDataToken(); }
ZDataToken ZDataRepository::GetWildCardDataToken() const { return ZDataToken(); }
bool ZDataRepository::CompareTokens(const ZDataToken&, const ZDataToken&, ZData::MatchCriteria::Enum) const { return false; }
ExperimentUID ZDataRepository::GetDataSetIDFromDataGroupID(const ExperimentUID&, ZData::DataParameter::DataGroup::Enum, unsigned int) const { return ExperimentUID(); }
void ZDataRepository::GetDataGroupAndNumber(const ZDataToken&, ZData::DataParameter::DataGroup::Enum&, unsigned int&) const { }
void ZDataRepository::GetDataGroupAndNumber(const ExperimentUID&, const ExperimentUID&, ZData::DataParameter::DataGroup::Enum&, unsigned int&) const { }
void ZDataRepository::GetListOfDataGroupsForDataSource(const ExperimentUID&, QList<ZData::DataParameter::DataGroup::Enum>&) { }
ZData::IDataRead* ZDataRepository::GetDataFromToken(const ZDataToken&) const { return nullptr; }
ExperimentUID ZDataRepository::GetCurrentMonitorSetID() const { return ExperimentUID(); }
bool ZDataRepository::GetDataSetName(QString&, const ZDataToken&) const { return false; }
void ZDataRepository::SetTokenUnit(ZDataToken&, ZData::UnitType::Enum) { }
ZDataToken ZDataRepository::GetFrequencyDataToken() const { return ZDataToken(); }
ZDataToken ZDataRepository::GetIndependentMeasurementTypeDataToken(ZData::IndependentMeasurementType::Enum) const { return ZDataToken(); }
void ZDataRepository::GetListOfRunsForSensorMeasurements(QVector<unsigned int>&) { }
void ZDataRepository::ReleaseIndependentMeasurementType(ZData::IIndependentMeasurement*) { }
