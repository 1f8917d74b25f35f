#pragma once

#include <cstdint>

struct ASTNode;
struct symbol;
struct symlist;
struct meassymref;
class ZCalcScanner;

namespace ZCalcParserLib {

enum NodeType : int32_t;
enum ExpressionValidity : int32_t;
enum ScopeType : int32_t;

// What the calculator's scanner and grammar need from the parser driver that
// runs them: the scanner's sign state, spans and error reports, name lookups,
// the node builders the grammar's actions call and the statement hand-over.
// Texts handed over as char* are NUL-terminated; a text passed to
// CreateNewNumber is owned by the callee (new[]), every other text is only
// read during the call. Nodes and symbols stay owned by the driver.
class ICalculationGrammarDriver
{
public:
    virtual ~ICalculationGrammarDriver() = default;

    // The scanner of this driver; its input is set before each parse.
    virtual ZCalcScanner& GetScanner() = 0;

    // Scanner configuration and sign state.
    virtual bool GetUsesDecimalComma() = 0;
    virtual bool GetInterpretTokenAsUnaryPlusIsOk() = 0;
    virtual bool GetInterpretTokenAsUnaryOperatorIsOk() = 0;
    virtual void SetInterpretNextTokenAsUnaryOperatorIsOk(bool signAllowed, int token) = 0;
    virtual void FoundOpenParen(int column) = 0;
    virtual void FoundCloseParen(int column) = 0;

    // Spans are lines and columns counted from 1, the end column one past the text.
    virtual void SetLocationSpan(
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
        = 0;
    virtual void SetErrorSpan(unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
        = 0;
    virtual void ReportLexicalError(ExpressionValidity validity, char* text, unsigned beginLine,
        unsigned beginColumn, unsigned endLine, unsigned endColumn)
        = 0;

    // Token listing: one entry per listed text; position is the byte offset
    // of the text in the listed string, counted from 0.
    virtual void ReportToken(int token, char* text, int position) = 0;
    virtual void ReportLexicalErrorToken(ExpressionValidity validity, char* text, int position,
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn)
        = 0;

    // Name lookups.
    virtual meassymref* LookupMeasurement(const char* text) = 0;
    virtual symbol* LookupFunction(const char* name) = 0;
    virtual bool IsUserFunctionSymbol(symbol* sym) = 0;
    virtual symbol* LookupSymbol(const char* name, ScopeType scope, bool asMeasurement) = 0;
    virtual ScopeType GetCurrentScope() = 0;
    // What a typed name stands for: the function LookupFunction finds
    // (isFunction set), else the symbol LookupSymbol gives in the current
    // scope, as a measurement where none is found. A driver may answer both
    // questions with one search of its tables.
    virtual symbol* LookupName(const char* name, bool& isFunction)
    {
        isFunction = false;
        if (symbol* function = LookupFunction(name)) {
            isFunction = true;
            return function;
        }
        return LookupSymbol(name, GetCurrentScope(), true);
    }

    // Node builders called by the grammar's actions.
    virtual ASTNode* CreateNewNode(NodeType type, ASTNode* left, ASTNode* right) = 0;
    virtual ASTNode* CreateEmptyParameter() = 0;
    virtual ASTNode* CreateNewRef(symbol* sym) = 0;
    virtual ASTNode* CreateNewMeasRef(meassymref* reference) = 0;
    virtual ASTNode* CreateNewNumber(char* text, bool degrees, bool superscript) = 0;
    virtual ASTNode* CreateNewInfinityNode(char* text) = 0;
    virtual ASTNode* CreateNewQuantity(ASTNode* inner) = 0;
    virtual ASTNode* CreateNewComparison(NodeType type, ASTNode* left, ASTNode* right) = 0;
    virtual ASTNode* CreateNewAssignment(symbol* target, ASTNode* expression) = 0;
    virtual ASTNode* CreateNewFunctionCall(symbol* function, ASTNode* arguments) = 0;
    virtual ASTNode* CreateNewFunctionDeclaration(symbol* function, symlist* parameters, ASTNode* body) = 0;
    virtual ASTNode* CreateNewBranchNode(ASTNode* condition, ASTNode* then, ASTNode* otherwise) = 0;
    virtual ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high) = 0;
    virtual ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high, ASTNode* third, bool degrees) = 0;
    virtual symbol* CreateEmptySymbol() = 0;
    virtual symlist* CreateNewSymbolList(symbol* sym, symlist* next) = 0;

    // Hands over the root of a complete statement.
    virtual void ExpressionComplete(ASTNode* root) = 0;
};

} // namespace ZCalcParserLib
