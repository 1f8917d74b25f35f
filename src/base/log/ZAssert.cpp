#include "base/log/ZAssert.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <cstdlib>

namespace ZAssertNs {

Q_LOGGING_CATEGORY(lcAssert, "lorvanta.assert")

#ifdef QT_NO_DEBUG
std::atomic<bool> sStopOnFailure { false };
#else
std::atomic<bool> sStopOnFailure { true };
#endif

} // namespace ZAssertNs

bool ZAssert::Failed(const char* condition, const char* file, int line, const char* function)
{
    qCCritical(ZAssertNs::lcAssert, "Precondition failed: %s (%s:%d, %s)", condition, file, line, function);
    if (ZAssertNs::sStopOnFailure.load())
        std::abort();
    return false;
}

bool ZAssert::StopsOnFailure()
{
    return ZAssertNs::sStopOnFailure.load();
}

void ZAssert::SetStopOnFailure(bool stop)
{
    ZAssertNs::sStopOnFailure.store(stop);
}

bool ZAssert::IsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}
