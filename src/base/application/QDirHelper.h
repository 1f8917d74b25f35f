#pragma once

#include <QString>

// Folder helpers for the experiment's staging folder.
class QDirHelper
{
public:
    // Removes every file and sub-folder inside the folder, which itself stays.
    // Hidden entries are not listed and so stay, as does a sub-folder that
    // still holds one. A link is removed as a link: its target is left alone.
    // Returns true when everything listed was removed.
    static bool ClearDirectory(const QString& path);
};
