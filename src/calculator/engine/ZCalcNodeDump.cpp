#include "calculator/engine/ZCalcNodeHelper.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/symbol.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ZCalcNodeDumpNs {

const char* OperatorText(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    switch (type) {
    case kNodeAdd:
        return "+";
    case kNodeSubtract:
        return "-";
    case kNodeMultiply:
        return "*";
    case kNodeDivide:
        return "\\";
    case kNodeImpliedMultiply:
        return " ";
    case kNodePower:
    case kNodeSuperscriptPower:
        return "^";
    case kNodeGreater:
        return ">";
    case kNodeLess:
        return "<";
    case kNodeNotEqual:
        return "<>";
    case kNodeEqual:
        return "==";
    case kNodeGreaterEqual:
        return ">=";
    case kNodeLessEqual:
        return "<=";
    case kNodeArgumentList:
        return ",";
    default:
        return "";
    }
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace ZCalcNodeDumpNs

void ZCalcNodeHelper::DumpCalcNode(ASTNode* root)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcNodeDumpNs;
    struct PendingLine
    {
        ASTNode* node;
        int depth;
        const char* mark;
    };
    // Pre-order, left before right, with the pending lines on the heap.
    std::vector<PendingLine> pending { { root, 0, "" } };
    while (!pending.empty()) {
        const PendingLine line = pending.back();
        pending.pop_back();
        const std::string lead = std::string(static_cast<size_t>(line.depth) * 2, ' ') + line.mark;
        std::fputs(lead.c_str(), stderr);
        ASTNode* node = line.node;
        if (node == nullptr) {
            std::fputs("NULL\n", stderr);
            continue;
        }
        const int childDepth = line.depth + 1;
        const NodeType type = node->nodeType;
        if (IsBinaryOperation(type) || type == kNodeArgumentList) {
            std::fprintf(stderr, "binop %d (%s)\n", static_cast<int>(type), OperatorText(type));
            pending.push_back({ node->right.node, childDepth, "R " });
            pending.push_back({ node->left.node, childDepth, "L " });
            continue;
        }
        switch (type) {
        case kNodeNumber:
            std::fprintf(stderr, "number %12.8g\n", node->left.number);
            break;
        case kNodeDegreeNumber:
            std::fprintf(stderr, "number %4.4g degrees\n", node->left.number);
            break;
        case kNodeReference:
            if (node->left.sym == nullptr)
                std::fprintf(stderr, "bad meas. ref %s\n", OrEmpty(node->right.text));
            else if (IsMultiValueData(node->left.sym->symbolType))
                std::fprintf(stderr, "meas. ref %s\n", OrEmpty(node->left.sym->name));
            else
                std::fprintf(stderr, "ref %s\n", OrEmpty(node->left.sym->name));
            break;
        case kNodeAbsolute:
        case kNodeUnaryPlus:
        case kNodeNegate:
        case kNodeQuantity:
            std::fprintf(stderr, "unop %d\n", static_cast<int>(type));
            pending.push_back({ node->left.node, childDepth, "L " });
            break;
        case kNodeFunctionCall:
        case kNodeUserFunctionCall: {
            // The symbol's definition field read as a number: a built-in
            // function's number.
            int32_t function = 0;
            if (node->left.sym != nullptr)
                std::memcpy(&function, &node->left.sym->definition, sizeof function);
            std::fprintf(stderr, "function %d\n", function);
            pending.push_back({ node->right.node, childDepth, "L " });
            break;
        }
        case kNodeAssignment:
            std::fprintf(stderr, "==> %s\n", node->left.sym != nullptr ? OrEmpty(node->left.sym->name) : "");
            pending.push_back({ node->right.node, childDepth, "" });
            break;
        case kNodeExpressionString:
            std::fprintf(stderr, "Expression String: %s\n", OrEmpty(node->left.text));
            break;
        case kNodeBadAssignment:
            std::fprintf(stderr, "Bad Assignment %s = \n",
                node->left.sym != nullptr ? OrEmpty(node->left.sym->name) : "");
            pending.push_back({ node->right.node, childDepth, "L " });
            break;
        case kNodeInfinity:
            std::fprintf(stderr, "infinity: %s\n", node->right.text != nullptr ? node->right.text : "inf");
            break;
        case kNodeEmptyParameter:
            std::fputs("<emptyParam>", stderr);
            break;
        default:
            std::fprintf(stderr, "bad nodeType %d\n", static_cast<int>(type));
            break;
        }
    }
    std::fflush(stderr);
}
