#pragma once

#include "base/application/ZModuleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>

namespace FuzzStaging {

// What the data-model targets need once per run, as the program has it: an
// application object and one staging folder for storage files. Damage
// reports are switched off; they would flood a fuzzing run, and the
// repository's own tests check them. Returns whether the folder exists.
inline bool Prepare(const char* targetName)
{
    static int argc = 1;
    static QByteArray name(targetName);
    static char* argv[] = { name.data(), nullptr };
    static QCoreApplication application(argc, argv);
    static QTemporaryDir staging;
    static const bool prepared = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("lorvanta.*=false"));
        if (!staging.isValid())
            return false;
        ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(false);
        return true;
    }();
    return prepared;
}

} // namespace FuzzStaging
