#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcEnumerations.h"

#include <QString>

#include <string>

class ZCalcFunctionInfo;

// Writes an expression tree back as text: the infix text shown in the
// editors, stored in experiment files and read by the parser again (the
// blanks the user typed replayed, names quoted where the scanner needs it,
// references in square brackets with unit and run, direction marks for
// right-to-left interfaces, optional HTML markup), a reverse-Polish form for
// debugging, and MathML for the formula display.
//
// Made on the stack for one tree and one kind of output; it neither owns
// nor changes the tree, the result record or the symbols. The walk recurses
// along the tree, whose depth the parser and the calculation reader bound.
class ZCalcStringGenerator
{
public:
    // Tag kinds of the MathML writer.
    enum mmlTagType : int32_t {
        kMmlMath = 1,
        kMmlRow = 2,
        kMmlOperator = 3,
        kMmlNumber = 4,
        kMmlIdentifier = 5,
        kMmlMeasurement = 6,
        kMmlStyle = 7,
        kMmlFraction = 8,
        kMmlSuperscript = 9,
        kMmlSubscript = 10,
        kMmlFenced = 11,
        kMmlTableRow = 12,
    };

    ZCalcStringGenerator(const ZCalcParserLib::ExpressionConfigurationInfo& configuration, ASTNode* root,
        const ZCalcParserLib::ExpressionResultInfo* resultInfo, bool markup = false,
        bool omitAssignmentTarget = false, bool showAllRuns = false, bool encodeReferences = false,
        bool unitOnlyWithRun = false);

    // Direction marks are written unless cleared before writing.
    bool directionMarkers = true;
    // The function table whose (localized) names operators are written
    // with; the built-in names when none is given (not owned).
    void SetFunctionInfo(ZCalcFunctionInfo* info) { mFunctionInfo = info; }

    // The infix text; empty without a tree. Always 0.
    int GenerateInfixString(QString& text);
    // The reverse-Polish form; text unchanged without a tree. Always 0.
    int GenerateRPNString(QString& text);
    // MathML of the tree of the calculation that feeds source; text
    // unchanged without a tree. Always 0. padWidth is the width of the gap
    // before a shown value ("+2em" when null or empty).
    int GenerateMMLString(QString& text, const ExperimentUID& source, bool asTableRow, bool showValue,
        bool plain, const QString* padWidth = nullptr);
    // The same with asTableRow = bit 12, showValue = bit 13, plain = bit 14.
    int GenerateMMLString(
        QString& text, const ExperimentUID& source, unsigned int options, const QString* padWidth = nullptr);

    // A number text in superscript characters; allConverted is cleared when
    // a character had no superscript form (it is left out).
    static QString ConvertNumberStringToSuperscript(const char* text, bool& allConverted);
    // The text of a reference (or an assignment's target) with its qualifier.
    QString GenerateSymbolName(ASTNode* node, ASTNode* qualifier, bool noQuotes, bool isTarget);
    // A symbol's name, or with encodeReferences a data-source symbol's
    // encoded identity.
    QString GenerateSymbolName(symbol* sym) const;

    // The opening or closing text of a MathML tag kind.
    std::string gettag(mmlTagType type, bool closing) const;

private:
    void RecGenInfix(ASTNode* node);
    void RecGenInfixOperand(ASTNode* operand, ZCalcParserLib::NodeType parent);
    void RecGenInfixArguments(const symlist* parameters);
    void RecGenInfixStatements(ASTNode* node, bool braces, int finalSpacing);
    void AppendNumStr(const ASTNode* node, std::string& out) const;
    std::string GetOpStr(const ASTNode* node) const;
    void RestoreSpacing(int count);
    std::string ToSuperscript(const ASTNode* node) const;
    static bool ImplicitMultiplicationRequiresSpace(const ASTNode* node);
    bool OwnsValidUnitName(const symbol* sym, const ASTNode* qualifier, QString& name) const;
    bool OwnsValidRunName(const symbol* sym, const ASTNode* qualifier, QString& name) const;
    std::string SymbolNameUtf8(ASTNode* node, ASTNode* qualifier, bool noQuotes, bool isTarget);
    void genrpn(ASTNode* node);

    void genmml(ASTNode* node);
    void genmmlfunc(ASTNode* node, ZCalcParserLib::FuncType function, const char* name, bool& styleOpen,
        bool entryErrorStyle);
    void genmmlname(
        bool measurement, const std::string& name, bool quoted, const symbol* sym, ASTNode* qualifier);
    std::string genmmlnamesuffix(const symbol* sym, ASTNode* qualifier) const;
    void RecGenMMLArguments(const symlist* parameters);
    void RecGenMMLStatements(ASTNode* node, bool braces);
    ASTNode* getfuncarg(ASTNode* node, int index) const;

    std::string Marker() const;
    std::string RtlMark() const;
    const char* OperatorName(ZCalcParserLib::FuncType function) const;

    ZCalcFunctionInfo* mFunctionInfo = nullptr;
    bool markup;
    bool plainMathML = false;
    bool omitAssignmentTarget;
    bool showAllRuns;
    bool encodeReferences;
    bool unitOnlyWithRun;
    bool decimalComma;
    char argumentSeparator;
    bool inErrorStyle = false;
    bool rightToLeft;
    std::string output; // UTF-8
    ASTNode* root;
    const ZCalcParserLib::ExpressionResultInfo* resultInfo;
};
