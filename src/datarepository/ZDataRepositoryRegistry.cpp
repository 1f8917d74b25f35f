// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

#include "datarepository/sources/ZDataSource.h"

int ZDataRepository::GetNumDataSources(ZData::DataSourceType::Enum) { return 0; }
ZData::IDataSource* ZDataRepository::GetDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataSource* ZDataRepository::GetDeletedDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataMeasurement* ZDataRepository::GetDataMeasurement(const ExperimentUID&) { return nullptr; }
ZData::ISensorMeasurement* ZDataRepository::GetSensorMeasurement(const ExperimentUID&) { return nullptr; }
ZData::ISingleValueDataSource* ZDataRepository::GetSingleValueDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataInfo* ZDataRepository::GetDataMeasurementDataSetInfo(const ExperimentUID&, const ExperimentUID&) { return nullptr; }
bool ZDataRepository::AddDataSource(ZData::IDataSource*) { return false; }
bool ZDataRepository::RemoveDataSource(const ExperimentUID&, bool) { return false; }
bool ZDataRepository::RecoverDataSource(const ExperimentUID&) { return false; }
void ZDataRepository::ReplaceDataSource(const ExperimentUID&, const ExperimentUID&, bool) { }
bool ZDataRepository::_AddDataSource(ZDataSource*) { return false; }
void ZDataRepository::AddIndpendentMeasurementAssociation(const ZDataToken&) { }
ZDataSource* ZDataRepository::FindDataSource(const ExperimentUID&) const { return nullptr; }
ZDataSource* ZDataRepository::FindDeletedDataSource(const ExperimentUID&) const { return nullptr; }
ZDataSource* ZDataRepository::GetActualDataSource(ZData::IDataSource*) { return nullptr; }
void ZDataRepository::RemoveDataSourceFromList(const ExperimentUID&, bool) { }
bool ZDataRepository::RemoveDeletedDataSource(const ExperimentUID&) { return false; }
void ZDataRepository::CleanUpCrossRunFromList(const ExperimentUID&, bool) { }
void ZDataRepository::RemoveAllDataSources() { }
ZData::IDataSource* ZDataRepository::FaceOf(ZDataSource* source) { return source ? source->GetIDataSource() : nullptr; }
bool ZDataRepository::AppendSource(ZDataSource*) { return false; }
void ZDataRepository::TakeSource(ZDataSource*) { }
void ZDataRepository::RaiseDataSourceAdded(ZDataSource*) { }
void ZDataRepository::RaiseDataSourceRemoved(ZDataSource*, bool) { }
void ZDataRepository::RaiseDataSourceRecovered(ZDataSource*) { }
QList<ZDataSource*> ZDataRepository::LiveSensorMeasurements() const { return {}; }
QList<ZData::IIndependentMeasurement*> ZDataRepository::IndependentMasters() const { return {}; }
QList<ZData::IIndependentMeasurement*> ZDataRepository::TimeMasters() const { return {}; }
ZDataToken ZDataRepository::MasterToken(ZDataSource*) { return ZDataToken(); }
