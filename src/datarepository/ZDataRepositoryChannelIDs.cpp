// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelID() { }
void ZDataRepository::DetermineWhichMeasurementsNeedToShowSymbolChannelID() { }
void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(ZDataSource*) { }
void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(ZDataSource*) { }
void ZDataRepository::DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(ZDataSource*, const QString&, const QString&) { }
bool DataSourcesBelongToDravinSensors(ZData::IDataSource*, ZData::IDataSource*) { return false; }
