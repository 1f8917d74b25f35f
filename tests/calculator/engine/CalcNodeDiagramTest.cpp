#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "doubles/FakeCalcNodeTransform.h"
#include "gui/api/IDiagramScene.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CalcNodeDiagramTestNs {

using namespace ZCalcParserLib;

// Writes each added node as "level shape label <parent label>", marked nodes
// (filled red) with a trailing "!".
class RecordingScene : public IDiagramScene
{
public:
    struct Node final : IDiagramItem
    {
        QString line;
        QString label;
        void SetItemColor(int r, int g, int b, int a) override
        {
            if (r == 255 && g == 0 && b == 0 && a == 255)
                line += QLatin1Char('!');
        }
        void SetItemBorderColor(int, int, int, int) override { }
        void SetItemColor(unsigned int) override { }
        void SetItemBorderColor(unsigned int) override { }
    };
    IDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent) override
    {
        return AddDiagramItem(level, shape, QString(), parent);
    }
    IDiagramItem* AddDiagramItem(
        int level, DiagramShapes::Enum shape, const QString& text, IDiagramItem* parent) override
    {
        auto node = std::make_unique<Node>();
        node->label = text;
        node->line = QStringLiteral("%1 %2 %3 <%4>")
                         .arg(level)
                         .arg(int(shape))
                         .arg(text, parent ? static_cast<Node*>(parent)->label : QString());
        mNodes.push_back(std::move(node));
        return mNodes.back().get();
    }
    IDiagramItem* AddDiagramItemConnection(IDiagramItem* child, IDiagramItem*) override { return child; }

    QStringList Lines() const
    {
        QStringList lines;
        for (const auto& node : mNodes)
            lines << node->line;
        return lines;
    }

private:
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST(CalcNodeDiagram, DrawsEachNodeALevelBelowItsParentWithItsShapeAndLabel)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* y = table.Lookup("y", true, created);
    symbol* x = table.Lookup("x", true, created);
    x->symbolType = kSymbolSensorMeasurement;
    x->dataSourceId = ExperimentUID(QUuid(0x12345678, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    symbol* spaced = table.Lookup("a b", true, created);
    spaced->flags = kDelimiterNeeded;
    symbol* sinF = table.Lookup("sin", true, created);
    sinF->symbolType = kSymbolFunction;
    sinF->functionType = kFuncSin;
    symbol* avg = table.Lookup("avg", true, created);

    // y = sin(-x[7](run 1, 2)) (*) 2.50 + avg(x) + "a b" ^ empty
    ASTNode* xRef = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    xRef->left.sym = x;
    xRef->right.node = ZCalcNodeHelper::NewCalcNode(kNodeRunQualifier, nullptr);
    xRef->right.node->left.integer = 7;
    xRef->right.node->right.node = ZCalcNodeHelper::NewCalcNode(kNodeDataGroupQualifier, nullptr);
    xRef->right.node->right.node->left.integer = 1;
    xRef->right.node->right.node->right.integer = 2;
    ASTNode* negate = ZCalcNodeHelper::NewCalcNode(kNodeNegate, nullptr);
    negate->left.node = xRef;
    ASTNode* call = ZCalcNodeHelper::NewCalcNode(kNodeFunctionCall, nullptr);
    call->left.sym = sinF;
    call->right.node = negate;
    ASTNode* number = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    number->left.number = 2.5;
    number->right.text = DuplicateCalcText("2.50");
    ASTNode* product = ZCalcNodeHelper::NewCalcNode(kNodeImpliedMultiply, nullptr);
    product->left.node = call;
    product->right.node = number;
    ASTNode* transform = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    transform->left.transform = new FakeCalcNodeTransform(avg, ExperimentUID::Null, false);
    ASTNode* sum = ZCalcNodeHelper::NewCalcNode(kNodeAdd, nullptr);
    sum->left.node = product;
    sum->right.node = transform;
    ASTNode* spacedRef = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    spacedRef->left.sym = spaced;
    ASTNode* power = ZCalcNodeHelper::NewCalcNode(kNodeSuperscriptPower, nullptr);
    power->left.node = spacedRef;
    power->right.node = ZCalcNodeHelper::NewCalcNode(kNodeEmptyParameter, nullptr);
    ASTNode* total = ZCalcNodeHelper::NewCalcNode(kNodeAdd, nullptr);
    total->left.node = sum;
    total->right.node = power;
    ASTNode* assignment = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
    assignment->left.sym = y;
    assignment->right.node = total;

    RecordingScene scene;
    ZCalcNodeHelper::DiagramCalcNode(&scene, assignment);
    const QString xLabel = QStringLiteral("x;") + x->dataSourceId.toString().left(10);
    EXPECT_EQ(scene.Lines(),
        QStringList({
            "0 7 y =  <>",
            "1 4 + <y = >",
            "2 4 + <+>",
            "3 4 (*) <+>",
            "4 3 sin <(*)>",
            "5 1 - <sin>",
            "6 2 " + xLabel + " <->",
            "7 2 7 <" + xLabel + ">",
            "7 2 DataSet <" + xLabel + ">",
            "8 2 Type 1 <DataSet>",
            "8 2 Number 2 <DataSet>",
            "4 0 2.50 <(*)>",
            "3 5 avg <+>",
            "4 5 Xform <avg>",
            "2 4 (^) <+>",
            "3 2 \"a b\";{00000000- <(^)>",
            "3 0 empty <(^)>!",
        }));
    ZCalcNodeHelper::RecFreeCalcNode(assignment);
}

TEST(CalcNodeDiagram, LeafKindsTakeTheirLabels)
{
    struct Case
    {
        ASTNode* node;
        const char* line;
    };
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* target = table.Lookup("v w", true, created);
    target->flags = kDelimiterNeeded;
    ASTNode* unresolved = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    unresolved->right.text = DuplicateCalcText("old");
    ASTNode* minusInfinity = ZCalcNodeHelper::NewCalcNode(kNodeInfinity, nullptr);
    minusInfinity->left.sign = -1;
    ASTNode* degrees = ZCalcNodeHelper::NewCalcNode(kNodeDegreeNumber, nullptr);
    degrees->left.number = 1.0 / 3.0;
    ASTNode* bad = ZCalcNodeHelper::NewCalcNode(kNodeBadAssignment, nullptr);
    bad->left.sym = target;
    ASTNode* text = ZCalcNodeHelper::NewCalcNode(kNodeExpressionString, nullptr);
    text->left.text = DuplicateCalcText("y = ");
    const Case cases[] = {
        { unresolved, "0 2 old <>" },
        { minusInfinity, "0 0 -inf <>" },
        { degrees, "0 6 0.333333 <>" },
        { bad, "0 2 \"v w\" <>!" },
        { text, "0 7 y =  <>" },
        { ZCalcNodeHelper::NewCalcNode(kNodeRangeBounds, nullptr), "0 5 ValueRange <>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingScene scene;
        ZCalcNodeHelper::DiagramCalcNode(&scene, c.node);
        EXPECT_EQ(scene.Lines(), QStringList { QString::fromUtf8(c.line) });
        ZCalcNodeHelper::RecFreeCalcNode(c.node);
    }
    RecordingScene scene;
    ZCalcNodeHelper::DiagramCalcNode(&scene, nullptr);
    EXPECT_TRUE(scene.Lines().isEmpty());
}

} // namespace CalcNodeDiagramTestNs
