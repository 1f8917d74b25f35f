#pragma once

#include <QString>

// The result codes of data-set, storage and input operations. The numbers
// are fixed: callers compare them and hand them on across libraries. The
// name table is indexed by the value, filled during static initialisation
// and read-only afterwards; callers index it only below its length.
namespace ZData {

// Result codes of data-set, storage and input operations; 0 is success.
struct DataError
{
    enum Enum : int {
        NoError = 0,
        UnitializedStorage = 1,
        InvalidIndex = 2,
        DataIsReadOnly = 3,
        StorageBufferError = 4,
        ValueNotFound = 5,
        InputIndexInvalid = 6,
        InputValueOutOfRange = 7,
        NoDataConnection = 8,
        FileSystemError = 9,
        InvalidOperation = 10,
        UndefinedResult = 11,
        InvalidValue = 12,
        StorageBufferOverflow = 13,
        TransactionIDNotFound = 14
    };

    static const QString names[18];
};

} // namespace ZData
