#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataSource.h"

#include <QVariant>

#include <algorithm>

namespace ZDataRepositoryTokensNs {

using DataGroup = ZData::DataParameter::DataGroup;

constexpr unsigned int NoGroupNumber = 0xFFFFFFFFu;

// The first data set, in identifier order, with that name; null when none has it.
ZData::IDataInfo* DataSetByName(ZData::IDataMeasurement* measurement, const QString& name)
{
    QList<ZData::IDataInfo*> sets;
    measurement->GetDataSetList(sets, ZData::DataSetFilter::All);
    for (ZData::IDataInfo* info : sets) {
        if (info && info->GetName() == name)
            return info;
    }
    return nullptr;
}

// A run parameter of a run's row. False when there is no manager, no such
// row or column, or the cell holds no value: a run without a number has no
// number to compare, and two empty cells must not count as equal runs.
bool ReadRunParameter(const ExperimentUID& run, const ExperimentUID& parameter, QVariant& value)
{
    const ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!manager)
        return false;
    if (manager->_GetRunParameterValue(value, run, parameter) != 0)
        return false;
    return value.isValid();
}

} // namespace ZDataRepositoryTokensNs

// ---- Making tokens ----

ZDataToken ZDataRepository::GetDataToken(const ExperimentUID& sourceID, const ExperimentUID& setID) const
{
    ZDataToken token;
    if (sourceID == ZData::UseCurrentSourceID) {
        token.SetDataSourceID(ZData::UseCurrentSourceID);
        const ZDataParameterManager* manager = ZDataParameterManager::Instance();
        if (manager && manager->RunParameterSetExists(setID))
            token.SetDataSetID(setID);
        return token;
    }

    ZDataSource* source = FindDataSource(sourceID);
    if (!source)
        return token;

    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (!ZData::DataSourceType::SupportsIDataMeasurement(type))
        return source->GetDataToken();

    // These two create their data sets on demand, so the identifier stands
    // whether or not the set exists yet.
    if (type == ZData::DataSourceType::UserEnteredData || type == ZData::DataSourceType::SenseAndControl) {
        token = source->GetDataToken();
        token.SetDataSetID(setID);
        return token;
    }

    if (auto* measurement = FaceAs<ZData::IDataMeasurement>(source)) {
        if (ZData::IDataInfo* info = measurement->GetDataInfo(setID))
            return info->GetDataToken();
    }
    return source->GetDataToken();
}

ZDataToken ZDataRepository::GetDataToken(
    const ExperimentUID& sourceID, const ExperimentUID& setID, ZData::UnitType::Enum unit) const
{
    ZDataToken token = GetDataToken(sourceID, setID);
    token.SetUnitType(unit);
    return token;
}

