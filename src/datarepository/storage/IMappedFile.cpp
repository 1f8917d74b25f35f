#include "datarepository/storage/IMappedFile.h"

IMappedFile::~IMappedFile() = default;
