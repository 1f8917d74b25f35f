#include "calculator/engine/CalcNodePredicates.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <string>

namespace ZCalcParserLib {

bool IsConstant(NodeType type)
{
    return type == kNodeNumber || type == kNodeDegreeNumber || type == kNodeInfinity;
}

bool IsRealConstant(NodeType type)
{
    return type == kNodeNumber || type == kNodeDegreeNumber;
}

bool IsReference(NodeType type)
{
    return type == kNodeReference;
}

bool IsConstantOrRef(NodeType type)
{
    return IsConstant(type) || IsReference(type);
}

bool IsSimpleOperation(NodeType type)
{
    return type >= kNodeAdd && type <= kNodeImpliedMultiply;
}

bool IsUnaryOperation(NodeType type)
{
    return type == kNodeAbsolute || type == kNodeUnaryPlus || type == kNodeNegate || type == kNodeQuantity;
}

bool IsBinaryOperation(NodeType type)
{
    return IsSimpleOperation(type) || (type >= kNodePower && type <= kNodeLessEqual);
}

bool IsFactorOperation(NodeType type)
{
    return type == kNodeMultiply || type == kNodeDivide || type == kNodeImpliedMultiply || type == kNodePower
        || type == kNodeSuperscriptPower;
}

bool UsesLeftNode(const ASTNode* node)
{
    return node != nullptr && UsesLeftNode(node->nodeType);
}

bool UsesRightNode(const ASTNode* node)
{
    if (node == nullptr)
        return false;
    // A reference without a symbol keeps its unresolved name in the right slot.
    if (node->nodeType == kNodeReference)
        return node->left.sym != nullptr;
    return UsesRightNode(node->nodeType);
}

int64_t GetNodePrecedence(NodeType type)
{
    switch (type) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeReference:
    case kNodeAssignment:
    case kNodeInfinity:
    case kNodeEmptyParameter:
        return 5;
    case kNodeAbsolute:
    case kNodeUnaryPlus:
    case kNodeNegate:
    case kNodeQuantity:
        return 4;
    case kNodePower:
    case kNodeSuperscriptPower:
    case kNodeFunctionCall:
    case kNodeUserFunctionCall:
    case kNodeFunctionDeclaration:
    case kNodeTransform:
        return 3;
    case kNodeMultiply:
    case kNodeDivide:
    case kNodeImpliedMultiply:
        return 2;
    case kNodeAdd:
    case kNodeSubtract:
        return 1;
    case kNodeGreater:
    case kNodeLess:
    case kNodeNotEqual:
    case kNodeEqual:
    case kNodeGreaterEqual:
    case kNodeLessEqual:
    case kNodeArgumentList:
        return 0;
    default:
        return -1;
    }
}

