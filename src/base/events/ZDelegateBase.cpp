#include "base/events/ZDelegateBase.h"

#include <QString>

QString ZDelegateBase::GetName() const
{
    return QStringLiteral("Unnamed event");
}