ZDataToken ZDataRepository::GetDataToken(
    const ExperimentUID& sourceID, const QString& setName, ZData::UnitType::Enum unit) const
{
    if (sourceID == ZData::UseCurrentSourceID)
        return ZDataToken::EMPTY_TOKEN;
    ZDataSource* source = FindDataSource(sourceID);
    if (!source || !IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return ZDataToken::EMPTY_TOKEN;
    auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
    if (!measurement)
        return ZDataToken::EMPTY_TOKEN;
    ZData::IDataInfo* info = ZDataRepositoryTokensNs::DataSetByName(measurement, setName);
    if (!info)
        return ZDataToken::EMPTY_TOKEN;
    ZDataToken token = info->GetDataToken();
    token.SetUnitType(unit);
    return token;
}

void ZDataRepository::SetTokenUnit(ZDataToken& token, ZData::UnitType::Enum unit)
{
    token.SetUnitType(unit);
}

ZDataToken ZDataRepository::GetTimeDataToken() const
{
    return MasterToken(d->registry.mMasterTimeMeasurement);
}

ZDataToken ZDataRepository::GetDateTimeDataToken() const
{
    return MasterToken(d->registry.mMasterDateTimeMeasurement);
}

ZDataToken ZDataRepository::GetIndexDataToken() const
{
    return MasterToken(d->registry.mMasterIndexMeasurement);
}

ZDataToken ZDataRepository::GetWavelengthDataToken() const
{
    return MasterToken(d->registry.mMasterWavelengthMeasurement);
}

ZDataToken ZDataRepository::GetFrequencyDataToken() const
{
    return ZDataToken::EMPTY_TOKEN;
}

ZDataToken ZDataRepository::GetWildCardDataToken() const
{
    return ZDataToken(ZDataToken::WildCardDataSourceID, ZData::NullSetID,
        static_cast<ZData::DataSourceType::Enum>(0), ZData::UnitType::NoUnit);
}

ZDataToken ZDataRepository::GetIndependentMeasurementTypeDataToken(
    ZData::IndependentMeasurementType::Enum type) const
{
    switch (type) {
    case ZData::IndependentMeasurementType::ElapsedTime:
        return GetTimeDataToken();
    case ZData::IndependentMeasurementType::DateTime:
        return GetDateTimeDataToken();
    case ZData::IndependentMeasurementType::Index:
        return GetIndexDataToken();
    case ZData::IndependentMeasurementType::Wavelength:
        return GetWavelengthDataToken();
    default:
        return ZDataToken::EMPTY_TOKEN;
    }
}

// ---- Comparing ----

bool ZDataRepository::CompareTokens(
    const ZDataToken& a, const ZDataToken& b, ZData::MatchCriteria::Enum criteria) const
{
    const bool aNull = a.GetDataSourceID() == ZData::NullDataSourceID;
    const bool bNull = b.GetDataSourceID() == ZData::NullDataSourceID;
    if (aNull || bNull)
        return aNull && bNull;

    if (criteria & ZData::MatchCriteria::MatchSource) {
        if (ZData::DataSourceType::IsIndependentMeasurementType(a.GetDataSourceType())) {
            // Independent variables match by kind, so a bundle's proxy and
            // the master it follows stand for the same variable.
            if (!ZData::DataSourceType::IsIndependentMeasurementType(b.GetDataSourceType()))
                return false;
            auto* aMeasurement = FaceAs<ZData::IIndependentMeasurement>(FindDataSource(a.GetDataSourceID()));
            auto* bMeasurement = FaceAs<ZData::IIndependentMeasurement>(FindDataSource(b.GetDataSourceID()));
            if (!aMeasurement || !bMeasurement)
                return false;
            if (aMeasurement->GetIndependentMeasurementType()
                != bMeasurement->GetIndependentMeasurementType())
                return false;
        } else if (a.GetDataSourceID() != ZDataToken::WildCardDataSourceID
            && b.GetDataSourceID() != ZDataToken::WildCardDataSourceID
            && a.GetDataSourceID() != b.GetDataSourceID()) {
            return false;
        }
    } else if (criteria & ZData::MatchCriteria::MatchGenericType) {
        ZDataSource* aSource = FindDataSource(a.GetDataSourceID());
        ZDataSource* bSource = FindDataSource(b.GetDataSourceID());
        if (!aSource || !bSource)
            return false;
        if (aSource->GetGenericMeasurementType() != bSource->GetGenericMeasurementType())
            return false;
    }

    if (criteria & ZData::MatchCriteria::MatchDataSet) {
        if (a.GetDataSetID() != b.GetDataSetID())
            return false;
    } else if (criteria & ZData::MatchCriteria::MatchRunNumber) {
        QVariant aRun;
        QVariant bRun;
        if (!ZDataRepositoryTokensNs::ReadRunParameter(
                a.GetDataSetID(), ZData::DataParameter::RunNumber, aRun)
            || !ZDataRepositoryTokensNs::ReadRunParameter(
                b.GetDataSetID(), ZData::DataParameter::RunNumber, bRun))
            return false;
        if (aRun != bRun)
            return false;
    }

    if (criteria & ZData::MatchCriteria::MatchUnit) {
        if (a.GetUnitType() != b.GetUnitType())
            return false;
    }
    return true;
}

// ---- Resolving ----

ExperimentUID ZDataRepository::GetDataSetIDFromDataGroupID(
    const ExperimentUID& sourceID, ZData::DataParameter::DataGroup::Enum group, unsigned int number) const
{
    ZDataSource* source = FindDataSource(sourceID);
    if (!source)
        return ZData::NullSetID;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (!IsRepositoryDataMeasurement(type) && type != ZData::DataSourceType::VideoFile)
        return ZData::NullSetID;
    auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
    if (!measurement)
        return ZData::NullSetID;
    ZData::IDataInfo* info = measurement->GetDataInfo(group, number);
    return info ? info->GetDataSetID() : ZData::NullSetID;
}

void ZDataRepository::GetDataGroupAndNumber(
    const ZDataToken& token, ZData::DataParameter::DataGroup::Enum& group, unsigned int& number) const
{
    GetDataGroupAndNumber(token.GetDataSourceID(), token.GetDataSetID(), group, number);
}

void ZDataRepository::GetDataGroupAndNumber(const ExperimentUID& sourceID, const ExperimentUID& setID,
    ZData::DataParameter::DataGroup::Enum& group, unsigned int& number) const
{
    group = ZDataRepositoryTokensNs::DataGroup::NoGroup;
    number = ZDataRepositoryTokensNs::NoGroupNumber;
    ZDataSource* source = FindDataSource(sourceID);
    if (!source)
        return;
    // Category 1: the source keeps data sets, so the answer is the set's.
    if (source->GetDataSourceCategory() == 1) {
        auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
        if (!measurement)
            return;
        ZData::IDataInfo* info = measurement->GetDataInfo(setID);
        if (!info)
            return;
        group = info->GetDataGroup();
        number = info->GetDataGroupNumber();
        return;
    }
    group = source->GetDefaultDataGroup();
}

void ZDataRepository::GetListOfDataGroupsForDataSource(
    const ExperimentUID& sourceID, QList<ZData::DataParameter::DataGroup::Enum>& groups)
{
    groups.clear();
    ZDataSource* source = FindDataSource(sourceID);
    if (!source)
        return;
    auto* measurement = IsRepositoryDataMeasurement(source->GetDataSourceType())
        ? FaceAs<ZData::IDataMeasurement>(source)
        : nullptr;
    if (measurement && measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto) > 0) {
        QList<ZData::IDataInfo*> sets;
        measurement->GetDataSetList(sets, ZData::DataSetFilter::AllButAuto);
        for (ZData::IDataInfo* info : sets) {
            if (!info)
                continue;
            const ZData::DataParameter::DataGroup::Enum setGroup = info->GetDataGroup();
            if (!groups.contains(setGroup))
                groups.append(setGroup);
        }
        std::sort(groups.begin(), groups.end());
        return;
    }
    const ZData::DataParameter::DataGroup::Enum own = source->GetDefaultDataGroup();
    if (own != ZDataRepositoryTokensNs::DataGroup::NoGroup)
        groups.append(own);
}