int ComparePrecedence(NodeType a, NodeType b)
{
    const int64_t pa = GetNodePrecedence(a);
    const int64_t pb = GetNodePrecedence(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

bool IsValidExpression(ExpressionValidity validity)
{
    return validity == kValidityValid || validity == kValidityUndefinedSymbol;
}

bool IsInvalidModelRange(ExpressionValidity validity)
{
    return validity >= kValidityModelRangeBadCount && validity <= kValidityModelRangeMisplaced;
}

bool IsObsoleteExpression(ExpressionValidity validity)
{
    return validity >= kValidityObsolete44 && validity <= kValidityObsolete46;
}

bool IsSingleValueData(ResultType type)
{
    return type == kResultSingleValue || type == kResultAssignedSingleValue;
}

bool IsMultiValueData(ResultType type)
{
    return type == kResultDataSet || type == kResultAssignedDataSet;
}

bool IsModelRangeData(ResultType type)
{
    return type == kResultModelRange || type == kResultAssignedModelRange;
}

bool IsSingleValueData(SymbolType type)
{
    return type >= kSymbolValue && type <= kSymbolFitParameter;
}

bool IsMultiValueData(SymbolType type)
{
    return type >= kSymbolData && type <= kSymbolOtherMeasurement;
}

int NameRequiresDelimiter(const char* name)
{
    if (name == nullptr)
        return kDelimiterNotNeeded;
    const size_t length = std::strlen(name);
    if (length > 0 && name[0] == '"') {
        const char* closing = std::strchr(name + 1, '"');
        if (closing != nullptr && closing == name + length - 1)
            return kDelimiterNotNeeded;
    }
    if (std::strpbrk(name, "+-*/^><=") != nullptr)
        return kDelimiterNeededForOperator;
    if (std::strchr(name, ' ') != nullptr || (name[0] >= '0' && name[0] <= '9'))
        return kDelimiterNeeded;
    if (length == 0)
        return kDelimiterNotNeeded;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    for (size_t i = 0; i < length; ++i) {
        // Superscripts U+2070..U+207F, and superscript one, two and three.
        if (bytes[i] == 0xE2 && i + 2 < length && bytes[i + 1] == 0x81 && bytes[i + 2] >= 0xB0
            && bytes[i + 2] <= 0xBF)
            return kDelimiterNeeded;
        if (bytes[i] == 0xC2 && i + 1 < length
            && (bytes[i + 1] == 0xB2 || bytes[i + 1] == 0xB3 || bytes[i + 1] == 0xB9))
            return kDelimiterNeeded;
    }
    return kDelimiterNotNeeded;
}

bool KeepDelimitersForDelimitedString(const char* text)
{
    return text != nullptr && std::strchr(text, '_') != nullptr;
}

bool FindLHSLength(const char* text, int& length)
{
    length = 0;
    if (text == nullptr || text[0] == '\0')
        return false;
    const char* search = text;
    if (text[0] == '"') {
        const char* closing = std::strchr(text + 1, '"');
        if (closing != nullptr && closing[1] == '=') {
            length = static_cast<int>(closing + 1 - text);
            return true;
        }
        search = closing != nullptr ? closing + 1 : text + 1;
    }
    for (const char* p = std::strchr(search, '='); p != nullptr; p = std::strchr(p, '=')) {
        if (p[1] == '=') {
            while (*p == '=')
                ++p;
            continue;
        }
        length = static_cast<int>(p - text);
        return true;
    }
    return false;
}

namespace CalcNodePredicatesNs {

bool CalcIsWhiteSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char* CalcRewriteLeftSide(const char* text, int length, int start, int end, bool addNewline, bool quote)
{
    if (text == nullptr)
        return nullptr;
    QByteArray result;
    if (length > 0) {
        const int textLength = static_cast<int>(std::strlen(text));
        // Keep the span inside the left side and the left side inside the text.
        length = qMin(length, textLength);
        start = qBound(0, start, length);
        end = qBound(start, end, length);
        if (quote)
            result.append('"');
        result.append(text + start, end - start);
        if (quote)
            result.append('"');
        result.append(text + length);
    } else {
        result.append(text);
    }
    if (addNewline)
        result.append('\n');
    return DuplicateCalcText(result.constData(), result.size());
}

} // namespace CalcNodePredicatesNs

bool RequiresLHSTrimming(const char* text, int length, int& start, int& end)
{
    start = 0;
    end = length;
    if (text == nullptr || length < 1)
        return false;
    while (start < length && CalcNodePredicatesNs::CalcIsWhiteSpaceByte(text[start]))
        ++start;
    while (end > start && CalcNodePredicatesNs::CalcIsWhiteSpaceByte(text[end - 1]))
        --end;
    return end - start < length;
}

int LHSRequiresDelimiterAndOrTrim(const char* text, int& length, bool& trimmed, int& start, int& end)
{
    length = 0;
    trimmed = false;
    start = 0;
    end = 0;
    if (!FindLHSLength(text, length))
        return kDelimiterNotNeeded;
    trimmed = RequiresLHSTrimming(text, length, start, end);
    const std::string name(text + start, static_cast<size_t>(end - start));
    return NameRequiresDelimiter(name.c_str());
}

char* GetDelimitedString(const char* text, int length, int start, int end, bool addNewline)
{
    return CalcNodePredicatesNs::CalcRewriteLeftSide(text, length, start, end, addNewline, true);
}

char* GetTrimmedString(const char* text, int length, int start, int end, bool addNewline)
{
    return CalcNodePredicatesNs::CalcRewriteLeftSide(text, length, start, end, addNewline, false);
}

int AnalyzeSeparatorCharacters(QChar decimalPoint, QChar argumentSeparator)
{
    const bool knownPoint = decimalPoint == QLatin1Char('.') || decimalPoint == QLatin1Char(',')
        || decimalPoint == QChar(0x066B);
    const bool knownSeparator
        = argumentSeparator == QLatin1Char(',') || argumentSeparator == QLatin1Char(';');
    const bool same = decimalPoint == argumentSeparator;
    if (knownPoint) {
        if (same)
            return 4;
        return knownSeparator ? 0 : 2;
    }
    if (same)
        return 7;
    return knownSeparator ? 1 : 3;
}

void InitializeExpressionResultInfo(ExpressionResultInfo& info)
{
    info.behaviorFlags = 0;
    info.measurementFlags = 0;
    info.dataSpan = 0;
    info.validity = kValidityIncomplete;
    info.resultType = kResultNone;
    info.resultValue = 0.0;
    info.functionText.clear();
}

bool IsReferenceOnly(const ExpressionResultInfo& info)
{
    return (info.behaviorFlags & kBehaviorReferenceOnly) != 0;
}

} // namespace ZCalcParserLib
