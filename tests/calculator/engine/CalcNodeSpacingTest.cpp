#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "doubles/FakeCalcNodeTransform.h"

#include <QMap>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace CalcNodeSpacingTestNs {

using namespace ZCalcParserLib;

// Builders for hand-made trees; the fixture frees the root it is given.
class CalcSpacing : public ::testing::Test
{
protected:
    ~CalcSpacing() override { ZCalcNodeHelper::RecFreeCalcNode(mRoot); }

    symbol* Sym(const char* name, SymbolType type = kSymbolCalculation)
    {
        bool created = false;
        symbol* sym = mTable.Lookup(name, true, created);
        if (created)
            sym->symbolType = type;
        return sym;
    }
    static ASTNode* Number(const char* typed)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
        node->left.number = std::atof(typed);
        node->right.text = DuplicateCalcText(typed);
        return node;
    }
    ASTNode* Ref(const char* name)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
        node->left.sym = Sym(name);
        return node;
    }
    static ASTNode* Node(NodeType kind, ASTNode* left, ASTNode* right = nullptr)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kind, nullptr);
        node->left.node = left;
        node->right.node = right;
        return node;
    }
    ASTNode* WithSymbol(NodeType kind, const char* name, ASTNode* right, SymbolType type = kSymbolCalculation)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kind, nullptr);
        node->left.sym = Sym(name, type);
        node->right.node = right;
        return node;
    }
    bool Spacing(ASTNode* root, const char* text)
    {
        mRoot = root;
        return ZCalcNodeHelper::DetermineNodeSpacing(root, text, mTypedNames);
    }

    ZCalcSymbolContainer mTable;
    QMap<symbol*, char*> mTypedNames;
    ASTNode* mRoot = nullptr;
};

TEST_F(CalcSpacing, BlanksBeforeOperatorsAndOperands)
{
    ASTNode* a = Ref("a");
    ASTNode* sum = Node(kNodeAdd, a, Ref("b"));
    ASTNode* assignment = WithSymbol(kNodeAssignment, "y", sum);
    EXPECT_TRUE(Spacing(assignment, "y = a  +b"));
    EXPECT_EQ(assignment->spacing[0], 0);
    EXPECT_EQ(assignment->spacing[1], 1);
    EXPECT_EQ(a->spacing[0], 1);
    EXPECT_EQ(sum->spacing[0], 2);
    EXPECT_EQ(sum->right.node->spacing[0], 0);
}

TEST_F(CalcSpacing, ComparisonsFallBackToTheirSingleCharacterSign)
{
    // a >= 1 written with the sign U+2265, inside == written as U+2261: the
    // inner comparison retries first, then the outer one retries as a whole.
    ASTNode* inner = Node(kNodeGreaterEqual, Ref("a"), Number("1"));
    ASTNode* outer = Node(kNodeEqual, inner, Ref("b"));
    EXPECT_TRUE(Spacing(outer, "a \xE2\x89\xA5  1 \xE2\x89\xA1   b"));
    EXPECT_EQ(inner->spacing[0], 1);
    EXPECT_EQ(inner->right.node->spacing[0], 2);
    EXPECT_EQ(outer->spacing[0], 1);
    EXPECT_EQ(outer->right.node->spacing[0], 3);
}

TEST_F(CalcSpacing, ComparisonTypedInItsTwoCharacterFormAndLessEqualSign)
{
    ASTNode* lessEqual = Node(kNodeLessEqual, Ref("x"), Number("2"));
    ASTNode* notEqual = Node(kNodeNotEqual, Ref("y"), Number("3"));
    EXPECT_TRUE(Spacing(Node(kNodeIfThen, Node(kNodeGreater, lessEqual, notEqual), Number("4")),
        "if x \xE2\x89\xA4 2 > y<>3 then 4;"));
    EXPECT_EQ(lessEqual->spacing[0], 1);
    EXPECT_EQ(notEqual->spacing[0], 0);
    EXPECT_EQ(mRoot->left.node->spacing[0], 1); // ">"
    EXPECT_EQ(mRoot->spacing[1], 1); // "then"
}

