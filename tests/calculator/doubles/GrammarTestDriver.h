#pragma once

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/CalculationParser.hpp"
#include "calculator/parser/ICalculationGrammarDriver.h"
#include "calculator/parser/ZCalcNumberText.h"
#include "calculator/parser/ZCalcScanner.h"
#include "calculator/parser/meassymref.h"

#include <QByteArray>

#include <string>
#include <vector>

int yylex(yy::CalculationParser::value_type* value, yy::location* location,
    ZCalcParserLib::ICalculationGrammarDriver& driver);

namespace LvTest {

// A plain driver for the calculator's scanner and grammar: keeps the sign
// state as the real driver does, builds nodes without folding, records every
// report, and writes trees in a compact prefix form.
class GrammarTestDriver : public ZCalcParserLib::ICalculationGrammarDriver
{
public:
    struct ScannedToken
    {
        int number = 0;
        std::string text; // number or superscript text, symbol name, reference text
        int compare = 0;
        bool operator==(const ScannedToken& other) const
        {
            return number == other.number && text == other.text && compare == other.compare;
        }
    };
    struct Report
    {
        int kind = 0; // validity, or token number for listed tokens
        std::string text;
        int position = -1;
        unsigned beginColumn = 0;
        unsigned endColumn = 0;
    };

    GrammarTestDriver()
    {
        AddFunction("sin", false);
        AddFunction("f", true);
    }
    ~GrammarTestDriver() override
    {
        mScanner.ClearInput();
        mNodes.DestroyNodes();
        for (symlist* list : mLists)
            delete list;
        for (symbol* sym : mEmptySymbols)
            ZCalcSymbolContainer::DestroySymbol(sym);
    }

    void AddFunction(const char* name, bool user)
    {
        symbol* sym = ZCalcSymbolContainer::CreateSymbol(name);
        sym->symbolType = user ? ZCalcParserLib::kSymbolUserFunction : ZCalcParserLib::kSymbolFunction;
        mFunctions.AddSymbol(sym);
    }

    // Every token of the text in the normal start state.
    std::vector<ScannedToken> Scan(const QByteArray& text)
    {
        ResetState();
        mScanner.SetInput(text);
        std::vector<ScannedToken> tokens;
        yy::CalculationParser::value_type value;
        yy::location location;
        for (int guard = 0; guard < 10000000; ++guard) {
            value.text = nullptr;
            const int number = yylex(&value, &location, *this);
            if (number == 0)
                break;
            ScannedToken token;
            token.number = number;
            switch (number) {
            case 259:
            case 260:
            case 261:
                token.text = value.text;
                delete[] value.text;
                break;
            case 262:
                token.text = value.text;
                break;
            case 263:
            case 264:
            case 265:
                token.text = value.sym ? value.sym->name : "";
                break;
            case 266:
                token.text
                    = value.measurement && value.measurement->nameNode ? value.measurement->nameNode : "";
                DeleteReference(value.measurement);
                break;
            case 279:
                token.compare = value.compare;
                break;
            default:
                break;
            }
            tokens.push_back(token);
        }
        return tokens;
    }

    // Lists the text's tokens in the token-listing start state.
    std::vector<Report> List(const QByteArray& text)
    {
        ResetState();
        mScanner.SetInput(text, ZCalcScanner::StartState::TokenListing);
        yy::CalculationParser parser(*this);
        parser.parse();
        return listed;
    }

    // Parses one statement (a line break is appended); 0 accepted, 1 failed.
    int Parse(const QByteArray& text)
    {
        ResetState();
        mScanner.SetInput(text + '\n');
        yy::CalculationParser parser(*this);
        return parser.parse();
    }

    // The completed tree in prefix form, "" when none.
    std::string Tree() const { return Prefix(root); }

