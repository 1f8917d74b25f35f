#include "calculator/parser/ZCalcNodeFolding.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"

#include <cstring>

namespace ZCalcNodeFoldingNs {

bool IsLiteral(const ASTNode* node)
{
    return node
        && (node->nodeType == ZCalcParserLib::kNodeNumber
            || node->nodeType == ZCalcParserLib::kNodeDegreeNumber);
}

void NegateLiteral(ASTNode* literal)
{
    literal->left.number = -literal->left.number;
    const char* old = literal->right.text ? literal->right.text : "";
    const size_t length = std::strlen(old);
    char* text = new char[length + 2];
    text[0] = '-';
    std::memcpy(text + 1, old, length + 1);
    ZCalcParserLib::FreeCalcText(literal->right.text);
    literal->right.text = text;
}

} // namespace ZCalcNodeFoldingNs

ASTNode* ZCalcNodeFolding::GetConsolidatedNode(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right)
{
    using namespace ZCalcParserLib;
    if (type != kNodeNegate || !left || right)
        return nullptr;
    if (ZCalcNodeFoldingNs::IsLiteral(left)) {
        if (!(left->left.number > 0.0))
            return nullptr;
        ZCalcNodeFoldingNs::NegateLiteral(left);
        return left;
    }
    if (left->nodeType >= kNodeAdd && left->nodeType <= kNodeImpliedMultiply
        && ZCalcNodeFoldingNs::IsLiteral(left->left.node)) {
        ZCalcNodeFoldingNs::NegateLiteral(left->left.node);
        return left;
    }
    return nullptr;
}