TEST_F(CalcSpacing, QuotedNamesAndTypedForms)
{
    ASTNode* quoted = Ref("a b");
    ASTNode* product = Node(kNodeImpliedMultiply, quoted, Ref("alpha"));
    mTypedNames.insert(Sym("alpha"), const_cast<char*>("\xCE\xB1"));
    ASTNode* sum = Node(kNodeAdd, product, Number("1"));
    EXPECT_TRUE(Spacing(WithSymbol(kNodeAssignment, "y", sum), "y =  \"a b\"  \xCE\xB1 + 1"));
    EXPECT_EQ(quoted->spacing[0], 2); // the opening quote is not counted as a blank
    EXPECT_EQ(product->right.node->spacing[0], 2);
    EXPECT_EQ(sum->spacing[0], 1);
}

TEST_F(CalcSpacing, BracketedReferencesMayCarryAUnitOrRun)
{
    ASTNode* position = Ref("[Position]");
    ASTNode* product = Node(kNodeMultiply, position, Number("2"));
    EXPECT_TRUE(Spacing(product, " [Position (m), Run 1] *2"));
    EXPECT_EQ(position->spacing[0], 1);
    EXPECT_EQ(product->spacing[0], 1);
    EXPECT_EQ(product->right.node->spacing[0], 0);
}

TEST_F(CalcSpacing, CallsArgumentsQuantitiesAndSuperscripts)
{
    ASTNode* arguments = Node(kNodeArgumentList, Ref("a"), Node(kNodeArgumentList, Number("5"), Number("7")));
    ASTNode* call = WithSymbol(kNodeFunctionCall, "max", arguments, kSymbolFunction);
    ASTNode* exponent = Number("12");
    ASTNode* power = Node(kNodeSuperscriptPower, Node(kNodeQuantity, call), exponent);
    ASTNode* negation = Node(kNodeNegate, power);
    EXPECT_TRUE(Spacing(negation, "- ( max (a ;5,  7 ) ) \xC2\xB9\xC2\xB2"));
    EXPECT_EQ(negation->spacing[0], 0);
    EXPECT_EQ(power->left.node->spacing[0], 1); // "("
    EXPECT_EQ(call->spacing[0], 1); // name
    EXPECT_EQ(call->spacing[1], 1); // "("
    EXPECT_EQ(arguments->spacing[0], 1);
    EXPECT_EQ(arguments->spacing[3], ';');
    EXPECT_EQ(arguments->right.node->spacing[0], 0);
    EXPECT_EQ(arguments->right.node->spacing[3], ',');
    EXPECT_EQ(arguments->right.node->right.node->spacing[0], 2);
    EXPECT_EQ(call->spacing[2], 1); // ")"
    EXPECT_EQ(power->left.node->spacing[1], 1); // ")"
    EXPECT_EQ(exponent->spacing[0], 1);
}

TEST_F(CalcSpacing, TransformsMatchTheirFunctionsName)
{
    ASTNode* transform = ZCalcNodeHelper::NewCalcNode(kNodeTransform, nullptr);
    transform->left.transform
        = new FakeCalcNodeTransform(Sym("smooth", kSymbolFunction), ExperimentUID(), false);
    transform->right.node = Node(kNodeArgumentList, Ref("v"), Number("5"));
    EXPECT_TRUE(Spacing(transform, "  smooth( v,5)"));
    EXPECT_EQ(transform->spacing[0], 2);
    EXPECT_EQ(transform->spacing[1], 0);
    EXPECT_EQ(transform->right.node->left.node->spacing[0], 1);
}

