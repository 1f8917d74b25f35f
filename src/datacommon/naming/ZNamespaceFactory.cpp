#include "datacommon/naming/ZNamespaceFactory.h"

#include "base/log/ZAssert.h"
#include "datacommon/naming/ZNumberedObjectID.h"

namespace Namespaces {

std::unique_ptr<ZNamespaceFactory> ZNamespaceFactory::sInstance;

ZNamespaceFactory* ZNamespaceFactory::Instance()
{
    if (!sInstance)
        sInstance = std::make_unique<ZNamespaceFactory>();
    return sInstance.get();
}

void ZNamespaceFactory::Initialize()
{
    Z_ASSERT(ZAssert::IsMainThread());
    Instance();
}

void ZNamespaceFactory::Startup() { }

void ZNamespaceFactory::Reset()
{
    Z_ASSERT(ZAssert::IsMainThread());
    ZNumberedObjectID::Reset();
}

void ZNamespaceFactory::Shutdown() { }

QString ZNamespaceFactory::GetDefaultName(const ZNumberedObjectID& id) const
{
    const auto found = mDefaultNames.constFind(id.GetNamespace());
    if (found == mDefaultNames.constEnd())
        return QString();
    return found.value().arg(id.GetValue());
}

QString ZNamespaceFactory::GetDefaultName(const QString& /*nameSpace*/) const
{
    return QStringLiteral("Bad namespace type");
}

QString ZNamespaceFactory::GetNullObjectName(const QString& /*nameSpace*/) const
{
    return QStringLiteral("*");
}

QString ZNamespaceFactory::GetCommonObjectName(const QString& /*nameSpace*/) const
{
    return QStringLiteral("*");
}

bool ZNamespaceFactory::SetDefaultName(const QString& nameSpace, const QString& nameTemplate, bool create)
{
    if (!create && !mDefaultNames.contains(nameSpace))
        return false;
    mDefaultNames.insert(nameSpace, nameTemplate);
    return true;
}

bool ZNamespaceFactory::ValidateNameIsUnique(QString& /*name*/) const
{
    return true;
}

QString ZNamespaceFactory::CreateUniqueDataSourceName(const QString& nameSpace, ZNumberedObjectID& id) const
{
    // The installed factory names and judges, whichever factory was asked.
    ZNamespaceFactory* factory = Instance();
    ZNumberedObjectID candidateID = ZNumberedObjectID::Create(nameSpace);
    QString candidate = factory->GetDefaultName(candidateID);
    while (!factory->ValidateNameIsUnique(candidate)) {
        candidateID = ZNumberedObjectID::Create(nameSpace);
        candidate = factory->GetDefaultName(candidateID);
    }
    id = candidateID;
    return candidate;
}

QString ZNamespaceFactory::CreateUniqueDataSourceName(const QString& nameSpace) const
{
    ZNumberedObjectID discarded;
    return CreateUniqueDataSourceName(nameSpace, discarded);
}

} // namespace Namespaces
