#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundle1D.h"
#include "datarepository/bundles/ZDataBundle2D.h"
#include "datarepository/bundles/ZDataBundleCurveFit.h"
#include "datarepository/bundles/ZDataBundleFFT.h"
#include "datarepository/bundles/ZDataBundleHistogram.h"
#include "datarepository/bundles/ZDataBundlenD.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/sources/ZSingleValueDataSource.h"
#include "hwresource/api/IDatasheetManager.h"
#include "interface/api/ISensor.h"

#include <array>

// ---- Bundle factories and the conversions bundles use ----

namespace ZDataRepositoryFactoriesNs {

// One maker per bundle kind code; kinds register theirs when they exist.
std::array<ZDataRepository::DataBundleMaker, 6>& BundleMakers()
{
    static std::array<ZDataRepository::DataBundleMaker, 6> makers {};
    return makers;
}

bool IsKnownKind(ZData::BundleType::Enum kind)
{
    return int(kind) >= 0 && std::size_t(kind) < BundleMakers().size();
}

} // namespace ZDataRepositoryFactoriesNs

void ZDataRepository::RegisterBuiltInDataBundleKinds()
{
    RegisterDataBundleKind(ZData::BundleType::OneInput, &ZDataBundle1D::Make);
    RegisterDataBundleKind(ZData::BundleType::TwoInput, &ZDataBundle2D::Make);
    RegisterDataBundleKind(ZData::BundleType::NInput, &ZDataBundlenD::Make);
    RegisterDataBundleKind(ZData::BundleType::Histogram, &ZDataBundleHistogram::Make);
    RegisterDataBundleKind(ZData::BundleType::CurveFit, &ZDataBundleCurveFit::Make);
    RegisterDataBundleKind(ZData::BundleType::FFT, &ZDataBundleFFT::Make);
}

void ZDataRepository::RegisterDataBundleKind(ZData::BundleType::Enum kind, DataBundleMaker maker)
{
    using namespace ZDataRepositoryFactoriesNs;
    if (IsKnownKind(kind))
        BundleMakers()[std::size_t(kind)] = maker;
}

bool ZDataRepository::IsDataBundleKindRegistered(ZData::BundleType::Enum kind)
{
    using namespace ZDataRepositoryFactoriesNs;
    return IsKnownKind(kind) && BundleMakers()[std::size_t(kind)] != nullptr;
}

ZData::IDataBundle* ZDataRepository::CreateDataBundle(
    ZData::BundleType::Enum kind, ZData::IDataBundleOwner* owner)
{
    if (!IsDataBundleKindRegistered(kind))
        return nullptr;
    ZDataBundle* bundle = ZDataRepositoryFactoriesNs::BundleMakers()[std::size_t(kind)](owner);
    if (!bundle)
        return nullptr;
    d->bundles.mBundles.insert(bundle->GetBundleID(), bundle);
    return bundle->GetIDataBundleInterface();
}

ZDataBundle* ZDataRepository::FindHeldBundle(ZData::IDataBundle* face) const
{
    // Compared by address only: a caller may hand in a bundle that is
    // already gone (released twice), which must never be dereferenced.
    if (!face)
        return nullptr;
    for (ZDataBundle* bundle : d->bundles.mBundles)
        if (bundle->GetIDataBundleInterface() == face)
            return bundle;
    return nullptr;
}

void ZDataRepository::ReleaseBundleInterface(ZData::IDataBundle* face)
{
    ZDataBundle* bundle = FindHeldBundle(face);
    if (!bundle)
        return;
    d->bundles.mBundles.remove(bundle->GetBundleID());
    bundle->BundleHasBeenReleased();
    // The caller may still be inside the bundle's own call chain: it dies
    // on the next turn of the main loop.
    d->bundles.mReleasedBundles.append(bundle);
    d->mGarbageCollectionTimer.Start();
}

IBundleDetail* ZDataRepository::GetIBundleDetailInterface(ZData::IDataBundle* face)
{
    return FindHeldBundle(face);
}

void ZDataRepository::DeleteReleasedBundles()
{
    while (!d->bundles.mReleasedBundles.isEmpty())
        delete d->bundles.mReleasedBundles.takeFirst();
}

ZDataMeasurement* ZDataRepository::GetActualDataMeasurement(ZData::IDataSource* source)
{
    ZDataSource* actual = GetActualDataSource(source);
    if (!actual)
        return nullptr;
    const ZData::DataSourceType::Enum type = actual->GetDataSourceType();
    if (!ZData::DataSourceType::IsDataMeasurement(type) || type == ZData::DataSourceType::Index
        || type == ZData::DataSourceType::Frequency)
        return nullptr;
    return dynamic_cast<ZDataMeasurement*>(actual);
}

ZSingleValueDataSource* ZDataRepository::GetActualSingleValueSource(ZDataSource* source)
{
    if (!source)
        return nullptr;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (type != ZData::DataSourceType::ExperimentalConstant
        && type != ZData::DataSourceType::ImmediateCalculation)
        return nullptr;
    return dynamic_cast<ZSingleValueDataSource*>(source);
}

ZSingleValueDataSource* ZDataRepository::GetActualSingleValueSource(ZData::IDataSource* source)
{
    return GetActualSingleValueSource(GetActualDataSource(source));
}

ZSingleValueDataSource* ZDataRepository::GetActualSingleValueSource(const ExperimentUID& id) const
{
    return GetActualSingleValueSource(FindDataSource(id));
}

bool ZDataRepository::DoesAnySensorMeasurementHaveRun(const ExperimentUID& dataSetId) const
{
    for (ZDataSource* source : d->registry.mDataSources) {
        if (!source || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
            continue;
        auto* measurement = dynamic_cast<ZDataMeasurement*>(source);
        ZDataSet* set = measurement ? measurement->GetDataSet(dataSetId) : nullptr;
        if (set && set->GetDataGroup() == ZData::DataParameter::DataGroup::Run)
            return true;
    }
    return false;
}

bool ZDataRepository::HasGPSData() const
{
    // The sensor group of GPS position sensors in the datasheet library.
    constexpr int kGPSSensorGroup = 24;
    IDatasheetManager* library = IDatasheetManager::sInstance;
    if (library == nullptr)
        return false;
    int lastSensorID = 0;
    bool examined = false;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (!source || source->IsDeleted()
            || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
            continue;
        auto* measurement = dynamic_cast<ZSensorMeasurement*>(source);
        Drovek::ISensor* sensor = measurement ? measurement->GetSensor() : nullptr;
        if (sensor == nullptr)
            continue;
        const int sensorID = sensor->GetSensorID();
        if (examined && sensorID == lastSensorID)
            continue;
        examined = true;
        lastSensorID = sensorID;
        if (library->IsSensorInGroup(sensorID, kGPSSensorGroup) && measurement->HasData())
            return true;
    }
    return false;
}
