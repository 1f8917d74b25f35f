#pragma once

#include "calculator/engine/CalcEnumerations.h"

struct ASTNode;

// Folding of a minus sign into a number literal while a typed text is read.
namespace ZCalcNodeFolding {

// For a negation of operand (kind kNodeNegate, no right child): a number or
// degree literal above 0, or the left literal of a simple operation
// (kNodeAdd to kNodeImpliedMultiply), takes the sign into its value and its
// text, and the operand is returned in place of a negation node. Null when
// no folding applies.
ASTNode* GetConsolidatedNode(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right);

} // namespace ZCalcNodeFolding
