#pragma once

#include "hwresource/DatasheetManager.h"
#include "hwresource/DatasheetManagerPrivate.h"

#include <memory>

// Lets a test or benchmark load a library again in one process: the manager
// forgets its library, summary and caches. Never used by the program.
class DatasheetManagerTestAccess
{
public:
    static void Reset() { DatasheetManager::instance()->d = std::make_unique<DatasheetManagerPrivate>(); }
};
