// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/ZDataRepository.h"
IDataStorage* ZDataRepository::CreateBufferDataStorage(ZData::BufferStorageType::Enum, unsigned int, double, bool, bool) { return nullptr; }
IDataStorage* ZDataRepository::CreateIntervalDataStorage(double) { return nullptr; }
IDataStorage* ZDataRepository::CreateRangeDataStorage(double, double, unsigned int) { return nullptr; }
IDataStorage* ZDataRepository::CreateRangeDataStorage(double, double, double) { return nullptr; }
IDataStorage* ZDataRepository::CreateIndexDataStorage() { return nullptr; }
IDataStorage* ZDataRepository::CreateDataStorageFromStorage(IDataStorage*) { return nullptr; }
QString ZDataRepository::GetCalibrationRunNameTemplate() { return {}; }
void ZDataRepository::SetCalibrationRunNameTemplate(const QString&) { }
