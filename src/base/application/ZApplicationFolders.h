#pragma once

#include <QString>
#include <QStringList>

// Start-up set-up of the process-wide folders in ZModuleInstance, called once
// by the application on the main thread after the application object exists.
class ZApplicationFolders
{
public:
    // Sets the module name; the common application folder
    // <per-user data folder>/Talvo/<module> (created when missing); and the
    // resource and common resource folders, the first existing one of
    // ResourceFolderCandidates(). Returns false when no resource folder
    // exists (the paths then name <executable folder>/../share/lorvanta).
    static bool Initialize(const QString& moduleName);

    // Where resources are looked for, in order: $LORVANTA_RESOURCE_DIR,
    // <executable folder>/../share/lorvanta, the source tree's resources.
    static QStringList ResourceFolderCandidates();

    // The common resource folder start-up set; before start-up has set one,
    // the first existing candidate, so that resources are found wherever
    // the program runs from. Empty when there is none.
    static QString CommonResourceFolder();
};
