#include "base/classfactory/ZClassFactory.h"

#include "base/log/ZAssert.h"

ZClassFactory* ZClassFactory::Instance()
{
    // Function-local so that registrations from static initialisers of other
    // translation units always find it built.
    static ZClassFactory factory;
    return &factory;
}

void ZClassFactory::RegisterClass(const QString& name, ClassCreator creator)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (creator && !mClassCreators.contains(name))
        mClassCreators.insert(name, creator);
}

void ZClassFactory::RegisterDisplayClass(const QString& name, DisplayClassCreator creator)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (creator && !mDisplayClassCreators.contains(name))
        mDisplayClassCreators.insert(name, creator);
}

void* ZClassFactory::CreateClassObject(const QString& name) const
{
    const auto found = mClassCreators.constFind(name);
    return found == mClassCreators.constEnd() ? nullptr : (*found)();
}

QObject* ZClassFactory::CreateDisplayClassObject(const QString& name) const
{
    const auto found = mDisplayClassCreators.constFind(name);
    return found == mDisplayClassCreators.constEnd() ? nullptr : (*found)();
}
