#include "calculator/engine/ZCalcNodeHelper.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/symbol.h"
#include "gui/api/IDiagramScene.h"

#include <QString>

#include <vector>

namespace ZCalcNodeDiagramNs {

QString Text(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

// A symbol's name, between double quotes when it cannot be written plainly.
QString SymbolName(const symbol* sym)
{
    if (sym == nullptr)
        return QString();
    const QString name = Text(sym->name);
    return sym->flags != ZCalcParserLib::kDelimiterNotNeeded ? QLatin1Char('"') + name + QLatin1Char('"')
                                                             : name;
}

QString OperatorLabel(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    switch (type) {
    case kNodeAdd:
        return QStringLiteral("+");
    case kNodeSubtract:
        return QStringLiteral("-");
    case kNodeMultiply:
        return QStringLiteral("*");
    case kNodeDivide:
        return QStringLiteral("\\");
    case kNodeImpliedMultiply:
        return QStringLiteral("(*)");
    case kNodePower:
        return QStringLiteral("^");
    case kNodeSuperscriptPower:
        return QStringLiteral("(^)");
    case kNodeGreater:
        return QStringLiteral(">");
    case kNodeLess:
        return QStringLiteral("<");
    case kNodeNotEqual:
        return QStringLiteral("<>");
    case kNodeEqual:
        return QStringLiteral("==");
    case kNodeGreaterEqual:
        return QStringLiteral(">=");
    case kNodeLessEqual:
        return QStringLiteral("<=");
    default:
        return QStringLiteral(",");
    }
}

// Marked nodes (a failed assignment, an empty parameter) are filled red.
void Mark(IDiagramItem* item)
{
    if (item != nullptr)
        item->SetItemColor(255, 0, 0, 255);
}

struct Pending
{
    ASTNode* node;
    int depth;
    IDiagramItem* parent;
};

} // namespace ZCalcNodeDiagramNs

void ZCalcNodeHelper::DiagramCalcNode(IDiagramScene* scene, ASTNode* root)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcNodeDiagramNs;
    if (scene == nullptr || root == nullptr)
        return;
    // Pre-order with the pending nodes on the heap: a parent's item exists
    // before its children's, and left children come before right ones.
    std::vector<Pending> pending { { root, 0, nullptr } };
    while (!pending.empty()) {
        const Pending entry = pending.back();
        pending.pop_back();
        ASTNode* node = entry.node;
        const int depth = entry.depth;
        const auto add
            = [scene](int level, DiagramShapes::Enum shape, const QString& label, IDiagramItem* parent) {
                  return scene->AddDiagramItem(level, shape, label, parent);
              };
        // Children go on the stack right first, so the left one is drawn first.
        const auto children = [&pending, depth](IDiagramItem* item, ASTNode* first, ASTNode* second) {
            if (second != nullptr)
                pending.push_back({ second, depth + 1, item });
            if (first != nullptr)
                pending.push_back({ first, depth + 1, item });
        };
        const NodeType type = node->nodeType;
        if (IsBinaryOperation(type) || type == kNodeArgumentList) {
            IDiagramItem* item = add(depth, DiagramShapes::Parallelogram, OperatorLabel(type), entry.parent);
            children(item, node->left.node, node->right.node);
            continue;
        }
        switch (type) {
        case kNodeNumber:
        case kNodeDegreeNumber: {
            const QString label = node->right.text != nullptr ? Text(node->right.text)
                                                              : QString::number(node->left.number, 'g', 6);
            add(depth, type == kNodeDegreeNumber ? DiagramShapes::Circle : DiagramShapes::Rectangle, label,
                entry.parent);
            break;
        }
        case kNodeReference: {
            if (node->left.sym == nullptr) {
                add(depth, DiagramShapes::RoundedRectangle, Text(node->right.text), entry.parent);
                break;
            }
            const QString label = SymbolName(node->left.sym) + QLatin1Char(';')
                + node->left.sym->dataSourceId.toString().left(10);
            IDiagramItem* item = add(depth, DiagramShapes::RoundedRectangle, label, entry.parent);
            const ASTNode* run = node->right.node;
            if (run != nullptr && run->nodeType == kNodeRunQualifier) {
                if (run->left.integer != -1)
                    add(depth + 1, DiagramShapes::RoundedRectangle, QString::number(run->left.integer), item);
                const ASTNode* group = run->right.node;
                if (group != nullptr && group->nodeType == kNodeDataGroupQualifier) {
                    IDiagramItem* set
                        = add(depth + 1, DiagramShapes::RoundedRectangle, QStringLiteral("DataSet"), item);
                    add(depth + 2, DiagramShapes::RoundedRectangle,
                        QStringLiteral("Type %1").arg(group->left.integer), set);
                    add(depth + 2, DiagramShapes::RoundedRectangle,
                        QStringLiteral("Number %1").arg(group->right.integer), set);
                }
            }
            break;
        }
        case kNodeAbsolute:
        case kNodeUnaryPlus:
        case kNodeNegate:
        case kNodeQuantity: {
            const QString label = type == kNodeAbsolute ? QStringLiteral("| |")
                : type == kNodeUnaryPlus                ? QStringLiteral("+")
                : type == kNodeNegate                   ? QStringLiteral("-")
                                                        : QStringLiteral("()");
            children(add(depth, DiagramShapes::WideRectangle, label, entry.parent), node->left.node, nullptr);
            break;
        }
        case kNodeFunctionCall:
        case kNodeUserFunctionCall: {
            const QString name = node->left.sym != nullptr ? Text(node->left.sym->name) : QString();
            children(add(depth, DiagramShapes::Diamond, name, entry.parent), node->right.node, nullptr);
            break;
        }
        case kNodeTransform: {
            ICalcNodeTransform* transform = node->left.transform;
            const symbol* function = transform != nullptr ? transform->GetFunctionSymbol() : nullptr;
            const QString name = function != nullptr ? Text(function->name) : QString();
            IDiagramItem* item = add(depth, DiagramShapes::Trapezoid, name, entry.parent);
            const ExperimentUID source
                = transform != nullptr ? transform->GetDataSourceID() : ExperimentUID::Null;
            add(depth + 1, DiagramShapes::Trapezoid,
                source == ExperimentUID::Null ? QStringLiteral("Xform")
                                              : QStringLiteral("%1 %2").arg(name, source.toString()),
                item);
            children(item, node->right.node, nullptr);
            break;
        }
        case kNodeAssignment: {
            const QString name = node->left.sym != nullptr ? Text(node->left.sym->name) : QString();
            children(add(depth, DiagramShapes::Ellipse, name + QStringLiteral(" = "), entry.parent),
                node->right.node, nullptr);
            break;
        }
        case kNodeExpressionString:
            add(depth, DiagramShapes::Ellipse, Text(node->left.text), entry.parent);
            break;
        case kNodeBadAssignment: {
            IDiagramItem* item
                = add(depth, DiagramShapes::RoundedRectangle, SymbolName(node->left.sym), entry.parent);
            Mark(item);
            children(item, node->right.node, nullptr);
            break;
        }
        case kNodeModelRange:
        case kNodeRangeBounds:
        case kNodeIfThen:
        case kNodeIfThenElse:
        case kNodeBranches: {
            const QString label = type == kNodeModelRange ? QStringLiteral("ModelRange")
                : type == kNodeRangeBounds                ? QStringLiteral("ValueRange")
                : type == kNodeIfThen                     ? QStringLiteral("BranchIfThen")
                : type == kNodeIfThenElse                 ? QStringLiteral("BranchIfThEl")
                                                          : QStringLiteral("BranchThenElse");
            children(
                add(depth, DiagramShapes::Trapezoid, label, entry.parent), node->left.node, node->right.node);
            break;
        }
        case kNodeInfinity: {
            QString label = Text(node->right.text);
            if (node->right.text == nullptr)
                label = node->left.sign < 0 ? QStringLiteral("-inf")
                    : node->left.sign > 0   ? QStringLiteral("+inf")
                                            : QStringLiteral("inf");
            add(depth, DiagramShapes::Rectangle, label, entry.parent);
            break;
        }
        case kNodeEmptyParameter:
            Mark(add(depth, DiagramShapes::Rectangle, QStringLiteral("empty"), entry.parent));
            break;
        default:
            add(depth, DiagramShapes::Ellipse, QStringLiteral("nodeType %1").arg(int(type)), entry.parent);
            break;
        }
    }
}
