#include "calculator/engine/ZCalcNodeArray.h"

#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "datacommon/enums/ZDataConstants.h"

#include <algorithm>

namespace ZCalcNodeArrayNs {

// The data source a measurement node reads: a transform's recorded source,
// or a reference's symbol's source. False when the node names none.
bool MeasurementNodeSource(const ASTNode* node, ExperimentUID& id)
{
    if (node == nullptr)
        return false;
    if (node->nodeType == ZCalcParserLib::kNodeTransform) {
        id = node->left.transform != nullptr ? node->left.transform->GetDataSourceID()
                                             : ZData::NullDataSourceID;
        return true;
    }
    if (node->nodeType == ZCalcParserLib::kNodeReference && node->left.sym != nullptr) {
        id = node->left.sym->dataSourceId;
        return true;
    }
    return false;
}

} // namespace ZCalcNodeArrayNs

void ZCalcNodeArray::CatchUpMembers() const
{
    for (; mMemberCount < mNodes.size(); ++mMemberCount)
        mMembers.insert(mNodes[mMemberCount]);
}

bool ZCalcNodeArray::AddNode(ASTNode* node)
{
    CatchUpMembers();
    if (!mMembers.contains(node)) {
        mMembers.insert(node);
        mNodes.push_back(node);
        ++mMemberCount;
    }
    return true;
}

bool ZCalcNodeArray::ContainsNode(ASTNode* node) const
{
    CatchUpMembers();
    return mMembers.contains(node);
}

bool ZCalcNodeArray::IsEmpty() const
{
    return mNodes.empty();
}

int ZCalcNodeArray::GetNodeCount() const
{
    return static_cast<int>(mNodes.size());
}

ASTNode* ZCalcNodeArray::operator[](int index)
{
    return index >= 0 && index < GetNodeCount() ? mNodes[static_cast<size_t>(index)] : nullptr;
}

const ASTNode* ZCalcNodeArray::operator[](int index) const
{
    return index >= 0 && index < GetNodeCount() ? mNodes[static_cast<size_t>(index)] : nullptr;
}

int ZCalcNodeArray::GetNodeTypeCount(ZCalcParserLib::NodeType type) const
{
    int count = 0;
    for (const ASTNode* node : mNodes) {
        if (node != nullptr && node->nodeType == type)
            ++count;
    }
    return count;
}

void ZCalcNodeArray::ClearNodes()
{
    mNodes.clear();
    if (mMemberCount != 0)
        mMembers.clear();
    mMemberCount = 0;
}

void ZCalcNodeArray::DestroyNodes()
{
    for (ASTNode* node : mNodes)
        ZCalcNodeHelper::DestroyCalcNode(node, false);
    ClearNodes();
}

void ZCalcNodeArray::DestroyNodesFrom(int count)
{
    const size_t kept = static_cast<size_t>(std::max(count, 0));
    if (kept >= mNodes.size())
        return;
    if (kept == 0) {
        DestroyNodes();
        return;
    }
    for (size_t i = kept; i < mNodes.size(); ++i)
        ZCalcNodeHelper::DestroyCalcNode(mNodes[i], false);
    mNodes.resize(kept);
    if (mMemberCount > kept) {
        mMembers.clear();
        mMemberCount = 0;
    }
}

bool ZCalcNodeArray::IdentifyContainedMeasurements(QList<ExperimentUID>& ids) const
{
    for (const ASTNode* node : mNodes) {
        ExperimentUID id;
        if (ZCalcNodeArrayNs::MeasurementNodeSource(node, id) && id != ZData::NullDataSourceID
            && !ids.contains(id))
            ids.append(id);
    }
    return !ids.isEmpty();
}

bool ZCalcNodeArray::AssignNodesMeasurementInputIds(
    const QList<ExperimentUID>& ids, const QVector<unsigned int>& inputs)
{
    if (ids.size() != inputs.size())
        return false;
    bool allBound = true;
    for (ASTNode* node : mNodes) {
        ExperimentUID id;
        const bool named = ZCalcNodeArrayNs::MeasurementNodeSource(node, id);
        // A transform that has no data source of its own is not an input.
        if (named && node->nodeType == ZCalcParserLib::kNodeTransform && id == ZData::NullDataSourceID)
            continue;
        const int position = named ? ids.indexOf(id) : -1;
        if (position < 0) {
            allBound = false;
            continue;
        }
        node->evalState = ZCalcParserLib::kEvalInput;
        ZCalcParserLib::SetNodeInputIndex(node, inputs[position]);
    }
    return allBound;
}