TEST_F(CalcSpacing, ModelRangesAndBranches)
{
    ASTNode* bounds = Node(kNodeRangeBounds, Number("0"), Number("10"));
    ASTNode* range = Node(kNodeModelRange, bounds, Number("5"));
    EXPECT_TRUE(ZCalcNodeHelper::DetermineNodeSpacing(range, " {0 .. 10 ;5 }", mTypedNames));
    EXPECT_EQ(range->spacing[0], 1);
    EXPECT_EQ(bounds->spacing[0], 0);
    EXPECT_EQ(range->spacing[1], 1);
    EXPECT_EQ(range->spacing[2], 1);
    ZCalcNodeHelper::RecFreeCalcNode(range);

    ASTNode* branches = Node(kNodeBranches, Number("2"), Number("3"));
    ASTNode* choice = Node(kNodeIfThenElse, Node(kNodeGreater, Ref("a"), Number("1")), branches);
    EXPECT_TRUE(Spacing(choice, "if a>1  then 2 ; else  3;"));
    EXPECT_EQ(choice->spacing[0], 0);
    EXPECT_EQ(branches->spacing[0], 2);
    EXPECT_EQ(branches->spacing[1], 1);
    EXPECT_EQ(branches->spacing[2], 1);
    EXPECT_EQ(branches->right.node->spacing[0], 2);
    EXPECT_EQ(branches->spacing[3], 0);
}

TEST_F(CalcSpacing, FailuresKeepTheCountsRecordedSoFar)
{
    ASTNode* two = Number("2");
    ASTNode* product = Node(kNodeMultiply, two, Node(kNodeAbsolute, Ref("x")));
    EXPECT_FALSE(Spacing(WithSymbol(kNodeAssignment, "y", product), "y =  2 * |x|"));
    EXPECT_EQ(two->spacing[0], 2);
    EXPECT_EQ(product->spacing[0], 1);

    EXPECT_FALSE(ZCalcNodeHelper::DetermineNodeSpacing(nullptr, "1", mTypedNames));
    EXPECT_FALSE(ZCalcNodeHelper::DetermineNodeSpacing(two, nullptr, mTypedNames));
    ASTNode* untyped = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    EXPECT_FALSE(ZCalcNodeHelper::DetermineNodeSpacing(untyped, "1", mTypedNames));
    ZCalcNodeHelper::FreeCalcNode(untyped);
    ASTNode* missing = Node(kNodeSubtract, Number("1"), Number("2"));
    EXPECT_FALSE(ZCalcNodeHelper::DetermineNodeSpacing(missing, "1 + 2", mTypedNames));
    ZCalcNodeHelper::RecFreeCalcNode(missing);
}

TEST_F(CalcSpacing, ALongSumIsMatchedOnASmallStack)
{
    const int terms = 100000;
    std::string text = "1";
    ASTNode* sum = Number("1");
    for (int i = 1; i < terms; ++i) {
        sum = Node(kNodeAdd, sum, Number("1"));
        text += i % 2 == 0 ? "+1" : " + 1";
    }
    mRoot = sum;
    bool matched = false;
    QThread* worker = QThread::create(
        [&]() { matched = ZCalcNodeHelper::DetermineNodeSpacing(sum, text.c_str(), mTypedNames); });
    worker->setStackSize(128 * 1024);
    worker->start();
    ASSERT_TRUE(worker->wait(120000));
    delete worker;
    EXPECT_TRUE(matched);
    EXPECT_EQ(sum->spacing[0], 1); // last term: " + 1"
    EXPECT_EQ(sum->left.node->spacing[0], 0); // the one before: "+1"
    EXPECT_EQ(sum->right.node->spacing[0], 1);
}

