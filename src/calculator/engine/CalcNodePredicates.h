#pragma once

#include "calculator/engine/CalcEnumerations.h"

#include <QChar>

#include <cstdint>

struct ASTNode;

// Pure classification and text functions over the calculator's vocabulary.
// Texts are NUL-terminated UTF-8; returned texts are new arrays the caller
// releases with FreeCalcText.
namespace ZCalcParserLib {

// Node kinds.
bool IsConstant(NodeType type); // 1, 2, 36
bool IsRealConstant(NodeType type); // 1, 2
bool IsReference(NodeType type); // 3
bool IsConstantOrRef(NodeType type); // 1, 2, 3, 36
bool IsSimpleOperation(NodeType type); // 5 to 9
bool IsUnaryOperation(NodeType type); // 10, 11, 12, 28
bool IsBinaryOperation(NodeType type); // 5 to 9, 13 to 20
bool IsFactorOperation(NodeType type); // 7, 8, 9, 13, 14
// Which slots hold child nodes for a kind (inline: every tree walk asks).
inline bool UsesLeftNode(NodeType type)
{
    return (type >= kNodeAdd && type <= kNodeLessEqual) || type == kNodeArgumentList
        || type == kNodeStatementList || type == kNodeQuantity
        || (type >= kNodeModelRange && type <= kNodeBranches);
}
inline bool UsesRightNode(NodeType type)
{
    return (type >= kNodeRunQualifier && type <= kNodeImpliedMultiply)
        || (type >= kNodePower && type <= kNodeAssignment)
        || (type >= kNodeBadAssignment && type <= kNodeBranches);
}
// The kind rule applied to a node (false for null); a reference uses its
// right slot only when its symbol is set (else the slot holds the name text).
bool UsesLeftNode(const ASTNode* node);
bool UsesRightNode(const ASTNode* node);

// Operator precedence (-1 for a kind outside 1 to 38) and its comparison:
// -1 when a binds less tightly than b, 1 when more, 0 when equal.
int64_t GetNodePrecedence(NodeType type);
int ComparePrecedence(NodeType a, NodeType b);

// Validity, result and symbol classes.
bool IsValidExpression(ExpressionValidity validity); // 0, 1
bool IsInvalidModelRange(ExpressionValidity validity); // 22 to 29
bool IsObsoleteExpression(ExpressionValidity validity); // 44 to 46
bool IsSingleValueData(ResultType type); // 1, 4
bool IsMultiValueData(ResultType type); // 2, 5
bool IsModelRangeData(ResultType type); // 3, 6
bool IsSingleValueData(SymbolType type); // 2, 3, 4
bool IsMultiValueData(SymbolType type); // 5 to 11

// Whether a name must be written between double quotes (a DelimiterUse).
int NameRequiresDelimiter(const char* name);
// True when the text contains an underscore.
bool KeepDelimitersForDelimitedString(const char* text);
// Whether the text holds an assignment, and the byte length of its left side.
bool FindLHSLength(const char* text, int& length);
// Whether the first length bytes carry leading or trailing white space; the
// trimmed span is [start, end).
bool RequiresLHSTrimming(const char* text, int length, int& start, int& end);
// The DelimiterUse of the trimmed left side of an assignment (0 without one).
int LHSRequiresDelimiterAndOrTrim(const char* text, int& length, bool& trimmed, int& start, int& end);
// The text with its left side [start, end) quoted (or only trimmed), followed
// by the text from length onward; a copy of the text when length <= 0.
char* GetDelimitedString(const char* text, int length, int start, int end, bool addNewline);
char* GetTrimmedString(const char* text, int length, int start, int end, bool addNewline);

// Bits: 1 unknown decimal point, 2 unknown argument separator, 4 both equal.
int AnalyzeSeparatorCharacters(QChar decimalPoint, QChar argumentSeparator);

void InitializeExpressionResultInfo(ExpressionResultInfo& info);
bool IsReferenceOnly(const ExpressionResultInfo& info);

} // namespace ZCalcParserLib
