#include "datarepository/storage/IDataStorage.h"

IDataStorage::~IDataStorage() = default;
