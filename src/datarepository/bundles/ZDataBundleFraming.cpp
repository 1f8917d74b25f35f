#include "datarepository/bundles/ZDataBundle.h"

void ZDataBundle::RaiseBundleDetailDeletedEvent()
{
    if (BundleDeletedEvent.HasDelegates())
        BundleDeletedEvent.Fire(*this);
}
