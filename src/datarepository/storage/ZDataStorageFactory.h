#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"

class IDataStorage;

// Makes the value storages that segments hold. Data sets, sources and the
// repository all create storages through it, so the storage kinds and their
// settings are chosen in one place. Every storage made belongs to the caller
// until it hands it to a data set.
class ZDataStorageFactory
{
public:
    ZDataStorageFactory() = delete;

    // A text storage (Text) or a numeric storage (Numeric), with the given
    // keep-trailing-empty and delete-file-on-delete flags, initialised for
    // the initial size and given the epsilon. Null for any other type.
    static IDataStorage* CreateBufferDataStorage(ZData::BufferStorageType::Enum type,
        unsigned int initialSize, double epsilon, bool keepTrailingEmpty, bool deleteFileOnDelete);
    static IDataStorage* CreateIntervalDataStorage(double interval);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, unsigned int steps);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, double increment);
    static IDataStorage* CreateIndexDataStorage();
    // A new, empty storage of the same kind and settings as the given one;
    // null for kinds that cannot be made so.
    static IDataStorage* CreateDataStorageFromStorage(IDataStorage* model);
};
