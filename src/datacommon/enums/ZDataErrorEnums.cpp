#include "datacommon/enums/ZDataErrorEnums.h"

// The name tables, filled during static initialisation; entries past the
// named ones are empty texts and belong to the arrays.

const QString ZData::DataError::names[18] = {
    QStringLiteral("NoError"),
    QStringLiteral("UnitializedStorage"),
    QStringLiteral("InvalidIndex"),
    QStringLiteral("DataIsReadOnly"),
    QStringLiteral("StorageBufferError"),
    QStringLiteral("ValueNotFound"),
    QStringLiteral("InputIndexInvalid"),
    QStringLiteral("InputValueOutOfRange"),
    QStringLiteral("NoDataConnection"),
    QStringLiteral("FileSystemError"),
    QStringLiteral("InvalidOperation"),
    QStringLiteral("UndefinedResult"),
    QStringLiteral("InvalidValue"),
    QStringLiteral("StorageBufferOverflow"),
    QStringLiteral("TransactionIDNotFound"),
    QString(),
    QString(),
    QString(),
};
