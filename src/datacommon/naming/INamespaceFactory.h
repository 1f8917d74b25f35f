#pragma once

#include "datacommon/IMajorSubsystem.h"

#include <QString>

namespace Namespaces {

class ZNumberedObjectID;

// The service that names numbered objects: default names from per-namespace
// templates, the names that stand for no object and for all objects of a
// namespace, and the uniqueness test for data-source names.
class INamespaceFactory : public IMajorSubsystem
{
public:
    ~INamespaceFactory() override = default;

    virtual QString GetDefaultName(const ZNumberedObjectID& id) const = 0;
    virtual QString GetDefaultName(const QString& nameSpace) const = 0;
    virtual QString GetNullObjectName(const QString& nameSpace) const = 0;
    virtual QString GetCommonObjectName(const QString& nameSpace) const = 0;
    virtual bool SetDefaultName(const QString& nameSpace, const QString& nameTemplate, bool create) = 0;
    virtual bool ValidateNameIsUnique(QString& name) const = 0;
};

} // namespace Namespaces
