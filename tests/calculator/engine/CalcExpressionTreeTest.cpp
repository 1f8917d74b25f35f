#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "doubles/FakeCalcNodeTransform.h"

#include "datacommon/enums/ZDataConstants.h"

#include <QList>
#include <QThread>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CalcExpressionTreeTestNs {

using namespace ZCalcParserLib;

// Small builders over ZCalcNodeHelper::NewCalcNode for hand-made trees.
ASTNode* Number(double value, const char* typed = nullptr)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    node->left.number = value;
    node->right.text = DuplicateCalcText(typed);
    return node;
}

ASTNode* Ref(symbol* sym)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    node->left.sym = sym;
    return node;
}

ASTNode* UnresolvedRef(const char* name)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    node->right.text = DuplicateCalcText(name);
    return node;
}

ASTNode* Node(NodeType kind, ASTNode* left, ASTNode* right = nullptr)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kind, nullptr);
    node->left.node = left;
    node->right.node = right;
    return node;
}

ASTNode* Call(symbol* function, ASTNode* arguments)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeFunctionCall, nullptr);
    node->left.sym = function;
    node->right.node = arguments;
    return node;
}

ASTNode* Infinity(int8_t sign, const char* typed)
{
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeInfinity, nullptr);
    node->left.sign = sign;
    node->right.text = DuplicateCalcText(typed);
    return node;
}

// A new node of the kind, with every other field zero: blocks reused from
// freed trees must not carry anything over.
::testing::AssertionResult IsFreshNode(const ASTNode* node, NodeType kind)
{
    if (node->nodeType != kind)
        return ::testing::AssertionFailure() << "kind " << node->nodeType;
    if (node->evalState != kEvalNone || node->value != 0.0 || node->parseDepth != 0)
        return ::testing::AssertionFailure() << "state, value or depth set";
    if ((node->spacing[0] | node->spacing[1] | node->spacing[2] | node->spacing[3]) != 0)
        return ::testing::AssertionFailure() << "spacing set";
    if (node->left.node != nullptr || node->right.node != nullptr)
        return ::testing::AssertionFailure() << "children set";
    return ::testing::AssertionSuccess();
}

// A table-owned set of symbols for the tests.
class CalcTree : public ::testing::Test
{
protected:
    symbol* Make(const char* name, SymbolType type, double value = 0.0)
    {
        bool created = false;
        symbol* sym = mTable.Lookup(name, true, created);
        sym->symbolType = type;
        sym->value = value;
        return sym;
    }
    symbol* Function(const char* name, FuncType function)
    {
        symbol* sym = Make(name, kSymbolFunction);
        sym->functionType = function;
        sym->argumentCount = 1;
        return sym;
    }

    ZCalcSymbolContainer mTable;
};

bool SameText(const char* x, const char* y)
{
    return (x == nullptr || y == nullptr) ? x == y : std::strcmp(x, y) == 0;
}

// Structural equality of two trees, payload included; iterative so that deep
// trees compare on a small stack.
bool SameTree(const ASTNode* first, const ASTNode* second)
{
    std::vector<std::pair<const ASTNode*, const ASTNode*>> pending { { first, second } };
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a == nullptr || b == nullptr) {
            if (a != b)
                return false;
            continue;
        }
        if (a->nodeType != b->nodeType)
            return false;
        switch (a->nodeType) {
        case kNodeNumber:
        case kNodeDegreeNumber:
            if (a->left.number != b->left.number || !SameText(a->right.text, b->right.text))
                return false;
            break;
        case kNodeReference:
            if (a->left.sym != b->left.sym)
                return false;
            if (a->left.sym != nullptr)
                pending.push_back({ a->right.node, b->right.node });
            else if (!SameText(a->right.text, b->right.text))
                return false;
            break;
        case kNodeInfinity:
            if (a->left.sign != b->left.sign || !SameText(a->right.text, b->right.text))
                return false;
            break;
        case kNodeExpressionString:
            if (!SameText(a->left.text, b->left.text) || a->right.integer != b->right.integer)
                return false;
            break;
        case kNodeDataGroupQualifier:
            if (a->left.integer != b->left.integer || a->right.integer != b->right.integer)
                return false;
            break;
        case kNodeRunQualifier:
            if (a->left.integer != b->left.integer)
                return false;
            pending.push_back({ a->right.node, b->right.node });
            break;
        case kNodeFunctionCall:
        case kNodeUserFunctionCall:
        case kNodeAssignment:
        case kNodeBadAssignment:
        case kNodeFunctionDeclaration:
            if (a->left.sym != b->left.sym)
                return false;
            pending.push_back({ a->right.node, b->right.node });
            break;
        default:
            if (UsesLeftNode(a))
                pending.push_back({ a->left.node, b->left.node });
            if (UsesRightNode(a))
                pending.push_back({ a->right.node, b->right.node });
            break;
        }
    }
    return true;
}

