#include "datarepository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZSenseAndControlMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

// ---- Measurements made by the user ----

ZDataToken ZDataRepository::AddNewDataMeasurement(const QString& name, ZDataMeasurement* measurement)
{
    if (!measurement)
        return ZDataToken();
    const ZDataToken token = measurement->GetDataToken();
    measurement->SetLongName(name);
    if (!_AddDataSource(measurement)) {
        // An identifier appears once in the list; the object is ours to drop.
        delete measurement;
        return ZDataToken();
    }
    return token;
}

ZDataToken ZDataRepository::AddUserEnteredData(
    const QString& name, ZData::DataType::Enum type, bool followsRuns)
{
    return AddUserEnteredData(name, type, followsRuns, ZData::NullDataSourceID);
}

ZDataToken ZDataRepository::AddUserEnteredData(
    const QString& name, ZData::DataType::Enum type, bool followsRuns, const ExperimentUID& id)
{
    const ExperimentUID identifier
        = id == ZData::NullDataSourceID ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;
    return AddNewDataMeasurement(name,
        new ZUserEnteredDataMeasurement(
            identifier, type, ZUserEnteredDataMeasurement::RowIndexIndependent, followsRuns));
}

ZDataToken ZDataRepository::AddBufferedUserEnteredData(const QString& name,
    ZData::BufferStorageType::Enum storage, ZData::IndependentVariableType::Enum independent,
    bool followsRuns)
{
    return AddNewDataMeasurement(name,
        new ZUserEnteredDataMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(),
            storage, independent, followsRuns, true));
}

ZDataToken ZDataRepository::AddSenseAndControlMeasurement(const QString& name, ZData::DataType::Enum type,
    ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
    const ExperimentUID& id)
{
    const ExperimentUID identifier
        = id == ZData::NullDataSourceID ? ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID() : id;
    return AddNewDataMeasurement(
        name, new ZSenseAndControlMeasurement(identifier, type, independent, natural));
}
