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
    // Depth first, in order: each child empties its own children before it goes.
    std::vector<std::unique_ptr<ZDataSummaryDefinition>> children = std::move(mChildren);
    mChildren.clear();
    for (std::unique_ptr<ZDataSummaryDefinition>& child : children) {
        child->Clear();
        child.reset();
    }
}

ZDataSummaryDefinition* ZDataSummaryDefinition::AddChildGroup(ZDataSummaryType::Enum type)
{
    if (!ZDataSummaryType::IsGroupType(type))
        return nullptr;
    mChildren.push_back(std::make_unique<ZDataSummaryDefinition>(type));
    return mChildren.back().get();
}

ZDataSummaryDefinition* ZDataSummaryDefinition::InsertChildGroup(int index, ZDataSummaryType::Enum type)
{
    if (index < 0 || index >= GetChildCount() || !ZDataSummaryType::IsGroupType(type))
        return nullptr;
    auto inserted
        = mChildren.insert(mChildren.begin() + index, std::make_unique<ZDataSummaryDefinition>(type));
    return inserted->get();
}

ZDataSummaryDefinition* ZDataSummaryDefinition::GetChildAtIndex(int index) const
{
    return index >= 0 && index < GetChildCount() ? mChildren[static_cast<std::size_t>(index)].get() : nullptr;
}

int ZDataSummaryDefinition::GetChildIndexOfSummaryType(ZDataSummaryType::Enum type) const
{
    for (int k = GetChildCount() - 1; k >= 0; --k) {
        if (mChildren[static_cast<std::size_t>(k)]->GetSummaryType() == type)
            return k;
    }
    return -1;
}
