#include "datarepository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/sources/ZIndexMeasurement.h"

// ---- Index measurement: the master and the bundles' proxies ----

void ZDataRepository::CreateMasterIndexMeasurement()
{
    if (mMasterIndexMeasurement)
        return;
    auto* master = new ZIndexMeasurement(ZData::MasterIndexSourceID);
    master->AddMeasurementReference();
    master->SetMasterMeasurement(true);
    if (!AppendSource(master)) {
        delete master;
        return;
    }
    mMasterIndexMeasurement = master;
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
