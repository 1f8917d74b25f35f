#include "datarepository/sources/ZDataMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/numeric/IDerivativeSettings.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataSourceHost.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "interface/api/IDrovek.h"

namespace ZDataMeasurementStorageNs {

// Storages keep values to one tenth of the finest resolution a measurement reports.
constexpr double StorageEpsilon = ZData::MaxMeasurementResolution / 10.0;

constexpr unsigned int CrossRunMeanNumber = 10000000u;
constexpr unsigned int CrossRunDeviationNumber = 10000001u;

// The hub's yes/no setting that asks for a fixed initial reservation.
bool HubAsksForFixedBuffer()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    return hub && hub->GetDerivativeSettings().GetIsAdaptive();
}

ExperimentUID NextSetID()
{
    return ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
}

} // namespace ZDataMeasurementStorageNs

bool ZDataMeasurement::CreateDataStorage(ZData::IndependentVariableType::Enum type,
    IDataStorage** independent, IDataStorage** dependent, double period, bool regular)
{
    return CreateDataStorage(type, GetBufferStorageType(), independent, dependent, period, regular);
}

bool ZDataMeasurement::CreateDataStorage(ZData::IndependentVariableType::Enum type,
    ZData::BufferStorageType::Enum bufferType, IDataStorage** independent, IDataStorage** dependent,
    double period, bool regular)
{
    using namespace ZDataMeasurementStorageNs;
    *independent = nullptr;
    *dependent = nullptr;
    ZData::IRepository* repository = ZData::Repository();
    const unsigned int count
        = repository ? repository->EstimateCountOfSamples(period, HubAsksForFixedBuffer()) : 1000;

    IDataStorage* values
        = ZDataStorageFactory::CreateBufferDataStorage(bufferType, count, StorageEpsilon, false, false);
    IDataStorage* index = (type == ZData::IndependentVariableType::Time && regular)
        ? ZDataStorageFactory::CreateIntervalDataStorage(period)
        : ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, count, StorageEpsilon, false, false);
    if (!values || !index) {
        // A set must never be made over a missing storage.
        delete values;
        delete index;
        return false;
    }
    *independent = index;
    *dependent = values;
    return true;
}

ZDataSet* ZDataMeasurement::CreatePredictionDataSet(ExperimentUID& setID, const QString& pattern,
    unsigned int number, ZData::IndependentVariableType::Enum type)
{
    using namespace ZDataMeasurementStorageNs;
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    if (!CreateDataStorage(type, &independent, &dependent, 0.0, false))
        return nullptr;
    if (setID == ZData::NullSetID)
        setID = NextSetID();
    auto* set = new ZDataSet(setID, number, ZData::DataParameter::DataGroup::Prediction, false, type,
        independent, dependent, this);
    set->SetName(pattern.contains(QLatin1String("%1")) ? pattern.arg(number) : pattern);
    AddDataSetToList(set);
    return set;
}

void ZDataMeasurement::CreateCrossRunDataSet()
{
    using namespace ZDataMeasurementStorageNs;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        if (set->GetDataGroup() == ZData::DataParameter::DataGroup::CrossRunMean)
            return;
    }
    ZData::IDataSourceHost* repository = ZData::DataSourceHost();
    const ZData::IndependentVariableType::Enum type = GetIndependentVariableType();
    const struct
    {
        DataGroup group;
        unsigned int number;
        QString name;
    } pair[2] = {
        { ZData::DataParameter::DataGroup::CrossRunMean, CrossRunMeanNumber,
            repository ? repository->GetCrossRunName() : QString() },
        { ZData::DataParameter::DataGroup::CrossRunStandardDeviation, CrossRunDeviationNumber,
            repository ? repository->GetCrossRunStandardDeviationName() : QString() },
    };
    for (const auto& entry : pair) {
        IDataStorage* independent = nullptr;
        IDataStorage* dependent = nullptr;
        if (!CreateDataStorage(type, &independent, &dependent, 0.0, false))
            return;
        auto* set
            = new ZDataSet(NextSetID(), entry.number, entry.group, false, type, independent, dependent, this);
        set->SetName(entry.name);
        AddCrossRunDataSetToList(set);
    }
}

void ZDataMeasurement::UpdateCrossRunInfo(const QVector<int>& runs)
{
    bool hasCrossRun = false;
    for (ZDataSet* set : qAsConst(mDataSets))
        hasCrossRun = hasCrossRun || set->GetDataGroup() == ZData::DataParameter::DataGroup::CrossRunMean;
    if (!hasCrossRun)
        CreateCrossRunDataSet();
    if (ZDataRepository* repository = ZDataRepository::Instance())
        repository->UpdateCrossRunDataSource(GetDataSourceEUID(), runs);
}

void ZDataMeasurement::UpdateSingleCrossRun(int run, bool include)
{
    if (ZDataRepository* repository = ZDataRepository::Instance())
        repository->UpdateSingleCrossRunDataSource(GetDataSourceEUID(), run, include);
}
