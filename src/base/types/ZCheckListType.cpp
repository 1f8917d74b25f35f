#include "base/types/ZCheckListType.h"

void ZCheckListType::SetNames(const QList<QString>& names)
{
    mNames = names;
    for (int position = 0; position < mNames.size(); ++position)
        mChecked.insert(position, false);
}

void ZCheckListType::SetChecked(int position, bool checked)
{
    if (position >= 0 && position < mNames.size())
        mChecked.insert(position, checked);
}
