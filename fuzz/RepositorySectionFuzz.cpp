// The "DataRepository" section of a saved experiment opened into a started
// repository, which is then reset for the next experiment, as opening a file
// and then starting a new one do. No hardware is present.
#include "FuzzStaging.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"

#include <QByteArray>
#include <QDomDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!FuzzStaging::Prepare("RepositorySectionFuzz"))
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
