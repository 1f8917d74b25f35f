#include "datarepository/storage/ZDataStorageFactory.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStorageCacheBase.h"
#include "datarepository/storage/ZStringCache.h"

namespace ZDataStorageFactoryNs {

// A buffered storage of the kind asked for, with its flags; null for a kind
// that is not buffered text or numbers.
ZStorageCacheBase* NewBufferedStorage(
    bool text, bool keepTrailingEmpty, bool deleteFileOnDelete, double epsilon)
{
    ZStorageCacheBase* storage = nullptr;
    if (text)
        storage = new ZStringCache(keepTrailingEmpty);
    else
        storage = new ZDataCache(keepTrailingEmpty);
    storage->SetDeleteFileOnDelete(deleteFileOnDelete);
    storage->SetEpsilon(epsilon);
    return storage;
}

} // namespace ZDataStorageFactoryNs

IDataStorage* ZDataStorageFactory::CreateBufferDataStorage(ZData::BufferStorageType::Enum type,
    unsigned int initialSize, double epsilon, bool keepTrailingEmpty, bool deleteFileOnDelete)
{
    if (type != ZData::BufferStorageType::Text && type != ZData::BufferStorageType::Numeric)
        return nullptr;
    ZStorageCacheBase* storage = ZDataStorageFactoryNs::NewBufferedStorage(
        type == ZData::BufferStorageType::Text, keepTrailingEmpty, deleteFileOnDelete, epsilon);
    // A storage that cannot map its first room yet still works: it tries
    // again on its first growth and reports a failure there.
    storage->Initialize(initialSize);
    return storage;
}

IDataStorage* ZDataStorageFactory::CreateIntervalDataStorage(double interval)
{
    return new ZIntervalCache(interval);
}

IDataStorage* ZDataStorageFactory::CreateRangeDataStorage(double begin, double end, unsigned int steps)
{
    return new ZModelRangeCache(begin, end, steps);
}

IDataStorage* ZDataStorageFactory::CreateRangeDataStorage(double begin, double end, double increment)
{
    return new ZModelRangeCache(begin, end, increment);
}

IDataStorage* ZDataStorageFactory::CreateIndexDataStorage()
{
    return new ZIndexCache();
}

IDataStorage* ZDataStorageFactory::CreateDataStorageFromStorage(IDataStorage* model)
{
    if (!model)
        return nullptr;
    switch (model->GetStorageType()) {
    case ZData::DataStorageType::IntervalCache:
        return new ZIntervalCache(model->GetInterval());
    case ZData::DataStorageType::ModelRangeCache: {
        // Rebuilding from (begin, end, steps) would move the points of a
        // range whose increment does not divide it; a copy without the
        // per-point attribute bits has exactly the model's points.
        IDataStorage* copy = model->Clone();
        if (copy)
            copy->ClearCache();
        return copy;
    }
    case ZData::DataStorageType::IndexCache:
        return new ZIndexCache();
    case ZData::DataStorageType::DataCache:
    case ZData::DataStorageType::StringCache: {
        auto* buffered = dynamic_cast<ZStorageCacheBase*>(model);
        if (!buffered)
            return nullptr;
        return ZDataStorageFactoryNs::NewBufferedStorage(
            model->GetStorageType() == ZData::DataStorageType::StringCache,
            buffered->GetKeepTrailingEmptyValues(), buffered->GetDeleteFileOnDelete(),
            buffered->GetEpsilon());
    }
    default:
        return nullptr;
    }
}
