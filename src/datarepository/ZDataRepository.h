#pragma once

#include "datacommon/enums/ZDataEnums.h"

#include <QString>

class IDataStorage;

// The data repository: the process-wide keeper of data sources, runs and
// their storages. The storage factories and the texts that data sets read
// are static; the rest of the service joins them here.
class ZDataRepository
{
public:
    // A text storage (Text) or a numeric storage (Numeric), with the given
    // keep-trailing-empty and delete-file-on-delete flags, initialised for
    // the initial size and given the epsilon. Null for any other type. The
    // storage belongs to the caller until it hands it to a data set.
    static IDataStorage* CreateBufferDataStorage(ZData::BufferStorageType::Enum type, unsigned int initialSize,
                                                 double epsilon, bool keepTrailingEmpty, bool deleteFileOnDelete);
    static IDataStorage* CreateIntervalDataStorage(double interval);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, unsigned int steps);
    static IDataStorage* CreateRangeDataStorage(double begin, double end, double increment);
    static IDataStorage* CreateIndexDataStorage();
    // A new, empty storage of the same kind and settings as the given one;
    // null for kinds that cannot be made so.
    static IDataStorage* CreateDataStorageFromStorage(IDataStorage* model);

    // The name of calibration runs, with "%1" for the group number.
    static QString GetCalibrationRunNameTemplate();
    static void SetCalibrationRunNameTemplate(const QString& text);
};
