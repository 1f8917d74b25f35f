#include "datarepository/ZDataRepositoryLog.h"

#include <QString>

Q_LOGGING_CATEGORY(lcDataRepository, "lorvanta.datarepository")

void LogDebugMessage(const QString& text)
{
    qCDebug(lcDataRepository).noquote() << text;
}
