#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The open experiment's staging folder: a private folder (mode 0700) with a
// unique name under the system's temporary folder,
// "TALVO scientific-Lorvanta-Experiment_<pid>-XXXXXX". A fixed, shared path
// under /tmp could be created beforehand by another user; a fresh unique
// folder cannot. Construction makes the folder and hands it to
// ZModuleInstance::SetExperimentStagingPath; destruction removes it with its
// content. Owned by the experiment document, one per run.
class ZStagingFolder
{
public:
    ZStagingFolder();
    ~ZStagingFolder();

    ZStagingFolder(const ZStagingFolder&) = delete;
    ZStagingFolder& operator=(const ZStagingFolder&) = delete;

    // False when the folder could not be created (the staging path is then
    // left as it was).
    bool IsValid() const;

    // Absolute path of the folder; empty when not valid.
    QString GetPath() const;

    // Prepares the folder for a new or opened experiment: empties it when it
    // exists, then creates the staging sub-folders. Returns whether emptying
    // removed everything.
    bool Reset();

private:
    std::unique_ptr<QTemporaryDir> mFolder;
};
