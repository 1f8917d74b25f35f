#include "datarepository/interfaces/IDataRead.h"

ZData::IDataRead::~IDataRead() = default;
