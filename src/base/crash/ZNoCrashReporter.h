#pragma once

#include "base/crash/ICrashReporter.h"

// The crash reporter of a platform without a crash-reporting client: it opens
// no database and starts no handler, so crashes are not recorded and no report
// is ever pending.
class ZNoCrashReporter : public ICrashReporter
{
public:
    std::unique_ptr<ICrashReportDatabase> OpenDatabase(const QString& folder) override;
    std::unique_ptr<ICrashReportClient> CreateClient() override;
};
