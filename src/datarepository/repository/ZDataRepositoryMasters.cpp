#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZIndexMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZWavelengthMeasurement.h"

#include <memory>

// ---- The independent masters ----
// Masters are listed directly: nobody is told of their addition.

void ZDataRepository::CreateMasterWavelengthMeasurement()
{
    auto master
        = std::make_unique<ZWavelengthMeasurement>(ZData::MasterWavelengthMeasurementID, nullptr, nullptr);
    master->AddMeasurementReference();
    master->SetInternal(true);
    if (!AppendSource(master.get()))
        return;
    d->registry.mMasterWavelengthMeasurement = master.release(); // the list owns it
}

void ZDataRepository::CreateMasterTimeMeasurements()
{
    for (bool dateTime : { false, true }) {
        auto master = std::make_unique<ZTimeMeasurement>(
            ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), dateTime);
        master->AddMeasurementReference();
        if (!AppendSource(master.get()))
            continue;
        // The list owns it.
        (dateTime ? d->registry.mMasterDateTimeMeasurement : d->registry.mMasterTimeMeasurement)
            = master.release();
    }
}

// ---- Proxies ----

ZData::IIndependentMeasurement* ZDataRepository::AddProxyIndependentMeasurement(
    ZData::IndependentMeasurementType::Enum type, ZDataBundle* bundle)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    std::unique_ptr<ZIndependentMeasurement> proxy;
    switch (type) {
    case ZData::IndependentMeasurementType::Index:
        return CreateIndexProxy(); // not an independent-measurement base: made on its own

    case ZData::IndependentMeasurementType::ElapsedTime:
    case ZData::IndependentMeasurementType::DateTime: {
        const bool dateTime = type == ZData::IndependentMeasurementType::DateTime;
        // A master installed by someone else (a test double) is not followed.
        auto* master = dynamic_cast<ZTimeMeasurement*>(
            dateTime ? d->registry.mMasterDateTimeMeasurement : d->registry.mMasterTimeMeasurement);
        proxy = std::make_unique<ZTimeMeasurement>(id, dateTime, master, bundle);
        break;
    }
    case ZData::IndependentMeasurementType::Wavelength: {
        auto* master = dynamic_cast<ZWavelengthMeasurement*>(d->registry.mMasterWavelengthMeasurement);
        proxy = std::make_unique<ZWavelengthMeasurement>(id, master, bundle);
        proxy->SetVisible(false);
        break;
    }
    default:
        return nullptr;
    }
    if (!AppendSource(proxy.get()))
        return nullptr;
    // The list owns it from here on.
    return proxy.release()->GetIndependentMeasurementInterface();
}

// ---- Index measurement: the master and the bundles' proxies ----

void ZDataRepository::CreateMasterIndexMeasurement()
{
    if (d->registry.mMasterIndexMeasurement)
        return;
    auto master = std::make_unique<ZIndexMeasurement>(ZData::MasterIndexSourceID);
    master->AddMeasurementReference();
    master->SetMasterMeasurement(true);
    if (!AppendSource(master.get()))
        return;
    d->registry.mMasterIndexMeasurement = master.release(); // the list owns it
}

ZData::IIndependentMeasurement* ZDataRepository::CreateIndexProxy()
{
    auto proxy
        = std::make_unique<ZIndexMeasurement>(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
    proxy->SetVisible(false);
    if (!AppendSource(proxy.get()))
        return nullptr;
    return proxy.release(); // the list owns it
}