TEST(CalcNodeDump, PrintsTheTreeIndentedWithSideMarks)
{
    ZCalcSymbolContainer table;
    bool created = false;
    symbol* x = table.Lookup("x", true, created);
    x->symbolType = kSymbolSensorMeasurement;
    symbol* k = table.Lookup("k", true, created);
    k->symbolType = kSymbolValue;
    symbol* sinF = table.Lookup("sin", true, created);
    sinF->symbolType = kSymbolFunction;
    sinF->functionType = kFuncSin;

    ASTNode* one = ZCalcNodeHelper::NewCalcNode(kNodeNumber, nullptr);
    one->left.number = 1;
    ASTNode* xRef = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    xRef->left.sym = x;
    ASTNode* sum = ZCalcNodeHelper::NewCalcNode(kNodeAdd, nullptr);
    sum->left.node = one;
    sum->right.node = xRef;

    testing::internal::CaptureStderr();
    ZCalcNodeHelper::DumpCalcNode(sum);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(), "binop 5 (+)\n  L number            1\n  R meas. ref x\n");

    ASTNode* kRef = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    kRef->left.sym = k;
    ASTNode* call = ZCalcNodeHelper::NewCalcNode(kNodeFunctionCall, nullptr);
    call->left.sym = sinF;
    call->right.node = ZCalcNodeHelper::NewCalcNode(kNodeNegate, nullptr);
    call->right.node->left.node = kRef;
    ASTNode* division = ZCalcNodeHelper::NewCalcNode(kNodeDivide, nullptr);
    division->left.node = call;
    ASTNode* assignment = ZCalcNodeHelper::NewCalcNode(kNodeAssignment, nullptr);
    assignment->left.sym = table.Lookup("y", true, created);
    assignment->right.node = division;

    testing::internal::CaptureStderr();
    ZCalcNodeHelper::DumpCalcNode(assignment);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "==> y\n"
        "  binop 8 (\\)\n"
        "    L function 11\n"
        "      L unop 12\n"
        "        L ref k\n"
        "    R NULL\n");
    ZCalcNodeHelper::RecFreeCalcNode(assignment);
    ZCalcNodeHelper::RecFreeCalcNode(sum);

    struct Case
    {
        ASTNode* node;
        const char* line;
    };
    ASTNode* unresolved = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
    unresolved->right.text = DuplicateCalcText("old");
    ASTNode* infinity = ZCalcNodeHelper::NewCalcNode(kNodeInfinity, nullptr);
    ASTNode* degrees = ZCalcNodeHelper::NewCalcNode(kNodeDegreeNumber, nullptr);
    degrees->left.number = 90;
    const Case cases[] = {
        { nullptr, "NULL\n" },
        { unresolved, "bad meas. ref old\n" },
        { infinity, "infinity: inf\n" },
        { degrees, "number   90 degrees\n" },
        { ZCalcNodeHelper::NewCalcNode(kNodeEmptyParameter, nullptr), "<emptyParam>" },
        { ZCalcNodeHelper::NewCalcNode(kNodeRangeBounds, nullptr), "bad nodeType 32\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStderr();
        ZCalcNodeHelper::DumpCalcNode(c.node);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        ZCalcNodeHelper::RecFreeCalcNode(c.node);
    }
}

TEST(CalcSuperscriptText, NumberTextsBecomeSuperscriptCharacters)
{
    struct Case
    {
        const char* text;
        const char* superscript;
        bool allConverted;
    };
    const Case cases[] = {
        { "0123456789",
            "\xE2\x81\xB0\xC2\xB9\xC2\xB2\xC2\xB3\xE2\x81\xB4\xE2\x81\xB5\xE2\x81\xB6\xE2\x81\xB7\xE2\x81\xB8"
            "\xE2\x81\xB9",
            true },
        { "-2", "\xE2\x81\xBB\xC2\xB2", true },
        { "1.5", "\xC2\xB9\xE2\x81\xB5", false },
        { "2-1", "\xC2\xB2\xC2\xB9", false }, // only a leading minus has a superscript
        { nullptr, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<null>");
        bool allConverted = !c.allConverted;
        char* text = ConvertNumberStringToSuperscript(c.text, allConverted);
        EXPECT_STREQ(text, c.superscript);
        EXPECT_EQ(allConverted, c.allConverted);
        FreeCalcText(text);
    }
}

} // namespace CalcNodeSpacingTestNs
