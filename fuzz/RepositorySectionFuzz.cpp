// The "DataRepository" section of a saved experiment opened into a started
// repository, which is then reset for the next experiment, as opening a file
// and then starting a new one do. No hardware is present.
#include "base/application/ZModuleInstance.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>

namespace RepositorySectionFuzzNs {

bool PrepareStaging()
{
    // Damage reports would flood a fuzzing run; the repository's own tests
    // check them.
    QLoggingCategory::setFilterRules(QStringLiteral("lorvanta.*=false"));
    static QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
    ZModuleInstance::CreateStagingSubDirectories();
    ZModuleInstance::SetModuleRequiresHardReset(false);
    return true;
}

} // namespace RepositorySectionFuzzNs

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "RepositorySectionFuzz";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static const bool staged = RepositorySectionFuzzNs::PrepareStaging();
    if (!staged)
        return 0;

    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        return 0;
    QDomElement section = document.documentElement();
    ZDataParameterManager::Start();
    {
        ZDataRepository repository;
        repository.Startup();
        repository.Open(section);
        QDomDocument again;
        QDomElement saved = again.createElement(QStringLiteral("DataRepository"));
        again.appendChild(saved);
        repository.Save(saved);
        repository.Reset();
    }
    ZDataParameterManager::Stop();
    return 0;
}
