#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZIndexMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZWavelengthMeasurement.h"

// ---- The independent masters ----
// Masters are listed directly: nobody is told of their addition.

void ZDataRepository::CreateMasterWavelengthMeasurement()
{
    auto* master = new ZWavelengthMeasurement(ZData::MasterWavelengthMeasurementID, nullptr, nullptr);
    master->AddMeasurementReference();
    master->SetInternal(true);
    if (!AppendSource(master)) {
        delete master;
        return;
    }
    d->registry.mMasterWavelengthMeasurement = master;
}

void ZDataRepository::CreateMasterTimeMeasurements()
{
    for (bool dateTime : { false, true }) {
        auto* master
            = new ZTimeMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), dateTime);
        master->AddMeasurementReference();
        if (!AppendSource(master)) {
            delete master;
            continue;
        }
        (dateTime ? d->registry.mMasterDateTimeMeasurement : d->registry.mMasterTimeMeasurement) = master;
    }
}

// ---- Proxies ----

ZData::IIndependentMeasurement* ZDataRepository::AddProxyIndependentMeasurement(
    ZData::IndependentMeasurementType::Enum type, ZDataBundle* bundle)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    ZIndependentMeasurement* proxy = nullptr;
    switch (type) {
    case ZData::IndependentMeasurementType::Index:
        return CreateIndexProxy(); // not an independent-measurement base: made on its own

    case ZData::IndependentMeasurementType::ElapsedTime:
    case ZData::IndependentMeasurementType::DateTime: {
        const bool dateTime = type == ZData::IndependentMeasurementType::DateTime;
        // A master installed by someone else (a test double) is not followed.
        auto* master = dynamic_cast<ZTimeMeasurement*>(
            dateTime ? d->registry.mMasterDateTimeMeasurement : d->registry.mMasterTimeMeasurement);
        proxy = new ZTimeMeasurement(id, dateTime, master, bundle);
        break;
    }
    case ZData::IndependentMeasurementType::Wavelength: {
        auto* master = dynamic_cast<ZWavelengthMeasurement*>(d->registry.mMasterWavelengthMeasurement);
        proxy = new ZWavelengthMeasurement(id, master, bundle);
        proxy->SetVisible(false);
        break;
    }
    default:
        return nullptr;
    }
    if (!AppendSource(proxy)) {
        delete proxy;
        return nullptr;
    }
    return proxy->GetIndependentMeasurementInterface();
}

// ---- Index measurement: the master and the bundles' proxies ----

void ZDataRepository::CreateMasterIndexMeasurement()
{
    if (d->registry.mMasterIndexMeasurement)
        return;
    auto* master = new ZIndexMeasurement(ZData::MasterIndexSourceID);
    master->AddMeasurementReference();
    master->SetMasterMeasurement(true);
    if (!AppendSource(master)) {
        delete master;
        return;
    }
    d->registry.mMasterIndexMeasurement = master;
}

ZData::IIndependentMeasurement* ZDataRepository::CreateIndexProxy()
{
    auto* proxy = new ZIndexMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
    proxy->SetVisible(false);
    if (!AppendSource(proxy)) {
        delete proxy;
        return nullptr;
    }
    return proxy;
}
