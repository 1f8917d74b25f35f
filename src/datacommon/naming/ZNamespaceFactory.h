#pragma once

#include "datacommon/naming/INamespaceFactory.h"

#include <QMap>
#include <QString>

#include <memory>

namespace Namespaces {

// The process-wide namespace factory. The base knows no names; the
// application installs a subclass in sInstance during start-up, before
// anything calls Instance(), which fills the template map (one template per
// namespace, "%1" where the number goes), names the null and common objects
// and tests data-source names for uniqueness. Main thread only; no lock.
class ZNamespaceFactory : public INamespaceFactory
{
public:
    // The installed factory; owned, deleted at process exit.
    static std::unique_ptr<ZNamespaceFactory> sInstance;

    // The installed factory; installs a base factory when none is installed.
    static ZNamespaceFactory* Instance();
    static void Initialize();

    ZNamespaceFactory() = default;
    ~ZNamespaceFactory() override = default;

    ZNamespaceFactory(const ZNamespaceFactory&) = delete;
    ZNamespaceFactory& operator=(const ZNamespaceFactory&) = delete;

    // Startup and Shutdown do nothing; Reset forgets every numbered
    // identifier of the experiment (ZNumberedObjectID::Reset).
    void Startup() override;
    void Reset() override;
    void Shutdown() override;

    // The namespace's template with the number filled in; a null text when
    // the namespace has no template.
    QString GetDefaultName(const ZNumberedObjectID& id) const override;
    // Base: "Bad namespace type".
    QString GetDefaultName(const QString& nameSpace) const override;
    // Base: "*".
    QString GetNullObjectName(const QString& nameSpace) const override;
    // Base: "*".
    QString GetCommonObjectName(const QString& nameSpace) const override;
    // Stores the template when the namespace has one already or create is
    // true; returns whether it stored.
    bool SetDefaultName(const QString& nameSpace, const QString& nameTemplate, bool create) override;
    // Base: every name is unique.
    bool ValidateNameIsUnique(QString& name) const override;

    // Hands out numbers in the namespace until the installed factory accepts
    // the default name of one as unique; id receives that identifier.
    // Rejected numbers stay handed out.
    QString CreateUniqueDataSourceName(const QString& nameSpace, ZNumberedObjectID& id) const;
    QString CreateUniqueDataSourceName(const QString& nameSpace) const;

private:
    QMap<QString, QString> mDefaultNames;
};

} // namespace Namespaces
