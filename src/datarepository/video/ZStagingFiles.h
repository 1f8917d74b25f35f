#pragma once

#include <QString>

// Checks for the files that per-run video and snapshot sets own in a
// sub-folder of the experiment staging folder (ZModuleInstance's staging
// kinds). Names read from an experiment file pass through them, so that a
// saved name never reaches, nor removes, anything outside that sub-folder.
namespace ZStagingFiles {

// Whether the path is a file (or a free name) directly in the staging
// sub-folder of that kind, reached through no link and not a folder.
bool IsInStagingFolder(const QString& path, int kind);

// The absolute path of a staging-relative name "<sub-folder>/<plain name>"
// (backslashes read as slashes) that lies in the sub-folder of that kind;
// empty for any other name (another folder, "..", an absolute path, a link).
QString ResolveRelativeName(const QString& relative, int kind);

} // namespace ZStagingFiles