ExperimentUID Uid(int n)
{
    return ExperimentUID(QUuid(static_cast<uint>(n), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST(CalcNodeArray, HoldsEachNodeOnceInOrderAndAnswersNullOutsideIt)
{
    ZCalcNodeArray array;
    EXPECT_TRUE(array.IsEmpty());
    ASTNode* a = ZCalcNodeHelper::NewCalcNode(kNodeNumber, &array);
    ASTNode* b = ZCalcNodeHelper::NewCalcNode(kNodeAdd, &array);
    EXPECT_TRUE(array.AddNode(a)); // already held: still true, still one entry
    EXPECT_EQ(array.GetNodeCount(), 2);
    EXPECT_EQ(array[0], a);
    EXPECT_EQ(array[1], b);
    EXPECT_EQ(array[-1], nullptr);
    EXPECT_EQ(array[2], nullptr);
    const ZCalcNodeArray& constant = array;
    EXPECT_EQ(constant[2], nullptr);
    EXPECT_TRUE(array.ContainsNode(b));
    EXPECT_EQ(array.GetNodeTypeCount(kNodeNumber), 1);
    EXPECT_EQ(array.GetNodeTypeCount(kNodeSubtract), 0);

    ZCalcNodeArray copy = array; // pointers only
    copy.ClearNodes();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(array.GetNodeCount(), 2);
    array.DestroyNodes();
    EXPECT_TRUE(array.IsEmpty());
}

TEST_F(CalcTree, NewNodesAreZeroed)
{
    ZCalcNodeArray owner;
    ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeQuantity, &owner);
    EXPECT_EQ(node->nodeType, kNodeQuantity);
    EXPECT_EQ(node->evalState, kEvalNone);
    EXPECT_EQ(node->value, 0.0);
    EXPECT_EQ(node->spacing[0] | node->spacing[1] | node->spacing[2] | node->spacing[3], 0);
    EXPECT_EQ(node->left.node, nullptr);
    EXPECT_EQ(node->right.node, nullptr);
    owner.DestroyNodes();
}

TEST_F(CalcTree, FreeingReleasesPayloadButNeverSymbols)
{
    symbol* x = Make("x", kSymbolCalculation);
    int deletions = 0;
    ASTNode* transform = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    transform->left.transform
        = new FakeCalcNodeTransform(Function("smooth", kFuncSmooth), Uid(1), false, &deletions);
    transform->right.node = Ref(x);
    // A reference that lost its symbol keeps a text, not a node, in its right
    // slot; freeing must not walk into it.
    ASTNode* tree = Node(kNodeAdd, Node(kNodeMultiply, UnresolvedRef("gone"), Infinity(-1, "-inf")),
        Node(kNodeSubtract, transform, Number(2.5, "2.50")));
    ZCalcNodeHelper::DestroyCalcNode(tree, true);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(mTable.Lookup("x"), x);
    ZCalcNodeHelper::DestroyCalcNode(nullptr, true);
    ZCalcNodeHelper::DestroyCalcNode(nullptr, false);
}

TEST_F(CalcTree, FreeingADeclarationReleasesItsFunctionsParameterList)
{
    symbol* f = Make("f", kSymbolUserFunction);
    symbol* p = Make("p", kSymbolParameter);
    ZCalcNodeHelper::AddSymbolDependency(f, p);
    ASTNode* declaration = ZCalcNodeHelper::NewCalcNode(kNodeFunctionDeclaration, nullptr);
    declaration->left.sym = f;
    declaration->right.node = Ref(p);
    ZCalcNodeHelper::RecFreeCalcNode(declaration);
    EXPECT_EQ(f->dependencies, nullptr);
}

TEST_F(CalcTree, CloneCopiesEveryKindsPayload)
{
    symbol* x = Make("x", kSymbolCalculation);
    symbol* y = Make("y", kSymbolCalculation);
    symbol* sinF = Function("sin", kFuncSin);

    ASTNode* qualifier = ZCalcNodeHelper::NewCalcNode(kNodeRunQualifier, nullptr);
    qualifier->left.integer = 17;
    ASTNode* group = ZCalcNodeHelper::NewCalcNode(kNodeDataGroupQualifier, nullptr);
    group->left.integer = 1;
    group->right.integer = 3;
    qualifier->right.node = group;
    ASTNode* qualified = Ref(x);
    qualified->right.node = qualifier;

    ASTNode* text = ZCalcNodeHelper::NewCalcNode(kNodeExpressionString, nullptr);
    text->left.text = DuplicateCalcText("1+*2");
    text->right.integer = 2;
    ASTNode* bad = ZCalcNodeHelper::NewCalcNode(kNodeBadAssignment, nullptr);
    bad->left.sym = y;
    bad->right.node = text;

    ASTNode* range
        = Node(kNodeModelRange, Node(kNodeRangeBounds, Number(0, "0"), Infinity(1, "+inf")), Number(5, "5"));
    ASTNode* arguments = Node(kNodeArgumentList, Number(1.5, nullptr),
        Node(kNodeArgumentList, qualified, ZCalcNodeHelper::NewCalcNode(kNodeEmptyParameter, nullptr)));
    ASTNode* source = Node(kNodeStatementList,
        Node(kNodeIfThenElse, Node(kNodeGreater, UnresolvedRef("old name"), Number(1, "1.0")),
            Node(kNodeBranches, Node(kNodeQuantity, Node(kNodeNegate, Call(sinF, arguments))), range)),
        bad);
    source->evalState = kEvalDone;
    source->value = 42;
    source->spacing[0] = 3;

    ASTNode* copy = ZCalcNodeHelper::CloneCalcNode(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(SameTree(source, copy));
    // State, value and spacing start afresh.
    EXPECT_EQ(copy->evalState, kEvalNone);
    EXPECT_EQ(copy->value, 0.0);
    EXPECT_EQ(copy->spacing[0], 0);
    // Texts are the copy's own.
    const ASTNode* copiedName = copy->left.node->left.node->left.node;
    EXPECT_STREQ(copiedName->right.text, "old name");
    EXPECT_NE(copiedName->right.text, source->left.node->left.node->left.node->right.text);
    // A number without typed text stays without.
    const ASTNode* firstArgument
        = copy->left.node->right.node->left.node->left.node->left.node->right.node->left.node;
    EXPECT_EQ(firstArgument->nodeType, kNodeNumber);
    EXPECT_EQ(firstArgument->right.text, nullptr);

    ZCalcNodeHelper::RecFreeCalcNode(source);
    EXPECT_STREQ(copiedName->right.text, "old name");
    ZCalcNodeHelper::RecFreeCalcNode(copy);
    EXPECT_EQ(ZCalcNodeHelper::CloneCalcNode(nullptr), nullptr);
}

TEST_F(CalcTree, CloningATransformGivesThePlainCallItWasBoundTo)
{
    symbol* smooth = Function("smooth", kFuncSmooth);
    symbol* x = Make("x", kSymbolSensorMeasurement);
    int deletions = 0;
    ASTNode* transform = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    transform->left.transform = new FakeCalcNodeTransform(smooth, Uid(1), false, &deletions);
    transform->right.node = Node(kNodeArgumentList, Ref(x), Number(5, "5"));

    ASTNode* copy = ZCalcNodeHelper::RecCloneCalcNode(transform);
    EXPECT_EQ(copy->nodeType, kNodeFunctionCall);
    EXPECT_EQ(copy->left.sym, smooth);
    EXPECT_TRUE(SameTree(transform->right.node, copy->right.node));
    ZCalcNodeHelper::RecFreeCalcNode(copy);
    EXPECT_EQ(deletions, 0);
    ZCalcNodeHelper::RecFreeCalcNode(transform);
    EXPECT_EQ(deletions, 1);
}

TEST_F(CalcTree, CopyNodeSharesChildrenButNeverOwnedPayload)
{
    symbol* x = Make("x", kSymbolCalculation);
    ASTNode* target = ZCalcNodeHelper::NewCalcNode(kNodeNone, nullptr);
    target->spacing[1] = 4;

    ASTNode* sum = Node(kNodeAdd, Number(1, "1"), Ref(x));
    sum->evalState = kEvalDone;
    sum->value = 3;
    ZCalcNodeHelper::CopyNode(target, sum);
    EXPECT_EQ(target->nodeType, kNodeAdd);
    EXPECT_EQ(target->evalState, kEvalDone);
    EXPECT_EQ(target->value, 3);
    EXPECT_EQ(target->left.node, sum->left.node); // children shared
    EXPECT_EQ(target->spacing[1], 4); // spacing kept

    ASTNode* negate = Node(kNodeNegate, Number(2, "2"));
    ZCalcNodeHelper::CopyNode(target, negate);
    EXPECT_NE(target->left.node, negate->left.node); // a unary child is cloned
    EXPECT_TRUE(SameTree(target->left.node, negate->left.node));
    ZCalcNodeHelper::RecFreeCalcNode(target->left.node);

    ASTNode* literal = Number(7, "7.0");
    ZCalcNodeHelper::CopyNode(target, literal);
    EXPECT_EQ(target->left.number, 7);
    EXPECT_STREQ(target->right.text, "7.0");
    EXPECT_NE(target->right.text, literal->right.text);

    ZCalcNodeHelper::FreeCalcNode(target);
    ZCalcNodeHelper::RecFreeCalcNode(literal);
    ZCalcNodeHelper::RecFreeCalcNode(negate);
    ZCalcNodeHelper::RecFreeCalcNode(sum);
}

TEST_F(CalcTree, ArgumentCounting)
{
    symbol* f = Function("max", kFuncMax);
    for (int count : { 0, 1, 2, 3, 5 }) {
        SCOPED_TRACE(count);
        ASTNode* chain = nullptr;
        for (int i = count; i >= 1; --i)
            chain = chain == nullptr ? Number(i) : Node(kNodeArgumentList, Number(i), chain);
        ASTNode* call = Call(f, chain);
        ZCalcNodeArray lists;
        EXPECT_EQ(ZCalcNodeHelper::FindArgumentNodes(call, lists), count);
        EXPECT_EQ(lists.GetNodeCount(), count > 1 ? count - 1 : 0);
        EXPECT_EQ(lists.GetNodeTypeCount(kNodeArgumentList), lists.GetNodeCount());
        EXPECT_EQ(ZCalcNodeHelper::DetermineNumArgumentNodes(call), count);
        call->nodeType = kNodeTransform; // counted the same way once bound
        call->left.transform = nullptr;
        EXPECT_EQ(ZCalcNodeHelper::DetermineNumArgumentNodes(call), count);
        EXPECT_EQ(ZCalcNodeHelper::FindArgumentNodes(call, lists), 0); // calls only
        ZCalcNodeHelper::RecFreeCalcNode(call);
    }
    ASTNode* notACall = Number(1);
    ZCalcNodeArray none;
    EXPECT_EQ(ZCalcNodeHelper::DetermineNumArgumentNodes(notACall), 0);
    EXPECT_EQ(ZCalcNodeHelper::FindArgumentNodes(notACall, none), 0);
    ZCalcNodeHelper::RecFreeCalcNode(notACall);
}

TEST_F(CalcTree, NegationCallsBecomeNegationNodes)
{
    symbol* neg = Function("neg", kFuncNeg);
    symbol* x = Make("x", kSymbolCalculation);

    // 2 neg(x) reads as 2 (-x).
    ASTNode* product = Node(kNodeImpliedMultiply, Number(2, "2"), Call(neg, Ref(x)));
    ASTNode* call = product->right.node;
    ZCalcNodeArray owner;
    EXPECT_TRUE(ZCalcNodeHelper::ReplaceNegationFunctionNodes(product, &owner));
    ASTNode* quantity = product->right.node;
    ASSERT_EQ(quantity->nodeType, kNodeQuantity);
    EXPECT_EQ(quantity->right.integer, 0); // made by the rewrite
    EXPECT_TRUE(owner.ContainsNode(quantity));
    EXPECT_EQ(quantity->left.node, call);
    EXPECT_EQ(call->nodeType, kNodeNegate);
    EXPECT_EQ(call->left.node->left.sym, x);
    EXPECT_EQ(call->right.node, nullptr);
    ZCalcNodeHelper::RecFreeCalcNode(product);

    // 1 - neg(neg(x)): the outer call is rewritten, its argument is not entered.
    ASTNode* difference = Node(kNodeSubtract, Number(1, "1"), Call(neg, Call(neg, Ref(x))));
    EXPECT_TRUE(ZCalcNodeHelper::ReplaceNegationFunctionNodes(difference));
    EXPECT_EQ(difference->right.node->nodeType, kNodeNegate);
    EXPECT_EQ(difference->right.node->left.node->nodeType, kNodeFunctionCall);
    ZCalcNodeHelper::RecFreeCalcNode(difference);

    // A call at the root stays a call; other functions are left alone.
    ASTNode* root = Call(neg, Ref(x));
    EXPECT_FALSE(ZCalcNodeHelper::ReplaceNegationFunctionNodes(root));
    EXPECT_EQ(root->nodeType, kNodeFunctionCall);
    ZCalcNodeHelper::RecFreeCalcNode(root);
    ASTNode* other = Node(kNodeAdd, Number(1), Call(Function("sin", kFuncSin), Ref(x)));
    EXPECT_FALSE(ZCalcNodeHelper::ReplaceNegationFunctionNodes(other));
    ZCalcNodeHelper::RecFreeCalcNode(other);
    EXPECT_FALSE(ZCalcNodeHelper::ReplaceNegationFunctionNodes(nullptr));
}

TEST_F(CalcTree, EffectiveFunctionTypeUsesSingleValueAggregatesOverRunParameters)
{
    symbol* runParameter = Make("temperature", kSymbolRunParameter);
    symbol* data = Make("v", kSymbolSensorMeasurement);
    ASTNode* overParameter = Call(Function("avg", kFuncAvg), Ref(runParameter));
    ASTNode* overData = Call(Function("avg", kFuncAvg), Ref(data));
    struct Case
    {
        ASTNode* call;
        FuncType function;
        ResultType result;
        FuncType expected;
    };
    const Case cases[] = {
        { overParameter, kFuncAvg, kResultTrialParameter, kFuncSingleAvg },
        { overParameter, kFuncMin, kResultTrialParameterCalc, kFuncSingleMin },
        { overParameter, kFuncSum, kResultTrialParameter, kFuncSingleSum },
        { overParameter, kFuncAvg, kResultRunParameter, kFuncAvg },
        { overParameter, kFuncIntegral, kResultTrialParameter, kFuncIntegral },
        { overData, kFuncAvg, kResultTrialParameter, kFuncAvg },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(ZCalcNodeHelper::GetEffectiveFunctionType(c.call, c.function, c.result), c.expected);
    }
    ZCalcNodeHelper::RecFreeCalcNode(overParameter);
    ZCalcNodeHelper::RecFreeCalcNode(overData);
}

TEST_F(CalcTree, SearchesCollectNodesSymbolsAndMeasurementReads)
{
    symbol* v = Make("v", kSymbolSensorMeasurement);
    symbol* k = Make("k", kSymbolValue, 2);
    symbol* run = Make("r", kSymbolRunParameter);
    symbol* smooth = Function("smooth", kFuncSmooth);
    symbol* first = Function("first", kFuncFirst);

    ASTNode* dataTransform = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    dataTransform->left.transform = new FakeCalcNodeTransform(smooth, Uid(1), false);
    dataTransform->right.node = Ref(v);
    ASTNode* immediate = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    immediate->left.transform = new FakeCalcNodeTransform(first, ZData::NullDataSourceID, true);
    ASTNode* insideImmediate = Ref(run);
    immediate->right.node = insideImmediate;
    ASTNode* kRef = Ref(k);
    ASTNode* vRef = Ref(v);
    // (v * k) + smooth(v) + first(r) + unresolved
    ASTNode* tree
        = Node(kNodeAdd, Node(kNodeAdd, Node(kNodeQuantity, Node(kNodeMultiply, vRef, kRef)), dataTransform),
            Node(kNodeAdd, immediate, UnresolvedRef("later")));

    ZCalcNodeArray reads;
    ZCalcNodeHelper::FindMeasurementDependencies(tree, reads);
    ASSERT_EQ(reads.GetNodeCount(), 3);
    EXPECT_EQ(reads[0], vRef);
    EXPECT_EQ(reads[1], dataTransform); // not entered: its own v is not listed
    EXPECT_EQ(reads[2], insideImmediate);

    QList<symbol*> symbols;
    ZCalcNodeHelper::FindDescendantSymbols(tree, symbols);
    EXPECT_EQ(symbols, (QList<symbol*> { v, k, run })); // walk order, once each, no function symbols

    ZCalcNodeArray references;
    EXPECT_TRUE(ZCalcNodeHelper::FindDescendantNodes(tree, kNodeReference, kNodeTransform, references));
    EXPECT_EQ(references.GetNodeCount(), 3); // v, k and the unresolved name; none inside transforms
    EXPECT_EQ(references[0], vRef);
    ZCalcNodeArray none;
    EXPECT_FALSE(ZCalcNodeHelper::FindDescendantNodes(tree, kNodeDivide, kNodeNone, none));

    QList<ExperimentUID> ids;
    v->dataSourceId = Uid(1);
    run->dataSourceId = Uid(2);
    EXPECT_TRUE(reads.IdentifyContainedMeasurements(ids));
    EXPECT_EQ(ids, (QList<ExperimentUID> { Uid(1), Uid(2) }));
    ZCalcNodeHelper::RecFreeCalcNode(tree);
}

TEST_F(CalcTree, MeasurementInputsAreBoundByDataSource)
{
    symbol* a = Make("a", kSymbolSensorMeasurement);
    symbol* b = Make("b", kSymbolCalculation);
    a->dataSourceId = Uid(1);
    b->dataSourceId = Uid(2);
    ASTNode* aRef = Ref(a);
    ASTNode* bRef = Ref(b);
    ASTNode* unbound = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    unbound->left.transform
        = new FakeCalcNodeTransform(Function("avg", kFuncAvg), ZData::NullDataSourceID, false);
    ZCalcNodeArray array;
    array.AddNode(aRef);
    array.AddNode(unbound);
    array.AddNode(bRef);

    EXPECT_FALSE(array.AssignNodesMeasurementInputIds({ Uid(1) }, { 4, 5 }));
    EXPECT_EQ(aRef->evalState, kEvalNone);

    EXPECT_TRUE(array.AssignNodesMeasurementInputIds({ Uid(2), Uid(1) }, { 7, 9 }));
    EXPECT_EQ(aRef->evalState, kEvalInput);
    EXPECT_EQ(GetNodeInputIndex(aRef), 9u);
    EXPECT_EQ(GetNodeInputIndex(bRef), 7u);
    EXPECT_EQ(unbound->evalState, kEvalNone); // a transform without a data source is skipped

    b->dataSourceId = Uid(3); // no longer offered: that node stays unbound
    bRef->evalState = kEvalNone;
    EXPECT_FALSE(array.AssignNodesMeasurementInputIds({ Uid(2), Uid(1) }, { 7, 9 }));
    EXPECT_EQ(bRef->evalState, kEvalNone);
    array.DestroyNodes();
}

TEST_F(CalcTree, UnevaluatingASymbolResetsItsReferencesAndThePathAbove)
{
    symbol* x = Make("x", kSymbolCalculation);
    symbol* y = Make("y", kSymbolCalculation);
    ASTNode* xRef = Ref(x);
    ASTNode* qualifier = ZCalcNodeHelper::NewCalcNode(kNodeRunQualifier, nullptr);
    qualifier->left.integer = -1;
    xRef->right.node = qualifier;
    ASTNode* yRef = Ref(y);
    ASTNode* product = Node(kNodeMultiply, xRef, Number(2));
    ASTNode* tree = Node(kNodeAdd, product, yRef);
    for (ASTNode* node : { tree, product, yRef, xRef }) {
        node->evalState = kEvalDone;
        node->value = 1;
    }

    ZCalcNodeHelper::UnevaluateNodesForSymbol(tree, x, kEvalVarying, false);
    EXPECT_EQ(xRef->evalState, kEvalVarying);
    EXPECT_EQ(product->evalState, kEvalNone);
    EXPECT_EQ(tree->evalState, kEvalNone);
    EXPECT_EQ(yRef->evalState, kEvalDone); // not on the path
    EXPECT_EQ(xRef->left.sym, x);

    ZCalcNodeHelper::UnevaluateNodesForSymbol(tree, x, kEvalError, true);
    EXPECT_EQ(xRef->evalState, kEvalError);
    EXPECT_EQ(xRef->left.sym, nullptr);
    EXPECT_STREQ(xRef->right.text, "x");
    EXPECT_FALSE(UsesRightNode(xRef));
    ZCalcNodeHelper::RecFreeCalcNode(tree);
}

TEST_F(CalcTree, SymbolDependencyLists)
{
    symbol* a = Make("a", kSymbolCalculation);
    symbol* b = Make("b", kSymbolCalculation);
    symbol* c = Make("c", kSymbolValue);

    EXPECT_TRUE(ZCalcNodeHelper::RemoveSymbolDependency(a, b)); // no list yet
    EXPECT_FALSE(ZCalcNodeHelper::AddSymbolDependency(a, a));
    EXPECT_FALSE(ZCalcNodeHelper::AddSymbolDependency(a, nullptr));
    EXPECT_EQ(a->dependencies, nullptr);
    EXPECT_TRUE(ZCalcNodeHelper::AddSymbolDependency(a, b));
    EXPECT_TRUE(ZCalcNodeHelper::AddSymbolDependency(a, c));
    EXPECT_TRUE(ZCalcNodeHelper::AddSymbolDependency(a, b)); // already there: no second element
    ASSERT_NE(a->dependencies, nullptr);
    EXPECT_EQ(a->dependencies->sym, c); // new entries go first
    EXPECT_EQ(a->dependencies->next->sym, b);
    EXPECT_EQ(a->dependencies->next->next, nullptr);

    EXPECT_EQ(ZCalcNodeHelper::FindSymbolDependencyByType(a, kSymbolData), b);
    EXPECT_EQ(ZCalcNodeHelper::FindSymbolDependencyByType(a, kSymbolValue), c);
    EXPECT_EQ(ZCalcNodeHelper::FindSymbolDependencyByType(a, kSymbolFunction), nullptr);

    symlist* copy = ZCalcNodeHelper::CloneSymbolList(a->dependencies);
    ASSERT_NE(copy, a->dependencies);
    EXPECT_EQ(copy->sym, c);
    EXPECT_EQ(copy->next->sym, b);
    ZCalcNodeHelper::DestroySymbolList(copy);
    EXPECT_EQ(ZCalcNodeHelper::CloneSymbolList(nullptr), nullptr);

    EXPECT_FALSE(ZCalcNodeHelper::RemoveSymbolDependency(a, a));
    EXPECT_TRUE(ZCalcNodeHelper::RemoveSymbolDependency(a, b));
    EXPECT_FALSE(ZCalcNodeHelper::RemoveSymbolDependency(a, b));
    EXPECT_EQ(a->dependencies->sym, c);
    EXPECT_EQ(a->dependencies->next, nullptr);
}

TEST_F(CalcTree, DependencySearchFollowsListsCounterpartsAndEndsOnCycles)
{
    symbol* a = Make("a", kSymbolCalculation);
    symbol* b = Make("b", kSymbolCalculation);
    symbol* c = Make("c", kSymbolCalculation);
    symbol* d = Make("d", kSymbolCalculation);
    ZCalcNodeHelper::AddSymbolDependency(a, b);
    ZCalcNodeHelper::AddSymbolDependency(b, a); // a cycle
    ZCalcNodeHelper::AddSymbolDependency(b, c);

    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, a, false));
    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(d, a, false)); // no list
    EXPECT_TRUE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, b, true));
    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, c, true));
    EXPECT_TRUE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, c, false));
    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, d, false)); // ends despite the cycle

    // Same data source counts as the same symbol; the null identity never does.
    d->dataSourceId = Uid(4);
    symbol* other = Make("dsym", kSymbolCalculation);
    other->dataSourceId = Uid(4);
    ZCalcNodeHelper::AddSymbolDependency(c, other);
    EXPECT_TRUE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, d, false));
    symbol* e = Make("e", kSymbolCalculation);
    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(a, e, false));

    // A repository data-source symbol continues through its counterpart's list.
    ZCalcSymbolContainer repository;
    symbol* source = repository.AddSymbol(ZCalcSymbolContainer::CreateSymbol("[calc]"));
    source->symbolType = kSymbolCalculation;
    source->isDataSourceSymbol = 1;
    symbol* calc = Make("calc", kSymbolCalculation);
    source->counterpart = calc;
    calc->counterpart = source;
    ZCalcNodeHelper::AddSymbolDependency(calc, e);
    symbol* user = Make("user", kSymbolCalculation);
    ZCalcNodeHelper::AddSymbolDependency(user, source);
    EXPECT_TRUE(ZCalcNodeHelper::SymbolDependsOnSymbol(user, e, false));
    EXPECT_FALSE(ZCalcNodeHelper::SymbolDependsOnSymbol(user, e, true));
}

