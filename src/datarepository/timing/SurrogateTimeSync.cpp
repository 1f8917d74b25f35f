#include "datarepository/timing/SurrogateTimeSync.h"

#include "datarepository/repository/ZDataRepository.h"

SurrogateTimeSync::SurrogateTimeSync()
{
    if (ZDataRepository* repository = ZDataRepository::Instance())
        repository->RegisterDataReplayTimeSync(this);
}

SurrogateTimeSync::~SurrogateTimeSync()
{
    if (ZDataRepository* repository = ZDataRepository::Instance())
        repository->UnregisterDataReplayTimeSync(this);
}

void SurrogateTimeSync::SetTimeSync(const ZDataValue& time)
{
    if (!ReplayTimeUpdatedEvent.HasDelegates())
        return;
    ZData::ZDataReplayTimeUpdatedEventArgs args(time);
    ReplayTimeUpdatedEvent.Fire(*this, args);
}
