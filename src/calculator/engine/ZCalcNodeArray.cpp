#include "calculator/engine/ZCalcNodeArray.h"

#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "datacommon/enums/ZDataConstants.h"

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

bool ZCalcNodeArray::AddNode(ASTNode* node)
{
    if (!mMembers.contains(node)) {
        mMembers.insert(node);
        mNodes.append(node);
    }
    return true;
}

bool ZCalcNodeArray::ContainsNode(ASTNode* node) const
{
    return mMembers.contains(node);
}

bool ZCalcNodeArray::IsEmpty() const
{
    return mNodes.isEmpty();
}

int ZCalcNodeArray::GetNodeCount() const
{
    return mNodes.size();
}

ASTNode* ZCalcNodeArray::operator[](int index)
{
    return index >= 0 && index < mNodes.size() ? mNodes[index] : nullptr;
}

const ASTNode* ZCalcNodeArray::operator[](int index) const
{
    return index >= 0 && index < mNodes.size() ? mNodes[index] : nullptr;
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
    mMembers.clear();
}

void ZCalcNodeArray::DestroyNodes()
{
    for (ASTNode* node : qAsConst(mNodes))
        ZCalcNodeHelper::DestroyCalcNode(node, false);
    ClearNodes();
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
    for (ASTNode* node : qAsConst(mNodes)) {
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