ZData::IDataRead* ZDataRepository::GetDataFromToken(const ZDataToken& token) const
{
    if (token.GetDataSetID() == ZData::NullSetID)
        return nullptr;
    ZDataSource* source = FindDataSource(token.GetDataSourceID());
    if (!source || !IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
    return measurement ? measurement->GetData(token.GetDataSetID()) : nullptr;
}

ExperimentUID ZDataRepository::GetCurrentMonitorSetID() const
{
    const ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!manager)
        return ZData::NullUniqueGroupID;
    // The monitor run is numbered -4.
    return manager->GetUniqueRunGroupID(static_cast<unsigned int>(-4));
}

bool ZDataRepository::GetDataSetName(QString& name, const ZDataToken& token) const
{
    name.clear();
    if (token.GetDataSetID() == ZData::NullSetID)
        return false;

    // A run's name in the run parameters wins over the set's own.
    QVariant runName;
    if (ZDataRepositoryTokensNs::ReadRunParameter(
            token.GetDataSetID(), ZData::DataParameter::RunName, runName)) {
        name = runName.toString();
        return true;
    }

    ZDataSource* source = FindDataSource(token.GetDataSourceID());
    if (!source || !IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return false;
    auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
    if (!measurement)
        return false;
    ZData::IDataInfo* info = measurement->GetDataInfo(token.GetDataSetID());
    if (!info)
        return false;
    name = info->GetName();
    return true;
}

void ZDataRepository::GetListOfRunsForSensorMeasurements(QVector<unsigned int>& runs)
{
    // Deleted sensor measurements count: their runs still stand in the experiment.
    for (ZDataSource* source : d->registry.mDataSources) {
        if (!source || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
            continue;
        auto* measurement = FaceAs<ZData::IDataMeasurement>(source);
        if (!measurement)
            continue;
        QList<ZData::IDataInfo*> sets;
        measurement->GetDataSetList(sets, ZData::DataSetFilter::AllButAuto);
        for (ZData::IDataInfo* info : sets) {
            if (!info || info->GetDataGroup() != ZDataRepositoryTokensNs::DataGroup::Run)
                continue;
            const unsigned int number = info->GetDataGroupNumber();
            if (!runs.contains(number))
                runs.append(number);
        }
    }
}

// ---- Independent-measurement proxies ----

void ZDataRepository::ReleaseIndependentMeasurementType(ZData::IIndependentMeasurement* measurement)
{
    if (!measurement)
        return;
    // The argument is only compared, never used: a proxy released before may
    // already be destroyed.
    const auto found = std::find_if(d->registry.mDataSources.cbegin(), d->registry.mDataSources.cend(),
        [measurement](
            ZDataSource* source) { return FaceAs<ZData::IIndependentMeasurement>(source) == measurement; });
    if (found == d->registry.mDataSources.cend())
        return;
    ZDataSource* source = *found;
    // The masters stay: their members would point at a destroyed object.
    if (source == d->registry.mMasterTimeMeasurement || source == d->registry.mMasterDateTimeMeasurement
        || source == d->registry.mMasterIndexMeasurement
        || source == d->registry.mMasterWavelengthMeasurement)
        return;
    TakeSource(source);
    d->registry.mReleasedIndependentMeasurements.append(source);
    d->mGarbageCollectionTimer.Start();
}
