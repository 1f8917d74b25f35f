#pragma once

#include <QSettings>
#include <QString>

// The program's one way to reach persistent settings: an INI store named by
// the application's organisation name and the module name. Create one on the
// stack for each read or write and drop it at once; nothing keeps a store
// alive, so every new store sees what earlier ones wrote.
//
// Once, at start-up, the per-user store can be redirected to an INI file in a
// folder of the user's choosing (a shared folder, say) so that several
// installations share one file. The redirection is kept in two keys:
// "UseExternalIni" and "ExternalIniPath" (the base folder; the file lies in its
// organisation sub-folder and is named after the module).
class ZSettings : public QSettings
{
public:
    explicit ZSettings(QSettings::Scope scope = QSettings::UserScope);
    ~ZSettings() override;

    // Start-up redirection to the external file; runs once per process and
    // must run before anything else opens a store.
    static void InitExternalIniFile();
    // Builds the external file's path from "ExternalIniPath" into path (left
    // unchanged when that key is empty) and answers whether it exists.
    static bool FindExternalIniFile(QString& path);

    // Base folder of this store's file: the folder above its organisation
    // folder, without trailing separators.
    QString GetCurrentPath() const;
    // Base folder Qt uses for per-user INI files ($XDG_CONFIG_HOME or
    // ~/.config).
    QString GetDefaultPath() const;
    bool IsUsingExternalIniFile() const;

private:
    // Main thread, start-up only; never cleared.
    static inline bool sInitialized = false;
};
