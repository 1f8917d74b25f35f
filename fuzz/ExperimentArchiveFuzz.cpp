// An experiment file as it arrives from outside, extracted the way opening
// an experiment does: whatever the bytes, extraction ends with a result, and
// nothing is ever written outside the extraction folder.
#include "app/shell/document/ZExperimentArchive.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "ExperimentArchiveFuzz";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("lorvanta.*=false"));
        return true;
    }();
    (void)quiet;

    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    const QString archive = root.filePath(QStringLiteral("input.lvw"));
    const QString staging = root.filePath(QStringLiteral("staging"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    if (!QDir().mkpath(staging))
        return 0;
    ZExperimentArchive::Limits limits;
    limits.mMaxTotalBytes = quint64(64) << 20;
    ZExperimentArchive::Extract(archive, staging, limits, nullptr);
    // Only the input and the staging folder may be beside each other.
    const QStringList beside
        = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside != QStringList({ QStringLiteral("input.lvw"), QStringLiteral("staging") }))
        std::abort();
    return 0;
}
