#pragma once

#include <memory>
#include <string>

class ICrashReportClient;
class ICrashReportDatabase;
class ICrashReporter;

// The crash-report database of the program: the program entry starts the
// crash handler once with InitializeCrashpad; the start-up dialogs then ask
// whether a report of an earlier run is waiting and, as the user decides,
// send or delete it. Automatic uploading is off, so a report leaves the
// computer only after the user agrees.
//
// The database lies in <per-user data folder>/Talvo/<product>, the folder
// that also holds the log file. The client behind it is an ICrashReporter;
// without one (the default) nothing is recorded and every operation is a
// quiet no-op. Static members only; main thread, start-up only.
//
// The server address is handed in by the caller, which keeps it as its own
// setting.
class CrashpadDatabase
{
public:
    // Opens the database (replacing one opened before), sets its uploads flag
    // to automaticUploads and starts the handler at <executable folder> +
    // handler with the annotations "format", "product", "database",
    // "platform", "architecture" and "version" and the attachment as the only
    // attached file. False when there is no database, no settings or the
    // handler did not start.
    static bool InitializeCrashpad(const std::string& product, const std::string& handler,
        const std::string& url, const std::string& attachment, bool automaticUploads);

    // True when a completed report has not been uploaded; uploaded reports met
    // before it are deleted on the way.
    static bool HasPendnigCrashReport();
    // Asks for the upload of every completed report.
    static void SendPendingCrashreport();
    // Deletes every completed report.
    static void DeletePendingCrashreport();
    static void SetAutomaticUploads(bool automaticUploads);

    // The running executable's folder, without a trailing "/" (UTF-8).
    static std::string getExecutableDir();
    // <per-user data folder>/Talvo, or empty when the folder is unknown (UTF-8).
    static std::string getApplicationSupportPath();

    // Chooses the crash-reporting client; takes effect at the next
    // InitializeCrashpad. Null restores the default, which records nothing.
    static void SetCrashReporter(std::unique_ptr<ICrashReporter> reporter);

private:
    static ICrashReporter& Reporter();

    static std::unique_ptr<ICrashReporter> sReporter;
    static std::unique_ptr<ICrashReportDatabase> sDatabase;
    static std::unique_ptr<ICrashReportClient> sClient;
};