    static std::string Prefix(const ASTNode* node)
    {
        using namespace ZCalcParserLib;
        if (!node)
            return "null";
        const auto binary = [&](const char* op) {
            return std::string("(") + op + " " + Prefix(node->left.node) + " " + Prefix(node->right.node)
                + ")";
        };
        const auto unary
            = [&](const char* op) { return std::string("(") + op + " " + Prefix(node->left.node) + ")"; };
        switch (node->nodeType) {
        case kNodeNumber:
            return node->right.text ? node->right.text : "?";
        case kNodeDegreeNumber:
            return std::string(node->right.text ? node->right.text : "?");
        case kNodeReference:
            if (!node->left.sym)
                return node->right.text ? node->right.text : "?";
            // A qualified reference: name{unit} or name{unit:group.number}.
            if (const ASTNode* qualifier = node->right.node) {
                std::string text
                    = std::string(node->left.sym->name) + "{" + std::to_string(qualifier->left.integer);
                if (const ASTNode* group = qualifier->right.node)
                    text += ":" + std::to_string(group->left.integer) + "."
                        + std::to_string(group->right.integer);
                return text + "}";
            }
            return node->left.sym->name;
        case kNodeExpressionString:
            return std::string("\"") + (node->left.text ? node->left.text : "") + "\"";
        case kNodeIfThen:
            return binary("if");
        case kNodeIfThenElse:
            return binary("ifelse");
        case kNodeBranches:
            return binary("branches");
        case kNodeAdd:
            return binary("+");
        case kNodeSubtract:
            return binary("-");
        case kNodeMultiply:
            return binary("*");
        case kNodeDivide:
            return binary("/");
        case kNodeImpliedMultiply:
            return binary(".");
        case kNodeUnaryPlus:
            return unary("pos");
        case kNodeNegate:
            return unary("neg");
        case kNodePower:
            return binary("^");
        case kNodeSuperscriptPower:
            return binary("sup");
        case kNodeGreater:
            return binary(">");
        case kNodeLess:
            return binary("<");
        case kNodeNotEqual:
            return binary("<>");
        case kNodeEqual:
            return binary("==");
        case kNodeGreaterEqual:
            return binary(">=");
        case kNodeLessEqual:
            return binary("<=");
        case kNodeQuantity:
            return unary("()");
        case kNodeArgumentList:
            return binary("args");
        case kNodeEmptyParameter:
            return "empty";
        case kNodeFunctionCall:
        case kNodeUserFunctionCall:
            return std::string("(") + node->left.sym->name + " " + Prefix(node->right.node) + ")";
        case kNodeAssignment:
            return std::string("(= ") + node->left.sym->name + " " + Prefix(node->right.node) + ")";
        case kNodeBadAssignment:
            return std::string("(bad ") + node->left.sym->name
                + (node->right.node ? " " + Prefix(node->right.node) : std::string()) + ")";
        case kNodeModelRange:
            return binary("range");
        case kNodeRangeBounds:
            return binary("bounds");
        case kNodeInfinity:
            return node->right.text ? node->right.text : "inf";
        case kNodeStatementList:
            return binary("stmts");
        default:
            return "(node " + std::to_string(node->nodeType) + ")";
        }
    }

    // Scanner and state.
    ZCalcScanner& GetScanner() override { return mScanner; }
    bool GetUsesDecimalComma() override { return decimalComma; }
    bool GetInterpretTokenAsUnaryPlusIsOk() override { return mSignAllowed && mModelRangeState == 3; }
    bool GetInterpretTokenAsUnaryOperatorIsOk() override { return mSignAllowed; }
    void SetInterpretNextTokenAsUnaryOperatorIsOk(bool signAllowed, int token) override
    {
        mSignAllowed = signAllowed;
        if (token == 271 && mModelRangeState == 0)
            mModelRangeState = 1;
        else if (token == 291 && mModelRangeState == 1)
            mModelRangeState = 2;
        else if (token == 290 && mModelRangeState == 2)
            mModelRangeState = 3;
        else if (token == 272 && mModelRangeState == 3)
            mModelRangeState = 0;
    }
    void FoundOpenParen(int) override { ++openParens; }
    void FoundCloseParen(int column) override
    {
        if (openParens-- <= 0)
            unbalancedCloseColumns.push_back(column);
    }
    void SetLocationSpan(unsigned, unsigned beginColumn, unsigned, unsigned endColumn) override
    {
        lastLocationSpan = { beginColumn, endColumn };
    }
    void SetErrorSpan(unsigned, unsigned beginColumn, unsigned, unsigned endColumn) override
    {
        errorSpans.push_back({ beginColumn, endColumn });
    }
    void ReportLexicalError(ZCalcParserLib::ExpressionValidity validity, char* text, unsigned,
        unsigned beginColumn, unsigned, unsigned endColumn) override
    {
        lexicalErrors.push_back({ validity, text ? text : "", -1, beginColumn, endColumn });
    }
    void ReportToken(int token, char* text, int position) override
    {
        listed.push_back({ token, text ? text : "", position, 0, 0 });
    }
    void ReportLexicalErrorToken(ZCalcParserLib::ExpressionValidity validity, char* text, int position,
        unsigned, unsigned beginColumn, unsigned, unsigned endColumn) override
    {
        lexicalErrors.push_back({ validity, text ? text : "", position, beginColumn, endColumn });
        const bool openBracket
            = validity == ZCalcParserLib::kValidityLexicalError && text && std::string(text) == "[";
        listed.push_back({ openBracket ? 269 : 258, text ? text : "", position, 0, 0 });
    }

    // Lookups.
    meassymref* LookupMeasurement(const char* text) override
    {
        auto* reference = new meassymref;
        reference->nameNode = ZCalcParserLib::DuplicateCalcText(text);
        return reference;
    }
    symbol* LookupFunction(const char* name) override { return mFunctions.Lookup(name); }
    bool IsUserFunctionSymbol(symbol* sym) override
    {
        return sym && sym->symbolType == ZCalcParserLib::kSymbolUserFunction;
    }
    symbol* LookupSymbol(const char* name, ZCalcParserLib::ScopeType, bool) override
    {
        if (throwOnLookup)
            throw std::bad_alloc();
        bool created = false;
        return mSymbols.Lookup(name, true, created);
    }
    ZCalcParserLib::ScopeType GetCurrentScope() override { return ZCalcParserLib::kScopeGlobal; }