TEST_F(CalcTree, QuickEvaluationOfConstantSubtrees)
{
    symbol* k = Make("k", kSymbolValue, 4);
    struct Case
    {
        const char* name;
        ASTNode* tree;
        double expected;
    };
    ASTNode* degrees = ZCalcNodeHelper::NewCalcNode(kNodeDegreeNumber, nullptr);
    degrees->left.number = 90;
    ASTNode* cached = Node(kNodeAdd, Number(1), Number(2));
    cached->evalState = kEvalDone;
    cached->value = 3;
    const Case cases[] = {
        { "number", Number(2.5), 2.5 },
        { "reference", Ref(k), 4 },
        { "unresolved reference", UnresolvedRef("z"), 0 },
        { "plus of quantity", Node(kNodeUnaryPlus, Node(kNodeQuantity, Number(6))), 6 },
        { "double negation", Node(kNodeNegate, Node(kNodeNegate, Ref(k))), 4 },
        { "negation", Node(kNodeNegate, Number(3)), -3 },
        { "degree number", degrees, 0 },
        { "sum not cached", Node(kNodeAdd, Number(1), Number(2)), 0 },
        { "sum cached", cached, 3 },
        { "negated cached", Node(kNodeNegate, Node(kNodeQuantity, Node(kNodeAdd, Number(1), Number(1)))),
            -0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZCalcNodeHelper::RecEvaluateNode(c.tree), c.expected);
        ZCalcNodeHelper::RecFreeCalcNode(c.tree);
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (int8_t sign : { int8_t(-1), int8_t(0), int8_t(1) }) {
        ASTNode* infinity = Infinity(sign, "inf");
        EXPECT_EQ(ZCalcNodeHelper::RecEvaluateNode(infinity), sign < 0 ? -inf : inf);
        ZCalcNodeHelper::RecFreeCalcNode(infinity);
    }
    EXPECT_EQ(ZCalcNodeHelper::RecEvaluateNode(nullptr), 0.0);
}

TEST_F(CalcTree, ModelRangeParameters)
{
    ASTNode* range
        = Node(kNodeModelRange, Node(kNodeRangeBounds, Node(kNodeNegate, Number(1)), Number(9)), Number(4.7));
    double low = 0;
    double high = 0;
    int count = 0;
    double third = 0;
    EXPECT_TRUE(ZCalcNodeHelper::GetModelRangeParameters(range, low, high, count));
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, 9);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(ZCalcNodeHelper::GetModelRangeParameters(range, low, high, third));
    EXPECT_EQ(third, 4.7);

    range->right.node->left.number = 1e300; // no int holds it
    EXPECT_TRUE(ZCalcNodeHelper::GetModelRangeParameters(range, low, high, count));
    EXPECT_EQ(count, std::numeric_limits<int>::max());

    ZCalcNodeHelper::RecFreeCalcNode(range->right.node);
    range->right.node = nullptr;
    EXPECT_TRUE(ZCalcNodeHelper::GetModelRangeParameters(range, low, high, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ZCalcNodeHelper::GetModelRangeParameters(range->left.node, low, high, count));
    EXPECT_FALSE(ZCalcNodeHelper::GetModelRangeParameters(nullptr, low, high, third));
    ZCalcNodeHelper::RecFreeCalcNode(range);
}

TEST_F(CalcTree, NodesMadeOnOneThreadAreFreedOnAnotherAndNewNodesStayZeroed)
{
    // Node blocks are kept per thread for reuse: trees cross threads both
    // ways, and a node made from a reused block is as new.
    std::vector<ASTNode*> fromWorker;
    QThread* worker = QThread::create([&fromWorker]() {
        for (int i = 0; i < 500; ++i)
            fromWorker.push_back(Node(kNodeAdd, Number(i), Number(-i)));
    });
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    delete worker;
    ASSERT_EQ(fromWorker.size(), 500u);
    for (ASTNode* tree : fromWorker) {
        EXPECT_EQ(tree->left.node->left.number + tree->right.node->left.number, 0.0);
        ZCalcNodeHelper::RecFreeCalcNode(tree);
    }

    std::vector<ASTNode*> fromMain;
    for (int i = 0; i < 500; ++i) {
        ASTNode* tree = Node(kNodeMultiply, Number(i), Number(2));
        tree->spacing[1] = 3;
        tree->value = 7.0;
        tree->evalState = kEvalVarying;
        fromMain.push_back(tree);
    }
    QThread* freeing = QThread::create([&fromMain]() {
        for (ASTNode* tree : fromMain)
            ZCalcNodeHelper::RecFreeCalcNode(tree);
    });
    freeing->start();
    ASSERT_TRUE(freeing->wait(60000));
    delete freeing;

    for (int i = 0; i < 2000; ++i) {
        ZCalcNodeArray owner;
        ASSERT_TRUE(IsFreshNode(ZCalcNodeHelper::NewCalcNode(kNodeQuantity, &owner), kNodeQuantity));
        owner.DestroyNodes();
    }
}

TEST_F(CalcTree, TreesOfAnySizeFreeWholeAndNewNodesStayZeroed)
{
    // A freed tree's blocks go back to the thread's cache together; a tree
    // larger than the cache holds gives the rest back to the allocator.
    struct Case
    {
        int numbers;
        int rounds;
    };
    const Case cases[] = { { 1, 1 }, { 40, 3 }, { 3000, 2 }, { 9000, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        for (int round = 0; round < c.rounds; ++round) {
            ASTNode* tree = Number(0.5, "0.5");
            for (int i = 1; i < c.numbers; ++i)
                tree = Node(i % 2 ? kNodeAdd : kNodeSubtract, tree, Number(i, "7"));
            ZCalcNodeHelper::RecFreeCalcNode(tree);
        }
        ZCalcNodeArray owner;
        for (int i = 0; i < 2 * c.numbers; ++i) {
            ASSERT_TRUE(IsFreshNode(ZCalcNodeHelper::NewCalcNode(kNodeQuantity, &owner), kNodeQuantity));
        }
        owner.DestroyNodes();
    }
}

TEST_F(CalcTree, ReservedNodesAreOrdinaryZeroedNodes)
{
    // A reserve hands out the thread's cached blocks while open; its nodes
    // are freed singly or with their trees like any other, whether the
    // reserve is still open, released or gone, and a closed reserve still
    // makes nodes.
    struct Case
    {
        int cached; // nodes of a tree freed before the reserve opens
        int made; // nodes made from the reserve
        bool closeFirst; // the reserve closes before its nodes are freed
    };
    const Case cases[] = { { 0, 10, false }, { 40, 10, true }, { 40, 100, false }, { 6000, 300, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        if (c.cached > 0) {
            ASTNode* tree = Number(0.5, "0.5");
            for (int i = 1; i < c.cached; ++i)
                tree = Node(kNodeAdd, tree, Number(i, "7"));
            tree->spacing[2] = 9;
            tree->value = 3.0;
            ZCalcNodeHelper::RecFreeCalcNode(tree);
        }
        auto reserve = std::make_unique<ZCalcNodeReserve>();
        EXPECT_FALSE(reserve->IsOpen());
        reserve->Open();
        std::vector<ASTNode*> singles;
        ASTNode* tree = nullptr;
        for (int i = 0; i < c.made; ++i) {
            ASTNode* node = reserve->NewNode(i % 3 == 0 ? kNodeQuantity : kNodeAdd);
            ASSERT_TRUE(IsFreshNode(node, i % 3 == 0 ? kNodeQuantity : kNodeAdd));
            if (i % 3 == 0) {
                singles.push_back(node);
            } else {
                node->left.node = tree != nullptr ? tree : Number(1.0, "1");
                node->right.node = Number(i, "2");
                tree = node;
            }
            if (i == c.made / 2)
                reserve->Release(); // stays open: later nodes take the cache again
        }
        EXPECT_TRUE(reserve->IsOpen());
        if (c.closeFirst)
            reserve->Close();
        for (ASTNode* node : singles)
            ZCalcNodeHelper::DestroyCalcNode(node, false);
        ZCalcNodeHelper::RecFreeCalcNode(tree);
        reserve.reset();

        ZCalcNodeReserve closed;
        ZCalcNodeArray owner;
        ASTNode* node = closed.NewNode(kNodeNegate);
        owner.AddCreatedNode(node);
        EXPECT_TRUE(IsFreshNode(node, kNodeNegate));
        owner.DestroyNodes();
    }
}

TEST(CalcDeepTree, NestingAtTheLimitClonesSearchesAndFreesOnASmallStack)
{
    // Nested brackets and negations at the parser's limit, and a long sum and
    // argument chain far deeper than it (neither nests, both make deep trees),
    // worked on a thread with a 128 KiB stack.
    bool done = false;
    QThread* worker = QThread::create([&done]() {
        ZCalcSymbolContainer table;
        bool created = false;
        symbol* x = table.Lookup("x", true, created);
        x->symbolType = kSymbolValue;
        x->value = 2;

        ASTNode* nested = Ref(x);
        for (int level = 0; level < kMaxExpressionDepth; ++level)
            nested = Node(level % 2 == 0 ? kNodeQuantity : kNodeNegate, nested);
        ASTNode* clone = ZCalcNodeHelper::CloneCalcNode(nested);
        EXPECT_TRUE(SameTree(nested, clone));
        EXPECT_EQ(ZCalcNodeHelper::RecEvaluateNode(clone), 2.0); // 500 negations
        ZCalcNodeHelper::UnevaluateNodesForSymbol(clone, x, kEvalVarying, true);
        ZCalcNodeHelper::RecFreeCalcNode(clone);
        ZCalcNodeHelper::RecFreeCalcNode(nested);

        const int terms = 200000;
        ASTNode* sum = Number(0);
        for (int i = 1; i < terms; ++i)
            sum = Node(kNodeAdd, sum, Ref(x));
        ASTNode* sumClone = ZCalcNodeHelper::RecCloneCalcNode(sum);
        QList<symbol*> symbols;
        ZCalcNodeHelper::FindDescendantSymbols(sumClone, symbols);
        EXPECT_EQ(symbols.size(), 1);
        ZCalcNodeArray references;
        ZCalcNodeHelper::FindDescendantNodes(sumClone, kNodeReference, kNodeNone, references);
        EXPECT_EQ(references.GetNodeCount(), terms - 1);
        ZCalcNodeHelper::RecFreeCalcNode(sumClone);
        ZCalcNodeHelper::RecFreeCalcNode(sum);

        ASTNode* arguments = Number(0);
        for (int i = 1; i < terms; ++i)
            arguments = Node(kNodeArgumentList, Number(i), arguments);
        ASTNode* call = Call(nullptr, arguments);
        EXPECT_EQ(ZCalcNodeHelper::DetermineNumArgumentNodes(call), terms);
        ZCalcNodeHelper::ReplaceNegationFunctionNodes(call);
        ZCalcNodeHelper::RecFreeCalcNode(call);
        done = true;
    });
    worker->setStackSize(128 * 1024);
    worker->start();
    ASSERT_TRUE(worker->wait(120000));
    delete worker;
    EXPECT_TRUE(done);
}

} // namespace CalcExpressionTreeTestNs
