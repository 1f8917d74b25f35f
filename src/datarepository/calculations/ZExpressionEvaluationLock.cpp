#include "datarepository/calculations/ZExpressionEvaluationLock.h"

#include <QMutex>
#include <QMutexLocker>

#include <unordered_map>

namespace ZExpressionEvaluationLockNs {

struct Registry
{
    QMutex mutex;
    std::unordered_map<const void*, std::weak_ptr<QMutex>> locks;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace ZExpressionEvaluationLockNs

std::shared_ptr<QMutex> ZExpressionEvaluationLock::ForExpression(const void* expression)
{
    if (!expression)
        return nullptr;
    ZExpressionEvaluationLockNs::Registry& registry = ZExpressionEvaluationLockNs::GetRegistry();
    QMutexLocker locker(&registry.mutex);
    // Forget the mutexes nobody holds any more, so the table stays as small
    // as the number of expressions in use.
    for (auto it = registry.locks.begin(); it != registry.locks.end();) {
        if (it->second.expired())
            it = registry.locks.erase(it);
        else
            ++it;
    }
    std::weak_ptr<QMutex>& slot = registry.locks[expression];
    std::shared_ptr<QMutex> lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<QMutex>();
        slot = lock;
    }
    return lock;
}
