#include "datarepository/parameters/ZDataSummaryDefinition.h"

ZDataSummaryDefinition::ZDataSummaryDefinition() = default;

ZDataSummaryDefinition::ZDataSummaryDefinition(ZDataSummaryType::Enum type)
    : mType(ZDataSummaryType::IsGroupType(type) ? type : ZDataSummaryType::Invalid)
{ }

ZDataSummaryDefinition::~ZDataSummaryDefinition()
{
    Clear();
}

void ZDataSummaryDefinition::Clear()
{
    const QList<ZDataSummaryDefinition*> children = mChildren;
    mChildren.clear();
    for (ZDataSummaryDefinition* child : children) {
        child->Clear();
        delete child;
    }
}

ZDataSummaryDefinition* ZDataSummaryDefinition::AddChildGroup(ZDataSummaryType::Enum type)
{
    if (!ZDataSummaryType::IsGroupType(type))
        return nullptr;
    auto* child = new ZDataSummaryDefinition(type);
    mChildren.append(child);
    return child;
}

ZDataSummaryDefinition* ZDataSummaryDefinition::InsertChildGroup(int index, ZDataSummaryType::Enum type)
{
    if (index < 0 || index >= mChildren.size() || !ZDataSummaryType::IsGroupType(type))
        return nullptr;
    auto* child = new ZDataSummaryDefinition(type);
    mChildren.insert(index, child);
    return child;
}

ZDataSummaryDefinition* ZDataSummaryDefinition::GetChildAtIndex(int index) const
{
    return index >= 0 && index < mChildren.size() ? mChildren.at(index) : nullptr;
}

int ZDataSummaryDefinition::GetChildIndexOfSummaryType(ZDataSummaryType::Enum type) const
{
    for (int k = mChildren.size() - 1; k >= 0; --k) {
        if (mChildren.at(k)->GetSummaryType() == type)
            return k;
    }
    return -1;
}