    // Builders.
    ASTNode* CreateNewNode(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right) override
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(type, &mNodes);
        node->left.node = left;
        node->right.node = right;
        return node;
    }
    ASTNode* CreateEmptyParameter() override
    {
        return ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeEmptyParameter, &mNodes);
    }
    ASTNode* CreateNewRef(symbol* sym) override
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeReference, &mNodes);
        node->left.sym = sym;
        return node;
    }
    ASTNode* CreateNewMeasRef(meassymref* reference) override
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeReference, &mNodes);
        node->right.text = reference->nameNode;
        reference->nameNode = nullptr;
        delete reference;
        return node;
    }
    ASTNode* CreateNewNumber(char* text, bool degrees, bool) override
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(
            degrees ? ZCalcParserLib::kNodeDegreeNumber : ZCalcParserLib::kNodeNumber, &mNodes);
        node->left.number = ZCalcNumberText::utf8ToFloat(text, decimalComma);
        node->right.text = text;
        return node;
    }
    ASTNode* CreateNewInfinityNode(char* text) override
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::kNodeInfinity, &mNodes);
        node->right.text = ZCalcParserLib::DuplicateCalcText(text ? text : "");
        return node;
    }
    ASTNode* CreateNewQuantity(ASTNode* inner) override
    {
        ASTNode* node = CreateNewNode(ZCalcParserLib::kNodeQuantity, inner, nullptr);
        node->right.integer = 1;
        return node;
    }
    ASTNode* CreateNewComparison(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right) override
    {
        return CreateNewNode(type, left, right);
    }
    ASTNode* CreateNewAssignment(symbol* target, ASTNode* expression) override
    {
        ASTNode* node = CreateNewNode(ZCalcParserLib::kNodeAssignment, nullptr, expression);
        node->left.sym = target;
        return node;
    }
    ASTNode* CreateNewFunctionCall(symbol* function, ASTNode* arguments) override
    {
        ASTNode* node = CreateNewNode(ZCalcParserLib::kNodeFunctionCall, nullptr, arguments);
        node->left.sym = function;
        return node;
    }
    ASTNode* CreateNewFunctionDeclaration(symbol* function, symlist*, ASTNode*) override
    {
        ASTNode* node = CreateNewNode(ZCalcParserLib::kNodeBadAssignment, nullptr, nullptr);
        node->left.sym = function;
        return node;
    }
    ASTNode* CreateNewBranchNode(ASTNode* condition, ASTNode* then, ASTNode*) override
    {
        return CreateNewNode(ZCalcParserLib::kNodeIfThen, condition, then);
    }
    ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high) override
    {
        return CreateNewModelRange(low, high, nullptr, false);
    }
    ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high, ASTNode* third, bool) override
    {
        ASTNode* bounds = CreateNewNode(ZCalcParserLib::kNodeRangeBounds, low, high);
        return CreateNewNode(ZCalcParserLib::kNodeModelRange, bounds, third);
    }
    symbol* CreateEmptySymbol() override
    {
        mEmptySymbols.push_back(ZCalcSymbolContainer::CreateSymbol("~empty~"));
        return mEmptySymbols.back();
    }
    symlist* CreateNewSymbolList(symbol* sym, symlist* next) override
    {
        mLists.push_back(new symlist { sym, next });
        return mLists.back();
    }
    void ExpressionComplete(ASTNode* completed) override
    {
        root = completed;
        ++completions;
    }

    bool decimalComma = false;
    bool throwOnLookup = false;
    int openParens = 0;
    int completions = 0;
    ASTNode* root = nullptr;
    std::vector<int> unbalancedCloseColumns;
    std::vector<Report> lexicalErrors;
    std::vector<Report> listed;
    std::vector<std::pair<unsigned, unsigned>> errorSpans;
    std::pair<unsigned, unsigned> lastLocationSpan;

private:
    void ResetState()
    {
        mSignAllowed = true;
        mModelRangeState = 0;
        openParens = 0;
        completions = 0;
        root = nullptr;
        unbalancedCloseColumns.clear();
        lexicalErrors.clear();
        listed.clear();
        errorSpans.clear();
    }
    static void DeleteReference(meassymref* reference)
    {
        if (!reference)
            return;
        delete[] reference->nameNode;
        delete reference;
    }

    ZCalcScanner mScanner;
    ZCalcNodeArray mNodes;
    ZCalcSymbolContainer mSymbols;
    ZCalcSymbolContainer mFunctions;
    std::vector<symlist*> mLists;
    std::vector<symbol*> mEmptySymbols;
    bool mSignAllowed = true;
    int mModelRangeState = 0;
};

} // namespace LvTest
