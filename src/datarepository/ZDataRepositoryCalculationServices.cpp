#include "datarepository/ZDataRepository.h"

// ---- The calculator's services, registered by the calculation manager ----

void ZDataRepository::RegisterCalculationServices(ZCalculationSupport::ICalculationServices* services)
{
    mCalculationServices = services;
}

void ZDataRepository::UnregisterCalculationServices()
{
    mCalculationServices = nullptr;
}

ZCalculationSupport::ICalculationServices* ZDataRepository::GetCalculationServices() const
{
    return mCalculationServices;
}
