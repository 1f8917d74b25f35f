#include "base/types/ZListType.h"

void ZListType::AddName(const QString& name, bool enabled)
{
    mNames.append(name);
    mEnabled.append(enabled);
}

void ZListType::AddName(const QString& name, bool enabled, int position)
{
    if (position < 0 || position >= mNames.size())
        return;
    mNames[position] = name;
    // Lists built without flags have none to replace.
    if (position < mEnabled.size())
        mEnabled[position] = enabled;
}
